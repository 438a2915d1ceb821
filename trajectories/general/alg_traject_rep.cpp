// TFAlgTrajectRep: the printed plan and evaluation of a general trajectory.
#include "trajectories/general/alg_traject_rep.h"

#include "core/data/data_module.h"
#include "core/data/icons.h"
#include "core/data/mess.h"
#include "core/data/settings.h"
#include "core/procs/com_proc.h"
#include "documents/records/edit_doc.h"
#include "documents/records/edit_sign.h"
#include "platform/db/currency.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/report/report.h"
#include "trajectories/general/alg_rules.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPixmap>

#include <exception>

namespace {

using namespace report;

const Font kAlgRepPlain{QStringLiteral("Calibri"), 10};
const Font kAlgRepBold{QStringLiteral("Calibri"), 10, true};
const QColor kAlgRepBar(0xE4, 0xF1, 0xFC);
constexpr double kAlgRepWidth = 190;  // A4 less two margins of 10 mm
// The signature pictures: 300 by 100 pixels on screen.
constexpr double kAlgRepSignW = 79, kAlgRepSignH = 26.5;

// An invalid date and the database's "no date" value both print as nothing.
QString AlgRepDmy(const QDate& d) {
    return d.isValid() && d != db::NoDate() ? d.toString(QStringLiteral("dd-MM-yyyy")) : QString();
}

QImage AlgRepLabelImage(const QLabel& label) {
    const QPixmap pix = label.pixmap();
    return pix.isNull() ? QImage() : pix.toImage();
}

bool AlgRepHasRow(const db::Dataset* q) { return q && q->Active() && !q->IsEmpty(); }

}  // namespace

TFAlgTrajectRep::TFAlgTrajectRep() : report_(std::make_unique<Report>()) {
    // q_ owns the queries, and the named pointers below are fixed views into it. Close only closes
    // them, so the pointers stay valid for the life of the object. They have no connection yet;
    // Load sets it.
    for (auto& q : q_) q = std::make_unique<db::Query>();
    QTraject = q_[0].get();
    QAlg = q_[1].get();
    QClient = q_[2].get();
    QResults = q_[3].get();
    QSpecRes = q_[4].get();
    QActs = q_[5].get();
    QSpecAct = q_[6].get();
}

TFAlgTrajectRep::~TFAlgTrajectRep() { Close(); }

void TFAlgTrajectRep::Close() {
    for (auto& q : q_) q->Close();
}

void TFAlgTrajectRep::Log(const char* Where, const QString& Text) const {
    if (FData) FData->SysLog(1, QStringLiteral("<TFAlgTrajectRep.%1>: ").arg(QLatin1String(Where)) + Text);
}

QString TFAlgTrajectRep::HoursText(int Minutes) {
    // The sign is taken off first, because minus 35 minutes divided by 60 is 0 and would lose it.
    // So -95 gives "-01:35". Two digits is a minimum, not a limit: 11829 gives "197:09".
    const int m = qAbs(Minutes);
    return (Minutes < 0 ? QStringLiteral("-") : QString()) + QStringLiteral("%1:%2").arg(m / 60, 2, 10, QLatin1Char('0')).arg(m % 60, 2, 10, QLatin1Char('0'));
}

QString TFAlgTrajectRep::PdfFileName(const QString& ClientNameVl, TRepType Kind, const QDate& Day) {
    // The name is built from client, kind and report date, so storing the same plan twice on an
    // unchanged date leads to the same file path. Without a date that part is simply empty.
    const QString name = ClientNameVl + (Kind == TRepType::Rep ? QStringLiteral(" trajectplan ") : QStringLiteral(" trajectevaluatie ")) +
                         AlgRepDmy(Day) + QStringLiteral(".pdf");
    // The name comes from the client's data: LocalDocPath keeps it a plain name in the working folder.
    return TFCvsComProc::LocalDocPath(QString(), TFCvsComProc::StrToPath(name));
}

// A missing row, an unknown column and NULL all come back as empty text. Layout relies on this to
// leave out a section, so a misspelled column name shows up as a missing section rather than as an
// error.
QString TFAlgTrajectRep::Text(const char* Column) const {
    if (!AlgRepHasRow(QTraject)) return {};
    const db::Field* f = QTraject->FindField(QLatin1String(Column));
    return f && !f->IsNull() ? f->AsString() : QString();
}

// Same rule as Text: whatever cannot be read becomes an invalid date, which AlgRepDmy prints as
// nothing.
QDate TFAlgTrajectRep::Date(const char* Column) const {
    if (!AlgRepHasRow(QTraject)) return {};
    const db::Field* f = QTraject->FindField(QLatin1String(Column));
    return f && !f->IsNull() ? f->AsDate() : QDate();
}

// Used for both the "Datum opgesteld" line and the file name, so the two agree.
QDate TFAlgTrajectRep::RepDate() const { return Date(RepType == TRepType::Eval ? "EvalDatum" : "RapportDatum"); }

// --- the four operations ---------------------------------------------------------------------------

void TFAlgTrajectRep::Print(int Id, const QString& T, bool WithTarief) { Run(Id, TRepType::Rep, T, WithTarief, false); }

void TFAlgTrajectRep::Save(int Id, const QString& T, bool WithTarief) { Run(Id, TRepType::Rep, T, WithTarief, true); }

// An evaluation is requested without the tariff; Prepare enforces this as well.
void TFAlgTrajectRep::PrintEval(int Id, const QString& T) { Run(Id, TRepType::Eval, T, false, false); }

void TFAlgTrajectRep::SaveEval(int Id, const QString& T) { Run(Id, TRepType::Eval, T, false, true); }

// The common path of the four operations: load and lay out, ask for the signatures, put them in,
// then either store at once or preview and ask. AtOnce skips the preview and the question about
// storing, but not the signature questions.
void TFAlgTrajectRep::Run(int Id, TRepType Kind, const QString& T, bool WithTarief, bool AtOnce) {
    const char* where = Kind == TRepType::Rep ? (AtOnce ? "Save" : "Print") : (AtOnce ? "SaveEval" : "PrintEval");
    // Cleared first, so that after a failed or declined run the caller does not find the key of an
    // earlier document.
    StoredIdent = 0;
    try {
        if (!Prepare(Id, Kind, T, WithTarief)) {
            FMess->Message(QStringLiteral("Fout in voorbereiding van het document?"), 1);
            return;
        }
        // This has to follow Prepare: the questions use the company and client names that Load
        // reads, and FillSignatures needs the items that Layout creates.
        AskSignatures();
        FillSignatures();
        bool store = AtOnce;
        if (!AtOnce) {
            report_->Preview();
            // Lets waiting window events be handled before the question appears.
            QApplication::processEvents();
            store = FMess->Message(QStringLiteral("Het Document opslaan in orvat?"), 3, 1) == 6;
        }
        if (store) Store();
    } catch (const std::exception& e) {
        // Nothing reaches the page that asked; the log keeps what happened.
        Log(where, QString::fromUtf8(e.what()));
    }
    // Reached after success and after an exception alike. Store reads QTraject, so the queries may
    // not be closed any earlier. The early return above needs no Close, because Prepare has
    // already done it when loading fails.
    Close();
}

// --- building ---------------------------------------------------------------------------------------

bool TFAlgTrajectRep::Prepare(int Id, TRepType Kind, const QString& T, bool WithTarief) {
    TrajectId = Id;
    RepType = Kind;
    Titel = T;
    // The tariff belongs to the plan; for an evaluation the flag is dropped whatever was passed.
    Tarief = Kind == TRepType::Rep && WithTarief;
    // Every run starts with an empty report. Reusing the old one would stack new bands under those
    // of the previous print and create item names such as QRNaam a second time, while the fill
    // methods look items up by name.
    report_ = std::make_unique<Report>();
    if (!Load()) {
        Close();
        return false;
    }
    Layout();
    return true;
}

// Reads what the print needs: the trajectory with its type, the client's service row, the client,
// the four item lists and the names. The order matters, since the later queries take their keys
// from the trajectory row. A false result makes Prepare close the queries again.
bool TFAlgTrajectRep::Load() {
    if (!FData) return false;
    for (auto& q : q_) q->SetConnection(&FData->DBConnection);
    if (!FData->SetSQL(*QTraject,
                       QStringLiteral("select t.*, s.Oms as Soort from algtraject t left join alg_soort s on s.Ident = t.Soort_Id "
                                      "where t.Ident = :I"),
                       {{QStringLiteral("I"), TrajectId}}))
        return false;
    const int client = QTraject->FieldByName(QStringLiteral("Client_Id")).AsInteger();
    // One row is enough, as it serves to find the responsible employee; ordering by Ident makes
    // the choice the same every time when a client has several.
    if (!FData->SetSQL(*QAlg, QStringLiteral("select * from alg where Client_Id = :C order by Ident limit 1"),
                       {{QStringLiteral("C"), client}}))
        return false;
    if (!FData->GetRecord(*QClient, QStringLiteral("clienten"), client, QStringLiteral("Ident"))) return false;
    // Empty lists print nothing; only a failing statement stops the print.
    const int fails = FData->FailCount();
    const db::Params p{{QStringLiteral("T"), TrajectId}, {QStringLiteral("S"), QTraject->FieldByName(QStringLiteral("Soort_Id")).AsInteger()}};
    const db::Params t{{QStringLiteral("T"), TrajectId}};
    for (bool act : {false, true}) {
        const QString catalogue = act ? QStringLiteral("alg_activiteit") : QStringLiteral("alg_resultaat");
        const QString chosen = act ? QStringLiteral("alg_act") : QStringLiteral("alg_res");
        // The left join returns the whole catalogue of the type, chosen or not. With items 1, 2
        // and 3 of which 2 is chosen, Source_Id is NULL, 2 and NULL; Items keeps the second row. A
        // chosen item of another type is not in the result and so does not print.
        FData->SetSQL(act ? *QActs : *QResults,
                      QStringLiteral("select c.Ident, c.Nr, c.Oms, l.Source_Id from %1 c left join %2 l on l.Traject_Id = :T "
                                     "and l.Source_Id = c.Ident where c.Traject = :S order by c.Nr, c.Oms")
                          .arg(catalogue, chosen),
                      p);
        // Specific items are free text stored in the same table under Source_Id 0, so they need no
        // catalogue and do not depend on the type.
        FData->SetSQL(act ? *QSpecAct : *QSpecRes,
                      QStringLiteral("select Item from %1 where Traject_Id = :T and Source_Id = 0 order by Item, Ident").arg(chosen), t);
    }
    // The results of the four list statements are not looked at one by one; a counter that has
    // moved since before the loop tells that one of them failed.
    if (FData->FailCount() != fails) return false;

    if (!FCvsComProc) FCvsComProc = new TFCvsComProc;
    clName_ = TFCvsComProc::MakeClientName(*QClient);
    company_ = FSettings ? FSettings->BdrNaam() : QString();
    // Key 0 means that no employee is responsible: the name stays empty and no signature is looked
    // up.
    const int medw = QAlg->FieldByName(QStringLiteral("Verantw1_Id")).AsInteger();
    mwName_ = medw > 0 ? FCvsComProc->GetMedwName(medw) : QString();
    // Reset before the lookup, because the object can be used for several prints and the signature
    // of a previous employee must not end up on this one.
    mwHasImage_ = false;
    mwImage_ = QImage();
    db::Query qs(&FData->DBConnection);
    if (medw > 0 && FData->SetSQL(qs, QStringLiteral("select HandTekening from medewerkersign where Medw_Id = :M"),
                                  {{QStringLiteral("M"), medw}})) {
        // A stored picture that is empty or unreadable prints nothing rather than a placeholder.
        QLabel image;
        if (TFCvsComProc::SetQToImage(qs, QStringLiteral("HandTekening"), &image)) {
            mwImage_ = AlgRepLabelImage(image);
            // A picture counts only when it really decoded; FillSignatures leaves the space blank
            // otherwise.
            mwHasImage_ = !mwImage_.isNull();
        }
    }
    return true;
}

// Gives the chosen catalogue items first, in catalogue order, then the specific ones, each as a
// line starting with a dash. A query that is not open adds nothing, and an empty result makes
// Layout skip the section.
QStringList TFAlgTrajectRep::Items(db::Query& Chosen, db::Query& Specific) const {
    QStringList lines;
    if (Chosen.Active())
        for (Chosen.First(); !Chosen.Eof(); Chosen.Next()) {
            const db::Field& source = Chosen.FieldByName(QStringLiteral("Source_Id"));
            // The NULL test comes first because an unchosen item has no Source_Id; only a row
            // whose key matches its own catalogue key was chosen.
            if (!source.IsNull() && source.AsInteger() == Chosen.FieldByName(QStringLiteral("Ident")).AsInteger())
                lines << QStringLiteral("-  ") + Chosen.FieldByName(QStringLiteral("Oms")).AsString();
        }
    if (Specific.Active())
        for (Specific.First(); !Specific.Eof(); Specific.Next())
            lines << QStringLiteral("-  ") + Specific.FieldByName(QStringLiteral("Item")).AsString();
    return lines;
}

// Builds all bands with empty captions and then calls the fill methods, which find the items by
// name. Renaming an item here therefore means renaming it in FillHeaders or FillSignatures too.
// Positions and sizes are in millimetres.
void TFAlgTrajectRep::Layout() {
    Report& r = *report_;
    r.SetOrientation(QPageLayout::Portrait);
    r.SetMargins(10, 10, 10, 10);
    r.SetDefaultFont(kAlgRepPlain);
    r.SetTitle(Titel);

    Band& header = r.AddBand(BandType::PageHeader, 22, QStringLiteral("PageHeaderBand1"));
    header.AddLabel({0, 0, 130, 7}, QStringLiteral("Traject rapportage"), QStringLiteral("QRTitel"))
        .SetFont({QStringLiteral("Calibri"), 14, true});
    header.AddLabel({0, 9, 90, 5}, QStringLiteral("Datum opgesteld: "), QStringLiteral("QRDatumOpgesteld"));
    header.AddSysData({95, 9, 20, 5}, SysDataKind::PageNumber, QStringLiteral("Pagina "), QStringLiteral("QRPagina"));
    header.AddSysData({116, 9, 20, 5}, SysDataKind::PageCount, QStringLiteral("van "), QStringLiteral("QRTotal"));
    Picture& logo = header.AddPicture({150, 0, 40, 16}, {}, QStringLiteral("QRLogo"));
    logo.SetStretch(true);
    header.AddHorizontalLine(0, 19, kAlgRepWidth);

    Band& footer = r.AddBand(BandType::PageFooter, 8, QStringLiteral("PageFooterBand1"));
    Label& footerText = footer.AddLabel({0, 1, 90, 5}, QString(), QStringLiteral("QRFooter"));
    footer.AddSysData({105, 1, 30, 5}, SysDataKind::PageNumber, QStringLiteral("Blz.: "), QStringLiteral("QRBlz"));
    footer.AddSysData({145, 1, 45, 5}, SysDataKind::Date, QStringLiteral("Datum: "), QStringLiteral("QRPrintDatum"));
    // Footer text and logo are decoration: when either fails, the error is logged and the print
    // goes on without it.
    try {
        footerText.SetCaption(FSettings ? FSettings->Footer() : QString());
        QPixmap pix;
        if (FIcons) FIcons->SetTitleLogo(pix);
        logo.SetImage(pix.toImage());
    } catch (const std::exception& e) {
        Log("Init", QString::fromUtf8(e.what()));
    }

    // "Algemene gegevens": two columns of captions and values.
    Band& general = r.AddBand(BandType::Title, 44, QStringLiteral("TitleBand1"));
    general.AddBox({0, 0.5, kAlgRepWidth, 6}, kAlgRepBar);
    general.AddLabel({1, 1, kAlgRepWidth - 2, 5}, QStringLiteral("Algemene gegevens"), QStringLiteral("QRAlgemeen")).SetFont(kAlgRepBold);
    const char* const left[][2] = {{"Naam:", "QRNaam"},          {"Geboortedatum:", "QRGebDatum"}, {"Traject soort:", "QRSoort"},
                                   {"Omschrijving:", "QROmschrijving"}, {"Startdatum:", "QRStart"},   {"Einddatum:", "QREind"}};
    // Row 2 is left blank because its caption depends on the print: FillHeaders writes an hourly
    // or trajectory tariff there, or nothing.
    const char* const right[][2] = {{"Uren per week:", "QRUren"}, {"Totaal budget:", "QRBudget"},   {"", "QRTariefLabel"},
                                    {"Opdrachtgever:", "QROpdr"}, {"Contactpersoon:", "QRCP"},      {"Ordernummer:", "QROrderNr"}};
    for (int i = 0; i < 6; ++i) {
        // The six rows start at 8, 14, 20, 26, 32 and 38 mm; the last ends at 43, just inside the
        // band height of 44. Another row needs a higher band.
        const double y = 8 + 6 * i;
        general.AddLabel({0, y, 30, 5}, QString::fromUtf8(left[i][0]), QStringLiteral("L") + QLatin1String(left[i][1])).SetFont(kAlgRepBold);
        general.AddLabel({31, y, 63, 5}, QString(), QLatin1String(left[i][1]));
        if (i == 2)
            general.AddLabel({96, y, 32, 5}, QString(), QStringLiteral("QRTariefLabel")).SetFont(kAlgRepBold);
        else
            general.AddLabel({96, y, 32, 5}, QString::fromUtf8(right[i][0]), QStringLiteral("L") + QLatin1String(right[i][1]))
                .SetFont(kAlgRepBold);
        if (i != 2) general.AddLabel({129, y, 61, 5}, QString(), QLatin1String(right[i][1]));
    }
    // The value belonging to the tariff caption, at 20 mm, the height of row 2 that the loop
    // leaves out on this side.
    general.AddLabel({129, 8 + 12, 61, 5}, QString(), QStringLiteral("QRTarief"));

    // The sections that print follow as a chain, each with its spacer.
    Band* last = &r.AddChild(general, 4, QStringLiteral("ChildSpacer0"));
    int n = 0;
    // Hangs a heading with its text under the last band and then a spacer under that, which
    // becomes the new end of the chain. Sections thus print in the order of the calls below, and
    // one that is skipped leaves no gap: ChildSpacer0, ChildSection1, ChildSpacer1, ChildSection2
    // and so on.
    auto section = [&](const QString& heading, const QString& text) {
        ++n;
        Band& b = r.AddChild(*last, 13, QStringLiteral("ChildSection%1").arg(n));
        // Long texts may run on to the next page, unlike the signature block.
        b.SetAllowSplit(true);
        b.AddBox({0, 0.5, kAlgRepWidth, 6}, kAlgRepBar);
        b.AddLabel({1, 1, kAlgRepWidth - 2, 5}, heading).SetFont(kAlgRepBold);
        // Carriage returns are removed so that line feeds alone separate the lines.
        b.AddMemo({0, 7.5, kAlgRepWidth, 5}, QString(text).remove(QLatin1Char('\r'))).SetFont(kAlgRepPlain);
        last = &r.AddChild(b, 4, QStringLiteral("ChildSpacer%1").arg(n));
    };
    // The heading is printed only together with its text; an empty column drops the whole section.
    auto textSection = [&](bool prints, const QString& heading, const char* column) {
        if (prints && TFCvsComProc::StrNotEmpty(Text(column))) section(heading, Text(column));
    };
    auto listSection = [&](const QString& heading, db::Query& chosen, db::Query& specific) {
        const QStringList lines = Items(chosen, specific);
        if (TFCvsComProc::StrNotEmpty(lines.join(QLatin1Char('\n')))) section(heading, lines.join(QLatin1Char('\n')));
    };
    // The order of these calls is the order on paper. A plan has at most six sections: reason,
    // results, activities, situation, experience and conclusion. An evaluation has at most eight,
    // with its own Eval columns in place of the reason and the conclusion.
    const bool plan = RepType == TRepType::Rep;
    textSection(plan, QStringLiteral("Aanleiding: waarom wordt dit plan/voorstel geschreven?"), "Aanleiding");
    listSection(QStringLiteral("Resultaten/doelen"), *QResults, *QSpecRes);
    listSection(QStringLiteral("Activiteiten"), *QActs, *QSpecAct);
    textSection(!plan, QStringLiteral("Zijn  de resultaten/doelen behaald?"), "EvalResultaat");
    textSection(!plan, QStringLiteral("Evaluatie van de activiteiten"), "EvalActiviteit");
    textSection(true, QStringLiteral("Huidige stand van zaken/Voortgang"), "Situatie");
    textSection(!plan, QStringLiteral("Verzuim gedurende het traject"), "EvalVerzuim");
    textSection(true, QString::fromUtf8("Ervaringen van de cliënt"), "Ervaring");
    textSection(plan, QStringLiteral("Conclusie/Aanbevelingen"), "Conclusie");
    textSection(!plan, QStringLiteral("Eindconclusie/Vervolg"), "EvalVervolg");

    // With the picture height of 26.5 the band is 62.5 mm high; its lowest label, the client's
    // date, ends at 59.5.
    Band& sign = r.AddChild(*last, 24 + kAlgRepSignH + 12, QStringLiteral("ChildSignature"));
    // Names, pictures and dates of both parties must stay together on one page.
    sign.SetAllowSplit(false);
    sign.AddBox({0, 0.5, kAlgRepWidth, 6}, kAlgRepBar);
    sign.AddLabel({1, 1, kAlgRepWidth - 2, 5}, QStringLiteral("Tekenen voor gezien en akkoord"), QStringLiteral("QRTekenen")).SetFont(kAlgRepBold);
    sign.AddLabel({0, 9, 90, 5}, QString(), QStringLiteral("QRBedrijf")).SetFont(kAlgRepBold);
    sign.AddLabel({0, 15, 90, 5}, QStringLiteral("Handtekening (verantwoordelijke)"), QStringLiteral("QRMwHandtekening"));
    sign.AddLabel({100, 15, 90, 5}, QString::fromUtf8("Handtekening (cliënt)"), QStringLiteral("QRClHandtekening"));
    sign.AddPicture({0, 21, kAlgRepSignW, kAlgRepSignH}, {}, QStringLiteral("QRMwSign")).SetStretch(true);
    sign.AddPicture({100, 21, kAlgRepSignW, kAlgRepSignH}, {}, QStringLiteral("QRClSign")).SetStretch(true);
    sign.AddLabel({0, 22 + kAlgRepSignH, 90, 5}, QString(), QStringLiteral("QRMwNaam"));
    sign.AddLabel({100, 22 + kAlgRepSignH, 90, 5}, QString(), QStringLiteral("QRClNaam"));
    sign.AddLabel({100, 28 + kAlgRepSignH, 90, 5}, QString(), QStringLiteral("QRClDatum"));

    // Replaces the fixed text given when the label was made, which therefore does not appear in
    // print.
    r.ItemAs<Label>(QStringLiteral("QRTitel")).SetCaption(Titel);
    FillHeaders();
    FillSignatures();
}

// Writes the loaded values into the labels by name and then has the report prepared to learn the
// number of pages. Needs the open queries of Load and the items of Layout.
void TFAlgTrajectRep::FillHeaders() {
    Report& r = *report_;
    auto set = [&r](const char* name, const QString& text) { r.ItemAs<Label>(QLatin1String(name)).SetCaption(text); };
    set("QRDatumOpgesteld", QStringLiteral("Datum opgesteld: ") + AlgRepDmy(RepDate()));
    set("QRBedrijf", company_);
    set("QRNaam", clName_);
    set("QRGebDatum", AlgRepHasRow(QClient) ? AlgRepDmy(QClient->FieldByName(QStringLiteral("GebDatum")).AsDate()) : QString());
    set("QRSoort", Text("Soort"));
    set("QROmschrijving", Text("Omschrijving"));
    const QDate begin = Date("BeginDate"), end = Date("EndDate");
    set("QRStart", AlgRepDmy(begin));
    set("QREind", AlgRepDmy(end));
    // The stored week budget is in hours and is turned into whole minutes first; the total is
    // calculated from those minutes. For 15 hours a week from 1 March to 1 June, 92 days, this
    // prints "15:00" and "197:09". Without both dates the total stays blank.
    const int week = algtraject::Minutes(QTraject->FieldByName(QStringLiteral("WeekBudget")).AsFloat());
    set("QRUren", HoursText(week));
    set("QRBudget", begin.isValid() && end.isValid() ? HoursText(algtraject::TrajectBudget(week, begin, end)) : QString());
    const bool tariff = RepType == TRepType::Rep && Tarief;
    // Any TrajectType other than 0 is treated as an hourly tariff.
    const bool hourly = QTraject->FieldByName(QStringLiteral("TrajectType")).AsInteger() != 0;
    set("QRTariefLabel", tariff ? (hourly ? QStringLiteral("Uurtarief:") : QStringLiteral("Trajecttarief:")) : QString());
    set("QRTarief", tariff ? algtraject::AmountText(db::Currency::FromString(Text("Tarief").isEmpty() ? QStringLiteral("0") : Text("Tarief")))
                           : QString());
    set("QROpdr", TFCvsComProc::GetOpdrName(QTraject->FieldByName(QStringLiteral("Opdr_Id")).AsInteger()));
    set("QRCP", FCvsComProc ? FCvsComProc->GetOpdrCPName(QTraject->FieldByName(QStringLiteral("CP_Id")).AsInteger()) : QString());
    set("QROrderNr", Text("OrderNr"));
    try {
        // A failure here is logged and does not stop the print; TotalPages then keeps its previous
        // value.
        TotalPages = r.Prepare();
    } catch (const std::exception& e) {
        Log("FillHeaders", QString::fromUtf8(e.what()));
    }
}

// Runs twice per print: at the end of Layout and again after the questions, when the answers are
// known. Each call sets all five items in both directions, so nothing from the first pass remains.
void TFAlgTrajectRep::FillSignatures() {
    Report& r = *report_;
    if (!r.FindItem(QStringLiteral("QRMwNaam"))) return;
    r.ItemAs<Label>(QStringLiteral("QRMwNaam")).SetCaption(mwSigned ? mwName_ : QStringLiteral("Naam:"));
    // A null image clears the picture; the signature appears only when it was agreed to and could
    // be read.
    r.ItemAs<Picture>(QStringLiteral("QRMwSign")).SetImage(mwSigned && mwHasImage_ ? mwImage_ : QImage());
    r.ItemAs<Label>(QStringLiteral("QRClNaam")).SetCaption(Signed ? SignedBy : clName_);
    r.ItemAs<Label>(QStringLiteral("QRClDatum"))
        .SetCaption(Signed ? QStringLiteral("Datum: ") + AlgRepDmy(QDate::currentDate()) : QStringLiteral("Datum:"));
    r.ItemAs<Picture>(QStringLiteral("QRClSign")).SetImage(Signed ? SignImg : QImage());
}

void TFAlgTrajectRep::AskSignatures() {
    mwSigned = FMess->Message(QStringLiteral("Document voorzien van een digitale handtekening namens ") + company_ + QStringLiteral("?"), 3, 1) == 6;
    // Cleared before the question, so that a refusal or a cancelled pad does not leave the
    // signature of an earlier print in place.
    Signed = false;
    SignImg = QImage();
    if (FMess->Message(QString::fromUtf8("Document digitaal laten ondertekenen door de cliënt?"), 3, 1) == 6) {
        // The client's own name is the starting value given to the signing dialog; the name in
        // SignedBy afterwards is what prints below the signature.
        SignedBy = clName_;
        if (!FEditSign) FEditSign = new TFEditSign;
        QLabel pad;
        bool empty = true;
        const bool accepted = FEditSign->GetSign(&pad, empty, SignedBy, false);
        // Accepting an empty pad does not count as signing. The document then prints as unsigned,
        // with the client's name and an open date line.
        Signed = accepted && !empty;
        if (Signed) SignImg = AlgRepLabelImage(pad);
    }
}

// --- storing ----------------------------------------------------------------------------------------

bool TFAlgTrajectRep::Store() {
    if (!FCvsComProc) FCvsComProc = new TFCvsComProc;
    // Read from the trajectory row, which is why Store must run before the queries are closed.
    const int client = QTraject->FieldByName(QStringLiteral("Client_Id")).AsInteger();
    const QString file = PdfFileName(FCvsComProc->GetClientNameVl(client), RepType, RepDate());
    try {
        // The folder may not exist yet, and the PDF has to be on disk before the document record
        // can take it in.
        QDir().mkpath(QFileInfo(file).absolutePath());
        TFCvsComProc::SavePDF(*report_, file);
    } catch (const std::exception& e) {
        Log("SavePDF", file + QStringLiteral(": ") + QString::fromUtf8(e.what()));
        FMess->Message(QStringLiteral("Het document kon niet als PDF bestand worden opgeslagen. Er is geen document toegevoegd."), 1);
        // Stops before a document record is made, so no record points to a file that was not
        // written; StoredIdent is still 0 from Run.
        return false;
    }
    if (!FEditDoc) FEditDoc = new TFEditDoc;
    // A failed upload is told by the document store, which leaves no row.
    StoredIdent = FEditDoc->Ins(client, TrajectId, algtraject::kMasterType, RepType == TRepType::Rep ? kPlanCat : kEvalCat,
                                algtraject::kDocArea, algtraject::kDocSource, algtraject::kDocDetail, 0, QStringLiteral("Cl"), file,
                                false, false, true, true);
    // Run ignores the return value, so for the caller StoredIdent is the sign of success; this
    // line leaves a trace of the file that was not taken in.
    if (StoredIdent == 0) Log("Store", QStringLiteral("not stored: ") + file);
    return StoredIdent != 0;
}
