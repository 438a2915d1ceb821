// TFBibRep: the printed overview of one library's documents, by section and subject.
#include "documents/library/bib_rep.h"

#include "core/data/data_module.h"
#include "core/data/settings.h"
#include "platform/db/query.h"
#include "platform/report/band.h"
#include "platform/report/items.h"
#include "platform/report/standard_bands.h"
#include "platform/ui/format.h"

#include <exception>

// Builds the report layout once and fills it from one query for each overview. The constructor
// creates the bands and keeps pointers to the labels that change; Open runs the query and sets the
// titles, and the detail handler writes the captions row by row while the report prints. Print
// joins these steps: Open, the preview when there are rows, then Close. SectieId and CatId carry
// the last printed group from one row to the next, so the handler depends on the sort order that
// Open asks for.
TFBibRep::TFBibRep() : report_(std::make_unique<report::Report>()) {
    using namespace report;
    QRep = new db::Query;
    QRep->SetReadOnly(true);
    Report& r = *report_;
    r.SetOrientation(QPageLayout::Landscape);
    r.SetMargins(12, 12, 12, 12);
    r.SetDataSet(QRep);
    const double w = r.ContentWidth();
    const Font text{QStringLiteral("Calibri"), 10};
    const Font bold = text.Bold();
    // Columns: section, subject, document, date.
    const double xSectie = 0, xCat = w * 0.22, xDoc = w * 0.44, xDatum = w - 28;

    Band& header = r.AddBand(BandType::PageHeader, 20, QStringLiteral("PageHeaderBand1"));
    QRTitle = &header.AddLabel({0, 0, w, 8}, QString(), QStringLiteral("QRTitle"));
    QRTitle->SetFont({QStringLiteral("Calibri"), 14, true});
    header.AddBox({0, 12, w, 6}, HeaderShade(), QStringLiteral("QRShapeHeader"));
    header.AddLabel({xSectie + 1, 13, xCat - xSectie - 2, 4}, QStringLiteral("Sectie"), QStringLiteral("QRLSectie"))
        .SetFont(bold);
    header.AddLabel({xCat, 13, xDoc - xCat - 2, 4}, QStringLiteral("Onderwerp"), QStringLiteral("QRLCat")).SetFont(bold);
    header.AddLabel({xDoc, 13, xDatum - xDoc - 2, 4}, QStringLiteral("Document"), QStringLiteral("QRLDoc"))
        .SetFont(bold);
    QRLDatum = &header.AddLabel({xDatum, 13, 28, 4}, QStringLiteral("Ingeboekt"), QStringLiteral("QRLDatum"));
    QRLDatum->SetFont(bold);

    Band& detail = r.AddBand(BandType::Detail, 5, QStringLiteral("DetailBand1"));
    QRSectie = &detail.AddLabel({xSectie + 1, 0.5, xCat - xSectie - 2, 4}, QString(), QStringLiteral("QRSectie"));
    QRCat = &detail.AddLabel({xCat, 0.5, xDoc - xCat - 2, 4}, QString(), QStringLiteral("QRCat"));
    QRDocName = &detail.AddLabel({xDoc, 0.5, xDatum - xDoc - 2, 4}, QString(), QStringLiteral("QRDocName"));
    QRDatum = &detail.AddLabel({xDatum, 0.5, 28, 4}, QString(), QStringLiteral("QRDatum"));
    for (Label* l : {QRSectie, QRCat, QRDocName, QRDatum}) l->SetFont(text);
    detail.BeforePrint = [this](Band& band, bool&) {
        const RowRef row = band.Owner().CurrentRow();
        const int sectie = row.AsInteger(QStringLiteral("Sectie_Id"));
        const int cat = row.AsInteger(QStringLiteral("Cat_Id"));
        // Names print on the first row of their section and subject only.
        QRSectie->SetCaption(sectie != SectieId ? row.AsString(QStringLiteral("SectieNaam")) : QString());
        QRCat->SetCaption(sectie != SectieId || cat != CatId ? row.AsString(QStringLiteral("Cat")) : QString());
        // Stored after both captions are set, because the subject test above still needs the
        // section of the previous row.
        SectieId = sectie;
        CatId = cat;
        QRDocName->SetCaption(row.AsString(QStringLiteral("DocName")));
        const bool revisie = row.AsInteger(QStringLiteral("Revisie")) == 1;
        // Must follow the same Revisie flag as the column heading set in Open; a missing date
        // prints as blank.
        const QDate date = row.Value(revisie ? QStringLiteral("RevDatum") : QStringLiteral("Datum")).toDate();
        QRDatum->SetCaption(date.isValid() ? ui::FormatDateTime(QStringLiteral("dd-mm-yyyy"), date) : QString());
    };
    // Runs at the start of the report, so a repeated run prints the names on its first row again
    // instead of comparing with the last row of the run before.
    r.BeforePrint = [this](Report&) {
        SectieId = -1;
        CatId = -1;
    };

    LFooter = AddStandardPageFooter(r, QString(), QString()).footer;
}

TFBibRep::~TFBibRep() {
    // report_ is destroyed after this body, so it has to let go of the query before the query is
    // deleted.
    report_->SetDataSet(nullptr);
    delete QRep;
}

bool TFBibRep::Open(int BibId, int Source, int Master, int MasterId, const QString& Titel) {
    if (!FData) return false;
    QRep->SetConnection(&FData->DBConnection);
    // The condition on b.Ident drops the rows where the left joins found no library, so a document
    // without a subject or section does not appear.
    QString sql = QStringLiteral(
        "Select b.BibNaam, b.Revisie, s.SectieNaam, s.Ident as Sectie_Id, c.Ident as Cat_Id, c.Cat, "
        "d.Ident as Doc_Id, d.Medw_Id, d.DocName, d.RevDatum, d.Datum "
        "from documenten d left join bib_cat c on c.Ident = d.Cat left join bib_sectie s on s.Ident = c.Sectie_Id "
        "left join bib b on b.Ident = s.Bib_Id "
        "where d.Deleted = 0 and b.Ident = :Bib and d.Source = :Source");
    db::Params params{{QStringLiteral("Bib"), BibId}, {QStringLiteral("Source"), Source}};
    // With Master 0 the owner is left out of the condition, and documents of the library are
    // listed whoever owns them.
    if (Master != 0) {
        sql += QStringLiteral(" and d.MasterType = :Master and d.MasterId = :MasterId");
        params.append({QStringLiteral("Master"), Master});
        params.append({QStringLiteral("MasterId"), MasterId});
    }
    // Sorting by section and then subject keeps equal names together; the detail handler can leave
    // out repeats only because of this.
    sql += QStringLiteral(" order by b.BibNaam, s.SectieNaam, c.Cat, d.DocName");
    if (!FData->SetSQL(*QRep, sql, params) || QRep->IsEmpty()) {
        QRep->Close();
        return false;
    }
    QRTitle->SetCaption(Titel);
    report_->SetTitle(Titel);
    QRep->First();
    // The rows belong to one library, so the flag of the first row settles the heading for the
    // whole report.
    QRLDatum->SetCaption(QRep->FieldByName(QStringLiteral("Revisie")).AsInteger() == 1 ? QStringLiteral("Rev. datum")
                                                                                         : QStringLiteral("Ingeboekt"));
    LFooter->SetCaption(FSettings ? FSettings->Footer() : QString());
    return true;
}

void TFBibRep::Close() { QRep->Close(); }

void TFBibRep::Print(int BibId, int Source, int Master, int MasterId, const QString& Titel) {
    try {
        if (Open(BibId, Source, Master, MasterId, Titel)) report_->Preview();
    } catch (const std::exception&) {
        // A failed overview leaves nothing to repair.
    }
    // Stands after the handler so that the query is closed on success, without rows and after an
    // exception alike.
    Close();
}
