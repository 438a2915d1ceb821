// TrajectPage: what the page of one UWV re-integration trajectory and the page of one jobcoaching
// trajectory hold and do alike: the trajectory row and its client, the header's commissioner and
// contact person, back, and the trajectory's documents grid with its menu and dropped files.
#pragma once

#include "platform/db/datasource.h"
#include "uwv/uwv_traject_parts.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QToolButton;

namespace db {
class Dataset;
class Query;
}
namespace ui {
class DBGrid;
}

namespace uwv {

// The page makes its header (MakeTrajectHeader) and documents grid (MakeTrajectDocs) and takes
// them with TakeHeader and TakeDocs; its queries are its own children.
class TrajectPage : public QWidget {
public:
    using ReturnProcT = std::function<void()>;

    ~TrajectPage() override;

    // The commissioner chosen: the contact person is cleared when it changed on a started page.
    void OpdrChanged(int OpdrId);
    // Phone and e-mail of the row's contact person.
    void ShowContact();
    void BSearchOpdrClick();
    void BSearchCPClick();
    void BClearCPClick();
    void BTerugClick();

    // Documents.
    void OpenDocs(int LocateId = 0);
    void DocToevoegenClick();
    void DocGegevensClick();
    void DocVerwijderenClick();
    void DocOpenClick();
    void StoreDroppedFiles(const QStringList& Files);

    int ClientId = 0;
    int TrajectId = 0;
    bool Started = false;

    db::Query* QTraject = nullptr;
    db::Query* QClient = nullptr;
    db::Query* QOpdr = nullptr;
    db::Query* QCP = nullptr;
    db::Query* QDocs = nullptr;
    db::DataSource DSDocs;

    QToolButton* BTerug = nullptr;
    QPushButton* BHelp = nullptr;
    QComboBox* cbOpdr = nullptr;
    QToolButton* BSearchOpdr = nullptr;
    QToolButton* BClearOpdr = nullptr;
    QWidget* PContact = nullptr;
    QComboBox* cbCP = nullptr;
    QToolButton* BSearchCP = nullptr;
    QToolButton* BClearCP = nullptr;
    QLabel* LTel = nullptr;
    QLabel* LEmail = nullptr;
    QComboBox* cbTraject = nullptr;
    QLabel* LKindCheck = nullptr;

    ui::DBGrid* DocGrid = nullptr;
    QMenu* DocMenu = nullptr;
    QAction* DocToevoegen = nullptr;
    QAction* DocGegevens = nullptr;
    QAction* DocVerwijderen = nullptr;
    QAction* DocOpen = nullptr;

protected:
    // Docs: where the trajectory's documents are filed; DropWhere names a failed drop in the log.
    TrajectPage(QWidget* parent, const DocPlace& Docs, const char* DropWhere);

    void TakeHeader(const TrajectHeader& h);
    // The grid's viewport passes its drops to the page.
    void TakeDocs(const TrajectDocs& d);

    // The active commissioners, and the commissioner's contact persons, into their boxes.
    virtual void FillOpdr();
    virtual void FillCP();

    // A column of the trajectory row (0 without a row); the row goes into edit state when set.
    int Int(const char* field) const;
    void SetInt(const char* field, int value);

    bool eventFilter(QObject* watched, QEvent* event) override;

    ReturnProcT returnProc_;

private:
    DocPlace docs_;
    const char* dropWhere_;
};

// A refused step of a trajectory's transaction throws "failed: " and what, so all is rolled back.
void Must(bool ok, const char* what);
// The client's history line of today in category Cat; false when refused.
bool TrajectHistory(int ClientId, const QString& text, int Cat);
// "Traject (Ref.nr.: <ident>) <what>", the history line of a trajectory.
QString TrajectLine(int ident, const char* what);

// Deletes Q's current trajectory after Question: refused with InvoicedText while Invoiced (the
// stored invoice number of the trajectory Ident) names one, as read before the question and again,
// the row locked, inside the transaction in which Writes (Ident, Client_Id; each step throwing
// when refused) removes it. A failure is logged as Where and told; Q is read again. True when
// deleted.
bool DeleteTraject(db::Dataset& Q, const char* Where, const QString& Question, const std::function<QString(int)>& Invoiced,
                   const std::function<QString(const QString&)>& InvoicedText, const std::function<void(int, int)>& Writes);

}  // namespace uwv
