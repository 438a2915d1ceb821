// TFShowHist: the history lines of one client or one employee, newest first.
#pragma once

#include "core/procs/bg_procs.h"

#include "platform/db/datasource.h"
#include "platform/ui/form.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

class TFrSearch;

namespace db {
class Query;
}
namespace ui {
class DBGrid;
class DBMemo;
}  // namespace ui

// A modal window; the remark of the current line is edited in place ("Bijzonderheden:") and
// written when the row is left or the window closed with "Sluiten".
class TFShowHist : public ui::Form {
    Q_OBJECT
public:
    explicit TFShowHist(QWidget* parent = nullptr);

    void ClientHist(int ClientId);
    void MedwHist(int MedwId);

    void InsertClick();
    void EditClick();
    void DeleteClick();
    void RefreshClick();
    void CloseClick();

    // The author column: "orvat" for lines the system made.
    static QString LongNameSql();

    int Ident = 0;
    THistType HistType = HisClient;
    db::Query* QHist;
    db::DataSource DS;
    TFrSearch* FrSearch1;
    ui::DBGrid* Grid;
    QLabel* LOpmerking;
    ui::DBMemo* MOpmerking;
    QMenu* PopupMenu;
    QAction* ActInsert;
    QAction* ActEdit;
    QAction* ActDelete;
    QAction* ActRefresh;
    QToolButton* BHelp;
    QPushButton* BClose;

    static constexpr int ReadOnlyColour = 0xFCF1E4;  // RGB 228, 241, 252 as a Windows colour

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Open(int ident, THistType type, const QString& caption);
    void Load();
    void AnnotationMode();
    void PostPending();
    bool first_ = true;
};

extern TFShowHist* FShowHist;
