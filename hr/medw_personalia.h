// TFrMedw_Personalia: the personal data of an employee (tab "Personalia" of the employee page) and
// the life cycle of an employee row: a new employee in the first team of the chosen region,
// archiving and restoring, and the delete for good.
//
// The delete for good removes the employee's own rows and documents and empties the row itself
// but for MedwKeptColumns, all in one transaction; the documents' server files go only after the
// commit. Documents are chosen by their owner, never by MasterId alone: diplomas and receipts of
// other employees carry keys that may equal this employee's number.
#pragma once

#include "platform/db/datasource.h"
#include "platform/ui/frame.h"

#include <QStringList>

#include <functional>

class QLabel;
class QWidget;
namespace db {
class Dataset;
class Query;
}  // namespace db

class TFrMedw_Personalia : public ui::Frame {
    Q_OBJECT
public:
    explicit TFrMedw_Personalia(QWidget* parent = nullptr);

    void Init(bool ReadOnly, std::function<void(int)> MedwRefresh);
    // False (and hidden) when the employee row is missing.
    bool Start(int MedwId);
    // Saves a pending edit (leaving the tab saves), closes, tells the host.
    void Stop();

    // A new employee, in the first team of the chosen region with the first role and access
    // group; its Ident, or 0 when the user cancelled or the region has no team.
    int Insert();
    // Asks, then empties the login and archives the list's current row; true when stored.
    bool Archief(db::Dataset& Q);
    // Asks, reminds of the login, then restores the row; true when stored.
    bool Terug(db::Dataset& Q);
    // Asks, then deletes the employee for good (DeleteForGood); true when done.
    bool Delete(db::Dataset& Q);
    // The delete for good itself; false (and nothing changed) when any step failed.
    static bool DeleteForGood(int MedwId);

    // The columns of medewerkers a deleted employee keeps; the schema places them first.
    static const QStringList& MedwKeptColumns();
    // The tables whose rows of the employee (column named with it) the delete removes; where is
    // a further condition of those rows (empty: every row of the employee).
    struct OwnedRows {
        const char* table;
        const char* column;
        const char* where = "";
    };
    static const QVector<OwnedRows>& MedwOwnedRows();
    // The rows naming the employee that the delete leaves, and why: what others wrote, booked or
    // were given, where the employee is only the author, the registrant or the one it was for.
    // rows is the condition of the rows that stay, over :Id (empty: every row naming him).
    struct KeptRows {
        const char* table;
        const char* column;
        const char* rows;
        const char* reason;
    };
    static const QVector<KeptRows>& MedwKeptRows();
    // Task profiles name the employee they give their task to: the name is taken out, the line stays.
    static const QVector<OwnedRows>& MedwClearedRows();
    // The documents of the employee: personal library, training and diplomas, meetings, claim
    // receipts and the confidential action log.
    static QString MedwDocumentsWhere();

    static inline const QString NoTeam = QStringLiteral(
        "In de regio waarin de medewerker moet worden aangemaakt is geen team gedefinieerd. Maak eerste een team aan in "
        "deze regio.");
    static inline const QString NotDeleted =
        QStringLiteral("De medewerker is niet verwijderd; er is niets gewijzigd.");
    static inline const QString NotCreated = QStringLiteral("De medewerker is niet aangemaakt.");
    // The refusals of the BSN (eleven test) and the postcode, after the typed text in quotes.
    static inline const QString BSNWrong = QStringLiteral("is geen geldig BSN-nummer (de elfproef klopt niet).");
    static inline const QString PostcodeWrong = QStringLiteral("is geen geldige postcode (vier cijfers en twee letters).");

    // The employee's incidents, deleted within the delete for good; set by the program (the
    // incidents live in the notifications subsystem).
    static inline std::function<void(int MedwId)> DelIncidents;

    bool RO = false;
    int MedwId = 0;
    std::function<void(int)> MedwRefresh;
    db::Query* QMedw;
    db::DataSource DS;
    QLabel* LCaption;
    QWidget* Panel;
    QWidget* ENaam;
};
