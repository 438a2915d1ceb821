// TFrSearch: the hidden search and filter bar of the lists.
#include "core/ui/fr_search.h"

#include "core/data/data_module.h"
#include "core/data/mess.h"
#include "platform/db/filter_expr.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/icons.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QRegularExpression>

namespace {

// Searches and filters the rows of a list on one field, from a bar that stays hidden until it is
// activated. Activate ties the bar to a dataset and field and saves the filter found there as the
// base. Step searches run over the list with that base filter, while the filter button puts a like
// condition on top of it. Stop remembers the search filter and puts the base back; ReStart can
// apply the remembered one again. The dataset, the base filter and the First flag are shared by
// all these steps.
constexpr int kBarColour = 16576996;   // BGR, as the system's colour values are written
constexpr int kLabelColour = 8803085;

// The low byte is red, so the bytes come out in reverse: 8803085 is 0x86530D and gives "#0d5386".
// The zero padding keeps 0x0D at two digits.
QString ColourCss(int bgr) {
    return QStringLiteral("#%1%2%3")
        .arg(bgr & 0xff, 2, 16, QLatin1Char('0'))
        .arg((bgr >> 8) & 0xff, 2, 16, QLatin1Char('0'))
        .arg((bgr >> 16) & 0xff, 2, 16, QLatin1Char('0'));
}

// A field name as an operand of the filter grammar: bracketed unless it is a plain name.
QString FieldOperand(const QString& field) {
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    // Naam stays as it is; "Naam 2" becomes "[Naam 2]".
    return plain.match(field).hasMatch() ? field : QLatin1Char('[') + field + QLatin1Char(']');
}

// Re-enables the dataset's controls in every case.
class ControlsOff {
public:
    // Each disable needs exactly one enable, so copying is ruled out below: a copy would enable a
    // second time. The dataset must outlive this object.
    explicit ControlsOff(db::Dataset& d) : d_(d) { d_.DisableControls(); }
    ~ControlsOff() { d_.EnableControls(); }
    ControlsOff(const ControlsOff&) = delete;
    ControlsOff& operator=(const ControlsOff&) = delete;

private:
    db::Dataset& d_;
};

QString FrSearchWhat(const std::exception& e) { return QString::fromUtf8(e.what()); }

}  // namespace

TFrSearch::TFrSearch(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("FrSearch"));
    setFixedHeight(48);
    setAutoFillBackground(true);
    setStyleSheet(QStringLiteral("TFrSearch { background: %1; }").arg(ColourCss(kBarColour)));
    // A QWidget subclass does not paint its style sheet background without this attribute.
    setAttribute(Qt::WA_StyledBackground);

    LSearch = new QLabel(QStringLiteral("Zoek/Filter:"), this);
    LSearch->setObjectName(QStringLiteral("LSearch"));
    LSearch->setStyleSheet(QStringLiteral("font-family: 'Segoe UI'; font-weight: bold; color: %1;").arg(ColourCss(kLabelColour)));
    ESearch = new QLineEdit(this);
    ESearch->setObjectName(QStringLiteral("ESearch"));
    ESearch->setFrame(false);
    LSearch->setBuddy(ESearch);

    auto make = [&](const char* name, const QString& hint, QStyle::StandardPixmap icon) {
        auto* b = new QToolButton(this);
        b->setObjectName(QLatin1String(name));
        b->setToolTip(hint);
        b->setIcon(ui::Icons::Standard(icon));
        b->setAutoRaise(true);
        return b;
    };
    sbNext = make("sbNext", QStringLiteral("Zoek volgende"), QStyle::SP_ArrowDown);
    sbPrev = make("sbPrev", QStringLiteral("Zoek vorige"), QStyle::SP_ArrowUp);
    sbFilter = make("sbFilter", QStringLiteral("Filter"), QStyle::SP_FileDialogContentsView);
    sbQuit = make("sbQuit", QStringLiteral("Sluiten"), QStyle::SP_DialogCloseButton);

    auto* row = new QHBoxLayout(this);
    row->addWidget(LSearch);
    row->addWidget(ESearch, 1);
    row->addWidget(sbNext);
    row->addWidget(sbPrev);
    row->addWidget(sbFilter);
    row->addWidget(sbQuit);

    connect(ESearch, &QLineEdit::textChanged, this, &TFrSearch::ESearchChange);
    // Lets ESearchKeyDown see the keys before the edit box handles them.
    ESearch->installEventFilter(this);
    connect(sbNext, &QToolButton::clicked, this, &TFrSearch::sbNextClick);
    connect(sbPrev, &QToolButton::clicked, this, &TFrSearch::sbPrevClick);
    connect(sbFilter, &QToolButton::clicked, this, &TFrSearch::sbFilterClick);
    connect(sbQuit, &QToolButton::clicked, this, &TFrSearch::sbQuitClick);
    hide();
}

// The user's text is escaped before the outer percent signs are added, so only those two act as
// wildcards. Base "A = 1", field Naam and text jan give (A = 1) and Naam like the quoted %jan%.
// The brackets keep an "or" in the base from taking in the search condition.
QString TFrSearch::FilterText(const QString& baseFilter, const QString& field, const QString& searchText) {
    const QString own = FieldOperand(field) + QStringLiteral(" like ") +
                        db::FilterExpr::Quote(QLatin1Char('%') + db::FilterExpr::LikeEscape(searchText) + QLatin1Char('%'));
    if (baseFilter.isEmpty()) return own;
    return QLatin1Char('(') + baseFilter + QStringLiteral(") and ") + own;
}

bool TFrSearch::Ready() const { return Q && Q->Active(); }

void TFrSearch::Activate(db::Dataset* Query, const QString& Field_, const QString& Title) {
    try {
        Q = Query;
        Field = Field_;
        First = true;
        LSearch->setText(QStringLiteral("Zoek/Filter ") + Title + QLatin1Char(':'));
        // Forgets the search of an earlier activation, which ReStart would otherwise apply.
        SavedFilter.clear();
        // When the bar is already open on this dataset, its own search filter must come off first,
        // or SaveFilter would take it for the base.
        if (IsOpen()) RestoreFilter();
        SaveFilter();
        show();
        ESearch->setFocus();
    } catch (...) {
        // Opening the bar is a convenience; a failure leaves the list as it is.
    }
}

void TFrSearch::AttachGrid(ui::DBGrid* grid) {
    // The dataset is asked for at the click, so the grid may be given another one after attaching.
    // A column without a field is ignored.
    connect(grid, &ui::DBGrid::titleClicked, this, [this, grid](int column, const QString& fieldName) {
        if (fieldName.isEmpty()) return;
        Activate(grid->DataSet(), fieldName, grid->Column(column).title);
    });
}

void TFrSearch::SaveFilter() {
    if (!Q) return;
    Filter = Q->Filter();
    Filtered = Q->Filtered();
}

// A filter change puts the dataset on its first row; the row the user was on stays current when
// it is still there, so a step search goes on from it.
void TFrSearch::KeepRow(const std::function<void()>& change) {
    // The bookmark has to be taken before the change moves the cursor. Callers make sure Q is set.
    const db::Bookmark row = Q->GetBookmark();
    change();
    if (!row.IsNull() && Q->BookmarkValid(row)) Q->GotoBookmark(row);
}

void TFrSearch::RestoreFilter() {
    if (!Ready()) return;
    // Each search step calls this method first; leaving early spares the list a new filter pass
    // when nothing changed.
    if (Q->Filter() == Filter && Q->Filtered() == Filtered) return;
    KeepRow([this] {
        // The filter is off while its text is replaced and comes back on only if the base was
        // active.
        Q->SetFiltered(false);
        Q->SetFilter(Filter);
        if (Filtered) Q->SetFiltered(true);
    });
}

// A match is a part of the text, regardless of case: jan is found in "Van Jansen". Empty text or
// an unknown field never matches, so the search then runs to the end of the list.
bool TFrSearch::Matches() const {
    const QString text = ESearch->text();
    if (text.isEmpty()) return false;
    const db::Field* f = Q->FindField(Field);
    if (!f) return false;
    return f->AsString().toUpper().contains(text.toUpper());
}

// Tests the current row before moving on. Find has already stepped away from the previous match.
bool TFrSearch::SearchForward() {
    while (!Q->Eof()) {
        if (Matches()) return true;
        Q->Next();
    }
    return false;
}

bool TFrSearch::SearchBackward() {
    while (!Q->Bof()) {
        if (Matches()) return true;
        Q->Prior();
    }
    return false;
}

// Moves first and then searches in the same direction: Next from a match on row 4 starts testing
// at row 5. When nothing is found the cursor returns to the row it started on.
bool TFrSearch::Find(Step step) {
    if (!Ready()) return false;
    bool found = false;
    {
        // The inner block ends before the message appears, so the controls are back on and show
        // the restored row by then.
        ControlsOff off(*Q);
        const int recNo = Q->RecNo();
        switch (step) {
        case Step::First: Q->First(); break;
        case Step::Next: Q->Next(); break;
        case Step::Last: Q->Last(); break;
        case Step::Prior: Q->Prior(); break;
        }
        found = (step == Step::First || step == Step::Next) ? SearchForward() : SearchBackward();
        if (!found) Q->SetRecNo(recNo);
    }
    if (!found && FMess)
        FMess->Message(QLatin1Char('"') + ESearch->text() + QLatin1Char('"') + QStringLiteral(" niet gevonden. "), 2, 0);
    return found;
}

// New text makes the next key search start at the end of the list that suits its direction, not at
// the current row.
void TFrSearch::ESearchChange() { First = true; }

void TFrSearch::ESearchEnter() { First = true; }

// Returns true for a key it used up, which then does not reach the edit box. Enter and PageDown
// search forward, Shift+Enter and PageUp backward.
bool TFrSearch::ESearchKeyDown(int key, Qt::KeyboardModifiers modifiers) {
    const bool shift = modifiers & Qt::ShiftModifier;
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if ((enter && !shift) || (key == Qt::Key_PageDown && !shift)) {
        // Takes off the bar's own filter, so the search covers the whole base list.
        RestoreFilter();
        Find(First ? Step::First : Step::Next);
        // Cleared also after a failed search; the next key then steps on from the row that was
        // kept.
        First = false;
        return true;
    }
    // Used up without a search.
    if (key == Qt::Key_PageDown && shift) return true;
    if ((enter && shift) || key == Qt::Key_PageUp) {
        RestoreFilter();
        Find(First ? Step::Last : Step::Prior);
        First = false;
        return true;
    }
    return false;
}

bool TFrSearch::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ESearch) {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (ESearchKeyDown(key->key(), key->modifiers())) return true;
        } else if (event->type() == QEvent::FocusIn) {
            ESearchEnter();
        }
    }
    return QWidget::eventFilter(watched, event);
}

// The buttons step from the current row and leave First alone, so the first Enter after new text
// still starts at the top.
void TFrSearch::sbNextClick() {
    RestoreFilter();
    Find(Step::Next);
}

void TFrSearch::sbPrevClick() {
    RestoreFilter();
    Find(Step::Prior);
}

void TFrSearch::sbFilterClick() {
    if (!Ready()) return;
    try {
        // Filtering on empty text means taking the search filter off.
        if (ESearch->text().isEmpty()) {
            RestoreFilter();
            return;
        }
        Q->SetFiltered(false);
        Q->SetFilterOptions(true);
        // Built on the saved base and not on the filter now active, so filtering again replaces
        // the earlier search instead of adding to it.
        Q->SetFilter(FilterText(Filter, Field, ESearch->text()));
        Q->SetFiltered(true);
        // Kept for ReStart.
        SavedFilter = Q->Filter();
    } catch (const std::exception& e) {
        if (FData) {
            FData->SysLog(1, QStringLiteral("<TFrSearch.sbFilterClick>: ") + FrSearchWhat(e));
            FData->SysLog(4, QStringLiteral("<TFrSearch.sbFilterClick>: Filter: ") + (Q ? Q->Filter() : QString()));
        }
    }
}

void TFrSearch::sbQuitClick() { Stop(); }

void TFrSearch::Stop() {
    if (!IsOpen()) return;
    // Only the bar's own search filter is kept: the base filter belongs to the host, which may
    // change it before the ReStart.
    SavedFilter = (Q && Q->Filtered() && Q->Filter() != Filter) ? Q->Filter() : QString();
    hide();
    // Must follow the saving of the search filter above, since it overwrites the filter in the
    // dataset.
    RestoreFilter();
}

void TFrSearch::ReStart(const QString& IdField) {
    if (!Ready()) return;
    try {
        ControlsOff off(*Q);
        // Read before any filter change, as the cursor may move from here on.
        const int id = Q->FieldByName(IdField).AsInteger();
        if (SavedFilter.isEmpty()) return;
        KeepRow([this] {
            Q->SetFiltered(false);
            Q->SetFilter(SavedFilter);
            Q->SetFiltered(true);
        });
        // The bar only returns when the user's record is still the current one under the search
        // filter.
        if (!Q->IsEmpty() && Q->FieldByName(IdField).AsInteger() == id) {
            show();
            return;
        }
        hide();
        // The base filter comes back first, because the record was not current under the search
        // filter; Locate then looks it up by its number.
        RestoreFilter();
        Q->Locate(IdField, id);
    } catch (...) {
        // The list keeps whatever state it reached; the bar is a convenience.
    }
}
