// TFWMOBericht_ReadDeclRetour: applies a declaration answer (iWMO/iJW 325) to the declaration
// it answers: rejected lines with their reason and their hours given back, the declaration's
// status, its invoice of the awarded lines, and the answer filed with the declaration.
//
// Finds its declaration through wmo.BerichtId, the stored identity of the 323. An answer is applied
// only when its sender is the municipality of the declaration's commissioner (else result 0,
// nothing changed). Reached from the declarations tab's fetch and through the manual import of
// message files (messaging/readers/read_mess.h).
#pragma once

#include "platform/db/currency.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace db {
class Query;
}  // namespace db
namespace xml {
class Node;
}  // namespace xml

// The values of the answer being applied.
struct TWMO325 {
    QString BerichtId;          // identity of the answer
    QString WMOId;              // the declaration, as decimal text
    db::Currency IngediendBedrag; // declared total in euros, negative for credit
    db::Currency ToegekendBedrag; // awarded total in euros, negative for credit
    QString BSN;
    QString RegId;
    QString RetourCode;
};

// One instance, FWMOBericht_ReadDeclRetour, for the whole run; never shown. Code that may run
// without the program block uses Instance().
//
// Results: 0 the declaration is not submitted; 1 every line awarded, invoice made; 2 some
// lines rejected, invoice of the others; 3 invoice and awarded total differ by more than 1.00;
// 4 the whole message was rejected; 5 not applied (release, receiver, unknown declaration).
class TFWMOBericht_ReadDeclRetour : public QObject {
    Q_OBJECT
public:
    explicit TFWMOBericht_ReadDeclRetour(QObject* parent = nullptr);
    ~TFWMOBericht_ReadDeclRetour() override;

    static TFWMOBericht_ReadDeclRetour* Instance();

    // Applies the answer files the user picks, in order, and shows the report of the last one.
    int ReadIn();
    // Applies the answer held in Root (code already tested) with BerichtId as source, then shows
    // the report. Text, the answer as read, is what gets filed with the declaration.
    int ReadInXML(const xml::Node& Root, const QString& BerichtId, const QString& Text);
    // Applies the answer text Bericht; ReportStr gets the report, WMOId the declaration (0 when
    // none). Shows no report itself.
    int ReadInBericht(const QString& Bericht, const QString& BerichtId, QString& ReportStr, int& WMOId);

    // The report text of a result for the answer applied last.
    QString ReportText(int Result) const;

    // The file choice of ReadIn; tests set their own. Unset: the program's open dialog.
    std::function<QStringList()> ChooseFiles;

    TWMO325 WMO_Mess;
    QString BerichtRetourCode;
    QString AfkeurStr;
    QString RegAfkeurStr;
    db::Currency FactBedrag;
    // The answer came from another municipality than the one its declaration went to: nothing
    // was applied (result 0).
    bool WrongSender = false;

    // Told when a whole-message rejection meets a declaration that is no longer "Ingediend":
    // %1 the answer's source, %2 the declaration, %3 the return code with its text, %4 the status now.
    static inline const QString kWholeRefused = QStringLiteral(
        "Het declaratie-retourbericht (%1) keurt declaratie %2 in zijn geheel af (%3), maar de declaratie is niet "
        "meer \"Ingediend\" (nu \"%4\"). Er is niets gewijzigd: de uren, de regels en een eventuele factuur blijven "
        "zoals ze zijn. Neem contact op met de gemeente.");

    db::Query* QWMO;
    db::Query* QReg;

private:
    void Reset();
    // The result of one answer, applied whole or not at all (result 0, the user told when this
    // is not part of a caller's transaction); Source names it in messages.
    int Apply(const xml::Node& Root, const QString& Text, const QString& Source);
    int ApplyAnswer(const xml::Node& Root, const QString& Text, const QString& Source);
    int ApplyLines(const xml::Node& Root);
    bool RejectAll(const xml::Node& Root, const QString& CodeStr);
    void RejectLine(int RegId, const QString& Code);
    void GiveHoursBack();
    // Opens QWMO on the declaration that sent the identity the answer names; false when none.
    bool OpenDeclaration(const xml::Node& Root);
    // Whether the answer's sender is the municipality of QWMO's commissioner; told when not.
    bool FromItsMunicipality(const xml::Node& Root);
    // The declaration's row locked and its status as stored now: an answer, of its lines or
    // of the whole message, applies only to a declaration still "Ingediend" (another
    // workstation, or an earlier answer, may have moved it on). Told when not (Whole: the
    // message rejects all lines, CodeStr its code).
    bool StillSubmitted(int WMOId, bool Whole, const QString& CodeStr = {});
    void OpenLines();
    void FileAnswer(const QString& Text);
    void ShowReport(int Result);

    QString source_;
    bool failed_ = false;  // a write of the answer being applied failed
    bool refused_ = false;  // the whole rejection met a declaration no longer submitted
    int failsBefore_ = 0;
    bool Failing() const;
};

extern TFWMOBericht_ReadDeclRetour* FWMOBericht_ReadDeclRetour;
