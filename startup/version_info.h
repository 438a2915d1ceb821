// TFVersionInfo: the viewer of the vendor's version messages; TFLicenseInfo: the notices of the
// components from other makers that the program is built on.
#pragma once

#include "platform/ui/form.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QString>

#include <functional>

namespace db {
class DataSource;
class Dataset;
}  // namespace db
namespace ui {
class DBGrid;
class TMyRichEdit;
}  // namespace ui

// The messages of the central registry's messages query (active, not newer than this program,
// newest first): the grid on the left, the body of the current one on the right. Modeless.
class TFVersionInfo : public ui::Form {
    Q_OBJECT
public:
    using NotificationFn = std::function<void(bool unread)>;

    explicit TFVersionInfo(QWidget* parent = nullptr);

    // Keeps SetNotification, binds the grid to FMetaData's messages query on the first call of
    // the run only, unticks "Markeren als ongelezen", reports SetNotification(false) (opening the
    // viewer marks the messages read) and shows the window. Always false: the box's state then.
    bool Start(NotificationFn SetNotification);

    // The main window's callback: the badge "!" on its label and the user's unread marker.
    static void ApplyUnread(bool unread, QLabel* badge);

    // Opens a message's link; the help viewer's ShowLink unless replaced (tests).
    std::function<void(const QString& link)> OpenLink;

    ui::DBGrid* GMessages;
    QLabel* LInfo;           // "Informatie:"
    QPushButton* LLink;      // "Extra infomatie...", only for a message with a link
    ui::TMyRichEdit* REOms;  // the body, read-only; RTF shown formatted
    QPushButton* BClose;     // "Sluiten"
    QCheckBox* CBUnread;     // "Markeren als ongelezen"
    db::DataSource* DSMessages;

private:
    void ShowCurrent();
    QString CurrentLink() const;

    NotificationFn notify_;
    bool bound_ = false;
};

// "Licentie informatie van derden": a fixed text, read-only in the text editor (FEditMemo).
class TFLicenseInfo {
public:
    static void Start();
    static QString Text();
    static QString Title() { return QStringLiteral("Licentie informatie van derden"); }
};

extern TFVersionInfo* FVersionInfo;
