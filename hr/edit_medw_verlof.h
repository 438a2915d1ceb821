// TFEditMedwVerlof: an employee's leave, sickness and overtime categories of a year with their
// released hours and budgets; here in its select mode, the category picker of a new leave
// registration.
#pragma once

#include "platform/db/datasource.h"
#include "platform/ui/form.h"

class QComboBox;
class QPushButton;
namespace db {
class Query;
}
namespace ui {
class DBGrid;
}

class TFEditMedwVerlof : public ui::Form {
    Q_OBJECT
public:
    explicit TFEditMedwVerlof(QWidget* parent = nullptr);
    ~TFEditMedwVerlof() override;

    // The chosen category's key with its VerlofType; 0 (and VerlofType 0) when cancelled or when
    // the list is empty.
    int SelectVerlof(int MedwId, int& VerlofType);
    // One budget row per category (deleted ones too) for the employee and year.
    static void FillInMedwCat(int MedwId, int Jaar);
    void LoadList();
    int Jaar() const;

    int MedwId = 0;
    db::Query* QCat;
    db::DataSource DSCat;
    QComboBox* CBJaar;
    ui::DBGrid* DBGrid1;
    QPushButton* BOK;
    QPushButton* BNOK;
};

extern TFEditMedwVerlof* FEditMedwVerlof;
TFEditMedwVerlof& EditMedwVerlof();
