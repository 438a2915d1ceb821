// TFEditActAfw: planning of group activities and absences, single and as weekly series.
#include "tasks/act_afw.h"

#include "core/procs/com_proc.h"
#include "core/data/data_module.h"
#include "core/ui/edit_common.h"
#include "core/data/mess.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_lookup_combo_box.h"
#include "platform/ui/format.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <stdexcept>
#include <utility>

// The one dialog that EditActAfw() makes on its first call and then keeps. Its members and
// controls still hold the previous edit until Edit and Save set them again.
TFEditActAfw* FEditActAfw = nullptr;

TFEditActAfw& EditActAfw() {
    if (!FEditActAfw) FEditActAfw = new TFEditActAfw;
    return *FEditActAfw;
}

namespace {

// Monday to Friday, in the same order as CBDag and the days array: index i is the day whose
// dayOfWeek() is i + 1.
const char* const kDayFields[5] = {"MaO", "DiO", "WoO", "DoO", "VrijO"};

QString ActAfwDateText(const QDate& d) { return d.toString(QStringLiteral("dd-MM-yyyy")); }

void ActAfwLogError(const char* where, const std::exception& e) {
    if (FData) FData->SysLog(1, QStringLiteral("<%1>: %2").arg(QLatin1String(where), QString::fromUtf8(e.what())));
}

// A write inside a transaction: a refused statement aborts the whole.
qint64 Exec(const QString& sql, const db::Params& params) {
    // ExecSQL reports a refusal by returning false. Turning that into an exception makes the
    // caller leave its transaction before Commit.
    db::Query q(&FData->DBConnection);
    if (!FData->ExecSQL(q, sql, params)) throw db::DbError(QStringLiteral("refused: ") + sql);
    // Only the insert into planserie uses this key; the other callers ignore it.
    return q.LastInsertId();
}

db::Field& ActAfwF(db::Dataset& Q, const char* name) { return Q.FieldByName(QLatin1String(name)); }

// The journal row an occurrence is registered on (0 for none) and its date, as stored now.
struct StoredOcc {
    int LogId = 0;
    QDate Datum;
};
// With lock the row stays locked until the surrounding transaction ends, so that form belongs
// inside one. A row that no longer exists gives LogId 0 and a null date.
StoredOcc ReadOcc(int Ident, bool lock) {
    StoredOcc o;
    db::Query q(&FData->DBConnection);
    // An empty result is a valid answer and a failed query is not, so the failure counter is
    // compared before and after the call to tell them apart.
    const int fails = FData->FailCount();
    FData->SetSQL(q, QStringLiteral("select Log_Id, Datum from actafw where Ident = :I") + (lock ? QStringLiteral(" for update") : QString()),
                  {{QStringLiteral("I"), Ident}});
    if (FData->FailCount() != fails || !q.Active()) throw db::DbError(QStringLiteral("the occurrence could not be read"));
    if (!q.IsEmpty()) {
        o.LogId = q.FieldByName(QStringLiteral("Log_Id")).AsInteger();
        o.Datum = q.FieldByName(QStringLiteral("Datum")).AsDate();
    }
    return o;
}

// A registered occurrence keeps its day: moved, its registration would stay on the old date and
// the week grid would register the new day again. True (and the user told) when Datum is refused.
bool RefusedMove(int Ident, const QDate& Datum) {
    // Read from the database and not from the list, because the occurrence may have been
    // registered after the list was read. Only the day counts: from 10:00 to 11:00 on the same
    // date passes, to the next date does not.
    const StoredOcc o = ReadOcc(Ident, false);
    if (o.LogId == 0 || o.Datum == Datum) return false;
    FMess->Message(TFEditActAfw::RegisteredMoveText, 1);
    return true;
}

// The refusal, with the reason when another workstation changed or deleted the row meanwhile.
QString WithConflict(const QString& refusal, const std::exception& e) {
    // Only a write conflict carries a reason for the user; other exceptions leave the refusal as
    // it is and their text goes to the log.
    const auto* conflict = dynamic_cast<const db::WriteConflict*>(&e);
    return conflict ? refusal + u' ' + conflict->Message() : refusal;
}

// The series row's columns and the parameters of the values a save gives them.
constexpr std::pair<const char*, const char*> kSerieColumns[] = {
    {"Client_Id", "C"}, {"Aanwezig", "A"}, {"Product", "P"}, {"Project_Id", "J"}, {"Act_Id", "Act"}, {"Reden", "R"},
    {"BeginTime", "B"}, {"EndTime", "E"},  {"VanDatum", "V"}, {"TotDatum", "T"},   {"PerWeken", "W"}, {"MaO", "D1"},
    {"DiO", "D2"},      {"WoO", "D3"},     {"DoO", "D4"},     {"VrijO", "D5"}};

// What a series copies into each occurrence.
struct SerieRow {
    int Ident = 0, ClientId = 0, Product = 0, ProjectId = 0, Aanwezig = 1, ActId = 0;
    QString Reden;
    QTime Begin, End;
};

}  // namespace

TFEditActAfw::TFEditActAfw(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFEditActAfw"));
    setWindowTitle(QStringLiteral("Activiteit plannen"));
    setWindowFlag(Qt::Tool);
    QAct = new db::Query(this);
    QSerie = new db::Query(this);
    // FData may still be absent when the form is made, so Edit checks the connection again before
    // it uses the query.
    if (FData) QSerie->SetConnection(&FData->DBConnection);
    DSAct.SetDataSet(QAct);

    PAct = new QWidget(this);
    auto* LAct = new QLabel(QStringLiteral("Activiteit:"), PAct);
    CBAct = new ui::DBLookupComboBox(PAct);
    CBAct->setObjectName(QStringLiteral("CBAct"));
    // The combo box works on two datasets: the chosen key goes to Act_Id of the row being edited
    // through DS, while the choices come from QAct through DSAct.
    CBAct->SetDataSource(&DS);
    CBAct->SetDataField(QStringLiteral("Act_Id"));
    CBAct->SetListSource(&DSAct);
    CBAct->SetKeyField(QStringLiteral("Ident"));
    CBAct->SetListField(QStringLiteral("Oms"));
    CBAct->setMinimumWidth(260);
    BClearAct = new QToolButton(PAct);
    BClearAct->setObjectName(QStringLiteral("BClearAct"));
    BClearAct->setText(QStringLiteral("X"));
    BClearAct->setToolTip(QStringLiteral("Activiteit verwijderen."));
    connect(BClearAct, &QToolButton::clicked, this, [this] {
        // Outside an edit there may be no dataset, or one that is not in edit mode, and then the
        // click does nothing. Zero means no activity, which IsOverboekt skips.
        if (db::Dataset* q = DS.DataSet(); q && q->InEditMode()) ActAfwF(*q, "Act_Id").SetAsInteger(0);
    });
    auto* al = new QHBoxLayout(PAct);
    al->setContentsMargins(0, 0, 0, 0);
    al->addWidget(LAct);
    al->addWidget(CBAct, 1);
    al->addWidget(BClearAct);

    PAfw = new QWidget(this);
    auto* LReden = new QLabel(QStringLiteral("Omschrijving:"), PAfw);
    EReden = new ui::DBEdit(PAfw);
    EReden->setObjectName(QStringLiteral("EReden"));
    EReden->SetDataSource(&DS);
    EReden->SetDataField(QStringLiteral("Reden"));
    EReden->setMaxLength(100);
    EReden->setMinimumWidth(260);
    auto* rl = new QHBoxLayout(PAfw);
    rl->setContentsMargins(0, 0, 0, 0);
    rl->addWidget(LReden);
    rl->addWidget(EReden, 1);

    // The date and time pickers are not bound to the row. Edit fills them and Save writes them,
    // since for a series they show the values of the series while the row keeps its own.
    EDatum = new QDateEdit(this);
    EDatum->setObjectName(QStringLiteral("EDatum"));
    EDatum->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
    EDatum->setCalendarPopup(true);
    EBeginTime = new QTimeEdit(this);
    EBeginTime->setObjectName(QStringLiteral("EBeginTime"));
    EBeginTime->setDisplayFormat(QStringLiteral("HH:mm"));
    EEndTime = new QTimeEdit(this);
    EEndTime->setObjectName(QStringLiteral("EEndTime"));
    EEndTime->setDisplayFormat(QStringLiteral("HH:mm"));
    CBHerhalen = new QCheckBox(QStringLiteral("Herhalen"), this);
    CBHerhalen->setObjectName(QStringLiteral("CBHerhalen"));
    // clicked, not toggled: only the user's click fills the series box with its defaults.
    connect(CBHerhalen, &QCheckBox::clicked, this, &TFEditActAfw::HerhalenClicked);

    PSerie = new QWidget(this);
    PSerie->setObjectName(QStringLiteral("PSerie"));
    SEPerWeken = new QSpinBox(PSerie);
    SEPerWeken->setObjectName(QStringLiteral("SEPerWeken"));
    // The lower bound keeps the step usable for SerieDates, which gives no dates below 1. A stored
    // value outside the range is shown as the nearest bound.
    SEPerWeken->setRange(1, 4);
    static const char* const dayNames[5] = {"Ma", "Di", "Wo", "Do", "Vrij"};
    auto* days = new QHBoxLayout;
    // The position in CBDag is what counts later: Edit, HerhalenClicked and Save pair the boxes
    // with weekdays by index.
    for (int i = 0; i < 5; ++i) {
        CBDag[i] = new QCheckBox(QString::fromLatin1(dayNames[i]), PSerie);
        CBDag[i]->setObjectName(QStringLiteral("CB") + QString::fromLatin1(dayNames[i]));
        days->addWidget(CBDag[i]);
    }
    ETotDatum = new QDateEdit(PSerie);
    ETotDatum->setObjectName(QStringLiteral("ETotDatum"));
    ETotDatum->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
    ETotDatum->setCalendarPopup(true);
    auto* sl = new QGridLayout(PSerie);
    sl->setContentsMargins(0, 0, 0, 0);
    sl->addWidget(new QLabel(QStringLiteral("Keert elke:"), PSerie), 0, 0);
    sl->addWidget(SEPerWeken, 0, 1, Qt::AlignLeft);
    sl->addWidget(new QLabel(QStringLiteral("week/weken terug op:"), PSerie), 1, 0);
    sl->addLayout(days, 1, 1);
    sl->addWidget(new QLabel(QStringLiteral("t/m datum:"), PSerie), 2, 0);
    sl->addWidget(ETotDatum, 2, 1, Qt::AlignLeft);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Datum:"), this), 0, 0);
    grid->addWidget(EDatum, 0, 1, Qt::AlignLeft);
    grid->addWidget(new QLabel(QStringLiteral("Begintijd:"), this), 1, 0);
    grid->addWidget(EBeginTime, 1, 1, Qt::AlignLeft);
    grid->addWidget(new QLabel(QStringLiteral("Eindtijd:"), this), 2, 0);
    grid->addWidget(EEndTime, 2, 1, Qt::AlignLeft);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PAct);
    layout->addWidget(PAfw);
    layout->addLayout(grid);
    layout->addWidget(CBHerhalen);
    layout->addWidget(PSerie);
    // ButtonRow fills BOK and BNOK, so the accept and cancel buttons can be set only after it.
    layout->addLayout(editdlg::ButtonRow(this, &BOK, &BNOK));
    SetAcceptButton(BOK);
    SetCancelButton(BNOK);
}

// Four hours after the start, but not past DayEnd. A start at 10:00 is minute 600, which gives 840
// and so 14:00; one at 22:00 would give 1560, beyond midnight and not a valid QTime, and becomes
// DayEnd.
QTime TFEditActAfw::DefaultEnd(const QTime& Start) {
    const int end = Start.msecsSinceStartOfDay() / 60000 + 4 * 60;
    return end >= DayEnd.msecsSinceStartOfDay() / 60000 ? DayEnd : QTime(end / 60, end % 60);
}

QList<QDate> TFEditActAfw::SerieDates(const QDate& ActAfwF, const QDate& L, int PerWeken, const bool Days[5],
                                      const QSet<QDate>& Skip) {
    // The parameter ActAfwF is the first day of the range here and hides the field helper of the
    // same name. Both ends of the range are included.
    QList<QDate> dates;
    if (!ActAfwF.isValid() || !L.isValid() || PerWeken < 1) return dates;
    // Weeks are counted from the Monday of the first day's week. With a first day on Wednesday the
    // 6th, a last day on the 20th, Monday and Wednesday ticked and a step of 2, the weeks of the
    // 4th and the 18th are visited. The 4th lies before the start, so the result is the 6th, 18th
    // and 20th.
    for (QDate w = ActAfwF.addDays(1 - ActAfwF.dayOfWeek()); w <= L; w = w.addDays(7 * PerWeken))
        for (int i = 0; i < 5; ++i) {
            const QDate d = w.addDays(i);
            // Dates in Skip are left out without shifting the others; the rhythm of the series
            // does not change.
            if (Days[i] && d >= ActAfwF && d <= L && !Skip.contains(d)) dates << d;
        }
    return dates;
}

void TFEditActAfw::OpenAct() {
    if (!FData) return;
    if (QAct->Connection() != &FData->DBConnection) QAct->SetConnection(&FData->DBConnection);
    FData->SetSQL(*QAct, QStringLiteral("Select Ident, Oms, MaxAantal from activiteiten where Deleted = 0 order by Oms"));
}

// The row is stored before the dialog opens, because Save works with its Ident, and it is taken
// away again when the user cancels or the save fails. True means that the booking was accepted and
// saved.
bool TFEditActAfw::InsertRow(db::Dataset& Q, bool aanwezig, int ActId, int ClientId, int Product, int ProjectId,
                             const QDate& Datum, const QTime& BeginTime, const QTime& EndTime) {
    Accept = false;
    if (!Q.Active()) return false;
    Q.CheckBrowseMode();
    Q.Append();
    ActAfwF(Q, "Client_Id").SetAsInteger(ClientId);
    ActAfwF(Q, "Product").SetAsInteger(Product);
    // A project is kept only with product 4; IsAfwezig compares this column as well, so the other
    // products must have 0 here.
    ActAfwF(Q, "Project_Id").SetAsInteger(Product == 4 ? ProjectId : 0);
    ActAfwF(Q, "Datum").SetAsDate(Datum);
    ActAfwF(Q, "BeginTime").SetAsTime(BeginTime);
    ActAfwF(Q, "EndTime").SetAsTime(EndTime);
    ActAfwF(Q, "Aanwezig").SetAsInteger(aanwezig ? 1 : 0);
    ActAfwF(Q, "Act_Id").SetAsInteger(ActId);
    ActAfwF(Q, "Reden").SetAsString(QString());
    // Zero marks a single occurrence, for which Edit offers the repeat box unticked.
    ActAfwF(Q, "Serie_Id").SetAsInteger(0);
    ActAfwF(Q, "Log_Id").SetAsInteger(0);
    if (!editdlg::Save(Q)) return false;
    // Remembered before Edit, after which the current row of Q can be another one.
    const QVariant id = ActAfwF(Q, "Ident").Value();
    const bool accepted = Edit(Q, false);
    if (!accepted) {
        if (Q.InEditMode()) Q.Cancel();
        // Found again by key: a failed save may have re-read the rows.
        if (!id.isNull() && Q.Locate(QStringLiteral("Ident"), id)) editdlg::Remove(Q);
    }
    return accepted;
}

bool TFEditActAfw::Insert(db::Dataset& Q, int ClientId, int Product, int ProjectId, const QDate& Datum,
                          const QTime& BeginTime, const QTime& EndTime) {
    OpenAct();
    // The proposed activity is the first in the list, which is sorted by description, or 0 when
    // there are no activities.
    const int actId = QAct->Active() && !QAct->IsEmpty() ? ActAfwF(*QAct, "Ident").AsInteger() : 0;
    return InsertRow(Q, true, actId, ClientId, Product, ProjectId, Datum, BeginTime, EndTime);
}

bool TFEditActAfw::InsertAfw(db::Dataset& Q, int ActId, int ClientId, int Product, int ProjectId, const QDate& Datum,
                             const QTime& BeginTime, const QTime& EndTime) {
    // ActId comes from the caller here. With 0 the absence applies to every activity, as IsAfwezig
    // reads it.
    return InsertRow(Q, false, ActId, ClientId, Product, ProjectId, Datum, BeginTime, EndTime);
}

void TFEditActAfw::HerhalenClicked(bool checked) {
    PSerie->setVisible(checked);
    if (checked) {
        const QDate d = EDatum->date();
        // A proposal the user can change: with the weekday of the start ticked and a step of one
        // week, 28 days give five occurrences, on day 0, 7, 14, 21 and 28.
        ETotDatum->setDate(d.addDays(28));
        // A start on Saturday or Sunday ticks no box, and CanAccept then refuses until the user
        // picks a day.
        for (int i = 0; i < 5; ++i) CBDag[i]->setChecked(d.dayOfWeek() == i + 1);
        SEPerWeken->setValue(1);
    } else if (editSerie_) {
        // The pickers showed the series; the occurrence that stays keeps its own date and times.
        EDatum->setDate(rowDate_);
        EBeginTime->setTime(rowBegin_);
        EEndTime->setTime(rowEnd_);
    }
}

bool TFEditActAfw::CanAccept() {
    // isVisibleTo asks whether the box is hidden within the dialog, whatever the state of the
    // dialog itself. Save uses the same test, so both agree on what counts as repeating.
    if (CBHerhalen->isVisibleTo(this) && CBHerhalen->isChecked()) {
        bool any = false;
        for (QCheckBox* c : CBDag) any = any || c->isChecked();
        if (!any) {
            FMess->Message(NoDayText, 0);
            return false;
        }
    }
    return true;
}

// Loads the row into the dialog, waits for the user and hands over to Save. Serie says whether the
// whole series is edited or one occurrence. False covers a cancel as well as a failed save, and
// InsertRow removes its new row on either.
bool TFEditActAfw::Edit(db::Dataset& Q, bool Serie) {
    Accept = false;
    if (!FData || !Q.Active() || Q.IsEmpty()) return false;
    Q.CheckBrowseMode();
    editdlg::Attach attach(DS, Q);
    editSerie_ = Serie;
    serieId_ = ActAfwF(Q, "Serie_Id").AsInteger();
    // The row's own date and times are kept aside because the pickers may be overwritten with
    // those of the series. HerhalenClicked puts them back and Save needs them as the point from
    // which a series changes.
    rowDate_ = ActAfwF(Q, "Datum").AsDate();
    rowBegin_ = ActAfwF(Q, "BeginTime").AsTime();
    rowEnd_ = ActAfwF(Q, "EndTime").AsTime();
    Aanwezig = ActAfwF(Q, "Aanwezig").AsInteger() == 1;
    if (QSerie->Connection() != &FData->DBConnection) QSerie->SetConnection(&FData->DBConnection);
    // Also run when serieId_ is 0; the places that read the result test both the number and
    // whether there is a row.
    FData->SetSQL(*QSerie, QStringLiteral("Select * from planserie where Ident = :S"), {{QStringLiteral("S"), serieId_}});
    OpenAct();
    // The row must be in edit mode before the dialog is shown, or the button that clears the
    // activity would do nothing.
    Q.Edit();
    setWindowTitle(Aanwezig ? QStringLiteral("Activiteit plannen") : QStringLiteral("Afwezigheid plannen"));
    PAct->setVisible(Aanwezig);
    PAfw->setVisible(!Aanwezig);
    CBAct->RefreshList();
    // Clears what an earlier use of the dialog left. Setting the box from code does not emit
    // clicked, so HerhalenClicked does not run.
    CBHerhalen->setChecked(false);
    PSerie->setVisible(false);
    EDatum->setDate(rowDate_);
    EBeginTime->setTime(rowBegin_);
    EEndTime->setTime(rowEnd_);
    if (!Serie && serieId_ != 0) {
        // One occurrence of a series is edited alone. With the box hidden Save takes the path
        // without repetition, and as editSerie_ is false the row keeps its Serie_Id.
        CBHerhalen->setVisible(false);
    } else {
        CBHerhalen->setVisible(true);
        CBHerhalen->setChecked(serieId_ != 0);
        if (serieId_ != 0 && QSerie->Active() && !QSerie->IsEmpty()) {
            PSerie->setVisible(true);
            // From here the pickers show the start and times of the series, not those of the
            // occurrence the user opened.
            EDatum->setDate(ActAfwF(*QSerie, "VanDatum").AsDate());
            ETotDatum->setDate(ActAfwF(*QSerie, "TotDatum").AsDate());
            EBeginTime->setTime(ActAfwF(*QSerie, "BeginTime").AsTime());
            EEndTime->setTime(ActAfwF(*QSerie, "EndTime").AsTime());
            for (int i = 0; i < 5; ++i) CBDag[i]->setChecked(ActAfwF(*QSerie, kDayFields[i]).AsInteger() != 0);
            SEPerWeken->setValue(ActAfwF(*QSerie, "PerWeken").AsInteger());
        }
    }
    if (!Aanwezig) EReden->setFocus();
    ShowModal();
    bool saved = false;
    if (Accept) {
        saved = Save(Q);
    } else if (Q.InEditMode()) {
        // Gives up the changes that the bound controls made to the row.
        Q.Cancel();
    }
    // Closed only after Save, which still writes the series through QSerie.
    QAct->Close();
    QSerie->Close();
    return saved;
}

// Five ways out of one dialog: a single occurrence is changed; a series is dissolved to the edited
// occurrence; a new series is made from a row; an existing series is changed after the edited
// occurrence; or, when that last change is declined, only the row itself is stored. All but the
// declined one run in a single transaction. Warnings about bookings follow after the commit.
bool TFEditActAfw::Save(db::Dataset& Q) {
    Msg.clear();
    DblMsg.clear();
    const QDate datum = EDatum->date();
    const QTime begin = EBeginTime->time(), end = EEndTime->time();
    const bool herhalen = CBHerhalen->isVisibleTo(this) && CBHerhalen->isChecked();
    // An existing series is changed only when its row was actually read; the update below writes
    // into that row.
    const bool existing = herhalen && editSerie_ && serieId_ != 0 && QSerie->Active() && !QSerie->IsEmpty();
    bool days[5];
    for (int i = 0; i < 5; ++i) days[i] = CBDag[i]->isChecked();
    // The question comes before the transaction, so no lock waits on the user.
    if (existing &&
        FMess->Message(QStringLiteral("Serie aanpassen na datum ") + ActAfwDateText(rowDate_) +
                           QStringLiteral(" (m.u.v. de al geregistreerd exemplaren)?"),
                       3, 1) != 6) {
        // Declined: the activity and description edited in the row are kept, while the pickers and
        // the series settings are dropped.
        if (!Q.InEditMode()) return true;
        return editdlg::Save(Q);
    }
    // Copied while Q still holds the user's edits: further down Q.Cancel discards them and
    // Q.Delete removes the row, yet the new occurrences need them.
    SerieRow s;
    s.Ident = serieId_;
    s.ClientId = ActAfwF(Q, "Client_Id").AsInteger();
    s.Product = ActAfwF(Q, "Product").AsInteger();
    s.ProjectId = ActAfwF(Q, "Project_Id").AsInteger();
    s.Aanwezig = ActAfwF(Q, "Aanwezig").AsInteger();
    s.ActId = ActAfwF(Q, "Act_Id").AsInteger();
    s.Reden = ActAfwF(Q, "Reden").AsString();
    s.Begin = begin;
    s.End = end;
    const int rowId = ActAfwF(Q, "Ident").AsInteger();
    QList<QDate> generated;
    // Set when rows other than the current one were written by SQL, which the open list does not
    // show until it is read again.
    bool reread = false;
    try {
        // Only needed without repetition, as the series paths leave a registered occurrence on its
        // own day. It stands before the transaction, so its message does not hold locks.
        if (!herhalen && RefusedMove(rowId, datum)) {
            if (Q.InEditMode()) Q.Cancel();
            return false;
        }
        db::Transaction transaction(FData->DBConnection);
        if (!herhalen) {
            // When a series is dissolved, unticking the box has put the occurrence's own date and
            // times back in the pickers, so the start of the series is not written here by
            // accident.
            ActAfwF(Q, "Datum").SetAsDate(datum);
            ActAfwF(Q, "BeginTime").SetAsTime(begin);
            ActAfwF(Q, "EndTime").SetAsTime(end);
            if (editSerie_ && serieId_ != 0) {
                // Dissolved: the edited occurrence stays alone, the rest of the series goes.
                ActAfwF(Q, "Serie_Id").SetAsInteger(0);
                // The remaining occurrence is detached before the rest is deleted, so it no longer
                // refers to the series row that goes last.
                Q.Post();
                Exec(QStringLiteral("delete from actafw where Serie_Id = :S and Ident <> :I"),
                     {{QStringLiteral("S"), serieId_}, {QStringLiteral("I"), rowId}});
                Exec(QStringLiteral("delete from planserie where Ident = :S"), {{QStringLiteral("S"), serieId_}});
                reread = true;
            }
            // After dissolving a series the row has been posted already and is no longer in edit
            // mode.
            if (Q.InEditMode()) Q.Post();
        } else {
            // One set of values serves the insert of a new series and the update of an existing
            // one, where kSerieColumns links each column to its parameter.
            const db::Params values{{QStringLiteral("C"), s.ClientId},   {QStringLiteral("A"), s.Aanwezig},
                                    {QStringLiteral("P"), s.Product},    {QStringLiteral("J"), s.ProjectId},
                                    {QStringLiteral("Act"), s.ActId},    {QStringLiteral("R"), s.Reden},
                                    {QStringLiteral("B"), begin},        {QStringLiteral("E"), end},
                                    {QStringLiteral("V"), datum},        {QStringLiteral("T"), ETotDatum->date()},
                                    {QStringLiteral("W"), SEPerWeken->value()},
                                    {QStringLiteral("D1"), int(days[0])}, {QStringLiteral("D2"), int(days[1])},
                                    {QStringLiteral("D3"), int(days[2])}, {QStringLiteral("D4"), int(days[3])},
                                    {QStringLiteral("D5"), int(days[4])}};
            QDate first;
            QSet<QDate> skip;
            if (!existing) {
                s.Ident = int(Exec(QStringLiteral("insert into planserie (Client_Id, Aanwezig, Product, Project_Id, Act_Id, "
                                                  "Reden, BeginTime, EndTime, VanDatum, TotDatum, PerWeken, MaO, DiO, WoO, "
                                                  "DoO, VrijO) values (:C, :A, :P, :J, :Act, :R, :B, :E, :V, :T, :W, :D1, "
                                                  ":D2, :D3, :D4, :D5)"),
                                   values));
                // The occurrences carry this key in Serie_Id, where 0 means no series, so without
                // a real key they would not belong together.
                if (s.Ident <= 0) throw db::DbError(QStringLiteral("no key for the new series"));
                // The row itself is not saved on this path. It is either replaced or only linked
                // to the series, and s already holds its edits.
                Q.Cancel();
                // Locked, so that no other workstation can register the occurrence between this
                // reading and the choice between keeping and deleting it.
                const StoredOcc stored = ReadOcc(rowId, true);
                if (stored.LogId != 0) {
                    // A registered occurrence stays on its day and joins the series: replaced, its
                    // day would be registered a second time.
                    Exec(QStringLiteral("update actafw set Serie_Id = :S where Ident = :I"),
                         {{QStringLiteral("S"), s.Ident}, {QStringLiteral("I"), rowId}});
                    skip.insert(stored.Datum);
                } else {
                    // The edited row is replaced by the occurrences of the series.
                    if (!Q.Locate(QStringLiteral("Ident"), rowId)) throw db::DbError(QStringLiteral("the row left the list"));
                    // Deletes whatever row is current, which is why the search by key must have
                    // succeeded first.
                    Q.Delete();
                }
                // The new series includes its start date, so the day of the replaced row comes
                // back when its weekday is ticked.
                first = datum;
            } else {
                // Over the series as the dialog showed it: one changed meanwhile on another
                // workstation is a conflict, and nothing of this save is done.
                QSerie->Edit();
                // For each column the value with the matching parameter name is looked up: MaO
                // finds D1, the Monday box. A parameter missing from the values would leave its
                // column unchanged.
                for (const auto& [column, param] : kSerieColumns)
                    for (const auto& [name, value] : values)
                        if (name == QLatin1String(param)) ActAfwF(*QSerie, column).SetValue(value);
                QSerie->Post();
                // The boundary is exclusive: the edited occurrence and those before it stay, as do
                // the registered ones after it.
                Exec(QStringLiteral("delete from actafw where Serie_Id = :S and Log_Id = 0 and Datum > :D"),
                     {{QStringLiteral("S"), serieId_}, {QStringLiteral("D"), rowDate_}});
                // A registered occurrence that stays keeps its day: no second one beside it.
                db::Query kept(&FData->DBConnection);
                // After the delete above only registered occurrences are left behind the boundary,
                // so these are the days to skip.
                if (FData->SetSQL(kept, QStringLiteral("Select Datum from actafw where Serie_Id = :S and Datum > :D"),
                                  {{QStringLiteral("S"), serieId_}, {QStringLiteral("D"), rowDate_}}))
                    for (kept.First(); !kept.Eof(); kept.Next()) skip.insert(ActAfwF(kept, "Datum").AsDate());
                // The occurrence keeps its date and times; what was edited in its row is stored.
                ActAfwF(Q, "Datum").SetAsDate(rowDate_);
                ActAfwF(Q, "BeginTime").SetAsTime(rowBegin_);
                ActAfwF(Q, "EndTime").SetAsTime(rowEnd_);
                if (Q.InEditMode()) Q.Post();
                // Generating starts the day after the edited occurrence, which itself stays.
                first = rowDate_.addDays(1);
            }
            // For a weekly Monday series edited on the 4th, with a registered occurrence on the
            // 11th and an end on the 25th, this gives the 18th and the 25th.
            generated = SerieDates(first, ETotDatum->date(), SEPerWeken->value(), days, skip);
            // The occurrences get the times of the pickers and Log_Id 0, not registered. One
            // refused insert throws and undoes the whole save.
            for (const QDate& d : generated)
                Exec(QStringLiteral("insert into actafw (Client_Id, Product, Project_Id, Datum, BeginTime, EndTime, "
                                    "Aanwezig, Act_Id, Reden, Serie_Id, Log_Id) values (:C, :P, :J, :D, :B, :E, :A, "
                                    ":Act, :R, :S, 0)"),
                     {{QStringLiteral("C"), s.ClientId}, {QStringLiteral("P"), s.Product},
                      {QStringLiteral("J"), s.ProjectId}, {QStringLiteral("D"), d}, {QStringLiteral("B"), begin},
                      {QStringLiteral("E"), end}, {QStringLiteral("A"), s.Aanwezig}, {QStringLiteral("Act"), s.ActId},
                      {QStringLiteral("R"), s.Reden}, {QStringLiteral("S"), s.Ident}});
            reread = true;
        }
        // The last step of the try block: an exception before it leaves the database as it was,
        // including the rows deleted for the series.
        transaction.Commit();
    } catch (const std::exception& e) {
        ActAfwLogError("TFEditActAfw.Save", e);
        // Both datasets leave edit mode before the list is read again, so no half-made change is
        // left in either.
        if (QSerie->InEditMode()) QSerie->Cancel();
        if (Q.InEditMode()) Q.Cancel();
        TFData::ReFresh(Q);
        FMess->Message(WithConflict(SaveFailed, e), 1);
        return false;
    }
    if (reread) {
        TFData::ReFresh(Q);
        // The row is gone when a new series replaced it; the list then stands on its first row.
        if (!Q.Locate(QStringLiteral("Ident"), rowId)) Q.First();
    }
    // Checked after the commit, because both checks count the stored bookings, these included.
    // They only inform: an overbooked or double booking stays. Absences take no place and are
    // skipped.
    if (s.Aanwezig == 1) {
        if (!herhalen) CheckBooking(s.ActId, s.ClientId, datum, begin, end);
        for (const QDate& d : generated) CheckBooking(s.ActId, s.ClientId, d, begin, end);
    }
    ShowWarnings();
    return true;
}

// Adds to both texts instead of replacing them, so a series ends in one message listing its dates.
// The caller clears them first, as Save and Update do.
void TFEditActAfw::CheckBooking(int ActId, int ClientId, const QDate& Datum, const QTime& BeginTime,
                                const QTime& EndTime) {
    IsOverboekt(ActId, Datum, BeginTime, EndTime, Msg);
    IsDubbel(ClientId, Datum, BeginTime, EndTime, DblMsg);
}

void TFEditActAfw::ShowWarnings() {
    if (!Msg.isEmpty()) FMess->Message(OverboektText + Msg, 0);
    if (!DblMsg.isEmpty()) FMess->Message(DubbelText + DblMsg, 0);
}

// Changes the date and times of the current occurrence without the dialog, under the same rule for
// registered ones as Save.
void TFEditActAfw::Update(db::Dataset& Q, const QDate& Datum, const QTime& BeginTime, const QTime& EndTime) {
    if (!Q.Active() || Q.IsEmpty()) return;
    Q.CheckBrowseMode();
    try {
        if (RefusedMove(ActAfwF(Q, "Ident").AsInteger(), Datum)) return;
    } catch (const std::exception& e) {
        ActAfwLogError("TFEditActAfw.Update", e);
        FMess->Message(SaveFailed, 1);
        return;
    }
    Q.Edit();
    ActAfwF(Q, "Datum").SetAsDate(Datum);
    ActAfwF(Q, "BeginTime").SetAsTime(BeginTime);
    ActAfwF(Q, "EndTime").SetAsTime(EndTime);
    if (!editdlg::Save(Q)) return;
    // The change is already stored here; what follows only concerns warnings, which absences do
    // not need.
    if (ActAfwF(Q, "Aanwezig").AsInteger() != 1) return;
    Msg.clear();
    DblMsg.clear();
    CheckBooking(ActAfwF(Q, "Act_Id").AsInteger(), ActAfwF(Q, "Client_Id").AsInteger(), Datum, BeginTime, EndTime);
    ShowWarnings();
}

bool TFEditActAfw::Delete(db::Dataset& Q, bool Serie) {
    if (!FData || !Q.Active() || Q.IsEmpty()) return false;
    Q.CheckBrowseMode();
    const int serieId = ActAfwF(Q, "Serie_Id").AsInteger();
    // An occurrence outside a series has Serie_Id 0, and deleting by that number would hit all
    // single occurrences.
    if (Serie && serieId == 0) return false;
    // Asked before the transaction, so no lock waits for the answer.
    if (!editdlg::AskDelete(Serie ? SerieDeleteQuestion : ExemplaarDeleteQuestion)) return false;
    try {
        db::Transaction transaction(FData->DBConnection);
        if (Serie) {
            Exec(QStringLiteral("delete from actafw where Serie_Id = :S"), {{QStringLiteral("S"), serieId}});
            // Exec returns only the key, while this delete needs the number of rows it touched, so
            // the query is made here.
            db::Query q(&FData->DBConnection);
            if (!FData->ExecSQL(q, QStringLiteral("delete from planserie where Ident = :S"), {{QStringLiteral("S"), serieId}}))
                throw db::DbError(QStringLiteral("refused: delete from planserie"));
            // Dissolved or deleted on another workstation since the list was read.
            if (q.RowsAffected() == 0)
                throw db::WriteConflict(db::WriteConflict::Kind::Deleted,
                                        QStringLiteral("Series deleted meanwhile: planserie where Ident=%1").arg(serieId));
        } else {
            // The occurrence as the list read it: one moved, changed or registered meanwhile stays.
            Q.Delete();
            // The series goes with its last occurrence, wherever the others lie.
            if (serieId != 0)
                Exec(QStringLiteral("delete from planserie where Ident = :S and not exists "
                                    "(select 1 from actafw where Serie_Id = :S)"),
                     {{QStringLiteral("S"), serieId}});
        }
        transaction.Commit();
    } catch (const std::exception& e) {
        ActAfwLogError("TFEditActAfw.Delete", e);
        // Also after a failure, so the list shows what is stored now, such as a change from
        // another workstation that caused the conflict.
        TFData::ReFresh(Q);
        FMess->Message(WithConflict(DeleteFailed, e), 1);
        return false;
    }
    // Rows of a series are deleted by SQL, outside the list, and disappear from it only through
    // this.
    TFData::ReFresh(Q);
    return true;
}

// Tells whether an absence in QAfw covers the booking. Aanwezig is not looked at, so the caller
// must pass a dataset with absences only. The cursor moves: it stays on the match, or at the end
// when there is none.
bool TFEditActAfw::IsAfwezig(db::Dataset& QAfw, const QDate& Datum, const QTime& BTime, const QTime& ETime, int ActId,
                             int ClientId, int Product, int ProjectId) {
    if (!QAfw.Active() || QAfw.IsEmpty()) return false;
    for (QAfw.First(); !QAfw.Eof(); QAfw.Next()) {
        if (ActAfwF(QAfw, "Datum").AsDate() != Datum || ActAfwF(QAfw, "Client_Id").AsInteger() != ClientId) continue;
        const int act = ActAfwF(QAfw, "Act_Id").AsInteger();
        // Times that only touch do not overlap: an absence from 9:00 to 12:00 does not block a
        // booking from 12:00 to 13:00, as 12:00 is not later than 12:00.
        if (ActAfwF(QAfw, "BeginTime").AsTime() < ETime && ActAfwF(QAfw, "EndTime").AsTime() > BTime &&
            ActAfwF(QAfw, "Product").AsInteger() == Product && ActAfwF(QAfw, "Project_Id").AsInteger() == ProjectId &&
            (act == 0 || act == ActId))
            return true;
    }
    return false;
}

// Appends one line to Msg and returns true when the activity has too few places. The booking must
// be stored already, since it is counted with the others.
bool TFEditActAfw::IsOverboekt(int ActId, const QDate& Datum, const QTime& BeginTime, const QTime& EndTime,
                               QString& Msg) {
    // Without an activity there is no number of places to compare.
    if (ActId == 0 || !FData) return false;
    db::Query q(&FData->DBConnection);
    if (!FData->SetSQL(q,
                       QStringLiteral("Select a.MaxAantal - count(*) as Free, a.Oms from actafw f join activiteiten a on "
                                      "a.Ident = f.Act_Id where f.Aanwezig = 1 and f.Act_Id = :A and f.Datum = :D and "
                                      "f.BeginTime < :E and f.EndTime > :B group by f.Datum, a.Oms, a.MaxAantal"),
                       {{QStringLiteral("A"), ActId}, {QStringLiteral("D"), Datum}, {QStringLiteral("B"), BeginTime},
                        {QStringLiteral("E"), EndTime}}))
        return false;
    // No number of places (NULL) is no limit.
    if (ActAfwF(q, "Free").IsNull() || ActAfwF(q, "Free").AsInteger() >= 0) return false;
    // Each line starts with its own line break, so the text can follow directly on the heading
    // that ShowWarnings puts before it. With 8 places, 8 bookings leave 0 and pass, and the ninth
    // gives -1 and gets here.
    Msg += QChar(13) + QStringLiteral("   - ") + ActAfwDateText(Datum) + QLatin1Char(' ') + ActAfwF(q, "Oms").AsString();
    return true;
}

bool TFEditActAfw::IsDubbel(int ClientId, const QDate& Datum, const QTime& BeginTime, const QTime& EndTime,
                            QString& Msg) {
    if (!FData) return false;
    db::Query q(&FData->DBConnection);
    if (!FData->SetSQL(q,
                       QStringLiteral("Select Ident, Product from actafw where Aanwezig = 1 and Client_Id = :C and "
                                      "Datum = :D and BeginTime < :E and EndTime > :B order by Ident"),
                       {{QStringLiteral("C"), ClientId}, {QStringLiteral("D"), Datum}, {QStringLiteral("B"), BeginTime},
                        {QStringLiteral("E"), EndTime}}))
        return false;
    // The booking being checked is one of the rows, so one row is normal and two or more mean a
    // double booking.
    if (q.RecordCount() <= 1) return false;
    QStringList products;
    // Names the product of every overlapping booking, its own included, in the order in which they
    // were made.
    for (q.First(); !q.Eof(); q.Next()) products << TFCvsComProc::ProductToStr(ActAfwF(q, "Product").AsInteger());
    Msg += QChar(13) + QStringLiteral("   - ") + ActAfwDateText(Datum) + QStringLiteral(" (") + products.join(QStringLiteral(", ")) +
           QStringLiteral(").");
    return true;
}
