// TFrMedw_Werkafs: the agreements made with one employee about the work (medw_werkafspraken),
// open ones first. TFEditMwWerkafspr edits one; TFMedw_WerkAfsRep prints the agreements of one
// employee, or of every active employee of the selected region over a period, the name once per
// employee. Editable on the employee page; in the personal section only the overview.
#pragma once

#include "platform/db/datasource.h"
#include "platform/report/report.h"
#include "platform/ui/form.h"
#include "platform/ui/frame.h"

#include <QDate>

#include <memory>

class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QPushButton;
namespace db {
class Dataset;
class Query;
}
namespace ui {
class DBDateEdit;
class DBGrid;
class DBMemo;
}

class TFEditMwWerkafspr : public ui::Form {
    Q_OBJECT
public:
    explicit TFEditMwWerkafspr(QWidget* parent = nullptr);

    bool Insert(db::Dataset& Q, int MwId);
    bool Edit(db::Dataset& Q);
    bool Delete(db::Dataset& Q);
    static bool DelAll(int MwId);

    db::DataSource DS;
    ui::DBDateEdit* EDatum;
    ui::DBMemo* MOmschrijving;
    QCheckBox* cbGereed;
    QPushButton* BOK;
    QPushButton* BNOK;
};

class TFMedw_WerkAfsRep {
public:
    TFMedw_WerkAfsRep();
    ~TFMedw_WerkAfsRep();

    void PrintAll(const QDate& VanDate, const QDate& TotDate);
    void Print(int MwId);
    // Builds the list of the current settings (what the previews show).
    void Prepare();
    static QString ListSql(bool All);

    report::Report& Document() { return *rep_; }
    db::Query& List() { return *QRep; }

    int MwId = 0;
    QDate VanDate, TotDate;
    bool All = false;
    int CurrentMwId = 0;

private:
    void Show();
    std::unique_ptr<report::Report> rep_;
    db::Query* QRep;
};

class TFrMedw_Werkafs : public ui::Frame {
    Q_OBJECT
public:
    explicit TFrMedw_Werkafs(QWidget* parent = nullptr);

    void Init(bool ReadOnly);
    void Start(int MwId);
    void Stop();

    void Toevoegen();
    void Wijzigen();
    void Verwijderen();
    void Overzicht();

    static QString ListSql();

    bool RO = false;
    int MwId = 0;
    db::Query* QAfspr;
    db::DataSource DS;
    QLabel* LCaption;
    QPushButton* BHelp;
    ui::DBGrid* Grid;
    QMenu* MenuFull;
    QMenu* MenuRO;
};

TFEditMwWerkafspr& EditMwWerkafspr();
