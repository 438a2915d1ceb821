// TFEditVakantie: an employee's holiday period ("Vakantie periode") and its judgement; every new
// or moved period notifies the recipients of the holiday-request category, every judgement sends
// the employee a note. TFrVakanties: the holiday list of the employee data page with its menu.
#pragma once

#include "platform/db/datasource.h"
#include "platform/ui/form.h"
#include "platform/ui/frame.h"

class QAction;
class QMenu;
class QPushButton;
namespace db {
class Dataset;
class Query;
}
namespace ui {
class DBDateEdit;
class DBGrid;
}  // namespace ui

class TFEditVakantie : public ui::Form {
    Q_OBJECT
public:
    explicit TFEditVakantie(QWidget* parent = nullptr);

    bool Insert(db::Dataset& Q, int MedwId);
    bool Edit(db::Dataset& Q);
    void Delete(db::Dataset& Q);
    // Status 0 not judged, 1 rejected, 2 approved; the judge is the logged-in user.
    void SetAkkoord(db::Dataset& Q, int Status);

    // The notification categories of a request and of a judgement.
    static constexpr int kCatAanvraag = 79;
    static constexpr int kCatBeoordeling = 147;

    int Mode = 0;
    db::DataSource DS;
    ui::DBDateEdit* EBegin;
    ui::DBDateEdit* EEind;
    QPushButton* BOK;
    QPushButton* BNOK;

protected:
    bool CanAccept() override;

private:
    bool Open(db::Dataset& Q, int mode);
};

class TFrSearch;

class TFrVakanties : public ui::Frame {
    Q_OBJECT
public:
    explicit TFrVakanties(QWidget* parent = nullptr);

    void Init(bool ReadOnly);
    void Start(int MedwId);
    void Stop();
    void Reload();

    bool RO = false;
    int MedwId = 0;
    db::Query* QVakantie;
    db::DataSource DSVakantie;
    ui::DBGrid* GridVakantie;
    TFrSearch* SearchVakantie;  // opened by a click on a column title
    QMenu* PopupVakantie;
    QAction* MIToevoegen;
    QAction* MIWijzigen;
    QAction* MIVerwijderen;
    QAction* MISep;
    QAction* MIAkkoord;
    QAction* MINietAkkoord;
    QAction* MINogBeoordelen;
};

extern TFEditVakantie* FEditVakantie;
TFEditVakantie& EditVakantie();
