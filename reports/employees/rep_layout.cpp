// TFRepLayout: the report chooser family's shared shape.
#include "reports/employees/rep_layout.h"

#include "core/ui/edit_common.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// Offers reports as radio buttons in a modal dialog and runs the callback of the chosen one after
// the dialog was accepted. Open takes the callbacks, has Rebuild renew the buttons when the set of
// item numbers differs, makes sure something is chosen and shows the dialog. The item number is at
// once the key in runs_, the index in captions_ and the button's id in Items, so it must mean the
// same in all three. Clicks and SetItemIndex both end in RGLayoutClick, which calls the derived
// class's ShowBoxes only for a new choice.
TFRepLayout::TFRepLayout(const QString& name, const QString& caption, QStringList captions, QWidget* parent)
    : ui::Form(parent), captions_(std::move(captions)) {
    setObjectName(name);
    setWindowTitle(caption);
    // A tool window without system buttons: only "Weergeven" and the cancel button close it.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    RGLayout = new QGroupBox(QStringLiteral("Overzichten"), this);
    RGLayout->setObjectName(QStringLiteral("RGLayout"));
    itemsLayout_ = new QVBoxLayout(RGLayout);
    Items = new QButtonGroup(this);
    auto* boxes = new QWidget(this);
    BoxArea = new QVBoxLayout(boxes);
    BoxArea->setContentsMargins(0, 0, 0, 0);
    auto* body = new QHBoxLayout;
    body->addWidget(RGLayout, 1);
    body->addWidget(boxes, 1);
    QHBoxLayout* buttons = editdlg::ButtonRow(this, &BOK, &BNOK, QStringLiteral("Weergeven"), QStringLiteral("Sluiten"));
    SetAcceptButton(BOK);
    SetCancelButton(BNOK);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body);
    layout->addLayout(buttons);
    connect(Items, &QButtonGroup::idClicked, this, [this](int) { RGLayoutClick(); });
}

int TFRepLayout::ItemIndex() const { return Items->checkedId(); }

QAbstractButton* TFRepLayout::ItemButton(int nr) const { return Items->button(nr); }

void TFRepLayout::SetItemIndex(int nr) {
    // setChecked does not emit idClicked, hence the explicit call below. A number that is not
    // offered leaves the choice as it was.
    if (QAbstractButton* b = Items->button(nr)) b->setChecked(true);
    RGLayoutClick();
}

void TFRepLayout::RGLayoutClick() {
    const int nr = ItemIndex();
    // shownFor_ starts at -2, which differs even from the -1 for no choice, so the first call goes
    // through.
    if (nr == shownFor_) return;
    shownFor_ = nr;
    ++boxChanges_;
    ShowBoxes(nr);
}

void TFRepLayout::Rebuild(const QMap<int, Run>& registered) {
    // Read before the buttons go, since the choice disappears with them; it is restored at the end
    // if that item is still offered.
    const int chosen = ItemIndex();
    for (QAbstractButton* b : Items->buttons()) {
        Items->removeButton(b);
        delete b;
    }
    runs_ = registered;
    for (auto it = runs_.cbegin(); it != runs_.cend(); ++it) {
        // A number without a caption gets no button: with three captions only 0, 1 and 2 do.
        if (it.key() < 0 || it.key() >= captions_.size()) continue;
        auto* b = new QRadioButton(captions_.at(it.key()), RGLayout);
        b->setObjectName(QStringLiteral("RGLayoutItem%1").arg(it.key()));
        Items->addButton(b, it.key());
        itemsLayout_->addWidget(b);
    }
    if (QAbstractButton* b = Items->button(chosen)) b->setChecked(true);
}

void TFRepLayout::Open(const QMap<int, Run>& registered) {
    // With the same item numbers the buttons stay and only the callbacks are replaced.
    if (registered.keys() != runs_.keys()) Rebuild(registered);
    else runs_ = registered;
    // Done here and not in the constructor, where a virtual call would not yet reach the derived
    // class.
    if (!initialised_) {
        initialised_ = true;
        InitLayout();
    }
    // The first offered item when none is chosen, its boxes shown at once.
    if (ItemIndex() < 0 && !runs_.isEmpty()) SetItemIndex(runs_.firstKey());
    // The instance is reused, so an earlier acceptance must not carry over into this showing.
    Accept = false;
    ShowModal();
    if (!Accept) return;
    // An item whose callback is empty is passed over, as calling an empty std::function would
    // throw.
    if (const auto it = runs_.constFind(ItemIndex()); it != runs_.constEnd() && *it) (*it)();
}
