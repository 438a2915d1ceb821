// TFFormTags: the marker editor beside a template of the forms library; markers go to the clipboard for pasting.
#include "documents/forms/form_tags.h"

#include "core/procs/com_proc.h"
#include "core/data/data_module.h"
#include "core/data/enum.h"
#include "core/ui/fr_search.h"
#include "core/ui/help.h"
#include "core/data/icons.h"
#include "documents/forms/form_tag_values.h"
#include "documents/forms/sel_sub_tags.h"

#include "platform/db/memtable.h"
#include "platform/db/query.h"
#include "platform/ui/db_grid.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

// Shows the markers of a form type in two linked grids and puts the chosen ones on the clipboard
// as plain text, with an HTML version when a table row is among them. Select reads the document's
// row, fills the lists through OpenLists and then fetches the edit copy. InsertMarkers moves QTags
// over the marked rows, and CurrentClip turns whichever record is current into a clip according to
// its Functie. The current records of QCat and QTags are therefore shared state: the category
// decides which markers are listed, and the marker decides what is copied.
TFFormTags* FFormTags = nullptr;

// The same window is handed out on later calls, so its lists, connections and size carry over from
// one document to the next.
TFFormTags* FormTags() {
    if (!FFormTags) FFormTags = new TFFormTags;
    return FFormTags;
}

TFFormTags::TFFormTags(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFFormTags"));
    setWindowTitle(QStringLiteral("Marker toevoegen"));
    resize(560, 600);
    QCat = new db::MemTable(this);
    QCat->setObjectName(QStringLiteral("QCat"));
    QCat->AddField(QStringLiteral("TagCat"), db::FieldType::Integer);
    QCat->AddField(QStringLiteral("CatStr"), db::FieldType::String, 50);
    QTags = new db::Query(this);
    QTags->setObjectName(QStringLiteral("QTags"));
    QDoc = new db::Query(this);
    QDoc->setObjectName(QStringLiteral("QDoc"));
    DSCat.SetDataSet(QCat);
    DSTags.SetDataSet(QTags);

    DBGridCat = new ui::DBGrid(this);
    DBGridCat->setObjectName(QStringLiteral("DBGridCat"));
    DBGridCat->SetDataSource(&DSCat);
    DBGridCat->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridCat->AddColumn(QStringLiteral("CatStr"), QStringLiteral("Categorie"), 180);

    DBGridTags = new ui::DBGrid(this);
    DBGridTags->setObjectName(QStringLiteral("DBGridTags"));
    DBGridTags->SetDataSource(&DSTags);
    DBGridTags->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridTags->SetMultiSelect(true);
    DBGridTags->AddColumn(QStringLiteral("Marker"), QStringLiteral("Marker"), 180);
    DBGridTags->AddColumn(QStringLiteral("Oms"), QStringLiteral("Omschrijving"), 260);
    // Qt delivers an item view's mouse events to its viewport, so a filter on the grid itself
    // would miss them.
    DBGridTags->viewport()->installEventFilter(this);
    DBGridTags->setToolTip(QStringLiteral("Dubbelklik op een marker om hem op het klembord te zetten"));

    FrSearch1 = new TFrSearch(this);
    FrSearch1->setObjectName(QStringLiteral("FrSearch1"));
    FrSearch1->AttachGrid(DBGridCat);
    FrSearch1->AttachGrid(DBGridTags);

    LInfo = new QLabel(this);
    LInfo->setObjectName(QStringLiteral("LInfo"));
    LInfo->setWordWrap(true);
    LInfo->setText(QStringLiteral("Kies een marker en plak hem daarna in het formulier."));

    BAdd = new QPushButton(QStringLiteral("Marker invoegen"), this);
    BAdd->setObjectName(QStringLiteral("BAdd"));
    BHelp = new QPushButton(QStringLiteral("Help"), this);
    BHelp->setObjectName(QStringLiteral("BHelp"));
    BClose = new QPushButton(QStringLiteral("Sluiten"), this);
    BClose->setObjectName(QStringLiteral("BClose"));

    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    miInsert = PopupMenu->addAction(QStringLiteral("Marker invoegen"));
    miInsert->setObjectName(QStringLiteral("miInsert"));
    DBGridTags->setContextMenuPolicy(Qt::CustomContextMenu);
    // The position in this signal is in viewport coordinates for a scroll area, hence the mapping
    // through the viewport; mapping through the grid would shift the menu by the header's height.
    connect(DBGridTags, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupMenu->popup(DBGridTags->viewport()->mapToGlobal(p)); });

    auto* lists = new QHBoxLayout;
    lists->addWidget(DBGridCat, 2);
    lists->addWidget(DBGridTags, 5);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BAdd);
    buttons->addWidget(BHelp);
    buttons->addStretch();
    buttons->addWidget(BClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FrSearch1);
    layout->addLayout(lists, 1);
    layout->addWidget(LInfo);
    layout->addLayout(buttons);
    SetEnterAccepts(false);
    SetFirstControl(DBGridTags);

    // Shared by the button and the double click in both grids. A double click on a category
    // therefore copies the current or marked markers of the right-hand grid.
    const auto insert = [this] { RunGuarded(QStringLiteral("InsertMarkers"), [this] { InsertMarkers(); }); };
    connect(BAdd, &QPushButton::clicked, this, insert);
    connect(DBGridTags, &ui::DBGrid::rowDoubleClicked, this, insert);
    connect(DBGridCat, &ui::DBGrid::rowDoubleClicked, this, insert);
    connect(miInsert, &QAction::triggered, this, [this] {
        // The search bar's filter is put back around the insert and the row kept.
        FrSearch1->Stop();
        RunGuarded(QStringLiteral("miInsert"), [this] { InsertMarkers(); });
        FrSearch1->ReStart(QStringLiteral("Ident"));
    });
    connect(BHelp, &QPushButton::clicked, this, [] {
        if (FHelp) FHelp->ShowHelp(QStringLiteral("Algemene_functies/Document_generator"));
    });
    connect(BClose, &QPushButton::clicked, this, [this] { CloseEditor(); });
}

// The data sources are plain members, while the data sets and grids are child objects that the
// QObject base deletes after the members are gone. Detaching here cuts the links while both ends
// still exist.
TFFormTags::~TFFormTags() {
    DSCat.SetDataSet(nullptr);
    DSTags.SetDataSet(nullptr);
}

// Form type 6, for example, gives 0, 4, 9, 1, 5, 7, 8, 10, 19, and a type without a case keeps
// just 0, 4 and 9. The order has no meaning, because OpenLists sorts by display text.
QVector<int> TFFormTags::EditorCats(int FormType) {
    QVector<int> cats = {0, 4, 9};
    switch (FormType) {
    case 2: cats << 6; break;
    case 3: cats << 8; break;
    case 4: cats << 7; break;
    case 5: cats << 1 << 7; break;
    case 6: cats << 1 << 5 << 7 << 8 << 10 << 19; break;
    case 7: cats << 1 << 5 << 8 << 11; break;
    case 8: cats << 1 << 5 << 7 << 8 << 12; break;
    case 9: cats << 1 << 5 << 7 << 8 << 13; break;
    case 10: cats << 1 << 5 << 8 << 14; break;
    case 11: cats << 1 << 5 << 8 << 15; break;
    case 12: cats << 1 << 5 << 8 << 16; break;
    case 13: cats << 1 << 5 << 7 << 8 << 17; break;
    case 14: cats << 1 << 3 << 8 << 18; break;
    default: break;
    }
    return cats;
}

bool TFFormTags::Select(int DocId) {
    if (DocId == 0 || !FData) return false;
    // The constructor does not touch FData, so the window can be built before the data module
    // exists; the connections are made once, on first use.
    if (!bound_) {
        QDoc->SetConnection(&FData->DBConnection);
        QTags->SetConnection(&FData->DBConnection);
        if (FData->MenuStylerBlue) FData->MenuStylerBlue->Apply(PopupMenu);
        bound_ = true;
    }
    if (!FData->SetSQL(*QDoc, QStringLiteral("Select * from documenten where Ident = :Id"), {{QStringLiteral("Id"), DocId}}))
        return false;
    const QString docName = QDoc->FieldByName(QStringLiteral("DocName")).AsString();
    const QString bestand = QDoc->FieldByName(QStringLiteral("Bestand")).AsString();
    const int formType = QDoc->FieldByName(QStringLiteral("FormType")).AsInteger();
    // Tested before the title and lists change, so a refused document leaves those of the previous
    // one in place.
    if (!TFCvsComProc::IsWordDoc(docName)) return false;
    setWindowTitle(QStringLiteral("Marker toevoegen aan een ") + TFEnum().EnumToStr(LstFormSoort, formType));
    OpenLists(formType);
    // The edit copy is registered with the edit-copy sync, so every save is uploaded.
    FileName = TFCvsComProc::OpenFtpDocRW(bestand, docName);
    // The lists are already open for the new form type here, so a failed download closes them
    // again and hides the window, even if it was showing another document.
    if (FileName.isEmpty()) {
        CloseEditor();
        return false;
    }
    // Replaces the clipboard message that an insert for an earlier document may have left.
    LInfo->setText(QStringLiteral("Kies een marker en plak hem daarna in het formulier."));
    show();
    raise();
    return true;
}

bool TFFormTags::OpenLists(int FormType) {
    if (!FData) return false;
    if (!bound_) {
        QDoc->SetConnection(&FData->DBConnection);
        QTags->SetConnection(&FData->DBConnection);
        bound_ = true;
    }
    // The link to QCat is cut before that table is emptied and refilled, so the marker query does
    // not follow the categories while they are being rebuilt.
    QTags->SetMasterSource(nullptr, {});
    QTags->Close();
    if (QCat->Active()) QCat->Close();
    QCat->CreateDataSet();
    QVector<int> cats = EditorCats(FormType);
    // Stable, so categories with the same display text keep the order EditorCats gave them.
    std::stable_sort(cats.begin(), cats.end(), [](int a, int b) {
        return TFFormTagValues::CatToStr(a) < TFFormTagValues::CatToStr(b);
    });
    for (int c : cats) QCat->AppendRecord({c, TFFormTagValues::CatToStr(c)});
    // The parameter below is read from the current record, so the first category in the sorted
    // list decides which markers are shown at the start.
    QCat->First();
    QTags->SetSQL(QStringLiteral("Select *, concat('{', Tag, '}') as Marker from formtags where TagCat = :TagCat "
                                 "order by Sort, Ident"));
    QTags->SetMasterSource(QCat, QStringLiteral("TagCat"));
    // Supplies the first TagCat explicitly; after that the master link set above provides it when
    // another category becomes current.
    FData->SetSQL(*QTags, QTags->SQL(),
                  {{QStringLiteral("TagCat"), QCat->FieldByName(QStringLiteral("TagCat")).AsInteger()}});
    // True means the query is open; a category without markers also gives true.
    return QTags->Active();
}

TFFormTags::TClip TFFormTags::PlainClip(const QString& Tag) {
    return {QLatin1Char('{') + Tag + QLatin1Char('}'), QString()};
}

// Tag T with sub-markers a and b gives "{<T>a b </T>}", with a blank after each sub-marker, the
// last included. No sub-markers gives an empty clip, which InsertMarkers skips.
TFFormTags::TClip TFFormTags::RegionClip(const QString& Tag, const QStringList& SubTags) {
    if (SubTags.isEmpty()) return {};
    QString text = QStringLiteral("{<") + Tag + QLatin1Char('>');
    for (const QString& s : SubTags) text += s + QLatin1Char(' ');
    text += QStringLiteral("</") + Tag + QStringLiteral(">}");
    return {text, QString()};
}

// The braces enclose the row as a whole, not each cell: a, b and c become "{a", "b" and "c}",
// joined by tabs in the text and placed in one table row in the HTML. The tag of the list marker
// itself does not appear.
TFFormTags::TClip TFFormTags::RowClip(const QStringList& SubTags) {
    if (SubTags.isEmpty()) return {};
    QStringList cells = SubTags;
    cells.first().prepend(QLatin1Char('{'));
    if (cells.size() > 1) cells.last().append(QLatin1Char('}'));
    QString html = QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\"><tr>");
    for (const QString& c : cells) html += QStringLiteral("<td>") + c.toHtmlEscaped() + QStringLiteral("</td>");
    html += QStringLiteral("</tr></table>");
    return {cells.join(u'\t'), html};
}

TFFormTags::TClip TFFormTags::CurrentClip() {
    const QString tag = QTags->FieldByName(QStringLiteral("Tag")).AsString();
    const int functie = QTags->FieldByName(QStringLiteral("Functie")).AsInteger();
    // Functie 13 (a region) and 25 (a table row) need sub-markers from the picker; any other value
    // is copied as a plain marker without a dialog.
    if (functie != 13 && functie != 25) return PlainClip(tag);
    QStringList subTags;
    {
        auto picker = std::make_unique<TFSelSubTags>(this);
        picker->Select(QTags->FieldByName(QStringLiteral("Ident")).AsInteger(),
                       QTags->FieldByName(QStringLiteral("Oms")).AsString(), subTags);
    }
    return functie == 13 ? RegionClip(tag, subTags) : RowClip(subTags);
}

bool TFFormTags::InsertMarkers() {
    if (!QTags->Active() || QTags->IsEmpty()) return false;
    QVector<TClip> clips;
    // Taken as a copy before the loop, which moves the current record of the data set behind the
    // grid.
    const QList<int> rows = DBGridTags->SelectedRows();
    // Follows the marked rows, not the clips that result. With three rows marked and two pickers
    // closed without a choice, the single clip still ends in a line break, while the message,
    // which counts clips, is the singular one.
    const bool many = rows.size() > 1;
    if (many) {
        for (int row : rows) {
            // Grid rows count from 0 and record numbers from 1, so row 0 is record 1.
            QTags->SetRecNo(row + 1);
            const TClip c = CurrentClip();
            if (!c.text.isEmpty()) clips << c;
        }
        DBGridTags->clearSelection();
    } else {
        const TClip c = CurrentClip();
        if (!c.text.isEmpty()) clips << c;
    }
    // Leaves the clipboard and the message as they were when nothing was chosen.
    if (clips.isEmpty()) return false;

    // Several markers one per line (a paragraph each); one marker followed by a blank.
    QString text, html;
    bool anyHtml = false;
    for (const TClip& c : clips) {
        if (!c.html.isEmpty()) anyHtml = true;
        text += c.text + (many ? QStringLiteral("\n") : QStringLiteral(" "));
        // Built for each clip because one table row makes the whole entry HTML, and the plain
        // markers must then be in it too. Escaping matters for region markers: the "<T>" in "{<T>a
        // </T>}" would otherwise be read as an HTML tag and vanish on pasting.
        html += c.html.isEmpty() ? QStringLiteral("<p>") + c.text.toHtmlEscaped() + QStringLiteral("</p>") : c.html;
    }
    auto* mime = new QMimeData;
    mime->setText(text);
    if (anyHtml) mime->setHtml(QStringLiteral("<html><body>") + html + QStringLiteral("</body></html>"));
    // The clipboard takes ownership of the mime object, so it must not be deleted here.
    QGuiApplication::clipboard()->setMimeData(mime);
    LInfo->setText(clips.size() > 1 ? kManyOnClipboard : kOnClipboard);
    return true;
}

// The marker query is detached and closed before its master QCat. The window is hidden, not
// destroyed, and a later Select fills it again.
void TFFormTags::CloseEditor() {
    FrSearch1->Stop();
    QTags->SetMasterSource(nullptr, {});
    QTags->Close();
    if (QCat->Active()) QCat->Close();
    QDoc->Close();
    hide();
}

bool TFFormTags::eventFilter(QObject* watched, QEvent* event) {
    if (watched == DBGridTags->viewport() && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // Compares for equality, so Ctrl+Shift with a further modifier does not extend the
        // selection. The event is still passed on below, so the grid handles the release as usual.
        if (mouse->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier)) TFCvsComProc::SelectGridRange(*DBGridTags);
    }
    return ui::Form::eventFilter(watched, event);
}
