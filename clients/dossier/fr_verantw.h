// TFrVerantw: the responsible employees of a client's service, a project participation or a
// project, with the division of the week hours and the holiday substitutes.
//
// Deployment hours and holiday substitutes. The row is stored at Stop; a refused post is told and
// the values kept, the history written only after the post. The region's employee list is read once
// per opening and shared by all ten employee boxes.
#pragma once

#include "platform/ui/frame.h"

#include <QDate>
#include <QString>

#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;
class TFrEditTime;

namespace db {
class DataSource;
class Query;
}  // namespace db
namespace ui {
class DBLookupComboBox;
class DBMemo;
}  // namespace ui

// The row stays in edit state from Start to Stop; Stop stores it. Index i of the arrays is
// responsible i + 1 (index 4 is the coordinator, "Regievoerder").
class TFrVerantw : public ui::Frame {
    Q_OBJECT
public:
    static constexpr int N = 5;

    explicit TFrVerantw(QWidget* parent = nullptr);

    void Init(int Prod);
    // Row: the client's service row of the frame's product when the caller has read it already
    // (and not written it since); the frame edits a copy instead of reading it again.
    void Start(int ClientId, int ProjectId, const db::Query* Row = nullptr);
    void StartProjVerantw(int ProjectId);
    // Stores, posts and writes the history. False when the database refused the row: the user
    // was told, nothing of the history was written and the frame keeps its row and values, so a
    // later Stop can try again (or Discard drops them).
    bool Stop();
    void Discard();
    void CleanPanel();

    // The week budget of the frame's product (before Start fills the hour boxes).
    double GetBudgetUren();
    // The indications' budget hours of the client's service on a day, and the tasks' update after
    // a change of responsibles: set by their subsystems at start.
    using BudgetProc = std::function<double(int ClientId, int Product, const QDate& From, const QDate& To)>;
    static inline BudgetProc BudgetHours;
    using TasksProc = std::function<void(int ClientId, int Product)>;
    static inline TasksProc UpdateTasks;
    // The names of the responsibles for the history texts, "Verantwoordelijke n" or
    // "Regievoerder" for an empty one.
    static QString VerantwLabel(int index);
    // "Verantwoordelijke 1: A => B" lines of the responsible history.
    static QString VerantwRemark(const std::array<int, N>& oldIds, const std::array<int, N>& newIds);

    // Column names of responsible index (0..4).
    static QString VerantwField(int i) { return QStringLiteral("Verantw%1_Id").arg(i + 1); }
    static QString VervangerField(int i);
    static QString PresetField(int i);
    static QString AfspraakField(int i);
    static QString GeenField(int i) { return QStringLiteral("vvGeen%1").arg(i + 1); }
    static QString LoadField(int i) { return QStringLiteral("Load%1").arg(i + 1); }

    bool SubstitutionBadge() const { return badge_; }
    bool HasRow() const;

    // state
    int Product = 0;
    int ClientId = 0;
    int ProjectId = 0;
    bool ProjectVerantw = false;
    bool IniUren = false;
    double BudgetUren = 0;
    std::array<double, N> Perc{};
    std::array<int, N> OldVw{};
    int VerantwId = 0;

    db::Query* QZP;
    db::DataSource* DSZP;
    // The employees of the region: one list for every responsible and replacement box.
    db::Query* QMedw;
    db::DataSource* DSMedw;
    db::Query* QVak;

    QWidget* Panel;
    QLabel* LCaption;
    QPushButton* BHelp;
    QTabWidget* PageControl1;
    QWidget* TabInzet;
    QWidget* TabVervanging;
    QGroupBox* PVerantw;
    std::array<ui::DBLookupComboBox*, N> lcpVerantw{};
    std::array<QToolButton*, N> BClearVerantw{};  // index 0 unused (none for responsible 1)
    std::array<QCheckBox*, N> cbMed{};            // index 0: the fixed box of responsible 1
    QCheckBox* cbGekoppeld;
    QGroupBox* PJeugd;
    QComboBox* cbJeugdWerk;
    ui::DBMemo* reJeugdOpm;

    TFrEditTime* eUrenTot;
    std::array<TFrEditTime*, N> eUren{};
    std::array<TFrEditTime*, N> eAfwUren{};
    TFrEditTime* eAfwUrenTot;
    std::array<QLineEdit*, N> ePerc{};
    QToolButton* sbAfwInzet;
    ui::DBMemo* MyDBRichEdit1;

    std::array<QWidget*, N> pPer{};
    std::array<QLineEdit*, N> vvBDate{};
    std::array<QLineEdit*, N> vvEDate{};
    std::array<ui::DBLookupComboBox*, N> cbVervanging{};
    std::array<QToolButton*, N> sbClearVV{};
    std::array<QRadioButton*, N> rbvv{};
    std::array<QCheckBox*, N> cbGV{};
    QGroupBox* gbVervanger;
    ui::DBMemo* DBvvAfspraak;
    QPushButton* BInfo;

    // handlers
    void PageControl1Change();
    void VerantwChosen(int i);
    void BClearVerantwClick(int i);
    void UrenChange(int i);
    void AfwUrenChange(int i);
    void sbAfwInzetClick();
    void VervangingChosen(int i);
    void cbGVClick(int i);
    void sbClearVVClick(int i);
    void RadioClick(int i);
    void BInfoClick();
    void BHelpClick();
    void MemoDblClick(ui::DBMemo* memo);

    void ComputePerc();
    void ShowPeriods();
    void ShowAfspraak();

protected:
    void OnInit() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool LoadRow(const db::Query* Row = nullptr);
    bool TakesRow(const db::Query* Row) const;
    void AfterLoad(int RegioId);
    void CloseAll();
    void LoadHours();
    int FieldInt(const QString& name) const;
    double FieldFloat(const QString& name) const;
    void SetField(const QString& name, const QVariant& value);
    void ClearSubstitution(int i);
    bool JeugdShown() const;
    // The deployment history line, "" for its description when the division did not change.
    void DeploymentHistory(QString& Oms, QString& Opm) const;
    // Re-derives the client's dossier tasks of the product for the new responsibles.
    static void UpdateDossierTasks(int ClientId, int Product);

    std::array<QLabel*, N> perLabel_{};
    bool right63_ = false;
    bool badge_ = false;
    bool rowOpen_ = false;
    std::array<int, N> lastVerantw_{};
    std::array<double, N> storedLoad_{};
    double storedAfwInzet_ = 0;
};
