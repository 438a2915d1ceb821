// TFOZLPlanRep: layout, data, signatures and storing shared by the printed OZL plans.
#include "support_plans/ozl_plan_rep.h"

#include "core/procs/com_proc.h"
#include "core/data/data_module.h"
#include "core/data/icons.h"
#include "core/data/mess.h"
#include "core/data/settings.h"
#include "core/data/user.h"
#include "documents/records/edit_doc.h"
#include "documents/records/edit_sign.h"
#include "messaging/obj_wmo.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/report/composite_report.h"
#include "platform/report/report.h"
#include "support_plans/plan_records.h"

#include <QLabel>
#include <QPixmap>

#include <exception>

using namespace report;

namespace {

// Builds, previews and stores a printed support plan, with the steps its derived plans share.
// Present drives a print: it runs the caller's Build, shows the preview and, for a print with
// signatures, stores the result as a document. Open loads the queries for one client and service;
// Compose then creates plan_ and lets a layout callback append bands through Next. Signature items
// are laid out first and found back by name, so they can be filled again once the questions at the
// start of the preview are answered. RepDate, clName and the signature flags are shared members,
// so they must be set before the bands that read them are made.
const Font kOzlPlanRepPlain{QStringLiteral("Calibri"), 11};
const Font kOzlPlanRepBold{QStringLiteral("Calibri"), 11, true};
const QColor kHeadingBar(0xE4, 0xF1, 0xFC);
const QColor kHeaderBar(0xE9, 0xF7, 0xF4);
constexpr double kWidth = 190;  // A4 less two margins of 10 mm

// Both the stored and the freshly drawn signature arrive in a QLabel; this takes the picture out.
// A missing label or an empty pixmap gives a null image.
QImage OzlPlanRepLabelImage(QLabel* label) {
    if (!label) return {};
    const QPixmap pix = label->pixmap();
    return pix.isNull() ? QImage() : pix.toImage();
}

}  // namespace

TFOZLPlanRep::TFOZLPlanRep(const QString& Prefix, bool Registrations)
    : prefix_(Prefix), registrations_(Registrations), document_(std::make_unique<CompositeReport>()) {
    // The array q_ owns the queries; QZP to QEval are plain pointers into it for readable use and
    // must not be deleted.
    for (auto& q : q_) q = std::make_unique<db::Query>();
    QZP = q_[0].get();
    QClient = q_[1].get();
    QPP = q_[2].get();
    QAf = q_[3].get();
    QHD = q_[4].get();
    QDoel = q_[5].get();
    QEval = q_[6].get();
    // The questions wait until the preview starts, so a report can be built and its pages counted
    // without any dialog. The fields are filled in either case, so a print without questions shows
    // the flags as they stand.
    document_->OnPreviewStart = [this](report::Document&) {
        if (signs_ && !NoSign) AskSignatures();
        FillSignatures();
    };
}

TFOZLPlanRep::~TFOZLPlanRep() {
    for (auto& q : q_) q->Close();
}

// Length of the progress bar in units of a tenth of a millimetre: 45 percent gives 270, and both
// 100 and 130 give 600. The clamp keeps the bar inside its outline.
int TFOZLPlanRep::ProgressWidth(int PercGereed) { return qBound(0, PercGereed, 100) * 600 / 100; }

// Values 3 and 4 share one text. Any value outside 1 to 5 gives an empty text, on which
// SignatureSections leaves the paragraph out.
QString TFOZLPlanRep::JeugdWerkText(int JeugdWerk) {
    const QString both = QStringLiteral(
        "De geregistreerde professional is regievoerder in de casus en daarmee eindverantwoordelijke voor de geleverde "
        "ondersteuning. De niet-geregistreerde professional is uitvoerend betrokken onder verantwoordelijkheid van de "
        "geregistreerde professional.");
    switch (JeugdWerk) {
        case 1:
            return QStringLiteral("De vakbekwame, niet geregistreerde professional is regievoerder en daarmee "
                                  "eindverantwoordelijke voor de geleverde ondersteuning.");
        case 2:
            return QStringLiteral("De geregistreerde professional is regievoerder in de casus en daarmee "
                                  "eindverantwoordelijke voor de geleverde ondersteuning.");
        case 3:
        case 4:
            return both;
        case 5:
            return QStringLiteral("De geregistreerde professional is regievoerder in de casus, daarnaast is een "
                                  "specialistisch behandelaar betrokken.");
        default:
            return {};
    }
}

QString TFOZLPlanRep::DiagText(int DiagTekst) {
    switch (DiagTekst) {
        case 0: return QStringLiteral("Ondersteuningsbehoefte aan de orde zonder vastgestelde diagnose.");
        case 1: return QStringLiteral("Geen diagnose bekend, psychodiagnostisch onderzoek volgt.");
        default: return QStringLiteral("---");
    }
}

bool TFOZLPlanRep::Filled(const QString& Text) { return TFCvsComProc::StrNotEmpty(Text); }

// Reads a plan field as text and gives an empty text when there is no plan row, so the layout can
// ask for fields without testing the query first. Client and ZP do the same for their queries.
QString TFOZLPlanRep::PP(const char* Field) const {
    return QPP->Active() && !QPP->IsEmpty() ? QPP->FieldByName(QLatin1String(Field)).AsString() : QString();
}

QString TFOZLPlanRep::Client(const char* Field) const {
    return QClient->Active() && !QClient->IsEmpty() ? QClient->FieldByName(QLatin1String(Field)).AsString() : QString();
}

QString TFOZLPlanRep::ZP(const char* Field) const {
    return QZP->Active() && !QZP->IsEmpty() ? QZP->FieldByName(QLatin1String(Field)).AsString() : QString();
}

// Gives 0 without a service row; the layout reads that as no second employee and no youth text.
int TFOZLPlanRep::ZPInt(const char* Field) const {
    return QZP->Active() && !QZP->IsEmpty() ? QZP->FieldByName(QLatin1String(Field)).AsInteger() : 0;
}

QString TFOZLPlanRep::Dmy(const QDate& Date) {
    return Date.isValid() ? Date.toString(QStringLiteral("dd-MM-yyyy")) : QString();
}

void TFOZLPlanRep::Log(const QString& Where, const QString& Text) const {
    // Without a data module the message is dropped, so logging itself cannot stop a print on a
    // missing FData.
    if (FData) FData->SysLog(1, QStringLiteral("<") + prefix_ + QLatin1Char('.') + Where + QStringLiteral(">: ") + Text);
}

// Loads all data of one print. The service row comes first because it supplies the client number
// for the other queries. Only a missing service row or client stops the print; the results of the
// later queries are ignored, since a plan, agreements or an evaluation may be absent.
bool TFOZLPlanRep::OpenData() {
    if (!FData) return false;
    for (auto& q : q_) q->SetConnection(&FData->DBConnection);
    if (!TFCvsComProc::SetClientToProdQ(*QZP, Product, ClientId)) return false;
    const int client = QZP->FieldByName(QStringLiteral("Client_Id")).AsInteger();
    if (!FData->SetSQL(*QClient, QStringLiteral("select * from clienten where Ident=:Id"), {{QStringLiteral("Id"), client}}))
        return false;
    const db::Params p{{QStringLiteral("Client_Id"), client}, {QStringLiteral("Product"), Product}};
    // The newest evaluation is the one the plan frame edits.
    FData->SetSQL(*QEval,
                  QStringLiteral("Select * from eval where (Client_id=:Client_Id) and (Product=:Product) and Deleted=0 "
                                 "order by Datum desc, Ident desc"),
                  p);
    FData->SetSQL(*QAf,
                  QStringLiteral("Select af.* from afspraken af where (af.Client_Id=:Client_Id) and (af.Source_Id=0) and "
                                 "(af.Product=:Product) order by af.Item, af.Ident"),
                  p);
    // A derived plan can supply its own query in planSql_. That one gets just the parameter
    // Client_Id, so it cannot use :Product as the default query does.
    FData->SetSQL(*QPP,
                  planSql_.isEmpty() ? QStringLiteral("Select pp.* from persoonlijkplan pp where pp.Client_Id=:Client_Id and "
                                                      "pp.Product=:Product order by pp.Ident")
                                     : planSql_,
                  planSql_.isEmpty() ? p : db::Params{{QStringLiteral("Client_Id"), client}});
    // Goals per life area are read only for plans that ask for them; for the others QHD stays
    // without a query from here.
    if (lifeAreas_)
        FData->SetSQL(*QHD,
                  QStringLiteral("Select hd.*, lg.Naam, lg.Nr from hoofddoelen hd, enum_leefgebieden lg where "
                                 "(hd.Client_Id=:Client_Id) and (hd.Product=:Product) and (lg.Ident=hd.LG_Id) "
                                 "order by lg.Nr, hd.Ident"),
                  p);
    clName = TFCvsComProc::MakeSpaceString(1, Client("RoepNaam"), Client("AchternaamTV"), Client("Achternaam"));
    return true;
}

// Stores the choices of this print and loads its data. NoEval is cleared first, so that after a
// false result it tells a missing evaluation apart from missing data; Present shows its message on
// that difference.
bool TFOZLPlanRep::Open(int C, int P, bool N, bool Signs, bool NeedsEval) {
    ClientId = C;
    Product = P;
    NoSign = N;
    NoEval = false;
    signs_ = Signs;
    if (!OpenData()) return false;
    if (NeedsEval && (!QEval->Active() || QEval->IsEmpty())) {
        NoEval = true;
        return false;
    }
    return true;
}

// Returns an invalid date when there is no plan row; Dmy prints that as an empty text.
QDate TFOZLPlanRep::PlanDate() const {
    return QPP->Active() && !QPP->IsEmpty() ? QPP->FieldByName(QStringLiteral("Datum")).AsDate() : QDate();
}

// The order matters: NewPlan makes the report and its first band, Layout appends to that,
// FillSignatures needs the items Layout has made, and the pages are counted last, with the texts
// in place. The document is cleared before Layout, so a layout can add further reports to it.
void TFOZLPlanRep::Compose(const QString& Title, const std::function<void()>& Layout) {
    NewPlan(Title);
    document_->Clear();
    document_->Add(*plan_);
    Layout();
    FillSignatures();
    CountPages();
}

void TFOZLPlanRep::Present(const std::function<bool()>& Build, const std::function<bool()>& Complete,
                           const QString& Incomplete, const QString& StoreQuestion,
                           const std::function<QString()>& FileName, int Cat, const std::function<void()>& PrintPlan) {
    // One try covers the whole print, including the follow-up plan, so an exception from any step
    // ends up in the log instead of in the caller.
    try {
        // A false from Build ends the print; the user is told why only when the evaluation is
        // missing.
        if (!Build()) {
            if (NoEval) FMess->Message(QStringLiteral("Er is geen evaluatie aanwezig."), 0);
            return;
        }
        // The completeness question is asked for signed prints only. Any answer other than 6 stops
        // before the preview.
        if (signs_ && !Complete() && FMess->Message(Incomplete, 0, 1) != 6) return;
        document_->Preview();
        // Prints without signatures end with the preview and are not stored.
        if (!signs_) return;
        // Storing comes after the preview because the signatures are collected there; the PDF is
        // made from the same document. The file name is also asked for at this point, not earlier.
        const bool stored = Store(StoreQuestion, FileName(), Cat);
        // The plan is offered only after the evaluation has really been stored, and only when the
        // caller passed a way to print it.
        if (stored && PrintPlan &&
            FMess->Message(QStringLiteral("Naar aanleiding van dit evaluatierapport ook het bijbehorende "
                                          "ondersteuningsplan genereren?"),
                           3, 1) == 6)
            PrintPlan();
    } catch (const std::exception& e) {
        // Ends the print; the log keeps what happened.
        Log(QStringLiteral("Print"), QString::fromUtf8(e.what()));
    }
}

// Starts a new plan_ with page header and footer. RepDate is printed here, so a derived plan must
// set it before Compose; a change afterwards does not reach the header.
void TFOZLPlanRep::NewPlan(const QString& Title) {
    plan_ = std::make_unique<Report>();
    Report& r = *plan_;
    r.SetOrientation(QPageLayout::Portrait);
    r.SetMargins(10, 10, 10, 10);
    r.SetDefaultFont(kOzlPlanRepPlain);
    r.SetTitle(Title);
    document_->SetTitle(Title);

    Band& header = r.AddBand(BandType::PageHeader, 24, QStringLiteral("PageHeaderBand1"));
    header.AddBox({0, 0, kWidth, 20}, kHeaderBar, QStringLiteral("QRHeaderBar"));
    header.AddLabel({2, 2, 118, 7}, Title, QStringLiteral("QRTitle")).SetFont({QStringLiteral("Calibri"), 14, true});
    header.AddSysData({122, 3, 24, 5}, SysDataKind::PageNumber, QStringLiteral("Pagina "), QStringLiteral("QRPagina"));
    header.AddSysData({122, 9, 24, 5}, SysDataKind::PageCount, QStringLiteral("van "), QStringLiteral("QRTotal"));
    header.AddLabel({2, 12, 118, 5}, QStringLiteral("Datum opgesteld: ") + Dmy(RepDate), QStringLiteral("QRDatumOpgesteld"));
    Picture& logo = header.AddPicture({150, 1, 38, 18}, {}, QStringLiteral("QRLogo"));
    logo.SetStretch(true);

    Band& footer = r.AddBand(BandType::PageFooter, 8, QStringLiteral("PageFooterBand1"));
    footer.AddLabel({0, 1, 100, 5}, QString(), QStringLiteral("QRFooter"));
    footer.AddSysData({105, 1, 30, 5}, SysDataKind::PageNumber, QStringLiteral("Blz.: "), QStringLiteral("QRBlz"));
    footer.AddSysData({145, 1, 45, 5}, SysDataKind::Date, QStringLiteral("Datum: "), QStringLiteral("QRPrintDatum"));
    // A problem with the footer text or the logo is logged and the plan is still printed. Both
    // share one try, so a failing footer text also leaves out the logo.
    try {
        footer.ItemAs<Label>(QStringLiteral("QRFooter")).SetCaption(FSettings ? FSettings->Footer() : QString());
        QPixmap pix;
        if (FIcons) FIcons->SetTitleLogo(pix);
        logo.SetImage(pix.toImage());
    } catch (const std::exception& e) {
        Log(QStringLiteral("Init"), QString::fromUtf8(e.what()));
    }
    // An empty band of height 0 that serves as the anchor: the first call of Next hangs its band
    // under this one.
    last_ = &r.AddBand(BandType::Title, 0, QStringLiteral("TitleBand1"));
}

// Appends a band by making it a child of the previous one, which gives one chain printed in the
// order of the calls. It needs the anchor from NewPlan, and the returned band stays last_ until
// the next call.
Band& TFOZLPlanRep::Next(double Height) {
    last_ = &plan_->AddChild(*last_, Height);
    return *last_;
}

// Makes a separate report for the front page and keeps it in cover_; it is not added to the
// document here. The client's name comes from clName, so the data must have been opened before.
void TFOZLPlanRep::NewCover(const QString& Title) {
    cover_ = std::make_unique<Report>();
    Report& c = *cover_;
    c.SetOrientation(QPageLayout::Portrait);
    c.SetMargins(10, 10, 10, 10);
    const Font coverFont{QStringLiteral("Calibri"), 18, true};
    Band& front = c.AddBand(BandType::Title, 120, QStringLiteral("CoverBand"));
    front.AddBox({0, 30, kWidth, 36}, kHeaderBar);
    Label& title = front.AddLabel({0, 36, kWidth, 9}, Title, QStringLiteral("QRCoverTitle"));
    title.SetFont(coverFont);
    title.SetAlignment(Qt::AlignHCenter);
    Label& name = front.AddLabel({0, 50, kWidth, 9}, clName, QStringLiteral("QRCoverName"));
    name.SetFont(coverFont);
    name.SetAlignment(Qt::AlignHCenter);
    Picture& logo = front.AddPicture({45, 72, 100, 50}, {}, QStringLiteral("QRFrontLogo"));
    logo.SetStretch(true);
    logo.SetCenter(true);
    // As in NewPlan, a logo that cannot be loaded is logged and the cover keeps an empty picture.
    try {
        QPixmap pix;
        if (FIcons) FIcons->SetFrontPageLogo(pix);
        logo.SetImage(pix.toImage());
    } catch (const std::exception& e) {
        Log(QStringLiteral("Init"), QString::fromUtf8(e.what()));
    }
}

// Draws the outline, the filled part and the scale. At 45 percent the fill is 27 mm of the 60 mm
// outline. The text shows perc as given, while the fill uses the clamped value.
void TFOZLPlanRep::ProgressBar(int perc) {
    Band& bar = Next(14);
    bar.AddLabel({0, 0.5, 60, 5}, QStringLiteral("Resultaat voortgang:") + QStringLiteral(" %1%").arg(perc));
    // 600 units of the outline are 60 mm.
    Shape& outline = bar.AddShape({62, 1, 60, 4}, ShapeKind::Rectangle, QStringLiteral("QRBar"));
    outline.SetPenColor(Qt::black);
    // At 0 percent no box is added at all, so there is no fill item with zero width.
    if (ProgressWidth(perc) > 0)
        bar.AddBox({62, 1, ProgressWidth(perc) / 10.0, 4}, QColor(0x11, 0x72, 0xB7), QStringLiteral("QRBarFill"));
    bar.AddLabel({62, 6, 12, 5}, QStringLiteral("0%"));
    bar.AddLabel({112, 6, 12, 5}, QStringLiteral("100%"));
}

void TFOZLPlanRep::Heading(const QString& Text) {
    Band& b = Next(7);
    b.AddBox({0, 0.5, kWidth, 6}, kHeadingBar);
    b.AddLabel({1, 1, kWidth - 2, 5}, Text).SetFont(kOzlPlanRepBold);
}

// Puts heading and text in one band that may split, so a long text can run on to the next page.
void TFOZLPlanRep::TextSection(const QString& HeadingText, const QString& Text, bool WithBlank) {
    Band& b = Next(13);
    b.SetAllowSplit(true);
    b.AddBox({0, 0.5, kWidth, 6}, kHeadingBar);
    b.AddLabel({1, 1, kWidth - 2, 5}, HeadingText).SetFont(kOzlPlanRepBold);
    // Carriage returns are dropped so that a "\r\n" from the database counts as a single line
    // break.
    Memo& m = b.AddMemo({0, 7.5, kWidth, 5}, QString(Text).replace(QLatin1Char('\r'), QString()));
    m.SetFont(kOzlPlanRepPlain);
    if (WithBlank) Blank();
}

// Label on the left, value from 64 mm on. The value is a memo in a band that may split, so it can
// take more than one line.
void TFOZLPlanRep::Line(const QString& Label, const QString& Value) {
    Band& b = Next(6);
    b.SetAllowSplit(true);
    b.AddLabel({0, 0.5, 62, 5}, Label).SetFont(kOzlPlanRepBold);
    b.AddMemo({64, 0.5, kWidth - 64, 5}, Value).SetFont(kOzlPlanRepPlain);
}

void TFOZLPlanRep::Blank() { Next(4); }

// Prints the contact persons cp1 to cp3 that have a name. NoHulp other than 0 suppresses the
// section; a missing plan row reads as 0, but then the names are empty and nothing is printed
// either.
void TFOZLPlanRep::HelpSections(bool HeadingWithFirst) {
    if (PP("NoHulp").toInt() != 0) return;
    bool first = true;
    for (int i = 1; i <= 3; ++i) {
        // A missing contact person leaves the others.
        const QString naam = PP(QStringLiteral("cp%1_Naam").arg(i).toLatin1().constData());
        if (!Filled(naam)) continue;
        // With HeadingWithFirst the heading belongs to contact 1, so it is left out when only 2 or
        // 3 is filled. Otherwise it goes above the first contact that has a name.
        if (first && (!HeadingWithFirst || i == 1)) Heading(QStringLiteral("Aanwezige hulpverlening "));
        first = false;
        Line(QStringLiteral("Instantie / Contactpersoon:"), naam);
        // The byte array made by toLatin1 lives until the end of this statement, long enough for
        // PP, which uses the pointer only during the call.
        Line(QStringLiteral("Organisatie:"), PP(QStringLiteral("cp%1_Organisatie").arg(i).toLatin1().constData()));
        Blank();
    }
}

void TFOZLPlanRep::DiagnoseSections(const QString& NoDiagnoseHeading, const QString& NumberedHeading,
                                    const QString& MainHeading) {
    const int noDiagnose = PP("NoDiagnose").toInt();
    // With 1 a standard sentence replaces the diagnoses, under a heading if the caller gave one.
    // Values other than 0 and 1 print nothing at all.
    if (noDiagnose == 1) {
        if (NoDiagnoseHeading.isEmpty()) Next(6).AddMemo({0, 0.5, kWidth, 5}, DiagText(PP("DiagTekst").toInt()));
        else TextSection(NoDiagnoseHeading, DiagText(PP("DiagTekst").toInt()));
        return;
    }
    if (noDiagnose != 0) return;
    for (int i = 1; i <= 3; ++i) {
        // The first set of fields has no number: the loop reads Onderzoeker, then Onderzoeker2 and
        // Onderzoeker3, and the same for Diagnose and OnderzoekDate.
        const QString n = i == 1 ? QString() : QString::number(i);
        const QString onderzoeker = PP((QStringLiteral("Onderzoeker") + n).toLatin1().constData());
        const QString diagnose = PP((QStringLiteral("Diagnose") + n).toLatin1().constData());
        if (!Filled(onderzoeker) && !Filled(diagnose)) continue;
        if (MainHeading.isEmpty()) {
            Heading(NumberedHeading.arg(i));
        } else {
            if (i == 1) Heading(MainHeading);
            Next(6).AddLabel({0, 0.5, kWidth, 5}, NumberedHeading.arg(i)).SetFont(kOzlPlanRepBold);
        }
        if (Filled(onderzoeker)) {
            // Reading QPP directly is possible here because a filled onderzoeker already proves
            // that there is a plan row. An invalid date and the agreed empty date both print as
            // "Nog onbekend".
            const QDate d = QPP->FieldByName(QStringLiteral("OnderzoekDate") + n).AsDate();
            Line(QStringLiteral("Naam onderzoeker/instanties:"), onderzoeker);
            Line(QStringLiteral("Datum onderzoek:"),
                 !d.isValid() || d == TFPlanRecords::EmptyDate() ? QStringLiteral("Nog onbekend") : Dmy(d));
        }
        if (Filled(diagnose)) Next(6).AddMemo({0, 0.5, kWidth, 5}, diagnose);
        Blank();
    }
}

// Lays out the signature bands with empty, named items; FillSignatures looks them up by these
// names, so a renamed item must be changed in both places.
void TFOZLPlanRep::SignatureSections() {
    Band& sign = Next(50);
    // The band may not split, so a signature stays on the same page as the name under it.
    sign.SetAllowSplit(false);
    // Decided while printing and not during the layout, so the band follows NoSign as it stands at
    // that moment.
    sign.BeforePrint = [this](Band&, bool& print) { print = !NoSign; };
    sign.AddBox({0, 0.5, kWidth, 6}, kHeadingBar);
    sign.AddLabel({1, 1, kWidth - 2, 5}, QStringLiteral("Tekenen voor gezien en akkoord")).SetFont(kOzlPlanRepBold);
    sign.AddPicture({0, 9, 60, 22}, {}, QStringLiteral("QRMwSign")).SetStretch(true);
    sign.AddLabel({0, 32, 90, 5}, QString(), QStringLiteral("QRMwNaam"));
    sign.AddMemo({0, 38, 90, 5}, QString(), QStringLiteral("QRMwFunctie"));
    sign.AddPicture({100, 9, 60, 22}, {}, QStringLiteral("QRClSign")).SetStretch(true);
    sign.AddLabel({100, 32, 90, 5}, QString(), QStringLiteral("QRClSignName"));
    sign.AddLabel({100, 38, 90, 5}, QString(), QStringLiteral("QRClSignDatum"));

    const int second = ZPInt("Verantw5_Id");
    Band& mw2 = Next(44);
    mw2.SetAllowSplit(false);
    // The second employee appears only when the user signs for the organisation, which is known
    // after the preview questions; hence the test at print time. The employee number is copied at
    // layout time because it comes from the data and not from an answer.
    mw2.BeforePrint = [this, second](Band&, bool& print) { print = !NoSign && MwSigned && second != 0; };
    mw2.AddPicture({0, 3, 60, 22}, {}, QStringLiteral("QRMw2Sign")).SetStretch(true);
    mw2.AddLabel({0, 26, 90, 5}, QString(), QStringLiteral("QRMw2Naam"));
    mw2.AddMemo({0, 32, 90, 5}, QString(), QStringLiteral("QRMw2Functie"));

    // Needs both the amJeugd mark and a JeugdWerk value with a text; otherwise neither the
    // paragraph nor the blank band above it is made.
    const QString jeugd = ZPInt("amJeugd") != 0 && ZPInt("JeugdWerk") > 0 ? JeugdWerkText(ZPInt("JeugdWerk")) : QString();
    if (!jeugd.isEmpty()) {
        Blank();
        Next(6).AddMemo({0, 0.5, kWidth, 5}, jeugd, QStringLiteral("QRJeugdWerk"));
    }
}

// Collects name, function, registrations and signature of one employee. A number of 0 or less
// gives an empty Employee, which is how a missing second employee stays blank.
TFOZLPlanRep::Employee TFOZLPlanRep::ReadEmployee(int MedwId, const QString& Suffix) const {
    Employee e;
    if (MedwId <= 0 || !FData) return e;
    db::Query q(&FData->DBConnection);
    if (TFCvsComProc::GetMedw(q, MedwId)) {
        e.Name = q.FieldByName(QStringLiteral("longname")).AsString();
        // The suffix follows the function itself, so it stands before the registrations, which are
        // added below it on lines of their own.
        e.Function = (FUser ? FUser->FunctieToStr(q.FieldByName(QStringLiteral("Functie")).AsInteger()) : QString()) + Suffix;
    }
    if (registrations_) {
        if (!FObj_WMO) FObj_WMO = new TFObj_WMO;
        QStringList regs;
        FObj_WMO->GetjeugdReg(MedwId, ClientId, regProduct_, regs);
        if (!regs.isEmpty()) {
            e.Function += QStringLiteral("\nRegistratie(s):");
            for (const QString& reg : regs) e.Function += QStringLiteral("\n   - ") + reg;
        }
    }
    db::Query qs(&FData->DBConnection);
    QLabel image;
    if (FData->SetSQL(qs, QStringLiteral("select HandTekening from medewerkersign where Medw_Id = :M"),
                      {{QStringLiteral("M"), MedwId}})) {
        // HasRow tells that a signature record exists, even if no picture could be read from it.
        e.HasRow = true;
        if (TFCvsComProc::SetQToImage(qs, QStringLiteral("HandTekening"), &image)) e.Sign = OzlPlanRepLabelImage(&image);
    }
    return e;
}

// Writes the current answers into the named items and can be repeated: Compose calls it for the
// layout and the start of the preview calls it again. Each item gets a value in both states, so an
// earlier signature does not remain after a refusal.
void TFOZLPlanRep::FillSignatures() {
    if (!plan_) return;
    Report& r = *plan_;
    // A layout without SignatureSections has none of these items; this test on one of them covers
    // them all.
    if (!r.FindItem(QStringLiteral("QRMwNaam"))) return;
    auto label = [&](const char* name) -> Label& { return r.ItemAs<Label>(QLatin1String(name)); };
    auto memo = [&](const char* name) -> Memo& { return r.ItemAs<Memo>(QLatin1String(name)); };
    auto picture = [&](const char* name) -> Picture& { return r.ItemAs<Picture>(QLatin1String(name)); };
    // The stored signature prints only for a user who chose to sign on behalf of the organisation.
    Employee first, second;
    // The employees are read only after consent, so without it the second name, function and
    // signature stay empty.
    if (MwSigned) {
        first = ReadEmployee(ZPInt("Verantw1_Id"), QString());
        second = ReadEmployee(ZPInt("Verantw5_Id"), QStringLiteral(" (regievoerder)"));
    }
    label("QRMwNaam").SetCaption(MwSigned ? first.Name : QStringLiteral("Naam: "));
    memo("QRMwFunctie").SetText(MwSigned ? first.Function : QString());
    picture("QRMwSign").SetImage(MwSigned ? first.Sign : QImage());
    label("QRMw2Naam").SetCaption(second.Name);
    memo("QRMw2Functie").SetText(second.Function);
    picture("QRMw2Sign").SetImage(second.Sign);
    // Unsigned, the client's own name stands under the empty space and the date is left open for
    // signing on paper.
    label("QRClSignName").SetCaption(Signed ? SignedBy : clName);
    label("QRClSignDatum").SetCaption(Signed ? QStringLiteral("Datum: ") + Dmy(TFPlanRecords::Today())
                                             : QStringLiteral("Datum:"));
    picture("QRClSign").SetImage(Signed ? ClientSign : QImage());
}

void TFOZLPlanRep::CountPages() {
    try {
        // When preparing fails, the error is logged and TotalPages keeps its former value; Compose
        // still ends normally.
        TotalPages = document_->Prepare();
    } catch (const std::exception& e) {
        Log(QStringLiteral("StartPrint"), QString::fromUtf8(e.what()));
    }
}

// Asks both questions anew. The flags are reset before each question, so an exception in a dialog
// cannot leave a consent from an earlier preview in force.
void TFOZLPlanRep::AskSignatures() {
    MwSigned = false;
    MwSigned = FMess->Message(QStringLiteral("Document voorzien van een digitale handtekening namens ") +
                                  (FSettings ? FSettings->BdrNaam() : QString()) + QStringLiteral("?"),
                              3, 1) == 6;
    Signed = false;
    ClientSign = QImage();
    if (FMess->Message(QStringLiteral("Document digitaal laten ondertekenen door de cliënt?"), 3, 1) == 6) {
        SignedBy = clName;
        if (!FEditSign) FEditSign = new TFEditSign;
        QLabel image;
        bool empty = true;
        const bool accepted = FEditSign->GetSign(&image, empty, SignedBy, false);
        // Accepting the dialog is not enough: an empty drawing counts as not signed.
        Signed = accepted && !empty;
        if (Signed) ClientSign = OzlPlanRepLabelImage(&image);
    }
}

// Gives the date of the earliest open task that the query finds. No data module, no task, or an
// invalid or empty date all lead to the same text for not planned.
QString TFOZLPlanRep::NextEvalText() const {
    if (!FData) return QStringLiteral("Niet gepland.");
    db::Query q(&FData->DBConnection);
    if (FData->SetSQL(q,
                      QStringLiteral("select Datum from dossier_taken where Active<>0 and Gereed=0 and Cat=2 and "
                                     "Client_Id=:C and Product=:P order by Datum, Ident limit 1"),
                      {{QStringLiteral("C"), ClientId}, {QStringLiteral("P"), Product}})) {
        const QDate d = q.FieldByName(QStringLiteral("Datum")).AsDate();
        if (d.isValid() && d != TFPlanRecords::EmptyDate()) return Dmy(d);
    }
    return QStringLiteral("Niet gepland.");
}

// Saves the PDF and registers it as a document; true means that both worked. An empty Question
// skips the asking, so a caller can store without a dialog.
bool TFOZLPlanRep::Store(const QString& Question, const QString& FileName, int Cat) {
    if (!Question.isEmpty() && FMess->Message(Question, 3, 1) != 6) return false;
    try {
        // The file must exist before the document is registered. When writing fails, the user is
        // told and the method stops, so no document row refers to a missing file.
        TFCvsComProc::SavePDF(*document_, FileName);
    } catch (const std::exception& e) {
        Log(QStringLiteral("SavePDF"), FileName + QStringLiteral(": ") + QString::fromUtf8(e.what()));
        FMess->Message(QStringLiteral("Het rapport kon niet als PDF bestand worden opgeslagen. Er is geen document "
                                      "toegevoegd."),
                       1);
        return false;
    }
    if (!FEditDoc) FEditDoc = new TFEditDoc;
    // A failed upload is told by the document service itself and leaves no row.
    StoredIdent = FEditDoc->Ins(ClientId, 0, 0, Cat, 0, 0, TFCvsComProc::ProdToDetailDoc(Product), 0,
                                QStringLiteral("Cl"), FileName, false, false, true, true);
    // An Ident of 0 means the document was not registered. It is logged with the file name, and
    // the false result keeps Present from offering the plan.
    if (StoredIdent == 0) Log(QStringLiteral("Store"), QStringLiteral("not stored: ") + FileName);
    return StoredIdent != 0;
}
