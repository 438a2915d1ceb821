// TFInfoViewer: a long text in a non-modal read-only window with a print button.
#pragma once

#include "platform/ui/form.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QString>

// Lays out a window that shows one read-only text: the text above, the buttons "Printen" (BPrint)
// and "Sluiten" (BOK) at the bottom right. The caller connects the buttons.
void LayOutTextWindow(QWidget* window, QPlainTextEdit* text, QPushButton*& print, QPushButton*& close);

class TFInfoViewer : public ui::Form {
    Q_OBJECT
public:
    explicit TFInfoViewer(QWidget* parent = nullptr);

    // Shows Msg under the caption Titel. The size is only applied when the window is not open yet:
    // an open window keeps the size the user gave it.
    void ShowInfo(const QString& Titel, const QString& Msg, int Height, int Width);

    QPlainTextEdit* Info;
    QPushButton* BPrint;
    QPushButton* BOK;
};

extern TFInfoViewer* FInfoViewer;
