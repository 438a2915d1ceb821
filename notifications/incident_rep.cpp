// TFIncidentRep: the report of one client incident.
#include "notifications/incident_rep.h"

#include "notifications/edit_incident.h"
#include "platform/db/query.h"

using namespace repform;

namespace {

// Builds and prints a report of one client incident, its texts and its notes. The constructor lays
// out bands with empty, named labels once, and the BeforePrint callbacks look those labels up by
// name and fill them from the current row just before a band prints. The query gives one row per
// note with the incident's columns repeated, so the title and its text bands can read the incident
// from whichever row is current, while the detail band prints the row's note. Print hands Prepare
// to RunPrint, and Prepare opens the data from which the pages are generated.
const QString kIrIncidentTitle = QStringLiteral("Melding Incident Cliënt (MIC)");

// A caption and its value side by side; the value's label is named name.
void IrPair(report::Band& band, double left, double top, double captionWidth, double valueWidth, const QString& caption,
          const QString& name) {
    band.AddLabel({left, top, captionWidth, 5}, caption).SetFont(kCaption);
    // Left empty here; the name is the key by which BeforePrint finds the label, so it must match
    // the one used there.
    band.AddLabel({left + captionWidth, top, valueWidth, 5}, QString(), name).SetFont(kLine);
}

// A child band with a caption over a multi-line text, printed only when the text is not empty.
void IrTextBand(report::Report& r, report::Band& parent, const QString& caption, const QString& field,
              const QString& name) {
    // Each decides by its own text: an empty one before it does not hide it.
    report::Band& band = r.AddChild(parent, 12, name);
    band.SetFollowsParent(false);
    band.AddLabel({0, 1, 60, 5}, caption).SetFont(kCaption);
    report::Memo& memo = band.AddMemo({0, 6, r.ContentWidth(), 5}, QString(), name + QStringLiteral("Text"));
    memo.SetFont(kLine);
    // Runs after IrTextBand has returned, hence the copies of field and name; r is held by
    // reference and must outlive the band.
    band.BeforePrint = [&r, field, name](report::Band& b, bool& print) {
        const QString text = r.CurrentRow().AsString(field).trimmed();
        // Trimming serves the test only: a text of spaces or blank lines hides the band, other
        // text prints with its own spacing.
        print = !text.isEmpty();
        b.ItemAs<report::Memo>(name + QStringLiteral("Text")).SetText(r.CurrentRow().AsString(field));
    };
}

}  // namespace

TFIncidentRep::TFIncidentRep() : TFRepForm("TFIncidentRep", QPageLayout::Portrait) {
    report::Report& r = QuickRep1();
    r.SetPrintIfEmpty(true);
    // Its page header prints on every page, also in the CSV export.
    r.SetCsvPageHeaderEveryPage(true);
    AddPageHeader({}, false);
    const double w = Width();
    const double half = w / 2;
    report::Band& title = r.AddBand(report::BandType::Title, 34, QStringLiteral("QRBandTitle"));
    // Left values end 2 short of the middle (32 + half - 34), right values end at the full width
    // (half + 36 + half - 36). With a width of 180 that is 88 and 180, with the right column
    // starting at 90.
    IrPair(title, 0, 2, 32, half - 34, QStringLiteral("Cliënt naam: "), QStringLiteral("QRclName"));
    IrPair(title, 0, 8, 32, half - 34, QStringLiteral("Gemeld door: "), QStringLiteral("QRLongName"));
    IrPair(title, 0, 14, 32, half - 34, QStringLiteral("MIC manager:"), QStringLiteral("QRManager"));
    IrPair(title, 0, 20, 32, half - 34, QStringLiteral("Locatie: "), QStringLiteral("QRLocatie"));
    IrPair(title, 0, 26, 32, half - 34, QStringLiteral("Soort: "), QStringLiteral("QRSoort"));
    IrPair(title, half, 2, 36, half - 36, QStringLiteral("Gereed: "), QStringLiteral("QRGereed"));
    IrPair(title, half, 8, 36, half - 36, QStringLiteral("Datum/tijd: "), QStringLiteral("QRDatumTijd"));
    IrPair(title, half, 14, 36, half - 36, QStringLiteral("MIC afhandelaar:"), QStringLiteral("QRAfhandelaar"));
    IrPair(title, half, 20, 36, half - 36, QStringLiteral("Plaats: "), QStringLiteral("QRPlaats"));
    IrPair(title, half, 26, 36, half - 36, QStringLiteral("Ernst:"), QStringLiteral("QRErnst"));
    title.BeforePrint = [this](report::Band& b, bool& print) {
        print = true;
        const report::RowRef row = QuickRep1().CurrentRow();
        // Manager and handler are not read from the incident's row; they are looked up through the
        // reporter, so the report names whoever MicOf gives when it prints.
        const incident::MicResponsible m = incident::MicOf(row.AsInteger(QStringLiteral("Medw_Id")));
        const auto set = [&b](const char* name, const QString& text) {
            b.ItemAs<report::Label>(QLatin1String(name)).SetCaption(text);
        };
        set("QRclName", row.AsString(QStringLiteral("clName")));
        set("QRLongName", row.AsString(QStringLiteral("LongName")));
        set("QRManager", incident::MedwName(m.manager));
        set("QRLocatie", row.AsString(QStringLiteral("Locatie")));
        set("QRSoort", incident::SoortText(row.AsInteger(QStringLiteral("Soort"))));
        set("QRGereed", row.AsString(QStringLiteral("GereedStr")));
        set("QRDatumTijd", Dmy(row.Value(QStringLiteral("Datum")).toDate()) + QLatin1Char(' ') +
                               row.Value(QStringLiteral("Tijd")).toTime().toString(QStringLiteral("hh:mm")));
        set("QRAfhandelaar", incident::MedwName(m.handler));
        set("QRPlaats", row.AsString(QStringLiteral("Plaats")));
        set("QRErnst", incident::ErnstText(row.AsInteger(QStringLiteral("Ernst"))));
    };
    IrTextBand(r, title, QStringLiteral("Omschrijving:"), QStringLiteral("Oms"), QStringLiteral("ChildOms"));
    IrTextBand(r, title, QStringLiteral("Betrokkenen:"), QStringLiteral("Betrokkenen"), QStringLiteral("ChildBetrokkenen"));
    IrTextBand(r, title, QStringLiteral("Verbetervoorstel:"), QStringLiteral("Verbetering"), QStringLiteral("ChildVerbetering"));

    report::Band& note = r.AddBand(report::BandType::Detail, 18, QStringLiteral("QRBandNote"));
    IrPair(note, 0, 1, 30, 40, QStringLiteral("Datum / Tijd: "), QStringLiteral("QRLogDatum"));
    // 72 + 58 = 130, so the value takes what is left of the width.
    IrPair(note, 72, 1, 58, w - 130, QStringLiteral("Incident manager/afhandelaar: "), QStringLiteral("QRManName"));
    note.AddLabel({0, 7, 40, 5}, QStringLiteral("Aantekening:")).SetFont(kCaption);
    note.AddMemo({0, 12, w, 5}, QString(), QStringLiteral("QRLogOms")).SetFont(kLine);
    note.BeforePrint = [this](report::Band& b, bool& print) {
        const report::RowRef row = QuickRep1().CurrentRow();
        // An incident without notes still gives one row from the left join, with LogIdent 0; this
        // keeps an empty note off the page.
        print = row.AsInteger(QStringLiteral("LogIdent")) > 0;
        if (!print) return;
        b.ItemAs<report::Label>(QStringLiteral("QRLogDatum"))
            .SetCaption(Dmy(row.Value(QStringLiteral("Log_Datum")).toDate()) + QLatin1Char(' ') +
                        row.Value(QStringLiteral("Log_Tijd")).toTime().toString(QStringLiteral("hh:mm")));
        b.ItemAs<report::Label>(QStringLiteral("QRManName")).SetCaption(row.AsString(QStringLiteral("ManName")));
        b.ItemAs<report::Memo>(QStringLiteral("QRLogOms")).SetText(row.AsString(QStringLiteral("Log_Oms")));
    };
    report::Band& acties = r.AddChild(note, 12, QStringLiteral("ChildActies"));
    acties.SetFollowsParent(true);
    acties.AddLabel({0, 1, 40, 5}, QStringLiteral("Acties:")).SetFont(kCaption);
    acties.AddMemo({0, 6, w, 5}, QString(), QStringLiteral("QRLogActies")).SetFont(kLine);
    // Tests the note's number again and not its text, unlike the text bands under the title: the
    // caption also prints for a note without actions.
    acties.BeforePrint = [this](report::Band& b, bool& print) {
        const report::RowRef row = QuickRep1().CurrentRow();
        print = row.AsInteger(QStringLiteral("LogIdent")) > 0;
        b.ItemAs<report::Memo>(QStringLiteral("QRLogActies")).SetText(row.AsString(QStringLiteral("Log_Acties")));
    };
    AddFooter();
}

// The name expressions go into %1 to %3 in one arg call, so a percent sign inside one of them is
// not taken for a placeholder; date_format's %d, %m and %Y are no placeholders of arg and stay as
// they are. A completed incident gives a GereedStr such as "Ja (31-03-2025)", an open one "Nee".
QString TFIncidentRep::BuildQuery() {
    return QStringLiteral("select i.*, %1 as clName, %2 as LongName, if(i.Gereed=0, 'Nee', concat('Ja (', "
                          "date_format(i.GereedDate, '%d-%m-%Y'), ')')) as GereedStr, coalesce(l.Ident, 0) as LogIdent, "
                          "l.Log_Datum, l.Log_Tijd, l.Manager_Id, l.Log_Oms, l.Log_Acties, %3 as ManName "
                          "from incident i left join clienten cl on cl.Ident=i.Client_Id "
                          "left join medewerkers m on m.Ident=i.Medw_Id "
                          "left join incident_log l on l.Inc_Id=i.Ident "
                          "left join medewerkers a on a.Ident=l.Manager_Id where i.Ident=:I")
        .arg(ClientNameSql(), incident::MedwNameSql(QStringLiteral("m.")), incident::MedwNameSql(QStringLiteral("a.")));
}

TFRepForm::Outcome TFIncidentRep::Prepare(int IncId) {
    SetTitle(kIrIncidentTitle);
    OpenReport(BuildQuery(), {{QStringLiteral("I"), IncId}});
    SetFooterAndRegion();
    return Outcome::Show;
}

void TFIncidentRep::Print(int IncId) {
    RunPrint([&] { return Prepare(IncId); });
}
