// TFrAlerts and TFAlerts: the open and done alerts of a client or a project.
#pragma once

#include "platform/db/datasource.h"
#include "platform/ui/form.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QWidget>

#include <functional>

class TFrSearch;

namespace db {
class Query;
}
namespace ui {
class DBGrid;
}

// The list of the alerts of one source. Source_Id holds a client's or a project's Ident; only
// Product tells them apart, so a client-side read (Product 100) never takes project alerts (4).
class TFrAlerts : public QWidget {
    Q_OBJECT
public:
    // All client services at once.
    static constexpr int AllProducts = 100;
    static constexpr int ProjectProduct = 4;

    explicit TFrAlerts(QWidget* parent = nullptr);

    void Init(bool ReadOnly);
    void Start(int Product, int SourceId, std::function<void()> RefreshProc);
    void Stop();

    // Sets the current alert open (1) or done (0); nothing in a read-only frame.
    void SetState(int value);
    // Whether the listed alerts hold an open one; the current row stays where it was.
    bool HasOpen();

    static QString ProdStr(int product);

    db::Query* QAlerts;
    db::DataSource DS;
    TFrSearch* FrSearch1;
    ui::DBGrid* Grid;
    QMenu* PopupMenu;
    QAction* ActGereed;
    QAction* ActOpen;
    bool ReadOnly = false;
    bool Alert = false;
    std::function<void()> RefreshProc;

private:
    void Load();
    int product_ = 0;
    int sourceId_ = 0;
};

// The non-modal window "Signaleringen" around one writable TFrAlerts.
class TFAlerts : public ui::Form {
    Q_OBJECT
public:
    explicit TFAlerts(QWidget* parent = nullptr);

    void ShowAlerts(int Product, int SourceId, const QString& Titel, std::function<void()> RefreshProc);

    TFrAlerts* FrAlerts;
    QToolButton* BHelp;
    QPushButton* BClose;

protected:
    void hideEvent(QHideEvent* event) override;

private:
    bool first_ = true;
};

extern TFAlerts* FAlerts;
