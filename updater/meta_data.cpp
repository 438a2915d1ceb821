// The updater's account-registry form.
#include "updater/meta_data.h"

#include "platform/db/query.h"

namespace updater {

TFMetaData::TFMetaData(const TFInstallSettings& install, const QString& programFolder, QObject* parent)
    : QObject(parent), install_(install), programFolder_(programFolder) {
    setObjectName(QStringLiteral("FMetaData"));
    QSysPar = new db::Query(&MetaConnection, this);
    QSysPar->SetSQL(QStringLiteral("Select * from syspar"));
}

void TFMetaData::ConnectMeta(const QString& Host) {
    fileServerKnown_ = false;
    try {
        MetaConnection.Close();
        // The certificates beside the updater, whatever the working folder of its start.
        MetaConnection.SetParams(meta::ConnectionParams(install_, Host, install_.Value("Updater", "MetaUser"),
                                                        install_.Value("Updater", "MetaPassword"),
                                                        meta::CertificatesIn(programFolder_)));
        meta::RegisterConnection(MetaConnection, QStringLiteral("MetaConnect"));
        MetaConnection.Open();
        QSysPar->Close();
        QSysPar->Open();
        fileServerKnown_ = true;
    } catch (...) {
        // Swallowed on purpose: the first file-server step reports the unknown file server, not
        // a connection attempt with an empty login and the default port.
    }
}

meta::FileServer TFMetaData::FileServer() const { return meta::FileServerOf(*QSysPar, install_.Host()); }

}  // namespace updater
