// TFUser: the logged-in employee, the login dialog and the rights of the employee's role.
#include "core/data/user.h"

#include "core/data/data_module.h"
#include "core/data/enum.h"
#include "core/data/mess.h"
#include "core/data/meta_data.h"
#include "core/data/session.h"
#include "core/data/user_login.h"
#include "core/data/settings.h"
#include "platform/db/datasource.h"
#include "platform/crypto/password.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/ui/colors.h"
#include "platform/ui/db_grid.h"

#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Runs the login: shows the dialog, checks name and password, and holds the accepted employee's
// row and rights. LogIn binds the queries, waits until CheckLogin accepts, loads the rights, may
// switch to the read-only connection, checks the password's date and starts the session; ReLogIn
// uses the same dialog with the name locked. QUser holds the row of the typed name, and UserData
// is a copy that LoadUser renews. The userlogin functions show the dialog while the connection is
// still being made and keep a click on the accept button until LogIn can check it.
TFUser* FUser = nullptr;

namespace userlogin {
// The showing of ShowWhileConnecting ends, the dialog staying on screen.
void LeaveWhileConnecting(TFUser& login);
// Keeps a click on "Accepteren" during that showing; false outside it.
bool KeepAcceptWhileConnecting(TFUser& login);
}  // namespace userlogin

namespace {

constexpr int kReLoginColor = 16576996;
// Days a new password lasts when the settings give no positive number: one set on 1 March then
// runs until 30 May.
constexpr int kDefaultPWPeriode = 90;

QString UserText(const char* s) { return QString::fromUtf8(s); }

}  // namespace

// Only builds the widgets and unbound queries; no database is needed yet, so the dialog can be
// shown before the connection exists. BindQueries attaches the queries later, and MakeAdminGrid
// adds the database list to PAdmin.
TFUser::TFUser(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFUser"));
    setWindowTitle(UserText("orvat Cliëntvolgsysteem: Aanmelden"));

    QUser = new db::Query(this);
    QRolRecht = new db::Query(this);
    QLast = new db::Query(this);

    auto* main = new QHBoxLayout(this);
    auto* left = new QWidget(this);
    auto* grid = new QGridLayout(left);
    EAccount = new QLineEdit(left);
    EAccount->setObjectName(QStringLiteral("EAccount"));
    EAccount->setReadOnly(true);
    EAccount->setFocusPolicy(Qt::NoFocus);
    EUser = new QLineEdit(left);
    EUser->setObjectName(QStringLiteral("EUser"));
    EPW = new QLineEdit(left);
    EPW->setObjectName(QStringLiteral("EPW"));
    EPW->setEchoMode(QLineEdit::Password);
    grid->addWidget(new QLabel(QStringLiteral("Account:"), left), 0, 0);
    grid->addWidget(EAccount, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Gebruiker:"), left), 1, 0);
    grid->addWidget(EUser, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Wachtwoord:"), left), 2, 0);
    grid->addWidget(EPW, 2, 1);
    auto* buttons = new QHBoxLayout;
    BOK = new QPushButton(QStringLiteral("Accepteren"), left);
    BOK->setObjectName(QStringLiteral("BOK"));
    BNOK = new QPushButton(QStringLiteral("Annuleren"), left);
    BNOK->setObjectName(QStringLiteral("BNOK"));
    BMin = new QPushButton(QStringLiteral("Minimaliseren"), left);
    BMin->setObjectName(QStringLiteral("BMin"));
    buttons->addWidget(BMin);
    buttons->addStretch();
    buttons->addWidget(BOK);
    buttons->addWidget(BNOK);
    grid->addLayout(buttons, 3, 0, 1, 2);
    grid->setRowStretch(4, 1);
    EUser->setMinimumWidth(200);
    main->addWidget(left, 0, Qt::AlignTop);

    PAdmin = new QWidget(this);
    PAdmin->setObjectName(QStringLiteral("PAdmin"));
    auto* adminLayout = new QVBoxLayout(PAdmin);
    adminLayout->addWidget(new QLabel(QStringLiteral("Account:"), PAdmin));
    PAdmin->setFixedWidth(260);
    PAdmin->setVisible(false);
    main->addWidget(PAdmin);
    // The dialog takes the size its content asks, with or without the database list.
    main->setSizeConstraint(QLayout::SetFixedSize);

    SetAcceptButton(BOK);
    SetCancelButton(BNOK);
    SetLastControl(EPW);
    connect(BMin, &QPushButton::clicked, this, [this] {
        if (MinimizeMain) MinimizeMain();
    });
}

ui::DBGrid* TFUser::MakeAdminGrid() {
    // Built once and then reused, so a second LogIn does not add another grid to the panel.
    if (AdminGrid) return AdminGrid;
    // A grid's first column measures the header's font: a cost of its own before the first paint.
    AdminGrid = new ui::DBGrid(PAdmin);
    AdminGrid->setObjectName(QStringLiteral("AdminGrid"));
    AdminGrid->AddColumn(QStringLiteral("DBNaam"), QStringLiteral("Database"));
    PAdmin->layout()->addWidget(AdminGrid);
    AdminGrid->setMinimumHeight(160);
    // After picking a database the password is what is left to type.
    connect(AdminGrid, &QAbstractItemView::clicked, this, [this] { FocusStart(); });
    return AdminGrid;
}

void TFUser::FitToContent() {
    // The layout must be recalculated first; otherwise adjustSize could work from the size the
    // dialog had before a panel was shown or hidden.
    layout()->activate();
    adjustSize();
}

void TFUser::BindQueries() {
    QUser->SetConnection(&FData->DBConnection);
    // Only the row of the name typed: no workstation holds other employees' passwords or
    // two-factor secrets. An empty name (a blocked login) never matches.
    QUser->SetSQL(QStringLiteral(
        "Select *, CONCAT_WS(' ',mw.Roepnaam,mw.NaamTV,mw.Naam) longname from medewerkers mw "
        "where mw.Gebruiker=:Gebruiker and mw.Gebruiker<>'' order by mw.Ident limit 1"));
    QUser->Params().ClearValues();
    QUser->Params().SetValues({{QStringLiteral("Gebruiker"), QString()}});
    // The select also returns the computed longname, so the query is told which table and key an
    // Edit and Post belong to; SetUserField writes through them.
    QUser->SetUpdateTable(QStringLiteral("medewerkers"));
    QUser->SetKeyFields(QStringLiteral("Ident"));
    QRolRecht->SetConnection(&FData->DBConnection);
    QLast->SetConnection(&FData->DBConnection);
}

// At the first login the name can be typed and the cancel button reads "Annuleren". At a repeated
// login the name fields are disabled and coloured, that button reads "Stoppen" and the minimise
// button appears. CheckLogin also reads FirstLogin, to connect the administrator's picked database
// only the first time.
void TFUser::SetLoginMode(bool firstLogin) {
    FirstLogin = firstLogin;
    EUser->setEnabled(firstLogin);
    EAccount->setEnabled(firstLogin);
    const QColor back = firstLogin ? palette().color(QPalette::Base) : ui::WinColor(kReLoginColor);
    for (QLineEdit* e : {EUser, EAccount}) {
        QPalette p = e->palette();
        p.setColor(QPalette::Base, back);
        e->setPalette(p);
    }
    BNOK->setText(firstLogin ? QStringLiteral("Annuleren") : QStringLiteral("Stoppen"));
    BMin->setVisible(!firstLogin);
}

void TFUser::FocusStart() {
    QWidget* target = EUser->text().isEmpty() ? EUser : EPW;
    // SetFirstControl covers a dialog that is still to be shown; one already on screen needs the
    // focus moved directly.
    SetFirstControl(target);
    if (isVisible()) target->setFocus();
}

void TFUser::ReadSettings(bool& saveUser, int& pwPeriode) {
    // Before the settings row exists (a new database) the defaults hold.
    saveUser = false;
    pwPeriode = kDefaultPWPeriode;
    if (!FSettings) return;
    try {
        saveUser = FSettings->SaveUser();
        // A stored period of 0 or less keeps the default of 90. If this read throws after SaveUser
        // was read, saveUser keeps the value read and the period stays at its default.
        if (FSettings->PWPeriode() > 0) pwPeriode = FSettings->PWPeriode();
    } catch (const std::exception&) {
    }
}

void TFUser::OpenUser(const QString& name) {
    // Closed before the parameter changes, because the new name takes effect only when the query
    // is opened again.
    QUser->Close();
    QUser->Params().ClearValues();
    QUser->Params().SetValues({{QStringLiteral("Gebruiker"), name}});
    QUser->Open();
}

bool TFUser::LogIn() {
    // Shown while the connection was made: what was typed stays, and a dialog closed meanwhile
    // was the answer "Annuleren".
    const bool early = userlogin::ShownWhileConnecting();
    const bool closedEarly = early && !isVisible();
    const bool acceptWaiting = early && userlogin::AcceptWaiting() && !closedEarly;
    // Remembered before the dialog is changed or hidden, so the cursor can be put back in the
    // field the user was typing in.
    QWidget* focused = early ? focusWidget() : nullptr;
    // The early state ends before any return, so a later click on the accept button reaches
    // CheckLogin instead of being kept again.
    if (early) userlogin::LeaveWhileConnecting(*this);
    if (closedEarly) return false;
    Accept = false;
    Count = 0;
    lastLocated_ = 0;
    BindQueries();
    SetLoginMode(true);

    bool ok = false;
    try {
        const bool adminAccount = FMetaData && FMetaData->IsAdminAccount();
        MakeAdminGrid();
        if (adminAccount) AdminGrid->SetDataSource(FMetaData->DSAccount);
        // The dialog is measured once without and once with the administrator's panel to fill
        // MinWidth and MaxWidth. FitToContent must follow each change of visibility, or width()
        // would give the size of the previous state; the last pair sets the state that is really
        // shown.
        PAdmin->setVisible(false);
        FitToContent();
        MinWidth = width();
        PAdmin->setVisible(true);
        FitToContent();
        MaxWidth = width();
        PAdmin->setVisible(adminAccount);
        FitToContent();

        bool saveUser = false;
        int pwPeriode = kDefaultPWPeriode;
        ReadSettings(saveUser, pwPeriode);
        EAccount->setText(FMetaData ? FMetaData->AccountRef() : QString());
        // A name typed during the early showing wins over the remembered one; the remembered name
        // fills the field only when it is still empty.
        if (!early || EUser->text().isEmpty())
            EUser->setText(saveUser && FMetaData ? FMetaData->GetUserName() : QString());
        OpenUser(EUser->text());
        if (!early) EPW->clear();
        FocusStart();
        // The field typed in last keeps the focus.
        if (focused && (focused == EUser || focused == EPW)) SetFirstControl(focused);

        if (acceptWaiting) {
            Accept = CheckLogin();
            // The dialog is not running modally here, so the cancel result that CheckLogin sets
            // has no ShowModal to end; the used-up attempts must be tested separately.
            if (!Accept && Count >= MaxAttempts) {
                hide();
                return false;
            }
            if (!Accept) FocusStart();
        }
        // The dialog of the early showing is shown again, now waiting for its answer.
        if (isVisible()) hide();
        if (!Accept) {
            // Returns once the dialog closes. AcceptClicked sets Accept only after CheckLogin
            // succeeded, so cancelling or using up the attempts leaves it false.
            ShowModal();
            if (!Accept) return false;
        }

        LoadRights();
        UserData.ReadOnly = false;
        // The rights have to be loaded before this test. Without the right, the program moves to
        // the read-only connection, and the user row and the rights are read again over it; a row
        // that can no longer be found ends the login.
        if (!IsBevoegd(ReadWriteRight)) {
            UserData.ReadOnly = true;
            FData->ConnectReadOnly();
            QUser->Close();
            QUser->Open();
            LoadRights();
            if (!QUser->Locate(QStringLiteral("Ident"), UserData.Ident)) return false;
        }
        // Comes after the choice of connection, because a read-only user skips the date check: a
        // new password could not be stored.
        if (!CheckPWDate()) return false;
        ok = FSessie ? FSessie->StartSessie(UserData.Ident) : true;
        if (FMetaData) FMetaData->CreateAccountFile(FMetaData->AccountRef(), EUser->text());
    } catch (const std::exception& e) {
        FData->SysLog(1, QStringLiteral("<TFUser.LogIn>: ") + QString::fromUtf8(e.what()));
        return false;
    }
    return ok;
}

bool TFUser::ReLogIn() {
    try {
        Count = 0;
        lastLocated_ = 0;
        // The query can have been closed since the login; it opens with the name that was last set
        // as its parameter.
        if (!QUser->Active()) QUser->Open();
        SetLoginMode(false);
        PAdmin->setVisible(false);
        FitToContent();
        EPW->clear();
        FocusStart();
        ShowModal();
        return Accept;
    } catch (const std::exception& e) {
        FData->SysLog(1, QStringLiteral("<TFUser.ReLogIn>: ") + QString::fromUtf8(e.what()));
        return false;
    }
}

void TFUser::LogOut() {
    if (FSessie) FSessie->StopSessie();
}

void TFUser::AcceptClicked() {
    // Checked by LogIn once the connection is up.
    if (userlogin::KeepAcceptWhileConnecting(*this)) return;
    if (CheckLogin()) {
        Accept = true;
        SetModalResult(ui::mrOk);
    }
}

bool TFUser::eventFilter(QObject* watched, QEvent* event) {
    // Enter in an empty password field stays there instead of moving on or accepting.
    if (watched == EPW && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && EPW->text().isEmpty()) return true;
    }
    return ui::Form::eventFilter(watched, event);
}

// Returns true only after LoadUser has filled UserData. A missing connection returns false without
// counting as an attempt; a wrong name or password adds one to Count, and the attempt that reaches
// MaxAttempts records the stop status and closes the dialog with the cancel result.
bool TFUser::CheckLogin() {
    // The administrator's pick first: a refused pick leaves no connection, and the next pick
    // must still be tried.
    if (FMetaData && FMetaData->IsAdminAccount() && FirstLogin) {
        QUser->Close();
        FData->ConnectAdmin();
        if (!FData->IsConnected()) return false;
    }
    if (!FData->IsConnected()) {
        FMess->Message(QStringLiteral("Er is geen verbinding met internet."), 1);
        return false;
    }
    const QString name = EUser->text();
    try {
        OpenUser(name);
    } catch (const std::exception& e) {
        FData->SysLog(1, QStringLiteral("<TFUser.CheckLogin>: ") + QString::fromUtf8(e.what()));
    }

    // The server compares the name without regard to case (the column's collation).
    if (!name.isEmpty() && QUser->Active() && !QUser->IsEmpty()) {
        // Keeps the last employee whose name matched, for the stop status. A later unknown name
        // does not reset it, so after one known and two unknown names the known employee is
        // recorded; 0 means no name matched.
        lastLocated_ = QUser->FieldByName(QStringLiteral("Ident")).AsInteger();
        if (CheckPW(EPW->text())) {
            LoadUser();
            return true;
        }
    } else {
        // An unknown name costs what a wrong password costs, so neither the answer nor its time
        // tells which login names exist.
        crypto::PasswordHash::Verify(EPW->text(), userlogin::DummyHash());
        FData->SysLog(2, QStringLiteral("<TFUser.CheckPW>: Wachtwoord niet correct"));
    }
    EPW->clear();
    FMess->Message(userlogin::WrongLogin, 0);
    EPW->setFocus();

    ++Count;
    EPW->clear();
    if (Count >= MaxAttempts) {
        if (FSessie) FSessie->SetStopStatus(lastLocated_, TFSessie::StopFailedLogin);
        FMess->Message(QString::number(MaxAttempts) +
                           QStringLiteral(" keer verkeerde inloggegevens ingevoerd. Het programma wordt afgesloten."),
                       0);
        Accept = false;
        SetModalResult(ui::mrCancel);
    }
    return false;
}

namespace userlogin {

const QString WrongLogin = QStringLiteral("Gebruiker of wachtwoord is niet correct.");
const QString TwoFactorNotStored = QStringLiteral(
    "De gegevens van de twee-factor-authenticatie kunnen niet worden opgeslagen. Inloggen is niet mogelijk; "
    "neem contact op met de beheerder.");

// The iteration count is the only variable part, so a caller decides how much work a Verify
// against this text costs. EvenOutLoginWork uses it for the missing remainder.
QString DummyHashOf(int iterations) {
    // No password matches it in practice: salt and hash are fixed bytes, not made from one.
    return QStringLiteral("pbkdf2-sha256$%1$b3J2YXQtZHVtbXktc2FsdA$3q2+7w0T6Fq1sJ3u9lQv1cV8b0wJ8m7YyR2f3k4dXo8")
        .arg(iterations);
}

const QString& DummyHash() {
    static const QString hash = DummyHashOf(crypto::PasswordHash::DefaultIterations);
    return hash;
}

// Only builds the statement text; running it is up to the caller. It covers just the two columns a
// read-only user must write during two-factor login. User lezer at host % gives TO 'lezer'@'%',
// and a quote inside a name is doubled, so o'b becomes 'o''b'.
QString ReadOnlyWriteGrant(const QString& Database, const QString& ReadOnlyUser, const QString& Host) {
    auto quoted = [](QString text) {
        return QLatin1Char('\'') +
               text.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('\''), QStringLiteral("''")) +
               QLatin1Char('\'');
    };
    // Without a database name the table stays unqualified and refers to the current database of
    // the connection that runs the statement.
    const QString table = Database.isEmpty() ? QStringLiteral("medewerkers")
                                             : db::Connection::QuoteIdentifier(Database) + QStringLiteral(".medewerkers");
    return QStringLiteral("GRANT UPDATE (Token2FA, Step2FA) ON ") + table + QStringLiteral(" TO ") +
           quoted(ReadOnlyUser) + QLatin1Char('@') + quoted(Host);
}

namespace {
// Lets the caller tell two refusals of ClaimStep2FA apart: true when the update could not be run,
// false when the step was already used.
bool stepNotStored = false;  // main thread only, as the login

// The showing of ShowWhileConnecting; main thread only.
struct {
    // Stays true when the user closes the dialog; LogIn compares it with isVisible() to recognise
    // that as a cancel.
    bool shown = false;
    // Has a meaning only while shown is true; AcceptWaiting tests both.
    bool accept = false;
} early;
}  // namespace

std::function<void()> OnShownWhileConnecting;

// Shows the dialog without waiting for an answer, so the caller can go on connecting. It must not
// use the queries, which are not bound yet. It ends through LogIn, which keeps the dialog and its
// typed text, or through EndWhileConnecting, which hides it.
void ShowWhileConnecting(TFUser& login, const QString& account) {
    early.shown = true;
    early.accept = false;
    login.Count = 0;
    login.PAdmin->setVisible(false);
    login.EUser->setEnabled(true);
    login.EAccount->setText(account);
    login.EPW->clear();
    login.SetFirstControl(login.EUser->text().isEmpty() ? login.EUser : login.EPW);
    // Set before show(), because Qt does not apply a changed modality to a window that is already
    // visible.
    login.setWindowModality(Qt::ApplicationModal);
    login.show();
    if (OnShownWhileConnecting) OnShownWhileConnecting();
}

void LeaveWhileConnecting(TFUser& login) {
    early.shown = early.accept = false;
    login.BOK->setEnabled(true);
    login.unsetCursor();
}

void EndWhileConnecting(TFUser& login) {
    LeaveWhileConnecting(login);
    login.hide();
}

// The result true tells AcceptClicked that the click is used up. The disabled button and busy
// cursor show that it was taken and prevent a second one; LeaveWhileConnecting restores both.
bool KeepAcceptWhileConnecting(TFUser& login) {
    if (!early.shown) return false;
    early.accept = true;
    login.BOK->setEnabled(false);
    login.setCursor(Qt::BusyCursor);
    return true;
}

bool ShownWhileConnecting() { return early.shown; }
bool AcceptWaiting() { return early.shown && early.accept; }

bool StepNotStored() { return stepNotStored; }

}  // namespace userlogin

QString TFUser::HashPassword(const QString& PW) { return crypto::PasswordHash::Make(PW); }

bool TFUser::PasswordMatches(const QString& PW, const QString& Stored) {
    // An empty password never matches, and neither does an employee without a stored one.
    // Otherwise the form of the stored text decides which check is used; the former form also
    // needs the salt from the installation settings.
    if (PW.isEmpty() || Stored.isEmpty()) return false;
    if (crypto::PasswordHash::IsCurrentForm(Stored)) return crypto::PasswordHash::Verify(PW, Stored);
    const QString salt = FData ? FData->Install().PasswordSalt() : QString();
    return crypto::PasswordHash::VerifyLegacy(PW, salt, Stored);
}

namespace {

// The PBKDF2 work a login check of PW against Stored lacks to cost the default count: an empty
// password, the former SHA-256 form or a smaller count would otherwise answer sooner, and the
// time would tell the account apart from an unknown name.
void EvenOutLoginWork(const QString& PW, const QString& Stored) {
    // With either text empty PasswordMatches returns before hashing, so nothing counts as done. As
    // an example, a default of 1000 and a stored count of 400 leave 600 to add; a stored count at
    // or above the default adds nothing.
    const int done = PW.isEmpty() || Stored.isEmpty() ? 0 : crypto::PasswordHash::IterationsOf(Stored);
    const int rest = crypto::PasswordHash::DefaultIterations - done;
    if (rest > 0) crypto::PasswordHash::Verify(PW, userlogin::DummyHashOf(rest));
}

}  // namespace

// Hashing comes first and a failure there is logged, so the row is left alone unless there is a
// hash to store. Password and expiry date go in one statement and cannot end up half changed.
bool TFUser::StorePassword(int Ident, const QString& PW, const QDate& PWDate) {
    if (!FData || PW.isEmpty()) return false;
    QString hash;
    try {
        hash = HashPassword(PW);
    } catch (const std::exception& e) {
        FData->SysLog(1, QStringLiteral("<TFUser.StorePassword>: ") + QString::fromUtf8(e.what()));
        return false;
    }
    return FData->WriteQuery(QStringLiteral("Update medewerkers set Password=:PW, PWDate=:Datum where Ident=:Ident"),
                             {{"PW", hash}, {"Datum", PWDate}, {"Ident", Ident}});
}

void TFUser::UpgradePassword(int Ident, const QString& PW, const QString& Stored) {
    // Only while the row still holds the value just checked: a change made meanwhile elsewhere wins.
    const QString hash = HashPassword(PW);
    if (!FData->WriteQuery(QStringLiteral("Update medewerkers set Password=:PW where Ident=:Ident and Password=:Old"),
                           {{"PW", hash}, {"Ident", Ident}, {"Old", Stored}}))
        return;
    // Brings the new hash into QUser, so that LoadUser, which CheckLogin calls next, copies the
    // stored value.
    TFData::ReFresh(*QUser);
}

bool TFUser::CheckPW(const QString& PW) {
    try {
        if (!QUser->Active() || QUser->IsEmpty()) return false;
        const int ident = QUser->FieldByName(QStringLiteral("Ident")).AsInteger();
        UserData.Ident = ident;
        const QString stored = QUser->FieldByName(QStringLiteral("Password")).AsString();
        // Done before the comparison, so right and wrong passwords both carry the extra work.
        EvenOutLoginWork(PW, stored);
        if (PasswordMatches(PW, stored)) {
            // A read-only user's connection cannot write; the next read-write login upgrades.
            if (crypto::PasswordHash::NeedsRehash(stored) && !UserData.ReadOnly) UpgradePassword(ident, PW, stored);
            return true;
        }
    } catch (const std::exception& e) {
        FData->SysLog(1, QStringLiteral("<TFUser.CheckPW>: ") + QString::fromUtf8(e.what()));
        return false;
    }
    FData->SysLog(2, QStringLiteral("<TFUser.CheckPW>: Wachtwoord niet correct"));
    return false;
}

// Copies the current QUser row into UserData, so the query must stand on the right employee. The
// copy is built aside and assigned at the end: if a read throws, UserData keeps its former values.
void TFUser::LoadUser() {
    auto f = [this](const char* name) -> db::Field& { return QUser->FieldByName(QString::fromLatin1(name)); };
    TUserData d;
    d.Ident = f("Ident").AsInteger();
    // Ident 2 gives true and 3 gives false. IsAdmin also asks for the administrator account, so
    // this flag alone grants nothing there.
    d.Admin = d.Ident < 3;
    d.Name = f("Naam").AsString();
    d.LongName = f("longname").AsString();
    d.User = f("Gebruiker").AsString();
    d.PinCode = f("Pincode").AsString();
    d.Password = f("Password").AsString();
    d.ReadOnly = UserData.ReadOnly;
    d.RolId = f("Rol_Id").AsInteger();
    d.GroepId = f("Groep_Id").AsInteger();
    d.TeamId = f("Team_Id").AsInteger();
    d.EMail = f("EMailWerk").AsString();
    d.Functie = f("Functie").AsInteger();
    // ReadOnly and the region do not come from the employee's row. The old region stays when the
    // team is not found; the query below replaces it otherwise.
    d.RegioId = UserData.RegioId;
    db::Query q(&FData->DBConnection);
    if (FData->SetSQL(q, QStringLiteral("Select Regio_Id from teams where Ident=:Team"), {{"Team", d.TeamId}}) &&
        !q.IsEmpty())
        d.RegioId = q.FieldByName(QStringLiteral("Regio_Id")).AsInteger();
    UserData = d;
}

void TFUser::LoadRights() {
    // Takes the role from the current QUser row, so it must run again after that row is read for
    // another employee or over another connection.
    FData->SetSQL(*QRolRecht,
                  QStringLiteral("Select rr.Rol_Id, rr.Rechten_Id, r.Oms from rol_rechten rr "
                                 "left join rechten r on r.Ident=rr.Rechten_Id where rr.Rol_Id=:Rol"),
                  {{"Rol", QUser->FieldByName(QStringLiteral("Rol_Id")).AsInteger()}});
}

// An administrator has every right without a lookup. For others the answer comes from the rows
// LoadRights selected; a query that was never given its SQL, or that fails to open, answers false,
// so an error does not grant a right.
bool TFUser::IsBevoegd(int Recht) {
    if (IsAdmin()) return true;
    try {
        // A query that was closed but still has its SQL is opened again, which reads the rights
        // anew.
        if (!QRolRecht->Active()) {
            if (QRolRecht->SQL().isEmpty()) return false;
            QRolRecht->Open();
        }
        return QRolRecht->Locate(QStringLiteral("Rechten_Id"), Recht);
    } catch (const std::exception&) {
        return false;
    }
}

bool TFUser::IsAdmin() const { return FMetaData && FMetaData->IsAdminAccount() && UserData.Admin; }

bool TFUser::CheckPWDate() {
    if (UserData.ReadOnly) return true;
    const QDate until = QUser->FieldByName(QStringLiteral("PWDate")).AsDate();
    // Counts the days left: an expiry date of today gives 0, tomorrow gives 1. A missing date also
    // counts as 0, so a new password is required at once.
    const qint64 days = until.isValid() ? QDate::currentDate().daysTo(until) : 0;
    // From 0 down the login goes on only with a new password. From 1 to 6 days the user is asked
    // and may decline or break off; from 7 days nothing is shown.
    if (days <= 0) return SetNewPW();
    if (days < 7) {
        if (FMess->Message(QStringLiteral("Wachtwoord moet worden aangepast binnen ") + QString::number(days) +
                               QStringLiteral(" dagen. Wachtwoord nu wijzigen ?"),
                           3, 1) == 6)
            SetNewPW();
    }
    return true;
}

// The NewPassWord hook supplies the text; without a hook, or when it returns nothing, the password
// stays as it was and the result is false. For an expired password that false ends the login.
bool TFUser::SetNewPW() {
    const QString pw = NewPassWord ? NewPassWord(UserData.Ident) : QString();
    if (pw.isEmpty()) return false;
    bool saveUser = false;
    int pwPeriode = kDefaultPWPeriode;
    ReadSettings(saveUser, pwPeriode);
    if (!StorePassword(UserData.Ident, pw, QDate::currentDate().addDays(pwPeriode))) return false;
    // The row is read again and located before LoadUser, so UserData.Password holds the hash just
    // stored and not the one from the login.
    TFData::ReFresh(*QUser);
    QUser->Locate(QStringLiteral("Ident"), UserData.Ident);
    LoadUser();
    FMess->Message(QStringLiteral("Wachtwoord is aangepast."), 2);
    return true;
}

// An empty text can mean an empty field as well as no open user row; callers cannot tell these
// apart.
QString TFUser::UserField(const QString& field) const {
    if (!QUser->Active() || QUser->IsEmpty()) return {};
    return QUser->FieldByName(field).AsString();
}

// Writes one field of the logged-in employee through the open QUser row, so the change is visible
// to UserField at once. UserData is not renewed. With no open row nothing is written and the
// result is false.
bool TFUser::SetUserField(const QString& field, const QVariant& value) {
    try {
        if (!QUser->Active() || QUser->IsEmpty()) return false;
        QUser->Edit();
        QUser->FieldByName(field).SetValue(value);
        QUser->Post();
        return true;
    } catch (const std::exception& e) {
        // The row keeps what is stored: a refused value is never read back as if it were saved.
        if (QUser->State() != db::DatasetState::Browse) QUser->Cancel();
        FData->SysLog(1, QStringLiteral("<TFUser.SetUserField>: ") + QString::fromUtf8(e.what()));
        return false;
    }
}

QString TFUser::HwId() const { return UserField(QStringLiteral("HW_Id")); }
QDate TFUser::Datum2FA() const {
    // Both a missing row and a null field give NoDate(), so callers have one value to test for.
    if (!QUser->Active() || QUser->IsEmpty()) return NoDate();
    const db::Field& f = QUser->FieldByName(QStringLiteral("Datum2FA"));
    return f.IsNull() ? NoDate() : f.AsDate();
}
QString TFUser::Secret2FA() const { return UserField(QStringLiteral("Token2FA")); }
bool TFUser::SetHwId(const QString& HwId) { return SetUserField(QStringLiteral("HW_Id"), HwId); }
bool TFUser::SetDatum2FA(const QDate& Datum2FA) { return SetUserField(QStringLiteral("Datum2FA"), Datum2FA); }
bool TFUser::SetSecret2FA(const QString& Secret) { return SetUserField(QStringLiteral("Token2FA"), Secret); }

// The higher of the database value and the step this program claimed itself, because the open row
// can lag behind. With 100 in the row and 102 claimed the answer is 102; without a row or column
// the stored part counts as 0.
qint64 TFUser::LastStep2FA() const {
    qint64 stored = 0;
    if (QUser->Active() && !QUser->IsEmpty())
        if (const db::Field* f = QUser->FindField(QStringLiteral("Step2FA"))) stored = f->AsLargeInt();
    return qMax(stored, claimedStep_);
}

// Takes a two-factor step for one use and returns true only to the login that moved the stored
// value up. Steps must rise: one equal to or below the last is refused without touching the
// database.
bool TFUser::ClaimStep2FA(qint64 Step) {
    userlogin::stepNotStored = false;
    if (Step <= LastStep2FA()) return false;
    if (!QUser->Active() || QUser->IsEmpty()) return false;
    const int ident = QUser->FieldByName(QStringLiteral("Ident")).AsInteger();
    db::Query q(&FData->DBConnection);
    // One statement decides, so two workstations cannot both take the same code. The read-only
    // login may write this column too: a step kept only in memory would let another workstation
    // take the same code.
    if (!FData->ExecSQL(q, QStringLiteral("Update medewerkers set Step2FA=:Step where Ident=:Ident and Step2FA<:Step"),
                        {{"Step", Step}, {"Ident", ident}})) {
        userlogin::stepNotStored = true;
        return false;
    }
    // With 500 stored, two workstations may both offer 501. The first update changes one row; for
    // the second, 501 < 501 is false, no row changes and the claim is refused.
    if (q.RowsAffected() < 1) return false;
    claimedStep_ = Step;
    // The update went around QUser, so its row is read again to show the new step.
    FData->RefreshLocate(*QUser, QStringLiteral("Ident"));
    return true;
}

// Looks the number up in the shared list query and moves its current row, so code walking through
// that list must not call this in between. An unknown number gives an empty text.
QString TFUser::FunctieToStr(int Functie) {
    db::Query& q = *FData->QEnum_Functies;
    TFData::ReOpen(q);
    if (!q.Active() || !q.Locate(QStringLiteral("Ident"), Functie)) return {};
    return q.FieldByName(QStringLiteral("Functie")).AsString();
}

// Works as FunctieToStr does and moves the same shared row, but returns the IntFunctie column.
QString TFUser::IntFunctieToStr(int Functie) {
    db::Query& q = *FData->QEnum_Functies;
    TFData::ReOpen(q);
    if (!q.Active() || !q.Locate(QStringLiteral("Ident"), Functie)) return {};
    return q.FieldByName(QStringLiteral("IntFunctie")).AsString();
}

// Collects the active employees whose role holds the right. The caller lends the query, which is
// left at its end. The list is emptied first, so an error or no match leaves it empty rather than
// with old entries.
void TFUser::GetRNoteGroep(db::Query& QRolMelding, int Recht, QList<int>& mwList) {
    mwList.clear();
    if (!FData->SetSQL(QRolMelding,
                       QStringLiteral("Select mw.Ident from medewerkers mw join rol_rechten rr on rr.Rol_Id=mw.Rol_Id "
                                      "where mw.Active<>0 and mw.Ident>0 and rr.Rechten_Id=:Recht"),
                       {{"Recht", Recht}}))
        return;
    for (QRolMelding.First(); !QRolMelding.Eof(); QRolMelding.Next())
        mwList << QRolMelding.FieldByName(QStringLiteral("Ident")).AsInteger();
}

// The counterpart of GetRNoteGroep for the rights in rol_melding. The join on rechtmelding leaves
// out a right that is no longer in that table.
void TFUser::GetRmNoteGroep(db::Query& QRolMelding, int MeldingRecht, QList<int>& mwList) {
    mwList.clear();
    if (!FData->SetSQL(QRolMelding,
                       QStringLiteral("Select mw.Ident from medewerkers mw join rol_melding rm on rm.Rol_Id=mw.Rol_Id "
                                      "join rechtmelding r on r.Ident=rm.Rechten_Id "
                                      "where mw.Active<>0 and mw.Ident>0 and rm.Rechten_Id=:Recht"),
                       {{"Recht", MeldingRecht}}))
        return;
    for (QRolMelding.First(); !QRolMelding.Eof(); QRolMelding.Next())
        mwList << QRolMelding.FieldByName(QStringLiteral("Ident")).AsInteger();
}

// Keeps at most MaxLastClients rows per employee, oldest first. A client already listed gets a new
// date, a list with room gets a new row, and a full list has its oldest row overwritten.
bool TFUser::SetLastClient(int ClientId, int Product) {
    try {
        if (QLast->Connection() != &FData->DBConnection) QLast->SetConnection(&FData->DBConnection);
        // SetSQL is false for an empty list too; only a list that did not open stops here.
        FData->SetSQL(*QLast, QStringLiteral("Select * from lastclient where Medw_Id=:Medw Order by Datum, Ident"),
                      {{"Medw", UserData.Ident}});
        if (!QLast->Active()) return false;
        const QDateTime now = QDateTime::currentDateTime();
        // Expects the query to be in Edit or Append state already; Post ends that state.
        auto put = [&] {
            QLast->FieldByName(QStringLiteral("Client_Id")).SetValue(ClientId);
            QLast->FieldByName(QStringLiteral("Product")).SetValue(Product);
            QLast->FieldByName(QStringLiteral("Datum")).SetValue(now);
            QLast->Post();
        };
        if (QLast->Locate(QStringLiteral("Client_Id"), ClientId)) {
            QLast->Edit();
            put();
        } else if (QLast->RecordCount() < MaxLastClients) {
            QLast->Append();
            QLast->FieldByName(QStringLiteral("Medw_Id")).SetValue(UserData.Ident);
            put();
        } else {
            // Trims a list that is longer than the limit before reusing a row. With a limit of 10
            // and 12 rows, the two oldest are deleted and the third oldest is overwritten, which
            // leaves 10.
            while (QLast->RecordCount() > MaxLastClients) {
                QLast->First();
                QLast->Delete();
            }
            QLast->First();
            QLast->Edit();
            put();
        }
        return true;
    } catch (const std::exception& e) {
        // A failed Post leaves the row in edit state; cancelling it lets the next call start
        // clean.
        if (QLast->State() != db::DatasetState::Browse && QLast->Active()) QLast->Cancel();
        FData->SysLog(1, QStringLiteral("<TFUser.SetLastClient>: ") + QString::fromUtf8(e.what()));
        return false;
    }
}

// Compares the first message's number with the one stored for the user. An empty or unreadable
// LastMessage becomes 0, so a first message with a positive number then counts as new.
bool TFUser::NewMess() {
    if (!FMetaData || !FMetaData->QMessage->Active() || FMetaData->QMessage->IsEmpty()) return false;
    FMetaData->QMessage->First();
    return FMetaData->QMessage->FieldByName(QStringLiteral("Ident")).AsInteger() >
           UserField(QStringLiteral("LastMessage")).toInt();
}

// Stores the number of the same first row that NewMess compares, so NewMess answers false until a
// higher one comes first.
void TFUser::SetMessRed() {
    if (!FMetaData || !FMetaData->QMessage->Active() || FMetaData->QMessage->IsEmpty()) return;
    FMetaData->QMessage->First();
    SetUserField(QStringLiteral("LastMessage"), FMetaData->QMessage->FieldByName(QStringLiteral("Ident")).AsInteger());
}

// With 0 stored, NewMess reports the first message as new again when its number is above 0.
void TFUser::SetMessNotRed() { SetUserField(QStringLiteral("LastMessage"), 0); }
