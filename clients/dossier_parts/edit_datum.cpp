// TFEditDatum: asks for one date under a caption of the caller's choice.
#include "clients/dossier_parts/edit_datum.h"

#include "core/ui/edit_common.h"

#include <QGridLayout>
#include <QVBoxLayout>

TFEditDatum* FEditDatum = nullptr;

TFEditDatum::TFEditDatum(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFEditDatum"));
    setWindowTitle(QStringLiteral("Datum"));
    LDatum = new QLabel(QStringLiteral("Datum:"), this);
    EDatum = new QDateEdit(this);
    EDatum->setObjectName(QStringLiteral("EDatum"));
    EDatum->setCalendarPopup(true);
    EDatum->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
    LDatum->setBuddy(EDatum);

    auto* grid = new QGridLayout;
    grid->addWidget(LDatum, 0, 0);
    grid->addWidget(EDatum, 0, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(editdlg::ButtonRow(this, &BOK, &BNOK));
    SetAcceptButton(BOK);
    SetCancelButton(BNOK);
    SetFirstControl(EDatum);
    SetLastControl(EDatum);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

bool TFEditDatum::Edit(const QString& Title, QDate& Datum) {
    setWindowTitle(Title);
    EDatum->setDate(Datum.isValid() ? Datum : QDate::currentDate());
    ShowModal();
    if (!Accept) return false;
    Datum = EDatum->date();
    return true;
}
