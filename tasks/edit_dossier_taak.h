// TFEditDossierTaak: the task editor's operations that run without its dialog: date arithmetic,
// repeat copies, renumbering of arrived rows and deleting a trajectory's tasks.
#pragma once

#include <QDate>
#include <QObject>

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
};

extern TFEditDossierTaak* FEditDossierTaak;
// The single instance, made on first use where the program block did not make it.
TFEditDossierTaak& EditDossierTaak();
