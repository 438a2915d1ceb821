// TFSelSubTags: the sub-marker picker: the columns of a repeating region or table row, chosen in order.
#pragma once

#include "platform/db/datasource.h"
#include "platform/ui/form.h"

#include <QString>
#include <QStringList>

class QAction;
class QMenu;
class QPushButton;
class TFrSearch;

namespace db {
class MemTable;
class Query;
}  // namespace db
namespace ui {
class DBGrid;
}

// Made for each use and freed afterwards (a nested region opens a picker of its own). The
// chosen entries are kept in the order of choosing; only "Sluiten" hands them over.
class TFSelSubTags : public ui::Form {
    Q_OBJECT
public:
    explicit TFSelSubTags(QWidget* parent = nullptr);
    ~TFSelSubTags() override;

    // Lets the user choose sub-markers of the list marker MasterId (MasterTag, its description,
    // in the caption) and appends the chosen marker texts in order to SubTags. With fewer than
    // two sub-markers they are all taken without showing the window. True when handed over.
    bool Select(int MasterId, const QString& MasterTag, QStringList& SubTags);

    // Chooses the marked rows of the sub-marker grid (or the current row), in order.
    void AddSelected();
    // Removes the current chosen entry.
    void RemoveCurrent();

    db::Query* QTags;
    db::MemTable* TSel;
    db::DataSource DSTags, DSSel;
    ui::DBGrid* DBGridTags;
    ui::DBGrid* DBGridSel;
    TFrSearch* FrSearch1;
    QPushButton* BAdd;
    QPushButton* BDel;
    QPushButton* BClose;
    QMenu* PopupTags;
    QMenu* PopupSel;
    QAction* miAdd;
    QAction* miDel;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ChooseCurrent();
    void AddEntry(const QString& Marker);
    int Ident = 0;
};
