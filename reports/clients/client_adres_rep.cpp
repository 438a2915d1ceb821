// TFClientAdresRep: "Adressenlijst".
#include "reports/clients/client_adres_rep.h"

#include "platform/db/query.h"
#include "reports/clients/client_lists_sql.h"

using namespace repform;

// cols_ drives both bands: header and detail are built from the same captions, item names and
// positions, so headings stay above their values. Each column starts after the one before it ends,
// such as 2 + 66 = 68 before 70.
TFClientAdresRep::TFClientAdresRep() : TFRepForm("TFClientAdresRep", QPageLayout::Landscape) {
    cols_ = {{QStringLiteral("Achternaam"), QStringLiteral("QRclName"), 2, 66},
             {QStringLiteral("Adres"), QStringLiteral("QRAdres"), 70, 60},
             {QStringLiteral("Postcode"), QStringLiteral("QRPostcode"), 132, 20},
             {QStringLiteral("Woonplaats"), QStringLiteral("QRWoonplaats"), 154, 40},
             {QStringLiteral("Telefoon"), QStringLiteral("QRTelefoon"), 196, 28},
             {QStringLiteral("E-mail"), QStringLiteral("QREmail"), 226, 51}};
    AddPageHeader(cols_, false);
    report::Band& detail = AddDetail(cols_);
    detail.BeforePrint = [this](report::Band& band, bool&) {
        const report::RowRef row = QuickRep1().CurrentRow();
        // Values go by position: their order must follow cols_, and each field read here must be
        // in the select of BuildQuery.
        Fill(band, cols_,
             {row.AsString(QStringLiteral("clName")),
              Address(row.AsString(QStringLiteral("Straatnaam")), row.AsString(QStringLiteral("HuisNr")),
                      row.AsString(QStringLiteral("HuisNrToev"))),
              row.AsString(QStringLiteral("PostCode")), row.AsString(QStringLiteral("Woonplaats")),
              row.AsString(QStringLiteral("Tel")), row.AsString(QStringLiteral("eMail"))});
    };
    AddFooter();
}

// The 1=1 gives the fragment from VisibleClients a where clause to follow. Ident breaks the tie
// between clients of the same name, which keeps their order fixed.
QString TFClientAdresRep::BuildQuery(const QString& filterStr) {
    return QStringLiteral("select cl.Ident, ") + ClientNameSql() +
           QStringLiteral(" clName, cl.Straatnaam, cl.HuisNr, cl.HuisNrToev, cl.PostCode, cl.Woonplaats, cl.Tel, cl.eMail"
                          " from clienten cl where 1=1") +
           clientlists::VisibleClients(filterStr, true) + QStringLiteral(" order by clName, cl.Ident");
}

TFRepForm::Outcome TFClientAdresRep::Prepare(int filter) {
    clFilter = filter;
    // Goes first: the title takes the suffix, and BuildQuery takes the FilterStr handed over here.
    const QString suffix = ClientFilter2(clFilter, FilterStr);
    SetTitle(QStringLiteral("Adressenlijst") + suffix);
    SetFooterAndRegion();
    OpenReport(BuildQuery(FilterStr));
    return Outcome::Show;
}

void TFClientAdresRep::Print(int filter) {
    RunPrint([&] { return Prepare(filter); });
}
