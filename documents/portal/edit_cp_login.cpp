// TFEditCpLogin: a portal account's login data and its invitation.
#include "documents/portal/edit_cp_login.h"

#include "core/data/data_module.h"
#include "core/ui/edit_common.h"
#include "core/ui/help_button.h"
#include "core/data/install_settings.h"
#include "core/data/mess.h"
#include "core/data/meta_data.h"
#include "core/data/settings.h"
#include "core/data/user.h"
#include "documents/mail/email.h"
#include "documents/portal/client_portaal.h"
#include "platform/db/dataset.h"
#include "platform/db/query.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QEventLoop>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

// Edits the login side of a portal account (address, password, active flag, activation date) and
// mails the invitation for it. Edit loads the row into plain fields and keeps its ids in members,
// which the checks and Store use while the window is open. Changes reach the table through Store
// along two paths: OK, by way of CanAccept, and Invite, which stores at once and then sends two
// mails while the window stays open. A reset of the authenticator is only a flag until one of
// these paths stores it. The address checks also serve the contact data editor.
TFEditCpLogin* FEditCpLogin = nullptr;

namespace {

const QString kInvalid = QStringLiteral("De accountnaam is geen geldig e-mailadres!");

}  // namespace

TFEditCpLogin::TFEditCpLogin(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFEditCpLogin"));
    setWindowTitle(QStringLiteral("Cliëntportaal toegangsgegevens: "));
    resize(560, 330);
    EEMail = new QLineEdit(this);
    EEMail->setObjectName(QStringLiteral("EEMail"));
    EPassword = new QLineEdit(this);
    EPassword->setObjectName(QStringLiteral("EPassword"));
    EPassword->setEchoMode(QLineEdit::Password);
    EPassword2 = new QLineEdit(this);
    EPassword2->setObjectName(QStringLiteral("EPassword2"));
    EPassword2->setEchoMode(QLineEdit::Password);
    CBActive = new QCheckBox(this);
    CBActive->setObjectName(QStringLiteral("CBActive"));
    EActivatie = new QDateEdit(this);
    EActivatie->setObjectName(QStringLiteral("EActivatie"));
    EActivatie->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
    EActivatie->setCalendarPopup(true);
    BInvite = new QPushButton(QStringLiteral("Uitnodigen"), this);
    BInvite->setObjectName(QStringLiteral("BInvite"));
    BReset = new QPushButton(QStringLiteral("Reset authenticator account"), this);
    BReset->setObjectName(QStringLiteral("BReset"));
    // Keeps Enter in a field from pressing one of these buttons instead of OK.
    for (QPushButton* b : {BInvite, BReset}) b->setAutoDefault(false);
    connect(BInvite, &QPushButton::clicked, this, [this] { RunGuarded(QStringLiteral("Invite"), [this] { Invite(); }); });
    connect(BReset, &QPushButton::clicked, this, [this] { ResetAuthenticator(); });

    auto* login = new QGroupBox(QStringLiteral("Aanmeldgegevens cliëntportaal"), this);
    auto* lf = new QFormLayout(login);
    lf->addRow(QStringLiteral("Accountnaam (e-mail):"), EEMail);
    lf->addRow(QStringLiteral("Wachtwoord:"), EPassword);
    lf->addRow(QStringLiteral("Herhaal wachtwoord:"), EPassword2);
    lf->addRow(QStringLiteral("Account actief:"), CBActive);
    auto* act = new QGroupBox(QStringLiteral("Activatiegegevens cliëntportaal"), this);
    auto* af = new QFormLayout(act);
    af->addRow(QStringLiteral("Activatie periode tot:"), EActivatie);
    af->addRow(QStringLiteral("Uitnodiging met inlog-gegevens voor het cliëntportaal verzenden:"), BInvite);
    af->addRow(QString(), BReset);

    QHBoxLayout* buttons = editdlg::ButtonRow(this, &BOK, &BNOK);
    BHelp = NewHelpButton(this, QStringLiteral("Zelt:_Cliëntportaal#Inrichten_van_het_cliëntportaal"));
    BHelp->setAutoDefault(false);
    buttons->insertWidget(0, BHelp);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(login);
    layout->addWidget(act);
    layout->addStretch();
    layout->addLayout(buttons);
    SetAcceptButton(BOK);
    SetCancelButton(BNOK);
    SetFirstControl(EPassword);
    SetLastControl(EPassword2);
}

QString TFEditCpLogin::CleanEmail(const QString& Email) {
    QString out;
    out.reserve(Email.size());
    for (const QChar c : Email)
        if (!c.isSpace()) out += c;
    return out;
}

bool TFEditCpLogin::EmailTaken(const QString& Email, int AccountId) {
    const QString address = CleanEmail(Email);
    if (address.isEmpty() || !FData) return true;
    db::Query q;
    q.SetConnection(&FData->DBConnection);
    if (!FData->SetSQL(q,
                       QStringLiteral("Select count(*) from cp_accounts where Ident<>:Ident and "
                                      "lower(replace(EMail, ' ', ''))=lower(:EMail)"),
                       {{QStringLiteral("Ident"), AccountId}, {QStringLiteral("EMail"), address}}) ||
        q.IsEmpty())
        return true;
    return q.Fields(0).AsInteger() > 0;
}

// The check with messages; true means the address must be refused and the user has been told.
// Empty is tested first because EmailTaken also answers true for it, which would give the message
// about uniqueness. ClientId plays no part in the result.
bool TFEditCpLogin::EmailUsed(const QString& Email, int ClientId, int AccountId) {
    (void)ClientId;
    if (CleanEmail(Email).isEmpty()) {
        FMess->Message(QStringLiteral("Het e-mailadres mag niet leeg zijn!"), 1);
        return true;
    }
    if (EmailTaken(Email, AccountId)) {
        FMess->Message(QStringLiteral("Het email-adres is niet uniek! Kies een ander e-mailadres als accountnaam"), 1);
        return true;
    }
    return false;
}

// Q only points out the account and gives its name; the values to edit are read fresh from the
// table. The result tells whether OK was accepted, so it is false when the user sends an
// invitation and then cancels, although the data has been stored.
bool TFEditCpLogin::Edit(db::Dataset& Q) {
    Accept = false;
    // The form object can be used for several accounts in turn, so the results of the previous
    // call are reset before the first return.
    stored_ = false;
    if (!Q.Active() || Q.IsEmpty() || !FData) return false;
    accountId_ = Q.FieldByName(QStringLiteral("Ident")).AsInteger();
    clientId_ = Q.FieldByName(QStringLiteral("Client_Id")).AsInteger();
    naam_ = Q.FieldByName(QStringLiteral("Naam")).AsString();
    db::Query row;
    row.SetConnection(&FData->DBConnection);
    // The secrets stay on the server: only whether a password is set is read.
    if (!FData->SetSQL(row,
                       QStringLiteral("Select EMail, Active, ActivatieDate, (Password<>'') as HasPassword "
                                      "from cp_accounts where Ident=:Ident"),
                       {{QStringLiteral("Ident"), accountId_}}) ||
        row.IsEmpty())
        return false;
    setWindowTitle(QStringLiteral("Cliëntportaal toegangsgegevens: ") + naam_);
    EEMail->setText(row.FieldByName(QStringLiteral("EMail")).AsString());
    CBActive->setChecked(row.FieldByName(QStringLiteral("Active")).AsInteger() != 0);
    const QDate until = row.FieldByName(QStringLiteral("ActivatieDate")).AsDate();
    // No date, or 1 January 2000, counts as not set and becomes tomorrow: opened on 10 March, the
    // field shows 11 March. Any other date is shown as stored, also one in the past.
    EActivatie->setDate(!until.isValid() || until == QDate(2000, 1, 1) ? QDate::currentDate().addDays(1) : until);
    hasPassword_ = row.FieldByName(QStringLiteral("HasPassword")).AsInteger() != 0;
    // A reset asked for in an earlier session that was cancelled must not reach this account.
    clearToken_ = false;
    EPassword->clear();
    EPassword2->clear();
    ShowModal();
    // The form outlives the call, so the typed passwords are wiped whatever the outcome.
    EPassword->clear();
    EPassword2->clear();
    // stored_ covers an invitation followed by cancel: the row has changed then too, so the
    // caller's list must be reread. The refresh can lose the position, hence the Locate.
    if (Accept || stored_) {
        TFData::ReFresh(Q);
        Q.Locate(QStringLiteral("Ident"), accountId_);
    }
    return Accept;
}

bool TFEditCpLogin::ValidAddress() {
    const QString address = CleanEmail(EEMail->text());
    EEMail->setText(address);
    if (EmailUsed(address, clientId_, accountId_)) return false;
    if (!address.contains(u'@') || !address.contains(u'.')) {
        FMess->Message(kInvalid, 1);
        return false;
    }
    return true;
}

// An inactive account is stored without checks on address or password, and text in the password
// fields is ignored. For an active one the address comes first, then the password: both fields
// empty is accepted only if one is already stored, otherwise the two must match and hold more than
// spaces. A false result keeps the window open.
bool TFEditCpLogin::CanAccept() {
    if (!CBActive->isChecked()) return Store(false, false);
    if (!ValidAddress()) return false;
    const QString pw = EPassword->text();
    // Empty fields keep the stored password.
    if (pw.isEmpty() && EPassword2->text().isEmpty() && hasPassword_) return Store(true, false);
    if (pw.trimmed().isEmpty() || pw != EPassword2->text()) {
        FMess->Message(QStringLiteral("Wachtwoord is niet ingevuld of herhaald wachtwoord komt niet overeen met "
                                      "wachtwoord!"),
                       1);
        return false;
    }
    return Store(true, true);
}

// Builds one Update with just the columns that change, and adds each parameter together with its
// column so that the two stay in step. The caller must have done the checks. With active true and
// newPassword false, the stored password and its date are left alone.
bool TFEditCpLogin::Store(bool active, bool newPassword) {
    QString sql = QStringLiteral("Update cp_accounts set EMail=:EMail, Active=:Active, ActivatieDate=:ActivatieDate");
    db::Params params{{QStringLiteral("EMail"), CleanEmail(EEMail->text())},
                      {QStringLiteral("Active"), active ? 1 : 0},
                      {QStringLiteral("ActivatieDate"), EActivatie->date()},
                      {QStringLiteral("Ident"), accountId_}};
    if (newPassword) {
        // A new password always empties the authenticator token too, so clearToken_ matters only
        // in the other branch, and the column is never named twice. PWDate is set to the day
        // before: stored on 10 March it becomes 9 March.
        sql += QStringLiteral(", Password=:Password, PWDate=:PWDate, Token2FA=''");
        params.append({QStringLiteral("Password"), TFClientPortaal::PasswordHash(EPassword->text())});
        params.append({QStringLiteral("PWDate"), QDate::currentDate().addDays(-1)});
    } else if (clearToken_) {
        sql += QStringLiteral(", Token2FA=''");
    }
    sql += QStringLiteral(" where Ident=:Ident");
    if (!FData->WriteQuery(sql, params)) {
        FMess->Message(QStringLiteral("De toegangsgegevens konden niet worden opgeslagen."), 1);
        return false;
    }
    // From here on empty password fields are valid for CanAccept, which Invite relies on after it
    // has cleared them.
    if (newPassword) hasPassword_ = true;
    return true;
}

// Only notes the wish. The token is emptied by the next Store, so cancelling the window without an
// invitation drops the reset.
void TFEditCpLogin::ResetAuthenticator() {
    if (FMess->Message(QStringLiteral("Als je het authenticator-account reset wordt de gebruiker bij de volgende keer dat "
                                      "hij/zij zich aanmeld bij het cliëntportaal, gevraagd om een nieuw account aan te "
                                      "maken. Wilt je dit account resetten?"),
                       3, 1) == ui::mrYes)
        clearToken_ = true;
}

// Checks, asks, stores, mails and then waits for the result, in that order. Each return before
// Store leaves the table unchanged.
void TFEditCpLogin::Invite() {
    if (!CBActive->isChecked()) {
        FMess->Message(QStringLiteral("Het cliëntportaal in niet actief!"), 1);
        return;
    }
    // Stays set until the next Edit, so an OK after an invitation that stopped at a check below
    // still empties the token.
    clearToken_ = true;
    if (!ValidAddress()) return;
    // Kept in a local because the fields are cleared after storing, while the second mail still
    // needs the text.
    const QString pw = EPassword->text();
    // Stricter than CanAccept: empty fields are refused even if a password is stored. The table
    // holds only the result of PasswordHash, so the text to mail has to be typed here.
    if (pw.trimmed().isEmpty() || pw != EPassword2->text()) {
        FMess->Message(QStringLiteral("Het nieuwe wachtwoord is niet correct ingevuld. De uitnodiging kan niet verzonden "
                                      "worden!"),
                       1);
        return;
    }
    const QString company = FSettings ? FSettings->BdrNaam() : QString();
    if (FMess->Message(naam_ + QStringLiteral(" uitnodigen voor het gebruik van het ") + company +
                           QStringLiteral(" cliëntportaal?"),
                       3, 1) != ui::mrYes)
        return;
    // Stored before anything is mailed: a mailed password always works.
    if (!Store(true, true)) return;
    // Tells Edit to refresh the caller's list even if the window is cancelled after this.
    stored_ = true;
    CBActive->setChecked(true);
    // With the fields empty and hasPassword_ set by Store, a later OK keeps the mailed password
    // instead of asking for it again.
    EPassword->clear();
    EPassword2->clear();

    const QString to = CleanEmail(EEMail->text());
    // Without a current user there is no copy, and the closing message then names no address after
    // "in kopie naar".
    const QString cc = FUser ? FUser->EMail() : QString();
    const QDate until = EActivatie->date();
    const QString account = FMetaData ? FMetaData->AccountRef() : QString();
    if (!FEmail) FEmail = new TFEmail;
    const TFEmail::MailId first =
        FEmail->SendEmail(Mail1Body(naam_, company, until, PortaalUrl(), account, to), Mail1Subject(company), to, cc);
    // The one-time password goes to the client alone: the employee's copy would put it in a
    // second mailbox.
    const TFEmail::MailId second = FEmail->SendEmail(Mail2Body(naam_, company, until, pw), Mail2Subject(company), to, {});
    // Counts the mails that have ended, sent or failed; sent stays true only if both succeeded.
    // The local event loop keeps this call waiting while the mail callbacks can still run.
    int finished = 0;
    bool sent = true;
    QEventLoop wait;
    auto done = [&](bool ok, const QString&) {
        sent = sent && ok;
        if (++finished == 2) wait.quit();
    };
    // The callbacks see this call's locals: their context dies with the call.
    QObject context;
    FEmail->WhenFinished(first, &context, done);
    FEmail->WhenFinished(second, &context, done);
    // Puts a limit on the wait. The loop is the receiver, so a timer that is still running when
    // the call returns has nothing left to quit.
    QTimer::singleShot(MailWaitMs, &wait, &QEventLoop::quit);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // If both callbacks have already run, their quit came before the loop started and would have
    // no effect; exec would then last until the timer fires.
    if (finished < 2) wait.exec();
    QApplication::restoreOverrideCursor();
    // Reached when the timer ended the wait with at least one mail open. The return also skips the
    // success message, since sent may still be true merely because no failure has come in yet.
    if (finished < 2) {
        // The mails may still go or fail later (the mail service reports a failure then); the new
        // password is stored either way, so an invitation sent again replaces it.
        FMess->Message(QStringLiteral("De e-mails met de uitnodiging zijn nog niet verzonden. De nieuwe "
                                      "toegangsgegevens zijn opgeslagen; controleer of de cliënt de e-mails ontvangt "
                                      "en nodig zo nodig opnieuw uit."),
                       0);
        return;
    }
    // Both mails have ended here. If one failed, no success is reported, but the new password
    // stays stored.
    if (sent)
        FMess->Message(QStringLiteral("Er zijn door 2 e-mails verzonden met de gegevens voor dit account om het "
                                      "cliëntportaal te gebruiken (e-mail 1 in kopie naar: ") +
                           cc + QStringLiteral("; het wachtwoord alleen aan de cliënt)."),
                       2);
}

// Reads the settings on every call, so a changed address is used by the next invitation without a
// restart.
QString TFEditCpLogin::PortaalUrl() {
    // Read when mailed, as the mail account of the installation is.
    return TFInstallSettings::Load().Value(QStringLiteral("Web"), QStringLiteral("PortaalUrl")).trimmed();
}

QString TFEditCpLogin::Mail1Subject(const QString& Company) {
    return QStringLiteral("Uitnodiging voor het gebruik van het ") + Company +
           QStringLiteral(" cliëntportaal (e-mail 1 van 2)");
}

QString TFEditCpLogin::Mail2Subject(const QString& Company) {
    return QStringLiteral("Uitnodiging voor het gebruik van het ") + Company +
           QStringLiteral(" cliëntportaal (e-mail 2 van 2)");
}

// The position of the lines matters: Mail1Body puts the portal address behind the line with index
// 18, "Tik in de browse ...". Lines added or removed before it mean that index must change as
// well. The list is built once and returned by reference.
const QStringList& TFEditCpLogin::InstructionText() {
    static const QStringList lines{
        QStringLiteral("Voorbereiding voor het gebruik van het cliëntportaal ."),
        QStringLiteral("Omdat het cliëntportaal beschikbaar is op elke computer/telefoon/tablet met een browser, is de "
                       "toegang extra "),
        QStringLiteral("beveiligd met een twee-factor-authenticatie. Dat betekent dat bij het inloggen naast een account, "
                       "gebruikersnaam "),
        QStringLiteral("en wachtwoord ook een unieke code ingevuld moet worden."),
        QStringLiteral("Deze unieke code wordt gegenereerd door de Authenticator-app, die je op je telefoon installeert (b.v. "
                       "van Google of "),
        QStringLiteral("Microsoft). In deze Authenticator-app moet je eenmalig voor het cliëntportaal een account aanmaken. "
                       "Daarna "),
        QStringLiteral("genereerd deze app continue nieuwe codes, die je kan gebruiken voor het inloggen in het cliëntportaal "
                       ". Dit"),
        QStringLiteral("betekent dat je voor veilig inloggen in het cliëntportaal altijd je telefoon nodig hebt."),
        QString(),
        QStringLiteral("De eerste keer inloggen in het cliëntportaal."),
        QStringLiteral("De eerste keer dat je inlogt in het cliëntportaal moet je de account naam, gebruikersnaam (email "
                       "adres) en "),
        QStringLiteral("wachtwoord ingeven. Daarna geeft het cliëntportaal je een QR-code. In de Authenticator-app kan je "
                       "een account "),
        QStringLiteral("aanmaken door de QRCode te scannen. "),
        QStringLiteral("Als je de eerste keer inlogt op je telefoon, dan kan je de QR-code niet scannen met dezelfde "
                       "telefoon. In dat geval "),
        QStringLiteral("kan je de QR-code uit het cliëntportaal kopieren en in de Authenticator-app een account "),
        QStringLiteral("aanmaken en gekopëerde code plakken."),
        QString(),
        QStringLiteral("Starten met het cliëntportaal ."),
        QStringLiteral("Tik in de browse het internet adres van het clientportaal in: "),
        QStringLiteral("Het inlog scherm van het cliëntportaal wordt geopend."),
    };
    return lines;
}

// Builds the mail with everything except the password, which it announces for the second mail. The
// address appears twice: in the opening part and inside the instructions. Like Mail2Body it uses
// only its arguments and fixed text, so Invite has to pass the values that were stored.
QString TFEditCpLogin::Mail1Body(const QString& Name, const QString& Company, const QDate& Until, const QString& Url,
                                 const QString& Account, const QString& Email) {
    const QString cr = QStringLiteral("\r");
    QString body;
    const QStringList head{
        QStringLiteral("Beste ") + Name + QStringLiteral(","),
        QString(),
        QStringLiteral("Bij deze word je uitgenodigd om het ") + Company + QStringLiteral(" cliëntportaal te gebruiken. ") +
            QStringLiteral(" De gegevens die je hiervoor nodig hebt staan hieronder. Voor het eenmalige tijdelijke "
                           "wachtwoord ontvang je nog een tweede e-mail."),
        QString(),
        QStringLiteral("Om je account te activeren moet je eenmalig inloggen en het wachtwoord aanpassen voor uiterlijk: ") +
            Until.toString(QStringLiteral("dd-MM-yyyy")),
        QString(),
        QStringLiteral("Om naar het cliëntportaal te gaan, gebruik je de volgende link in je browser: ") + Url,
        QString(),
        QStringLiteral("In het inlog-scherm van het cliëntportaal (orvat) vul je de volgende gegevens in:"),
        QStringLiteral("   - Account: ") + Account,
        QStringLiteral("   - Gebruiker: ") + Email,
        QStringLiteral("   - Wachtwoord: (volgt in een tweede e-mail)"),
        QStringLiteral("   - Unieke code: van een Authenticator-App (zie beschrijving hieronder)"),
        QString(),
    };
    for (const QString& line : head) body += line + cr;
    const QStringList& text = InstructionText();
    // Of the 20 lines, indexes 0 to 19, only number 18 ends in a colon that waits for the address;
    // the others are added unchanged.
    for (int i = 0; i < text.size(); ++i)
        body += text[i] + (i == 18 ? Url : QString()) + QStringLiteral("\r\n");
    body += cr;
    body += QStringLiteral("Afzender: ") + Company + QStringLiteral(".") + cr;
    body += QStringLiteral("(Deze e-mail is gegenereerd)");
    return body;
}

// The only text that holds the password. It names neither the account nor the user name, which are
// in the first mail, and repeats the same end date in the same dd-MM-yyyy form.
QString TFEditCpLogin::Mail2Body(const QString& Name, const QString& Company, const QDate& Until,
                                 const QString& Password) {
    const QString cr = QStringLiteral("\r");
    return QStringLiteral("Beste ") + Name + QStringLiteral(",") + cr + cr +
           QStringLiteral("Het tijdelijk (te gebruiken tot ") + Until.toString(QStringLiteral("dd-MM-yyyy")) +
           QStringLiteral(") eenmalige wachtwoord om in te loggen in het cliëntportaal van ") + Company +
           QStringLiteral(" is:") + cr + QStringLiteral("   - Wachtwoord: ") + Password + cr + cr +
           QStringLiteral("Afzender: ") + Company + QStringLiteral(".") + cr + QStringLiteral("(Deze e-mail is gegenereerd)");
}
