// TFNotesGen and TFNotes: the notes written to employees, who receives them, and client alerts.
#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>

namespace db {
class Dataset;
class Query;
}  // namespace db

// Column widths of the texts written here, as core/data/schema.sql defines them. Every text is cut
// with FitText before it is written, so a server in strict mode never refuses a row.
namespace notetext {
constexpr int kNoteText = 1000;       // notes.Beschrijving VARCHAR(1000)
constexpr int kNoteInsert = 250;      // a new note keeps at most this much of its text
constexpr int kTextBytes = 65535;     // a TEXT column (alerts.AlertMess, history texts), in bytes
// The longest head of Text with at most MaxChars characters (UTF-16 code units) and at most
// MaxBytes bytes in UTF-8 (-1: no byte limit); never splits a surrogate pair.
QString FitText(const QString& Text, int MaxChars, int MaxBytes = -1);
}  // namespace notetext

// Values of rol_meldingen.Recht and meldingen.NoteArea.
enum TNoteRecht { nrAltijd = 0, nrEigen = 1, nrTeams = 2 };
enum TNoteArea { naAlgemeen = 1, naClient = 2, naMedewerker = 3 };

// The notification generator: no state, every operation works on the datasets it is given, so
// the main thread and the daily background run (each with datasets on its own connection) can use
// it at the same time. A recipient dataset that is open is used as it is; a closed one is opened
// with its standard content (the Open... functions). Failed writes are logged (on the main thread
// through the data module, on another thread through SysLogDB on the statement query) and do not
// stop the remaining recipients.
class TFNotesGen {
public:
    // The standard contents. ForCat / ForClient (>= 0) narrow the rows to one category / client,
    // which gives the same result for a notification of that category and client. False when the
    // dataset could not be opened (it stays closed).
    // QRolMeldMedw: NoteCat, NoteArea, Melding_Id, Recht, Rol_Id, Medw_Id, Team_Id per active
    // employee with a user name and per subscription of the employee's role, ordered by NoteCat.
    static bool OpenRolMeldMedw(db::Query& Q, int ForCat = -1);
    // QMedwRegio: Medw_Id, Regio_Id per active employee per region (not 0) of the access group.
    static bool OpenMedwRegio(db::Query& Q);
    // QVerantw: clIdent and the responsibles of every service per active client (vwZin1..5, vvZin,
    // MeldZin2..5, the same for OMD, PGB, Job, Alg, UWV, UWVjob and PPT); one row per project
    // participation, so a client may have several rows. A column a service table lacks reads as 0.
    // QSchema runs the look-up of the columns there are.
    static bool OpenVerantw(db::Query& Q, db::Query& QSchema, int ForClient = -1);
    // QRolTeam: the rol_team rows with the team's Regio_Id, ordered by Rol_Id, Melding_Id.
    static bool OpenRolTeam(db::Query& Q);

    // Notes for every recipient of the category (InsNote per recipient). Returns the notes written.
    int InsMelding(db::Query& QNote, db::Query& QRolMeldMedw, db::Query& QMedwRegio, db::Query& QVerantw,
                   db::Query& QRolTeam, db::Query& QUpdate, int NoteGroep, int NoteType, int NoteCat, int ClientId,
                   int Source, const QDateTime& Datum, const QString& Descr);
    // The same recipients; each gets its existing note updated or a new one (UpdNote).
    int UpdMelding(db::Query& QNote, db::Query& QRolMeldMedw, db::Query& QMedwRegio, db::Query& QVerantw,
                   db::Query& QRolTeam, db::Query& QUpdate, int NoteGroep, int NoteType, int NoteCat, int ClientId,
                   int Source, const QDateTime& Datum, const QString& Descr);
    // The note of one employee whose role subscribes to the category (any choice).
    int UpdMedwMelding(db::Query& QNote, db::Query& QRolMeldMedw, db::Query& QUpdate, int NoteGroep, int NoteType,
                       int NoteCat, int ClientId, int Source, int MedwId, const QDateTime& Datum,
                       const QString& Descr);
    // The notes of every subscriber of the category in team TeamId (0: nobody, a team of 0 is no team).
    int UpdTeamMelding(db::Query& QNote, db::Query& QRolMeldMedw, db::Query& QUpdate, int NoteGroep, int NoteType,
                       int NoteCat, int ClientId, int Source, int TeamId, const QDateTime& Datum,
                       const QString& Descr);
    // One note for Owner (nothing for 0); the text cut to kNoteInsert. True when a row was written.
    bool InsNote(db::Query& QUpdate, int NoteGroep, int NoteType, int NoteCat, int Owner, int ClientId, int Source,
                 const QDateTime& Datum, const QString& Descr);
    // Updates Owner's note of (category, client, source) -- group, text (cut only to the column
    // width), date; type, state and Deleted stay -- or adds one. True when a row was written.
    bool UpdNote(db::Query& QNote, db::Query& QUpdate, int NoteGroep, int NoteType, int NoteCat, int Owner,
                 int ClientId, int Source, const QDateTime& Datum, const QString& Descr);
    // Adds, updates (at most once a day) or removes (empty text, on a later day) the client alert
    // of a category whose catalogue row has Alarm 1. QAlerts: the caller's live dataset over
    // alerts; QMelding: over meldingen. False when a change was needed and could not be written.
    bool UpdateAlert(db::Dataset& QAlerts, db::Dataset& QMelding, int Product, int TrajectId, int SourceId, int Cat,
                     const QString& AlertMess);

private:
    int Recipients(bool update, db::Query& QNote, db::Query& QRolMeldMedw, db::Query& QMedwRegio,
                   db::Query& QVerantw, db::Query& QRolTeam, db::Query& QUpdate, int NoteGroep, int NoteType,
                   int NoteCat, int ClientId, int Source, const QDateTime& Datum, const QString& Descr);
};

// The facade of the main thread: owns the working datasets on the main connection and forwards
// to FNotesGen with the data module's UpdQuery. The recipient datasets are read again for every
// notification (narrowed to its category and client), so new clients, responsibles, employees
// and changed role settings count at once, without a restart.
class TFNotes : public QObject {
    Q_OBJECT
public:
    explicit TFNotes(QObject* parent = nullptr);
    ~TFNotes() override;

    // Binds the datasets to the main connection; called once after login.
    void Init();

    int InsertMelding(int NoteGroep, int NoteType, int NoteCat, int ClientId, int Source, const QDateTime& Datum,
                      const QString& Descr);
    int UpdateMelding(int NoteGroep, int NoteType, int NoteCat, int ClientId, int Source, const QDateTime& Datum,
                      const QString& Descr);
    bool InsertNote(int NoteGroep, int NoteType, int NoteCat, int Owner, int ClientId, int Source,
                    const QDateTime& Datum, const QString& Descr);
    bool UpdateNote(int NoteGroep, int NoteType, int NoteCat, int Owner, int ClientId, int Source,
                    const QDateTime& Datum, const QString& Descr);

    db::Query* QNote;
    db::Query* QVerantw;
    db::Query* QRolMeldMedw;
    db::Query* QRolTeam;
    db::Query* QMedwRegio;

private:
    // Reads the recipient datasets for this notification; false when one could not be opened.
    bool Reload(int NoteCat, int ClientId);
};

extern TFNotesGen* FNotesGen;
extern TFNotes* FNotes;
