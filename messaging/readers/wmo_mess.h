// TWMOMess: one allocated product of a received allocation message (301), with the message's
// header and client data, as the reader hands it to the indication rules and the retour writer.
//
// Amounts are db::Currency from the message's cents.
#pragma once

#include "platform/db/currency.h"

#include <QDate>
#include <QString>

struct TWMOMess {
    QString BerichtId;
    QDate BerichtDatum;
    QString GemCode;
    QString BSN;
    QDate GebDatum;
    QString ToeWijzingsNr;
    QDate ToewijzingsDate;
    QString RefAanbieder;
    QDate AfGifteDate;
    QDate BeginDate;
    QDate EindDate;
    QString WijzigReden;
    QString ProdCat;
    QString ProdCode;
    // Per frequency, in the allocation's unit; euros for the euro unit (the message has cents).
    double Volume = 0;
    QString Commentaar;
    double Aantal = 0;
    QString Eenheid;
    QString Frequentie;
    // Exact: the message's cents, so an identical allocation compares equal to the stored one.
    db::Currency Budget;
    int ClientId = 0;
    int OpdrId = 0;
    int O_Ident = 0;
    int UrenBB = 0;
    int IndId = 0;
    int Volwassen = 0;
    QString BeschikkingsNr;
    int BB_Ident = 0;
    // The XSD versions of the received message, repeated in the header of its retour message.
    QString BasisschemaXsdVersie;
    QString BerichtXsdVersie;
};
