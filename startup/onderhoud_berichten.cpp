// TFOnderhoud: "WMO/JW Bericht uit file ophalen": iWMO/iJW messages saved from VECOZO (the
// envelope and its "_WMOJW" payload file) fed to the processing of the message window.
#include "startup/onderhoud.h"

#include "core/procs/com_proc.h"
#include "declarations/frame/fr_wmo.h"
#include "messaging/vecozo_api.h"
#include "messaging/vecozo_berichten.h"
#include "platform/ui/file_dialog.h"
#include "platform/xml/xml.h"
#include "startup/main_window.h"

#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace {

// Returns the trimmed text of the node at path. Through present the caller can tell an element
// that is absent from one that is there but empty, since both give an empty text.
QString OnderhoudBerichtenTextAt(const xml::Node& root, const QStringList& path, bool* present = nullptr) {
    const xml::Node n = xml::GetNode(root, path);
    if (present) *present = !n.IsNull();
    return n.Text().trimmed();
}

}  // namespace

// The message window is made on first use and initialised before the picker opens, because the
// VerwerkTest calls below run on it. Files are handled one by one, and one that is refused gets a
// console line without stopping the rest.
void TFOnderhoud::BUitFileClick() {
    if (!FVecozoBerichten) FVecozoBerichten = new TFVecozoBerichten;
    FVecozoBerichten->Init();
    // A cancelled picker gives an empty list, so the loop does nothing.
    const QStringList files =
        ChooseFiles
            ? ChooseFiles()
            : QFileDialog::getOpenFileNames(this, QStringLiteral("WMO/JW bericht(en) uit file ophalen"),
                                            ui::DocumentsFolder(), QStringLiteral("XML (*.xml);;Alle bestanden (*)"));
    for (const QString& file : files) {
        // The file comes from outside: parsed without DTD, entities or network.
        xml::Document doc;
        // A parse error is swallowed here on purpose: doc stays null, root becomes an empty node,
        // and the lookup of Berichtsubtype decides what is reported.
        try {
            doc = xml::Document::ParseFile(file);
        } catch (const xml::XmlError&) {
        }
        const xml::Node root = doc.IsNull() ? xml::Node() : doc.Root();
        bool present = false;
        const QString subtype = OnderhoudBerichtenTextAt(root, {"Header", "RouteringHeader", "Berichtsubtype"}, &present);
        // Only the presence of the element is tested. An empty Berichtsubtype passes, matches no
        // type below and ends at the last "niet verwerkt" line.
        if (!present) {
            Display(QStringLiteral("*** Fout: Bericht uit file \"") + file +
                    QStringLiteral("\" niet ingelezen, BerichtSubtype error"));
            continue;
        }
        TBericht b;
        // The moment of reading in, not a date taken from the envelope.
        b.Datum = QDateTime::currentDateTime();
        b.BerichtType = subtype;
        b.Actie = OnderhoudBerichtenTextAt(root, {"Header", "RouteringHeader", "Actie"});
        b.Code = OnderhoudBerichtenTextAt(root, {"Header", "RouteringHeader", "Afzender", "Code"});
        // The client gives the ids in lower case; the outbox keeps them so.
        b.ConvId = OnderhoudBerichtenTextAt(root, {"Header", "ConversatieHeader", "ConversatieId"}).toLower();
        b.TraceerId = OnderhoudBerichtenTextAt(root, {"Header", "ConversatieHeader", "TraceerId"}).toLower();
        b.AntwId = OnderhoudBerichtenTextAt(root, {"Header", "ConversatieHeader", "AlsAntwoordOp"}).toLower();

        const QFileInfo info(file);
        const QString suffix = info.suffix().isEmpty() ? QString() : u'.' + info.suffix();
        // The payload must lie in the envelope's folder. completeBaseName cuts only the last
        // extension, so "a.b.xml" gives "a.b_WMOJW.xml", and a file "a" without extension gives
        // "a_WMOJW".
        const QString payloadFile = info.dir().filePath(info.completeBaseName() + QStringLiteral("_WMOJW") + suffix);
        const QString payload = TFCvsComProc::ReadFile(payloadFile);

        // The subtype is compared exactly, case included, so each code must stand here in the form
        // the envelope uses. A code in none of the lists or tests is only reported.
        static const QStringList afkeur{"WMO302", "JW302", "WMO305", "JW305", "WMO307", "JW307",
                                        "WMO315", "JW315", "WMO317", "JW317", "WMO320", "JW320"};
        static const QStringList retour{"WMO306", "JW306", "WMO308", "JW308", "WMO316", "JW316", "WMO318", "JW318"};
        if (afkeur.contains(subtype))
            FVecozoBerichten->VerwerkTestAfkeur(b, payload);
        else if (retour.contains(subtype))
            FVecozoBerichten->VerwerkTestRetour(b, payload);
        else if (subtype == QLatin1String("WMO301") || subtype == QLatin1String("JW301"))
            FVecozoBerichten->VerwerkTestToewijzing(b, payload);
        else if (subtype == QLatin1String("WMO319") || subtype == QLatin1String("JW319"))
            FVecozoBerichten->VerwerkTestAntwoord(b, payload);
        else if (subtype == QLatin1String("WMO325") || subtype == QLatin1String("JW325")) {
            // A declaration answer goes through the declarations tab, as a fetched one does.
            auto* section = FMain ? qobject_cast<TFrWMODeclaraties*>(FMain->TabFrame(MainTab::WMODecl)) : nullptr;
            // Busy is tested first, so a running exchange is not disturbed. Nothing is queued:
            // after either message the file has to be chosen again once the tab is open or idle.
            if (section && section->FrCurrent && section->FrCurrent->Busy())
                Display(QStringLiteral("*** Bericht uit file \"") + file + QStringLiteral("\" (") + subtype +
                        QStringLiteral(") niet verwerkt: de declaraties zijn bezig met VECOZO"));
            else if (section && section->FrCurrent)
                section->FrCurrent->VerwerkTestDeclRetour(b, payload);
            else
                Display(QStringLiteral("*** Bericht uit file \"") + file + QStringLiteral("\" (") + subtype +
                        QStringLiteral(") niet verwerkt: open eerst het tabblad met de declaraties"));
        } else
            Display(QStringLiteral("*** Bericht uit file \"") + file + QStringLiteral("\" (") + subtype +
                    QStringLiteral(") niet verwerkt"));
    }
}
