// TFUWVJobBeoordeling and TFUWVJobBeoordelingRep: the assessment statistics reports.
#include "uwv/uwv_beoordeling_rep.h"

#include "core/data/data_module.h"
#include "core/ui/help.h"
#include "core/data/icons.h"
#include "core/data/settings.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/report/report.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/format.h"
#include "reports/clients/rep_form.h"
#include "uwv/uwv_beoordeling_rap.h"
#include "hours/uwv_kind.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

// Shows the stored assessment reports in a list and prints the selected one. The list form opens
// one query over the report rows and passes that same dataset to the edit form for generating,
// editing and deleting, so the grid and the editor work on one cursor. Printing takes only the
// row's Ident: a report object built for that one print reads the row again through its own query.
// Build then lays out a header, one detail band and a chain of child bands, in the order in which
// the builder is called. The counts come ready from the row; only the percentages are worked out
// here.
TFUWVJobBeoordeling* FUWVJobBeoordeling = nullptr;

// Creates the form on first use and returns the same instance afterwards. It has no parent and is
// not deleted here, so code that does delete it must also reset the pointer, or the next call
// returns a dangling reference. As with all Qt widgets, call it from the GUI thread only.
TFUWVJobBeoordeling& UWVJobBeoordeling() {
    if (!FUWVJobBeoordeling) FUWVJobBeoordeling = new TFUWVJobBeoordeling;
    return *FUWVJobBeoordeling;
}

namespace {

using namespace report;

const QString kUwvBeoordelingRepIdent = QStringLiteral("Ident");
const Font kPlain{QStringLiteral("Calibri"), 9};
const Font kUwvBeoordelingRepBold{QStringLiteral("Calibri"), 9, true};
const Font kUwvBeoordelingRepHead{QStringLiteral("Calibri"), 12, true};
// The full-width labels, the header line and the answer columns are all laid out on this width.
// The fixed positions in Details (140 + 2 + 38) and in the header (logo at 140, 40 wide) also add
// up to 180, so they have to change with it.
constexpr double kUwvBeoordelingRepWidth = 180;
constexpr double kUwvBeoordelingRepCaption = 28;  // the "Antwoord:" column

QString S(const char* s) { return QString::fromUtf8(s); }


// The bands below the detail band, each a child of the one before.
class UwvBeoordelingRepBuilder {
public:
    // The row is kept by reference, so its dataset must stay open on the same record while the
    // builder is in use. The totals are copied, so they must have been read before the builder is
    // made. The first band is the one the chain hangs from.
    UwvBeoordelingRepBuilder(Report& r, const db::Dataset& row, bool toelichting, int wn, int wg, Band& first)
        : r_(r), row_(row), toelichting_(toelichting), wn_(wn), wg_(wg), last_(&first) {}

    // A column that is absent or null counts as 0, and Text and Num likewise fall back to an empty
    // string and 0. A mistyped column name therefore raises no error here: it just prints as 0 or
    // as nothing.
    int Int(const QString& c) const {
        const db::Field* f = row_.FindField(c);
        return f && !f->IsNull() ? f->AsInteger() : 0;
    }
    QString Text(const QString& c) const {
        const db::Field* f = row_.FindField(c);
        return f && !f->IsNull() ? f->AsString() : QString();
    }
    double Num(const QString& c) const {
        const db::Field* f = row_.FindField(c);
        return f && !f->IsNull() ? f->AsFloat() : 0;
    }

    // Hangs the new band under the last one and makes it the new end of the chain, so the order of
    // the calls is the order on paper. The running number gives Child1, Child2 and so on; the
    // other methods prefix their label names with it, which keeps those names distinct between
    // bands.
    Band& Next(double height) {
        last_ = &r_.AddChild(*last_, height, QStringLiteral("Child%1").arg(++n_));
        return *last_;
    }

    Band& Heading(const QString& text, bool newPage) {
        Band& b = Next(9);
        b.SetForceNewPage(newPage);
        b.AddLabel({0, 2, kUwvBeoordelingRepWidth, 6}, text, b.Name() + QStringLiteral("Head")).SetFont(kUwvBeoordelingRepHead);
        return b;
    }

    // The question, then the captions, the counts and the shares of the party's total.
    Band& Answers(const QString& question, const QStringList& captions, const QStringList& counters, bool employee,
                  const QString& average = {}) {
        // The three answer lines sit at 7, 12 and 17 and end at 22, which fits in 24. The average
        // line runs from 23 to 28 and needs the taller band.
        Band& b = Next(average.isEmpty() ? 24 : 30);
        // Keeps a question together with its counts, so that a page break cannot separate the
        // figures from their captions.
        b.SetAllowSplit(false);
        b.AddLabel({0, 1, kUwvBeoordelingRepWidth, 5}, question, b.Name() + QStringLiteral("Q")).SetFont(kUwvBeoordelingRepBold);
        // The captions share what the caption column leaves, 180 - 28 = 152: two answers get 76
        // each, four get 38 and the ten grades 15.2. The labels are made 1 narrower than their
        // column, so neighbours do not touch.
        const double w = (kUwvBeoordelingRepWidth - kUwvBeoordelingRepCaption) / captions.size();
        const char* const rows[] = {"Antwoord:", "Aantal:", "Percentage:"};
        for (int line = 0; line < 3; ++line)
            b.AddLabel({0, 7.0 + 5 * line, kUwvBeoordelingRepCaption, 5}, S(rows[line]), b.Name() + QStringLiteral("R%1").arg(line));
        // The shares are taken of all assessments of the party, not of the sum of the counters
        // shown, so they need not add up to 100. With 8 assessments and counts 1, 2 and 3 they are
        // 12.5, 25 and 37.5.
        const int total = employee ? wn_ : wg_;
        for (int i = 0; i < captions.size(); ++i) {
            // Captions and counters are paired by position only. The counter list must be at least
            // as long as the caption list and in the same order, otherwise a count lands under the
            // wrong answer or the index runs out of range.
            const int c = Int(counters[i]);
            const double x = kUwvBeoordelingRepCaption + i * w;
            b.AddLabel({x, 7, w - 1, 5}, captions[i], b.Name() + QStringLiteral("A%1").arg(i)).SetFont(kUwvBeoordelingRepBold);
            b.AddLabel({x, 12, w - 1, 5}, QString::number(c), b.Name() + QStringLiteral("N%1").arg(i));
            b.AddLabel({x, 17, w - 1, 5}, TFUWVJobBeoordelingRep::Percentage(c, total), b.Name() + QStringLiteral("P%1").arg(i));
        }
        if (!average.isEmpty()) {
            b.AddLabel({0, 23, kUwvBeoordelingRepCaption, 5}, S("Gemiddelde:"), b.Name() + QStringLiteral("GemL")).SetFont(kUwvBeoordelingRepBold);
            b.AddLabel({kUwvBeoordelingRepCaption, 23, 30, 5}, uwv::Grade1(Num(average)), b.Name() + QStringLiteral("Gem"));
        }
        return b;
    }

    // Builds the ten grade columns for Answers, following the buckets of GradeBucket: counter k
    // stands under the caption "k-1 tot k". A grade of 7.5 is in bucket 8, so it is read from WN_8
    // and printed under "7 tot 8". The last bucket also includes the 10 itself.
    Band& Grades(const QString& question, const QString& prefix, const QString& average, bool employee) {
        QStringList captions, counters;
        for (int k = 1; k <= 10; ++k) {
            captions << QStringLiteral("%1 tot %2").arg(k - 1).arg(k);
            counters << prefix + QString::number(k);
        }
        return Answers(question, captions, counters, employee, average);
    }

    // A label and a growing text beneath it.
    Band& Memo(const QString& label, const QString& text) {
        Band& b = Next(12);
        // Unlike an answer block, a long text may continue on the next page.
        b.SetAllowSplit(true);
        b.AddLabel({0, 1, kUwvBeoordelingRepWidth, 5}, label, b.Name() + QStringLiteral("L")).SetFont(kUwvBeoordelingRepBold);
        b.AddMemo({0, 6, kUwvBeoordelingRepWidth, 5}, text, b.Name() + QStringLiteral("M")).SetFont(kPlain);
        return b;
    }

    // The band is added in both variants of the report and only switched off when explanations are
    // not wanted. The chain and the Child numbers are therefore the same with and without them.
    void Explanation(const QString& column) {
        Band& b = Memo(S("Toelichtingen:"), Text(column));
        b.SetEnabled(toelichting_);
    }

    // Prints two stored texts side by side, names on the left and grades on the right. Nothing
    // here pairs them up: a grade stands beside its name only if both texts have matching lines
    // and no name wraps within its 140 width. It does not depend on the explanation setting.
    void Details(const QString& names, const QString& grades) {
        Band& b = Next(12);
        b.SetAllowSplit(true);
        b.AddLabel({0, 1, kUwvBeoordelingRepWidth, 5}, S("Details:"), b.Name() + QStringLiteral("L")).SetFont(kUwvBeoordelingRepBold);
        b.AddMemo({0, 6, 140, 5}, Text(names), b.Name() + QStringLiteral("Names")).SetFont(kPlain);
        b.AddMemo({142, 6, 38, 5}, Text(grades), b.Name() + QStringLiteral("Grades")).SetFont(kPlain);
    }

private:
    Report& r_;
    const db::Dataset& row_;
    bool toelichting_;
    int wn_, wg_;
    Band* last_;
    int n_ = 0;
};

// Joins one prefix to each ending, keeping the order: "WN_Zin_" with Nee, Bijna, Ja gives
// WN_Zin_Nee, WN_Zin_Bijna, WN_Zin_Ja. No separator is added, so the prefix must bring its own
// underscore.
QStringList Cols(const QString& prefix, const QStringList& ends) {
    QStringList l;
    for (const QString& e : ends) l << prefix + e;
    return l;
}

}  // namespace

// --- the report ----------------------------------------------------------------------------

TFUWVJobBeoordelingRep::TFUWVJobBeoordelingRep() : report_(std::make_unique<Report>()), q_(std::make_unique<db::Query>()) {
    // QRep is only a shorthand for the query that q_ owns; it must not be deleted separately.
    QRep = q_.get();
}

TFUWVJobBeoordelingRep::~TFUWVJobBeoordelingRep() = default;

// The share of c in n with one decimal: 3 of 8 is 300.0 / 8 = 37.5. The 100.0 makes it a
// floating-point division, and a party without assessments gets a fixed zero text instead of a
// division by zero.
QString TFUWVJobBeoordelingRep::Percentage(int c, int n) {
    if (n == 0) return QStringLiteral("0,0%");
    return ui::FormatFloat(QStringLiteral("##0.0"), c * 100.0 / n) + QStringLiteral(" %");
}

// Returns false when there is no data module, the query fails or the row does not exist. In those
// cases the previous report object is still in place, so the caller must go by the result and not
// by report_.
bool TFUWVJobBeoordelingRep::Build(int RapportId_, bool Toelichting_) {
    RapportId = RapportId_;
    Toelichting = Toelichting_;
    if (!FData) return false;
    QRep->SetConnection(&FData->DBConnection);
    if (!FData->SetSQL(*QRep, QStringLiteral("select * from uwvjob_beoordeling_rep where Ident = :I"), {{QStringLiteral("I"), RapportId}}) ||
        QRep->IsEmpty())
        return false;
    // Each build starts with a new report, since the bands would otherwise be added to those of an
    // earlier call. Pointers to the old report and its bands are invalid from here on.
    report_ = std::make_unique<Report>();
    Report& r = *report_;
    r.SetOrientation(QPageLayout::Portrait);
    r.SetMargins(15, 10, 15, 10);
    r.SetDefaultFont(kPlain);
    // Every page of the "Comma Separated" export carries the header, as on paper.
    r.SetCsvPageHeaderEveryPage(true);
    r.SetTitle(S("UWV beoordelingsrapport"));
    const db::Dataset& row = *QRep;
    // In QDate::toString the month is written MM, unlike the mm in the grid's date format further
    // down. An invalid date comes out as empty text.
    auto date = [&row](const char* c) { return row.FieldByName(QLatin1String(c)).AsDate().toString(QStringLiteral("dd-MM-yyyy")); };
    WNAantal = row.FieldByName(QStringLiteral("WN_Aantal")).AsInteger();
    WGAantal = row.FieldByName(QStringLiteral("WG_Aantal")).AsInteger();

    Band& header = r.AddBand(BandType::PageHeader, 26, QStringLiteral("PageHeaderBand1"));
    Picture& logo = header.AddPicture({140, 0, 40, 16}, {}, QStringLiteral("QRLogo"));
    // The logo is optional: a standard exception while loading it is logged and the report goes on
    // without it. Without an icon module the pixmap stays empty.
    try {
        QPixmap pix;
        if (FIcons) FIcons->SetTitleLogo(pix);
        logo.SetImage(pix.toImage());
    } catch (const std::exception& e) {
        FData->SysLog(1, QStringLiteral("<TFUWVJobBeoordelingRep.Init>: ") + QString::fromUtf8(e.what()));
    }
    header.AddLabel({0, 0, 135, 7}, S("UWV beoordelingsrapport"), QStringLiteral("QRTitle")).SetFont({QStringLiteral("Calibri"), 14, true});
    header.AddLabel({0, 8, 135, 5}, S("Rapportdatum: ") + date("Datum"), QStringLiteral("QRDatum"));
    header.AddLabel({0, 13, 35, 5}, S("Beoordelingsperiode:"), QStringLiteral("QRPeriodeL"));
    header.AddLabel({36, 13, 99, 5}, S("van ") + date("VanDatum") + S(" t/m ") + date("TotDatum"), QStringLiteral("QRPeriode"));
    header.AddLabel({0, 18, 135, 5}, S("Rapport: ") + row.FieldByName(QStringLiteral("Oms")).AsString(), QStringLiteral("QROms"));
    header.AddHorizontalLine(0, 24.5, kUwvBeoordelingRepWidth);

    // The detail band: printed once, for the one row (no dataset).
    Band& detail = r.AddBand(BandType::Detail, 14, QStringLiteral("DetailBand1"));
    detail.AddLabel({0, 1, kUwvBeoordelingRepWidth, 6}, S("Werknemers (WN) beoordelingen"), QStringLiteral("QRWN")).SetFont(kUwvBeoordelingRepHead);
    detail.AddLabel({0, 8, kUwvBeoordelingRepWidth, 5}, S("(Gebaseerd op %1 werknemer beoordelingen)").arg(WNAantal), QStringLiteral("QRWNAantal"));

    // The chain starts at the detail band, so everything added through b follows it. The order of
    // the calls below is the layout of the report.
    UwvBeoordelingRepBuilder b(r, row, Toelichting, WNAantal, WGAantal, detail);
    const QStringList three{S("Nee"), S("Niet helemaal"), S("Ja")};
    const QStringList nj{S("Nee"), S("Ja")};
    const QStringList four{S("Onvoldoende"), S("Matig"), S("Voldoende"), S("Goed")};
    // The column endings differ from the printed captions: "Onvoldoende" is stored under Onv and
    // "Voldoende" under Vol, and in threeEnds "Niet helemaal" is stored under Bijna. Each list has
    // to keep the order of its caption list.
    const QStringList fourEnds{S("Onv"), S("Matig"), S("Vol"), S("Goed")};
    const QStringList threeEnds{S("Nee"), S("Bijna"), S("Ja")};

    b.Answers(S("WN: Bent u tevreden over de begeleiding van de jobcoach?"), three, Cols(S("WN_Begeleiding_"), threeEnds), true);
    b.Explanation(S("WN_Begeleiding_Toelichting"));
    b.Answers(S("WN: Bent u tevreden over de bereikbaarheid van de jobcoach (per telefoon/e-mail/sms/app)?"), three,
              Cols(S("WN_Bereikbaar_"), threeEnds), true);
    b.Explanation(S("WN_Bereikbaar_Toelichting"));
    b.Grades(S("WN: Welk cijfer zou u willen geven voor de begeleiding van de jobcoach, op een schaal van 1 t/m 10?"), S("WN_"),
             S("wnGemCijfer"), true);
    b.Details(S("WNers"), S("WNCijfers"));
    b.Explanation(S("WN_Toelichting"));
    b.Answers(S("WN: Heeft u het naar uw zin op uw werk?"), three, Cols(S("WN_Zin_"), threeEnds), true);
    b.Explanation(S("WN_Zin_Toelichting"));
    b.Answers(S("WN: Wilt u een gesprek met een arbeidsdeskundige van UWV over de begeleiding door de jobcoach?"), nj,
              Cols(S("WN_Gesprek_"), nj), true);

    // The employer part starts on a new page. Heading makes its band 9 high, so it is enlarged to
    // 15 to hold the count line that runs from 9 to 14.
    Band& wg = b.Heading(S("Werkgevers  (WG) beoordelingen"), true);
    wg.SetHeight(15);
    wg.AddLabel({0, 9, kUwvBeoordelingRepWidth, 5}, S("(Gebaseerd op %1 werkgever beoordelingen)").arg(WGAantal), QStringLiteral("QRWGAantal"));
    b.Answers(S("WG: Is de werknemer tijdens de begeleidingsperiode aaneengesloten vier weken of langer ziek geweest?"), nj,
              Cols(S("WG_Ziek_"), nj), false);
    b.Explanation(S("WG_Ziek_Toelichting"));
    b.Answers(S("WG: Functioneert de werknemer naar uw verwachting?"), {S("Nee"), S("Enigszinds"), S("Ja"), S("Bovenverwachting")},
              Cols(S("WG_Functioneren_"), {S("Nee"), S("Enigszins"), S("Ja"), S("Boven")}), false);
    b.Explanation(S("WG_Functioneren_Toelichting"));
    b.Heading(S("WG: Wat is uw mening over:"), false);
    const std::pair<const char*, const char*> opinions[] = {
        {"WGMening_ContactWN_", "het aantal keren dat de jobcoach contact heeft gehad met de werknemer?:"},
        {"WGMening_Contact_", "het aantal keren dat de jobcoach contact heeft gehad met betrokken leidinggevende en collega's?"},
        {"WGMening_Bereikbaar_", "de bereikbaarheid en beschikbaarheid van de jobcoach (per telefoon/e-mail/sms/app)?"},
        {"WGMening_Bezoek_", "het aantal keren dat de jobcoach een bezoek aan uw bedrijf heeft gebracht?"},
        {"WGMening_Bejegening_", "de bejegening door de jobcoach?"}};
    // Each pair gives the column prefix and the printed question. WGMening_Contact_ and
    // WGMening_ContactWN_ are different questions, which the underscore at the end keeps apart.
    // The whole group shares the single explanation that follows.
    for (const auto& [prefix, item] : opinions) b.Answers(S(item), four, Cols(S(prefix), fourEnds), false);
    b.Explanation(S("WGMening_Toelichting"));
    b.Heading(S("WG: Wat vindt u van de aandacht van de jobcoach voor:"), false);
    const std::pair<const char*, const char*> attention[] = {
        {"WGAandacht_Ontwikkeling_", "De persoonlijke ontwikkeling van de werknnemer?"},
        {"WGAandacht_Vaardigheid_", "de ontwikkeling van de werknemersvaardigheden?"},
        {"WGAandacht_Omgeving_", "de werkomgeving?"},
        {"WGAandacht_Loopbaan_", "het loopbaanperspectief van de werknemer?"}};
    for (const auto& [prefix, item] : attention) b.Answers(S(item), four, Cols(S(prefix), fourEnds), false);
    b.Explanation(S("WGAandacht_Toelichting"));
    b.Grades(S("WG: Welk cijfer zou u willen geven door de begeleiding van de jobcoach, op een schaal van 1 t/m 10?"), S("wg_"),
             S("wgGemCijfer"), false);
    b.Details(S("WGers"), S("WGCijfers"));
    b.Explanation(S("wg_Toelichting"));
    b.Answers(S("WG: Vindt u dat de persoonlijke ondersteuning in het komend halfjaar moet worden voortgezet?"),
              {S("Nee"), S("Ja, minder intensief"), S("Ja, even intensief"), S("ja, maar intensiever")},
              Cols(S("WG_Ondersteuning_"), {S("Nee"), S("JaMinder"), S("JaGelijk"), S("JaMeer")}), false);
    b.Explanation(S("WG_Ondersteuning_Toelichting"));
    b.Answers(S("WG: Wilt u een gesprek met een arbeidsdeskundige van UWV over de begeleiding door de jobcoach?"), nj,
              Cols(S("WG_Gesprek_"), nj), false);

    // Starts on its own page. Both texts are printed in either variant, because they go through
    // Memo directly and not through Explanation.
    b.Heading(S("Conclusie en acties"), true);
    b.Memo(S("Conclusie:"), b.Text(S("Conclusie")));
    b.Memo(S("Acties:"), b.Text(S("Acties")));

    Band& footer = r.AddBand(BandType::PageFooter, 8, QStringLiteral("PageFooterBand1"));
    footer.AddLabel({0, 1, 90, 5}, FSettings ? FSettings->Footer() : QString(), QStringLiteral("QRFooter"));
    footer.AddSysData({95, 1, 30, 5}, SysDataKind::PageNumber, S("Blz.: "), QStringLiteral("QRBlz"));
    footer.AddSysData({140, 1, 40, 5}, SysDataKind::Date, S("Datum: "), QStringLiteral("QRFooterDatum"));
    return true;
}

void TFUWVJobBeoordelingRep::Print(int RapportId_, bool Toelichting_) {
    // The report is fetched through a function because Build replaces report_: a pointer taken
    // before the build would refer to a deleted object. A failed Build is passed on as Nothing, so
    // no report is shown.
    repform::GuardedPrint(QStringLiteral("TFUWVJobBeoordelingRep.Print"), [this] { return report_.get(); }, [&] {
        return Build(RapportId_, Toelichting_) ? repform::Outcome::Show : repform::Outcome::Nothing;
    }, repform::NotMade());
    // The query can be closed here because Build has already put the row's values into the labels
    // and memos.
    QRep->Close();
}

// --- the list --------------------------------------------------------------------------------

TFUWVJobBeoordeling::TFUWVJobBeoordeling(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("FUWVJobBeoordeling"));
    setWindowTitle(S("UWV jobcoaching beoordelingen"));
    resize(760, 420);
    QRep = new db::Query(this);
    DSRep.SetDataSet(QRep);
    RepGrid = new ui::DBGrid(this);
    RepGrid->setObjectName(QStringLiteral("RepGrid"));
    RepGrid->SetDataSource(&DSRep);
    const QString date = QStringLiteral("dd-mm-yyyy");
    RepGrid->AddColumn(QStringLiteral("Datum"), S("Datum"), 80, {}, date);
    RepGrid->AddColumn(QStringLiteral("VanDatum"), S("Vanaf"), 80, {}, date);
    RepGrid->AddColumn(QStringLiteral("TotDatum"), S("Tot en met"), 80, {}, date);
    RepGrid->AddColumn(QStringLiteral("Oms"), S("Rapport"), 480);
    RepGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    SetWantsReturn(RepGrid);

    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    // Makes a menu item that calls the given method through uwv::Guarded. The method pointer is
    // captured by value, since the parameter no longer exists when the item is chosen.
    auto add = [this](const char* name, const char* text, void (TFUWVJobBeoordeling::*fn)()) {
        QAction* a = PopupMenu->addAction(S(text));
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, uwv::Guarded("TFUWVJobBeoordeling.Menu", [this, fn] { (this->*fn)(); }));
        return a;
    };
    Beoordelinggenereren1 = add("Beoordelinggenereren1", "Beoordeling genereren", &TFUWVJobBeoordeling::Beoordelinggenereren1Click);
    Beoordelingconclusieenactiesaanpassen1 = add("Beoordelingconclusieenactiesaanpassen1", "Beoordeling conclusie en acties aanpassen",
                                                 &TFUWVJobBeoordeling::Beoordelingconclusieenactiesaanpassen1Click);
    Beoordelingverwijzeren1 = add("Beoordelingverwijzeren1", "Beoordeling verwijderen", &TFUWVJobBeoordeling::Beoordelingverwijzeren1Click);
    PopupMenu->addSeparator();
    Beoordelingoverzicht1 = add("Beoordelingoverzicht1", "Beoordelingsrapport", &TFUWVJobBeoordeling::Beoordelingoverzicht1Click);
    Beoordelingoverzicht2 = add("Beoordelingoverzicht2", "Beoordelingsrapport met toelichting",
                                &TFUWVJobBeoordeling::Beoordelingoverzicht2Click);
    connect(RepGrid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu->popup(RepGrid->viewport()->mapToGlobal(pos)); });
    // The items are enabled or disabled each time the menu opens, because generating or deleting a
    // report changes whether there are rows.
    connect(PopupMenu, &QMenu::aboutToShow, this, [this] { MenuPopup(); });
    // A double click does the same as the edit item but bypasses the menu and its enabled state,
    // so the click method checks for itself that the list is open.
    connect(RepGrid, &ui::DBGrid::rowDoubleClicked, this,
            uwv::Guarded("TFUWVJobBeoordeling.Edit", [this] { Beoordelingconclusieenactiesaanpassen1Click(); }));

    BHelp = new QPushButton(S("Help"), this);
    BHelp->setObjectName(QStringLiteral("BHelp"));
    BHelp->setToolTip(S("Help informatie"));
    BOK = new QPushButton(S("Sluiten"), this);
    BOK->setObjectName(QStringLiteral("BOK"));
    connect(BHelp, &QPushButton::clicked, this, [this] { BHelpClick(); });
    connect(BOK, &QPushButton::clicked, this, [this] { BOKClick(); });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BHelp);
    buttons->addStretch();
    buttons->addWidget(BOK);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(RepGrid, 1);
    layout->addLayout(buttons);
    SetEnterNavigation(false);
}

// Detaches the data source while both objects still exist. Qt deletes the child QRep only in the
// base class destructor, when the member DSRep is already gone.
TFUWVJobBeoordeling::~TFUWVJobBeoordeling() { DSRep.SetDataSet(nullptr); }

// Opens the list with the newest report first; Ident settles the order of reports with the same
// date. A LocateId of 0 means no row is looked up. The result of SetSQL is not used: the Active
// check keeps Locate away from a query that did not open.
void TFUWVJobBeoordeling::OpenList(int LocateId) {
    if (!FData) return;
    QRep->SetConnection(&FData->DBConnection);
    FData->SetSQL(*QRep, QStringLiteral("select * from uwvjob_beoordeling_rep order by Datum desc, Ident desc"));
    if (LocateId && QRep->Active()) QRep->Locate(kUwvBeoordelingRepIdent, LocateId);
}

void TFUWVJobBeoordeling::Start() {
    OpenList();
    try {
        ShowModal();
    } catch (...) {
        QRep->Close();
        throw;
    }
    QRep->Close();
}

// Generating needs only an open list, so it is also possible when there are no reports yet. The
// other items work on the current row and need at least one.
void TFUWVJobBeoordeling::MenuPopup() {
    const bool rows = db::HasRows(QRep);
    for (QAction* a : {Beoordelingconclusieenactiesaanpassen1, Beoordelingverwijzeren1, Beoordelingoverzicht1, Beoordelingoverzicht2})
        a->setEnabled(rows);
    Beoordelinggenereren1->setEnabled(QRep->Active());
}

void TFUWVJobBeoordeling::Beoordelinggenereren1Click() {
    if (QRep->Active()) EditUWVJob_Rapport().Insert(*QRep);
}

void TFUWVJobBeoordeling::Beoordelingconclusieenactiesaanpassen1Click() {
    if (QRep->Active()) EditUWVJob_Rapport().Edit(*QRep);
}

void TFUWVJobBeoordeling::Beoordelingverwijzeren1Click() {
    if (QRep->Active()) EditUWVJob_Rapport().Delete(*QRep);
}

// Only the Ident is handed over, and the report reads that row through its own query, so printing
// leaves the cursor of the list where it is. Without rows nothing happens.
void TFUWVJobBeoordeling::PrintSelected(bool Toelichting) {
    if (!db::HasRows(QRep)) return;
    TFUWVJobBeoordelingRep rep;
    rep.Print(QRep->FieldByName(kUwvBeoordelingRepIdent).AsInteger(), Toelichting);
}

void TFUWVJobBeoordeling::Beoordelingoverzicht1Click() { PrintSelected(false); }
void TFUWVJobBeoordeling::Beoordelingoverzicht2Click() { PrintSelected(true); }

void TFUWVJobBeoordeling::BHelpClick() {
    if (FHelp) FHelp->ShowHelp(QStringLiteral("Zelt:_UWV_jobcoaching#Jobcoaching_beoordelingsrapport_genereren"));
}

// Setting the modal result ends ShowModal, after which Start closes the query.
void TFUWVJobBeoordeling::BOKClick() { SetModalResult(ui::mrOk); }
