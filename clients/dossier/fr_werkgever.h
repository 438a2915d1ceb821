// TFrWerkgever: the client's employer and employment conditions, on the client's own row.
#pragma once

#include "platform/ui/frame.h"

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace db {
class DataSource;
class Query;
}  // namespace db
namespace ui {
class DBDateEdit;
class DBEdit;
class DBLookupComboBox;
}  // namespace ui

// The client row is in edit state from Start to Stop; Stop stores it.
class TFrWerkgever : public ui::Frame {
    Q_OBJECT
public:
    explicit TFrWerkgever(QWidget* parent = nullptr);
    ~TFrWerkgever() override;

    void Init();
    void Start(int ClientId);
    // Posts the row. False when the database refused it: the user was told and the frame keeps
    // the row with the user's values, so a later Stop can try again (or Discard drops them).
    bool Stop();
    void Discard();

    void BSelectWerkg1Click();
    // The employer picker (the chosen employer, 0: none chosen), set by the trajectories at start.
    static inline std::function<int()> SelectEmployer;
    void BClearWerkg1Click();
    void BHelpClick();

    bool HasRow() const;

    int ClientId = 0;
    db::Query* QClient;
    db::DataSource* DS;
    db::DataSource* DSWerkg;

    QWidget* Panel;
    ui::DBLookupComboBox* EBegin;
    QToolButton* BSelectWerkg1;
    QToolButton* BClearWerkg1;
    ui::DBEdit* WgOvereenkomst;
    ui::DBEdit* WgFunctie;
    ui::DBDateEdit* WgIndienstDate;
    ui::DBEdit* WgContractDuur;
    ui::DBEdit* WgUren;
    ui::DBEdit* WgDay[7];
    QPushButton* BHelp;

private:
    void Close();
    bool rowOpen_ = false;
};
