// TFUBLFact: writes one invoice as a UBL 2.1 e-invoice (or credit note) in the Dutch NLCIUS
// profile of EN 16931. It only writes the format, never reads it.
#pragma once

#include "platform/db/currency.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class TFData;

// Everything the document is made of, read once from the invoice, its lines, the commissioner
// and the settings.
struct UblInvoice {
    struct Line {
        db::Currency Aantal, Prijs;
        QString Oms;
    };
    int FactType = 0, Product = 0;
    QString FactNum, Omschrijving, OrderNr;
    QDate FactDate;
    db::Currency BTW;  // percentage
    QString Naam, Adres, Woonplaats, Postcode;  // customer, from the invoice row
    QString OIN, CustVAT;                       // customer identifiers (commissioners only)
    QString ClientName;                         // empty without a client
    bool HasClient = false;
    QString ProdCode;  // UWV product code
    QString DebitNum;  // the credited invoice's number
    QString BdrNaam, KvK, VAT, BdrPostAdres, BdrAdres, BdrPlaats, BdrPc, BdrTel, BdrEMail, BdrBankRek;
    std::vector<Line> Lines;

    // Totals as the invoice has them: the sum of the line amounts, VAT once on that sum.
    db::Currency BedragEx() const;
    db::Currency Vat() const;
    bool IsCredit() const { return BedragEx() < db::Currency(); }
};

class TFUBLFact : public QObject {
    Q_OBJECT
public:
    explicit TFUBLFact(QObject* parent = nullptr);
    static TFUBLFact* Instance();

    // The save dialog (tests replace it): the chosen path, "" when cancelled.
    std::function<QString(const QString& proposedName)> SaveDialog;

    // Asks where and writes the file; true when written (told).
    bool Genereer(int FactId);
    // Into the local working folder for documents; the full path or "".
    QString GenereerFile(int FactId);
    // Into folder Dir; the full path or "".
    QString SaveUBLFile(int FactId, const QString& Dir);

    // --- the parts, public for the tests ---
    // False when there is no such invoice. Throws std::exception on a database error.
    static bool Load(int FactId, UblInvoice& out, TFData* Data = nullptr);
    // The Dutch names of what the profile needs and is empty: without any of them the file
    // would fail the profile's validation, so none is made.
    static QStringList Missing(const UblInvoice& f);
    // What the user is told when Missing names something.
    static QString Refusal(const QStringList& missing);
    static QByteArray Document(const UblInvoice& f);
    // "Factuur(UBL)_" + number + "_" + recipient + "_" + dd-MM-yyyy + ".xml", cleaned.
    static QString FileName(const UblInvoice& f);
    // The scheme of a customer identifier: 0106 for an eight-digit KvK number, else 0190 (OIN).
    static QString IdScheme(const QString& id);
    // Two decimals, a point, no grouping, halves away from zero.
    static QString Num(db::Currency v);

private:
    // Load, refuse (told) when data are missing, build and write to path made by target; ""
    // when not written (logged under method). beforeTelling runs before the user is told
    // anything (the caller's progress window, which drops input to every other window, stopped).
    QString Write(int FactId, const std::function<QString(const UblInvoice&)>& target, const QString& method,
                  const std::function<void()>& beforeTelling = {});
};

extern TFUBLFact* FUBLFact;
