// TFEditAfwijzing: the refusal date, reason and explanation of a trajectory or indication row.
#include "clients/dossier_parts/edit_afwijzing.h"

#include "core/ui/edit_common.h"
#include "core/data/enum.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/ui/db_date_edit.h"

#include <QGridLayout>
#include <QVBoxLayout>

TFEditAfwijzing* FEditAfwijzing = nullptr;

TFEditAfwijzing::TFEditAfwijzing(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFEditAfwijzing"));
    setWindowTitle(QStringLiteral("Reden van afwijzing"));

    LDatum = new QLabel(QStringLiteral("Afwijzingsdatum:"), this);
    EDatum = new ui::DBDateEdit(this);
    EDatum->setObjectName(QStringLiteral("EDatum"));
    EDatum->SetDataSource(&DS);
    EDatum->SetDataField(QStringLiteral("AfgewDate"));
    EDatum->setMaximumWidth(130);
    LDatum->setBuddy(EDatum);
    LReden = new QLabel(QStringLiteral("Reden van afwijzing:"), this);
    CBReden = new QComboBox(this);
    CBReden->setObjectName(QStringLiteral("CBReden"));
    LReden->setBuddy(CBReden);
    LToelichting = new QLabel(QStringLiteral("Toelichting op de afwijzing:"), this);
    MToelichting = new QPlainTextEdit(this);
    MToelichting->setObjectName(QStringLiteral("MToelichting"));
    MToelichting->setTabChangesFocus(true);
    LToelichting->setBuddy(MToelichting);

    auto* grid = new QGridLayout;
    grid->addWidget(LDatum, 0, 0);
    grid->addWidget(EDatum, 0, 1);
    grid->addWidget(LReden, 1, 0);
    grid->addWidget(CBReden, 1, 1);
    grid->addWidget(LToelichting, 2, 0, 1, 2);
    grid->addWidget(MToelichting, 3, 0, 1, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(editdlg::ButtonRow(this, &BOK, &BNOK));
    SetAcceptButton(BOK);
    SetCancelButton(BNOK);
    SetFirstControl(EDatum);
    // Enter keeps its ordinary meaning here.
    SetEnterNavigation(false);
    resize(420, 260);
}

bool TFEditAfwijzing::Edit(db::Dataset& Q) {
    Accept = false;
    if (Q.IsEmpty()) return false;
    if (CBReden->count() == 0)
        for (const TEnum& e : LstAfwijzingClient)
            if (e.Active) CBReden->addItem(e.Text.toString(), e.Enum);

    MToelichting->setPlainText(Q.FieldByName(QStringLiteral("AfgewReden")).AsString());
    CBReden->setCurrentIndex(CBReden->findData(Q.FieldByName(QStringLiteral("AfgewezenIndex")).AsInteger()));
    editdlg::Attach attach(DS, Q);
    ShowModal();
    if (!Accept) return false;
    if (!Q.InEditMode()) Q.Edit();
    Q.FieldByName(QStringLiteral("AfgewReden")).SetAsString(MToelichting->toPlainText());
    // No reason chosen counts as "Overige", the reason without a code of its own.
    Q.FieldByName(QStringLiteral("AfgewezenIndex")).SetAsInteger(CBReden->currentIndex() < 0 ? 0 : CBReden->currentData().toInt());
    return true;
}
