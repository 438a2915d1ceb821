// TFInstallSettings: the installation settings file "orvat.ini" beside the program.
//
// orvat.ini lives in the installation folder (Folder()): the certificates, account.dat, the local
// log and the host keys are resolved against it, never the working folder. docs/settings.md lists
// the settings. The updater builds this file into itself.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// The values that belong to one installation and never to the code: the vendor's server, the
// password of the central account database, the password salt, the time server, the help and
// web-site addresses and the key that signs program updates. None of them is ever shown or
// logged, so this class has no text form of itself on purpose.
//
// The file is a plain INI file (docs/settings.md describes every value):
//   [Server]   Host, Port (3306), MetaDatabase ("orvat_meta"), MetaUser ("orvat_admin")
//   [Security] MetaPassword, PasswordSalt
//   [Updater]  MetaUser, MetaPassword: the updater's own (SELECT-only) login to the central
//              account database, for the file-server settings its reinstall needs
//   [Time]     SntpHost
//   [Web]      HelpUrl, WebSite
//   [Update]   PublicKey
//   [Mail]     Address, Host, Password, Port (587), User (the address unless set): the fallback
//              mail account; CaFile: the CAs trusted for every mail server (a PEM file, relative
//              to the installation folder; empty: the system's store)
//   [SFTP]     HostKey (the file server's key fingerprint, "SHA256:..." as OpenSSH prints it)
//   [Vecozo]   Host, AccHost (the production and acceptance API hosts, "name" or "name:port";
//              AccHost is Host unless set), Passphrase (of the system certificate's key),
//              CaFile (CAs trusted for VECOZO, relative to the installation folder; empty: the
//              system's store), Resolve ("host:port:address" entries separated by blanks, for
//              test installations), ConnectTimeout (15) and Timeout (120), in seconds
// Values are taken as written (no list or escape syntax, so a password may hold any character);
// whole-line comments start with ';' or '#'. Section and key names ignore case.
class TFInstallSettings {
public:
    static constexpr int DefaultPort = 3306;

    // The settings file of this installation: ORVAT_INSTALL_DIR when set (tests, demo), else the
    // program folder, each followed by "orvat.ini".
    static QString FileName();
    // The installation folder, with a trailing "/": every file of the installation (certificates,
    // account file, local log, stored host keys) is resolved against it, never the working folder.
    static QString Folder();
    // A path relative to the installation folder, made absolute.
    static QString PathOf(const QString& relative);
    // Reads FileName(); a missing or unreadable file gives empty values (Loaded() false).
    static TFInstallSettings Load();
    static TFInstallSettings LoadFile(const QString& fileName);
    // Reads the text of an INI file (for a file read elsewhere).
    static TFInstallSettings FromText(const QString& text);

    bool Loaded() const { return loaded_; }

    QString Host() const { return Value("Server", "Host"); }
    int Port() const;
    QString MetaDatabase() const;  // the central account database, "orvat_meta" unless set
    QString MetaUser() const;      // its login, "orvat_admin" unless set
    QString MetaPassword() const { return Value("Security", "MetaPassword"); }
    QString PasswordSalt() const { return Value("Security", "PasswordSalt"); }
    QString SntpHost() const { return Value("Time", "SntpHost"); }
    QString HelpUrl() const { return Value("Web", "HelpUrl"); }
    QString WebSite() const { return Value("Web", "WebSite"); }
    QString PublicKey() const { return Value("Update", "PublicKey"); }
    static constexpr int DefaultMailPort = 587;
    QString MailAddress() const { return Value("Mail", "Address"); }
    QString MailHost() const { return Value("Mail", "Host"); }
    QString MailPassword() const { return Value("Mail", "Password"); }
    QString MailUser() const;
    // 0 when the value is not a port number (an incomplete account); DefaultMailPort when absent.
    int MailPort() const;
    QString MailCaFile() const { return Value("Mail", "CaFile"); }
    // The one host key the file server may offer; "" leaves the key to first contact.
    QString SftpHostKey() const { return Value("SFTP", "HostKey"); }

    // The VECOZO message service.
    QString VecozoHost() const { return Value("Vecozo", "Host").trimmed(); }
    QString VecozoAccHost() const;
    QString VecozoPassphrase() const { return Value("Vecozo", "Passphrase"); }
    QString VecozoCaFile() const { return Value("Vecozo", "CaFile").trimmed(); }
    QStringList VecozoResolve() const;
    int VecozoConnectTimeout() const;  // seconds
    int VecozoTimeout() const;         // seconds

    // Any value by section and key; "" when absent.
    QString Value(const QString& section, const QString& key) const;
    void SetValue(const QString& section, const QString& key, const QString& value);

private:
    static QString KeyOf(const QString& section, const QString& key);
    QHash<QString, QString> values_;  // "section/key" in lower case -> value
    bool loaded_ = false;
};
