// TFWMORetourBericht: the retour messages 302 (to a received allocation 301) and 320 (to a
// received answer 319), accepting the received message whole: its header repeated, the retour
// identity, date and versions added, no body.
//
// Repeat the received header with its XSD versions (a received version not of three numbers is
// replaced by the writer's own) and add the retour identity, date and versions; a missing header
// value or a municipality or AGB code not of 4 and 8 digits stops the message.
#pragma once

#include "messaging/readers/wmo_mess.h"

#include <QDate>
#include <QString>

class TFWMORetourBericht {
public:
    // The versions of the retour schemas this writer follows ("major.minor.patch").
    static inline const QString kBasisschemaXsdVersie = QStringLiteral("1.0.0");
    static inline const QString kBerichtXsdVersie = QStringLiteral("1.0.0");

    // The 302 into a file the user picks (with the information message); "" when nothing was
    // written (client not found, dialog cancelled, a failed step).
    static QString GenWMO302FromWMO301(const TWMOMess& WMOMess, int Product);
    // The 302 filed as a client document through the session's document folder; its XML text,
    // "" when nothing was written.
    static QString Gen302Bericht(const TWMOMess& WMOMess, int Product);

    // The same for the 320. The received message's XSD versions default to this writer's own
    // when the caller does not have them.
    static QString GenWMO320FromWMO319(const QString& BerichtId, const QString& GemCode, const QDate& BerichtDatum,
                                       int ClientId, bool Jeugd, const QString& BasisXsd = {},
                                       const QString& BerichtXsd = {});
    static QString Gen320Bericht(const QString& BerichtId, const QString& GemCode, const QDate& BerichtDatum,
                                 int ClientId, bool Jeugd, const QString& BasisXsd = {}, const QString& BerichtXsd = {});

    // The file names ("Retourbericht_toewijzing_<id>.xml", "Retourbericht_Antwoord_<id>.xml"),
    // the received identity made safe as a file-name part.
    static QString FileName302(const QString& BerichtId);
    static QString FileName320(const QString& BerichtId);

private:
    struct Retour {
        int Nummer;  // 302 or 320
        bool Volwassen;
        QString BerichtId;
        QDate BerichtDatum;
        QString GemCode;
        int ClientId;
        int Cat;          // category of the history line
        QString HistOms;  // its text
        QString BasisXsd, BerichtXsd;
    };
    static QString Write(const Retour& R, bool InFile);
};
