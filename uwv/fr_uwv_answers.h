// TFrUWVAnswers: what the plan and end report answer pages of a UWV trajectory share: their own
// query on the trajectory row held in edit, a scroll box of questions shown by kind and answer,
// the large-text editor on double-click and the copying of the trajectory's items.
//
// The plan and end-report pages each open the trajectory row in their own query when their tab is
// entered and post it when the tab is left or the host stops (before the host's own post); a post writes
// only the changed columns and holds only the page's own answers, so neither page nor the host
// undoes another's answers, and an answer of this page changed elsewhere meanwhile is told. Each
// question stands in a row shown by kind and answer; choices and flags are plain controls written
// back only at leaving and at print. The schema adds the answer columns (R_, E_ with the end
// report's hours, goals, placement, outcome, advice and client's opinion, VR_), KTOOms, KTODatum,
// the empty-date defaults of the decision and registration dates and the catalogues' Deleted.
#pragma once

#include "platform/db/datasource.h"

#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace db {
class Query;
}

// Init once; Start(TrajectId, Traject) when the page is entered and Stop when it is left. The
// page's query posts only the columns changed on it, so another page's or the host's answers on
// the same row are never written back.
class TFrUWVAnswers : public QWidget {
    Q_OBJECT
public:
    explicit TFrUWVAnswers(QWidget* parent = nullptr);
    ~TFrUWVAnswers() override;

    void Init();

    // The control of an answer column, and whether its question is shown on the page.
    QWidget* Control(const QString& Column) const { return controls_.value(Column); }
    bool Shows(const QString& Column) const;

    int TrajectId = 0;
    int Traject = 0;
    db::Query* QTraject;
    db::DataSource DSTraject;
    QScrollArea* ScrollBox;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Opens the row in edit; false when it is not there.
    bool OpenRow(int TrajectId, int Traject);
    // Commits the typed text and posts; a refusal is logged and told. True when posted.
    bool PostRow(const char* Where);
    void CloseRow();
    // Text still being typed reaches the row.
    void CommitPending();
    void SetInt(const QString& Column, int Value);
    int Int(const QString& Column) const;
    QString Str(const QString& Column) const;
    void SetStr(const QString& Column, const QString& Value);

    // Questions. Each answer sits in a row of its own that Show hides or shows.
    // Key names the row where one column is asked in two places (the column itself otherwise).
    QLabel* AddLabel(const QString& Key, const QString& Text);
    QWidget* AddMemo(const QString& Column, const QString& Question, const QString& Key = {});
    QWidget* AddEdit(const QString& Column, const QString& Question, const QString& Key = {});
    // A choice is not bound: the page writes it at Stop and print.
    QComboBox* AddChoice(const QString& Key, const QString& Question, const QStringList& Options);
    QCheckBox* AddFlag(const QString& Column, const QString& Text);
    // The five main activities (Prefix + "Res1".."Res5") with their hours, under Question, the
    // copy and clear buttons beside; the rows are named "Res" + Prefix.
    void AddResults(const QString& Prefix, const QString& Question, const QString& CopyText, QPushButton** Copy,
                    QPushButton** Clear);
    void Show(const QString& Column, bool On);
    void ShowAll(const QStringList& Columns, bool On);

    // The trajectory's own items and the standard items of the page's kind, in the order of the
    // lists: results (uwv_res) or activities (uwv_act).
    QStringList Items(bool Results);
    // The first five items into Prefix + "Res1".."Res5"; later ones ignored, hours kept.
    void CopyItems(bool Results, const QString& Prefix);
    void ClearResults(const QString& Prefix);
    void AddButtonRow(QPushButton* Button);
    // A copy button (Copy) and a clear button ("Wissen", ClearHint as its hint) side by side,
    // named "BCopy" + Name and "BClear" + Name.
    QWidget* CopyClearButtons(const QString& Name, const QString& CopyText, const QString& ClearHint, QPushButton** Copy,
                              QPushButton** Clear);

    QVBoxLayout* body_;

    // Any control as a row of its own under Key.
    QWidget* Row(const QString& Key, QWidget* Control, const QString& Question);

private:

    QMap<QString, QWidget*> controls_;
    QMap<QString, QWidget*> rows_;
    QSet<QString> written_;  // the columns SetInt and SetStr wrote: this page's too
};
