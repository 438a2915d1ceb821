// TFrMedw_Ziek, TFEditZiek and TFMedw_Ziek_Rep: the sickness reports of one employee.
#include "hr/records/fr_medw_ziek.h"

#include "core/data/data_module.h"
#include "core/data/icons.h"
#include "core/data/mess.h"
#include "core/data/settings.h"
#include "core/procs/com_proc.h"
#include "core/ui/edit_common.h"
#include "core/ui/edit_long_text.h"
#include "core/ui/edit_memo.h"
#include "core/ui/help.h"
#include "core/ui/notes.h"
#include "core/ui/sel_dates.h"
#include "hr/medw_contract.h"
#include "hr/records/medw_records_common.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/db_date_edit.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_memo.h"
#include "platform/ui/spell_check.h"

#include <QCheckBox>
#include <QColor>
#include <QDateTime>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <exception>
#include <stdexcept>

using namespace report;

namespace {

// Shows an employee's sickness reports as a list with the fields of the current report beside it,
// and lets reports be added, closed, removed and printed. Text fields are bound to the list query,
// while the two check boxes are copied by hand: Sync reads them when the row changes and WriteFlag
// stores a click. Start loads an employee and Stop posts what is still pending. Actions that
// reload the list first post the open edit, then find their row again and call Sync. New reports
// and recoveries also send a notification.
TFEditZiek* FEditZiekInstance = nullptr;

const Font kZiekRepPlain{QStringLiteral("Calibri"), 11};
const Font kZiekRepBold{QStringLiteral("Calibri"), 11, true};
// Shared content width of cover, header and sections; the split lines add up to it as well, for
// example 92 + 98 for the system text and 145 + 45 for the date in the footer.
constexpr double kZiekRepWidth = 190;

// The frame's labels of the ten sections, in the order of Sections().
const char* const kZiekFrameLabels[10] = {"Arbodienst:",
                                          "Reden van ziekmelding:",
                                          "Contact/vervolgafspraak:",
                                          "Vermoedelijke duur/verloop van het ziekteverzuim: ",
                                          "Lopende afspraken/werkzaamheden:",
                                          "Contactgegevens verpleging:",
                                          "Zieke in verband met bedrijfsongeval?",
                                          "Is er sprake van een ongeval met aansprakelijkheid van derde?",
                                          "Valt de medewerker onder één van de vangnetbepalingen Ziektewet ?",
                                          "Voortgang ziekte verloop:"};

// GereedStr shows Nee for an open report and the recovery date for a closed one, such as
// 03-05-2024. It has to test Gereed, because a new report already has a DatumBeter while it is
// still open. The newest report comes first, and Ident decides between two of the same day.
const QString kZiekListSql = QStringLiteral(
    "select z.*, case when z.Gereed=0 then 'Nee' else date_format(z.DatumBeter, '%d-%m-%Y') end as GereedStr "
    "from medew_ziek z where z.Medew_Id=:Id order by z.Datum desc, z.Ident desc");

// Anything but 0 counts as yes.
QString ZiekJaNee(int v) { return v != 0 ? QStringLiteral("Ja") : QStringLiteral("Nee"); }

}  // namespace

TFEditZiek& EditZiek() {
    // Created at first use and kept, so Edit has to reset the title, the result and the check box
    // for each report.
    if (!FEditZiekInstance) FEditZiekInstance = new TFEditZiek;
    return *FEditZiekInstance;
}

// --- TFEditZiek ----------------------------------------------------------------------------------

TFEditZiek::TFEditZiek(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFEditZiek"));
    setWindowTitle(QStringLiteral("Ziekmelding"));
    EDatum = new ui::DBDateEdit(this);
    EDatum->setObjectName(QStringLiteral("EDatum"));
    EDatum->SetDataSource(&DS);
    EDatum->SetDataField(QStringLiteral("Datum"));
    cbBeter = new QCheckBox(QStringLiteral("Beter:"), this);
    cbBeter->setObjectName(QStringLiteral("cbBeter"));
    // The recovery date sits in its own panel so that its label and field appear and disappear
    // together with the check box.
    PBeter = new QWidget(this);
    EDatumBeter = new ui::DBDateEdit(PBeter);
    EDatumBeter->setObjectName(QStringLiteral("EDatumBeter"));
    EDatumBeter->SetDataSource(&DS);
    EDatumBeter->SetDataField(QStringLiteral("DatumBeter"));
    auto* beter = new QFormLayout(PBeter);
    beter->setContentsMargins(0, 0, 0, 0);
    beter->addRow(QStringLiteral("Beterdatum:"), EDatumBeter);
    connect(cbBeter, &QCheckBox::toggled, PBeter, &QWidget::setVisible);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Ziekdatum:"), EDatum);
    form->addRow(cbBeter);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(PBeter);
    layout->addLayout(editdlg::ButtonRow(this, &BOK, &BNOK));
    SetAcceptButton(BOK);
    SetCancelButton(BNOK);
    SetFirstControl(EDatum);
    SetLastControl(EDatumBeter);
}

// Edits the current row of Q in place and returns whether the user accepted. The dates go through
// the data source, the recovery flag is copied in and out by hand. A closed or empty Q returns
// false without showing the dialog, and on cancel or an exception the row is put back.
bool TFEditZiek::Edit(db::Dataset& Q, const QString& Title) {
    setWindowTitle(Title);
    Accept = false;
    if (!Q.Active() || Q.IsEmpty()) return false;
    editdlg::Attach attach(DS, Q);
    try {
        Q.Edit();
        cbBeter->setChecked(Q.FieldByName(QStringLiteral("Gereed")).AsInteger() == 1);
        // The toggled signal comes only when the box changes. If the reused dialog has the same
        // state as last time, no signal arrives, so the panel is set explicitly.
        PBeter->setVisible(cbBeter->isChecked());
        EDatum->setFocus();
        ShowModal();
        if (Accept) {
            // The record may have left edit mode while the dialog was open; setting the flag needs
            // it back in.
            if (!Q.InEditMode()) Q.Edit();
            Q.FieldByName(QStringLiteral("Gereed")).SetAsInteger(cbBeter->isChecked() ? 1 : 0);
            Q.Post();
        } else if (Q.InEditMode()) {
            Q.Cancel();
        }
    } catch (...) {
        // Leaves the query out of edit mode before the error goes on, so the half-made change is
        // not posted by a later action of the frame.
        if (Q.InEditMode()) Q.Cancel();
        throw;
    }
    return Accept;
}

// Refuses a recovery date before the sickness date and puts the cursor in the wrong field. The
// same day is allowed: sick on the 10th and better on the 10th passes, better on the 9th does not.
// Without the check mark, or with one of the dates empty, there is nothing to compare and the
// input is accepted.
bool TFEditZiek::CanAccept() {
    db::Dataset* q = DS.DataSet();
    if (!q || !cbBeter->isChecked()) return true;
    const QDate ziek = q->FieldByName(QStringLiteral("Datum")).AsDate();
    const QDate beter = q->FieldByName(QStringLiteral("DatumBeter")).AsDate();
    if (ziek.isValid() && beter.isValid() && beter < ziek) {
        FMess->Message(kBeterBefore, 1);
        EDatumBeter->setFocus();
        EDatumBeter->selectAll();
        return false;
    }
    return true;
}

// --- TFMedw_Ziek_Rep -----------------------------------------------------------------------------

const std::array<TFMedw_Ziek_Rep::Section, 10>& TFMedw_Ziek_Rep::Sections() {
    // One entry per text section: the column in medew_ziek and its heading in print. The column
    // name also forms the item names, so Arbo gives the band ChildArbo, the memo QRArbo and the
    // frame's field MArbo. The order sets that of the report and the frame, and kZiekFrameLabels
    // is matched by position, so a change here needs the same change there.
    static const std::array<Section, 10> sections{{
        {"Arbo", "ArboDienst:"},
        {"Reden", "Reden van ziekmelding:"},
        {"Afspraak", "Contact/vervolgafspraak:"},
        {"Duur", "Vermoedelijke duur/verloop van het ziekteverzuim: "},
        {"Werkzaamheden", "Lopende afspraken/werkzaamheden:"},
        {"Verpleging", "Contactgegevens verpleging:"},
        {"Arbeidsongeval", "Ziekte in verband met bedrijfsongeval?"},
        {"Aansprakelijkheid", "Is er sprake van een ongeval met aansprakelijkheid van derde?"},
        {"Vangnet", "Valt de medewerker onder één van de vangnetbepalingen Ziektewet ?"},
        {"Update", "Voortgang van het ziekteverloop"},
    }};
    return sections;
}

TFMedw_Ziek_Rep::TFMedw_Ziek_Rep()
    : front_(std::make_unique<Report>()), rep_(std::make_unique<Report>()), composite_(std::make_unique<CompositeReport>()) {
    // The cover and the report proper are two separate reports that share the page settings; the
    // composite below joins them into one preview.
    for (Report* r : {front_.get(), rep_.get()}) {
        r->SetOrientation(QPageLayout::Portrait);
        r->SetMargins(10, 10, 10, 10);
        r->SetDefaultFont(kZiekRepPlain);
    }
    Band& cover = front_->AddBand(BandType::Title, 250, QStringLiteral("TitleBandFront"));
    cover.AddLabel({0, 60, kZiekRepWidth, 10}, QStringLiteral("Ziekmelding"), QStringLiteral("QRFrontTitel"))
        .SetFont({QStringLiteral("Calibri"), 20, true});
    cover.AddLabel({0, 75, kZiekRepWidth, 8}, QString(), QStringLiteral("QRFrontNaam")).SetFont({QStringLiteral("Calibri"), 16});
    cover.AddLabel({0, 85, kZiekRepWidth, 7}, QString(), QStringLiteral("QRFrontDatum")).SetFont({QStringLiteral("Calibri"), 14});
    cover.AddPicture({55, 130, 80, 50}, {}, QStringLiteral("QRFrontLogo")).SetStretch(true);

    Report& r = *rep_;
    Band& header = r.AddBand(BandType::PageHeader, 10, QStringLiteral("PageHeaderBand1"));
    header.AddLabel({0, 0, kZiekRepWidth, 8}, QString(), QStringLiteral("QRTitle")).SetFont({QStringLiteral("Calibri"), 14, true});
    Band& footer = r.AddBand(BandType::PageFooter, 8, QStringLiteral("PageFooterBand1"));
    footer.AddLabel({0, 1, 100, 5}, QString(), QStringLiteral("QRFooter"));
    footer.AddSysData({110, 1, 30, 5}, SysDataKind::PageNumber, QStringLiteral("Blz.: "), QStringLiteral("QRBlz"));
    footer.AddSysData({145, 1, 45, 5}, SysDataKind::Date, QStringLiteral("Datum: "), QStringLiteral("QRDatum"));

    // A title band, so the status block prints once, above the sections, while the page header
    // repeats.
    Band& status = r.AddBand(BandType::Title, 32, QStringLiteral("TitleBand1"));
    status.AddLabel({0, 1, kZiekRepWidth, 6}, QString(), QStringLiteral("QRStatus")).SetFont(kZiekRepBold);
    status.AddLabel({0, 8, 70, 5}, QStringLiteral("Datum ziekmelding:")).SetFont(kZiekRepBold);
    status.AddLabel({72, 8, 100, 5}, QString(), QStringLiteral("QRZiekDatum"));
    status.AddLabel({0, 14, 70, 5}, QStringLiteral("Officiële ziekmelding gedaan:")).SetFont(kZiekRepBold);
    status.AddLabel({72, 14, 100, 5}, QString(), QStringLiteral("QRMelding"));
    status.AddLabel({0, 20, 70, 5}, QStringLiteral("Ziekmelding in het systeem:")).SetFont(kZiekRepBold);
    status.AddLabel({72, 20, 20, 5}, QString(), QStringLiteral("QRInSysteem"));
    status.AddLabel({92, 20, 98, 5}, QString(), QStringLiteral("QRSysteemText"));
    // Each section becomes a child of the band before it, which fixes the print order: ChildArbo
    // hangs under TitleBand1, ChildReden under ChildArbo, and so on.
    Band* last = &status;
    for (const Section& s : Sections()) {
        Band& b = r.AddChild(*last, 14, QStringLiteral("Child") + QLatin1String(s.column));
        b.SetAllowSplit(true);
        b.AddLabel({0, 2, kZiekRepWidth, 5}, QString::fromUtf8(s.heading)).SetFont(kZiekRepBold);
        b.AddMemo({0, 8, kZiekRepWidth, 5}, QString(), QStringLiteral("QR") + QLatin1String(s.column)).SetFont(kZiekRepPlain);
        // The handler runs long after this loop has ended, so it keeps its own copy of the item
        // name.
        const QString name = QStringLiteral("QR") + QLatin1String(s.column);
        b.BeforePrint = [this, name](Band&, bool& print) {
            // A section without text, or with nothing but white space, is left out together with
            // its heading. The test looks at the memo's text, so Prepare must have filled it
            // before printing.
            print = !rep_->ItemAs<Memo>(name).Text().trimmed().isEmpty();
        };
        last = &b;
    }
    composite_->OnAddReports = [this](CompositeReport& c) {
        // Starting empty keeps the cover and the report from being added twice when the handler
        // runs again. The composite works on reports owned by this object, which must therefore
        // outlive the preview.
        c.Clear();
        c.Add(*front_);
        c.Add(*rep_);
    };
}

TFMedw_Ziek_Rep::~TFMedw_Ziek_Rep() = default;

// Fills both reports from the current row of Q. It does not test whether there is one; Print does
// that first, and another caller has to do the same.
void TFMedw_Ziek_Rep::Prepare(db::Dataset& Q, const QString& MwNaam) {
    // Footer and logo are extras: if either fails, the error is logged and the report is still
    // made.
    try {
        rep_->ItemAs<Label>(QStringLiteral("QRFooter")).SetCaption(FSettings ? FSettings->Footer() : QString());
        // Stays empty when there is no icon module, so the cover then gets an empty picture.
        QPixmap logo;
        if (FIcons) FIcons->SetFrontPageLogo(logo);
        front_->ItemAs<Picture>(QStringLiteral("QRFrontLogo")).SetImage(logo.toImage());
    } catch (const std::exception& e) {
        medwrec::Log(QStringLiteral("TFMedw_Ziek_Rep.Init"), QString::fromUtf8(e.what()));
    }
    const QString title = QStringLiteral("Ziekmelding ") + MwNaam;
    rep_->SetTitle(title);
    composite_->SetTitle(title);
    rep_->ItemAs<Label>(QStringLiteral("QRTitle")).SetCaption(title);
    const QDate datum = Q.FieldByName(QStringLiteral("Datum")).AsDate();
    front_->ItemAs<Label>(QStringLiteral("QRFrontNaam")).SetCaption(MwNaam);
    front_->ItemAs<Label>(QStringLiteral("QRFrontDatum")).SetCaption(medwrec::Dmy(datum));
    // The recovery date is printed only for a closed report, because an open one also has a date
    // in DatumBeter.
    const bool beter = Q.FieldByName(QStringLiteral("Gereed")).AsInteger() != 0;
    rep_->ItemAs<Label>(QStringLiteral("QRStatus"))
        .SetCaption(beter ? QStringLiteral("Status: Medewerker is beter gemeld op: ") +
                                medwrec::Dmy(Q.FieldByName(QStringLiteral("DatumBeter")).AsDate())
                          : QStringLiteral("Status: Medewerker is nog niet beter gemeld"));
    rep_->ItemAs<Label>(QStringLiteral("QRZiekDatum")).SetCaption(medwrec::Dmy(datum));
    rep_->ItemAs<Label>(QStringLiteral("QRMelding")).SetCaption(ZiekJaNee(Q.FieldByName(QStringLiteral("Melding")).AsInteger()));
    rep_->ItemAs<Label>(QStringLiteral("QRInSysteem")).SetCaption(ZiekJaNee(Q.FieldByName(QStringLiteral("InSysteem")).AsInteger()));
    rep_->ItemAs<Label>(QStringLiteral("QRSysteemText")).SetCaption(Q.FieldByName(QStringLiteral("SysteemText")).AsString());
    // Carriage returns are removed so that a line ending of two characters counts as one: "a\r\nb"
    // becomes "a\nb".
    for (const Section& s : Sections())
        rep_->ItemAs<Memo>(QStringLiteral("QR") + QLatin1String(s.column))
            .SetText(Q.FieldByName(QLatin1String(s.column)).AsString().remove(QLatin1Char('\r')));
}

void TFMedw_Ziek_Rep::Print(db::Dataset& Q, const QString& MwNaam) {
    // A failure is logged, never swallowed; the frame's guard tells the user.
    try {
        // No current report is not an error; nothing is shown.
        if (!Q.Active() || Q.IsEmpty()) return;
        Prepare(Q, MwNaam);
        composite_->Preview();
    } catch (const std::exception& e) {
        medwrec::Log(QStringLiteral("TFMedw_Ziek_Rep.Print"), QString::fromUtf8(e.what()));
        throw;
    }
}

// --- TFrMedw_Ziek --------------------------------------------------------------------------------

TFrMedw_Ziek::TFrMedw_Ziek(QWidget* parent) : ui::Frame(parent) {
    setObjectName(QStringLiteral("FrMedw_Ziek1"));
    QZiek = new db::Query(this);
    QZiek->setObjectName(QStringLiteral("QZiek"));
    // The list has the computed column GereedStr, so the table and key for writing are given
    // explicitly.
    QZiek->SetUpdateTable(QStringLiteral("medew_ziek"));
    QZiek->SetKeyFields(QStringLiteral("Ident"));
    DS.SetDataSet(QZiek);
    LCaption = new QLabel(QStringLiteral(" Ziekmeldingen"), this);
    LCaption->setObjectName(QStringLiteral("LCaption"));
    EZiektePerc = new QLineEdit(this);
    EZiektePerc->setObjectName(QStringLiteral("EZiektePerc"));
    EZiektePerc->setReadOnly(true);
    EZiektePerc->setMaximumWidth(60);
    BZiektePerc = new QPushButton(QStringLiteral("Wijzig ziektepercentage"), this);
    BZiektePerc->setObjectName(QStringLiteral("BZiektePerc"));
    connect(BZiektePerc, &QPushButton::clicked, this, &TFrMedw_Ziek::WijzigZiektePerc);
    BHelp = new QPushButton(QStringLiteral("?"), this);
    BHelp->setObjectName(QStringLiteral("BHelp"));
    BHelp->setToolTip(QStringLiteral("Help informatie"));
    connect(BHelp, &QPushButton::clicked, this, [] {
        if (FHelp) FHelp->ShowHelp(QStringLiteral("Zelt:_HR/Medewerkers (HR)/Ziekmeldingen"));
    });
    Grid = new ui::DBGrid(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->SetDataSource(&DS);
    Grid->AddColumn(QStringLiteral("Datum"), QStringLiteral("Datum"), 90);
    Grid->AddColumn(QStringLiteral("GereedStr"), QStringLiteral("Beter"), 90);
    Grid->setMaximumWidth(220);
    PopupMenu = new QMenu(this);
    MIToevoegen = PopupMenu->addAction(QStringLiteral("Ziekmelding toevoegen"), this, &TFrMedw_Ziek::Toevoegen);
    MIWijzigen = PopupMenu->addAction(QStringLiteral("Ziekmelding wijzigen"), this, &TFrMedw_Ziek::Wijzigen);
    MIVerwijderen = PopupMenu->addAction(QStringLiteral("Ziekmelding verwijderen"), this, &TFrMedw_Ziek::Verwijderen);
    PopupMenu->addSeparator();
    MIAantekening = PopupMenu->addAction(QStringLiteral("Aantekening ziekmelding"), this, &TFrMedw_Ziek::Aantekening);
    MIPrinten = PopupMenu->addAction(QStringLiteral("Ziekmelding printen"), this, &TFrMedw_Ziek::Printen);
    // This signal comes only under the custom menu policy, which Init sets for the editable mode
    // alone. In read-only mode the menu therefore does not open.
    connect(Grid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu->popup(Grid->viewport()->mapToGlobal(pos)); });

    SBFields = new QScrollArea(this);
    SBFields->setObjectName(QStringLiteral("SBFields"));
    SBFields->setWidgetResizable(true);
    auto* fields = new QWidget(SBFields);
    auto* fl = new QVBoxLayout(fields);
    PTop = new QWidget(fields);
    PTop->setObjectName(QStringLiteral("PTop"));
    EDatum = new ui::DBDateEdit(PTop);
    EDatum->setObjectName(QStringLiteral("EDatum"));
    EDatum->SetDataSource(&DS);
    EDatum->SetDataField(QStringLiteral("Datum"));
    cbMelding = new QCheckBox(QStringLiteral("Officieel ziekgemeld"), PTop);
    cbMelding->setObjectName(QStringLiteral("cbMelding"));
    cbInSysteem = new QCheckBox(QStringLiteral("Ziekmelding in orvat:"), PTop);
    cbInSysteem->setObjectName(QStringLiteral("cbInSysteem"));
    ESysteemText = new ui::DBEdit(PTop);
    ESysteemText->setObjectName(QStringLiteral("ESysteemText"));
    ESysteemText->SetDataSource(&DS);
    ESysteemText->SetDataField(QStringLiteral("SysteemText"));
    // Uses clicked rather than toggled, because clicked is not sent when the program sets the box.
    // Sync can thus fill both boxes for another row without writing to it.
    connect(cbMelding, &QCheckBox::clicked, this, [this](bool on) { WriteFlag(QStringLiteral("Melding"), on); });
    connect(cbInSysteem, &QCheckBox::clicked, this, [this](bool on) { WriteFlag(QStringLiteral("InSysteem"), on); });
    auto* top = new QFormLayout(PTop);
    top->addRow(QStringLiteral("Datum:"), EDatum);
    top->addRow(cbMelding);
    auto* sys = new QHBoxLayout;
    sys->addWidget(cbInSysteem);
    sys->addWidget(ESysteemText, 1);
    top->addRow(sys);
    fl->addWidget(PTop);
    // Builds a label and a bound memo for each section. Memos, Sections and kZiekFrameLabels are
    // read with the same index and must stay equally long and in the same order.
    for (size_t i = 0; i < Memos.size(); ++i) {
        const auto& s = TFMedw_Ziek_Rep::Sections()[i];
        fl->addWidget(new QLabel(QString::fromUtf8(kZiekFrameLabels[i]), fields));
        auto* m = new ui::DBMemo(fields);
        m->setObjectName(QStringLiteral("M") + QLatin1String(s.column));
        m->SetDataSource(&DS);
        m->SetDataField(QLatin1String(s.column));
        m->setToolTip(QStringLiteral("Dubbel-klik voor grote teksten om de texteditor te openen."));
        m->setMinimumHeight(60);
        new ui::SpellHighlighter(m->document());
        fl->addWidget(m);
        Memos[i] = m;
    }
    SBFields->setWidget(fields);

    auto* head = new QHBoxLayout;
    head->addWidget(LCaption, 1);
    head->addWidget(new QLabel(QStringLiteral("Actueel ziekte percentage [%]: "), this));
    head->addWidget(EZiektePerc);
    head->addWidget(BZiektePerc);
    head->addWidget(BHelp);
    auto* body = new QHBoxLayout;
    body->addWidget(Grid);
    body->addWidget(SBFields, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(head);
    layout->addLayout(body, 1);
    // The fields follow the current report.
    connect(&DS, &db::DataSource::rowChanged, this, [this](int) { Sync(); });
    // Hidden until Start has loaded an employee.
    hide();
}

// Sets the connection and the mode, and must come before Start. Read-only mode is enforced twice:
// the controls are closed here, and the methods that change data return at once when RO is set.
void TFrMedw_Ziek::Init(bool ReadOnly) {
    RO = ReadOnly;
    if (FData) QZiek->SetConnection(&FData->DBConnection);
    // The colour's name gives #e4f0fc, used as the background of the text fields that cannot be
    // edited.
    const QString light = QStringLiteral("background-color: %1;").arg(QColor(0xE4, 0xF0, 0xFC).name());
    // A read-only list: the bound fields take no typing.
    QZiek->SetReadOnly(RO);
    if (RO) {
        Grid->setContextMenuPolicy(Qt::NoContextMenu);
        PTop->setEnabled(false);
        BZiektePerc->hide();
        ESysteemText->setReadOnly(true);
        ESysteemText->setStyleSheet(light);
        for (ui::DBMemo* m : Memos) {
            m->setReadOnly(true);
            m->setStyleSheet(light);
        }
        LCaption->setText(QStringLiteral(" Ziekmeldingen") + QStringLiteral(" (alleen lezen)"));
    } else {
        Grid->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(Grid, &ui::DBGrid::rowDoubleClicked, this, [this](int) { Wijzigen(); });
        // Double-clicking is linked to the large editor only in the editable mode, so that a
        // read-only text cannot be changed by that way round.
        for (size_t i = 0; i < Memos.size(); ++i) OpenTextEditorOnDoubleClick(Memos[i], QString());
    }
    hide();
}

QString TFrMedw_Ziek::ZiekText(const QString& MwNaam) {
    return QStringLiteral("Ziekmelding: Medewerker ") + MwNaam + QStringLiteral(" is ziek gemeld.");
}

QString TFrMedw_Ziek::BeterText(const QString& MwNaam) {
    return QStringLiteral("Betermelding: Medewerker ") + MwNaam + QStringLiteral(" is beter gemeld.");
}

// Loads an employee. MedwId is set first because Load filters on it, and MwNaam is kept for the
// notifications and the printed title.
void TFrMedw_Ziek::Start(int Id) {
    medwrec::Guard(QStringLiteral("TFrMedw_Ziek.Start"), [&] {
        SBFields->ensureVisible(0, 0);
        MedwId = Id;
        // The percentage comes from the contract data as it stands today; it does not belong to
        // the selected report.
        EZiektePerc->setText(QString::number(TFMedw_Contract::MedwZiektePerc(MedwId, QDate::currentDate())));
        if (!FCvsComProc) FCvsComProc = new TFCvsComProc;
        MwNaam = FCvsComProc->GetMedwName(MedwId);
        Load();
        show();
    });
}

// Closes the list and stores what is pending: text typed into the bound fields stays in the edit
// buffer until a post. In read-only mode an open edit is dropped instead.
void TFrMedw_Ziek::Stop() {
    hide();
    medwrec::Guard(QStringLiteral("TFrMedw_Ziek.Stop"), [&] {
        if (!QZiek->Active()) return;
        // The boxes are written once more so that the stored flags match what was on the screen.
        // With an empty list there is no row to write to.
        if (!RO && !QZiek->IsEmpty()) {
            if (!QZiek->InEditMode()) QZiek->Edit();
            QZiek->FieldByName(QStringLiteral("Melding")).SetAsInteger(cbMelding->isChecked() ? 1 : 0);
            QZiek->FieldByName(QStringLiteral("InSysteem")).SetAsInteger(cbInSysteem->isChecked() ? 1 : 0);
        }
        if (QZiek->InEditMode()) {
            if (RO)
                QZiek->Cancel();
            else
                QZiek->Post();
        }
        QZiek->Close();
    });
}

// Reopens the list and, when RecNo is above 0, returns to that position. After deleting row 2 of
// 3, two rows remain and row 2 is the one that followed. After deleting row 3 of 3 the position no
// longer exists, so the last row is taken. Pending edits must be posted before the call.
void TFrMedw_Ziek::Load(int RecNo) {
    medwrec::Open(*QZiek, kZiekListSql, {{QStringLiteral("Id"), MedwId}});
    if (RecNo > 0 && !QZiek->IsEmpty()) {
        if (QZiek->RecordCount() >= RecNo)
            QZiek->SetRecNo(RecNo);
        else
            QZiek->Last();
    }
    Sync();
}

// Copies the flags of the current row to the two unbound boxes and hides the fields when there is
// no report. The boxes keep their old state in that case, which is why Stop tests for an empty
// list before using them.
void TFrMedw_Ziek::Sync() {
    const bool rows = QZiek->Active() && !QZiek->IsEmpty();
    if (rows) {
        cbMelding->setChecked(QZiek->FieldByName(QStringLiteral("Melding")).AsInteger() != 0);
        cbInSysteem->setChecked(QZiek->FieldByName(QStringLiteral("InSysteem")).AsInteger() != 0);
    }
    SBFields->setVisible(rows);
}

void TFrMedw_Ziek::WriteFlag(const QString& field, bool on) {
    if (RO) return;
    medwrec::Guard(QStringLiteral("TFrMedw_Ziek.WriteFlag"), [&] {
        if (!QZiek->Active() || QZiek->IsEmpty()) return;
        // The user may be typing in another field of the same record. That edit is then continued
        // instead of started anew, and the post below stores both together.
        if (!QZiek->InEditMode()) QZiek->Edit();
        QZiek->FieldByName(field).SetAsInteger(on ? 1 : 0);
        QZiek->Post();
    });
}

void TFrMedw_Ziek::Notify(const QString& text) {
    // The report stands whether or not the notification could be stored. The employee is also
    // the source: the employee group's recipients follow the region of the source's team, so a
    // source 0 would reach nobody.
    try {
        // Without the notes module nothing is sent. An error is caught and logged here, so the
        // callers carry on as if the message had been stored.
        if (FNotes) FNotes->InsertMelding(10, 0, kNoteCat, MedwId, MedwId, QDateTime::currentDateTime(), text);
    } catch (const std::exception& e) {
        medwrec::Log(QStringLiteral("TFrMedw_Ziek.Notify"), QString::fromUtf8(e.what()));
    }
}

// Adds a report for a chosen day, then selects it and notifies. Nothing is written until both the
// question about an open report and the date dialog have been answered.
void TFrMedw_Ziek::Toevoegen() {
    if (RO) return;
    medwrec::Guard(QStringLiteral("TFrMedw_Ziek.Toevoegen"), [&] {
        if (!FSelDate) FSelDate = new TFSelDate;
        // One open report at a time is the rule; a second beside it only when the user says so.
        db::Query openQ(&FData->DBConnection);
        // The aggregate returns one row even when no report is open; its value is then null and
        // the text below empty, so no question is asked. With several open reports the oldest date
        // is shown.
        if (!FData->SetSQL(openQ,
                           QStringLiteral("select date_format(min(Datum), '%d-%m-%Y') as Open from medew_ziek "
                                          "where Medew_Id = :Id and Gereed = 0"),
                           {{QStringLiteral("Id"), MedwId}}))
            throw std::runtime_error("the open sickness reports could not be read");
        const QString open = openQ.FieldByName(QStringLiteral("Open")).AsString();
        // Any answer other than 6 stops here, before a date is asked.
        if (!open.isEmpty() && FMess->Message(QStringLiteral("Er staat al een open ziekmelding van ") + open +
                                                  QStringLiteral(" (nog niet beter gemeld). Toch een nieuwe ziekmelding maken?"),
                                              3, 1) != 6)
            return;
        QDate day = QDate::currentDate();
        if (!FSelDate->GetDate(day)) return;
        // Load reopens the query, so text typed in the current report has to be stored first.
        if (QZiek->InEditMode()) QZiek->Post();
        // The recovery date starts equal to the sickness date, so the dialog later opens with a
        // date that passes its own check. Gereed is not given and is left to the table's default.
        if (!FData->WriteQuery(QStringLiteral("insert into medew_ziek (Medew_Id, Datum, DatumBeter) values (:Id, :D, :D)"),
                               {{QStringLiteral("Id"), MedwId}, {QStringLiteral("D"), day}}))
            throw std::runtime_error("the sickness report was not stored");
        // Read straight after the insert, before Load sends another statement.
        const int id = FData->GetLastIdent();
        Load();
        // The new report need not be on top: with an earlier date it sorts below newer ones, so it
        // is looked up by its key. Sync follows because Load filled the boxes from the row it
        // landed on.
        QZiek->Locate(QStringLiteral("Ident"), id);
        Sync();
        // Comes last, so no message goes out for a report that was not stored.
        Notify(ZiekText(MwNaam));
    });
}

void TFrMedw_Ziek::Wijzigen() {
    if (RO) return;
    medwrec::Guard(QStringLiteral("TFrMedw_Ziek.Wijzigen"), [&] {
        if (!QZiek->Active() || QZiek->IsEmpty()) return;
        if (QZiek->InEditMode()) QZiek->Post();
        // Remembered before the dialog to see a real change afterwards. Going from open to
        // recovered sends the message; saving a report that was already closed, or opening it
        // again, does not.
        const bool wasBeter = QZiek->FieldByName(QStringLiteral("Gereed")).AsInteger() != 0;
        // A changed date can move the report to another place in the list, so it is found again by
        // its key and not by its row number.
        const QVariant id = QZiek->FieldByName(QStringLiteral("Ident")).Value();
        EditZiek().Edit(*QZiek, QStringLiteral("Ziekmelding"));
        // Reloaded after a cancel too. GereedStr is computed by the database, so the list shows a
        // new recovery date only after a fresh read.
        Load();
        QZiek->Locate(QStringLiteral("Ident"), id);
        Sync();
        // Judged from the row as it was read back, not from the dialog's result, so a message
        // follows only what is in the database.
        const bool beter = QZiek->Active() && !QZiek->IsEmpty() && QZiek->FieldByName(QStringLiteral("Gereed")).AsInteger() != 0;
        if (beter && !wasBeter) Notify(BeterText(MwNaam));
    });
}

void TFrMedw_Ziek::Verwijderen() {
    if (RO) return;
    medwrec::Guard(QStringLiteral("TFrMedw_Ziek.Verwijderen"), [&] {
        if (!QZiek->Active() || QZiek->IsEmpty()) return;
        if (QZiek->InEditMode()) QZiek->Post();
        const QString q = QStringLiteral("Ziekmelding van datum \"%1\" verwijderen?")
                              .arg(medwrec::Dmy(QZiek->FieldByName(QStringLiteral("Datum")).AsDate()));
        // Taken before the delete, when the row still has a position; Load uses it to select a
        // neighbour.
        const int recNo = QZiek->RecNo();
        if (editdlg::AskDelete(q)) {
            // Deletes by key with a separate statement, so the open list still has the row until
            // Load reads it again. If the statement fails, the exception skips the reload and the
            // list stays as it was.
            if (!FData->WriteQuery(QStringLiteral("delete from medew_ziek where Ident=:Id"),
                                   {{QStringLiteral("Id"), QZiek->FieldByName(QStringLiteral("Ident")).Value()}}))
                throw std::runtime_error("the sickness report was not deleted");
            Load(recNo);
        }
        Sync();
    });
}

void TFrMedw_Ziek::Aantekening() {
    if (RO) return;
    medwrec::Guard(QStringLiteral("TFrMedw_Ziek.Aantekening"), [&] {
        if (!QZiek->Active() || QZiek->IsEmpty()) return;
        if (!FEditLongText) FEditLongText = new TFEditLongText;
        // The record is put in edit mode before the editor gets it.
        QZiek->Edit();
        FEditLongText->Edit(*QZiek, QStringLiteral("Aantekening"), QStringLiteral("Aantekening bij ziekte"));
        // Posts only if the editor left the record in edit mode, since there is otherwise nothing
        // open to store.
        if (QZiek->InEditMode()) QZiek->Post();
    });
}

void TFrMedw_Ziek::Printen() {
    medwrec::Guard(QStringLiteral("TFrMedw_Ziek.Printen"), [&] {
        if (!QZiek->Active() || QZiek->IsEmpty()) return;
        // The report reads from this same query, so text still being typed is posted first and the
        // print matches what is stored.
        if (QZiek->InEditMode()) QZiek->Post();
        TFMedw_Ziek_Rep rep;
        rep.Print(*QZiek, MwNaam);
    });
}

void TFrMedw_Ziek::WijzigZiektePerc() {
    if (RO) return;
    medwrec::Guard(QStringLiteral("TFrMedw_Ziek.WijzigZiektePerc"), [&] {
        // The percentage is kept with the contract, so the contract dialog changes it. It is read
        // again afterwards whatever the outcome, and the field then shows the value that holds
        // today.
        Medw_Contract().Edit(MedwId);
        EZiektePerc->setText(QString::number(TFMedw_Contract::MedwZiektePerc(MedwId, QDate::currentDate())));
    });
}
