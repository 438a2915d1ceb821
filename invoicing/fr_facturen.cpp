// TFrFacturen: the open invoices or the history, with the current invoice's head and lines.
#include "invoicing/fr_facturen.h"

#include "invoicing/edit_fact_reg.h"
#include "invoicing/edit_factuur.h"
#include "invoicing/fact_afboeken.h"
#include "invoicing/fact_doc_items.h"
#include "invoicing/fact_prijslijst.h"
#include "invoicing/fact_credit.h"
#include "invoicing/ubl_fact.h"

#include "core/data/data_module.h"
#include "core/data/mess.h"
#include "core/procs/com_proc.h"
#include "core/procs/select_regio.h"
#include "core/ui/edit_memo.h"
#include "core/ui/fr_search.h"
#include "documents/library/form_gen.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/form.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QSplitter>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace {

// Shows invoices in a list with the head, texts and lines of the current one beside it, either the
// open ones or the paid ones of one year. Setup chooses between the two, OnInit connects the
// queries, and OnActivate loads or closes the data. Reload is the central step: it computes the
// amounts per invoice, opens the list, lets the line query follow it and returns to the wanted
// row. Actions that write usually remember the invoice's Ident, do their work and reload on it.
// Actions that change the invoice or its lines first check the lock, and line changes also check
// the signature. CreditId, set when a menu opens, is shared by the credit actions and the
// deletion.
const QString kFrFactIdent = QStringLiteral("Ident");

// The text can be selected with the mouse, so that a number or name can be copied from the head.
QLabel* FrFactValue(QWidget* parent, const char* name) {
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

QLabel* FrFactAmount(QWidget* parent, const char* name) {
    QLabel* l = FrFactValue(parent, name);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setMinimumWidth(72);
    return l;
}

// The box itself is read-only. Editing starts with a double click, which eventFilter catches, so
// that the lock can be checked before the editor opens.
QPlainTextEdit* FrFactMemo(QWidget* parent, const char* name) {
    auto* m = new QPlainTextEdit(parent);
    m->setObjectName(QLatin1String(name));
    m->setReadOnly(true);
    m->setToolTip(QStringLiteral("Dubbel-klik voor grote teksten om de texteditor te openen."));
    m->setMaximumHeight(90);
    return m;
}

// The reminder colours of the open list's first column.
const QColor kHerColours[] = {QColor(0, 128, 0), QColor(13, 83, 134), QColor(255, 81, 81)};

}  // namespace

// Queries and calculated fields come first, then the widgets that show them, then the menus and
// signals. No data is read here: the connection comes in OnInit and the rows in Reload.
TFrFacturen::TFrFacturen(QWidget* parent) : ui::Frame(parent) {
    setObjectName(QStringLiteral("TFrFacturen"));
    QFact = new db::Query(this);
    QFact->setObjectName(QStringLiteral("QFact"));
    QFact->SetUpdateTable(QStringLiteral("factuur"));
    QFact->SetKeyFields(kFrFactIdent);
    QReg = new db::Query(this);
    QReg->setObjectName(QStringLiteral("QReg"));
    QReg->SetUpdateTable(QStringLiteral("factreg"));
    QReg->SetKeyFields(kFrFactIdent);
    // Makes the lines follow the list: the current invoice's Ident is supplied as Fact_Id, the
    // parameter of the line query in Reload.
    QReg->SetMasterSource(QFact, kFrFactIdent, QStringLiteral("Fact_Id"));
    DSFact.SetDataSet(QFact);
    DSReg.SetDataSet(QReg);
    // The list's amount with VAT and the lines' texts, priced by the invoice's own calculation.
    QFact->AddCalcField(QStringLiteral("Bedrag"), db::FieldType::String, 20);
    // Works from the sums that Reload stored beforehand, so drawing the list needs no query per
    // invoice. An invoice without lines is not in ListBedragEx and gets the default amount.
    QFact->OnCalcFields = [this](db::Dataset& d) {
        const db::Currency ex = ListBedragEx.value(d.FieldByName(kFrFactIdent).AsInteger());
        d.FieldByName(QStringLiteral("Bedrag"))
            .SetAsString(TFEditFactuur::BedragIn(ex, TFEditFactuur::Amount(d.FieldByName(QStringLiteral("BTW%")))).FormatDutch(2));
    };
    for (const char* name : {"AantalStr", "PrijsStr", "BedragStr"}) QReg->AddCalcField(QLatin1String(name), db::FieldType::String, 20);
    // Takes the same steps as the printed invoice: quantity as stored, price rounded to cents,
    // then the line amount. A quantity of 7.5 at 12.34 shows 92.55 here and on paper.
    QReg->OnCalcFields = [](db::Dataset& d) {
        const db::Currency aantal = TFEditFactuur::Amount(d.FieldByName(QStringLiteral("Aantal")));
        const db::Currency prijs = TFEditFactuur::Amount(d.FieldByName(QStringLiteral("Prijs"))).RoundTo(2);
        d.FieldByName(QStringLiteral("AantalStr")).SetAsString(TFEditFactuur::QuantityText(aantal));
        d.FieldByName(QStringLiteral("PrijsStr")).SetAsString(prijs.FormatDutch(2));
        d.FieldByName(QStringLiteral("BedragStr")).SetAsString(TFEditFactuur::LineAmount(aantal, prijs).FormatDutch(2));
    };

    LCaption = new QLabel(this);
    LCaption->setObjectName(QStringLiteral("LCaption"));
    FactGrid = new ui::DBGrid(this);
    FactGrid->setObjectName(QStringLiteral("FactGrid"));
    FactGrid->SetDataSource(&DSFact);
    // The number, debtor and amount first, so that a narrow list still shows them whole.
    FactGrid->AddColumn(QStringLiteral("Her"), QStringLiteral("Her."), 36, Qt::AlignCenter);
    FactGrid->AddColumn(QStringLiteral("FactNum"), QStringLiteral("Factuurnr."), 84);
    FactGrid->AddColumn(QStringLiteral("FactDate"), QStringLiteral("Datum"), 76);
    FactGrid->AddColumn(QStringLiteral("Naam"), QStringLiteral("Opdrachtgever"), 150);
    FactGrid->AddColumn(QStringLiteral("Bedrag"), QStringLiteral("Bedrag"), 84, Qt::AlignRight);
    FactGrid->AddColumn(QStringLiteral("StrVerstuurd"), QStringLiteral("Verstuurd"), 64, Qt::AlignCenter);
    FactGrid->AddColumn(QStringLiteral("StrSigned"), QStringLiteral("Ondertekend"), 80, Qt::AlignCenter);
    FactGrid->AddColumn(QStringLiteral("Regio"), QStringLiteral("Regio"), 120);
    FactGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Column 0 is "Her" because it is added first, so a column put before it would break this
    // test. An empty cell converts to 0 and stays uncoloured; levels 1 to 3 select entries 0 to 2
    // of the colours.
    FactGrid->SetCellStyle([this](int row, int column, ui::CellStyle& style) {
        if (History || column != 0) return;
        const int level = FactGrid->CellText(row, column).toInt();
        if (level < 1 || level > 3) return;
        style.background = kHerColours[level - 1];
        style.foreground = Qt::white;
    });
    ui::Form::SetWantsReturn(FactGrid);

    RegGrid = new ui::DBGrid(this);
    RegGrid->setObjectName(QStringLiteral("RegGrid"));
    RegGrid->SetDataSource(&DSReg);
    // Quantity, price and amount as the invoice prints them.
    RegGrid->AddColumn(QStringLiteral("VlgNr"), QStringLiteral("Nr"), 40, Qt::AlignRight);
    RegGrid->AddColumn(QStringLiteral("AantalStr"), QStringLiteral("Aantal"), 70, Qt::AlignRight);
    RegGrid->AddColumn(QStringLiteral("PrijsStr"), QStringLiteral("Prijs"), 84, Qt::AlignRight);
    RegGrid->AddColumn(QStringLiteral("BedragStr"), QStringLiteral("Bedrag"), 84, Qt::AlignRight);
    RegGrid->AddColumn(QStringLiteral("Omschrijving"), QStringLiteral("Omschrijving"), 300);
    RegGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    RegGrid->horizontalHeader()->setStretchLastSection(true);

    LNaam = FrFactValue(this, "LNaam");
    LFactNum = FrFactValue(this, "LFactNum");
    LDatum = FrFactValue(this, "LDatum");
    LBetreft = FrFactValue(this, "LBetreft");
    LBedragIncl = FrFactAmount(this, "LBedragIncl");
    LBedragEx = FrFactAmount(this, "LBedragEx");
    LBTW = FrFactAmount(this, "LBTW");

    auto* head = new QGridLayout;
    int row = 0;
    // The row counter moves on once per pair and ends at 4, the row that the three amounts below
    // share. The memos then step past it with their own increment.
    for (auto [caption, value] : {std::pair<const char*, QLabel*>{"Opdrachtgever:", LNaam}, {"Factuurnr.:", LFactNum},
                                  {"Datum:", LDatum}, {"Betreft:", LBetreft}}) {
        head->addWidget(new QLabel(QString::fromUtf8(caption), this), row, 0);
        head->addWidget(value, row++, 1, 1, 3);
    }
    int col = 0;
    for (auto [caption, value] : {std::pair<const char*, QLabel*>{"Bedrag incl.:", LBedragIncl}, {"Bedrag excl.:", LBedragEx},
                                  {"BTW:", LBTW}}) {
        auto* box = new QHBoxLayout;
        box->addWidget(new QLabel(QString::fromUtf8(caption), this));
        box->addWidget(value);
        head->addLayout(box, row, col++);
    }
    MFact = FrFactMemo(this, "MFact");
    MNote = FrFactMemo(this, "MNote");
    for (auto [caption, memo] : {std::pair<const char*, QPlainTextEdit*>{"Omschrijving:", MFact}, {"Factuurvoet:", MNote}}) {
        ++row;
        head->addWidget(new QLabel(QString::fromUtf8(caption), this), row, 0, Qt::AlignTop);
        head->addWidget(memo, row, 1, 1, 3);
        // QPlainTextEdit receives its mouse events on the viewport, so a filter on the memo itself
        // would not see the double click.
        memo->viewport()->installEventFilter(this);
    }
    auto* right = new QWidget(this);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->addLayout(head);
    rightLayout->addWidget(RegGrid, 1);
    auto* split = new QSplitter(this);
    Split = split;
    split->addWidget(right);
    FactGrid->setMinimumWidth(340);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 1);
    // The signal comes from dragging the handle, not from setSizes. From then on FitList leaves
    // the user's own division alone.
    connect(split, &QSplitter::splitterMoved, this, [this] { SplitMoved = true; });
    // Above the list: the year (history), the region and the search bar.
    PTop = new QWidget(this);
    PTop->setObjectName(QStringLiteral("PTop"));
    PYear = new QWidget(PTop);
    PYear->setObjectName(QStringLiteral("PYear"));
    cbYears = new QComboBox(PYear);
    cbYears->setObjectName(QStringLiteral("cbYears"));
    auto* yearLayout = new QHBoxLayout(PYear);
    yearLayout->setContentsMargins(0, 0, 0, 0);
    yearLayout->addWidget(new QLabel(QStringLiteral("Geselecteerd jaar:"), PYear));
    yearLayout->addWidget(cbYears);
    PRegio = new QWidget(PTop);
    PRegio->setObjectName(QStringLiteral("PRegio"));
    cbRegios = new QComboBox(PRegio);
    cbRegios->setObjectName(QStringLiteral("cbRegios"));
    cbRegios->setMinimumWidth(180);
    auto* regioLayout = new QHBoxLayout(PRegio);
    regioLayout->setContentsMargins(0, 0, 0, 0);
    regioLayout->addWidget(new QLabel(QStringLiteral("Regio:"), PRegio));
    regioLayout->addWidget(cbRegios);
    auto* topLayout = new QHBoxLayout(PTop);
    topLayout->setContentsMargins(0, 0, 0, 0);
    topLayout->addWidget(PYear);
    topLayout->addWidget(PRegio);
    topLayout->addStretch();
    // The panels stay hidden until Setup and FillRegios know whether there is a year or a region
    // to choose.
    PYear->hide();
    PRegio->hide();
    PTop->hide();
    // activated is sent for a choice by the user and not for setCurrentIndex, so Setup and
    // NavToFact can set the year without causing a reload.
    connect(cbYears, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        Year = cbYears->itemText(index).toInt();
        // With the list closed, Reload finds no current invoice to return to and the new year
        // opens at its start.
        QFact->Close();
        Reload();
    });
    // The choice is kept in FObj_Regio, which Reload asks for its region condition, so it has to
    // be set before the reload. The index counts in the order in which FillRegios filled the box.
    connect(cbRegios, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        if (FObj_Regio) FObj_Regio->SetIndex(index);
        QFact->Close();
        Reload();
    });
    FrSearch1 = new TFrSearch(this);
    FrSearch1->setObjectName(QStringLiteral("FrSearch1"));
    FrSearch1->hide();
    FrSearch1->AttachGrid(FactGrid);
    BHelp = FactHelpButton(this);
    auto* captionRow = new QHBoxLayout;
    captionRow->addWidget(LCaption, 1);
    captionRow->addWidget(BHelp);
    auto* left = new QWidget(this);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(PTop);
    leftLayout->addWidget(FrSearch1);
    leftLayout->addWidget(FactGrid, 1);
    // The list goes in before the part that was added first. FitList relies on this order when it
    // treats size 0 as the width of the list.
    split->insertWidget(0, left);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(captionRow);
    layout->addWidget(split, 1);

    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    FactToevoegen1 = PopupMenu->addAction(QStringLiteral("Factuur toevoegen"), this, [this] { FactToevoegen(); });
    FactWijzigen1 = PopupMenu->addAction(QStringLiteral("Factuur wijzigen"), this, [this] { FactWijzigen(); });
    FactVerwijderen1 = PopupMenu->addAction(QStringLiteral("Factuur verwijderen"), this, [this] { FactVerwijderen(); });
    Creditfactuurmaken1 = PopupMenu->addAction(QStringLiteral("Creditfactuur maken"), this, [this] { CreditFactuur(); });
    FactRegio1 = PopupMenu->addAction(QStringLiteral("Factuur naar andere regio overzetten"), this, [this] { FactNaarRegio(); });
    PopupMenu->addSeparator()->setObjectName(QStringLiteral("SepRegio"));
    NavCredit1 = PopupMenu->addAction(QStringLiteral("Navigeer naar creditfactuur"), this, [this] { NavCredit(); });
    NavDebit1 = PopupMenu->addAction(QStringLiteral("Navigeer naar debitfactuur"), this, [this] { NavDebit(); });
    PopupMenu->addSeparator()->setObjectName(QStringLiteral("SepNav"));
    FactOndertekenen1 = PopupMenu->addAction(QStringLiteral("Factuur laten ondertekenen"), this, [this] { FactOndertekenen(); });
    Verstuurd1 = PopupMenu->addAction(QStringLiteral("Factuur verstuurd"), this, [this] { FactVerstuurd(); });
    // A checkable item flips its mark before its handler runs, so FactVerstuurd reads the wanted
    // new state from it and not the old one.
    Verstuurd1->setCheckable(true);
    PopupMenu->addSeparator()->setObjectName(QStringLiteral("SepVerstuurd"));
    FactUBL1 = PopupMenu->addAction(QStringLiteral("Factuur opslaan in UBL formaat"), this, [this] { FactUBL(); });
    FactUBLSep = PopupMenu->addSeparator();
    FactUBLSep->setObjectName(QStringLiteral("SepUBL"));
    FactFormulier1 = PopupMenu->addAction(QStringLiteral("Factuur formulier invullen"), this, [this] { FactFormulier(); });
    PopupMenu->addSeparator()->setObjectName(QStringLiteral("SepFormulier"));
    FactAfboeken1 = PopupMenu->addAction(QStringLiteral("Factuur afboeken"), this, [this] { FactAfboeken(); });
    for (auto [a, name] : {std::pair<QAction*, const char*>{FactToevoegen1, "FactToevoegen1"}, {FactWijzigen1, "FactWijzigen1"},
                           {FactVerwijderen1, "FactVerwijderen1"}, {Creditfactuurmaken1, "Creditfactuurmaken1"},
                           {FactRegio1, "FactRegio1"}, {NavCredit1, "NavCredit1"}, {NavDebit1, "NavDebit1"},
                           {FactOndertekenen1, "FactOndertekenen1"}, {Verstuurd1, "Verstuurd1"}, {FactUBL1, "FactUBL1"},
                           {FactFormulier1, "FactFormulier1"}, {FactAfboeken1, "FactAfboeken1"}})
        a->setObjectName(QLatin1String(name));

    // The history's menu.
    PopupMenuHist = new QMenu(this);
    PopupMenuHist->setObjectName(QStringLiteral("PopupMenuHist"));
    // The history has its own items, but deleting, crediting, moving and navigating run the same
    // methods as in the open list. PrepareMenus therefore sets both menus together.
    FactTerugboeken1 = PopupMenuHist->addAction(QStringLiteral("Factuur terugboeken"), this, [this] { FactTerugboeken(); });
    HFactVerwijderen1 = PopupMenuHist->addAction(QStringLiteral("Factuur verwijderen"), this, [this] { FactVerwijderen(); });
    HCreditfactuurmaken1 = PopupMenuHist->addAction(QStringLiteral("Creditfactuur maken"), this, [this] { CreditFactuur(); });
    HFactRegio1 = PopupMenuHist->addAction(QStringLiteral("Factuur naar andere regio overzetten"), this, [this] { FactNaarRegio(); });
    PopupMenuHist->addSeparator()->setObjectName(QStringLiteral("HSepRegio"));
    HNavCredit1 = PopupMenuHist->addAction(QStringLiteral("Navigeer naar creditfactuur"), this, [this] { NavCredit(); });
    HNavDebit1 = PopupMenuHist->addAction(QStringLiteral("Navigeer naar debitfactuur"), this, [this] { NavDebit(); });
    PopupMenuHist->addSeparator()->setObjectName(QStringLiteral("HSepNav"));
    for (auto [a, name] : {std::pair<QAction*, const char*>{FactTerugboeken1, "FactTerugboeken1"},
                           {HFactVerwijderen1, "HFactVerwijderen1"}, {HCreditfactuurmaken1, "HCreditfactuurmaken1"},
                           {HFactRegio1, "HFactRegio1"}, {HNavCredit1, "HNavCredit1"}, {HNavDebit1, "HNavDebit1"}})
        a->setObjectName(QLatin1String(name));
    // The preparation also looks up CreditId for the current invoice. CreditFactuur, NavCredit and
    // FactVerwijderen use that value, so they count on being reached through a menu that was
    // prepared for the same row.
    connect(PopupMenu, &QMenu::aboutToShow, this, [this] { PrepareMenus(); });
    connect(PopupMenuHist, &QMenu::aboutToShow, this, [this] { PrepareMenus(); });
    FactGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(FactGrid, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        (History ? PopupMenuHist : PopupMenu)->popup(FactGrid->viewport()->mapToGlobal(pos));
    });
    // In the history a double click does nothing. In the open list FactWijzigen checks the lock
    // itself, as this way in passes no menu.
    connect(FactGrid, &ui::DBGrid::rowDoubleClicked, this, [this](int) {
        if (!History) FactWijzigen();
    });

    PopupMenuReg = new QMenu(this);
    PopupMenuReg->setObjectName(QStringLiteral("PopupMenuReg"));
    RegToevoegen1 = PopupMenuReg->addAction(QStringLiteral("Factuurregel toevoegen"), this, [this] { RegToevoegen(); });
    RegPrijslijst1 = PopupMenuReg->addAction(QStringLiteral("Fatuurregel toevoegen vanuit de prijslijst"), this,
                                             [this] { RegPrijslijst(); });
    RegPrijslijst1->setObjectName(QStringLiteral("RegPrijslijst1"));
    RegWijzigen1 = PopupMenuReg->addAction(QStringLiteral("Factuurregel wijzigen"), this, [this] { RegWijzigen(); });
    RegVerwijderen1 = PopupMenuReg->addAction(QStringLiteral("Factuurregel verwijderen"), this, [this] { RegVerwijderen(); });
    for (auto [a, name] : {std::pair<QAction*, const char*>{RegToevoegen1, "RegToevoegen1"}, {RegWijzigen1, "RegWijzigen1"},
                           {RegVerwijderen1, "RegVerwijderen1"}})
        a->setObjectName(QLatin1String(name));
    // The items are first enabled by what rows there are, and then ShowReadOnly can only switch
    // them off again. The lock is read once and used for the four captions.
    connect(PopupMenuReg, &QMenu::aboutToShow, this, [this] {
        RegToevoegen1->setEnabled(QFact->Active() && !QFact->IsEmpty());
        // Without a SelectPrijsLijst callback there is no picker to open, so the item is not shown
        // at all.
        RegPrijslijst1->setVisible(bool(SelectPrijsLijst));
        RegPrijslijst1->setEnabled(QFact->Active() && !QFact->IsEmpty());
        const bool lines = QReg->Active() && !QReg->IsEmpty();
        RegWijzigen1->setEnabled(lines);
        RegVerwijderen1->setEnabled(lines);
        const QString word = LockWordNow();
        ShowReadOnly(RegToevoegen1, QStringLiteral("Factuurregel toevoegen"), word);
        ShowReadOnly(RegPrijslijst1, QStringLiteral("Fatuurregel toevoegen vanuit de prijslijst"), word);
        ShowReadOnly(RegWijzigen1, QStringLiteral("Factuurregel wijzigen"), word);
        ShowReadOnly(RegVerwijderen1, QStringLiteral("Factuurregel verwijderen"), word);
    });
    PopupMenuReg->setToolTipsVisible(true);
    RegGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(RegGrid, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        if (!History) PopupMenuReg->popup(RegGrid->viewport()->mapToGlobal(pos));
    });
    connect(RegGrid, &ui::DBGrid::rowDoubleClicked, this, [this](int) { RegWijzigen(); });
    connect(&DSFact, &db::DataSource::rowChanged, this, [this](int) { ShowHead(); });
    // The lines follow the list only after it told of its new row: the amounts are those of the
    // lines once they are the current invoice's.
    connect(&DSReg, &db::DataSource::layoutReset, this, [this] {
        // RefreshAmounts triggers this signal itself while it adds up the lines, and without the
        // flag it would keep calling itself.
        if (!RefreshingAmounts) RefreshAmounts();
    });
    // Print, mail and export items.
    AddFactDocItems(*this);
}

// Fixes which of the two lists this frame is. It loads nothing, so it belongs before the frame is
// activated: Reload takes the paid condition and the year from what is set here.
void TFrFacturen::Setup(bool Hist, GotoFactFn Goto) {
    History = Hist;
    GotoFact = std::move(Goto);
    LCaption->setText(History ? QStringLiteral(" Factuur historie") : QStringLiteral(" Facturen"));
    // The reminder level concerns unpaid invoices, so the history hides its column. The column is
    // hidden and not removed, which keeps the positions of the others.
    const int column = FactGrid->ColumnOfField(QStringLiteral("Her"));
    if (column >= 0) FactGrid->setColumnHidden(column, History);
    Year = QDate::currentDate().year();
    cbYears->clear();
    if (History) {
        // Next year first, then this year and the ten before it.
        for (int y = Year + 1; y >= Year - 10; --y) cbYears->addItem(QString::number(y));
        // Entry 0 is next year, so entry 1 is the current one and matches Year. In 2025 the box
        // runs from 2026 down to 2015, twelve entries.
        cbYears->setCurrentIndex(1);
    }
    PYear->setVisible(History);
}

void TFrFacturen::OnInit() {
    if (!FData) return;
    QFact->SetConnection(&FData->DBConnection);
    QReg->SetConnection(&FData->DBConnection);
    // The region column is shown only when there are regions at all; without the region object it
    // is hidden too.
    const int column = FactGrid->ColumnOfField(QStringLiteral("Regio"));
    if (column >= 0) FactGrid->setColumnHidden(column, !(FObj_Regio && FObj_Regio->RegiosExists()));
}

// Fills the box again on each activation, so changed regions show up. Setting the index here does
// not reload, since the box reacts to a user's choice only; OnActivate does that next.
void TFrFacturen::FillRegios() {
    QStringList names;
    const int index = FObj_Regio ? FObj_Regio->Fill(names) : -1;
    cbRegios->clear();
    cbRegios->addItems(names);
    if (index >= 0 && index < names.size()) cbRegios->setCurrentIndex(index);
    RegioEntries = int(names.size());
    // A single entry leaves nothing to choose, so the region box and the items for moving an
    // invoice appear from two entries on. The history keeps the top panel in any case, because the
    // year is in it.
    const bool regios = RegioEntries > 1;
    PRegio->setVisible(regios);
    FactRegio1->setVisible(regios);
    HFactRegio1->setVisible(regios);
    PTop->setVisible(regios || History);
}

// Leaving closes both queries after the search has stopped. On return Reload finds the list
// closed, so it opens without going back to the earlier invoice and opens the line query again.
void TFrFacturen::OnActivate(bool active) {
    if (active) {
        FillRegios();
        Reload();
    } else {
        FrSearch1->Stop();
        QFact->Close();
        QReg->Close();
    }
}

// The limits match the case expression in Reload's query and have to change together with it. Day
// 30 still gives no level, day 31 gives 1, day 61 gives 2 and day 91 gives 3.
QString TFrFacturen::HerLevel(int Days) {
    if (Days > 90) return QStringLiteral("3");
    if (Days > 60) return QStringLiteral("2");
    if (Days > 30) return QStringLiteral("1");
    return {};
}

// Reads the list again and returns to the invoice with this Ident; 0 means the one that is current
// now. The amounts come first, then the list, the lines, the position and at last the head.
void TFrFacturen::Reload(int Ident) {
    if (!FData) return;
    // The current Ident has to be taken before the list is read again, because the position is
    // lost with the old rows.
    if (Ident == 0 && QFact->Active() && !QFact->IsEmpty()) Ident = QFact->FieldByName(kFrFactIdent).AsInteger();
    // The region condition is made of the user's region ids only.
    const QString regio = FObj_Regio ? FObj_Regio->RegioFilter(QStringLiteral("f.Regio_Id")) : QString();
    db::Params params{{QStringLiteral("Paid"), History ? 1 : 0}};
    // The year is passed only when the condition below really contains :Year.
    if (History) params.append({QStringLiteral("Year"), Year});
    // Both queries use this one condition, so the amounts cover the same invoices as the list.
    const QString where = QStringLiteral(" where f.Betaald = :Paid") +
                          (History ? QStringLiteral(" and year(f.FactDate) = :Year") : QString()) + regio;
    // The lines of the listed invoices, read before the list: its amounts are calculated as it opens.
    db::Query lines(&FData->DBConnection);
    // Emptied before the read, so that after a failed query the list does not show amounts from an
    // earlier selection.
    ListBedragEx.clear();
    if (FData->SetSQL(lines, QStringLiteral("select g.Fact_Id, g.Aantal, g.Prijs from factreg g join factuur f on f.Ident = g.Fact_Id") +
                                 where,
                      params))
        ListBedragEx = TFEditFactuur::BedragExPerFact(lines);
    FData->SetSQL(*QFact,
                  QStringLiteral("select f.*, r.Regio, case when datediff(curdate(), f.FactDate) > 90 then '3' "
                                 "when datediff(curdate(), f.FactDate) > 60 then '2' "
                                 "when datediff(curdate(), f.FactDate) > 30 then '1' else '' end Her, "
                                 "if(f.Verstuurd = 1, 'Ja', '') StrVerstuurd, if(f.Signed <> 0, 'Ja', '') StrSigned "
                                 "from factuur f left join regios r on r.Ident = f.Regio_Id") +
                      where + QStringLiteral(" order by f.FactDate desc, f.Ident desc"),
                  params);
    // The line query is opened once and then follows the list by itself. Its parameter gets no
    // value here, because the master link set in the constructor supplies it.
    if (!QReg->Active() && QFact->Active())
        FData->SetSQL(*QReg, QStringLiteral("select * from factreg where Fact_Id = :Fact_Id order by VlgNr"));
    // An invoice that no longer meets the condition, for instance one moved to a region that is
    // not selected, is not found. The result is not tested here; NavToFact looks again for that
    // reason.
    if (Ident != 0 && QFact->Active()) QFact->Locate(kFrFactIdent, Ident);
    // Called directly so that the head is also emptied when the list has no rows.
    ShowHead();
    FitList();
}

void TFrFacturen::resizeEvent(QResizeEvent* event) {
    ui::Frame::resizeEvent(event);
    FitList();
}

// Widens the list to fit its columns as long as the head keeps its room. Suppose the columns need
// 700 in all and 450 up to the amount. With 1200 available the list gets 700; with 1000 only 300
// would remain, so it gets 450; with 800 it gets 380, which leaves the head its 420.
void TFrFacturen::FitList() {
    if (!Split || SplitMoved || Split->count() != 2) return;
    // The head's three amounts side by side need about this much beside the list.
    constexpr int kHeadRoom = 420;
    const int total = Split->width() - Split->handleWidth();
    // The frame and a scroll bar are counted from the start, so that a scroll bar does not cover
    // part of the last column.
    int upToAmount = 2 * FactGrid->frameWidth() + FactGrid->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    if (!FactGrid->verticalHeader()->isHidden()) upToAmount += FactGrid->verticalHeader()->width();
    int all = upToAmount;
    const int amount = FactGrid->ColumnOfField(QStringLiteral("Bedrag"));
    for (int i = 0; i < FactGrid->ColumnCount(); ++i) {
        if (FactGrid->isColumnHidden(i)) continue;
        all += FactGrid->columnWidth(i);
        // The columns up to and including the amount count as the part that should stay visible.
        // Hidden columns are skipped above, so the width differs between history and open list.
        if (i <= amount) upToAmount += FactGrid->columnWidth(i);
    }
    const int left = total - all >= kHeadRoom ? all : std::min(upToAmount, total - kHeadRoom);
    // The list is only ever made wider here. A list that already has this width or more keeps it.
    if (left <= Split->sizes().at(0)) return;
    Split->setSizes({left, total - left});
}

// Shows one given invoice, also when the list now shows another year or is filtered by the search
// bar. Returns false, after a message, when the invoice is not in the list that results.
bool TFrFacturen::NavToFact(int Ident) {
    if (!FData) return false;
    if (History) {
        db::Query q(&FData->DBConnection);
        if (FData->SetSQL(q, QStringLiteral("select FactDate from factuur where Ident = :I"), {{QStringLiteral("I"), Ident}})) {
            // The history lists one year, so the year has to become that of the invoice before the
            // reload, or the invoice would be filtered out.
            Year = q.FieldByName(QStringLiteral("FactDate")).AsDate().year();
            const int index = cbYears->findText(QString::number(Year));
            if (index >= 0) cbYears->setCurrentIndex(index);
        }
    }
    FrSearch1->Stop();
    QFact->Close();
    Reload(Ident);
    // Reload does not tell whether it found the invoice, so it is looked up once more here for the
    // answer to the caller.
    if (QFact->Active() && QFact->Locate(kFrFactIdent, Ident)) {
        ShowHead();
        return true;
    }
    FMess->Message(kNotFound, 1);
    return false;
}

// Decides what the menus offer for the current invoice. Crediting, going to the credit and going
// to the debit exclude each other: an invoice with a Debit_Id offers the way to its debit, one
// that another invoice refers to offers the way to that credit, and one with neither can be
// credited.
void TFrFacturen::PrepareMenus() {
    // Reset before anything else, because a value left from another invoice would make the
    // deletion or navigation act on the wrong credit.
    CreditId = 0;
    const bool rows = QFact->Active() && !QFact->IsEmpty();
    const int debitId = rows ? QFact->FieldByName(QStringLiteral("Debit_Id")).AsInteger() : 0;
    // An invoice that is itself a credit is not searched for a credit of its own. If several refer
    // to this one, the lowest Ident is taken.
    if (rows && debitId == 0 && FData) {
        db::Query q(&FData->DBConnection);
        if (FData->SetSQL(q, QStringLiteral("select Ident from factuur where Debit_Id = :I order by Ident limit 1"),
                          {{QStringLiteral("I"), QFact->FieldByName(kFrFactIdent).AsInteger()}}))
            CreditId = q.FieldByName(kFrFactIdent).AsInteger();
    }
    const bool credit = rows && debitId == 0 && CreditId == 0;
    for (QAction* a : {Creditfactuurmaken1, HCreditfactuurmaken1}) a->setVisible(credit);
    for (QAction* a : {NavCredit1, HNavCredit1}) a->setVisible(CreditId != 0);
    for (QAction* a : {NavDebit1, HNavDebit1}) a->setVisible(debitId != 0);
    FactToevoegen1->setEnabled(QFact->Active());
    for (QAction* a : {FactWijzigen1, FactVerwijderen1, FactRegio1, Verstuurd1, FactUBL1, FactFormulier1, FactAfboeken1,
                       FactTerugboeken1, HFactVerwijderen1, HFactRegio1})
        a->setEnabled(rows);
    // Comes after the enabling above, since a lock may only switch the item off. Without a row the
    // empty word restores the plain caption.
    ShowReadOnly(FactWijzigen1, QStringLiteral("Factuur wijzigen"), rows ? LockWordNow() : QString());
    // Signing is asked for contract invoices.
    FactOndertekenen1->setVisible(rows && QFact->FieldByName(QStringLiteral("Product")).AsInteger() == 1);
    Verstuurd1->setChecked(rows && QFact->FieldByName(QStringLiteral("Verstuurd")).AsInteger() == 1);
}

// Asks the database for the current state instead of trusting the row in the list, which may be
// some time old. An empty word means no lock, or no invoice at all, so a caller that needs a row
// has to test for one itself.
QString TFrFacturen::LockWordNow() {
    if (!FData || !QFact->Active() || QFact->IsEmpty()) return {};
    try {
        return TFEditFactuur::LockedNow(QFact->FieldByName(kFrFactIdent).AsInteger());
    } catch (const FactuurError&) {
        // When the state cannot be read this counts as locked: the word is not empty, so the
        // change is refused rather than risked.
        return QStringLiteral("niet te lezen");
    }
}

// The caption is passed in each time because the text is built afresh; adding to the current text
// would repeat the suffix at every opening. A failed read gives "Factuur wijzigen (niet te lezen:
// alleen lezen)". The item is never enabled here, so the caller does that first.
void TFrFacturen::ShowReadOnly(QAction* Action, const QString& Caption, const QString& Word) {
    Action->setText(Word.isEmpty() ? Caption : Caption + QStringLiteral(" (") + Word + QStringLiteral(": alleen lezen)"));
    Action->setToolTip(Word.isEmpty() ? Caption : TFEditFactuur::LockedText(Word));
    if (!Word.isEmpty()) Action->setEnabled(false);
}

// Asks again at the moment of the action, because the lock may have come after the menu opened and
// a double click passes no menu. It tells the user the reason itself, so callers just stop. On an
// empty list it refuses without a message.
bool TFrFacturen::MayChange() {
    if (!QFact->Active() || QFact->IsEmpty()) return false;
    const QString word = LockWordNow();
    if (word.isEmpty()) return true;
    FMess->Message(TFEditFactuur::LockedText(word), 1);
    return false;
}

// Fills the head from the current row, or empties it when there is none. The texts are copies, so
// it has to be called again after a change to the row.
void TFrFacturen::ShowHead() {
    const bool row = QFact->Active() && !QFact->IsEmpty();
    auto text = [&](const char* column) { return row ? QFact->FieldByName(QLatin1String(column)).AsString() : QString(); };
    LNaam->setText(text("Naam"));
    LFactNum->setText(text("FactNum"));
    LDatum->setText(row ? QFact->FieldByName(QStringLiteral("FactDate")).AsDate().toString(QStringLiteral("dd-MM-yyyy")) : QString());
    LBetreft->setText(text("Omschrijving"));
    MFact->setPlainText(text("MFact"));
    MNote->setPlainText(text("MNote"));
    RefreshAmounts();
}

void TFrFacturen::RefreshAmounts() {
    // Adding up the lines resets them once more.
    const QScopedValueRollback<bool> busy(RefreshingAmounts, true);
    // Both amounts are taken from the lines now in QReg and the VAT rate from the row in QFact, so
    // the two have to belong to the same invoice.
    const db::Currency ex = TFEditFactuur::BedragEx(*QReg);
    const db::Currency in = TFEditFactuur::FactBedragIn(*QFact, *QReg);
    LBedragEx->setText(ex.FormatDutch(2));
    // VAT is shown as the difference, so the three figures always add up: 121.00 with and 100.00
    // without VAT show 21.00.
    LBTW->setText((in - ex).FormatDutch(2));
    LBedragIncl->setText(in.FormatDutch(2));
}

void TFrFacturen::FactToevoegen() {
    if (History || !QFact->Active()) return;
    // The search bar's filter would hide the new row.
    FrSearch1->Stop();
    TFEditFactuur::Instance()->Insert(*QFact, 99);
    FrSearch1->ReStart(kFrFactIdent);
    RefreshAmounts();
}

// The head is filled again after the dialog, because an edit of the same row need not change the
// position that otherwise triggers it.
void TFrFacturen::FactWijzigen() {
    if (!QFact->Active() || !MayChange()) return;
    TFEditFactuur::Instance()->Edit(*QFact);
    ShowHead();
}

// Deletes the current invoice and, if the user agrees, its credit first. CreditId comes from
// PrepareMenus. A credit outside the user's regions is named and kept, and the question about it
// is then skipped.
void TFrFacturen::FactVerwijderen() {
    if (!QFact->Active() || QFact->IsEmpty()) return;
    if (CreditId != 0 && FData) {
        // Read again: the credit may have moved meanwhile. One in a region the user lacks is
        // named and kept, as the list does not show it either.
        db::Query q(&FData->DBConnection);
        // Without the region object the condition is plain false, so a credit then counts as not
        // the user's and is kept.
        const QString mine = FObj_Regio ? FObj_Regio->GetSQL(QStringLiteral("f.Regio_Id")) : QStringLiteral("false");
        if (FData->SetSQL(q, QStringLiteral("select f.FactNum, coalesce(r.Regio, '') as Regio, ") + mine +
                                 QStringLiteral(" as Mine from factuur f left join regios r on r.Ident = f.Regio_Id where f.Ident = :I"),
                          {{QStringLiteral("I"), CreditId}}) &&
            !q.IsEmpty() && q.FieldByName(QStringLiteral("Mine")).AsInteger() == 0) {
            FMess->Message(CreditKeptText(q.FieldByName(QStringLiteral("FactNum")).AsString(),
                                          q.FieldByName(QStringLiteral("Regio")).AsString()),
                           2);
            CreditId = 0;
        }
    }
    // Only the answer 6 removes the credit as well. With another answer the credit stays and the
    // deletion of the invoice itself still goes on below.
    if (CreditId != 0 && FMess->Message(kCreditToo, 3, 1) == 6) {
        // A credit goes as a credit: the hours it released are marked for the kept invoice
        // again, in the same transaction as its deletion.
        try {
            // The credit goes first and on its own. If that fails the method stops, so the invoice
            // is not deleted after a half-finished step.
            TFEditFactuur::Instance()->RemoveFactuur(CreditId);
            CreditId = 0;
        } catch (const FactuurError& e) {
            FMess->Message(TFEditFactuur::kNotDeleted + u' ' + e.Message(), 1);
            Reload();
            return;
        }
        // Reads the list again without the credit and returns to the same invoice, since the
        // deletion below works on the current row.
        Reload();
    }
    TFEditFactuur::Instance()->Delete(*QFact, *QReg);
    ShowHead();
}

// Makes the credit and then shows it. An invoice gets one credit from here: a CreditId found when
// the menu opened ends the method with a message.
void TFrFacturen::CreditFactuur() {
    if (CreditId != 0) {
        FMess->Message(kCreditExists, 1);
        return;
    }
    if (FMess->Message(kCreditQuestion, 3, 1) != 6) return;
    if (!QFact->Active() || QFact->IsEmpty()) return;
    // Taken before the search is stopped and the list is read again, because the current row may
    // be another one after that.
    const int id = QFact->FieldByName(kFrFactIdent).AsInteger();
    FrSearch1->Stop();
    int creditId = 0;
    try {
        creditId = MakeCreditFactuur(id);
    } catch (const FactuurError& e) {
        FMess->Message(QStringLiteral("De creditfactuur is niet gemaakt. ") + e.Message(), 1);
        Reload(id);
        return;
    }
    // The credit invoice is unpaid: from the history it is shown on the open list.
    if (History && GotoFact) {
        // The history goes back to the original invoice first, so it stands there when the user
        // returns. The other list is then asked for the credit, with false for not paid.
        Reload(id);
        GotoFact(creditId, false);
        return;
    }
    Reload(creditId);
    FrSearch1->ReStart(kFrFactIdent);
    RefreshAmounts();
}

// Moves the invoice by an update that also names the region it came from. When the row was moved
// meanwhile no record matches, and the user is told instead of the other move being undone.
void TFrFacturen::FactNaarRegio() {
    if (!FData || !QFact->Active() || QFact->IsEmpty()) return;
    const int id = QFact->FieldByName(kFrFactIdent).AsInteger();
    int regio = QFact->FieldByName(QStringLiteral("Regio_Id")).AsInteger();
    TFCvsComProc proc;
    const QString naam = proc.GetRegioName(regio);
    if (!FSelectRegio) FSelectRegio = new TFSelectRegio;
    // regio goes in as the region to leave out and comes back as the chosen one. The region shown
    // is therefore read from the list again below.
    if (!FSelectRegio->SelectExcept(regio, QStringLiteral("Wijzig factuur-regio van ") + naam + QStringLiteral(" naar ...")))
        return;
    const int shown = QFact->FieldByName(QStringLiteral("Regio_Id")).AsInteger();
    const int fails = FData->FailCount();
    // From the region the list shows: one another workstation moved meanwhile stays where it went.
    if (!FData->WriteQuery(QStringLiteral("update factuur set Regio_Id = :R where Ident = :I and Regio_Id = :Shown"),
                           {{QStringLiteral("R"), regio}, {QStringLiteral("I"), id}, {QStringLiteral("Shown"), shown}}) ||
        FData->FailCount() != fails)
        FMess->Message(QStringLiteral("De factuur is niet naar de andere regio overgezet."), 1);
    else if (FData->UpdQuery->RowsAffected() == 0)
        FMess->Message(kRegioChanged, 1);
    // If the new region is outside the current selection, the invoice is no longer in the list
    // after this.
    Reload(id);
}

// Goes to an invoice in whichever list holds it. The paid mark decides: when it agrees with this
// list the row is looked up here, otherwise GotoFact hands it to the other list. From the open
// list a paid credit thus becomes GotoFact(Ident, true).
void TFrFacturen::NavTo(int Ident) {
    if (!FData) return;
    db::Query q(&FData->DBConnection);
    if (!FData->SetSQL(q, QStringLiteral("select Ident, Betaald from factuur where Ident = :I"), {{QStringLiteral("I"), Ident}})) {
        FMess->Message(kNotFound, 1);
        return;
    }
    const bool paid = q.FieldByName(QStringLiteral("Betaald")).AsInteger() == 1;
    if (paid == History) {
        // A paid invoice of another year than the one shown leaves the position as it is.
        if (QFact->Active()) QFact->Locate(kFrFactIdent, Ident);
        ShowHead();
        return;
    }
    if (GotoFact) GotoFact(Ident, paid);
}

// Depends on CreditId from the last opened menu, while NavDebit can read its target from the row
// itself.
void TFrFacturen::NavCredit() {
    if (CreditId != 0) NavTo(CreditId);
}

void TFrFacturen::NavDebit() {
    if (!QFact->Active() || QFact->IsEmpty()) return;
    const int debitId = QFact->FieldByName(QStringLiteral("Debit_Id")).AsInteger();
    if (debitId != 0) NavTo(debitId);
}

// The old mark is part of the condition, so an update that touches no record means that the mark
// was changed elsewhere. The reload afterwards shows the stored state, also after a failure.
void TFrFacturen::FactVerstuurd() {
    if (!FData || !QFact->Active() || QFact->IsEmpty()) return;
    const int id = QFact->FieldByName(kFrFactIdent).AsInteger();
    const int shown = QFact->FieldByName(QStringLiteral("Verstuurd")).AsInteger();
    const int fails = FData->FailCount();
    // The mark as the item shows it after the click, over the mark as the list read it: one set
    // or taken back on another workstation meanwhile is told, not written over.
    if (!FData->WriteQuery(QStringLiteral("update factuur set Verstuurd = :V where Ident = :I and Verstuurd = :Shown"),
                           {{QStringLiteral("V"), Verstuurd1->isChecked() ? 1 : 0},
                            {QStringLiteral("I"), id},
                            {QStringLiteral("Shown"), shown}}) ||
        FData->FailCount() != fails)
        FMess->Message(QStringLiteral("De verstuurd-markering is niet opgeslagen."), 1);
    else if (FData->UpdQuery->RowsAffected() != 1)
        FMess->Message(kSentChanged, 1);
    Reload(id);
}

void TFrFacturen::FactFormulier() {
    if (!QFact->Active() || QFact->IsEmpty()) return;
    TTagInfo info;
    // Cleared first, so that the fields not set here have a defined content.
    TFFormGen::ClearTagInfo(info);
    info.FormType = 14;
    info.SourceId = QFact->FieldByName(QStringLiteral("Client_Id")).AsInteger();
    info.Product = QFact->FieldByName(QStringLiteral("Product")).AsInteger();
    // For this form the field carries the invoice's Ident, despite its name.
    info.TrajectId = QFact->FieldByName(kFrFactIdent).AsInteger();
    FormGen().FillinForm(info);
}

// The tests run from left to right and stop at the first failure. The lock comes before the
// signature, so nobody is asked to give up a signature on an invoice that cannot be changed
// anyway. Cancelling the picker leaves the lines as they are.
void TFrFacturen::RegPrijslijst() {
    if (History || !SelectPrijsLijst || !MayChange() || !SignatureGuard()) return;
    QString oms;
    int vlgNr = 0;
    db::Currency prijs;
    if (!SelectPrijsLijst(oms, vlgNr, prijs)) return;
    if (!FEditFactReg) FEditFactReg = new TFEditFactReg;
    // A line from the price list changes a signed invoice as any other line does.
    if (FEditFactReg->InsertItem(*QReg, oms, vlgNr, prijs, RemoveSignature())) LineChanged();
    RefreshAmounts();
}

// Opens the editor for one of the two memos. Double clicks elsewhere, and those without a current
// invoice, go on to the normal handling.
bool TFrFacturen::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick && QFact->Active() && !QFact->IsEmpty()) {
        const bool fact = watched == MFact->viewport();
        if (fact || watched == MNote->viewport()) {
            // The event counts as handled when the change is refused too, as MayChange has already
            // told the reason.
            if (!MayChange()) return true;
            if (!FEditMemo) FEditMemo = new TFEditMemo;
            const int id = QFact->FieldByName(kFrFactIdent).AsInteger();
            FEditMemo->EditDSField(&DSFact, fact ? QStringLiteral("MFact") : QStringLiteral("MNote"),
                                   fact ? QStringLiteral("Omschrijving") : QStringLiteral("Factuurvoet"));
            // The list is read again whatever the editor did, so the memo shows the stored text,
            // and the Ident taken beforehand brings the same invoice back.
            Reload(id);
            return true;
        }
    }
    return ui::Frame::eventFilter(watched, event);
}

void TFrFacturen::FactOndertekenen() {
    if (!QFact->Active() || QFact->IsEmpty()) return;
    TFEditFactuur::Instance()->Sign(*QFact);
    Reload();
}

// The Ident is kept from before the dialog, because the row may have moved once the booking is
// done. The head is filled again even when nothing was booked.
void TFrFacturen::FactAfboeken() {
    if (!QFact->Active() || QFact->IsEmpty()) return;
    const int id = QFact->FieldByName(kFrFactIdent).AsInteger();
    if (!FFactAfboeken) FFactAfboeken = new TFFactAfboeken;
    // The amount with VAT, as the invoice prints it.
    if (FFactAfboeken->Afboeken(*QFact, TFEditFactuur::FactBedragIn(*QFact, *QReg))) Reload(id);
    ShowHead();
}

void TFrFacturen::FactTerugboeken() {
    if (!QFact->Active() || QFact->IsEmpty()) return;
    if (!FFactAfboeken) FFactAfboeken = new TFFactAfboeken;
    if (FFactAfboeken->Terugboeken(*QFact)) Reload();
}

// Only asks; it does not remove the signature. That happens later, together with the line, so a
// user who agrees and then cancels the line dialog still has a signed invoice. An unsigned one
// passes without a question.
bool TFrFacturen::SignatureGuard() {
    if (!QFact->Active() || QFact->IsEmpty()) return false;
    if (QFact->FieldByName(QStringLiteral("Signed")).AsInteger() == 0) return true;
    return FMess->Message(kSignedQuestion, 3, 1) == 6;
}

// Returns the step to run along with a line change, the text for when that step fails, and a
// function that gives the reason. Nothing is written by calling this method itself.
TFEditFactReg::WithLine TFrFacturen::RemoveSignature() {
    // The Ident is copied into the step, so a later move of the list cannot direct it to another
    // invoice. With 0 the step refuses.
    const int id = QFact->Active() && !QFact->IsEmpty() ? QFact->FieldByName(kFrFactIdent).AsInteger() : 0;
    // A changed invoice is no longer the one that was signed; an unsigned one is not written.
    // Inside the line's transaction, with the invoice's row locked: one that another
    // workstation sent, booked or credited meanwhile keeps its lines.
    auto word = std::make_shared<QString>();
    // Both functions share word through the shared pointer, because they run after this method has
    // returned and a local string would be gone. A lock or a failed check puts its reason there
    // and makes the step return false.
    return {[id, word] {
                if (!FData || id == 0) return false;
                try {
                    *word = TFEditFactuur::LockedNow(id);
                } catch (const FactuurError& e) {
                    *word = e.Message();
                }
                if (!word->isEmpty()) return false;
                return FData->WriteQuery(QStringLiteral("update factuur set Signed = 0, SignedBy = '', Sign = null, "
                                                        "SignDate = '2000-01-01' where Ident = :Id and Signed <> 0"),
                                         {{QStringLiteral("Id"), id}});
            },
            kNotUnsigned,
            [word] { return word->isEmpty() ? QString() : TFEditFactuur::LockedText(*word); }};
}

// Reads the list again so that its amount and its signed mark follow the changed lines, then
// returns to the line that was current.
void TFrFacturen::LineChanged() {
    if (!QFact->Active() || QFact->IsEmpty()) return;
    // Remembered before the reload, which starts the lines of the invoice anew. 0 stands for no
    // line, as after the deletion of the last one.
    const int line = QReg->Active() && !QReg->IsEmpty() ? QReg->FieldByName(kFrFactIdent).AsInteger() : 0;
    Reload(QFact->FieldByName(kFrFactIdent).AsInteger());
    if (line) QReg->Locate(kFrFactIdent, line);
}

// The dialog gets the signature step with it, so line and signature are stored together or not at
// all. The amounts are refreshed after a cancelled dialog too.
void TFrFacturen::RegToevoegen() {
    if (History || !MayChange() || !SignatureGuard()) return;
    if (!FEditFactReg) FEditFactReg = new TFEditFactReg;
    if (FEditFactReg->Insert(*QReg, RemoveSignature())) LineChanged();
    RefreshAmounts();
}

// Needs a current line besides the checks for adding one, and tests it first, so an empty invoice
// causes no message or question.
void TFrFacturen::RegWijzigen() {
    if (!QReg->Active() || QReg->IsEmpty() || !MayChange() || !SignatureGuard()) return;
    if (!FEditFactReg) FEditFactReg = new TFEditFactReg;
    if (FEditFactReg->Edit(*QReg, RemoveSignature())) LineChanged();
    RefreshAmounts();
}

void TFrFacturen::RegVerwijderen() {
    if (History || !QReg->Active() || QReg->IsEmpty() || !MayChange() || !SignatureGuard()) return;
    if (!FEditFactReg) FEditFactReg = new TFEditFactReg;
    // The signature step goes along with a deletion as well, since taking away a line changes what
    // was signed just as adding one does.
    if (FEditFactReg->Delete(*QReg, RemoveSignature())) LineChanged();
    RefreshAmounts();
}

void TFrFacturen::FactUBL() {
    if (!QFact->Active() || QFact->IsEmpty()) return;
    // Only the Ident is handed over, not the datasets of this frame as the dialogs get them.
    TFUBLFact::Instance()->Genereer(QFact->FieldByName(kFrFactIdent).AsInteger());
}
