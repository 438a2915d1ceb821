// TFWMODeclOps: what the declarations tab changes in the database: approving and rejecting
// lines by hand, deleting lines and declarations with the marks of their hours, region and
// history moves.
//
// Each write is one transaction. Approving or rejecting by hand acts only when Error changes (line,
// marks and Alert together, the line locked for update); a credit line whose RefNrCredit names no
// line changes no hours and is logged; deleting a line undoes its hours and deletes it; deleting a
// declaration takes its invoice, its listed document rows, every line with its hours and Vol 0 on
// the indication, and the header, and removes the server files only after the commit; region and
// history moves write the whole selection at once.
#pragma once

#include "platform/db/currency.h"

#include <QDate>
#include <QList>
#include <QString>

namespace db {
class Dataset;
}

// Each operation is one transaction: a refused statement rolls the whole back, is logged, and
// gives false. The user is told by the caller (the frame), which knows what was asked.
class TFWMODeclOps {
public:
    // Error 0 approves, 1 rejects line RegId. Acts only when the line's Error changes: then the
    // line, the marks of its hours and the declaration's Alert change together. Changed tells
    // whether anything was written.
    static bool SetLineError(int RegId, int Error, bool* Changed = nullptr);
    // Deletes line RegId after undoing its hours as for a rejected line; indhistory untouched.
    // A line of a sent declaration (unless refused whole) is not deleted: Refusal gets SentText.
    static bool DeleteLine(int RegId, QString* Refusal = nullptr);
    // Deletes declaration WMOId: its invoice, its listed documents (rows now, server files after
    // the commit), every line with the undoing of its hours and Vol 0 on the line's indication,
    // and the header. Files that stay on the server are logged. A declaration that was sent
    // (unless refused whole) is a claim the commissioner holds: it is not deleted, and Refusal
    // gets SentText.
    static bool DeleteDecl(int WMOId, QString* Refusal = nullptr);
    // Why a sent declaration is not deleted, and what to do instead.
    static QString SentText();
    // Whether a declaration of this status may still be deleted: created, or refused whole.
    static bool Deletable(int Status) { return Status == 0 || Status == 3; }
    // Regio_Id of the declarations, from FromRegio, the region the list shows them in.
    static bool MoveToRegion(const QList<int>& WMOIds, int FromRegio, int RegioId, QString* Refusal = nullptr);
    // Historie 1 (to history) or 0 (back) on the declarations, which the list shows with the other.
    static bool SetHistory(const QList<int>& WMOIds, bool Flag, QString* Refusal = nullptr);
    // Why a region or history move did nothing: a declaration of the selection was moved or
    // deleted on another workstation after the list was read.
    static inline const QString kChangedMeanwhile = QStringLiteral(
        "Een van de declaraties is intussen op een andere werkplek verplaatst of verwijderd; er is niets veranderd en de "
        "lijst wordt opnieuw getoond.");

    // The amount of a line of Aantal at Tarief per line unit (Eenheid), rounded to cents. When
    // the tariff is the contract's own (not typed), it is computed from the contract's rate, as
    // the generation does: a minutes line from an hourly rate is rate x minutes / 60.
    static db::Currency LineAmount(int OIdent, const QDate& Begin, int Eenheid, db::Currency Tarief, db::Currency Aantal,
                                   bool TariefTyped);
    // Posts the edited line of Q (line RegId) and, with MatchHours, marks the hours of a time
    // line anew to match its quantity and dates: together or not at all.
    static bool SaveLine(db::Dataset& Q, int RegId, bool MatchHours);

    // The line id of the line a credit line's RefNrCredit ("<header>_<line>") credits; 0 when
    // it names none.
    static int CreditedLine(const QString& RefNrCredit);

    // The text a rejected-by-hand line carries.
    static QString RejectedText(const QString& UserName);

};
