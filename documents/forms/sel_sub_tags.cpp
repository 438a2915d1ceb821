// TFSelSubTags: the sub-marker picker: the columns of a repeating region or table row, chosen in order.
#include "documents/forms/sel_sub_tags.h"

#include "core/procs/com_proc.h"
#include "core/data/data_module.h"
#include "core/ui/fr_search.h"
#include "core/data/icons.h"

#include "platform/db/memtable.h"
#include "platform/db/query.h"
#include "platform/ui/db_grid.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

// Runs a modal picker with two grids: the left shows sub-markers queried from formtags, the right
// an in-memory list of the entries chosen so far. The constructor only builds and wires the
// window; Select binds the connection, runs the query, creates the list, and then fills it itself
// or waits for the user. Buttons, menu items and double clicks end in AddSelected or
// RemoveCurrent, and additions go on through ChooseCurrent to AddEntry. The Ident counter is the
// index of the list, so the result follows the order of choosing. Select closes both datasets
// before it returns the texts.
TFSelSubTags::TFSelSubTags(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFSelSubTags"));
    resize(720, 420);
    QTags = new db::Query(this);
    QTags->setObjectName(QStringLiteral("QTags"));
    TSel = new db::MemTable(this);
    TSel->setObjectName(QStringLiteral("TSel"));
    TSel->AddField(QStringLiteral("Ident"), db::FieldType::Integer);
    TSel->AddField(QStringLiteral("Marker"), db::FieldType::String, 250);
    DSTags.SetDataSet(QTags);
    DSSel.SetDataSet(TSel);

    DBGridTags = new ui::DBGrid(this);
    DBGridTags->setObjectName(QStringLiteral("DBGridTags"));
    DBGridTags->SetDataSource(&DSTags);
    DBGridTags->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridTags->SetMultiSelect(true);
    DBGridTags->AddColumn(QStringLiteral("Marker"), QStringLiteral("Marker"), 160);
    DBGridTags->AddColumn(QStringLiteral("Oms"), QStringLiteral("Omschrijving"), 220);
    // An item view receives its mouse events on the viewport, so the filter has to sit there and
    // not on the grid itself; eventFilter compares with the same object.
    DBGridTags->viewport()->installEventFilter(this);
    DBGridTags->setToolTip(QStringLiteral("Dubbelklik op een veld om het aan de lijst toe te voegen"));

    DBGridSel = new ui::DBGrid(this);
    DBGridSel->setObjectName(QStringLiteral("DBGridSel"));
    DBGridSel->SetDataSource(&DSSel);
    DBGridSel->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridSel->AddColumn(QStringLiteral("Marker"), QStringLiteral("Gekozen velden"), 220);
    DBGridSel->setToolTip(QStringLiteral("Dubbelklik op een veld om het uit de lijst te verwijderen"));

    FrSearch1 = new TFrSearch(this);
    FrSearch1->setObjectName(QStringLiteral("FrSearch1"));
    FrSearch1->AttachGrid(DBGridTags);
    FrSearch1->AttachGrid(DBGridSel);

    BAdd = new QPushButton(QStringLiteral("Marker invoegen"), this);
    BAdd->setObjectName(QStringLiteral("BAdd"));
    BDel = new QPushButton(QStringLiteral("Marker verwijderen"), this);
    BDel->setObjectName(QStringLiteral("BDel"));
    BClose = new QPushButton(QStringLiteral("Sluiten"), this);
    BClose->setObjectName(QStringLiteral("BClose"));

    PopupTags = new QMenu(this);
    PopupTags->setObjectName(QStringLiteral("PopupTags"));
    miAdd = PopupTags->addAction(QStringLiteral("Marker invoegen"));
    miAdd->setObjectName(QStringLiteral("miAdd"));
    PopupSel = new QMenu(this);
    PopupSel->setObjectName(QStringLiteral("PopupSel"));
    miDel = PopupSel->addAction(QStringLiteral("Marker verwijderen"));
    miDel->setObjectName(QStringLiteral("miDel"));
    DBGridTags->setContextMenuPolicy(Qt::CustomContextMenu);
    DBGridSel->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a scroll area the requested position is in viewport coordinates, hence the mapping
    // through viewport() and not through the grid.
    connect(DBGridTags, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupTags->popup(DBGridTags->viewport()->mapToGlobal(p)); });
    connect(DBGridSel, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupSel->popup(DBGridSel->viewport()->mapToGlobal(p)); });

    auto* lists = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("Velden van de lijst"), this));
    left->addWidget(DBGridTags, 1);
    auto* right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("Gekozen velden, in volgorde"), this));
    right->addWidget(DBGridSel, 1);
    lists->addLayout(left, 3);
    lists->addLayout(right, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BAdd);
    buttons->addWidget(BDel);
    buttons->addStretch();
    buttons->addWidget(BClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FrSearch1);
    layout->addLayout(lists, 1);
    layout->addLayout(buttons);

    // "Sluiten" hands the chosen entries over; the close box does not.
    SetAcceptButton(BClose);
    SetEnterAccepts(false);
    SetFirstControl(DBGridTags);

    // Adding can run a query, through a nested picker, and goes through RunGuarded with the
    // control's name; removing touches only the memory table and is called directly.
    connect(BAdd, &QPushButton::clicked, this, [this] { RunGuarded(QStringLiteral("BAdd"), [this] { AddSelected(); }); });
    connect(miAdd, &QAction::triggered, this, [this] { RunGuarded(QStringLiteral("miAdd"), [this] { AddSelected(); }); });
    connect(DBGridTags, &ui::DBGrid::rowDoubleClicked, this,
            [this] { RunGuarded(QStringLiteral("DBGridTags"), [this] { AddSelected(); }); });
    connect(BDel, &QPushButton::clicked, this, [this] { RemoveCurrent(); });
    connect(miDel, &QAction::triggered, this, [this] { RemoveCurrent(); });
    connect(DBGridSel, &ui::DBGrid::rowDoubleClicked, this, [this] { RemoveCurrent(); });
}

TFSelSubTags::~TFSelSubTags() {
    // The datasets are children, deleted by the base class after the DSTags and DSSel members are
    // gone, so the links are cut here while both sides still exist.
    DSTags.SetDataSet(nullptr);
    DSSel.SetDataSet(nullptr);
}

bool TFSelSubTags::Select(int MasterId, const QString& MasterTag, QStringList& SubTags) {
    // Reset first, so that an early return or a closed window counts as not accepted and leaves
    // SubTags untouched.
    Accept = false;
    if (!FData) return false;
    if (FData->MenuStylerBlue) {
        FData->MenuStylerBlue->Apply(PopupTags);
        FData->MenuStylerBlue->Apply(PopupSel);
    }
    QTags->SetConnection(&FData->DBConnection);
    // The square brackets of Marker are added in SQL: Tag "Naam" gives "[Naam]". Ident as second
    // sort key keeps rows with an equal Sort in a fixed order.
    FData->SetSQL(*QTags,
                  QStringLiteral("Select Ident, Tag, Functie, TagType, Oms, Sort, concat('[', Tag, ']') as Marker "
                                 "from formtags where TagCat = 2 and Master_Id = :M order by Sort, Ident"),
                  {{QStringLiteral("M"), MasterId}});
    // A repeated call starts again with an empty list and the counter at 0; the index on Ident
    // keeps the entries in the order of their numbers.
    if (TSel->Active()) TSel->Close();
    TSel->CreateDataSet();
    TSel->SetIndexFieldNames(QStringLiteral("Ident"));
    Ident = 0;
    setWindowTitle(QStringLiteral("Marker-velden toevoegen aan lijst ") + MasterTag);

    // Walking QTags while choosing works because a nested picker has a query of its own and leaves
    // this cursor where it is.
    if (QTags->Active() && QTags->RecordCount() < 2) {
        // One field (or none): nothing to choose between.
        for (QTags->First(); !QTags->Eof(); QTags->Next()) ChooseCurrent();
        Accept = true;
    } else if (QTags->Active()) {
        ShowModal();
    }
    // Accepted but empty is not handed over: a list marker without sub-markers sets Accept, yet
    // the result is false.
    const bool handOver = Accept && !TSel->IsEmpty();
    if (Accept) {
        for (TSel->First(); !TSel->Eof(); TSel->Next())
            SubTags << TSel->FieldByName(QStringLiteral("Marker")).AsString();
    }
    FrSearch1->Stop();
    QTags->Close();
    TSel->Close();
    return handOver;
}

void TFSelSubTags::AddSelected() {
    if (!QTags->Active() || QTags->IsEmpty()) return;
    const QList<int> rows = DBGridTags->SelectedRows();
    // Grid rows count from 0 and records from 1, so row 0 is record 1. Clearing the selection
    // afterwards keeps the next add from taking the same rows again.
    if (rows.size() > 1) {
        for (int row : rows) {
            QTags->SetRecNo(row + 1);
            ChooseCurrent();
        }
        DBGridTags->clearSelection();
    } else {
        ChooseCurrent();
    }
}

void TFSelSubTags::ChooseCurrent() {
    const QString tag = QTags->FieldByName(QStringLiteral("Tag")).AsString();
    if (QTags->FieldByName(QStringLiteral("Functie")).AsInteger() == 13) {
        // A nested region: its own fields, chosen in a picker of its own.
        auto sub = std::make_unique<TFSelSubTags>(this);
        QStringList chosen;
        // The result of Select is not needed: a cancelled or empty nested picker leaves chosen
        // empty and adds nothing. With Tag "Regel" and the choices [Naam] and [Datum] the single
        // entry becomes "<Regel>[Naam][Datum]</Regel>".
        sub->Select(QTags->FieldByName(QStringLiteral("Ident")).AsInteger(),
                    QTags->FieldByName(QStringLiteral("Oms")).AsString(), chosen);
        if (!chosen.isEmpty())
            AddEntry(QLatin1Char('<') + tag + QLatin1Char('>') + chosen.join(QString()) + QStringLiteral("</") + tag +
                     QLatin1Char('>'));
        return;
    }
    AddEntry(QTags->FieldByName(QStringLiteral("Marker")).AsString());
}

void TFSelSubTags::AddEntry(const QString& Marker) {
    TSel->Append();
    // Numbers start at 1 and are not reused after a removal, so a new entry sorts last.
    TSel->FieldByName(QStringLiteral("Ident")).SetValue(++Ident);
    TSel->FieldByName(QStringLiteral("Marker")).SetValue(Marker.left(250));
    TSel->Post();
}

void TFSelSubTags::RemoveCurrent() {
    if (TSel->Active() && !TSel->IsEmpty()) TSel->Delete();
}

bool TFSelSubTags::eventFilter(QObject* watched, QEvent* event) {
    if (watched == DBGridTags->viewport() && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // The modifiers must be exactly Ctrl and Shift; with Alt added nothing extra happens. The
        // event still goes on to the base class.
        if (mouse->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier)) TFCvsComProc::SelectGridRange(*DBGridTags);
    }
    return ui::Form::eventFilter(watched, event);
}
