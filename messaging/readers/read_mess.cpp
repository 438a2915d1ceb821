// TFWMOBericht_ReadMess: importing message files picked by the user, one reader per kind.
#include "messaging/readers/read_mess.h"

#include "core/procs/com_proc.h"
#include "core/data/data_module.h"
#include "core/data/mess.h"
#include "core/data/settings.h"
#include "documents/records/edit_doc.h"
#include "messaging/obj_wmo.h"
#include "messaging/readers/read_antw.h"
#include "messaging/readers/read_toewijzing.h"
#include "messaging/readers/wmo_file.h"
#include "messaging/render/wmo_format_gen.h"
#include "messaging/writer/wmo_bericht_gen.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/file_dialog.h"
#include "platform/xml/xml.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>

#include <exception>

// Brings message files picked by the user into the program, one at a time. ReadIn collects the
// names, ReadFile gives each file its own error handling, and Import parses it, looks its code up
// in CodeInfo and hands it to the reader for that kind. Retour messages are handled in this class:
// StoreRetour copies the file, finds the client through vecozo_out and files the copy as a
// document. The global pointer holds the shared instance, which Instance creates and the
// destructor releases.
TFWMOBericht_ReadMess* FWMOBericht_ReadMess = nullptr;

namespace {

const QString kReadMessCR = QStringLiteral("\r");

using wmofile::ComProc;
using wmofile::Message;
using wmofile::TextAt;
using wmofile::Wmo;

// The document editor is shared through FEditDoc and made on first use, so an import does not
// depend on another screen having created it.
TFEditDoc& ReadMessEditDoc() {
    if (!FEditDoc) FEditDoc = new TFEditDoc;
    return *FEditDoc;
}
// Without FData the line is dropped, so the handlers in ReadFile can log without testing for it
// first.
void ReadMessLog(const QString& text) {
    if (FData) FData->SysLog(2, QStringLiteral("<TFWMOBericht_ReadMess.ReadIn>: ") + text);
}

QString Shown(const QString& fileName) { return QDir::toNativeSeparators(fileName); }

}  // namespace

TFWMOBericht_ReadMess::TFWMOBericht_ReadMess(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("FWMOBericht_ReadMess"));
}

TFWMOBericht_ReadMess::~TFWMOBericht_ReadMess() {
    // Only the shared instance resets the pointer; destroying a separately made object leaves it
    // alone. After the reset, Instance makes a new object instead of returning a dangling pointer.
    if (FWMOBericht_ReadMess == this) FWMOBericht_ReadMess = nullptr;
}

TFWMOBericht_ReadMess* TFWMOBericht_ReadMess::Instance() {
    if (!FWMOBericht_ReadMess) FWMOBericht_ReadMess = new TFWMOBericht_ReadMess;
    return FWMOBericht_ReadMess;
}

// The one table that gives a message code its meaning here. Party tells Import which header
// element must hold the provider's own AGB code. Code 419, for instance, gives Retour, Afzender
// and 306: Import compares the Afzender element, and StoreRetour later looks for a sent 305. A new
// code needs a row here before Import accepts it.
TFWMOBericht_ReadMess::TCodeInfo TFWMOBericht_ReadMess::CodeInfo(int Code) {
    using K = TKind;
    using P = TParty;
    switch (Code) {
        case 414: case 436: return {K::Toewijzing, P::Ontvanger, 0};
        case 482: case 488: return {K::Antwoord, P::Ontvanger, 0};
        case 485: case 491: return {K::DeclRetour, P::Ontvanger, 0};
        case 415: case 437: return {K::Retour, P::Ontvanger, 302};
        case 483: case 489: return {K::Retour, P::Ontvanger, 320};
        case 419: case 439: return {K::Retour, P::Afzender, 306};
        case 421: case 441: return {K::Retour, P::Afzender, 308};
        case 445: case 447: return {K::Retour, P::Afzender, 316};
        case 481: case 487: return {K::Retour, P::Afzender, 318};
        // The provider's own requests: nothing to read in.
        case 444: case 446: case 480: case 486: return {K::Verzoek, P::Afzender, 0};
        // An unknown code gets the struct's defaults: Unreadable, None and 0. Import stops on the
        // None.
        default: return {};
    }
}

QString TFWMOBericht_ReadMess::RetourPrefix(int Retour) {
    switch (Retour) {
        case 306: return QStringLiteral("Retour_startbericht_");
        case 308: return QStringLiteral("Retour_stopbericht_");
        case 316: return QStringLiteral("Retour_VOT bericht_");
        case 318: return QStringLiteral("Retour_VOW bericht_");
        // With no prefix the local copy is named by the cleaned identity alone.
        default: return {};
    }
}

QStringList TFWMOBericht_ReadMess::AskFiles() {
    // A function set here replaces the dialog completely, so no window opens.
    if (ChooseFiles) return ChooseFiles();
    QFileDialog dialog(QApplication::activeWindow(), QStringLiteral("Berichtbestand(en) inlezen"));
    dialog.setObjectName(QStringLiteral("OpenDialog1"));
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setNameFilters({QStringLiteral("iWMO/iJW berichten (*.xml *.XML)"), QStringLiteral("Alle bestanden (*)")});
    dialog.setSizeGripEnabled(true);
    ui::StartInDocuments(dialog);
    // Cancelling gives an empty list, so ReadIn passes its loop without doing anything.
    if (dialog.exec() != QDialog::Accepted) return {};
    return dialog.selectedFiles();
}

bool TFWMOBericht_ReadMess::ReadIn() {
    const QStringList files = AskFiles();
    for (const QString& file : files) {
        // Lets the windows repaint between files. User input is held back, so a click cannot start
        // a second import inside this loop.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        ReadFile(file);
    }
    return false;
}

void TFWMOBericht_ReadMess::ReadFile(const QString& FileName) {
    // One file that cannot be read never stops the files after it.
    try {
        Import(FileName);
    } catch (const xml::XmlError& e) {
        ReadMessLog(Shown(FileName) + QStringLiteral(": ") + e.Message());
        // An XmlError can come from reading the file as well as from parsing it, so the file is
        // looked at again to choose the right wording.
        const QFileInfo info(FileName);
        Message(QStringLiteral("Het bestand ") + Shown(FileName) +
                    (info.isFile() && info.isReadable()
                         ? QStringLiteral(" is geen geldig XML-bestand en kan niet worden ingelezen.")
                         : QStringLiteral(" kan niet gelezen worden.")),
                1);
    } catch (const std::exception& e) {
        ReadMessLog(Shown(FileName) + QStringLiteral(": ") + QString::fromUtf8(e.what()));
        Message(QStringLiteral("Bij het inlezen van het bestand ") + Shown(FileName) +
                    QStringLiteral(" is een fout opgetreden: ") + QString::fromUtf8(e.what()),
                1);
    } catch (...) {
        ReadMessLog(Shown(FileName) + QStringLiteral(": unknown failure"));
        Message(QStringLiteral("Bij het inlezen van het bestand ") + Shown(FileName) +
                    QStringLiteral(" is een fout opgetreden."),
                1);
    }
}

void TFWMOBericht_ReadMess::Import(const QString& FileName) {
    // Read once: the readers take the same bytes that were checked here.
    const QByteArray bytes = wmofile::ReadBytes(FileName);
    // Broken XML throws here and ends in the XmlError handler of ReadFile, before anything has
    // been copied or stored.
    const xml::Document doc = xml::Document::Parse(bytes);
    const xml::Node root = doc.Root();
    const TCodeInfo info = CodeInfo(wmofile::BerichtCode(root));

    const QString unreadable = QStringLiteral("Het geselecteerde bestand ") + Shown(FileName) +
                               QStringLiteral(" kan niet worden ingelezen.");
    // Tested before the header, because without a party there is no element to compare.
    if (info.Party == TParty::None) {
        Message(unreadable, 1);
        return;
    }
    const QString party = TextAt(root, {QStringLiteral("Header"), info.Party == TParty::Ontvanger
                                                                    ? QStringLiteral("Ontvanger")
                                                                    : QStringLiteral("Afzender")});
    const QString agb = FSettings ? FSettings->AGBCode().trimmed() : QString();
    // The test for empty is needed: without settings agb is empty too, and a message lacking the
    // element would otherwise count as a match.
    if (party.isEmpty() || party != agb) {
        Message((FSettings ? FSettings->BdrNaam() : QString()) + QStringLiteral(" (") + agb +
                    QStringLiteral(") is niet de juiste ontvanger voor dit bericht (") + Shown(FileName) +
                    QStringLiteral(")."),
                1);
        return;
    }

    // Each of the four kinds that can be read must first pass the check for version 3.2; when it
    // fails, nothing is read or copied.
    switch (info.Kind) {
        case TKind::Toewijzing:
            if (Wmo().CheckBerichtVersie(root, 3, 2)) TFWMOBericht_ReadToewijzing::Instance()->Read(FileName);
            break;
        case TKind::Antwoord:
            if (Wmo().CheckBerichtVersie(root, 3, 2))
                TFWMOBericht_ReadAntw::Instance()->Read_Antwoord(bytes);
            break;
        case TKind::DeclRetour:
            // The handler is a function set from outside; while it is unset, the message is passed
            // over here.
            if (Wmo().CheckBerichtVersie(root, 3, 2))
                if (ReadDeclAnswer) ReadDeclAnswer(root, FileName, QString::fromUtf8(bytes));
            break;
        case TKind::Retour: {
            const QString id = TextAt(root, {QStringLiteral("Header"), QStringLiteral("BerichtIdentificatie"),
                                             QStringLiteral("Identificatie")});
            if (Wmo().CheckBerichtVersie(root, 3, 2)) StoreRetour(info.Retour, FileName, id);
            break;
        }
        // The provider's own requests reach this point once their sender matches. Unreadable codes
        // have already left at the party test; their label keeps the switch complete.
        case TKind::Verzoek:
        case TKind::Unreadable:
            Message(unreadable, 1);
            break;
    }
}

// Works in three steps: copy the file to the document folder, find the client, file the copy. Each
// step that fails tells the user and returns, so the closing message appears only when the
// document was stored.
void TFWMOBericht_ReadMess::StoreRetour(int Retour, const QString& FileName, const QString& BerichtId) {
    // The identity comes from the file: cleaned, it names a file inside the document folder only.
    const QFileInfo chosen(FileName);
    // The suffix of the chosen file is kept. Identity A12 in a file in.xml, answering a 315,
    // becomes "Retour_VOT bericht_A12.xml" when the cleaning leaves the identity as it is.
    const QString extension = chosen.suffix().isEmpty() ? QString() : QStringLiteral(".") + chosen.suffix();
    const QString localName = RetourPrefix(Retour) + wmobericht::FileNamePart(BerichtId) + extension;
    LocalFile = QDir(TFCvsComProc::DocWorkFolder()).filePath(localName);
    // The user may pick the copy that already lies in the document folder. Without this comparison
    // the remove below would delete the very file being imported.
    if (QFileInfo(LocalFile).absoluteFilePath() != QFileInfo(FileName).absoluteFilePath()) {
        // QFile::copy does not overwrite, so an earlier copy with this name has to go first.
        QFile::remove(LocalFile);
        if (!QFile::copy(FileName, LocalFile)) {
            ReadMessLog(QStringLiteral("copy of ") + Shown(FileName) + QStringLiteral(" to ") + Shown(LocalFile) +
                QStringLiteral(" failed"));
            Message(QStringLiteral("Het bestand ") + Shown(FileName) +
                        QStringLiteral(" kon niet worden gekopieerd naar de documentenmap en is niet ingelezen."),
                    1);
            return;
        }
    }

    int clientId = 0;
    int detail = 0;
    // The message answered is found by the identity it was written with, as stored in the outbox.
    const int sent = Retour - 1;
    // A retour number is one above the message it answers: 306 looks for WMO305 or JW305. If the
    // identity was sent more than once, the row with the highest Ident counts.
    if (!BerichtId.isEmpty() && FData) {
        db::Query out(&FData->DBConnection);
        if (FData->SetSQL(out,
                          QStringLiteral("select Ind_Id, Client_Id from vecozo_out where BerichtId = :B and "
                                         "BerichtType in (:W, :J) order by Ident desc limit 1"),
                          {{QStringLiteral("B"), BerichtId},
                           {QStringLiteral("W"), QStringLiteral("WMO%1").arg(sent)},
                           {QStringLiteral("J"), QStringLiteral("JW%1").arg(sent)}})) {
            const int indId = out.FieldByName(QStringLiteral("Ind_Id")).AsInteger();
            const int client = out.FieldByName(QStringLiteral("Client_Id")).AsInteger();
            db::Query q(&FData->DBConnection);
            // For these two the client comes from the allocation row that the outbox points to,
            // not from the outbox's own Client_Id. That row also decides the detail value: ZinPGB
            // 0 gives 0, anything else gives 7.
            if (Retour == 306 || Retour == 308) {
                if (FData->SetSQL(q, QStringLiteral("select Client_Id, ZinPGB from indhistory where Ident = :I"),
                                  {{QStringLiteral("I"), indId}})) {
                    clientId = q.FieldByName(QStringLiteral("Client_Id")).AsInteger();
                    detail = q.FieldByName(QStringLiteral("ZinPGB")).AsInteger() != 0 ? 7 : 0;
                }
            } else if (Retour == 316 || Retour == 318) {
                // Only a client that exists gets the document.
                if (FData->SetSQL(q, QStringLiteral("select Ident from clienten where Ident = :I"),
                                  {{QStringLiteral("I"), client}})) {
                    clientId = client;
                    detail = 4;
                }
            }
        }
    }
    // Still zero when the identity is empty, no sent message or client was found, or the retour is
    // a 302 or 320, which neither branch above handles. The copy stays in the document folder.
    if (clientId == 0) {
        Message(QStringLiteral("Bestand ") + Shown(FileName) + QStringLiteral(" kan niet ingelezen worden."), 1);
        return;
    }
    // A result of 0 means the document was not stored; the success text below must not be shown
    // then.
    if (ReadMessEditDoc().Ins(clientId, 0, 5, 3, 0, 0, detail, 0, QStringLiteral("Cl"), LocalFile, true, false, true, true) ==
        0) {
        Message(QStringLiteral("Het bestand ") + localName +
                    QStringLiteral(" kon niet worden opgeslagen in de documenten van de cliënt."),
                1);
        return;
    }
    Message(QStringLiteral("Bestand: ") + localName + kReadMessCR + QStringLiteral("Bericht betreft client: ") +
                ComProc().GetClientName(clientId) + kReadMessCR + TFWMOBericht_FormatGen::Instance()->ReadinFile(FileName) +
                kReadMessCR + kReadMessCR + QStringLiteral("Het bestand ") + localName + QStringLiteral(" is opgeslagen in orvat."),
            2);
}
