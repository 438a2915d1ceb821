// TFMetaData: the central account registry: finds this installation's account and its database.
#pragma once

#include "core/data/install_settings.h"
#include "platform/db/connection.h"

#include <QObject>
#include <QString>

namespace db {
class DataSource;
class Query;
}  // namespace db

// Connects once at start-up to the central account database, reads the account row of this
// installation (for an administrator account: all rows, the own one current), the file-server
// settings and the version announcements, and goes offline again; the rows stay readable for the
// rest of the run.
class TFMetaData : public QObject {
    Q_OBJECT
public:
    // The account file, in the installation folder.
    static QString AccountFileName() { return TFInstallSettings::PathOf(QStringLiteral("certificates/account.dat")); }

    explicit TFMetaData(const TFInstallSettings& install, QObject* parent = nullptr);
    ~TFMetaData() override;

    // Connect, find the account, go offline. Reports its own failures to the user. KeepLink:
    // when the account was found the link stays open, for the customer database's connection
    // to take over (TFData::DataConnect), which closes it in any case.
    bool ConnectMeta(const QString& Host, bool KeepLink = false);
    void OpenTables();
    void SetQMessage();
    void ReadAccount(QString& Account, QString& User);
    void CreateAccountFile(const QString& Account, const QString& User);

    // The current account row.
    QString AccountRef() const;
    QString DBNaam() const;
    QString DBUser() const;
    QString DBPassword() const;
    bool WebApp() const;
    bool ClientPortaal() const;
    bool IsAdminAccount() const { return AdMin; }
    QString GetUserName() const { return UserName; }

    // The file server of the account (central syspar); FtpHost falls back to the start-up host.
    QString FtpHost() const;
    QString FtpDir() const;
    QString FtpUser() const;
    QString FtpPW() const;

    // The account-database connection parameters for a host (Database, Server, Port, User_Name,
    // Password, certificates, UseSSL, Pooled, DriverID).
    db::ConnectionParams MetaParams(const QString& Host) const;

    db::Connection MetaConnection;
    db::Query* QAccount;
    db::DataSource* DSAccount;
    db::Query* QSysPar;
    db::Query* QMessage;

    QString AccountName;
    QString UserName;
    bool AdMin = false;

private:
    QString Text(db::Query* q, const QString& field) const;

    TFInstallSettings install_;
};

extern TFMetaData* FMetaData;
