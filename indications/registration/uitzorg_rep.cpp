// TFClientUitzorgRep: the end-of-care report with its signatures, preview and filing as PDF.
#include "indications/registration/uitzorg_rep.h"

#include "core/procs/com_proc.h"
#include "core/data/data_module.h"
#include "core/data/enum.h"
#include "core/data/icons.h"
#include "core/data/mess.h"
#include "core/data/settings.h"
#include "core/data/user.h"
#include "documents/records/edit_doc.h"
#include "documents/records/edit_sign.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/report/report.h"

#include <QLabel>
#include <QPixmap>

namespace {

using namespace report;

// Lays out an end-of-care report once and then fills it for one client. The constructor creates
// the bands and named items, and the later steps find them again by the same strings, so a name
// must be changed in both places. Print calls Build, which opens Q on the client's row and fills
// the texts, and then SignPreviewStore, which asks for the signatures, shows the preview and can
// file a PDF. FillSignatures runs in both steps and reads the open row together with mwSigned,
// Signed, SignedBy and ClientSign, so Q must stay open until Print closes it.
const Font kUitzorgRepPlain{QStringLiteral("Calibri"), 10};
const Font kUitzorgRepBold{QStringLiteral("Calibri"), 10, true};
const Font kUitzorgRepHead{QStringLiteral("Calibri"), 11, true};
// Right edge shared by the bands below: the value column starting at 42 gets 180 - 42 = 138, and
// the answers at 152 with width 28 also end at 180.
constexpr double kUitzorgRepWidth = 180;

// A negative value is the unanswered state and is tested before zero: -1 gives "Niet ingevuld", 0
// gives "Nee", 1 or higher gives "Ja".
QString Answer(int value) {
    if (value < 0) return QStringLiteral("Niet ingevuld");
    return value != 0 ? QStringLiteral("Ja") : QStringLiteral("Nee");
}

// A child band with a bold heading and a growing text below it.
Band& UitzorgRepTextBand(Report& r, Band& parent, const QString& name, const QString& heading, const QString& memo) {
    // Height 12 holds the heading from 0 to 5 and the memo from 6 to 11; a longer text stretches
    // the memo beyond that.
    Band& b = r.AddChild(parent, 12, name);
    b.AddLabel({0, 0, kUitzorgRepWidth, 5}, heading, name + QStringLiteral("Head")).SetFont(kUitzorgRepBold);
    Memo& m = b.AddMemo({0, 6, kUitzorgRepWidth, 5}, QString(), memo);
    m.SetFont(kUitzorgRepPlain);
    m.SetWordWrap(true);
    m.SetAutoStretch(true);
    return b;
}

// The gap is a band of its own, so Build can suppress it together with the text it belongs to.
Band& Spacer(Report& r, Band& parent, const QString& name) { return r.AddChild(parent, 4, name); }

// A missing label or an empty pixmap gives a null image, which the callers pass on as an empty
// signature.
QImage UitzorgRepLabelImage(QLabel* label) {
    if (!label) return {};
    const QPixmap pix = label->pixmap();
    return pix.isNull() ? QImage() : pix.toImage();
}

}  // namespace

TFClientUitzorgRep::TFClientUitzorgRep()
    : report_(std::make_unique<Report>()), q_(std::make_unique<db::Query>()), signImage_(std::make_unique<QLabel>()) {
    // Q is a plain alias of the query that q_ owns; it must not be deleted through Q.
    Q = q_.get();
    Report& r = *report_;
    r.SetOrientation(QPageLayout::Portrait);
    r.SetMargins(15, 10, 15, 10);
    r.SetDefaultFont(kUitzorgRepPlain);

    Band& header = r.AddBand(BandType::PageHeader, 24, QStringLiteral("PageHeaderBand1"));
    header.AddPicture({0, 0, 40, 16}, {}, QStringLiteral("QRLogo"));
    header.AddLabel({45, 1, 100, 7}, QString(), QStringLiteral("QRTitle")).SetFont({QStringLiteral("Calibri"), 14, true});
    header.AddLabel({148, 2, 12, 5}, QStringLiteral("Pagina"), QStringLiteral("QRPagina"));
    header.AddSysData({161, 2, 6, 5}, SysDataKind::PageNumber, {}, QStringLiteral("QRPageNr"));
    // Stays blank here because the number of pages is known only after Prepare; SignPreviewStore
    // fills it.
    header.AddLabel({168, 2, 14, 5}, QString(), QStringLiteral("QRTotal"));
    header.AddLabel({45, 10, 100, 5}, QString(), QStringLiteral("QRDatumOpgesteld"));

    Band& title = r.AddBand(BandType::Title, 40, QStringLiteral("TitleBand1"));
    title.AddLabel({0, 0, kUitzorgRepWidth, 6}, QStringLiteral("Algemene gegevens"), QStringLiteral("QRAlgemeen")).SetFont(kUitzorgRepHead);
    const char* const labels[] = {"Client naam:", "BSN:", "Datum uit-zorg:", "Opdrachtgever:", "Reden uit-zorg:"};
    const char* const values[] = {"QRClName", "QRBSN", "QRDatum", "QROpdr", "QRRedenUitzorg"};
    // The two arrays are paired by index. For i = 2 the row is "Datum uit-zorg:" with QRDatum at 7
    // + 12 = 19; the last row starts at 31 and ends at 36, inside the band's 40.
    for (int i = 0; i < 5; ++i) {
        title.AddLabel({0, 7.0 + 6 * i, 40, 5}, QString::fromUtf8(labels[i]), QStringLiteral("QRL%1").arg(i)).SetFont(kUitzorgRepBold);
        title.AddLabel({42, 7.0 + 6 * i, kUitzorgRepWidth - 42, 5}, QString(), QLatin1String(values[i]));
    }

    // From here each band is a child of the one before it, so the order of these calls is the
    // order on paper. A new section has to be linked in by passing the previous band as parent and
    // handing itself to the next.
    Band& toel = UitzorgRepTextBand(r, title, QStringLiteral("ChildToelichting"), QStringLiteral("Toelichting"), QStringLiteral("QRReden"));
    Band& sp1 = Spacer(r, toel, QStringLiteral("ChildSpacer1"));
    Band& sam = UitzorgRepTextBand(r, sp1, QStringLiteral("ChildSamenvatting"), QStringLiteral("Samenvatting geleverde zorg"),
                         QStringLiteral("QRSamenvatting"));
    Band& sp2 = Spacer(r, sam, QStringLiteral("ChildSpacer2"));
    Band& adv = UitzorgRepTextBand(r, sp2, QStringLiteral("ChildAdvies"), QStringLiteral("Advies:"), QStringLiteral("QRAdvies"));
    Band& sp3 = Spacer(r, adv, QStringLiteral("ChildSpacer3"));
    Band& dag = r.AddChild(sp3, 18, QStringLiteral("ChildDaginvulling"));
    dag.AddLabel({0, 0, kUitzorgRepWidth, 5}, QStringLiteral("Daginvulling/maatschappelijke deelname"), QStringLiteral("QRDagHead"))
        .SetFont(kUitzorgRepBold);
    dag.AddLabel({0, 6, 150, 5},
                 QStringLiteral("Is er gedurende de zorg actief gewerkt aan een daginvulling/maatschappelijke deelname:"),
                 QStringLiteral("QRDagVraag"));
    dag.AddLabel({152, 6, 28, 5}, QString(), QStringLiteral("QRDagAntwoord")).SetFont(kUitzorgRepBold);
    Memo& dagMemo = dag.AddMemo({0, 12, kUitzorgRepWidth, 5}, QString(), QStringLiteral("QRPartReden"));
    dagMemo.SetWordWrap(true);
    dagMemo.SetAutoStretch(true);
    Band& sp4 = Spacer(r, dag, QStringLiteral("ChildSpacer4"));
    Band& dag2 = r.AddChild(sp4, 12, QStringLiteral("ChildDaginvulling2"));
    dag2.AddLabel({0, 0, 150, 5},
                  QStringLiteral("Heeft de ondersteuning geleid tot (behoud van) daginvulling/maatschappelijke deelname?"),
                  QStringLiteral("QRDag2Vraag"));
    dag2.AddLabel({152, 0, 28, 5}, QString(), QStringLiteral("QRDag2Antwoord")).SetFont(kUitzorgRepBold);
    Memo& dag2Memo = dag2.AddMemo({0, 6, kUitzorgRepWidth, 5}, QString(), QStringLiteral("QRPartReden2"));
    dag2Memo.SetWordWrap(true);
    dag2Memo.SetAutoStretch(true);
    Band& sp5 = Spacer(r, dag2, QStringLiteral("ChildSpacer5"));
    Band& cijfer = r.AddChild(sp5, 7, QStringLiteral("ChildCijfer"));
    cijfer.AddLabel({0, 0, 150, 5}, QStringLiteral("Beoordelingscijfer voor de algehele ondersteuning die is ontvangen:"),
                    QStringLiteral("QRCijferVraag"));
    cijfer.AddLabel({152, 0, 28, 5}, QString(), QStringLiteral("QRCijfer")).SetFont(kUitzorgRepBold);
    UitzorgRepTextBand(r, cijfer, QStringLiteral("ChildCijferReden"), QStringLiteral("Toelichting beoordelingscijfer"),
             QStringLiteral("QRCijferReden"));

    // Kept whole on one page: a band that does not fit moves to the next page as one.
    Band& sum = r.AddBand(BandType::Summary, 48, QStringLiteral("SummaryBand1"));
    sum.SetAllowSplit(false);
    sum.AddLabel({0, 2, kUitzorgRepWidth, 6}, QStringLiteral("Tekenen voor gezien en akkoord"), QStringLiteral("QRTekenen")).SetFont(kUitzorgRepHead);
    sum.AddLabel({0, 10, 85, 5}, QString(), QStringLiteral("QRMwNaam"));
    sum.AddLabel({0, 16, 85, 5}, QString(), QStringLiteral("QRMwFunctie"));
    sum.AddPicture({0, 22, 70, 25}, {}, QStringLiteral("QRMwSign"));
    sum.AddLabel({95, 10, 85, 5}, QString(), QStringLiteral("QRClSignName"));
    sum.AddLabel({95, 16, 85, 5}, QString(), QStringLiteral("QRClSignDatum"));
    sum.AddPicture({95, 22, 70, 25}, {}, QStringLiteral("QRClSign"));

    Band& footer = r.AddBand(BandType::PageFooter, 8, QStringLiteral("PageFooterBand1"));
    footer.AddLabel({0, 1, 90, 5}, QString(), QStringLiteral("QRFooter"));
    footer.AddSysData({95, 1, 30, 5}, SysDataKind::PageNumber, QStringLiteral("Blz.: "), QStringLiteral("QRBlz"));
    footer.AddSysData({140, 1, 40, 5}, SysDataKind::Date, QStringLiteral("Datum: "), QStringLiteral("QRFooterDatum"));
    // The footer text is fetched when the report prints, so it follows the settings of that
    // moment; without settings it is blank.
    r.BeforePrint = [this](Report& rep) {
        rep.ItemAs<Label>(QStringLiteral("QRFooter")).SetCaption(FSettings ? FSettings->Footer() : QString());
    };
}

// Defaulted here and not in the header, because the header only forward-declares Report, Query and
// QLabel, and unique_ptr needs the full types to delete them.
TFClientUitzorgRep::~TFClientUitzorgRep() = default;

// The suffix is joined on before the cleaning, so StrToPath sees the whole file name and not just
// the client's part.
QString TFClientUitzorgRep::PdfFileName(const QString& ClientNameVl) {
    // The documents folder's own cleaner keeps a name with "/" or ".." a file of that folder.
    return TFCvsComProc::LocalDocPath(QString(), TFCvsComProc::StrToPath(ClientNameVl + QStringLiteral(" Uitzorgmelding.pdf")));
}

// Fills every item from one row and leaves Q open on it for the signature step. It returns false
// without a data module, for a product without a table, when the select fails and when the client
// is not found.
bool TFClientUitzorgRep::Build(int Product_, int ClientId_, bool Jeugd_) {
    Product = Product_;
    ClientId = ClientId_;
    Jeugd = Jeugd_;
    if (!FData) return false;
    // A table name cannot be a bound parameter, so it is put into the SQL text; the client id is
    // bound as :C.
    const QString table = TFCvsComProc::ProdToDBase(Product);
    if (table.isEmpty()) return false;
    Q->SetConnection(&FData->DBConnection);
    // The left join keeps a client without a care record: the row is there and its s columns are
    // null. The replace repairs an empty middle part of the name, which concat_ws does not skip:
    // "Jansen", "" and "Piet" give "Jansen, , Piet" and then "Jansen, Piet".
    if (!FData->SetSQL(*Q,
                       QStringLiteral("select c.Ident, c.BSN, replace(concat_ws(', ', c.AchterNaam, c.AchterNaamTV, "
                                      "c.Roepnaam), ', ,', ',') as clName, s.Client_Id, s.Verantw1_Id, s.UitzorgReden, "
                                      "s.UitzorgIndex, s.UitzorgDate, s.UitzorgCijfer, s.UitzorgGeenCijfer, "
                                      "s.UitzorgGeenCijferReden, s.UitzorgSamenvatting, s.UitzorgAdvies, s.Uitzorg, "
                                      "s.UitzorgPart, s.UitzorgPartReden, s.UitzorgPart2, s.UitzorgPartReden2 from clienten c "
                                      "left join %1 s on s.Client_Id = c.Ident where c.Ident = :C")
                           .arg(table),
                       {{QStringLiteral("C"), ClientId}}) ||
        Q->IsEmpty())
        return false;
    Report& r = *report_;
    auto label = [&](const char* name) -> Label& { return r.ItemAs<Label>(QLatin1String(name)); };
    auto memo = [&](const char* name) -> Memo& { return r.ItemAs<Memo>(QLatin1String(name)); };
    auto text = [&](const char* f) { return Q->FieldByName(QLatin1String(f)).AsString(); };
    auto intOf = [&](const char* f) { return Q->FieldByName(QLatin1String(f)).AsInteger(); };
    auto filled = [&](const char* f) { return TFCvsComProc::StrNotEmpty(text(f)); };

    // The logo is optional: a failure is logged and the rest of the report is still filled.
    try {
        QPixmap logo;
        if (FIcons) FIcons->SetTitleLogo(logo);
        r.ItemAs<Picture>(QStringLiteral("QRLogo")).SetImage(logo.toImage());
    } catch (const std::exception& e) {
        FData->SysLog(1, QStringLiteral("<TFClientUitzorgRep.Init>: ") + QString::fromUtf8(e.what()));
    }
    const QString clName = text("clName");
    const QDate date = Q->FieldByName(QStringLiteral("UitzorgDate")).AsDate();
    r.SetTitle(QStringLiteral("Uit-zorg melding ") + clName);
    label("QRTitle").SetCaption(QStringLiteral("Uit-zorg melding ") + clName);
    label("QRDatumOpgesteld").SetCaption(QStringLiteral("Datum opgesteld: ") +
                                         QDate::currentDate().toString(QStringLiteral("dd-MM-yyyy")));
    // Clears the total of an earlier run, since Build can be called again on the same object.
    label("QRTotal").SetCaption(QString());
    label("QRClName").SetCaption(clName);
    label("QRBSN").SetCaption(text("BSN"));
    label("QRDatum").SetCaption(date.isValid() ? date.toString(QStringLiteral("dd-MM-yyyy")) : QString());
    // The dashes stay when there are no settings, no valid end date or no id for that date.
    QString opdr = QStringLiteral("---");
    if (FSettings && date.isValid()) {
        // The id is asked for the end-of-care date, not for today.
        const int id = FSettings->GetOpdrId(ClientId, Product, date);
        db::Query qo;
        qo.SetConnection(&FData->DBConnection);
        if (id > 0 && FData->SetSQL(qo, QStringLiteral("select Naam from opdrachtgevers where Ident = :I"), {{QStringLiteral("I"), id}}))
            opdr = qo.FieldByName(QStringLiteral("Naam")).AsString();
    }
    label("QROpdr").SetCaption(opdr);
    if (!FEnum) FEnum = new TFEnum;
    const int index = intOf("UitzorgIndex");
    // The same index is looked up in a different list for youth and adult care, so Jeugd must
    // match the client's service. A negative index prints nothing.
    label("QRRedenUitzorg").SetCaption(index >= 0 ? FEnum->GetActStr(Jeugd ? Enum_RedenEindeJW : Enum_RedenEindeWMO, index)
                                                  : QString());
    memo("QRReden").SetText(text("UitzorgReden"));

    const bool samenvatting = filled("UitzorgSamenvatting");
    memo("QRSamenvatting").SetText(text("UitzorgSamenvatting"));
    const bool advies = filled("UitzorgAdvies");
    memo("QRAdvies").SetText(text("UitzorgAdvies"));
    const int part = intOf("UitzorgPart");
    label("QRDagAntwoord").SetCaption(Answer(part));
    memo("QRPartReden").SetText(filled("UitzorgPartReden") ? text("UitzorgPartReden") : QString());
    label("QRDag2Antwoord").SetCaption(Answer(intOf("UitzorgPart2")));
    memo("QRPartReden2").SetText(text("UitzorgPartReden2"));
    // The mark is stored from zero and printed one higher: a stored 7 prints as 8. A nonzero
    // UitzorgGeenCijfer takes precedence and prints "n.v.t.".
    label("QRCijfer").SetCaption(intOf("UitzorgGeenCijfer") != 0 ? QStringLiteral("n.v.t.")
                                                                 : QString::number(intOf("UitzorgCijfer") + 1));
    const bool cijferReden = filled("UitzorgGeenCijferReden");
    memo("QRCijferReden").SetText(text("UitzorgGeenCijferReden"));
    // A suppressed band leaves the rest of its chain to decide for itself.
    auto show = [&](const char* band, bool on) {
        // The hook runs at print time, long after Build has returned, so it holds its own copy of
        // the flag. Setting it again on a second Build replaces the earlier choice.
        if (Band* b = r.FindBand(QLatin1String(band))) b->BeforePrint = [on](Band&, bool& print) { print = on; };
    };
    // A text band and the spacer below it share one condition; otherwise a hidden section would
    // leave its gap behind.
    show("ChildSamenvatting", samenvatting);
    show("ChildSpacer2", samenvatting);
    show("ChildAdvies", advies);
    show("ChildSpacer3", advies);
    // The follow-up question is printed only when the first was answered with 1; for 0 or -1 it
    // drops out with its spacer.
    show("ChildDaginvulling2", part == 1);
    show("ChildSpacer5", part == 1);
    show("ChildCijferReden", cijferReden);
    // At this point the signatures follow the flags as they stand, which on a new object means
    // unsigned.
    FillSignatures();
    return true;
}

// Sets every signature item on each call, also to empty, so a second call after the questions
// fully replaces what Build put there. It needs Q open on the client's row.
void TFClientUitzorgRep::FillSignatures() {
    Report& r = *report_;
    auto label = [&](const char* name) -> Label& { return r.ItemAs<Label>(QLatin1String(name)); };
    QString naam = QStringLiteral("Naam:");
    QString functie;
    QImage mwSign;
    if (mwSigned) {
        // General texts for when the provider signs but no employee can be read; the lookup below
        // overwrites them.
        naam = QStringLiteral("Naam jobcoach");
        functie = QStringLiteral("Jobcoach");
        const int medw = Q->FieldByName(QStringLiteral("Verantw1_Id")).AsInteger();
        db::Query qm;
        qm.SetConnection(&FData->DBConnection);
        if (medw > 0 && TFCvsComProc::GetMedw(qm, medw)) {
            naam = qm.FieldByName(QStringLiteral("longname")).AsString();
            functie = FUser ? FUser->FunctieToStr(qm.FieldByName(QStringLiteral("Functie")).AsInteger()) : QString();
        }
        db::Query qs;
        qs.SetConnection(&FData->DBConnection);
        QLabel image;
        // The conditions run from left to right: the table is checked before it is queried, and
        // the image is loaded last. When one fails, mwSign stays null and the signature box is
        // empty.
        if (medw > 0 && FData->HasTable(QStringLiteral("medewerkersign")) &&
            FData->SetSQL(qs, QStringLiteral("select HandTekening from medewerkersign where Medw_Id = :M"),
                          {{QStringLiteral("M"), medw}}) &&
            TFCvsComProc::SetQToImage(qs, QStringLiteral("HandTekening"), &image))
            mwSign = UitzorgRepLabelImage(&image);
    }
    label("QRMwNaam").SetCaption(naam);
    label("QRMwFunctie").SetCaption(functie);
    r.ItemAs<Picture>(QStringLiteral("QRMwSign")).SetImage(mwSign);
    const QString today = QDate::currentDate().toString(QStringLiteral("dd-MM-yyyy"));
    // Without a client signature the block still shows the client's name, an open "Datum:" and an
    // empty box.
    label("QRClSignName").SetCaption(Signed ? SignedBy : Q->FieldByName(QStringLiteral("clName")).AsString());
    label("QRClSignDatum").SetCaption(Signed ? QStringLiteral("Datum: ") + today : QStringLiteral("Datum:"));
    r.ItemAs<Picture>(QStringLiteral("QRClSign")).SetImage(Signed ? ClientSign : QImage());
}

// The order matters: answers first, then the refill, Prepare, the preview and last the filing, so
// that the previewed and the stored report carry the same signatures.
void TFClientUitzorgRep::SignPreviewStore() {
    Report& r = *report_;
    // Only answer 6 counts as consent; any other result leaves the provider's block unsigned. The
    // questions below use the same test.
    mwSigned = FMess->Message(QStringLiteral("Document voorzien van een digitale handtekening namens ") +
                                  (FSettings ? FSettings->BdrNaam() : QString()) + QStringLiteral("?"),
                              3, 1) == 6;
    // Drops an earlier client signature before asking, so a refusal cannot leave the old image in
    // the report.
    Signed = false;
    ClientSign = QImage();
    if (FMess->Message(QStringLiteral("Document digitaal laten ondertekenen door de cliënt?"), 3, 1) == 6) {
        SignedBy = Q->FieldByName(QStringLiteral("clName")).AsString();
        if (!FEditSign) FEditSign = new TFEditSign;
        bool empty = true;
        const bool accepted = FEditSign->GetSign(signImage_.get(), empty, SignedBy, false);
        // Accepting the pad without drawing on it does not count as a signature.
        Signed = accepted && !empty;
        if (Signed) ClientSign = UitzorgRepLabelImage(signImage_.get());
    }
    // Build filled the signature block before the questions were asked, so it is filled again with
    // the answers.
    FillSignatures();
    try {
        // Prepare returns the page count, so the caption can be set only after it: 3 pages give
        // "van 3". A failure here is logged and the preview still follows.
        TotalPages = r.Prepare();
        r.ItemAs<Label>(QStringLiteral("QRTotal")).SetCaption(QStringLiteral("van ") + QString::number(TotalPages));
    } catch (const std::exception& e) {
        FData->SysLog(1, QStringLiteral("<TFClientUitzorgRep.StartPrint>: ") + QString::fromUtf8(e.what()));
    }
    r.Preview();
    if (FMess->Message(QStringLiteral("De Uitzorgmelding opslaan in orvat?"), 3, 1) != 6) return;
    if (!FCvsComProc) FCvsComProc = new TFCvsComProc;
    const QString file = PdfFileName(FCvsComProc->GetClientNameVl(ClientId));
    // The PDF is written first, because Ins records the document under this file name.
    TFCvsComProc::SavePDF(r, file);
    if (!FEditDoc) FEditDoc = new TFEditDoc;
    // A result of 0 means that no document was recorded, and the user is told.
    if (FEditDoc->Ins(ClientId, 0, 0, 4, 0, 0, TFCvsComProc::ProdToDetailDoc(Product), 0, QStringLiteral("Cl"), file, false,
                      false, true, true) == 0)
        FMess->Message(QStringLiteral("De uit-zorg melding kon niet als document worden opgeslagen."), 1);
}

// Exceptions from both steps end here, so the caller sees none of them.
void TFClientUitzorgRep::Print(int Product_, int ClientId_, bool Jeugd_) {
    try {
        if (!Build(Product_, ClientId_, Jeugd_))
            FMess->Message(QStringLiteral("Fout bij voorbereiding overzicht"), 1);
        else
            SignPreviewStore();
    } catch (const std::exception& e) {
        // Ends the print without a message; the log keeps what happened.
        if (FData) FData->SysLog(4, QStringLiteral("<TFClientUitzorgRep.Print>: ") + QString::fromUtf8(e.what()));
    }
    // Comes after the catch, so the row is released after a success, a failed Build and an
    // exception alike.
    Q->Close();
}
