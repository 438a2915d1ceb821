// The project overview chooser and the project reports.
#include "trajectories/projects/ppt_layout.h"

#include "core/ui/edit_common.h"
#include "core/ui/sel_dates.h"
#include "core/procs/select_regio.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/format.h"
#include "reports/clients/client_koppel_rep.h"
#include "reports/clients/taken_leeg_rep.h"
#include "reports/employees/tijd_budget_rep.h"
#include "trajectories/projects/ppt_rules.h"
#include "core/data/data_module.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <stdexcept>

using namespace repform;

// Null until PPTLayout() has run once, so code that reads the pointer directly must allow for
// that.
TFPPTLayout* FPPTLayout = nullptr;

// Creates the chooser on first use and hands out the same window afterwards, which is why the
// chosen item and the period survive from one call to the next.
TFPPTLayout& PPTLayout() {
    if (!FPPTLayout) FPPTLayout = new TFPPTLayout;
    return *FPPTLayout;
}

// --- the participants report -------------------------------------------------------------------------

TFPPTTrajectRep::TFPPTTrajectRep() : TFRepForm("TFPPTTrajectRep", QPageLayout::Portrait) {
    // The detail handler passes its values to Fill in the order of these columns, so a column
    // added here needs its value at the same place there.
    cols_ = {{QStringLiteral("Nr."), QStringLiteral("QRNr"), 2, 10, true},
             {QString::fromUtf8("Cliëntnaam"), QStringLiteral("QRclName"), 15, 70},
             {QStringLiteral("1st Verantwoordelijke"), QStringLiteral("QRlongname"), 87, 50},
             {QStringLiteral("2de Verantwoordelijke"), QStringLiteral("QRlongname2"), 139, 50}};
    AddPageHeader(cols_, true);
    report::Band& detail = AddDetail(cols_);
    // Runs for each participant row as its band is printed. Nr counts the bands, and ResetTotals
    // puts it back to 0 so that a new run starts again at 1.
    detail.BeforePrint = [this](report::Band& band, bool&) {
        const report::RowRef row = QuickRep1().CurrentRow();
        ++Nr;
        Fill(band, cols_,
             {QString::number(Nr), row.AsString(QStringLiteral("clName")), row.AsString(QStringLiteral("longname")),
              row.AsString(QStringLiteral("longname2"))});
    };
    AddFooter();
}

// The text depends on RegioId: only a value other than 0 puts :R in the query, and Prepare binds R
// under the same condition. The left joins on medewerkers keep a participant whose first or second
// responsible is not found.
QString TFPPTTrajectRep::BuildQuery(int RegioId) {
    QString region;
    if (RegioId == 0) {
        // A project without region is listed although 0 is no region of the user.
        const QString access = FObj_Regio ? FObj_Regio->GetSQL(QStringLiteral("p.Regio_Id")) : QStringLiteral("false");
        // Without a region object the access part is the word false, which leaves only projects
        // with Regio_Id 0.
        region = QStringLiteral(" and (p.Regio_Id = 0 or (") + access + QStringLiteral("))");
    } else {
        region = QStringLiteral(" and p.Regio_Id = :R");
    }
    return QStringLiteral("select p.Ident, p.Naam, td.Ident relIdent, cl.Ident clIdent, ") + ClientNameSql() + QStringLiteral(" clName, ") +
           EmployeeNameSql(QStringLiteral("mw.")) + QStringLiteral(" longname, ") + EmployeeNameSql(QStringLiteral("mw2.")) +
           QStringLiteral(" longname2 from ppt p join traject_deeln td on td.Traject_Id = p.Ident "
                          "join clienten cl on cl.Ident = td.Client_Id "
                          "left join medewerkers mw on mw.Ident = td.Verantw1_Id "
                          "left join medewerkers mw2 on mw2.Ident = td.Verantw2_Id "
                          "where p.Ident = :P and td.Actief = 1") +
           region + QStringLiteral(" order by clName, cl.Ident");
}

// Throws when the project cannot be read. A project that is not found is no failure: the title and
// the period then print with empty values.
TFRepForm::Outcome TFPPTTrajectRep::Prepare(int Id) {
    TrajectId = Id;
    // Title and period from the project itself: a report without participants still names it.
    db::Query q(&FData->DBConnection);
    const int fails = FData->FailCount();
    FData->SetSQL(q, QStringLiteral("select Naam, BeginDatum, EindDatum from ppt where Ident = :P"), {{QStringLiteral("P"), TrajectId}});
    if (FData->FailCount() != fails) throw std::runtime_error("project not read");
    const bool found = q.Active() && !q.IsEmpty();
    SetTitle(QStringLiteral("Project: ") + (found ? q.FieldByName(QStringLiteral("Naam")).AsString() : QString()));
    SetPeriod(QStringLiteral("Projectperiode: ") + (found ? Dmy(q.FieldByName(QStringLiteral("BeginDatum")).AsDate()) : QString()) +
              QStringLiteral(" t/m ") + (found ? Dmy(q.FieldByName(QStringLiteral("EindDatum")).AsDate()) : QString()));
    SetFooterAndRegion();
    // A negative region id is treated as 0, meaning no single region is chosen: -1 gives the query
    // without :R, 3 gives the one with it.
    const int regio = FObj_Regio ? qMax(0, FObj_Regio->GetRegioId()) : 0;
    db::Params p{{QStringLiteral("P"), TrajectId}};
    if (regio != 0) p.append({QStringLiteral("R"), regio});
    OpenReport(BuildQuery(regio), p);
    return Outcome::Show;
}

// Prepare runs as a callback inside RunPrint, so an exception it throws passes through RunPrint
// first.
void TFPPTTrajectRep::Print(int Id) {
    RunPrint([&] { return Prepare(Id); });
}

// --- the hours report --------------------------------------------------------------------------------

TFProjectLogRep::TFProjectLogRep() : TFRepForm("TFProjectLogRep", QPageLayout::Portrait) {
    // The first column has a heading, but the detail lines leave it empty: the client's name
    // stands in the group header above them.
    cols_ = {{QString::fromUtf8("Cliënt"), QStringLiteral("QRClient"), 2, 60},
             {QStringLiteral("Datum"), QStringLiteral("QRDatum"), 64, 24},
             {QStringLiteral("Wk"), QStringLiteral("QRWeek"), 90, 10, true},
             {QStringLiteral("Tijd"), QStringLiteral("QRTijd"), 104, 14},
             {QStringLiteral("Uren"), QStringLiteral("QRUren"), 120, 22, true}};
    AddPageHeader(cols_, true);
    report::Report& r = QuickRep1();
    // A group starts when Client_Id changes from one row to the next, so it depends on the sort
    // order of BuildQuery. Rows whose client is not found get an empty name and therefore sort
    // first.
    report::Band& group = r.AddGroupHeader(QStringLiteral("Client_Id"), 7, QStringLiteral("QRGroupClient"));
    group.AddLabel({2, 1, 120, 5.5}, QString(), QStringLiteral("QRGroupNaam")).SetFont(kLine.Bold());
    group.BeforePrint = [this](report::Band& band, bool&) {
        const report::RowRef row = QuickRep1().CurrentRow();
        // Client and name are kept in members because the group footer needs them again for its
        // total line.
        clId = row.Value(QStringLiteral("Client_Id")).toInt();
        groupName_ = clId == 0 ? QStringLiteral("Project management") : row.AsString(QStringLiteral("clName"));
        band.ItemAs<report::Label>(QStringLiteral("QRGroupNaam")).SetCaption(groupName_);
    };
    report::Band& detail = AddDetail(cols_);
    detail.BeforePrint = [this](report::Band& band, bool&) {
        const report::RowRef row = QuickRep1().CurrentRow();
        // Whole minutes are added up, not rounded hours. Three registrations of 0.33 hours come
        // from the query as 20 minutes each and total 60 minutes, shown as 1.00, where adding the
        // printed hours would give 0.99.
        const qint64 minutes = row.Value(QStringLiteral("Minuten")).toLongLong();
        SubUren += minutes;
        TotUren += minutes;
        // A registration without a time prints an empty cell.
        const QVariant tijd = row.Value(QStringLiteral("Tijd"));
        Fill(band, cols_,
             {QString(), Dmy(row.Value(QStringLiteral("Datum")).toDate()), row.AsString(QStringLiteral("Week")),
              tijd.isNull() ? QString() : tijd.toTime().toString(QStringLiteral("hh:mm")), Hours(minutes)});
    };
    report::Band& text = r.AddChild(detail, 5, QStringLiteral("ChildText"));
    text.SetAllowSplit(true);
    text.AddMemo({10, 0, 180, 5}, QString(), QStringLiteral("QRBeschrijving")).SetFont(kSmall);
    // The child band follows its detail line and is switched off per row: it prints only for the
    // variant with texts and only when the text holds more than white space. A long text may run
    // on to the next page.
    text.BeforePrint = [this](report::Band& band, bool& print) {
        const QString t = QuickRep1().CurrentRow().AsString(QStringLiteral("Beschrijving"));
        print = TextRep && !t.trimmed().isEmpty();
        // Carriage returns are dropped, so a line break stored as CR and LF leaves a single LF.
        if (print) band.ItemAs<report::Memo>(QStringLiteral("QRBeschrijving")).SetText(QString(t).remove(QLatin1Char('\r')));
    };
    report::Band& foot = r.AddGroupFooter(group, 8, QStringLiteral("QRGroupFooter"));
    foot.AddHorizontalLine(120, 1, 22);
    foot.AddLabel({2, 2, 116, 5.5}, QString(), QStringLiteral("QRSubLabel")).SetFont(kLine.Bold());
    report::Label& sub = foot.AddLabel({120, 2, 22, 5.5}, QString(), QStringLiteral("QRSubUren"));
    sub.SetFont(kLine.Bold());
    sub.SetAlignment(Qt::AlignRight);
    // SubUren is cleared once it has been printed, so the next client starts at 0. TotUren is left
    // alone and goes on counting for the summary.
    foot.BeforePrint = [this](report::Band& band, bool&) {
        band.ItemAs<report::Label>(QStringLiteral("QRSubLabel"))
            .SetCaption(clId == 0 ? QStringLiteral("Project management totaal aantal uren:")
                                  : QStringLiteral("Client ") + groupName_ + QStringLiteral(" totaal aantal uren:"));
        band.ItemAs<report::Label>(QStringLiteral("QRSubUren")).SetCaption(Hours(SubUren));
        SubUren = 0;
    };
    report::Band& summary = r.AddBand(report::BandType::Summary, 9, QStringLiteral("QRSummary"));
    summary.AddHorizontalLine(120, 1, 22);
    summary.AddLabel({2, 2, 116, 5.5}, QStringLiteral("Totaal aantal project uren:"), QStringLiteral("QRLTotaal")).SetFont(kLine.Bold());
    report::Label& total = summary.AddLabel({120, 2, 22, 5.5}, QString(), QStringLiteral("QRTotUren"));
    total.SetFont(kLine.Bold());
    total.SetAlignment(Qt::AlignRight);
    summary.BeforePrint = [this](report::Band& band, bool&) {
        band.ItemAs<report::Label>(QStringLiteral("QRTotUren")).SetCaption(Hours(TotUren));
    };
    AddFooter();
}

// clId starts at -1 because 0 is a real value here: the hours without client, printed as project
// management.
void TFProjectLogRep::ResetTotals() {
    clId = -1;
    SubUren = 0;
    TotUren = 0;
}

// Minutes become hours only for display: 90 gives 1.50 and 100 gives 1.67.
QString TFProjectLogRep::Hours(qint64 Minutes) { return ui::FormatFloat(QStringLiteral("#,##0.00"), double(Minutes) / 60.0); }

// Product and Source_Id are filtered together, since the same Source_Id under another product
// belongs to something else. All four parameters are always in the text and have to be bound.
QString TFProjectLogRep::BuildQuery() {
    // Each registration counts in whole minutes; the period by calendar dates, both ends included.
    return QStringLiteral("select lb.Ident, lb.Client_Id, lb.Datum, lb.Tijd, lb.Week, lb.Beschrijving, "
                          "cast(round(lb.Uren * 60) as signed) Minuten, if(cl.Ident is null, '', ") +
           ClientNameSql() + QStringLiteral(") clName, ") + EmployeeNameSql(QStringLiteral("mw.")) +
           QStringLiteral(" longname from logboek lb left join clienten cl on cl.Ident = lb.Client_Id "
                          "left join medewerkers mw on mw.Ident = lb.Medw_Id "
                          "where lb.Datum >= :VanDate and lb.Datum <= :TotDate and lb.Product = :Product and lb.Source_Id = :P "
                          "order by clName, lb.Ident, lb.Datum");
}

TFRepForm::Outcome TFProjectLogRep::Prepare(int ProjId, int AProduct, const QString& ProjNaam, const QDate& Van, const QDate& Tot,
                                            bool Text) {
    // The variant is stored before OpenReport, because the text band reads TextRep while the
    // report is produced.
    Product = AProduct;
    VanDate = Van;
    TotDate = Tot;
    TextRep = Text;
    SetTitle(QStringLiteral("Project-") + ProjNaam);
    SetPeriod(QStringLiteral("Periode: ") + Dmy(Van) + QStringLiteral(" t/m ") + Dmy(Tot));
    SetFooterAndRegion();
    OpenReport(BuildQuery(), {{QStringLiteral("VanDate"), Van},
                              {QStringLiteral("TotDate"), Tot},
                              {QStringLiteral("Product"), AProduct},
                              {QStringLiteral("P"), ProjId}});
    return Outcome::Show;
}

void TFProjectLogRep::Print(int ProjId, int AProduct, const QString& ProjNaam, const QDate& Van, const QDate& Tot) {
    RunPrint([&] { return Prepare(ProjId, AProduct, ProjNaam, Van, Tot, false); });
}

// Differs from Print only in the last argument, which switches the text bands on.
void TFProjectLogRep::PrintText(int ProjId, int AProduct, const QString& ProjNaam, const QDate& Van, const QDate& Tot) {
    RunPrint([&] { return Prepare(ProjId, AProduct, ProjNaam, Van, Tot, true); });
}

// --- the chooser -------------------------------------------------------------------------------------

TFPPTLayout::TFPPTLayout(QWidget* parent) : ui::Form(parent) {
    // The groups are built before SetItemIndex is called, because its click handler uses both
    // Items and GbPeriode.
    setObjectName(QStringLiteral("TFPPTLayout"));
    setWindowTitle(QStringLiteral("Project overzichten"));
    RGLayout = new QGroupBox(QStringLiteral("Overzichten"), this);
    RGLayout->setObjectName(QStringLiteral("RGLayout"));
    new QVBoxLayout(RGLayout);
    Items = new QButtonGroup(this);
    // The ids are the enum values and start at 1. PrintSelected switches on the same values, so an
    // item added here also needs a case there.
    AddItem(QStringLiteral("Project overzicht"), ProjectOverzicht);
    AddItem(QStringLiteral("Project tijd-budget"), TijdBudget);
    AddItem(QStringLiteral("Clienten woonplaats overzicht"), Woonplaats);
    AddItem(QStringLiteral("Logboek van geselecteerde project"), Logboek);
    AddItem(QStringLiteral("Logboek met tekst van geselecteerde project"), LogboekTekst);
    AddItem(QStringLiteral("Clienten nog koppelen"), NogKoppelen);
    AddItem(QStringLiteral("Projecten zonder dossiertaken"), ZonderTaken);
    GbPeriode = new QGroupBox(QStringLiteral("Periode"), this);
    GbPeriode->setObjectName(QStringLiteral("GbPeriode"));
    FrSelDates1 = new TFrSelDates(GbPeriode);
    (new QVBoxLayout(GbPeriode))->addWidget(FrSelDates1);
    // The whole previous calendar month; kept as the user leaves it.
    const QDate first = QDate(QDate::currentDate().year(), QDate::currentDate().month(), 1).addMonths(-1);
    // Built on the 15th of March 2024 this gives 1 February up to 29 February: the first of this
    // month less one month, then one month on and a day back. In January it falls in December of
    // the year before.
    FrSelDates1->SetDate(first, first.addMonths(1).addDays(-1));
    // ButtonRow fills BOK and BNOK through the pointers, so it has to come before the two calls
    // that register them.
    QHBoxLayout* buttons = editdlg::ButtonRow(this, &BOK, &BNOK, QStringLiteral("Weergeven"), QStringLiteral("Annuleren"));
    SetAcceptButton(BOK);
    SetCancelButton(BNOK);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(RGLayout);
    layout->addWidget(GbPeriode);
    layout->addStretch();
    layout->addLayout(buttons);
    setMinimumWidth(360);
    SetItemIndex(ProjectOverzicht);
    // Visible when the window first opens, whatever the item.
    GbPeriode->setVisible(true);
    // idClicked follows a click by the user and not a setChecked from code; SetItemIndex therefore
    // calls the handler itself.
    connect(Items, &QButtonGroup::idClicked, this, [this](int) { RGLayoutClick(); });
}

// The id does double duty: Items returns it as the chosen item, and it forms the object name, such
// as RGLayoutItem4 for Logboek.
QRadioButton* TFPPTLayout::AddItem(const QString& Text, int Id) {
    auto* b = new QRadioButton(Text, RGLayout);
    b->setObjectName(QStringLiteral("RGLayoutItem%1").arg(Id));
    Items->addButton(b, Id);
    RGLayout->layout()->addWidget(b);
    return b;
}

// Gives -1 when no button is checked.
int TFPPTLayout::ItemIndex() const { return Items->checkedId(); }

bool TFPPTLayout::HasItem(int Item) const { return Items->button(Item) != nullptr; }

// An unknown number leaves the present choice as it is; the period box is brought up to date
// either way.
void TFPPTLayout::SetItemIndex(int Item) {
    if (QAbstractButton* b = Items->button(Item)) b->setChecked(true);
    RGLayoutClick();
}

void TFPPTLayout::RGLayoutClick() {
    const int item = ItemIndex();
    // The period is offered for the three overviews that take dates. The window is then resized to
    // its contents, since hiding or showing the box changes the height needed.
    GbPeriode->setVisible(item == TijdBudget || item == Logboek || item == LogboekTekst);
    adjustSize();
}

void TFPPTLayout::Overzichten(int Ident, const QString& Naam) {
    ProjectId = Ident;
    ProjNaam = Naam;
    // The window is reused, so a confirmation from an earlier call must be cleared before it opens
    // again. Printing starts after the dialog has closed, and only when Accept was set meanwhile.
    Accept = false;
    ShowModal();
    if (Accept) PrintSelected();
}

// Reads the period for every item, though only TijdBudget, Logboek and LogboekTekst pass it on.
// Overzichten must have set ProjectId and ProjNaam first, as the participants report and the two
// hours reports work on them.
void TFPPTLayout::PrintSelected() {
    const QDate van = FrSelDates1->GetBeginDate();
    const QDate tot = FrSelDates1->GetEndDate();
    switch (ItemIndex()) {
    // Each report is a temporary that lives until its print call returns, so nothing is carried
    // over to the next one.
    case ProjectOverzicht: TFPPTTrajectRep().Print(ProjectId); break;
    // All projects running in the period, not only this one: the list of every client the user may see.
    case TijdBudget: TFTijdBudgetRep().Print(3, ppt::kProduct, van, tot); break;
    case Logboek: TFProjectLogRep().Print(ProjectId, ppt::kProduct, ProjNaam, van, tot); break;
    case LogboekTekst: TFProjectLogRep().PrintText(ProjectId, ppt::kProduct, ProjNaam, van, tot); break;
    case Woonplaats: TFClientPlaatsRep().Print(3, ppt::kProduct); break;
    case NogKoppelen: TFClientKoppelRep().Print_Koppelen(3, ppt::kProduct); break;
    case ZonderTaken: TFTakenLeegRep().Print(3, ppt::kProduct); break;
    // Reached when no item is checked, and then nothing is printed.
    default: break;
    }
}
