// TFrMedw_Werkafs, TFEditMwWerkafspr and TFMedw_WerkAfsRep: an employee's work agreements.
#include "hr/records/fr_medw_werkafs.h"

#include "core/data/data_module.h"
#include "core/data/mess.h"
#include "core/data/settings.h"
#include "core/procs/select_regio.h"
#include "core/ui/edit_common.h"
#include "core/ui/help.h"
#include "hr/records/medw_records_common.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/db_date_edit.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_memo.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

using namespace report;

namespace {

// Shows one employee's work agreements in a grid, lets them be added, changed and deleted through
// a shared dialog, and prints them as a report. The frame's Init sets the connection and the
// read-only mode, Start opens the list for an employee, and the menu actions then work on that
// same open query until Stop closes it. The dialog edits the row it is given in place. The report
// has a query of its own, so printing does not move the grid; its settings are stored first, then
// the list is opened, previewed and closed.
TFEditMwWerkafspr* FEditMwWerkafsprInstance = nullptr;

const Font kWerkafsRepPlain{QStringLiteral("Calibri"), 10};
const Font kWerkafsRepBold{QStringLiteral("Calibri"), 10, true};

// Shared by the frame's list and the report's list. It refers to the table as a, so both
// statements must keep that alias, and both the grid column and the report field look for the
// result under the name GereedStr.
const QString kWerkafsGereedStr = QStringLiteral("case when a.Gereed=0 then '---' else 'Ja' end as GereedStr");

}  // namespace

TFEditMwWerkafspr& EditMwWerkafspr() {
    // Built at first use and then kept, so the same dialog serves later edits and still holds the
    // state of the previous one.
    if (!FEditMwWerkafsprInstance) FEditMwWerkafsprInstance = new TFEditMwWerkafspr;
    return *FEditMwWerkafsprInstance;
}

// --- TFEditMwWerkafspr ---------------------------------------------------------------------------

TFEditMwWerkafspr::TFEditMwWerkafspr(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFEditMwWerkafspr"));
    setWindowTitle(QStringLiteral("Werkafspraak"));
    EDatum = new ui::DBDateEdit(this);
    EDatum->setObjectName(QStringLiteral("EDatum"));
    EDatum->SetDataSource(&DS);
    EDatum->SetDataField(QStringLiteral("Datum"));
    MOmschrijving = new ui::DBMemo(this);
    MOmschrijving->setObjectName(QStringLiteral("MOmschrijving"));
    MOmschrijving->SetDataSource(&DS);
    MOmschrijving->SetDataField(QStringLiteral("Omschrijving"));
    MOmschrijving->setMinimumSize(360, 100);
    // Unlike the date and the memo, this box has no data source. Its value does not reach the
    // record by itself, which is why Edit hands it to EditWithGereed.
    cbGereed = new QCheckBox(QStringLiteral("Gereed: "), this);
    cbGereed->setObjectName(QStringLiteral("cbGereed"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Datum:"), EDatum);
    form->addRow(QStringLiteral("Omschrijving:"), MOmschrijving);
    form->addRow(cbGereed);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(editdlg::ButtonRow(this, &BOK, &BNOK));
    SetAcceptButton(BOK);
    SetCancelButton(BNOK);
    SetFirstControl(EDatum);
    SetLastControl(cbGereed);
}

bool TFEditMwWerkafspr::Insert(db::Dataset& Q, int MwId) {
    // The dialog is reused, so an OK from an earlier edit must not count for this one.
    Accept = false;
    // The first function fills the new row with today's date and the employee's id, the second
    // lets the user edit it. Medw_Id has to be set here because the dialog has no control for it.
    return editdlg::InsertRow(
        Q,
        [MwId](db::Dataset& q) {
            q.FieldByName(QStringLiteral("Datum")).SetAsDate(QDate::currentDate());
            q.FieldByName(QStringLiteral("Medw_Id")).SetAsInteger(MwId);
        },
        [&] { return Edit(Q); });
}

bool TFEditMwWerkafspr::Edit(db::Dataset& Q) {
    Accept = false;
    // The helper is given the record, the unbound check box and the memo, and calls back to show
    // the dialog. The callback's result is Accept, which was cleared above, so closing the dialog
    // without OK reports false.
    return medwrec::EditWithGereed(DS, Q, cbGereed, MOmschrijving, [this] {
        ShowModal();
        return Accept;
    });
}

bool TFEditMwWerkafspr::Delete(db::Dataset& Q) {
    // A closed or empty list and a declined question both return false with nothing deleted; true
    // means the delete and the refresh after it ran without an exception.
    if (!Q.Active() || Q.IsEmpty()) return false;
    if (!editdlg::AskDelete(QStringLiteral("Geselecteerde werkafspraak verwijderen ?"))) return false;
    editdlg::Attach attach(DS, Q);
    Q.Delete();
    TFData::ReFresh(Q);
    return true;
}

bool TFEditMwWerkafspr::DelAll(int MwId) {
    // Removes open and finished agreements alike, without a question. The result is false when
    // there is no data module, so a caller can tell that nothing was removed.
    return FData &&
           FData->WriteQuery(QStringLiteral("delete from medw_werkafspraken where Medw_Id=:Id"), {{QStringLiteral("Id"), MwId}});
}

// --- TFMedw_WerkAfsRep ---------------------------------------------------------------------------

TFMedw_WerkAfsRep::TFMedw_WerkAfsRep() : rep_(std::make_unique<Report>()), QRep(new db::Query) {
    // Lays the report out once; Prepare later fills in the list and the captions. Items whose text
    // is known only at print time get an empty caption and a name here, and Prepare finds them by
    // that name, so a rename must be made in both places.
    Report& r = *rep_;
    r.SetOrientation(QPageLayout::Portrait);
    r.SetMargins(10, 10, 10, 10);
    r.SetDefaultFont(kWerkafsRepPlain);
    r.SetDataSet(QRep);
    // An employee or period without agreements still gives a page with the headings.
    r.SetPrintIfEmpty(true);
    r.SetTitle(QStringLiteral("Medewerkers werkafspraken"));
    r.SetCsvPageHeaderEveryPage(false);
    Band& header = r.AddBand(BandType::PageHeader, 17, QStringLiteral("PageHeaderBand1"));
    header.AddLabel({0, 0, 190, 8}, QStringLiteral("Medewerkers werkafspraken"), QStringLiteral("QRTitle"))
        .SetFont({QStringLiteral("Calibri"), 14, true});
    header.AddLabel({0, 11, 60, 5}, QStringLiteral("Medewerker")).SetFont(kWerkafsRepBold);
    header.AddLabel({62, 11, 16, 5}, QStringLiteral("Gereed")).SetFont(kWerkafsRepBold);
    header.AddLabel({80, 11, 22, 5}, QStringLiteral("Datum")).SetFont(kWerkafsRepBold);
    // The columns run from 0 to 190, the width of the title: this last one starts at 104 and is 86
    // wide. The fields in the child band repeat these left edges and widths, so a column must be
    // moved in both bands.
    header.AddLabel({104, 11, 86, 5}, QStringLiteral("Werkafspraak")).SetFont(kWerkafsRepBold);
    Band& detail = r.AddBand(BandType::Detail, 6, QStringLiteral("DetailBand1"));
    detail.AddField({0, 0.5, 60, 5}, QStringLiteral("LongName")).SetFont(kWerkafsRepBold);
    // The name stands above the first agreement of each employee.
    detail.BeforePrint = [this](Band&, bool& print) {
        // Compares the row's employee with the one printed before it. For rows of employees 7, 7
        // and 9 the name band prints, is skipped, and prints again. This works because ListSql
        // keeps the rows of one employee together.
        const int id = rep_->CurrentRow().AsInteger(QStringLiteral("Medw_Id"));
        print = id != CurrentMwId;
        CurrentMwId = id;
    };
    Band& child = r.AddChild(detail, 6, QStringLiteral("ChildBand1"));
    // The agreement must also print on rows where the name band above it is switched off, so the
    // child does not depend on its parent being printed.
    child.SetFollowsParent(false);
    child.SetAllowSplit(true);
    child.AddField({62, 0.5, 16, 5}, QStringLiteral("GereedStr"));
    child.AddField({80, 0.5, 22, 5}, QStringLiteral("Datum"), QStringLiteral("dd-mm-yyyy"));
    child.AddMemo({104, 0.5, 86, 5}, QString(), QStringLiteral("QROmschrijving")).SetDataField(QStringLiteral("Omschrijving"));
    Band& footer = r.AddBand(BandType::PageFooter, 8, QStringLiteral("PageFooterBand1"));
    footer.AddLabel({0, 1, 80, 5}, QString(), QStringLiteral("QRFooter"));
    footer.AddSysData({82, 1, 25, 5}, SysDataKind::PageNumber, QStringLiteral("Blz.: "), QStringLiteral("QRBlz"));
    footer.AddLabel({108, 1, 45, 5}, QString(), QStringLiteral("QRRegio"));
    footer.AddSysData({155, 1, 35, 5}, SysDataKind::Date, QStringLiteral("Datum: "), QStringLiteral("QRDatum"));
    // Every run starts without a remembered employee. Otherwise a second run over a list with one
    // employee would find the id already set and leave the name out.
    r.BeforePrint = [this](Report&) { CurrentMwId = 0; };
}

TFMedw_WerkAfsRep::~TFMedw_WerkAfsRep() {
    // The query was created without a parent, so it is deleted here; closing it first also covers
    // a caller that ran Prepare without Show.
    QRep->Close();
    delete QRep;
}

QString TFMedw_WerkAfsRep::ListSql(bool All) {
    // Builds the statement for one employee or for a region and period. Inactive and deleted
    // employees are left out in both cases, so Print gives an empty list for such an employee. The
    // placeholders used here must match the parameters that Prepare binds.
    QString sql = QStringLiteral("select a.*, %1, %2 as LongName from medw_werkafspraken a "
                                 "join medewerkers m on m.Ident=a.Medw_Id join teams tm on tm.Ident=m.Team_Id "
                                 "where m.Active<>0 and m.Deleted=0 ")
                      .arg(kWerkafsGereedStr, medwrec::LongNameSql(QStringLiteral("m")));
    if (All) {
        // With a region selected the team must belong to it, through :Regio. With region 0 the
        // condition comes from GetSQL, and without a region object it is the constant false, so
        // the list is empty rather than covering all regions. Both dates of the period are
        // included.
        const int regio = FObj_Regio ? FObj_Regio->GetRegioId() : 0;
        // GetSQL gives only numbers over the fixed column name.
        sql += QStringLiteral("and a.Datum between :Van and :Tot and ") +
               (regio == 0 ? (FObj_Regio ? FObj_Regio->GetSQL(QStringLiteral("tm.Regio_Id")) : QStringLiteral("false"))
                           : QStringLiteral("tm.Regio_Id=:Regio"));
    } else {
        sql += QStringLiteral("and a.Medw_Id=:MwId");
    }
    // Name and then Ident keep two employees with the same name apart, which the name band relies
    // on. Within an employee, Gereed 0 sorts before 1, so open agreements come first, oldest
    // first.
    return sql + QStringLiteral(" order by m.Naam, m.Ident, a.Gereed, a.Datum, a.Ident");
}

void TFMedw_WerkAfsRep::Prepare() {
    db::Params p;
    if (All) {
        p = {{QStringLiteral("Van"), VanDate}, {QStringLiteral("Tot"), TotDate}};
        const int regio = FObj_Regio ? FObj_Regio->GetRegioId() : 0;
        // Bound only when ListSql wrote :Regio, so both must test the same region id.
        if (regio != 0) p.append({QStringLiteral("Regio"), regio});
    } else {
        p = {{QStringLiteral("MwId"), MwId}};
    }
    medwrec::Open(*QRep, ListSql(All), p);
    Report& r = *rep_;
    r.ItemAs<Label>(QStringLiteral("QRFooter")).SetCaption(FSettings ? FSettings->Footer() : QString());
    r.ItemAs<Label>(QStringLiteral("QRRegio"))
        .SetCaption(All && FObj_Regio && FObj_Regio->RegiosExists() ? FObj_Regio->GetRegioLong() : QString());
    // Start at the first row with no employee remembered, also for a caller that reads the list
    // without previewing.
    QRep->First();
    CurrentMwId = 0;
}

void TFMedw_WerkAfsRep::Show() {
    // Opens the list, previews it and closes it again on both paths. A failure is logged here and
    // thrown on, so the caller still hears of it.
    try {
        Prepare();
        rep_->Preview();
    } catch (const std::exception& e) {
        medwrec::Log(QStringLiteral("TFMedw_WerkAfsRep.Print"), QString::fromUtf8(e.what()));
        QRep->Close();
        throw;
    }
    QRep->Close();
}

void TFMedw_WerkAfsRep::PrintAll(const QDate& Van, const QDate& Tot) {
    MwId = 0;
    VanDate = Van;
    TotDate = Tot;
    // Selects the region and period form in ListSql and Prepare, which then ignore MwId.
    All = true;
    Show();
}

void TFMedw_WerkAfsRep::Print(int AMwId) {
    MwId = AMwId;
    All = false;
    Show();
}

// --- TFrMedw_Werkafs -----------------------------------------------------------------------------

QString TFrMedw_Werkafs::ListSql() {
    return QStringLiteral("select a.*, %1 from medw_werkafspraken a where a.Medw_Id=:Id order by a.Gereed, a.Datum, a.Ident")
        .arg(kWerkafsGereedStr);
}

TFrMedw_Werkafs::TFrMedw_Werkafs(QWidget* parent) : ui::Frame(parent) {
    setObjectName(QStringLiteral("FrMedw_Werkafs1"));
    QAfspr = new db::Query(this);
    QAfspr->setObjectName(QStringLiteral("QAfspr"));
    // The list contains the computed column GereedStr, so the table to write to and its key are
    // named explicitly.
    QAfspr->SetUpdateTable(QStringLiteral("medw_werkafspraken"));
    QAfspr->SetKeyFields(QStringLiteral("Ident"));
    DS.SetDataSet(QAfspr);
    LCaption = new QLabel(QStringLiteral(" Werkafspraken"), this);
    BHelp = new QPushButton(QStringLiteral("?"), this);
    BHelp->setObjectName(QStringLiteral("BHelp"));
    BHelp->setToolTip(QStringLiteral("Help informatie"));
    connect(BHelp, &QPushButton::clicked, this, [] {
        if (FHelp) FHelp->ShowHelp(QStringLiteral("Zelt:_HR/Medewerkers (HR)/Werkafspraken"));
    });
    Grid = new ui::DBGrid(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->SetDataSource(&DS);
    Grid->AddColumn(QStringLiteral("GereedStr"), QStringLiteral("Gereed"), 60, Qt::AlignCenter);
    Grid->AddColumn(QStringLiteral("Datum"), QStringLiteral("Datum"), 90);
    Grid->AddColumn(QStringLiteral("Omschrijving"), QStringLiteral("Omschrijving"), 400);
    MenuFull = new QMenu(this);
    MenuFull->setObjectName(QStringLiteral("MenuFull"));
    MenuFull->addAction(QStringLiteral("Werkafspraak toevoegen"), this, &TFrMedw_Werkafs::Toevoegen);
    MenuFull->addAction(QStringLiteral("Werkafspraak wijzigen"), this, &TFrMedw_Werkafs::Wijzigen);
    MenuFull->addAction(QStringLiteral("Werkafspraak verwijderen"), this, &TFrMedw_Werkafs::Verwijderen);
    MenuFull->addSeparator();
    MenuFull->addAction(QStringLiteral("Werkafspraken overzicht"), this, &TFrMedw_Werkafs::Overzicht);
    MenuRO = new QMenu(this);
    MenuRO->setObjectName(QStringLiteral("MenuRO"));
    MenuRO->addAction(QStringLiteral("Werkafspraken overzicht"), this, &TFrMedw_Werkafs::Overzicht);
    Grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Grid, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        (RO ? MenuRO : MenuFull)->popup(Grid->viewport()->mapToGlobal(pos));
    });
    connect(Grid, &ui::DBGrid::rowDoubleClicked, this, [this](int) {
        if (!RO) Wijzigen();
    });
    auto* head = new QHBoxLayout;
    head->addWidget(LCaption, 1);
    head->addWidget(BHelp);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(head);
    layout->addWidget(Grid, 1);
    hide();
}

void TFrMedw_Werkafs::Init(bool ReadOnly) {
    // Must run before Start, because the query gets its connection here.
    RO = ReadOnly;
    if (FData) QAfspr->SetConnection(&FData->DBConnection);
    hide();
}

void TFrMedw_Werkafs::Start(int Id) {
    medwrec::Guard(QStringLiteral("TFrMedw_Werkafs.Start"), [&] {
        // Kept for later: new agreements and the printed overview use this id, not the current
        // grid row.
        MwId = Id;
        medwrec::Open(*QAfspr, ListSql(), {{QStringLiteral("Id"), MwId}});
        show();
    });
}

void TFrMedw_Werkafs::Stop() {
    hide();
    QAfspr->Close();
}

void TFrMedw_Werkafs::Toevoegen() {
    // The read-only menu does not offer this, but the method is public, so the mode is tested here
    // as well.
    if (RO) return;
    medwrec::Guard(QStringLiteral("TFrMedw_Werkafs.Toevoegen"), [&] { EditMwWerkafspr().Insert(*QAfspr, MwId); });
}

void TFrMedw_Werkafs::Wijzigen() {
    if (RO) return;
    medwrec::Guard(QStringLiteral("TFrMedw_Werkafs.Wijzigen"), [&] { EditMwWerkafspr().Edit(*QAfspr); });
}

void TFrMedw_Werkafs::Verwijderen() {
    if (RO) return;
    medwrec::Guard(QStringLiteral("TFrMedw_Werkafs.Verwijderen"), [&] { EditMwWerkafspr().Delete(*QAfspr); });
}

void TFrMedw_Werkafs::Overzicht() {
    medwrec::Guard(QStringLiteral("TFrMedw_Werkafs.Overzicht"), [&] {
        // Allowed in read-only mode too, since it changes nothing. It prints from the database for
        // the employee given to Start, whatever row is selected.
        TFMedw_WerkAfsRep rep;
        rep.Print(MwId);
    });
}
