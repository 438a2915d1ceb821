/*
 * Helpers for taking in XML message files: they read the bytes, parse and check them, pick values
 * out of the tree and look up a record by its code. Failure is reported in different ways:
 * ReadBytes throws, ParseChecked tells the user and returns false, and the value functions answer
 * 0 or an empty string. The helper objects live in global pointers and are made on first use,
 * whereas FData is only tested for, never created.
 */
#include "messaging/readers/wmo_file.h"

#include "core/procs/com_proc.h"
#include "core/data/data_module.h"
#include "core/data/enum.h"
#include "core/data/mess.h"
#include "messaging/obj_wmo.h"
#include "platform/db/field.h"
#include "platform/db/query.h"

#include <QFile>
#include <QFileInfo>

namespace wmofile {

const QString kNotCorrect = QStringLiteral("Het geselecteerde bestand is niet correct of is niet van de goede versie.");

TFObj_WMO& Wmo() {
    if (!FObj_WMO) FObj_WMO = new TFObj_WMO;
    return *FObj_WMO;
}

TFCvsComProc& ComProc() {
    if (!FCvsComProc) FCvsComProc = new TFCvsComProc;
    return *FCvsComProc;
}

TFEnum& Enums() {
    if (!FEnum) FEnum = new TFEnum;
    return *FEnum;
}

int Message(const QString& text, int dlgType, int msgType) {
    if (!FMess) FMess = new TFMess;
    return FMess->Message(text, dlgType, msgType);
}

// Failures are thrown as XmlError, the type parsing throws too, so one catch can serve both. The
// size is checked before reading, so a file over the limit is never loaded.
QByteArray ReadBytes(const QString& fileName) {
    const QString name = QFileInfo(fileName).fileName();
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        throw xml::XmlError(QStringLiteral("Het bestand %1 kan niet gelezen worden.").arg(name));
    if (f.size() > xml::kMaxDocumentBytes) throw xml::XmlError(QStringLiteral("Het bestand %1 is te groot.").arg(name));
    return f.readAll();
}

int BerichtCode(const xml::Node& root) {
    bool ok = false;
    const int code = TFObj_WMO::GetBerichtCode(root).trimmed().toInt(&ok);
    return ok ? code : 0;
}

QString TextAt(const xml::Node& root, const QStringList& path) {
    const xml::Node n = TFObj_WMO::GetNode(root, path);
    return n.IsNull() ? QString() : n.Text().trimmed();
}

// Use doc only after true: it is already overwritten when the version check fails. The parser's
// reason goes to the log, while the user sees the general text.
bool ParseChecked(const QByteArray& data, xml::Document& doc, const QString& where) {
    try {
        doc = xml::Document::Parse(data);
    } catch (const xml::XmlError& e) {
        if (FData) FData->SysLog(2, QStringLiteral("<") + where + QStringLiteral(">: ") + e.Message());
        Message(kNotCorrect, 1);
        return false;
    }
    if (!Wmo().CheckBerichtVersie(doc.Root(), 3, 2)) {
        Message(kNotCorrect, 1);
        return false;
    }
    return true;
}

// Codes are compared as numbers, so "0363" finds "363"; with duplicates the lowest Ident wins, and
// 0 means no match.
int OpdrOfGemCode(const QString& gemCode) {
    bool ok = false;
    const int wanted = gemCode.trimmed().toInt(&ok);
    if (!ok || !FData) return 0;
    db::Query q(&FData->DBConnection);
    if (!FData->SetSQL(q, QStringLiteral("select Ident, GemCode from opdrachtgevers order by Ident"))) return 0;
    for (q.First(); !q.Eof(); q.Next()) {
        bool isNumber = false;
        const int code = q.FieldByName(QStringLiteral("GemCode")).AsString().trimmed().toInt(&isNumber);
        // Without isNumber an empty or non-numeric GemCode, which toInt turns into 0, would match
        // a wanted code of 0.
        if (isNumber && code == wanted) return q.FieldByName(QStringLiteral("Ident")).AsInteger();
    }
    return 0;
}

// Blank text, unreadable XML and a missing element all give an empty string, with no message or
// log entry.
QString IdentityOf(const QString& text) {
    if (text.trimmed().isEmpty()) return {};
    try {
        const xml::Document doc = xml::Document::Parse(text.toUtf8());
        return TextAt(doc.Root(), {QStringLiteral("Header"), QStringLiteral("BerichtIdentificatie"),
                                   QStringLiteral("Identificatie")});
    } catch (const xml::XmlError&) {
        return {};
    }
}

}  // namespace wmofile
