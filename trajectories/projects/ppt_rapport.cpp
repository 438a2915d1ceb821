// TFrPPT_Rapport and TFPPT_RapportRep: the participant report and its print.
#include "trajectories/projects/ppt_rapport.h"

#include "core/data/data_module.h"
#include "core/data/icons.h"
#include "core/data/mess.h"
#include "core/data/settings.h"
#include "core/procs/com_proc.h"
#include "core/ui/edit_memo.h"
#include "core/ui/edit_post.h"
#include "core/ui/sel_dates.h"
#include "documents/records/edit_doc.h"
#include "documents/records/edit_sign.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/report/composite_report.h"
#include "platform/report/report.h"
#include "platform/ui/db_date_edit.h"
#include "platform/ui/db_memo.h"
#include "platform/ui/pending_edit.h"
#include "trajectories/projects/ppt_rules.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

using namespace report;

// Shared by the section bars, the labels and the memos of the report, so a change here reaches all
// of them.
const Font kPptRepPlain{QStringLiteral("Calibri"), 10};
const Font kPptRepBold{QStringLiteral("Calibri"), 10, true};
const QColor kPptRepBar(0xE4, 0xF1, 0xFC);
// In millimetres: an A4 page of 210 less the two margins of 10 that Layout sets. A change of
// margins has to be followed here.
constexpr double kPptRepWidth = 190;
// The signature boxes start at 0 and 100, so with a width of 79 the second ends at 179, inside the
// 190 available.
constexpr double kPptRepSignW = 79, kPptRepSignH = 26.5;

// The report's five texts: column, caption on screen, caption in print.
struct PptRepText {
    // The column name is more than a field name: it also forms the item name in print (QR plus the
    // column) and the object name of the memo on screen (m plus the column). The captions are read
    // as UTF-8.
    const char* column;
    const char* screen;
    const char* print;
};
// Drives both the editor and the print, in this order. A row added here shows up in both and needs
// a column of that name in profiel.
const PptRepText kPptRepTexts[] = {
    {"Start_Aanleiding", "Aanleiding: waarom wordt deze rapportage geschreven?", "Aanleiding: waarom wordt dit plan/voorstel geschreven?"},
    {"Start_Activiteiten", "Beschrijving activiteiten", "Beschrijving activiteiten"},
    {"Start_Situatie", "Huidige stand van zaken/Voortgang", "Huidige stand van zaken/Voortgang"},
    {"Start_Ervaring", "Ervaringen van de deelnemer", "Ervaringen van de deelnemer"},
    {"Start_Conclusie", "Conclusie/Aanbevelingen", "Conclusie/Aanbevelingen"},
};

// An invalid date and the database's "no date" value both give an empty text, so callers need not
// test for them.
QString PptRepDmy(const QDate& d) { return d.isValid() && d != db::NoDate() ? d.toString(QStringLiteral("dd-MM-yyyy")) : QString(); }

// A label without a picture gives a null image, which the report's picture items receive as no
// picture.
QImage PptRepLabelImage(const QLabel& label) {
    const QPixmap pix = label.pixmap();
    return pix.isNull() ? QImage() : pix.toImage();
}

// First name, infix and surname joined by single blanks, empty parts left out.
QString PptRepClientName(const db::Query& q) {
    // The parts "A", "van" and "B" give "A van B". With an empty infix the result is "A B" with
    // one blank, because empty parts never reach the join.
    QStringList parts;
    for (const char* f : {"RoepNaam", "AchterNaamTV", "AchterNaam"}) {
        const QString s = q.FieldByName(QLatin1String(f)).AsString().trimmed();
        if (!s.isEmpty()) parts << s;
    }
    return parts.join(QLatin1Char(' '));
}

}  // namespace

// --- the print ---------------------------------------------------------------------------------------

TFPPT_RapportRep::TFPPT_RapportRep()
    : QProfiel(std::make_unique<db::Query>()), QClient(std::make_unique<db::Query>()), QDeeln(std::make_unique<db::Query>()) {}

// Defined here because the unique_ptr members can only delete complete types, and the includes
// above supply those.
TFPPT_RapportRep::~TFPPT_RapportRep() = default;

// Without a data module the line is dropped, so logging never becomes a failure of its own.
void TFPPT_RapportRep::Log(const char* Where, const QString& Text) const {
    if (FData) FData->SysLog(1, QStringLiteral("<TFPPT_RapportRep.%1>: ").arg(QLatin1String(Where)) + Text);
}

// For 5 March 2024 the name ends in "rapportage 05-03-2024.pdf". The same client and date always
// lead to the same name, also when the report is made twice.
QString TFPPT_RapportRep::PdfFileName(const QString& ClientNameVl, const QDate& Date) {
    // The name comes from the client's data: LocalDocPath keeps it a plain name in the working folder.
    return TFCvsComProc::LocalDocPath(QString(), TFCvsComProc::StrToPath(ClientNameVl + QStringLiteral(" rapportage ") +
                                                                          PptRepDmy(Date) + QStringLiteral(".pdf")));
}

// A closed or empty query, a missing column and a NULL all give an empty text, so the section
// still prints with its heading.
QString TFPPT_RapportRep::Text(const char* Column) const {
    if (!QProfiel->Active() || QProfiel->IsEmpty()) return {};
    const db::Field* f = QProfiel->FindField(QLatin1String(Column));
    return f && !f->IsNull() ? f->AsString() : QString();
}

// Reads the rows, builds the layout and fills it. False means that a row could not be had and that
// no new layout was made; the caller must not go on to the other steps then.
bool TFPPT_RapportRep::Prepare(int AProjectId, int AClientId, const QString& RepNaam, const QDate& ADate) {
    ProjectId = AProjectId;
    ClientId = AClientId;
    RepDate = ADate;
    if (!FData) return false;
    // The constructor creates the queries without a connection, so they get one here before their
    // first use.
    for (db::Query* q : {QProfiel.get(), QClient.get(), QDeeln.get()}) q->SetConnection(&FData->DBConnection);
    const db::Params p{{QStringLiteral("P"), ProjectId}, {QStringLiteral("C"), ClientId}};
    // The reads stop at the first that fails. The client's row is tested for being empty as well,
    // since the name and BSN are taken from it.
    if (!FData->SetSQL(*QProfiel, QStringLiteral("select * from profiel where Project_Id = :P and Client_Id = :C"), p) ||
        !FData->GetRecord(*QClient, QStringLiteral("clienten"), ClientId, QStringLiteral("Ident")) || QClient->IsEmpty() ||
        !FData->SetSQL(*QDeeln, QStringLiteral("select * from traject_deeln where Traject_Id = :P and Client_Id = :C"), p))
        return false;
    if (!FCvsComProc) FCvsComProc = new TFCvsComProc;
    clName_ = PptRepClientName(*QClient);
    company_ = FSettings ? FSettings->BdrNaam() : QString();
    // A value of 0 means nobody is responsible, as AddParticipant stores when there is no user.
    // Name and signature then stay empty.
    const int medw = QDeeln->FieldByName(QStringLiteral("Verantw1_Id")).AsInteger();
    mwName_ = medw > 0 ? FCvsComProc->GetMedwName(medw) : QString();
    // Cleared before the lookup, so preparing again for an employee without a stored signature
    // cannot show the previous one's.
    mwImage_ = QImage();
    db::Query qs(&FData->DBConnection);
    if (medw > 0 &&
        FData->SetSQL(qs, QStringLiteral("select HandTekening from medewerkersign where Medw_Id = :M"), {{QStringLiteral("M"), medw}})) {
        // The label is never shown; it only receives the stored picture, from which the image is
        // taken.
        QLabel image;
        if (TFCvsComProc::SetQToImage(qs, QStringLiteral("HandTekening"), &image)) mwImage_ = PptRepLabelImage(image);
    }
    // Layout has to come first: the two fill steps look up items by the names it gives them.
    Layout(RepNaam);
    FillHeaders();
    FillSignatures();
    return true;
}

// Makes the front page, the report and their composite anew, so captions and images from an
// earlier Prepare are gone. Items that are filled later carry a fixed name, and FillHeaders and
// FillSignatures find them by it; renaming one here means renaming it there.
void TFPPT_RapportRep::Layout(const QString& RepNaam) {
    front_ = std::make_unique<Report>();
    rep_ = std::make_unique<Report>();
    composite_ = std::make_unique<CompositeReport>();
    for (Report* r : {front_.get(), rep_.get()}) {
        r->SetOrientation(QPageLayout::Portrait);
        r->SetMargins(10, 10, 10, 10);
        r->SetDefaultFont(kPptRepPlain);
        r->SetTitle(RepNaam);
    }
    composite_->SetTitle(RepNaam);
    // The report part numbers its own pages; the front page counts only in the total.
    composite_->SetNumbering(PageNumbering::WithinPart);

    Band& cover = front_->AddBand(BandType::Title, 250, QStringLiteral("TitleBandFront"));
    cover.AddLabel({0, 60, kPptRepWidth, 10}, RepNaam, QStringLiteral("QRProjectNaam")).SetFont({QStringLiteral("Calibri"), 20, true});
    cover.AddLabel({0, 75, kPptRepWidth, 8}, QStringLiteral("Rapportage"), QStringLiteral("QRRapportage")).SetFont({QStringLiteral("Calibri"), 16});
    cover.AddLabel({0, 90, kPptRepWidth, 7}, QString(), QStringLiteral("QRFrontNaam")).SetFont({QStringLiteral("Calibri"), 14});
    // This is the day the layout is made. The date chosen by the user goes into the page header
    // through FillHeaders.
    cover.AddLabel({0, 98, kPptRepWidth, 6}, QStringLiteral("(") + PptRepDmy(QDate::currentDate()) + QStringLiteral(")"),
                   QStringLiteral("QRFrontDatum"));
    Picture& frontLogo = cover.AddPicture({55, 130, 80, 50}, {}, QStringLiteral("QRFrontLogo"));
    frontLogo.SetStretch(true);

    Report& r = *rep_;
    Band& header = r.AddBand(BandType::PageHeader, 22, QStringLiteral("PageHeaderBand1"));
    header.AddLabel({0, 0, 140, 7}, QStringLiteral("Rapportage: ") + RepNaam, QStringLiteral("QRTitel"))
        .SetFont({QStringLiteral("Calibri"), 14, true});
    header.AddLabel({0, 9, 90, 5}, QStringLiteral("Datum opgesteld: "), QStringLiteral("QRDatumOpgesteld"));
    header.AddSysData({95, 9, 20, 5}, SysDataKind::PageNumber, QStringLiteral("Pagina "), QStringLiteral("QRPagina"));
    // Only a placeholder: FillHeaders puts the number of pages behind it once the report has been
    // counted.
    header.AddLabel({116, 9, 20, 5}, QStringLiteral("van "), QStringLiteral("QRTotal"));
    Picture& logo = header.AddPicture({150, 0, 40, 16}, {}, QStringLiteral("QRLogo"));
    logo.SetStretch(true);
    header.AddHorizontalLine(0, 19, kPptRepWidth);

    Band& footer = r.AddBand(BandType::PageFooter, 8, QStringLiteral("PageFooterBand1"));
    Label& footerText = footer.AddLabel({0, 1, 90, 5}, QString(), QStringLiteral("QRFooter"));
    footer.AddSysData({105, 1, 30, 5}, SysDataKind::PageNumber, QStringLiteral("Blz.: "), QStringLiteral("QRBlz"));
    footer.AddSysData({145, 1, 45, 5}, SysDataKind::Date, QStringLiteral("Datum: "), QStringLiteral("QRPrintDatum"));
    // Footer text and logos are extras: an exception while fetching them is logged and the report
    // goes on without them. Without FIcons both pixmaps stay null.
    try {
        footerText.SetCaption(FSettings ? FSettings->Footer() : QString());
        QPixmap title, front;
        if (FIcons) {
            FIcons->SetTitleLogo(title);
            FIcons->SetFrontPageLogo(front);
        }
        logo.SetImage(title.toImage());
        frontLogo.SetImage(front.toImage());
    } catch (const std::exception& e) {
        Log("Init", QString::fromUtf8(e.what()));
    }

    Band& general = r.AddBand(BandType::Title, 26, QStringLiteral("TitleBand1"));
    general.AddBox({0, 0.5, kPptRepWidth, 6}, kPptRepBar);
    general.AddLabel({1, 1, kPptRepWidth - 2, 5}, QStringLiteral("Algemene gegevens"), QStringLiteral("QRAlgemeen")).SetFont(kPptRepBold);
    // Each pair holds a caption and the name of its value item; the caption gets the same name
    // with an L in front. The rows start at 8, 14 and 20, so the last ends at 25, within the
    // band's height of 26. A fourth row needs a higher band.
    const char* const rows[][2] = {{"Naam:", "QRNaam"}, {"BSN:", "QRBSN"}, {"Datum:", "QRDatum"}};
    for (int i = 0; i < 3; ++i) {
        general.AddLabel({0, 8.0 + 6 * i, 30, 5}, QLatin1String(rows[i][0]), QStringLiteral("L") + QLatin1String(rows[i][1])).SetFont(kPptRepBold);
        general.AddLabel({31, 8.0 + 6 * i, 120, 5}, QString(), QLatin1String(rows[i][1]));
    }
    // last always points to the band printed most recently in the chain. Each new band becomes a
    // child of it, which gives the order: general data, spacer, text 1, spacer, and so on to text
    // 5, spacer, signatures. Attaching a band elsewhere changes that order.
    Band* last = &r.AddChild(general, 4, QStringLiteral("ChildSpacer0"));
    int n = 0;
    for (const PptRepText& t : kPptRepTexts) {
        ++n;
        Band& b = r.AddChild(*last, 13, QStringLiteral("ChildText%1").arg(n));
        // Lets a long text continue on the next page.
        b.SetAllowSplit(true);
        b.AddBox({0, 0.5, kPptRepWidth, 6}, kPptRepBar);
        b.AddLabel({1, 1, kPptRepWidth - 2, 5}, QString::fromUtf8(t.print)).SetFont(kPptRepBold);
        // The text is copied into the memo now, so a change to the profiel row after this point
        // shows only after a new Prepare.
        b.AddMemo({0, 7.5, kPptRepWidth, 5}, Text(t.column).remove(QLatin1Char('\r')), QStringLiteral("QR") + QLatin1String(t.column))
            .SetFont(kPptRepPlain);
        last = &r.AddChild(b, 4, QStringLiteral("ChildSpacer%1").arg(n));
    }
    // The height is 24 + 26.5 + 12 = 62.5. The names stand at 48.5 and the client's date at 54.5,
    // ending at 59.5. The parts below the pictures are placed relative to kPptRepSignH and move
    // along with it.
    Band& sign = r.AddChild(*last, 24 + kPptRepSignH + 12, QStringLiteral("ChildSignature"));
    // Keeps the pictures, names and date of both parties together on one page.
    sign.SetAllowSplit(false);
    sign.AddBox({0, 0.5, kPptRepWidth, 6}, kPptRepBar);
    sign.AddLabel({1, 1, kPptRepWidth - 2, 5}, QStringLiteral("Tekenen voor gezien en akkoord")).SetFont(kPptRepBold);
    sign.AddLabel({0, 9, 90, 5}, QString(), QStringLiteral("QRBedrijf")).SetFont(kPptRepBold);
    sign.AddLabel({0, 15, 90, 5}, QStringLiteral("Handtekening (verantwoordelijke)"));
    sign.AddLabel({100, 15, 90, 5}, QStringLiteral("Handtekening (Deelnemer)"));
    sign.AddPicture({0, 21, kPptRepSignW, kPptRepSignH}, {}, QStringLiteral("QRMwSign")).SetStretch(true);
    sign.AddPicture({100, 21, kPptRepSignW, kPptRepSignH}, {}, QStringLiteral("QRClSign")).SetStretch(true);
    sign.AddLabel({0, 22 + kPptRepSignH, 90, 5}, QString(), QStringLiteral("QRMwNaam"));
    sign.AddLabel({100, 22 + kPptRepSignH, 90, 5}, QString(), QStringLiteral("QRClNaam"));
    sign.AddLabel({100, 28 + kPptRepSignH, 90, 5}, QString(), QStringLiteral("QRClDatum"));

    // The list is cleared first, so when the composite asks for its parts again they are not added
    // twice. The front page must be added before the report.
    composite_->OnAddReports = [this](CompositeReport& c) {
        c.Clear();
        c.Add(*front_);
        c.Add(*rep_);
    };
}

// Runs twice for a print: in Prepare, and again when the user has chosen the date. It needs the
// rows and the layout to be present.
void TFPPT_RapportRep::FillHeaders() {
    Report& r = *rep_;
    auto set = [&r](const char* name, const QString& text) { r.ItemAs<Label>(QLatin1String(name)).SetCaption(text); };
    front_->ItemAs<Label>(QStringLiteral("QRFrontNaam")).SetCaption(clName_);
    set("QRNaam", clName_);
    set("QRBSN", QClient->FieldByName(QStringLiteral("BSN")).AsString());
    const db::Field& start = QProfiel->FieldByName(QStringLiteral("Start_Datum"));
    set("QRDatum", start.IsNull() ? QString() : PptRepDmy(start.AsDate()));
    set("QRDatumOpgesteld", QStringLiteral("Datum opgesteld: ") + PptRepDmy(RepDate));
    set("QRBedrijf", company_);
    // Stays 1 when counting fails, so the header still gets a number and the failure is only
    // logged.
    TotalPages = 1;
    try {
        // Counted after the other captions are set. The 1 is the front page: a report of 3 pages
        // gives "van 4".
        TotalPages = 1 + r.Prepare();
    } catch (const std::exception& e) {
        Log("FillHeaders", QString::fromUtf8(e.what()));
    }
    set("QRTotal", QStringLiteral("van ") + QString::number(TotalPages));
}

// Called in Prepare with the flags as they stand and again after AskSignatures. Unsigned, the
// employee's side shows a bare "Naam:" and no image, while the client's name is printed in either
// case.
void TFPPT_RapportRep::FillSignatures() {
    Report& r = *rep_;
    r.ItemAs<Label>(QStringLiteral("QRMwNaam")).SetCaption(mwSigned ? mwName_ : QStringLiteral("Naam:"));
    r.ItemAs<Picture>(QStringLiteral("QRMwSign")).SetImage(mwSigned ? mwImage_ : QImage());
    r.ItemAs<Label>(QStringLiteral("QRClNaam")).SetCaption(Signed ? SignedBy : clName_);
    // A digital signature is dated with the current day, not with the report date the user chose.
    r.ItemAs<Label>(QStringLiteral("QRClDatum"))
        .SetCaption(Signed ? QStringLiteral("Datum: ") + PptRepDmy(QDate::currentDate()) : QStringLiteral("Datum:"));
    r.ItemAs<Picture>(QStringLiteral("QRClSign")).SetImage(Signed ? SignImg : QImage());
}

// Both questions count as agreed only on answer 6. The outcome is kept in the members, and nothing
// on paper changes until FillSignatures runs.
void TFPPT_RapportRep::AskSignatures() {
    mwSigned = FMess->Message(QStringLiteral("Document voorzien van een digitale handtekening namens ") + company_ + QStringLiteral("?"), 3, 1) == 6;
    // Reset before the question, so declining it leaves no signature from an earlier print.
    Signed = false;
    SignImg = QImage();
    if (FMess->Message(QStringLiteral("Document digitaal laten ondertekenen?"), 3, 1) == 6) {
        SignedBy = clName_;
        if (!FEditSign) FEditSign = new TFEditSign;
        QLabel pad;
        bool empty = true;
        const bool accepted = FEditSign->GetSign(&pad, empty, SignedBy, false);
        // Accepting the window with nothing drawn does not count as signing. empty starts as true,
        // so a drawing has to be reported explicitly.
        Signed = accepted && !empty;
        if (Signed) SignImg = PptRepLabelImage(pad);
    }
}

void TFPPT_RapportRep::Print(int AProjectId, int AClientId, const QString& RepNaam) {
    // Every early way out below leaves 0, so a caller never sees the document of an earlier print.
    StoredIdent = 0;
    try {
        QDate date = QDate::currentDate();
        // The rows first: a report that cannot be made asks nothing.
        if (!Prepare(AProjectId, AClientId, RepNaam, date)) {
            FMess->Message(QStringLiteral("Fout in voorbereiding van het rapport?"), 1);
            return;
        }
        if (!FSelDate) FSelDate = new TFSelDate;
        // Cancelling the date ends the print before anything is asked about signatures.
        if (!FSelDate->GetDate(date)) return;
        RepDate = date;
        // Needed again after Prepare, which filled the header with today's date.
        FillHeaders();
        AskSignatures();
        FillSignatures();
        composite_->Preview();
        // Lets pending window events be handled before the next question appears.
        QApplication::processEvents();
        if (FMess->Message(QStringLiteral("De rapportage opslaan in orvat?"), 3, 1) == 6) Store();
    } catch (const std::exception& e) {
        Log("Print", QString::fromUtf8(e.what()));
    }
}

// The PDF is written first and the document added after it, so no document can refer to a file
// that was not made.
bool TFPPT_RapportRep::Store() {
    if (!FCvsComProc) FCvsComProc = new TFCvsComProc;
    const QString file = PdfFileName(FCvsComProc->GetClientNameVl(ClientId), RepDate);
    try {
        // The target folder is created when it does not exist yet.
        QDir().mkpath(QFileInfo(file).absolutePath());
        TFCvsComProc::SavePDF(*composite_, file);
    } catch (const std::exception& e) {
        Log("SavePDF", file + QStringLiteral(": ") + QString::fromUtf8(e.what()));
        FMess->Message(QStringLiteral("De rapportage kon niet als PDF bestand worden opgeslagen. Er is geen document toegevoegd."), 1);
        return false;
    }
    if (!FEditDoc) FEditDoc = new TFEditDoc;
    // A failed upload is told by the document store, which leaves no row.
    StoredIdent = FEditDoc->Ins(ClientId, ProjectId, 13, 0, 1, 0, 5, 0, QStringLiteral("Cl"), file, false, false, true, true);
    // Ins gives 0 when there is no document; the file name is logged so that the PDF can be found.
    if (StoredIdent == 0) Log("Store", QStringLiteral("not stored: ") + file);
    return StoredIdent != 0;
}

// --- the editor --------------------------------------------------------------------------------------

TFrPPT_Rapport::TFrPPT_Rapport(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("FrPPT_Rapport1"));
    QProfiel = new db::Query(this);
    // The date field and all memos share this one data source, so opening, posting or closing
    // QProfiel works on all of them at once.
    DSProfiel.SetDataSet(QProfiel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    auto* caption = new QLabel(QStringLiteral(" Rapportage"), this);
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);
    auto* top = new QHBoxLayout;
    top->addWidget(caption);
    top->addStretch();
    BPrint = new QPushButton(style()->standardIcon(QStyle::SP_DialogSaveButton), QString(), this);
    BPrint->setObjectName(QStringLiteral("BPrint"));
    BPrint->setToolTip(QStringLiteral("Print voortgangsrapport"));
    top->addWidget(BPrint);
    layout->addLayout(top);
    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setWidgetResizable(true);
    auto* inner = new QWidget(ScrollBox1);
    auto* fields = new QVBoxLayout(inner);
    auto* dateRow = new QHBoxLayout;
    dateRow->addWidget(new QLabel(QStringLiteral("Opgesteld op:"), inner));
    EDatum = new ui::DBDateEdit(inner);
    EDatum->setObjectName(QStringLiteral("EDatum"));
    EDatum->SetDataSource(&DSProfiel);
    EDatum->SetDataField(QStringLiteral("Start_Datum"));
    dateRow->addWidget(EDatum);
    dateRow->addStretch();
    fields->addLayout(dateRow);
    for (const PptRepText& t : kPptRepTexts) {
        auto* label = new QLabel(QString::fromUtf8(t.screen), inner);
        label->setFont(bold);
        fields->addWidget(label);
        auto* memo = new ui::DBMemo(inner);
        memo->setObjectName(QStringLiteral("m") + QLatin1String(t.column));
        memo->SetDataSource(&DSProfiel);
        memo->SetDataField(QLatin1String(t.column));
        memo->setToolTip(QStringLiteral("Dubbel-klik voor grote teksten om de texteditor te openen."));
        memo->setMinimumHeight(90);
        // Mouse and wheel events of a scrolling widget arrive at its viewport, so the filter is
        // installed there and not on the memo.
        memo->viewport()->installEventFilter(this);
        // eventFilter recognises a memo by this property and takes the column to edit from it.
        memo->viewport()->setProperty("pptcolumn", QLatin1String(t.column));
        memo->viewport()->setProperty("pptcaption", QString::fromUtf8(t.screen));
        fields->addWidget(memo);
    }
    fields->addStretch();
    ScrollBox1->setWidget(inner);
    ScrollBox1->viewport()->installEventFilter(this);
    layout->addWidget(ScrollBox1, 1);
    connect(BPrint, &QPushButton::clicked, this, [this] { BPrintClick(); });
}

// QProfiel is a child object and is deleted after the members, so DSProfiel is parted from it
// while both still exist.
TFrPPT_Rapport::~TFrPPT_Rapport() { DSProfiel.SetDataSet(nullptr); }

// Has to run before the first Start, which uses the query without setting a connection.
void TFrPPT_Rapport::Init() {
    if (FData) QProfiel->SetConnection(&FData->DBConnection);
}

// Opens the participant's report row for editing, creating it when there is none. Stop must have
// saved the previous row first, because the query is simply opened anew here.
void TFrPPT_Rapport::Start(int AProjectId, int AClientId, const QString& ARepNaam) {
    ScrollBox1->verticalScrollBar()->setValue(0);
    RepNaam = ARepNaam;
    ProjectId = AProjectId;
    ClientId = AClientId;
    if (!FData) return;
    const QString sql = QStringLiteral("select * from profiel where Project_Id = :P and Client_Id = :C");
    const db::Params p{{QStringLiteral("P"), ProjectId}, {QStringLiteral("C"), ClientId}};
    if (!FData->SetSQL(*QProfiel, sql, p)) {
        // Made once: the unique key keeps one row when another workstation made it meanwhile.
        if (!ppt::InsertProfiel(*FData, ProjectId, ClientId) || !FData->SetSQL(*QProfiel, sql, p)) {
            // When the row can be neither read nor made, the query is closed so that the fields do
            // not keep the data of the previous participant.
            QProfiel->Close();
            return;
        }
    }
    // The row goes into edit mode at once, so Stop finds it there and posts it.
    QProfiel->Edit();
}

// Typed input can still sit in a control that has not passed it on to the row. This walks through
// all descendants, not just direct children, and has each one that supports it hand over its
// input.
void TFrPPT_Rapport::CommitPending() {
    for (QWidget* w : findChildren<QWidget*>())
        if (auto* p = dynamic_cast<ui::PendingEdit*>(w)) p->CommitEdit();
}

// False means the row could not be saved: it stays open with the input in place, and the caller
// must stay on this participant.
bool TFrPPT_Rapport::Stop() {
    if (QProfiel->Active() && !QProfiel->IsEmpty()) {
        CommitPending();
        if (QProfiel->InEditMode() && !editdlg::PostKeepingInput(*QProfiel)) return false;
    }
    QProfiel->Close();
    return true;
}

void TFrPPT_Rapport::BPrintClick() {
    // The print shows what was typed: saved first.
    if (!Stop()) return;
    // Stop has closed the query, so it is opened again to keep the editor filled during and after
    // the print.
    Start(ProjectId, ClientId, RepNaam);
    // When PrintReport is set it takes the place of the built-in print and gets the same three
    // values.
    if (PrintReport) {
        PrintReport(ProjectId, ClientId, RepNaam);
        return;
    }
    TFPPT_RapportRep rep;
    // The print reads the row through its own queries and thus sees only what has been saved.
    rep.Print(ProjectId, ClientId, RepNaam);
}

bool TFrPPT_Rapport::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Wheel) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        // A wheel turn that moved the scroll box is swallowed, so the memo under the pointer does
        // not scroll as well. Otherwise the event goes on to its normal handling.
        if (TFCvsComProc::VertScrollBox(ScrollBox1, wheel->globalPosition().toPoint(), wheel->angleDelta().y())) return true;
    } else if (event->type() == QEvent::MouseButtonDblClick) {
        const QString column = watched->property("pptcolumn").toString();
        // The viewport of the scroll box has no column property and so falls through to the
        // default handling. For a memo's viewport the parent is the memo itself.
        auto* memo = column.isEmpty() ? nullptr : qobject_cast<ui::DBMemo*>(watched->parent());
        if (memo && !memo->isReadOnly() && QProfiel->Active() && !QProfiel->IsEmpty()) {
            // The text editor works on the field of the data source, so what was just typed has to
            // be in the row before it opens.
            CommitPending();
            if (!FEditMemo) FEditMemo = new TFEditMemo;
            FEditMemo->EditDSField(&DSProfiel, column, watched->property("pptcaption").toString());
            // The editor may have left the row outside edit mode; without this, Stop would skip
            // the post for what is typed next.
            if (!QProfiel->InEditMode()) QProfiel->Edit();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
