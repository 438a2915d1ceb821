// TFEvalJaarRep: "<dienst>-evaluatie jaaroverzicht <jaar>".
#include "reports/clients/eval_jaar_rep.h"

#include "core/procs/com_proc.h"
#include "platform/db/query.h"

using namespace repform;

// The detail band's hook runs for each row and compares the row's client with clIdent, which holds
// the client of the row before. That is why ResetTotals sets clIdent back to 0: otherwise a second
// pass starting with the same client would lose the first name.
TFEvalJaarRep::TFEvalJaarRep() : TFRepForm("TFEvalJaarRep", QPageLayout::Portrait) {
    cols_ = {{QStringLiteral("Client naam"), QStringLiteral("QRclName"), 2, 100},
             {QStringLiteral("Evaluatie datum"), QStringLiteral("QRevDatum"), 110, 40}};
    AddPageHeader(cols_, false);
    report::Band& detail = AddDetail(cols_);
    detail.BeforePrint = [this](report::Band& band, bool&) {
        const report::RowRef row = QuickRep1().CurrentRow();
        const int client = row.AsInteger(QStringLiteral("clIdent"));
        // The values follow the order of cols_. For clients 7, 7, 9 the name cell gets the name,
        // an empty string, then the next name.
        Fill(band, cols_, {client != clIdent ? row.AsString(QStringLiteral("clName")) : QString(), Dmy(row.Value(QStringLiteral("evDatum")).toDate())});
        clIdent = client;
    };
    AddFooter();
}

// Only products 0, 6 and 1 get past the switch, so dBase reaches the SQL text as a table name for
// these three alone.
TFRepForm::Outcome TFEvalJaarRep::Prepare(int filter, int product, int jaar) {
    Jaar = jaar;
    Product = product;
    clFilter = filter;
    dBase = TFCvsComProc::ProdToDBase(product);
    QString title;
    switch (product) {
    case 0: title = QStringLiteral("OZL-evaluatie jaaroverzicht "); break;
    case 6: title = QStringLiteral("OMD-evaluatie jaaroverzicht "); break;
    case 1: title = QStringLiteral("Contract-evaluatie jaaroverzicht "); break;
    default: return Outcome::Nothing;
    }
    // ClientFilter is handed FilterStr, which the query appends, so this call must come before the
    // SQL is built.
    SetTitle(title + QString::number(jaar) + ClientFilter(product, filter, FilterStr));
    // The year as a range of dates, so the index on the date serves and 31 December is in.
    const QString sql = QStringLiteral("select cl.Ident clIdent, dt.GereedDatum evDatum, ") + ClientNameSql() +
                        QStringLiteral(" clName, mw.Ident mwIdent, mw.Team_Id, ") + EmployeeNameSql(QStringLiteral("mw.")) +
                        QStringLiteral(" longname from clienten cl join ") + dBase +
                        QStringLiteral(" zp on cl.Ident=zp.Client_Id left join medewerkers mw on mw.Ident=zp.Verantw1_Id"
                                       " join dossier_taken dt on dt.Client_Id=zp.Client_Id and dt.Product=:P and dt.Cat=2"
                                       " where dt.Gereed=1 and dt.GereedDatum>=:Van and dt.GereedDatum<:Tot") +
                        RegioClause(QStringLiteral("cl.Regio_Id")) + FilterStr +
                        QStringLiteral(" order by cl.AchterNaam, cl.Ident, dt.GereedDatum, dt.Ident");
    // For jaar 2023 the bounds are 1 January 2023 and 1 January 2024, the latter excluded. Sorting
    // on cl.Ident after the surname keeps namesakes apart, which the name suppression in the
    // detail band relies on. The left join keeps clients without a responsible employee.
    if (!OpenReport(sql, {{QStringLiteral("P"), product}, {QStringLiteral("Van"), QDate(jaar, 1, 1)}, {QStringLiteral("Tot"), QDate(jaar + 1, 1, 1)}}))
        return Outcome::Nothing;
    SetFooterAndRegion();
    return Outcome::Show;
}

void TFEvalJaarRep::Print(int filter, int product, int jaar) {
    RunPrint([&] { return Prepare(filter, product, jaar); });
}
