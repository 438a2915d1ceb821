// Statements of the declaration engine that raise instead of logging and going on: inside an
// indication row's transaction a refused statement must roll the whole row back.
#pragma once

#include "core/data/data_module.h"
#include "platform/db/query.h"

#include <QHash>
#include <QStringList>
#include <QVariantList>

#include <stdexcept>
#include <utility>
#include <vector>

namespace gendecl {

// One minute: less than this left over is not worth a registration of its own.
inline constexpr double kTolerance = 1.0 / 60.0;

inline db::Connection& Conn() {
    if (!FData) throw std::runtime_error("Er is geen verbinding met de database.");
    return FData->DBConnection;
}

// Runs a write; raises when the database refused it.
inline void Write(const QString& Sql, const db::Params& params) {
    const int failsBefore = FData->FailCount();
    if (!FData->WriteQuery(Sql, params) || FData->FailCount() != failsBefore)
        throw std::runtime_error("De declaratie kon niet bijgewerkt worden.");
}

// Opens Q; true when it has rows, raises when the database refused the statement.
inline bool Read(db::Query& Q, const QString& Sql, const db::Params& params) {
    if (!Q.Connection()) Q.SetConnection(&Conn());
    const int failsBefore = FData->FailCount();
    const bool rows = FData->SetSQL(Q, Sql, params);
    if (FData->FailCount() != failsBefore) throw std::runtime_error("De gegevens van de declaratie konden niet gelezen worden.");
    return rows;
}

[[noreturn]] inline void WriteRefused(const QString& why) {
    FData->SysLog(1, QStringLiteral("<TFWMO_GenDecl.WriteBatch>: ") + why);
    throw std::runtime_error("De declaratie kon niet bijgewerkt worden.");
}

// Runs a write of many rows on the connection itself (its values found by a hash, not walked as
// a dataset's parameter list would for every name); logs and raises when the database refused it.
inline db::Result WriteRows(const QString& Sql, const db::Params& params) {
    QString why;
    try {
        db::Result r = Conn().Execute(Sql, params);
        if (!r.failed) return r;
        why = r.error;
    } catch (const std::exception& e) {
        why = QString::fromUtf8(e.what());
    }
    WriteRefused(why);
}

// The same, sent ahead inside the run's transaction (db::Connection::SendAhead): the server
// writes while the run plans the next party, and a refusal comes from the next statement, with the
// transaction then only able to roll back.
inline void SendRowsAhead(const QString& Sql) {
    try {
        if (Conn().SendAhead(Sql)) return;
    } catch (const std::exception& e) {
        WriteRefused(QString::fromUtf8(e.what()));
    }
    WriteRefused(QStringLiteral("not sent"));
}

// The columns of a declaration line, as the runs write them.
inline QString LineColumns() {
    return QStringLiteral(
        "WMO_Id, Client_Id, BSN, GebDatum, Geslacht, GebNaam, Voorvoegsel, AchterNaam, AchterNaamTV, Voorletters, "
        "NaamPartner, VoorvoegselPartner, PostCode, Huisnr, HuisnrToev, Overleden, ToewijzingNummer, ProdCat, O_Ident, "
        "BB_Ident, ProdCode, Frequentie, Ind_Id, BeginDate, EndDate, Eenheid, TijdsEenheidCode, ProdAantal, Tarief, "
        "FactuurBedrag, IndBTW, BTWPerc, BTWBedrag, RefNrCredit, Error, ErrorMsg");
}

// One row of values for LineColumns(): the header's key bound as ":W<Suffix>" (set by the
// caller), Values (the columns after WMO_Id that are not fixed) bound under names with Suffix.
// The text and names of a suffix are made once: a run writes hundreds of rows under the same few.
inline QString LineTuple(const QString& Suffix, const QVariantList& Values, db::Params& params) {
    // The positions after WMO_Id: a bound value (its index in Values), or fixed: -1 '' and -2 0.
    static constexpr int kSlots[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  -1, -1, 9,  10, 11, 12, 13, 14, 15,
                                     16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, -2, -2, -2, -1, 27, 28};
    struct Made {
        QString text;
        std::vector<std::pair<QString, int>> names;  // in the text's order, with their index in Values
    };
    static QHash<QString, Made> made;
    auto it = made.find(Suffix);
    if (it == made.end()) {
        Made m;
        QStringList parts{QStringLiteral(":W") + Suffix};
        for (const int slot : kSlots) {
            if (slot < 0) {
                parts << (slot == -1 ? QStringLiteral("''") : QStringLiteral("0"));
                continue;
            }
            const QString name = QStringLiteral("v%1_%2").arg(Suffix).arg(slot);
            parts << u':' + name;
            m.names.push_back({name, slot});
        }
        m.text = u'(' + parts.join(u',') + u')';
        it = made.insert(Suffix, std::move(m));
    }
    for (const auto& [name, slot] : it->names) params.push_back({name, Values.value(slot)});
    return it->text;
}

}  // namespace gendecl
