// TFUWVJob_Log: "UWV jobportaal logging", the runs of the jobcoach-portal import (which runs
// outside the program): read them, correct a run's report and delete runs.
//
// From the UWV jobcoaching list's menu with right 32: the portal import's runs (uwvjob_importlog)
// as plain text; the report can be corrected and runs deleted.
#pragma once

#include "platform/db/datasource.h"
#include "platform/ui/form.h"

class QAction;
class QMenu;
class QPushButton;

namespace db {
class Query;
}
namespace ui {
class DBEdit;
class DBGrid;
class DBMemo;
}  // namespace ui

// Both texts come from outside the program: they are shown as plain text only, never as markup.
class TFUWVJob_Log : public ui::Form {
    Q_OBJECT
public:
    explicit TFUWVJob_Log(QWidget* parent = nullptr);
    ~TFUWVJob_Log() override;

    // Opens the log (newest run first), shows it modally and closes it again; true.
    bool Start();
    void OpenLog();
    // "Rapport verwijderen": the selected runs (or the current one) after the question.
    void RapportVerwijderenClick();
    // The text editor on the current run's report.
    void EditReport();

    db::Query* QLog;
    db::DataSource DSLog;
    ui::DBGrid* LogGrid;
    ui::DBEdit* ELogStr;
    ui::DBMemo* MLogMess;
    QMenu* PopupMenu;
    QAction* RapportVerwijderen;
    QPushButton* BHelp;
    QPushButton* BSluiten;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

extern TFUWVJob_Log* FUWVJob_Log;
