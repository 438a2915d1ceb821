// The management dashboard: four tabs of three-year graphs (running trajectories, average hourly
// rate, hours spent, turnover) with a service chooser and the filters of the chosen service.
// Read only.
#pragma once

#include "platform/ui/form.h"
#include "reports/clients/dashboard_rules.h"
#include "reports/clients/jaar_graph.h"

#include <QVector>
#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;

namespace db {
class MemTable;
class Query;
}

// The shell shared by the four graph frames; Kind picks the data rule.
class TFrGraph : public QWidget {
    Q_OBJECT
public:
    enum Kind { Traject, UurTarief, Uren, Omzet };
    TFrGraph(Kind kind, QWidget* parent = nullptr);

    void Init();
    void Start(int Jaar);
    void Stop();
    void cbDienstCloseUp();
    void cbOpdrFilterCloseUp();
    void cbUWVFilterCloseUp();
    void FillOpdrFilter();

    Kind FrameKind() const { return kind_; }
    bool HasPrincipals() const { return kind_ == Traject || kind_ == Omzet; }
    const TJaarGraphDef& GraphDef() const { return def_; }
    // Rebuilds the graph with the current choices; a database error stops it with a message.
    void ShowGraph();

    TFrJaarGraph* FrJaarGraph1;
    QWidget* PDienst;
    QWidget* PWMOFilter;
    QWidget* PConFilter;
    QWidget* PUWVFilter;
    QWidget* pUWVJobFilter;
    QWidget* POpdrFilter;
    QComboBox* cbDienst;
    QComboBox* cbWMOFilter;
    QComboBox* cbConFilter;
    QComboBox* cbUWVFilter;
    QComboBox* cbUWVJobFilter;
    QComboBox* cbOpdrFilter;
    QVector<int> Products;
    QVector<int> WMOFilterList, ConFilterList, OpdrFilter;
    int Product = 0;
    int OpdrId = 0;
    db::MemTable* TJaar1;
    db::MemTable* TJaar2;
    db::MemTable* TJaar3;
    db::Query* QGraph1;
    db::Query* QGraph2;
    db::Query* QGraph3;

private:
    dashrules::Filters CurrentFilters() const;
    QString TitleFor() const;
    void FillYear(db::Query& Q, int Y, db::MemTable& T);
    Kind kind_;
    TJaarGraphDef def_;
    bool started_ = false;
};

class TFDashboard : public ui::Form {
    Q_OBJECT
public:
    explicit TFDashboard(QWidget* parent = nullptr);

    void Init();
    void View();
    bool Initialized() const { return initialized_; }
    bool Started = false;

    void pcDashboardChanging();
    void pcDashboardChange();
    void BNOKClick();
    void BHelpClick();

    QTabWidget* pcDashboard;
    TFrGraph* FrTrajectGraph1 = nullptr;
    TFrGraph* FrUurTariefGraph1 = nullptr;
    TFrGraph* FrUrenGraph1 = nullptr;
    TFrGraph* FrOmzetGraph1 = nullptr;
    QPushButton* BNOK;
    QPushButton* BHelp;

    static inline const QString kNoRight = QStringLiteral("U heeft geen recht op het management dashbord.");

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    TFrGraph* FrameAt(int index) const;
    bool initialized_ = false;
    int activeIndex_ = 0;
};

extern TFDashboard* FDashboard;
