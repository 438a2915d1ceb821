// TFInfoViewer: a long text in a non-modal read-only window with a print button.
#include "core/info.h"

#include "core/info_print.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

TFInfoViewer* FInfoViewer = nullptr;

// The widgets are children of this form, so Qt deletes them with it.
TFInfoViewer::TFInfoViewer(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFInfoViewer"));
    setWindowTitle(QStringLiteral("Informatie"));
    resize(814, 491);
    SetEnterNavigation(false);
    Info = new QPlainTextEdit(this);
    Info->setObjectName(QStringLiteral("Info"));
    Info->setReadOnly(true);
    Info->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    BPrint = new QPushButton(QStringLiteral("Printen"), this);
    BPrint->setObjectName(QStringLiteral("BPrint"));
    BOK = new QPushButton(QStringLiteral("Sluiten"), this);
    BOK->setObjectName(QStringLiteral("BOK"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BPrint);
    buttons->addWidget(BOK);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Info);
    layout->addLayout(buttons);

    // Title and text are read at the click, so the print matches what the window shows at that
    // moment. Without FInfoPrint the click does nothing.
    connect(BPrint, &QPushButton::clicked, this, [this] {
        if (FInfoPrint) FInfoPrint->Print(windowTitle(), Info->toPlainText());
    });
    connect(BOK, &QPushButton::clicked, this, &QWidget::close);
}

// One window serves every text: a new call replaces the title and text of the one still open. The
// size counts only while the window is hidden, so an open window keeps the size the user gave it.
// Height comes before Width here, the reverse of resize.
void TFInfoViewer::ShowInfo(const QString& Titel, const QString& Msg, int Height, int Width) {
    if (!isVisible()) resize(Width, Height);
    setWindowTitle(Titel);
    Info->setPlainText(Msg);
    show();
    raise();
}
