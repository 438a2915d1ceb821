// TFWMOBericht_ReadToewijzing: the reader of a received allocation message (WMO301, JW301):
// checks the whole message first, finds commissioner and client (registering a new client when
// the user agrees), has every allocated product recorded, files the message as a client
// document and gives the retour message 302.
//
// The whole message is read and checked first (version, code, every date and number, every unit and
// frequency code against the standard's lists), so a faulty message changes nothing; then the
// commissioner (municipality code by its number), the client (found by its BSN as a number, so a
// stored 8-digit BSN is the municipality's 9-digit one, TFCvsComProc::BSNKeySql; added to the
// service; or registered after the question and region pick, offered only for a BSN that passes the
// eleven test) and every product in turn. The message is filed as a client document under a file
// name made safe with FileNamePart. The message window's "Bericht inlezen in orvat" reads a 301 row
// and submits its 302 (messaging/vecozo_berichten.h).
#pragma once

#include "messaging/readers/wmo_mess.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

namespace xml {
class Node;
}

class TFWMOBericht_ReadToewijzing : public QObject {
    Q_OBJECT
public:
    explicit TFWMOBericht_ReadToewijzing(QObject* parent = nullptr);
    ~TFWMOBericht_ReadToewijzing() override;
    static TFWMOBericht_ReadToewijzing* Instance();

    // Result codes: 0 at least one product recorded, 1 nothing recorded, 2 refused (not a valid
    // 3.2 allocation message), 3 every product already present unchanged (told once; no document,
    // no 302).
    // A message from the message service: on 0, RetourBericht is the 302's text (filed as a
    // document) and ClientId the client; VerzoekId the request it answers, or 0.
    int ReadBericht(const QString& Bericht, QString& RetourBericht, int& ClientId, int& VerzoekId);
    // A message file imported by hand: on 0 the user is offered the 302 as a file.
    int Read(const QString& FileName);
    // Whether the last message read was filed as the client's document.
    bool DocumentFiled = false;

    // One allocated product as the message gives it, checked (see Parse).
    struct TProduct {
        TWMOMess Mess;  // product fields only
        bool HasBudget = false;
    };
    // The whole message, read and checked before anything changes.
    struct TParsed {
        int Code = 0;
        TWMOMess Header;  // header and client fields
        bool HasGebDatum = false;
        QList<TProduct> Products;
        QString Error;  // a Dutch text naming the element that is wrong; empty when valid
    };
    // Reads every element the reader uses; a date that is not a valid "yyyy-mm-dd" date or a
    // number that is not a whole number makes Error say which.
    static TParsed Parse(const xml::Node& Root);

    TWMOMess WMO_Mess;
    int Product = 0;
    // The local copy of the last message filed (in the session's document folder).
    QString LocalFile;

private:
    int DoRead(const QByteArray& Xml, int* VerzoekId);
    bool FindClient(const xml::Node& Root, const TParsed& P, int ProductCode, bool Budget);
    bool RegisterClient(const xml::Node& Root);
};

extern TFWMOBericht_ReadToewijzing* FWMOBericht_ReadToewijzing;
