// TFObj_WMO: message documents, iWMO dates and amounts, journal lines, code texts and goal status.
#include "messaging/obj_wmo.h"

#include "core/data/data_module.h"
#include "core/data/enum.h"
#include "core/data/mess.h"
#include "core/data/user.h"
#include "platform/db/query.h"
#include "platform/ui/messages.h"

#include <QRegularExpression>

namespace {

// Turns raw values from message documents and the database into checked values or Dutch display
// text. The document methods look below the Header element, and the date, amount and journal
// methods work on their arguments alone, apart from the user name in the closing line. Lookups
// need FData and fall back to a default, the bare code or an empty text when it is absent or a
// query gives nothing. The reason and goal status methods share the member Query, so each call
// replaces the result of the one before. Both goal statuses use one SQL expression and differ only
// in the reference date.
int NumberOf(const xml::Node& node) {
    bool ok = false;
    const int value = node.Text().trimmed().toInt(&ok);
    // A missing, empty or non-numeric element counts as 0, so a message without version elements
    // is reported as version 0.0.
    return ok ? value : 0;
}

// The goal status against reference R: 4 lapsed, 3 active, 2 new, 1 not yet begun; then the
// result suffix. An empty date (NULL or the empty date 2000-01-01) never compares true, so a
// goal without a lapse date never lapses.
QString DoelStatusExpr(const QString& R) {
    // arg fills in R at every %1. elt counts from 1, hence DoelStatus + 1: 0 adds nothing, 1 adds
    // the first suffix. With StartDate 2024-01-10, no lapse date, R 2024-03-01 and DoelStatus 1
    // the text is "Actief, Is behaald". The comparisons are strict, so a goal whose VervalDate
    // equals R has not lapsed yet. The leading space lets callers put the text straight after
    // "Select".
    return QStringLiteral(
               " concat(elt(case when VervalDate > '2000-01-01' and VervalDate < %1 then 4 "
               "when StartDate > '2000-01-01' and StartDate < %1 then 3 "
               "when StartDate > '2000-01-01' and StartDate = %1 then 2 else 1 end, "
               "'Nog beginnen', 'Nieuw', 'Actief', 'Vervallen'), "
               "elt(DoelStatus + 1, '', ', Is behaald', ', Is niet behaald')) StatusStr")
        .arg(R);
}

}  // namespace

// --- Message documents --------------------------------------------------------------------------

xml::Node TFObj_WMO::GetNode(xml::Node Root, const QStringList& Nodes) { return xml::GetNode(Root, Nodes); }

// Looks only for a Header directly below the given node; it says nothing about the kind or version
// of the message.
bool TFObj_WMO::IsBericht(xml::Node XmlDoc) { return !XmlDoc.Child(QStringLiteral("Header")).IsNull(); }

// Both numbers must match exactly; a newer subversion is refused just like an older one. A
// mismatch is reported to the user here, so callers need only act on the false.
bool TFObj_WMO::CheckBerichtVersie(xml::Node XmlDoc, int versie, int Subversie) {
    const xml::Node header = XmlDoc.Child(QStringLiteral("Header"));
    const int found = NumberOf(header.Child(QStringLiteral("BerichtVersie")));
    const int foundSub = NumberOf(header.Child(QStringLiteral("BerichtSubversie")));
    if (found == versie && foundSub == Subversie) return true;
    const QString text = QStringLiteral("De versie van dit bericht is %1.%2. Dit komt niet overeen met de huidige "
                                        "versie van de i-Stadaard (%3.%4)!")
                             .arg(found)
                             .arg(foundSub)
                             .arg(versie)
                             .arg(Subversie);
    if (FMess)
        FMess->Message(text, 1);
    else
        ui::ShowMessage(ui::MessageKind::Error, text, QStringLiteral("Foutmelding"), {ui::mrOk}, ui::mrOk);
    return false;
}

QString TFObj_WMO::GetBerichtCode(xml::Node XmlDoc) {
    return GetNode(XmlDoc, {QStringLiteral("Header"), QStringLiteral("BerichtCode")}).Text();
}

// Cuts by position without any check: "2024-03-15" becomes "15-03-2024", and whatever follows the
// tenth character is dropped. An empty text gives "--"; use WMODateToStr where the value has to be
// a real date.
QString TFObj_WMO::GetDateStr(const QString& DStr) {
    return DStr.mid(8, 2) + u'-' + DStr.mid(5, 2) + u'-' + DStr.left(4);
}

// Returns a date, not a text. The pattern demands the full yyyy-MM-dd shape and the parse then
// rejects days that do not exist: "2024-02-30" passes the first test and fails the second.
std::optional<QDate> TFObj_WMO::WMODateToStr(const QString& DStr) {
    static const QRegularExpression pattern(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    if (!pattern.match(DStr).hasMatch()) return std::nullopt;
    const QDate date = QDate::fromString(DStr, QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid()) return std::nullopt;
    return date;
}

// Gives "code; description", or the bare code when the table, the query or a matching row is
// missing. It reruns the shared QWMO_Code query and moves its cursor, so a caller must not be
// walking through that query itself.
QString TFObj_WMO::GetRetourcodeStr(const QString& Code) {
    if (!FData || !FData->HasTable(QStringLiteral("wmo_code"))) return Code;
    if (!FData->SetSQL(*FData->QWMO_Code, QStringLiteral("Select * from wmo_code"))) return Code;
    // Exact, without the collation's trailing-blank and case rules.
    db::Query& q = *FData->QWMO_Code;
    for (q.First(); !q.Eof(); q.Next())
        if (q.FieldByName(QStringLiteral("RetourCode")).AsString() == Code)
            return Code + QStringLiteral("; ") + q.FieldByName(QStringLiteral("Oms")).AsString();
    return Code;
}

QString TFObj_WMO::GetBedragStr(const QString& Bedrag, const QString& DB) {
    bool ok = false;
    qint64 cents = Bedrag.trimmed().toLongLong(&ok);
    // The bounds are tested before the multiplication by 100 below, which could otherwise
    // overflow. Text that is no whole number, or is out of range, is shown as a zero amount.
    if (!ok || cents > std::numeric_limits<qint64>::max() / 100 || cents < std::numeric_limits<qint64>::min() / 100)
        cents = 0;
    // The input is in whole cents and the raw currency value counts hundredths of a cent: "12345"
    // becomes raw 1234500, which is 123.45 euro.
    const QString amount = db::Currency::FromRaw(cents * 100).FormatDutch(2);
    // The sign comes from DB: "D" is shown plain, every other value gets a minus.
    return (DB == QLatin1String("D") ? QStringLiteral("\u20AC ") : QStringLiteral("\u20AC -")) + amount;
}

// --- Journal lines ------------------------------------------------------------------------------

QString TFObj_WMO::JournaalDate(const QString& Titel, const QDate& Datum) {
    // An invalid date formats as an empty text, which leaves empty parentheses in the line.
    return QStringLiteral("=====[ ") + Titel + QStringLiteral(" (") + Datum.toString(QStringLiteral("dd-MM-yyyy")) +
           QStringLiteral(") ]=====");
}

QString TFObj_WMO::JournaalEndLine() {
    // The two trailing carriage returns keep a blank line between this entry and an older one that
    // follows it.
    return QStringLiteral("=====[ ") + (FUser ? FUser->LongName() : QString()) + QStringLiteral(" ]=====\r\r");
}

// --- Code texts ---------------------------------------------------------------------------------

QString TFObj_WMO::GetVecozoRol(int RolIndex) {
    switch (RolIndex) {
        case 0: return QStringLiteral("Zorgverlener");
        case 1: return QStringLiteral("Praktijk");
        case 2: return QStringLiteral("Instelling");
        default: return QString();
    }
}

QString TFObj_WMO::GetDeclStatus(int Status) {
    switch (Status) {
        case 0: return QStringLiteral("Aangemaakt");
        case 1: return QStringLiteral("Ingediend");
        case 2: return QStringLiteral("Retour");
        case 3: return QStringLiteral("Afgekeurd");
        default: return QString();
    }
}

QString TFObj_WMO::GetGeslachtStr(int Geslacht) {
    switch (Geslacht) {
        case 1: return QStringLiteral("Mannelijk");
        case 2: return QStringLiteral("Vrouwelijk");
        default: return QStringLiteral("Onbekend");
    }
}

// The client's undeleted indhistory row for this product with the latest EndDate, and on a tie the
// highest Ident, decides which reason list applies. Volwassen 0 selects the youth list; without
// FData or a row the WMO list is used.
QString TFObj_WMO::GetUitzorgReden(int ClientId, int Product, int Index) {
    bool youth = false;
    if (FData) {
        Bind();
        if (FData->SetSQL(*Query,
                          QStringLiteral("Select Volwassen from indhistory where Deleted=0 and Client_Id=:Client and "
                                         "ZinPGB=:Product order by EndDate desc, Ident desc limit 1"),
                          {{QStringLiteral("Client"), ClientId}, {QStringLiteral("Product"), Product}}))
            youth = Query->FieldByName(QStringLiteral("Volwassen")).AsInteger() == 0;
    }
    return TFEnum().GetActStr(youth ? Enum_RedenEindeJW : Enum_RedenEindeWMO, Index);
}

// --- Goal status --------------------------------------------------------------------------------

QString TFObj_WMO::GetDoelStatusStr() { return DoelStatusExpr(QStringLiteral("CurDate()")); }

// This expression names LastEvalDate, so the query around it has to supply that column, as the
// join in GetEvalDoelStatus does.
QString TFObj_WMO::GetEvalDoelStatusStr() { return DoelStatusExpr(QStringLiteral("LastEvalDate")); }

QString TFObj_WMO::GetDoelStatus(int DoelId) {
    if (!FData) return QString();
    Bind();
    if (!FData->SetSQL(*Query, QStringLiteral("Select Client_Id, Product from doel where Ident=:Ident"),
                       {{QStringLiteral("Ident"), DoelId}}))
        return QString();
    if (!FData->SetSQL(*Query, QStringLiteral("Select") + GetDoelStatusStr() + QStringLiteral(" from doel dl where dl.Ident=:Ident"),
                       {{QStringLiteral("Ident"), DoelId}}))
        return QString();
    return Query->FieldByName(QStringLiteral("StatusStr")).AsString();
}

// The max() subquery returns one row even when no task matches, so the goal is still found.
// LastEvalDate is then NULL, no comparison holds, and the status reads "Nog beginnen".
QString TFObj_WMO::GetEvalDoelStatus(int DoelId) {
    if (!FData) return QString();
    Bind();
    if (!FData->SetSQL(*Query, QStringLiteral("Select Client_Id, Product from doel where Ident=:Ident"),
                       {{QStringLiteral("Ident"), DoelId}}))
        return QString();
    // Client and product are copied out first, because the next SetSQL on the same Query replaces
    // this result.
    const int client = Query->FieldByName(QStringLiteral("Client_Id")).AsInteger();
    const int product = Query->FieldByName(QStringLiteral("Product")).AsInteger();
    // The newest completed evaluation task of the goal's client and service gives LastEvalDate.
    if (!FData->SetSQL(*Query,
                       QStringLiteral("Select") + GetEvalDoelStatusStr() +
                           QStringLiteral(" from doel dl left join (Select max(GereedDatum) LastEvalDate from "
                                          "dossier_taken where Client_Id=:Client and Product=:Product and Cat=2 and "
                                          "Gereed=1) ep on 1=1 where dl.Ident=:Ident"),
                       {{QStringLiteral("Client"), client}, {QStringLiteral("Product"), product},
                        {QStringLiteral("Ident"), DoelId}}))
        return QString();
    return Query->FieldByName(QStringLiteral("StatusStr")).AsString();
}
