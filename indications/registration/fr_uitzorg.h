// TFrUitzorg: the end-of-care page of a service dossier (OZL, OMD, job coaching, contract).
#pragma once

#include "platform/db/datasource.h"
#include "platform/ui/frame.h"

#include <QStringList>
#include <QWidget>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QToolButton;

namespace db {
class Query;
}
namespace ui {
class DBDateEdit;
class TMyDBRichEdit;
}

// A row of radio buttons that may also have none chosen (ItemIndex -1).
class TRadioRow : public QWidget {
    Q_OBJECT
public:
    TRadioRow(const QStringList& items, QWidget* parent = nullptr);
    int ItemIndex() const;
    void SetItemIndex(int index);
    QRadioButton* Button(int index) const;
    int Count() const;
signals:
    void clicked(int index);

private:
    QButtonGroup* group_;
};

// Records the end of care in the client's row of the service table. The row stays in edit state
// from Start to Stop; the check box, answers, rating and reason are written by StoreUitzorg.
class TFrUitzorg : public ui::Frame {
    Q_OBJECT
public:
    explicit TFrUitzorg(QWidget* parent = nullptr);
    ~TFrUitzorg() override;

    void Init(int Product);
    void Start(int ClientId);
    // False when the server refused the save: the page stays open with the change.
    bool Stop();

    void rgDaginvulling1Click();
    void BClearVerantw2Click();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void BClearAllClick();
    void BPrintClick();
    void BHelpClick();
    // Stores the page with its history line and notification in one transaction; a refusal is
    // told and keeps the change: false.
    bool StoreUitzorg();

    // The reason that delivery ended according to plan, in the list the page uses.
    QString PlanCode() const { return Jeugd ? QStringLiteral("31") : QStringLiteral("19"); }

    int Product = 0;
    int ClientId = 0;
    bool Jeugd = false;

    db::Query* QProd;  // the client service row
    db::Query* QInd;   // the client's newest indication of the service
    db::DataSource DS;

    QGroupBox* PUitzorg;
    QScrollArea* ScrollBox1;
    QCheckBox* cbUitzorg;
    QCheckBox* cbGereed;
    ui::DBDateEdit* eDatum;
    QComboBox* cbReden;
    ui::TMyDBRichEdit* mReden;
    TRadioRow* rgDaginvulling1;
    QToolButton* BClearVerantw2;
    ui::TMyDBRichEdit* mPartReden;
    QWidget* PDaginvulling2;
    TRadioRow* rgDaginvulling2;
    QToolButton* SpeedButton1;
    ui::TMyDBRichEdit* mPartReden2;
    ui::TMyDBRichEdit* mSamenvatting;
    ui::TMyDBRichEdit* mAdvies;
    TRadioRow* rgCijfer;
    QToolButton* SpeedButton2;
    ui::TMyDBRichEdit* mCijferReden;
    QPushButton* BClearAll;
    QPushButton* BPrint;
    QToolButton* BHelp;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OpenData();
    void LoadControls();
    void CloseData();
    bool HasRow() const;
    void CommitEdits();
    void WriteHistory(const QString& Title, const QString& Remark);
    void ResetEindDecl();
    QList<ui::TMyDBRichEdit*> memos_;
};
