// TFCvsComProc: look-ups by key and the product-code maps.
#include "core/procs/bg_procs.h"
#include "core/procs/com_proc.h"
#include "core/data/data_module.h"
#include "core/procs/select_regio.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include <exception>

namespace {

// Runs a one-row select and hands back its first column, or the default when there is no row
// (or the statement failed: the data module logged it).
QVariant First(db::Query& Q, const QString& sql, const db::Params& params) {
    // A failed statement, no row and a NULL all come back as the same invalid value, so callers
    // cannot tell them apart. FData has to exist before this is called.
    if (!FData->SetSQL(Q, sql, params) || Q.Eof()) return {};
    if (Q.FieldCount() == 0 || Q.Fields(0).IsNull()) return {};
    return Q.Fields(0).Value();
}

QString FirstStr(db::Query& Q, const QString& sql, const db::Params& params) {
    const QVariant v = First(Q, sql, params);
    return v.isNull() ? QString() : v.toString();
}

// A value that is no whole number, such as "12a", also gives notFound, so callers have one result
// to test.
int FirstInt(db::Query& Q, const QString& sql, const db::Params& params, int notFound) {
    const QVariant v = First(Q, sql, params);
    if (v.isNull()) return notFound;
    bool ok = false;
    const int n = v.toInt(&ok);
    return ok ? n : notFound;
}

// The key has to match the :Id placeholder used in the statements of this unit.
db::Params Id(int id) { return {{QStringLiteral("Id"), id}}; }

// Blanks are dropped from each part, empty parts leave no separator behind.
QString JoinSql(const QString& sep, const QStringList& columns) {
    // NULLIF turns a blank part into NULL and CONCAT_WS skips NULLs. With a space as separator,
    // "A", "" and "C" give "A C" with one space, not two. Separator and column names become SQL
    // text, so they have to be constants from the code.
    QStringList parts;
    for (const QString& c : columns) parts << QStringLiteral("NULLIF(TRIM(%1),'')").arg(c);
    return QStringLiteral("COALESCE(CONCAT_WS('%1', %2), '')").arg(sep, parts.join(QStringLiteral(", ")));
}

// The alias must bring its own dot: "m." gives m.Roepnaam.
QString MedwLongName(const QString& alias) {
    return JoinSql(QStringLiteral(" "), {alias + QStringLiteral("Roepnaam"), alias + QStringLiteral("NaamTV"),
                                         alias + QStringLiteral("Naam")});
}

// The service flag columns of clienten: the only names GetClientId puts into its SQL.
QString ProdFlagColumn(const QString& ProdField) {
    static const QStringList flags{QStringLiteral("pZin"), QStringLiteral("pOMD"), QStringLiteral("pPGB"),
                                   QStringLiteral("pJob"), QStringLiteral("pAlg"), QStringLiteral("pUWV"),
                                   QStringLiteral("pUWVJob"), QStringLiteral("pPPT")};
    // Returns the spelling of the list, not that of the caller, so "puwvjob" becomes "pUWVJob" and
    // text from outside does not reach the SQL. An unknown name gives an empty result.
    for (const QString& f : flags)
        if (f.compare(ProdField, Qt::CaseInsensitive) == 0) return f;
    return {};
}

// The shared list of active commissioners, opened when closed; nullptr when it cannot open.
db::Query* ActiveOpdr() {
    if (!FData || !FData->QOpdr) return nullptr;
    db::Query* q = FData->QOpdr;
    if (!q->Active()) {
        // Runs the text the query already holds. Whether that worked is read from Active
        // afterwards, not from an exception.
        FData->SetSQL(*q, q->SQL());
        if (!q->Active()) return nullptr;
    }
    return q;
}

// Searches the rows of the shared list instead of running a select for each call. No list, or an
// error, gives an invalid value, which the callers turn into "" or 0.
QVariant OpdrLookup(const QString& keyField, const QVariant& key, const QString& field) {
    db::Query* q = ActiveOpdr();
    if (!q) return {};
    try {
        return q->Lookup(keyField, key, field);
    } catch (const std::exception& e) {
        FData->SysLog(1, QStringLiteral("<TFCvsComProc.OpdrLookup>: ") + QString::fromUtf8(e.what()));
        return {};
    }
}

// True only says that the statement ran; the result may still be empty, so callers have to test
// for a row themselves.
bool OpenServiceRows(db::Query& Q, const QString& table, const QString& keyField, int key) {
    if (table.isEmpty()) return false;  // table names come from the fixed product map only
    return FData->SetSQL(Q, QStringLiteral("select * from %1 where %2=:Id").arg(table, keyField), Id(key));
}

}  // namespace

// ---- the service's queries ----

db::Query& TFCvsComProc::LookupQuery(db::Query*& q) {
    // Takes the pointer by reference, so the query made on first use is stored in the member and
    // used again later.
    if (!q) q = new db::Query(this);
    // Bound again before each look-up: the data module may have been set up after we were.
    if (FData && q->Connection() != &FData->DBConnection) q->SetConnection(&FData->DBConnection);
    return *q;
}

// These four each keep one result at a time: a new look-up replaces the rows of the one before. A
// value has to be read out before the same query is used again.
db::Query& TFCvsComProc::Query() { return LookupQuery(query_); }
db::Query& TFCvsComProc::QClient() { return LookupQuery(qClient_); }
db::Query& TFCvsComProc::QInd() { return LookupQuery(qInd_); }
db::Query& TFCvsComProc::Query2() { return LookupQuery(query2_); }

// ---- clients ----

QString TFCvsComProc::GetClientName(int ClientId) { return TFBGProcs::GetClName(QClient(), ClientId); }

// Passes on the query of the caller instead of the service's own client query.
QString TFCvsComProc::GetClName(db::Query& Q, int ClientId) { return TFBGProcs::GetClName(Q, ClientId); }

QString TFCvsComProc::MakeClientName(const db::Query& Q) { return TFBGProcs::MakeClientName(Q); }

QString TFCvsComProc::GetClientNameVl(int ClientId) {
    // Keys start at 1 here, so 0 and negative values are answered without a trip to the database.
    if (ClientId <= 0) return {};
    // Surname first, with a comma between the parts that are filled: surname "A", no prefix and
    // initials "B." give "A, B.".
    return FirstStr(QClient(),
                    QStringLiteral("select %1 as clName from clienten where Ident=:Id")
                        .arg(JoinSql(QStringLiteral(", "), {"AchterNaam", "AchterNaamTV", "Voorletters"})),
                    Id(ClientId));
}

QString TFCvsComProc::GetClientNameBSN(const QString& BSN) {
    if (BSN.trimmed().isEmpty()) return {};
    // Both sides go through the same key expression, so a number stored without its leading zero
    // still matches. If several clients share the number, the one with the lowest Ident wins.
    return FirstStr(QClient(),
                    QStringLiteral("select %1 as clName from clienten where %2 = %3 order by Ident")
                        .arg(JoinSql(QStringLiteral(", "), {"AchterNaam", "AchterNaamTV", "Roepnaam"}),
                             BSNKeySql(QStringLiteral("BSN")), BSNKeySql(QStringLiteral(":BSN"))),
                    {{QStringLiteral("BSN"), BSN.trimmed()}});
}

// Makes a text of nine positions out of a shorter one: "12345678" becomes "012345678", and longer
// texts are only trimmed. Expr is put into the SQL three times, so it should be a plain column or
// placeholder.
QString TFCvsComProc::BSNKeySql(const QString& Expr) {
    // lpad cuts longer texts: only shorter ones are padded.
    return QStringLiteral("(case when char_length(trim(%1)) < 9 then lpad(trim(%1), 9, '0') else trim(%1) end)")
        .arg(Expr);
}

int TFCvsComProc::GetClientId(const QString& BSN, const QString& ProdField) {
    const QString flag = ProdFlagColumn(ProdField);
    // An unknown flag name stops here with 0; without this test the statement would have a gap
    // where the column belongs.
    if (BSN.trimmed().isEmpty() || flag.isEmpty()) return 0;
    // A BSN is a number: stored with 8 digits it is the same one a municipality sends with 9.
    return FirstInt(QClient(),
                    QStringLiteral("select Ident from clienten where %1 = %2 and %3=1 order by Ident")
                        .arg(BSNKeySql(QStringLiteral("BSN")), BSNKeySql(QStringLiteral(":BSN")), flag),
                    {{QStringLiteral("BSN"), BSN.trimmed()}}, 0);
}

int TFCvsComProc::GetClientRegio(int ClientId) {
    // No such client and a client without a region both give -1, whereas GetClientId uses 0 for
    // not found.
    return FirstInt(QClient(), QStringLiteral("select Regio_Id from clienten where Ident=:Id"), Id(ClientId), -1);
}

bool TFCvsComProc::IsClientJeugd(int ClientId) {
    const QVariant v =
        First(QClient(), QStringLiteral("select GebDatum from clienten where Ident=:Id"), Id(ClientId));
    const QDate born = v.toDate();
    // An unknown client or a missing birth date counts as under 18.
    if (v.isNull() || !born.isValid()) return true;
    // On the 18th birthday itself the client is no longer under 18.
    return born.addMonths(216) > QDate::currentDate();
}

QString TFCvsComProc::GetClientEMail(int ClientId) {
    if (ClientId <= 0) return {};
    return FirstStr(QClient(), QStringLiteral("select eMail from clienten where Ident=:Id"), Id(ClientId));
}

// ---- employees, teams and regions ----

bool TFCvsComProc::GetMedw(db::Query& Q, int MedwId) {
    // Two name forms travel with the row: longname starts with Roepnaam, VlName with Voorletters.
    const QString vl =
        JoinSql(QStringLiteral(" "), {QStringLiteral("m.Voorletters"), QStringLiteral("m.NaamTV"), QStringLiteral("m.Naam")});
    // The row stays in Q for the caller to read. Unlike the service row look-ups, the result is
    // true only when a row was found.
    return FData->SetSQL(Q,
                         QStringLiteral("select m.*, %1 as longname, %2 as VlName from medewerkers m where m.Ident=:Id")
                             .arg(MedwLongName(QStringLiteral("m.")), vl),
                         Id(MedwId)) &&
           !Q.Eof();
}

QString TFCvsComProc::GetMedwName(int MedwId) {
    if (MedwId <= 0) return {};
    return FirstStr(Query(),
                    QStringLiteral("select %1 as longname from medewerkers m where m.Ident=:Id")
                        .arg(MedwLongName(QStringLiteral("m."))),
                    Id(MedwId));
}

QString TFCvsComProc::GetMedwEMail(int MedwId) {
    if (MedwId <= 0) return {};
    return FirstStr(Query(), QStringLiteral("select EMailWerk from medewerkers where Ident=:Id"), Id(MedwId));
}

int TFCvsComProc::GetMedwRegio(int MedwId) {
    // The region comes from the team. The inner join drops an employee without an existing team,
    // who then gives -1.
    return FirstInt(Query(),
                    QStringLiteral("select t.Regio_Id from medewerkers m join teams t on t.Ident=m.Team_Id "
                                   "where m.Ident=:Id"),
                    Id(MedwId), -1);
}

namespace {
// Leaves the active employees in Q whose group has a region that meets the condition. The
// condition becomes SQL text and must use the alias gr. Because of exists, an employee whose group
// has several matching regions is listed once; Ident keeps equal names in a fixed order.
bool UsersIn(db::Query& Q, const QString& regionCondition, const db::Params& params) {
    return FData->SetSQL(Q,
                         QStringLiteral("select m.Ident, %1 as longname from medewerkers m where m.Active=1 and "
                                        "exists (select 1 from groep_regios gr where gr.Groep_Id=m.Groep_Id and %2) "
                                        "order by m.Naam, m.Ident")
                             .arg(MedwLongName(QStringLiteral("m.")), regionCondition),
                         params);
}
}  // namespace

bool TFCvsComProc::GetUsersInRegio(db::Query& Q, int RegioId) {
    return UsersIn(Q, QStringLiteral("gr.Regio_Id=:Regio"), {{QStringLiteral("Regio"), RegioId}});
}

bool TFCvsComProc::GetUsersInRegios(db::Query& Q) {
    // Without a region object there is nothing to filter on, so Q is left untouched instead of
    // listing everyone.
    if (!FObj_Regio) return false;
    // GetSQL gives only numbers over a fixed column name, or "false".
    return UsersIn(Q, FObj_Regio->GetSQL(QStringLiteral("gr.Regio_Id")), {});
}

int TFCvsComProc::GetMICManager(int MedwId) {
    // Read from the team of the employee, as in GetMedwRegio. No employee, no team or an empty
    // column all give 0.
    return FirstInt(Query(),
                    QStringLiteral("select t.MICManager from medewerkers m join teams t on t.Ident=m.Team_Id "
                                   "where m.Ident=:Id"),
                    Id(MedwId), 0);
}

int TFCvsComProc::GetMICAfhandelaar(int MedwId) {
    return FirstInt(Query(),
                    QStringLiteral("select t.MICAfhandelaar from medewerkers m join teams t on t.Ident=m.Team_Id "
                                   "where m.Ident=:Id"),
                    Id(MedwId), 0);
}

QString TFCvsComProc::GetRegioName(int RegioId) {
    return FirstStr(Query(), QStringLiteral("select Regio from regios where Ident=:Id"), Id(RegioId));
}

// ---- commissioners and employers ----

QString TFCvsComProc::GetOpdrName(int OpdrId) {
    if (OpdrId <= 0) return {};
    // Comes from the shared list, so a commissioner that is not in it gives an empty name.
    return OpdrLookup(QStringLiteral("Ident"), OpdrId, QStringLiteral("Naam")).toString();
}

int TFCvsComProc::GetOpdrDebNr(int OpdrId) {
    if (OpdrId <= 0) return 0;
    // An invalid value converts to 0, so a commissioner that is not found and one without a number
    // look alike.
    return OpdrLookup(QStringLiteral("Ident"), OpdrId, QStringLiteral("DebNr")).toInt();
}

QString TFCvsComProc::GetOpdrCode(int OpdrId) {
    if (OpdrId <= 0) return {};
    return OpdrLookup(QStringLiteral("Ident"), OpdrId, QStringLiteral("GemCode")).toString();
}

int TFCvsComProc::GetOpdrId(const QString& GemCode) {
    // Commissioners without a code all have an empty one: that is not a code to find.
    if (GemCode.trimmed().isEmpty()) return 0;
    // The same list searched the other way round, from code to key; 0 means not found.
    return OpdrLookup(QStringLiteral("GemCode"), GemCode, QStringLiteral("Ident")).toInt();
}

QString TFCvsComProc::GetOpdrNameCode(const QString& GemCode) {
    if (GemCode.trimmed().isEmpty()) return {};
    return OpdrLookup(QStringLiteral("GemCode"), GemCode, QStringLiteral("Naam")).toString();
}

QString TFCvsComProc::GetOpdrEMail(int OpdrId) {
    if (OpdrId <= 0) return {};
    // Reads the table itself rather than the shared list, so a commissioner outside that list is
    // found too.
    return FirstStr(Query2(), QStringLiteral("select eMail from opdrachtgevers where Ident=:Id"), Id(OpdrId));
}

QString TFCvsComProc::GetOpdrFactEMail(int OpdrId) {
    if (OpdrId <= 0) return {};
    return FirstStr(Query2(), QStringLiteral("select eMailFact from opdrachtgevers where Ident=:Id"), Id(OpdrId));
}

// CpId is a key of opdr_cp, not of opdrachtgevers; the two must not be mixed up.
QString TFCvsComProc::GetOpdrCpEMail(int CpId) {
    if (CpId <= 0) return {};
    return FirstStr(Query2(), QStringLiteral("select eMail from opdr_cp where Ident=:Id"), Id(CpId));
}

QString TFCvsComProc::GetOpdrCPName(int CpId) {
    return FirstStr(Query2(), QStringLiteral("select Naam from opdr_cp where Ident=:Id"), Id(CpId));
}

QString TFCvsComProc::GetWg(int WgId) {
    if (WgId <= 0) return {};
    return FirstStr(Query(), QStringLiteral("select Naam from werkgevers where Ident=:Id"), Id(WgId));
}

QString TFCvsComProc::GetWgEMail(int WgId) {
    if (WgId <= 0) return {};
    return FirstStr(Query(), QStringLiteral("select eMail from werkgevers where Ident=:Id"), Id(WgId));
}

QString TFCvsComProc::GetWgCP1EMail(int WgId) {
    if (WgId <= 0) return {};
    return FirstStr(Query(), QStringLiteral("select cp1Email from werkgevers where Ident=:Id"), Id(WgId));
}

QString TFCvsComProc::GetWgCP2EMail(int WgId) {
    if (WgId <= 0) return {};
    return FirstStr(Query(), QStringLiteral("select cp2Email from werkgevers where Ident=:Id"), Id(WgId));
}

// ---- library and invoices ----

QString TFCvsComProc::GetBibNaam(int BibId) {
    if (BibId <= 0) return {};
    return FirstStr(Query(), QStringLiteral("select BibNaam from bib where Ident=:Id"), Id(BibId));
}

bool TFCvsComProc::GetBibRevisie(int BibId) {
    if (BibId <= 0) return false;
    // Only the value 1 counts as true; a missing row, a NULL and any other number give false.
    return FirstInt(Query(), QStringLiteral("select Revisie from bib where Ident=:Id"), Id(BibId), 0) == 1;
}

QString TFCvsComProc::GetFactNum(int FactId) {
    return FirstStr(Query(), QStringLiteral("select FactNum from factuur where Ident=:Id"), Id(FactId));
}

int TFCvsComProc::GetFactClientId(int FactId) {
    // Follows the invoice through its log links to logboek. If the lines belong to different
    // clients, the one with the lowest logboek Ident decides; an invoice without linked lines
    // gives 0.
    return FirstInt(Query(),
                    QStringLiteral("select l.Client_Id from factreg fr "
                                   "join fact_log fl on fl.Fact_Id=fr.Fact_Id "
                                   "join logboek l on l.Ident=fl.Log_Id "
                                   "where fr.Fact_Id=:Id order by l.Ident limit 1"),
                    Id(FactId), 0);
}

bool TFCvsComProc::DelFactuur(const QString& FactNum) {
    if (FactNum.trimmed().isEmpty()) return false;
    // The number is turned into the key first. If it occurs more than once, only the invoice with
    // the lowest Ident is deleted.
    const int factId = FirstInt(Query(),
                                QStringLiteral("select Ident from factuur where FactNum=:FactNum order by Ident limit 1"),
                                {{QStringLiteral("FactNum"), FactNum}}, 0);
    if (factId <= 0) return false;
    // Lines without their invoice (or the reverse) are corrupt: both go, or neither.
    const int failsBefore = FData->FailCount();
    try {
        // Each early return below leaves the block before Commit, so neither delete is made final.
        db::Transaction transaction(FData->DBConnection);
        const db::Params id{{QStringLiteral("Id"), factId}};
        // The lines go first, so that at no moment a line refers to an invoice that is already
        // gone.
        if (!FData->WriteQuery(QStringLiteral("delete from factreg where Fact_Id=:Id"), id) ||
            FData->FailCount() != failsBefore)
            return false;
        if (!FData->WriteQuery(QStringLiteral("delete from factuur where Ident=:Id"), id) ||
            FData->FailCount() != failsBefore)
            return false;
        transaction.Commit();
        return true;
    } catch (const std::exception& e) {
        FData->SysLog(1, QStringLiteral("<TFCvsComProc.DelFactuur>: ") + QString::fromUtf8(e.what()));
        return false;
    }
}

// ---- service rows ----

bool TFCvsComProc::SetClientToProdQ(db::Query& Q, int Product, int ClientId) {
    // Opens the rows of a client in the table that belongs to the product. A product without a
    // table gives false and leaves Q as it was.
    return OpenServiceRows(Q, TFBGProcs::ProdToDBase(Product), QStringLiteral("Client_Id"), ClientId);
}

bool TFCvsComProc::SetClientToProdQ2(db::Query& Q, int Product, int ClientId) {
    // Same search in the second table of the product, for which ProdToDBase2 has its own map.
    return OpenServiceRows(Q, TFBGProcs::ProdToDBase2(Product), QStringLiteral("Client_Id"), ClientId);
}

bool TFCvsComProc::SetProdQ(db::Query& Q, int Product, int Id) {
    // Here the key is that of the service row itself, not of the client.
    return OpenServiceRows(Q, TFBGProcs::ProdToDBase(Product), QStringLiteral("Ident"), Id);
}

// ---- product-code maps ----

QString TFCvsComProc::ProductToStr(int Product) { return TFBGProcs::ProductToStr(Product); }
// This group only passes on to TFBGProcs, so a change in one of these maps belongs there and then
// holds for both classes.
int TFCvsComProc::ProdToNG(int Product) { return TFBGProcs::ProdToNG(Product); }
int TFCvsComProc::NGToProd(int NoteGroep) { return TFBGProcs::NGToProd(NoteGroep); }
int TFCvsComProc::BibToNG(int Bib) { return TFBGProcs::BibToNG(Bib); }
int TFCvsComProc::BibToNC(int Bib) { return TFBGProcs::BibToNC(Bib); }
QString TFCvsComProc::ProdToDBase(int Product) { return TFBGProcs::ProdToDBase(Product); }
QString TFCvsComProc::ProdToDBase2(int Product) { return TFBGProcs::ProdToDBase2(Product); }

// Products 0, 1, 2 and 6 share one table, so the table name alone does not tell which product a
// row belongs to. An unknown product gives an empty name, which must be tested before it goes into
// SQL.
QString TFCvsComProc::ProdToTrajectDBase(int Product) {
    switch (Product) {
    case 0: case 1: case 2: case 6: return QStringLiteral("indhistory");
    case 3: return QStringLiteral("uwvtraject");
    case 4: return QStringLiteral("traject_deeln");
    case 5: return QStringLiteral("uwvjobtraject");
    case 7: return QStringLiteral("algtraject");
    default: return {};
    }
}

// Unknown products give 99, because 0 is a real outcome here. Products 0, 1, 2 and 6 share that
// outcome, so there is no way back from area to product.
int TFCvsComProc::ProdToAreaDoc(int Product) {
    switch (Product) {
    case 0: case 1: case 2: case 6: return 0;
    case 3: return 8;
    case 4: return 1;
    case 5: return 11;
    case 7: return 14;
    default: return 99;
    }
}

int TFCvsComProc::ProdToDetailDoc(int Product) {
    if (Product >= 0 && Product <= 3) return Product;
    // The numbering skips 4: product 3 stays 3, product 4 becomes 5 and product 7 becomes 8.
    if (Product >= 4 && Product <= 7) return Product + 1;
    return 99;
}

// Exact inverse of ProdToDetailDoc: product 6 gives 7, and 7 gives 6 again. The skipped value 4
// belongs to no product and gives 99, so both methods have to change together.
int TFCvsComProc::DetailDocToProd(int DetailDoc) {
    if (DetailDoc >= 0 && DetailDoc <= 3) return DetailDoc;
    if (DetailDoc >= 5 && DetailDoc <= 8) return DetailDoc - 1;
    return 99;
}

// Each of the products 0 to 7 has a number of its own between 6 and 13, not in product order: 6
// gives 7 and 4 gives 12. Unknown products share 5.
int TFCvsComProc::ProdToFormType(int Product) {
    switch (Product) {
    case 0: return 6;
    case 1: return 8;
    case 2: return 9;
    case 3: return 10;
    case 4: return 12;
    case 5: return 11;
    case 6: return 7;
    case 7: return 13;
    default: return 5;
    }
}

// Gives the position of a product in a sorted list, which runs 0, 6, 1, 2, 7, 3, 5, 4. Unknown
// products get 99 and so come last.
int TFCvsComProc::SortProd(int Product) {
    switch (Product) {
    case 0: return 0;
    case 6: return 1;
    case 1: return 2;
    case 2: return 3;
    case 7: return 4;
    case 3: return 5;
    case 5: return 6;
    case 4: return 7;
    default: return 99;
    }
}

// Phases 2 and 3 trade places in the list: index 2 is phase 3 and index 3 is phase 2. The other
// accepted values stay as they are, and 0 stands for no phase.
int TFCvsComProc::IndexToPhase(int Index) {
    if (Index == 2) return 3;
    if (Index == 3) return 2;
    if (Index == 1 || (Index >= 4 && Index <= 8)) return Index;
    return 0;
}

// Undoes IndexToPhase for the values 1 to 6: index 2 gives phase 3, and phase 3 gives index 2
// again. A change to the swap has to be made in both methods.
int TFCvsComProc::PhaseToIndex(int Phase) {
    if (Phase == 2) return 3;
    if (Phase == 3) return 2;
    if (Phase == 1 || (Phase >= 4 && Phase <= 6)) return Phase;
    return 0;
}

void TFCvsComProc::IndexToEenheid(int Index, QString& Eenheid) {
    switch (Index) {
    case 0: Eenheid = QStringLiteral("Minuten"); break;
    case 1: Eenheid = QStringLiteral("Uren"); break;
    case 2: Eenheid = QStringLiteral("Dagdelen"); break;
    // An unknown index leaves the text of the caller as it was, so Eenheid needs a sensible value
    // before the call.
    default: break;
    }
}
