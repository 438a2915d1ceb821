// TFrWerkgevers and TFrOpdrachtgevers: the lists of active employers and commissioners, the
// first tabs of the main window's employer and commissioner pages and the body of their pickers.
#pragma once

#include "platform/db/datasource.h"
#include "platform/ui/frame.h"

#include <QString>

class QAction;
class QLabel;
class QMenu;
class QToolButton;
class TFrSearch;
namespace db {
class Dataset;
class Query;
}  // namespace db
namespace ui {
class DBGrid;
}  // namespace ui

// What one kind of relation list differs in.
struct RelatieKind {
    QString table;        // werkgevers / opdrachtgevers
    QString caption;      // of the list panel
    QString helpTopic;
    int masterType;       // documents of the relation
    int docSource;
    int docDetail;
    int formType;
    QString prefix;       // of the stored document names
    int logType;          // its action log
    int actieType;        // its actions
    QString exportTitle;
};

// The list frame of one relation kind: the active rows, the menu of their editor, documents,
// log, actions, mail and export. Leaving the frame refreshes the data module's shared list of
// that kind, so pick lists elsewhere show the changes.
class TFrRelaties : public ui::Frame {
    Q_OBJECT
public:
    ~TFrRelaties() override;
    // Positions the list on the relation; nothing moves when it is not listed.
    void GotoRelatie(int Id);
    // For a picker: no caption, no top margin, no help button.
    void CleanPanel();

    db::Query* Q;
    db::DataSource DS;
    QWidget* PContent;
    QWidget* PHeader;
    QLabel* LCaption;
    QToolButton* BHelp;
    TFrSearch* FrSearch1;
    ui::DBGrid* DBGrid1;
    QMenu* PopupMenu1;
    QAction* ActAdd;
    QAction* ActEdit;
    QAction* ActDelete;
    QAction* ActDocumenten;
    QAction* ActLogboek;
    QAction* ActActies;
    QAction* ActMail;
    QAction* ActExport;

    void AddClick();
    void EditClick();
    void DeleteClick();
    void DocumentenClick();
    void LogboekClick();
    void ActiesClick();
    void MailClick();
    void ExportClick();

protected:
    TFrRelaties(const RelatieKind& kind, QWidget* parent);
    void OnInit() override;
    void OnActivate(bool active) override;
    // The statement of the list, reopened on every activation.
    virtual QString ListSql() const = 0;
    // The shared list of the data module for pick lists; may be null.
    virtual db::Query* SharedList() const = 0;
    virtual bool InsertRow() = 0;
    virtual bool EditRow() = 0;
    virtual bool DeleteRow() = 0;
    void RefreshShared() const;
    bool HasRow() const;
    int CurrentId() const;
    QString CurrentName() const;

    RelatieKind kind_;
};

class TFrWerkgevers : public TFrRelaties {
    Q_OBJECT
public:
    explicit TFrWerkgevers(QWidget* parent = nullptr);
    void GotoWg(int WgId) { GotoRelatie(WgId); }
    db::Query* QWerkg;  // the list (Q)

protected:
    QString ListSql() const override;
    db::Query* SharedList() const override;
    bool InsertRow() override;
    bool EditRow() override;
    bool DeleteRow() override;
};

class TFrOpdrachtgevers : public TFrRelaties {
    Q_OBJECT
public:
    explicit TFrOpdrachtgevers(QWidget* parent = nullptr);
    // Select: the picker's mode, without menu or editing.
    void Init(bool Select);
    void GotoOpdr(int OpdrId) { GotoRelatie(OpdrId); }
    bool Sel = false;
    bool ByName = false;  // "Sorteren op Naam"; every activation goes back to debtor numbers
    db::Query* QOpdr;     // the list (Q)
    QAction* ActContact;
    QAction* ActSortNaam;
    QAction* ActSortDebNr;

    void ContactClick();
    void Sort(bool byName);

protected:
    void OnActivate(bool active) override;
    QString ListSql() const override;
    db::Query* SharedList() const override;
    bool InsertRow() override;
    bool EditRow() override;
    bool DeleteRow() override;
};
