/*
 * Offers helpers around the running application: version and machine queries, window placement and
 * hiding, tabs, grid selection and record search. HideForms marks the windows it hides, and
 * ShowForms brings back just those with the mark. SearchOnChar adds each key to a text shared by
 * the whole program, and a timer empties that text after a pause. Both searches switch the
 * dataset's controls off while they walk the records and on again before they return or throw.
 * ClearTabText, SelectGridRange and the timer handler log an exception when FData is set, whereas
 * the searches pass theirs on to the caller.
 */
#include "core/data/app_info.h"
#include "core/procs/com_proc.h"
#include "core/data/data_module.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/report/preview.h"
#include "platform/sys/input_watcher.h"
#include "platform/sys/machine_id.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/tab_pager.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QItemSelectionModel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QToolTip>
#include <QScreen>
#include <QSize>
#include <QTimer>
#include <QWidget>

#include <exception>

namespace {

// The mark HideForms leaves on a window it hid.
const char* const kHiddenTag = "orvatHiddenByHideForms";

// One buffer for the whole program: typing in two pick lists within the pause continues it.
QString& TypeAhead() {
    static QString buffer;
    return buffer;
}

}  // namespace

QString TFCvsComProc::GetProgVersionStr() {
    return QStringLiteral("%1.%2.%3").arg(GetProgMajorNr()).arg(GetProgMinorNr()).arg(GetProgReleaseNr());
}

int TFCvsComProc::GetProgMajorNr() { return orvat::ProgramMajor(); }
int TFCvsComProc::GetProgMinorNr() { return orvat::ProgramMinor(); }
int TFCvsComProc::GetProgReleaseNr() { return orvat::ProgramRelease(); }
int TFCvsComProc::GetProgBuildNr() { return 0; }

QString TFCvsComProc::GetHardwareId() { return sys::MachineId(); }
QString TFCvsComProc::GetCpuId() { return sys::CpuId(); }

QString TFCvsComProc::ReadParamStr(int index) { return ReadParamStr(QCoreApplication::arguments(), index); }

// Joins the arguments from index to the end, each in double quotes and followed by a space, so
// app, a, b with index 1 gives "a" "b" plus a space. A negative index counts as 0, and an empty
// argument ends the list.
QString TFCvsComProc::ReadParamStr(const QStringList& args, int index) {
    QString result;
    for (int i = qMax(index, 0); i < args.size(); ++i) {
        if (args[i].isEmpty()) break;
        result += QLatin1Char('"') + args[i] + QStringLiteral("\" ");
    }
    return result;
}

bool TFCvsComProc::SetToCenter(int Width, int Height, int& X, int& Y) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return false;
    return SetToCenter(screen->size(), Width, Height, X, Y);
}

// X and Y stay as they were when the window does not fit. A window of 800 by 600 on a screen of
// 1920 by 1080 gets X = 960 - 400 = 560 and Y = 540 - 300 = 240.
bool TFCvsComProc::SetToCenter(const QSize& screen, int Width, int Height, int& X, int& Y) {
    if (screen.width() < Width || screen.height() < Height) return false;
    X = screen.width() / 2 - Width / 2;
    Y = screen.height() / 2 - Height / 2;
    return true;
}

int TFCvsComProc::SecondsIdle() { return sys::IdleSeconds(); }

void TFCvsComProc::HideForms(const QString& MainFormName) {
    const QWidgetList forms = QApplication::topLevelWidgets();
    for (QWidget* w : forms) {
        // Windows that are already hidden get no mark, so ShowForms will not open them later.
        if (!w->isWindow() || !w->isVisible() || w->objectName() == MainFormName) continue;
        // Previews are closed for good and get no mark. deleteLater postpones the deletion to the
        // event loop, so the pointers in forms stay valid during the walk.
        if (auto* preview = qobject_cast<report::PreviewForm*>(w)) {
            preview->close();
            preview->deleteLater();
            continue;
        }
        w->hide();
        w->setProperty(kHiddenTag, true);
    }
}

void TFCvsComProc::ShowForms(const QString& MainFormName) {
    const QWidgetList forms = QApplication::topLevelWidgets();
    for (auto it = forms.crbegin(); it != forms.crend(); ++it) {
        QWidget* w = *it;
        if (w->objectName() == MainFormName || !IsHiddenByHideForms(w) || w->isVisible()) continue;
        // An invalid QVariant removes the dynamic property altogether.
        w->setProperty(kHiddenTag, QVariant());
        w->show();
    }
}

bool TFCvsComProc::IsHiddenByHideForms(const QWidget* form) {
    return form && form->property(kHiddenTag).toBool();
}

void TFCvsComProc::SetWindowsMin(bool Minimize, const QString& MainFormName) {
    const QWidgetList forms = QApplication::topLevelWidgets();
    for (QWidget* w : forms) {
        // Qt counts a minimized window as visible, so this test lets it through when restoring.
        if (!w->isWindow() || !w->isVisible() || w->objectName() == MainFormName) continue;
        if (Minimize)
            w->showMinimized();
        else
            w->showNormal();
    }
}

void TFCvsComProc::ClearTabText(ui::TabPager* TabPager) {
    try {
        QTabBar* bar = TabPager->tabBar();
        bar->setFixedSize(0, 0);
        bar->hide();
    } catch (const std::exception& e) {
        if (FData) FData->SysLog(1, QStringLiteral("<TFCvsComProc.ClearTabText>: ") + QString::fromUtf8(e.what()));
    }
}

void TFCvsComProc::SetTabHint(ui::TabPager* TabPager, int X, int Y) {
    const int index = TabPager->tabBar()->tabAt(QPoint(X, Y));
    if (index < 0) return;
    const QString hint = TabPager->Hint(TabPager->widget(index));
    // While the mouse stays on one tab the hint is the same and the tip is left alone; without
    // this test a small move would hide it.
    if (TabPager->toolTip() == hint) return;
    QToolTip::hideText();
    TabPager->setToolTip(hint);
}

// Returns whether the mouse is over the box, even when the bar is already at its end. MousePos is
// in screen coordinates, and only the sign of WheelDelta counts, not its size.
bool TFCvsComProc::VertScrollBox(QScrollArea* ScrollBox, const QPoint& MousePos, int WheelDelta) {
    const QPoint local = ScrollBox->mapFromGlobal(MousePos);
    if (!ScrollBox->rect().contains(local)) return false;
    QScrollBar* bar = ScrollBox->verticalScrollBar();
    const auto action = WheelDelta > 0 ? QAbstractSlider::SliderSingleStepSub : QAbstractSlider::SliderSingleStepAdd;
    for (int i = 0; i < QApplication::wheelScrollLines(); ++i) bar->triggerAction(action);
    return true;
}

int TFCvsComProc::GetColumnIndex(const ui::DBGrid& Columns, const QString& FieldName) {
    for (int i = 0; i < Columns.ColumnCount(); ++i)
        if (Columns.Column(i).fieldName == FieldName) return i;
    return -1;
}

void TFCvsComProc::SetColVisible(ui::DBGrid& Columns, const QString& FieldName, bool Visible) {
    const int column = GetColumnIndex(Columns, FieldName);
    if (column >= 0) Columns.setColumnHidden(column, !Visible);
}

// Relies on SelectedRows giving ascending rows. With rows 2 and 9 selected and 5 current the
// result is 2 to 5; with 5 and 9 selected and 5 current it is 5 to 9.
void TFCvsComProc::SelectGridRange(ui::DBGrid& DBGrid) {
    try {
        const QList<int> rows = DBGrid.SelectedRows();
        const int current = DBGrid.Row();
        if (rows.size() <= 1 || current < 0) return;
        // The earlier selection's first row before the current one: select forward to it;
        // otherwise from the current row to the earlier selection's last row.
        const int from = rows.front() < current ? rows.front() : current;
        const int to = rows.front() < current ? current : qMax(rows.back(), current);
        QAbstractItemModel* model = DBGrid.model();
        QItemSelectionModel* selection = DBGrid.selectionModel();
        selection->clearSelection();
        selection->select(QItemSelection(model->index(from, 0), model->index(to, model->columnCount() - 1)),
                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
    } catch (const std::exception& e) {
        if (FData)
            FData->SysLog(1, QStringLiteral("<TFCvsComProc.SelectGridRange>: ") + QString::fromUtf8(e.what()));
    }
}

void TFCvsComProc::SearchOnStr(db::Dataset& Q, const QString& Field, const QString& Str) {
    // contains() is true for an empty text, so without this the first record would be taken as a
    // match.
    if (Str.isEmpty()) return;
    const QString wanted = Str.toUpper();
    const int recNo = Q.RecNo();
    Q.DisableControls();
    bool found = false;
    try {
        const db::Field& field = Q.FieldByName(Field);
        for (Q.First(); !Q.Eof(); Q.Next()) {
            if (field.AsString().toUpper().contains(wanted)) {
                found = true;
                break;
            }
        }
        if (!found) Q.SetRecNo(recNo);
    } catch (...) {
        Q.SetRecNo(recNo);
        Q.EnableControls();
        throw;
    }
    Q.EnableControls();
}

// Moves to the first record whose value is at or after the typed text, which finds a prefix only
// when the dataset is sorted ascending on Field. In Bakker, Jansen, Vries the keys j and a stop at
// Jansen; with z nothing qualifies and the old record comes back.
void TFCvsComProc::SearchOnChar(db::Dataset& Q, const QString& Field, const QString& Key) {
    // Characters below the digit 0, such as a space, neither extend the text nor restart the
    // pause.
    if (Key.isEmpty() || Key.at(0).unicode() < u'0') return;
    TypeAhead() += Key;
    const QString buffer = TypeAhead();
    const int recNo = Q.RecNo();
    Q.DisableControls();
    try {
        const db::Field& field = Q.FieldByName(Field);
        bool found = false;
        for (Q.First(); !Q.Eof(); Q.Next()) {
            if (field.AsString().compare(buffer, Qt::CaseInsensitive) >= 0) {
                found = true;
                break;
            }
        }
        if (!found) Q.SetRecNo(recNo);
    } catch (...) {
        Q.SetRecNo(recNo);
        Q.EnableControls();
        throw;
    }
    Q.EnableControls();
    QTimer* timer = KeyTimer();
    timer->stop();
    timer->start();
}

QTimer* TFCvsComProc::KeyTimer() {
    if (!keyTimer_) {
        keyTimer_ = new QTimer(this);
        keyTimer_->setInterval(KeyTimerIntervalMs);
        connect(keyTimer_, &QTimer::timeout, this, &TFCvsComProc::KeyTimerTimer);
    }
    return keyTimer_;
}

void TFCvsComProc::KeyTimerTimer() {
    try {
        // The timer is not single-shot, so it would keep firing if it were not stopped here.
        KeyTimer()->stop();
        TypeAhead().clear();
    } catch (const std::exception& e) {
        if (FData) FData->SysLog(1, QStringLiteral("<TFCvsComProc.KeyTimerTimer>: ") + QString::fromUtf8(e.what()));
    }
}

QString TFCvsComProc::TypeAheadBuffer() { return TypeAhead(); }
