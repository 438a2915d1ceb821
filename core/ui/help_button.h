// The "?" button of a window that opens its help page.
#pragma once

#include <QString>

class QPushButton;
class QWidget;

// "?" (BHelp, hint "Help informatie") opening the help page Tag when clicked.
QPushButton* NewHelpButton(QWidget* parent, const QString& Tag);
