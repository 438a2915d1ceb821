// TFWMOIndDeclRep: the declaration lines of an indication on the report engine.
#include "declarations/reports/wmo_ind_decl_rep.h"

#include "core/procs/com_proc.h"
#include "core/data/data_module.h"
#include "core/data/enum.h"
#include "core/data/mess.h"
#include "core/procs/select_regio.h"
#include "core/data/settings.h"
#include "messaging/obj_wmo.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/report/report.h"
#include "platform/ui/format.h"
#include "reports/clients/rep_form.h"

namespace {

using namespace report;

// These fonts and formats are shared by the whole layout. Plain is the report's default, so a
// label without its own SetFont prints in it.
const Font kWmoIndDeclRepPlain{QStringLiteral("Arial"), 9};
const Font kWmoIndDeclRepBold{QStringLiteral("Arial"), 9, true};
const Font kWmoIndDeclRepTitle{QStringLiteral("Arial"), 12, true};
const QString kMoney = QStringLiteral("#,##0.00");

// The detail columns: caption, left, width, right-aligned.
struct WmoIndDeclRepColumn {
    // Left and width use the same unit as the bands. The last column ends at 221 + 35 = 256, which
    // is also where the rules under the headings and above the total end.
    const char* caption;
    double left, width;
    bool right;
};
const WmoIndDeclRepColumn kColumns[] = {
    {"Decl. status", 0, 30, false}, {"RefNr.", 32, 35, false},   {"Begindatum", 69, 25, false},
    {"Einddatum", 96, 25, false},   {"Aantal", 123, 25, true},   {"Eenheid", 152, 35, false},
    {"Tarief", 189, 30, true},      {"Bedrag", 221, 35, true},
};
// Parallel to kColumns: the detail loop runs over kColumns and takes the name at the same index,
// so a column added there needs a name here in the same position. The detail's BeforePrint finds
// its labels by these names.
const char* const kDetailNames[] = {"QRStatus", "QRRefNr", "QRBegin", "QREnd", "QRAantal", "QREh", "QRTarief", "QRBedrag"};

// The indication's header: caption and the item that shows the value.
struct HeadItem {
    const char* caption;
    const char* name;
};
// Build fills these items by name, so a name changed here must change there too. The order sets
// only the place in the header, four to a row.
const HeadItem kWmoIndDeclRepHead[] = {
    {"Ref.nr.", "QRIdent"},          {"Bericht-Status", "QRtwStr"},      {"Toewijzing", "QRToewijzing"},
    {"Prod. code", "QRProdCode"},    {"Ondersteuning", "QROndersteuning"}, {"Begindatum", "QRIndBegin"},
    {"Einddatum ", "QRIndEnd"},      {"Volume", "QRVolume"},             {"Eenheid", "QRIndEh"},
    {"Frequentie", "QRFreq"},        {"Looptijd vol.", "QRAantalInd"},
};

// Builds the SQL that turns a stored enum number into its text. MySQL's elt counts from 1 and the
// enum from 0, hence the + 1: value 0 takes the first text of the list. An empty list would leave
// elt without texts, which is a syntax error, so the expression becomes an empty string literal
// instead.
QString Elt(const QString& column, EnumTable table) {
    if (!FEnum) FEnum = new TFEnum;
    const QString list = FEnum->GetEltStr(table);
    return list.isEmpty() ? QStringLiteral("''") : QStringLiteral("elt(%1 + 1, %2)").arg(column, list);
}

// Credited and credit lines show with the sign reversed.
QString Signed(const RowRef& row, const char* field) {
    // Only the printed text is reversed. A stored 50 on a row with Crediet set shows as -50.00,
    // while the summary still adds the stored 50.
    double v = row.AsFloat(QLatin1String(field));
    if (row.AsInteger(QStringLiteral("Crediet")) != 0) v = -v;
    return ui::FormatFloat(kMoney, v);
}

}  // namespace

// Lays out the bands once, with empty captions. The values come later and by item name: the header
// and footer from Build, the lines from the detail's BeforePrint. The queries exist from here on
// but have no connection or SQL until Build.
TFWMOIndDeclRep::TFWMOIndDeclRep()
    : report_(std::make_unique<Report>()), qInd_(std::make_unique<db::Query>()), qLines_(std::make_unique<db::Query>()) {
    // The public pointers only refer to the queries owned by qInd_ and qLines_. They are valid as
    // long as this object lives and must not be deleted by a user of the class.
    QInd = qInd_.get();
    QLines = qLines_.get();
    Report& r = *report_;
    r.SetOrientation(QPageLayout::Landscape);
    r.SetMargins(15, 10, 15, 10);
    r.SetDefaultFont(kWmoIndDeclRepPlain);
    r.SetDataSet(QLines);

    Band& header = r.AddBand(BandType::PageHeader, 34, QStringLiteral("PageHeaderBand1"));
    header.AddLabel({0, 0, 240, 7}, QString(), QStringLiteral("QRTitle")).SetFont(kWmoIndDeclRepTitle);
    header.AddSysData({245, 1, 20, 5}, SysDataKind::PageOfPages, QStringLiteral("Pagina "), QStringLiteral("QRPagina"));
    // Item 5, for example, comes in column 1 of row 1: left 66, top 15. The eleven items fill rows
    // at 9, 15 and 21, so the last ends at 26, within the band's height of 34; a fourth row at 27
    // would still fit, a fifth would not.
    for (int i = 0; i < int(std::size(kWmoIndDeclRepHead)); ++i) {
        const double left = (i % 4) * 66.0;
        const double top = 9.0 + (i / 4) * 6.0;
        header.AddLabel({left, top, 26, 5}, QString::fromUtf8(kWmoIndDeclRepHead[i].caption), QStringLiteral("QRL%1").arg(i)).SetFont(kWmoIndDeclRepBold);
        // The value starts 27 after its caption and is 38 wide, which uses 65 of the 66 between
        // two columns.
        header.AddLabel({left + 27, top, 38, 5}, QString(), QLatin1String(kWmoIndDeclRepHead[i].name));
    }

    Band& columns = r.AddBand(BandType::ColumnHeader, 7, QStringLiteral("ColumnHeaderBand1"));
    for (int i = 0; i < int(std::size(kColumns)); ++i) {
        const WmoIndDeclRepColumn& c = kColumns[i];
        Label& l = columns.AddLabel({c.left, 1, c.width, 5}, QString::fromUtf8(c.caption), QStringLiteral("QRC%1").arg(i));
        l.SetFont(kWmoIndDeclRepBold);
        if (c.right) l.SetAlignment(Qt::AlignRight);
    }
    columns.AddHorizontalLine(0, 6.5, 256);

    Band& detail = r.AddBand(BandType::Detail, 5, QStringLiteral("DetailBand1"));
    for (int i = 0; i < int(std::size(kColumns)); ++i) {
        const WmoIndDeclRepColumn& c = kColumns[i];
        Label& l = detail.AddLabel({c.left, 0, c.width, 5}, QString(), QLatin1String(kDetailNames[i]));
        if (c.right) l.SetAlignment(Qt::AlignRight);
    }
    // Runs for a row before its band is printed and writes the formatted values into the labels.
    // The print flag is left alone, so this handler suppresses no line.
    detail.BeforePrint = [this](Band& band, bool&) {
        const RowRef row = band.Owner().CurrentRow();
        // The name must be one of kDetailNames, as the label is looked up in the band by it.
        auto set = [&](const char* name, const QString& text) { band.ItemAs<Label>(QLatin1String(name)).SetCaption(text); };
        auto date = [&](const char* f) {
            return ui::FormatDateTime(QStringLiteral("dd-mm-yyyy"), row.Value(QLatin1String(f)).toDateTime());
        };
        set("QRStatus", TFObj_WMO::GetDeclStatus(row.AsInteger(QStringLiteral("WMOStatus"))));
        set("QRRefNr", row.AsString(QStringLiteral("WMORef")) + QStringLiteral(" / ") + row.AsString(QStringLiteral("Ident")));
        set("QRBegin", date("BeginDate"));
        set("QREnd", date("EndDate"));
        set("QRAantal", ui::FormatFloat(kMoney, row.AsFloat(QStringLiteral("ProdAantal"))));
        set("QREh", row.AsString(QStringLiteral("EhStr")));
        set("QRTarief", Signed(row, "Tarief"));
        set("QRBedrag", Signed(row, "FactuurBedrag"));
    };

    // The total adds the stored amounts, so a credit and the line it credits add up to 0.
    Total& total = r.AddTotal(TotalKind::Sum, QStringLiteral("FactuurBedrag"), QStringLiteral("TotBedrag"));
    // The rule, caption and total stand under the Tarief and Bedrag columns; the total has the
    // same left and width as Bedrag (221, 35), so the figures line up.
    Band& summary = r.AddBand(BandType::Summary, 8, QStringLiteral("SummaryBand1"));
    summary.AddHorizontalLine(189, 0.5, 67);
    summary.AddLabel({189, 2, 30, 5}, QStringLiteral("Totaal:"), QStringLiteral("QRTotaal")).SetFont(kWmoIndDeclRepBold);
    summary.AddTotalField({221, 2, 35, 5}, total, kMoney, QStringLiteral("QRTotBedrag")).SetAlignment(Qt::AlignRight);

    // Region and footer text are filled by Build; the date is supplied by the report engine.
    Band& footer = r.AddBand(BandType::PageFooter, 8, QStringLiteral("PageFooterBand1"));
    footer.AddLabel({0, 1, 80, 5}, QString(), QStringLiteral("QRRegio"));
    footer.AddLabel({85, 1, 100, 5}, QString(), QStringLiteral("QRFooter"));
    footer.AddSysData({216, 1, 40, 5}, SysDataKind::Date, QStringLiteral("Datum: "), QStringLiteral("QRDatum"));
}

TFWMOIndDeclRep::~TFWMOIndDeclRep() = default;

// Returns false in three cases: there is no data module, a statement did not open, or one of the
// results is empty. Only the last shows a message from here, and the caller can't tell the cases
// apart by the result.
bool TFWMOIndDeclRep::Build(int IndId) {
    if (!FData) return false;
    QInd->SetConnection(&FData->DBConnection);
    QLines->SetConnection(&FData->DBConnection);
    // The region object is shared and made on first use. Init comes before RegioFilter below and
    // before the region caption at the end, which both ask it for the selection.
    if (!FObj_Regio) FObj_Regio = new TFObj_Regio;
    FObj_Regio->Init();
    const db::Params id{{QStringLiteral("I"), IndId}};
    // An empty result is no failure here: it gets the information below.
    FData->SetSQL(*QLines,
                       QStringLiteral("Select reg.*, wmo.Ident WMORef, wmo.Status WMOStatus, %1 as EhStr "
                                      "from wmoreg reg left join wmo on wmo.Ident = reg.WMO_Id "
                                      "where reg.Ind_Id = :I and reg.Error = 0")
                               .arg(Elt(QStringLiteral("reg.Eenheid"), Enum_Eenheid)) +
                           FObj_Regio->RegioFilter(QStringLiteral("wmo.Regio_Id")) + QStringLiteral(" order by reg.BeginDate"),
                       id);
    // Volume2 is the volume as it is printed: with Eh 83 a stored 1250 becomes 12.5, with another
    // unit it stays 1250. The four texts go into one arg call, which replaces the markers in a
    // single pass, so a percent sign inside an inserted list is not taken for a marker.
    FData->SetSQL(*QInd,
                       QStringLiteral("select i.*, %1 as Uren, %2 as twStr, %3 as EhStr, %4 as FreqStr, "
                                      "if(i.Eh = 83, i.Volume / 100, i.Volume) as Volume2 from indhistory i where i.Ident = :I")
                           .arg(TFCvsComProc::DBHrsToTime(QStringLiteral("i.BudgetUren")), Elt(QStringLiteral("i.twStatus"), Enum_twStatus),
                                Elt(QStringLiteral("i.Eh"), Enum_Eenheid), Elt(QStringLiteral("i.Frequentie"), Enum_Frequentie)),
                       id);
    // Must come before the test for emptiness: a statement that failed to open is not the same as
    // an indication without lines, and should not get that message.
    if (!QLines->Active() || !QInd->Active()) return false;
    // The message also appears when lines were found but the indication has no row in indhistory,
    // because the header could not be filled then.
    if (QLines->IsEmpty() || QInd->IsEmpty()) {
        FMess->Message(QStringLiteral("Geen declaraties gevonden voor deze indicatie?"), 2);
        return false;
    }
    Report& r = *report_;
    auto set = [&](const char* name, const QString& text) { r.ItemAs<Label>(QLatin1String(name)).SetCaption(text); };
    auto text = [&](const char* f) { return QInd->FieldByName(QLatin1String(f)).AsString(); };
    auto date = [&](const char* f) {
        return ui::FormatDateTime(QStringLiteral("dd-mm-yyyy"), QInd->FieldByName(QLatin1String(f)).AsDate());
    };
    // Made on first use and kept for later callers, like the region object above.
    if (!FCvsComProc) FCvsComProc = new TFCvsComProc;
    // The same text serves as the report's title and as the heading on the page.
    const QString title = QStringLiteral("Declaratie overzicht van indicatie ref. ") + QString::number(IndId) +
                          QStringLiteral(", Cliënt ") +
                          FCvsComProc->GetClientName(QInd->FieldByName(QStringLiteral("Client_Id")).AsInteger());
    r.SetTitle(title);
    set("QRTitle", title);
    set("QRIdent", text("Ident"));
    set("QRtwStr", text("twStr"));
    set("QRToewijzing", text("ToewijzingNummer"));
    set("QRProdCode", text("ProdCode"));
    set("QROndersteuning", text("Ondersteuning"));
    set("QRIndBegin", date("BeginDate"));
    set("QRIndEnd", date("EndDate"));
    set("QRVolume", ui::FormatFloat(QStringLiteral("#,##0.00"), QInd->FieldByName(QStringLiteral("Volume2")).AsFloat()));
    set("QRIndEh", text("EhStr"));
    set("QRFreq", text("FreqStr"));
    set("QRAantalInd", ui::FormatFloat(QStringLiteral("#,##0"), QInd->FieldByName(QStringLiteral("Aantal")).AsFloat()));
    set("QRRegio", FObj_Regio->RegiosExists() ? FObj_Regio->GetRegioLong() : QString());
    set("QRFooter", FSettings ? FSettings->Footer() : QString());
    // Both queries stay open on success, because the report reads its rows from QLines while it
    // runs.
    return true;
}

QString TFWMOIndDeclRep::NotPrinted() { return repform::NotPrinted(); }

void TFWMOIndDeclRep::Print(int IndId) {
    // Build runs as a callback inside GuardedPrint, so that a failure while opening the data falls
    // under the same handling as one while printing. A false from Build becomes Nothing, and no
    // preview follows.
    repform::GuardedPrint(QStringLiteral("TFWMOIndDeclRep.Print"), *report_,
                          [&] { return Build(IndId) ? repform::Outcome::Show : repform::Outcome::Nothing; }, NotPrinted());
    // Closed only after GuardedPrint has returned, as the detail band needs the rows until then.
    // Closing also covers the case where Build opened the queries and found nothing.
    QLines->Close();
    QInd->Close();
}
