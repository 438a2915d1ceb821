// TFSetUp: the reinstall: downloads the setup set of the program (the program file and the files
// of its release) from the file server and puts it in place beside the updater as a whole.
//
// Without arguments: the release's whole set from the file server's setup/, verified by its signed
// manifest and put in place as a whole, refused when older than the installed program unless the
// customer database asked for exactly that version (update/.database-version). It connects with the
// installation's "[SFTP] HostKey" pin, as the program's file store does.
#pragma once

#include <QString>
#include <QWidget>

#include <memory>
#include <stdexcept>

class QLabel;

namespace net {
class SftpClient;
}

namespace updater {
class TFMetaData;
}

class TFSetUp : public QWidget {
    Q_OBJECT
public:
    explicit TFSetUp(QWidget* parent = nullptr);
    ~TFSetUp() override;

    // The whole reinstall: asks, connects, downloads, verifies, replaces; the window is closed
    // when it returns.
    void SetUp();

    // The texts.
    static QString Question() { return QStringLiteral("Installeer het orvat programma opnieuw?"); }
    static QString InUseText() {
        return QStringLiteral("Het programma is nog in gebruik! Sluit eerst het orvat programma af en probeer het opnieuw.");
    }
    static QString ErrorPrefix() { return QStringLiteral("*** Fout: "); }
    // The account database could not be read, so the file server is not known.
    static QString NoFileServerText() {
        return QStringLiteral("de gegevens van de bestandsserver konden niet uit de accountdatabase worden gelezen; "
                              "controleer de server en de aanmelding van de updater in orvat.ini.");
    }
    // The refusal of a setup set older than the program in place (after ErrorPrefix).
    static QString OlderText(const QString& offered, const QString& installed);
    static QString Caption() { return QStringLiteral("Instaleren orvat cliëntvolgsysteem"); }
    // This platform's program file name, and where its setup copy lies behind FtpDir.
    static QString ProgramFileName();
    static QString SetupFolder() { return QStringLiteral("programs/update/setup/"); }

    QLabel* Label1;
    // The updater's folder with a trailing "/"; the program folder. Set by tests.
    QString AppDirOverride;
    // The account registry; FMetaData of the updater unless set.
    updater::TFMetaData* Meta = nullptr;
    // The update key; the installation settings file's unless set.
    QString PublicKey;
    // The vendor's data server; the installation settings file's unless set.
    QString DataServer;
    // The file server's key fingerprint ([SFTP] HostKey), as the program's file store takes it;
    // read from the installation settings file by SetUp. Empty: the key of first contact.
    QString HostKey;
    int ReconnectPauseMs = 3000;

private:
    void Reinstall();
    bool FileOnServer(const QString& Name);
    void DownloadFile(const QString& Name, const QString& LocalFile);
    // A set that is refused for what it is (not signed, altered, older): no second try.
    class Refusal : public std::runtime_error {
    public:
        explicit Refusal(const QString& text) : std::runtime_error(text.toStdString()) {}
    };
    void DownloadVerified(const QString& Name, const QString& LocalFile);
    // The version the customer database asked for at the program's last start; "" when unknown.
    QString AskedVersion() const;

    bool SFtpConnect();
    bool SFtpReconnect();
    bool SFtpDisconnect();
    QString ServerPath(const QString& Name) const;
    QString AppDir() const;
    updater::TFMetaData* MetaData() const;
    void Error(const QString& message);
    // The refusal shown for a setup copy that does not check, with its cause.
    static Refusal NotSigned(const QString& cause);

    std::unique_ptr<net::SftpClient> SSHClient;
    QString connectError_;
};

extern TFSetUp* FSetUp;
extern updater::TFMetaData* FUpdaterMetaData;
