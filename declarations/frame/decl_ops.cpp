// TFWMODeclOps: the declarations tab's writes, each one transaction.
#include "declarations/frame/decl_ops.h"

#include "declarations/gen_decl_sql.h"
#include "declarations/wmo_gen_decl.h"

#include "core/procs/com_proc.h"
#include "core/data/data_module.h"
#include "core/data/user.h"
#include "documents/portal/client_portaal.h"
#include "documents/records/edit_doc.h"
#include "messaging/obj_wmo.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include <QDate>
#include <QDateTime>

#include <stdexcept>

namespace {

using gendecl::Read;
using gendecl::Write;

void DeclOpsLog(const QString& method, const QString& text) {
    if (FData) FData->SysLog(1, QStringLiteral("<TFWMODeclOps.%1>: %2").arg(method, text));
}

TFObj_WMO& DeclOpsWmo() {
    if (!FObj_WMO) FObj_WMO = new TFObj_WMO;
    return *FObj_WMO;
}

TFCvsComProc& DeclOpsComProc() {
    if (!FCvsComProc) FCvsComProc = new TFCvsComProc;
    return *FCvsComProc;
}

// What the hour adjustments need of one line.
struct Line {
    int id = 0, wmoId = 0, clientId = 0, indId = 0, oIdent = 0, eenheid = 0, crediet = 0, error = 0;
    double aantal = 0;
    QDateTime begin, end;
    QString refNrCredit;
};

Line ReadLine(db::Query& q) {
    Line l;
    l.id = q.FieldByName(QStringLiteral("Ident")).AsInteger();
    l.wmoId = q.FieldByName(QStringLiteral("WMO_Id")).AsInteger();
    l.clientId = q.FieldByName(QStringLiteral("Client_Id")).AsInteger();
    l.indId = q.FieldByName(QStringLiteral("Ind_Id")).AsInteger();
    l.oIdent = q.FieldByName(QStringLiteral("O_Ident")).AsInteger();
    l.eenheid = q.FieldByName(QStringLiteral("Eenheid")).AsInteger();
    l.crediet = q.FieldByName(QStringLiteral("Crediet")).AsInteger();
    l.error = q.FieldByName(QStringLiteral("Error")).AsInteger();
    l.aantal = q.FieldByName(QStringLiteral("ProdAantal")).AsFloat();
    l.begin = q.FieldByName(QStringLiteral("BeginDate")).AsDateTime();
    l.end = q.FieldByName(QStringLiteral("EndDate")).AsDateTime();
    l.refNrCredit = q.FieldByName(QStringLiteral("RefNrCredit")).AsString();
    return l;
}

const QString kLineColumns = QStringLiteral(
    "Ident, WMO_Id, Client_Id, Ind_Id, O_Ident, Eenheid, Crediet, Error, ProdAantal, BeginDate, EndDate, RefNrCredit");

// The look-ups of TFObj_WMO log a refusal and answer "nothing found"; inside a transaction that
// answer must not be taken for the truth.
template <class F>
auto Checked(F&& f) {
    const int failsBefore = FData->FailCount();
    auto result = f();
    if (FData->FailCount() != failsBefore) throw std::runtime_error("De gegevens van de declaratie konden niet gelezen worden.");
    return result;
}

// Marks the open hours of the line's period declared by DeclId.
void Declare(const Line& l, int DeclId) {
    const int product = Checked([&] { return DeclOpsWmo().GetProduct(l.oIdent); });
    const bool reis = Checked([&] { return DeclOpsWmo().ReisTijdInDecl(l.oIdent); });
    const bool ind = Checked([&] { return DeclOpsWmo().IndTijdInDecl(l.oIdent); });
    TFWMO_GenDecl::Instance()->SetDeclared(l.begin, l.end, l.clientId, product, l.indId, DeclId, reis, ind,
                                           TFObj_WMO::EhToHours(l.eenheid, l.aantal));
}

// The credited line of a credit line; 0 (logged) when its reference names none: a mark with
// line 0 could never be undone, so then no hours change.
int Credited(const Line& l, const char* method) {
    const int id = TFWMODeclOps::CreditedLine(l.refNrCredit);
    if (id == 0)
        DeclOpsLog(QLatin1String(method), QStringLiteral("creditregel %1 verwijst niet naar een declaratieregel (\"%2\"); "
                                                  "de uren zijn niet aangepast.")
                                       .arg(l.id)
                                       .arg(l.refNrCredit));
    return id;
}

// The hours as for a rejected (or deleted) line: an ordinary line frees its own hours, a credit
// line marks the hours of the line it credits declared again.
void UndoHours(const Line& l, const char* method) {
    if (l.crediet != 2) {
        TFWMO_GenDecl::Instance()->ResetDeclared(l.id);
        return;
    }
    if (const int credited = Credited(l, method)) {
        Declare(l, credited);
        TFWMO_GenDecl::SetCredited(credited, l.wmoId, false);
    }
}

// The reverse, for an approved line.
void RedoHours(const Line& l, const char* method) {
    if (l.crediet != 2) {
        Declare(l, l.id);
        return;
    }
    if (const int credited = Credited(l, method)) {
        TFWMO_GenDecl::Instance()->ResetDeclared(credited);
        TFWMO_GenDecl::SetCredited(credited, l.wmoId, true);
    }
}

// Alert: an answered declaration ("Gereed") with a rejected line.
void UpdateAlert(int WMOId) {
    Write(QStringLiteral("update wmo set Alert = (Status = 2 and exists (select 1 from wmoreg r where r.WMO_Id = "
                         "wmo.Ident and r.Error <> 0)) where Ident=:Id"),
          {{QStringLiteral("Id"), WMOId}});
}

QString IdList(const QList<int>& ids, db::Params& params) {
    QStringList binds;
    for (int i = 0; i < ids.size(); ++i) {
        binds << QStringLiteral(":W%1").arg(i);
        params.push_back({QStringLiteral("W%1").arg(i), ids[i]});
    }
    return binds.join(u',');
}

// Runs Work in one transaction; false (logged, rolled back) on any failure.
template <class F>
bool DeclOpsInTransaction(const char* method, F&& Work) {
    if (!FData) return false;
    try {
        db::Transaction transaction(FData->DBConnection);
        Work();
        transaction.Commit();
    } catch (const std::exception& e) {
        FData->FlushDeferredLog();
        DeclOpsLog(QLatin1String(method), QString::fromUtf8(e.what()));
        return false;
    }
    FData->FlushDeferredLog();
    return true;
}

}  // namespace

int TFWMODeclOps::CreditedLine(const QString& RefNrCredit) {
    const int at = RefNrCredit.indexOf(u'_');
    if (at < 0) return 0;
    bool ok = false;
    const int id = RefNrCredit.mid(at + 1).trimmed().toInt(&ok);
    return ok && id > 0 ? id : 0;
}

QString TFWMODeclOps::RejectedText(const QString& UserName) {
    return QStringLiteral("Handmatig op afgekeurd gezet op ") + QDate::currentDate().toString(QStringLiteral("dd-MM-yyyy")) +
           QStringLiteral(" door ") + UserName;
}

bool TFWMODeclOps::SetLineError(int RegId, int Error, bool* Changed) {
    if (Changed) *Changed = false;
    Error = Error ? 1 : 0;
    bool changed = false;
    const bool ok = DeclOpsInTransaction("SetLineError", [&] {
        db::Query q;
        // Locked, so a second workstation clicking the same line waits and then sees it changed.
        if (!Read(q, QStringLiteral("select ") + kLineColumns + QStringLiteral(" from wmoreg where Ident=:Id for update"),
                  {{QStringLiteral("Id"), RegId}}))
            return;
        const Line l = ReadLine(q);
        // Marking an approved line again would tie further open hours to it.
        if (l.error == Error) return;
        Write(QStringLiteral("update wmoreg set Error=:E, ErrorMsg=:M where Ident=:Id"),
              {{QStringLiteral("E"), Error},
               {QStringLiteral("M"), Error ? RejectedText(FUser ? FUser->LongName() : QString()) : QString()},
               {QStringLiteral("Id"), RegId}});
        if (Error)
            UndoHours(l, "SetLineError");
        else
            RedoHours(l, "SetLineError");
        UpdateAlert(l.wmoId);
        changed = true;
    });
    if (Changed) *Changed = ok && changed;
    return ok;
}

bool TFWMODeclOps::DeleteLine(int RegId, QString* Refusal) {
    bool sent = false;
    const bool ok = DeclOpsInTransaction("DeleteLine", [&] {
        sent = false;
        db::Query q;
        if (!Read(q, QStringLiteral("select ") + kLineColumns + QStringLiteral(" from wmoreg where Ident=:Id for update"),
                  {{QStringLiteral("Id"), RegId}}))
            return;
        const Line l = ReadLine(q);
        // The header locked too: a send on another workstation waits, or has set the status.
        db::Query qDecl;
        if (Read(qDecl, QStringLiteral("select Status from wmo where Ident=:Id for update"), {{QStringLiteral("Id"), l.wmoId}}) &&
            !qDecl.IsEmpty() && !Deletable(qDecl.FieldByName(QStringLiteral("Status")).AsInteger())) {
            sent = true;
            return;
        }
        UndoHours(l, "DeleteLine");
        Write(QStringLiteral("delete from wmoreg where Ident=:Id"), {{QStringLiteral("Id"), RegId}});
        UpdateAlert(l.wmoId);
    });
    if (sent && Refusal) *Refusal = SentText();
    return ok && !sent;
}

db::Currency TFWMODeclOps::LineAmount(int OIdent, const QDate& Begin, int Eenheid, db::Currency Tarief, db::Currency Aantal,
                                      bool TariefTyped) {
    if (!TariefTyped) {
        db::Currency contract, stuks;
        int contractEh = 0;
        DeclOpsWmo().GetTarief(Begin, OIdent, contract, stuks, contractEh);
        if (!contract.IsZero() && TFWMO_GenDecl::LineRate(contract, contractEh, Eenheid) == Tarief)
            return TFWMO_GenDecl::LineAmount(contract, contractEh, Eenheid, Aantal);
    }
    return Tarief.Mul(Aantal, 2);
}

bool TFWMODeclOps::SaveLine(db::Dataset& Q, int RegId, bool MatchHours) {
    return DeclOpsInTransaction("SaveLine", [&] {
        if (Q.InEditMode()) Q.Post();
        if (!MatchHours) return;
        db::Query q;
        if (!Read(q, QStringLiteral("select ") + kLineColumns + QStringLiteral(" from wmoreg where Ident=:Id for update"),
                  {{QStringLiteral("Id"), RegId}}))
            return;
        const Line l = ReadLine(q);
        // Only a standing claim holds hours: not a rejected, credited or credit line.
        if (!TFObj_WMO::IsTijdInd(l.eenheid) || l.error != 0 || l.crediet != 0) return;
        TFWMO_GenDecl::Instance()->ResetDeclared(l.id);
        Declare(l, l.id);
    });
}

QString TFWMODeclOps::SentText() {
    return QStringLiteral("Deze declaratie is al ingediend en kan niet meer verwijderd worden. Maak een creditdeclaratie "
                          "van de regels die niet juist zijn.");
}

bool TFWMODeclOps::DeleteDecl(int WMOId, QString* Refusal) {
    QStringList files;
    bool sent = false;
    const bool ok = DeclOpsInTransaction("DeleteDecl", [&] {
        files.clear();
        db::Query q;
        // Locked: a send on another workstation waits, or has set the status already.
        if (!Read(q, QStringLiteral("select FactNum, Status from wmo where Ident=:Id for update"),
                  {{QStringLiteral("Id"), WMOId}}))
            return;
        sent = !Deletable(q.FieldByName(QStringLiteral("Status")).AsInteger());
        if (sent) return;
        const QString factNum = q.FieldByName(QStringLiteral("FactNum")).AsString().trimmed();
        if (!factNum.isEmpty()) {
            const int failsBefore = FData->FailCount();
            DeclOpsComProc().DelFactuur(factNum);
            if (FData->FailCount() != failsBefore) throw std::runtime_error("De factuur kon niet verwijderd worden.");
        }
        // The declaration's listed documents; those in the recycle bin stay.
        db::Query qDocs;
        Read(qDocs,
             QStringLiteral("select Ident, Bestand from documenten where Client_Id=:Id and MasterType=4 and Source=3 and "
                            "Detail=4 and Deleted=0"),
             {{QStringLiteral("Id"), WMOId}});
        QList<int> docs;
        for (qDocs.First(); !qDocs.Eof(); qDocs.Next()) {
            docs << qDocs.FieldByName(QStringLiteral("Ident")).AsInteger();
            files << qDocs.FieldByName(QStringLiteral("Bestand")).AsString();
        }
        if (!FClientPortaal) FClientPortaal = new TFClientPortaal;
        for (int doc : docs) {
            const int failsBefore = FData->FailCount();
            FClientPortaal->DelCPDocRef(doc);
            if (FData->FailCount() != failsBefore) throw std::runtime_error("De portaaldeling kon niet verwijderd worden.");
            Write(QStringLiteral("delete from documenten where Ident=:Id"), {{QStringLiteral("Id"), doc}});
        }
        // The lines are read first: the hour adjustments run queries of their own.
        db::Query qLines;
        Read(qLines, QStringLiteral("select ") + kLineColumns + QStringLiteral(" from wmoreg where WMO_Id=:Id order by Ident"),
             {{QStringLiteral("Id"), WMOId}});
        QList<Line> lines;
        for (qLines.First(); !qLines.Eof(); qLines.Next()) lines << ReadLine(qLines);
        for (const Line& l : lines) {
            UndoHours(l, "DeleteDecl");
            Write(QStringLiteral("update indhistory set Vol=0 where Ident=:Ind"), {{QStringLiteral("Ind"), l.indId}});
            Write(QStringLiteral("delete from wmoreg where Ident=:Id"), {{QStringLiteral("Id"), l.id}});
        }
        Write(QStringLiteral("delete from wmo where Ident=:Id"), {{QStringLiteral("Id"), WMOId}});
    });
    if (sent && Refusal) *Refusal = SentText();
    if (!ok || sent) return false;
    // Only now that the rows are gone for good may their files go.
    for (const QString& file : files)
        if (!TFEditDoc::RemoveServerFile(file))
            DeclOpsLog(QStringLiteral("DeleteDecl"),
                QStringLiteral("declaratie %1 verwijderd, het bestand blijft op de server: %2").arg(WMOId).arg(file));
    return true;
}

namespace {
struct ChangedMeanwhile : std::runtime_error {
    ChangedMeanwhile() : std::runtime_error("declaration changed or deleted meanwhile") {}
};

// Sets Column on the declarations from the value the list showed them with, all or none: one
// that another workstation changed or deleted meanwhile stops the whole (Refusal).
bool SetFromShown(const char* method, const QList<int>& WMOIds, const char* Column, int Shown, int Value,
                  QString* Refusal) {
    if (Refusal) Refusal->clear();
    if (WMOIds.isEmpty()) return true;
    bool changed = false;
    const bool ok = DeclOpsInTransaction(method, [&] {
        changed = false;
        db::Params p{{QStringLiteral("V"), Value}, {QStringLiteral("S"), Shown}};
        const QString in = IdList(WMOIds, p);
        const QString column = QLatin1String(Column);
        Write(QStringLiteral("update wmo set %1=:V where Ident in (%2) and %1=:S").arg(column, in), p);
        if (FData->UpdQuery->RowsAffected() != WMOIds.size()) {
            changed = true;
            throw ChangedMeanwhile();
        }
    });
    if (changed && Refusal) *Refusal = TFWMODeclOps::kChangedMeanwhile;
    return ok;
}
}  // namespace

bool TFWMODeclOps::MoveToRegion(const QList<int>& WMOIds, int FromRegio, int RegioId, QString* Refusal) {
    return SetFromShown("MoveToRegion", WMOIds, "Regio_Id", FromRegio, RegioId, Refusal);
}

bool TFWMODeclOps::SetHistory(const QList<int>& WMOIds, bool Flag, QString* Refusal) {
    return SetFromShown("SetHistory", WMOIds, "Historie", Flag ? 0 : 1, Flag ? 1 : 0, Refusal);
}
