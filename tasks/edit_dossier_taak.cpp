// TFEditDossierTaak: the windowless task operations.
#include "tasks/edit_dossier_taak.h"

#include "core/data/data_module.h"
#include "platform/db/field.h"
#include "platform/db/query.h"

#include <QHash>
#include <QSet>

#include <cstdlib>

// Provides the date steps for tasks, the repeat copies built on them, and the renumbering that
// gives copied or moved rows their final numbers. A negative Nr marks a row as arrived but
// unfinished; renumbering reads all rows of one trajectory or profile, keeps the positive numbers
// and assigns new ones only where a number is taken. Both tables share that algorithm, and it
// opens no transaction itself, so the caller has to supply one.
TFEditDossierTaak* FEditDossierTaak = nullptr;

TFEditDossierTaak& EditDossierTaak() {
    if (!FEditDossierTaak) FEditDossierTaak = new TFEditDossierTaak;
    return *FEditDossierTaak;
}

TFEditDossierTaak::TFEditDossierTaak(QObject* parent) : QObject(parent) {}

// A negative Delta moves back. One month from 31 January 2023 gives 28 February.
QDate TFEditDossierTaak::CalcTaakDatum(const QDate& D, int Delta, int Eenheid) {
    switch (Eenheid) {
        case 0: return D.addDays(Delta);
        case 1: return D.addDays(7LL * Delta);
        case 2: return D.addMonths(Delta);  // clamps to the last day of a shorter month
        default: return D;
    }
}

// Only months depend on D: one month from 31 January 2023 counts 28 days, from 1 March 31 days.
int TFEditDossierTaak::CalcDays(const QDate& D, int Delta, int Eenheid) {
    if (Eenheid == 2) return static_cast<int>(std::llabs(D.daysTo(CalcTaakDatum(D, Delta, 2))));
    if (Eenheid == 1) return 7 * Delta;
    return Delta;
}

// The date is reached in one step from the source's Datum. With months, 31 January and Delta 2
// give 31 March, whereas two steps of one month would end on 28 March. The copy gets date rule 3
// and shares the source's Repeat_Id.
bool TFEditDossierTaak::CopyRepeat(int SourceId, int Delta) {
    if (!FData) return false;
    db::Query q(&FData->DBConnection);
    if (!FData->SetSQL(q, QStringLiteral("select Datum, RepeatEh from dossier_taken where Ident = :I"), {{QStringLiteral("I"), SourceId}}) ||
        q.IsEmpty())
        return false;
    const QDate date = CalcTaakDatum(q.FieldByName(QStringLiteral("Datum")).AsDate(), Delta,
                                     q.FieldByName(QStringLiteral("RepeatEh")).AsInteger());
    // The task fields as they are, number and references negated; the group and rule of a copy.
    return FData->WriteQuery(
        QStringLiteral(
            "insert into dossier_taken (Traject_Id, Product, Client_Id, Nr, KoppelTaak, Taak_Nr, Urgent, AltijdActief,"
            " Omschrijving, Beschrijving, MeldDelta, Cat, DatumDelta, Toegekend, Medw_Id, VerantwNr, Team_Id, RepeatToEnd,"
            " RepeatDelta, RepeatEh, Melding, RelDatum, Datum, GereedDatum, Eenheid, Repeat_Id, Repeat_Nr)"
            " select Traject_Id, Product, Client_Id, -Nr, -KoppelTaak, -Taak_Nr, Urgent, AltijdActief, Omschrijving,"
            " Beschrijving, MeldDelta, Cat, DatumDelta, Toegekend, Medw_Id, VerantwNr, Team_Id, RepeatToEnd, RepeatDelta,"
            " RepeatEh, Melding, 3, :D, :D, RepeatEh, Repeat_Id, Nr from dossier_taken where Ident = :I"),
        {{QStringLiteral("D"), date}, {QStringLiteral("I"), SourceId}});
}

namespace {

// The renumbering of arrived rows over one trajectory's or one profile's rows of Table (see
// RenumberTaken); Where selects the rows.
bool RenumberRows(const QString& Table, const QString& Where, const db::Params& params, bool UpdKoppelTaak) {
    if (!FData) return false;
    db::Query q(&FData->DBConnection);
    if (!FData->SetSQL(q, QStringLiteral("select Ident, Nr, KoppelTaak, Taak_Nr from ") + Table + QStringLiteral(" where ") +
                              Where + QStringLiteral(" order by Ident"),
                       params))
        return false;
    struct Row {
        int ident, nr, koppel, taak;
    };
    QVector<Row> rows;
    for (q.First(); !q.Eof(); q.Next())
        rows.push_back({q.FieldByName(QStringLiteral("Ident")).AsInteger(), q.FieldByName(QStringLiteral("Nr")).AsInteger(),
                        q.FieldByName(QStringLiteral("KoppelTaak")).AsInteger(),
                        q.FieldByName(QStringLiteral("Taak_Nr")).AsInteger()});
    int next = 1;
    QSet<int> used;
    // Existing rows keep their numbers. Rows with number 0 are neither counted nor renumbered.
    for (const Row& r : rows) {
        if (r.nr > 0) {
            used.insert(r.nr);
            next = std::max(next, r.nr + 1);
        }
    }
    // Raises next to at least the highest number any copy asks for, so a newly assigned number
    // cannot take one that a later copy could have kept.
    for (const Row& r : rows)
        if (r.nr < 0 && -r.nr > next) next = -r.nr + 1;
    // Old (negated) number -> new number of the copies.
    QHash<int, int> renamed;
    QVector<QPair<int, int>> assigned;  // index, new number
    // With rows 1, 2, 3 and copies -2 and -3, next starts at 4 and the copies become 5 and 6. It
    // is raised before use because next itself may be the number a copy asks for.
    for (int i = 0; i < rows.size(); ++i) {
        const Row& r = rows[i];
        if (r.nr >= 0) continue;
        int nr = -r.nr;
        if (used.contains(nr)) {
            ++next;
            nr = next;
        }
        used.insert(nr);
        // When two copies come from the same number, references follow the first.
        if (!renamed.contains(r.nr)) renamed.insert(r.nr, nr);
        assigned.push_back({i, nr});
    }
    bool ok = true;
    // A separate pass, because a copy may refer to a row further on, whose new number has to be
    // known first.
    for (const auto& [i, nr] : assigned) {
        const Row& r = rows[i];
        // In the example above a reference of -2 becomes 5 with UpdKoppelTaak and 2 without it.
        // With UpdKoppelTaak, a reference to a task that did not come along becomes 0.
        auto ref = [&](int v) {
            if (v == 0) return 0;
            if (!UpdKoppelTaak) return std::abs(v);
            return renamed.value(v, 0);
        };
        // The write stands before ok, so the remaining rows are still attempted after a failure.
        ok = FData->WriteQuery(QStringLiteral("update ") + Table + QStringLiteral(" set Nr = :N, KoppelTaak = :K, Taak_Nr = :T where Ident = :I"),
                               {{QStringLiteral("N"), nr},
                                {QStringLiteral("K"), ref(r.koppel)},
                                {QStringLiteral("T"), ref(r.taak)},
                                {QStringLiteral("I"), r.ident}}) &&
             ok;
    }
    return ok;
}

}  // namespace

bool TFEditDossierTaak::RenumberTaken(int Product, int TrajectId, int ClientId, bool UpdKoppelTaak) {
    return RenumberRows(QStringLiteral("dossier_taken"), QStringLiteral("Product = :P and Traject_Id = :T and Client_Id = :C"),
                        {{QStringLiteral("P"), Product}, {QStringLiteral("T"), TrajectId}, {QStringLiteral("C"), ClientId}},
                        UpdKoppelTaak);
}

bool TFEditDossierTaak::RenumberProfiel(int ProfielId, bool UpdKoppelTaak) {
    return RenumberRows(QStringLiteral("taken_profielreg"), QStringLiteral("Profiel_Id = :P"), {{QStringLiteral("P"), ProfielId}},
                        UpdKoppelTaak);
}

bool TFEditDossierTaak::DelAllTraject(int Product, int TrajectId, int ClientId) {
    if (!FData) return false;
    return FData->WriteQuery(
        QStringLiteral("delete from dossier_taken where Product = :P and Traject_Id = :T and Client_Id = :C"),
        {{QStringLiteral("P"), Product}, {QStringLiteral("T"), TrajectId}, {QStringLiteral("C"), ClientId}});
}
