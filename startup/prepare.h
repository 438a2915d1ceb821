// TFPrepare: start-up housekeeping of the program folder and the start-up report.
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

// Keeps the program folder in order at every start. On this platform the database and TLS
// libraries come from the system's packages, so only the files beside the program are handled:
// files of older versions are removed, and the updater (checked against the signed manifest of
// the update area) and the database client certificates are fetched from the update area of the
// file server when they are missing or out of date (never an updater older than the one in
// place, unless the customer database asks for its version).
//
// Two steps, because the file server is known only once the central account database has been
// read: Start (early, no server needed) and FetchFiles (once the file-server settings are
// loaded). Neither ever throws; housekeeping never stops the program's start.
class TFPrepare : public QObject {
    Q_OBJECT
public:
    explicit TFPrepare(QObject* parent = nullptr);

    // Files of the update area on the file server and their local names.
    static QString UpdaterName() { return QStringLiteral("orvat_update"); }
    static QString UpdateFolder() { return QStringLiteral("programs/update/common/"); }
    static QString CertificateFolder() { return QStringLiteral("certificates/"); }
    static QStringList CertificateNames();  // ca, client certificate, client key, in fetch order
    // The updater's journal of a replacement in progress, in the update folder.
    static QString ReplaceJournalName() { return QStringLiteral("orvat-replace.journal"); }
    // Names in the program folder left behind by older versions.
    static QStringList ObsoleteFiles();

    // Starts the report ("Startup:   " + time since program start), finishes or undoes an
    // interrupted update (and clears the update folder of a finished one's copies) and removes
    // obsolete files.
    void Start();
    // Start has run (once per start: the program block runs it before the load phase, for the
    // database link).
    bool Started() const { return started_; }
    // Starts the report afresh at the start-up chain, when Start ran before the load phase.
    void StartReport();
    // Fetches what is missing or out of date from the file server (FSFtpUnit), and removes the
    // stored host keys of servers no longer used. Without a known file server nothing happens.
    void FetchFiles();
    // FetchFiles as the file store's background batch: the login need not wait for the file
    // server. SetMess and every other file-store operation wait for it.
    void StartFetchFiles();
    // Completes the report with the screen resolution and writes it to the system log (cat. 4).
    void SetMess();

    // The program folder with a trailing "/"; empty means the program's own folder (ProgramDir()
    // when the start-up has set it, else the folder of the program file).
    QString ProgramFolder;
    // The program's file name; the running program's unless set (tests).
    QString ProgramFileName;
    // The update key that signs the updater's manifest; the installation's unless set.
    QString PublicKey;
    // The version the customer database asks for; read by StartFetchFiles unless set (tests).
    QList<int> AskedVersion;
    // The start-up report; lines end with a carriage return.
    QString Mess;

private:
    bool started_ = false;
    QString Folder() const;
    void FetchUpdater(const QString& folder);
    void FetchCertificates(const QString& folder);
    void RemoveUnusedHostKeys();
};

extern TFPrepare* FPrepare;
