// TFEditFactuur: the invoice service the other subsystems call to make, total and delete an
// invoice with its lines and the hours it invoices.
#pragma once

#include "platform/db/currency.h"

#include <QDate>
#include <QHash>
#include <QObject>
#include <QString>

#include <functional>
#include <stdexcept>
#include <vector>

class TFData;
class TFEditFactuurDlg;
namespace db {
class Dataset;
class Field;
}  // namespace db

// Raised when the database refuses an invoice row or line; the caller decides what to undo.
// The text is Dutch and may be shown to the user as it stands.
class FactuurError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    QString Message() const { return QString::fromUtf8(what()); }
};

// The head of an invoice as its creator fills it; the number is drawn when the invoice is made.
struct FactuurHead {
    int FactType = 0;  // 0 commissioner, 1 client with a personal budget, 2 employer
    int RegioId = 0;
    int OpdrId = 0;
    int ClientId = 0;
    int Product = 0;
    int TrajectId = 0;
    // Goes after the base number and "/" (the commissioner's debtor number, ...); empty: the
    // base number alone.
    QString Suffix;
    QString OrderNr, Oms, MFact, MNote, Naam, Contact, ContactEmail, Adres, Postcode, Woonplaats;
    db::Currency BTW;  // percentage
    QDate VanDate, TotDate;  // not set: today
};

// One invoice line; a line that invoices an hours registration names it, and the registration
// is marked invoiced and linked with the invoice.
struct FactuurLine {
    QString Oms;
    db::Currency Aantal;
    db::Currency Prijs;
    int LogId = 0;
};

// An hours registration not invoiced yet.
struct OpenHours {
    int LogId = 0;
    QDate Datum;
    int Minutes = 0;
};

struct MadeFactuur {
    int Ident = 0;
    QString FactNum;
    db::Currency BedragEx, BedragIn;
};

// One instance, FEditFactuur, for the whole run; code that may run without the program block
// uses Instance(), which makes it on first use. Works on the data module's main connection
// unless a data module is named (another workstation in the tests).
class TFEditFactuur : public QObject {
    Q_OBJECT
public:
    explicit TFEditFactuur(QObject* parent = nullptr);
    ~TFEditFactuur() override;

    static TFEditFactuur* Instance();

    // --- the dialog "Factuur" ---
    // A new invoice by hand: the region (the filter's, or asked when it shows all), the
    // commissioner (SelectOpdrachtgever), a row with a new number, the settings' VAT and
    // footnote and the commissioner's address, then Edit. Cancelled there, the row is deleted and
    // its number goes back to the pool. False when region or commissioner was not chosen or the
    // row could not be made (told).
    bool Insert(db::Dataset& Q, int Product);
    // The dialog on the invoice current in Q; accepted, the row is stored and Q read again on
    // it. False on an empty Q, when cancelled, and when the row was refused (told).
    bool Edit(db::Dataset& Q);
    // Signs the invoice current in QFact on the signature pad, or removes its signature.
    void Sign(db::Dataset& QFact);
    // The commissioner picker of the trajectory services, set by whoever offers Insert: true
    // with the chosen commissioner's Ident.
    std::function<bool(int& OpdrId)> SelectOpdrachtgever;
    TFEditFactuurDlg& Dialog();

    // --- records ---
    // Appends a factuur row dated today for the period VanDate..TotDate and returns its Ident.
    // The caller has drawn and composed the number. Throws FactuurError.
    int MakePerFactuur(int FactType, int RegioId, int OpdrId, int ClientId, int Product, int TrajectId,
                       const QString& FactNum, const QString& OrderNr, const QString& Oms, const QString& MFact,
                       const QString& MNote, const QString& Naam, const QString& Contact, const QString& ContactEmail,
                       const QString& Adres, const QString& Postcode, const QString& Woonplaats, db::Currency BTW,
                       const QDate& VanDate, const QDate& TotDate);
    // MakePerFactuur for the period today.
    int MakeFactuur(int FactType, int RegioId, int OpdrId, int ClientId, int Product, int TrajectId,
                    const QString& FactNum, const QString& OrderNr, const QString& Oms, const QString& MFact,
                    const QString& MNote, const QString& Naam, const QString& Contact, const QString& ContactEmail,
                    const QString& Adres, const QString& Postcode, const QString& Woonplaats, db::Currency BTW);
    // Appends one invoice line. Throws FactuurError.
    void FillFactReg(int VlgNr, int FactId, const QString& Oms, db::Currency Aantal, db::Currency Bedrag);

    // Makes a whole invoice in one transaction: the number (base from the settings, "/" and the
    // suffix), the row, the lines numbered from 1, and for each line naming an hours registration
    // its mark and its link. InTransaction runs last inside the same transaction (the creator's
    // own writes, such as the number on a plan row). A registration invoiced meanwhile, or any
    // refused write, leaves nothing: no number used, no row, no line, no mark. Returns once
    // committed, so the caller tells the user after the commit. Throws FactuurError.
    MadeFactuur Create(const FactuurHead& Head, const std::vector<FactuurLine>& Lines,
                       const std::function<void(TFData&, const MadeFactuur&)>& InTransaction = {},
                       TFData* Data = nullptr);
    // The registrations of a product and source (trajectory) dated Van..Tot that are not
    // invoiced yet, by date. Throws FactuurError when they cannot be read.
    static std::vector<OpenHours> FindOpenHours(int Product, int SourceId, const QDate& Van, const QDate& Tot,
                                                TFData* Data = nullptr);
    // The line of one registration: "Datum dd-mm-yyyy", its hours as the quantity, the rate.
    static FactuurLine HoursLine(const OpenHours& Hours, db::Currency Tarief);

    // --- deleting ---
    // Deletes an invoice as a whole in one transaction: its lines; a credit invoice marks the
    // credited invoice's hours (and plan item) again, refused, naming the other invoice, while
    // another live invoice holds any of them or the credited contract period; any other
    // invoice releases what it marked (UnmarkLog) and drops its links; its base number goes
    // back to the pool unless the invoice was sent or paid; its row. Nothing changes when any
    // step is refused. Throws FactuurError. OnlyIfHome: only while the invoice has not left the
    // house (sent or paid), as the user was asked about it; one sent or paid meanwhile is refused.
    void RemoveFactuur(int FactId, TFData* Data = nullptr, bool OnlyIfHome = false);
    // Asks and deletes the invoice current in Q (RemoveFactuur); a sent or paid one is asked
    // about first (kSentQuestion). QReg, the caller's query of its lines, and Q are read again.
    // True when deleted; a refusal is told.
    bool Delete(db::Dataset& Q, db::Dataset& QReg);
    // Deletes the invoice's lines and row and returns its number to the pool (not when it was
    // sent or paid), without asking
    // and leaving hours and links alone, as one transaction (the caller's when one is open, so
    // its own releases go or stay with it). Throws FactuurError; nothing changed then.
    void DelFact(int FactId);
    // Puts the base of an invoice number ("C" skipped, up to the first "/") into factnum_pool;
    // an empty base is not put, one already there stays once. Throws FactuurError.
    void ReturnFactNum(const QString& FactNum);
    // The base ReturnFactNum would put into the pool.
    static QString FactNumBase(const QString& FactNum);
    // Releases what the invoice marked: products 0 and 6 the declarations invoiced on it;
    // 1, 2, 4, 5 and 7 the hours linked through fact_log (Gedeclareerd and NotDeclared 0);
    // 7 also the number on its plan rows. Throws FactuurError.
    void UnmarkLog(int FactId, int Product, const QString& FactNum);
    // Marks the hours linked to the invoice as invoiced again (products 1, 2, 4, 5 and 7).
    void MarkLog(int FactId, int Product);

    // --- read only ---
    // Why an invoice is no longer changed (its lines, amounts, VAT, head): "verstuurd",
    // "betaald" (also partly), "gecrediteerd", "creditfactuur"; empty while it may be. A
    // correction of an invoice that went out is a credit invoice, and a credit must keep
    // cancelling what it credits.
    static QString LockWord(bool Verstuurd, bool Betaald, bool IsCredit, bool Credited);
    // The sentence told for a LockWord.
    static QString LockedText(const QString& Word);
    // LockWord of the invoice as stored now, its row locked (inside the caller's transaction it
    // stays so until the commit); "bestaat niet meer" for a gone row. Throws FactuurError.
    static QString LockedNow(int FactId, TFData* Data = nullptr);

    // --- amounts ---
    // A stored amount or quantity column as an exact amount, never through a double; 0 for NULL.
    static db::Currency Amount(const db::Field& f);
    // Whole minutes as a quantity of units of UnitMinutes minutes, to four decimals: hours
    // (7:20 is 7.3333) or day parts of four hours (UnitMinutes 240: 7:20 is 1.8333).
    static db::Currency Quantity(qint64 Minutes, qint64 UnitMinutes = 60);
    // A line: the quantity times the price in cents, rounded once to cents (halves to even).
    // A quantity Quantity made of whole minutes (in hours or day parts) is priced by those
    // minutes, so 0:47 at 61,37 is 48,07 as the declarations have it. The invoice excl. VAT is
    // the sum of its lines; VAT is computed once on that sum.
    static db::Currency LineAmount(db::Currency Aantal, db::Currency Prijs);
    // Whole minutes at an hourly rate, as the line that carries them is priced: what reports
    // show as turnover or work in progress is what the invoice will say.
    static db::Currency HoursAmount(qint64 Minutes, db::Currency Tarief);
    // A quantity as print and e-invoice write it: two decimals, four when it has more
    // (7,3333), so quantity times price reads as the line amount. Dutch text or, with Dutch
    // false, a point as decimal separator.
    static QString QuantityText(db::Currency Aantal, bool Dutch = true);
    // The VAT on an amount excl. VAT, in cents, halves away from zero as the e-invoice rules
    // recompute it.
    static db::Currency VatOn(db::Currency BedragEx, db::Currency Perc);
    // The amount without VAT of the lines in QFactReg; 0 when the dataset is closed. The
    // position is kept.
    static db::Currency BedragEx(db::Dataset& QFactReg);
    // The amount with VAT of the invoice current in QFact with its lines in QFactReg; 0
    // without lines.
    static db::Currency FactBedragIn(db::Dataset& QFact, db::Dataset& QFactReg);
    // The amount with VAT of an invoice of BedragEx excl. VAT at Perc percent: 0 without lines.
    static db::Currency BedragIn(db::Currency BedragEx, db::Currency Perc);
    // The amounts without VAT per invoice (Fact_Id) of the lines in Lines (Fact_Id, Aantal,
    // Prijs), each line priced as BedragEx prices it.
    static QHash<int, db::Currency> BedragExPerFact(db::Dataset& Lines);

    static inline const QString kAlreadyInvoiced =
        QStringLiteral("Uren van deze factuur zijn intussen al gefactureerd; er is geen factuur gemaakt.");
    static inline const QString kNotDeleted = QStringLiteral("De factuur is niet verwijderd.");
    // Asked first before a sent or (partly) paid invoice is deleted; %1 the number.
    static inline const QString kSentQuestion = QStringLiteral(
        "Factuur \"%1\" is al verstuurd of (deels) betaald. Gebruikelijk is een creditfactuur te maken in plaats van de "
        "factuur te verwijderen; het nummer wordt niet opnieuw uitgegeven. Toch verwijderen?");
    static inline const QString kNotSaved = QStringLiteral("De factuur is niet opgeslagen.");
    static inline const QString kLeftMeanwhile = QStringLiteral(
        "De factuur is intussen op een andere werkplek verstuurd of (deels) betaald.");
    static inline const QString kSignAgain = QStringLiteral("Deze factuur is al ondertekend. Nogmaals ondertekenen?");

private:
    TFEditFactuurDlg* dialog_ = nullptr;
};

extern TFEditFactuur* FEditFactuur;
