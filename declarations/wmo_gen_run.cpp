// TFWMO_GenDecl: the generation runs: the period dialog, the month loops, the indication query,
// the headers, the credit declaration, and the lock and transactions around them.
#include "declarations/gen_decl_sql.h"
#include "declarations/wmo_gen_decl.h"
#include "declarations/wmo_gen_run_p.h"

#include "clients/lists/select_client.h"
#include "core/data/data_module.h"
#include "core/data/mess.h"
#include "core/procs/progress.h"
#include "core/ui/sel_period.h"
#include "core/procs/select_regio.h"
#include "messaging/obj_wmo.h"
#include "platform/db/field.h"
#include "platform/db/transaction.h"
#include "platform/ui/form.h"
#include "platform/ui/messages.h"
#include "trajectories/select_opdrachtgever.h"

#include <QCheckBox>
#include <QUuid>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>
#include <functional>
#include <memory>

using gendecl::Read;
using gendecl::Write;

// Holds a date only after SetToday; while it is invalid, Today() falls back on the system date at
// each call.
QDate TFWMO_GenDecl::today_;

namespace {

// Exception texts are read as UTF-8 because some are built with toStdString, which encodes them
// that way.
QString WmoGenRunWhat(const std::exception& e) { return QString::fromUtf8(e.what()); }

// DlgType as TFMess: 0 warning, 1 error, 2 information.
void WmoGenRunSay(const QString& text, int dlgType) {
    // Without the message object the same text still appears in a plain box, with the kind and
    // caption that TFMess gives to this dlgType, so callers need not check for it.
    if (FMess)
        FMess->Message(text, dlgType);
    else
        ui::ShowMessage(TFMess::KindOf(dlgType), text, TFMess::CaptionOf(dlgType), {ui::mrOk}, ui::mrOk);
}

// The least time between two repaints of the progress bar, in milliseconds: at 40 the bar moves at
// most about 25 times a second, however many rows pass.
constexpr qint64 kProgressRepaintMs = 40;

// The run's claim (table werkclaim): taken by one UPDATE when nobody holds it or its holder's
// claim ran out on the server's clock, renewed while the run goes on, given back at its end.
const QString kDeclClaim = QStringLiteral(
    "update werkclaim set Houder = :Houder, Tot = now() + interval %1 second where Naam = 'declaratie' "
    "and (Houder = '' or Tot is null or Tot < now())");
// Matches on the holder as well as the name: once another run has taken over a claim that ran out,
// this update touches no row and cannot lengthen that run's claim.
const QString kDeclRenew = QStringLiteral(
    "update werkclaim set Tot = now() + interval %1 second where Naam = 'declaratie' and Houder = :Houder");
// The same condition on the holder keeps a run that outlived its claim from clearing the claim of
// whoever took it over.
const QString kDeclRelease = QStringLiteral(
    "update werkclaim set Houder = '', Tot = null where Naam = 'declaratie' and Houder = :Houder");

}  // namespace

// --- Today and the period checks ----------------------------------------------------------------

QDate TFWMO_GenDecl::Today() { return today_.isValid() ? today_ : QDate::currentDate(); }

// Passing an invalid date puts Today() back on the system clock.
void TFWMO_GenDecl::SetToday(const QDate& date) { today_ = date; }

QString TFWMO_GenDecl::LockedText() {
    return QStringLiteral("Op een andere werkplek wordt op dit moment een declaratie gegenereerd of gecrediteerd. "
                          "Probeer het over enkele minuten opnieuw.");
}

// Returns an empty text when the period may be declared, else the text to show. The checks run in
// a fixed order and the first that fails decides the text, so a future month before 2021 or across
// years is always reported as being in the future.
QString TFWMO_GenDecl::CheckPeriod(int Year1, int Month1, int Year2, int Month2, bool ToMonthChecked,
                                   const QDate& Today) {
    // First day of the last month asked for; the second month counts only when its box is ticked,
    // so what a hidden selector holds has no influence.
    const QDate last = ToMonthChecked ? QDate(Year2, Month2, 1) : QDate(Year1, Month1, 1);
    // The last day of that month must lie strictly before today. For February 2024 that day is 29
    // February, so it is accepted from 1 March on; March is still refused on 31 March itself and
    // accepted on 1 April. An invalid month is refused with the same text.
    if (!last.isValid() || !(last.addMonths(1).addDays(-1) < Today))
        return QStringLiteral("De einddatum van de te declareren periode mag niet in de toekomst liggen");
    // A single month is treated as a period from that month to itself, so the test on equal years
    // below cannot refuse it.
    if (!ToMonthChecked) {
        Year2 = Year1;
        Month2 = Month1;
    }
    // Testing the first year is enough, since the next test demands that the second year is the
    // same.
    if (Year1 < 2021) return QStringLiteral("Fout: De periode moet na 2020 zijn!");
    if (Year1 != Year2) return QStringLiteral("Fout: De periode moet in 1 jaar vallen!");
    return {};
}

// --- The dialog ---------------------------------------------------------------------------------

namespace {

// The period dialog: a refused period keeps it open with all that was chosen before it (region,
// commissioner, clients and the dialog's own choices), so the user mends only the month.
class PeriodForm : public ui::Form {
public:
    // Gives the reason for refusing the period, or an empty text when it is fine; left unset, the
    // form accepts.
    std::function<QString()> check;

protected:
    // The message is shown while the dialog is still open, and returning false keeps it there with
    // its widgets as they were.
    bool CanAccept() override {
        const QString error = check ? check() : QString();
        if (error.isEmpty()) return true;
        WmoGenRunSay(error, 1);
        return false;
    }
};

}  // namespace

// The period and the four choices (Jeugd, Volwassen, OZL, OMD) are written only after acceptance;
// a cancel leaves both the arguments and the members untouched. One Year is enough for both months
// because CheckPeriod refuses a period over two years.
bool TFWMO_GenDecl::AskPeriod(int& Year, int& FromMonth, int& ToMonth) {
    // The dialog lives on the stack and owns the widgets made with new below through their Qt
    // parent, so they go with it when this method returns.
    PeriodForm dlg;
    dlg.setObjectName(QStringLiteral("FGenPeriod"));
    dlg.setWindowTitle(QStringLiteral("Genereer WMO declaratie"));
    auto* layout = new QVBoxLayout(&dlg);
    auto* gbKind = new QGroupBox(QStringLiteral("Jeugd / Volwassenen"), &dlg);
    auto* cbJeugd = new QCheckBox(QStringLiteral("Jeugd"), gbKind);
    cbJeugd->setObjectName(QStringLiteral("cbJeugd"));
    auto* cbVolwassen = new QCheckBox(QStringLiteral("Volwassenen"), gbKind);
    auto* kl = new QHBoxLayout(gbKind);
    kl->addWidget(cbJeugd);
    kl->addWidget(cbVolwassen);
    auto* gbDienst = new QGroupBox(QStringLiteral("Diensten"), &dlg);
    auto* cbOZL = new QCheckBox(QStringLiteral("OZL"), gbDienst);
    auto* cbOMD = new QCheckBox(QStringLiteral("OMD"), gbDienst);
    auto* dl = new QHBoxLayout(gbDienst);
    dl->addWidget(cbOZL);
    dl->addWidget(cbOMD);
    // The boxes open with the choices held by the object, which are those of the last accepted
    // dialog or whatever was set before.
    cbJeugd->setChecked(Jeugd);
    cbVolwassen->setChecked(Volwassen);
    cbOZL->setChecked(OZL);
    cbOMD->setChecked(OMD);
    layout->addWidget(gbKind);
    layout->addWidget(gbDienst);
    layout->addWidget(new QLabel(QStringLiteral("Van maand:"), &dlg));
    auto* FrSelMonth1 = new TFrSelMonth(&dlg);
    FrSelMonth1->setObjectName(QStringLiteral("FrSelMonth1"));
    auto* cbTMMaand = new QCheckBox(QStringLiteral("t/m maand"), &dlg);
    cbTMMaand->setObjectName(QStringLiteral("cbTMMaand"));
    auto* FrSelMonth2 = new TFrSelMonth(&dlg);
    FrSelMonth2->setObjectName(QStringLiteral("FrSelMonth2"));
    // The last complete month: a month is declared once it is over, so the current one is
    // always refused.
    const QDate start = QDate(Today().year(), Today().month(), 1).addMonths(-1);
    // Both selectors start at the same month. On 10 January 2024 the start is 1 December 2023:
    // going back from the first of the month moves the year along and avoids days that a shorter
    // month lacks.
    FrSelMonth1->SetPeriod(start);
    FrSelMonth2->SetPeriod(start);
    FrSelMonth2->setVisible(false);
    layout->addWidget(FrSelMonth1);
    layout->addWidget(cbTMMaand);
    layout->addWidget(FrSelMonth2);
    // Clearing the box puts the second month back on the first, so ticking it again starts from a
    // single month and not from an old, hidden choice.
    QObject::connect(cbTMMaand, &QCheckBox::toggled, &dlg, [=](bool on) {
        FrSelMonth2->setVisible(on);
        if (!on) FrSelMonth2->SetPeriod2(FrSelMonth1->Month(), FrSelMonth1->Year());
    });
    // The second month follows the first while hidden or earlier; an earlier second month
    // moves the first back.
    auto syncing = std::make_shared<bool>(false);
    // Turns year and month into one number that can be compared across years: December 2023 gives
    // 2023 * 12 + 12 = 24288 and January 2024 gives 24289.
    const auto key = [](const TFrSelMonth* f) { return f->Year() * 12 + f->Month(); };
    // Handles a change of the first selector. With the box ticked and a second month of February,
    // choosing March here moves the second to March; a second month that is already later stays as
    // it is.
    const auto firstChanged = [=] {
        // Setting the other selector changes its combo boxes, whose signals call the other
        // handler. The shared flag makes that nested call return at once, so one change by the
        // user does not bounce back and forth.
        if (*syncing) return;
        *syncing = true;
        if (!cbTMMaand->isChecked() || key(FrSelMonth2) < key(FrSelMonth1))
            FrSelMonth2->SetPeriod2(FrSelMonth1->Month(), FrSelMonth1->Year());
        *syncing = false;
    };
    // Handles a change of the second selector. Here the user's second month wins: with March first
    // and February chosen second, the first moves to February, so the dialog ends with a period
    // that does not run backwards.
    const auto secondChanged = [=] {
        if (*syncing) return;
        *syncing = true;
        if (!cbTMMaand->isChecked())
            FrSelMonth2->SetPeriod2(FrSelMonth1->Month(), FrSelMonth1->Year());
        else if (key(FrSelMonth2) < key(FrSelMonth1))
            FrSelMonth1->SetPeriod2(FrSelMonth2->Month(), FrSelMonth2->Year());
        *syncing = false;
    };
    // Month and year are separate combo boxes, and a change in either one can turn the order of
    // the two periods around, so both are connected.
    for (QComboBox* cb : {FrSelMonth1->cbMonths, FrSelMonth1->cbYears})
        QObject::connect(cb, &QComboBox::currentIndexChanged, &dlg, firstChanged);
    for (QComboBox* cb : {FrSelMonth2->cbMonths, FrSelMonth2->cbYears})
        QObject::connect(cb, &QComboBox::currentIndexChanged, &dlg, secondChanged);
    auto* buttons = new QHBoxLayout;
    auto* BOK = new QPushButton(QStringLiteral("Accepteren"), &dlg);
    BOK->setObjectName(QStringLiteral("BOK"));
    auto* BNOK = new QPushButton(QStringLiteral("Annuleren"), &dlg);
    BNOK->setObjectName(QStringLiteral("BNOK"));
    buttons->addStretch(1);
    buttons->addWidget(BOK);
    buttons->addWidget(BNOK);
    layout->addLayout(buttons);
    dlg.SetAcceptButton(BOK);
    dlg.SetCancelButton(BNOK);
    // Runs at the moment of accepting and reads the selectors as they then stand; the captured
    // pointers stay valid because the dialog owns both the widgets and this function.
    dlg.check = [=] {
        return CheckPeriod(FrSelMonth1->Year(), FrSelMonth1->Month(), FrSelMonth2->Year(), FrSelMonth2->Month(),
                           cbTMMaand->isChecked(), Today());
    };
    // Cleared before showing, so that any way of closing other than accepting is read as a cancel.
    dlg.Accept = false;
    dlg.ShowModal();
    if (!dlg.Accept) return false;
    Jeugd = cbJeugd->isChecked();
    Volwassen = cbVolwassen->isChecked();
    OZL = cbOZL->isChecked();
    OMD = cbOMD->isChecked();
    const bool tm = cbTMMaand->isChecked();
    Year = FrSelMonth1->Year();
    FromMonth = FrSelMonth1->Month();
    // Without the box the period is one month: FromMonth and ToMonth are equal and DoMonths runs
    // once.
    ToMonth = tm ? FrSelMonth2->Month() : FromMonth;
    return true;
}

// --- The entry points of the frame --------------------------------------------------------------

namespace {

// Gives 0 for a closed or empty dataset and for one without an Ident field; the callers take 0 as
// nothing selected and stop.
int IdentOf(const db::Dataset& Q) {
    if (!Q.Active() || Q.IsEmpty()) return 0;
    const db::Field* f = Q.FindField(QStringLiteral("Ident"));
    return f ? f->AsInteger() : 0;
}

// The selection object is made at first use and kept for the later runs. False means that no
// region was chosen, and the callers then stop without refreshing anything.
bool PickRegio(int& RegioId) {
    if (!FObj_Regio) FObj_Regio = new TFObj_Regio;
    return FObj_Regio->GetSelectedRegio(RegioId);
}

// Made on first use like the region selection, and shared by the run over chosen clients and the
// run that adds one line.
TFSelectClient& ClientPicker() {
    if (!FSelectClient) FSelectClient = new TFSelectClient;
    return *FSelectClient;
}

}  // namespace

// The questions come in order and the first one cancelled ends it, before the claim is taken. The
// result tells whether the run generated a remark, not whether it declared anything; a failed or
// refused run gives false too.
bool TFWMO_GenDecl::GenereerAll(db::Dataset& QWMO, db::Dataset& QReg) {
    int regio = 0, year = 0, m1 = 0, m2 = 0;
    if (!PickRegio(regio) || !AskPeriod(year, m1, m2)) return false;
    const bool result = RunAll(regio, year, m1, m2);
    Refresh(QWMO, QReg);
    return result;
}

bool TFWMO_GenDecl::GenereerOpdr(db::Dataset& QWMO, db::Dataset& QReg) {
    int regio = 0, year = 0, m1 = 0, m2 = 0;
    if (!PickRegio(regio)) return false;
    if (!FSelectOpdrachtgever) FSelectOpdrachtgever = new TFSelectOpdrachtgever;
    // A choice of 0 means that no commissioner was picked. It must not go on to the run, where 0
    // in the indication query stands for all of them.
    const int opdr = FSelectOpdrachtgever->Select();
    if (opdr == 0 || !AskPeriod(year, m1, m2)) return false;
    const bool result = RunOpdr(regio, opdr, year, m1, m2);
    Refresh(QWMO, QReg);
    return result;
}

// Region, clients and period are asked from left to right, because the client selection needs the
// region; the chosen clients are passed on as a list of idents.
bool TFWMO_GenDecl::GenereerClient(db::Dataset& QWMO, db::Dataset& QReg) {
    int regio = 0, year = 0, m1 = 0, m2 = 0;
    QList<int> clients;
    if (!PickRegio(regio) || !ClientPicker().SelectRegioClients(9, regio, clients) || !AskPeriod(year, m1, m2))
        return false;
    const bool result = RunClients(regio, clients, year, m1, m2);
    Refresh(QWMO, QReg);
    return result;
}

// Asks for a client only: region, month and age group come from the selected declaration. The
// services are not asked either, so OZL and OMD apply as they stand on the object.
bool TFWMO_GenDecl::GenereerRegel(db::Dataset& QWMO, db::Dataset& QReg) {
    const int wmoId = IdentOf(QWMO);
    if (wmoId == 0) return false;
    const int client = ClientPicker().SelectOnlyInRegio(0, QWMO.FieldByName(QStringLiteral("Regio_Id")).AsInteger());
    if (client == 0) return false;
    const bool result = RunRegel(wmoId, client);
    Refresh(QWMO, QReg);
    return result;
}

// No dialog at all: clients, region and month follow from the selected declaration, and OZL and
// OMD apply as they stand.
bool TFWMO_GenDecl::GenereerAfkeur(db::Dataset& QWMO, db::Dataset& QReg) {
    const int wmoId = IdentOf(QWMO);
    if (wmoId == 0) return false;
    const bool result = RunAfkeur(wmoId);
    Refresh(QWMO, QReg);
    return result;
}

// Needs both a selected declaration and a selected line. The result is false whether or not a
// credit was made, as RunCrediet tells the user the outcome itself.
bool TFWMO_GenDecl::GenereerCrediet(db::Dataset& QWMO, db::Dataset& QReg) {
    const int wmoId = IdentOf(QWMO);
    const int regId = IdentOf(QReg);
    if (wmoId == 0 || regId == 0) return false;
    RunCrediet(wmoId, regId);
    Refresh(QWMO, QReg);
    return false;
}

// The declarations are refreshed first and the cursor put on the one the last run recorded, and
// only then are the lines refreshed. With lastWMOId_ at 0 the cursor is left where the refresh put
// it.
void TFWMO_GenDecl::Refresh(db::Dataset& QWMO, db::Dataset& QReg) {
    TFData::ReFresh(QWMO);
    if (lastWMOId_ != 0 && QWMO.Active()) QWMO.Locate(QStringLiteral("Ident"), lastWMOId_);
    TFData::ReFresh(QReg);
}

// --- Lock, progress and failure handling --------------------------------------------------------

bool TFWMO_GenDecl::Guarded(const QString& Where, const QString& Title, const std::function<void()>& Work,
                            bool SayNothingFound) {
    // The progress window pumps events: a second start from the same workstation is refused.
    if (running_ || ui::Progress::Busy() || !FData) return false;
    // Set before the claim is asked, so that events handled from here on cannot start a second
    // run; each way out below clears it again.
    running_ = true;
    // A fresh holder name for each run, so that renewing and releasing can touch only the claim
    // this run took itself.
    claim_ = QUuid::createUuid().toString(QUuid::WithoutBraces);
    bool locked = false;
    try {
        const db::Result r =
            FData->DBConnection.Execute(kDeclClaim.arg(kClaimSeconds), {{QStringLiteral("Houder"), claim_}});
        // The claim's UPDATE matches its row only when it is free or has run out. One affected row
        // therefore means that this run holds it, and none means that another still does.
        locked = !r.failed && r.affectedRows == 1;
    } catch (const std::exception& e) {
        // Refused (on a cluster also: another node's claim of the same moment won): not ours.
        FData->SysLog(1, Where + QStringLiteral(": ") + WmoGenRunWhat(e));
    }
    // KeepClaim measures the age of the claim from here.
    claimRenewed_.start();
    // Nothing has been started yet, so clearing these two is enough to let the user try again
    // later.
    if (!locked) {
        running_ = false;
        claim_.clear();
        WmoGenRunSay(LockedText(), 0);
        return false;
    }
    // All state of one run lives in this local object. run_ points to it only while the run lasts,
    // so the methods that use run_ without a check may be called only from within Work or the
    // commit after it.
    Run run;
    run.QInd.SetConnection(&FData->DBConnection);
    run.QWork.SetConnection(&FData->DBConnection);
    run_ = &run;
    if (!FProgress) FProgress = new TFProgress;
    FProgress->Start(100, Title);
    bool failed = false;
    QString failure;
    // Work reports trouble by throwing. The failure is kept and not shown yet, because the commit,
    // the end of the progress window and the release of the claim have to come first.
    try {
        Work();
    } catch (const std::exception& e) {
        failed = true;
        failure = WmoGenRunWhat(e);
    }
    // What a run over all parties still holds: all of it, or the parties before a failure.
    try {
        CommitRun();
    } catch (const std::exception& e) {
        const QString what = WmoGenRunWhat(e);
        // The first failure is the one shown. A different one from the commit goes to the log
        // only, and the same text twice is not logged again.
        if (!failed) {
            failed = true;
            failure = what;
        } else if (what != failure) {
            FData->SysLog(1, Where + QStringLiteral(": ") + what);
        }
    }
    // CommitRun raises TxLost just before it commits and lowers it after success, so it is still
    // true here only if the commit itself failed. It decides which of the two endings the error
    // text gets.
    const bool lost = run.TxLost;
    // A commit that threw leaves the transaction object set; it is dropped here, before the claim
    // is given back over the same connection.
    run.Tx.reset();
    FProgress->Stop();
    run_ = nullptr;
    // Kept after the run object is gone, for Refresh to find the declaration again.
    lastWMOId_ = run.WMOId;
    try {
        FData->DBConnection.Execute(kDeclRelease, {{QStringLiteral("Houder"), claim_}});
    } catch (const std::exception& e) {
        // Not given back: it runs out by itself.
        FData->SysLog(1, Where + QStringLiteral(": ") + WmoGenRunWhat(e));
    }
    claim_.clear();
    running_ = false;
    FData->FlushDeferredLog();
    // A failed run returns here, so it shows one message and neither the text about nothing found
    // nor the one about a remark.
    if (failed) {
        FData->SysLog(1, Where + QStringLiteral(": ") + failure);
        WmoGenRunSay(QStringLiteral("Het genereren van de declaratie is afgebroken: ") + failure +
                         (lost ? QStringLiteral("\rWat deze run nog niet had opgeslagen is niet bewaard; genereer de "
                                                "declaratie opnieuw voor de cliënten die nog niet gedeclareerd zijn.")
                               : QStringLiteral("\rWat al gedeclareerd was blijft bewaard; de laatste cliënt is niet "
                                                "gedeclareerd.")),
                     1);
        return false;
    }
    // DeclaratieFound is set when a header is made or when a run adds to an existing declaration.
    // The credit run passes false for SayNothingFound, because it has messages of its own.
    if (SayNothingFound && !run.DeclaratieFound) WmoGenRunSay(QStringLiteral("Geen geldige declaraties gevonden."), 2);
    if (run.Opm) WmoGenRunSay(QStringLiteral("Er is een Opmerking gegenereerd bij deze declaratie (zie tabblad Opmerkingen)."), 0);
    return run.Opm;
}

// Sets the month that the headers and the indication query use. For February 2024 it runs from 1
// February 00:00 to 29 February 23:59:59.999; going back one day from the next month takes care of
// the length of the month.
void TFWMO_GenDecl::SetMonth(int Year, int Month) {
    run_->Year = Year;
    run_->Month = Month;
    const QDate first(Year, Month, 1);
    run_->MonthStart = QDateTime(first, QTime(0, 0));
    run_->MonthEnd = QDateTime(first.addMonths(1).addDays(-1), QTime(23, 59, 59, 999));
}

// Both ends are included and lie in the same year: 3 to 5 gives March, April and May, and 3 to 3
// gives March alone.
void TFWMO_GenDecl::DoMonths(int Year, int FromMonth, int ToMonth, const std::function<void()>& MonthWork) {
    for (int m = FromMonth; m <= ToMonth; ++m) {
        SetMonth(Year, m);
        MonthWork();
    }
}

// --- The runs -----------------------------------------------------------------------------------

bool TFWMO_GenDecl::RunAll(int RegioId, int Year, int FromMonth, int ToMonth) {
    return Guarded(QStringLiteral("<TFWMO_GenDecl.GenereerAll>"), QStringLiteral("Genereer JW-declaraties voor jeugd..."),
                   [&] {
                       run_->RegioId = RegioId;
                       // No party's failure is caught within the run: it stops the run, which
                       // commits the parties before it.
                       run_->InOne = true;
                       // The waiting marks' table of this session; without it (a login that may
                       // not make one) each party writes its own marks. In memory, outside the
                       // transaction: what a savepoint takes back is taken out of it by batch.
                       try {
                           // The table may still hold marks from an earlier run in this session,
                           // so it is emptied as well. Only when both statements succeed does the
                           // run collect its marks there; a failure is logged and the run goes on.
                           const db::Result made = FData->DBConnection.Execute(MarksTableSql());
                           run_->MarksTable = !made.failed && !FData->DBConnection.Execute(
                                                                    QStringLiteral("delete from decl_marks")).failed;
                       } catch (const std::exception& e) {
                           FData->SysLog(1, QStringLiteral("<TFWMO_GenDecl.GenereerAll>: ") + WmoGenRunWhat(e));
                       }
                       for (const bool jeugd : {true, false}) {
                           // Youth and adults are separate passes, each with its own value of
                           // Volwassen in the query and in the headers; a group that was not
                           // ticked is skipped.
                           if (jeugd ? !Jeugd : !Volwassen) continue;
                           run_->IsJeugd = jeugd;
                           QList<int> parties;
                           // The idents are copied into a list first, so QWork is free again
                           // before the months start.
                           Read(run_->QWork, QStringLiteral("Select Ident from opdrachtgevers order by Ident"), {});
                           for (run_->QWork.First(); !run_->QWork.Eof(); run_->QWork.Next())
                               parties << run_->QWork.FieldByName(QStringLiteral("Ident")).AsInteger();
                           // The month's rows of all parties in one query, declared party by party.
                           DoMonths(Year, FromMonth, ToMonth, [&] {
                               ReadAllParties();
                               // A client of 0 means all clients of the party. Parties without
                               // rows in this month cost only a change of filter in
                               // IndicationRows.
                               for (int opdr : parties) Generate(opdr, 0);
                           });
                       }
                   },
                   true);
}

bool TFWMO_GenDecl::RunOpdr(int RegioId, int OpdrId, int Year, int FromMonth, int ToMonth) {
    return Guarded(QStringLiteral("<TFWMO_GenDecl.GenereerOpdr>"), QStringLiteral("Genereer WMO/JW-declaraties..."),
                   [&] {
                       run_->RegioId = RegioId;
                       for (const bool jeugd : {true, false}) {
                           if (jeugd ? !Jeugd : !Volwassen) continue;
                           run_->IsJeugd = jeugd;
                           // Nothing is read ahead here: IndicationRows runs its own query for
                           // this commissioner each month, with 0 for all clients.
                           DoMonths(Year, FromMonth, ToMonth, [&] { Generate(OpdrId, 0); });
                       }
                   },
                   true);
}

bool TFWMO_GenDecl::RunClients(int RegioId, const QList<int>& Clients, int Year, int FromMonth, int ToMonth) {
    return Guarded(QStringLiteral("<TFWMO_GenDecl.GenereerClient>"), QStringLiteral("Genereer JW-declaraties voor jeugd..."),
                   [&] {
                       run_->RegioId = RegioId;
                       for (const bool jeugd : {true, false}) {
                           if (jeugd ? !Jeugd : !Volwassen) continue;
                           run_->IsJeugd = jeugd;
                           // An empty choice does no work, since ClientList needs at least one
                           // client to build its statement; the run then ends with the message
                           // that nothing was found.
                           DoMonths(Year, FromMonth, ToMonth, [&] {
                               if (!Clients.isEmpty()) ClientList(Clients);
                           });
                       }
                   },
                   true);
}

QString TFWMO_GenDecl::NotAddedText() {
    return QStringLiteral("Deze declaratie is al ingediend; er kan geen cliënt meer aan toegevoegd worden. Genereer een "
                          "nieuwe declaratie voor de cliënt.");
}

bool TFWMO_GenDecl::RunRegel(int WMOId, int ClientId) {
    return Guarded(QStringLiteral("<TFWMO_GenDecl.GenereerRegel>"), QStringLiteral("Genereer WMO/JW-declaraties..."),
                   [&] {
                       // The header supplies everything the period dialog would otherwise give. A
                       // declaration that no longer exists ends the run without lines.
                       if (!Read(run_->QWork,
                                 QStringLiteral("select Regio_Id, Opdr_Id, Volwassen, Year, Period, Status from wmo "
                                                "where Ident=:Id"),
                                 {{QStringLiteral("Id"), WMOId}}))
                           return;
                       // Only a declaration not yet sent takes more lines: a sent one is the
                       // commissioner's, and an added line would never be claimed or answered.
                       if (run_->QWork.FieldByName(QStringLiteral("Status")).AsInteger() != 0) {
                           WmoGenRunSay(NotAddedText(), 1);
                           run_->DeclaratieFound = true;  // told already
                           return;
                       }
                       const int opdr = run_->QWork.FieldByName(QStringLiteral("Opdr_Id")).AsInteger();
                       // Both must be known, because in the indication query a 0 for either would
                       // widen the run to all clients or all commissioners.
                       if (ClientId == 0 || opdr == 0) return;
                       run_->RegioId = run_->QWork.FieldByName(QStringLiteral("Regio_Id")).AsInteger();
                       // The header stores the opposite flag: Volwassen 0 is a youth declaration.
                       run_->IsJeugd = run_->QWork.FieldByName(QStringLiteral("Volwassen")).AsInteger() == 0;
                       SetMonth(run_->QWork.FieldByName(QStringLiteral("Year")).AsInteger(),
                                run_->QWork.FieldByName(QStringLiteral("Period")).AsInteger());
                       run_->WMOId = WMOId;
                       // Entered as if this run had made the header, so GetDeclHeader finds it
                       // under the key of this party and month and adds the lines to the existing
                       // declaration instead of inserting a new one. Region, month and age group
                       // have to be set before the key is built.
                       run_->Headers.insert(run_->HeaderKey(opdr), WMOId);
                       // The declaration exists already, so the message that nothing was found
                       // stays away even when the client yields no line.
                       run_->DeclaratieFound = true;
                       GenerateOpdr(opdr, ClientId);
                   },
                   true);
}

// Declares again the clients that have a line with an error in this declaration. Its header is not
// entered in Headers, so new lines go to a header made by GetDeclHeader and not to the rejected
// one.
bool TFWMO_GenDecl::RunAfkeur(int WMOId) {
    return Guarded(QStringLiteral("<TFWMO_GenDecl.GenereerAfkeur>"), QStringLiteral("Genereer WMO/JW-declaraties..."),
                   [&] {
                       QList<int> clients;
                       // The clients are copied out before QWork is used again for the header
                       // below.
                       Read(run_->QWork,
                            QStringLiteral("select distinct Client_Id from wmoreg where WMO_Id=:Id and Error<>0 order by Client_Id"),
                            {{QStringLiteral("Id"), WMOId}});
                       for (run_->QWork.First(); !run_->QWork.Eof(); run_->QWork.Next())
                           clients << run_->QWork.FieldByName(QStringLiteral("Client_Id")).AsInteger();
                       // Ends the run without a header, so the user is told that nothing was
                       // found.
                       if (clients.isEmpty()) return;
                       if (!Read(run_->QWork,
                                 QStringLiteral("select Regio_Id, Volwassen, Year, Period from wmo where Ident=:Id"),
                                 {{QStringLiteral("Id"), WMOId}}))
                           return;
                       run_->RegioId = run_->QWork.FieldByName(QStringLiteral("Regio_Id")).AsInteger();
                       run_->IsJeugd = run_->QWork.FieldByName(QStringLiteral("Volwassen")).AsInteger() == 0;
                       SetMonth(run_->QWork.FieldByName(QStringLiteral("Year")).AsInteger(),
                                run_->QWork.FieldByName(QStringLiteral("Period")).AsInteger());
                       ClientList(clients);
                   },
                   true);
}

// Finds which commissioners the clients have indications with in the current month and declares
// each pair of client and commissioner apart. The list may not be empty, as "in ()" is not valid
// SQL; both callers see to that.
void TFWMO_GenDecl::ClientList(const QList<int>& Clients) {
    QStringList binds;
    db::Params params{{QStringLiteral("B"), run_->MonthStart.date()}, {QStringLiteral("E"), run_->MonthEnd.date()}};
    // Each client gets a bound name of its own: for clients 12 and 40 the condition becomes "in
    // (:C0,:C1)" with C0 = 12 and C1 = 40.
    for (int i = 0; i < Clients.size(); ++i) {
        binds << QStringLiteral(":C%1").arg(i);
        params.push_back({QStringLiteral("C%1").arg(i), Clients[i]});
    }
    // A query of its own, because GenerateOpdr refills the run's QInd while this one is still
    // being walked.
    db::Query q(&FData->DBConnection);
    // An indication counts when it overlaps the month: it begins on or before the last day and
    // ends on or after the first. The smallest Volwassen only sets the order; pairs of the other
    // age group come back too and drop out in ReadIndications, which filters on the pass.
    Read(q,
         QStringLiteral("select Opdr_Id, Client_Id, min(Volwassen) as Volwassen from indhistory where Deleted=0 and "
                        "Budget=0 and ZinPGB in (0, 6) and BeginDate<=:E and EndDate>=:B and Client_Id in (") +
             binds.join(u',') + QStringLiteral(") group by Client_Id, Opdr_Id order by Volwassen, Opdr_Id, Client_Id"),
         params);
    for (q.First(); !q.Eof(); q.Next()) {
        const int opdr = q.FieldByName(QStringLiteral("Opdr_Id")).AsInteger();
        // Must be skipped: further on, 0 means every commissioner, and the client would be
        // declared for all of them at once.
        if (opdr == 0) continue;
        const int client = q.FieldByName(QStringLiteral("Client_Id")).AsInteger();
        // One party's failure is logged and shown; the list goes on with the next.
        try {
            GenerateOpdr(opdr, client);
        } catch (const std::exception& e) {
            FData->FlushDeferredLog();
            FData->SysLog(1, QStringLiteral("<TFWMO_GenDecl.GenerateOpdr>: ") + WmoGenRunWhat(e));
            WmoGenRunSay(QStringLiteral("De declaratie van cliënt ") + QString::number(client) +
                    QStringLiteral(" is niet aangemaakt: ") + WmoGenRunWhat(e),
                1);
        }
    }
}

// A ClientId of 0 takes all clients of the party. Within RunAll the rows come from the month
// already read; elsewhere they are queried for this party.
void TFWMO_GenDecl::Generate(int OpdrId, int ClientId) { IndicationRows(OpdrId, ClientId); }

void TFWMO_GenDecl::GenerateOpdr(int OpdrId, int ClientId) { IndicationRows(OpdrId, ClientId); }

// Commits what the run holds in its long transaction, after writing the marks that still wait.
// Without such a transaction it does nothing, so it may be called at any point between parties. A
// refused batch is reported only after the commit, so the parties before it are kept.
void TFWMO_GenDecl::CommitRun() {
    Run& r = *run_;
    if (!r.Tx) return;
    std::exception_ptr refused;
    try {
        FlushMarks();
    } catch (...) {
        // What came before the refused batch is committed; a flush that could not tell has
        // rolled the whole back, and the commit says so.
        refused = std::current_exception();
    }
    r.TxLost = true;
    // If this throws, TxLost stays true and the transaction object stays set, which is how Guarded
    // knows that the work was not stored.
    r.Tx->Commit();
    r.Tx.reset();
    r.TxLost = false;
    if (refused) std::rethrow_exception(refused);
}

// Writes the waiting marks of all batches with one update and compares the number of rows changed
// with the number of marks. If they differ, it looks for the first batch at fault, takes back that
// batch and all after it, writes the earlier ones again and throws. A return without a throw
// therefore means that all marks are in or that the transaction was already gone.
void TFWMO_GenDecl::FlushMarks() {
    Run& r = *run_;
    if (r.Waiting.empty()) return;
    db::Connection& c = FData->DBConnection;
    // Taken out of the run before anything can fail, so a later flush does not try the same marks
    // again.
    const std::vector<Run::WaitingMarks> waiting = std::move(r.Waiting);
    r.Waiting.clear();
    // Gone with the link or rolled back by the server: so are the lines, and the commit tells.
    if (!c.InTransaction() || c.TransactionFailed()) return;
    const QString& apply = ApplyMarksSql();
    const QString clear = QStringLiteral("delete from decl_marks");
    // Adds up the marks of the batches that the given test lets through. With batches of 3, 5 and
    // 2 marks the joint update must change 10 rows; if it changes 9, one registration no longer
    // matches its mark.
    const auto marksOf = [&waiting](const auto& counts) {
        qint64 n = 0;
        for (const Run::WaitingMarks& w : waiting)
            if (counts(w)) n += qint64(w.read.size());
        return n;
    };
    // Anything else that goes wrong here leaves lines whose marks may be missing: the whole goes
    // back, and the commit tells that it was not kept.
    const auto giveUp = [&c] {
        // Used while another error is on its way up, so a failing rollback is swallowed and does
        // not replace that error.
        try {
            c.Rollback();
        } catch (...) {
        }
    };
    try {
        // A registration changed on another workstation since its batch read it matches no mark:
        // the update goes back to here, and each batch is tried on its own to find whose it was.
        if (!c.SendAhead(QStringLiteral("SAVEPOINT decl_flush"))) throw std::runtime_error("De declaratie kon niet bijgewerkt worden.");
        // A mark that finds no matching row makes the count too low, without any error from the
        // database; this comparison is the only thing that shows it.
        if (gendecl::WriteRows(apply, {}).affectedRows == marksOf([](const auto&) { return true; })) {
            // Applied: tried again batch by batch, the marks would no longer match their rows.
            try {
                gendecl::WriteRows(clear, {});
            } catch (...) {
                giveUp();
                throw;
            }
            return;
        }
        // The joint update did change the rows that matched, and they must be put back first,
        // since the batches tried one by one below have to find their rows as they were read.
        if (c.Execute(QStringLiteral("ROLLBACK TO SAVEPOINT decl_flush")).failed) {
            giveUp();
            throw std::runtime_error("De declaratie kon niet bijgewerkt worden.");
        }
    } catch (...) {
        // With the transaction gone there is nothing left to sort out by batch, so the error goes
        // up. If it still stands, the error falls through to the loop, which finds the batch that
        // caused it.
        if (!c.InTransaction() || c.TransactionFailed()) {
            giveUp();
            throw;
        }
    }
    // Which batch was refused or met a changed registration: each on its own, in the run's order.
    for (const Run::WaitingMarks& w : waiting) {
        // Stays empty when the update ran but changed too few rows; the two cases get a different
        // text at the end.
        std::exception_ptr refusal;
        try {
            // Only the marks of this batch are applied. A full count leaves them written and goes
            // on to the next batch.
            const db::Result done = gendecl::WriteRows(apply + QStringLiteral(" where m.B = ") + QString::number(w.batch), {});
            if (done.affectedRows == qint64(w.read.size())) continue;
        } catch (...) {
            refusal = std::current_exception();
        }
        // Say batches 4, 5 and 6 wait and 5 is at fault. Going back to decl_marks_5 undoes the
        // lines of 5 and 6 and also the marks just written for 4; the marks from 5 on are deleted
        // from the table, 4 is applied once more, and the run continues from the state before 5.
        QString changed;
        try {
            // Back to where the batch began: its lines and marks and all after them, the marks
            // written just now too; then the batches before it once more.
            if (c.Execute(QStringLiteral("ROLLBACK TO SAVEPOINT decl_marks_") + QString::number(w.batch)).failed)
                throw std::runtime_error("De declaratie kon niet bijgewerkt worden.");
            // Looked up after the step back and before the marks are deleted, and only for a count
            // that fell short; a refusal brings its own text.
            if (!refusal) changed = ChangedElsewhereText(w.read);
            // Rolling back to the savepoint does not empty this table, so the marks of the batches
            // taken back are removed by number; otherwise the next statement would apply marks
            // whose lines are gone.
            gendecl::WriteRows(QStringLiteral("delete from decl_marks where B >= ") + QString::number(w.batch), {});
            // The batches before it matched a moment ago and their rows are still held by this
            // transaction.
            if (gendecl::WriteRows(apply, {}).affectedRows != marksOf([&w](const auto& o) { return o.batch < w.batch; }))
                throw std::runtime_error("De declaratie kon niet bijgewerkt worden.");
            // The marks of the earlier batches are now in the registrations; left in the table
            // they would be counted again at the next flush.
            gendecl::WriteRows(clear, {});
        } catch (...) {
            giveUp();
            throw;
        }
        // The headers made from this batch on went with the rollback. The run returns to the
        // values stored with the batch, so that no line can be hung on a header that no longer
        // exists.
        r.Headers = w.headers;
        r.WMOId = w.wmoId;
        r.DeclaratieFound = w.found;
        // Thrown although the transaction is sound again, to stop the run; CommitRun catches it,
        // commits the earlier batches and passes it on.
        if (refusal) std::rethrow_exception(refusal);
        throw std::runtime_error(changed.toStdString());
    }
    // Refused together, each went on its own.
    try {
        gendecl::WriteRows(clear, {});
    } catch (...) {
        giveUp();
        throw;
    }
}

void TFWMO_GenDecl::KeepClaim() {
    // Between parties: what the run holds is committed once it has been open long enough.
    if (run_ && run_->Tx && run_->TxOpen.elapsed() >= RunCommitMs) CommitRun();
    // There is no claim outside a run, and a recent renewal still holds. A timer that is not valid
    // counts as due.
    if (claim_.isEmpty() || (claimRenewed_.isValid() && claimRenewed_.elapsed() < kClaimRenewMs)) return;
    // A renewal inside the run's transaction would show only at its commit.
    if (run_) CommitRun();
    // A failure is no reason to stop the run: at worst another workstation starts beside it once
    // the claim ran out.
    try {
        // The timer restarts only after the statement has gone through, so after an exception the
        // next call tries again.
        FData->DBConnection.Execute(kDeclRenew.arg(kClaimSeconds), {{QStringLiteral("Houder"), claim_}});
        claimRenewed_.start();
    } catch (const std::exception& e) {
        FData->SysLog(1, QStringLiteral("<TFWMO_GenDecl.KeepClaim>: ") + WmoGenRunWhat(e));
    }
}

// --- The indication query and its rows ----------------------------------------------------------

bool TFWMO_GenDecl::ReadIndications(int OpdrId, int ClientId) {
    // The values are the program's own numbers and dates, written as literals: the statement comes
    // back in the text protocol, whose cells go into the rows as they are.
    const auto select = [&](int product) {
        // Product 0 is OZL and product 6 is OMD. The number serves both as the product column of
        // the result and as the value that ZinPGB must have.
        const bool ozl = product == 0;
        const QString service = ozl ? QStringLiteral("zin") : QStringLiteral("omd");
        // Arg fills the lowest number still open, so the calls below have to stay in the order %1
        // to %9. An indication is taken when it overlaps the month, and the part "or %6=0" makes
        // commissioner 0 mean all of them.
        QString sql = QStringLiteral(
                          "select %1 as product, cl.Ident as clIdent, cl.BSN as Bsn, cl.GebDatum as Gebdatum, cl.Geslacht, "
                          "cl.GebNaam, '' as Voorvoegsel, cl.NaamPartner, cl.VoorvoegselPartner, cl.AchterNaam as Achternaam, "
                          "cl.AchterNaamTV as AchternaamTV, cl.Voorletters, cl.PostCode as Postcode, cl.HuisNr, cl.HuisNrToev, "
                          "cl.Straatnaam, cl.Woonplaats, cl.%2 as pService, cl.Regio_Id, if(cl.Overleden<>0, 1, 0) as Overleden, "
                          "s.Status, ind.Ident as IndIdent, ind.Client_Id, ind.Opdr_Id, ind.BeginDate, ind.EndDate, ind.ZinPGB, "
                          "ind.UrenBB, ind.O_Ident, ind.BB_Ident, ind.Weken, ind.Vol, ind.BudgetUren, ind.ProdCode, "
                          "ind.ToewijzingNummer, ind.ProdCat, ind.Aantal, ind.Frequentie, ind.Eh, ind.Volume, ind.twStatus, "
                          "ind.StartDecl_Id, ind.EindDecl_Id, ind.StartDeclPerc, ind.EindDeclPerc, ind.twGestart, ind.Decl_Ind, "
                          "op.Naam as opdrNaam, op.GemCode, coalesce(os.ReisTijdDeclareren, 0) as ReisTijdDeclareren, "
                          "coalesce(os.IndirecteTijdDecl, 0) as IndirecteTijdDecl, %3 as Volwassen "
                          "from clienten cl join %4 s on s.Client_Id=cl.Ident join indhistory ind on ind.Client_Id=cl.Ident "
                          "join opdrachtgevers op on op.Ident=ind.Opdr_Id left join ondersteuning os on ind.O_Ident=os.Ident "
                          "where ind.Deleted=0 and ind.Budget=0 and cl.Regio_Id=%5 and ind.twStatus not in (0, 1, 2, 8) "
                          "and cl.%2<>0 and ind.ZinPGB=%1 and (ind.Opdr_Id=%6 or %6=0) and ind.BeginDate<='%7' "
                          "and ind.EndDate>='%8' and ind.Volwassen=%9")
                          .arg(product)
                          .arg(ozl ? QStringLiteral("pZin") : QStringLiteral("pOMD"))
                          .arg(ozl ? QStringLiteral("coalesce(os.Volwassen, ind.Volwassen)") : QStringLiteral("ind.Volwassen"))
                          .arg(service)
                          .arg(run_->RegioId)
                          .arg(OpdrId)
                          .arg(run_->MonthEnd.date().toString(Qt::ISODate), run_->MonthStart.date().toString(Qt::ISODate))
                          .arg(run_->IsJeugd ? 0 : 1);
        // May simply be added at the end because the where clause is the last part of each select.
        if (ClientId != 0) sql += QStringLiteral(" and cl.Ident=") + QString::number(ClientId);
        return sql;
    };
    // With neither service on, the text would be an order clause without a select; the callers
    // check for that before they come here.
    QStringList parts;
    if (OZL) parts << select(0);
    if (OMD) parts << select(6);
    // The order applies to both selects together and keeps the rows of a client next to each
    // other, with the two services mixed by indication.
    return Read(run_->QInd, parts.join(QStringLiteral(" Union ")) + QStringLiteral(" order by Achternaam, clIdent, IndIdent"),
                {});
}

void TFWMO_GenDecl::ReadAllParties() {
    // A client may come back in this pass (another month, or as an adult after the youth pass):
    // it reads its registrations with the marks of the pass before.
    FlushMarks();
    db::Query& q = run_->QInd;
    // Off until the new month is fully ready, so that after a failure halfway no party is served
    // from a half prepared set.
    run_->PartiesRead = false;
    // The filter still stands on the last party of the month before; it has to go before the query
    // is filled and walked as a whole.
    q.SetFilterKey(QString(), {});
    q.SetFiltered(false);
    if (!OZL && !OMD) return;
    ReadIndications(0, 0);
    StartRows(q.RecordCount());
    // Comes before the filter is switched on, as it has to see the rows of all parties. The
    // progress just set also covers them all, so the bar runs once per month and not once per
    // party.
    PrefetchParties();
    // Each party's rows in the order of the query: the key's index keeps the rows' order.
    q.SetFilterKey(QStringLiteral("Opdr_Id"), 0);
    // The key starts at 0; IndicationRows sets it to one party after the other.
    q.SetFiltered(true);
    run_->PartiesRead = true;
}

// The month's registrations and declared quantities of every party's batch in one read, when no
// client has rows at two parties (a party then never sees what another party's batch changes).
void TFWMO_GenDecl::PrefetchParties() {
    // Walks the month once to divide clients and indications over the parties, lets LoadBatch read
    // for all of them together, and then deals the result out again. An early return leaves
    // Prefetched empty, and each party then goes without data read ahead.
    Run& r = *run_;
    r.Prefetched.clear();
    if (!Batched) return;
    db::Query& q = r.QInd;
    QHash<int, GenBatch> parties;
    // Remember the first party seen for each client and each indication; meeting a second party
    // for either one ends the reading ahead.
    QHash<int, int> partyOfClient, partyOfInd;
    GenBatch all;
    for (q.First(); !q.Eof(); q.Next()) {
        const int opdr = q.FieldByName(QStringLiteral("Opdr_Id")).AsInteger();
        const int client = q.FieldByName(QStringLiteral("clIdent")).AsInteger();
        const int ind = q.FieldByName(QStringLiteral("IndIdent")).AsInteger();
        GenBatch& b = parties[opdr];
        const auto clientAt = partyOfClient.constFind(client);
        if (clientAt == partyOfClient.cend()) {
            partyOfClient.insert(client, opdr);
            all.clients << client;
            b.clients << client;
        } else if (*clientAt != opdr) {
            return;
        }
        const auto indAt = partyOfInd.constFind(ind);
        if (indAt == partyOfInd.cend()) {
            partyOfInd.insert(ind, opdr);
            all.inds << ind;
        } else if (*indAt != opdr) {
            return;
        }
        // Added for every row, also when the indication was seen before: IndicationRows builds its
        // list in the same way and uses this batch only if the two lists are equal.
        b.inds << ind;
    }
    // With a single party, one read for all saves nothing over the read that the party does
    // itself.
    if (parties.size() < 2) return;
    // LoadBatch works on the batch the run points to, so that is the joint one for a moment. The
    // guard clears the pointer on every way out, as the batch is local to this method.
    r.Batch = &all;
    struct Unset {
        Run* run;
        ~Unset() { run->Batch = nullptr; }
    } unset{run_};
    LoadBatch();
    // The rows in byClient are positions in hours, so they are numbered anew for each party: a
    // client whose rows stand at 7 and 8 in the joint list gets 0 and 1 if he is the first of his
    // party.
    for (auto it = parties.begin(); it != parties.end(); ++it) {
        GenBatch& b = it.value();
        for (const int client : std::as_const(b.clients)) {
            const auto rows = all.byClient.constFind(client);
            if (rows == all.byClient.cend()) continue;
            QVector<int>& mine = b.byClient[client];
            for (const int i : *rows) {
                mine.push_back(int(b.hours.size()));
                b.hours.push_back(all.hours[size_t(i)]);
            }
        }
        b.loaded = true;
    }
    // The first part of the key is the indication, and that tells which party the declared
    // quantity belongs to.
    for (auto it = all.declared.cbegin(); it != all.declared.cend(); ++it)
        parties[partyOfInd.value(it.key().first)].declared.insert(it.key(), it.value());
    // Handed over only when complete; an exception before this point leaves the run without data
    // read ahead and not with part of it.
    r.Prefetched = std::move(parties);
}

// Starts a new count for the bar: per month in a run over all parties, per query in the other
// runs.
void TFWMO_GenDecl::StartRows(int Rows) {
    run_->RowsToDo = Rows;
    run_->RowsDone = 0;
}

void TFWMO_GenDecl::RowDone() {
    Run& r = *run_;
    ++r.RowsDone;
    // With 3 of 8 rows done this gives 37. The smaller of the two counts keeps it from passing
    // 100, the wide type keeps the product from overflowing, and a pass without rows counts as
    // complete.
    const int shown = r.RowsToDo > 0 ? int(qint64(std::min(r.RowsDone, r.RowsToDo)) * 100 / r.RowsToDo) : 100;
    if (shown == r.Shown || !FProgress) return;
    // A repaint of the bar costs about as much as planning a party's rows: at most one in a
    // blink, and the last one of a pass always.
    if (r.ShownAt.isValid() && r.ShownAt.elapsed() < kProgressRepaintMs && r.RowsDone < r.RowsToDo) return;
    r.Shown = shown;
    r.ShownAt.start();
    FProgress->SetPosition(shown);
}

// Declares the rows of one party, or of one client at that party, for the current month. The rows
// come from the month already read or from a query of its own; they are gathered into a batch,
// planned one by one and written at the end.
void TFWMO_GenDecl::IndicationRows(int OpdrId, int ClientId) {
    // Comes first because it may commit the run's transaction, which has to happen between parties
    // and not halfway through a batch.
    KeepClaim();
    if (!OZL && !OMD) return;
    db::Query& q = run_->QInd;
    // Only a full party can be served from the month read in advance; a request for a single
    // client runs the query.
    if (run_->PartiesRead && ClientId == 0 && OpdrId != 0) {
        q.SetFilterKey(QStringLiteral("Opdr_Id"), OpdrId);
        if (q.IsEmpty()) return;
    } else {
        // The query below replaces the rows of all parties, so the filter is removed and the later
        // parties no longer count on them.
        if (run_->PartiesRead) {
            q.SetFilterKey(QString(), {});
            q.SetFiltered(false);
            run_->PartiesRead = false;
        }
        if (!ReadIndications(OpdrId, ClientId)) return;
        StartRows(q.RecordCount());
    }
    // The rows are declared as a batch: read together, written together.
    GenBatch batch;
    // The set keeps a client from being listed twice, while the list keeps the order of the rows;
    // that order matters for the comparison with the batch read ahead.
    QSet<int> clients;
    for (q.First(); !q.Eof(); q.Next()) {
        const int client = q.FieldByName(QStringLiteral("clIdent")).AsInteger();
        if (!clients.contains(client)) {
            clients.insert(client);
            batch.clients << client;
        }
        batch.inds << q.FieldByName(QStringLiteral("IndIdent")).AsInteger();
    }
    if (run_->PartiesRead && ClientId == 0) {
        const auto read = run_->Prefetched.find(OpdrId);
        if (read != run_->Prefetched.end()) {
            // Used only when it was read for exactly the same clients and indications in the same
            // order; otherwise the batch stays unloaded.
            if (read->clients == batch.clients && read->inds == batch.inds) {
                batch = std::move(*read);
                batch.prefetched = true;
            }
            // Removed whether or not it was used: once this party has been declared, the
            // quantities read before it are out of date.
            run_->Prefetched.erase(read);
        }
    }
    // Without batching the pointer stays null, and DeclareRow then writes each row on its own.
    run_->Batch = Batched ? &batch : nullptr;
    // The batch is local, so the pointer has to be cleared on an exception as well.
    struct Unset {
        Run* run;
        ~Unset() { run->Batch = nullptr; }
    } unset{run_};
    for (q.First(); !q.Eof(); q.Next()) {
        DeclareRow(q);
        RowDone();
    }
    // Writes what the rows above left planned. After an exception this is not reached, and
    // DeclareRow has by then written the earlier rows itself.
    WriteBatch(-1, true);
}

// Declares one indication. A time product is planned into the batch if possible; everything else,
// and a time product that PlanTimeProduct turns down, is written at once inside a part of its own.
void TFWMO_GenDecl::DeclareRow(const db::Dataset& Q) {
    // A row without an allocation number is skipped with a message and without an error, so the
    // other rows go on and the bar still counts it.
    if (Q.FieldByName(QStringLiteral("ToewijzingNummer")).AsString().trimmed().isEmpty()) {
        WmoGenRunSay(QStringLiteral("Toerwijzingnummer van Client ") + Q.FieldByName(QStringLiteral("Achternaam")).AsString() +
                QStringLiteral(" is niet gevuld. Declaratie voor deze Client wordt niet aangemaakt!"),
            1);
        return;
    }
    if (GenBatch* batch = run_->Batch) {
        try {
            // True means that the row is now in the batch and nothing more is needed here; false
            // lets it go on to the statement by statement way below.
            if (TFObj_WMO::IsTijdInd(Q.FieldByName(QStringLiteral("Eh")).AsInteger()) && PlanTimeProduct(Q)) return;
        } catch (...) {
            // What the rows before planned is theirs, as when each row wrote its own.
            try {
                WriteBatch();
            } catch (...) {
                // The first failure is the one to report.
            }
            throw;
        }
        // The rows planned so far are written before this one goes statement by statement;
        // what it writes is read again by the rows after it.
        WriteBatch();
        // Makes the batch read its registrations and quantities anew at the next planned row,
        // because the row below changes them.
        batch->loaded = false;
    }
    // The row is one transaction; a failure takes its header back too, so the run forgets it.
    const bool opm = run_->Opm;
    const int wmoId = run_->WMOId;
    const bool found = run_->DeclaratieFound;
    // From here on GetDeclHeader notes the keys of new headers, so the list holds just those made
    // by this row.
    run_->NewKeys.clear();
    // Statements that fail without throwing only raise this counter; comparing it afterwards is
    // how such a failure is still noticed.
    const int failsBefore = FData->FailCount();
    try {
        // Covers the work of this row only. Leaving the block before Keep takes the row back, and
        // the earlier rows stay.
        GenPart part(FData->DBConnection, run_->RunTx(), run_->TxOpen);
        if (TFObj_WMO::IsTijdInd(Q.FieldByName(QStringLiteral("Eh")).AsInteger()))
            DeclareTimeProduct(Q);
        else
            DeclarePeriodProduct(Q);
        // The look-ups log and go on; here any refused statement spoils the row.
        if (FData->FailCount() != failsBefore) throw std::runtime_error("Een opdracht aan de database is mislukt.");
        part.Keep();
    } catch (...) {
        // The inserted headers went with the row. If their keys stayed, the next row for the same
        // party would take an ident that is no longer in the table.
        for (const QString& key : run_->NewKeys) run_->Headers.remove(key);
        run_->NewKeys.clear();
        run_->Opm = opm;
        run_->WMOId = wmoId;
        run_->DeclaratieFound = found;
        throw;
    }
    run_->NewKeys.clear();
}

// Gives the declaration that the lines of this party and month belong to. The first line that
// needs it inserts the header and later ones find it in Headers, so a party without lines gets no
// declaration.
int TFWMO_GenDecl::GetDeclHeader(int OpdrId) {
    const QString key = run_->HeaderKey(OpdrId);
    if (const auto it = run_->Headers.constFind(key); it != run_->Headers.constEnd()) return *it;
    // The calendar month goes into Period, while the column Month gets a fixed 1. RunRegel and
    // RunAfkeur accordingly read the month back from Period.
    Write(QStringLiteral("insert into wmo (Opdr_Id, Regio_Id, VanDatum, TotDatum, Period, Month, Year, DeclDatum, FactNum, "
                         "Volwassen) values (:Opdr, :Regio, :Van, :Tot, :Period, 1, :Year, :Now, '', :Volw)"),
          {{QStringLiteral("Opdr"), OpdrId},
           {QStringLiteral("Regio"), run_->RegioId},
           {QStringLiteral("Van"), run_->MonthStart},
           {QStringLiteral("Tot"), run_->MonthEnd},
           {QStringLiteral("Period"), run_->Month},
           {QStringLiteral("Year"), run_->Year},
           {QStringLiteral("Now"), QDateTime::currentDateTime()},
           {QStringLiteral("Volw"), run_->IsJeugd ? 0 : 1}});
    const int id = FData->GetLastIdent();
    // Without an ident the lines would have no header, so the row fails and DeclareRow takes it
    // back.
    if (id <= 0) throw std::runtime_error("De declaratie kon niet aangemaakt worden.");
    run_->Headers.insert(key, id);
    // Lets DeclareRow forget this header again if the rest of the row fails.
    run_->NewKeys << key;
    run_->DeclaratieFound = true;
    return id;
}

// --- The credit declaration ---------------------------------------------------------------------

int TFWMO_GenDecl::RunCrediet(int WMOId, int RegId) {
    // Set only after the commit; 0 therefore tells the caller that no credit was made, whatever
    // the reason.
    int newId = 0;
    QString amount;
    Guarded(QStringLiteral("<TFWMO_GenDecl.GenereerCrediet>"), QStringLiteral("Genereer WMO/JW-declaraties..."),
            [&] {
                db::Query& q = run_->QWork;
                if (!Read(q, QStringLiteral("select Crediet, WMO_Id from wmoreg where Ident=:Id"), {{QStringLiteral("Id"), RegId}}))
                    throw std::runtime_error("De declaratieregel is niet gevonden.");
                // 0 is an ordinary line, 1 one that has been credited and 2 a credit line itself.
                // The last two are refused with a message and a normal return, so that nothing is
                // credited twice.
                const int crediet = q.FieldByName(QStringLiteral("Crediet")).AsInteger();
                if (crediet == 1) {
                    WmoGenRunSay(QStringLiteral("Deze declaratieregel is al gecrediteerd; er is geen creditdeclaratie aangemaakt."), 0);
                    return;
                }
                if (crediet == 2) {
                    WmoGenRunSay(QStringLiteral("Dit is een creditregel; een creditregel kan niet gecrediteerd worden."), 0);
                    return;
                }
                // The header, the credit line and the marks on the original belong together; an
                // exception before the commit leaves newId at 0.
                db::Transaction transaction(FData->DBConnection);
                // Copies the period, region and commissioner of the original, with the current
                // time as its date and an empty invoice number.
                Write(QStringLiteral("insert into wmo (Regio_Id, Opdr_Id, VanDatum, TotDatum, Period, Year, Month, Volwassen, "
                                     "DeclDatum, FactNum) select Regio_Id, Opdr_Id, VanDatum, TotDatum, Period, Year, Month, "
                                     "Volwassen, :Now, '' from wmo where Ident=:Id"),
                      {{QStringLiteral("Now"), QDateTime::currentDateTime()}, {QStringLiteral("Id"), WMOId}});
                const int id = FData->GetLastIdent();
                if (id <= 0) throw std::runtime_error("De creditdeclaratie kon niet aangemaakt worden.");
                Write(QStringLiteral(
                          "insert into wmoreg (WMO_Id, Client_Id, BSN, GebDatum, Geslacht, GebNaam, Voorvoegsel, AchterNaam, "
                          "AchterNaamTV, Voorletters, NaamPartner, VoorvoegselPartner, PostCode, Huisnr, HuisnrToev, Overleden, "
                          "ToewijzingNummer, ProdCat, BeginDate, EndDate, ProdCode, ProdAantal, Eenheid, Frequentie, "
                          "TijdsEenheidCode, IndBTW, O_Ident, BB_Ident, Ind_Id, Tarief, FactuurBedrag, BTWPerc, BTWBedrag, "
                          "RefNrCredit, Error, ErrorMsg, Crediet) select :New, Client_Id, BSN, GebDatum, Geslacht, GebNaam, "
                          "Voorvoegsel, AchterNaam, AchterNaamTV, Voorletters, NaamPartner, VoorvoegselPartner, PostCode, Huisnr, "
                          "HuisnrToev, Overleden, ToewijzingNummer, ProdCat, BeginDate, EndDate, ProdCode, ProdAantal, Eenheid, "
                          "Frequentie, TijdsEenheidCode, IndBTW, O_Ident, BB_Ident, Ind_Id, -Tarief, -FactuurBedrag, -BTWPerc, "
                          "-BTWBedrag, :Ref, 0, :Msg, 2 from wmoreg where Ident=:Reg"),
                      {{QStringLiteral("New"), id},
                       {QStringLiteral("Ref"), QString::number(WMOId) + u'_' + QString::number(RegId)},
                       {QStringLiteral("Msg"), QStringLiteral("Credietdeclaratie van declaratie ") + QString::number(WMOId) +
                                                   u'/' + QString::number(RegId) + u'.'},
                       {QStringLiteral("Reg"), RegId}});
                // Read directly after the insert, before the calls below can insert something else
                // and change the last ident.
                const int creditLine = FData->GetLastIdent();
                SetCredited(RegId, id, true);
                ResetDeclared(RegId);
                if (AfterLineHook) AfterLineHook(creditLine);
                // The amount is read back from the stored line, after the hook has run, so the
                // message shows what is in the database.
                Read(q, QStringLiteral("select FactuurBedrag from wmoreg where Ident=:Id"), {{QStringLiteral("Id"), creditLine}});
                amount = db::Currency::FromString(q.FieldByName(QStringLiteral("FactuurBedrag")).AsString()).FormatDutch(2);
                transaction.Commit();
                // Filled in after the commit, so neither the message below nor the cursor in
                // Refresh can point to a credit that was not stored.
                newId = id;
                run_->WMOId = id;
            },
            false);
    // Stands after Guarded, when the progress window is closed and the claim has been given back;
    // an open message then holds up no other workstation.
    if (newId != 0)
        WmoGenRunSay(QStringLiteral("Creditdeclaratie ") + QString::number(newId) + QStringLiteral(" is aangemaakt voor €") + amount +
                u'.',
            2);
    return newId;
}
