// The updater's own account-registry form: reads the file-server settings from the central
// account database's settings row, and nothing else.
#pragma once

#include "core/data/install_settings.h"
#include "core/data/meta_connection.h"
#include "platform/db/connection.h"

#include <QObject>
#include <QString>

namespace db {
class Query;
}

namespace updater {

class TFMetaData : public QObject {
    Q_OBJECT
public:
    // The updater's login: [Updater] MetaUser and MetaPassword of the installation settings file.
    explicit TFMetaData(const TFInstallSettings& install, const QString& programFolder, QObject* parent = nullptr);

    // Connects to the central account database on Host and reads "syspar". Every failure is
    // swallowed: FileServerKnown() is then false, and the first file-server step says so.
    void ConnectMeta(const QString& Host);

    // Whether the last ConnectMeta read "syspar": otherwise the file server is not known.
    bool FileServerKnown() const { return fileServerKnown_; }

    // The file server of syspar; an empty FtpHost falls back to the vendor's data server.
    meta::FileServer FileServer() const;
    QString FtpHost() const { return FileServer().Host; }
    QString FtpDir() const { return FileServer().Dir; }
    QString FtpUser() const { return FileServer().User; }
    QString FtpPW() const { return FileServer().Password; }

    db::Connection MetaConnection;
    db::Query* QSysPar;

private:
    TFInstallSettings install_;
    QString programFolder_;
    bool fileServerKnown_ = false;
};

}  // namespace updater
