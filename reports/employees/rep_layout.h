// TFRepLayout: what the report choosers of the employee and UWV lists share. A single instance
// whose controls keep their values for the whole run; the radio list "Overzichten" holds the items
// whose report was registered, in their fixed numbers (an item nobody registered is absent);
// choosing another item shows exactly the boxes it needs; "Weergeven" accepts, the cancel button
// starts nothing; the chosen report runs after the dialog has closed. A tool window whose title
// bar has no system buttons. The chooser validates nothing: the values go to the report as they
// stand.
#pragma once

#include "platform/ui/form.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

class QButtonGroup;
class QGroupBox;
class QHBoxLayout;
class QPushButton;
class QVBoxLayout;

class TFRepLayout : public ui::Form {
    Q_OBJECT
public:
    // captions by item number: the items a chooser can offer.
    TFRepLayout(const QString& name, const QString& caption, QStringList captions, QWidget* parent = nullptr);

    // The chosen item's number; -1 when none.
    int ItemIndex() const;
    // Chooses the item as a click would (the boxes follow when the choice changed).
    void SetItemIndex(int nr);
    // The radio button of an item; nullptr when its report is not registered.
    QAbstractButton* ItemButton(int nr) const;
    // How often the boxes were set for a new choice.
    int BoxChanges() const { return boxChanges_; }

    QGroupBox* RGLayout;
    QButtonGroup* Items;
    QPushButton* BOK;
    QPushButton* BNOK;

protected:
    using Run = std::function<void()>;
    // The shape of an entry operation: the one-time initialisation at the first call, Accept
    // cleared, the modal dialog and, when accepted, the chosen item's report.
    void Open(const QMap<int, Run>& registered);
    virtual void InitLayout() {}
    // Shows exactly the boxes item nr needs.
    virtual void ShowBoxes(int nr) = 0;

    // Where a chooser puts its boxes, beside the radio list.
    QVBoxLayout* BoxArea;

private:
    void Rebuild(const QMap<int, Run>& registered);
    void RGLayoutClick();

    QStringList captions_;
    QMap<int, Run> runs_;
    QVBoxLayout* itemsLayout_;
    bool initialised_ = false;
    int shownFor_ = -2;
    int boxChanges_ = 0;
};
