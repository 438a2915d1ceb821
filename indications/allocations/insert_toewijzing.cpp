// TFToewijzingen: a received allocated product compared with the client's allocation of the same
// number, written with status and journal, checked by the user in the indication editor, then
// followed by history, notifications, the service row and the honoured request.
#include "indications/allocations/insert_toewijzing.h"

#include "clients/dossier_parts/edit_eval.h"
#include "core/procs/com_proc.h"
#include "core/data/data_module.h"
#include "core/ui/edit_hist.h"
#include "core/data/enum.h"
#include "core/data/mess.h"
#include "core/ui/notes.h"
#include "indications/edit_wmo_ind.h"
#include "messaging/obj_wmo.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/format.h"

#include <QDateTime>
#include <QVariant>

#include <cmath>
#include <exception>
#include <utility>
#include <vector>

namespace {

// Line separator for the change list and the journal. It goes in front of each added line rather
// than behind it, so a text built this way starts with a separator and can be appended directly to
// a heading.
const QString kInsertToewijzingCR = QStringLiteral("\r");

QString InsertToewijzingDmy(const QDate& d) { return d.toString(QStringLiteral("dd-MM-yyyy")); }
// The mask shows at most two decimals and leaves them off for a whole number, while the money mask
// below always shows both: 12 becomes "12" here and "12" with two zero decimals there.
QString InsertToewijzingNum(double v) { return ui::FormatFloat(QStringLiteral("#,##0.##"), v); }
QString InsertToewijzingMoney(db::Currency v) { return ui::FormatFloat(QStringLiteral("#,##0.00"), v.ToDouble()); }

// The instance is a global shared with the rest of the program: one that already exists is reused,
// otherwise it is made on first use. The accessors below follow the same pattern, so no caller in
// this file needs to test the pointers itself.
TFEnum& InsertToewijzingEnums() {
    if (!FEnum) FEnum = new TFEnum;
    return *FEnum;
}
TFCvsComProc& InsertToewijzingComProc() {
    if (!FCvsComProc) FCvsComProc = new TFCvsComProc;
    return *FCvsComProc;
}
TFObj_WMO& InsertToewijzingWmo() {
    if (!FObj_WMO) FObj_WMO = new TFObj_WMO;
    return *FObj_WMO;
}
TFNotes& Notes() {
    if (!FNotes) {
        // Made here, it has its queries on the data module's connection too.
        FNotes = new TFNotes;
        // Init runs only for an instance made here; one that already exists is taken as it is.
        FNotes->Init();
    }
    return *FNotes;
}
TFEditWMOInd& Editor() {
    if (!FEditWMOInd) FEditWMOInd = new TFEditWMOInd;
    return *FEditWMOInd;
}
// Returns the dialog's answer code. Apply goes on with a change only on answer 6; the purely
// informative calls ignore the result.
int InsertToewijzingAsk(const QString& text, int dlgType, int msgType = 0) {
    if (!FMess) FMess = new TFMess;
    return FMess->Message(text, dlgType, msgType);
}

db::Field& InsertToewijzingF(db::Query& Q, const char* name) { return Q.FieldByName(QString::fromLatin1(name)); }

// The amount travels as text in both directions, here and where Apply stores it, so the comparison
// with the message's budget is made between two Currency values and not between rounded doubles.
db::Currency RowBudget(db::Query& Q) { return db::Currency::FromString(InsertToewijzingF(Q, "Budget").AsString()); }

// On a match Q stays on the matching row, which the caller then edits. Without a match Q has run
// to its end, so the earlier position is lost. Every call starts again at the first row, which is
// why two calls can be chained with "or".
bool LocateBy(db::Query& Q, const char* column, const QString& value) {
    for (Q.First(); !Q.Eof(); Q.Next())
        if (InsertToewijzingF(Q, column).AsString() == value) return true;
    return false;
}

// The stored columns of Q's current row, to put back when the user cancels the check.
std::vector<std::pair<QString, QVariant>> Snapshot(db::Query& Q) {
    std::vector<std::pair<QString, QVariant>> values;
    for (int i = 0; i < Q.FieldCount(); ++i) {
        db::Field& f = Q.Fields(i);
        // The key is left out because the values are later written back into the row found by that
        // same key. The result also serves as a marker in Apply: a filled snapshot means that the
        // row existed before this message.
        if (f.FieldName().compare(QLatin1String("Ident"), Qt::CaseInsensitive) == 0) continue;
        values.emplace_back(f.FieldName(), f.Value());
    }
    return values;
}

}  // namespace

// Allocation of a specific product: Apply also compares product code, volume, unit and frequency,
// and stores the amount and, without a budget, the product columns.
bool TFToewijzingen::InsertToewijzing(db::Query& Q, const TWMOMess& WMOMess, int Product, bool* Unchanged) {
    return Apply(Q, WMOMess, Product, false, Unchanged);
}

// General variant: Apply compares only the dates and the budget, and stores the product category
// but no product code, volume, unit or frequency.
bool TFToewijzingen::InsertGenToewijzing(db::Query& Q, const TWMOMess& WMOMess, int Product, bool* Unchanged) {
    return Apply(Q, WMOMess, Product, true, Unchanged);
}

// Returns true when the change was accepted and also when there was nothing to change; Unchanged
// tells the two apart. False covers a closed list, an unknown code, a refused question, a failed
// write and a cancelled check. Only the rows present in Q are searched, so the caller's selection
// decides what counts as an existing allocation.
bool TFToewijzingen::Apply(db::Query& Q, const TWMOMess& M, int Product, bool Gen, bool* Unchanged) {
    // Set before the first return, so the caller never reads a leftover value. The pointer may be
    // null.
    if (Unchanged) *Unchanged = false;
    if (!FData || !Q.Active()) return false;
    const QString prefix = Gen ? QStringLiteral("<TFEditWMOInd.InsertGenToewijzing>: ")
                               : QStringLiteral("<TFEditWMOInd.InsertToewijzing>: ");
    const QDate today = QDate::currentDate();
    bool ehKnown = false, freqKnown = false;
    // The message carries codes while the row stores list values. Both are converted once here,
    // and the same numbers serve the comparison and the storing.
    const int eh = InsertToewijzingEnums().CodeToEnum(Enum_Eenheid, M.Eenheid, &ehKnown);
    const int freq = InsertToewijzingEnums().CodeToEnum(Enum_Frequentie, M.Frequentie, &freqKnown);
    // An unknown code is never stored as the list's first one.
    if ((!M.Eenheid.isEmpty() && !ehKnown) || (!M.Frequentie.isEmpty() && !freqKnown)) {
        // Nothing has been written yet, so there is nothing to undo. An empty code passes the test
        // above; only a code that is filled in but not in the table stops the message.
        FData->SysLog(1, prefix + QStringLiteral("onbekende eenheid of frequentie: ") + M.Eenheid +
                             QStringLiteral(" / ") + M.Frequentie);
        return false;
    }
    const QString clientName = InsertToewijzingComProc().GetClientName(M.ClientId);

    // Step 1: the allocation of this number from this commissioner.
    bool found = false;
    // The loop breaks before Next, so Q stays on the matching row and everything below reads and
    // edits that row. Number and commissioner must both match: the same number from another
    // commissioner counts as not found.
    for (Q.First(); !Q.Eof(); Q.Next())
        if (InsertToewijzingF(Q, "ToewijzingNummer").AsString() == M.ToeWijzingsNr && InsertToewijzingF(Q, "Opdr_Id").AsInteger() == M.OpdrId) {
            found = true;
            break;
        }

    QString changes;
    std::vector<std::pair<QString, QVariant>> before;
    if (found) {
        // Every difference adds one line, and an empty text afterwards means that no compared
        // field differs. A column that is not compared below therefore never makes a message count
        // as a change by itself.
        auto line = [&](const QString& text) { changes += kInsertToewijzingCR + text; };
        if (InsertToewijzingF(Q, "BeginDate").AsDate() != M.BeginDate)
            line(QStringLiteral("Begindatum is gewijzigd van ") + InsertToewijzingDmy(InsertToewijzingF(Q, "BeginDate").AsDate()) + QStringLiteral(" naar ") +
                 InsertToewijzingDmy(M.BeginDate) + u'.');
        if (InsertToewijzingF(Q, "EndDate").AsDate() != M.EindDate)
            line(QStringLiteral("Einddatum is gewijzigd van ") + InsertToewijzingDmy(InsertToewijzingF(Q, "EndDate").AsDate()) + QStringLiteral(" naar ") +
                 InsertToewijzingDmy(M.EindDate) + u'.');
        if (!Gen) {
            if (InsertToewijzingF(Q, "ProdCode").AsString() != M.ProdCode)
                line(QStringLiteral("ProductCode is gewijzigd van ") + InsertToewijzingF(Q, "ProdCode").AsString() + QStringLiteral(" naar ") +
                     M.ProdCode + u'.');
            // Volumes are whole numbers or cents: compare them at cent precision.
            if (std::llround(InsertToewijzingF(Q, "Volume").AsFloat() * 100) != std::llround(M.Volume * 100))
                line(QStringLiteral("Volume is gewijzigd van ") + InsertToewijzingNum(InsertToewijzingF(Q, "Volume").AsFloat()) + QStringLiteral(" naar ") +
                     InsertToewijzingNum(M.Volume) + u'.');
            // The row's unit is looked up by its stored value and the message's unit by its code,
            // so the user reads two texts from the same table.
            if (InsertToewijzingF(Q, "Eh").AsInteger() != eh)
                line(QStringLiteral("Eenheid is gewijzigd van ") + InsertToewijzingEnums().EnumToStr(Enum_Eenheid, InsertToewijzingF(Q, "Eh").AsInteger()) +
                     QStringLiteral(" naar ") + InsertToewijzingEnums().CodeToStr(Enum_Eenheid, M.Eenheid) + u'.');
            if (InsertToewijzingF(Q, "Frequentie").AsInteger() != freq)
                line(QStringLiteral("Frequentie is gewijzigd van ") +
                     InsertToewijzingEnums().EnumToStr(Enum_Frequentie, InsertToewijzingF(Q, "Frequentie").AsInteger()) + QStringLiteral(" naar ") +
                     InsertToewijzingEnums().CodeToStr(Enum_Frequentie, M.Frequentie) + u'.');
        }
        // Compared for both variants, outside the product block.
        if (RowBudget(Q) != M.Budget)
            line(QStringLiteral("Budget is gewijzigd van '") + InsertToewijzingMoney(RowBudget(Q)) + QStringLiteral("' naar '") + InsertToewijzingMoney(M.Budget) +
                 u'\'');

        // This test must come before the reason is put in front of the text, as after that the
        // text is never empty. The row is left untouched, and true together with Unchanged reports
        // the message as dealt with.
        if (changes.isEmpty()) {
            InsertToewijzingAsk(QStringLiteral("Dit bericht is al aanwezig in orvat en bevat geen wijziging."), 2);
            if (Unchanged) *Unchanged = true;
            return true;
        }
        // The reason becomes the first line, with "---" when the message gives none. The
        // differences follow, each starting with its own separator.
        changes = QStringLiteral("Reden van wijziging: ") +
                  (M.WijzigReden.isEmpty() ? QStringLiteral("---") : InsertToewijzingEnums().CodeToStr(Enum_RedenWijziging, M.WijzigReden)) +
                  changes;
        // Any answer but 6 leaves here, before the row is put in edit mode, so a refusal changes
        // nothing.
        if (InsertToewijzingAsk(QStringLiteral("Er zijn wijziging van een bestaande toewijzing met nummer ") + M.ToeWijzingsNr + kInsertToewijzingCR + changes +
                    kInsertToewijzingCR + QStringLiteral("Wil je de wijzigen doorvoeren?"),
                3, 1) != 6)
            return false;
        // Taken before any field is set, so it holds the values to return to when the check is
        // cancelled.
        before = Snapshot(Q);
        const QDate oldEnd = InsertToewijzingF(Q, "EndDate").AsDate();
        // Warns only when the end date really changes and falls less than fourteen days ahead.
        // With today 1 March, a new end of 14 March warns and one of 15 March does not; an end of
        // 10 March is reported as 9 days away. The old number and date can still be read from Q
        // because editing starts only afterwards.
        if (M.EindDate != oldEnd && M.EindDate < today.addDays(14)) {
            Notes().InsertMelding(TFCvsComProc::ProdToNG(Product), 0, Product == 0 ? 2 : 3, M.ClientId, 0,
                                  QDateTime(today, QTime()),
                                  QStringLiteral("Stopbericht: De ") + TFCvsComProc::ProductToStr(Product) +
                                      QStringLiteral("-toewijzing ") + InsertToewijzingF(Q, "ToewijzingNummer").AsString() +
                                      QStringLiteral(" van client ") + clientName + QStringLiteral(" loopt ") + InsertToewijzingDmy(M.EindDate) +
                                      QStringLiteral(" af (over ") + QString::number(today.daysTo(M.EindDate)) +
                                      QStringLiteral(" dag(en)). Stop-zorg-bericht genereren en opsturen."));
        }
        Q.Edit();
    } else {
        // Step 2b: the row of the provider's own request, else a new row.
        const bool request = !M.RefAanbieder.isEmpty() &&
                             (LocateBy(Q, "twVerzoekRef", M.RefAanbieder) || LocateBy(Q, "twWijzigenRef", M.RefAanbieder));
        // An empty reference is excluded first, as it would match the first row that has no
        // reference. The request reference is tried before the change reference, and Q stands on
        // the row that matched.
        if (request) {
            before = Snapshot(Q);  // the request's row stays when the check is cancelled
            Q.Edit();
        } else {
            Q.Append();
        }
    }
    // True only for a row appended just now. An existing allocation and a request's row both have
    // a snapshot. This decides what a cancelled check does: delete the row or restore it.
    const bool inserted = !found && before.empty();

    // Step 3: the journal entry.
    QString journal;
    auto add = [&](const QString& text) { journal += kInsertToewijzingCR + text; };
    // The row of a request also takes this branch: it existed, but the allocation itself is new,
    // so the journal describes it in full instead of listing differences.
    if (!found) {
        add(TFObj_WMO::JournaalDate(QStringLiteral("Nieuwe toewijzing"), today));
        add(QStringLiteral("Bericht: ") + M.BerichtId);
        add(QStringLiteral("Toewijzing: ") + M.ToeWijzingsNr);
        add(QStringLiteral("Begindatum: ") + InsertToewijzingDmy(M.BeginDate));
        if (M.EindDate != db::NoDate()) add(QStringLiteral("Einddatum: ") + InsertToewijzingDmy(M.EindDate));
        // An allocation with a budget is described by its amount alone; product, category, volume,
        // unit and frequency are listed only when the budget is zero.
        if (M.Budget.Raw() != 0) {
            add(QStringLiteral("Budget: ") + InsertToewijzingMoney(M.Budget));
        } else {
            db::Query q(&FData->DBConnection);
            QString oms;
            // The message's own indication is the fallback. When the product is found in the
            // table, its value wins, and the result chooses which of the two category tables
            // explains the code.
            bool adult = M.Volwassen != 0;
            if (FData->SetSQL(q, QStringLiteral("select Beschrijving, Volwassen from ondersteuning where Ident = :I"),
                              {{QStringLiteral("I"), M.O_Ident}})) {
                oms = InsertToewijzingF(q, "Beschrijving").AsString();
                adult = InsertToewijzingF(q, "Volwassen").AsInteger() != 0;
            }
            add(QStringLiteral("Productcode: ") + M.ProdCode + QStringLiteral("; ") + oms);
            add(QStringLiteral("Productcategorie: ") +
                InsertToewijzingEnums().CodeToStr(adult ? Enum_ProdCatWMO : Enum_ProdCatJW, M.ProdCat));
            add(QStringLiteral("Volume: ") + QString::number(static_cast<qint64>(M.Volume)));
            add(QStringLiteral("Eenheid: ") + InsertToewijzingEnums().CodeToStr(Enum_Eenheid, M.Eenheid));
            add(QStringLiteral("Frequentie: ") + InsertToewijzingEnums().CodeToStr(Enum_Frequentie, M.Frequentie));
        }
    } else {
        add(TFObj_WMO::JournaalDate(QStringLiteral("Gewijzigde toewijzing"), today));
        add(QStringLiteral("Bericht: ") + M.BerichtId);
        add(QStringLiteral("Toewijzing: ") + M.ToeWijzingsNr);
        // The text already holds the reason and all differences, separators included, so it goes
        // in as one piece.
        add(changes);
    }
    add(QStringLiteral("Commentaar: ") + M.Commentaar);
    add(TFObj_WMO::JournaalEndLine());

    // Step 4: the row.
    InsertToewijzingF(Q, "BeginDate").SetAsDate(M.BeginDate);
    InsertToewijzingF(Q, "EndDate").SetAsDate(M.EindDate);
    InsertToewijzingF(Q, "Client_Id").SetAsInteger(M.ClientId);
    // The product number itself is stored in ZinPGB; the log check near the end reads it back from
    // the row.
    InsertToewijzingF(Q, "ZinPGB").SetAsInteger(Product);
    InsertToewijzingF(Q, "Opdr_Id").SetAsInteger(M.OpdrId);
    InsertToewijzingF(Q, "UrenBB").SetAsInteger(M.UrenBB);
    InsertToewijzingF(Q, "Volwassen").SetAsInteger(M.Volwassen);
    InsertToewijzingF(Q, "ToewijzingNummer").SetAsString(M.ToeWijzingsNr);
    InsertToewijzingF(Q, "Budget").SetAsString(M.Budget.ToString());
    if (Gen) InsertToewijzingF(Q, "ProdCat").SetAsString(M.ProdCat);
    else InsertToewijzingF(Q, "Aantal").SetAsFloat(M.Aantal);
    // The product columns are written only for a specific allocation without a budget. In all
    // other cases an existing row keeps what it had in them, apart from the category that the
    // general variant sets above.
    if (!Gen && M.Budget.Raw() == 0) {
        db::Query q(&FData->DBConnection);
        if (FData->SetSQL(q, QStringLiteral("select Beschrijving from ondersteuning where Ident = :I"),
                          {{QStringLiteral("I"), M.O_Ident}}))
            InsertToewijzingF(Q, "Ondersteuning").SetAsString(InsertToewijzingF(q, "Beschrijving").AsString());
        InsertToewijzingF(Q, "O_Ident").SetAsInteger(M.O_Ident);
        InsertToewijzingF(Q, "ProdCode").SetAsString(M.ProdCode);
        InsertToewijzingF(Q, "ProdCat").SetAsString(M.ProdCat);
        InsertToewijzingF(Q, "Volume").SetAsFloat(M.Volume);
        InsertToewijzingF(Q, "Eh").SetAsInteger(eh);
        InsertToewijzingF(Q, "Frequentie").SetAsInteger(freq);
        InsertToewijzingF(Q, "BudgetUren").SetAsFloat(TFObj_WMO::WeekVolume(freq, eh, M.Volume, M.BeginDate, M.EindDate));
        db::Currency tarief, stuks;
        int tariefEh = 0;
        // The rate is looked up for the middle of the allocation's period, so one date stands for
        // the whole term even when it spans several rates.
        InsertToewijzingWmo().GetTarief(TFCvsComProc::MidDate(M.BeginDate, M.EindDate).date(), M.O_Ident, tarief, stuks, tariefEh);
        // Hours stay 0 unless both amounts are positive, which also prevents a division by zero.
        // Otherwise the volume over the whole term is divided by the rate: a term volume of 1000
        // at a rate of 40 gives 25 hours.
        double indUren = 0;
        if (tarief.Raw() > 0 && stuks.Raw() > 0)
            indUren = TFCvsComProc::RoundDec(
                TFObj_WMO::LooptijdVolume(freq, stuks.ToDouble(), M.BeginDate, M.EindDate) / tarief.ToDouble(), 1);
        InsertToewijzingF(Q, "IndUren").SetAsFloat(indUren);
    }
    // No reason (a new allocation), or one outside the list, is stored as none: the list's first
    // entry would say the client died.
    bool knownReden = false;
    const int reden = InsertToewijzingEnums().CodeToEnum(Enum_RedenWijziging, M.WijzigReden, &knownReden);
    InsertToewijzingF(Q, "WijzigReden").SetAsInteger(knownReden ? reden : 0);
    InsertToewijzingF(Q, "twToegewezen").SetAsDate(M.ToewijzingsDate);
    // The new entry goes in front of the existing journal, so the latest message is on top and
    // nothing older is lost.
    InsertToewijzingF(Q, "twJournaal").SetAsString(journal + InsertToewijzingF(Q, "twJournaal").AsString());

    // The tests run from weak to strong and a later one overrides an earlier one, so their order
    // matters. Started 1 March after a stop on 1 February gives 4. Started 1 January and stopped 1
    // February gives 7, even when a temporary stop after 1 January has just set 9. Without any of
    // these the status stays 3.
    int status = 3;
    const QDate gestart = InsertToewijzingF(Q, "twGestart").AsDate(), gestopt = InsertToewijzingF(Q, "twGestopt").AsDate(),
                tijdGestopt = InsertToewijzingF(Q, "twTijdGestopt").AsDate();
    if (gestart != db::NoDate() && gestart > gestopt) status = 4;
    if (tijdGestopt != db::NoDate() && tijdGestopt > gestart) status = 9;
    if (gestopt != db::NoDate() && gestopt > gestart) status = 7;
    // Comes last and so overrides every status above, whatever start and stop dates the row holds.
    // Both conditions are needed: equal dates alone do not change the status.
    if (M.BeginDate == M.EindDate && M.WijzigReden == QLatin1String("13")) status = 8;
    InsertToewijzingF(Q, "twStatus").SetAsInteger(status);

    // A refused write is recognised by a raised failure counter, so the count has to be taken
    // directly before Post.
    const int fails = FData->FailCount();
    Q.Post();
    if (FData->FailCount() != fails) {
        // Takes the list out of edit mode, so that the refused values do not stay pending in Q.
        if (Q.InEditMode()) Q.Cancel();
        InsertToewijzingAsk(QStringLiteral("De toewijzing ") + M.ToeWijzingsNr + QStringLiteral(" kon niet opgeslagen worden."), 1);
        return false;
    }
    // Read after Post, when a new row has its key, and before the refresh, after which the current
    // row can no longer be relied on. The key is the way back to the row from here on.
    const int ident = InsertToewijzingF(Q, "Ident").AsInteger();
    TFData::ReFresh(Q);
    Q.Locate(QStringLiteral("Ident"), ident);

    TFEditWMOInd& editor = Editor();
    // Passes the stored row once through the editor without showing it: load, store, finish. The
    // order is fixed, since each step works on what the previous one prepared. An exception is
    // logged and the flow goes on, so the user still gets the check on the row as posted.
    try {
        editor.OpenData(Q);
        editor.LoadFields();
        editor.StoreFields();
        editor.FinishEdit(Q);
    } catch (const std::exception& e) {
        FData->SysLog(1, prefix + QString::fromUtf8(e.what()));
    }
    // The editor worked on Q itself, so the row is looked up again before its fields are used.
    Q.Locate(QStringLiteral("Ident"), ident);

    // The provider's request is honoured.
    if (!M.RefAanbieder.isEmpty()) {
        // Only one request is updated: when several share the reference, the one with the lowest
        // Ident.
        db::Query q(&FData->DBConnection);
        if (FData->SetSQL(q, QStringLiteral("select Ident from verzoek where Referentie = :R order by Ident limit 1"),
                          {{QStringLiteral("R"), M.RefAanbieder}}))
            FData->WriteQuery(QStringLiteral("update verzoek set Status = 6 where Ident = :I"),
                              {{QStringLiteral("I"), InsertToewijzingF(q, "Ident").AsInteger()}});
    }

    // Step 5: the user's check.
    if (!editor.RunDialog(Q, true)) {
        Q.Locate(QStringLiteral("Ident"), ident);
        // For a new row the care paths belonging to it are removed first, while the row still
        // exists, and then the row itself.
        if (inserted) {
            indtasks::DelAllTraject(Product, ident, M.ClientId);
            FData->WriteQuery(QStringLiteral("delete from indhistory where Ident = :I"), {{QStringLiteral("I"), ident}});
        } else {
            // A cancelled check does not keep the change: the row gets its earlier values back.
            db::Query q(&FData->DBConnection);
            // The old values are written through a separate query that reads the row by its key,
            // so the restore does not depend on the state in which the editor left Q.
            q.SetUpdateTable(QStringLiteral("indhistory"));
            if (FData->SetSQL(q, QStringLiteral("select * from indhistory where Ident = :I"), {{QStringLiteral("I"), ident}})) {
                q.Edit();
                // Fields are matched by name, so the column order of this query need not equal
                // that of Q. Status and journal are part of the snapshot and go back too.
                for (const auto& [name, value] : before) q.FieldByName(name).SetValue(value);
                q.Post();
            }
        }
        // Both branches wrote past Q, so the list is read again to show the row removed or
        // restored.
        TFData::ReFresh(Q);
        return false;
    }

    // Accepted: history, evaluation, service row, notifications, hours, start of care.
    if (!FEditHist) FEditHist = new TFEditHist;
    // The history gets only the entry of this message, not the whole accumulated journal of the
    // row.
    FEditHist->InsertItem(M.ClientId, HisClient, QDateTime::currentDateTime(),
                          QStringLiteral("Toewijzing ") + M.ToeWijzingsNr + QStringLiteral(" ingelezen"), Product, journal);
    if (!FEditEval) FEditEval = new TFEditEval;
    FEditEval->SetFirstEval(M.ClientId, Product);

    // The table name may be empty for a product; both updates of the service row are then skipped,
    // while history and notifications still follow.
    const QString table = TFCvsComProc::ProdToDBase(Product);
    // Taken from the row and not from the message, since the user may have changed the dates
    // during the check.
    const QDate rowBegin = InsertToewijzingF(Q, "BeginDate").AsDate(), rowEnd = InsertToewijzingF(Q, "EndDate").AsDate();
    if (!table.isEmpty()) {
        // The end date must lie after today here. An allocation that ends today only has
        // HerIndicatie cleared by this update; its status is set by the block further down, which
        // does count the last day.
        const bool active = rowBegin <= today && rowEnd > today;
        // The table name has to be part of the statement text, as a name cannot be bound as a
        // parameter; the client number is bound.
        FData->WriteQuery(QStringLiteral("update ") + table + QStringLiteral(" set HerIndicatie = 0") +
                              (active ? QStringLiteral(", Status = 3") : QString()) +
                              QStringLiteral(" where Client_Id = :C"),
                          {{QStringLiteral("C"), M.ClientId}});
    }
    if (!found) {
        Notes().InsertMelding(TFCvsComProc::ProdToNG(Product), 1, Product == 0 ? 32 : 96, M.ClientId, 0,
                              QDateTime(today, QTime()),
                              QStringLiteral("Nieuwe toewijzing: Nieuwe toewijzing met nummer ") + M.ToeWijzingsNr +
                                  QStringLiteral(" ingelezen voor client ") + clientName +
                                  QStringLiteral(". Controleer de toewijzing op correctheid."));
        // Only a new allocation gets this check, and it uses the begin date as it stands in the
        // row after the user's check.
        InsertToewijzingWmo().CheckMeldBeginInd(rowBegin, ident, M.ClientId, Product, M.ToeWijzingsNr);
    } else {
        Notes().InsertMelding(TFCvsComProc::ProdToNG(Product), 1, Product == 0 ? 32 : 96, M.ClientId, 0,
                              QDateTime(today, QTime()),
                              QStringLiteral("Gewijzigde toewijzing: Indicatie met toewijzingsnr ") + M.ToeWijzingsNr +
                                  QStringLiteral(" is gewijzigd voor client ") + clientName +
                                  QStringLiteral(". Commentaar bij de toewijzing: ") + M.Commentaar +
                                  QStringLiteral(". Controleer de indicatie op correctheid."));
    }
    TFCvsComProc::CheckLogInd(M.ClientId, ident, InsertToewijzingF(Q, "ZinPGB").AsInteger(), rowBegin, rowEnd);
    // Both the first and the last day count: an allocation from 1 to 31 March passes on each of
    // those days. One that begins tomorrow leaves Uitzorg and the status alone, and gets no start
    // message.
    if (rowBegin <= today && rowEnd >= today && !table.isEmpty()) {
        FData->WriteQuery(QStringLiteral("update ") + table +
                              QStringLiteral(" set Uitzorg = 0, UitzorgGereed = 0, Status = 3 where Client_Id = :C"),
                          {{QStringLiteral("C"), M.ClientId}});
        FEditHist->InsertItem(M.ClientId, HisClient, QDateTime::currentDateTime(),
                              QStringLiteral("Start indicatie: De ") + TFCvsComProc::ProductToStr(Product) +
                                  QStringLiteral(" status is op 'Actief' gezet door orvat omdat de ingelezen indicatie is begonnen."),
                              Product, QString());
        // This notification carries the row's key, unlike the earlier ones, which pass 0 in that
        // place.
        Notes().InsertMelding(TFCvsComProc::ProdToNG(Product), 0, Product == 0 ? 24 : 25, M.ClientId, ident,
                              QDateTime(today, QTime()),
                              QStringLiteral("Start indicatie: De ") + TFCvsComProc::ProductToStr(Product) +
                                  QStringLiteral("-indicatie van client ") + clientName +
                                  QStringLiteral(" is gestart. Status is naar 'Actief' gezet omdat de ingelezen indicatie is "
                                                 "begonnen. Startbericht kan verstuurd worden."));
    }
    return true;
}
