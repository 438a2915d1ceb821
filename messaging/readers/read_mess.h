// TFWMOBericht_ReadMess: the manual import of iWMO/iJW message files: every chosen file is
// checked for its party and handed to the reader of its kind; retour messages are filed as
// documents of the client they concern.
//
// "Berichtbestand(en) inlezen" in the "Handmatige acties" of both lists of the message window reads
// the chosen files in order; a file that cannot be read, or whose import fails, is reported by name
// and the next is still read. Each is parsed without DTD, entities or network, must name the
// provider's AGB code as receiver (allocations, answers, declaration answers, 302 and 320 retours)
// or as sender (306, 308, 316, 318 retours), and goes by its code to the allocation reader, the
// answer reader or the 325 reader TFWMOBericht_ReadDeclRetour. A 306, 308, 316 or 318 retour is
// filed as a document of the client its identity names (through the allocation row for 306 and 308,
// the client itself for 316 and 318, only when it exists), its local copy named after the cleaned
// identity inside the session's document folder, and its readable text is shown (ReadinFile). 302
// and 320 retours are copied but not read in; the provider's own requests (315, 317) and unknown
// codes are refused as unreadable.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

namespace xml {
class Node;
}

// One instance, FWMOBericht_ReadMess, for the whole run; never shown. Code that may run without
// the program block uses Instance().
class TFWMOBericht_ReadMess : public QObject {
    Q_OBJECT
public:
    explicit TFWMOBericht_ReadMess(QObject* parent = nullptr);
    ~TFWMOBericht_ReadMess() override;
    static TFWMOBericht_ReadMess* Instance();

    // Asks for one or more message files and imports them in the dialog's order, each with its
    // own messages; a file that cannot be read is reported and the next one is still read.
    // False when the user cancels, and false after the import as well.
    bool ReadIn();
    // The import of one file, as ReadIn does it for each chosen file.
    void ReadFile(const QString& FileName);

    // What the import does with a message code.
    enum class TKind { Unreadable, Toewijzing, Antwoord, DeclRetour, Retour, Verzoek };
    enum class TParty { None, Ontvanger, Afzender };
    struct TCodeInfo {
        TKind Kind = TKind::Unreadable;
        TParty Party = TParty::None;
        int Retour = 0;  // the standard's message number of a retour message (302, 306, ...), else 0
    };
    static TCodeInfo CodeInfo(int Code);
    // The start of a retour message's local copy name ("" for 302 and 320).
    static QString RetourPrefix(int Retour);

    // The file choice of ReadIn; tests set their own. Unset: the open dialog "OpenDialog1".
    std::function<QStringList()> ChooseFiles;
    // Applies a declaration answer (Root, its file, its text); set by the declarations at start.
    static inline std::function<void(const xml::Node& Root, const QString& FileName, const QString& Text)> ReadDeclAnswer;

    // The local copy of the retour message stored last (in the session's document folder).
    QString LocalFile;

private:
    void Import(const QString& FileName);
    void StoreRetour(int Retour, const QString& FileName, const QString& BerichtId);
    QStringList AskFiles();
};

extern TFWMOBericht_ReadMess* FWMOBericht_ReadMess;
