// The editors of single plan rows and the goal evaluation card.
#include "support_plans/plan_editors.h"

#include "core/data/data_module.h"
#include "core/ui/edit_common.h"
#include "core/data/mess.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/db_date_edit.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_memo.h"
#include "support_plans/plan_records.h"
#include "support_plans/plan_ui.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

TFEditDoel* FEditDoel = nullptr;
TFEditResAf* FEditResAf = nullptr;

namespace {

// Serves both as the key field of the rows and as the name of the parameter in the card's query.
const QString kPlanEditorsIdent = QStringLiteral("Ident");

// Puts the row back as it is stored and says why.
bool Posted(db::Query& Q) { return !Q.InEditMode() || editdlg::Save(Q); }

}  // namespace

// --- TFEditDoel ---------------------------------------------------------------------------------

TFEditDoel::TFEditDoel(QWidget* parent) : ui::Form(parent) {
    // The fields are bound to DS here, while the form has no data yet; Edit hands DS and the
    // caller's query to EditRow. The status box is the exception: it is not bound, and Edit copies
    // its value in and out by hand.
    setObjectName(QStringLiteral("TFEditDoel"));
    setWindowTitle(QStringLiteral("Doel"));
    resize(520, 420);
    EDoel = new ui::DBEdit(this);
    EDoel->setObjectName(QStringLiteral("EDoel"));
    EDoel->SetDataSource(&DS);
    EDoel->SetDataField(QStringLiteral("Doel"));
    // Both dates are made alike; only the object name and the field differ.
    auto date = [this](const char* name, const char* field) {
        auto* e = new ui::DBDateEdit(this);
        e->setObjectName(QLatin1String(name));
        e->SetDataSource(&DS);
        e->SetDataField(QLatin1String(field));
        e->setMaximumWidth(130);
        return e;
    };
    EStartDate = date("EStartDate", "StartDate");
    EVervalDate = date("EVervalDate", "VervalDate");
    cbStatus = new QComboBox(this);
    cbStatus->setObjectName(QStringLiteral("cbStatus"));
    // The position in this list is the number stored in DoelStatus: 0 is being worked on, 1
    // achieved, 2 not achieved. Reordering the texts would change the meaning of stored goals, and
    // a fourth text needs the upper bound in Edit raised as well.
    cbStatus->addItems({QStringLiteral("Wordt aan gewerkt"), QStringLiteral("Is behaald"), QStringLiteral("Is niet behaald")});
    MEvaluatie = planui::Memo(this, QStringLiteral("MEvaluatie"), &DS, QStringLiteral("Evaluatie"));

    auto* geldig = new QGroupBox(QStringLiteral("Doel geldigheid:"), this);
    auto* g = new QFormLayout(geldig);
    g->addRow(QStringLiteral("Doel is nieuw vanaf:"), EStartDate);
    g->addRow(QStringLiteral("Doel vervalt vanaf:"), EVervalDate);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Doel:"), EDoel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(geldig);
    auto* status = new QFormLayout;
    status->addRow(QStringLiteral("Status:"), cbStatus);
    layout->addLayout(status);
    layout->addWidget(new QLabel(QStringLiteral("Evaluatie:"), this));
    layout->addWidget(MEvaluatie, 1);
    layout->addLayout(editdlg::ButtonRow(this, &BOK, &BNOK));
    SetAcceptButton(BOK);
    SetCancelButton(BNOK);
    SetFirstControl(EDoel);
    SetLastControl(cbStatus);
}

// InsertRow gets two steps: one that fills the new row and one that opens this form on it. Accept
// is cleared first, so that an acceptance left from an earlier use of the form cannot count for
// this goal.
bool TFEditDoel::Insert(db::Query& Q, int ClientId, int HDId, int Product) {
    Accept = false;
    return editdlg::InsertRow(
        Q,
        [&](db::Dataset& d) {
            // These three tie the goal to its life area, client and product. The extended plan
            // selects goals by client and product and then matches HD_Id with the area, so a goal
            // without them would not appear there.
            d.FieldByName(QStringLiteral("HD_Id")).SetValue(HDId);
            d.FieldByName(QStringLiteral("Client_Id")).SetValue(ClientId);
            d.FieldByName(QStringLiteral("Product")).SetValue(Product);
            // Offered at once: a goal with the empty end date would get no evaluation card.
            d.FieldByName(QStringLiteral("StartDate")).SetValue(TFPlanRecords::Today());
            // The open end also keeps the goal in the extended plan, which prints only goals whose
            // end date lies after the plan date.
            d.FieldByName(QStringLiteral("VervalDate")).SetValue(TFPlanRecords::OpenEnd());
        },
        [&] { return Edit(Q); });
}

bool TFEditDoel::Edit(db::Query& Q) {
    // The first step below loads the status box and the second stores it. A stored status outside
    // 0 to 2 is shown as the nearest choice, so 7 appears as "Is niet behaald" and is written back
    // as 2 on acceptance.
    return planui::EditRow(
        *this, DS, Q,
        [&] { cbStatus->setCurrentIndex(qBound(0, Q.FieldByName(QStringLiteral("DoelStatus")).AsInteger(), 2)); },
        [&] {
            // Set before the post, so that the status is saved together with the other changes to
            // the goal.
            Q.FieldByName(QStringLiteral("DoelStatus")).SetValue(cbStatus->currentIndex());
            // A refused post is reported as false and skips the re-read.
            if (!Posted(Q)) return false;
            // Re-reading can change the place of the goal in the list, so it is found again by its
            // Ident.
            if (FData) FData->RefreshLocate(Q, kPlanEditorsIdent);
            return true;
        });
}

// Checks for a row before asking, so that the question never appears without a goal to delete.
bool TFEditDoel::Delete(db::Query& Q) {
    if (!Q.Active() || Q.IsEmpty()) return false;
    if (!editdlg::AskDelete(QStringLiteral("Doel verwijderen?"))) return false;
    return Del(Q);
}

// Deletes without a question, for callers that have already asked. It tests for a row itself
// because it can be called without Delete.
bool TFEditDoel::Del(db::Query& Q) {
    if (!Q.Active() || Q.IsEmpty()) return false;
    return editdlg::Remove(Q);
}

// --- TFEditResAf --------------------------------------------------------------------------------

TFEditResAf::TFEditResAf(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFEditResAf"));
    setWindowTitle(QStringLiteral("Resultaat afspraak"));
    resize(520, 320);
    // The memo is the only bound field; like the goal form, it gets its data when Edit passes DS
    // and the query on.
    MItem = planui::Memo(this, QStringLiteral("MItem"), &DS, QStringLiteral("Item"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Resultaat afspraak:"), this));
    layout->addWidget(MItem, 1);
    layout->addLayout(editdlg::ButtonRow(this, &BOK, &BNOK));
    SetAcceptButton(BOK);
    SetCancelButton(BNOK);
    SetFirstControl(MItem);
}

// Follows the same path as a new goal: clear Accept, fill the row, then edit it.
bool TFEditResAf::Insert(db::Query& Q, int ClId, int Product) {
    Accept = false;
    return editdlg::InsertRow(
        Q,
        [&](db::Dataset& d) {
            d.FieldByName(QStringLiteral("Client_Id")).SetValue(ClId);
            // With product 3 the field gets 3; with 99 it is not touched at all, so 99 never ends
            // up in the table through this form.
            if (Product != 99) d.FieldByName(QStringLiteral("Product")).SetValue(Product);
        },
        [&] { return Edit(Q); });
}

// Needs no loading step, since the text is bound directly. Accepting only posts the row, without
// the re-read that a goal gets.
bool TFEditResAf::Edit(db::Query& Q) { return planui::EditRow(*this, DS, Q, {}, [&] { return Posted(Q); }); }

// Reads the links, asks, and only then deletes with the list of links as it was before the
// question.
bool TFEditResAf::Delete(db::Query& Q) {
    if (!Q.Active() || Q.IsEmpty()) return false;
    // The links as the question is asked: one made while it waits keeps the agreement.
    const QList<int> links = TFPlanRecords::AfspraakLinks(Q.FieldByName(kPlanEditorsIdent).AsInteger());
    if (!editdlg::AskDelete(QStringLiteral("Resultaat afspraak verwijderen ?"))) return false;
    // An edit still open on the agreement is dropped, so that the delete does not start with
    // unsaved changes on the row.
    if (Q.InEditMode()) Q.Cancel();
    QString refusal;
    if (!TFPlanRecords::DeleteAfspraak(Q, links, &refusal)) {
        // The reason is added only when DeleteAfspraak supplied one; otherwise the general text
        // stands alone.
        FMess->Message(refusal.isEmpty() ? editdlg::kNotDeleted : editdlg::kNotDeleted + u' ' + refusal, 1);
        // Read again after a refusal too, because the agreement may have been changed elsewhere in
        // the meantime.
        TFData::ReFresh(Q);
        return false;
    }
    TFData::ReFresh(Q);
    return true;
}

// --- TFrDoelEvalCard ----------------------------------------------------------------------------

TFrDoelEvalCard::TFrDoelEvalCard(QWidget* parent) : QFrame(parent) {
    setFrameShape(QFrame::StyledPanel);
    // Each card has its own query, so several cards can stand side by side and edit different
    // goals independently.
    QDoel = new db::Query(this);
    QDoel->setObjectName(QStringLiteral("QDoel"));
    // Table and key tell the query where a changed evaluation is written.
    QDoel->SetUpdateTable(QStringLiteral("doel"));
    QDoel->SetKeyFields(kPlanEditorsIdent);
    DS.SetDataSet(QDoel);
    PTitel = new QWidget(this);
    PTitel->setObjectName(QStringLiteral("PTitel"));
    LTitel = new QLabel(PTitel);
    LTitel->setObjectName(QStringLiteral("LTitel"));
    LTitel->setWordWrap(true);
    auto* t = new QVBoxLayout(PTitel);
    t->setContentsMargins(4, 2, 4, 2);
    t->addWidget(LTitel);
    MEvaluatie = planui::Memo(this, QStringLiteral("MEvaluatie"), &DS, QStringLiteral("Evaluatie"));
    MEvaluatie->setMinimumHeight(90);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(PTitel);
    layout->addWidget(MEvaluatie);
}

// Points the card at another goal and starts editing at once. A text still being typed for the
// previous goal has to be saved with SaveDoel before this call, because the query moves on to the
// new row.
void TFrDoelEvalCard::FillCard(int Id, const QString& Title) {
    if (!FData) return;
    // The connection is set only when it differs, so filling the card again leaves it alone.
    if (QDoel->Connection() != &FData->DBConnection) QDoel->SetConnection(&FData->DBConnection);
    FData->SetSQL(*QDoel, QStringLiteral("select Ident, Evaluatie from doel where Ident=:Ident"), {{kPlanEditorsIdent, Id}});
    Ident = Id;
    LTitel->setText(Title);
    // The title bar follows the height of the new text, with 5 pixels to spare.
    PTitel->setFixedHeight(LTitel->sizeHint().height() + 5);
    // Puts the cursor at the beginning, so that a long evaluation is shown from its first line.
    QTextCursor c = MEvaluatie->textCursor();
    c.movePosition(QTextCursor::Start);
    MEvaluatie->setTextCursor(c);
    MEvaluatie->setFocus(Qt::OtherFocusReason);
    // SaveDoel posts only a row in edit mode. If the goal no longer exists the card stays out of
    // edit mode, and SaveDoel then has nothing to do.
    if (QDoel->Active() && !QDoel->IsEmpty()) QDoel->Edit();
}

bool TFrDoelEvalCard::SaveDoel() {
    // Text in the memo has to reach the row first, because the test and the post below look only
    // at the row.
    MEvaluatie->CommitEdit();
    // Nothing being edited counts as success, so a caller may save every card without checking it
    // first.
    if (!QDoel->InEditMode()) return true;
    try {
        QDoel->Post();
        return true;
    } catch (const std::exception& e) {
        // The failure is only logged here; telling the user is left to the caller, who gets false.
        if (FData) FData->SysLog(1, QStringLiteral("<TFrDoelEvalCard.SaveDoel>: ") + QString::fromUtf8(e.what()));
        return false;
    }
}
