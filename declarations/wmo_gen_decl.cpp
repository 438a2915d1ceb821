// TFWMO_GenDecl: marking registered hours declared and releasing them again.
#include "declarations/wmo_gen_decl.h"

#include "declarations/gen_decl_sql.h"
#include "declarations/wmo_gen_run_p.h"

#include "core/data/data_module.h"
#include "messaging/obj_wmo.h"
#include "platform/db/field.h"
#include "platform/db/query.h"

#include <QStringList>

#include <algorithm>
#include <stdexcept>

// The constructor leaves this pointer alone; Instance() fills it on demand, and the destructor
// clears it again.
TFWMO_GenDecl* FWMO_GenDecl = nullptr;

namespace {

using gendecl::Conn;
using gendecl::kTolerance;
using gendecl::Write;

}  // namespace

TFWMO_GenDecl::TFWMO_GenDecl(QObject* parent) : QObject(parent) {}

TFWMO_GenDecl::~TFWMO_GenDecl() {
    // Destroying some other instance must not clear the pointer to the one still in use.
    if (FWMO_GenDecl == this) FWMO_GenDecl = nullptr;
}

TFWMO_GenDecl* TFWMO_GenDecl::Instance() {
    // Created without a QObject parent, so no parent deletes it.
    if (!FWMO_GenDecl) FWMO_GenDecl = new TFWMO_GenDecl;
    return FWMO_GenDecl;
}

QString TFWMO_GenDecl::CopyMarker() {
    return QStringLiteral("<Kopie van registratie ivm gedeeltelijke declaratie>");
}

// Walks the open registrations oldest first with a running sum. With ToDeclare 5 and rows of 2, 4
// and 1 hours, the first is declared whole (sum 2), the second is split into 3 declared and 1
// moved to an open copy (sum 5), and the third is released. The marks belong in the caller's
// transaction, as a throw halfway leaves earlier writes to be rolled back.
void TFWMO_GenDecl::SetDeclared(const QDateTime& BDate, const QDateTime& EDate, int ClientId, int Product, int IndId,
                                int DeclId, bool ReisTijdDecl, bool IndTijdDecl, double ToDeclare) {
    db::Query qInd;
    qInd.SetConnection(&Conn());
    if (!FData->SetSQL(qInd, QStringLiteral("Select * from indhistory where Ident=:Id"), {{QStringLiteral("Id"), IndId}}) ||
        qInd.IsEmpty())
        return;
    const int eh = qInd.FieldByName(QStringLiteral("Eh")).AsInteger();
    // Products not counted in time have no hours to mark; the line is recorded on the indication
    // itself, and just for Frequentie 6.
    if (!TFObj_WMO::IsTijdInd(eh)) {
        if (qInd.FieldByName(QStringLiteral("Frequentie")).AsInteger() != 6) return;
        const db::Params p{{QStringLiteral("Decl"), DeclId}, {QStringLiteral("Id"), IndId}};
        // The first free slot takes the line: StartDecl_Id, then EindDecl_Id. With both filled
        // nothing is written.
        if (qInd.FieldByName(QStringLiteral("StartDecl_Id")).AsInteger() == 0)
            Write(QStringLiteral("Update indhistory Set StartDecl_Id=:Decl where Ident=:Id"), p);
        else if (qInd.FieldByName(QStringLiteral("EindDecl_Id")).AsInteger() == 0)
            Write(QStringLiteral("Update indhistory Set EindDecl_Id=:Decl where Ident=:Id"), p);
        return;
    }

    // This SQL sum must count the same kinds of hours as h.Uren() below, or the stored hours would
    // differ from those the loop added up.
    QString uren = QStringLiteral("DirecteUren");
    if (IndTijdDecl) uren += QStringLiteral(" + IndirecteUren");
    if (ReisTijdDecl) uren += QStringLiteral(" + ReisUren");
    db::Query q;
    q.SetConnection(&Conn());
    // Read the candidates first: splitting appends rows the loop must not meet again.
    struct Row {
        int id;
        double uren;
    };
    QVector<Row> rows;
    std::vector<GenHours> read;
    // Ident breaks ties within a date, so the order, and with it the registration that gets split,
    // is fixed.
    ReadRegistrations(q,
                      QStringLiteral("Client_Id=%1 and Datum>='%2' and Datum<='%3' and Decl_Id=0 and Product=%4 and "
                                     "Gedeclareerd<>2 and Ind_Id=%5 order by Datum, Ident")
                          .arg(ClientId)
                          .arg(BDate.date().toString(Qt::ISODate), EDate.date().toString(Qt::ISODate))
                          .arg(Product)
                          .arg(IndId),
                      [&](const GenHours& h) {
                          // Uren() counts in millionths of an hour, so 1500000 becomes 1.5. Both
                          // lists are filled together, so an index in rows means the same
                          // registration in read.
                          rows.push_back({h.id, double(h.Uren(IndTijdDecl, ReisTijdDecl)) / 1e6});
                          read.push_back(h);
                      });
    if (rows.isEmpty()) return;
    // The rows it writes are held as read from here to the run's commit: the marks below go by
    // key, and a registration changed on another workstation since stops the run at this row.
    {
        std::vector<GenHours> written;
        // The same test as the skip in the loop below; the two must stay equal, so that what is
        // held is exactly what gets written.
        for (qsizetype k = 0; k < rows.size(); ++k)
            if (!(DeclId == 0 && rows[k].uren == 0)) written.push_back(read[size_t(k)]);
        HoldForMarks(written);
    }

    // Rows released or declared whole are written together, one statement per kind; their
    // counted hours are the same expression the candidates were read with.
    QList<int> released;
    QList<int> whole;
    double sum = 0;
    for (const Row& r : rows) {
        // Without a line nothing is declared: a row without counted hours would otherwise be
        // marked declared by no line, and nothing could open it again.
        if (DeclId == 0 && r.uren == 0) continue;
        // The amount is used up, or there is no line to declare on. A ToDeclare of -1 lands here
        // for each row with hours, since the sum starts at 0.
        if ((ToDeclare < sum + kTolerance || DeclId == 0) && r.uren != 0) {
            released << r.id;
            continue;
        }
        // The tolerance lets a row that ends just past the amount count as whole instead of
        // splitting off a sliver. A row without counted hours goes along with the line and adds
        // nothing to the sum.
        if (ToDeclare + kTolerance > r.uren + sum || r.uren == 0) {
            whole << r.id;
            sum += r.uren;
            continue;
        }
        // The excess leaves the row first, so the hours it keeps match what is marked declared
        // next: with sum 2, a row of 4 and ToDeclare 5, 1 hour moves and 3 stay.
        SplitRegistration(r.id, r.uren + sum - ToDeclare, ReisTijdDecl, IndTijdDecl);
        const double declared = ToDeclare - sum;
        Write(QStringLiteral("update weeklogboek set ToDeclare=:ToDeclare, Gedeclareerd=1, Decl_Id=:Decl, "
                             "Declared=:Declared where Ident=:Id"),
              {{QStringLiteral("Id"), r.id},
               {QStringLiteral("ToDeclare"), declared},
               {QStringLiteral("Decl"), DeclId},
               {QStringLiteral("Declared"), declared}});
        sum += declared;
    }
    // Writes the ids in chunks of 500, so 1200 ids take three statements and an empty list takes
    // none. Bind names use the index in the whole list, and each chunk starts from a fresh copy of
    // the shared parameters.
    const auto update = [&](const QString& set, const QList<int>& ids, db::Params params) {
        constexpr int kChunk = 500;
        for (int from = 0; from < ids.size(); from += kChunk) {
            QStringList binds;
            db::Params p = params;
            for (int i = from; i < std::min(int(ids.size()), from + kChunk); ++i) {
                binds << QStringLiteral(":I%1").arg(i);
                p.push_back({QStringLiteral("I%1").arg(i), ids[i]});
            }
            Write(QStringLiteral("update weeklogboek set ") + set + QStringLiteral(" where Ident in (") + binds.join(u',') + u')', p);
        }
    };
    update(QStringLiteral("ToDeclare=(") + uren + QStringLiteral("), Gedeclareerd=0, Decl_Id=0, Declared=0"), released, {});
    update(QStringLiteral("ToDeclare=(") + uren + QStringLiteral("), Declared=(") + uren +
               QStringLiteral("), Gedeclareerd=1, Decl_Id=:Decl"),
           whole, {{QStringLiteral("Decl"), DeclId}});
}

void TFWMO_GenDecl::HoldForMarks(const std::vector<GenHours>& Rows) {
    if (Rows.empty()) return;
    // The hook comes before the hold, so a change made in it falls between reading the rows and
    // holding them.
    if (BeforeMarksHook) BeforeMarksHook(KeysOf(Rows));
    HoldAsRead(Rows);
}

void TFWMO_GenDecl::SplitRegistration(int RowId, double Hours, bool ReisTijdDecl, bool IndTijdDecl) {
    db::Query q;
    q.SetConnection(&Conn());
    if (!FData->SetSQL(q, QStringLiteral("Select * from weeklogboek where Ident=:Id"), {{QStringLiteral("Id"), RowId}}) ||
        q.IsEmpty())
        throw std::runtime_error("De registratie is niet gevonden.");
    QStringList cols;
    QStringList binds;
    db::Params params;
    // Copies whatever columns the table has, so a new column follows without a change here. Ident
    // is left out because the copy needs a key of its own.
    for (int i = 0; i < q.FieldCount(); ++i) {
        const db::Field& f = q.Fields(i);
        if (f.FieldName().compare(QStringLiteral("Ident"), Qt::CaseInsensitive) == 0) continue;
        const QString bind = QStringLiteral("p%1").arg(i);
        cols << u'`' + f.FieldName() + u'`';
        binds << u':' + bind;
        params.push_back({bind, f.Value()});
    }
    Write(QStringLiteral("insert into weeklogboek (") + cols.join(u',') + QStringLiteral(") values (") +
              binds.join(u',') + u')',
          params);
    // Must be read before the next write, while the insert above is still the last one.
    const int copyId = FData->GetLastIdent();
    if (copyId <= 0) throw std::runtime_error("De registratie kon niet gesplitst worden.");
    const QString descr = q.FieldByName(QStringLiteral("Beschrijving")).AsString();
    // With Decl_Id and Gedeclareerd back at 0 the copy is an open registration again, which a
    // later SetDeclared can pick up. The description still comes from the original row held in q.
    Write(QStringLiteral("update weeklogboek set Gedeclareerd=0, Declared=0, Decl_Id=0, IndirecteUren=0, ReisUren=0, "
                         "DirecteUren=:X, ToDeclare=:X, Beschrijving=:Descr where Ident=:Id"),
          {{QStringLiteral("X"), Hours}, {QStringLiteral("Descr"), CopyMarker() + u'\r' + descr}, {QStringLiteral("Id"), copyId}});

    double direct = q.FieldByName(QStringLiteral("DirecteUren")).AsFloat();
    double indirect = q.FieldByName(QStringLiteral("IndirecteUren")).AsFloat();
    double reis = q.FieldByName(QStringLiteral("ReisUren")).AsFloat();
    // Only hours of kinds that count may move: the copy holds them as direct (declarable) hours.
    double rest = Hours;
    if (direct >= rest) {
        direct -= rest;
    } else {
        rest -= direct;
        direct = 0;
        // Indirect hours that don't count are left untouched, and the remainder passes on in full
        // to the travel hours.
        if (IndTijdDecl && indirect >= rest) {
            indirect -= rest;
        } else {
            if (IndTijdDecl) {
                rest -= indirect;
                indirect = 0;
            }
            // The floor at 0 keeps a remainder larger than the travel hours from making them
            // negative.
            if (ReisTijdDecl && rest > 0) reis = std::max(0.0, reis - rest);
        }
    }
    Write(QStringLiteral("update weeklogboek set DirecteUren=:D, IndirecteUren=:I, ReisUren=:R where Ident=:Id"),
          {{QStringLiteral("D"), direct}, {QStringLiteral("I"), indirect}, {QStringLiteral("R"), reis}, {QStringLiteral("Id"), RowId}});
}

void TFWMO_GenDecl::ResetDeclared(int DeclId) {
    // Open registrations carry Decl_Id 0, so without this return the update below would hit all of
    // them.
    if (DeclId == 0) return;
    db::Query q;
    q.SetConnection(&Conn());
    const bool found = FData->SetSQL(q, QStringLiteral("Select Eenheid, Frequentie, Ind_Id from wmoreg where Ident=:Id"),
                                     {{QStringLiteral("Id"), DeclId}}) &&
                       !q.IsEmpty();
    const db::Params decl{{QStringLiteral("Decl"), DeclId}};
    // A line that can't be read is treated as a time line: its hours are found by Decl_Id alone,
    // so they can be released without it.
    if (!found || TFObj_WMO::IsTijdInd(q.FieldByName(QStringLiteral("Eenheid")).AsInteger())) {
        Write(QStringLiteral("update weeklogboek set Gedeclareerd=0, Decl_Id=0, Declared=0, ToDeclare=0 where Decl_Id=:Decl"),
              decl);
        return;
    }
    if (q.FieldByName(QStringLiteral("Frequentie")).AsInteger() != 6) return;
    const db::Params p{{QStringLiteral("Decl"), DeclId}, {QStringLiteral("Ind"), q.FieldByName(QStringLiteral("Ind_Id")).AsInteger()}};
    // Both updates also test the slot's value, so a part declared by another line keeps its mark.
    Write(QStringLiteral("update indhistory set StartDecl_Id=0 where Ident=:Ind and StartDecl_Id=:Decl"), p);
    Write(QStringLiteral("update indhistory set EindDecl_Id=0 where Ident=:Ind and EindDecl_Id=:Decl"), p);
}

// SetCredited compares the stored message with this text to remove it, so messages stored under an
// older wording would stay behind.
QString TFWMO_GenDecl::CreditedText(int CreditWMOId) {
    return QStringLiteral("Credietdeclaratie ") + QString::number(CreditWMOId) + QStringLiteral(" aangemaakt.");
}

void TFWMO_GenDecl::SetCredited(int CreditedLine, int CreditWMOId, bool Credited) {
    if (CreditedLine <= 0) return;
    const db::Params p{{QStringLiteral("Msg"), CreditedText(CreditWMOId)}, {QStringLiteral("Id"), CreditedLine}};
    // The Crediet conditions make a repeated call change nothing: a line already credited keeps
    // its first message. On the way back, ErrorMsg is emptied only if it still holds this credit's
    // text, so another message survives.
    if (Credited)
        Write(QStringLiteral("update wmoreg set Crediet=1, ErrorMsg=:Msg where Ident=:Id and Crediet=0"), p);
    else
        Write(QStringLiteral("update wmoreg set Crediet=0, ErrorMsg=if(ErrorMsg=:Msg, '', ErrorMsg) where Ident=:Id and "
                             "Crediet=1"),
              p);
}
