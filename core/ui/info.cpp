// TFInfoViewer: a long text in a non-modal read-only window with a print button.
#include "core/ui/info.h"

#include "core/ui/info_print.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

// Shows a text in one reusable window and passes it on to the print report on request. ShowInfo
// replaces caption and text on each call, and the print button reads both from the window at the
// moment of the click, so it prints what is shown then.
TFInfoViewer* FInfoViewer = nullptr;

// The buttons are returned through the reference parameters, and window becomes their parent and
// so deletes them.
void LayOutTextWindow(QWidget* window, QPlainTextEdit* text, QPushButton*& print, QPushButton*& close) {
    print = new QPushButton(QStringLiteral("Printen"), window);
    print->setObjectName(QStringLiteral("BPrint"));
    close = new QPushButton(QStringLiteral("Sluiten"), window);
    close->setObjectName(QStringLiteral("BOK"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(print);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(window);
    layout->addWidget(text);
    layout->addLayout(buttons);
}

TFInfoViewer::TFInfoViewer(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFInfoViewer"));
    setWindowTitle(QStringLiteral("Informatie"));
    resize(814, 491);
    SetEnterNavigation(false);
    Info = new QPlainTextEdit(this);
    Info->setObjectName(QStringLiteral("Info"));
    Info->setReadOnly(true);
    Info->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    LayOutTextWindow(this, Info, BPrint, BOK);

    connect(BPrint, &QPushButton::clicked, this, [this] {
        if (FInfoPrint) FInfoPrint->Print(windowTitle(), Info->toPlainText());
    });
    connect(BOK, &QPushButton::clicked, this, &QWidget::close);
}

void TFInfoViewer::ShowInfo(const QString& Titel, const QString& Msg, int Height, int Width) {
    // Height comes before Width in the parameters, while resize takes the width first. A closed
    // window counts as not visible and gets the given size again.
    if (!isVisible()) resize(Width, Height);
    setWindowTitle(Titel);
    Info->setPlainText(Msg);
    show();
    raise();
}
