// TFWMODeclVecozo: the declarations' exchange with VECOZO: submitting a declaration as a 323,
// fetching the status messages (323) and the municipalities' answers (325) and applying them to
// the declaration, the manual status, and the declaration's readable log.
//
// Reached from fr_wmo_vecozo.cpp. Sending claims new conversation and trace ids on the row
// (Traceer_Id empty, status 0) and stores the 323 before the call; while the call runs the row's
// Verzenden column ("being sent", server time) holds it, so a second workstation sends nothing and
// is told to set the status back to "Aangemaakt" by hand if that is wrong. Refused clears the ids;
// not known keeps them, and a retry sends the stored message under the same ids (no new message or
// document); a status that cannot be stored after VECOZO took it is told and logged as sent.
//
// "Declaratie berichten ophalen" lists 323 status messages before 325 answers per enabled family;
// each message is stored with its trace id in vecozo_verwerkt in one transaction
// (messaging/berichten/vecozo_ontvangst.h, shared with the message window) before its receipt is
// confirmed; a failed download of a status message is not confirmed; the summary counts applied and
// confirmed messages and names failed and unapplied ones, and Vecozo_Decl moves only after a
// complete fetch.
#pragma once

#include "platform/db/query.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>

struct TBericht;

// One per declarations frame; works on spare queries of its own, so the frame's lists may be
// closed meanwhile. Main thread only; the VECOZO calls pump events, so the caller keeps every
// other action out while Running().
class TFWMODeclVecozo : public QObject {
    Q_OBJECT
public:
    explicit TFWMODeclVecozo(QObject* parent = nullptr);

    // What became of one fetched message.
    enum class TUitkomst {
        Verwerkt,    // dealt with and its receipt confirmed
        Mislukt,     // not stored or not confirmed: it stays at VECOZO and comes again
        Overgeslagen // not counted: left at VECOZO on purpose, or not ours
    };
    struct TTelling {
        int Verwerkt = 0;      // applied and confirmed
        int Mislukt = 0;       // left at VECOZO by a failure
        int NietVerwerkt = 0;  // nothing applied (the user was told)
    };

    // Sends the declarations in this order, stopping at the first that is not sent; the number sent.
    int Verzend(const QList<int>& WMOIds);
    // Submits one declaration (status 0 only); whether VECOZO took it.
    bool VerzendDecl(int WMOId);
    // Fetches and applies the status messages and answers; false when it did not start.
    bool Ophalen();
    // What the last fetch did, and the summary to show ("" after a failed list request).
    bool LijstMislukt = false;
    TTelling Telling;
    QString Samenvatting() const;
    TTelling VerwerkBerichtLijst(const QList<TBericht>& Lijst);
    TUitkomst VerwerkBericht323(const TBericht& Bericht, const QString& Payload);
    TUitkomst VerwerkBericht325(const TBericht& Bericht, const QString& Payload);

    // Writes the 323 of the declaration into folder Path (ending in a separator) and files it;
    // the file's full name, "" after telling the user.
    QString BerichtBestand(int WMOId, const QString& Path);

    // The status set by hand on the declarations, each with its log entry; false when refused
    // (nothing changed).
    static bool SetStatus(const QList<int>& WMOIds, int Status);

    bool Running() const { return running_; }
    // Called once per declaration or message before it is handled (the frame pumps its events).
    std::function<void()> Pump;
    // Called with the declaration just before its message goes to VECOZO (tests: another
    // workstation at that moment).
    std::function<void(int WMOId)> Submitting;

    // --- the declaration's log ---
    static QString StatusText(int Status);
    static QString Now();
    static QString SendEntry(const QString& ConvId, const QString& TraceerId);
    // The common lines of a fetched message.
    static QString HeadLines(const TBericht& Bericht);
    // Received XML as stored: through the safe parser, then indented; as received when it is not
    // well-formed.
    static QString Indented(const QString& Text);

    static inline const QString kNietActief =
        QStringLiteral("De Vecozo-koppeling om berichten te ontvangen is nog niet actief.");
    static inline const QString kNietGeactiveerd = QStringLiteral("WMO en JW berichten zijn in orvat niet geactiveerd.");
    static inline const QString kGeenNieuwe = QStringLiteral("Er zijn geen nieuwe Vecozo berichten aanwezig.");
    static inline const QString kNotFound = QStringLiteral("*** Niet gevonden ***");

private:
    bool OpenDecl(int WMOId);
    // Gives up the ids (and the message) of a declaration not yet submitted, when they are still
    // Trace's; false when they are not.
    bool Unclaim(int WMOId, const QString& Trace);
    // Marks the declaration as being submitted by this workstation, when its ids are still Trace's
    // and no other one is submitting it; Release gives that mark up again.
    bool ClaimSending(int WMOId, const QString& Trace);
    void ReleaseSending(int WMOId, const QString& Trace);

    db::Query QDecl;
    db::Query QDeclReg;
    db::Query QFind;
    bool running_ = false;
};
