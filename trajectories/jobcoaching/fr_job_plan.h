// TFrJobCoachingPlan: the page "Jobcoaching-plan" of the trajectory dialog, and TFEditJobRichText,
// the large editor of a rich-text field.
#pragma once

#include "platform/db/datasource.h"
#include "platform/ui/form.h"
#include "platform/ui/frame.h"

#include <functional>

class QMenu;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QToolButton;
class QWidget;

namespace db {
class Query;
}
namespace ui {
class DBEdit;
class DBGrid;
class DBLookupComboBox;
class DBRichTextEdit;
}  // namespace ui

// The large editor of a field that holds RTF: the field's own formatting stays, the text is never
// shown as markup. Accepted: the row is posted with the new text; otherwise the old value is put back.
class TFEditJobRichText : public ui::Form {
    Q_OBJECT
public:
    explicit TFEditJobRichText(QWidget* parent = nullptr);
    // True when accepted and stored.
    bool EditDSField(db::DataSource* DS, const QString& Field, const QString& Titel);

    db::DataSource DS;
    ui::DBRichTextEdit* ERich;
    QPushButton* BOK;
    QPushButton* BNOK;
};
extern TFEditJobRichText* FEditJobRichText;

// The commissioner, quotation amount, reason, progress line, goals and activities of the plan. The
// period, hours and rate stand above it in the container. Without right 27 the commissioner and
// the quotation amount are read-only; the rest stays editable.
class TFrJobCoachingPlan : public ui::Frame {
    Q_OBJECT
public:
    explicit TFrJobCoachingPlan(QWidget* parent = nullptr);

    void Init();
    void Start(db::Query& QTraject, db::Query& QJob);
    // Posts the service row and then the trajectory row; false when the database refused one.
    bool Stop();

    // "Selecteer" of the goals (Act false) or activities.
    void SelectStandard(bool Act);
    void SpecAdd(bool Act);
    void SpecEdit(bool Act);
    void SpecDelete(bool Act);
    void PickOpdr();
    void ClearOpdr();
    void Print();
    // The texts of the chosen standard items, as the read-only memos show them.
    void FillMemos();

    // Set by the container: stores every page before a print and shows them again after it.
    std::function<bool()> StopAll;
    std::function<void()> StartAll;

    int ClId = 0;
    bool ReadOnly = false;
    db::Query* QTraject = nullptr;
    db::Query* QJob = nullptr;
    db::Query* QDoel;
    db::Query* QAct;
    db::Query* QSpecDoel;
    db::Query* QSpecAct;
    db::DataSource DSTraject;
    db::DataSource DSJob;
    db::DataSource DSOpdr;
    db::DataSource DSSpecDoel;
    db::DataSource DSSpecAct;

    QScrollArea* ScrollBox;
    QWidget* PTraject;
    ui::DBLookupComboBox* cbOpdr;
    QToolButton* BOpdr;
    QToolButton* BOpdrClear;
    ui::DBEdit* EOfferte;
    ui::DBRichTextEdit* EAanleiding;
    ui::DBEdit* EVoortgang;
    QPushButton* BSelDoel;
    QPlainTextEdit* MStdDoel;
    ui::DBGrid* GSpecDoel;
    QPushButton* BSelAct;
    QPlainTextEdit* MStdAct;
    ui::DBGrid* GSpecAct;
    QMenu* MenuDoel;
    QMenu* MenuAct;
    QPushButton* BPrint;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OpenItems(int LocateDoel = 0, int LocateAct = 0);
    bool started_ = false;
};
