// TFrLogboek_Act and TFLogboek_Act: the action log (actlog) of an employer, commissioner, sales
// trajectory, employee or client, with the report text and the documents of each line; and the
// bulk moves of a sales trajectory's lines.
#pragma once

#include "platform/db/datasource.h"
#include "platform/ui/form.h"
#include "platform/ui/frame.h"

#include <QList>
#include <QString>
#include <QStringList>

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
class DBMemo;
class TabPager;
}  // namespace ui

// One log: LogType and SourceId choose the lines; DocSource, DocArea and DocDetail place their
// documents; UrenReg shows the hours, Doc the documents. The documents query is a detail of the
// lines, so it always holds the documents of the current line.
class TFrLogboek_Act : public ui::Frame {
    Q_OBJECT
public:
    explicit TFrLogboek_Act(QWidget* parent = nullptr);
    ~TFrLogboek_Act() override;

    void Init(int LogType, int DocSource, int DocArea, int DocDetail, bool UrenReg, bool Doc);
    void Start(int SourceId);
    // Posts a pending change of the report text and closes both lists.
    void Stop();

    // A sales trajectory's lines (TrType 0 employer, 1 commissioner) become hours of the project
    // with their documents, or go back to the log of its employer or commissioner. Each is one
    // transaction, joined to the caller's when one is open: on a failure nothing moved (false).
    bool TrajectToProject(int TrId, int ProjectId, int TrType);
    bool TrajectToWgOpdr(int TrId, int WgId, int TrType);
    // The given lines with their documents into a sales trajectory of this log's relation kind;
    // one transaction, false (nothing moved) on a failure.
    bool LinesToTraject(const QList<int>& LineIds, int TrId);

    // The menu's operations.
    void AddClick();
    void EditClick();
    void DeleteClick();
    void ToTrajectClick();
    void DocAddClick();
    void DocEditClick();
    void DocDeleteClick();
    void DocOpenClick();
    void SignClick();
    void AddSignWordClick();
    void PrintSignClick();
    void PrullenbakClick();
    void StoreDroppedFiles(const QStringList& Files);

    // The message when selected lines could not be moved.
    static const QString kNotMoved;
    // The statements of the two lists.
    static QString LinesSql();
    static QString DocsSql();

    int LogType = 0;
    int SourceId = 0;
    int DocSource = 0;
    int DocArea = 0;
    int DocDetail = 0;
    bool UrenReg = false;
    bool Doc = false;

    db::Query* QLog;
    db::Query* QDoc;
    db::DataSource DSLog;
    db::DataSource DSDoc;
    TFrSearch* FrSearch1;
    QToolButton* BZoek;
    ui::DBGrid* DBGrid1;  // the lines
    ui::TabPager* PageControl1;
    QWidget* TabRapportage;
    QWidget* TabDocumenten;
    ui::DBMemo* MRapportage;
    ui::DBGrid* DBGridDoc;
    QMenu* PopupLog;
    QAction* ActAdd;
    QAction* ActEdit;
    QAction* ActDelete;
    QAction* ActSepTraject;
    QAction* ActToWgTraject;
    QAction* ActToOpdrTraject;
    QMenu* PopupDoc;
    QAction* ActDocAdd;
    QAction* ActDocEdit;
    QAction* ActDocDelete;
    QAction* ActDocOpen;
    QAction* ActSign;
    QAction* ActAddSignWord;
    QAction* ActPrintSign;
    QAction* ActPrullenbak;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OpenLines(int LocateId = 0);
    void OpenDocs();
    void RefreshLines();
    void UpdateBadge();
    void UpdateReportState();
    void PostPending();
    bool HasLine() const;
    bool HasDoc() const;
    void SetTrajectLog(int TrId, int TrType);
    QList<int> LineIds() const;
};

// The modal window "Logboek <name>" around one log frame; its frame also serves the bulk moves
// without the window being shown.
class TFLogboek_Act : public ui::Form {
    Q_OBJECT
public:
    explicit TFLogboek_Act(QWidget* parent = nullptr);
    ~TFLogboek_Act() override;

    void Start(int SourceId, int LogType, int DocSource, int DocArea, int DocDetail, const QString& LogboekVan,
               bool UrenReg, bool Doc);
    bool TrajectToProject(int TrId, int ProjectId, int TrType);
    bool TrajectToWgOpdr(int TrId, int WgId, int TrType);

    TFrLogboek_Act* FrLogboek_Act1;
    QPushButton* BSluiten;
};

extern TFLogboek_Act* FLogboek_Act;
