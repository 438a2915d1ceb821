// TFJobCoachingplanRep and TFJobVoortgangsRep: the printed job-coaching plan and reports.
#include "trajectories/jobcoaching/job_coaching_rep.h"

#include "core/data/data_module.h"
#include "core/data/icons.h"
#include "core/data/mess.h"
#include "core/data/settings.h"
#include "core/data/user.h"
#include "core/procs/com_proc.h"
#include "core/ui/sel_dates.h"
#include "documents/records/edit_sign.h"
#include "platform/db/currency.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/report/composite_report.h"
#include "platform/report/report.h"
#include "trajectories/jobcoaching/job_plan.h"
#include "trajectories/jobcoaching/job_rules.h"

#include <QLabel>
#include <QPixmap>

#include <cmath>
#include <exception>

namespace {

using namespace report;

// Both forms print in these two fonts; the header title and the cover page set larger sizes of
// their own.
const Font kJobRepPlain{QStringLiteral("Calibri"), 10};
const Font kJobRepBold{QStringLiteral("Calibri"), 10, true};
const QColor kJobRepBar(0xE4, 0xF1, 0xFC);
// Bars, rules and full-width texts all run over this width. It matches a 210 wide A4 portrait page
// less the margins of 10 on either side that the Layout methods set.
constexpr double kJobRepWidth = 190;
// The ratio of a signature frame matters because AddSignatureBlock stretches the image into it: 79
// by 26.5 is close to 3 to 1, so a 300 by 100 image keeps its shape.
constexpr double kJobRepSignW = 79, kJobRepSignH = 26.5;  // 300 by 100 pixels
// Stands in for a value when the record behind it was not found, while a found record with an
// empty column prints as blank.
const QString kJobRepNone = QStringLiteral("---");

// An invalid date and the database's NoDate marker both give an empty text, so no placeholder date
// gets printed. 5 March 2024 becomes 05-03-2024.
QString JobRepDmy(const QDate& d) { return d.isValid() && d != db::NoDate() ? d.toString(QStringLiteral("dd-MM-yyyy")) : QString(); }

// Accepts a null pointer and a closed dataset, so callers can test a query before they touch its
// fields.
bool JobRepHasRow(const db::Dataset* q) { return q && q->Active() && !q->IsEmpty(); }

// Goes through FindField and tests the result, so an absent column prints as empty text just like
// a null value or a missing row. A misspelt column name therefore shows up only as a blank on
// paper.
QString JobRepField(const db::Dataset* q, const char* column) {
    if (!JobRepHasRow(q)) return {};
    const db::Field* f = q->FindField(QLatin1String(column));
    return f && !f->IsNull() ? f->AsString() : QString();
}

// Blank parts are dropped before joining, so a missing house number suffix leaves no double or
// trailing space: "Kerkstraat", "12" and "" give "Kerkstraat 12".
QString JobRepJoin(const QStringList& parts) {
    QStringList kept;
    for (const QString& p : parts)
        if (!p.trimmed().isEmpty()) kept << p.trimmed();
    return kept.join(QLatin1Char(' '));
}

// A label without a picture gives a null image, which LoadCommon uses to decide whether there is a
// coach signature at all.
QImage JobRepLabelImage(const QLabel& label) {
    const QPixmap pix = label.pixmap();
    return pix.isNull() ? QImage() : pix.toImage();
}

// The page header of a plan part or the report: title, page, total, date and logo.
void JobRepHeader(Report& r, const QString& title, const QString& date, int total, const QString& where) {
    Band& header = r.AddBand(BandType::PageHeader, 22, QStringLiteral("PageHeaderBand1"));
    header.AddLabel({0, 0, 140, 7}, title, QStringLiteral("QRTitel")).SetFont({QStringLiteral("Calibri"), 14, true});
    header.AddSysData({0, 9, 22, 5}, SysDataKind::PageNumber, QStringLiteral("Pagina "), QStringLiteral("QRPagina"));
    // QRTotal has to exist before the pages are counted, because the header itself takes up room
    // on each page. Both Layout methods pass 0 here and set the real caption once Prepare has
    // returned the count.
    header.AddLabel({23, 9, 20, 5}, QStringLiteral("van ") + QString::number(total), QStringLiteral("QRTotal"));
    header.AddLabel({50, 9, 90, 5}, QStringLiteral("Datum opgesteld: ") + date, QStringLiteral("QRDatumOpgesteld"));
    Picture& logo = header.AddPicture({150, 0, 40, 16}, {}, QStringLiteral("QRLogo"));
    logo.SetStretch(true);
    header.AddHorizontalLine(0, 19, kJobRepWidth);
    // The logo is filled in last and inside its own try, so a failure to load it costs only the
    // picture: the title, page number and date are already in the band.
    try {
        QPixmap pix;
        if (FIcons) FIcons->SetTitleLogo(pix);
        logo.SetImage(pix.toImage());
    } catch (const std::exception& e) {
        // The caller passes Where complete with its angle brackets and colon, since this free
        // function cannot use TFJobCoachingPrint::Log.
        if (FData) FData->SysLog(1, where + QString::fromUtf8(e.what()));
    }
}

// A heading bar with caption/value rows under it; the values keep their own names.
Band& JobRepRows(Report& r, Band* after, const QString& heading, const QList<QPair<QString, QString>>& rows, const QString& name) {
    // The first 8 hold the bar, then each row takes 6. Eleven rows give 74: the last one starts at
    // 68 and ends at 73, just inside the band. Change the row step here and in the loop together.
    const double h = 8 + 6 * rows.size();
    // A null After starts the report with a title band; otherwise the block is chained below
    // After, which is how the sections get their printing order.
    Band& b = after ? r.AddChild(*after, h, name) : r.AddBand(BandType::Title, h, name);
    b.AddBox({0, 0.5, kJobRepWidth, 6}, kJobRepBar);
    b.AddLabel({1, 1, kJobRepWidth - 2, 5}, heading).SetFont(kJobRepBold);
    for (int i = 0; i < rows.size(); ++i) {
        b.AddLabel({0, 8.0 + 6 * i, 60, 5}, rows[i].first).SetFont(kJobRepBold);
        b.AddLabel({61, 8.0 + 6 * i, kJobRepWidth - 61, 5}, rows[i].second);
    }
    return b;
}

// A heading bar and a text under it; Rich: the text holds RTF and prints formatted.
Band& JobRepText(Report& r, Band& after, const QString& heading, const QString& text, bool rich, const QString& name,
                 const QString& subheading = {}) {
    // The memo starts right below the bar at 7.5, or at 13.5 when a subheading fills the strip
    // from 7.5 to 12.5. The band is 5.5 higher than that start, room for the 5 high memo and a
    // small margin.
    const double top = subheading.isEmpty() ? 7.5 : 13.5;
    Band& b = r.AddChild(after, top + 5.5, name);
    // Texts typed by users can be longer than the rest of a page, so this band may break across
    // pages, unlike the signature block.
    b.SetAllowSplit(true);
    b.AddBox({0, 0.5, kJobRepWidth, 6}, kJobRepBar);
    b.AddLabel({1, 1, kJobRepWidth - 2, 5}, heading).SetFont(kJobRepBold);
    if (!subheading.isEmpty()) b.AddLabel({0, 7.5, kJobRepWidth, 5}, subheading).SetFont(kJobRepBold);
    // Carriage returns are stripped so that only the line feed is left as line break. The memo's
    // item name is the band name followed by Memo.
    Memo& m = b.AddMemo({0, top, kJobRepWidth, 5}, QString(text).remove(QLatin1Char('\r')), name + QStringLiteral("Memo"));
    m.SetFont(kJobRepPlain);
    m.SetRichText(rich);
    // The spacer is returned rather than the text band, so the next section hangs below the gap.
    // Callers must carry on from this result; chaining from the band they passed in would lose the
    // order.
    return r.AddChild(b, 4, name + QStringLiteral("Spacer"));
}

}  // namespace

// --- shared ----------------------------------------------------------------------------------------

TFJobCoachingPrint::TFJobCoachingPrint() : QClient(std::make_unique<db::Query>()), QMedw(std::make_unique<db::Query>()) {}

// Defined here because the header only forward-declares db::Query, and a unique_ptr needs the
// complete type to delete it.
TFJobCoachingPrint::~TFJobCoachingPrint() = default;

// Puts Where between angle brackets before the text. Without a data module the message is dropped,
// so logging from a catch block cannot fail on a null FData.
void TFJobCoachingPrint::Log(const QString& Where, const QString& Text) const {
    if (FData) FData->SysLog(1, QStringLiteral("<%1>: ").arg(Where) + Text);
}

// Name must be the item name given when the label was added, such as QRTotal in JobRepHeader or
// QRClNaam in AddSignatureBlock. Renaming an item there means changing the matching call too.
void TFJobCoachingPrint::Set(Report& r, const char* Name, const QString& Text) {
    r.ItemAs<Label>(QLatin1String(Name)).SetCaption(Text);
}

QString TFJobCoachingPrint::ClientText(const char* Column) const { return JobRepField(QClient.get(), Column); }

// Must succeed before either Layout runs: Layout uses FData without testing it and takes clName,
// company_ and the coach's fields from here. A missing coach or signature is no failure; only a
// missing job row, data module or client is.
bool TFJobCoachingPrint::LoadCommon(db::Query& QJob) {
    if (!FData || !JobRepHasRow(&QJob)) return false;
    // The constructor makes both queries without a connection, so they get one here, after FData
    // has been tested.
    QClient->SetConnection(&FData->DBConnection);
    QMedw->SetConnection(&FData->DBConnection);
    const int client = QJob.FieldByName(QStringLiteral("Client_Id")).AsInteger();
    if (!FData->GetRecord(*QClient, QStringLiteral("clienten"), client, QStringLiteral("Ident")) || QClient->IsEmpty()) return false;
    clName = TFCvsComProc::MakeSpaceString(1, ClientText("RoepNaam"), ClientText("AchternaamTV"), ClientText("Achternaam")).trimmed();
    company_ = FSettings ? FSettings->BdrNaam() : QString();
    const int medw = QJob.FieldByName(QStringLiteral("Verantw1_Id")).AsInteger();
    // An id of zero or less means no coach is assigned and skips the lookup. The flag then decides
    // whether QMedw may be read in the layouts and the signature block.
    medwFound_ = medw > 0 && TFCvsComProc::GetMedw(*QMedw, medw);
    // Cleared first because one object can be prepared more than once; otherwise the signature of
    // the previous job's coach could end up under this document.
    mwHasImage_ = false;
    mwImage_ = QImage();
    db::Query qs(&FData->DBConnection);
    if (medwFound_ && FData->SetSQL(qs, QStringLiteral("select HandTekening from medewerkersign where Medw_Id = :M"),
                                    {{QStringLiteral("M"), medw}}) &&
        !qs.IsEmpty()) {
        // SetQToImage draws into a label, so this one is never shown and serves only to get the
        // image out of the blob column.
        QLabel image;
        if (TFCvsComProc::SetQToImage(qs, QStringLiteral("HandTekening"), &image)) {
            mwImage_ = JobRepLabelImage(image);
            // A row whose image comes out null counts as having no signature.
            mwHasImage_ = !mwImage_.isNull();
        }
    }
    return true;
}

// Only lays out the items, with provisional captions; FillSignatures finds them again by name and
// sets the real content. The height is 30 plus the frame, 56.5 in all, and the lowest labels end
// at 53.5.
void TFJobCoachingPrint::AddSignatureBlock(Report& r, Band& after) {
    Band& sign = r.AddChild(after, 30 + kJobRepSignH, QStringLiteral("ChildSignature"));
    // Keeps names and signatures together on one page; when the block does not fit, it should move
    // as a whole.
    sign.SetAllowSplit(false);
    sign.AddBox({0, 0.5, kJobRepWidth, 6}, kJobRepBar);
    sign.AddLabel({1, 1, kJobRepWidth - 2, 5}, QStringLiteral("Tekenen voor gezien en akkoord"), QStringLiteral("QRTekenen"))
        .SetFont(kJobRepBold);
    sign.AddLabel({0, 9, 90, 5}, company_, QStringLiteral("QRBedrijf")).SetFont(kJobRepBold);
    sign.AddPicture({0, 15, kJobRepSignW, kJobRepSignH}, {}, QStringLiteral("QRMwSign")).SetStretch(true);
    sign.AddPicture({100, 15, kJobRepSignW, kJobRepSignH}, {}, QStringLiteral("QRClSign")).SetStretch(true);
    sign.AddLabel({0, 16 + kJobRepSignH, 90, 5}, QStringLiteral("Naam jobcoach"), QStringLiteral("QRMwNaam"));
    sign.AddLabel({0, 22 + kJobRepSignH, 90, 5}, QStringLiteral("Jobcoach"), QStringLiteral("QRMwFunctie"));
    sign.AddLabel({100, 16 + kJobRepSignH, 90, 5}, QString(), QStringLiteral("QRClNaam"));
    sign.AddLabel({100, 22 + kJobRepSignH, 90, 5}, QStringLiteral("Datum:"), QStringLiteral("QRClDatum"));
}

// Runs more than once on the same report: Layout calls it with the flags as they stand, and Print
// calls it again after the questions. That is why each branch sets its captions and images, also
// to empty, so nothing from an earlier fill is left behind.
void TFJobCoachingPrint::FillSignatures(Report& r) {
    // A report that has not been laid out yet has no signature block, and then there is nothing to
    // fill.
    if (!r.FindItem(QStringLiteral("QRMwNaam"))) return;
    if (mwSigned) {
        Set(r, "QRMwNaam", medwFound_ ? JobRepField(QMedw.get(), "longname") : QStringLiteral("Naam jobcoach"));
        Set(r, "QRMwFunctie", medwFound_ && FUser ? FUser->FunctieToStr(QMedw->FieldByName(QStringLiteral("Functie")).AsInteger())
                                                  : QStringLiteral("Jobcoach"));
        // A coach who agreed to sign but has no stored image still gets the name and function
        // printed, above an empty frame.
        r.ItemAs<Picture>(QStringLiteral("QRMwSign")).SetImage(mwHasImage_ ? mwImage_ : QImage());
    } else {
        Set(r, "QRMwNaam", QStringLiteral("Naam:"));
        Set(r, "QRMwFunctie", QString());
        r.ItemAs<Picture>(QStringLiteral("QRMwSign")).SetImage(QImage());
    }
    Set(r, "QRClNaam", Signed ? SignedBy : clName);
    // The date next to the client's signature is today's, not the date of the document. Unsigned,
    // only the caption prints, so it can be completed by hand.
    Set(r, "QRClDatum", Signed ? QStringLiteral("Datum: ") + JobRepDmy(QDate::currentDate()) : QStringLiteral("Datum:"));
    r.ItemAs<Picture>(QStringLiteral("QRClSign")).SetImage(Signed ? SignImg : QImage());
}

// Call this after a successful Prepare, since the questions use company_ and clName from
// LoadCommon. It only sets the flags and the image; FillSignatures must follow to get them onto
// the report.
void TFJobCoachingPrint::AskSignatures() {
    mwSigned = FMess->Message(QStringLiteral("Document voorzien van een digitale handtekening namens ") + company_ + QStringLiteral("?"), 3, 1) == 6;
    // Reset before asking, so that answering no to the second question also discards a client
    // signature from an earlier print.
    Signed = false;
    SignImg = QImage();
    if (FMess->Message(QString::fromUtf8("Document digitaal laten ondertekenen door de cliënt?"), 3, 1) == 6) {
        SignedBy = clName;
        // The signing dialog is created on first use and stays in the global for later documents.
        if (!FEditSign) FEditSign = new TFEditSign;
        QLabel pad;
        bool empty = true;
        const bool accepted = FEditSign->GetSign(&pad, empty, SignedBy, false);
        // Accepting the dialog is not enough: an empty pad leaves the document unsigned.
        Signed = accepted && !empty;
        if (Signed) SignImg = JobRepLabelImage(pad);
    }
}

// --- the plan --------------------------------------------------------------------------------------

TFJobCoachingplanRep::TFJobCoachingplanRep()
    : cover_(std::make_unique<Report>()), personal_(std::make_unique<Report>()), plan_(std::make_unique<Report>()),
      composite_(std::make_unique<CompositeReport>()) {}

// Defaulted here, where Report and CompositeReport are complete types; the header only
// forward-declares them.
TFJobCoachingplanRep::~TFJobCoachingplanRep() = default;

// The order is fixed: the date decides which principal and budget are looked up, Prepare loads the
// names that the questions show, and the answers are filled into the finished layout just before
// the preview.
void TFJobCoachingplanRep::Print(db::Query& QJob) {
    try {
        if (!JobRepHasRow(&QJob)) return;
        QDate date = QJob.FieldByName(QStringLiteral("InzorgDate")).AsDate();
        // Today is offered when the job row has no usable InzorgDate.
        if (!date.isValid() || date == db::NoDate()) date = QDate::currentDate();
        if (!FSelDate) FSelDate = new TFSelDate;
        // Cancelling the date dialog ends the print before anything is loaded or asked.
        if (!FSelDate->GetDate(date)) return;
        if (!Prepare(QJob, date)) {
            FMess->Message(QStringLiteral("Fout in voorbereiding van het document?"), 1);
            return;
        }
        AskSignatures();
        FillSignatures();
        composite_->Preview();
    } catch (const std::exception& e) {
        Log(QStringLiteral("TFJobCoachingplanRep.Print"), QString::fromUtf8(e.what()));
    }
}

bool TFJobCoachingplanRep::Prepare(db::Query& QJob, const QDate& D) {
    Datum = D;
    // Fresh reports on each call, because Layout only adds bands; laying out twice in the same
    // object would print each section twice.
    cover_ = std::make_unique<Report>();
    personal_ = std::make_unique<Report>();
    plan_ = std::make_unique<Report>();
    if (!LoadCommon(QJob)) return false;
    Layout(QJob);
    return true;
}

// Builds the three parts, counts their pages and puts them together. Each section is added as a
// child of the previous one, so the order of the calls is the order on paper.
void TFJobCoachingplanRep::Layout(db::Query& QJob) {
    for (Report* r : {cover_.get(), personal_.get(), plan_.get()}) {
        r->SetOrientation(QPageLayout::Portrait);
        r->SetMargins(10, 10, 10, 10);
        r->SetDefaultFont(kJobRepPlain);
        r->SetTitle(QStringLiteral("Jobcoachingsplan ") + clName);
    }
    // Cover page.
    Band& cover = cover_->AddBand(BandType::Title, 200, QStringLiteral("CoverBand"));
    Picture& front = cover.AddPicture({45, 20, 100, 50}, {}, QStringLiteral("QRFrontLogo"));
    front.SetStretch(false);
    cover.AddLabel({0, 100, kJobRepWidth, 12}, QStringLiteral("Jobcoachingsplan"), QStringLiteral("QRCoverTitel"))
        .SetFont({QStringLiteral("Calibri"), 28, true});
    cover.AddLabel({0, 116, kJobRepWidth, 9}, clName, QStringLiteral("QRCoverNaam")).SetFont({QStringLiteral("Calibri"), 18});
    // As in the page header, a logo that fails to load is logged and the cover is printed without
    // it.
    try {
        QPixmap pix;
        if (FIcons) FIcons->SetFrontPageLogo(pix);
        front.SetImage(pix.toImage());
    } catch (const std::exception& e) {
        Log(QStringLiteral("TFJobCoachingplanRep.Init"), QString::fromUtf8(e.what()));
    }

    const int client = QJob.FieldByName(QStringLiteral("Client_Id")).AsInteger();
    // Personal data.
    const QString adres = JobRepJoin({JobRepJoin({ClientText("Straatnaam"), ClientText("HuisNr"), ClientText("HuisNrToev")}),
                                      JobRepJoin({ClientText("PostCode"), ClientText("Woonplaats")})});
    Band& pers = JobRepRows(*personal_, nullptr, QStringLiteral("Persoonlijke gegevens"),
                            {{QStringLiteral("Voornaam:"), ClientText("VoorNamen")},
                             {QStringLiteral("Achternaam en tussenvoegsel:"), JobRepJoin({ClientText("Achternaam"), ClientText("AchternaamTV")})},
                             {QStringLiteral("Geslacht:"), ClientText("Geslacht")},
                             {QStringLiteral("Voorletters:"), ClientText("Voorletters")},
                             {QStringLiteral("Geboortedatum:"), JobRepHasRow(QClient.get()) ? JobRepDmy(QClient->FieldByName(QStringLiteral("GebDatum")).AsDate()) : QString()},
                             {QStringLiteral("Geboorteplaats:"), ClientText("Gebplaats")},
                             {QStringLiteral("BSN:"), ClientText("BSN")},
                             {QStringLiteral("Adres en postcode/woonplaats:"), adres},
                             {QStringLiteral("Telefoonnummer:"), ClientText("Tel")},
                             {QStringLiteral("Emailadres:"), ClientText("EMail")},
                             {QStringLiteral("Burgerlijke staat:"), ClientText("Burgelijkestaat")}},
                            QStringLiteral("TitleBand1"));
    db::Query q(&FData->DBConnection);
    // The principal is looked up for the chosen Datum, so another date can give another one. Zero,
    // also the result without settings, prints the whole block as dashes.
    const int opdr = FSettings ? FSettings->GetOpdrId(client, jobtraject::kProduct, Datum) : 0;
    const bool opdrFound = opdr > 0 && FData->GetRecord(q, QStringLiteral("opdrachtgevers"), opdr, QStringLiteral("Ident")) && !q.IsEmpty();
    // The unnamed child of height 4 is the white space between two blocks. Keeping the returned
    // band in last lets the next block hang below this one.
    Band* last = &JobRepRows(*personal_, &personal_->AddChild(pers, 4), QStringLiteral("Gegevens opdrachtgever"),
                       {{QStringLiteral("Contactpersoon:"), opdrFound ? JobRepField(&q, "Naam") + QStringLiteral(", ") + JobRepField(&q, "Contact") : kJobRepNone},
                        {QStringLiteral("Telefoonnummer:"), opdrFound ? JobRepField(&q, "Tel") : kJobRepNone},
                        {QStringLiteral("E-mailadres:"), opdrFound ? JobRepField(&q, "Email") : kJobRepNone}},
                       QStringLiteral("ChildOpdr"));
    last = &JobRepRows(*personal_, &personal_->AddChild(*last, 4), QStringLiteral("Gegevens zorgverlener"),
                       {{QStringLiteral("Contactpersoon:"), medwFound_ ? JobRepField(QMedw.get(), "longname") : kJobRepNone},
                        {QStringLiteral("Telefoonnummer:"), medwFound_ ? JobRepField(QMedw.get(), "TelWerk") : kJobRepNone},
                        {QStringLiteral("E-mailadres:"), medwFound_ ? JobRepField(QMedw.get(), "Emailwerk") : kJobRepNone}},
                       QStringLiteral("ChildMedw"));
    db::Query w(&FData->DBConnection);
    const int werkg = QJob.FieldByName(QStringLiteral("JCWerkg_Id")).AsInteger();
    // The employer is optional: an id of zero skips the query and each row shows the dashes.
    const bool wgFound = werkg > 0 && FData->GetRecord(w, QStringLiteral("werkgevers"), werkg, QStringLiteral("Ident")) && !w.IsEmpty();
    JobRepRows(*personal_, &personal_->AddChild(*last, 4), QStringLiteral("Gegevens werkgever (indien van toepassing)"),
               {{QStringLiteral("Werkgever:"), wgFound ? JobRepField(&w, "Naam") : kJobRepNone},
                {QStringLiteral("Contactpersoon:"), wgFound ? JobRepField(&w, "ContactPers1") : kJobRepNone},
                {QStringLiteral("Adres:"), wgFound ? JobRepJoin({JobRepField(&w, "Adres"), JobRepField(&w, "PostCode"), JobRepField(&w, "Woonplaats")}) : kJobRepNone},
                {QStringLiteral("Telefoonnummer:"), wgFound ? JobRepField(&w, "cp1Tel") : kJobRepNone},
                {QStringLiteral("Emailadres:"), wgFound ? JobRepField(&w, "cp1Email") : kJobRepNone}},
               QStringLiteral("ChildWerkg"));

    // The plan.
    const int minutes = int(std::llround(TFCvsComProc::GetJobPGBBudgetUren(client, jobtraject::kProduct, Datum) * 60));
    // Parsed from the text of the value into a Currency, which keeps the amount out of floating
    // point. When it cannot be parsed, 0.00 is printed.
    const auto offerte = db::Currency::TryFromString(QJob.FieldByName(QStringLiteral("OfferteBedrag")).Value().toString());
    const QString amount = offerte ? offerte->ToString(2) : QStringLiteral("0.00");
    Band& general = JobRepRows(*plan_, nullptr, QStringLiteral("Algemene gegevens"),
                               {{QStringLiteral("Aantal uren:"), QStringLiteral("%1:%2").arg(minutes / 60).arg(minutes % 60, 2, 10, QLatin1Char('0'))},
                                {QStringLiteral("Rapportages:"), JobRepField(&QJob, "VoortgangOms")},
                                {QStringLiteral("Offertebedrag:"), QString::fromUtf8("€ ") + amount}},
                               QStringLiteral("TitleBand1"));
    Band* b = &plan_->AddChild(general, 4, QStringLiteral("ChildSpacer0"));
    // The reason is stored as RTF and needs the rich flag, while the goals and activities below
    // are plain lines joined with line feeds.
    b = &JobRepText(*plan_, *b, QStringLiteral("Aanleiding voor het schrijven van de voortgangsrapportage:"), JobRepField(&QJob, "Aanleiding"),
                    true, QStringLiteral("ChildAanleiding"));
    b = &JobRepText(*plan_, *b, QStringLiteral("Jobcoachings doelen:"), jobplan::PlanLines(client, false).join(QLatin1Char('\n')), false,
                    QStringLiteral("ChildDoelen"));
    b = &JobRepText(*plan_, *b, QStringLiteral("Jobcoachings activiteiten:"), jobplan::PlanLines(client, true).join(QLatin1Char('\n')),
                    false, QStringLiteral("ChildActiviteiten"));
    AddSignatureBlock(*plan_, *b);
    // The class name is required: the FillSignatures without arguments in this class hides the one
    // that takes a report.
    TFJobCoachingPrint::FillSignatures(*plan_);

    // Headers with the total: the cover page counts.
    const QString title = QStringLiteral("Jobcoachingsplan ") + clName;
    // Only these two parts get a header; the cover carries neither page number nor date. The total
    // of 0 is replaced below.
    JobRepHeader(*personal_, title, JobRepDmy(Datum), 0, QStringLiteral("<TFJobCoachingplanRep.Init>: "));
    JobRepHeader(*plan_, title, JobRepDmy(Datum), 0, QStringLiteral("<TFJobCoachingplanRep.Init>: "));
    try {
        // Prepare returns the number of pages of a part. With one page of personal data and two of
        // plan the total is 1 + 1 + 2, so both headers say "van 4". The count comes after the
        // signature block and headers, since these take up room as well.
        TotalPages = 1 + personal_->Prepare() + plan_->Prepare();
    } catch (const std::exception& e) {
        Log(QStringLiteral("TFJobCoachingplanRep.StartPrint"), QString::fromUtf8(e.what()));
    }
    for (Report* r : {personal_.get(), plan_.get()}) Set(*r, "QRTotal", QStringLiteral("van ") + QString::number(TotalPages));
    // The composite outlives the separate reports, so it is emptied before the new parts go in, in
    // printing order.
    composite_->Clear();
    composite_->SetTitle(title);
    composite_->Add(*cover_);
    composite_->Add(*personal_);
    composite_->Add(*plan_);
}

// --- the progress or end report ---------------------------------------------------------------------

TFJobVoortgangsRep::TFJobVoortgangsRep() : report_(std::make_unique<Report>()) {}

// Defaulted here for the same reason as the plan's destructor: Report is incomplete in the header.
TFJobVoortgangsRep::~TFJobVoortgangsRep() = default;

// Takes the date from the report row instead of asking for it. When the report row or the client
// is missing it returns without a message.
void TFJobVoortgangsRep::Print(db::Query& QJob, db::Query& QRep) {
    try {
        if (!Prepare(QJob, QRep)) return;
        AskSignatures();
        FillSignatures();
        report_->Preview();
    } catch (const std::exception& e) {
        Log(QStringLiteral("TFJobVoortgangsRep.Print"), QString::fromUtf8(e.what()));
    }
}

bool TFJobVoortgangsRep::Prepare(db::Query& QJob, db::Query& QRep) {
    // Replaced before the checks, so after a failed Prepare QuickRep gives an empty report and not
    // the previous client's.
    report_ = std::make_unique<Report>();
    if (!JobRepHasRow(&QRep) || !LoadCommon(QJob)) return false;
    Layout(QJob, QRep);
    return true;
}

void TFJobVoortgangsRep::Layout(db::Query& QJob, db::Query& QRep) {
    Report& r = *report_;
    r.SetOrientation(QPageLayout::Portrait);
    r.SetMargins(10, 10, 10, 10);
    r.SetDefaultFont(kJobRepPlain);
    // The type picks the title and two of the headings; the columns that are read stay the same
    // for both kinds.
    const bool end = QRep.FieldByName(QStringLiteral("TypeReport")).AsInteger() == jobplan::kEndReport;
    const QString title = (end ? QStringLiteral("Jobcoaching eindrapportage ") : QStringLiteral("Jobcoaching rapportage ")) + clName;
    r.SetTitle(title);
    const QDate date = QRep.FieldByName(QStringLiteral("RapportDate")).AsDate();
    const int client = QJob.FieldByName(QStringLiteral("Client_Id")).AsInteger();
    db::Query q(&FData->DBConnection);
    // Looked up at the report's own date, so reprinting an old report asks for the principal of
    // that time.
    const int opdr = FSettings ? FSettings->GetOpdrId(client, jobtraject::kProduct, date) : 0;
    const bool opdrFound = opdr > 0 && FData->GetRecord(q, QStringLiteral("opdrachtgevers"), opdr, QStringLiteral("Ident")) && !q.IsEmpty();
    // Gives dashes when there is no coach, but an empty text when the coach exists and the column
    // is blank.
    auto medw = [this](const char* column) { return medwFound_ ? JobRepField(QMedw.get(), column) : kJobRepNone; };
    Band& general = JobRepRows(
        r, nullptr, QStringLiteral("Algemenege gevens"),
        {{QStringLiteral("Client naam:"), clName},
         {QStringLiteral("BSN:"), ClientText("BSN")},
         {QStringLiteral("Opdrachtgever:"), opdrFound ? JobRepField(&q, "Naam") : kJobRepNone},
         {QStringLiteral("Contactpersoon:"), JobRepField(&QJob, "amContactPers")},
         {QStringLiteral("Bedrijfsnaam:"), company_},
         {QStringLiteral("Contactpersoon:"), medw("longname")},
         {QStringLiteral("Functie contactpersoon:"),
          medwFound_ && FUser ? FUser->FunctieToStr(QMedw->FieldByName(QStringLiteral("Functie")).AsInteger()) : kJobRepNone},
         {QStringLiteral("Tel. contactpersoon:"), medw("TelWerk")},
         {QStringLiteral("eMail contactpersoon:"), medw("EmailWerk")}},
        QStringLiteral("TitleBand1"));
    Band* b = &r.AddChild(general, 4, QStringLiteral("ChildSpacer0"));
    // Captures b by reference and moves it on to the new spacer, so each call places its section
    // below the previous one. All columns read through it are printed as RTF.
    auto text = [&](const QString& heading, const char* column, const char* name, const QString& sub = {}) {
        b = &JobRepText(r, *b, heading, JobRepField(&QRep, column), true, QLatin1String(name), sub);
    };
    // One column serves two questions: in an end report Aanleiding holds the answer on whether the
    // goals were reached.
    text(end ? QStringLiteral("Zijn de doelen behaald?") : QStringLiteral("Aanleiding voor het schrijven van de rapportage:"), "Aanleiding",
         "ChildAanleiding");
    // The goals and activities come from the client's current plan, not from the report row, so a
    // reprint shows the plan as it is now.
    b = &JobRepText(r, *b, QStringLiteral("Jobcoaching doelen:"), jobplan::PlanLines(client, false).join(QLatin1Char('\n')), false,
                    QStringLiteral("ChildDoelen"));
    b = &JobRepText(r, *b, QStringLiteral("Jobcoaching activiteiten:"), jobplan::PlanLines(client, true).join(QLatin1Char('\n')), false,
                    QStringLiteral("ChildActiviteiten"));
    // The subheading pushes the memo down to 13.5; this is the only section that uses it.
    text(QStringLiteral("Jobcoaching activiteiten beschrijving"), "Activiteit", "ChildActBeschrijving",
         QStringLiteral("Beschrijving activiteiten:"));
    text(QStringLiteral("Huidige stand van zaken:"), "HuidigeStand", "ChildHuidigeStand");
    text(end ? QStringLiteral("Vervolgadvies:") : QStringLiteral("Verwachting voortgang:"), "Voortgang", "ChildVoortgang");
    text(QStringLiteral("Hoe ervaart de klant het traject (tot nu toe)?"), "KlantErvaring", "ChildKlantErvaring");
    text(QStringLiteral("Hoe was het verzuim gedurende het traject (tot nu toe)?"), "Verzuim", "ChildVerzuim");
    AddSignatureBlock(r, *b);
    TFJobCoachingPrint::FillSignatures(r);
    JobRepHeader(r, title, JobRepDmy(date), 0, QStringLiteral("<TFJobVoortgangsRep.Init>: "));
    try {
        // No page is added here as in the plan, because this report has no cover.
        TotalPages = r.Prepare();
    } catch (const std::exception& e) {
        Log(QStringLiteral("TFJobVoortgangsRep.StartPrint"), QString::fromUtf8(e.what()));
    }
    Set(r, "QRTotal", QStringLiteral("van ") + QString::number(TotalPages));
}
