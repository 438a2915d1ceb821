// TFEditDatumGereed: edits a date field and a done flag of the caller's current row.
#include "core/ui/edit_datum_gereed.h"

#include "core/ui/edit_common.h"

#include "platform/ui/db_date_edit.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

// Runs a modal dialog over the current row of the caller's dataset, with captions and both field
// names chosen per call. The date reaches the row through the data-bound eDatum, which reads and
// writes by way of DS. The tick box is a plain control, so Edit loads it before the dialog and
// copies it back only after acceptance. Any other close cancels the edit on the row.
TFEditDatumGereed* FEditDatumGereed = nullptr;

TFEditDatumGereed::TFEditDatumGereed(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFEditDatumGereed"));
    setWindowTitle(QStringLiteral("Datum"));
    LDatum = new QLabel(QStringLiteral("Rapportdatum:"), this);
    LDatum->setObjectName(QStringLiteral("LDatum"));
    eDatum = new ui::DBDateEdit(this);
    eDatum->setObjectName(QStringLiteral("eDatum"));
    eDatum->SetDataSource(&DS);
    eDatum->setMaximumWidth(130);
    cbGereed = new QCheckBox(QStringLiteral("Gereed"), this);
    cbGereed->setObjectName(QStringLiteral("cbGereed"));
    LDatum->setBuddy(eDatum);

    auto* grid = new QGridLayout;
    grid->addWidget(LDatum, 0, 0);
    grid->addWidget(eDatum, 0, 1);
    grid->addWidget(cbGereed, 1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(editdlg::ButtonRow(this, &BOK, &BNOK));
    SetAcceptButton(BOK);
    SetCancelButton(BNOK);
    SetFirstControl(eDatum);
    SetLastControl(eDatum);
}

bool TFEditDatumGereed::Edit(db::Dataset& Q, const QString& Title, const QString& DateField_,
                             const QString& DateText, const QString& CheckField_, const QString& CheckText) {
    setWindowTitle(Title);
    LDatum->setText(DateText);
    cbGereed->setText(CheckText);
    Accept = false;
    if (Q.IsEmpty()) return false;
    DateField = DateField_;
    CheckField = CheckField_;
    // Clears both field names on every way out from here on, exceptions included. It is declared
    // before attach, so it is destroyed after it.
    struct Forget {
        TFEditDatumGereed* f;
        ~Forget() {
            f->DateField.clear();
            f->CheckField.clear();
        }
    } forget{this};

    cbGereed->setChecked(Q.FieldByName(CheckField).AsBoolean());
    // Set before the dataset is attached, so that Q is not shown through the field name left by an
    // earlier call.
    eDatum->SetDataField(DateField);
    editdlg::Attach attach(DS, Q);
    Q.Edit();
    ShowModal();
    if (Accept) {
        Q.Edit();  // still editing unless a caller's event posted meanwhile
        Q.FieldByName(CheckField).SetAsInteger(cbGereed->isChecked() ? 1 : 0);
        // The result is that of the save, so an accepted dialog still gives false when Save
        // reports failure.
        return editdlg::Save(Q);
    }
    Q.Cancel();
    return false;
}
