/*
 * Lets a user replace a password in a modal dialog with three masked fields. NewPassWord shows the
 * dialog and hands back the text typed, while BOKClick decides whether the dialog may close. It
 * runs its checks in a fixed order and sends each failure through Refuse, which empties the fields
 * for another try. The last check reads the history table pwtrace, and an accepted password is
 * added there as a hash. The same dialog object can be shown again, so the fields are cleared both
 * on showing and after closing.
 */
#include "startup/new_pw.h"

#include "core/data/data_module.h"
#include "core/ui/help.h"
#include "core/data/mess.h"
#include "core/data/user.h"
#include "platform/db/query.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TFNewPW* FNewPW = nullptr;

namespace {

const QString kInfo = QStringLiteral(
    "Een wachtwoord moet minimaal 6 tekens lang zijn en bestaan uit een of meer kleine letter(s), "
    "hoofdletter(s), cijfer(s) en speciale character(s).");
const QString kWrongCurrent = QStringLiteral("Huidige wachtwoord is niet correct.");
const QString kSameAsCurrent = QStringLiteral("Nieuw wachtwoord is gelijk aan het huidige wachtwoord.");
const QString kNotRepeated = QStringLiteral("Herhaald wachtwoord komt niet overeen met nieuw wachtwoord.");
const QString kNotStrong = QStringLiteral(
    "Nieuw wachtwoord is niet sterk genoeg (Wachtwoord moet minimaal 6 tekens lang zijn en bestaan uit een of "
    "meer kleine letters, hoofdletters, cijfers en speciale characters). ");
const QString kUsedBefore = QStringLiteral("Nieuw wachtwoord is al eerder gebruikt. ");

QLineEdit* PasswordEdit(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setEchoMode(QLineEdit::Password);
    return e;
}

}  // namespace

TFNewPW::TFNewPW(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFNewPW"));
    setWindowTitle(QStringLiteral("Wachtwoord wijzigen"));
    setWindowFlag(Qt::Tool);
    QPWTrace = new db::Query(this);

    auto* grid = new QGridLayout(this);
    EPW = PasswordEdit(this, "EPW");
    ENewPW1 = PasswordEdit(this, "ENewPW1");
    ENewPW2 = PasswordEdit(this, "ENewPW2");
    grid->addWidget(new QLabel(QStringLiteral("Wachtwoord:"), this), 0, 0);
    grid->addWidget(EPW, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Nieuw Wachtwoord:"), this), 1, 0);
    grid->addWidget(ENewPW1, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Herhaal Wachtwoord:"), this), 2, 0);
    grid->addWidget(ENewPW2, 2, 1);

    auto* buttons = new QHBoxLayout;
    BInfo = new QPushButton(QStringLiteral("?"), this);
    BInfo->setObjectName(QStringLiteral("BInfo"));
    BInfo->setToolTip(QStringLiteral("Informatie"));
    BHelp = new QPushButton(QStringLiteral("Help"), this);
    BHelp->setObjectName(QStringLiteral("BHelp"));
    BHelp->setToolTip(QStringLiteral("Help informatie"));
    BOK = new QPushButton(QStringLiteral("Accepteren"), this);
    BOK->setObjectName(QStringLiteral("BOK"));
    BNOK = new QPushButton(QStringLiteral("Annuleren"), this);
    BNOK->setObjectName(QStringLiteral("BNOK"));
    buttons->addWidget(BInfo);
    buttons->addWidget(BHelp);
    buttons->addStretch();
    buttons->addWidget(BOK);
    buttons->addWidget(BNOK);
    grid->addLayout(buttons, 3, 0, 1, 2);

    // BOK and BNOK get no click handler here. They are handed to the form, whose AcceptClicked and
    // CancelClicked are overridden below to lead to BOKClick and BNOKClick.
    SetAcceptButton(BOK);
    SetCancelButton(BNOK);
    SetFirstControl(EPW);
    SetLastControl(ENewPW2);
    connect(BInfo, &QPushButton::clicked, this, [this] { BInfoClick(); });
    connect(BHelp, &QPushButton::clicked, this, [this] { BHelpClick(); });
    resize(360, 190);
}

void TFNewPW::InstallInUser() {
    if (!FUser) return;
    // The hook reports a cancelled dialog as an empty string. That cannot be mistaken for a new
    // password, because an accepted one has at least 6 characters. The lambda holds a pointer to
    // this dialog, so the dialog must live as long as the hook can be called.
    FUser->NewPassWord = [this](int Ident) {
        QString pw;
        return NewPassWord(Ident, pw) ? pw : QString();
    };
}

bool TFNewPW::NewPassWord(int UserId, QString& PW) {
    userId_ = UserId;
    if (FData) QPWTrace->SetConnection(&FData->DBConnection);
    // Reset before showing, so that an earlier accepted round cannot count for this one.
    Accept = false;
    PW.clear();
    ShowModal();
    // Must be read before ClearFields empties the edit. On a cancel PW keeps the empty value set
    // above.
    if (Accept) PW = ENewPW1->text();
    ClearFields();
    return Accept;
}

bool TFNewPW::IsStrong(const QString& PW) {
    // size() counts UTF-16 units: "Ab1!éé" has 6 and passes, "Ab1!é" has 5 and fails here.
    if (PW.size() < 6) return false;
    bool upper = false, lower = false, digit = false, special = false;
    for (const QChar ch : PW) {
        const char16_t c = ch.unicode();
        // The symbol ranges further down start at 33, so a space (32) sets no flag and adds to the
        // length only.
        if (c >= u'A' && c <= u'Z') upper = true;
        else if (c >= u'a' && c <= u'z') lower = true;
        else if (c >= u'0' && c <= u'9') digit = true;
        else if ((c >= 33 && c <= 47) || (c >= 58 && c <= 64) || (c >= 91 && c <= 96) || (c >= 123 && c <= 126))
            special = true;
    }
    return upper && lower && digit && special;
}

// An Ident of 0 counts as nobody logged in; then the id given to NewPassWord is used.
int TFNewPW::UserId() const { return FUser && FUser->Ident() ? FUser->Ident() : userId_; }


bool TFNewPW::UsedBefore(const QString& PW) {
    if (!FData) return false;
    // This method is public and may be called before NewPassWord has set the connection.
    if (QPWTrace->Connection() != &FData->DBConnection) QPWTrace->SetConnection(&FData->DBConnection);
    // A failing query has been logged by SetSQL and counts as an empty history.
    if (!FData->SetSQL(*QPWTrace, QStringLiteral("select * from pwtrace where User_Id=:User order by ident"),
                       {{"User", UserId()}}) ||
        QPWTrace->IsEmpty())
        return false;
    bool used = false;
    int oldest = 0;
    // Counts the history for the pruning below: with 11 rows the oldest is deleted and 10 remain,
    // with 10 or fewer nothing is deleted.
    int rows = 0;
    for (QPWTrace->First(); !QPWTrace->Eof(); QPWTrace->Next()) {
        // The query sorts by ident, so the first row is the oldest.
        if (rows == 0) oldest = QPWTrace->FieldByName(QStringLiteral("ident")).AsInteger();
        // The loop goes on after a match because the pruning needs the full count; a match only
        // spares the later rows the password comparison.
        ++rows;
        // Each row is checked in its own form (the former salted SHA-256 or PBKDF2 with its salt).
        if (!used && TFUser::PasswordMatches(PW, QPWTrace->FieldByName(QStringLiteral("PW")).AsString())) used = true;
    }
    // One row per check: with the insert that follows, a user keeps at most MaxHistory + 1 rows.
    if (rows > MaxHistory) FData->WriteQuery(QStringLiteral("delete from pwtrace where ident=:Id"), {{"Id", oldest}});
    return used;
}

void TFNewPW::Refuse(const QString& text) {
    FMess->Message(text, 0);
    ClearFields();
    EPW->setFocus();
}

void TFNewPW::ClearFields() {
    EPW->clear();
    ENewPW1->clear();
    ENewPW2->clear();
}

void TFNewPW::BOKClick() {
    const QString current = EPW->text();
    // Without a current password nothing happens: no message, and the dialog stays open.
    if (current.isEmpty()) return;
    const QString new1 = ENewPW1->text();
    if (!FUser || !FUser->CheckPW(current)) return Refuse(kWrongCurrent);
    if (new1 == current) return Refuse(kSameAsCurrent);
    if (new1 != ENewPW2->text()) return Refuse(kNotRepeated);
    if (!IsStrong(new1)) return Refuse(kNotStrong);
    // Kept as the last check because it queries the database and may delete a history row.
    if (UsedBefore(new1)) return Refuse(kUsedBefore);
    // A failing insert is logged by the data module and does not stop the change.
    try {
        // Must come after UsedBefore, or the new password would match its own history row.
        FData->WriteQuery(QStringLiteral("insert into pwtrace (User_Id, PW) values (:User, :PW)"),
                          {{"User", UserId()}, {"PW", TFUser::HashPassword(new1)}});
    } catch (const std::exception& e) {
        FData->SysLog(1, QStringLiteral("<TFNewPW.BOKClick>: ") + QString::fromUtf8(e.what()));
    }
    // The base version is called by name; the override would lead straight back to BOKClick and
    // recurse without end.
    ui::Form::AcceptClicked();
}

void TFNewPW::BNOKClick() { ui::Form::CancelClicked(); }

void TFNewPW::BInfoClick() { FMess->Message(kInfo, 2); }

void TFNewPW::BHelpClick() {
    if (FHelp) FHelp->ShowHelp(HelpTopic());
}

void TFNewPW::AcceptClicked() { BOKClick(); }

void TFNewPW::CancelClicked() { BNOKClick(); }

void TFNewPW::showEvent(QShowEvent* event) {
    ui::Form::showEvent(event);
    ClearFields();
    EPW->setFocus();
}
