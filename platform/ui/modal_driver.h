// ModalDriver: runs modal forms synchronously in tests, and helpers that act as the user would.
#pragma once

#include "platform/ui/test_hooks.h"

#include <QString>
#include <QWidget>

#include <deque>
#include <functional>
#include <typeinfo>

class QAbstractButton;
class QAbstractItemView;
class QComboBox;
class QTableView;

namespace ui {

class Form;

// A readable C++ type name for failure texts.
QString TypeName(const std::type_info& type);

// While a driver exists, Form::ShowModal() does not block: it shows the form, hands it to the next
// queued handler, and returns the modal result the handler left (the handler types, clicks and
// closes). Handlers are used in the order the forms are shown, so a dialog that opens another
// dialog queues two handlers. A ShowModal with no handler left, a form of the wrong name or type,
// a form still open after its handler, and handlers never used all report a failure.
class ModalDriver {
public:
    using Handler = std::function<void(Form& form)>;

    ModalDriver();
    ~ModalDriver();
    ModalDriver(const ModalDriver&) = delete;
    ModalDriver& operator=(const ModalDriver&) = delete;

    static ModalDriver* Current();

    // The next form shown, whatever it is.
    ModalDriver& Expect(Handler handler);
    // The next form shown must have this objectName.
    ModalDriver& Expect(const QString& objectName, Handler handler);
    // The next form shown must be a T.
    template <class T>
    ModalDriver& ExpectForm(std::function<void(T&)> handler) {
        const QString type = TypeName(typeid(T));
        return Push({}, type, [handler, type](Form& f) {
            if (T* t = dynamic_cast<T*>(&f)) handler(*t);
            else ReportFailure(QStringLiteral("modal driver: the form shown is not a %1").arg(type));
        });
    }

    int Pending() const { return int(queue_.size()); }
    int Shown() const { return shown_; }

    // Called by Form::ShowModal.
    int Run(Form& form);

private:
    struct Expectation {
        QString objectName;
        QString typeName;
        Handler handler;
    };
    ModalDriver& Push(const QString& objectName, const QString& typeName, Handler handler);

    std::deque<Expectation> queue_;
    ModalDriver* previous_ = nullptr;
    int shown_ = 0;
};

// Helpers that act on windows as the user would. Each reports a failure and throws DriverError
// when it cannot do what a user could (no such control, a disabled or hidden control).
namespace drive {

QWidget* FindWidget(QWidget* root, const QString& objectName, const QString& typeName = {});

template <class T = QWidget>
T* Find(QWidget* root, const QString& objectName) {
    const QString type = TypeName(typeid(T));
    QWidget* w = FindWidget(root, objectName, type);
    T* t = qobject_cast<T*>(w);
    if (!t) {
        ReportFailure(QStringLiteral("'%1' is not a %2").arg(objectName, type));
        throw DriverError(QStringLiteral("wrong type: ") + objectName);
    }
    return t;
}

// Activates the control's window and gives the control the focus (as a click into it).
void Focus(QWidget* w);
// Focus, select all, then one key event per character ("\n" as Enter); an empty text clears the
// control with Delete. The edit finishes when the focus leaves, as for a user.
void Type(QWidget* w, const QString& text);
// Moves the focus to the button (so the current control finishes its edit) and clicks it.
void Click(QAbstractButton* button);
void Click(QWidget* root, const QString& buttonName);
// Picks the entry with this text from a combo box, as a choice from its list.
void Choose(QComboBox* combo, const QString& text);
// A key on the control that has the focus in w's window (or w itself when it has the focus).
void Key(QWidget* w, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {});
void PressEnter(QWidget* w);
void PressShiftEnter(QWidget* w);
// The window's close button.
void CloseWindow(QWidget* window);
// Mouse clicks on a cell of a list or grid (with Ctrl or Shift for multi-select), a double click,
// and a click on a column title.
void ClickCell(QAbstractItemView* view, int row, int column, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void DoubleClickCell(QAbstractItemView* view, int row, int column);
void ClickTitle(QTableView* view, int column);

}  // namespace drive

}  // namespace ui
