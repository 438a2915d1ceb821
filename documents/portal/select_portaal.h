// The share pickers of the client portal: the client's documents, appointments or tasks that an
// account does not see yet, to tick and share in one go.
#pragma once

#include "platform/db/datasource.h"
#include "platform/ui/form.h"

#include <QList>
#include <QSet>

class QAction;
class QMenu;
class QPushButton;
class QToolButton;
class TFrSearch;

namespace db {
class Query;
}
namespace ui {
class DBGrid;
}

// A tick belongs to the candidate's Ident, not to its place in the grid: with the search bar
// filtering the list, a click still ticks the candidate it was made on, and the ticks of rows
// filtered out stay.
class TFSelectPortaal : public ui::Form {
    Q_OBJECT
public:
    TFSelectPortaal(const QString& name, const QString& caption, QWidget* parent = nullptr);
    ~TFSelectPortaal() override;

    // Shows the candidates of the client for the account; accepted with ticks: appends the
    // ticked Idents to List in list order and returns true when List is not empty. Cancelled,
    // or accepted without candidates: false, List unchanged.
    bool Select(int ClientId, int AccountId, QList<int>& List);

    void SelectAll();
    void SelectNone();
    // Flips the tick of the grid row (as a click in its "Selectie" cell).
    void ToggleRow(int row);
    bool Ticked(int Ident) const { return ticks_.contains(Ident); }

    int ClientId = 0;
    int AccountId = 0;
    db::Query* Q;
    db::DataSource DS;
    ui::DBGrid* Grid;
    TFrSearch* FrSearch;
    QPushButton* BOK;
    QPushButton* BNOK;
    QToolButton* BAll;
    QToolButton* BNone;
    QMenu* PopupMenu;

protected:
    virtual QString CandidateSql() const = 0;
    virtual void RowDoubleClicked() {}

private:
    QSet<int> ticks_;
};

class TFSelectPortaalDoc : public TFSelectPortaal {
    Q_OBJECT
public:
    explicit TFSelectPortaalDoc(QWidget* parent = nullptr);

protected:
    QString CandidateSql() const override;
    void RowDoubleClicked() override;
};

class TFSelectPortaalAfs : public TFSelectPortaal {
    Q_OBJECT
public:
    explicit TFSelectPortaalAfs(QWidget* parent = nullptr);

protected:
    QString CandidateSql() const override;
};

class TFSelectPortaalTaken : public TFSelectPortaal {
    Q_OBJECT
public:
    explicit TFSelectPortaalTaken(QWidget* parent = nullptr);

protected:
    QString CandidateSql() const override;
};

extern TFSelectPortaalDoc* FSelectPortaalDoc;
extern TFSelectPortaalAfs* FSelectPortaalAfs;
extern TFSelectPortaalTaken* FSelectPortaalTaken;
