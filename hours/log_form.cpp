// The fields every journal-entry editor shows on its left panel, built once for all of them.
#include "hours/log_form.h"

#include "core/data/mess.h"
#include "platform/ui/db_date_edit.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_lookup_combo_box.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimeEdit>
#include <QToolButton>

namespace logform {

// Builds labelled editor rows, check box lines and an explanatory message for the entry editors.
// The functions share one grid and a row counter passed by reference, so calls stack downwards in
// the order they are made. AddEntryFields puts its four editors in through AddRow, and AddFlag can
// follow with the same counter.
void AddRow(QWidget* parent, QGridLayout* grid, int& row, const QString& text, QWidget* w) {
    auto* l = new QLabel(text, parent);
    l->setBuddy(w);
    grid->addWidget(l, row, 0);
    grid->addWidget(w, row, 1);
    ++row;
}

// Takes four rows: starting at row 0 it fills 0 to 3 and leaves row at 4. The widgets belong to
// parent; the returned struct only points to them.
TEntryFields AddEntryFields(QWidget* parent, QGridLayout* grid, int& row, db::DataSource* Log, db::DataSource* Mw,
                            const QString& dateName, const QString& subjectName) {
    TEntryFields f;
    f.Datum = new ui::DBDateEdit(parent);
    f.Datum->setObjectName(dateName);
    f.Datum->SetDataSource(Log);
    f.Datum->SetDataField(QStringLiteral("Datum"));
    AddRow(parent, grid, row, QStringLiteral("Datum:"), f.Datum);
    // Unlike the other three editors, Tijd gets no data source here, so the entry's time does not
    // reach it through Log.
    f.Tijd = new QTimeEdit(parent);
    f.Tijd->setObjectName(QStringLiteral("Tijd"));
    f.Tijd->setDisplayFormat(QStringLiteral("HH:mm"));
    AddRow(parent, grid, row, QStringLiteral("Tijd:"), f.Tijd);
    f.Onderwerp = new ui::DBEdit(parent);
    f.Onderwerp->setObjectName(subjectName);
    f.Onderwerp->SetDataSource(Log);
    f.Onderwerp->SetDataField(QStringLiteral("Onderwerp"));
    AddRow(parent, grid, row, QStringLiteral("Onderwerp:"), f.Onderwerp);
    f.Medw = new ui::DBLookupComboBox(parent);
    f.Medw->setObjectName(QStringLiteral("LUMedw"));
    // Medw_Id in the entry holds the chosen employee's Ident from Mw; longname is only what the
    // list displays.
    f.Medw->SetDataSource(Log);
    f.Medw->SetDataField(QStringLiteral("Medw_Id"));
    f.Medw->SetListSource(Mw);
    f.Medw->SetKeyField(QStringLiteral("Ident"));
    f.Medw->SetListField(QStringLiteral("longname"));
    AddRow(parent, grid, row, QStringLiteral("Begeleid door:"), f.Medw);
    return f;
}

QCheckBox* AddFlag(QWidget* parent, QGridLayout* grid, int& row, const QString& text, const QString& name,
                   QToolButton** info, const QString& infoName) {
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(name);
    auto* line = new QHBoxLayout;
    line->addWidget(box);
    // A null info means no button, and infoName is then ignored. Otherwise the new button is
    // handed back through info, and its click is left to the caller.
    if (info) {
        *info = new QToolButton(parent);
        (*info)->setObjectName(infoName);
        (*info)->setText(QStringLiteral("?"));
        line->addWidget(*info);
    }
    line->addStretch();
    // The line spans both columns, and row moves on only after its old value is used.
    grid->addLayout(line, row++, 0, 1, 2);
    return box;
}

void ShowImportantInfo() {
    FMess->Message(QStringLiteral("Een belangrijke registratie wordt in de eerste kolom orange gemarkeerd."), 2);
}

}  // namespace logform
