// TFMedw_Contract and TFEditContract: the contract hours history and the availability services.
#include "hr/medw_contract.h"

#include "core/data/data_module.h"
#include "core/procs/com_proc.h"
#include "core/ui/edit_common.h"
#include "core/ui/edit_post.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/db_date_edit.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_memo.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <exception>
#include <memory>

// Turns an employee's dated contract rows into minutes: the weekly time or sickness percentage at
// a date, or the available time over a period. The services are static and read through a query of
// their own, so they need no dialog. The history dialog owns QContract and lends it to the one
// shared row editor, which works on its current row. Hours exist only as text on the screen:
// HoursText and ParseHours convert at the editor, while the table and the calculation use whole
// minutes.
TFMedw_Contract* FMedw_Contract = nullptr;
TFEditContract* FEditContract = nullptr;

// Made on first use without a parent and then reused. The destructor clears the pointer, so a call
// after a deletion makes a new dialog.
TFMedw_Contract& Medw_Contract() {
    if (!FMedw_Contract) FMedw_Contract = new TFMedw_Contract;
    return *FMedw_Contract;
}

TFEditContract& EditContract() {
    if (!FEditContract) FEditContract = new TFEditContract;
    return *FEditContract;
}

namespace {

const QString kMedwContractIdent = QStringLiteral("Ident");
const QString kMedwContractDelete = QStringLiteral("Contractgegevens verwijderen?");
const QString kMedwContractBadHours =
    QStringLiteral("Vul de contracturen per week in als uren (36 of 36,5) of als uren en minuten (7:20).");

void MedwContractLog(const QString& where, const std::exception& e) {
    if (FData) FData->SysLog(1, QStringLiteral("<%1>: ").arg(where) + QString::fromUtf8(e.what()));
}

// A query of its own for one service call, on the main connection.
std::unique_ptr<db::Query> MedwContractQuery() {
    auto q = std::make_unique<db::Query>();
    q->SetConnection(&FData->DBConnection);
    return q;
}

// The row in force on Date: the newest one dated on or before it.
bool MedwContractRowAt(int MedwId, const QDate& Date, int& Minuten, int& Perc) {
    // Zeroed before the checks, so the services can ignore the result and still return 0 without a
    // data module, a valid date or a row, or after a failed read.
    Minuten = 0;
    Perc = 0;
    if (!FData || !Date.isValid()) return false;
    auto q = MedwContractQuery();
    // Of two rows with the same Datum the higher Ident wins. Beschikbaar makes the same choice at
    // its start date, because its rows arrive in order of Datum and then Ident.
    if (!FData->SetSQL(*q,
                       QStringLiteral("select ContractUren, ZiektePerc from medw_contract where Medw_Id=:M and "
                                      "Datum<=:D order by Datum desc, Ident desc limit 1"),
                       {{QStringLiteral("M"), MedwId}, {QStringLiteral("D"), Date}}) ||
        q->IsEmpty())
        return false;
    Minuten = q->FieldByName(QStringLiteral("ContractUren")).AsInteger();
    Perc = q->FieldByName(QStringLiteral("ZiektePerc")).AsInteger();
    return true;
}

}  // namespace

// --- calculation ------------------------------------------------------------------------------

int medwcontract::Beschikbaar(const Employment& E, const QVector<Row>& Rows, const QDate& Van, const QDate& Tot) {
    if (!Van.isValid() || !Tot.isValid() || Tot < Van || Rows.isEmpty()) return 0;
    QDate start = Van;
    QDate end = Tot;
    if (E.Found) {
        // The employment can only narrow the period, never widen it. When the employee row was not
        // found the period stays as asked.
        if (E.Begin.isValid() && E.Begin >= start) start = E.Begin;
        // A fixed-term contract without an end date has no end yet.
        if (!E.Onbepaald && E.End.isValid() && E.End <= end) end = E.End;
        // Employment over before the period begins: nothing is available in it.
        if (end < start) return 0;
    }
    // The row in force at start; when every row starts later, the first one counts from start.
    int cur = 0;
    // The last row dated on or before start wins. With rows from day 1 and day 60, a start on day
    // 75 gives cur 1; a start before day 1 ends the loop at once and leaves cur 0.
    for (int i = 0; i < Rows.size() && Rows.at(i).Datum <= start; ++i) cur = i;
    // Sum of weekly minutes x (100 - perc) per working day; one division at the end, so a fifth
    // of 7:20 does not lose its fractions per day.
    qint64 sum = 0;
    QDate segStart = start;
    // When even the first row is dated after end, the loop does not run and the result is 0.
    while (cur < Rows.size() && Rows.at(cur).Datum <= end) {
        const Row& row = Rows.at(cur);
        const int next = cur + 1;
        QDate segEnd = end;
        // A row counts up to the day before the next one. Over two full weeks with 2160 minutes in
        // the first and 1440 from the second Monday, the segments add 5 x 2160 x 100 and 5 x 1440
        // x 100, together 1800000, which becomes 3600 minutes.
        if (next < Rows.size() && Rows.at(next).Datum <= end) segEnd = Rows.at(next).Datum.addDays(-1);
        // Without the upper bound a percentage above 100 would subtract time; without the lower
        // one a negative percentage would add it.
        const int perc = qBound(0, row.ZiektePerc, 100);
        sum += qint64(TFCvsComProc::WorkDaysBetween(segStart, segEnd)) * row.Minuten * (100 - perc);
        if (next >= Rows.size()) break;
        segStart = Rows.at(next).Datum;
        cur = next;
    }
    // 500 is 5 working days times 100 percent, and adding half of it rounds to the nearest minute.
    // One day of a 7:20 week at 30 percent sickness is 440 x 70 = 30800, or 61.6, and gives 62.
    // Five such days give exactly 308, where adding rounded days would give 310.
    return int((sum + 250) / 500);
}

// Two decimals are enough to get the same minutes back: they are at most 0.3 minute off, which
// ParseHours rounds away. 440 shows as 7,33 and is read as 440 again, so accepting an untouched
// field does not change the contract time.
QString medwcontract::HoursText(int Minuten) {
    return QLocale(QLocale::Dutch, QLocale::Netherlands).toString(Minuten / 60.0, 'f', 2);
}

// The clock form is tried first and needs two minute digits from 00 to 59, so 7:5 and 7:60 match
// neither pattern. The decimal form takes a comma or a point. Minuten is left untouched when the
// result is false.
bool medwcontract::ParseHours(const QString& Text, int& Minuten) {
    const QString t = Text.trimmed();
    static const QRegularExpression clock(QStringLiteral("^(\\d{1,3}):([0-5]\\d)$"));
    static const QRegularExpression dec(QStringLiteral("^(\\d{1,3})(?:[,.](\\d{1,2}))?$"));
    if (const auto m = clock.match(t); m.hasMatch()) {
        Minuten = m.captured(1).toInt() * 60 + m.captured(2).toInt();
        return true;
    }
    if (const auto m = dec.match(t); m.hasMatch()) {
        QString frac = m.captured(2);
        // A single decimal counts tenths: 36,5 gives 50 hundredths, so 30 minutes and 2190 in all.
        // The step below rounds to the nearest minute, so ,33 becomes (1980 + 50) / 100 = 20.
        int hundredths = frac.isEmpty() ? 0 : (frac.size() == 1 ? frac.toInt() * 10 : frac.toInt());
        Minuten = m.captured(1).toInt() * 60 + (hundredths * 60 + 50) / 100;
        return true;
    }
    return false;
}

// Follows the application's default locale, where HoursText is fixed to Dutch. A week of 1440
// minutes is 1440 / 2160 and shows 0.67 with that locale's separator.
QString medwcontract::FteText(int Minuten) { return QLocale().toString(Minuten / (36.0 * 60.0), 'f', 2); }

// --- services ---------------------------------------------------------------------------------

int TFMedw_Contract::MedwContractUren(int MedwId, const QDate& Date) {
    int minutes = 0, perc = 0;
    MedwContractRowAt(MedwId, Date, minutes, perc);
    return minutes;
}

int TFMedw_Contract::MedwZiektePerc(int MedwId, const QDate& Date) {
    int minutes = 0, perc = 0;
    MedwContractRowAt(MedwId, Date, minutes, perc);
    return perc;
}

int TFMedw_Contract::MedwBeschikbaar(int MedwId, const QDate& VanDate, const QDate& TotDate) {
    if (!FData || !VanDate.isValid() || !TotDate.isValid() || TotDate < VanDate) return 0;
    auto q = MedwContractQuery();
    medwcontract::Employment e;
    // SetSQL is also false when there are no rows, so only the failure count tells a failed read
    // from a missing employee. A failure ends with 0; a missing employee leaves Found false and
    // the period unclipped.
    const int fails = FData->FailCount();
    FData->SetSQL(*q,
                  QStringLiteral("select BeginDatumContract, EindDatumContract, OnbepaaldContract from medewerkers "
                                 "where Ident=:M"),
                  {{QStringLiteral("M"), MedwId}});
    if (FData->FailCount() != fails) return 0;
    if (!q->IsEmpty()) {
        e.Found = true;
        // An empty date is not set (AsDate would give the start of the date scale).
        const db::Field& begin = q->FieldByName(QStringLiteral("BeginDatumContract"));
        const db::Field& end = q->FieldByName(QStringLiteral("EindDatumContract"));
        if (!begin.IsNull()) e.Begin = begin.AsDate();
        if (!end.IsNull()) e.End = end.AsDate();
        e.Onbepaald = q->FieldByName(QStringLiteral("OnbepaaldContract")).AsInteger() != 0;
    }
    // Beschikbaar walks the rows once from old to new and relies on this order.
    if (!FData->SetSQL(*q,
                       QStringLiteral("select Datum, ContractUren, ZiektePerc from medw_contract where Medw_Id=:M "
                                      "order by Datum, Ident"),
                       {{QStringLiteral("M"), MedwId}}))
        return 0;  // no rows, or not read
    QVector<medwcontract::Row> rows;
    for (q->First(); !q->Eof(); q->Next())
        rows.append({q->FieldByName(QStringLiteral("Datum")).AsDate(), q->FieldByName(QStringLiteral("ContractUren")).AsInteger(),
                     q->FieldByName(QStringLiteral("ZiektePerc")).AsInteger()});
    return medwcontract::Beschikbaar(e, rows, VanDate, TotDate);
}

// --- the row editor ---------------------------------------------------------------------------

TFEditContract::TFEditContract(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("FEditContract"));
    setWindowTitle(QStringLiteral("Wijzig Contractgegevens"));
    setWindowFlag(Qt::Tool);
    SetCentreOnShow(true);
    EDatum = new ui::DBDateEdit(this);
    EDatum->setObjectName(QStringLiteral("EDatum"));
    EDatum->SetDataSource(&DS);
    EDatum->SetDataField(QStringLiteral("Datum"));
    // A plain edit, not bound to DS, because the column holds minutes and the user types hours.
    // Edit fills it and CanAccept converts it back.
    EUren = new QLineEdit(this);
    EUren->setObjectName(QStringLiteral("EUren"));
    EZiekte = new ui::DBEdit(this);
    EZiekte->setObjectName(QStringLiteral("EZiekte"));
    EZiekte->SetDataSource(&DS);
    EZiekte->SetDataField(QStringLiteral("ZiektePerc"));
    MOpmerking = new ui::DBMemo(this);
    MOpmerking->setObjectName(QStringLiteral("MOpmerking"));
    MOpmerking->SetDataSource(&DS);
    MOpmerking->SetDataField(QStringLiteral("Opmerking"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Startdatum:"), EDatum);
    auto* hours = new QHBoxLayout;
    hours->addWidget(EUren);
    hours->addWidget(new QLabel(QStringLiteral("per week"), this));
    form->addRow(QStringLiteral("Contracturen:"), hours);
    form->addRow(QStringLiteral("Ziekte [%]:"), EZiekte);
    form->addRow(QStringLiteral("Opmerking:"), MOpmerking);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(editdlg::ButtonRow(this, &BOK, &BNOK));
    SetAcceptButton(BOK);
    SetCancelButton(BNOK);
    SetLastControl(EZiekte);
}

TFEditContract::~TFEditContract() {
    DS.SetDataSet(nullptr);
    if (FEditContract == this) FEditContract = nullptr;
}

// Both typed numbers are checked before CommitEdits, so a refused value leaves the row unposted,
// with the focus on the field to correct. An empty sickness percentage is refused too, since it
// does not convert to a number. The minutes are set last, directly on the field, because no bound
// control carries them.
bool TFEditContract::CanAccept() {
    int minutes = 0;
    if (!medwcontract::ParseHours(EUren->text(), minutes)) {
        FMess->Message(kMedwContractBadHours, 1);
        EUren->setFocus();
        return false;
    }
    bool ok = false;
    const int perc = EZiekte->text().trimmed().toInt(&ok);
    if (!ok || perc < 0 || perc > 100) {
        FMess->Message(QStringLiteral("Vul een ziektepercentage van 0 tot en met 100 in."), 1);
        EZiekte->setFocus();
        return false;
    }
    if (!CommitEdits()) return false;
    db::Dataset* q = DS.DataSet();
    if (!q) return false;
    q->FieldByName(QStringLiteral("ContractUren")).SetAsInteger(minutes);
    // A refused write keeps the dialog open with what was typed.
    return editdlg::PostKeepingInput(*q);
}

bool TFEditContract::Edit(db::Dataset& Q) {
    // The form is reused, so an acceptance left from an earlier row must not count for this one.
    Accept = false;
    if (!Q.Active() || Q.IsEmpty()) return false;
    return editdlg::EditRow(DS, Q, [&] {
        EUren->setText(medwcontract::HoursText(Q.FieldByName(QStringLiteral("ContractUren")).AsInteger()));
        EUren->setFocus();
        ShowModal();
        return Accept;
    });
}

bool TFEditContract::Insert(db::Dataset& Q, int MedwId) {
    Accept = false;
    if (!Q.Active()) return false;
    // The first function fills the new row, the second opens it in the editor. The result of Edit
    // decides whether the row stays, so cancelling a new row takes it away again.
    return editdlg::InsertRow(
        Q,
        [&](db::Dataset& q) {
            q.FieldByName(QStringLiteral("Medw_Id")).SetAsInteger(MedwId);
            q.FieldByName(QStringLiteral("Datum")).SetAsDate(QDate::currentDate());
        },
        [&] { return Edit(Q); });
}

bool TFEditContract::Delete(db::Dataset& Q) {
    if (!Q.Active() || Q.IsEmpty()) return false;
    if (!editdlg::AskDelete(kMedwContractDelete)) return false;
    return editdlg::Remove(Q);
}

// --- the history dialog -----------------------------------------------------------------------

TFMedw_Contract::TFMedw_Contract(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("FMedw_Contract"));
    setWindowTitle(QStringLiteral("Contracturen en Ziektepercentage"));
    setWindowFlag(Qt::Tool);
    resize(460, 380);
    QContract = new db::Query(this);
    QContract->setObjectName(QStringLiteral("QContract"));
    // The select adds the computed UrenStr to the columns of the table, so the query is told which
    // table to write and which key finds the row.
    QContract->SetUpdateTable(QStringLiteral("medw_contract"));
    QContract->SetKeyFields(kMedwContractIdent);
    DS.SetDataSet(QContract);
    TariefGrid = new ui::DBGrid(this);
    TariefGrid->setObjectName(QStringLiteral("TariefGrid"));
    TariefGrid->SetDataSource(&DS);
    TariefGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    TariefGrid->AddColumn(QStringLiteral("Datum"), QStringLiteral("Startdatum"), 100);
    TariefGrid->AddColumn(QStringLiteral("UrenStr"), QStringLiteral("Contracturen"), 100, Qt::AlignRight);
    TariefGrid->AddColumn(QStringLiteral("ZiektePerc"), QStringLiteral("Ziekte [%]"), 80, Qt::AlignRight);
    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    MIAdd = PopupMenu->addAction(QStringLiteral("Contractgegevens toevoegen"), this, [this] { AddRow(); });
    MIAdd->setObjectName(QStringLiteral("MIAdd"));
    MIEdit = PopupMenu->addAction(QStringLiteral("Contractgegevens  wijzigen"), this, [this] { EditRow(); });
    MIEdit->setObjectName(QStringLiteral("MIEdit"));
    MIDelete = PopupMenu->addAction(QStringLiteral("Contractgegevens  verwijderen"), this, [this] { DeleteRow(); });
    MIDelete->setObjectName(QStringLiteral("MIDelete"));
    TariefGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(TariefGrid, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        const bool rows = QContract->Active() && !QContract->IsEmpty();
        MIEdit->setEnabled(rows);
        MIDelete->setEnabled(rows);
        PopupMenu->popup(TariefGrid->viewport()->mapToGlobal(at));
    });
    connect(TariefGrid, &ui::DBGrid::rowDoubleClicked, this, [this](int) { EditRow(); });
    BSluiten = new QPushButton(QStringLiteral("Sluiten"), this);
    BSluiten->setObjectName(QStringLiteral("BSluiten"));
    connect(BSluiten, &QPushButton::clicked, this, [this] { SetModalResult(ui::mrOk); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BSluiten);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(TariefGrid, 1);
    layout->addLayout(buttons);
}

TFMedw_Contract::~TFMedw_Contract() {
    // QContract is a child of the form and is deleted after the member DS is gone, so the two are
    // parted here first.
    DS.SetDataSet(nullptr);
    if (FMedw_Contract == this) FMedw_Contract = nullptr;
}

void TFMedw_Contract::LoadList() {
    if (!FData) return;
    QContract->SetConnection(&FData->DBConnection);
    // UrenStr is the database's counterpart of HoursText, so the grid and the editor show the same
    // hours: 440 / 60 becomes 7,33 in both.
    FData->SetSQL(*QContract,
                  QStringLiteral("select c.*, format(c.ContractUren / 60, 2, 'nl_NL') UrenStr from medw_contract c "
                                 "where c.Medw_Id=:M order by c.Datum desc, c.Ident desc"),
                  {{QStringLiteral("M"), MedwId}});
}

bool TFMedw_Contract::Edit(int Id) {
    // Set before LoadList, which selects on it; AddRow later gives the same value to a new row.
    MedwId = Id;
    if (!FCvsComProc) FCvsComProc = new TFCvsComProc;
    setWindowTitle(QStringLiteral("Contracturen en Ziektepercentage: ") + FCvsComProc->GetMedwName(Id));
    LoadList();
    ShowModal();
    QContract->Close();
    return true;
}

void TFMedw_Contract::AddRow() {
    try {
        // An exception ends here in the log, so it does not travel through the menu's signal into
        // Qt's event loop. The history dialog stays open, as it does in EditRow and DeleteRow.
        EditContract().Insert(*QContract, MedwId);
    } catch (const std::exception& e) {
        MedwContractLog(QStringLiteral("TFMedw_Contract.AddRow"), e);
    }
}

void TFMedw_Contract::EditRow() {
    try {
        EditContract().Edit(*QContract);
    } catch (const std::exception& e) {
        MedwContractLog(QStringLiteral("TFMedw_Contract.EditRow"), e);
    }
}

void TFMedw_Contract::DeleteRow() {
    try {
        EditContract().Delete(*QContract);
    } catch (const std::exception& e) {
        MedwContractLog(QStringLiteral("TFMedw_Contract.DeleteRow"), e);
    }
}
