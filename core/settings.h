// TFSettings: the program settings (for now only the host and the system-log level).
#pragma once

#include "platform/ui/form.h"

#include <QString>

// Cached values of the settings row.
struct TSysPar {
    int LogLevel = 0;      // 0 until FirstInit, 1 until Init, then the row's SysLogLevel
    int LoginTimeOut = 0;  // minutes
};

// The settings row itself, its dialog and the accessors come with the settings issue.
class TFSettings : public ui::Form {
    Q_OBJECT
public:
    explicit TFSettings(QWidget* parent = nullptr);

    // Right after the database connection, before login: keeps the host and lets log lines
    // through (level 1) until Init reads the stored level.
    void FirstInit(const QString& Host);

    QString HostIp() const { return Host_IP; }
    int SysLogLevel() const { return SysPar.LogLevel; }
    // False until FirstInit: the system log then keeps its lines in the local file.
    bool FirstInitDone() const { return firstInitDone_; }

    QString Host_IP;
    TSysPar SysPar;

private:
    bool firstInitDone_ = false;
};

extern TFSettings* FSettings;
