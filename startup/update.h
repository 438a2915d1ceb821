// TFUpdate: the update check at start-up and the hand-over to the updater program.
//
// The version marker in the program file, the version's signed manifest and its file set checked
// against the installation's public key ("[Update] PublicKey"), the updater checked against the
// manifest housekeeping keeps beside it, hand-over to orvat_update, exit code 1. The program writes
// "update/.requested-version" before the hand-over and notes the version the customer database asks
// for in "update/.database-version" at each start.
#pragma once

#include "platform/ui/form.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QLabel;
class QProgressBar;
class QTimer;
class TFSFtpUnit;

namespace db {
class Query;
}

// Compares this program's version with the one the customer database asks for (syspar
// MajorNr, MinorNr, ReleaseNr). When they differ and the file server's update area holds that
// version, downloads the program file, the version's signed manifest and the other files it
// names into the update folder, checks that the program's embedded version is the one asked
// for, that the manifest's signature verifies against the installation's update key and that
// every file matches it, checks the updater against its own signed manifest (and that it is not
// older than this program, unless the database asks for its version), and starts the updater.
// A set that fails a check is deleted and never started.
class TFUpdate : public ui::Form {
    Q_OBJECT
public:
    explicit TFUpdate(QWidget* parent = nullptr);
    ~TFUpdate() override;

    // The entry point of the start-up chain: when this run is not an extra instance, runs
    // Check; when that handed over to the updater, ends the program through EndProgram with
    // exit code 1 and returns true: the caller then stops its start-up at once. asked: the
    // version the customer database asks for when the caller has just read it (AskedVersionOf the
    // settings row); otherwise Check reads it.
    bool Run(bool isExtraInstance, const QList<int>* asked = nullptr);

    // True when the updater was started and the program must end now with exit code 1. False
    // when no update is needed, none is on the server, or it cannot be handed over safely.
    bool Check(const QList<int>* asked = nullptr);
    // Whether Check has read the version asked for since this window was made.
    bool Checked() const { return checked_; }

    // When the file server has FTPDir + FileName, downloads it to LocalDir + FileName,
    // replacing a local file of that name. Errors are logged.
    void DownLoadFile(const QString& FileName, const QString& FTPDir, const QString& LocalDir);

    // The one-second tick after the window opened: download, verify, hand over, close.
    void Timer1Timer();

    // "version_" + major + "_" + minor + "_" + release + "/".
    static QString VersionFolder(int major, int minor, int release);
    // The updater's file name in the program folder.
    static QString UpdaterFileName();
    // The updater and its arguments: the update folder (ending in the separator) and the
    // program file name.
    struct Command {
        QString program;
        QStringList args;
    };
    Command UpdaterCommand() const;
    // The command as one line: every field in double quotes, separated by one blank.
    static QString CommandLine(const Command& command);

    // Where the program lives and what it is called; the running program unless set (tests).
    QString ProgramFolder;    // with a trailing separator
    QString ProgramFileName;  // without folder
    // This program's own major, minor and release number.
    QList<int> OwnVersion;
    // The signed manifests are checked with this key (the installation's update key unless set).
    QString PublicKey;
    // The file store; FSFtpUnit unless set.
    TFSFtpUnit* Ftp = nullptr;
    // Starts the updater; sys::StartProgram unless set.
    std::function<bool(const Command& command, const QString& workingDir, QString* error)> StartProcess;
    // Ends the program with this exit code (queued, so it also ends a message loop that has not
    // started yet); tests record it instead.
    std::function<void(int exitCode)> EndProgram;

    bool UpdateFlag = false;
    int MajorNr = 0;
    int MinorNr = 0;
    int ReleaseNr = 0;

    QLabel* Image1;
    QLabel* LVersion;
    QProgressBar* Progress1;
    QTimer* Timer1;
    db::Query* Query1;

    // The signed manifest of a version folder, and the one of the updater kept beside it.
    static QString ManifestName() { return QStringLiteral("manifest"); }
    static QString ManifestSignatureName() { return QStringLiteral("manifest.sig"); }
    static QString UpdaterManifestName() { return UpdaterFileName() + QStringLiteral(".manifest"); }
    // The folder below the program folder that receives the new files.
    static QString UpdateFolderName() { return QStringLiteral("update/"); }
    // The exit code of the program after a hand-over.
    static constexpr int HandOverExitCode = 1;

    // The messages.
    static QString NoNewVersionText();
    // With a cause (Dutch), it follows on a line of its own.
    static QString WrongVersionText(int major, int minor, int release, const QString& cause = {});
    static QString UpdaterMissingText();
    static QString UpdaterUnsignedText();
    static QString UpdaterOlderText(const QString& updater, const QString& program);

    // The first three numbers of a dotted version ("1.5.10"); empty when it is none.
    static QList<int> ParseVersion(const QString& dotted);
    static QString Dotted(const QList<int>& numbers);
    // The version the customer database asks for (syspar MajorNr, MinorNr, ReleaseNr); empty
    // when it cannot be read.
    static QList<int> AskedVersion();
    static QList<int> AskedVersion(db::Query& query);
    // The same from a settings row read already ("Select * from syspar"); empty without a row.
    static QList<int> AskedVersionOf(db::Query& row);
    // An older updater would undo what a newer one refuses (an older set nobody asked for), so
    // an updater of version offered may only take the place of, or be run by, a version floor
    // when it is not older, or is exactly the version the customer database asks for. Why not
    // (English, for the log); "" when it may. A floor that is unknown (empty or 0.0.0) holds
    // nothing back.
    static QString OlderUpdaterProblem(const QString& offered, const QList<int>& floor, const QList<int>& asked);

private:
    bool ReadServerVersion(const QList<int>* asked);
    bool checked_ = false;
    // Notes the version the customer database asks for in the update folder, for the reinstall.
    void NoteAskedVersion();
    void DownloadNewVersion();
    bool ReplaceProg(const QString& ProgName, const QString& UpdateDir);
    // Fetches the version's signed manifest and the other files it names into the update
    // folder (the program file is there already) and checks them all; the local paths it
    // wrote are added to fetched. Why the set does not hold (English, for the log; cause: the
    // same for the user, in Dutch); "" when it does.
    QString FetchVerifiedSet(QStringList& fetched, QString& cause);
    // Why the updater in the program folder does not match its signed manifest; "" when it does
    // (version: the manifest's).
    QString UpdaterProblem(QString* version) const;
    QString UpdateKey() const;
    TFSFtpUnit* Store() const;
    QString ServerProgramPath() const;
    QString UpdateFolder() const { return ProgramFolder + UpdateFolderName(); }
};

extern TFUpdate* FUpdate;
