// TFrAlgTexts and TFrAlgTrajectIntake: the text pages of a general trajectory and its intake.
#include "trajectories/general/fr_alg_plan_pages.h"

#include "core/data/data_module.h"
#include "core/data/mess.h"
#include "core/procs/com_proc.h"
#include "core/ui/edit_common.h"
#include "core/ui/edit_post.h"
#include "core/ui/edit_memo.h"
#include "core/ui/help.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/db_date_edit.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/pending_edit.h"
#include "platform/ui/rich_edit.h"
#include "tasks/taken_def.h"
#include "trajectories/general/alg_rules.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

// Holds one algtraject row in edit mode for as long as a text page is shown, with the editors
// bound to it through DSTraject. Init gives the query its connection and has to run before Start.
// Start opens the row; Stop pushes typed text into the fields, posts and closes. A refused post
// makes Stop return false with the row still open, so the caller has to stay on the page.
// TrajectId is 0 while no row is held. The intake also compares the registration date at start and
// stop, which decides whether the task dates are recomputed.
QDate AlgTextsDate(const db::Field& f) { return f.IsNull() ? QDate() : f.AsDate(); }

}  // namespace

// Builds PText from a date row, a scrolling column and a bottom row, but gives the page itself no
// layout: a derived constructor fills the rows and places PText, as the intake does.
TFrAlgTexts::TFrAlgTexts(const QString& Name, QWidget* Parent) : QWidget(Parent) {
    setObjectName(Name);
    QTraject = new db::Query(this);
    DSTraject.SetDataSet(QTraject);

    PText = new QWidget(this);
    PText->setObjectName(QStringLiteral("PText"));
    auto* tl = new QVBoxLayout(PText);
    tl->setContentsMargins(0, 0, 0, 0);
    top_ = new QHBoxLayout;
    tl->addLayout(top_);
    ScrollBox = new QScrollArea(PText);
    ScrollBox->setObjectName(QStringLiteral("ScrollBox"));
    ScrollBox->setWidgetResizable(true);
    auto* inner = new QWidget(ScrollBox);
    inner->setObjectName(QStringLiteral("PFields"));
    fields_ = new QVBoxLayout(inner);
    ScrollBox->setWidget(inner);
    ScrollBox->viewport()->installEventFilter(this);
    tl->addWidget(ScrollBox, 1);
    bottom_ = new QHBoxLayout;
    tl->addLayout(bottom_);
    BHelp = new QPushButton(QStringLiteral("Help informatie"), PText);
    BHelp->setObjectName(QStringLiteral("BHelp"));
    bottom_->addStretch();
    bottom_->addWidget(BHelp);
    connect(BHelp, &QPushButton::clicked, this, [this] { BHelpClick(); });
}

// DSTraject is a member and is destroyed before QTraject, a child that the QWidget destructor
// deletes, so the two are unlinked while both still exist.
TFrAlgTexts::~TFrAlgTexts() { DSTraject.SetDataSet(nullptr); }

void TFrAlgTexts::Init() {
    if (FData) QTraject->SetConnection(&FData->DBConnection);
}

bool TFrAlgTexts::Loaded() const { return TrajectId != 0 && QTraject->Active() && !QTraject->IsEmpty(); }

int TFrAlgTexts::ClientId() const { return Loaded() ? QTraject->FieldByName(QStringLiteral("Client_Id")).AsInteger() : 0; }

// Relies on the object name that AddMemo sets: column amReden gives mamReden. The match is
// case-sensitive, and a column without an editor gives null.
ui::TMyDBRichEdit* TFrAlgTexts::Memo(const QString& Column) const {
    return findChild<ui::TMyDBRichEdit*>(QStringLiteral("m") + Column);
}

void TFrAlgTexts::BHelpClick() {
    if (!FHelp) FHelp = new TFHelp;
    FHelp->ShowHelp(QStringLiteral("Zelt:_Algemeen_traject#Traject_invullen"));
}

ui::TMyDBRichEdit* TFrAlgTexts::AddMemo(const QString& Caption, const char* Column) {
    auto* parent = fields_->parentWidget();
    auto* label = new QLabel(Caption, parent);
    label->setObjectName(QStringLiteral("L") + QLatin1String(Column));
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    fields_->addWidget(label);
    auto* memo = new ui::TMyDBRichEdit(parent);
    memo->setObjectName(QStringLiteral("m") + QLatin1String(Column));
    memo->SetDataSource(&DSTraject);
    memo->SetDataField(QLatin1String(Column));
    memo->setToolTip(kHint);
    memo->setMinimumHeight(90);
    memo->setMaximumHeight(140);
    memo->viewport()->installEventFilter(this);
    // The event filter gets the viewport, not the memo, so column and caption travel with it as
    // properties. The scroll box's own viewport has none, and its double-clicks pass through.
    memo->viewport()->setProperty("algcolumn", QLatin1String(Column));
    memo->viewport()->setProperty("algcaption", Caption.trimmed());
    fields_->addWidget(memo);
    return memo;
}

bool TFrAlgTexts::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Wheel) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        if (TFCvsComProc::VertScrollBox(ScrollBox, wheel->globalPosition().toPoint(), wheel->angleDelta().y())) return true;
    } else if (event->type() == QEvent::MouseButtonDblClick) {
        const QString column = watched->property("algcolumn").toString();
        auto* memo = column.isEmpty() ? nullptr : qobject_cast<ui::TMyDBRichEdit*>(watched->parent());
        if (memo && !memo->isReadOnly() && Loaded()) {
            // Typed text goes into the field first, because the large editor is given the data
            // source and column, not the memo. Afterwards the row goes back into edit mode if it
            // has left it.
            CommitPending();
            if (!FEditMemo) FEditMemo = new TFEditMemo;
            FEditMemo->EditDSField(&DSTraject, column, watched->property("algcaption").toString());
            if (Loaded() && !QTraject->InEditMode()) QTraject->Edit();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool TFrAlgTexts::OpenRow(int Id) {
    // Cleared first, so that Loaded() stays false when the query fails or finds no row.
    TrajectId = 0;
    ScrollBox->verticalScrollBar()->setValue(0);
    if (!FData || !FData->SetSQL(*QTraject, QStringLiteral("select * from algtraject where Ident = :I"), {{QStringLiteral("I"), Id}})) {
        QTraject->Close();
        return false;
    }
    TrajectId = Id;
    QTraject->Edit();
    return true;
}

void TFrAlgTexts::CommitPending() {
    // Bound editors can hold input that is not in the field yet. The cast finds them by interface
    // at any depth of the page, so a new editor needs no registration here.
    for (QWidget* w : findChildren<QWidget*>())
        if (auto* p = dynamic_cast<ui::PendingEdit*>(w)) p->CommitEdit();
}

bool TFrAlgTexts::PostRow() {
    if (!Loaded()) return true;
    CommitPending();
    if (!QTraject->InEditMode()) return true;
    if (editdlg::PostKeepingInput(*QTraject)) return true;
    // Refused. When another workstation deleted the trajectory there is nothing to keep.
    db::Query q(&FData->DBConnection);
    // SetSQL gives false both for a missing row and for a failed query; the fail count tells them
    // apart. From 3 to 4 means the check itself failed, so the post counts as refused and the
    // input stays; 3 and still 3 means the row is gone.
    const int fails = FData->FailCount();
    const bool found = FData->SetSQL(q, QStringLiteral("select Ident from algtraject where Ident = :I"), {{QStringLiteral("I"), TrajectId}});
    if (found || FData->FailCount() != fails) return false;
    FMess->Message(QStringLiteral("Het traject is intussen door een ander verwijderd."), 1);
    CloseRow();
    return true;
}

bool TFrAlgTexts::PostKeepEditing() {
    const bool posted = PostRow();
    if (posted && Loaded() && !QTraject->InEditMode()) QTraject->Edit();
    return posted;
}

void TFrAlgTexts::CloseRow() {
    // Cancel drops whatever was not posted, so a caller that wants to keep the input runs PostRow
    // first.
    if (QTraject->Active() && QTraject->InEditMode()) QTraject->Cancel();
    QTraject->Close();
    TrajectId = 0;
}

void TFrAlgTexts::Start(int Id) { OpenRow(Id); }

bool TFrAlgTexts::Stop() {
    if (!PostRow()) return false;
    CloseRow();
    return true;
}

// --- the intake ------------------------------------------------------------------------------------

TFrAlgTrajectIntake::TFrAlgTrajectIntake(QWidget* parent) : TFrAlgTexts(QStringLiteral("FrAlgTrajectIntake1"), parent) {
    top_->addWidget(new QLabel(QStringLiteral("Aangemeld op:"), PText));
    EAmDatum = new ui::DBDateEdit(PText);
    EAmDatum->setObjectName(QStringLiteral("EAmDatum"));
    EAmDatum->SetDataSource(&DSTraject);
    EAmDatum->SetDataField(QStringLiteral("amDatum"));
    top_->addWidget(EAmDatum);
    top_->addSpacing(20);
    top_->addWidget(new QLabel(QStringLiteral("Verwachte caseload uren:"), PText));
    EVerwachteLoad = new ui::DBEdit(PText);
    EVerwachteLoad->setObjectName(QStringLiteral("EVerwachteLoad"));
    EVerwachteLoad->SetDataSource(&DSTraject);
    EVerwachteLoad->SetDataField(QStringLiteral("Verwachte_load"));
    EVerwachteLoad->setMaximumWidth(80);
    top_->addWidget(EVerwachteLoad);
    top_->addStretch();
    AddMemo(QStringLiteral("Aanleiding / Reden van aanmelding"), "amReden");
    AddMemo(QStringLiteral("Opdrachtbeschrijving"), "OpdrOms");
    AddMemo(QStringLiteral("Resultaat / Aanbevelingen"), "AmResultaat");
    fields_->addStretch();
    // The panel takes the frame's height below its top, up to 460 pixels.
    PText->setMaximumHeight(460);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(PText);
    layout->addStretch();
}

void TFrAlgTrajectIntake::Start(int Id) {
    TFrAlgTexts::Start(Id);
    // The baseline for Stop. A NULL date becomes an invalid QDate and two of those compare equal,
    // so a date left empty counts as unchanged.
    IntakeDate = Loaded() ? AlgTextsDate(QTraject->FieldByName(QStringLiteral("amDatum"))) : QDate();
}

bool TFrAlgTrajectIntake::Stop() {
    if (!Loaded()) {
        CloseRow();
        return true;
    }
    CommitPending();
    // Read after the commit, which brings in a date still being typed, and before PostRow and
    // CloseRow, which can clear the row and TrajectId.
    const QDate now = AlgTextsDate(QTraject->FieldByName(QStringLiteral("amDatum")));
    const int client = ClientId();
    const int id = TrajectId;
    if (!PostRow()) return false;
    // False when PostRow found the row deleted: that counts as success, but leaves no trajectory
    // to recompute tasks for. With the row present, 3 May changed to 10 May recomputes and 3 May
    // kept does not.
    const bool stillThere = Loaded() && !QTraject->InEditMode();
    CloseRow();
    // The task dates count from the registration date.
    if (stillThere && now != IntakeDate) TakenDef().UpdateTraject(client, algtraject::kProduct, id);
    return true;
}
