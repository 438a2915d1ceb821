// TFEditVakantie and TFrVakanties: holiday requests with their judgement.
#include "hr/leave/edit_vakantie.h"

#include "core/data/data_module.h"
#include "core/data/mess.h"
#include "core/data/user.h"
#include "core/procs/com_proc.h"
#include "core/ui/edit_common.h"
#include "core/ui/fr_search.h"
#include "core/ui/notes.h"
#include "hr/leave/leave_clock.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/db_date_edit.h"
#include "platform/ui/db_grid.h"

#include <QFormLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

// Lists an employee's holiday periods and lets the user add, change, delete and judge them.
// TFrVakanties loads the rows of one employee into QVakantie and passes that query to the shared
// TFEditVakantie, which works on its current row. Insert and Edit both go through Open, where Mode
// separates a new request (0) from a change (1); moving the dates clears the judgement. SetAkkoord
// does not edit the row but writes with its own conditional update. In both routes the notice goes
// out only after the write has succeeded. Init gives QVakantie its connection and so must precede
// Start.
TFEditVakantie* FEditVakantie = nullptr;

TFEditVakantie& EditVakantie() {
    if (!FEditVakantie) FEditVakantie = new TFEditVakantie;
    return *FEditVakantie;
}

namespace {

QString VakF(const char* name) { return QString::fromLatin1(name); }
// For message texts only; SetAkkoord binds its dates as date values.
QString VakDate(const QDate& d) { return d.toString(QStringLiteral("dd-MM-yyyy")); }

QString VakMedwName(int id) {
    if (!FCvsComProc) FCvsComProc = new TFCvsComProc;
    return FCvsComProc->GetMedwName(id);
}

}  // namespace

TFEditVakantie::TFEditVakantie(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFEditVakantie"));
    setWindowTitle(QStringLiteral("Vakantie periode"));
    setWindowFlag(Qt::Tool);
    EBegin = new ui::DBDateEdit(this);
    EBegin->setObjectName(QStringLiteral("EBegin"));
    // Both date fields are bound to the row being edited, so the dialog changes the record itself.
    // That is why Open has to remember the old dates beforehand.
    EBegin->SetDataSource(&DS);
    EBegin->SetDataField(VakF("BeginDatum"));
    EEind = new ui::DBDateEdit(this);
    EEind->setObjectName(QStringLiteral("EEind"));
    EEind->SetDataSource(&DS);
    EEind->SetDataField(VakF("EindDatum"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Van datum:"), EBegin);
    form->addRow(QStringLiteral("t/m datum:"), EEind);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(editdlg::ButtonRow(this, &BOK, &BNOK));
    SetAcceptButton(BOK);
    SetCancelButton(BNOK);
    SetFirstControl(EBegin);
    SetLastControl(EEind);
}

// Reads the date controls rather than the record, as Open commits pending input to the fields only
// after the dialog has closed.
bool TFEditVakantie::CanAccept() {
    const QDate begin = EBegin->Date(), eind = EEind->Date();
    // Equal dates pass, since the end date is included: 5 July t/m 5 July is a period of one day.
    // An empty or invalid date is refused with the same message.
    if (!begin.isValid() || !eind.isValid() || eind < begin) {
        FMess->Message(QStringLiteral("De einddatum van de periode moet groter zijn dan de begindatum?"), 1);
        return false;
    }
    return true;
}

bool TFEditVakantie::Open(db::Dataset& Q, int mode) {
    Mode = mode;
    // Must be read before the dialog opens, because the bound date fields overwrite these values.
    // They are compared only for an existing request.
    const QDate oldBegin = Q.FieldByName(VakF("BeginDatum")).AsDate();
    const QDate oldEind = Q.FieldByName(VakF("EindDatum")).AsDate();
    bool notify = false;
    QString text;
    const bool accepted = editdlg::EditRow(DS, Q, [&] {
        Accept = false;
        ShowModal();
        if (!Accept) return false;
        // Moves input still pending in the controls into the record, so that the dates compared
        // and announced below are the ones to be saved. If this fails, nothing is stored.
        if (!CommitEdits()) return false;
        const QDate begin = Q.FieldByName(VakF("BeginDatum")).AsDate();
        const QDate eind = Q.FieldByName(VakF("EindDatum")).AsDate();
        const QString naam = VakMedwName(Q.FieldByName(VakF("Medw_Id")).AsInteger());
        // A new request is announced whatever its dates; an existing one only when a date differs.
        // Accepting an approved period of 1 to 14 July unchanged keeps the approval and sends
        // nothing, while moving its end to 15 July sets it back to not judged.
        if (Mode == 0) {
            notify = true;
            text = QStringLiteral("Vakantie: Medewerker ") + naam + QStringLiteral(" heeft vakantie aangevraagd van ") +
                   VakDate(begin) + QStringLiteral(" t/m ") + VakDate(eind) + QStringLiteral(". Is dit akkoord?");
        } else if (begin != oldBegin || eind != oldEind) {
            // A moved period is judged again.
            notify = true;
            // Cleared in the same edit as the dates, so a moved period is not stored with the
            // judgement given for the old one.
            Q.FieldByName(VakF("Akkoord")).SetAsInteger(0);
            Q.FieldByName(VakF("AkkoordDoor")).SetAsInteger(0);
            text = QStringLiteral("Vakantie: Medewerker ") + naam +
                   QStringLiteral(" heeft de vakantie periode gewijzigd naar ") + VakDate(begin) + QStringLiteral(" t/m ") +
                   VakDate(eind) + QStringLiteral(". Is dit akkoord?");
        }
        // Stored first: a period the database refused is never announced.
        return editdlg::Save(Q);
    });
    // The text was composed inside the edit but is sent only here, once the row has been saved.
    // Without FNotes the period is still stored, just not announced.
    if (accepted && notify && FNotes)
        FNotes->InsertMelding(10, 0, kCatAanvraag, 0, Q.FieldByName(VakF("Medw_Id")).AsInteger(),
                              QDateTime(leave::Today(), QTime::currentTime()), text);
    return accepted;
}

bool TFEditVakantie::Insert(db::Dataset& Q, int MedwId) {
    // A new request starts tomorrow and ends 14 days later, both days included: made on 1 July it
    // proposes 2 July t/m 16 July, which is 15 days. These values are filled in before Open runs,
    // since Open reads the dates and the employee from the row.
    const QDate morgen = leave::Today().addDays(1);
    return editdlg::InsertRow(
        Q,
        [&](db::Dataset& q) {
            q.FieldByName(VakF("Medw_Id")).SetAsInteger(MedwId);
            q.FieldByName(VakF("BeginDatum")).SetAsDate(morgen);
            q.FieldByName(VakF("EindDatum")).SetAsDate(morgen.addDays(14));
            q.FieldByName(VakF("Akkoord")).SetAsInteger(0);
            q.FieldByName(VakF("AkkoordDoor")).SetAsInteger(0);
        },
        [&] { return Open(Q, 0); });
}

bool TFEditVakantie::Edit(db::Dataset& Q) {
    if (!Q.Active() || Q.IsEmpty()) return false;
    return Open(Q, 1);
}

void TFEditVakantie::Delete(db::Dataset& Q) {
    if (!Q.Active() || Q.IsEmpty()) return;
    // Any answer other than 6 leaves the period in place. Delete itself sends no notice, unlike a
    // new or moved period.
    if (FMess->Message(QStringLiteral("Verwijder vakantie periode?"), 1, 1) != 6) return;
    editdlg::Remove(Q);
}

void TFEditVakantie::SetAkkoord(db::Dataset& Q, int Status) {
    if (!Q.Active() || Q.IsEmpty()) return;
    // Setting a request back to not judged also clears the judge. The judge is 0 as well when
    // nobody is logged in.
    const int judge = Status != 0 && FUser ? FUser->Ident() : 0;
    // The judgement carries the request as the list shows it in its statement: a period moved
    // or judged meanwhile on another workstation is not judged from here (also when this copy's
    // judgement is what it shows already), and the note never names dates that are not stored.
    const int ident = Q.FieldByName(VakF("Ident")).AsInteger();
    // Taken before the write, so that a failure counted during it marks the judgement as not
    // written even if WriteQuery returned true. The && order matters: the count is compared only
    // after the statement has run.
    const int failsBefore = FData ? FData->FailCount() : 0;
    const bool written =
        FData &&
        FData->WriteQuery(QStringLiteral("update vakantie set Akkoord = :S, AkkoordDoor = :J where Ident = :I and "
                                         "BeginDatum = :B and EindDatum = :E and Akkoord = :A and AkkoordDoor = :D"),
                          {{VakF("S"), Status},
                           {VakF("J"), judge},
                           {VakF("I"), ident},
                           {VakF("B"), Q.FieldByName(VakF("BeginDatum")).AsDate()},
                           {VakF("E"), Q.FieldByName(VakF("EindDatum")).AsDate()},
                           {VakF("A"), Q.FieldByName(VakF("Akkoord")).AsInteger()},
                           {VakF("D"), Q.FieldByName(VakF("AkkoordDoor")).AsInteger()}}) &&
        FData->FailCount() == failsBefore;
    // Nothing was stored, so the list is left as it is and no note is sent.
    if (!written) {
        FMess->Message(editdlg::kNotSaved, 1);
        return;
    }
    // The statement ran but matched no row. If the list shows a request as not judged and a
    // colleague has just rejected it, the stored Akkoord is 1, the condition on 0 fails and no row
    // is changed. The user is told and sees the current row after the refresh, and the employee
    // gets no note.
    if (FData->UpdQuery->RowsAffected() != 1) {
        FMess->Message(editdlg::kNotSaved + u' ' + db::WriteConflict(db::WriteConflict::Kind::Changed, {}).Message(), 1);
        FData->RefreshLocate(Q, VakF("Ident"));
        return;
    }
    // The employee hears only of a judgement that was stored.
    FData->RefreshLocate(Q, VakF("Ident"));
    // Built from the refreshed row, so the note carries the dates as they are stored now.
    const QString period = QStringLiteral("Vakantie aanvraag: De aangevraagde vakantie periode van ") +
                           VakDate(Q.FieldByName(VakF("BeginDatum")).AsDate()) + QStringLiteral(" t/m ") +
                           VakDate(Q.FieldByName(VakF("EindDatum")).AsDate());
    QString text;
    // Any status other than 1 or 2 is announced as open for judgement again. That text names no
    // judge, because judge is 0 for status 0.
    if (Status == 2)
        text = period + QStringLiteral(" is goedgekeurd door ") + VakMedwName(judge) + QStringLiteral(".");
    else if (Status == 1)
        text = period + QStringLiteral(" is afgekeurd door ") + VakMedwName(judge) + QStringLiteral(".");
    else
        text = period + QStringLiteral(" moet opnieuw beoordeeld worden.");
    if (FNotes)
        FNotes->InsertNote(10, 0, kCatBeoordeling, Q.FieldByName(VakF("Medw_Id")).AsInteger(), 0,
                           Q.FieldByName(VakF("Ident")).AsInteger(), QDateTime(leave::Today(), QTime::currentTime()), text);
}

// --- TFrVakanties --------------------------------------------------------------------------------

TFrVakanties::TFrVakanties(QWidget* parent) : ui::Frame(parent) {
    setObjectName(QStringLiteral("TFrVakanties"));
    QVakantie = new db::Query(this);
    // The select in Reload joins medewerkers for the judge's name, so the query is told which
    // table its edits go to.
    QVakantie->SetUpdateTable(QStringLiteral("vakantie"));
    DSVakantie.SetDataSet(QVakantie);
    GridVakantie = new ui::DBGrid(this);
    GridVakantie->setObjectName(QStringLiteral("GridVakantie"));
    GridVakantie->SetDataSource(&DSVakantie);
    GridVakantie->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridVakantie->AddColumn(VakF("BeginDatum"), QStringLiteral("Begindatum"), 90);
    GridVakantie->AddColumn(VakF("EindDatum"), QStringLiteral("Einddatum"), 90);
    GridVakantie->AddColumn(VakF("AkkoordStr"), QStringLiteral("Akkoord"), 60);
    GridVakantie->AddColumn(VakF("Door"), QStringLiteral("Beoordeeld door"), 180);
    GridVakantie->setContextMenuPolicy(Qt::CustomContextMenu);
    GridVakantie->setMaximumHeight(160);
    PopupVakantie = new QMenu(this);
    PopupVakantie->setObjectName(QStringLiteral("PopupVakantie"));
    SearchVakantie = new TFrSearch(this);
    SearchVakantie->setObjectName(QStringLiteral("SearchVakantie"));
    SearchVakantie->hide();
    SearchVakantie->AttachGrid(GridVakantie);
    MIToevoegen = PopupVakantie->addAction(QStringLiteral("Vakantie toevoegen"), this, [this] {
        // The search works on the same grid and query, so it is stopped before a row is inserted
        // and started again on the key afterwards.
        SearchVakantie->Stop();
        EditVakantie().Insert(*QVakantie, MedwId);
        SearchVakantie->ReStart(VakF("Ident"));
    });
    MIWijzigen = PopupVakantie->addAction(QStringLiteral("Vakantie wijzigen"), this, [this] {
        EditVakantie().Edit(*QVakantie);
    });
    MIVerwijderen = PopupVakantie->addAction(QStringLiteral("Vakantie verwijderen"), this, [this] {
        EditVakantie().Delete(*QVakantie);
    });
    MISep = PopupVakantie->addSeparator();
    // Reload also follows a refused judgement, so the list shows the stored state either way. The
    // lambda holds only the frame pointer, so the three actions can each keep a copy.
    auto judge = [this](int status) {
        EditVakantie().SetAkkoord(*QVakantie, status);
        Reload();
    };
    MIAkkoord = PopupVakantie->addAction(QStringLiteral("Vakantie akkoord"), this, [judge] { judge(2); });
    MINietAkkoord = PopupVakantie->addAction(QStringLiteral("Vakantie niet akkoord"), this, [judge] { judge(1); });
    MINogBeoordelen = PopupVakantie->addAction(QStringLiteral("Vakantie nog beoordelen"), this, [judge] { judge(0); });
    connect(GridVakantie, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        const bool rows = QVakantie->Active() && !QVakantie->IsEmpty();
        // Adding is left out of this list: it has to stay possible for an employee who has no
        // periods yet.
        for (QAction* a : {MIWijzigen, MIVerwijderen, MIAkkoord, MINietAkkoord, MINogBeoordelen}) a->setEnabled(rows);
        PopupVakantie->popup(GridVakantie->viewport()->mapToGlobal(at));
    });
    // Needs no check for rows here, as Edit returns at once when the query is closed or empty.
    connect(GridVakantie, &QAbstractItemView::doubleClicked, this, [this] { EditVakantie().Edit(*QVakantie); });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(QStringLiteral("Vakantie periodes"), this));
    layout->addWidget(SearchVakantie);
    layout->addWidget(GridVakantie);
}

// ReadOnly removes only the judging actions and their separator; adding, changing and deleting
// stay in the menu. Call it before Start, because QVakantie gets its connection here.
void TFrVakanties::Init(bool ReadOnly) {
    RO = ReadOnly;
    if (FData) QVakantie->SetConnection(&FData->DBConnection);
    for (QAction* a : {MISep, MIAkkoord, MINietAkkoord, MINogBeoordelen}) a->setVisible(!RO);
}

void TFrVakanties::Reload() {
    if (!FData) return;
    SearchVakantie->Stop();
    // Remembers the current row by key, as reopening the query loses the position. On the first
    // load or with an empty list the value stays invalid and no row is looked up.
    const QVariant cur = QVakantie->Active() && !QVakantie->IsEmpty() ? QVakantie->FieldByName(VakF("Ident")).Value()
                                                                       : QVariant();
    // The left join keeps requests without a judge in the list. For the name, nullif turns empty
    // parts into null and concat_ws skips those, so "Jan", "" and "Smit" give "Jan Smit" with a
    // single space. The latest period comes first, and of two with the same start date the one
    // with the higher Ident.
    FData->SetSQL(*QVakantie,
                  QStringLiteral("select v.*, case v.Akkoord when 1 then 'Nee' when 2 then 'Ja' else '' end AkkoordStr, "
                                 "coalesce(concat_ws(' ', nullif(m.Roepnaam, ''), nullif(m.NaamTV, ''), "
                                 "nullif(m.Naam, '')), '') Door from vakantie v left join medewerkers m on "
                                 "m.Ident=v.AkkoordDoor where v.Medw_Id=:M order by v.BeginDatum desc, v.Ident desc"),
                  {{VakF("M"), MedwId}});
    if (cur.isValid()) QVakantie->Locate(VakF("Ident"), cur);
}

void TFrVakanties::Start(int Id) {
    // Set before Reload, which selects on it; the menu's add action also uses it as the owner of a
    // new period.
    MedwId = Id;
    Reload();
}

void TFrVakanties::Stop() {
    // The search is ended while its query is still open.
    SearchVakantie->Stop();
    QVakantie->Close();
}
