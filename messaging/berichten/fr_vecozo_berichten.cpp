// TFrVecozoBerichten: the outbox and the inbox of the VECOZO exchange.
#include "messaging/berichten/fr_vecozo_berichten.h"

#include "core/procs/com_proc.h"
#include "core/data/data_module.h"
#include "core/ui/edit_common.h"
#include "core/ui/fr_search.h"
#include "core/ui/help.h"
#include "core/data/mess.h"
#include "core/ui/navigation.h"
#include "core/data/settings.h"
#include "messaging/obj_wmo.h"
#include "messaging/berichten/edit_bericht.h"
#include "messaging/readers/read_mess.h"
#include "messaging/readers/wmo_file.h"
#include "messaging/readers/xml_view.h"
#include "messaging/render/wmo_format_gen.h"
#include "messaging/vecozo_api.h"

#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/tab_pager.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QColor>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Runs a screen with two lists, vecozo_out for messages to send and vecozo_in for received ones,
// each a query feeding a grid with its own menu. OnInit connects the queries and loads the
// certificate, OnStart opens the lists and OnStop closes them. Bulk actions collect Ident keys
// first and find each row again by key, since the queries may be reopened or moved meanwhile.
// Sending stores the conversation ids before the call and moves the row from status 0 to 1 after
// it. The flag busy_ keeps other actions out while a long one lets events through.
const QString kFrVecozoBerichtenCR = QStringLiteral("\r");
const QString kNoCert = QStringLiteral(" (geen certificaat aanwezig)");
const QString kSendCaption = QStringLiteral("Bericht(en) versturen naar Vecozo");
const QString kDateFormat = QStringLiteral("dd-MM-yyyy hh:mm:ss");

// Indexed by the stored Status, so the order is fixed: 0 is Aangemaakt, 1 Ingediend, 6 Onderzoek.
// OutSql puts the same texts in its elt() call. A further status also means changing the array
// size and the places that count to 7.
const std::array<const char*, 7> kOutList{"Aangemaakt", "Ingediend", "Gereed", "Afgekeurd", "Fout", "Afgewezen",
                                          "Onderzoek"};
// The wording for log entries and for the status items in the outbox menu. It differs from the
// list texts only at 5 and 6, which get "Antwoord: " in front.
const std::array<const char*, 7> kOutLog{"Aangemaakt", "Ingediend",           "Gereed",
                                         "Afgekeurd",  "Fout",                "Antwoord: Afgewezen",
                                         "Antwoord: Onderzoek"};
// The inbox uses the same numbers, but 0 and 1 have another meaning here: Ontvangen and Ingelezen.
const std::array<const char*, 7> kIn{"Ontvangen", "Ingelezen", "Gereed", "Afgekeurd", "Fout", "Afgewezen",
                                     "Onderzoek"};

// A status outside 0 to 6 gives an empty text instead of reading past the array, so -1 or 7 is
// harmless.
QString FrVecozoBerichtenTextOf(const std::array<const char*, 7>& texts, int status) {
    return status >= 0 && status < 7 ? QString::fromUtf8(texts[size_t(status)]) : QString();
}

// elt() over the texts, so the list shows what the code would write.
QString EltOf(const std::array<const char*, 7>& texts) {
    // Builds 'Aangemaakt', 'Ingediend' and so on as SQL literals. The texts go in without
    // escaping, so none of them may contain an apostrophe.
    QStringList quoted;
    for (const char* t : texts) quoted << u'\'' + QString::fromUtf8(t) + u'\'';
    return quoted.join(QStringLiteral(", "));
}

// The moment 2000-01-01 00:00:00 stands for "no date", as in the details window. In date_format %i
// is the minutes and %m the month. Both places where %1 stands get the column name.
QString DateStrSql(const QString& column) {
    return QStringLiteral("case when %1 = '2000-01-01 00:00:00' then '---' else "
                          "date_format(%1, '%d-%m-%Y %H:%i:%s') end")
        .replace(QStringLiteral("%1"), column);
}

// elt() counts from 1, hence Status + 1: status 1 picks the second text, Ingediend. A number
// beyond the list gives null, which coalesce turns into an empty text. The left join keeps
// messages whose Opdr_Id matches no opdrachtgever, and Ident settles the order of rows made at the
// same moment.
QString OutSql() {
    return QStringLiteral("Select o.*, p.Naam as Opdrachtgever, ") + DateStrSql(QStringLiteral("o.Datum")) +
           QStringLiteral(" as VerzondenStr, ") + DateStrSql(QStringLiteral("o.RetourDatum")) +
           QStringLiteral(" as RetourStr, coalesce(elt(o.Status + 1, ") + EltOf(kOutList) +
           QStringLiteral("), '') as StatusStr from vecozo_out o left join opdrachtgevers p on p.Ident = o.Opdr_Id "
                          "where o.Deleted = 0 order by o.Aangemaakt desc, o.Ident desc");
}

// Built like OutSql, but with the inbox texts and ordered on Datum, the column the grid shows as
// Ontvangen.
QString InSql() {
    return QStringLiteral("Select i.*, p.Naam as Opdrachtgever, ") + DateStrSql(QStringLiteral("i.RetourDatum")) +
           QStringLiteral(" as RetourStr, coalesce(elt(i.Status + 1, ") + EltOf(kIn) +
           QStringLiteral("), '') as StatusStr from vecozo_in i left join opdrachtgevers p on p.Ident = i.Opdr_Id "
                          "where i.Deleted = 0 order by i.Datum desc, i.Ident desc");
}

// A table name cannot be a bound parameter, so it is put into the SQL as text; these two literals
// are the only values it can have.
QString Table(bool outbox) { return outbox ? QStringLiteral("vecozo_out") : QStringLiteral("vecozo_in"); }

// Without FData there is nowhere to log, and the message is dropped silently.
void FrVecozoBerichtenLogError(const char* where, const QString& what) {
    if (FData) FData->SysLog(1, QStringLiteral("<%1>: ").arg(QLatin1String(where)) + what);
}

// Made on first use and then shared, so the object that OnInit gives the certificate is the one
// VerzendBericht submits with.
TFVecozoAPI& FrVecozoBerichtenApi() {
    if (!FVecozoAPI) FVecozoAPI = new TFVecozoAPI;
    return *FVecozoAPI;
}

// One details window serves both lists; opening a row from the other list binds the same window to
// that query.
TFEditBericht& EditBericht() {
    if (!FEditBericht) FEditBericht = new TFEditBericht;
    return *FEditBericht;
}

// Without FMess the user is told nothing, so callers must not rely on this text having been seen.
void FrVecozoBerichtenError(const QString& text) {
    if (FMess) FMess->Message(text, 1);
}

}  // namespace

// Builds the screen without touching the database: the queries get their connection in OnInit and
// their SQL in OnStart. The order matters inside: the grids must exist before the cell styles,
// searches and menus that point at them, and the menu items before the loop that inserts the file
// actions among them.
TFrVecozoBerichten::TFrVecozoBerichten(QWidget* parent) : ui::Frame(parent) {
    setObjectName(QStringLiteral("TFrVecozoBerichten"));

    QOut = new db::Query(this);
    QOut->setObjectName(QStringLiteral("QOut"));
    // The list joins a second table, so the table and key for writing back are named. SetStatus
    // saves its changes through this query.
    QOut->SetUpdateTable(QStringLiteral("vecozo_out"));
    QOut->SetKeyFields(QStringLiteral("Ident"));
    QIn = new db::Query(this);
    QIn->setObjectName(QStringLiteral("QIn"));
    QIn->SetUpdateTable(QStringLiteral("vecozo_in"));
    QIn->SetKeyFields(QStringLiteral("Ident"));
    DSOut.SetDataSet(QOut);
    DSIn.SetDataSet(QIn);

    // Top bar: the last fetch, the busy indicator, the fetch button and help.
    LOntvangen = new QLabel(this);
    LOntvangen->setObjectName(QStringLiteral("LOntvangen"));
    WaitSymbol = new QLabel(QStringLiteral("Een ogenblik geduld..."), this);
    WaitSymbol->setObjectName(QStringLiteral("WaitSymbol"));
    WaitSymbol->hide();
    BOntvangen = new QPushButton(QStringLiteral("Vecozo berichten ophalen"), this);
    BOntvangen->setObjectName(QStringLiteral("BOntvangen"));
    // Stays hidden until OnInit has found a certificate.
    BOntvangen->hide();
    connect(BOntvangen, &QPushButton::clicked, this, [this] { BOntvangenClick(); });
    BHelp = new QToolButton(this);
    BHelp->setObjectName(QStringLiteral("BHelp"));
    BHelp->setText(QStringLiteral("?"));
    BHelp->setToolTip(QStringLiteral("Help informatie"));
    connect(BHelp, &QToolButton::clicked, this, &TFrVecozoBerichten::BHelpClick);

    PageControl = new ui::TabPager(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    TSVerzenden = new QWidget;
    TSVerzenden->setObjectName(QStringLiteral("TSVerzenden"));
    TSOntvangen = new QWidget;
    TSOntvangen->setObjectName(QStringLiteral("TSOntvangen"));
    PageControl->AddPage(TSVerzenden, QStringLiteral("Verzenden"));
    PageControl->AddPage(TSOntvangen, QStringLiteral("Ontvangen"));

    const QString hint = QStringLiteral("Selecteer een groep met Shift+Ctrl");
    // The search frame comes in as a reference to the member pointer, so FrSearchOut or FrSearchIn
    // is set here while the grid is the return value. Both are children of the page, which owns
    // them.
    auto makeGrid = [&](QWidget* page, db::DataSource* ds, TFrSearch*& search, const char* name) {
        search = new TFrSearch(page);
        auto* grid = new ui::DBGrid(page);
        grid->setObjectName(QString::fromLatin1(name));
        grid->SetDataSource(ds);
        grid->SetMultiSelect(true);
        grid->setSelectionBehavior(QAbstractItemView::SelectRows);
        grid->setToolTip(hint);
        auto* layout = new QVBoxLayout(page);
        layout->addWidget(search);
        layout->addWidget(grid, 1);
        return grid;
    };
    OutGrid = makeGrid(TSVerzenden, &DSOut, FrSearchOut, "OutGrid");
    FrSearchOut->setObjectName(QStringLiteral("FrSearchOut"));
    InGrid = makeGrid(TSOntvangen, &DSIn, FrSearchIn, "InGrid");
    FrSearchIn->setObjectName(QStringLiteral("FrSearchIn"));

    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    // The pattern for the grid columns writes the month as mm and the minutes as nn, unlike the Qt
    // pattern in kDateFormat, so the two strings cannot be exchanged.
    const QString shown = QStringLiteral("dd-mm-yyyy hh:nn:ss");
    OutGrid->AddColumn(QStringLiteral("Status"), QStringLiteral("Status"), 20);
    OutGrid->AddColumn(QStringLiteral("StatusStr"), QStringLiteral("Status"), 90);
    OutGrid->AddColumn(QStringLiteral("Ident"), QStringLiteral("Ref. nr."), 60, right);
    OutGrid->AddColumn(QStringLiteral("Aangemaakt"), QStringLiteral("Aangemaakt"), 150, {}, shown);
    OutGrid->AddColumn(QStringLiteral("VerzondenStr"), QStringLiteral("Verzonden"), 150);
    OutGrid->AddColumn(QStringLiteral("RetourStr"), QStringLiteral("Retourdatum"), 150);
    OutGrid->AddColumn(QStringLiteral("Naam"), QStringLiteral("Bericht"), 260);
    OutGrid->AddColumn(QStringLiteral("Opdrachtgever"), QStringLiteral("Opdrachtgever"), 160);
    // Column 0 holds the raw status number; the user sees StatusStr instead, under the same
    // heading. The index is right only while Status is added first.
    OutGrid->setColumnHidden(0, true);

    InGrid->AddColumn(QStringLiteral("Status"), QStringLiteral("Status"), 20);
    InGrid->AddColumn(QStringLiteral("StatusStr"), QStringLiteral("Status"), 90);
    InGrid->AddColumn(QStringLiteral("Ident"), QStringLiteral("Ref. nr."), 60, right);
    InGrid->AddColumn(QStringLiteral("Datum"), QStringLiteral("Ontvangen"), 150, {}, shown);
    InGrid->AddColumn(QStringLiteral("RetourStr"), QStringLiteral("Retourdatum"), 150);
    InGrid->AddColumn(QStringLiteral("Naam"), QStringLiteral("Bericht"), 260);
    InGrid->AddColumn(QStringLiteral("Opdrachtgever"), QStringLiteral("Opdrachtgever"), 160);
    InGrid->setColumnHidden(0, true);

    // The column is looked up after the columns have been added. The callback keeps grid, outbox
    // and the index by value, because it runs long after this loop has ended.
    for (bool outbox : {true, false}) {
        ui::DBGrid* grid = &Grid(outbox);
        const int statusColumn = grid->ColumnOfField(QStringLiteral("StatusStr"));
        grid->SetCellStyle([grid, outbox, statusColumn](int row, int column, ui::CellStyle& style) {
            if (column != statusColumn) return;
            const QColor c = StatusColour(outbox, grid->Value(row, QStringLiteral("Status")).toInt());
            // An invalid colour means the status has none, and the cell keeps the background the
            // grid gave it.
            if (c.isValid()) style.background = c;
        });
    }
    FrSearchOut->AttachGrid(OutGrid);
    FrSearchIn->AttachGrid(InGrid);

    // Outbox menu.
    PopupOut = new QMenu(this);
    PopupOut->setObjectName(QStringLiteral("PopupOut"));
    BerichtenversturennaarVecozo1 =
        PopupOut->addAction(kSendCaption, this, [this] { BerichtenversturennaarVecozo1Click(); });
    BerichtenversturennaarVecozo1->setObjectName(QStringLiteral("BerichtenversturennaarVecozo1"));
    Berichtgegevensbekijken1 =
        PopupOut->addAction(QStringLiteral("Berichtgegevens bekijken"), this, [this] { BerichtgegevensBekijken(true); });
    Berichtgegevensbekijken1->setObjectName(QStringLiteral("Berichtgegevensbekijken1"));
    Berichtverwijderen1 =
        PopupOut->addAction(QStringLiteral("Bericht(en) verwijderen"), this, [this] { BerichtenVerwijderen(true); });
    Berichtverwijderen1->setObjectName(QStringLiteral("Berichtverwijderen1"));
    PopupOut->addSeparator();
    HandmatigeActies1 = PopupOut->addMenu(QStringLiteral("Handmatige acties"));
    HandmatigeActies1->setObjectName(QStringLiteral("HandmatigeActies1"));
    HandmatigeActies1->addAction(QStringLiteral("Berichtbestand vertonen"), this,
                                 [this] { TFWMOBericht_FormatGen::Instance()->Print(this); })
        ->setObjectName(QStringLiteral("Berichtbestandvertonen1"));
    Berichtbestandaanmaken1 = HandmatigeActies1->addAction(QStringLiteral("Berichtbestand(en) aanmaken"), this,
                                                           [this] { BerichtbestandAanmaken1Click(); });
    Berichtbestandaanmaken1->setObjectName(QStringLiteral("Berichtbestandaanmaken1"));
    HandmatigeActies1->addSeparator();
    auto* outGroup = new QActionGroup(this);
    // The menu order differs from the numbers, so each action is stored under its status: the
    // third item is status 6 and lands in OutStatusItems[6]. PrepareOutMenu relies on that index
    // when it ticks or hides items.
    for (int status : {0, 1, 6, 5, 2, 4, 3}) {
        QAction* a = HandmatigeActies1->addAction(OutLogText(status), this, [this, status] { SetStatus(true, status); });
        a->setObjectName(QStringLiteral("OutStatus%1").arg(status));
        a->setCheckable(true);
        outGroup->addAction(a);
        OutStatusItems[size_t(status)] = a;
    }
    PopupOut->addSeparator();
    Navigeer1 = PopupOut->addAction(QStringLiteral("Navigeer naar het cliëntdossier"), this,
                                    [this] { NavigeerNaarDossier(true); });
    Navigeer1->setObjectName(QStringLiteral("Navigeer1"));
    Vernieuwen1 = PopupOut->addAction(QStringLiteral("Vernieuwen"), this, &TFrVecozoBerichten::Vernieuwen1Click);
    Vernieuwen1->setObjectName(QStringLiteral("Vernieuwen1"));
    // Ticks and visible items depend on the current row, so they are worked out each time the menu
    // opens.
    connect(PopupOut, &QMenu::aboutToShow, this, &TFrVecozoBerichten::PrepareOutMenu);

    // Inbox menu.
    PopupIn = new QMenu(this);
    PopupIn->setObjectName(QStringLiteral("PopupIn"));
    Berichtgegevensbekijken2 =
        PopupIn->addAction(QStringLiteral("Berichtgegevens bekijken"), this, [this] { BerichtgegevensBekijken(false); });
    Berichtgegevensbekijken2->setObjectName(QStringLiteral("Berichtgegevensbekijken2"));
    BerichtInlezen2 = PopupIn->addAction(QStringLiteral("Bericht inlezen in orvat"), this, [this] { BerichtInlezenClick(); });
    BerichtInlezen2->setObjectName(QStringLiteral("BerichtInlezen2"));
    Berichtverwijderen2 =
        PopupIn->addAction(QStringLiteral("Bericht(en) verwijderen"), this, [this] { BerichtenVerwijderen(false); });
    Berichtverwijderen2->setObjectName(QStringLiteral("Berichtverwijderen2"));
    PopupIn->addSeparator();
    HandmatigeActies2 = PopupIn->addMenu(QStringLiteral("Handmatige acties"));
    HandmatigeActies2->setObjectName(QStringLiteral("HandmatigeActies2"));
    HandmatigeActies2->addAction(QStringLiteral("Berichtbestand vertonen"), this,
                                 [this] { TFWMOBericht_FormatGen::Instance()->Print(this); })
        ->setObjectName(QStringLiteral("Berichtbestandvertonen2"));
    Berichtbestandaanmaken2 = HandmatigeActies2->addAction(QStringLiteral("Berichtbestand(en) aanmaken"), this,
                                                           [this] { Berichtbestandaanmaken2Click(); });
    Berichtbestandaanmaken2->setObjectName(QStringLiteral("Berichtbestandaanmaken2"));
    HandmatigeActies2->addSeparator();
    auto* inGroup = new QActionGroup(this);
    // A received message can be set by hand to 0 or 2 only; the other inbox statuses get no item
    // here.
    InOntvangen = HandmatigeActies2->addAction(QStringLiteral("Ontvangen"), this, [this] { SetStatus(false, 0); });
    InOntvangen->setObjectName(QStringLiteral("InOntvangen"));
    InGereed = HandmatigeActies2->addAction(QStringLiteral("Gereed"), this, [this] { SetStatus(false, 2); });
    InGereed->setObjectName(QStringLiteral("InGereed"));
    for (QAction* a : {InOntvangen, InGereed}) {
        a->setCheckable(true);
        inGroup->addAction(a);
    }
    PopupIn->addSeparator();
    Navigeer2 = PopupIn->addAction(QStringLiteral("Navigeer naar het cliëntdossier"), this,
                                   [this] { NavigeerNaarDossier(false); });
    Navigeer2->setObjectName(QStringLiteral("Navigeer2"));
    Vernieuwen2 = PopupIn->addAction(QStringLiteral("Vernieuwen"), this, &TFrVecozoBerichten::Vernieuwen1Click);
    Vernieuwen2->setObjectName(QStringLiteral("Vernieuwen2"));
    connect(PopupIn, &QMenu::aboutToShow, this, &TFrVecozoBerichten::PrepareInMenu);

    // Message files picked by the user: read in, or shown as the XML they hold.
    for (auto [menu, before, n] : {std::tuple{HandmatigeActies1, Berichtbestandaanmaken1, 1},
                                   std::tuple{HandmatigeActies2, Berichtbestandaanmaken2, 2}}) {
        auto* inlezen = new QAction(QStringLiteral("Berichtbestand(en) inlezen"), menu);
        inlezen->setObjectName(QStringLiteral("Berichtbestandeninlezen%1").arg(n));
        // Both lists are reopened after reading in, whichever of the two menus the action was
        // chosen from.
        connect(inlezen, &QAction::triggered, this, [this] {
            TFWMOBericht_ReadMess::Instance()->ReadIn();
            Vernieuwen1Click();
        });
        auto* xmlTonen = new QAction(QStringLiteral("XML-bestand vertonen"), menu);
        xmlTonen->setObjectName(QStringLiteral("XMLbestandvertonen%1").arg(n));
        connect(xmlTonen, &QAction::triggered, this, [] {
            if (!FInfo) FInfo = new TFInfo;
            FInfo->ShowXML();
        });
        // Reading in comes first, the viewer next to the other showing item.
        menu->insertAction(menu->actions().value(0), inlezen);
        // The submenu now starts with inlezen, Berichtbestand vertonen, XML-bestand vertonen and
        // Berichtbestand(en) aanmaken, in that order.
        menu->insertAction(before, xmlTonen);
        // These two actions are local and not members, so SetBusy cannot reach them. Their state
        // is set when the submenu opens instead.
        connect(menu, &QMenu::aboutToShow, this, [this, inlezen, xmlTonen] {
            inlezen->setEnabled(!busy_);
            xmlTonen->setEnabled(!busy_);
        });
    }
    for (auto [grid, menu] : {std::pair{OutGrid, PopupOut}, std::pair{InGrid, PopupIn}}) {
        grid->setContextMenuPolicy(Qt::CustomContextMenu);
        // For a scroll area such as the grid the signal gives a position within the viewport, so
        // the viewport and not the grid maps it to the screen; otherwise the menu would be off by
        // the size of the headers.
        connect(grid, &QWidget::customContextMenuRequested, this,
                [grid, menu](const QPoint& pos) { menu->popup(grid->viewport()->mapToGlobal(pos)); });
    }
    // A double click does not pass through the menu, so disabled actions do not stop it and busy_
    // is tested here.
    connect(OutGrid, &ui::DBGrid::rowDoubleClicked, this, [this](int) {
        if (!busy_) BerichtgegevensBekijken(true);
    });
    connect(InGrid, &ui::DBGrid::rowDoubleClicked, this, [this](int) {
        if (!busy_) BerichtgegevensBekijken(false);
    });

    // Kept as a replaceable function. An empty result means the user cancelled, and
    // BerichtbestandAanmaken then stops.
    ChooseFolder = [this] {
        return QFileDialog::getExistingDirectory(this, QStringLiteral("Map voor de berichtbestanden"),
                                                 ui::DocumentsFolder(), QFileDialog::ShowDirsOnly);
    };

    NavToDossier = [](int ClientId, int Product) {
        if (nav::ToDossier) nav::ToDossier(ClientId, Product);
    };

    auto* top = new QHBoxLayout;
    top->addWidget(LOntvangen);
    top->addStretch();
    top->addWidget(WaitSymbol);
    top->addWidget(BOntvangen);
    top->addWidget(BHelp);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(top);
    layout->addWidget(PageControl, 1);
}

QString TFrVecozoBerichten::OutListText(int Status) { return FrVecozoBerichtenTextOf(kOutList, Status); }
QString TFrVecozoBerichten::OutLogText(int Status) { return FrVecozoBerichtenTextOf(kOutLog, Status); }
QString TFrVecozoBerichten::InText(int Status) { return FrVecozoBerichtenTextOf(kIn, Status); }

// Blue marks status 1 in the outbox but 0 in the inbox, so that test comes before the shared
// switch. The counterparts, 0 in the outbox and 1 in the inbox, reach the default and give an
// invalid colour, as does any unknown number.
QColor TFrVecozoBerichten::StatusColour(bool Outbox, int Status) {
    if (Status == (Outbox ? 1 : 0)) return QColor(0x71, 0xBB, 0xF2);
    switch (Status) {
        case 2:
            return QColor(0x63, 0xC7, 0xB0);
        case 3:
        case 4:
        case 5:
            return QColor(0xFF, 0x9B, 0x9B);
        case 6:
            return QColor(0x3D, 0xA2, 0xED);
        default:
            return {};
    }
}

// Puts a message in the outbox; nothing is sent until the user does so from the list. Status and
// Conv_Id are left to the defaults of the table, and VerzendBericht sends a new row only when
// these read 0 and an empty text. False without FData or when the insert fails.
bool TFrVecozoBerichten::SetBericht(const QString& PayLoad, const QString& BerichtType, const QString& Naam,
                                    int ClientId, int IndId, int OpdrId) {
    if (!FData) return false;
    db::Query q;
    q.SetConnection(&FData->DBConnection);
    return FData->ExecSQL(
        q,
        QStringLiteral("INSERT INTO vecozo_out (PayLoad, BerichtType, Naam, Client_Id, Ind_Id, Opdr_Id, Aangemaakt, "
                       "Log, RetourBericht, BerichtId) VALUES (:PayLoad, :BerichtType, :Naam, :Client_Id, :Ind_Id, "
                       ":Opdr_Id, :Aangemaakt, '', '', :BerichtId)"),
        {{QStringLiteral("PayLoad"), PayLoad},
         {QStringLiteral("BerichtId"), wmofile::IdentityOf(PayLoad)},
         {QStringLiteral("BerichtType"), BerichtType},
         {QStringLiteral("Naam"), Naam},
         {QStringLiteral("Client_Id"), ClientId},
         {QStringLiteral("Ind_Id"), IndId},
         {QStringLiteral("Opdr_Id"), OpdrId},
         {QStringLiteral("Aangemaakt"), QDateTime::currentDateTime()}});
}

// Has to run before OnStart, which opens the queries on the connection set here. The certificate
// is loaded first and then asked for; the answer stays in certAvailable_, which SetBusy and
// SetLabel use later.
void TFrVecozoBerichten::OnInit() {
    if (FData) {
        QOut->SetConnection(&FData->DBConnection);
        QIn->SetConnection(&FData->DBConnection);
    }
    PageControl->SetCurrentPage(TSVerzenden);
    FrVecozoBerichtenApi().Init(FSettings ? FSettings->VecozoCert() : QString());
    certAvailable_ = FrVecozoBerichtenApi().CertAvailable();
    BerichtenversturennaarVecozo1->setText(certAvailable_ ? kSendCaption : kSendCaption + kNoCert);
    BerichtenversturennaarVecozo1->setEnabled(certAvailable_);
    BOntvangen->setVisible(certAvailable_);
}

void TFrVecozoBerichten::OnStart() {
    OpenOutList();
    OpenInList();
    SetLabel();
}

// The details window goes first, because its DS may still point at one of the queries closed
// below. Closing them is also the signal for a running send or export loop, which tests Active()
// after each round of events.
void TFrVecozoBerichten::OnStop() {
    if (FEditBericht) FEditBericht->Stop();
    FrSearchOut->Stop();
    FrSearchIn->Stop();
    QOut->Close();
    QIn->Close();
}

// The badge is counted again each time the list is opened, so the number on the tab keeps up with
// the rows.
void TFrVecozoBerichten::OpenOutList() {
    if (!FData) return;
    FData->SetSQL(*QOut, OutSql());
    SetBadge(true);
}

void TFrVecozoBerichten::OpenInList() {
    if (!FData) return;
    FData->SetSQL(*QIn, InSql());
    SetBadge(false);
}

// Reopening loses the current row, so its Ident is remembered and located afterwards. The search
// is stopped before the query changes and restarted after it. With a closed or empty list there is
// no id and the locate is skipped.
void TFrVecozoBerichten::RefreshOut() {
    FrSearchOut->Stop();
    const QVariant id = QOut->Active() && !QOut->IsEmpty() ? QOut->FieldByName(QStringLiteral("Ident")).Value() : QVariant();
    OpenOutList();
    if (id.isValid()) QOut->Locate(QStringLiteral("Ident"), id);
    FrSearchOut->ReStart(QStringLiteral("Ident"));
}

void TFrVecozoBerichten::RefreshIn() {
    FrSearchIn->Stop();
    const QVariant id = QIn->Active() && !QIn->IsEmpty() ? QIn->FieldByName(QStringLiteral("Ident")).Value() : QVariant();
    OpenInList();
    if (id.isValid()) QIn->Locate(QStringLiteral("Ident"), id);
    FrSearchIn->ReStart(QStringLiteral("Ident"));
}

// Reopening a list during a send or export would move the query under the loop that walks it,
// hence the test. The send action itself calls RefreshOut directly, because busy_ is still set at
// that point.
void TFrVecozoBerichten::Vernieuwen1Click() {
    if (busy_) return;
    RefreshOut();
    RefreshIn();
}

// Counts in the database instead of in the grid: rows still at status 0, so not yet sent in the
// outbox and only received in the inbox. A failed query shows as 0.
void TFrVecozoBerichten::SetBadge(bool Outbox) {
    int count = 0;
    if (FData) {
        db::Query q;
        q.SetConnection(&FData->DBConnection);
        if (FData->SetSQL(q, QStringLiteral("select count(*) as n from %1 where Status = 0 and Deleted = 0").arg(Table(Outbox))))
            count = q.FieldByName(QStringLiteral("n")).AsInteger();
    }
    PageControl->SetBadge(Outbox ? TSVerzenden : TSOntvangen, count);
}

// Uses certAvailable_, so it belongs after OnInit. Without a valid date only the caption remains,
// followed by the note when there is no certificate.
void TFrVecozoBerichten::SetLabel() {
    const QDateTime last = FSettings ? FSettings->VecozoBericht() : QDateTime();
    LOntvangen->setText(QStringLiteral("Berichten opgehaald: ") + (last.isValid() ? last.toString(kDateFormat) : QString()) +
                        (certAvailable_ ? QString() : kNoCert));
}

void TFrVecozoBerichten::BHelpClick() {
    if (FHelp) FHelp->ShowHelp(QStringLiteral("Zelt:_WMO_-_Jeugdzorg/i-standaard_berichten"));
}

// Returns Ident keys and not row numbers, so they stay right when the query is reopened. Two or
// more selected rows give all their keys; with one or none selected it is the query's current row.
// A closed or empty query gives an empty list.
QList<int> TFrVecozoBerichten::Selection(bool Outbox) const {
    QList<int> keys;
    const db::Query& q = Q(Outbox);
    if (!q.Active() || q.IsEmpty()) return keys;
    const ui::DBGrid& grid = Grid(Outbox);
    if (grid.SelectedRows().size() > 1) {
        for (const QVariant& v : grid.SelectedValues(QStringLiteral("Ident"))) keys << v.toInt();
    } else {
        keys << q.FieldByName(QStringLiteral("Ident")).AsInteger();
    }
    return keys;
}

void TFrVecozoBerichten::ClearSelection(bool Outbox) { Grid(Outbox).clearSelection(); }

// Does not count nested calls: the first SetBusy(false) frees everything. Sending comes back only
// when there is a certificate, so releasing the screen cannot enable what OnInit had switched off.
void TFrVecozoBerichten::SetBusy(bool on) {
    busy_ = on;
    for (QAction* a : {Berichtgegevensbekijken1, Berichtverwijderen1, Berichtbestandaanmaken1, Navigeer1, Vernieuwen1,
                       BerichtInlezen2, Berichtgegevensbekijken2, Berichtverwijderen2, Berichtbestandaanmaken2,
                       InOntvangen, InGereed, Navigeer2, Vernieuwen2})
        a->setEnabled(!on);
    for (QAction* a : OutStatusItems) a->setEnabled(!on);
    BerichtenversturennaarVecozo1->setEnabled(!on && certAvailable_);
    BOntvangen->setEnabled(!on);
}

void TFrVecozoBerichten::ShowWait(bool on) {
    WaitSymbol->setVisible(on);
    // Gives the label a chance to be painted before the work blocks the window. User input is left
    // out, so no click can get in between.
    if (on) QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TFrVecozoBerichten::PrepareOutMenu() {
    const bool rows = QOut->Active() && !QOut->IsEmpty();
    // Without a row the status becomes -1, which matches no item, so the loop below unticks them
    // all.
    const int status = rows ? QOut->FieldByName(QStringLiteral("Status")).AsInteger() : -1;
    const QString type = rows ? QOut->FieldByName(QStringLiteral("BerichtType")).AsString() : QString();
    for (int s = 0; s < 7; ++s) OutStatusItems[size_t(s)]->setChecked(s == status);
    // Statuses 5 and 6 are answers and are offered only for these four message types; for any
    // other type the menu shows the remaining five.
    const bool answer = QStringList{"WMO315", "JW315", "WMO317", "JW317"}.contains(type);
    OutStatusItems[5]->setVisible(answer);
    OutStatusItems[6]->setVisible(answer);
    Navigeer1->setVisible(rows && QOut->FieldByName(QStringLiteral("Client_Id")).AsInteger() > 0);
}

// With no rows, navigating and reading in are both hidden. Reading in also needs a BerichtType
// that IsToewijzing accepts, and navigating a Client_Id above 0.
void TFrVecozoBerichten::PrepareInMenu() {
    const bool rows = QIn->Active() && !QIn->IsEmpty();
    const int status = rows ? QIn->FieldByName(QStringLiteral("Status")).AsInteger() : -1;
    InOntvangen->setChecked(status == 0);
    InGereed->setChecked(status == 2);
    Navigeer2->setVisible(rows && QIn->FieldByName(QStringLiteral("Client_Id")).AsInteger() > 0);
    BerichtInlezen2->setVisible(rows && IsToewijzing(QIn->FieldByName(QStringLiteral("BerichtType")).AsString()));
}

// ---- Sending ----

bool TFrVecozoBerichten::BerichtenversturennaarVecozo1Click() {
    // False means only that another action is still running. True does not say that anything was
    // sent: an empty list and a refused message also end in true.
    if (busy_) return false;
    if (!QOut->Active() || QOut->IsEmpty()) return true;
    SetBusy(true);
    ShowWait(true);
    try {
        // The keys are collected before the first send, because VerzendBericht reloads the query
        // after each message.
        const QList<int> keys = Selection(true);
        if (keys.size() > 1) {
            for (int key : keys) {
                // User input is let through here, so the window stays alive between messages.
                // SetBusy has already disabled the actions that would disturb the loop.
                QApplication::processEvents();
                // The window may have been closed meanwhile: its list is gone.
                if (!QOut->Active() || !QOut->Locate(QStringLiteral("Ident"), key)) break;
                // The first failure ends the batch, so one broken connection does not bring up the
                // same error for every message that is left.
                if (!VerzendBericht(*QOut)) break;
            }
        } else {
            VerzendBericht(*QOut);
        }
        // A query closed by OnStop during the loop must stay closed; RefreshOut would open it
        // again behind a screen that has stopped.
        if (QOut->Active()) {
            ClearSelection(true);
            RefreshOut();
        }
    } catch (const std::exception& e) {
        FrVecozoBerichtenLogError("TFrVecozoBerichten.BerichtenversturennaarVecozo1Click", QString::fromUtf8(e.what()));
    }
    // Stands after the try block, so the screen is released after a caught exception too.
    ShowWait(false);
    SetBusy(false);
    return true;
}

// Sends the current row of Q and tells the batch whether to go on. The order is fixed: check
// status, payload and type, store the ids, submit, then record the outcome. A result of false does
// not mean that nothing was sent: the outcome may be unknown, or the status could not be saved.
bool TFrVecozoBerichten::VerzendBericht(db::Query& Q) {
    try {
        const QString ident = Q.FieldByName(QStringLiteral("Ident")).AsString();
        if (Q.FieldByName(QStringLiteral("Status")).AsInteger() != 0) {
            FrVecozoBerichtenError(QStringLiteral("Het bericht met ref.nr.: ") + ident +
                  QStringLiteral(" is al verzonden. Dit kan niet nogmaals verzonden worden!"));
            // True, so one message that was sent before does not hold up the rest of the
            // selection.
            return true;
        }
        // This text promises that nothing was sent, so it is used only where that is certain: an
        // unknown type, ids that could not be stored, and a definite refusal. The unknown outcome
        // has a text of its own.
        const QString notSent = QStringLiteral("Er is een fout opgetreden bij het verzenden van bericht met ref.nr.: ") +
                                ident +
                                QStringLiteral(" naar Vecozo. Er is geen bericht verzonden! Probeer het later nog een keer.");
        const QString payload = Q.FieldByName(QStringLiteral("PayLoad")).AsString();
        if (payload.isEmpty()) {
            FrVecozoBerichtenError(QStringLiteral("Er is een fout opgetreden bij het verzenden van het bericht met ref.nr.: ") + ident +
                  QStringLiteral(" naar Vecozo. Er is geen bericht verzonden. Probeer het later nog een keer."));
            return false;
        }
        const QString subtype = Q.FieldByName(QStringLiteral("BerichtType")).AsString();
        // Only the prefix counts: WMO315 gives WMO and JW315 gives JW.
        const QString family = subtype.startsWith(QStringLiteral("WMO")) ? QStringLiteral("WMO")
                               : subtype.startsWith(QStringLiteral("JW")) ? QStringLiteral("JW")
                                                                          : QString();
        if (family.isEmpty()) {
            // Only the writers' subtypes are submitted; anything else would be misrouted.
            FrVecozoBerichtenLogError("TFrVecozoBerichten.VerzendBericht", QStringLiteral("onbekend berichttype: ") + subtype);
            FrVecozoBerichtenError(notSent);
            return false;
        }
        // The ids are stored before the call: after an unknown outcome the retry sends the same
        // message under the same ids, never a second copy under new ones.
        const int key = Q.FieldByName(QStringLiteral("Ident")).AsInteger();
        QString conv = Q.FieldByName(QStringLiteral("Conv_Id")).AsString().trimmed();
        QString trace = Q.FieldByName(QStringLiteral("Traceer_Id")).AsString().trimmed();
        // Remembers that this call made the ids, because only then may a refusal clear them again.
        // Ids left by an earlier attempt must stay: that attempt may have arrived.
        const bool fresh = conv.isEmpty();
        if (fresh) {
            conv = TFCvsComProc::GetGuid();
            trace = conv;
            db::Query claim(&FData->DBConnection);
            // This update claims the row. When two workstations send the same message, the first
            // changes one row; the second finds Conv_Id filled or the status changed, changes none
            // and stops before the call.
            if (!FData->ExecSQL(claim,
                                QStringLiteral("update vecozo_out set Conv_Id = :C, Traceer_Id = :T where Ident = :I "
                                               "and Status = 0 and Conv_Id = ''"),
                                {{QStringLiteral("C"), conv}, {QStringLiteral("T"), trace}, {QStringLiteral("I"), key}}) ||
                claim.RowsAffected() != 1) {
                FrVecozoBerichtenError(notSent);
                // Reloads the row, so ids or a status stored from elsewhere become visible and the
                // next attempt works with those.
                FData->RefreshLocate(Q, QStringLiteral("Ident"));
                return false;
            }
        }
        // A row that has a conversation id but no trace id gets the same value for both, just as a
        // fresh one does.
        if (trace.isEmpty()) trace = conv;
        const QString gemCode = TFCvsComProc::GetOpdrCode(Q.FieldByName(QStringLiteral("Opdr_Id")).AsInteger());
        QString why;
        // Two outcomes are handled separately below, NietVerzonden and Onbekend; whatever else
        // comes back is treated as submitted.
        const TFVecozoAPI::TIndienUitkomst outcome =
            FrVecozoBerichtenApi().Indienen(conv, trace, QString(), payload, gemCode, family, subtype, &why);
        // Taken after the call, so the log and Datum hold the time of the outcome, not of the
        // click.
        const QDateTime now = QDateTime::currentDateTime();
        if (outcome == TFVecozoAPI::TIndienUitkomst::NietVerzonden) {
            // Refused for certain: a later attempt starts afresh.
            if (fresh)
                FData->WriteQuery(QStringLiteral("update vecozo_out set Conv_Id = '', Traceer_Id = '' where Ident = :I "
                                                 "and Status = 0 and Conv_Id = :C"),
                                  {{QStringLiteral("I"), key}, {QStringLiteral("C"), conv}});
            // Here the reason from the API is added; why is filled by Indienen through the pointer
            // passed above.
            FrVecozoBerichtenError(notSent + kFrVecozoBerichtenCR + QStringLiteral("Oorzaak: ") + why);
            FData->RefreshLocate(Q, QStringLiteral("Ident"));
            return false;
        }
        if (outcome == TFVecozoAPI::TIndienUitkomst::Onbekend) {
            const QString entry = QStringLiteral("Datum: ") + now.toString(kDateFormat) + kFrVecozoBerichtenCR +
                                  QStringLiteral("Conversatie id.: ") + conv + kFrVecozoBerichtenCR + QStringLiteral("Bericht: ") +
                                  subtype + kFrVecozoBerichtenCR + QStringLiteral("Verzending niet bevestigd: ") + why + kFrVecozoBerichtenCR + kFrVecozoBerichtenCR;
            // New entries go on top of the old log. Without coalesce a null log would make the
            // whole concat null and lose the entry. Status stays 0 and the ids stay stored, which
            // is what makes the repeat possible.
            FData->WriteQuery(QStringLiteral("update vecozo_out set Log = concat(:E, coalesce(Log, '')) where Ident = :I"),
                              {{QStringLiteral("E"), entry}, {QStringLiteral("I"), key}});
            FrVecozoBerichtenError(QStringLiteral("Het is nog niet bekend of Vecozo het bericht met ref.nr.: ") + ident +
                  QStringLiteral(" heeft ontvangen (conversatie id.: ") + conv + QStringLiteral(").") + kFrVecozoBerichtenCR +
                  QStringLiteral("Controleer op de Vecozo-website of het bericht is aangekomen. Verstuur je het "
                                 "opnieuw, dan gaat hetzelfde bericht met dezelfde kenmerken, zodat er geen tweede "
                                 "bericht ontstaat."));
            FData->RefreshLocate(Q, QStringLiteral("Ident"));
            return false;
        }
        // Lines end in a bare return and the entry in two, which leaves an empty line between
        // entries; the details window turns these returns into line breaks.
        const QString entry = QStringLiteral("Datum: ") + now.toString(kDateFormat) + kFrVecozoBerichtenCR +
                              QStringLiteral("Conversatie id.: ") + conv + kFrVecozoBerichtenCR + QStringLiteral("Traceer id.: ") + trace +
                              kFrVecozoBerichtenCR + QStringLiteral("Bericht: ") + subtype + kFrVecozoBerichtenCR +
                              QStringLiteral("Bericht Status: Ingediend") + kFrVecozoBerichtenCR + kFrVecozoBerichtenCR;
        // Date, status and log entry go in one statement, so the row cannot get the new status
        // without its entry. The test on Status = 0 leaves a row alone that was changed during the
        // call.
        if (!FData->WriteQuery(QStringLiteral("update vecozo_out set Datum = :D, Status = 1, Log = concat(:E, "
                                              "coalesce(Log, '')) where Ident = :I and Status = 0"),
                               {{QStringLiteral("D"), now}, {QStringLiteral("E"), entry}, {QStringLiteral("I"), key}})) {
            // VECOZO has it and the ids are stored, so its answers still find the row.
            FrVecozoBerichtenLogError("TFrVecozoBerichten.VerzendBericht",
                     QStringLiteral("ref.nr. %1 ingediend met conversatie id %2, maar niet opgeslagen").arg(ident, conv));
            FrVecozoBerichtenError(QStringLiteral("Het bericht met ref.nr.: ") + ident +
                  QStringLiteral(" is verzonden naar Vecozo, maar de status kon niet worden opgeslagen. Zet de status "
                                 "handmatig op \"Ingediend\"; verstuur het niet opnieuw."));
            FData->RefreshLocate(Q, QStringLiteral("Ident"));
            // Ends the batch although this message did go out: a following one could be sent
            // without being recorded as well.
            return false;
        }
        FData->RefreshLocate(Q, QStringLiteral("Ident"));
        return true;
    } catch (const std::exception& e) {
        if (Q.InEditMode()) Q.Cancel();
        // An exception after the claim leaves the ids in the row, so a later attempt goes out
        // under the same ones.
        FrVecozoBerichtenLogError("TFrVecozoBerichten.VerzendBericht", QString::fromUtf8(e.what()));
        return false;
    }
}

// ---- List actions ----

void TFrVecozoBerichten::BerichtgegevensBekijken(bool Outbox) {
    // Opens the query's current row, even when more rows are selected. The window stays bound to q
    // afterwards, which is why deleting and OnStop stop it.
    db::Query& q = Q(Outbox);
    if (!q.Active() || q.IsEmpty()) return;
    EditBericht().Edit(q);
}

void TFrVecozoBerichten::BerichtenVerwijderen(bool Outbox) {
    if (busy_) return;
    db::Query& q = Q(Outbox);
    if (!q.Active() || q.IsEmpty()) return;
    // Without FMess nobody can confirm, so nothing is deleted.
    if (!FMess || FMess->Message(QStringLiteral("Geselecteerde berichten verwijderen?"), 3, 1) != 6) return;
    const QList<int> keys = Selection(Outbox);
    if (FData) {
        // Rows are deleted by key through a separate query, so the list does not move during the
        // loop. They really leave the table; the Deleted column that the lists filter on is not
        // used for this. The first failure ends the loop, and rows already deleted stay deleted.
        db::Query del;
        del.SetConnection(&FData->DBConnection);
        for (int key : keys)
            if (!FData->ExecSQL(del, QStringLiteral("delete from %1 where Ident = :Ident").arg(Table(Outbox)),
                                {{QStringLiteral("Ident"), key}}))
                break;
    }
    ClearSelection(Outbox);
    // The details window shows a row of this list: it may be gone.
    if (FEditBericht && FEditBericht->isVisible()) FEditBericht->Stop();
    Outbox ? RefreshOut() : RefreshIn();
}

// Changes the status by hand and notes the old and new one in the log; nothing goes to VECOZO. An
// outbox row put back to 0 can be sent again, and does so under its old Conv_Id when it still has
// one.
void TFrVecozoBerichten::SetStatus(bool Outbox, int Status) {
    if (busy_) return;
    db::Query& q = Q(Outbox);
    if (!q.Active() || q.IsEmpty()) return;
    const QList<int> keys = Selection(Outbox);
    try {
        for (int key : keys) {
            // A row that is no longer in the list is skipped and the others still get the new
            // status.
            if (!q.Locate(QStringLiteral("Ident"), key)) continue;
            const int old = q.FieldByName(QStringLiteral("Status")).AsInteger();
            // For an outbox row going from 0 to 1 the second line reads "Berichtstatus handmatig
            // aangepast van: Aangemaakt naar Ingediend". An old status outside 0 to 6 leaves that
            // place empty.
            const QString entry = QStringLiteral("Datum: ") + QDateTime::currentDateTime().toString(kDateFormat) + kFrVecozoBerichtenCR +
                                  QStringLiteral("Berichtstatus handmatig aangepast van: ") +
                                  (Outbox ? OutLogText(old) : InText(old)) + QStringLiteral(" naar ") +
                                  (Outbox ? OutLogText(Status) : InText(Status)) + kFrVecozoBerichtenCR + kFrVecozoBerichtenCR;
            q.Edit();
            // The new entry goes before the existing text, the same order that sending uses, so
            // the latest one is on top.
            q.FieldByName(QStringLiteral("Log")).SetAsString(entry + q.FieldByName(QStringLiteral("Log")).AsString());
            q.FieldByName(QStringLiteral("Status")).SetAsInteger(Status);
            if (!editdlg::Save(q)) break;
        }
    } catch (const std::exception& e) {
        // Drops the half-made change, so the query is out of edit mode before the refresh below
        // reopens it.
        if (q.InEditMode()) q.Cancel();
        FrVecozoBerichtenLogError("TFrVecozoBerichten.SetStatus", QString::fromUtf8(e.what()));
    }
    ClearSelection(Outbox);
    Outbox ? RefreshOut() : RefreshIn();
}

void TFrVecozoBerichten::NavigeerNaarDossier(bool Outbox) {
    if (busy_) return;
    db::Query& q = Q(Outbox);
    if (!q.Active() || q.IsEmpty()) return;
    const int client = q.FieldByName(QStringLiteral("Client_Id")).AsInteger();
    // A message without a client has no dossier to open. The menu hides the item in that case, and
    // this test covers calls that come another way.
    if (client <= 0) return;
    if (!FObj_WMO) FObj_WMO = new TFObj_WMO;
    const int product = FObj_WMO->GetActiveProd(client);
    // -1 means that no active product was found for the client; the screen then stays where it is.
    if (product != -1 && NavToDossier) NavToDossier(client, product);
}

// Turns Naam into a path directly inside Folder, or gives an empty string when that cannot be
// done; the caller skips such a message. A colon that is still there becomes an underscore, so
// "a:b" ends as "a_b.xml".
QString TFrVecozoBerichten::MessageFileName(const QString& Folder, const QString& Naam) {
    QString name = TFCvsComProc::StrToPath(Naam);
    // What StrToPath leaves that a file system would still read as a path or refuse.
    for (QChar& c : name)
        if (c == u'\\' || c == u':' || c.unicode() < 32) c = u'_';
    name = name.trimmed();
    // Without this test every nameless message would end up as a file called just ".xml".
    if (name.isEmpty()) return {};
    const QDir dir(Folder);
    const QString path = dir.filePath(name + QStringLiteral(".xml"));
    // A name such as ".." stays a file of the folder, never a way out of it.
    if (QFileInfo(path).absolutePath() != dir.absolutePath()) return {};
    return path;
}

// Writes the stored XML of the selected messages to files in a chosen folder. The rows themselves,
// their status and their log are not changed.
void TFrVecozoBerichten::BerichtbestandAanmaken(bool Outbox) {
    if (busy_) return;
    db::Query& q = Q(Outbox);
    if (!q.Active() || q.IsEmpty()) return;
    const QString folder = ChooseFolder ? ChooseFolder() : QString();
    // A cancelled dialog or a folder that does not exist ends the action before SetBusy, so
    // nothing has to be undone.
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) return;
    SetBusy(true);
    ShowWait(true);
    try {
        // The keys are read before events are let through in the loop, so a selection changed
        // meanwhile has no effect on what is written.
        const QList<int> keys = Selection(Outbox);
        for (int key : keys) {
            QApplication::processEvents();
            // The events just handled may have closed the window, and with it the query.
            if (!q.Active()) break;
            if (!q.Locate(QStringLiteral("Ident"), key)) continue;
            const QString file = MessageFileName(folder, q.FieldByName(QStringLiteral("Naam")).AsString());
            // A message without a usable file name is left out, and the rest are still written.
            if (file.isEmpty()) continue;
            TFCvsComProc::MakeFile(file, q.FieldByName(QStringLiteral("PayLoad")).AsString());
        }
        // Inside the try block on purpose of order: after an exception the selection remains, so
        // the user can start the same export again.
        ClearSelection(Outbox);
    } catch (const std::exception& e) {
        FrVecozoBerichtenLogError("TFrVecozoBerichten.BerichtbestandAanmaken", QString::fromUtf8(e.what()));
    }
    ShowWait(false);
    SetBusy(false);
}
