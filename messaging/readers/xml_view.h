// TFInfo: shows a message file picked by the user as the XML it holds, and prints it.
//
// "XML-bestand vertonen" in the message window's manual actions: a picked file read-only under
// "Bestand: " + its name, in the encoding its declaration names, only once it has parsed as
// well-formed XML the safe way; printed through the report engine (TFInfoPrint).
#pragma once

#include "platform/ui/form.h"

#include <QString>

#include <functional>

class QPlainTextEdit;
class QPushButton;

class TFInfo : public ui::Form {
    Q_OBJECT
public:
    explicit TFInfo(QWidget* parent = nullptr);
    ~TFInfo() override;

    // Asks for an XML file and shows it modally under the caption "Bestand: " + its name. A
    // file that is not well-formed XML is reported and the window does not open.
    void ShowXML();
    // The same for a file already chosen.
    void ShowFile(const QString& FileName);

    // The file choice of ShowXML; tests set their own. Unset: the open dialog "OpenDialog1".
    std::function<QString()> ChooseFile;

    QPlainTextEdit* Memo1;
    QPushButton* BPrint;
    QPushButton* BOK;

private:
    void BPrintClick();
    QString AskFile();
};

extern TFInfo* FInfo;
