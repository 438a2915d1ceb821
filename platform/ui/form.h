// Form: the base of the system's dialogs: single instance, tool window, centred, modal result.
//
// Enter moves the focus; accepting goes through the Accept pattern. In tests ShowModal hands the
// form to the ModalDriver's handler and returns synchronously.
#pragma once

#include "platform/ui/modal_result.h"

#include <QAbstractButton>
#include <QDialog>
#include <QPointer>
#include <QString>

#include <functional>

namespace ui {


// A dialog that is created once and kept: closing hides it, so its controls keep their values
// between openings. Shown as a tool window (no taskbar entry), centred on the screen on every
// showing, with the focus on the first input control.
//
// Enter moves the focus to the next control and Shift+Enter to the previous one; Enter on the
// last input control (or on the accept button) accepts, as a click on the accept button. Multi-line
// editors, item views and controls marked with SetWantsReturn keep Enter for themselves.
//
// The editor-dialog pattern: ShowModal() clears Accept; only the accept button sets it; the caller
// reads Accept (or the modal result) afterwards.
class Form : public QDialog {
    Q_OBJECT
public:
    explicit Form(QWidget* parent = nullptr);
    ~Form() override;

    // Shows the form modally and returns its modal result; mrCancel when the window was closed
    // by its close button or Escape. Under a ModalDriver (tests) it does not block: the driver's
    // handler runs the form. Throws UiError when the form is already visible.
    int ShowModal();
    bool IsShowingModal() const { return showingModal_; }

    int ModalResult() const { return modalResult_; }
    // A value other than mrNone closes the form with that result.
    void SetModalResult(int result);

    bool Accept = false;

    // The accept button ("Accepteren", BOK): its click runs AcceptClicked(); Enter on the last
    // control clicks it. The cancel button ("Annuleren", BNOK) closes with mrCancel, Accept false.
    void SetAcceptButton(QAbstractButton* button);
    void SetCancelButton(QAbstractButton* button);
    QAbstractButton* AcceptButton() const { return acceptButton_; }
    QAbstractButton* CancelButton() const { return cancelButton_; }

    void SetEnterNavigation(bool on) { enterNavigation_ = on; }
    bool EnterNavigation() const { return enterNavigation_; }
    void SetEnterAccepts(bool on) { enterAccepts_ = on; }
    bool EnterAccepts() const { return enterAccepts_; }
    // The control from which Enter accepts; by default the last input control in tab order.
    void SetLastControl(QWidget* w) { lastControl_ = w; }
    QWidget* LastControl() const;
    // The control that gets the focus on showing; by default the first input control.
    void SetFirstControl(QWidget* w) { firstControl_ = w; }
    QWidget* FirstControl() const;
    // Marks a control that handles Enter itself (a list that opens its row, for instance).
    static void SetWantsReturn(QWidget* w, bool on = true);

    void SetCentreOnShow(bool on) { centreOnShow_ = on; }
    void CentreOnScreen();
    // Resizes the form to the given size, or less where its screen's free area is smaller, so a
    // window laid out wide still fits a 1024x768 screen with its frame.
    void ResizeWithinScreen(int width, int height);

    // Lets every pending data-aware edit write its value (see PendingEdit); false when one failed.
    bool CommitEdits();

    void done(int result) override;

    // Runs a handler of this form; an exception that escapes it is logged (see SetHandlerErrorLog)
    // as "<objectName.where>: message" and shown as an error, and the form stays as it is. False
    // when the handler threw. The accept and cancel buttons and the form's own events run guarded.
    bool RunGuarded(const QString& where, const std::function<void()>& handler);
    // Where the escaped exceptions of handlers are logged; the program sets its system log.
    static void SetHandlerErrorLog(std::function<void(const QString& line)> log);

protected:
    // The accept button's action: when CanAccept() allows, Accept := true and close with mrOk.
    virtual void AcceptClicked();
    virtual void CancelClicked();
    // A form that checks its input before closing returns false to stay open.
    virtual bool CanAccept() { return true; }

    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ReportHandlerError(const QString& where, const QString& message);
    friend class ModalDriver;
    bool HandleEnter(QWidget* target, bool backwards);
    void AcceptByKey();
    QList<QWidget*> InputControls() const;
    void FocusFirstControl();

    int modalResult_ = mrNone;
    bool showingModal_ = false;
    bool enterNavigation_ = true;
    bool enterAccepts_ = true;
    bool centreOnShow_ = true;
    bool filterInstalled_ = false;
    QPointer<QAbstractButton> acceptButton_;
    QPointer<QAbstractButton> cancelButton_;
    QPointer<QWidget> lastControl_;
    QPointer<QWidget> firstControl_;
};

}  // namespace ui
