// TFrItems, TFSelectItem: a catalogue shown as a tree with check boxes, the ticks written to a link table.
#pragma once

#include "platform/ui/form.h"
#include "platform/ui/frame.h"

#include <QList>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTreeWidget>

#include <functional>

namespace db {
class Dataset;
}

// The item query (QItems) is the caller's: the catalogue left-joined with the link table of the
// subject, one row per catalogue item, with Ident, Oms and Source_Id (= Ident when linked);
// grouped trees add Groep and Groep_Id, three-level trees also Item and OB_Id.
//
// The link table gets the caller's key columns (Fields, with the integer Values in the same
// order), Source_Id and, unless Product is 99 (no such column), Product. Table and column names
// must be plain identifiers; anything else writes nothing (logged), as do key lists of unequal
// length. Every value is bound.
class TFrItems : public ui::Frame {
    Q_OBJECT
public:
    using TClickAction = std::function<void(int Tag)>;
    static constexpr int NoProduct = 99;

    explicit TFrItems(QWidget* parent = nullptr);

    void Init(const QString& Titel, const QString& Hint, TClickAction ClickAction);
    void ClearSettings(const QString& Titel, const QString& Hint = {});

    // Selection trees: every row becomes an item node; the stop writes what changed since the start.
    void SelectStart(db::Dataset& QItems, const QString& Titel);
    void SelectGroepStart(db::Dataset& QItems, const QString& Titel);
    void SelectDetailStart(db::Dataset& QItems, const QString& Titel);
    void SelectStop(const QString& dBase, const QStringList& Fields, const QList<int>& Values, int Product);
    void SelectGroepStop(const QString& dBase, const QStringList& Fields, const QList<int>& Values, int Product);
    void SelectDetailStop(const QString& dBase, const QStringList& Fields, const QList<int>& Values, int Product);

    // Read-only views of the linked rows.
    void ShowItems(db::Dataset& QItems, const QString& Titel);
    void ShowGroepItems(db::Dataset& QItems, bool Expanded, bool ShowSel, const QString& Titel);
    void ShowDetailItems(db::Dataset& QItems, bool Expanded, bool ShowSel, const QString& Titel);

    // true: the selected node is drawn white on #0D5386 and clicks are reported to the click action.
    void ShowSelection(bool Flag);
    bool SelectionShown() const { return showSelection_; }
    // Top-level nodes and the nodes one level below: expanded := not Flag.
    void Collapse(bool Flag);
    // Oms of the linked rows in query order, an empty line between them.
    static QString GetItems(db::Dataset& QItems);

    bool IsReadOnly() const { return readOnly_; }
    // The tag of a node: the item's Ident, a group's Groep_Id, a top node's Source_Id.
    static int Tag(const QTreeWidgetItem* node);
    // Whether a node carries a check box (an item node of a selection tree).
    static bool IsItemNode(const QTreeWidgetItem* node);

    QTreeWidget* TreeView;

private:
    enum class Shape { Flat, Groep, Detail };
    void Build(db::Dataset& QItems, Shape shape, bool selecting);
    void Start(db::Dataset& QItems, Shape shape, const QString& Titel);
    void Stop(Shape shape, const QString& dBase, const QStringList& Fields, const QList<int>& Values, int Product);
    void NodeClicked(QTreeWidgetItem* node);

    TClickAction clickAction_;
    db::Dataset* items_ = nullptr;
    Shape kept_ = Shape::Flat;
    bool showSelection_ = false;
    bool readOnly_ = false;
};

// The modal selection dialog, one for the whole run; its frame is made on first use.
class TFSelectItem : public ui::Form {
    Q_OBJECT
public:
    explicit TFSelectItem(QWidget* parent = nullptr);

    // True when "Selecteer" was pressed: the changes are then written and QItems refreshed.
    // Without rows: "Geen selectie items gevonden." and false.
    bool Select(db::Dataset& QItems, const QString& Titel, const QString& dBase, const QStringList& Fields,
                const QList<int>& Values, int Product);
    bool SelectGroepItem(db::Dataset& QItems, const QString& Titel, const QString& dBase, const QStringList& Fields,
                         const QList<int>& Values, int Product);
    bool SelectDetailItem(db::Dataset& QItems, const QString& Titel, const QString& dBase, const QStringList& Fields,
                          const QList<int>& Values, int Product);

    void ShowItems(db::Dataset& QItems, const QString& Titel);
    void ShowGroepItems(db::Dataset& QItems, bool Expanded, bool ShowSel, const QString& Titel);
    void ShowDetailItems(db::Dataset& QItems, bool Expanded, bool ShowSel, const QString& Titel);
    QString GetItems(db::Dataset& QItems);

    TFrItems* Items();  // the frame, made and initialised on first use

    QWidget* PButtons;
    QPushButton* BSelect;
    QPushButton* BCancel;

private:
    enum class Shape { Flat, Groep, Detail };
    bool Run(Shape shape, db::Dataset& QItems, const QString& Titel, const QString& dBase, const QStringList& Fields,
             const QList<int>& Values, int Product);
    void ShowView();

    TFrItems* frItems_ = nullptr;
};

extern TFSelectItem* FSelectItem;
