// Ontvangst: the all-or-nothing store of one received VECOZO message.
#include "messaging/berichten/vecozo_ontvangst.h"

#include "core/data/data_module.h"
#include "core/data/mess.h"
#include "documents/records/edit_doc.h"
#include "messaging/vecozo_api.h"
#include "platform/db/field.h"

#include <QDateTime>
#include <QStringList>

#include <exception>

namespace vecozo {

QString NotStored(const TBericht& b) {
    return QStringLiteral("Het ") + b.BerichtType + QStringLiteral("-bericht (") + b.TraceerId +
           QStringLiteral(") van ") + b.Datum.toString(QStringLiteral("dd-MM-yyyy hh:mm:ss")) +
           QStringLiteral(" kon niet worden opgeslagen in orvat. Het bericht blijft bij Vecozo staan en wordt de "
                          "volgende keer ophalen opnieuw verwerkt.");
}

QString ReadBefore(const TBericht& b) {
    return QStringLiteral("Het ") + b.BerichtType + QStringLiteral("-bericht (") + b.TraceerId +
           QStringLiteral(") is al eerder ingelezen in orvat. Er is niets opnieuw verwerkt.");
}

// Notices are joined with CR alone. A payload that decodes to an empty list gives an empty string;
// the "Geen geldige code" line appears only when decoding fails or throws.
QString NoticeLines(const QString& Payload) {
    const QString cr = QStringLiteral("\r");
    QList<TStatusBericht> notices;
    bool decoded = false;
    try {
        if (!FVecozoAPI) FVecozoAPI = new TFVecozoAPI;
        decoded = FVecozoAPI->DecodeStatusBericht(notices, Payload);
    } catch (const std::exception&) {
        decoded = false;
    }
    if (!decoded) return QStringLiteral("   - Code: Geen geldige code gevonden!") + cr;
    QString lines;
    for (const TStatusBericht& n : notices)
        lines += QStringLiteral("   - Code: ") + n.Code + cr + QStringLiteral("   - Omschrijving: ") + n.Omschrijving + cr +
                 QStringLiteral("   - Toelichting: ") + n.Toelichting + cr;
    return lines;
}

// The id is compared in lower case, matching how Commit stores it. A missing FData, an empty id or
// a failed query gives the same false as an id not seen before.
bool Verwerkt(const TBericht& b) {
    if (!FData || b.TraceerId.isEmpty()) return false;
    db::Query q(&FData->DBConnection);
    return FData->SetSQL(q, QStringLiteral("select Traceer_Id from vecozo_verwerkt where Traceer_Id = :T"),
                         {{QStringLiteral("T"), b.TraceerId.toLower()}}) &&
           !q.IsEmpty();
}

// Members initialise in their declared order, so tx_ is open before LastDocument reads. b is kept
// by reference and must outlive this object.
Ontvangst::Ontvangst(const TBericht& b)
    : b_(b), tx_(FData->DBConnection), fails_(FData->FailCount()), docsBefore_(LastDocument()) {}

Ontvangst::~Ontvangst() {
    if (!committed_) Undo();
}

// Two signals count: ok_, cleared by Check, and FData's failure counter. If that counter stood at
// 3 on construction and is 4 now, this is false although ok_ is still true.
bool Ontvangst::Ok() const { return ok_ && FData->FailCount() == fails_; }

bool Ontvangst::Log(const QString& table, int ident, const QString& entry, const QString& sets,
                    const db::Params& params) {
    if (!Ok()) return false;
    db::Params p = params;
    p.append({QStringLiteral("E"), entry + QStringLiteral("\r")});
    p.append({QStringLiteral("I"), ident});
    return Check(FData->WriteQuery(QStringLiteral("update %1 set %2Log = concat(:E, coalesce(Log, '')) where Ident = :I")
                                       .arg(table, sets.isEmpty() ? QString() : sets + QStringLiteral(", ")),
                                   p));
}

// After the first failure Ok() short-circuits and no further statement is sent.
bool Ontvangst::Write(const QString& sql, const db::Params& params) {
    return Ok() && Check(FData->WriteQuery(sql, params));
}

// The trace id is inserted in the same transaction as the message's effects, so both are kept or
// neither. A failed insert clears Ok() and ends in Undo.
bool Ontvangst::Commit(bool Remember) {
    if (Remember && !b_.TraceerId.isEmpty())
        Write(QStringLiteral("insert into vecozo_verwerkt (Traceer_Id, BerichtType, Verwerkt) values (:T, :B, :D)"),
              {{QStringLiteral("T"), b_.TraceerId.toLower()},
               {QStringLiteral("B"), b_.BerichtType},
               {QStringLiteral("D"), QDateTime::currentDateTime()}});
    if (Ok()) {
        try {
            tx_.Commit();
            committed_ = true;
            return true;
        } catch (const std::exception& e) {
            if (FData) FData->SysLog(1, QStringLiteral("<TFrVecozoBerichten.Ontvangst>: ") + QString::fromUtf8(e.what()));
        }
    }
    // The rollback comes before the message, so the transaction is no longer open while the user
    // is being told.
    Undo();
    if (!FMess) FMess = new TFMess;
    FMess->Message(NotStored(b_), 1);
    return false;
}

// An empty table gives 0, so every later row counts as new; -1 makes RollbackWithFiles skip the
// files.
qint64 LastDocument() {
    db::Query q(&FData->DBConnection);
    return FData->SetSQL(q, QStringLiteral("select coalesce(max(Ident), 0) m from documenten")) && !q.IsEmpty()
               ? q.FieldByName(QStringLiteral("m")).AsLargeInt()
               : -1;
}

// File names must be read before the rollback, because the rows that hold them disappear with it.
// With docsBefore 120, the files of rows 121 and 122 are collected.
void RollbackWithFiles(db::Transaction& tx, qint64 docsBefore) {
    QStringList files;
    if (docsBefore >= 0) {
        db::Query q(&FData->DBConnection);
        if (FData->SetSQL(q, QStringLiteral("select Bestand from documenten where Ident > :M"),
                          {{QStringLiteral("M"), docsBefore}}))
            for (q.First(); !q.Eof(); q.Next()) files << q.FieldByName(QStringLiteral("Bestand")).AsString();
    }
    // Undo also runs from the destructor, where an escaping exception would end the program, so a
    // failed rollback is swallowed.
    try {
        tx.Rollback();
    } catch (const std::exception&) {
    }
    for (const QString& f : files)
        if (!TFEditDoc::RemoveServerFile(f))
            FData->SysLog(1, QStringLiteral("<TFrVecozoBerichten.Ontvangst>: file not removed from the server: ") + f);
}

void Ontvangst::Undo() {
    // Commit may already have undone the work when the destructor runs; the flag makes the second
    // call do nothing.
    if (undone_) return;
    undone_ = true;
    RollbackWithFiles(tx_, docsBefore_);
}

}  // namespace vecozo
