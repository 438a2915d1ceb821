// TFOnderhoud: the listings on the console: missing document files, hours linked to nothing, the
// year's new clients and the indication exports as CSV lines.
#include "core/data/data_module.h"
#include "core/data/sftp_unit.h"
#include "core/ui/console.h"
#include "messaging/obj_wmo.h"
#include "platform/db/currency.h"
#include "platform/db/query.h"
#include "platform/ui/format.h"
#include "startup/onderhoud.h"

#include <QApplication>
#include <QDateEdit>
#include <QSpinBox>

namespace {

// SQL for "surname, prefix, first name"; the query must use the alias cl. concat_ws skips NULL but
// keeps an empty prefix, which would give "Jansen, , Piet"; the replace turns ", ," into "," and
// leaves "Jansen, Piet".
const QString kClientName = QStringLiteral(
    "replace(concat_ws(', ', cl.AchterNaam, cl.AchterNaamTV, cl.Roepnaam), ', ,', ',')");
// SQL for the employee's full name under the alias m. An empty NaamTV leaves two blanks in the
// middle, which the replace makes one. Without a joined employee the result is an empty text.
const QString kMedwName = QStringLiteral(
    "replace(trim(concat_ws(' ', m.Roepnaam, m.NaamTV, m.Naam)), '  ', ' ')");

// An invalid date gives an empty text, so the cell stays blank.
QString ListDate(const QDate& d) { return d.toString(QStringLiteral("dd-MM-yyyy")); }
QString ListNum(double v) { return ui::FormatFloat(QStringLiteral("#,##0.00"), v); }

// Quotes every value, so commas inside names or Dutch amounts do not split a column. A quote
// inside a value is doubled: a"b becomes "a""b".
QString CsvLine(const QStringList& values) {
    QStringList quoted;
    for (const QString& v : values) quoted << u'"' + QString(v).replace(u'"', QStringLiteral("\"\"")) + u'"';
    return quoted.join(u',');
}

// value() gives an empty text for an index outside the list, so an unknown status or frequency
// leaves a blank cell instead of failing.
QString ListText(const QStringList& texts, int index) { return texts.value(index); }


// The values of one indication as both exports write them, from the hourly tariff on.
QStringList IndicationNumbers(db::Query& q) {
    db::Currency tarief, stuks;
    int eenheid = 0;
    if (!FObj_WMO) FObj_WMO = new TFObj_WMO;
    // The tariff is looked up for today, not for the period of the indication, so the same
    // indication can show other amounts when the export is run after a tariff change.
    FObj_WMO->GetTarief(QDate::currentDate(), q.FieldByName(QStringLiteral("O_Ident")).AsInteger(), tarief, stuks, eenheid);
    // From here on the amounts are per hour, whatever unit the tariff was stored in.
    const db::Currency uurTarief = TFObj_WMO::EhToHoursTarief(eenheid, tarief);
    // Besides being shown, this value is the base of the turnover when the unit is not a time
    // unit.
    const double uren = TFObj_WMO::EhToHours(q.FieldByName(QStringLiteral("Eh")).AsInteger(),
                                             q.FieldByName(QStringLiteral("Volume")).AsFloat());  // shown only
    const double afw = q.FieldByName(QStringLiteral("AfwInzet")).AsFloat();
    const QDate b = q.FieldByName(QStringLiteral("BeginDate")).AsDate();
    const QDate e = q.FieldByName(QStringLiteral("EndDate")).AsDate();
    // The turnovers exactly from the stored volume: its unit in minutes, and the deviating hours
    // per week times the days over seven, each rounded once, to the cent.
    const int eh = q.FieldByName(QStringLiteral("Eh")).AsInteger();
    const db::Currency volume = db::Currency::FromDouble(q.FieldByName(QStringLiteral("Volume")).AsFloat());
    // For a time unit the size of one unit is rounded to whole minutes, so the sum avoids a
    // fraction of hours. With a unit of one minute, volume 90 and tariff 50.00 this is 90 * 1 / 60
    // * 50.00 = 75.00.
    const db::Currency omzet =
        TFObj_WMO::IsTijdInd(eh)
            ? uurTarief.MulDiv(volume * qRound64(TFObj_WMO::EhToHours(eh, 1) * 60), db::Currency::FromInt(60), 2)
            : uurTarief.Mul(db::Currency::FromDouble(uren), 2);
    // daysTo does not count the end day: 1 to 15 January gives 14 days, so 3 deviating hours per
    // week become 6 hours. An invalid date gives 0 days, and with that no deviating turnover.
    const qint64 days = b.daysTo(e);
    const db::Currency afwOmzet = uurTarief.MulDiv(db::Currency::FromDouble(afw) * days, db::Currency::FromInt(7), 2);
    // Indexed by the stored Frequentie; 0 is blank.
    static const QStringList freq{"", "Dag", "Week", "4 Weken", "Maand", "Jaar", "Looptijd"};
    // The order must equal the last nine headings of both exports, from "Productcode" to "afw.
    // omzet". A column added here has to be added to both header lines.
    return {q.FieldByName(QStringLiteral("ProdCode")).AsString(),
            uurTarief.FormatDutch(2),
            ListText(freq, q.FieldByName(QStringLiteral("Frequentie")).AsInteger()),
            ListNum(q.FieldByName(QStringLiteral("BudgetUren")).AsFloat()),
            ListNum(uren),
            omzet.FormatDutch(2),
            ListNum(afw),
            ListNum(double(days) * afw / 7.0),
            afwOmzet.FormatDutch(2)};
}

}  // namespace

// Goes through the documents in three groups, each with its own query on Query, and prints one
// tab-separated line for a document whose file name is empty or whose file is not found.
void TFOnderhoud::CheckDocs() {
    if (!FData) return;
    const QDate van = eDocDateVan->date(), tot = eDocDateTot->date();
    Display(QStringLiteral("*** Begin documeneten check, datum van: ") + ListDate(van) + QStringLiteral(" t/m ") + ListDate(tot));
    ShowConsole();
    // FileExists gets the bare name from the database, while the file store gets it with the
    // account's document folder in front. With neither FileExists nor an SFTP unit the answer is
    // false, and every document in the period is listed.
    auto exists = [this](const QString& bestand) {
        if (FileExists) return FileExists(bestand);
        return FSFtpUnit && FSFtpUnit->FileOnServer(FData->AccountDocFolder() + bestand);
    };
    // The upper bound is the day after "tot" and is compared with <, so documents with a time on
    // the last day still count: up to 31 March means before 1 April 00:00.
    const db::Params period{{QStringLiteral("Van"), van}, {QStringLiteral("Tot"), tot.addDays(1)}};
    struct Part {
        const char* title;
        QString sql;
    };
    // Client_Id points to a client or an employee depending on Source, hence the different joins.
    // Each text must end inside its where clause, because the period and the order are appended to
    // it with "and".
    const Part parts[] = {
        {"*** Clienten documenten",
         QStringLiteral("select cl.Roepnaam n1, cl.AchternaamTV n2, cl.Achternaam n3, dc.DocName, dc.Bestand, dc.Datum "
                        "from documenten dc join clienten cl on cl.Ident=dc.Client_Id where dc.Source in (0, 3)")},
        {"*** Medewerkers documenten",
         QStringLiteral("select m.Roepnaam n1, m.NaamTV n2, m.Naam n3, dc.DocName, dc.Bestand, dc.Datum "
                        "from documenten dc join medewerkers m on m.Ident=dc.Client_Id where dc.Source=1")},
        {"*** Algemene documenten",
         QStringLiteral("select ' ' n1, ' ' n2, '' n3, dc.DocName, dc.Bestand, dc.Datum from documenten dc "
                        "where dc.Source=4")},
    };
    for (const Part& part : parts) {
        Display(QString(38, u'='));
        Display(QLatin1String(part.title));
        // A failing query skips only its own group; the next group is still checked.
        if (!FData->SetSQL(*Query, part.sql + QStringLiteral(" and dc.Datum>=:Van and dc.Datum<:Tot order by dc.Datum, dc.Ident"),
                           period))
            continue;
        // The general group is recognised by the literal "Source=4" in its SQL, so a change to
        // that text must be made here too. Its three name cells are fixed, which keeps six columns
        // in every group.
        const bool general = part.sql.contains(QLatin1String("Source=4"));
        for (Query->First(); !Query->Eof(); Query->Next()) {
            const QString bestand = Query->FieldByName(QStringLiteral("Bestand")).AsString();
            // Without a file name there is nothing to look up, so the document is listed directly.
            if (!bestand.isEmpty() && exists(bestand)) continue;
            QStringList cols;
            if (general)
                cols << QString() << QStringLiteral(" ") << QStringLiteral(" ");
            else
                cols << Query->FieldByName(QStringLiteral("n1")).AsString() << Query->FieldByName(QStringLiteral("n2")).AsString()
                     << Query->FieldByName(QStringLiteral("n3")).AsString();
            cols << Query->FieldByName(QStringLiteral("DocName")).AsString() << bestand
                 << ListDate(Query->FieldByName(QStringLiteral("Datum")).AsDate());
            Display(cols.join(u'\t'));
            // Lets the console repaint during a long check. It is reached only after a printed
            // line, not for files that were found.
            QApplication::processEvents();
        }
        Query->Close();
    }
    Display(QStringLiteral("*** Einde check"));
}

// Builds one select per service from the parts table and runs them as a single union, so one sort
// covers all services.
void TFOnderhoud::NietGekoppeldeUren() {
    if (!FData) return;
    const QDate vanaf = ELogVanaf->date();
    Display(QStringLiteral("*** Check Logboek-koppeling vanaf: ") + ListDate(vanaf));
    // One service: nr sorts it and text is printed; service and traject are tables in which the
    // client must have a row, hours is the table searched for the given product, and link is the
    // column that holds 0 when nothing is linked.
    struct Part {
        int nr;
        const char* text;
        const char* service;
        const char* traject;
        const char* hours;
        int product;
        const char* link;
    };
    static const Part parts[] = {{1, "OZL", "zin", "indhistory", "weeklogboek", 0, "Ind_Id"},
                                 {2, "OMD", "omd", "indhistory", "weeklogboek", 6, "Ind_Id"},
                                 {3, "Con", "pgb", "indhistory", "logboek", 1, "Source_Id"},
                                 {4, "Alg.Traject", "alg", "algtraject", "logboek", 7, "Source_Id"},
                                 {5, "UWV-Reint", "uwv", "uwvtraject", "logboek", 3, "Source_Id"},
                                 {6, "UWV-Job", "uwv", "uwvjobtraject", "logboek", 5, "Source_Id"}};
    QStringList selects;
    // The arg calls fill the lowest numbers still open, so their order matters: nr is %1, the next
    // three are %2 to %4, product is %5 and the last three are %6 to %8. Any row of the client in
    // the traject table is enough, so hours of clients with nothing at all to link to stay out.
    for (const Part& p : parts)
        selects << QStringLiteral("select %1 Part, '%2' Dienst, h.Datum, cl.Ident, cl.AchterNaam, %3 clName from %4 h "
                                  "join clienten cl on cl.Ident=h.Client_Id where h.Product=%5 and h.%6=0 "
                                  "and h.Gedeclareerd<>2 and h.Datum>:Vanaf and cl.Active<>0 "
                                  "and exists (select 1 from %7 s where s.Client_Id=cl.Ident and s.Status<>2) "
                                  "and exists (select 1 from %8 t where t.Client_Id=cl.Ident)")
                       .arg(p.nr)
                       .arg(QLatin1String(p.text), kClientName, QLatin1String(p.hours))
                       .arg(p.product)
                       .arg(QLatin1String(p.link), QLatin1String(p.service), QLatin1String(p.traject));
    // union drops equal rows, so several unlinked hours of one client on one day within a service
    // give one line. The sort numbers are select positions: part, surname, client, date. Hours
    // dated exactly on the picked date do not qualify, as the test is "later than".
    if (FData->SetSQL(*Query, selects.join(QStringLiteral(" union ")) + QStringLiteral(" order by 1, 5, 4, 3"),
                      {{QStringLiteral("Vanaf"), vanaf}})) {
        for (Query->First(); !Query->Eof(); Query->Next())
            Display(Query->FieldByName(QStringLiteral("Dienst")).AsString() + QStringLiteral(", ") +
                    ListDate(Query->FieldByName(QStringLiteral("Datum")).AsDate()) + QStringLiteral(", ") +
                    Query->FieldByName(QStringLiteral("clName")).AsString());
        Query->Close();
    }
    Display(QStringLiteral("*** Einde Check Logboek-koppeling"));
}

// Reads the indications that begin in the year or end around it, then decides per client whether
// care started in that year. Each new client is printed once, with a running number.
void TFOnderhoud::NieuweClienten() {
    if (!FData) return;
    const int jaar = EJaar->value();
    // The last day of the year before is included because an indication ending then may join one
    // that begins on 1 January. For 2022, an end on 31-12-2021 and a begin on 01-01-2022 are
    // continuous care, not a new client.
    const QDate first(jaar, 1, 1), last(jaar, 12, 31), lastBefore(jaar - 1, 12, 31);
    if (!FData->SetSQL(*Query,
                       QStringLiteral("select ih.Client_Id, ih.BeginDate, ih.EndDate, ") + kClientName +
                           QStringLiteral(" clName from indhistory ih join clienten cl on cl.Ident=ih.Client_Id "
                                          "where ih.Deleted=0 and ih.twStatus<>8 and ih.twStatus>=3 and ih.ZinPGB in (0, 6) "
                                          "and ((ih.BeginDate>=:First and ih.BeginDate<=:Last) or "
                                          "(ih.EndDate>=:LastBefore and ih.EndDate<:Last)) "
                                          "order by cl.AchterNaam, cl.Ident, ih.EndDate, ih.Ident"),
                       {{QStringLiteral("First"), first}, {QStringLiteral("Last"), last}, {QStringLiteral("LastBefore"), lastBefore}}))
        return;
    struct Row {
        int client;
        QDate begin, end;
        QString name;
    };
    // The rows are copied out of the query first, because the loop below looks ahead to later rows
    // of the same client. The field numbers follow the order of the select.
    QVector<Row> rows;
    for (Query->First(); !Query->Eof(); Query->Next())
        rows.append({Query->Fields(0).AsInteger(), Query->Fields(1).AsDate(), Query->Fields(2).AsDate(), Query->Fields(3).AsString()});
    Query->Close();
    int count = 0;
    // Each turn handles one client: i stands on its first row, the one that ends earliest, and is
    // moved past all its rows at the end. This relies on the sort keeping a client's rows together
    // and by end date.
    for (int i = 0; i < rows.size();) {
        const int client = rows[i].client;
        // When even the first row begins in the year, no earlier care was selected and the client
        // is new.
        bool isNew = rows[i].begin >= first;
        if (!isNew) {
            // Follow the indications that join without a gap; one after a gap is a new start.
            QDate e = rows[i].end;
            // j moves on while the next begin is at most one day after the last end. An end on 31
            // March joins a begin on 1 April; a begin on 1 June stops the chain.
            int j = i + 1;
            while (j < rows.size() && rows[j].client == client && rows[j].begin <= e.addDays(1)) e = rows[j++].end;
            // If the chain stopped while rows of this client remain, the next one follows a gap,
            // which makes the client new. If the rows ran out, care simply went on.
            isNew = j < rows.size() && rows[j].client == client;
        }
        if (isNew) Display(QString::number(++count) + QStringLiteral(": ") + rows[i].name);
        while (i < rows.size() && rows[i].client == client) ++i;
    }
}

// Writes one CSV line per indication. The left join on indhistory keeps clients without one, and
// they get a line as well.
void TFOnderhoud::IndicatiesMetPC() {
    if (!FData) return;
    const QString sql =
        QStringLiteral("select cl.Ident, %1 clName, cl.PostCode, cl.Woonplaats, z.Status zStatus, z.AfwInzet, %2 Verantw, "
                       "ih.Ident IndId, ih.ToewijzingNummer, ih.BeginDate, ih.EndDate, ih.ProdCode, ih.O_Ident, "
                       "ih.Frequentie, ih.BudgetUren, ih.Volume, ih.Eh, ih.twStatus, o.Naam OpdrNaam from clienten cl "
                       "join zin z on z.Client_Id=cl.Ident left join medewerkers m on m.Ident=z.Verantw1_Id "
                       "left join indhistory ih on ih.Client_Id=cl.Ident and ih.ZinPGB=0 and ih.Deleted=0 "
                       "left join opdrachtgevers o on o.Ident=ih.Opdr_Id where cl.Active>0 and cl.pZin<>0 "
                       "order by o.Naam, clName, ih.BeginDate, ih.Ident")
            .arg(kClientName, kMedwName);
    // On a failed statement nothing is printed, not even the header.
    if (!Read(*Query, sql)) return;
    // Position is the stored status. 2, 4 and 5 are dropped in the loop, so 5 needs no name here.
    static const QStringList status{"Intake", "InAanvraag", "Afgewezen", "Actief", "InActief"};
    Display(CsvLine({"Opdrachtgever", "Client", "Postcode", "Woonplaats", "Dienst", "Status", "1st Verantwoordelijke",
                     "Toewijzing", "Begindatum", "Einddatum", "Productcode", "Uurtarief", "Frequentie", "Uren per week",
                     "Uren per indicatie", "Omzet", "Afw. uren per week", "afw. uren per indicatie", "afw. omzet"}));
    int count = 0;
    for (Query->First(); !Query->Eof(); Query->Next()) {
        const int zStatus = Query->FieldByName(QStringLiteral("zStatus")).AsInteger();
        if (zStatus == 5 || zStatus == 2 || zStatus == 4) continue;
        // IndId is NULL only when the left join found no indication. That must be known before
        // twStatus is judged, since the status then belongs to no indication.
        const bool hasInd = !Query->FieldByName(QStringLiteral("IndId")).IsNull();
        const int tw = Query->FieldByName(QStringLiteral("twStatus")).AsInteger();
        // Only the indication is skipped. A client whose indications all have one of these states
        // therefore gets no line, while a client with no indication at all does.
        if (hasInd && (tw == 0 || tw == 1 || tw == 7 || tw == 8)) continue;
        QStringList values{Query->FieldByName(QStringLiteral("OpdrNaam")).AsString(),
                           Query->FieldByName(QStringLiteral("clName")).AsString(),
                           Query->FieldByName(QStringLiteral("PostCode")).AsString(),
                           Query->FieldByName(QStringLiteral("Woonplaats")).AsString(),
                           QStringLiteral("OZL"),
                           ListText(status, zStatus),
                           Query->FieldByName(QStringLiteral("Verantw")).AsString()};
        // Without an indication the line ends after the first seven values; with one it has all
        // nineteen of the header.
        if (hasInd) {
            values << Query->FieldByName(QStringLiteral("ToewijzingNummer")).AsString()
                   << ListDate(Query->FieldByName(QStringLiteral("BeginDate")).AsDate())
                   << ListDate(Query->FieldByName(QStringLiteral("EndDate")).AsDate()) << IndicationNumbers(*Query);
        }
        Display(CsvLine(values));
        ++count;
    }
    Query->Close();
    // Counts the printed lines, so a client with three listed indications adds three.
    Display(QStringLiteral("Aantal: ") + QString::number(count));
}

// One export for two services: Product picks both the service table and the label in the "Dienst"
// column. Any other value returns at once, as there is no table for it.
void TFOnderhoud::IndicatiesHlo(int Product) {
    if (!FData || (Product != 0 && Product != 6)) return;
    const QString service = Product == 0 ? QStringLiteral("zin") : QStringLiteral("omd");
    // The table name cannot be a bound parameter and is filled in from the two fixed names; the
    // values from the panel are bound. Unlike the export with postcodes, clients in status 0
    // (Intake) are left out too.
    const QString sql =
        QStringLiteral("select cl.Ident, %1 clName, cl.PostCode, s.Status sStatus, s.AfwInzet, %2 Verantw, "
                       "ih.ToewijzingNummer, ih.BeginDate, ih.EndDate, ih.ProdCode, ih.O_Ident, ih.Frequentie, "
                       "ih.BudgetUren, ih.Volume, ih.Eh, o.Naam OpdrNaam from indhistory ih "
                       "join clienten cl on cl.Ident=ih.Client_Id join %3 s on s.Client_Id=cl.Ident "
                       "left join medewerkers m on m.Ident=s.Verantw1_Id left join opdrachtgevers o on o.Ident=ih.Opdr_Id "
                       "where ih.Opdr_Id=:Opdr and ih.ZinPGB=:Product and ih.Deleted=0 and s.Status not in (5, 0, 2, 4) "
                       "and ih.twStatus not in (0, 1, 7, 8) and ih.EndDate>=:Vanaf "
                       "order by clName, cl.Ident, ih.EndDate desc, ih.Ident desc")
            .arg(kClientName, kMedwName, service);
    if (!Read(*Query, sql,
              {{QStringLiteral("Opdr"), EOpdrachtgever->value()},
               {QStringLiteral("Product"), Product},
               {QStringLiteral("Vanaf"), EHloVanaf->date()}}))
        return;
    static const QStringList status{"Intake", "InAanvraag", "AfGewezen", "Actief", "InActief"};
    // The first column, "Naam", holds the commissioner's name; the client's name is in the second.
    Display(CsvLine({"Naam", "CLient", "Postcode", "Toewijzing", "Begindatum", "Einddatum", "Dienst", "Status",
                     "1st Verantwoordelijke", "Productcode", "Uurtarief", "Frequentie", "Uren per week", "Uren per indicatie",
                     "Omzet", "Afw. uren per week", "afw. uren per indicatie", "afw. omzet"}));
    int last = -1;
    for (Query->First(); !Query->Eof(); Query->Next()) {
        // One row per client: its indication that runs longest.
        const int client = Query->FieldByName(QStringLiteral("Ident")).AsInteger();
        // Only the previous client is remembered, which works because the sort keeps a client's
        // rows together. End date descending puts the latest end first: of ends on 31-12-2024 and
        // 30-06-2024 only the first is written, and on equal ends the highest Ident wins.
        if (client == last) continue;
        last = client;
        // Nine values here plus the nine of IndicationNumbers make the eighteen columns of the
        // header.
        Display(CsvLine(QStringList{Query->FieldByName(QStringLiteral("OpdrNaam")).AsString(),
                                    Query->FieldByName(QStringLiteral("clName")).AsString(),
                                    Query->FieldByName(QStringLiteral("PostCode")).AsString(),
                                    Query->FieldByName(QStringLiteral("ToewijzingNummer")).AsString(),
                                    ListDate(Query->FieldByName(QStringLiteral("BeginDate")).AsDate()),
                                    ListDate(Query->FieldByName(QStringLiteral("EndDate")).AsDate()),
                                    Product == 0 ? QStringLiteral("OZL") : QStringLiteral("OMD"),
                                    ListText(status, Query->FieldByName(QStringLiteral("sStatus")).AsInteger()),
                                    Query->FieldByName(QStringLiteral("Verantw")).AsString()} +
                        IndicationNumbers(*Query)));
    }
    Query->Close();
}
