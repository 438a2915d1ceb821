// TFrMedw_PG, TFEditMwGesprek and TFMedw_PG_Rep: the meetings held with one employee.
#include "hr/records/fr_medw_pg.h"

#include "core/data/data_module.h"
#include "core/data/mess.h"
#include "core/data/settings.h"
#include "core/data/user.h"
#include "core/procs/com_proc.h"
#include "core/ui/edit_common.h"
#include "core/ui/edit_datum_gereed.h"
#include "core/ui/edit_memo.h"
#include "core/ui/help.h"
#include "documents/records/edit_doc.h"
#include "documents/records/recycle_bin.h"
#include "hr/records/medw_records_common.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/dataset_model.h"
#include "platform/ui/db_date_edit.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_lookup_combo_box.h"
#include "platform/ui/db_memo.h"
#include "platform/ui/tab_pager.h"

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>
#include <stdexcept>

using namespace report;

namespace {

// Null until EditMwGesprek() is first called, so code must go through that function and not use
// the pointer directly.
TFEditMwGesprek* FEditMwGesprekInstance = nullptr;

// Meeting documents: the employee's documents of master type 21, source 1, detail 12.
constexpr int kPgMasterType = 21;
// These numbers also stand written out in SQL: 21, 1 and 12 in LoadDocs, and 21 in Load. Change a
// constant and its literals together, or the document editor files new documents under a key that
// the lists do not select.
constexpr int kPgSource = 1;
constexpr int kPgDetail = 12;
constexpr int kPgAreaAdd = 17;
constexpr int kPgAreaEdit = 15;

const Font kPgRepPlain{QStringLiteral("Calibri"), 11};
const Font kPgRepBold{QStringLiteral("Calibri"), 11, true};
// The columns of the report add up to this width: a title label of 40 and its value from 42 with
// 148 end at 190, as does the right signature column, from 100 with 90.
constexpr double kPgRepWidth = 190;

// Builds SQL text, not a value: "Gereed" gives "case when g.Gereed=0 then 'Nee' else 'Ja' end".
// The statement around it must therefore use the alias g. The name goes in unescaped, so pass
// fixed column names only. A NULL column falls in the else branch and reads 'Ja'.
QString PgJaNee(const QString& column) {
    return QStringLiteral("case when g.%1=0 then 'Nee' else 'Ja' end").arg(column);
}

// The stored signature of an employee; a null image when there is none.
QImage PgSignature(int MedwId) {
    db::Query q;
    medwrec::Open(q, QStringLiteral("select HandTekening from medewerkersign where Medw_Id=:Id"), {{QStringLiteral("Id"), MedwId}});
    if (q.IsEmpty()) return {};
    // Qt detects the image format from the bytes and returns a null image when it cannot read
    // them, so callers get the same result for an unreadable signature as for a missing row.
    return QImage::fromData(q.FieldByName(QStringLiteral("HandTekening")).AsBytes());
}

// A double click on the notes field opens the notes editor (manager view).
class PgDoubleClick : public QObject {
public:
    // The parent owns the filter, so it lives as long as the widget it is made for. The action may
    // then capture the frame as long as that widget belongs to the frame.
    PgDoubleClick(QObject* parent, std::function<void()> action) : QObject(parent), action_(std::move(action)) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonDblClick) {
            // Returning true after the action ends the handling of the event, so the widget does
            // not also do its own double click work, such as selecting a word.
            action_();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> action_;
};

}  // namespace

// The dialog is created on first use without a parent, so no widget deletes it and the reference
// stays valid for later calls. All callers share its DS, QLeiders and Accept, so one edit must
// have ended before the next one starts.
TFEditMwGesprek& EditMwGesprek() {
    if (!FEditMwGesprekInstance) FEditMwGesprekInstance = new TFEditMwGesprek;
    return *FEditMwGesprekInstance;
}

// --- TFEditMwGesprek -----------------------------------------------------------------------------

TFEditMwGesprek::TFEditMwGesprek(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFEditMwGesprek"));
    setWindowTitle(QStringLiteral("Medewerker overleg"));
    QLeiders = new db::Query(this);
    DSLeiders.SetDataSet(QLeiders);
    EDatum = new ui::DBDateEdit(this);
    EDatum->setObjectName(QStringLiteral("EDatum"));
    EDatum->SetDataSource(&DS);
    EDatum->SetDataField(QStringLiteral("Datum"));
    ESoort = new ui::DBEdit(this);
    ESoort->setObjectName(QStringLiteral("ESoort"));
    ESoort->SetDataSource(&DS);
    ESoort->SetDataField(QStringLiteral("Soort"));
    ESoort->setMinimumWidth(300);
    CBLeider = new ui::DBLookupComboBox(this);
    CBLeider->setObjectName(QStringLiteral("CBLeider"));
    CBLeider->SetDataSource(&DS);
    // The combo box stores the Ident of the chosen leader in Mngt_Id and shows his longname. Its
    // list comes from QLeiders, which Edit opens just before the dialog is shown and closes
    // afterwards.
    CBLeider->SetDataField(QStringLiteral("Mngt_Id"));
    CBLeider->SetListSource(&DSLeiders);
    CBLeider->SetKeyField(QStringLiteral("Ident"));
    CBLeider->SetListField(QStringLiteral("longname"));
    CBLeider->setEditable(false);
    cbGereed = new QCheckBox(QStringLiteral("Gereed: "), this);
    cbGereed->setObjectName(QStringLiteral("cbGereed"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Datum:"), EDatum);
    form->addRow(QStringLiteral("Onderwerp:"), ESoort);
    form->addRow(QStringLiteral("Gespreksleider:"), CBLeider);
    form->addRow(cbGereed);
    form->addRow(new QLabel(QStringLiteral("(Indien gereed, dan wordt de inhoud van het overleg zichtbaar voor de medewerker)"), this));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    // ButtonRow receives the addresses of BOK and BNOK to fill them, so it must run before the two
    // are registered as accept and cancel button.
    layout->addLayout(editdlg::ButtonRow(this, &BOK, &BNOK));
    SetAcceptButton(BOK);
    SetCancelButton(BNOK);
    SetFirstControl(EDatum);
    SetLastControl(cbGereed);
}

// Hands InsertRow two steps: one that fills the defaults of the new row, and one that lets the
// user complete it in the same dialog as a later change. The result is that of InsertRow.
bool TFEditMwGesprek::Insert(db::Dataset& Q, int MwId) {
    Accept = false;
    return editdlg::InsertRow(
        Q,
        [MwId](db::Dataset& q) {
            q.FieldByName(QStringLiteral("Datum")).SetAsDate(QDate::currentDate());
            // Must be set before Edit runs: Edit reads Medw_Id from the row to find the region,
            // and so the leaders to choose from.
            q.FieldByName(QStringLiteral("Medw_Id")).SetAsInteger(MwId);
            // The user who adds the meeting is proposed as its leader; without a logged-in user
            // the field gets 0.
            q.FieldByName(QStringLiteral("Mngt_Id")).SetAsInteger(FUser ? FUser->Ident() : 0);
        },
        [&] { return Edit(Q); });
}

bool TFEditMwGesprek::Edit(db::Dataset& Q) {
    // The dialog is reused, so an Accept left true by an earlier edit would count as the answer to
    // this one.
    Accept = false;
    if (!Q.Active() || Q.IsEmpty()) return false;
    if (!FCvsComProc) FCvsComProc = new TFCvsComProc;
    // The constructor gives QLeiders no connection, so this must come before GetUsersInRegio fills
    // it. A connection that is already the right one is left alone.
    if (FData && QLeiders->Connection() != &FData->DBConnection) QLeiders->SetConnection(&FData->DBConnection);
    // The leaders whose access group covers the region of the employee's team.
    const int regio = FCvsComProc->GetMedwRegio(Q.FieldByName(QStringLiteral("Medw_Id")).AsInteger());
    TFCvsComProc::GetUsersInRegio(*QLeiders, regio);
    bool accepted = false;
    try {
        // The lambda is the part that waits for the user: EditWithGereed gets the row, the data
        // source and the check box, and learns from the returned Accept how the dialog ended.
        accepted = medwrec::EditWithGereed(DS, Q, cbGereed, ESoort, [this] {
            ShowModal();
            return Accept;
        });
    } catch (...) {
        // The list of leaders is closed on this path too, so that the shared dialog keeps no open
        // query after a failure. The exception then goes on to the caller.
        QLeiders->Close();
        throw;
    }
    QLeiders->Close();
    return accepted;
}

bool TFEditMwGesprek::Delete(db::Dataset& Q) {
    if (!Q.Active() || Q.IsEmpty()) return false;
    // Asked only when there is a current row. A refusal gives false, just as an empty or closed
    // dataset does, and leaves the row untouched. The row that goes is the current one of Q, so
    // the caller must not move Q beforehand.
    if (!editdlg::AskDelete(QStringLiteral("Het geselecteerd overleg verwijderen?"))) return false;
    editdlg::Attach attach(DS, Q);
    Q.Delete();
    TFData::ReFresh(Q);
    QLeiders->Close();
    return true;
}

// Removes the meetings of one employee with a single statement and without asking, so the question
// is up to the caller. Without FData nothing is run and the result is false. Open lists are not
// refreshed here.
bool TFEditMwGesprek::DelAll(int MwId) {
    return FData && FData->WriteQuery(QStringLiteral("delete from medw_gesprek where Medw_Id=:Id"), {{QStringLiteral("Id"), MwId}});
}

// --- TFMedw_PG_Rep -------------------------------------------------------------------------------

TFMedw_PG_Rep::TFMedw_PG_Rep() : rep_(std::make_unique<Report>()) {
    // The layout is built once, with empty captions; Prepare finds the items by the names given
    // here and fills them. A renamed item must be renamed in Prepare too.
    Report& r = *rep_;
    r.SetOrientation(QPageLayout::Portrait);
    r.SetMargins(10, 10, 10, 10);
    r.SetDefaultFont(kPgRepPlain);
    Band& header = r.AddBand(BandType::PageHeader, 10, QStringLiteral("PageHeaderBand1"));
    header.AddLabel({0, 0, kPgRepWidth, 8}, QString(), QStringLiteral("QRTitle")).SetFont({QStringLiteral("Calibri"), 14, true});
    Band& footer = r.AddBand(BandType::PageFooter, 8, QStringLiteral("PageFooterBand1"));
    footer.AddLabel({0, 1, 100, 5}, QString(), QStringLiteral("QRFooter"));
    footer.AddSysData({110, 1, 30, 5}, SysDataKind::PageNumber, QStringLiteral("Blz.: "), QStringLiteral("QRBlz"));
    footer.AddSysData({145, 1, 45, 5}, SysDataKind::Date, QStringLiteral("Datum: "), QStringLiteral("QRDatum"));
    Band& title = r.AddBand(BandType::Title, 26, QStringLiteral("TitleBand1"));
    title.AddLabel({0, 1, 40, 5}, QStringLiteral("Onderwerp: ")).SetFont(kPgRepBold);
    title.AddLabel({42, 1, 148, 5}, QString(), QStringLiteral("QRSoort"));
    title.AddLabel({0, 7, 40, 5}, QStringLiteral("Overlegdatum: ")).SetFont(kPgRepBold);
    title.AddLabel({42, 7, 148, 5}, QString(), QStringLiteral("QROverlegDatum"));
    title.AddLabel({0, 13, 40, 5}, QStringLiteral("Gespreksleider: ")).SetFont(kPgRepBold);
    title.AddLabel({42, 13, 148, 5}, QString(), QStringLiteral("QRLeider"));
    title.AddLabel({0, 19, kPgRepWidth, 5}, QString(), QStringLiteral("QRStatus"));
    // The bands form a chain: the notes follow the title and the signatures follow the notes. Long
    // notes may run on to a next page, while the signature band may not be split, which keeps
    // names, dates and pictures together.
    Band& notes = r.AddChild(title, 14, QStringLiteral("ChildNotitie"));
    notes.SetAllowSplit(true);
    notes.AddLabel({0, 2, kPgRepWidth, 5}, QStringLiteral("Overleg aantekeningen")).SetFont(kPgRepBold);
    notes.AddMemo({0, 8, kPgRepWidth, 5}, QString(), QStringLiteral("QRNotitie"));
    Band& sign = r.AddChild(notes, 60, QStringLiteral("ChildSign"));
    sign.SetAllowSplit(false);
    sign.AddLabel({0, 2, kPgRepWidth, 5}, QStringLiteral("Tekenen voor gezien en akkoord"), QStringLiteral("QRSignTitle")).SetFont(kPgRepBold);
    sign.AddLabel({0, 10, 90, 5}, QString(), QStringLiteral("QRLeiderDatum"));
    sign.AddPicture({0, 17, 70, 30}, {}, QStringLiteral("QRLeiderSign")).SetStretch(true);
    sign.AddLabel({0, 49, 90, 5}, QString(), QStringLiteral("QRLeiderNaam"));
    sign.AddLabel({100, 10, 90, 5}, QString(), QStringLiteral("QRMedwDatum"));
    sign.AddPicture({100, 17, 70, 30}, {}, QStringLiteral("QRMedwSign")).SetStretch(true);
    sign.AddLabel({100, 49, 90, 5}, QString(), QStringLiteral("QRMedwNaam"));
    // sign_ is read when the band is about to print, not when the layout is built, so Prepare can
    // still decide per meeting whether the signature band appears.
    sign.BeforePrint = [this](Band&, bool& print) { print = sign_; };
}

TFMedw_PG_Rep::~TFMedw_PG_Rep() = default;

// Fills the report from the current row of Q, which must be open and not empty; Print checks that
// first. Sign decides both whether the signature band prints and whether signatures are fetched at
// all.
void TFMedw_PG_Rep::Prepare(db::Dataset& Q, const QString& MwNaam, bool Sign) {
    if (!FCvsComProc) FCvsComProc = new TFCvsComProc;
    Report& r = *rep_;
    const QString title = QStringLiteral("Overleg aantekeningen ") + MwNaam;
    r.SetTitle(title);
    r.ItemAs<Label>(QStringLiteral("QRTitle")).SetCaption(title);
    r.ItemAs<Label>(QStringLiteral("QRFooter")).SetCaption(FSettings ? FSettings->Footer() : QString());
    const int leider = Q.FieldByName(QStringLiteral("Mngt_Id")).AsInteger();
    const int medw = Q.FieldByName(QStringLiteral("Medw_Id")).AsInteger();
    const bool gereed = Q.FieldByName(QStringLiteral("Gereed")).AsInteger() != 0;
    const QString leiderNaam = FCvsComProc->GetMedwName(leider);
    r.ItemAs<Label>(QStringLiteral("QRSoort")).SetCaption(Q.FieldByName(QStringLiteral("Soort")).AsString());
    r.ItemAs<Label>(QStringLiteral("QROverlegDatum")).SetCaption(medwrec::Dmy(Q.FieldByName(QStringLiteral("Datum")).AsDate()));
    r.ItemAs<Label>(QStringLiteral("QRLeider")).SetCaption(leiderNaam);
    r.ItemAs<Label>(QStringLiteral("QRStatus"))
        .SetCaption(gereed ? QString() : QStringLiteral("(Status: Het overleg is nog niet gereed gemeld)"));
    // Drops the carriage returns so that a Windows line end counts as one break: the text "a", CR,
    // LF, "b" becomes "a", LF, "b".
    r.ItemAs<Memo>(QStringLiteral("QRNotitie")).SetText(Q.FieldByName(QStringLiteral("Notitie")).AsString().remove(QLatin1Char('\r')));
    sign_ = Sign;
    r.ItemAs<Label>(QStringLiteral("QRLeiderDatum"))
        .SetCaption(QStringLiteral("Gespreksleider, Datum: ") + medwrec::Dmy(Q.FieldByName(QStringLiteral("Datum")).AsDate()));
    r.ItemAs<Label>(QStringLiteral("QRLeiderNaam")).SetCaption(leiderNaam);
    r.ItemAs<Label>(QStringLiteral("QRMedwDatum"))
        .SetCaption(QStringLiteral("Medewerker, Datum: ") + medwrec::Dmy(Q.FieldByName(QStringLiteral("TekenDatum")).AsDate()));
    r.ItemAs<Label>(QStringLiteral("QRMedwNaam")).SetCaption(MwNaam);
    r.ItemAs<Picture>(QStringLiteral("QRLeiderSign")).SetImage(Sign ? PgSignature(leider) : QImage());
    // The employee's signature needs a finished meeting as well: with Sign true and Gereed 0 only
    // the leader's picture is filled. The null image in the other cases also replaces a picture
    // left by an earlier Prepare.
    r.ItemAs<Picture>(QStringLiteral("QRMedwSign")).SetImage(Sign && gereed ? PgSignature(medw) : QImage());
}

void TFMedw_PG_Rep::Print(db::Dataset& Q, const QString& MwNaam) {
    try {
        if (!Q.Active() || Q.IsEmpty()) return;
        const bool signed_ = Q.FieldByName(QStringLiteral("Getekend")).AsInteger() != 0;
        // An unsigned meeting is printed without the question and without signatures, because the
        // second test is then skipped. For a signed one, only answer 6 includes them.
        const bool sign = signed_ && FMess->Message(AskSign, 3, 1) == 6;
        Prepare(Q, MwNaam, sign);
        rep_->Preview();
    } catch (const std::exception& e) {
        // Logged under the report's own name and then thrown again, so the caller still learns
        // that printing failed.
        medwrec::Log(QStringLiteral("TFMedw_PG_Rep.Print"), QString::fromUtf8(e.what()));
        throw;
    }
}

// --- TFrMedw_PG ----------------------------------------------------------------------------------

QString TFrMedw_PG::ListSql(bool Mw) {
    // The employee view adds the condition on Gereed, so unfinished meetings never reach that
    // list. The left join keeps a meeting whose leader has no employee row. DocStr is an empty
    // column that only gives the grid a cell to colour. Meetings on the same date are ordered by
    // Ident, the highest first.
    return QStringLiteral("select g.*, %1 as GereedStr, %2 as GetekendStr, '' as DocStr, %3 as LongName "
                          "from medw_gesprek g left join medewerkers m on m.Ident=g.Mngt_Id where g.Medw_Id=:Id")
               .arg(PgJaNee(QStringLiteral("Gereed")), PgJaNee(QStringLiteral("Getekend")), medwrec::LongNameSql(QStringLiteral("m"))) +
           (Mw ? QStringLiteral(" and g.Gereed<>0") : QString()) + QStringLiteral(" order by g.Datum desc, g.Ident desc");
}

TFrMedw_PG::TFrMedw_PG(QWidget* parent) : ui::Frame(parent) {
    setObjectName(QStringLiteral("FrMedw_PG1"));
    QPG = new db::Query(this);
    QPG->setObjectName(QStringLiteral("QPG"));
    // The list query joins two tables, so the query must be told which one its edits go to and by
    // which key a row is found.
    QPG->SetUpdateTable(QStringLiteral("medw_gesprek"));
    QPG->SetKeyFields(QStringLiteral("Ident"));
    DS.SetDataSet(QPG);
    // The notes change only through their editor.
    DS.SetAutoEdit(false);
    QDocs = new db::Query(this);
    QDocs->setObjectName(QStringLiteral("QDocs"));
    QDocs->SetUpdateTable(QStringLiteral("documenten"));
    QDocs->SetKeyFields(QStringLiteral("Ident"));
    DSDocs.SetDataSet(QDocs);
    QDocAvail = new db::Query(this);
    LCaption = new QLabel(QStringLiteral(" Medewerker overleg"), this);
    BHelp = new QPushButton(QStringLiteral("?"), this);
    BHelp->setObjectName(QStringLiteral("BHelp"));
    BHelp->setToolTip(QStringLiteral("Help informatie"));
    connect(BHelp, &QPushButton::clicked, this, [] {
        if (FHelp) FHelp->ShowHelp(QStringLiteral("Zelt:_HR/Medewerkers (HR)/Medewerker_overleg"));
    });
    Grid = new ui::DBGrid(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->SetDataSource(&DS);
    Grid->AddColumn(QStringLiteral("Datum"), QStringLiteral("Datum"), 90);
    Grid->AddColumn(QStringLiteral("Soort"), QStringLiteral("Onderwerp"), 220);
    Grid->AddColumn(QStringLiteral("LongName"), QStringLiteral("Gespreksleider"), 160);
    Grid->AddColumn(QStringLiteral("DocStr"), QStringLiteral("Doc."), 40, Qt::AlignCenter);
    Grid->AddColumn(QStringLiteral("GereedStr"), QStringLiteral("Gereed"), 60, Qt::AlignCenter);
    Grid->AddColumn(QStringLiteral("GetekendStr"), QStringLiteral("Getekend"), 60);
    // A meeting with documents shows a coloured "Doc." cell.
    Grid->SetCellStyle([this](int row, int column, ui::CellStyle& style) {
        if (column != Grid->ColumnOfField(QStringLiteral("DocStr"))) return;
        // Asks for the Ident of the row being painted, not of the current row of QPG. HasDocs
        // looks it up in the already open QDocAvail, which spares a statement for each painted
        // cell.
        if (HasDocs(Grid->Value(row, QStringLiteral("Ident")).toInt()))
            style.background = QApplication::palette().color(QPalette::Highlight);
    });
    Grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Grid, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        // Chosen at the moment of the click, since Mw gets its value in Init, after the
        // constructor has connected this signal.
        QMenu* menu = Mw ? MenuMedw : MenuManager;
        menu->popup(Grid->viewport()->mapToGlobal(pos));
    });
    connect(Grid, &ui::DBGrid::rowDoubleClicked, this, [this](int) {
        if (!Mw) Wijzigen();
    });
    MenuManager = new QMenu(this);
    MenuManager->setObjectName(QStringLiteral("MenuManager"));
    MenuManager->addAction(QStringLiteral("Overleg toevoegen"), this, &TFrMedw_PG::Toevoegen);
    MenuManager->addAction(QStringLiteral("Overleg wijzigen"), this, &TFrMedw_PG::Wijzigen);
    MenuManager->addAction(QStringLiteral("Overleg verwijderen"), this, &TFrMedw_PG::Verwijderen);
    MenuManager->addSeparator();
    MenuManager->addAction(QStringLiteral("Overleg printen"), this, &TFrMedw_PG::Printen);
    MenuMedw = new QMenu(this);
    MenuMedw->setObjectName(QStringLiteral("MenuMedw"));
    MIAftekenen = MenuMedw->addAction(QStringLiteral("Overleg aftekenen"), this, &TFrMedw_PG::Aftekenen);
    MenuMedw->addAction(QStringLiteral("Overleg printen"), this, &TFrMedw_PG::Printen);

    pcPG = new ui::TabPager(this);
    pcPG->setObjectName(QStringLiteral("pcPG"));
    TabNotitie = new QWidget(pcPG);
    TabNotitie->setObjectName(QStringLiteral("TabNotitie"));
    MNotitie = new ui::DBMemo(TabNotitie);
    MNotitie->setObjectName(QStringLiteral("MNotitie"));
    MNotitie->SetDataSource(&DS);
    MNotitie->SetDataField(QStringLiteral("Notitie"));
    MNotitie->setReadOnly(true);
    auto* nl = new QVBoxLayout(TabNotitie);
    nl->addWidget(MNotitie);
    pcPG->AddPage(TabNotitie, QStringLiteral("Aantekening"));
    MenuNotitie = new QMenu(this);
    MenuNotitie->addAction(QStringLiteral("Aantekening wijzigen"), this, &TFrMedw_PG::NotitieWijzigen);
    TabDocs = new QWidget(pcPG);
    TabDocs->setObjectName(QStringLiteral("TabDocumenten"));
    DocGrid = new ui::DBGrid(TabDocs);
    DocGrid->setObjectName(QStringLiteral("DocGrid"));
    DocGrid->SetDataSource(&DSDocs);
    DocGrid->AddColumn(QStringLiteral("Datum"), QStringLiteral("Datum"), 90);
    DocGrid->AddColumn(QStringLiteral("Longname"), QStringLiteral("Toegevoegd door"), 150);
    DocGrid->AddColumn(QStringLiteral("DocCat"), QStringLiteral("Onderwerp"), 140);
    DocGrid->AddColumn(QStringLiteral("strSigned"), QStringLiteral("Bijlage"), 50, Qt::AlignCenter);
    DocGrid->AddColumn(QStringLiteral("DocName"), QStringLiteral("Document naam"), 220);
    DocGrid->SetFileDrop(true);
    connect(DocGrid, &ui::DBGrid::filesDropped, this, &TFrMedw_PG::DocsDropped);
    connect(DocGrid, &ui::DBGrid::rowDoubleClicked, this, [this](int) { DocOpenen(); });
    MenuDocs = new QMenu(this);
    MenuDocs->setObjectName(QStringLiteral("MenuDocs"));
    MenuDocs->addAction(QStringLiteral("Document toevoegen"), this, &TFrMedw_PG::DocToevoegen);
    MenuDocs->addAction(QStringLiteral("Document gegevens wijzigen"), this, &TFrMedw_PG::DocWijzigen);
    MenuDocs->addAction(QStringLiteral("Document verwijderen"), this, &TFrMedw_PG::DocVerwijderen);
    MenuDocs->addSeparator();
    MenuDocs->addAction(QStringLiteral("Document openen / wijzigen"), this, &TFrMedw_PG::DocOpenen);
    MIDocPrullenbak = MenuDocs->addAction(QStringLiteral("Prullenbak"), this, &TFrMedw_PG::DocPrullenbak);
    MIDocPrullenbak->setObjectName(QStringLiteral("MIDocPrullenbak"));
    // QDocs opens and closes with the frame, so the state of the bin entry is set each time the
    // menu appears. DocPrullenbak tests the same condition again before it acts.
    connect(MenuDocs, &QMenu::aboutToShow, this, [this] { MIDocPrullenbak->setEnabled(QDocs->Active()); });
    auto* dl = new QVBoxLayout(TabDocs);
    dl->addWidget(DocGrid);
    pcPG->AddPage(TabDocs, QStringLiteral("Documenten"));

    auto* head = new QHBoxLayout;
    head->addWidget(LCaption, 1);
    head->addWidget(BHelp);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(head);
    layout->addWidget(Grid, 1);
    layout->addWidget(pcPG, 1);
    // Another current meeting brings its own documents. Load also calls LoadDocs itself, so the
    // document list does not depend on this signal after a reload.
    connect(&DS, &db::DataSource::rowChanged, this, [this](int) {
        medwrec::Guard(QStringLiteral("TFrMedw_PG.RowChanged"), [this] { LoadDocs(); });
    });
    hide();
}

// Call this once, before Start: it sets the connections and the view that ListSql and the menu
// actions depend on. In the manager view each further call would add another menu connection and
// another event filter, so one click or double click would act more than once.
void TFrMedw_PG::Init(bool AMw) {
    Mw = AMw;
    ReadOnly = Mw;
    if (FData)
        for (db::Query* q : {QPG, QDocs, QDocAvail}) q->SetConnection(&FData->DBConnection);
    if (Mw) {
        DocGrid->setContextMenuPolicy(Qt::NoContextMenu);
        MNotitie->setContextMenuPolicy(Qt::NoContextMenu);
    } else {
        DocGrid->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(DocGrid, &QWidget::customContextMenuRequested, this,
                [this](const QPoint& pos) { MenuDocs->popup(DocGrid->viewport()->mapToGlobal(pos)); });
        MNotitie->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(MNotitie, &QWidget::customContextMenuRequested, this,
                [this](const QPoint& pos) { MenuNotitie->popup(MNotitie->mapToGlobal(pos)); });
        // The filter sits on the viewport because a Qt scroll area receives its mouse events
        // there; on the memo itself it would miss the double click.
        MNotitie->viewport()->installEventFilter(new PgDoubleClick(MNotitie, [this] { NotitieWijzigen(); }));
    }
    hide();
}

// Gives 0 when there is no current meeting. HasDocs answers false to that value, and Load takes it
// as "do not locate".
int TFrMedw_PG::CurrentId() const {
    return QPG->Active() && !QPG->IsEmpty() ? QPG->FieldByName(QStringLiteral("Ident")).AsInteger() : 0;
}

bool TFrMedw_PG::HasDocs(int GesprekId) const {
    if (!QDocAvail->Active() || GesprekId == 0) return false;
    return QDocAvail->Lookup(QStringLiteral("MasterId"), GesprekId, QStringLiteral("Ident")).isValid();
}

// MedwId must be set before Load, which uses it as the parameter of its queries. The frame is
// shown last, when the lists are filled.
void TFrMedw_PG::Start(int Id) {
    medwrec::Guard(QStringLiteral("TFrMedw_PG.Start"), [&] {
        MedwId = Id;
        if (!FCvsComProc) FCvsComProc = new TFCvsComProc;
        MwNaam = FCvsComProc->GetMedwName(MedwId);
        pcPG->SetCurrentPage(TabNotitie);
        Load();
        show();
    });
}

// Hiding comes first and outside the guard, so the frame disappears even when closing a query
// fails. A pending edit is cancelled and not saved.
void TFrMedw_PG::Stop() {
    hide();
    medwrec::Guard(QStringLiteral("TFrMedw_PG.Stop"), [&] {
        if (QPG->Active() && QPG->InEditMode()) QPG->Cancel();
        QPG->Close();
        QDocs->Close();
        QDocAvail->Close();
    });
}

// QDocAvail is opened before QPG, so the marks are known when the grid shows the new rows. The
// queries are reopened, so a caller that wants to stay on a meeting passes its Ident, read before
// the call. With 0 the list is left where opening put it. Restyle at the end makes the grid apply
// the cell colours again.
void TFrMedw_PG::Load(int LocateId) {
    const db::Params who{{QStringLiteral("Id"), MedwId}};
    medwrec::Open(*QDocAvail,
                  QStringLiteral("select Ident, MasterId from documenten where Client_Id=:Id and MasterType=21 and Deleted=0"), who);
    medwrec::Open(*QPG, ListSql(Mw), who);
    if (LocateId) QPG->Locate(QStringLiteral("Ident"), LocateId);
    ShowTabs();
    LoadDocs();
    Grid->Model()->Restyle();
}

// A document belongs to the meeting only if owner, type, source, detail and MasterId all match;
// MasterId alone could equal the number of another kind of record. Without meetings the query
// still runs, with 0 as master, so the documents of an earlier selection do not stay on screen.
void TFrMedw_PG::LoadDocs() {
    if (!QPG->Active()) return;
    medwrec::Open(*QDocs,
                  QStringLiteral("select d.*, c.Cat as DocCat, %1 as Longname, case when d.Signed=0 then '' else 'Ja' end as strSigned "
                                 "from documenten d left join enum_doccat c on c.Ident=d.Cat "
                                 "left join medewerkers m on m.Ident=d.Medw_Id "
                                 "where d.Client_Id=:Id and d.MasterType=21 and d.Source=1 and d.Detail=12 and d.Deleted=0 "
                                 "and d.MasterId=:Master order by d.Datum desc, d.Ident desc")
                      .arg(medwrec::LongNameSql(QStringLiteral("m"))),
                  {{QStringLiteral("Id"), MedwId}, {QStringLiteral("Master"), CurrentId()}});
}

// Without a meeting there is nothing for the notes and documents pages to show, so the pages and
// the whole pager are hidden; Load calls this after each reopening.
void TFrMedw_PG::ShowTabs() {
    const bool rows = QPG->Active() && !QPG->IsEmpty();
    pcPG->SetPageVisible(TabNotitie, rows);
    pcPG->SetPageVisible(TabDocs, rows);
    pcPG->setVisible(rows);
}

void TFrMedw_PG::Toevoegen() {
    if (Mw) return;
    medwrec::Guard(QStringLiteral("TFrMedw_PG.Toevoegen"), [&] {
        // The result is not used: the list is loaded again after a cancelled insert as well, on
        // whatever row is then current.
        EditMwGesprek().Insert(*QPG, MedwId);
        Load(CurrentId());
    });
}

void TFrMedw_PG::Wijzigen() {
    if (Mw) return;
    medwrec::Guard(QStringLiteral("TFrMedw_PG.Wijzigen"), [&] {
        if (!QPG->Active() || QPG->IsEmpty()) return;
        EditMwGesprek().Edit(*QPG);
        // A meeting no longer done loses its sign-off (the sign-off date stays).
        if (!QPG->IsEmpty() && QPG->FieldByName(QStringLiteral("Gereed")).AsInteger() == 0 &&
            QPG->FieldByName(QStringLiteral("Getekend")).AsInteger() != 0) {
            // For example, a signed meeting (Gereed 1, Getekend 1) set back to Gereed 0 ends with
            // Getekend 0, which opens its notes for change again in NotitieWijzigen. The change is
            // posted before Load, because reopening the query would discard it.
            QPG->Edit();
            QPG->FieldByName(QStringLiteral("Getekend")).SetAsInteger(0);
            QPG->Post();
        }
        Load(CurrentId());
    });
}

void TFrMedw_PG::Verwijderen() {
    if (Mw) return;
    medwrec::Guard(QStringLiteral("TFrMedw_PG.Verwijderen"), [&] {
        EditMwGesprek().Delete(*QPG);
        Load(CurrentId());
    });
}

void TFrMedw_PG::Printen() {
    medwrec::Guard(QStringLiteral("TFrMedw_PG.Printen"), [&] {
        if (!QPG->Active() || QPG->IsEmpty()) return;
        TFMedw_PG_Rep rep;
        rep.Print(*QPG, MwNaam);
    });
}

void TFrMedw_PG::NotitieWijzigen() {
    if (ReadOnly) return;
    medwrec::Guard(QStringLiteral("TFrMedw_PG.NotitieWijzigen"), [&] {
        if (!QPG->Active() || QPG->IsEmpty()) return;
        // The notes are locked once the employee has signed for them. To change them, the manager
        // first takes back Gereed in Wijzigen, which clears Getekend.
        if (QPG->FieldByName(QStringLiteral("Getekend")).AsInteger() != 0) {
            FMess->Message(Locked, 3);
            return;
        }
        const int id = CurrentId();
        // Loads the list again so that the editor starts from the stored text and not from what
        // was read when the tab opened. The id is kept beforehand, as reopening loses the current
        // row.
        Load(id);
        if (!FEditMemo) FEditMemo = new TFEditMemo;
        // AutoEdit is off on DS, so the row must be put in edit mode here before the editor can
        // change the field.
        QPG->Edit();
        FEditMemo->EditDSField(&DS, QStringLiteral("Notitie"), QString());
        // Posts only what is still pending; if the editor has already ended the edit mode, there
        // is nothing left to save.
        if (QPG->InEditMode()) QPG->Post();
        Load(id);
    });
}

void TFrMedw_PG::Aftekenen() {
    if (!Mw) return;
    medwrec::Guard(QStringLiteral("TFrMedw_PG.Aftekenen"), [&] {
        if (!QPG->Active() || QPG->IsEmpty()) return;
        const int id = CurrentId();
        // The first sign-off proposes today; a later one keeps the stored date.
        if (QPG->FieldByName(QStringLiteral("Getekend")).AsInteger() == 0) {
            // The proposed date is posted before the dialog opens, so the dialog starts from a
            // stored row. Getekend is not touched here; it is handed to the dialog as the field of
            // the "Akkoord" check.
            QPG->Edit();
            QPG->FieldByName(QStringLiteral("TekenDatum")).SetAsDate(QDate::currentDate());
            QPG->Post();
        }
        if (!FEditDatumGereed) FEditDatumGereed = new TFEditDatumGereed;
        FEditDatumGereed->Edit(*QPG, QStringLiteral("Gespreksnotitie accorderen"), QStringLiteral("TekenDatum"),
                               QStringLiteral("Datum getekend:"), QStringLiteral("Getekend"), QStringLiteral("Akkoord"));
        Load(id);
    });
}

void TFrMedw_PG::DocToevoegen() {
    if (Mw) return;
    medwrec::Guard(QStringLiteral("TFrMedw_PG.DocToevoegen"), [&] {
        if (!QPG->Active() || QPG->IsEmpty() || !QDocs->Active()) return;
        if (!FEditDoc) FEditDoc = new TFEditDoc;
        // MedwId and CurrentId() are passed as owner and master, the same pair that LoadDocs
        // selects on as Client_Id and MasterId. QDocs must be open, as the editor inserts through
        // it.
        FEditDoc->Insert(*QDocs, MedwId, CurrentId(), kPgMasterType, 0, kPgAreaAdd, kPgSource, kPgDetail,
                         QStringLiteral("Mw"), false, false);
        // A full Load and not just LoadDocs: QDocAvail must be read again too, or the "Doc." cell
        // of a meeting with its first document would stay uncoloured.
        Load(CurrentId());
    });
}

// Both views take dropped files: the employee adds documents to a meeting as the manager does.
void TFrMedw_PG::DocsDropped(const QStringList& files) {
    medwrec::Guard(QStringLiteral("TFrMedw_PG.DocsDropped"), [&] {
        if (!QPG->Active() || QPG->IsEmpty() || !QDocs->Active() || files.isEmpty()) return;
        if (!FEditDoc) FEditDoc = new TFEditDoc;
        FEditDoc->InsertDocs(*QDocs, MedwId, CurrentId(), kPgMasterType, 0, kPgAreaAdd, kPgSource, kPgDetail,
                             QStringLiteral("Mw"), files, false, false);
        Load(CurrentId());
    });
}

void TFrMedw_PG::DocWijzigen() {
    if (Mw) return;
    medwrec::Guard(QStringLiteral("TFrMedw_PG.DocWijzigen"), [&] {
        if (!QDocs->Active() || QDocs->IsEmpty()) return;
        if (!FEditDoc) FEditDoc = new TFEditDoc;
        FEditDoc->Edit(*QDocs, kPgAreaEdit, false, false);
    });
}

void TFrMedw_PG::DocVerwijderen() {
    if (Mw) return;
    medwrec::Guard(QStringLiteral("TFrMedw_PG.DocVerwijderen"), [&] {
        if (!QDocs->Active() || QDocs->IsEmpty()) return;
        if (!FEditDoc) FEditDoc = new TFEditDoc;
        FEditDoc->Delete(*QDocs);
        // Load reads QDocAvail again as well, so the colour of the "Doc." cell goes when the last
        // document of the meeting has gone.
        Load(CurrentId());
    });
}

void TFrMedw_PG::DocPrullenbak() {
    if (Mw) return;
    medwrec::Guard(QStringLiteral("TFrMedw_PG.DocPrullenbak"), [&] {
        if (!QDocs->Active()) return;
        if (!FPrullenbak) FPrullenbak = new TFPrullenbak;
        // The bin lists the binned documents of the selected meeting only: it takes the list's statement.
        FPrullenbak->Edit(*QDocs);
        // The user may have changed documents in the bin, so both the document list and the "Doc."
        // marks are read again.
        Load(CurrentId());
    });
}

// Has no test on Mw, unlike the other document actions of the menu: a double click in DocGrid
// leads here in both views. The file is found by Bestand, and DocName is passed along with it.
void TFrMedw_PG::DocOpenen() {
    medwrec::Guard(QStringLiteral("TFrMedw_PG.DocOpenen"), [&] {
        if (!QDocs->Active() || QDocs->IsEmpty()) return;
        TFCvsComProc::OpenFtpDocRW(QDocs->FieldByName(QStringLiteral("Bestand")).AsString(),
                                   QDocs->FieldByName(QStringLiteral("DocName")).AsString());
    });
}
