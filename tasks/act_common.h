// What the group-activity windows share: the bottom row of a help button and a closing button.
#pragma once

#include <QString>

class QHBoxLayout;
class QPushButton;
class QWidget;

namespace actwin {

// "Help" (hint "Help informatie", opens HelpPage) on the left, Close text ("Sluiten") on the
// right; the caller connects the closing button.
QHBoxLayout* HelpRow(QWidget* parent, const QString& HelpPage, QPushButton** help, QPushButton** close,
                     const QString& closeText = QStringLiteral("Sluiten"), const QString& closeName = QStringLiteral("BSluiten"));

}  // namespace actwin
