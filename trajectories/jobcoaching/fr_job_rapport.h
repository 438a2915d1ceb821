// TFrJobRapport: the page "Jobcoaching-rapporten" of the trajectory dialog: the client's progress
// and end reports.
#pragma once

#include "platform/db/datasource.h"
#include "platform/ui/frame.h"

#include <array>

class QButtonGroup;
class QLabel;
class QMenu;
class QPushButton;
class QRadioButton;
class QScrollArea;

namespace db {
class Query;
}
namespace ui {
class DBGrid;
class DBRichTextEdit;
}  // namespace ui

class TFrJobRapport : public ui::Frame {
    Q_OBJECT
public:
    explicit TFrJobRapport(QWidget* parent = nullptr);

    void Init();
    void Start(db::Query& QJob);
    // Writes the type into the current report and posts it; false when the database refused.
    bool Stop();

    // The labels for the chosen type; the current report gets that type and is posted.
    void ApplyType();
    void AddReport();
    void EditReport();
    void DeleteReport();
    void PrintReport();
    int TypeIndex() const;

    static inline const QString ProgressReason = QStringLiteral("Aanleiding voor het schrijven van de rapportage:");
    static inline const QString ProgressNext = QStringLiteral("Jobcoaching; Verwachting voortgang:");
    static inline const QString EndReason = QStringLiteral("Zijn de doelen behaald?");
    static inline const QString EndNext = QStringLiteral("Jobcoaching; Vervolgadvies:");

    db::Query* QJob = nullptr;
    db::Query* QReport;
    db::DataSource DSReport;
    bool Filled = false;

    QScrollArea* ScrollBox;
    ui::DBGrid* GReports;
    QMenu* PopupMenu;
    QWidget* PReport;
    QRadioButton* rbVoortgang;
    QRadioButton* rbEind;
    QButtonGroup* rgType;
    QLabel* LAanleiding;
    QLabel* LVoortgang;
    // Aanleiding, Activiteit, HuidigeStand, Voortgang, KlantErvaring, Verzuim.
    std::array<ui::DBRichTextEdit*, 6> Answers{};
    QPushButton* BPrint;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Refresh(int LocateId = 0);
    void RowChanged();
    void ShowArea();
    bool PostCurrent();
    int shownIdent_ = -1;
    bool applying_ = false;
};
