// The year choosers and the category windows of the leave cards.
#include "hr/leave/year_list.h"

#include "hr/leave/leave_clock.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/form.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace leave {

// Fills the year chooser and builds a category window in two steps. MakeYearList creates and wires
// the widgets but places none of them, so its result has to go to LayOutYearList, which gives the
// form its top-level layout and therefore belongs once to each form.
void FillYears(QComboBox* box) {
    for (int y : ChooserYears()) box->addItem(QString::number(y), y);
    box->setCurrentIndex(1);
}

YearList MakeYearList(ui::Form* form, db::DataSource* Source, const std::function<void()>& Reload) {
    YearList l{};
    l.CBJaar = new QComboBox(form);
    l.CBJaar->setObjectName(QStringLiteral("CBJaar"));
    FillYears(l.CBJaar);
    // Connected after FillYears, so choosing the starting year there does not call Reload. The
    // check on the modal state also ignores changes made before the window shows.
    QObject::connect(l.CBJaar, &QComboBox::currentIndexChanged, form, [form, Reload](int) {
        if (form->IsShowingModal()) Reload();
    });
    l.DBGrid1 = new ui::DBGrid(form);
    l.DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    l.DBGrid1->SetDataSource(Source);
    l.DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    l.DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    return l;
}

void LayOutYearList(ui::Form* form, const YearList& parts, QLayout* Buttons) {
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Geselecteerd jaar:"), form));
    top->addWidget(parts.CBJaar);
    top->addStretch();
    auto* layout = new QVBoxLayout(form);
    layout->addLayout(top);
    layout->addWidget(parts.DBGrid1, 1);
    layout->addLayout(Buttons);
}

}  // namespace leave
