// TFEditLogin: an employee's login name, password, role and region access group.
#include "startup/edit_login.h"

#include "core/data/data_module.h"
#include "core/ui/edit_common.h"
#include "core/ui/help.h"
#include "core/data/mess.h"
#include "startup/new_pw.h"

#include "core/data/user.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_lookup_combo_box.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Runs the modal window in which an administrator gives an employee a login, changes it or takes
// it away. Edit puts the caller's dataset in edit mode and shows the window; OK goes through
// CanAccept, which checks the name, asks about wide rights, hashes a new password and lets PostRow
// store the result in one transaction, or goes to Block when the name is empty. Edit sets q_ and
// ident_ for those steps, so they work only while the window is open. BlockAccount and
// IsActiveUser do their work without the window.
TFEditLogin* FEditLogin = nullptr;

namespace {

const QString kBlocked = QStringLiteral("Inloggen is geblokkeerd.");
const QString kExists = QStringLiteral("De gebruikersnaam bestaat al, maak een unieke gebruikersnaam aan.");
const QString kBadChars = QStringLiteral("De login naam mag geen \"@\" of \".\" bevatten!");
const QString kNoPw =
    QStringLiteral("Wachtwoord is niet ingevuld of herhaald wachtwoord komt niet overeen met wachtwoord.");
const QString kWeakPw = QStringLiteral(
    "Een wachtwoord moet minimaal 6 tekens lang zijn en bestaan uit een of meer kleine letter(s), "
    "hoofdletter(s), cijfer(s) en speciale character(s).");
const QString kFirstLogin =
    QStringLiteral("De eerste keer dat de medewerker inlogt moet het wachtwoord aangepast worden.");
const QString kResetText = QStringLiteral(
    "De volgende keer dat de medewerker inlogd moet er een nieuw account aangemaakt worden in de "
    "Authenticator-App.");
const QString kResetAsk = QStringLiteral(
    "De volgende keer dat de medewerker zich aanmeld moet er een nieuw account aangemaakt worden in de "
    "Authenticator-App. Wilt je dit account resetten?");

// Takes out spaces and tabs anywhere in the text, not just at the ends: "jan smit" becomes
// "jansmit". Other characters stay.
QString NoBlanks(QString text) {
    text.remove(QLatin1Char(' '));
    text.remove(QLatin1Char('\t'));
    return text;
}

QLineEdit* EditLoginPasswordEdit(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setEchoMode(QLineEdit::Password);
    return e;
}

QPushButton* HelpButton(QWidget* parent, const char* name) {
    auto* b = new QPushButton(QStringLiteral("?"), parent);
    b->setObjectName(QLatin1String(name));
    b->setToolTip(QStringLiteral("Help"));
    b->setAutoDefault(false);
    return b;
}

}  // namespace

TFEditLogin::TFEditLogin(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFEditLogin"));
    setWindowTitle(QStringLiteral("Login gegevens"));

    QRol = new db::Query(this);
    QGroep = new db::Query(this);
    QCheck = new db::Query(this);
    DSRol.SetDataSet(QRol);
    DSGroep.SetDataSet(QGroep);

    auto* box = new QGroupBox(QStringLiteral("Login gegevens orvat windows applicatie"), this);
    DBEdit1 = new ui::DBEdit(box);
    DBEdit1->setObjectName(QStringLiteral("DBEdit1"));
    DBEdit1->SetDataSource(&DS);
    DBEdit1->SetDataField(QStringLiteral("Naam"));
    DBEdit1->setReadOnly(true);
    DBEdit1->setFocusPolicy(Qt::NoFocus);
    EBegin = new ui::DBEdit(box);
    EBegin->setObjectName(QStringLiteral("EBegin"));
    EBegin->SetDataSource(&DS);
    EBegin->SetDataField(QStringLiteral("Gebruiker"));
    EBegin->setMaxLength(MaxLoginName);
    LBlockNote = new QLabel(QStringLiteral("Login naam leeg betekent inloggen is geblokkeerd."), box);
    EPw1 = EditLoginPasswordEdit(box, "EPw1");
    EEnd = EditLoginPasswordEdit(box, "EEnd");
    cbRol = new ui::DBLookupComboBox(box);
    cbRol->setObjectName(QStringLiteral("cbRol"));
    // Two sources meet in this box: DS holds the employee's Rol_Id, DSRol the rows to choose from.
    // Picking the role with Ident 4 shows its Naam and writes 4 into Rol_Id. The group box below
    // works the same way with Groep_Id.
    cbRol->SetDataSource(&DS);
    cbRol->SetDataField(QStringLiteral("Rol_Id"));
    cbRol->SetListSource(&DSRol);
    cbRol->SetKeyField(QStringLiteral("Ident"));
    cbRol->SetListField(QStringLiteral("Naam"));
    AdvDBLookupComboBox1 = new ui::DBLookupComboBox(box);
    AdvDBLookupComboBox1->setObjectName(QStringLiteral("AdvDBLookupComboBox1"));
    AdvDBLookupComboBox1->SetDataSource(&DS);
    AdvDBLookupComboBox1->SetDataField(QStringLiteral("Groep_Id"));
    AdvDBLookupComboBox1->SetListSource(&DSGroep);
    AdvDBLookupComboBox1->SetKeyField(QStringLiteral("Ident"));
    AdvDBLookupComboBox1->SetListField(QStringLiteral("Groep"));
    BInfo = new QPushButton(QStringLiteral("i"), box);
    BInfo->setObjectName(QStringLiteral("BInfo"));
    BInfo->setToolTip(QStringLiteral("Informatie"));
    BInfo->setAutoDefault(false);
    BHelpMedw = HelpButton(box, "BHelpMedw");
    BHelpRol = HelpButton(box, "BHelpRol");
    BHelpRegio = HelpButton(box, "BHelpRegio");

    auto* grid = new QGridLayout(box);
    int row = 0;
    auto addRow = [&](const QString& label, QWidget* w, QWidget* extra = nullptr) {
        auto* l = new QLabel(label, box);
        l->setBuddy(w);
        grid->addWidget(l, row, 0);
        grid->addWidget(w, row, 1);
        if (extra) grid->addWidget(extra, row, 2);
        ++row;
    };
    addRow(QStringLiteral("Naam medewerker:"), DBEdit1, BHelpMedw);
    addRow(QStringLiteral("Login naam:"), EBegin, LBlockNote);
    addRow(QStringLiteral("Wachtwoord:"), EPw1, BInfo);
    addRow(QStringLiteral("Herhaal wachtwoord:"), EEnd);
    addRow(QStringLiteral("Rol/Rechten:"), cbRol, BHelpRol);
    addRow(QStringLiteral("Regio-toegangsgroep:"), AdvDBLookupComboBox1, BHelpRegio);

    auto* resetBox = new QGroupBox(QStringLiteral("Reset account van de Autenticator-App"), this);
    auto* resetText = new QLabel(kResetText, resetBox);
    resetText->setWordWrap(true);
    BResetAccount = new QPushButton(QStringLiteral("Reset account"), resetBox);
    BResetAccount->setObjectName(QStringLiteral("BResetAccount"));
    BResetAccount->setAutoDefault(false);
    auto* resetLayout = new QHBoxLayout(resetBox);
    resetLayout->addWidget(resetText, 1);
    resetLayout->addWidget(BResetAccount);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(box);
    layout->addWidget(resetBox);
    layout->addLayout(editdlg::ButtonRow(this, &BOK, &BNOK));
    SetAcceptButton(BOK);
    SetCancelButton(BNOK);
    SetFirstControl(EBegin);
    SetLastControl(AdvDBLookupComboBox1);

    // textEdited fires for typing only, not for setText, so filling in the mask in Edit does not
    // count as a change of the password.
    auto touched = [this] { pwTouched_ = true; };
    connect(EPw1, &QLineEdit::textEdited, this, touched);
    connect(EEnd, &QLineEdit::textEdited, this, touched);
    // After the control's own commit, which is connected first.
    connect(EBegin, &QLineEdit::editingFinished, this, [this] { EBeginExit(); });
    connect(BResetAccount, &QPushButton::clicked, this, [this] { BResetAccountClick(); });
    connect(BInfo, &QPushButton::clicked, this, [] { FMess->Message(kFirstLogin, 2); });
    connect(BHelpMedw, &QPushButton::clicked, this,
            [this] { ShowHelp(QStringLiteral("Zelt:_Basis/Medewerkers#Medewerkers")); });
    connect(BHelpRol, &QPushButton::clicked, this, [this] { ShowHelp(QStringLiteral("Algemene_functies/Rechten")); });
    connect(BHelpRegio, &QPushButton::clicked, this,
            [this] { ShowHelp(QStringLiteral("Algemene_functies/Regio's")); });
}

// Eight bullets whatever the real password's length, so the display does not show how long it is.
// CanAccept compares against this same text, so the filling and the comparison must keep using
// this one function.
QString TFEditLogin::Mask() { return QString(8, QChar(0x2022)); }

// The constructor makes the queries without a connection, as FData need not exist by then; this
// supplies it before they are used. A query already on the right connection is left alone.
void TFEditLogin::BindQueries() {
    if (!FData) return;
    for (db::Query* q : {QRol, QGroep, QCheck})
        if (q->Connection() != &FData->DBConnection) q->SetConnection(&FData->DBConnection);
}

void TFEditLogin::ShowHelp(const QString& topic) {
    if (FHelp) FHelp->ShowHelp(topic);
}

void TFEditLogin::showEvent(QShowEvent* event) {
    ui::Form::showEvent(event);
    EBegin->setFocus();
}

// Returns true when OK was accepted. Without an open, non-empty dataset or without FData it
// returns false and shows nothing. The dataset stays the caller's and is only borrowed through q_
// until the method ends.
bool TFEditLogin::Edit(db::Dataset& Q) {
    Accept = false;
    HasLogin = false;
    if (!Q.Active() || Q.IsEmpty() || !FData) return false;
    // An inactive employee who still has a login name counts as having no login, so CanAccept
    // looks at wide rights even when role and group stay the same.
    HasLogin = Q.FieldByName(QStringLiteral("Active")).AsInteger() != 0 &&
               !Q.FieldByName(QStringLiteral("Gebruiker")).AsString().isEmpty();
    BindQueries();
    editdlg::Attach attach(DS, Q);
    q_ = &Q;
    FData->SetSQL(*QRol, QStringLiteral("Select * from rol order by Nr, Naam"));
    FData->SetSQL(*QGroep, QStringLiteral("Select * from groep order by Nr, Groep"));
    Q.Edit();
    ident_ = Q.FieldByName(QStringLiteral("Ident")).AsInteger();
    rolAtOpen_ = Q.FieldByName(QStringLiteral("Rol_Id")).AsInteger();
    groepAtOpen_ = Q.FieldByName(QStringLiteral("Groep_Id")).AsInteger();
    // The fields never show the stored hash: an untouched field keeps the stored password.
    hasStoredPw_ = !Q.FieldByName(QStringLiteral("Password")).AsString().isEmpty();
    pwTouched_ = false;
    EPw1->setText(hasStoredPw_ ? Mask() : QString());
    EEnd->setText(EPw1->text());
    ShowModal();
    try {
        if (Accept) {
            // PostRow has normally posted the row already. The refresh is still needed because its
            // statement writes Password and PWDate past the dataset, and the Locate because a
            // refresh can move the current row.
            if (Q.InEditMode()) Q.Post();
            Q.Refresh();
            Q.Locate(QStringLiteral("Ident"), ident_);
        } else if (Q.InEditMode()) {
            Q.Cancel();
        }
    } catch (const std::exception& e) {
        FData->SysLog(1, QStringLiteral("<TFEditLogin.Edit>: ") + QString::fromUtf8(e.what()));
    }
    EPw1->clear();
    EEnd->clear();
    QRol->Close();
    QGroep->Close();
    q_ = nullptr;
    return Accept;
}

// Runs when the field is left and again from CanAccept, so that OK also works on a stripped name.
// Writes only when something was removed, so a name without blanks does not set the field again.
void TFEditLogin::EBeginExit() {
    if (!q_ || !q_->InEditMode()) return;
    db::Field& f = q_->FieldByName(QStringLiteral("Gebruiker"));
    const QString stripped = NoBlanks(f.AsString());
    if (stripped != f.AsString()) f.SetValue(stripped);
}

// Decides whether OK may close the window; false keeps it open with what was typed. The checks and
// the question come before any write, and every path that returns true has gone through PostRow.
bool TFEditLogin::CanAccept() {
    if (!q_ || !FData) return false;
    EBeginExit();
    const QString name = q_->FieldByName(QStringLiteral("Gebruiker")).AsString();
    // Tested after the blanks are gone, so a name of two spaces also ends up here and blocks the
    // login. The password fields are not looked at in that case.
    if (name.isEmpty()) return Block();
    if (LoginNameExists(name, ident_)) {
        FMess->Message(kExists, 1);
        return false;
    }
    if (!CheckLoginName(name)) return false;
    // A login that comes with everything: asked first, naming what it hands out. A login already
    // held with the same role and group is not asked again.
    const int rol = q_->FieldByName(QStringLiteral("Rol_Id")).AsInteger();
    const int groep = q_->FieldByName(QStringLiteral("Groep_Id")).AsInteger();
    // With role 3 and group 2 at opening, an existing login that keeps both is not tested;
    // changing the role to 4 is, and a new login is tested in any case. An answer other than 6
    // returns to the window.
    if (!HasLogin || rol != rolAtOpen_ || groep != groepAtOpen_) {
        const QString question = WideAccessQuestion(rol, groep);
        if (!question.isEmpty() && FMess->Message(question, 3, 1) != 6) return false;
    }
    const QString pw1 = EPw1->text();
    // The stored password stays when the fields were not typed in, or were typed in but hold the
    // mask again. Clearing one field leaves an empty text against eight bullets, which counts as a
    // change and is refused below. Without a stored password a new one is required.
    const bool unchanged = hasStoredPw_ && (!pwTouched_ || (pw1 == Mask() && EEnd->text() == Mask()));
    if (!unchanged) {
        if (pw1.isEmpty() || pw1 != EEnd->text()) {
            FMess->Message(kNoPw, 0);
            return false;
        }
        // An administrator's password is temporary (valid until yesterday) but still must not be
        // one that anyone could guess while it lasts.
        if (!TFNewPW::IsStrong(pw1)) {
            FMess->Message(kWeakPw, 0);
            return false;
        }
        // Hashed before the transaction starts: when hashing fails, nothing has been written yet.
        QString hash;
        try {
            hash = TFUser::HashPassword(pw1);
        } catch (const std::exception& e) {
            FData->SysLog(1, QStringLiteral("<TFEditLogin.BOKClick>: ") + QString::fromUtf8(e.what()));
            return false;
        }
        return PostRow(QStringLiteral("Update medewerkers set Password=:PW, PWDate=CURDATE() - INTERVAL 1 DAY "
                                      "where Ident=:Ident"),
                       {{QStringLiteral("PW"), hash}, {QStringLiteral("Ident"), ident_}});
    }
    return PostRow({}, {});
}

// The statement (password or blocking) and the row's post form one transaction: when the post is
// refused the window stays open with nothing stored, so "Annuleren" leaves the employee as he was.
// The name, role and group go to the database before the window closes, so that a name another
// workstation took in the meantime (the unique key) is reported while the user can still change it.
bool TFEditLogin::PostRow(const QString& sql, const db::Params& params) {
    QString failure;
    bool duplicate = false;
    try {
        db::Transaction transaction(FData->DBConnection);
        // The row first, as this window read it; the statement's columns after it, so that they
        // do not make the window's copy stale before its own write.
        if (q_->InEditMode()) q_->Post();
        if (!sql.isEmpty()) {
            // Same connection as the transaction, so the statement is rolled back together with
            // the row's post.
            db::Query write(&FData->DBConnection);
            FData->RunSQL(write, sql, params);
        }
        transaction.Commit();
        return true;
    } catch (const db::WriteConflict& e) {
        // Changed on another workstation meanwhile: the window shows the row read again, with
        // what was typed; OK stores it over the new row.
        FData->SysLog(1, QStringLiteral("<TFEditLogin.BOKClick>: ") + e.Detail());
        FMess->Message(e.Message(), 1);
        // The post may have ended the edit mode; without it EBeginExit would do nothing and
        // PostRow would skip the row's post at the next OK. A failure here is swallowed, as the
        // user has had the message already.
        try {
            if (!q_->InEditMode()) q_->Edit();
        } catch (const std::exception&) {
        }
        return false;
    } catch (const db::DbError& e) {
        // The earlier LoginNameExists check cannot see a name taken between that check and this
        // post; the unique key can, and the user gets the same message.
        duplicate = e.IsDuplicateKey();
        failure = e.Message();
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    // Rolled back by now, so the log line is not lost with it.
    if (duplicate) FMess->Message(kExists, 1);
    else FData->SysLog(1, QStringLiteral("<TFEditLogin.BOKClick>: ") + failure);
    try {
        if (!q_->InEditMode()) q_->Edit();
    } catch (const std::exception&) {
    }
    return false;
}

// Takes the login away when the name was emptied. PostRow posts the row first and then runs the
// statement, which also clears the password; role and group are stored as they stand in the
// window.
bool TFEditLogin::Block() {
    FMess->Message(kBlocked, 2);
    if (!PostRow(QStringLiteral("Update medewerkers set Gebruiker='', Password='', "
                                "PWDate=CURDATE() - INTERVAL 1 DAY where Ident=:Ident"),
                 {{QStringLiteral("Ident"), ident_}}))
        return false;
    // Only once the login is really gone.
    if (DelBibRecht) DelBibRecht(ident_);
    return true;
}

// Builds the question from two separate look-ups, one for the role and one for the group; an id of
// 0 skips its look-up. An empty result means there is nothing to ask.
QString TFEditLogin::WideAccessQuestion(int RolId, int GroepId) {
    if (!FData) return {};
    db::Query q(&FData->DBConnection);
    QStringList rights;
    QString rolNaam, groepNaam;
    QStringList numbers;
    for (int r : AdminRights) numbers << QString::number(r);
    if (RolId > 0 &&
        FData->SetSQL(q,
                      QStringLiteral("select coalesce(r.Oms, rr.Rechten_Id) as Oms, rol.Naam from rol_rechten rr join rol on "
                                     "rol.Ident=rr.Rol_Id left join rechten r on r.Ident=rr.Rechten_Id where rr.Rol_Id=:R "
                                     "and rr.Rechten_Id in (") +
                          numbers.join(QLatin1Char(',')) + QStringLiteral(") order by rr.Rechten_Id"),
                      {{QStringLiteral("R"), RolId}})) {
        // One row per administrator right. The role's name is the same in each row, so the last
        // one read will do. A right without a description appears by its number, through the
        // coalesce.
        for (q.First(); !q.Eof(); q.Next()) {
            rights << q.FieldByName(QStringLiteral("Oms")).AsString();
            rolNaam = q.FieldByName(QStringLiteral("Naam")).AsString();
        }
    }
    // All regions: the group holds region 0 (all together) or every region there is.
    QString regios;
    if (GroepId > 0 &&
        FData->SetSQL(q,
                      QStringLiteral("select g.Groep, (select group_concat(Regio order by Nr, Ident separator ', ') from regios)"
                                     " as Namen from groep g where g.Ident=:G and exists (select 1 from regios) and"
                                     " (exists (select 1 from groep_regios where Groep_Id=g.Ident and Regio_Id=0) or not exists"
                                     " (select 1 from regios r where not exists (select 1 from groep_regios gr where"
                                     " gr.Groep_Id=g.Ident and gr.Regio_Id=r.Ident)))"),
                      {{QStringLiteral("G"), GroepId}}) &&
        !q.IsEmpty()) {
        // A row comes back only for a group that reaches every region. With regions 1, 2 and 3, a
        // group holding 1 and 3 gives no row, one holding 1, 2 and 3 does, and so does one holding
        // just 0. With an empty regios table there is no row either.
        groepNaam = q.FieldByName(QStringLiteral("Groep")).AsString();
        regios = q.FieldByName(QStringLiteral("Namen")).AsString();
    }
    QStringList parts;
    if (!rights.isEmpty())
        parts << QStringLiteral("de rol \"") + rolNaam + QStringLiteral("\" geeft beheerdersrechten (") + rights.join(QStringLiteral(", ")) +
                     QLatin1Char(')');
    if (!groepNaam.isEmpty())
        parts << QStringLiteral("de regio-toegangsgroep \"") + groepNaam + QStringLiteral("\" geeft toegang tot alle regio's (") +
                     regios + QLatin1Char(')');
    if (parts.isEmpty()) return {};
    QString text = parts.join(QStringLiteral(" en "));
    // The group's part can stand first or after " en ", so the parts are written in lower case and
    // the capital is set here. The return above for an empty list guarantees that there is a first
    // character.
    text[0] = text[0].toUpper();
    return QStringLiteral("Let op: ") + text + QStringLiteral(". Deze login met deze rechten geven?");
}

// Blocks through the caller's own dataset, without window or message. Besides name and password it
// also clears the pin code, role and group. A failure cancels the edit and is logged, so the
// exception does not reach the caller.
void TFEditLogin::BlockAccount(db::Dataset& QMedw) {
    if (!QMedw.Active() || QMedw.IsEmpty()) return;
    try {
        QMedw.Edit();
        QMedw.FieldByName(QStringLiteral("Gebruiker")).SetValue(QString());
        QMedw.FieldByName(QStringLiteral("Password")).SetValue(QString());
        QMedw.FieldByName(QStringLiteral("PinCode")).SetValue(QString());
        QMedw.FieldByName(QStringLiteral("Rol_Id")).SetValue(0);
        QMedw.FieldByName(QStringLiteral("Groep_Id")).SetValue(0);
        QMedw.Post();
    } catch (const std::exception& e) {
        if (QMedw.InEditMode()) QMedw.Cancel();
        if (FData) FData->SysLog(1, QStringLiteral("<TFEditLogin.BlockAccount>: ") + QString::fromUtf8(e.what()));
    }
}

// Same test as HasLogin in Edit, but read from the database for a given employee. Without FData,
// or when the query fails, the answer is false.
bool TFEditLogin::IsActiveUser(int MedwId) {
    if (!FData) return false;
    BindQueries();
    if (!FData->SetSQL(*QCheck, QStringLiteral("Select Active, Gebruiker from medewerkers where Ident=:Ident"),
                       {{QStringLiteral("Ident"), MedwId}}))
        return false;
    return QCheck->FieldByName(QStringLiteral("Active")).AsInteger() != 0 &&
           !QCheck->FieldByName(QStringLiteral("Gebruiker")).AsString().isEmpty();
}

// Id is left out of the search so that an employee's own name is not a duplicate. An empty name
// does not count as one either, since blocked employees share it.
bool TFEditLogin::LoginNameExists(const QString& Name, int Id) {
    if (!FData || Name.isEmpty()) return false;
    BindQueries();
    // The same comparison as the unique key: its collation ignores case.
    return FData->SetSQL(*QCheck,
                         QStringLiteral("Select Ident from medewerkers where GebruikerUniek=:Name and Ident<>:Ident"),
                         {{QStringLiteral("Name"), Name}, {QStringLiteral("Ident"), Id}});
}

bool TFEditLogin::CheckLoginName(const QString& Name) {
    if (Name.contains(QLatin1Char('@')) || Name.contains(QLatin1Char('.'))) {
        FMess->Message(kBadChars, 1);
        return false;
    }
    return true;
}

// Acts on the employee Edit opened and writes at once, outside the dataset and the transaction of
// OK, so "Annuleren" does not undo it.
void TFEditLogin::BResetAccountClick() {
    if (!FData || ident_ == 0) return;
    if (FMess->Message(kResetAsk, 3, 1) != 6) return;
    // Also forgets the trusted workstation, so no trust of the old enrolment survives the reset.
    FData->WriteQuery(QStringLiteral("Update medewerkers set Token2FA='', HW_Id='' where Ident=:Ident"),
                      {{QStringLiteral("Ident"), ident_}});
}
