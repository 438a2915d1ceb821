// TFEditFactuur: the invoice service the other subsystems call to make an invoice and its lines.
//
// MakeFactuur, FillFactReg, DelFact, ReturnFactNum, UnmarkLog, GetBedragEx. Its writes throw
// FactuurError and never open a transaction of their own: the caller holds the one that also writes
// its own row (the number taken from the pool inside it, so a refused write hands no number out).
// DelFact leaves hours and links alone; ReturnFactNum puts the base (a leading "C" skipped, up to
// the first "/") into factnum_pool; UnmarkLog releases the logboek rows of products 1, 2, 4, 5 and
// 7.
#pragma once

#include <QObject>
#include <QString>

#include <stdexcept>

namespace db {
class Dataset;
}

// Raised when the database refuses an invoice row or line; the caller decides what to undo.
class FactuurError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One instance, FEditFactuur, for the whole run; code that may run without the program block
// uses Instance(), which makes it on first use. Works on the data module's main connection.
class TFEditFactuur : public QObject {
    Q_OBJECT
public:
    explicit TFEditFactuur(QObject* parent = nullptr);

    static TFEditFactuur* Instance();

    // Appends a factuur row dated today for the period today and returns its Ident. Throws
    // FactuurError when the row cannot be written.
    int MakeFactuur(int FactType, int RegioId, int OpdrId, int ClientId, int Product, int TrajectId,
                    const QString& FactNum, const QString& OrderNr, const QString& Oms, const QString& MFact,
                    const QString& MNote, const QString& Naam, const QString& Contact, const QString& ContactEmail,
                    const QString& Adres, const QString& Postcode, const QString& Woonplaats, double BTW);
    // Appends one invoice line. Throws FactuurError when the line cannot be written.
    void FillFactReg(int VlgNr, int FactId, const QString& Oms, double Aantal, double Bedrag);
    // Deletes the invoice's lines and row and returns its number to the pool, without asking
    // and leaving hours and links alone. The caller holds the transaction. Throws FactuurError.
    void DelFact(int FactId);
    // Puts the base of an invoice number ("C" skipped, up to the first "/") into factnum_pool;
    // an empty base is not put. Throws FactuurError.
    void ReturnFactNum(const QString& FactNum);
    // The base ReturnFactNum would put into the pool.
    static QString FactNumBase(const QString& FactNum);
    // Releases the hours the invoice marked (products 1, 2, 4, 5 and 7: Gedeclareerd and
    // NotDeclared 0 on the logboek rows linked through fact_log). Throws FactuurError.
    void UnmarkLog(int FactId, int Product, const QString& FactNum);
    // The amount without VAT of the lines in QFactReg: Prijs rounded to cents times Aantal,
    // summed and rounded to cents; 0 when the dataset is closed. The position is kept.
    static double GetBedragEx(db::Dataset& QFactReg);
};

extern TFEditFactuur* FEditFactuur;
