// TFWMOBericht_FormatGen: turns one iWMO/iJW 3.2 message file into a readable text, with the
// code lists written out, and shows it in a print preview or gives it back to the caller.
//
// The code lists are written out for 301, 305, 307, 315, 317, 318, 319, 323 and 325 in full, the
// retours 306, 308, 316 and 320 as their header and retour codes; shown in the report engine's
// print preview under the message's title (TFInfoPrint). Another code or release is shown as its
// XML, and a "Melding" notice under the root follows in a second preview. Commissioners are found
// by municipality code and clients by BSN with or without leading zeros. The file is read once
// under the XML size cap and parsed without DTD, entities or network; a file that is not XML is
// reported and nothing is shown. Reached from "Berichtbestand vertonen" in both lists of the
// message window, and from "Document als WMO/JW-bericht lezen" in the document menus of the
// indications page and of the documents frame, for XML documents only (ShowDocument: a read-only
// copy of the stored document in the session folder, then the preview; the documents reach it
// through the viewer messaging registers, document_viewer.h).
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QWidget;

namespace xml {
class Node;
}

class TFWMOBericht_FormatGen : public QObject {
    Q_OBJECT
public:
    explicit TFWMOBericht_FormatGen(QObject* parent = nullptr);
    ~TFWMOBericht_FormatGen() override;
    // The run's instance; created on first use when the program block did not make it.
    static TFWMOBericht_FormatGen* Instance();

    // Asks for a message file and shows it in readable form.
    void Print(QWidget* Parent = nullptr);
    // The readable text of the file, never previewed.
    QString ReadinFile(const QString& FileName);
    // A read-only copy of the stored document, then its preview; nothing when the download fails.
    void ShowDocument(const QString& FTPFile, const QString& DocName);
    // The rendering: fills Memo1, previews it when Show, and returns the text. Throws
    // xml::XmlError when the file is not a well-formed XML document (nothing is previewed then).
    QString Readin(const QString& FileName, bool Show);

    bool Showreport = false;
    QString FN;          // the file's name without its folder
    bool Jeugd = false;  // youth-care code lists
    // The rendering buffer: one entry per item; an entry may hold "\r", each starting a new line.
    QStringList Memo1;

    // Picks the file for Print; the open dialog unless set.
    std::function<QString(QWidget* Parent)> ChooseFile;

    // The whole text: the entries joined by line breaks, "\r" inside an entry as a line break too.
    QString Text() const;

    // The preview title of a message code; "" for a code shown as plain XML.
    static QString Title(int Code);

private:
    void ReadinShown(const QString& FileName);
    void Add(const QString& Entry);
    void Add(const std::optional<QString>& Entry);
    void Preview(const QString& Title);
    bool Dispatch(const xml::Node& Root, int Code);

    void HeaderLine(const xml::Node& Root, bool Received);
    void ClientLine(const xml::Node& Client);
    void StatusLine(const xml::Node& Product);
    void RetourCodes(const xml::Node& Node, const QString& Label);
    void RetourHeader(const xml::Node& Root, bool Swapped);
    void Render301(const xml::Node& Root);
    void Render305(const xml::Node& Root);
    void Render307(const xml::Node& Root, bool Youth);
    void Render315(const xml::Node& Root, bool Youth);
    void Render317(const xml::Node& Root, bool Youth);
    void Render318(const xml::Node& Root, bool Youth);
    void Render319(const xml::Node& Root);
    void Render323(const xml::Node& Root, bool Youth);
    void Render325(const xml::Node& Root);
};

extern TFWMOBericht_FormatGen* FWMOBericht_FormatGen;
