// TFEditNrText: edits a sequence number and a text of the caller's current row.
#include "core/ui/edit_nr_text.h"

#include "core/ui/edit_common.h"

#include "platform/ui/db_edit.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

// Edits a number and a text of the current row in a small modal form. Insert passes Edit as a
// callback to the shared row-inserting helper, so new and existing rows go through the same
// window. The caller names both fields on each call, which keeps the form independent of the
// table. The row is in edit mode while the window runs and is then saved or cancelled.
TFEditNrText* FEditNrText = nullptr;

TFEditNrText::TFEditNrText(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFEditNrText"));
    setWindowTitle(QStringLiteral("Tekst"));
    LNr = new QLabel(QStringLiteral("Volgnr.:"), this);
    LNr->setObjectName(QStringLiteral("LNr"));
    ENr = new ui::DBEdit(this);
    ENr->setObjectName(QStringLiteral("ENr"));
    ENr->SetDataSource(&DS);
    ENr->setMaximumWidth(80);
    LText = new QLabel(QStringLiteral("Tekst:"), this);
    LText->setObjectName(QStringLiteral("LText"));
    EText = new ui::DBEdit(this);
    EText->setObjectName(QStringLiteral("EText"));
    EText->SetDataSource(&DS);
    EText->setMinimumWidth(360);
    LNr->setBuddy(ENr);
    LText->setBuddy(EText);

    auto* grid = new QGridLayout;
    grid->addWidget(LNr, 0, 0);
    grid->addWidget(ENr, 0, 1, Qt::AlignLeft);
    grid->addWidget(LText, 1, 0);
    grid->addWidget(EText, 1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(editdlg::ButtonRow(this, &BOK, &BNOK));
    SetAcceptButton(BOK);
    SetCancelButton(BNOK);
    SetFirstControl(ENr);
    SetLastControl(EText);
}

bool TFEditNrText::Insert(db::Dataset& Q, const QString& NrField, const QString& TextField, const QString& Title) {
    Accept = false;
    // The null argument means that no callback presets fields of the new row before Edit opens.
    return editdlg::InsertRow(Q, nullptr, [&] { return Edit(Q, NrField, TextField, Title); });
}

bool TFEditNrText::Edit(db::Dataset& Q, const QString& NrField, const QString& TextField, const QString& Title) {
    setWindowTitle(Title);
    LText->setText(Title + QLatin1Char(':'));
    Accept = false;
    // An empty dataset has no row to edit; Accept is already cleared, so no earlier answer
    // lingers.
    if (Q.IsEmpty()) return false;
    ENr->SetDataField(NrField);
    EText->SetDataField(TextField);
    // This local object lives until the return, so it spans the save as well as the window.
    editdlg::Attach attach(DS, Q);
    Q.Edit();
    ShowModal();
    if (!Accept) {
        Q.Cancel();
        return false;
    }
    // An accepted window can still give false, when the save fails.
    return editdlg::Save(Q);
}

bool TFEditNrText::Delete(db::Dataset& Q, const QString& Title) {
    if (!editdlg::AskDelete(Title + QStringLiteral(" verwijderen?"))) return false;
    return editdlg::Remove(Q);
}
