// TFGenCBSRapport: the CBS youth-care statistics file.
#include "reports/clients/cbs_rapport.h"

#include "core/data/data_module.h"
#include "core/data/enum.h"
#include "core/data/mess.h"
#include "core/data/settings.h"
#include "core/data/user.h"
#include "core/procs/com_proc.h"
#include "core/ui/info_print.h"
#include "core/ui/sel_dates.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/file_dialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include <algorithm>
#include <map>
#include <utility>

// Makes the half-yearly CBS youth-care file and, on request, a printed overview of it. Genereer
// leads the run: it asks the period, lets Select merge the indications into one CbsClient per
// service and client, and has Records turn these into fixed-width lines plus the overview text.
// FileBytes encodes the lines, and WriteFile stores them under the name CleanTarget makes of the
// user's choice. A value that does not fit its field throws, which ends the run before a file is
// saved.
TFGenCBSRapport* FGenCBSRapport = nullptr;

namespace {

// An unknown date becomes eight zeros, so the fields after it keep their position. 5 March 2024
// gives 20240305.
QString CbsDate(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("yyyyMMdd")) : QStringLiteral("00000000"); }
QString CbsDmy(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("dd-MM-yyyy")) : QString(); }

// Left-aligned, blank-filled, cut to the width.
QString CbsText(const QString& s, int width) { return s.left(width).leftJustified(width, u' '); }

// Digits only, right-aligned with leading zeros; a value that does not fit stops the run.
QString CbsNumber(const QString& value, int width, const CbsClient& c, const QString& field) {
    // An empty value passes the check and comes out as zeros only. Example for width 4: "12" gives
    // "0012", while "12345" or "12a" throws. Cutting a number as CbsText does would quietly turn
    // it into a different one.
    const QString v = value.trimmed();
    bool digits = true;
    for (QChar ch : v) digits = digits && ch >= u'0' && ch <= u'9';
    if (!digits || v.size() > width)
        throw CbsFieldError(QStringLiteral("Het CBS-bestand is niet aangemaakt: bij cliënt %1 (%2) past %3 \"%4\" niet in %5 cijfers.")
                                .arg(c.Naam)
                                .arg(c.Ident)
                                .arg(field, v)
                                .arg(width));
    return v.rightJustified(width, u'0');
}

// A value the table does not know falls back to the table's first row, so the field is always
// filled.
QString CbsCode(EnumTable table, int value) {
    const std::optional<int> at = TFEnum().FindEnum(table, value);
    return table[at.value_or(0)].Code.toString();
}

// Same fallback as CbsCode, so the overview shows the text that belongs to the code in the file.
QString CbsEnumText(EnumTable table, int value) {
    const std::optional<int> at = TFEnum().FindEnum(table, value);
    return table[at.value_or(0)].Text.toString();
}

// Both bounds count. A client whose end date lies after the period is still in care as far as this
// file goes.
bool CbsEndedWithin(const CbsClient& c, const QDate& van, const QDate& tot) {
    return c.EndDate.isValid() && c.EndDate >= van && c.EndDate <= tot;
}

QString CbsEndReason(const CbsClient& c) {
    // UitzorgIndex is a position in LstRedenEindeJW, not a code to search for, so reordering that
    // table changes what stored clients report. Both ends are checked before the table is read.
    if (c.UitzorgIndex < 0) return QStringLiteral("01");
    if (c.UitzorgIndex >= int(std::size(LstRedenEindeJW))) return QStringLiteral("00");
    return QString::number(LstRedenEindeJW[c.UitzorgIndex].Enum).rightJustified(2, u'0');
}

QString CbsEndReasonText(const CbsClient& c) {
    const int at = c.UitzorgIndex >= 0 && c.UitzorgIndex < int(std::size(LstRedenEindeJW)) ? c.UitzorgIndex : 0;
    return LstRedenEindeJW[at].Text.toString();
}

// One selection per service; the union keeps the indications of the period, one row each.
const QString kCbsPart = QStringLiteral(
    "select %1 as Product, c.Ident, c.BSN, c.Geslacht, c.PostCode, c.GebDatum, c.AchterNaam, c.AchterNaamTV, c.Roepnaam,"
    " i.Ident as IndId, i.Opdr_Id, i.BeginDate, i.EndDate, s.Status, s.amCrisis, s.amVerwijzer, s.amHulpvorm,"
    " s.UitzorgIndex, coalesce(o.GemCode, '') as GemCode, coalesce(o.Naam, '') as OpdrNaam"
    " from %2 s join indhistory i on i.Client_Id = s.Client_Id join clienten c on c.Ident = s.Client_Id"
    " left join opdrachtgevers o on o.Ident = i.Opdr_Id"
    " where i.Deleted = 0 and i.Budget = 0 and i.Volwassen = 0 and i.ZinPGB = %1 and i.twStatus in (3, 4, 5, 6, 9, 7)"
    " and i.BeginDate <= :NaTot and i.EndDate >= :Van and s.Status <> 2");

}  // namespace

TFGenCBSRapport::TFGenCBSRapport(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("FGenCBSRapport"));
    DefaultPeriod(QDate::currentDate(), VanDate, TotDate);
    // The dialogs and the printing hang on replaceable functions, so a run can be done without a
    // screen. Genereer tests them before calling: without AskPeriod it stops, without SaveDialog
    // it saves nothing.
    AskPeriod = [](QDate& van, QDate& tot) {
        if (!FSelDates) FSelDates = new TFSelDates;
        return FSelDates->GetDate(van, tot, QStringLiteral("CBS Spiegelrapport periode"));
    };
    SaveDialog = [](const QString& proposed) {
        // The chosen file is replaced, as every half-year's file is made anew.
        return QFileDialog::getSaveFileName(nullptr, QStringLiteral("CBS spiegelrapport opslaan"), ui::DialogStart(proposed),
                                            QStringLiteral("CBS-bestand (*.ASC)"), nullptr, QFileDialog::DontConfirmOverwrite);
    };
    PrintOverview = [](const QString& title, const QStringList& lines) { TFInfoPrint().PrintXML(title, lines); };
}

TFGenCBSRapport* TFGenCBSRapport::Instance() {
    if (!FGenCBSRapport) FGenCBSRapport = new TFGenCBSRapport;
    return FGenCBSRapport;
}

// Gives the last half-year that is fully over. On 15 September 2024 that is 1 January to 30 June
// 2024; on 10 February 2024 it is 1 July to 31 December 2023.
void TFGenCBSRapport::DefaultPeriod(const QDate& today, QDate& van, QDate& tot) {
    if (today.month() > 6) {
        van = QDate(today.year(), 1, 1);
        tot = QDate(today.year(), 6, 30);
    } else {
        van = QDate(today.year() - 1, 7, 1);
        tot = QDate(today.year() - 1, 12, 31);
    }
}

std::vector<CbsClient> TFGenCBSRapport::Select(const QDate& van, const QDate& tot) {
    if (!FData) throw std::runtime_error("Geen verbinding met de database.");
    db::Query QRep(&FData->DBConnection);
    // The same selection runs on zin as product 0 and on omd as product 6. A client in both
    // services therefore gives two groups and two detail records.
    const QString sql = kCbsPart.arg(QStringLiteral("0"), QStringLiteral("zin")) + QStringLiteral(" union all ") +
                        kCbsPart.arg(QStringLiteral("6"), QStringLiteral("omd")) +
                        QStringLiteral(" order by Product, Ident, BeginDate, IndId");
    const int failsBefore = FData->FailCount();
    // The selection looks one day past the period, so care that simply continues is not reported
    // as ended. Example: one indication ends on 30 June and the next runs from 1 July to 31
    // December; the merged end date is then 31 December, outside the period. Records drops clients
    // who only start on that extra day.
    if (!FData->SetSQL(QRep, sql, {{QStringLiteral("Van"), van}, {QStringLiteral("NaTot"), tot.addDays(1)}}) ||
        FData->FailCount() != failsBefore || !QRep.Active())
        throw std::runtime_error("De gegevens voor het CBS-bestand konden niet gelezen worden.");

    // Per service and client: the earliest begin, the latest end, and the commissioner of the
    // latest indication (latest begin, then the newest row), whatever order the server returns.
    std::map<std::pair<int, int>, CbsClient> groups;
    // Begin date and row id of the indication whose commissioner is currently kept, per group.
    std::map<std::pair<int, int>, std::pair<QDate, int>> latest;
    const auto s = [&QRep](const char* f) { return QRep.FieldByName(QLatin1String(f)).AsString(); };
    const auto n = [&QRep](const char* f) { return QRep.FieldByName(QLatin1String(f)).AsInteger(); };
    const auto d = [&QRep](const char* f) { return QRep.FieldByName(QLatin1String(f)).AsDate(); };
    for (QRep.First(); !QRep.Eof(); QRep.Next()) {
        const std::pair<int, int> key{n("Product"), n("Ident")};
        // fresh is true for the first row of a group. Later rows can only widen the dates or
        // replace the commissioner.
        auto [it, fresh] = groups.try_emplace(key);
        CbsClient& c = it->second;
        const QDate begin = d("BeginDate"), end = d("EndDate");
        const int indId = n("IndId");
        // The personal and service fields are taken from the group's first row and not compared
        // with later ones.
        if (fresh) {
            c.Product = key.first;
            c.Ident = key.second;
            c.BSN = s("BSN").trimmed();
            c.Geslacht = s("Geslacht").trimmed();
            c.PostCode = s("PostCode");
            c.GebDatum = d("GebDatum");
            const QString tv = s("AchterNaamTV").trimmed();
            c.Naam = s("AchterNaam").trimmed() + QStringLiteral(", ") + (tv.isEmpty() ? QString() : tv + QStringLiteral(", ")) +
                     s("Roepnaam").trimmed();
            c.Status = n("Status");
            c.amCrisis = n("amCrisis");
            c.amVerwijzer = n("amVerwijzer");
            c.amHulpvorm = n("amHulpvorm");
            c.UitzorgIndex = n("UitzorgIndex");
            c.BeginDate = begin;
            c.EndDate = end;
        }
        if (begin < c.BeginDate) c.BeginDate = begin;
        if (end > c.EndDate) c.EndDate = end;
        // For a new group this entry has just been made with an invalid date, hence the test on
        // fresh first. On equal begin dates the higher id wins: of rows 10 and 12, both from 1
        // January, row 12 supplies the commissioner.
        auto& [lastBegin, lastId] = latest[key];
        if (fresh || begin > lastBegin || (begin == lastBegin && indId > lastId)) {
            lastBegin = begin;
            lastId = indId;
            c.IndId = indId;
            c.OpdrId = n("Opdr_Id");
            c.GemCode = s("GemCode").trimmed();
            c.OpdrNaam = s("OpdrNaam");
        }
    }
    std::vector<CbsClient> out;
    out.reserve(groups.size());
    for (auto& [key, c] : groups) out.push_back(std::move(c));
    // By name without regard to case, then by client number. The two records of a client in both
    // services follow on begin date, and the stable sort leaves product 0 first if that is equal
    // too.
    std::stable_sort(out.begin(), out.end(), [](const CbsClient& a, const CbsClient& b) {
        const int byName = QString::compare(a.Naam, b.Naam, Qt::CaseInsensitive);
        if (byName != 0) return byName < 0;
        if (a.Ident != b.Ident) return a.Ident < b.Ident;
        return a.BeginDate < b.BeginDate;
    });
    return out;
}

// Fields have no separators, so position is all that tells them apart. Each variable text is
// padded or cut to its own width; a change to one width shifts everything behind it.
QString TFGenCBSRapport::HeaderRecord(const CbsHeader& h, const QDate& van, const QDate& tot) {
    QString r = QStringLiteral("010010504P") + CbsText(QStringLiteral("orvat software"), 50) + CbsText(h.Version, 10) +
                CbsText(h.CorrNr, 10) + CbsText(h.KvK, 9) + CbsText(h.AGB, 8) + CbsDate(van) + CbsDate(tot) +
                CbsDate(h.Made) + CbsText(h.EMail, 40) + CbsText(h.Tel, 10) +
                (h.Doorleveren ? QStringLiteral("J") : QStringLiteral("N"));
    return CbsText(r, RecordLength);
}

QString TFGenCBSRapport::DetailRecord(const CbsClient& c, const QDate& van, const QDate& tot) {
    const QString g = c.Geslacht.toUpper();
    QString postcode;
    // Spaces go and letters become capitals, so "1234 ab" fits as "1234AB". More than six
    // characters stops the run; a shorter or empty postcode is filled with zeros on the left.
    for (QChar ch : c.PostCode.toUpper())
        if (!ch.isSpace()) postcode += ch;
    if (postcode.size() > 6)
        throw CbsFieldError(QStringLiteral("Het CBS-bestand is niet aangemaakt: bij cliënt %1 (%2) past postcode \"%3\" niet in 6 tekens.")
                                .arg(c.Naam)
                                .arg(c.Ident)
                                .arg(c.PostCode.trimmed()));
    // Decides on the end date and the end reason together, so a record has both or has zeros in
    // both.
    const bool ended = CbsEndedWithin(c, van, tot);
    // A missing BSN is written as nines, which avoids the zeros CbsNumber makes of an empty value.
    // Any gender other than M or V becomes O.
    QString r = QStringLiteral("04") + CbsNumber(QString::number(c.Ident), 12, c, QStringLiteral("cliëntnummer")) +
                (c.BSN.isEmpty() ? QStringLiteral("999999999") : CbsNumber(c.BSN, 9, c, QStringLiteral("BSN"))) +
                (g == u"M" ? QStringLiteral("M") : g == u"V" ? QStringLiteral("V") : QStringLiteral("O")) +
                CbsDate(c.GebDatum) + postcode.rightJustified(6, u'0') +
                CbsNumber(c.GemCode, 4, c, QStringLiteral("gemeentecode")) + CbsDate(c.BeginDate) +
                (c.amCrisis != 0 ? QStringLiteral("01") : QStringLiteral("02")) + CbsCode(LstVerwijzer, c.amVerwijzer) +
                CbsCode(LstJeugdhulpVorm, c.amHulpvorm) + QStringLiteral("00") +
                (ended ? CbsDate(c.EndDate) : QStringLiteral("00000000")) + (ended ? CbsEndReason(c) : QStringLiteral("00"));
    return CbsText(r, RecordLength);
}

// With 12 clients the record starts with 9900000012 and is blank-filled to the record length.
QString TFGenCBSRapport::TrailerRecord(int count) {
    return CbsText(QStringLiteral("99") + QString::number(count).rightJustified(8, u'0'), RecordLength);
}

QByteArray TFGenCBSRapport::FileBytes(const QStringList& records) {
    QByteArray out;
    // The line end follows the last record as well.
    for (const QString& r : records) out += TFCvsComProc::ToAnsi(r) + QByteArrayLiteral("\r\n");
    return out;
}

// File lines and overview come from the same loop, so the numbering on paper matches the order of
// the detail records. Without a memo just the records are made.
QStringList TFGenCBSRapport::Records(const CbsHeader& h, const std::vector<CbsClient>& clients, const QDate& van,
                                     const QDate& tot, QStringList* memo) {
    QStringList records{HeaderRecord(h, van, tot)};
    if (memo) {
        *memo << QStringLiteral("CBS spiegelrapport over de periode: ") + CbsDmy(van) + QStringLiteral(" t/m ") + CbsDmy(tot)
              << (h.Doorleveren ? QStringLiteral("Doorleveren aan de gemeenten: Ja") : QStringLiteral("Doorleveren aan de gemeenten: Nee"))
              << QString();
    }
    int nr = 0;
    for (const CbsClient& c : clients) {
        // These are the clients Select found through the extra day after the period. They are
        // skipped before counting, so the trailer agrees with the records written.
        if (c.BeginDate > tot) continue;
        records << DetailRecord(c, van, tot);
        ++nr;
        if (!memo) continue;
        const QString ind = QStringLiteral("     ");
        *memo << QString::number(nr) + QStringLiteral("  ") + c.Naam + ind + QStringLiteral("Opdrachtgever: ") + c.OpdrNaam
              << ind + QStringLiteral("BSN: ") + c.BSN + ind + QStringLiteral("Geb.datum: ") + CbsDmy(c.GebDatum) + ind +
                     QStringLiteral("Startdatum: ") + CbsDmy(c.BeginDate) + ind + QStringLiteral("Crisis: ") +
                     (c.amCrisis != 0 ? QStringLiteral("Ja") : QStringLiteral("Nee"))
              << ind + QStringLiteral("Verwijzer: ") + CbsEnumText(LstVerwijzer, c.amVerwijzer) + ind + QStringLiteral("Hulpvorm: ") +
                     CbsEnumText(LstJeugdhulpVorm, c.amHulpvorm);
        // Same test as in DetailRecord, so the overview names an end date exactly when the file
        // does.
        if (CbsEndedWithin(c, van, tot))
            *memo << ind + QStringLiteral("Einddatum: ") + CbsDmy(c.EndDate) + ind + QStringLiteral("Beeindigingsreden: ") +
                         CbsEndReasonText(c);
        *memo << QString();
    }
    // Counts the detail records; header and trailer are not in it.
    records << TrailerRecord(nr);
    return records;
}

QString TFGenCBSRapport::ProposedName(const QString& company, const QDate& tot) {
    return TFCvsComProc::CleanUpFilename(company.trimmed()) + QStringLiteral("_") + tot.toString(QStringLiteral("yyyyMMdd")) +
           QStringLiteral(".ASC");
}

QString TFGenCBSRapport::CleanTarget(const QString& chosen) {
    // A cancelled dialog and a blank name both give an empty result.
    if (chosen.trimmed().isEmpty()) return {};
    const QFileInfo info(chosen);
    QString name = info.fileName();
    QString suffix = QStringLiteral("ASC");
    // Only a short plain extension counts as one; anything else is part of the name.
    const int dot = int(name.lastIndexOf(u'.'));
    // A dot in first place does not start an extension, so ".abc" is treated as a name.
    const QString ext = dot > 0 ? name.mid(dot + 1) : QString();
    bool plain = !ext.isEmpty() && ext.size() <= 4;
    for (QChar ch : ext) plain = plain && ch.isLetterOrNumber() && ch.unicode() < 128;
    // "cbs.2024.txt" keeps txt as its extension. In "cbs.versie 2" the part after the dot is too
    // long and holds a space, so it stays in the name and ASC is added.
    if (plain) {
        suffix = ext;
        name = name.left(dot);
    }
    // No separators, dots or control characters are left, so the file stays in the folder.
    QString base = TFCvsComProc::CleanUpFilename(name);
    for (QChar& ch : base)
        if (ch.category() == QChar::Other_Control) ch = u'_';
    base = base.trimmed();
    // Nothing usable is left of the name; Genereer treats the empty path as a failed save.
    if (base.isEmpty()) return {};
    return QDir(info.absolutePath()).filePath(base + u'.' + suffix);
}

bool TFGenCBSRapport::WriteFile(const QString& path, const QByteArray& bytes, QString* error) {
    // QSaveFile writes beside the target and puts the file in place at commit, so after a failed
    // write an earlier file of that name is still whole.
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit()) return true;
    if (error) *error = file.errorString();
    return false;
}

CbsHeader TFGenCBSRapport::ReadHeader(bool doorleveren) {
    CbsHeader h;
    h.Version = TFCvsComProc::GetProgVersionStr();
    h.CorrNr = FSettings->CBSCorrNr().trimmed();
    h.KvK = FSettings->KvKNummer().trimmed();
    h.AGB = FSettings->AGBCode().trimmed();
    h.Made = QDate::currentDate();
    h.Doorleveren = doorleveren;
    db::Query q(&FData->DBConnection);
    const int failsBefore = FData->FailCount();
    // Without a logged-in user the query looks for Ident 0.
    if (!FData->SetSQL(q, QStringLiteral("select EMailWerk, TelWerk from medewerkers where Ident = :Id"),
                       {{QStringLiteral("Id"), FUser ? FUser->Ident() : 0}}) ||
        FData->FailCount() != failsBefore)
        throw std::runtime_error("De gegevens van de medewerker konden niet gelezen worden.");
    // No employee row is not an error: e-mail and phone stay empty and become blanks in the
    // header.
    if (!q.IsEmpty()) {
        h.EMail = q.FieldByName(QStringLiteral("EMailWerk")).AsString().trimmed();
        h.Tel = q.FieldByName(QStringLiteral("TelWerk")).AsString().trimmed();
    }
    return h;
}

void TFGenCBSRapport::Genereer() {
    // Works on copies, so cancelling the period dialog leaves the stored period as it was. An
    // accepted period is kept as the proposal for the next run.
    QDate van = VanDate, tot = TotDate;
    if (!AskPeriod || !AskPeriod(van, tot)) return;
    VanDate = van;
    TotDate = tot;
    if (FSettings->CBSCorrNr().trimmed().isEmpty()) {
        FMess->Message(QStringLiteral("Het CBS correspondentienr. is niet ingevuld. Dit kan ingevuld worden bij programma instellingen."), 1);
        return;
    }
    Doorleveren = FMess->Message(QStringLiteral("Gegevens doorleveren aan de gemeenten?"), 3, 1) == 6;
    // Results of an earlier run are cleared first, so a run that fails below does not leave them
    // standing as its own.
    Memo.clear();
    NrRecords = 0;
    FileName.clear();

    // The work file holds BSNs and dates of birth: it lives only for this run.
    QTemporaryFile work(QDir(TFCvsComProc::DocWorkFolder()).filePath(QStringLiteral("File_") + TFCvsComProc::GetTimeStamp() +
                                                                     QStringLiteral("_XXXXXX.ASC")));
    if (!work.open()) {
        FData->SysLog(1, QStringLiteral("<TFGenCBSRapport.CreateTextFile>: ") + work.errorString());
        FMess->Message(QStringLiteral("Fout bij het creeren van een tekst-file!"), 1);
        return;
    }
    QByteArray bytes;
    QStringList memo;
    // The overview is built in a local list and copied to Memo after the try block, so an
    // exception halfway leaves Memo empty rather than half filled.
    try {
        const CbsHeader h = ReadHeader(Doorleveren);
        const QStringList records = Records(h, Select(van, tot), van, tot, &memo);
        bytes = FileBytes(records);
        if (work.write(bytes) != bytes.size() || !work.flush())
            throw std::runtime_error(QStringLiteral("Fout bij het creeren van een tekst-file! %1").arg(work.errorString()).toStdString());
        // Less the header and the trailer.
        NrRecords = int(records.size()) - 2;
    } catch (const std::exception& e) {
        FData->SysLog(1, QStringLiteral("<TFGenCBSRapport.Genereer>: ") + QString::fromUtf8(e.what()));
        FMess->Message(QString::fromUtf8(e.what()), 1);
        return;
    }
    Memo = memo;

    const QString proposed = ProposedName(FSettings->BdrNaam(), tot);
    QString shown = proposed;
    const QString chosen = SaveDialog ? SaveDialog(proposed) : QString();
    // Cancelling the save dialog does not end the run: FileName stays empty, and the overview can
    // still be printed under the proposed name.
    if (!chosen.isEmpty()) {
        const QString target = CleanTarget(chosen);
        QString error;
        // If CleanTarget left no name, error is still empty and the message shows what the user
        // chose. A failed save returns before the print question.
        if (target.isEmpty() || !WriteFile(target, bytes, &error)) {
            const QString where = QDir::toNativeSeparators(target.isEmpty() ? chosen : target);
            FData->SysLog(1, QStringLiteral("<TFGenCBSRapport.Genereer>: ") + where + QStringLiteral(": ") + error);
            FMess->Message(QStringLiteral("Het CBS-bestand is niet opgeslagen als %1. %2").arg(where, error).trimmed(), 1);
            return;
        }
        FileName = target;
        shown = target;
    }
    if (FMess->Message(QStringLiteral("Wil je het spiegelrapport printen?"), 3, 1) == 6 && PrintOverview)
        PrintOverview(QStringLiteral("Bestand: ") + QDir::toNativeSeparators(shown), Memo);
}
