// TFTrajectFactRep: the invoice overview of a trajectory on the report engine.
#include "indications/traject_fact_rep.h"

#include "core/procs/com_proc.h"
#include "core/data/data_module.h"
#include "core/data/enum.h"
#include "core/data/settings.h"
#include "invoicing/edit_factuur.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/report/report.h"
#include "platform/ui/format.h"
#include "reports/clients/rep_form.h"

#include <exception>

using namespace report;

namespace {

// Lays out a report with a page header, a detail band per invoice, a total and a page footer, and
// fills it from three queries. The constructor fixes the bands and their hooks. Build then reads
// the invoices of one product and trajectory and writes the header captions, and the detail hook
// looks up an invoice's lines while the report runs. The hooks share TotBedrag, which is cleared
// at the start of a run, grows with the detail rows and is shown in the summary. The queries have
// to stay open until the report has run, so Print closes them last.
const Font kTrajectFactRepPlain{QStringLiteral("Arial"), 9};
const Font kTrajectFactRepBold{QStringLiteral("Arial"), 9, true};
const Font kTrajectFactRepTitle{QStringLiteral("Arial"), 14, true};

QString TrajectFactRepNum(db::Currency v) { return v.FormatDutch(2); }
QString TrajectFactRepDmy(const QDate& d) { return ui::FormatDateTime(QStringLiteral("dd-mm-yyyy"), d); }

// Both the heading and the detail label of a column are made from one entry, so a changed left or
// width moves the two together.
struct TrajectFactRepColumn {
    const char* caption;
    // Name of the detail label. The detail hook finds the label by this name, so a renamed item
    // has to be renamed there too.
    const char* item;
    double left, width;
    bool right;
};
// The last column ends at 134 + 56 = 190, the length of the line under the headings. The amount
// column (left 104, width 26) is repeated as plain numbers in the summary band and has to be
// changed there as well.
const TrajectFactRepColumn kTrajectFactRepCols[] = {
    {"Datum", "QRDatum", 0, 20, false},          {"Factuurnr.", "QRFactNum", 22, 28, false},
    {"Periode", "QRPeriode", 52, 50, false},     {"Bedrag (excl.)", "QRBedrag", 104, 26, true},
    {"Ten name van", "QRNaam", 134, 56, false},
};

}  // namespace

TFTrajectFactRep::TFTrajectFactRep()
    : report_(std::make_unique<Report>()),
      qFactuur_(std::make_unique<db::Query>()),
      qFactReg_(std::make_unique<db::Query>()),
      qTraject_(std::make_unique<db::Query>()) {
    // The public pointers only refer to the queries; the unique_ptr members own them, so callers
    // must not delete them.
    QFactuur = qFactuur_.get();
    QFactReg = qFactReg_.get();
    QTraject = qTraject_.get();
    Report& r = *report_;
    r.SetMargins(10, 10, 10, 10);
    r.SetDefaultFont(kTrajectFactRepPlain);
    // QFactuur drives the detail band, one row per invoice. The other two queries are lookups
    // beside it.
    r.SetDataSet(QFactuur);
    // Build also returns true for a trajectory without invoices, so the empty case is left to this
    // setting.
    r.SetPrintIfEmpty(false);

    Band& header = r.AddBand(BandType::PageHeader, 30, QStringLiteral("QRBand1"));
    // Labels with an empty caption here get their text later through their name, so the names have
    // to match the strings used in Build and in the hooks.
    header.AddLabel({0, 0, 190, 8}, QString(), QStringLiteral("QRTitle")).SetFont(kTrajectFactRepTitle);
    header.AddLabel({0, 10, 20, 5}, QString(), QStringLiteral("QRLNaam")).SetFont(kTrajectFactRepBold);
    header.AddLabel({22, 10, 168, 5}, QString(), QStringLiteral("QRNaamKop"));
    header.AddLabel({0, 16, 20, 5}, QStringLiteral("Traject:"), QStringLiteral("QRLTraject")).SetFont(kTrajectFactRepBold);
    header.AddLabel({22, 16, 168, 5}, QString(), QStringLiteral("QRTraject"));
    for (const TrajectFactRepColumn& c : kTrajectFactRepCols) {
        // The heading's name is the item's name with its first two characters replaced: QRDatum
        // gives QRHDatum. This keeps heading and detail names apart.
        Label& l = header.AddLabel({c.left, 23, c.width, 5}, QString::fromUtf8(c.caption),
                                   QStringLiteral("QRH") + QLatin1String(c.item).mid(2));
        l.SetFont(kTrajectFactRepBold);
        if (c.right) l.SetAlignment(Qt::AlignRight);
    }
    header.AddHorizontalLine(0, 29, 190);

    Band& detail = r.AddBand(BandType::Detail, 5, QStringLiteral("BandDetail"));
    for (const TrajectFactRepColumn& c : kTrajectFactRepCols) {
        Label& l = detail.AddLabel({c.left, 0, c.width, 5}, QString(), QLatin1String(c.item));
        if (c.right) l.SetAlignment(Qt::AlignRight);
    }
    // Runs before each detail row is printed and replaces the captions of the same five labels, so
    // nothing of the previous invoice stays behind.
    detail.BeforePrint = [this](Band& band, bool&) {
        const RowRef row = band.Owner().CurrentRow();
        auto set = [&](const char* name, const QString& text) { band.ItemAs<Label>(QLatin1String(name)).SetCaption(text); };
        // The invoice's own lines.
        FData->SetSQL(*QFactReg, QStringLiteral("select * from factreg where Fact_Id = :F order by vlgNr"),
                      {{QStringLiteral("F"), row.AsInteger(QStringLiteral("Ident"))}});
        // The amount is worked out from the lines just read into QFactReg, so that query has to be
        // filled for this invoice first.
        const db::Currency bedrag = TFEditFactuur::BedragEx(*QFactReg);
        // The total adds the amounts themselves, not the texts formatted with two decimals.
        TotBedrag += bedrag;
        set("QRDatum", TrajectFactRepDmy(row.Value(QStringLiteral("FactDate")).toDate()));
        set("QRFactNum", row.AsString(QStringLiteral("FactNum")));
        set("QRPeriode", QStringLiteral("van ") + TrajectFactRepDmy(row.Value(QStringLiteral("DateVan")).toDate()) + QStringLiteral(" t/m ") +
                             TrajectFactRepDmy(row.Value(QStringLiteral("DateTot")).toDate()));
        set("QRBedrag", TrajectFactRepNum(bedrag));
        set("QRNaam", row.AsString(QStringLiteral("Naam")));
    };

    Band& summary = r.AddBand(BandType::Summary, 8, QStringLiteral("QRBand2"));
    summary.AddHorizontalLine(104, 0.5, 26);
    summary.AddLabel({52, 2, 50, 5}, QStringLiteral("Totaal bedrag:"), QStringLiteral("QRLTotaal")).SetFont(kTrajectFactRepBold);
    summary.AddLabel({104, 2, 26, 5}, QString(), QStringLiteral("QRTotaal")).SetAlignment(Qt::AlignRight);
    // The total is known only after the detail rows have been handled, so the caption is set when
    // this band prints and not in Build.
    summary.BeforePrint = [this](Band& band, bool&) { band.ItemAs<Label>(QStringLiteral("QRTotaal")).SetCaption(TrajectFactRepNum(TotBedrag)); };

    Band& footer = r.AddBand(BandType::PageFooter, 8, QStringLiteral("PageFooterBand1"));
    footer.AddLabel({0, 1, 120, 5}, QString(), QStringLiteral("QRFooter"));
    footer.AddSysData({122, 1, 25, 5}, SysDataKind::PageNumber, QStringLiteral("Blz.: "), QStringLiteral("QRBlz"));
    footer.AddSysData({150, 1, 40, 5}, SysDataKind::Date, QStringLiteral("Datum: "), QStringLiteral("QRDatumPrint"))
        .SetAlignment(Qt::AlignRight);

    // Makes a run repeatable. Without the reset a second run over the same invoices would add to
    // the old total, so 100 would become 200, and the cursor would still stand where the first run
    // left it.
    r.BeforePrint = [this](Report&) {
        TotBedrag = {};
        if (QFactuur->Active()) QFactuur->First();
    };
}

// Defined here because the header only forward-declares Report and Query, and unique_ptr needs the
// complete types to delete them.
TFTrajectFactRep::~TFTrajectFactRep() = default;

// Searches the table that belongs to the product for the entry with this number. An unknown number
// or another product gives an empty text. The lambda is generic so that it takes either table.
QString TFTrajectFactRep::KindText(int Product, int Traject) {
    auto find = [Traject](const auto& table) -> QString {
        for (const TEnum& e : table)
            if (e.Enum == Traject) return e.Text.toString();
        return {};
    };
    if (Product == 3) return find(LstUWVTraject);
    if (Product == 5) return find(LstUWVJobTraject);
    return {};
}

// Reads the trajectory's row from the table of its product into QTraject and turns it into
// NameLabel, Name and TrajectLine. Product and TrajectId must have been set before.
bool TFTrajectFactRep::FillHeader() {
    const db::Params id{{QStringLiteral("Id"), TrajectId}};
    // A failed statement and a missing row both count as not found. The helpers below read the
    // current row of QTraject, so they may be called only after this returned true.
    auto read = [&](const char* sql) {
        return FData->SetSQL(*QTraject, QString::fromLatin1(sql), id) && !QTraject->IsEmpty();
    };
    auto s = [this](const char* field) { return QTraject->FieldByName(QLatin1String(field)).AsString(); };
    auto d = [this](const char* field) { return TrajectFactRepDmy(QTraject->FieldByName(QLatin1String(field)).AsDate()); };
    const QString ref = QStringLiteral("Ref.nr.: ") + QString::number(TrajectId) + QStringLiteral("; ");
    auto client = [this] {
        // The shared FCvsComProc is made on first use and stays available afterwards.
        if (!FCvsComProc) FCvsComProc = new TFCvsComProc;
        return FCvsComProc->GetClientName(QTraject->FieldByName(QStringLiteral("Client_Id")).AsInteger());
    };
    NameLabel = QStringLiteral("Cliënt:");
    switch (Product) {
    case 1:
        if (!read("select Ident, Client_Id, Ondersteuning, BeginDate, EndDate from indhistory where Ident = :Id")) return false;
        Name = client();
        TrajectLine = ref + s("Ondersteuning") + QStringLiteral(": van ") + d("BeginDate") + QStringLiteral(" t/m ") + d("EndDate");
        return true;
    case 3:
    // The two products have the same columns in different tables, so only the table name differs.
    case 5: {
        const bool found =
            Product == 3 ? read("select Ident, Client_Id, Beschikking, BeschikkingStart, BeschikkingEind, Traject from "
                                "uwvtraject where Ident = :Id")
                         : read("select Ident, Client_Id, Beschikking, BeschikkingStart, BeschikkingEind, Traject from "
                                "uwvjobtraject where Ident = :Id");
        if (!found) return false;
        Name = client();
        const QString kind = KindText(Product, QTraject->FieldByName(QStringLiteral("Traject")).AsInteger());
        // The dates are read only when Beschikking is 1. Otherwise trajectory 12 of kind K gives
        // "Ref.nr.: 12; K: nog geen beschikking".
        TrajectLine = QTraject->FieldByName(QStringLiteral("Beschikking")).AsInteger() == 1
                          ? ref + kind + QStringLiteral(": beschikking van ") + d("BeschikkingStart") + QStringLiteral(" t/m ") +
                                d("BeschikkingEind")
                          : ref + kind + QStringLiteral(": nog geen beschikking");
        return true;
    }
    case 4:
        // The project's description where the customer database has the column.
        if (!read("select * from ppt where Ident = :Id")) return false;
        NameLabel = QStringLiteral("Project:");
        Name = s("Naam");
        // Naming a missing column in the select would fail the whole statement, hence the select *
        // and the FindField test. Without the column the description is simply left empty.
        TrajectLine = ref + (QTraject->FindField(QStringLiteral("Omschrijving")) ? s("Omschrijving") : QString()) + QStringLiteral(": van ") + d("BeginDatum") + QStringLiteral(" t/m ") + d("EindDatum");
        return true;
    case 7:
        if (!read("select Ident, Client_Id, Omschrijving, BeginDate, EndDate from algtraject where Ident = :Id")) return false;
        Name = client();
        TrajectLine = ref + s("Omschrijving") + QStringLiteral(": van ") + d("BeginDate") + QStringLiteral(" t/m ") + d("EndDate");
        return true;
    default:
        return false;
    }
}

// Stores the choice, reads the invoices and then the header. It returns false without a database,
// after a failed read or when FillHeader finds nothing.
bool TFTrajectFactRep::Build(int aProduct, int aTrajectId) {
    Product = aProduct;
    TrajectId = aTrajectId;
    if (!FData) return false;
    const QString title = QStringLiteral("Contract declaratie-facturen overzicht");
    Report& r = *report_;
    r.SetTitle(title);
    auto set = [&](const char* name, const QString& text) { r.ItemAs<Label>(QLatin1String(name)).SetCaption(text); };
    set("QRTitle", title);
    set("QRFooter", FSettings ? FSettings->Footer() : QString());
    // The constructor does not touch FData, so the queries get their connection here, before the
    // first SetSQL.
    for (db::Query* q : {QFactuur, QFactReg, QTraject}) q->SetConnection(&FData->DBConnection);
    // A failure shows as a raised count, so the count is taken before the statement and compared
    // after it.
    const int fails = FData->FailCount();
    FData->SetSQL(*QFactuur, QStringLiteral("select * from factuur where Product = :P and Traject_Id = :T order by FactDate"),
                  {{QStringLiteral("P"), Product}, {QStringLiteral("T"), TrajectId}});
    if (FData->FailCount() != fails || !QFactuur->Active()) return false;
    // The header captions are written only after this succeeds; on failure the labels keep their
    // earlier text.
    if (!FillHeader()) return false;
    set("QRLNaam", NameLabel);
    set("QRNaamKop", Name);
    set("QRTraject", TrajectLine);
    return true;
}

void TFTrajectFactRep::Close() {
    for (db::Query* q : {QFactuur, QFactReg, QTraject}) q->Close();
}

void TFTrajectFactRep::Print(int aProduct, int aTrajectId) {
    repform::GuardedPrint(QStringLiteral("TFTrajectFactRep.Print"), *report_, [&] {
        return Build(aProduct, aTrajectId) ? repform::Outcome::Show : repform::Outcome::Nothing;
    }, repform::NotMade());
    // Runs whether Build succeeded or not, so queries opened before a failed step are closed too.
    Close();
}
