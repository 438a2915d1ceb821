// TFObj_WMO: look-ups of indications, support-product tariffs, budgets and registered hours.
#include "messaging/obj_wmo.h"

#include "core/procs/bg_procs.h"
#include "core/procs/com_proc.h"
#include "core/data/data_module.h"
#include "core/data/enum.h"
#include "core/ui/notes.h"
#include "platform/db/query.h"

namespace {

// These names must equal the placeholders :Client, :Product and :Datum in the SQL texts below;
// renaming one means changing those texts too.
const QString kClient = QStringLiteral("Client");
const QString kProduct = QStringLiteral("Product");
const QString kDatum = QStringLiteral("Datum");

// The indication columns plus the status text (elt() counts from 1, the status from 0).
QString IndWithStatusText() {
    // Status 0 thus picks the first text, and a status beyond the list gives a null twStr. Callers
    // append their where clause directly, so the closing blank and the alias i are part of the
    // contract.
    return QStringLiteral("Select i.*, elt(i.twStatus + 1, %1) twStr from indhistory i ")
        .arg(TFEnum().GetEltStr(Enum_twStatus));
}

// Also false without a data module, so methods that start with this check can use FData afterwards
// without testing it again.
bool HasTables(std::initializer_list<const char*> tables) {
    if (!FData) return false;
    for (const char* t : tables)
        if (!FData->HasTable(QLatin1String(t))) return false;
    return true;
}

// Reads the amount through its text rather than a double, so no binary rounding slips in. Null and
// unreadable values both become zero.
db::Currency ObjWmoLookupsMoney(const db::Field& f) {
    if (f.IsNull()) return db::Currency();
    return db::Currency::TryFromString(f.AsString()).value_or(db::Currency());
}

// The same two services that GetActiveProd can return. For these the look-ups below filter on
// twStatus and read hours from weeklogboek; other services do neither.
bool IsWmoProduct(int Product) { return Product == 0 || Product == 6; }

}  // namespace

// --- Indications --------------------------------------------------------------------------------

bool TFObj_WMO::GetIndicatie(db::Query& Q, int Client_Id, int Product, const QDate& Datum) {
    if (!FData) return false;
    // Both ends count: an indication from 1 to 31 March is found on 1 March as well as on 31
    // March.
    const bool found = FData->SetSQL(
        Q,
        IndWithStatusText() +
            QStringLiteral("where i.Deleted=0 and i.Budget=0 and i.Client_Id=:Client and i.ZinPGB=:Product and "
                           "i.BeginDate<=:Datum and i.EndDate>=:Datum and i.twStatus<>8 "
                           "order by i.EndDate desc, i.Ident desc"),
        {{kClient, Client_Id}, {kProduct, Product}, {kDatum, Datum}});
    if (!found) return false;
    // The rows come newest end first, so this stops at the allocated indication that ends last.
    for (Q.First(); !Q.Eof(); Q.Next())
        if (IsToegewezen(Q.FieldByName(QStringLiteral("twStatus")).AsInteger())) return true;
    // Nothing is allocated, yet the result stays true with the first row current. A caller that
    // needs an allocation must look at twStatus itself.
    Q.First();
    return true;
}

bool TFObj_WMO::GetLastInd(db::Query& QInd, int ClientId, int Product) {
    if (!FData) return false;
    // The two branches give different rows and columns. Services 0 and 6 skip budget rows and
    // statuses 0 and 8 and carry twStr; for the others any row that is not deleted will do, and
    // there is no twStr to read.
    if (IsWmoProduct(Product))
        return FData->SetSQL(QInd,
                             IndWithStatusText() +
                                 QStringLiteral("where i.Deleted=0 and i.Budget=0 and i.Client_Id=:Client and "
                                                "i.ZinPGB=:Product and i.twStatus not in (0, 8) "
                                                "order by i.EndDate desc, i.Ident desc limit 1"),
                             {{kClient, ClientId}, {kProduct, Product}});
    return FData->SetSQL(QInd,
                         QStringLiteral("Select * from indhistory where Deleted=0 and Client_Id=:Client and "
                                        "ZinPGB=:Product order by EndDate desc, Ident desc limit 1"),
                         {{kClient, ClientId}, {kProduct, Product}});
}

// Moves the cursor to the first row whose period holds Datum, both ends included, in the order the
// query was opened with. Without a match it falls back to the first row and gives no sign of it,
// so a caller that must be sure compares the dates itself.
void TFObj_WMO::SetIndication(db::Query& QInd, const QDate& Datum) {
    if (!QInd.Active()) return;
    for (QInd.First(); !QInd.Eof(); QInd.Next())
        if (QInd.FieldByName(QStringLiteral("BeginDate")).AsDate() <= Datum &&
            QInd.FieldByName(QStringLiteral("EndDate")).AsDate() >= Datum)
            return;
    QInd.First();
}

// The client's indication that ends last decides, whatever its status or dates. Only without one
// do the registrations count, zin before omd, so a client present in both tables gets 0.
int TFObj_WMO::GetActiveProd(int ClientId) {
    if (!FData) return -1;
    Bind();
    if (FData->SetSQL(*Query,
                      QStringLiteral("Select ZinPGB from indhistory where Deleted=0 and Client_Id=:Client and "
                                     "ZinPGB in (0, 6) order by EndDate desc, BeginDate desc limit 1"),
                      {{kClient, ClientId}}))
        return Query->FieldByName(QStringLiteral("ZinPGB")).AsInteger();
    if (FData->SetSQL(*Query, QStringLiteral("Select Ident from zin where Client_Id=:Client limit 1"), {{kClient, ClientId}}))
        return 0;
    if (FData->SetSQL(*Query, QStringLiteral("Select Ident from omd where Client_Id=:Client limit 1"), {{kClient, ClientId}}))
        return 6;
    return -1;
}

// Takes the commissioner from the indication that ends last among those with status 3 to 7; on
// equal end dates the highest Ident wins. 0 means none was found.
int TFObj_WMO::GetLastOpdr(int ClientId, int Product) {
    if (!FData) return 0;
    Bind();
    // Deleted indications are left out here as in every other look-up.
    if (!FData->SetSQL(*Query,
                       QStringLiteral("Select Opdr_Id from indhistory where Deleted=0 and Client_Id=:Client and "
                                      "ZinPGB=:Product and twStatus in (3, 4, 5, 6, 7) "
                                      "order by EndDate desc, Ident desc limit 1"),
                       {{kClient, ClientId}, {kProduct, Product}}))
        return 0;
    return Query->FieldByName(QStringLiteral("Opdr_Id")).AsInteger();
}

// The allocation number is matched within one commissioner only. If several rows carry it, the
// lowest Ident is returned, so repeated calls give the same row.
int TFObj_WMO::GetIndId(const QString& TNr, int OpdrId) {
    if (!FData) return 0;
    Bind();
    if (!FData->SetSQL(*Query,
                       QStringLiteral("Select Ident from indhistory where Deleted=0 and Budget=0 and "
                                      "Opdr_Id=:Opdr and ToewijzingNummer=:TNr order by Ident limit 1"),
                       {{QStringLiteral("Opdr"), OpdrId}, {QStringLiteral("TNr"), TNr}}))
        return 0;
    return Query->FieldByName(QStringLiteral("Ident")).AsInteger();
}

// Goes by key alone, without a filter on Deleted, so a deleted indication still gives its support
// product.
int TFObj_WMO::GetO_Ident(int IndId) {
    if (!FData) return 0;
    Bind();
    if (!FData->SetSQL(*Query, QStringLiteral("Select O_Ident from indhistory where Ident=:Ident"),
                       {{QStringLiteral("Ident"), IndId}}))
        return 0;
    return Query->FieldByName(QStringLiteral("O_Ident")).AsInteger();
}

// Works in two steps: a start within eight weeks of registration ends the check, and a later start
// must follow directly on the client's other indication that ends last. Only the later start that
// fails this, or has no other indication to follow, gives a notification.
void TFObj_WMO::CheckMeldBeginInd(const QDate& BeginDate, int Ident, int ClientId, int Product,
                                  const QString& Toewijzing) {
    if (!FData) return;
    Bind();
    // Product 0 has its registration in zin; any other value is looked up in omd.
    const QString table = Product == 0 ? QStringLiteral("zin") : QStringLiteral("omd");
    if (!FData->SetSQL(*Query, QStringLiteral("Select QirDate from %1 where Client_Id=:Client limit 1").arg(table),
                       {{kClient, ClientId}}))
        return;
    const QDate qirDate = Query->FieldByName(QStringLiteral("QirDate")).AsDate();
    // Without a usable registration date there is nothing to count the eight weeks from, so the
    // rule does not apply.
    if (!qirDate.isValid() || qirDate == NoDate()) return;
    // Registered on 1 January 2024, the limit is 26 February 2024: a start on that day still
    // passes, and one on 27 February goes on to the next check.
    if (BeginDate <= qirDate.addDays(56)) return;  // within eight weeks of the registration

    if (!FCvsComProc) FCvsComProc = new TFCvsComProc;
    const QString name = FCvsComProc->GetClientName(ClientId);
    QString text;
    // This reopens Query, which is why qirDate was copied out beforehand. The allocation being
    // checked is excluded by its Ident, otherwise it could be compared with its own end date.
    if (FData->SetSQL(*Query,
                      QStringLiteral("Select EndDate from indhistory where Deleted=0 and Client_Id=:Client and "
                                     "ZinPGB=:Product and Ident<>:Ident order by EndDate desc, Ident desc limit 1"),
                      {{kClient, ClientId}, {kProduct, Product}, {QStringLiteral("Ident"), Ident}})) {
        const QDate previousEnd = Query->FieldByName(QStringLiteral("EndDate")).AsDate();
        // With a previous end on 30 June only a start on 1 July connects, and text stays empty. A
        // start on 2 July leaves a gap and one on 30 June overlaps; both are reported.
        if (BeginDate != previousEnd.addDays(1))
            text = QStringLiteral("Aansluiting indicaties: Begindatum van toewijzing ") + Toewijzing +
                   QStringLiteral(" van client ") + name +
                   QStringLiteral(" is niet aansluitend aan de einddatum van de vorige toewijzing (") +
                   previousEnd.toString(QStringLiteral("dd-MM-yyyy")) + QStringLiteral(").");
    } else {
        text = QStringLiteral("Meldingsdatum: Begindatum van toewijzing ") + Toewijzing + QStringLiteral(" van client ") +
               name + QStringLiteral(" is later dan 8 weken na meldingsdatum (") +
               qirDate.toString(QStringLiteral("dd-MM-yyyy")) + QStringLiteral(").");
    }
    if (text.isEmpty()) return;
    if (!FNotes) FNotes = new TFNotes;
    // The fourth argument ties the notification to the client. The moment is today at midnight, so
    // it carries a date without a time of day.
    FNotes->InsertMelding(TFBGProcs::ProdToNG(Product), 0, Product == 0 ? 53 : 103, ClientId, 0,
                          QDateTime(QDate::currentDate(), QTime(0, 0)), text);
}

// --- Support products and tariffs ---------------------------------------------------------------

void TFObj_WMO::GetTarief(const QDate& Datum, int O_Ident, db::Currency& Tarief, db::Currency& StuksBedrag,
                          int& Eenheid) {
    // The results are cleared before any return, so a caller never keeps the values of an earlier
    // call when no tariff is found.
    Tarief = db::Currency();
    StuksBedrag = db::Currency();
    Eenheid = 0;
    if (!HasTables({"product_tarief"})) return;
    Bind();
    // A tariff row has no end date here: it applies until a later one starts. With rows starting
    // on 1 January and 1 July, 30 June gives the January row and 1 July the July row. For equal
    // start dates the highest Ident wins.
    if (!FData->SetSQL(*Query,
                       QStringLiteral("Select Tarief, StuksBedrag, Eenheid from product_tarief where Product=9 and "
                                      "Source_Id=:Source and StartDatum<=:Datum "
                                      "order by StartDatum desc, Ident desc limit 1"),
                       {{QStringLiteral("Source"), O_Ident}, {kDatum, Datum}}))
        return;
    Tarief = ObjWmoLookupsMoney(Query->FieldByName(QStringLiteral("Tarief")));
    StuksBedrag = ObjWmoLookupsMoney(Query->FieldByName(QStringLiteral("StuksBedrag")));
    Eenheid = Query->FieldByName(QStringLiteral("Eenheid")).AsInteger();
}

void TFObj_WMO::GetTarief(const QDate& Datum, const QString& ProdCode, db::Currency& Tarief,
                          db::Currency& StuksBedrag, int& Eenheid) {
    Tarief = db::Currency();
    StuksBedrag = db::Currency();
    Eenheid = 0;
    if (!HasTables({"product_tarief", "ondersteuning"})) return;
    Bind();
    // The code is resolved through ondersteuning. When several support products share a code,
    // their tariffs compete together and the latest start on or before Datum wins, whichever
    // product it belongs to.
    if (!FData->SetSQL(*Query,
                       QStringLiteral("Select t.Tarief, t.StuksBedrag, t.Eenheid from product_tarief t "
                                      "join ondersteuning o on o.Ident=t.Source_Id where t.Product=9 and "
                                      "o.Uren_ProdCode=:Code and t.StartDatum<=:Datum "
                                      "order by t.StartDatum desc, t.Ident desc limit 1"),
                       {{QStringLiteral("Code"), ProdCode}, {kDatum, Datum}}))
        return;
    Tarief = ObjWmoLookupsMoney(Query->FieldByName(QStringLiteral("Tarief")));
    StuksBedrag = ObjWmoLookupsMoney(Query->FieldByName(QStringLiteral("StuksBedrag")));
    Eenheid = Query->FieldByName(QStringLiteral("Eenheid")).AsInteger();
}

// Picks its row by the same rule as the tariff look-up by O_Ident, so the day and the tariff come
// from the same product_tarief row. 0 means that no row applies or that none was filled in.
void TFObj_WMO::GetDeclDag(const QDate& Datum, int O_Ident, int& Dag) {
    Dag = 0;
    if (!HasTables({"product_tarief"})) return;
    Bind();
    if (FData->SetSQL(*Query,
                      QStringLiteral("Select MaandDeclDag from product_tarief where Product=9 and Source_Id=:Source "
                                     "and StartDatum<=:Datum order by StartDatum desc, Ident desc limit 1"),
                      {{QStringLiteral("Source"), O_Ident}, {kDatum, Datum}}))
        Dag = Query->FieldByName(QStringLiteral("MaandDeclDag")).AsInteger();
}

QString TFObj_WMO::GetProductCode(int UrenBB, int o_Ident, int bb_Ident) {
    // UrenBB chooses the source. Any value but 0 takes the code from bbtarief by the pair o_Ident
    // and bb_Ident; 0 takes it from the support product itself, and bb_Ident is then ignored.
    // Nothing found gives an empty text either way.
    if (UrenBB != 0) {
        if (!HasTables({"bbtarief"})) return QString();
        Bind();
        if (!FData->SetSQL(*Query,
                           QStringLiteral("Select BB_ProdCode from bbtarief where o_Ident=:O and bb_Ident=:BB limit 1"),
                           {{QStringLiteral("O"), o_Ident}, {QStringLiteral("BB"), bb_Ident}}))
            return QString();
        return Query->FieldByName(QStringLiteral("BB_ProdCode")).AsString();
    }
    if (!HasTables({"ondersteuning"})) return QString();
    Bind();
    if (!FData->SetSQL(*Query, QStringLiteral("Select Uren_ProdCode from ondersteuning where Ident=:O"),
                       {{QStringLiteral("O"), o_Ident}}))
        return QString();
    return Query->FieldByName(QStringLiteral("Uren_ProdCode")).AsString();
}

// A result of 0 is ambiguous: it stands for a missing table or row as well as for a stored 0.
int TFObj_WMO::GetProduct(int o_Ident) {
    if (!HasTables({"ondersteuning"})) return 0;
    Bind();
    if (!FData->SetSQL(*Query, QStringLiteral("Select Product from ondersteuning where Ident=:O"),
                       {{QStringLiteral("O"), o_Ident}}))
        return 0;
    return Query->FieldByName(QStringLiteral("Product")).AsInteger();
}

bool TFObj_WMO::ReisTijdInDecl(int O_Ident) {
    // An unknown support product declares its travel time.
    if (!HasTables({"ondersteuning"})) return true;
    Bind();
    return TFBGProcs::WMO_ReisTijdInDecl(*Query, O_Ident);
}

bool TFObj_WMO::IndTijdInDecl(int O_Ident) {
    // A missing table gives true here too, in line with ReisTijdInDecl.
    if (!HasTables({"ondersteuning"})) return true;
    Bind();
    return TFBGProcs::WMO_IndTijdInDecl(*Query, O_Ident);
}

// Keeps two results open side by side: the tariffs in Query2 and the running allocations in Query,
// which drives the loop. Neither query may be reused for another look-up until the loop is done.
db::Currency TFObj_WMO::GetGemUurtarief(int Product, bool Jeugd, const QDate& Datum) {
    if (!HasTables({"product_tarief"})) return db::Currency();
    Bind();
    // Newest applicable tariff first, so the first row of a support product is the one in force.
    if (!FData->SetSQL(*Query2,
                       QStringLiteral("Select Source_Id, Tarief, Eenheid from product_tarief where Product=9 and "
                                      "StartDatum<=:Datum order by StartDatum desc, Ident desc"),
                       {{kDatum, Datum}}))
        return db::Currency();
    // Jeugd is turned round into the Volwassen column: true selects the rows with 0, false those
    // with 1.
    if (!FData->SetSQL(*Query,
                       QStringLiteral("Select O_Ident, Volume from indhistory where Deleted=0 and Budget=0 and "
                                      "BeginDate<:Datum and EndDate>=:Datum and ZinPGB=:Product and "
                                      "twStatus in (3, 4, 5, 6) and Volwassen=:Volwassen"),
                       {{kDatum, Datum}, {kProduct, Product}, {QStringLiteral("Volwassen"), Jeugd ? 0 : 1}}))
        return db::Currency();
    // Tariff per hour x hours is tariff per unit x volume, exactly; only the quotient rounds.
    db::Currency sum;
    double hours = 0;
    try {
        for (Query->First(); !Query->Eof(); Query->Next()) {
            // An allocation whose support product has no tariff yet is left out of both sum and
            // hours, so it does not pull the average down.
            if (!Query2->Locate(QStringLiteral("Source_Id"), Query->FieldByName(QStringLiteral("O_Ident")).AsInteger()))
                continue;
            const int eh = Query2->FieldByName(QStringLiteral("Eenheid")).AsInteger();
            const double volume = Query->FieldByName(QStringLiteral("Volume")).AsFloat();
            const db::Currency tarief = ObjWmoLookupsMoney(Query2->FieldByName(QStringLiteral("Tarief")));
            // 10 hours at 60 an hour add 600 and 10 hours; 5 dagdeel at 200 each add 1000 and 20
            // hours. The average is 1600 / 30 = 53.33 an hour, not the plain mean of the hourly
            // rates 60 and 50.
            sum += tarief.Mul(db::Currency::FromDouble(volume));
            hours += EhToHours(eh, volume);
        }
        // Guards the division below when no allocation was matched or the volumes come to nothing.
        if (hours == 0) return db::Currency();
        return db::Currency::FromDouble(sum.ToDouble() / hours);
    } catch (const std::exception& e) {
        // One failing row gives up the whole average; a partial result is not returned.
        FData->SysLog(1, QStringLiteral("<TFObj_WMO.GetGemUurtarief>: ") + QString::fromUtf8(e.what()));
        return db::Currency();
    }
}

// --- Budgets and hours --------------------------------------------------------------------------

double TFObj_WMO::GetBudgetUren(int ClId, int Product, const QDate& VanDate, const QDate& TotDate) {
    if (!FData) return 0;
    Bind();
    // An indication must span the whole period and then counts with its full BudgetUren, not in
    // proportion. For March, one that starts on 15 March adds nothing, and one over the whole year
    // adds all its hours.
    QString sql = QStringLiteral(
        "Select coalesce(sum(BudgetUren), 0) Uren from indhistory where Client_Id=:Client and ZinPGB=:Product and "
        "Deleted=0 and Budget=0 and BeginDate<=:Van and EndDate>=:Tot");
    // Only services 0 and 6 are narrowed by status. The list is wider than in GetGemUurtarief, as
    // 7 and 9 count here too.
    if (IsWmoProduct(Product)) sql += QStringLiteral(" and twStatus in (3, 4, 5, 6, 7, 9)");
    if (!FData->SetSQL(*Query, sql,
                       {{kClient, ClId}, {kProduct, Product}, {QStringLiteral("Van"), VanDate},
                        {QStringLiteral("Tot"), TotDate}}))
        return 0;
    // The coalesce makes the sum 0 rather than null when no indication fits, so the field can be
    // read without a null check.
    return Query->FieldByName(QStringLiteral("Uren")).AsFloat();
}

double TFObj_WMO::GetUsedBundel(db::Query& Q, int ClientId, int IndId, int OpdrId, int Product, int O_Ident,
                                const QDate& BDate, const QDate& EDate) {
    // Hands on the caller's own query instead of one of the working queries, so Bind is not needed
    // here.
    return TFBGProcs::WMO_GetUsedBundel(Q, nullptr, ClientId, IndId, OpdrId, Product, O_Ident, BDate, EDate);
}

double TFObj_WMO::GetLogboekUren(int ClientId, int MwId, int Product, const QDate& BDate, const QDate& EDate) {
    if (!FData) return 0;
    Bind();
    // Services 0 and 6 add up three kinds of hours per row of weeklogboek; the others have a
    // single Uren column in logboek. Both selects name the result Uren, so the reading at the end
    // is shared.
    QString sql = IsWmoProduct(Product)
                      ? QStringLiteral("Select coalesce(sum(DirecteUren + IndirecteUren + ReisUren), 0) Uren "
                                       "from weeklogboek ")
                      : QStringLiteral("Select coalesce(sum(Uren), 0) Uren from logboek ");
    // Shared by both selects, so weeklogboek and logboek must both keep these column names. The
    // first and last day are included.
    sql += QStringLiteral("where Client_Id=:Client and Product=:Product and Datum>=:B and Datum<=:E");
    db::Params params{{kClient, ClientId}, {kProduct, Product}, {QStringLiteral("B"), BDate}, {QStringLiteral("E"), EDate}};
    // MwId 0 means the hours of all employees together. The condition and its parameter are added
    // as a pair, so the text has no placeholder without a value.
    if (MwId != 0) {
        sql += QStringLiteral(" and Medw_Id=:Medw");
        params.append({QStringLiteral("Medw"), MwId});
    }
    if (!FData->SetSQL(*Query, sql, params)) return 0;
    return Query->FieldByName(QStringLiteral("Uren")).AsFloat();
}

void TFObj_WMO::GetjeugdReg(int MwId, int ClientId, int Product, QStringList& List) {
    if (!FData) return;
    Bind();
    // GetLastInd does not bind the query it is given, so the Bind above has to come first. It
    // leaves the client's last indication in Query.
    if (!GetLastInd(*Query, ClientId, Product)) return;
    // Read before Query is reopened below. Only a last indication with Volwassen 0 goes on;
    // otherwise List stays as it was.
    if (Query->FieldByName(QStringLiteral("Volwassen")).AsInteger() != 0) return;
    if (!HasTables({"medw_reg", "registraties"})) return;
    // A registration that ends today still counts. Only those of Kind 1 are taken, in order of
    // their description.
    if (!FData->SetSQL(*Query,
                       QStringLiteral("Select r.Oms from medw_reg m join registraties r on r.Ident=m.Source_Id "
                                      "where m.Medw_Id=:Medw and r.Kind=1 and m.EndDate>=CurDate() order by r.Oms"),
                       {{QStringLiteral("Medw"), MwId}}))
        return;
    // Appends to List without clearing it, so a caller can gather several employees in one list
    // but must empty it before starting afresh.
    for (Query->First(); !Query->Eof(); Query->Next()) List << Query->FieldByName(QStringLiteral("Oms")).AsString();
}
