// TFWMOBericht_ReadAntw: the reader of a received answer message (WMO319, JW319) to a request for
// allocation (VOT) or change (VOW): moves the allocation rows that carry the request's reference
// to the state the answer gives, notes the answer in their journal and the client's history,
// files the message as a client document, sets the request's status and gives the retour 320.
//
// The 319 of either standard. The whole answer is read and checked first (version 3.2, code, the
// Dagtekening as a strict date; an answer without one is dated 2000-01-01); an answer addressed to
// another AGB code than the provider's (when that is set) is refused. It takes the allocation rows
// whose request reference (twVerzoekRef or twWijzigenRef) equals the answer's ReferentieAanbieder
// exactly (semicolons removed; an empty reference answers nothing): rows of a requested allocation
// (states 1, 2) go to 2 (under investigation) or 8 (rejected, with the rejection date), rows of a
// change request (5, 6) to 6 or back to the state their dates give, the other rows of that
// allocation following as with start and stop of care; each gets the answer in its journal, all in
// one transaction, so a failed statement changes nothing. When no row was in a request state the
// user is told that no VOT or VOW is open. Otherwise the message is filed as a client document
// ("Toewijzingsbericht_Antwoord_" + the reference made safe with FileNamePart), the answer goes
// into the client's history and the request (verzoek, found through its line's or its own
// reference) gets status 5 or 4. Fetched (Read_AntwoordBericht) it hands back the 320 for
// submission; imported by hand (Read_Antwoord) it asks whether the 320 is wanted and saves it where
// the user picks.
#pragma once

#include <QByteArray>
#include <QDate>
#include <QObject>
#include <QString>

namespace xml {
class Node;
}

class TFWMOBericht_ReadAntw : public QObject {
    Q_OBJECT
public:
    explicit TFWMOBericht_ReadAntw(QObject* parent = nullptr);
    ~TFWMOBericht_ReadAntw() override;
    // The single instance, made on first use when the program block did not make it.
    static TFWMOBericht_ReadAntw* Instance();

    // An answer fetched from the message service, read without questions. VerzoekId is 0, or
    // the request whose status was set. When allocation rows were changed, RetourBericht becomes
    // the 320's text (filed as a client document); otherwise it is left as passed.
    // True when the message was accepted as a 319 of version 3.2 (also when no allocation
    // matched), false when it was refused; a refused message changes nothing.
    bool Read_AntwoordBericht(const QString& Bericht, QString& RetourBericht, int& VerzoekId);
    // A message file imported by hand, its text as read from the file (Xml). When rows were
    // changed the user is asked whether the 320 is wanted, and then saves it where they pick.
    // The result as above.
    bool Read_Antwoord(const QByteArray& Xml);

    // The values of one answer, read and checked before anything changes.
    struct TAntwoord {
        int Code = 0;  // 482 WMO319, 488 JW319
        bool Jeugd = false;
        QString BerichtId;
        QDate BerichtDatum;  // 1 January 2000 when the message has no Dagtekening
        QString Afzender;
        QString Ontvanger;
        QString BasisschemaXsdVersie, BerichtXsdVersie;
        QString Referentie;  // semicolons removed; "0" when missing
        QString VerzoekAntwoord;
        QString RedenAfwijzing;
        QString Error;  // a Dutch text naming the element that is wrong; empty when valid
    };
    static TAntwoord Parse(const xml::Node& Root);

    // What the last read did: the answer, the rows changed, their client and the request set.
    TAntwoord Antwoord;
    int Changed = 0;
    int ClientId = 0;
    int VerzoekId = 0;
    // Set when the last read failed on storing, not on the message: it may be read again.
    bool StoreFailed = false;

private:
    bool DoRead(const QByteArray& Xml, bool Vecozo, QString* RetourBericht);
};

extern TFWMOBericht_ReadAntw* FWMOBericht_ReadAntw;
