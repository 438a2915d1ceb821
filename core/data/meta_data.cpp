// TFMetaData: connects to the central account database, finds the account and keeps its rows offline.
#include "core/data/meta_data.h"

#include "core/data/app_info.h"
#include "core/data/data_module.h"
#include "core/data/get_text.h"
#include "core/data/meta_connection.h"
#include "core/data/settings.h"
#include "platform/db/datasource.h"
#include "platform/db/query.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

// Looks up one account in the central database by the reference kept in a local account file, and
// keeps the fetched rows for use after the link is closed. ConnectMeta drives the sequence: set
// the parameters, open, run the settings and announcement queries, get the reference from the file
// or from a prompt, then select the account row. The getters read the current rows of QAccount and
// QSysPar at each call, so moving either cursor changes their answers. FData must be set before
// ConnectMeta runs, because it is used there without a null check.
TFMetaData* FMetaData = nullptr;

namespace {

QString MetaDataWhat(const std::exception& e) { return QString::fromUtf8(e.what()); }

}  // namespace

// Opens nothing. QSysPar gets its fixed statement here, while the other two queries get theirs
// later, because they depend on the account reference and the program version.
TFMetaData::TFMetaData(const TFInstallSettings& install, QObject* parent) : QObject(parent), install_(install) {
    setObjectName(QStringLiteral("FMetaData"));
    QAccount = new db::Query(&MetaConnection, this);
    DSAccount = new db::DataSource(QAccount, this);
    QSysPar = new db::Query(&MetaConnection, this);
    QSysPar->SetSQL(QStringLiteral("Select * from syspar"));
    QMessage = new db::Query(&MetaConnection, this);
    MetaConnection.SetAutoReconnect(true);
}

TFMetaData::~TFMetaData() {
    // Clears the global pointer only when it points to this object, so destroying another instance
    // leaves it valid.
    if (FMetaData == this) FMetaData = nullptr;
}

db::ConnectionParams TFMetaData::MetaParams(const QString& Host) const {
    return meta::ConnectionParams(install_, Host, install_.MetaUser(), install_.MetaPassword(),
                                  {TFData::CaFile(), TFData::CertFile(), TFData::KeyFile()});
}

bool TFMetaData::ConnectMeta(const QString& Host, bool KeepLink) {
    bool result = false;
    try {
        MetaConnection.Close();
        MetaConnection.SetParams(MetaParams(Host));
        FData->SetConnection(MetaConnection, QStringLiteral("MetaConnect"));
        MetaConnection.Open();
        OpenTables();

        // Remembered now because the answer is needed again after the account query, to decide
        // whether to write the file. ReadAccount is skipped when the file is missing, since it
        // would create one before the reference has been checked.
        const bool hadFile = QFile::exists(AccountFileName());
        if (hadFile) {
            ReadAccount(AccountName, UserName);
        } else {
            if (!FGetText) FGetText = new TFGetText;
            AccountName = FGetText->Edit(QStringLiteral("orvat account"), QStringLiteral("Account"), QString());
            UserName.clear();
        }

        // The reference is passed as a parameter and not pasted into the statement, so quotes in
        // typed text stay part of the value.
        FData->SetSQL(*QAccount, QStringLiteral("Select * from accounts where AccountRef=:AccountRef"),
                      {{QStringLiteral("AccountRef"), AccountName}});
        // Takes over the spelling stored in the row. Without a matching row this becomes empty.
        AccountName = AccountRef();
        if (!QAccount->IsEmpty()) {
            // The file is written only for a reference that names an account, so a mistyped
            // or cancelled prompt asks again at the next start instead of failing for good.
            if (!hadFile) CreateAccountFile(AccountName, QString());
            AdMin = QAccount->FieldByName(QStringLiteral("Admin")).AsInteger() != 0;
            if (AdMin) {
                // The own Ident must be read before the next statement replaces the single row
                // with the whole list. Locate then makes the own row current again, which the
                // getters rely on, and its outcome becomes the result.
                const qint64 own = QAccount->FieldByName(QStringLiteral("Ident")).AsLargeInt();
                FData->SetSQL(*QAccount, QStringLiteral("Select * from accounts order by DBNaam"));
                result = QAccount->Locate(QStringLiteral("Ident"), own);
            } else {
                result = true;
            }
            // Reads both names back from the file, so with an existing file AccountName ends up as
            // the file spells it, not as the row does.
            ReadAccount(AccountName, UserName);
        } else {
            FData->SysLog(2, QStringLiteral("<TFMetaData.ConnectMeta>: Geen geldig orvat-account gevonden."));
            TFData::ErrorBox(QStringLiteral("ERROR: Geen geldig orvat-account gevonden."));
            result = false;
        }
    } catch (const std::exception& e) {
        const QString text =
            QStringLiteral("Er is een fout opgetreden bij de internet-verbinding met de database-server: ") + Host;
        FData->SysLog(1, QStringLiteral("<TFMetaData.ConnectMeta>: ") + text);
        FData->SysLog(4, QStringLiteral("<TFMetaData.ConnectMeta>: ") + MetaDataWhat(e));
        TFData::ErrorBox(text + QStringLiteral(": ") + MetaDataWhat(e));
        result = false;
    }
    // Offline: the fetched rows stay readable, no later call reaches the central server.
    if (!result || !KeepLink) MetaConnection.Close();
    return result;
}

// Needs MetaConnection open, as both queries run on it. Closing QSysPar first makes a repeated
// call fetch the row again.
void TFMetaData::OpenTables() {
    QSysPar->Close();
    QSysPar->Open();
    SetQMessage();
}

void TFMetaData::SetQMessage() {
    // Packs the version into one number in the same way as the SQL below: 3.12.5 becomes 3012005,
    // so a message for 3.12.6 (3012006) is left out. The order holds as long as minor and release
    // stay below 1000. The casts come before the multiplication, so it is done in 64 bits.
    const qint64 version = static_cast<qint64>(orvat::ProgramMajor()) * 1000000 +
                           static_cast<qint64>(orvat::ProgramMinor()) * 1000 + orvat::ProgramRelease();
    QMessage->Close();
    QMessage->SetSQL(QStringLiteral("Select * from messages where Active=1 and "
                                    "(Major*1000000 + Minor*1000 + Rel) <= :Version order by datum desc"));
    QMessage->ParamByName(QStringLiteral("Version")).SetAsLargeInt(version);
    QMessage->Open();
}

// Both arguments are input and output: Account is what a missing file is created with, then both
// are overwritten with the trimmed first and second lines. A missing line gives an empty string.
// When the file cannot be opened both keep their old values, and the failure is only logged.
void TFMetaData::ReadAccount(QString& Account, QString& User) {
    try {
        if (!QFile::exists(AccountFileName())) CreateAccountFile(Account, QString());
        QFile f(AccountFileName());
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
            throw std::runtime_error(f.errorString().toStdString());
        QTextStream in(&f);
        in.setEncoding(QStringConverter::Utf8);
        Account = in.atEnd() ? QString() : in.readLine().trimmed();
        User = in.atEnd() ? QString() : in.readLine().trimmed();
    } catch (const std::exception& e) {
        FData->SysLog(1, QStringLiteral("<TFMetaData.ReadAccount>: ") + MetaDataWhat(e));
    }
}

// Writes the two lines ReadAccount expects, account first and user second. A failure is shown and
// logged but not passed on, so the caller continues as if the file had been written.
void TFMetaData::CreateAccountFile(const QString& Account, const QString& User) {
    try {
        // The result is ignored: a missing file is normal here, and one that could not be removed
        // is emptied by Truncate if it can be opened.
        QFile::remove(AccountFileName());
        QDir().mkpath(QFileInfo(AccountFileName()).absolutePath());
        QFile f(AccountFileName());
        if (!f.open(QIODevice::WriteOnly | QIODevice::Text | QIODevice::Truncate))
            throw std::runtime_error(f.errorString().toStdString());
        const QByteArray text = (Account + QLatin1Char('\n') + User + QLatin1Char('\n')).toUtf8();
        if (f.write(text) != text.size()) throw std::runtime_error(f.errorString().toStdString());
    } catch (const std::exception& e) {
        TFData::ErrorBox(QStringLiteral("U heeft niet de juiste rechten om een account-file aan te maken in de "
                                        "orvat-folder!\nNeem contact op met de systeembeheerder."));
        FData->SysLog(1, QStringLiteral("<TFMetaData.CreateAccountFile>: ") + MetaDataWhat(e));
    }
}

QString TFMetaData::Text(db::Query* q, const QString& field) const {
    if (!q->Active() || q->IsEmpty()) return {};
    const db::Field* f = q->FindField(field);
    return f ? f->AsString() : QString();
}

QString TFMetaData::AccountRef() const { return Text(QAccount, QStringLiteral("AccountRef")); }
QString TFMetaData::DBNaam() const { return Text(QAccount, QStringLiteral("DBNaam")); }
QString TFMetaData::DBUser() const { return Text(QAccount, QStringLiteral("DBUser")); }
QString TFMetaData::DBPassword() const { return Text(QAccount, QStringLiteral("DBPassword")); }
// Only text that parses as a non-zero integer gives true. A closed dataset, a missing column or an
// empty value becomes 0, so false.
bool TFMetaData::WebApp() const { return Text(QAccount, QStringLiteral("WebApp")).toInt() != 0; }
bool TFMetaData::ClientPortaal() const { return Text(QAccount, QStringLiteral("f_ClientPortaal")).toInt() != 0; }

// Without FSettings the fallback is empty, and so is the host if the row has none. The three
// getters below pass an empty fallback because it affects Host only.
QString TFMetaData::FtpHost() const { return meta::FileServerOf(*QSysPar, FSettings ? FSettings->HostIp() : QString()).Host; }
QString TFMetaData::FtpDir() const { return meta::FileServerOf(*QSysPar, {}).Dir; }
QString TFMetaData::FtpUser() const { return meta::FileServerOf(*QSysPar, {}).User; }
QString TFMetaData::FtpPW() const { return meta::FileServerOf(*QSysPar, {}).Password; }
