// TFAllWeekReg: the client set the activity week grid opens on.
#include "hours/all_week_reg.h"

#include "core/data/data_module.h"
#include "core/data/obj_clients.h"
#include "core/procs/select_regio.h"
#include "platform/db/query.h"

#include <QStringList>

// Composes one union statement with a part per requested service and opens it as the client set in
// QClients. Registreer drives this: Build fills the query and the subtitle, the WeekGrid callback
// runs on the open set, and the query is closed again. Build works on the shared FData, FObj_Regio
// and FObj_Clients, and makes the last one itself when it does not exist yet.
TFAllWeekReg* FAllWeekReg = nullptr;

TFAllWeekReg& AllWeekReg() {
    if (!FAllWeekReg) FAllWeekReg = new TFAllWeekReg;
    return *FAllWeekReg;
}

// The sequence of the union parts, not of the rows, which the closing order by decides. Each
// number except 4 needs a row in kParts, because Build uses the row it finds there without a test.
const int TFAllWeekReg::Order[8] = {0, 6, 1, 2, 7, 3, 5, 4};

namespace {

struct AllWeekRegPart {
    int product;
    const char* table;
    const char* flag;
};
const AllWeekRegPart kParts[] = {{0, "zin", "pZin"},  {6, "omd", "pOMD"}, {1, "pgb", "pPGB"},       {2, "job", "pJob"},
                       {7, "alg", "pAlg"},  {3, "uwv", "pUWV"}, {5, "uwvjob", "pUWVJob"}};

// Every part selects these same columns, as a union requires; %1 becomes zp.trIdent for product 4
// and 0 for the others. The replace repairs an empty middle name: "Jansen, , Piet" becomes
// "Jansen, Piet".
const QString kAllWeekRegColumns = QStringLiteral(
    " Product, %1 ProjectId, cl.Ident clIdent, cl.Achternaam, zp.Verantw1_Id, zp.Verantw2_Id, zp.Verantw3_Id, "
    "zp.Verantw4_Id, zp.Verantw5_Id, replace(concat_ws(', ', cl.AchterNaam, cl.AchterNaamTV, cl.Roepnaam), ', ,', ',') "
    "clName from clienten cl");

}  // namespace

TFAllWeekReg::TFAllWeekReg(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("TFAllWeekReg"));
    QClients = new db::Query(this);
}

bool TFAllWeekReg::Build(int ClientId, int filter, int Product, QString& SubTitle) {
    SubTitle.clear();
    FilterStr.clear();
    clFilter = filter;
    if (!FData) return false;
    QClients->Close();
    QClients->SetConnection(&FData->DBConnection);
    if (!FObj_Clients) FObj_Clients = new TFObj_Clients;
    if (ClientId == 0) SubTitle = FObj_Clients->GetClientFilter(Product, filter, FilterStr);
    // The region and the client are bound; the access and client-filter conditions are made by
    // the code from the user's own numbers.
    const QString regio = FObj_Regio ? FObj_Regio->GetSQL(QStringLiteral("cl.Regio_Id")) : QStringLiteral("false");
    // With Regio 5 the first half is false and just clients of region 5 remain. With Regio 0 the
    // first half leaves the choice to the condition from GetSQL.
    const QString regioCond = QStringLiteral(" and ((:Regio=0 and ") + regio + QStringLiteral(") or (cl.Regio_Id=:Regio))");
    QStringList parts;
    for (int product : Order) {
        // 100 keeps all eight parts and 3 keeps one. A number that is not in Order leaves parts
        // empty, and Build then returns false without running a statement.
        if (Product != 100 && product != Product) continue;
        QString sql = QStringLiteral("Select ") + QString::number(product);
        if (product == 4) {
            sql += kAllWeekRegColumns.arg(QStringLiteral("zp.trIdent")) +
                   QStringLiteral(" left join (select tr.Ident relIdent, tr.Traject_Id, tr.Client_Id, tr.Actief, "
                                  "ppt.Ident trIdent, tr.Verantw1_Id, tr.Verantw2_Id, tr.Verantw3_Id, tr.Verantw4_Id, "
                                  "tr.Verantw5_Id, tr.Team1_Id, tr.Team2_Id, tr.Team3_Id, ppt.Begindatum, ppt.EindDatum "
                                  "from traject_deeln tr, ppt where tr.Traject_Id=ppt.Ident) zp on zp.Client_Id=cl.Ident"
                                  " where (cl.active=1) and zp.trIdent>0 and (cl.pPPT<>0)");
        } else {
            const AllWeekRegPart* part = nullptr;
            for (const AllWeekRegPart& p : kParts)
                if (p.product == product) part = &p;
            // The left join keeps a client whose flag is set but who has no row in the service
            // table; the Verantw columns are then null.
            sql += kAllWeekRegColumns.arg(0) + QStringLiteral(" left join ") + QLatin1String(part->table) +
                   QStringLiteral(" zp on zp.Client_Id=cl.Ident where (cl.active=1) and (cl.") +
                   QLatin1String(part->flag) + QStringLiteral("<>0)");
        }
        sql += regioCond;
        if (ClientId != 0) {
            // The grouping leaves at most one row per part for this client, however many rows the
            // join finds.
            sql += QStringLiteral(" and (cl.Ident=:ClientId) group by cl.Ident");
        } else {
            QString partFilter;
            FObj_Clients->GetClientFilter(product, filter, partFilter);
            sql += partFilter;
        }
        parts << sql;
    }
    if (parts.isEmpty()) return false;
    const QString sql = parts.join(QStringLiteral(" Union ")) + QStringLiteral(" order by AchterNaam, clIdent");
    db::Params params{{QStringLiteral("Regio"), FObj_Regio ? FObj_Regio->GetRegioId() : 0}};
    if (ClientId != 0) params << qMakePair(QStringLiteral("ClientId"), QVariant(ClientId));
    // An empty set is a set too; only a failed statement leaves the query closed.
    FData->SetSQL(*QClients, sql, params);
    return QClients->Active();
}

void TFAllWeekReg::Registreer(int ClientId, int filter, int Product, int Project) {
    Q_UNUSED(Project);
    QString subTitle;
    // The callback must not return before the grid is done with the set, since QClients is closed
    // directly after it.
    if (Build(ClientId, filter, Product, subTitle) && WeekGrid) WeekGrid(*QClients, subTitle, Product != 100, Product == 100);
    QClients->Close();
}
