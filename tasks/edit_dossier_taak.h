// TFEditDossierTaak: the task editor's operations that run without its dialog: date arithmetic,
// repeat copies, renumbering of arrived rows and deleting a trajectory's tasks.
//
// The arithmetic and operations of the engine: CalcTaakDatum, CalcDays, CopyRepeat, RenumberTaken,
// DelAllTraject; the operations on stored rows by key (dossier_taak_ops.cpp: ApplyKoppeling,
// UpdateKoppels, CopyTaken, CopyTakenToProfiel, AddProfielTaken, MoveTaken, CopyProfiel,
// DeleteTaak). Every operation that adds or moves rows renumbers them (RenumberTaken or
// RenumberProfiel, one algorithm over either table) inside the transaction that wrote them, so a
// refused statement rolls the whole step back and no negated number stays behind; deleting a head
// with its group and a profile with its tasks are one transaction each.
#pragma once

#include <QDate>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QVector>

namespace db {
class Dataset;
}

class TFEditDossierTaak : public QObject {
    Q_OBJECT
public:
    explicit TFEditDossierTaak(QObject* parent = nullptr);

    // D moved by Delta units (0 days, 1 weeks, 2 calendar months ending on the month's last day
    // when the target month is shorter); another unit leaves D.
    static QDate CalcTaakDatum(const QDate& D, int Delta, int Eenheid);
    // The step as a number of days (months counted from D, as a positive count).
    static int CalcDays(const QDate& D, int Delta, int Eenheid);

    // Adds one repeat copy of task SourceId, dated Delta units of its RepeatEh after its Datum;
    // its number and references stay negated until RenumberTaken.
    bool CopyRepeat(int SourceId, int Delta);
    // Gives the trajectory's rows with a negative number (copies) their final numbers.
    bool RenumberTaken(int Product, int TrajectId, int ClientId, bool UpdKoppelTaak);
    // Deletes every task of one trajectory, done tasks included; false when the delete failed.
    bool DelAllTraject(int Product, int TrajectId, int ClientId);

    // ---- The operations of the task manager and the profile window (dossier_taak_ops.cpp) ----

    // One of the other tasks of a trajectory or profile, as the activation rule and the editor see it.
    struct Other {
        int Ident = 0, Nr = 0, Gereed = 0, Active = 1, KoppelTaak = 0, Taak_Nr = 0;
        QDate Datum, GereedDatum;
    };
    // The tasks of the trajectory (or, with Profiel, the profile) of Q's current row, by Nr;
    // without All the row itself is left out. Also kept in Others.
    QVector<Other> OpenOthers(bool All, bool Profiel, const db::Dataset& Q);
    QVector<Other> Others;
    // The highest positive task number of a trajectory or profile (0 when none).
    static int MaxNr(int Product, int TrajectId, int ClientId);
    static int MaxProfielNr(int ProfielId);

    // The activation rule for the stored task Ident and the tasks that wait for it.
    void ApplyKoppeling(int Ident);
    // The same for Q's current row: a pending edit is saved first, Q is reloaded on the row.
    void UpdateKoppelTaak(db::Dataset& Q);
    // The activation rule for every dependent task of the trajectory of Q's current row.
    void UpdateKoppels(db::Dataset& Q);
    void UpdateKoppels(int Product, int TrajectId, int ClientId);

    // Gives a profile's rows with a negative number (copies) their final numbers.
    bool RenumberProfiel(int ProfielId, bool UpdKoppelTaak);
    // A copy of a dossier task into its own trajectory, number and references negated.
    bool CopyTaak(int Ident);
    // A copy of a dossier task (or, with FromProfiel, a profile task) into profile ToId.
    bool CopyTaakToProfiel(int Ident, bool FromProfiel, int ToId);
    // Copies the tasks into their trajectory and renumbers them in one transaction.
    bool CopyTaken(const QList<int>& Idents, int Product, int TrajectId, int ClientId);
    // Copies the tasks into profile ToId and renumbers the profile in one transaction.
    bool CopyTakenToProfiel(const QList<int>& Idents, bool FromProfiel, int ToId, bool UpdKoppelTaak);
    // The chosen profile tasks (in list order) into a trajectory, renumbered with their
    // references among each other, in one transaction; the number of tasks added.
    int AddProfielTaken(int ProfielId, const QList<int>& Idents, int Product, int TrajectId, int ClientId);
    // Moves the tasks to trajectory Target of the same client and product and renumbers them
    // there, in one transaction.
    bool MoveTaken(const QList<int>& Idents, int Product, int ClientId, int Target);
    // A profile numbered as the source and named Oms + " (kopie)" with copies of its tasks that
    // keep their numbers and references; one transaction. The new profile's key, 0 on failure.
    int CopyProfiel(int ProfielId);

    // Deletes task Ident; a head asks whether its copies go too (otherwise they become ordinary
    // tasks). The group goes in one transaction. False when nothing was deleted.
    bool DeleteTaak(int Ident);
    bool DeleteProfiel(int Ident);

    // The date rules in pick-list order (5, 0, 1, 4, 2, 3), a rule's text, the responsible texts.
    static const QVector<int>& RuleOrder();
    static QString RuleText(int RelDatum);
    static const QStringList& VerantwTexts();

    // The dialogs (dossier_taak_dialog.cpp). Q holds dossier_taken (or taken_profielreg) rows.
    bool Insert(db::Dataset& Q, int Product, int TrajectId, int ClientId);
    bool Edit(db::Dataset& Q);
    bool InsertProfielTaak(db::Dataset& Q, int ProfielId);
    bool EditProfielTaak(db::Dataset& Q);
    // Lets the user pick tasks of a profile and adds them to the trajectory; true when any were.
    bool InsertProfielTaken(db::Dataset& Q, int Product, int TrajectId, int ClientId);
};

extern TFEditDossierTaak* FEditDossierTaak;
// The single instance, made on first use where the program block did not make it.
TFEditDossierTaak& EditDossierTaak();
