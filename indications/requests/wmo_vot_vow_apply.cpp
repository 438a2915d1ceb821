// TFWMO_VOT_VOW: a submitted request applied to the client's allocations (indhistory), its
// journal texts, and the deletion of a request that undoes it.
#include "indications/requests/wmo_vot_vow.h"

#include "core/procs/bg_procs.h"
#include "core/procs/com_proc.h"
#include "core/data/data_module.h"
#include "core/ui/edit_hist.h"
#include "core/data/enum.h"
#include "core/data/mess.h"
#include "messaging/obj_wmo.h"
#include "indications/requests/verzoek_util.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/ui/format.h"

using namespace verzoek;

namespace {

// The journal texts use a bare carriage return as line break. Each journal line is built with the
// break in front, so texts can be appended to one another without a separator.
const QString kWmoVotVowApplyCR = QStringLiteral("\r");

// An invalid date gives an empty string, so the label in the journal is then followed by nothing.
QString WmoVotVowApplyDmy(const QDate& d) { return d.toString(QStringLiteral("dd-MM-yyyy")); }
// The mask has no decimals: quantities in the journal are shown as whole numbers with thousands
// grouped.
QString Vol(double v) { return ui::FormatFloat(QStringLiteral("#,##0"), v); }

// Linear search on the stored number; the first match wins. A value missing from the table yields
// an empty text, so an unknown code leaves a gap in the journal but does not stop the processing.
QString WmoVotVowApplyEnumText(EnumTable table, int value) {
    for (const TEnum& e : table)
        if (e.Enum == value) return e.Text.toString();
    return QString();
}
// Same lookup as above, keyed on the code string instead of the number. The caller picks the
// table, because adult and youth categories have separate lists.
QString CodeText(EnumTable table, const QString& code) {
    for (const TEnum& e : table)
        if (e.Code == code) return e.Text.toString();
    return QString();
}

// Creates the shared history object on first use, so the code below does not depend on another
// screen having made it. It stays in the global and is not freed here.
TFEditHist& Hist() {
    if (!FEditHist) FEditHist = new TFEditHist;
    return *FEditHist;
}

// The support product of a line: description, adult flag and service; found false when absent.
struct TSupportProduct {
    // These defaults stand when the product cannot be read. Callers test found first and fall back
    // on the values of the request or its line, so the default adult flag and service are not used
    // as real data.
    bool found = false;
    QString Beschrijving;
    int Volwassen = 1;
    int Service = 0;
};

TSupportProduct SupportProduct(int oIdent) {
    TSupportProduct p;
    db::Query q(&FData->DBConnection);
    // Fields are read only after SetSQL returned true; otherwise the untouched defaults go back to
    // the caller.
    if (FData->SetSQL(q, QStringLiteral("select Beschrijving, Volwassen, Product from ondersteuning where Ident = :O"),
                      {{QStringLiteral("O"), oIdent}})) {
        p.found = true;
        p.Beschrijving = q.FieldByName(QStringLiteral("Beschrijving")).AsString();
        p.Volwassen = q.FieldByName(QStringLiteral("Volwassen")).AsInteger();
        p.Service = q.FieldByName(QStringLiteral("Product")).AsInteger();
    }
    return p;
}

}  // namespace

// Compares the current row of QVerzoekTw (wanted) with the current row of QToewijzingen
// (existing). Both cursors must already stand on the matching pair; VerwerkVerzoek does this by
// locating Ind_Id first. Only differences get a line, while the message reference and allocation
// number are always written.
QString TFWMO_VOT_VOW::JournaalWijziging(const QString& Referentie) {
    auto l = [this](const char* f) -> db::Field& { return QVerzoekTw->FieldByName(QString::fromLatin1(f)); };
    auto a = [this](const char* f) -> db::Field& { return QToewijzingen->FieldByName(QString::fromLatin1(f)); };
    QString t = kWmoVotVowApplyCR + TFObj_WMO::JournaalDate(QStringLiteral("Verzoek om wijziging"), QDate::currentDate());
    t += kWmoVotVowApplyCR + QStringLiteral("Bericht: ") + Referentie;
    t += kWmoVotVowApplyCR + QStringLiteral("Toewijzing: ") + l("ToewijzingNummer").AsString();
    if (a("BeginDate").AsDate() != l("BeginDate").AsDate())
        t += kWmoVotVowApplyCR + QStringLiteral("Begindatum van ") + WmoVotVowApplyDmy(a("BeginDate").AsDate()) + QStringLiteral(" naar ") +
             WmoVotVowApplyDmy(l("BeginDate").AsDate());
    if (a("EndDate").AsDate() != l("EndDate").AsDate())
        t += kWmoVotVowApplyCR + QStringLiteral("Einddatum van ") + WmoVotVowApplyDmy(a("EndDate").AsDate()) + QStringLiteral(" naar ") +
             WmoVotVowApplyDmy(l("EndDate").AsDate());
    // A nonzero budget takes the place of the volume as the old quantity, since the request line
    // has a single Volume field for both. With Budget 500 and Volume 0, a line volume of 600 gives
    // "Volume van 500 naar 600".
    const double budget = a("Budget").AsFloat();
    const double volume = budget != 0 ? budget : a("Volume").AsFloat();
    // Quantities are floating point, so differences below 0.00005 count as equal: 10 against
    // 10.00004 writes no line, 10 against 12 does.
    if (std::abs(volume - l("Volume").AsFloat()) >= 0.00005)
        t += kWmoVotVowApplyCR + QStringLiteral("Volume van ") + Vol(volume) + QStringLiteral(" naar ") + Vol(l("Volume").AsFloat());
    // Compared by number, written by description; the same holds for the frequency below.
    if (a("Eh").AsInteger() != l("Eenheid").AsInteger())
        t += kWmoVotVowApplyCR + QStringLiteral("Eenheid van ") + WmoVotVowApplyEnumText(Enum_Eenheid, a("Eh").AsInteger()) + QStringLiteral(" naar ") +
             WmoVotVowApplyEnumText(Enum_Eenheid, l("Eenheid").AsInteger());
    if (a("Frequentie").AsInteger() != l("Frequentie").AsInteger())
        t += kWmoVotVowApplyCR + QStringLiteral("Frequentie van ") + WmoVotVowApplyEnumText(Enum_Frequentie, a("Frequentie").AsInteger()) +
             QStringLiteral(" naar ") + WmoVotVowApplyEnumText(Enum_Frequentie, l("Frequentie").AsInteger());
    t += kWmoVotVowApplyCR + TFObj_WMO::JournaalEndLine();
    return t;
}

// Describes the current row of QVerzoekTw in full, as there is no existing allocation to compare
// with. The caller must have positioned the line.
QString TFWMO_VOT_VOW::JournaalNieuw(const QString& Referentie, const QString& VerzoekRef) {
    auto l = [this](const char* f) -> db::Field& { return QVerzoekTw->FieldByName(QString::fromLatin1(f)); };
    const TSupportProduct p = SupportProduct(l("o_Ident").AsInteger());
    // The product's own flag decides whether the category is looked up in the adult or the youth
    // list; the flag of the request is used only when the product is not found. The new allocation
    // row itself stores the flag of the request.
    const bool adult = p.found ? p.Volwassen != 0 : QVerzoek->FieldByName(QStringLiteral("Volwassen")).AsInteger() != 0;
    QString t = kWmoVotVowApplyCR + TFObj_WMO::JournaalDate(QStringLiteral("Verzoek om een nieuwe toewijzing"), QDate::currentDate());
    t += kWmoVotVowApplyCR + QStringLiteral("Bericht: ") + Referentie;
    // Only an allocation request has a reference per line. For a change request the caller passes
    // the message reference here as well, which would repeat the line above.
    if (Verzoek() == 0) t += kWmoVotVowApplyCR + QStringLiteral("Berichtreferentie: ") + VerzoekRef;
    t += kWmoVotVowApplyCR + QStringLiteral("Toewijzing: ---");
    t += kWmoVotVowApplyCR + QStringLiteral("Productcode: ") + l("ProdCode").AsString() + QStringLiteral("; ") +
         (p.found ? p.Beschrijving : l("Ondersteuning").AsString());
    t += kWmoVotVowApplyCR + QStringLiteral("Productcategorie: ") +
         CodeText(adult ? Enum_ProdCatWMO : Enum_ProdCatJW, l("ProdCat").AsString());
    t += kWmoVotVowApplyCR + QStringLiteral("Begindatum: ") + WmoVotVowApplyDmy(l("BeginDate").AsDate());
    t += kWmoVotVowApplyCR + QStringLiteral("Einddatum: ") + WmoVotVowApplyDmy(l("EndDate").AsDate());
    t += kWmoVotVowApplyCR + QStringLiteral("Volume: ") + Vol(l("Volume").AsFloat());
    t += kWmoVotVowApplyCR + QStringLiteral("Eenheid: ") + WmoVotVowApplyEnumText(Enum_Eenheid, l("Eenheid").AsInteger());
    t += kWmoVotVowApplyCR + QStringLiteral("Frequentie: ") + WmoVotVowApplyEnumText(Enum_Frequentie, l("Frequentie").AsInteger());
    t += kWmoVotVowApplyCR + TFObj_WMO::JournaalEndLine();
    return t;
}

// Runs after the message has been written. Lines with status 1 mark an existing allocation, lines
// with status 2 insert a new one, and other lines change nothing. Delete relies on the states,
// references and links stored here, so a change to one of them must be matched there.
bool TFWMO_VOT_VOW::VerwerkVerzoek(const QString& Referentie) {
    if (QVerzoek->IsEmpty()) return false;
    const QDate today = QDate::currentDate();
    const int vz = Ident();
    const bool vot = Verzoek() == 0;
    const int opdr = QVerzoek->FieldByName(QStringLiteral("Opdr_Id")).AsInteger();
    const int volwassen = QVerzoek->FieldByName(QStringLiteral("Volwassen")).AsInteger();
    // Drops an open edit on the request row: the submission is written by direct SQL below and the
    // dataset is read again afterwards.
    if (QVerzoek->InEditMode()) QVerzoek->Cancel();
    QString summary;
    try {
        // The marks, the new allocations, their line links and the history line go together.
        db::Transaction transaction(FData->DBConnection);
        // Part of the transaction, so a request does not stay marked as submitted when one of its
        // allocations could not be written.
        Must(FData->WriteQuery(QStringLiteral("update verzoek set Referentie = :R, Ingediend = :D where Ident = :I"),
                               {{QStringLiteral("R"), Referentie}, {QStringLiteral("D"), today}, {QStringLiteral("I"), vz}}),
             "request row");
        for (QVerzoekTw->First(); !QVerzoekTw->Eof(); QVerzoekTw->Next()) {
            auto l = [this](const char* f) -> db::Field& { return QVerzoekTw->FieldByName(QString::fromLatin1(f)); };
            const int status = l("Status").AsInteger();
            if (status == 1) {
                // A changed allocation no longer among the current ones is skipped.
                if (!QToewijzingen->Active() || !QToewijzingen->Locate(QStringLiteral("Ident"), l("Ind_Id").AsInteger()))
                    continue;
                // Built before anything is refreshed, because QToewijzingen must still hold the
                // old values for the comparison.
                const QString journal = JournaalWijziging(Referentie);
                // Only the mark, reference, date and journal are written. The wanted dates and
                // volume stay on the request line, which is why Delete can undo this by resetting
                // the state alone. The new text is put in front of the existing journal, newest
                // first.
                Must(FData->WriteQuery(
                         QStringLiteral("update indhistory set twStatus = 5, twWijzigenRef = :R, twWijzigen = :D, "
                                        "twJournaal = concat(:J, twJournaal) where Ident = :I"),
                         {{QStringLiteral("R"), Referentie},
                          {QStringLiteral("D"), today},
                          {QStringLiteral("J"), journal},
                          {QStringLiteral("I"), l("Ind_Id").AsInteger()}}),
                     "changed allocation");
                summary += journal;
            } else if (status == 2) {
                // This becomes twVerzoekRef. An allocation request stores the line's own
                // reference, and Delete finds the allocation by that same value; a change request
                // stores the message reference and is undone through Ind_Id.
                const QString verzoekRef = vot ? l("Referentie").AsString() : Referentie;
                const TSupportProduct p = SupportProduct(l("o_Ident").AsInteger());
                const int freq = l("Frequentie").AsInteger();
                const int eh = l("Eenheid").AsInteger();
                const double volume = l("Volume").AsFloat();
                const QDate b = l("BeginDate").AsDate(), e = l("EndDate").AsDate();
                const QString journal = JournaalNieuw(Referentie, verzoekRef);
                db::Query ins(&FData->DBConnection);
                // The new row starts in state 1 with an empty allocation number, so it still
                // counts as never allocated and Delete may remove it. Aantal and BudgetUren are
                // calculated from the line's frequency, volume and period rather than copied.
                Must(FData->ExecSQL(
                         ins,
                         QStringLiteral(
                             "insert into indhistory (Client_Id, Opdr_Id, Volwassen, BeginDate, EndDate, Volume, Frequentie, "
                             "ProdCat, ProdCode, O_Ident, Eh, Ondersteuning, ZinPGB, Aantal, BudgetUren, ToewijzingNummer, "
                             "twStatus, twVerzoekRef, twVerzoek, twJournaal) values (:C, :O, :A, :B, :E, :V, :F, :Cat, "
                             ":Code, :OI, :Eh, :Ond, :P, :Aantal, :BU, '', 1, :Ref, :D, :J)"),
                         {{QStringLiteral("C"), ClientId},
                          {QStringLiteral("O"), opdr},
                          {QStringLiteral("A"), volwassen},
                          {QStringLiteral("B"), b},
                          {QStringLiteral("E"), e},
                          {QStringLiteral("V"), volume},
                          {QStringLiteral("F"), freq},
                          {QStringLiteral("Cat"), l("ProdCat").AsString()},
                          {QStringLiteral("Code"), l("ProdCode").AsString()},
                          {QStringLiteral("OI"), l("o_Ident").AsInteger()},
                          {QStringLiteral("Eh"), eh},
                          {QStringLiteral("Ond"), p.found ? p.Beschrijving : l("Ondersteuning").AsString()},
                          {QStringLiteral("P"), p.found ? p.Service : Product},
                          {QStringLiteral("Aantal"), TFObj_WMO::LooptijdVolume(freq, volume, b, e)},
                          {QStringLiteral("BU"), TFObj_WMO::WeekVolume(freq, eh, volume, b, e)},
                          {QStringLiteral("Ref"), verzoekRef},
                          {QStringLiteral("D"), today},
                          {QStringLiteral("J"), journal}}),
                     "new allocation");
                // The key must come from the query object that did the insert, before it is used
                // for anything else.
                const qint64 ind = ins.LastInsertId();
                Must(ind > 0, "key of the new allocation");
                // Links the line to its allocation. Deleting a change request depends on it: a
                // line with Ind_Id 0 is passed over there and its allocation would remain.
                Must(FData->WriteQuery(QStringLiteral("Update verzoektw Set Ind_Id=:Ind where Ident=:I"),
                                       {{QStringLiteral("Ind"), ind}, {QStringLiteral("I"), l("Ident").AsInteger()}}),
                     "line link");
                summary += journal;
            }
        }
        // Empty when no line was applied, for instance when each changed allocation was skipped.
        // The request is then still committed as submitted, but without a history line.
        if (!summary.isEmpty()) {
            if (!FCvsComProc) FCvsComProc = new TFCvsComProc;
            const QString title = vot ? QStringLiteral("Verzoek om toewijzing (VOT)") : QStringLiteral("Verzoek om wijziging (VOW)");
            const QString remark = title + kWmoVotVowApplyCR + QStringLiteral("Bericht: ") + Referentie + kWmoVotVowApplyCR + QStringLiteral("Ontvanger: ") +
                                   TFCvsComProc::GetOpdrName(opdr) + kWmoVotVowApplyCR + kWmoVotVowApplyCR + summary;
            const QString text = (vot ? QStringLiteral("Verzoek om toewijzing (") : QStringLiteral("Verzoek om wijziging (")) +
                                 Referentie + QStringLiteral(") is aangemaakt.");
            // Dated today at midnight and written before the commit, so a failure here also undoes
            // the allocations.
            Must(Hist().InsertItem(ClientId, HisClient, QDateTime(today, QTime(0, 0)), text, Product, remark), "history line");
        }
        transaction.Commit();
    } catch (const std::exception& e) {
        // The transaction object lives inside the try block and is already destroyed here, so the
        // log flush and the re-reading take place after the rollback and show the stored state.
        LogError("TFWMO_VOT_VOW.VerwerkVerzoek", e);
        FData->FlushDeferredLog();
        TFData::ReFresh(*QVerzoek);
        ReopenLines(0);
        FMess->Message(QStringLiteral("Het bericht is aangemaakt, maar het verwerken van het verzoek in de toewijzingen is "
                                      "niet gelukt. Het bericht staat klaar in de berichten."),
                       1);
        // False concerns the allocations only; the message itself was already created, as the text
        // to the user says.
        return false;
    }
    FData->FlushDeferredLog();
    TFData::ReFresh(*QVerzoek);
    ReopenLines(0);
    // Makes the new marks visible, and only when the list of allocations was open.
    if (QToewijzingen->Active()) TFData::ReFresh(*QToewijzingen);
    return true;
}

// The kind passed in is a fallback, used when the request row cannot be read; otherwise the stored
// kind decides how the lines are undone.
bool TFWMO_VOT_VOW::Delete(int Verzoek_, int vzId) {
    if (!FData) return true;
    db::Query row(&FData->DBConnection), lines(&FData->DBConnection);
    FData->SetSQL(row, QStringLiteral("select * from verzoek where Ident = :I"), {{QStringLiteral("I"), vzId}});
    FData->SetSQL(lines, QStringLiteral("select * from verzoektw where vz_Id = :I"), {{QStringLiteral("I"), vzId}});
    const bool found = row.Active() && !row.IsEmpty();
    const int kind = found ? row.FieldByName(QStringLiteral("Verzoek")).AsInteger() : Verzoek_;
    const int client = found ? row.FieldByName(QStringLiteral("Client_Id")).AsInteger() : 0;
    try {
        db::Transaction transaction(FData->DBConnection);
        for (lines.First(); lines.Active() && !lines.Eof(); lines.Next()) {
            // Selects the undo in a change request: status 2 removes the linked new allocation,
            // other linked lines reset the mark. The first matching date wins in that reset: an
            // allocation with both twGestopt and twGestart filled becomes 7, with only twGestart
            // 4, with none of the three 3.
            const int ind = lines.FieldByName(QStringLiteral("Ind_Id")).AsInteger();
            const int status = lines.FieldByName(QStringLiteral("Status")).AsInteger();
            const QString ref = lines.FieldByName(QStringLiteral("Referentie")).AsString();
            // Only allocations that were never allocated go: one the municipality has since made
            // on the row stays.
            if (kind == 0) {
                // An empty reference would match this client's allocations that have no request
                // reference, so such a line is skipped.
                if (ref.isEmpty()) continue;
                Must(FData->WriteQuery(QStringLiteral("delete from indhistory where twVerzoekRef = :R and Client_Id = :C "
                                                      "and twStatus in (1, 2, 8)"),
                                       {{QStringLiteral("R"), ref}, {QStringLiteral("C"), client}}),
                     "requested allocation");
            } else if (ind > 0 && status == 2) {
                // The line holds the key here, so the allocation is addressed directly. The client
                // and state conditions still apply: a row that has moved on to another state is
                // kept.
                Must(FData->WriteQuery(QStringLiteral("delete from indhistory where Ident = :I and Client_Id = :C "
                                                      "and twStatus in (1, 2, 8)"),
                                       {{QStringLiteral("I"), ind}, {QStringLiteral("C"), client}}),
                     "requested new allocation");
            } else if (ind > 0) {
                // The marked allocation returns to the state its dates give.
                Must(FData->WriteQuery(
                         QStringLiteral("update indhistory set twStatus = case when twGestopt <> '2000-01-01' then 7 "
                                        "when twTijdGestopt <> '2000-01-01' then 9 when twGestart <> '2000-01-01' then 4 "
                                        "else 3 end where Ident = :I and Client_Id = :C and twStatus in (5, 6)"),
                         {{QStringLiteral("I"), ind}, {QStringLiteral("C"), client}}),
                     "changed allocation");
            }
        }
        // Lines go before the request they belong to, and both after the loop, so the undo and the
        // removal succeed or fail together.
        Must(FData->WriteQuery(QStringLiteral("Delete from verzoektw where vz_Id=:I"), {{QStringLiteral("I"), vzId}}),
             "request lines");
        Must(FData->WriteQuery(QStringLiteral("Delete from verzoek where Ident=:I"), {{QStringLiteral("I"), vzId}}),
             "request row");
        transaction.Commit();
    } catch (const std::exception& e) {
        LogError("TFWMO_VOT_VOW.Delete", e);
        FData->FlushDeferredLog();
        FMess->Message(QStringLiteral("Het verwijderen is niet gelukt."), 1);
        // The result does not tell success from failure; the user learns of it through the
        // message, and the rows are still there.
        return true;
    }
    FData->FlushDeferredLog();
    return true;
}
