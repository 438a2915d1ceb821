// The logged-in user's accessible regions, the region filter of lists and reports, the repairs of
// responsibilities when region access changes (TFObj_Regio), and the region picker (TFSelectRegio).
#pragma once

#include "platform/ui/form.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

class QComboBox;
class QLabel;
class QPushButton;

// One accessible region; Regio_Id 0 (Nr -1) stands for all accessible regions.
struct TRegio {
    int Regio_Id = 0;
    QString Regio;
    int Nr = 0;
};

// A form that is never shown in the original; here a plain object over the shared connection.
// The accessible regions are built once per run (Init, after login).
class TFObj_Regio : public QObject {
    Q_OBJECT
public:
    explicit TFObj_Regio(QObject* parent = nullptr);

    static inline const QString AllRegios = QStringLiteral("Alle toegankelijke regio's ");

    void Init();
    // Forgets the regions, so the next Init builds them again (a new login).
    void Reset();
    bool RegiosExists() const { return exists_; }
    int Fill(QStringList& Regios);
    void SetIndex(int Index);
    int GetIndex() const { return selectedIndex_; }
    int GetRegioId() const { return selectedId_; }
    QString GetRegio() const;
    QString GetRegioLong() const;
    bool GetSelectedRegio(int& RegioId);
    const QVector<TRegio>& Regios() const { return regios_; }
    QString RegioNamen() const { return regioNamen_; }

    // "(F=1 or F=2)" over the accessible regions (never region 0); "false" without any.
    // Field must be a column name ("Regio_Id" or "cl.Regio_Id"); any other text gives "false".
    QString GetSQL(const QString& Field) const;
    // The region filter of lists and reports:
    //   " and ((" + S + "=0 and " + GetSQL(F) + ") or (" + F + "=" + S + "))"
    // with S the selected region; " and false" when Field is not a column name.
    QString RegioFilter(const QString& Field) const;

    // Moves a client to another region after the user's confirmation, repairing the responsible
    // slots of the client's service rows (open dossier tasks and history follow). All in one
    // transaction: a failure rolls everything back, is logged and shown, and gives false; so does
    // declining the question (nothing changes).
    bool SetClientToRegio(int ClientId, int FromRegio, int ToRegio);
    // Removes the employees of an access group as responsibles in a region (clients, projects,
    // project participations). A row left without a first responsible gets Load1 0, and a
    // client's service row NogKoppelen, so the office sees the client must be linked again.
    // History lines name employees by their long name. One transaction; false and nothing
    // changed on a failure.
    bool DelRegioFromGroep(int GroepId, int FromRegio);
    // The same for one employee who moves to another group, for every region of the old group
    // that the new one lacks.
    bool DelMedwFromGroep(int MedwId, int FromGroep, int ToGroep);

    // Called after SetIndex: the main window rebuilds its caption.
    std::function<void()> OnSelectionChanged;

    static inline const QString MoveQuestion = QStringLiteral(
        "Als een cliënt overgezet wordt naar een andere regio, zullen de verantwoordelijke die geen toegang "
        "hebben tot deze regio verwijderd worden. \rDe cliënt overzetten naar een andere regio?");
    static inline const QString MoveFailed =
        QStringLiteral("De cliënt is niet naar de andere regio overgezet; er is niets gewijzigd.");
    static inline const QString RemoveFailed =
        QStringLiteral("De verantwoordelijken zijn niet aangepast; er is niets gewijzigd.");
    static inline const QString ProgressText =
        QStringLiteral("I.v.m. Regio/Team wijziging de verantwoordelijke aanpassen...");

private:
    void RemoveMedwFromRegio(int MedwId, int RegioId, const QString& RegioNaam);

    bool initDone_ = false;
    bool exists_ = false;
    QVector<TRegio> regios_;
    QString regioNamen_;
    int selectedIndex_ = -1;
    int selectedId_ = -1;
};

// Picks one region of the user's access group (also for an administrator).
class TFSelectRegio : public ui::Form {
    Q_OBJECT
public:
    explicit TFSelectRegio(QWidget* parent = nullptr);

    static inline const QString DefaultTitle = QStringLiteral("Selecteer een regio");

    // One region: answered without showing; none: false; more: the modal picker.
    bool Select(int& RegioId, const QString& Titel = {});
    // The same without the region passed in RegioId.
    bool SelectExcept(int& RegioId, const QString& Titel = {});

    QLabel* LRegio;
    QComboBox* cbRegios;
    QPushButton* BOK;
    QPushButton* BNOK;
    QVector<int> RegioList;

private:
    bool Run(int& RegioId, const QString& Titel, int except);
};

extern TFObj_Regio* FObj_Regio;
extern TFSelectRegio* FSelectRegio;
