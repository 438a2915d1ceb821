// CollapsiblePanel: a panel that shows only its header button until expanded, and collapses
// again on its close button or on a mouse press anywhere outside it.
//
// Collapsed to its button; expanded, any mouse press in its window not at least 5 pixels inside it
// collapses it.
#pragma once

#include <QFrame>

class QToolButton;
class QPushButton;
class QVBoxLayout;

namespace ui {

// Collapsed, only the expand button (caption and hint given) is shown; expanded, the content and a
// close button show, the expand button hides and the panel takes the focus. While expanded, a
// mouse press on any widget of the application at a point not at least Margin pixels inside
// every edge of the panel collapses it (the press still reaches its target).
class CollapsiblePanel : public QFrame {
    Q_OBJECT
public:
    static constexpr int Margin = 5;

    explicit CollapsiblePanel(const QString& caption, QWidget* parent = nullptr);
    ~CollapsiblePanel() override;

    // The area the caller fills; hidden while collapsed.
    QWidget* Content() const { return content_; }
    QPushButton* ExpandButton() const { return expand_; }
    QToolButton* CloseButton() const { return close_; }
    void SetCloseHint(const QString& hint);

    bool IsCollapsed() const { return collapsed_; }
    void Expand();
    void Collapse();
    // Whether a point in global coordinates lies inside the panel by the margin.
    bool InsideByMargin(const QPoint& globalPos) const;

signals:
    void expanded();
    void collapsed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPushButton* expand_;
    QToolButton* close_;
    QWidget* content_;
    bool collapsed_ = true;
    bool filtering_ = false;
};

}  // namespace ui
