// TFrSearch: the hidden search and filter bar of the lists: steps through or filters the rows of
// one dataset on one field, client-side.
#pragma once

#include "platform/db/dataset.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QString>
#include <QToolButton>
#include <QWidget>

#include <functional>

namespace ui {
class DBGrid;
}

// The bar never touches the database: it moves the bound dataset's current row and sets its
// local filter. The search text only ever enters that filter as a quoted, like-escaped literal,
// so whatever the user types matches itself and nothing else. The host's own filter is the base
// filter: combined with the bar's filter while it is in force and put back afterwards.
class TFrSearch : public QWidget {
    Q_OBJECT
public:
    explicit TFrSearch(QWidget* parent = nullptr);

    // Binds the bar to the dataset and field and opens it with "Zoek/Filter " + Title + ":".
    void Activate(db::Dataset* Query, const QString& Field, const QString& Title);
    // Opens the bar from a click on a grid column title (the column's field and title).
    void AttachGrid(ui::DBGrid* grid);
    // Takes the dataset's present filter as the new base filter (after the host changed it).
    void SaveFilter();
    // Around a host operation that adds or reloads rows: Stop before, ReStart("Ident") after.
    void Stop();
    void ReStart(const QString& IdField);

    // The filter text the bar puts in force for a base filter, a field and a search text.
    static QString FilterText(const QString& baseFilter, const QString& field, const QString& searchText);

    bool IsOpen() const { return !isHidden(); }
    db::Dataset* DataSet() const { return Q; }
    QString SearchField() const { return Field; }
    QString BaseFilter() const { return Filter; }
    QString KeptFilter() const { return SavedFilter; }

    QLabel* LSearch;
    QLineEdit* ESearch;
    QToolButton* sbNext;
    QToolButton* sbPrev;
    QToolButton* sbFilter;
    QToolButton* sbQuit;

    void sbNextClick();
    void sbPrevClick();
    void sbFilterClick();
    void sbQuitClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ESearchChange();
    void ESearchEnter();
    bool ESearchKeyDown(int key, Qt::KeyboardModifiers modifiers);
    void RestoreFilter();
    void KeepRow(const std::function<void()>& change);
    bool Ready() const;
    enum class Step { First, Next, Last, Prior };
    bool Find(Step step);
    bool Matches() const;
    bool SearchForward();
    bool SearchBackward();

    QPointer<db::Dataset> Q;
    QString Field;
    bool First = true;
    QString Filter;
    bool Filtered = false;
    QString SavedFilter;
};
