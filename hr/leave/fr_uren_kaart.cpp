// TFrUrenKaart: the common layout and year rule of the leave card and the internal-work frame.
#include "hr/leave/fr_uren_kaart.h"

#include "core/data/data_module.h"
#include "core/procs/com_proc.h"
#include "core/ui/help.h"
#include "hr/leave/leave_clock.h"
#include "hr/leave/year_list.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/db_grid.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

// Builds the card and wires it so that one category row decides which registrations show. Activate
// sets the employee and calls Reload, which runs the derived card's LoadCard, restores the
// category, filters the registrations and applies the year rule, ending in Totals. A later row
// change only refilters and totals again, while a year change reloads an open card. The Loading
// flag is shared by these paths and silences the handlers while queries or the year list are being
// filled. The window class wraps such a card in a modal dialog.
TFrUrenKaart::TFrUrenKaart(QWidget* parent, const QString& CatHeading, const QString& helpPage, int marginMonths,
                           const QString& catField)
    : ui::Frame(parent), MarginMonths(marginMonths), HelpPage(helpPage), CatField(catField) {
    QCat = new db::Query(this);
    DSCat.SetDataSet(QCat);
    QUrenreg = new db::Query(this);
    DSUrenreg.SetDataSet(QUrenreg);
    LCaption = new QLabel(this);
    LCaption->setObjectName(QStringLiteral("LCaption"));
    BHelp = new QToolButton(this);
    BHelp->setObjectName(QStringLiteral("BHelp"));
    BHelp->setText(QStringLiteral("?"));
    connect(BHelp, &QToolButton::clicked, this, [this] {
        if (FHelp) FHelp->ShowHelp(HelpPage);
    });
    PContent = new QWidget(this);
    PContent->setObjectName(QStringLiteral("PContent"));
    CBJaar = new QComboBox(PContent);
    CBJaar->setObjectName(QStringLiteral("CBJaar"));
    GridCat = new ui::DBGrid(PContent);
    GridCat->setObjectName(QStringLiteral("GridCat"));
    GridCat->SetDataSource(&DSCat);
    GridCat->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridReg = new ui::DBGrid(PContent);
    GridReg->setObjectName(QStringLiteral("GridReg"));
    GridReg->SetDataSource(&DSUrenreg);
    GridReg->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridReg->AddColumn(QStringLiteral("Datum"), QStringLiteral("Datum"), 90);
    GridReg->AddColumn(QStringLiteral("UrenStr"), QStringLiteral("Uren"), 60, Qt::AlignRight);
    GridReg->AddColumn(QStringLiteral("Beschrijving"), QStringLiteral("Beschrijving"), 260);
    GridReg->setContextMenuPolicy(Qt::CustomContextMenu);
    LCatTotaal = new QLabel(QStringLiteral("Totaal:"), PContent);
    LCatTotaal->setObjectName(QStringLiteral("LCatTotaal"));
    PopupReg = new QMenu(this);
    PopupReg->setObjectName(QStringLiteral("PopupReg"));

    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(CatHeading, PContent));
    auto* year = new QHBoxLayout;
    year->addWidget(new QLabel(QStringLiteral("Geselecteerd jaar:"), PContent));
    year->addWidget(CBJaar);
    year->addStretch();
    left->addLayout(year);
    left->addWidget(GridCat, 1);
    auto* right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("Urenregistratie"), PContent));
    right->addWidget(GridReg, 1);
    right->addWidget(LCatTotaal);
    auto* content = new QHBoxLayout(PContent);
    content->setObjectName(QStringLiteral("ContentLayout"));
    content->addLayout(left, 2);
    content->addLayout(right, 3);
    auto* head = new QHBoxLayout;
    head->addWidget(LCaption, 1);
    head->addWidget(BHelp);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addWidget(PContent, 1);

    connect(&DSCat, &db::DataSource::rowChanged, this, [this](int) {
        // Loading also guards against recursion: the leave card's Totals refreshes QCat, and the
        // row changes this causes would otherwise call Totals again.
        if (Loading || !QUrenreg->Active()) return;
        QUrenreg->SetFilterKey(CatField, CurrentCat());
        Totals();
    });
    connect(GridReg, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        if (!QCat->Active() || QCat->IsEmpty()) return;
        // The hook runs before visibility is tested, so a derived card can still show or hide
        // actions. With no visible action, as for internal work in a locked year, no empty menu
        // pops up.
        PopupRequested();
        bool any = false;
        for (QAction* a : PopupReg->actions()) any = any || a->isVisible();
        if (any) PopupReg->popup(GridReg->viewport()->mapToGlobal(at));
    });
    connect(GridReg, &QAbstractItemView::doubleClicked, this, [this] {
        // A double click bypasses the menu, so the year rule is tested here as well.
        if (Editable) Wijzigen();
    });
    connect(CBJaar, &QComboBox::currentIndexChanged, this, [this](int) {
        if (!Initialized() || Loading) return;
        Year = CBJaar->currentData().toInt();
        // For a closed card only the year is remembered; the next Activate loads it.
        if (PContent->isVisible() || QCat->Active()) Reload();
    });
}

void TFrUrenKaart::OnInit() {
    if (FData) {
        QCat->SetConnection(&FData->DBConnection);
        QUrenreg->SetConnection(&FData->DBConnection);
    }
    // Clearing and filling the list changes its index, which must not be taken for a choice by the
    // user. Year is therefore read once, after filling.
    Loading = true;
    CBJaar->clear();
    leave::FillYears(CBJaar);
    Year = CBJaar->currentData().toInt();
    Loading = false;
    PContent->hide();
}

void TFrUrenKaart::CleanPanel() {
    LCaption->clear();
    LCaption->hide();
    layout()->setContentsMargins(0, 0, 0, 0);
    BHelp->hide();
}

// A year is editable when today, or today moved by the margin either way, falls in it. In
// mid-November a margin of 3 reaches February and opens next year, while a margin of 1 stops in
// December and does not. In mid-February a margin of 3 reaches back to November and keeps last
// year open.
bool TFrUrenKaart::YearEditable(int year, const QDate& today, int margin) {
    return year == today.addMonths(-margin).year() || year == today.year() || year == today.addMonths(margin).year();
}

bool TFrUrenKaart::YearEditable() const { return YearEditable(Year, leave::Today(), MarginMonths); }

int TFrUrenKaart::CurrentCat() const {
    return QCat->Active() && !QCat->IsEmpty() ? QCat->FieldByName(QStringLiteral("Ident")).AsInteger() : 0;
}

void TFrUrenKaart::ApplyYearRule() {
    Editable = YearEditable();
    for (QAction* a : PopupReg->actions()) a->setVisible(Editable);
    // Comes after the loop, which has just hidden every action of a locked year, to bring the
    // deletion back for a card that keeps it.
    if (MIVerwijder) MIVerwijder->setVisible(Editable || DeleteWhenLocked());
    for (ui::DBGrid* g : {GridCat, GridReg}) {
        QPalette p = g->palette();
        p.setColor(QPalette::Base, Editable ? Normal : Locked);
        g->setPalette(p);
    }
    Totals();
}

void TFrUrenKaart::Reload() {
    // The category is read before LoadCard replaces the rows. If the new list lacks it, the row
    // that loading left current stays.
    const int cat = CurrentCat();
    Loading = true;
    LoadCard();
    if (QUrenreg->Active()) QUrenreg->SetFiltered(true);
    Loading = false;
    if (cat) QCat->Locate(QStringLiteral("Ident"), cat);
    // Set explicitly because the row changes during loading were ignored, and Locate need not move
    // the row at all. Without a category the key is 0.
    if (QUrenreg->Active())
        QUrenreg->SetFilterKey(CatField, CurrentCat());
    ApplyYearRule();
}

void TFrUrenKaart::Activate(bool Flag, int MedwId) {
    // Init comes first because OnInit sets the connections and the year that loading needs, and
    // MedwID must be set before Reload since LoadCard reads it.
    Init();
    MedwID = MedwId;
    if (Flag) {
        Reload();
        PContent->show();
    } else {
        PContent->hide();
        // With the queries closed, CurrentCat() gives 0, so the next employee's card starts
        // without a remembered category.
        QCat->Close();
        QUrenreg->Close();
    }
    ui::Frame::Activate(Flag);
}

void TFrUrenKaart::GotoCat(int CatId) {
    if (QCat->Active()) QCat->Locate(QStringLiteral("Ident"), CatId);
}

// --- TFViewUrenKaart -----------------------------------------------------------------------------

TFViewUrenKaart::TFViewUrenKaart(QWidget* parent, TFrUrenKaart* frame, const QString& caption, const QSize& size)
    : ui::Form(parent), Caption(caption), Card(frame) {
    setWindowTitle(Caption);
    setWindowFlag(Qt::Tool);
    resize(size);
    SetCentreOnShow(true);
    BSluiten = new QPushButton(QStringLiteral("Sluiten"), this);
    BSluiten->setObjectName(QStringLiteral("BSluiten"));
    auto* help = new QToolButton(this);
    help->setObjectName(QStringLiteral("BHelpView"));
    help->setText(QStringLiteral("?"));
    connect(help, &QToolButton::clicked, this, [this] {
        // CleanPanel hides the card's own help button, so the window offers the same page through
        // this one.
        if (FHelp) FHelp->ShowHelp(Card->HelpPage);
    });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(help);
    buttons->addStretch();
    buttons->addWidget(BSluiten);
    auto* layout = new QVBoxLayout(this);
    // Adding the parentless frame to the layout makes it a child of this window, which then owns
    // it.
    layout->addWidget(Card, 1);
    layout->addLayout(buttons);
    SetCancelButton(BSluiten);
    SetEnterAccepts(false);
}

void TFViewUrenKaart::ShowCard(int MedwId, int CatId) {
    // The window is reused, so the frame is stripped and initialised on the first showing only,
    // and the chosen year survives from one showing to the next.
    if (!FrameReady) {
        Card->CleanPanel();
        Card->Init();
        FrameReady = true;
    }
    if (!FCvsComProc) FCvsComProc = new TFCvsComProc;
    setWindowTitle(Caption + QStringLiteral(" ") + FCvsComProc->GetMedwName(MedwId));
    Card->Activate(true, MedwId);
    // Follows Activate, because a category can only be located in a loaded list.
    if (CatId != 0) Card->GotoCat(CatId);
    ShowModal();
    // Reached once the modal window has closed; it closes both queries until the next showing.
    Card->Activate(false, MedwId);
}
