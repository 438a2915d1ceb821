// TFWMOVerzoekBericht: the allocation request (315, VOT) and the change request (317, VOW).
//
// Every line is checked first: a 315 needs a line; Omvang only for a product code; a budget and a
// weekly volume need an end date; a referrer of kinds 02 to 05 a name (the line editor refuses the
// same). Also refused: an end date before the begin date, parts of a day, whole days or euros asked
// per day, a 317 reason other than the standard's two and a BSN failing the eleven test. Line
// references come from the atomic message counter.
#pragma once

#include "platform/db/currency.h"

#include <QDate>
#include <QString>
#include <QVector>

#include <optional>

namespace db {
class Dataset;
class Query;
}

// One product line of a request as the message would carry it: the line editor judges what the
// user is about to accept, the writer what is stored, with the same rules.
struct TWMOVerzoekRegel {
    // Which parts of a line its message element has.
    enum class Soort { Aangevraagd, Ongewijzigd, TeWijzigen, Nieuw };
    // The field a refusal is about, so an editor can put the user there.
    enum class Veld { Referentie, ToewijzingNummer, ProdCat, ProdCode, Budget, Volume, BeginDate, EndDate, Eenheid, Frequentie, Verwijzer };
    struct Probleem {
        Veld veld;
        QString tekst;  // a Dutch sentence fragment: "bij een budget is een einddatum verplicht"
    };

    QString Referentie;
    QString ToewijzingNummer;
    QString ProdCat;
    QString ProdCode;
    bool OnlyBudget = false;
    db::Currency Volume;
    int Eenheid = -1;
    int Frequentie = -1;
    QDate BeginDate;
    QDate EndDate;  // db::NoDate() or invalid: none
    int VerwijzerType = 0;
    QString Verwijzer;
    // The standard of the request, when known: its category list is then checked too.
    std::optional<bool> Volwassen;

    // The line of a verzoektw row.
    static TWMOVerzoekRegel Of(const db::Dataset& L);
    // Everything the standard refuses in this line as a line of kind Kind, in a fixed order.
    // ClientName names the client in the allocation-number text.
    QVector<Probleem> Problemen(Soort Kind, const QString& ClientName = {}) const;
    // A budget goes instead of a volume: a line without product code, or one that asks only a budget.
    bool IsBudget() const { return ProdCode.isEmpty() || OnlyBudget; }
};

// Written on the shared writer TFWMOBericht_GenBericht (header, client block, filing, outbox).
class TFWMOVerzoekBericht {
public:
    // QVerzoek is on the request row (verzoek), QVerzoekTw holds its lines. Product has no effect
    // on the message. InFile writes to a file the user picks instead of queueing. The message
    // identity, or "" when nothing was written (the user has been told why).
    static QString GenereerVOT(db::Query& QVerzoek, db::Query& QVerzoekTw, int Product, bool InFile);
    static QString GenereerVOW(db::Query& QVerzoek, db::Query& QVerzoekTw, int Product, bool InFile);
};
