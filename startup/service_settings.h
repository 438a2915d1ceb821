// The settings of one service each on the settings row: WMO and youth care, general
// trajectories, UWV re-integration and UWV job coaching.
#pragma once

#include "platform/db/datasource.h"
#include "platform/ui/form.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

namespace db {
class Query;
}
namespace ui {
class DBDateEdit;
class DBEdit;
class DBLookupComboBox;
}  // namespace ui

// The shared round of the four dialogs: the row of FSettings goes into edit state, the dialog
// edits it, "Accepteren" stores it and anything else leaves the stored row as it was.
class TFServiceSettings : public ui::Form {
    Q_OBJECT
public:
    explicit TFServiceSettings(QWidget* parent = nullptr);

    // True when accepted and stored. A refused store is shown and logged; the row is then
    // cancelled and the result is false.
    bool Edit();

    db::DataSource DS;
    QPushButton* BOK = nullptr;
    QPushButton* BNOK = nullptr;

protected:
    // Lays out the fields above the button row.
    void Finish(QLayout* fields);
    virtual void Opened() {}   // the row is bound and in edit state
    virtual void Load() {}     // check boxes from their columns
    virtual void Store() {}    // check boxes back into the row (1 or 0)
    virtual void Closed() {}

    ui::DBEdit* AddEdit(QWidget* parent, const QString& name, const QString& column);
    // An employee look-up on column over list, with a clear button that sets 0.
    ui::DBLookupComboBox* AddEmployeeLookup(QWidget* parent, const QString& name, const QString& column,
                                            db::DataSource* list, QLayout** row);
    // Fills Q with the active employees (and the one stored in column), full name as longname.
    void OpenEmployees(db::Query& Q, const QString& column);
};

class TFWMOSettings : public TFServiceSettings {
    Q_OBJECT
public:
    explicit TFWMOSettings(QWidget* parent = nullptr);

    db::Query* QMw;
    db::DataSource DSMw;
    ui::DBLookupComboBox* LCCheckZorg;
    ui::DBEdit* EWMOEvalPeriode;
    QLineEdit* EBEMName;
    QPushButton* BBEMSave;
    QPushButton* BBEMOpen;
    QPushButton* BBEMClear;
    ui::DBEdit* ECBSCorrNr;
    ui::DBEdit* EAGBCode;
    QCheckBox* CBOZLOnderstLevel;

protected:
    void Opened() override;
    void Load() override;
    void Store() override;
    void Closed() override;
};

class TFAlgSettings : public TFServiceSettings {
    Q_OBJECT
public:
    explicit TFAlgSettings(QWidget* parent = nullptr);
    QCheckBox* CBAlgNoPrint;

protected:
    void Load() override;
    void Store() override;
};

class TFUWVSettings : public TFServiceSettings {
    Q_OBJECT
public:
    explicit TFUWVSettings(QWidget* parent = nullptr);

    db::Query* QMw;
    db::DataSource DSMw;
    ui::DBLookupComboBox* LCCheckUWV;

protected:
    void Opened() override;
    void Closed() override;
};

class TFUWVJobSettings : public TFServiceSettings {
    Q_OBJECT
public:
    explicit TFUWVJobSettings(QWidget* parent = nullptr);

    QCheckBox* CBUWVJobImport;
    ui::DBEdit* EUWVJobUser;
    ui::DBEdit* EUWVJobPw;  // shown as asterisks
    ui::DBDateEdit* DTUWVJobStart;

protected:
    void Load() override;
    void Store() override;
};

extern TFWMOSettings* FWMOSettings;
extern TFAlgSettings* FAlgSettings;
extern TFUWVSettings* FUWVSettings;
extern TFUWVJobSettings* FUWVJobSettings;
