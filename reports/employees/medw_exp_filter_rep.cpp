// TFExpFilter and TFMedwExpFilterRep: the expertise profile and the employees who meet it.
#include "reports/employees/medw_exp_filter_rep.h"

#include "core/data/data_module.h"
#include "core/ui/help.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/report/report.h"
#include "platform/ui/db_grid.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>
#include <stdexcept>

using namespace repform;

namespace {

// The mark is both what the grid displays and what the code tests, so a field holds either this
// text or nothing.
const QString kExpFilterX = QStringLiteral("X");
// The index in this array is the level itself, and grid column = index + 1. Field creation,
// clicks, reset and reading the level all rely on that order.
const char* const kExpFilterLevels[4] = {"N0", "N1", "N2", "N3"};
const QColor kExpFilterShade(228, 241, 252);

// Returns a reference to the owning pointer, so that one function can create the form and the
// other destroy it.
std::unique_ptr<TFExpFilter>& ExpFilterInstance() {
    static std::unique_ptr<TFExpFilter> instance;
    return instance;
}

// Searches from the highest level down. A row marked N0, or not marked at all, gives 0, which
// Prepare takes as no demand on this expertise.
int ExpFilterLevel(const db::Dataset& t) {
    for (int level = 3; level >= 1; --level)
        if (t.FieldByName(QLatin1String(kExpFilterLevels[level])).AsString() == kExpFilterX) return level;
    return 0;
}

}  // namespace

// Creates the form at first use and then keeps handing out the same one, so the profile survives
// between reports. A reference obtained here must not be used after FreeExpFilter; the next call
// then starts with a new form and an empty profile.
TFExpFilter& ExpFilter() {
    auto& f = ExpFilterInstance();
    if (!f) f = std::make_unique<TFExpFilter>();
    return *f;
}

void FreeExpFilter() { ExpFilterInstance().reset(); }

TFExpFilter::TFExpFilter(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("FExpFilter"));
    setWindowTitle(QStringLiteral("Definieer expertiseprofiel"));
    setWindowFlag(Qt::Tool, true);
    setFixedSize(938, 444);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kExpFilterShade);
    setPalette(pal);
    setAutoFillBackground(true);
    TFilter.setObjectName(QStringLiteral("TFilter"));
    // The order of the fields matters: LoadExpertises appends its records by position. The table
    // itself is not created until that method runs.
    TFilter.AddField(QStringLiteral("Exp_Id"), db::FieldType::Integer);
    TFilter.AddField(QStringLiteral("Oms"), db::FieldType::String, 150);
    for (const char* n : kExpFilterLevels) TFilter.AddField(QLatin1String(n), db::FieldType::String, 1);
    TFilter.AddField(QStringLiteral("GeenVoorkeur"), db::FieldType::String, 1);
    DS.SetDataSet(&TFilter);

    ExpGrid = new ui::DBGrid(this);
    ExpGrid->setObjectName(QStringLiteral("ExpGrid"));
    ExpGrid->SetDataSource(&DS);
    ExpGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Typing in cells is off, so marks change only through the click handler, which keeps one
    // level per row.
    ExpGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ExpGrid->verticalHeader()->hide();
    // ExpGridMouseUp interprets column numbers in this order: 0 is the description, 1 to 4 are N0
    // to N3 and 5 is GeenVoorkeur. Moving or inserting a column means changing that method and
    // SetLevel too.
    ExpGrid->AddColumn(QStringLiteral("Oms"), QStringLiteral("Expertise"), 582);
    ExpGrid->AddColumn(QStringLiteral("N0"), QStringLiteral("---"), 30, Qt::AlignCenter);
    ExpGrid->AddColumn(QStringLiteral("N1"), QStringLiteral("N1"), 30, Qt::AlignCenter);
    ExpGrid->AddColumn(QStringLiteral("N2"), QStringLiteral("N2"), 30, Qt::AlignCenter);
    ExpGrid->AddColumn(QStringLiteral("N3"), QStringLiteral("N3"), 30, Qt::AlignCenter);
    ExpGrid->AddColumn(QStringLiteral("GeenVoorkeur"), QStringLiteral("Geen voorkeur ook meenemen"), 175, Qt::AlignCenter);
    ExpGrid->setToolTip(QStringLiteral("Klik in kolom N0, N1, N2, N3 om het juiste niveau van expertise aan te geven."));
    // The row number is ignored; the handler changes the current record of TFilter.
    connect(ExpGrid, &ui::DBGrid::cellReleased, this, [this](int, int column) { ExpGridMouseUp(column); });

    BReset = new QPushButton(QStringLiteral("Reset profiel"), this);
    BReset->setObjectName(QStringLiteral("BReset"));
    connect(BReset, &QPushButton::clicked, this, [this] { BResetClick(); });
    BHelp = new QPushButton(QStringLiteral("Help"), this);
    BHelp->setObjectName(QStringLiteral("BHelp"));
    BHelp->setToolTip(QStringLiteral("Help informatie"));
    connect(BHelp, &QPushButton::clicked, this, [] {
        if (FHelp) FHelp->ShowHelp(QStringLiteral("Zelt:_HR/Medewerkers (HR)/Opleidingen#Expertises"));
    });
    BOK = new QPushButton(QStringLiteral("Accepteren"), this);
    BOK->setObjectName(QStringLiteral("BOK"));
    // SetFilter returns Accept and not the modal result, so this flag is what makes the report go
    // on.
    connect(BOK, &QPushButton::clicked, this, [this] {
        Accept = true;
        SetModalResult(ui::mrOk);
    });
    BNok = new QPushButton(QStringLiteral("Annuleren"), this);
    BNok->setObjectName(QStringLiteral("BNok"));
    // Accept stays false, so no report follows. Each click has already been posted to TFilter, so
    // the marks themselves are not rolled back.
    connect(BNok, &QPushButton::clicked, this, [this] { SetModalResult(ui::mrCancel); });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BReset);
    buttons->addWidget(BHelp);
    buttons->addStretch(1);
    buttons->addWidget(BOK);
    buttons->addWidget(BNok);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ExpGrid, 1);
    layout->addLayout(buttons);
}

// Brings the profile table up to date by adding expertises it does not have yet. Records already
// present keep their marks, which is what preserves the profile when the dialog is opened again.
void TFExpFilter::LoadExpertises() {
    if (!TFilter.Active()) {
        TFilter.CreateDataSet();
        // The index places expertises that are appended on a later call among the others by
        // description instead of at the end.
        TFilter.SetIndexFieldNames(QStringLiteral("Oms"));
    }
    if (!FData) throw std::runtime_error("no data module");
    db::Query QMedwExp;
    QMedwExp.SetConnection(&FData->DBConnection);
    const int before = FData->FailCount();
    FData->SetSQL(QMedwExp, QStringLiteral("select Ident, Oms from expertises order by Oms, Ident"));
    if (FData->FailCount() != before || !QMedwExp.Active()) throw std::runtime_error("the expertises could not be read");
    // Done only after the checks that can throw, so a failed read does not leave the grid
    // disconnected.
    TFilter.DisableControls();
    for (QMedwExp.First(); !QMedwExp.Eof(); QMedwExp.Next()) {
        const int id = QMedwExp.FieldByName(QStringLiteral("Ident")).AsInteger();
        if (TFilter.Locate(QStringLiteral("Exp_Id"), id)) continue;
        // Values go by field position: id, description, X in N0, then empty N1, N2, N3 and
        // GeenVoorkeur. A new expertise therefore starts without a demand.
        TFilter.AppendRecord({id, QMedwExp.FieldByName(QStringLiteral("Oms")).AsString(), kExpFilterX, QString(), QString(), QString(), QString()});
    }
    TFilter.EnableControls();
    TFilter.First();
}

bool TFExpFilter::SetFilter() {
    // The form is reused, so an earlier acceptance must be cleared; closing the window without a
    // button then counts as not accepted.
    Accept = false;
    LoadExpertises();
    ShowModal();
    return Accept;
}

// Applies a click to the current record; SetLevel uses it as well. Column 0 and anything beyond 5
// are ignored.
void TFExpFilter::ExpGridMouseUp(int column) {
    if (!TFilter.Active() || TFilter.IsEmpty() || column < 1 || column > 5) return;
    TFilter.Edit();
    if (column <= 4) {
        // Writes all four fields, so setting one mark clears the other three. Column 3 marks i =
        // 2, which is N2.
        for (int i = 0; i < 4; ++i) TFilter.FieldByName(QLatin1String(kExpFilterLevels[i])).SetAsString(i == column - 1 ? kExpFilterX : QString());
    } else {
        // This column is independent of the level and flips at each click.
        db::Field& f = TFilter.FieldByName(QStringLiteral("GeenVoorkeur"));
        f.SetAsString(f.AsString() == kExpFilterX ? QString() : kExpFilterX);
    }
    TFilter.Post();
}

void TFExpFilter::BResetClick() {
    if (!TFilter.Active()) return;
    TFilter.DisableControls();
    // Only mark fields are edited, not the indexed Oms, so posting does not move a record and the
    // loop meets each one once.
    for (TFilter.First(); !TFilter.Eof(); TFilter.Next()) {
        TFilter.Edit();
        for (int i = 0; i < 4; ++i) TFilter.FieldByName(QLatin1String(kExpFilterLevels[i])).SetAsString(i == 0 ? kExpFilterX : QString());
        TFilter.FieldByName(QStringLiteral("GeenVoorkeur")).SetAsString(QString());
        TFilter.Post();
    }
    TFilter.EnableControls();
    TFilter.First();
}

// Sets a level from code along the same path as a click. Locate makes the expertise current, which
// ExpGridMouseUp needs, and Level + 1 is its column: level 2 goes to column 3, N2. Level must be 0
// to 3, since 4 would reach the GeenVoorkeur column. False means the table is not active or the
// expertise is unknown.
bool TFExpFilter::SetLevel(int ExpId, int Level, bool GeenVoorkeur) {
    if (!TFilter.Active() || !TFilter.Locate(QStringLiteral("Exp_Id"), ExpId)) return false;
    ExpGridMouseUp(Level + 1);
    // Column 5 toggles, so it is clicked only when the present state differs from the wanted one.
    if ((TFilter.FieldByName(QStringLiteral("GeenVoorkeur")).AsString() == kExpFilterX) != GeenVoorkeur) ExpGridMouseUp(5);
    return true;
}

TFMedwExpFilterRep::TFMedwExpFilterRep() : TFRepForm("TFMedwExpFilterRep", QPageLayout::Portrait) {
    QuickRep1().SetExportFormats(EmployeeReportExports(true));
    // The names given here become the names of the detail labels, and the order is the order in
    // which captions and values are passed below.
    const std::vector<Column> cols{{QStringLiteral("Expertiseprofiel"), QStringLiteral("LExp"), 2, 110},
                                   {QStringLiteral("---"), QStringLiteral("LN0"), 115, 10},
                                   {QStringLiteral("N1"), QStringLiteral("LN1"), 127, 10},
                                   {QStringLiteral("N2"), QStringLiteral("LN2"), 139, 10},
                                   {QStringLiteral("N3"), QStringLiteral("LN3"), 151, 10},
                                   {QStringLiteral("Ook geen"), QStringLiteral("LVK"), 165, 22}};
    report::Report& r = QuickRep1();
    report::Band& header = AddPageHeader(cols, false);
    AddCaptionLine(header, cols, {QString(), QString(), QString(), QString(), QString(), QStringLiteral("voorkeur")});
    header.AddLabel({115, 3, 50, 5}, QStringLiteral("Expertise niveau"), QStringLiteral("HNiveau")).SetFont(kSmall);
    r.SetCsvPageHeaderEveryPage(false);
    report::Band& detail = AddDetail(cols);
    // Starts at 1 to leave the description column with its own alignment.
    for (size_t i = 1; i < cols.size(); ++i) detail.ItemAs<report::Label>(cols[i].name).SetAlignment(Qt::AlignHCenter);
    // cols is a local of the constructor, so the handler keeps its own copy.
    detail.BeforePrint = [this, cols](report::Band& band, bool&) {
        const report::RowRef row = QuickRep1().CurrentRow();
        Fill(band, cols,
             {row.AsString(QStringLiteral("Oms")), row.AsString(QStringLiteral("N0")), row.AsString(QStringLiteral("N1")),
              row.AsString(QStringLiteral("N2")), row.AsString(QStringLiteral("N3")), row.AsString(QStringLiteral("GeenVoorkeur"))});
    };
    report::Band& summary = r.AddBand(report::BandType::Summary, 14, QStringLiteral("QRBand3"));
    summary.SetColor(kExpFilterShade);
    summary.AddLabel({2, 1.5, 180, 5.5}, QStringLiteral("Gevonden medewerkers met het geseleteerd expertiseprofiel:"), QStringLiteral("QRLabelGevonden"))
        .SetFont(kCaption);
    summary.AddMemo({10, 8, 170, 5}, QString(), QStringLiteral("LMedw")).SetFont(kLine);
    // Found is read when the band prints, after Prepare has filled it. The band is printed without
    // matches too, with a sentence in place of the names.
    summary.BeforePrint = [this](report::Band& band, bool& print) {
        print = true;
        band.ItemAs<report::Memo>(QStringLiteral("LMedw")).SetLines(Found.isEmpty() ? QStringList{QStringLiteral("Geen medewerkers gevonden.")} : Found);
    };
    AddFooter();
}

// Works with two sets: the profile table supplies the detail rows, while the employee query only
// supplies the names for the summary band.
TFRepForm::Outcome TFMedwExpFilterRep::Prepare() {
    TFExpFilter& filter = ExpFilter();
    db::MemTable& t = filter.TFilter;
    // Lets Prepare run without the dialog having been opened; the profile then holds every
    // expertise without a demand.
    if (!t.Active()) filter.LoadExpertises();
    SetTitle(QStringLiteral("Expertiseprofiel overzicht"));
    SetFooterAndRegion();
    // The criteria: per expertise with a level, a record of it at that level or higher (not
    // marked as no preference unless the profile takes those too).
    Criteria = 0;
    Found.clear();
    QStringList criteria;
    db::Params params;
    for (t.First(); !t.Eof(); t.Next()) {
        const int level = ExpFilterLevel(t);
        if (level == 0) continue;
        // The running number keeps parameter names unique. Two demands give (…:E0 …:N0) or (…:E1
        // …:N1), with the values bound separately.
        const QString e = QStringLiteral("E%1").arg(Criteria), n = QStringLiteral("N%1").arg(Criteria);
        QString c = QStringLiteral("(me.Source_Id=:%1 and me.Niveau>=:%2").arg(e, n);
        if (t.FieldByName(QStringLiteral("GeenVoorkeur")).AsString() != kExpFilterX) c += QStringLiteral(" and me.GeenVoorkeur=0");
        criteria << c + QLatin1Char(')');
        params.append({e, t.FieldByName(QStringLiteral("Exp_Id")).AsInteger()});
        params.append({n, level});
        // Raised only for a row with a level, after its number was used, so it ends as the count
        // of demands.
        ++Criteria;
    }
    // The loop has left the table at its end; the report's detail rows come from this same table.
    t.First();
    QuickRep1().SetDataSet(&t);
    // Without a criterion there is nothing to match (an empty group is no statement).
    if (Criteria > 0) {
        // The criteria are joined with "or", so one matching record is enough to enter the group;
        // the having clause then demands all of them. With C = 2, an employee meeting one
        // expertise counts 1 and drops out. Counting distinct expertises keeps two records for the
        // same one from passing as two.
        params.append({QStringLiteral("C"), Criteria});
        OpenReport(QStringLiteral("select count(distinct me.Source_Id) Aantal, ") + EmployeeNameSql(QStringLiteral("mw.")) +
                       QStringLiteral(" longname from medw_exp me join medewerkers mw on me.Medw_Id=mw.Ident join teams tm on mw.Team_Id=tm.Ident where (") +
                       criteria.join(QStringLiteral(" or ")) + QLatin1Char(')') + RegioClause(QStringLiteral("tm.Regio_Id")) +
                       QStringLiteral(" group by mw.Ident, mw.Roepnaam, mw.NaamTV, mw.Naam having count(distinct me.Source_Id)>=:C"
                                      " order by Aantal desc, mw.Naam, mw.Ident"),
                   params);
        for (QRep->First(); !QRep->Eof(); QRep->Next()) Found << QRep->FieldByName(QStringLiteral("longname")).AsString();
    }
    // Shown even when nobody matches or no level was set, since the profile itself is part of the
    // report.
    return Outcome::Show;
}

void TFMedwExpFilterRep::Print() {
    bool accepted = false;
    // The dialog runs inside the callback, so a cancelled profile ends as Nothing and Prepare is
    // not called.
    RunPrint([&] {
        accepted = ExpFilter().SetFilter();
        return accepted ? Prepare() : Outcome::Nothing;
    });
}
