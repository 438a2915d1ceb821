// TFExpFilter and TFMedwExpFilterRep: the employees found by an expertise profile.
//
// TFExpFilter, "Definieer expertiseprofiel", holds the profile: one row per expertise with its
// required level (no requirement, at least 1, 2 or 3) and whether employees who marked it as no
// preference count too. One instance lives for the run, so the next search starts from the last
// profile; expertises made since are added without a requirement. TFMedwExpFilterRep asks for the
// profile and prints it with the employees of the user's regions who meet every requirement. Each
// expertise counts once per employee, so a second record of one expertise cannot stand in for a
// requirement that is not met. A profile without any level has no criterion: the report prints the
// profile and "Geen medewerkers gevonden.".
#pragma once

#include "platform/db/datasource.h"
#include "platform/db/memtable.h"
#include "platform/ui/form.h"
#include "reports/clients/rep_form.h"

#include <QStringList>

class QPushButton;
namespace ui {
class DBGrid;
}

class TFExpFilter : public ui::Form {
    Q_OBJECT
public:
    explicit TFExpFilter(QWidget* parent = nullptr);

    // Loads the expertises into the profile, shows the dialog and gives whether it was accepted.
    bool SetFilter();
    // Adds the expertises not yet in the profile; throws when the database refused.
    void LoadExpertises();
    // The grid column released on the current row: 1 to 4 set the level 0 to 3, 5 toggles the
    // no-preference mark; others do nothing.
    void ExpGridMouseUp(int column);
    void BResetClick();
    // Sets a row's level and mark (by expertise); false when the profile lacks it.
    bool SetLevel(int ExpId, int Level, bool GeenVoorkeur);

    db::MemTable TFilter;
    db::DataSource DS;
    ui::DBGrid* ExpGrid;
    QPushButton* BOK;
    QPushButton* BNok;
    QPushButton* BReset;
    QPushButton* BHelp;
    bool Accept = false;
};

// The single profile dialog of the run.
TFExpFilter& ExpFilter();
// Frees it (program end, tests).
void FreeExpFilter();

class TFMedwExpFilterRep : public repform::TFRepForm {
public:
    TFMedwExpFilterRep();

    // Asks the profile; when accepted, the report of the profile and the employees found.
    void Print();
    // The report of the profile as it stands.
    Outcome Prepare();

    int Criteria = 0;       // expertises with a required level
    QStringList Found;      // the employees found, in order
};
