// TFSettings: the program settings.
#include "core/settings.h"

// Builds the settings form; FirstInit then stores the host and log level 1, and sets its flag
// last.
TFSettings* FSettings = nullptr;

TFSettings::TFSettings(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFSettings"));
    setWindowTitle(QStringLiteral("Instellingen"));
}

void TFSettings::FirstInit(const QString& Host) {
    Host_IP = Host;
    SysPar.LogLevel = 1;
    firstInitDone_ = true;
}
