// TFInfoPrint: prints a title and a plain or XML text as a one-column report with preview.
#pragma once

#include "platform/report/report.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace report {
class Label;
class Memo;
}

class QWidget;

class TFInfoPrint {
public:
    TFInfoPrint();
    ~TFInfoPrint();

    // Sets the title and the text and shows the modal preview; every failure is swallowed.
    void Print(const QString& Title, const QStringList& Lines);
    void Print(const QString& Title, const QString& Text) { Print(Title, Text.split(QLatin1Char('\n'))); }
    // The same with every tab replaced by three blanks (XML messages are tab-indented).
    void PrintXML(const QString& Title, const QStringList& Lines);
    void PrintXML(const QString& Title, const QString& Text) { PrintXML(Title, Text.split(QLatin1Char('\n'))); }

    report::Report& QuickRep() { return *report_; }
    report::Label* QRTitle = nullptr;
    report::Memo* QRMemo1 = nullptr;

    static constexpr int HeaderColour = 16054249;  // the tint of the page header strip

private:
    void Show(const QString& Title, const QStringList& Lines);

    std::unique_ptr<report::Report> report_;
};

extern TFInfoPrint* FInfoPrint;
