// TFEditFactuur: the invoice service the other subsystems call to make an invoice and its lines.
#pragma once

#include <QObject>
#include <QString>

#include <stdexcept>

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
};

extern TFEditFactuur* FEditFactuur;
