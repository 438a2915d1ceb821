// TFrItems, TFSelectItem: the item selection tree and its modal dialog.
#include "core/ui/fr_items.h"

#include "core/data/data_module.h"
#include "core/data/mess.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QRegularExpression>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

// Turns a query of catalogue rows into a tree and writes the ticks the user changed back to a link
// table. A start call keeps the dataset and the tree shape, builds check-box nodes and stores on
// each the state it was built with. The matching stop compares the two states and sends one insert
// or delete per changed node. Views of linked rows share the same builder but block the stop. The
// dialog runs start, modal loop and stop in that order, so the dataset has to stay alive until the
// stop.
TFSelectItem* FSelectItem = nullptr;

namespace {

constexpr int TagRole = Qt::UserRole;
// Set on headings and item nodes alike, so the delegate can tell them apart in read-only trees
// too, where IsItemNode is false for every node.
constexpr int ItemNodeRole = Qt::UserRole + 1;
constexpr int BuiltRole = Qt::UserRole + 2;  // column 1: ticked when the tree was built

const QColor kBackground(0xD5, 0xEA, 0xFB);
const QColor kDark(0x0D, 0x53, 0x86);
const QColor kHeaderFill(0x71, 0xBB, 0xF2);

// An empty group name still gets a visible heading, since a blank line in the tree would look like
// a gap.
QString HeaderText(const QString& text) { return text.isEmpty() ? QStringLiteral("[-]") : text; }

// The null test comes first because an unmatched row of the left join has no Source_Id to compare.
// Ident 7 with Source_Id 7 is linked; Ident 7 with a null Source_Id is not.
bool Linked(const db::Dataset& Q) {
    const db::Field& source = Q.FieldByName(QStringLiteral("Source_Id"));
    return !source.IsNull() && source.AsInteger() == Q.FieldByName(QStringLiteral("Ident")).AsInteger();
}

// Table and column names are pasted into the statements: only plain identifiers pass.
bool FrItemsPlainName(const QString& name) {
    // Built once and reused. Item_2 passes; 2Item, an empty name and a name with a space or quote
    // inside do not.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(name).hasMatch();
}

QString FrItemsId(const QString& name) { return db::Connection::QuoteIdentifier(name); }

// Draws the selected node as ShowSelection says, instead of the style's highlight.
class SelectionDelegate : public QStyledItemDelegate {
public:
    // The frame is the QObject parent, which frees the delegate, as well as the source of the
    // selection mode.
    SelectionDelegate(TFrItems* frame) : QStyledItemDelegate(frame), frame_(frame) {}

protected:
    // Runs for each cell as it is painted, so a change of mode only needs a repaint. With the
    // selection shown, the row is white on dark; otherwise an item node only gets dark text, and a
    // heading also gets the header fill.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        if (!(option->state & QStyle::State_Selected)) return;
        // With the flag left on, the style would paint its own highlight and text colour instead
        // of the ones set below.
        option->state &= ~QStyle::State_Selected;
        // The role is stored in column 0 only; going through the sibling gives the narrow second
        // column the same colours as the text beside it.
        const bool itemNode = index.siblingAtColumn(0).data(ItemNodeRole).toBool();
        if (frame_->SelectionShown()) {
            option->backgroundBrush = kDark;
            option->palette.setColor(QPalette::Text, Qt::white);
        } else if (itemNode) {
            option->palette.setColor(QPalette::Text, kDark);
        } else {
            option->backgroundBrush = kHeaderFill;
            option->palette.setColor(QPalette::Text, kDark);
        }
    }

private:
    TFrItems* frame_;
};

}  // namespace

// --- TFrItems ---------------------------------------------------------------------------------------

TFrItems::TFrItems(QWidget* parent) : ui::Frame(parent), TreeView(new QTreeWidget(this)) {
    setObjectName(QStringLiteral("FrItems"));
    TreeView->setObjectName(QStringLiteral("TreeView"));
    TreeView->setColumnCount(2);
    TreeView->setHeaderLabels({QString(), QStringLiteral(" ")});
    // Without this the second column, being the last, would take the spare width meant for the
    // texts.
    TreeView->header()->setStretchLastSection(false);
    TreeView->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    TreeView->header()->setSectionResizeMode(1, QHeaderView::Fixed);
    TreeView->header()->resizeSection(1, 10);
    // A view does not take ownership of its delegate, hence the frame as parent.
    TreeView->setItemDelegate(new SelectionDelegate(this));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(TreeView);
    connect(TreeView, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* node, int) { NodeClicked(node); });
}

// An empty ClickAction is allowed; NodeClicked tests it before the call.
void TFrItems::Init(const QString& Titel, const QString& Hint, TClickAction ClickAction) {
    ui::Frame::Init();
    clickAction_ = std::move(ClickAction);
    ClearSettings(Titel, Hint);
}

// Brings the tree back to an empty, writable state with the selection hidden. An empty Titel or
// Hint leaves the present text in place. The Show methods must therefore set readOnly_ and the
// selection mode after this call, or they would be undone here.
void TFrItems::ClearSettings(const QString& Titel, const QString& Hint) {
    if (!Titel.isEmpty()) TreeView->headerItem()->setText(0, Titel);
    if (!Hint.isEmpty()) TreeView->setToolTip(Hint);
    readOnly_ = false;
    TreeView->clear();
    QPalette p = TreeView->palette();
    p.setColor(QPalette::Base, kBackground);
    TreeView->setPalette(p);
    ShowSelection(false);
}

// Zero is returned for no node, but a group with Groep_Id 0 gives zero as well, so the result
// alone does not tell them apart.
int TFrItems::Tag(const QTreeWidgetItem* node) { return node ? node->data(0, TagRole).toInt() : 0; }

// Goes by the flag, which Build leaves on for item nodes of a selection tree only. A new
// QTreeWidgetItem is checkable by default, so each node made there must have its flags set
// explicitly.
bool TFrItems::IsItemNode(const QTreeWidgetItem* node) {
    return node && (node->flags() & Qt::ItemIsUserCheckable);
}

// Makes the tree in one pass over the rows. A heading is added when the group differs from that of
// the previous row, so the query must deliver the rows of a group together: groups A, A, B give
// two headings, A, B, A give three. The dataset's cursor is moved and ends on the first row.
void TFrItems::Build(db::Dataset& QItems, Shape shape, bool selecting) {
    TreeView->clear();
    // A null parent makes a top-level node. The tag is what NodeClicked later hands to the click
    // action.
    auto header = [this](QTreeWidgetItem* parent, const QString& text, int tag) {
        auto* node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(TreeView);
        node->setText(0, HeaderText(text));
        node->setData(0, TagRole, tag);
        node->setData(0, ItemNodeRole, false);
        node->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        return node;
    };
    // Tested after the clear, so a closed dataset leaves an empty tree and not the previous one.
    if (!QItems.Active()) return;
    QTreeWidgetItem* top = nullptr;
    QTreeWidgetItem* group = nullptr;
    QString lastGroep;
    int lastOb = 0;
    int lastGroepId = 0;
    bool first = true;
    for (QItems.First(); !QItems.Eof(); QItems.Next()) {
        const bool linked = Linked(QItems);
        // Skipping before any heading is made keeps groups without linked rows out of the
        // read-only views.
        if (!selecting && !linked) continue;
        QTreeWidgetItem* parent = nullptr;
        if (shape == Shape::Groep) {
            const QString groep = QItems.FieldByName(QStringLiteral("Groep")).AsString();
            // The test on first is needed because an empty name in the first row equals the
            // initial lastGroep and would otherwise get no heading. Groups are told apart by name
            // here, and the heading carries the Groep_Id of its first row.
            if (first || groep != lastGroep)
                group = header(nullptr, groep, QItems.FieldByName(QStringLiteral("Groep_Id")).AsInteger());
            lastGroep = groep;
            parent = group;
        } else if (shape == Shape::Detail) {
            const int ob = QItems.FieldByName(QStringLiteral("OB_Id")).AsInteger();
            const int groepId = QItems.FieldByName(QStringLiteral("Groep_Id")).AsInteger();
            // As with the groups, first covers an OB_Id of 0 in the first row.
            const bool newTop = first || ob != lastOb;
            if (newTop)
                top = header(nullptr, QItems.FieldByName(QStringLiteral("Item")).AsString(),
                             QItems.FieldByName(QStringLiteral("Source_Id")).AsInteger());
            // A new top node forces a new group, even when the number is unchanged: rows with
            // OB_Id 1 and 2, both in group 5, give two top nodes with a group 5 heading each.
            // Groep_Id 0 is shown as "[-]".
            if (newTop || groepId != lastGroepId)
                group = header(top, groepId == 0 ? QString() : QItems.FieldByName(QStringLiteral("Groep")).AsString(),
                               groepId);
            lastOb = ob;
            lastGroepId = groepId;
            parent = group;
        }
        // Cleared only after a row was used; skipped rows do not count as the first.
        first = false;
        auto* node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(TreeView);
        node->setText(0, QItems.FieldByName(QStringLiteral("Oms")).AsString());
        node->setData(0, TagRole, QItems.FieldByName(QStringLiteral("Ident")).AsInteger());
        node->setData(0, ItemNodeRole, true);
        if (selecting) {
            node->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            node->setCheckState(0, linked ? Qt::Checked : Qt::Unchecked);
            // The state Stop compares with. It sits in column 1 so that ticking, which changes
            // column 0, leaves it alone.
            node->setData(1, BuiltRole, linked);
        } else {
            // Takes away the default checkable flag, so a read-only node is not an item node for
            // IsItemNode.
            node->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        }
    }
    QItems.First();
}

// Expands everything and hides the root arrows, so all the check boxes are in view at once. Only a
// pointer to QItems is kept, and Stop reads from it again.
void TFrItems::Start(db::Dataset& QItems, Shape shape, const QString& Titel) {
    items_ = &QItems;
    kept_ = shape;
    ClearSettings(Titel);
    TreeView->setRootIsDecorated(false);
    Build(QItems, shape, true);
    TreeView->expandAll();
}

// The three starts differ in shape only; the stop of the same shape has to follow, because any
// other returns without writing.
void TFrItems::SelectStart(db::Dataset& QItems, const QString& Titel) { Start(QItems, Shape::Flat, Titel); }
void TFrItems::SelectGroepStart(db::Dataset& QItems, const QString& Titel) { Start(QItems, Shape::Groep, Titel); }
void TFrItems::SelectDetailStart(db::Dataset& QItems, const QString& Titel) { Start(QItems, Shape::Detail, Titel); }

void TFrItems::SelectStop(const QString& dBase, const QStringList& Fields, const QList<int>& Values, int Product) {
    Stop(Shape::Flat, dBase, Fields, Values, Product);
}
void TFrItems::SelectGroepStop(const QString& dBase, const QStringList& Fields, const QList<int>& Values,
                               int Product) {
    Stop(Shape::Groep, dBase, Fields, Values, Product);
}
void TFrItems::SelectDetailStop(const QString& dBase, const QStringList& Fields, const QList<int>& Values,
                                int Product) {
    Stop(Shape::Detail, dBase, Fields, Values, Product);
}

// Writes the difference between the tree as built and as ticked now. The stored states are not
// updated afterwards, so each stop needs a start of its own; a second stop on the same tree would
// send the same statements again.
void TFrItems::Stop(Shape shape, const QString& dBase, const QStringList& Fields, const QList<int>& Values,
                    int Product) {
    // Returns without a log entry when nothing was started, when the shape differs from the
    // started one, or when a read-only view has replaced the selection tree.
    if (!items_ || shape != kept_ || readOnly_) return;
    // All names are checked before the first statement is put together, so one bad name means
    // nothing is written, not a part. Equal lengths also keep Values[i] in range below.
    bool namesOk = FrItemsPlainName(dBase) && Fields.size() == Values.size();
    for (const QString& f : Fields) namesOk = namesOk && FrItemsPlainName(f);
    if (!namesOk) {
        FData->SysLog(1, QStringLiteral("<TFrItems.SelectStop>: ongeldige koppeltabel of sleutelvelden: ") + dBase);
        return;
    }
    // The key columns, their bound values and the condition on them.
    QString fieldList, valueList, condition;
    db::Params keys;
    // With Fields {Client_Id} and Values {12} this gives the column Client_Id, the value :K0, the
    // condition " and (Client_Id = :K0)" and K0 bound to 12. The trailing commas are meant:
    // Source_Id follows in both lists.
    for (int i = 0; i < Fields.size(); ++i) {
        const QString param = QStringLiteral("K%1").arg(i);
        fieldList += FrItemsId(Fields[i]) + QStringLiteral(", ");
        valueList += QLatin1Char(':') + param + QStringLiteral(", ");
        condition += QStringLiteral(" and (") + FrItemsId(Fields[i]) + QStringLiteral(" = :") + param + QLatin1Char(')');
        keys.append({param, Values[i]});
    }
    const bool withProduct = Product != NoProduct;

    // Item nodes lie at a fixed depth per shape: top level when flat, one level down under groups,
    // two levels down in the detail tree.
    QList<QTreeWidgetItem*> nodes;
    for (int i = 0; i < TreeView->topLevelItemCount(); ++i) {
        QTreeWidgetItem* top = TreeView->topLevelItem(i);
        if (shape == Shape::Flat) {
            nodes << top;
            continue;
        }
        for (int j = 0; j < top->childCount(); ++j) {
            QTreeWidgetItem* child = top->child(j);
            if (shape == Shape::Groep) nodes << child;
            else
                for (int k = 0; k < child->childCount(); ++k) nodes << child->child(k);
        }
    }

    for (QTreeWidgetItem* node : nodes) {
        if (!IsItemNode(node)) continue;
        const bool now = node->checkState(0) == Qt::Checked;
        const bool built = node->data(1, BuiltRole).toBool();
        // Only real changes reach the database. A box ticked and unticked again equals its built
        // state and is skipped.
        if (now == built) continue;
        const int tag = Tag(node);
        // A copy for each node; appending to keys itself would pile up the Source_Id values of
        // earlier nodes.
        db::Params params = keys;
        params.append({QStringLiteral("Source_Id"), tag});
        if (withProduct) params.append({QStringLiteral("Product"), Product});
        if (now) {
            // An item that left the query since the build is not linked.
            if (items_->Lookup(QStringLiteral("Ident"), tag, QStringLiteral("Ident")).isNull()) continue;
            // With one key and a product the text becomes: insert into the table (key, Source_Id,
            // Product) values (:K0, :Source_Id, :Product). The order of columns and values must
            // stay the same in both lists.
            FData->WriteQuery(QStringLiteral("insert into ") + FrItemsId(dBase) + QStringLiteral(" (") + fieldList +
                                  QStringLiteral("Source_Id") + (withProduct ? QStringLiteral(", Product") : QString()) +
                                  QStringLiteral(") values (") + valueList + QStringLiteral(":Source_Id") +
                                  (withProduct ? QStringLiteral(", :Product") : QString()) + QLatin1Char(')'),
                              params);
        } else {
            // The condition starts with " and", so it can only come after the Source_Id test. It
            // limits the delete to the caller's own keys; without it, links of other subjects to
            // the same item would go too.
            FData->WriteQuery(QStringLiteral("delete from ") + FrItemsId(dBase) + QStringLiteral(" where (Source_Id = :Source_Id)") +
                                  (withProduct ? QStringLiteral(" and (Product = :Product)") : QString()) + condition,
                              params);
        }
    }
}

void TFrItems::ShowItems(db::Dataset& QItems, const QString& Titel) {
    ClearSettings(Titel);
    // Has to come after ClearSettings, which resets it. It makes a later Stop return without
    // writing.
    readOnly_ = true;
    TreeView->setRootIsDecorated(false);
    Build(QItems, Shape::Flat, false);
}

void TFrItems::ShowGroepItems(db::Dataset& QItems, bool Expanded, bool ShowSel, const QString& Titel) {
    ClearSettings(Titel);
    readOnly_ = true;
    TreeView->setRootIsDecorated(true);
    Build(QItems, Shape::Groep, false);
    if (Expanded) TreeView->expandAll();
    // Selecting a node from code does not emit itemClicked, so the click action is not called for
    // this first heading.
    if (TreeView->topLevelItemCount() > 0) TreeView->setCurrentItem(TreeView->topLevelItem(0));
    ShowSelection(ShowSel);
}

void TFrItems::ShowDetailItems(db::Dataset& QItems, bool Expanded, bool ShowSel, const QString& Titel) {
    ClearSettings(Titel);
    readOnly_ = true;
    TreeView->setRootIsDecorated(true);
    Build(QItems, Shape::Detail, false);
    if (TreeView->topLevelItemCount() > 0) TreeView->setCurrentItem(TreeView->topLevelItem(0));
    ShowSelection(ShowSel);
    // Two levels are enough here, because the items themselves are on the third and have no
    // children.
    Collapse(!Expanded);
}

void TFrItems::ShowSelection(bool Flag) {
    showSelection_ = Flag;
    // The delegate reads the flag while painting, so the visible nodes have to be drawn again.
    TreeView->viewport()->update();
}

void TFrItems::Collapse(bool Flag) {
    for (int i = 0; i < TreeView->topLevelItemCount(); ++i) {
        QTreeWidgetItem* top = TreeView->topLevelItem(i);
        top->setExpanded(!Flag);
        for (int j = 0; j < top->childCount(); ++j) top->child(j)->setExpanded(!Flag);
    }
}

// Reads the dataset and not a tree, so no start or show is needed. Linked texts A and B give A, an
// empty line and B; a closed dataset or one without links gives an empty string. An open dataset
// is left on its first row.
QString TFrItems::GetItems(db::Dataset& QItems) {
    QStringList texts;
    if (!QItems.Active()) return {};
    for (QItems.First(); !QItems.Eof(); QItems.Next())
        if (Linked(QItems)) texts << QItems.FieldByName(QStringLiteral("Oms")).AsString();
    QItems.First();
    return texts.join(QStringLiteral("\r\n\r\n"));
}

// Does nothing while the selection is hidden. A click on a child selects its parent and reports
// the parent's tag: an item reports its group, and a group heading in the detail tree reports its
// top node. A top-level node reports itself.
void TFrItems::NodeClicked(QTreeWidgetItem* node) {
    if (!showSelection_ || !node) return;
    QTreeWidgetItem* target = node;
    if (node->parent()) {
        target = node->parent();
        TreeView->setCurrentItem(target);
    }
    if (clickAction_) clickAction_(Tag(target));
}

// --- TFSelectItem -----------------------------------------------------------------------------------

TFSelectItem::TFSelectItem(QWidget* parent)
    : ui::Form(parent),
      PButtons(new QWidget(this)),
      BSelect(new QPushButton(QStringLiteral("Selecteer"), PButtons)),
      BCancel(new QPushButton(QStringLiteral("Annuleren"), PButtons)) {
    setObjectName(QStringLiteral("FSelectItem"));
    setWindowTitle(QStringLiteral("Seleteer een item"));
    BSelect->setObjectName(QStringLiteral("BSelect"));
    BCancel->setObjectName(QStringLiteral("BCancel"));
    auto* buttons = new QHBoxLayout(PButtons);
    buttons->addStretch();
    buttons->addWidget(BSelect);
    buttons->addWidget(BCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PButtons);
    SetAcceptButton(BSelect);
    SetCancelButton(BCancel);
    resize(420, 480);
}

// The cast relies on the constructor having installed a QVBoxLayout. The frame goes in above the
// buttons and takes the spare height. No click action is set here.
TFrItems* TFSelectItem::Items() {
    if (!frItems_) {
        frItems_ = new TFrItems(this);
        static_cast<QVBoxLayout*>(layout())->insertWidget(0, frItems_, 1);
        frItems_->Init({}, {}, {});
    }
    return frItems_;
}

bool TFSelectItem::Run(Shape shape, db::Dataset& QItems, const QString& Titel, const QString& dBase,
                       const QStringList& Fields, const QList<int>& Values, int Product) {
    // The dialog is reused, so an accept left from an earlier run must not count for this one.
    Accept = false;
    TFrItems* fr = Items();
    if (!QItems.Active() || QItems.IsEmpty()) {
        FMess->Message(QStringLiteral("Geen selectie items gevonden."), 2);
        return false;
    }
    setWindowTitle(Titel);
    switch (shape) {
        case Shape::Flat: fr->SelectStart(QItems, Titel); break;
        case Shape::Groep: fr->SelectGroepStart(QItems, Titel); break;
        case Shape::Detail: fr->SelectDetailStart(QItems, Titel); break;
    }
    ShowModal();
    // Leaving here drops the ticks: nothing has been written yet, and the next start builds the
    // tree anew.
    if (!Accept) return false;
    switch (shape) {
        case Shape::Flat: fr->SelectStop(dBase, Fields, Values, Product); break;
        case Shape::Groep: fr->SelectGroepStop(dBase, Fields, Values, Product); break;
        case Shape::Detail: fr->SelectDetailStop(dBase, Fields, Values, Product); break;
    }
    // Comes after the stop, so that Source_Id in the caller's rows shows the links just written.
    QItems.Refresh();
    return true;
}

bool TFSelectItem::Select(db::Dataset& QItems, const QString& Titel, const QString& dBase, const QStringList& Fields,
                          const QList<int>& Values, int Product) {
    return Run(Shape::Flat, QItems, Titel, dBase, Fields, Values, Product);
}

bool TFSelectItem::SelectGroepItem(db::Dataset& QItems, const QString& Titel, const QString& dBase,
                                   const QStringList& Fields, const QList<int>& Values, int Product) {
    return Run(Shape::Groep, QItems, Titel, dBase, Fields, Values, Product);
}

bool TFSelectItem::SelectDetailItem(db::Dataset& QItems, const QString& Titel, const QString& dBase,
                                    const QStringList& Fields, const QList<int>& Values, int Product) {
    return Run(Shape::Detail, QItems, Titel, dBase, Fields, Values, Product);
}

// For views only: Accept is not looked at afterwards, as there is nothing to write.
void TFSelectItem::ShowView() {
    Accept = false;
    ShowModal();
}

void TFSelectItem::ShowItems(db::Dataset& QItems, const QString& Titel) {
    if (!Titel.isEmpty()) setWindowTitle(Titel);
    // The title goes to the window. The empty one passed on makes ClearSettings keep the tree's
    // column heading.
    Items()->ShowItems(QItems, QString());
    ShowView();
}

void TFSelectItem::ShowGroepItems(db::Dataset& QItems, bool Expanded, bool ShowSel, const QString& Titel) {
    if (!Titel.isEmpty()) setWindowTitle(Titel);
    Items()->ShowGroepItems(QItems, Expanded, ShowSel, QString());
    ShowView();
}

void TFSelectItem::ShowDetailItems(db::Dataset& QItems, bool Expanded, bool ShowSel, const QString& Titel) {
    if (!Titel.isEmpty()) setWindowTitle(Titel);
    Items()->ShowDetailItems(QItems, Expanded, ShowSel, QString());
    ShowView();
}

QString TFSelectItem::GetItems(db::Dataset& QItems) {
    // The text does not depend on the frame; this call only makes sure that it exists.
    Items();
    return TFrItems::GetItems(QItems);
}
