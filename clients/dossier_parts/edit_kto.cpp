// TFEditKTO: the client satisfaction result of a trajectory row.
#include "clients/dossier_parts/edit_kto.h"

#include "core/data/data_module.h"
#include "core/ui/edit_common.h"
#include "core/ui/edit_memo.h"
#include "core/data/mess.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/db_date_edit.h"
#include "platform/ui/db_lookup_combo_box.h"
#include "platform/ui/db_memo.h"

#include <QEvent>
#include <QGridLayout>
#include <QVBoxLayout>

TFEditKTO* FEditKTO = nullptr;

TFEditKTO::TFEditKTO(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFEditKTO"));
    setWindowTitle(QStringLiteral("Klanttevredenheid"));
    QRes = new db::Query(this);
    DSRes.SetDataSet(QRes);

    auto* LKTO = new QLabel(QStringLiteral("Klanttevredenheid:"), this);
    CBKTO = new QCheckBox(this);
    CBKTO->setObjectName(QStringLiteral("CBKTO"));
    LKTO->setBuddy(CBKTO);
    LDatum = new QLabel(QStringLiteral("Datum:"), this);
    EDatum = new ui::DBDateEdit(this);
    EDatum->setObjectName(QStringLiteral("EDatum"));
    EDatum->SetDataSource(&DS);
    EDatum->SetDataField(QStringLiteral("KTODatum"));
    EDatum->setMaximumWidth(130);
    LDatum->setBuddy(EDatum);
    LRes = new QLabel(QStringLiteral("Resultaat:"), this);
    CBRes = new ui::DBLookupComboBox(this);
    CBRes->setObjectName(QStringLiteral("CBRes"));
    CBRes->SetDataSource(&DS);
    CBRes->SetDataField(QStringLiteral("KTORes_Id"));
    CBRes->SetListSource(&DSRes);
    CBRes->SetKeyField(QStringLiteral("Ident"));
    CBRes->SetListField(QStringLiteral("Oms"));
    LRes->setBuddy(CBRes);
    LOms = new QLabel(QStringLiteral("Toelichting:"), this);
    MOms = new ui::DBMemo(this);
    MOms->setObjectName(QStringLiteral("MOms"));
    MOms->SetDataSource(&DS);
    MOms->SetDataField(QStringLiteral("KTOOms"));
    MOms->setToolTip(QStringLiteral("Dubbel-klik voor grote teksten om de texteditor te openen."));
    MOms->setTabChangesFocus(true);
    MOms->viewport()->installEventFilter(this);
    LOms->setBuddy(MOms);

    auto* grid = new QGridLayout;
    grid->addWidget(LKTO, 0, 0);
    grid->addWidget(CBKTO, 0, 1);
    grid->addWidget(LDatum, 1, 0);
    grid->addWidget(EDatum, 1, 1);
    grid->addWidget(LRes, 2, 0);
    grid->addWidget(CBRes, 2, 1);
    grid->addWidget(LOms, 3, 0, Qt::AlignTop);
    grid->addWidget(MOms, 3, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(editdlg::ButtonRow(this, &BOK, &BNOK));
    SetAcceptButton(BOK);
    SetCancelButton(BNOK);
    SetFirstControl(EDatum);
    // Enter accepts only on the accept button; elsewhere it moves on.
    SetLastControl(BOK);
    resize(460, 280);
}

bool TFEditKTO::CanAccept() {
    if (CBKTO->isChecked()) return true;
    return FMess->Message(NotTicked, 3, 1) == 6;
}

bool TFEditKTO::eventFilter(QObject* watched, QEvent* event) {
    if (watched == MOms->viewport() && event->type() == QEvent::MouseButtonDblClick && DS.DataSet()) {
        if (!FEditMemo) FEditMemo = new TFEditMemo;
        MOms->CommitEdit();
        FEditMemo->EditDSField(&DS, QStringLiteral("KTOOms"), QStringLiteral("Toelichting"));
        // The large editor posts the row; this dialog keeps editing it.
        if (!DS.DataSet()->InEditMode()) DS.DataSet()->Edit();
        return true;
    }
    return ui::Form::eventFilter(watched, event);
}

bool TFEditKTO::Edit(db::Dataset& Q) {
    Accept = false;
    if (Q.IsEmpty()) return false;
    QRes->SetConnection(&FData->DBConnection);
    const bool hasResults =
        FData->SetSQL(*QRes, QStringLiteral("Select * from ktores where deleted=0 order by nr, Ident"));
    struct CloseList {
        db::Query* q;
        ~CloseList() { q->Close(); }
    } closeList{QRes};
    CBRes->RefreshList();

    const bool wasEditing = Q.InEditMode();
    if (wasEditing && !editdlg::Save(Q)) return false;
    struct Resume {
        db::Dataset& q;
        bool on;
        ~Resume() {
            if (on && !q.InEditMode()) q.Edit();
        }
    } resume{Q, wasEditing};

    editdlg::Attach attach(DS, Q);
    Q.Edit();
    CBKTO->setChecked(Q.FieldByName(QStringLiteral("KTO")).AsInteger() != 0);
    db::Field& res = Q.FieldByName(QStringLiteral("KTORes_Id"));
    if (res.AsInteger() == 0 && hasResults) {
        QRes->First();
        res.SetAsInteger(QRes->FieldByName(QStringLiteral("Ident")).AsInteger());
    }
    ShowModal();
    if (!Accept) {
        if (Q.InEditMode()) Q.Cancel();
        return false;
    }
    if (!Q.InEditMode()) Q.Edit();
    Q.FieldByName(QStringLiteral("KTO")).SetAsInteger(CBKTO->isChecked() ? 1 : 0);
    return editdlg::Save(Q);
}
