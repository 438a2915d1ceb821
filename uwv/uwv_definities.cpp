// TFUWVDefinities: the standard activities catalogue of the UWV re-integration trajectories.
#include "uwv/uwv_definities.h"
#include "hours/uwv_kind.h"

#include "core/data/data_module.h"
#include "core/ui/edit_def.h"
#include "platform/db/query.h"
#include "platform/ui/db_grid.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

// Maintains the standard activities in uwv_activiteit through a modal window, one trajectory kind
// at a time. A kind button or Define() calls SelectList(), which loads QDef with the rows of that
// kind and keeps the kind in UWVTraject. The grid shows QDef through DSDef, and the menu actions
// pass the same query to the shared TFEditDef dialog, so adding, changing and deleting work on the
// list on screen. The handlers do nothing until a list has been opened.
TFUWVDefinities* FUWVDefinities = nullptr;

namespace {

// Created on first use and kept in the global FEditDef, so an instance that already exists there
// is reused.
TFEditDef& EditDef() {
    if (!FEditDef) FEditDef = new TFEditDef;
    return *FEditDef;
}

}  // namespace

QString TFUWVDefinities::KindWord(int Traject) {
    switch (Traject) {
        case 0: return QStringLiteral("Naar werk");
        case 1: return QStringLiteral("Werkfit maken");
        case 2: return QStringLiteral("Interventie");
        case 3: return QStringLiteral("Deelname");
        case 4: return QStringLiteral("Assessment");
        case 5: return QStringLiteral("Scholing");
        case 6: return QStringLiteral("Werkbehoud");
        // An unknown kind gives an empty word, and Caption() then shows an empty pair of quotes
        // before "activiteiten".
        default: return {};
    }
}

QString TFUWVDefinities::Caption(int Traject) {
    return QStringLiteral("\"") + KindWord(Traject) + QStringLiteral("\" activiteiten");
}

TFUWVDefinities::TFUWVDefinities(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("FUWVDefinities"));
    setWindowTitle(QStringLiteral("UWV-Definities"));
    setWindowFlag(Qt::Tool, true);
    resize(640, 460);
    QDef = new db::Query(this);
    DSDef.SetDataSet(QDef);

    auto* buttons = new QVBoxLayout;
    for (size_t i = 0; i < kButtonKinds.size(); ++i) {
        // Position and kind differ: index 2 holds kind 6, so KindButtons[2] is named "BKind6" and
        // selects "Werkbehoud". The lambda copies the kind, because the loop variable is gone by
        // the time of a click.
        const int kind = kButtonKinds[i];
        auto* b = new QPushButton(Caption(kind), this);
        b->setObjectName(QStringLiteral("BKind%1").arg(kind));
        connect(b, &QPushButton::clicked, this, [this, kind] {
            // Qt does not support exceptions leaving a slot, so a failed selection is logged here
            // and the window stays open.
            try {
                SelectList(kind);
            } catch (const std::exception& e) {
                uwv::LogError("TFUWVDefinities.SelectList", e);
            }
        });
        buttons->addWidget(b);
        KindButtons[i] = b;
    }
    buttons->addStretch();
    BSluiten = new QPushButton(QStringLiteral("Sluiten"), this);
    BSluiten->setObjectName(QStringLiteral("BSluiten"));
    connect(BSluiten, &QPushButton::clicked, this, [this] { SetModalResult(2); });
    SetCancelButton(BSluiten);
    buttons->addWidget(BSluiten);

    LHeader = new QLabel(this);
    LHeader->setObjectName(QStringLiteral("LHeader"));
    DefGrid = new ui::DBGrid(this);
    DefGrid->setObjectName(QStringLiteral("DefGrid"));
    DefGrid->SetDataSource(&DSDef);
    DefGrid->AddColumn(QStringLiteral("nr"), QStringLiteral("Nr."), 50, Qt::AlignRight | Qt::AlignVCenter);
    DefGrid->AddColumn(QStringLiteral("Oms"), QStringLiteral("Omschrijving"), 420);
    // Without this policy the grid would not emit customContextMenuRequested, and the menu below
    // would not open.
    DefGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* right = new QVBoxLayout;
    right->addWidget(LHeader);
    right->addWidget(DefGrid, 1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(buttons);
    layout->addLayout(right, 1);

    PopupMenu = new QMenu(this);
    DefToevoegen = PopupMenu->addAction(QStringLiteral("Definitie toevoegen"));
    DefToevoegen->setObjectName(QStringLiteral("DefToevoegen"));
    DefWijzigen = PopupMenu->addAction(QStringLiteral("Definitie wijzigen"));
    DefWijzigen->setObjectName(QStringLiteral("DefWijzigen"));
    DefVerwijderen = PopupMenu->addAction(QStringLiteral("Definitie verwijderen"));
    DefVerwijderen->setObjectName(QStringLiteral("DefVerwijderen"));
    using uwv::Guarded;
    connect(DefGrid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu->popup(DefGrid->viewport()->mapToGlobal(pos)); });
    connect(DefGrid, &ui::DBGrid::rowDoubleClicked, this, Guarded("TFUWVDefinities.Edit", [this] { DefWijzigenClick(); }));
    connect(DefToevoegen, &QAction::triggered, this, Guarded("TFUWVDefinities.Insert", [this] { DefToevoegenClick(); }));
    connect(DefWijzigen, &QAction::triggered, this, Guarded("TFUWVDefinities.Edit", [this] { DefWijzigenClick(); }));
    connect(DefVerwijderen, &QAction::triggered, this, Guarded("TFUWVDefinities.Delete", [this] { DefVerwijderenClick(); }));
}

TFUWVDefinities::~TFUWVDefinities() {
    // DSDef is a member and is destroyed before QDef, which is a child object that the QObject
    // base deletes later. Unlinking them first keeps either from referring to the other during
    // teardown.
    DSDef.SetDataSet(nullptr);
    if (FUWVDefinities == this) FUWVDefinities = nullptr;
}

void TFUWVDefinities::Define() {
    SelectList(0);
    ShowModal();
    QDef->Close();
}

void TFUWVDefinities::SelectList(int Traject) {
    if (!FData) return;
    // The connection is set on each selection, since FData may not have existed when the form was
    // built.
    QDef->SetConnection(&FData->DBConnection);
    // DefToevoegenClick() gives a new definition this kind, so it has to change together with the
    // rows shown.
    UWVTraject = Traject;
    LHeader->setText(Caption(Traject));
    FData->SetSQL(*QDef, QStringLiteral("select * from uwv_activiteit where Traject = :K order by Nr, Oms"),
                  {{QStringLiteral("K"), Traject}});
}

void TFUWVDefinities::DefToevoegenClick() {
    // An empty list is accepted here, unlike for changing and deleting, which need a current row.
    if (!QDef->Active()) return;
    EditDef().InsertTraject(*QDef, UWVTraject);
    TFData::ReFresh(*QDef);
}

void TFUWVDefinities::DefWijzigenClick() {
    if (!QDef->Active() || QDef->IsEmpty()) return;
    EditDef().Edit(*QDef);
    TFData::ReFresh(*QDef);
}

void TFUWVDefinities::DefVerwijderenClick() {
    if (QDef->Active() && !QDef->IsEmpty()) EditDef().Delete(*QDef);
}
