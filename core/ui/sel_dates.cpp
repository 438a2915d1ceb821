// Date pickers: the from/to frame and the dialogs of one date and of a date range.
#include "core/ui/sel_dates.h"

#include "core/ui/edit_common.h"
#include "platform/ui/date_edit.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

// Builds the date widgets: a frame with a from and a to date, a dialog for one date, and a dialog
// around the frame. Both dialogs work the same way: GetDate loads the caller's dates into the
// editors, waits in ShowModal, and copies the editors back only if Accept was set meanwhile. The
// caller's variables are thus both the starting value and the result. A dialog can be used again,
// because GetDate reloads the editors and clears Accept at each call.
TFSelDate* FSelDate = nullptr;
TFSelDates* FSelDates = nullptr;

namespace {

ui::DateEdit* SelDatesDatePicker(QWidget* parent, const char* name) {
    auto* edit = new ui::DateEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    // Starts on today, so a frame has dates to return before a caller has set them.
    edit->setDate(QDate::currentDate());
    return edit;
}

}  // namespace

TFrSelDates::TFrSelDates(QWidget* parent) : ui::Frame(parent) {
    setObjectName(QStringLiteral("TFrSelDates"));
    LBegin = new QLabel(QStringLiteral("Van datum:"), this);
    LEnd = new QLabel(QStringLiteral("t/m datum:"), this);
    EBegin = SelDatesDatePicker(this, "EBegin");
    EEnd = SelDatesDatePicker(this, "EEnd");
    LBegin->setBuddy(EBegin);
    LEnd->setBuddy(EEnd);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(LBegin, 0, 0);
    grid->addWidget(EBegin, 0, 1);
    grid->addWidget(LEnd, 1, 0);
    grid->addWidget(EEnd, 1, 1);
}

void TFrSelDates::SetBeginDate(const QDate& date) { EBegin->setDate(date); }
void TFrSelDates::SetEndDate(const QDate& date) { EEnd->setDate(date); }

void TFrSelDates::SetDate(const QDate& BeginDate, const QDate& EndDate) {
    SetBeginDate(BeginDate);
    SetEndDate(EndDate);
}

QDate TFrSelDates::GetBeginDate() const { return EBegin->date(); }
QDate TFrSelDates::GetEndDate() const { return EEnd->date(); }

// ---- TFSelDate ----

TFSelDate::TFSelDate(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFSelDate"));
    setWindowTitle(QStringLiteral("Selecteer datum"));
    LDatum = new QLabel(QStringLiteral("Datum:"), this);
    EBegin = SelDatesDatePicker(this, "EBegin");
    LDatum->setBuddy(EBegin);
    auto* row = new QHBoxLayout;
    row->addWidget(LDatum);
    row->addWidget(EBegin);
    row->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    // ButtonRow fills BOK and BNOK through these pointers, so it must run before the two calls
    // below that use them.
    layout->addLayout(editdlg::ButtonRow(this, &BOK, &BNOK));
    SetAcceptButton(BOK);
    SetCancelButton(BNOK);
}

bool TFSelDate::GetDate(QDate& Date, const QString& Titel) {
    // Clears the answer of an earlier call, which could otherwise be returned again when this one
    // is cancelled.
    Accept = false;
    EBegin->setDate(Date);
    if (!Titel.isEmpty()) setWindowTitle(Titel);
    ShowModal();
    if (Accept) Date = EBegin->date();
    return Accept;
}

// ---- TFSelDates ----

TFSelDates::TFSelDates(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFSelDates"));
    setWindowTitle(QStringLiteral("Selecteer periode"));
    FrSelDates1 = new TFrSelDates(this);
    FrSelDates1->setObjectName(QStringLiteral("FrSelDates1"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FrSelDates1);
    layout->addLayout(editdlg::ButtonRow(this, &BOK, &BNOK));
    SetAcceptButton(BOK);
    SetCancelButton(BNOK);
}

bool TFSelDates::GetDate(QDate& VanDate, QDate& TotDate, const QString& Title) {
    Accept = false;
    // The caption is set at each call, so a title from one call does not stay for a later call
    // without one.
    setWindowTitle(Title.isEmpty() ? QStringLiteral("Selecteer periode") : Title);
    FrSelDates1->SetDate(VanDate, TotDate);
    ShowModal();
    if (Accept) {
        VanDate = FrSelDates1->GetBeginDate();
        TotDate = FrSelDates1->GetEndDate();
    }
    return Accept;
}
