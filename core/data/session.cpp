// TFSessie: the session row of this run: one live run per user, heartbeat, remote quit, nightly expiry.
#include "core/data/session.h"

#include "core/data/app_info.h"
#include "core/data/data_module.h"
#include "core/data/mess.h"
#include "core/data/user.h"
#include "platform/db/query.h"
#include "platform/sys/machine_id.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

// Keeps one row in the sessies table for this run and uses it to limit a user to one live run.
// StartSessie settles the user's older rows, inserts a new one and starts Timer1; each tick then
// reloads the row, obeys its QuitCmd or expiry, or else writes a sign of life. StopSessie closes
// the row at logout. QSessie is shared by these steps, and CloseSessie and Heartbeat act on
// whichever row it holds, so the right row must be loaded first. The form itself is the dialog
// shown while the connection is down.
TFSessie* FSessie = nullptr;

namespace {

QString SessionWhat(const std::exception& e) { return QString::fromUtf8(e.what()); }

}  // namespace

TFSessie::TFSessie(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFSessie"));
    setWindowTitle(QStringLiteral("De internet verbinding is verbroken!"));
    // Two queries, because QSessie is reloaded all the time while QClone keeps its list of open
    // sessions for IsClone. Neither has a connection yet; the methods set it before use.
    QSessie = new db::Query(this);
    QClone = new db::Query(this);
    // Created here but started only by StartSessie, once there is a row to guard.
    Timer1 = new QTimer(this);
    Timer1->setInterval(TickMs);
    connect(Timer1, &QTimer::timeout, this, &TFSessie::Timer1Timer);

    auto* layout = new QVBoxLayout(this);
    LText = new QLabel(QStringLiteral("Wachten op een internet verbinding..."), this);
    Progress = new QProgressBar(this);
    Progress->setRange(0, 0);  // animated, no end
    BNok = new QPushButton(QStringLiteral("Programma afbreken"), this);
    BNok->setObjectName(QStringLiteral("BNok"));
    layout->addWidget(LText);
    layout->addWidget(Progress);
    layout->addWidget(BNok);
    connect(BNok, &QPushButton::clicked, this, &TFSessie::BNOKClick);
}

void TFSessie::Init(const QStringList& arguments) {
    QClone->SetConnection(&FData->DBConnection);
    bool ok = false;
    // Element 0 is the program path. "7" gives 7; a missing argument, "abc" or "-3" gives 0, which
    // means that this is no extra instance.
    const int id = arguments.value(1).toInt(&ok);
    CloneId = ok && id > 0 ? id : 0;
}

bool TFSessie::IsClone() {
    try {
        if (CloneId <= 0) return false;
        // The list is read once and kept, so sessions opened or closed later are not seen. The
        // flag is set after Open, so a failed attempt is repeated at the next call.
        if (!cloneOpened_) {
            QClone->SetConnection(&FData->DBConnection);
            QClone->SetSQL(QStringLiteral("Select Ident from sessies where App=0 and StopStatus=0"));
            QClone->Open();
            cloneOpened_ = true;
        }
        return QClone->Locate(QStringLiteral("Ident"), CloneId);
    } catch (const std::exception& e) {
        FData->SysLog(1, QStringLiteral("<TFSessie.IsClone>: ") + SessionWhat(e));
        return false;
    }
}

// Leaves all open rows of the user in QSessie, oldest first. The next InsertSessie or ReloadSessie
// replaces that result.
void TFSessie::OpenUserSessies(int UserId) {
    QSessie->SetConnection(&FData->DBConnection);
    // Alive: a sign of life within the last minute, by the server's clock.
    FData->SetSQL(*QSessie,
                  QStringLiteral("Select Ident, (EndTime > NOW() - INTERVAL 1 MINUTE) Alive from sessies "
                                 "where App=0 and StopStatus=0 and User_Id=:User order by Ident"),
                  {{"User", UserId}});
}

void TFSessie::InsertSessie(int UserId) {
    db::Query q(&FData->DBConnection);
    // The name is only informative here: when the lookup fails, the row is written with an empty
    // one.
    QString naam;
    if (FData->SetSQL(q, QStringLiteral("Select CONCAT_WS(' ',Roepnaam,NaamTV,Naam) n from medewerkers where Ident=:Id"),
                      {{"Id", UserId}}) &&
        !q.IsEmpty())
        naam = q.FieldByName(QStringLiteral("n")).AsString();
    // Both times are set to NOW(), so the new row counts as alive at once. A failed insert throws,
    // and StartSessie and SetStopStatus catch and log it.
    if (!FData->ExecSQL(q,
                        QStringLiteral("Insert into sessies (User_Id, Naam, Hardware_Id, App, MajorNr, MinorNr, "
                                       "ReleaseNr, StartTime, EndTime, StartStatus, StopStatus, QuitCmd) values "
                                       "(:User, :Naam, :Hw, 0, :Major, :Minor, :Release, NOW(), NOW(), 1, 0, 0)"),
                        {{"User", UserId},
                         {"Naam", naam},
                         {"Hw", sys::MachineId()},
                         {"Major", orvat::ProgramMajor()},
                         {"Minor", orvat::ProgramMinor()},
                         {"Release", orvat::ProgramRelease()}}))
        throw std::runtime_error("the session row could not be written");
    Ident = int(q.LastInsertId());
    // Puts the new row into QSessie, so that a CloseSessie right after this closes this row and
    // not an older one of the user.
    ReloadSessie(Ident);
}

// With quit set, QuitCmd becomes 3. A run that still owns the row finds this at its next tick and
// starts its countdown.
void TFSessie::CloseRow(int RowId, int Status, bool quit) {
    FData->WriteQuery(QStringLiteral("Update sessies set EndTime=NOW(), StartStatus=2, StopStatus=:Status") +
                          (quit ? QStringLiteral(", QuitCmd=3") : QString()) + QStringLiteral(" where Ident=:Id"),
                      {{"Status", Status}, {"Id", RowId}});
}

// Without a loaded row there is nothing to close, and the call does nothing.
void TFSessie::CloseSessie(int Status) {
    if (!QSessie->Active() || QSessie->IsEmpty()) return;
    CloseRow(QSessie->FieldByName(QStringLiteral("Ident")).AsInteger(), Status, false);
}

bool TFSessie::ReloadSessie(int Id) {
    try {
        QSessie->SetConnection(&FData->DBConnection);
        // ServerNow brings the server's clock along with the row, so expiry does not depend on the
        // clock of this computer.
        QSessie->SetSQL(QStringLiteral("Select *, NOW() ServerNow from sessies where Ident=:Id"));
        QSessie->ParamByName(QStringLiteral("Id")).SetAsInteger(Id);
        QSessie->Open();
        // True means only that the query ran. The row may be missing, so callers also test
        // IsEmpty.
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void TFSessie::Heartbeat() {
    if (!QSessie->Active() || QSessie->IsEmpty()) return;
    // Without an IsIdle callback the run counts as busy. EndTime moves on in both cases, so an
    // idle run stays alive for the check at login.
    const bool idle = IsIdle && IsIdle();
    FData->WriteQuery(QStringLiteral("Update sessies set StartStatus=:Status, EndTime=NOW() where Ident=:Id"),
                      {{"Status", idle ? 0 : 1}, {"Id", QSessie->FieldByName(QStringLiteral("Ident")).AsInteger()}});
}

bool TFSessie::StartSessie(int UserId) {
    try {
        // Stays 0 for a read-only user, who gets no row and no timer; StopSessie then returns at
        // once.
        Ident = 0;
        OpenUserSessies(UserId);
        if (FUser && FUser->IsReadOnly()) {
            FMess->Message(QStringLiteral("In dit account kun je geen wijzigingen aanbrengen in orvat maar alleen "
                                          "gegevens inzien!"),
                           0);
            return true;
        }
        // The rows are copied out first, because InsertSessie loads another row into QSessie.
        QList<QPair<int, bool>> rows;
        if (QSessie->Active())
            for (QSessie->First(); !QSessie->Eof(); QSessie->Next())
                rows.append({QSessie->FieldByName(QStringLiteral("Ident")).AsInteger(),
                             QSessie->FieldByName(QStringLiteral("Alive")).AsBoolean()});
        bool asked = false;
        const bool clone = IsClone();
        for (const auto& [rowId, alive] : rows) {
            if (alive) {
                // An extra instance leaves the live rows of the user alone; rows without a recent
                // sign of life are still closed.
                if (clone) continue;
                // One question covers all live rows. With 5 dead and 8 and 9 alive, 5 is closed at
                // once, the question comes at 8, and answer 6 closes both 8 and 9.
                if (!asked) {
                    asked = true;
                    const int answer = FMess->Message(
                        QStringLiteral("Orvat is al actief met jouw account gegevens. Meerdere keren tegelijk inloggen "
                                       "met dezelfde accountgegevens is niet toegestaan. Wil je de andere sessie "
                                       "afsluiten (bedenk wel dat er gegeven verloren kunnen gaan!!!)?"),
                        0, 1);
                    if (answer != 6) {
                        // The refused login is recorded too, as a row that is opened and closed
                        // straight away. Rows closed earlier in the loop stay closed.
                        InsertSessie(UserId);
                        CloseSessie(StopRefused);
                        return false;
                    }
                }
            }
            CloseRow(rowId, StopReplaced, true);
        }
        InsertSessie(UserId);
        Counter = 0;
        closed_ = false;
        Timer1->start();
    } catch (const std::exception& e) {
        // An error is logged but does not block the login: the result is still true.
        FData->SysLog(1, QStringLiteral("<TFSessie.StartSessie>: ") + SessionWhat(e));
    }
    return true;
}

void TFSessie::StopSessie() {
    if (Ident == 0) return;
    try {
        Timer1->stop();
        // The timer has already closed the row with its own status, which a second close would
        // overwrite.
        if (closed_) return;
        // Reloaded because QuitCmd may have been set after the last tick.
        if (!ReloadSessie(Ident)) return;
        const int quit = QSessie->IsEmpty() ? 0 : QSessie->FieldByName(QStringLiteral("QuitCmd")).AsInteger();
        CloseSessie(quit == 2 ? StopQuitNow : (quit == 1 || quit == 3) ? StopQuitWarned : StopLogout);
    } catch (const std::exception& e) {
        FData->SysLog(1, QStringLiteral("<TFSessie.StopSessie>: ") + SessionWhat(e));
    }
}

// Records a status without a running session: the row is inserted and closed at once, and no timer
// is started.
void TFSessie::SetStopStatus(int UserId, int Status) {
    try {
        OpenUserSessies(UserId);
        InsertSessie(UserId);
        CloseSessie(Status);
    } catch (const std::exception& e) {
        FData->SysLog(1, QStringLiteral("<TFSessie.SetStopStatus>: ") + SessionWhat(e));
    }
}

// A start on an earlier date has expired; a start before 02:00 expires at 02:00 the same day.
// Started at 01:30, a session is still valid at 01:59 and expired at 02:00; started at 02:00, it
// lasts until the date changes. Invalid times never expire.
bool TFSessie::SessionExpired(const QDateTime& StartTime, const QDateTime& Now) {
    if (!StartTime.isValid() || !Now.isValid()) return false;
    if (StartTime.date() < Now.date()) return true;
    const QDateTime twoAm(Now.date(), QTime(2, 0));
    return StartTime < twoAm && Now >= twoAm;
}

void TFSessie::Stop() {
    if (StopProgram) StopProgram();
}

void TFSessie::Timer1Timer() {
    // Stopped while the tick is handled, so that no second tick comes in while a message is open.
    // It starts again at the end unless the program is being stopped.
    Timer1->stop();
    bool stopped = false;
    // Without a connection the tick is skipped and the countdown stands still.
    if (FData->IsInternet()) {
        try {
            if (!ReloadSessie(Ident) || QSessie->IsEmpty()) {
                Heartbeat();
            } else {
                const int quit = QSessie->FieldByName(QStringLiteral("QuitCmd")).AsInteger();
                const QDateTime start = QSessie->FieldByName(QStringLiteral("StartTime")).AsDateTime();
                const QDateTime now = QSessie->FieldByName(QStringLiteral("ServerNow")).AsDateTime();
                if (quit == 2) {
                    CloseSessie(StopQuitNow);
                    // Set before Stop, because the StopProgram callback may lead to StopSessie,
                    // which must leave the stored status alone.
                    closed_ = true;
                    stopped = true;
                    Stop();
                } else if (SessionExpired(start, now) || quit == 1 || quit == 3) {
                    // Each such tick shows one warning. If Warnings were 3, the messages would say
                    // 3, 2 and 1 and the fourth tick would stop the program. No heartbeat is
                    // written meanwhile, so the row no longer counts as alive after a minute.
                    if (Counter < Warnings) {
                        FMess->Message(QStringLiteral("De huidige sessie is verlopen het programma moet opnieuw "
                                                      "opgestart worden. Deze sessie wordt gestopt binnen ") +
                                           QString::number(Warnings - Counter) + QStringLiteral(" minuten.") +
                                           QLatin1Char('\n') + QStringLiteral("Sla de gegevens op en sluit het programma."),
                                       0);
                        ++Counter;
                    } else {
                        FMess->Message(QStringLiteral("De huidige sessie is verlopen het programma moet opnieuw "
                                                      "opgestart worden.\nHet programma wordt nu gestopt."),
                                       0);
                        CloseSessie(quit == 1 ? StopQuitWarned : StopExpired);
                        closed_ = true;
                        stopped = true;
                        Stop();
                    }
                } else {
                    Heartbeat();
                }
            }
        } catch (const std::exception& e) {
            // Once the warnings have run out, errors are no longer logged, though the timer keeps
            // trying.
            if (Counter < Warnings) FData->SysLog(1, QStringLiteral("<TFSessie.Timer1Timer>: ") + SessionWhat(e));
        }
    }
    if (!stopped) Timer1->start();
}

void TFSessie::StartExtraInstance() {
    QCoreApplication::processEvents();
    // This run's session as the only argument: the new run knows itself an extra instance.
    const QStringList arguments{QString::number(Ident)};
    // A StartProcess callback takes the place of the real start. With session 42 the new run gets
    // "42", which Init stores and IsClone looks up among the open sessions.
    if (StartProcess) StartProcess(QCoreApplication::applicationFilePath(), arguments);
    else QProcess::startDetached(QCoreApplication::applicationFilePath(), arguments);
    QCoreApplication::processEvents();
}

void TFSessie::ShowNoConnection() {
    // A second call while the dialog is open does nothing, so it is not opened on top of itself.
    if (!isVisible()) ShowModal();
}

void TFSessie::HideNoConnection() {
    // The modal result ends the dialog that ShowNoConnection opened.
    if (isVisible()) SetModalResult(ui::mrCancel);
}

void TFSessie::BNOKClick() {
    // Any answer but 6 leaves the dialog open and the program waiting for the connection.
    if (FMess->Message(QStringLiteral("Niet opgeslagen gegevens kunnen verloren gaan.\nWil je het programma toch afbreken?"),
                       0, 1) == 6)
        Stop();
}
