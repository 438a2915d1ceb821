// TFMededelingRep: "Meldingen van" an employee.
#include "notifications/daily/mededeling_rep.h"

#include "core/data/enum.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/report/items.h"

using namespace repform;

TFMededelingRep::TFMededelingRep() : TFRepForm("TFMededelingRep", QPageLayout::Landscape) {
    // Positions and widths: each column starts 2 after the previous one ends, so 28 + 24 + 2 gives
    // 54 for the group.
    cols_ = {{QStringLiteral("Status"), QStringLiteral("QRStatus"), 2, 24},
             {QStringLiteral("Datum"), QStringLiteral("QRDatum"), 28, 24},
             {QStringLiteral("Groep"), QStringLiteral("QRGroep"), 54, 32},
             {QStringLiteral("Type"), QStringLiteral("QRType"), 88, 16}};
    // Melding joins only this copy, for its caption. cols_ must keep four entries, matching the
    // four values given to Fill for each row.
    std::vector<Column> captions = cols_;
    captions.push_back({QStringLiteral("Melding"), QStringLiteral("QRMelding"), 106, Width() - 108});
    AddPageHeader(captions, false);
    report::Band& detail = AddDetail(cols_);
    report::Memo& memo = detail.AddMemo({106, 0.3, Width() - 108, 4.9}, QString(), QStringLiteral("QRMelding"));
    memo.SetFont(kLine);
    // Runs for each printed row, after the constructor has returned, so the memo captured by
    // reference must live as long as the band.
    detail.BeforePrint = [this, &memo](report::Band& band, bool&) {
        const report::RowRef row = QuickRep1().CurrentRow();
        Fill(band, cols_,
             {row.AsString(QStringLiteral("strState")), Dmy(row.Value(QStringLiteral("Datum")).toDate()),
              row.AsString(QStringLiteral("GroepStr")), row.AsString(QStringLiteral("strType"))});
        memo.SetText(row.AsString(QStringLiteral("Beschrijving")));
    };
    AddFooter();
}

QString TFMededelingRep::BuildQuery() {
    // The group texts come from the code table, never from input.
    TFEnum e;
    // elt counts from 1, hence the + 1: State 0 gives 'Nieuw', 2 gives 'Gereed', and 3 would give
    // null. The arg call binds to the last literal only, so the name expression before it is not
    // searched for %1. Sorting is on the group's text, not its number.
    return QStringLiteral("select n.*, ") + EmployeeNameSql(QStringLiteral("mw.")) +
           QStringLiteral(" longname, elt(n.Groep + 1, %1) as GroepStr, "
                          "elt(n.State + 1, 'Nieuw', 'Nog doen', 'Gereed') as strState, "
                          "elt(n.Type + 1, 'Actie', 'Info') as strType "
                          "from notes n left join medewerkers mw on mw.Ident = n.OwnerId "
                          "where n.OwnerId = :Owner and n.Deleted = 0 "
                          "order by GroepStr, n.State, n.Datum desc, n.Ident desc, n.Type")
               .arg(e.GetEltStr(LstNoteGroep));
}

TFRepForm::Outcome TFMededelingRep::Prepare(int MedwId, bool, const QString& Filter) {
    if (!OpenReport(BuildQuery(), {{QStringLiteral("Owner"), MedwId}})) return Outcome::Nothing;
    // The page's filter is built from its group boxes only.
    QRep->SetFilter(Filter);
    // An empty filter switches filtering off, so all the employee's notes are listed.
    QRep->SetFiltered(!Filter.isEmpty());
    // Tested again after OpenReport, because the filter may have hidden every row that was opened.
    if (QRep->IsEmpty()) return Outcome::Nothing;
    QRep->First();
    // Needs a current row, hence First above; every row has the same owner, so the first one's
    // name serves the whole report.
    SetTitle(QStringLiteral("Meldingen van ") + QRep->FieldByName(QStringLiteral("longname")).AsString());
    SetFooterAndRegion();
    return Outcome::Show;
}

void TFMededelingRep::Print(int MedwId, bool Own, const QString& Filter) {
    RunPrint([&] { return Prepare(MedwId, Own, Filter); });
}
