// TFClientKoppelRep and TFClientPlaatsRep: "<dienst> clienten nog koppelen aan verantwoordelijke"
// and "<dienst> client woonplaats overzicht".
#include "reports/clients/client_koppel_rep.h"

#include "clients/dossier_parts/obj_ppt.h"
#include "core/data/data_module.h"
#include "core/procs/com_proc.h"
#include "messaging/obj_wmo.h"
#include "platform/db/query.h"
#include "platform/ui/format.h"

using namespace repform;

namespace {

// Builds two client lists for services 0 to 7: clients still to be linked to a responsible
// employee, and clients sorted by home town. Prepare settles the filter text, lets BuildQuery
// compose the statement for the service and opens it; an empty statement means an unknown service
// and ends the run. The statements alias their fields to common names or constants, so that one
// row handler can serve several services. The handlers add indications and project budgets from
// the objects behind KoppelWmo and KoppelPpt. The date 1 January 2000 counts as empty.
const QDate kKoppelEmpty(2000, 1, 1);

// The client's flag of a service; empty for a code without a service table.
QString ServiceFlag(int product) {
    // The name comes without a table alias, as callers write cl. in front of it. A new service
    // needs an entry here before either BuildQuery returns a statement for it.
    switch (product) {
    case 0: return QStringLiteral("pZin");
    case 1: return QStringLiteral("pPGB");
    case 2: return QStringLiteral("pJob");
    case 3: return QStringLiteral("pUWV");
    case 4: return QStringLiteral("pPPT");
    case 5: return QStringLiteral("pUWVJob");
    case 6: return QStringLiteral("pOMD");
    case 7: return QStringLiteral("pAlg");
    default: return {};
    }
}

bool IsWmo(int product) { return product == 0 || product == 6; }

QString Hours2(double hours) { return ui::FormatFloat(QStringLiteral("#,##0.00"), hours); }

TFObj_WMO& KoppelWmo() {
    if (!FObj_WMO) FObj_WMO = new TFObj_WMO;
    return *FObj_WMO;
}

TFObj_PPT& KoppelPpt() {
    if (!FObj_PPT) {
        FObj_PPT = new TFObj_PPT;
        FObj_PPT->Init();
    }
    return *FObj_PPT;
}

}  // namespace

// --- clients still to be linked ---------------------------------------------------------------

TFClientKoppelRep::TFClientKoppelRep()
    : TFRepForm("TFClientKoppelRep", QPageLayout::Landscape), qInd_(std::make_unique<db::Query>()) {
    // Prepare finds these items by name to show or hide them, while BeforePrint fills them by
    // position. Renaming one means changing the show calls as well.
    cols_ = {{QStringLiteral("Cliënt"), QStringLiteral("QRclName"), 2, 58},
             {QStringLiteral("J/V"), QStringLiteral("QRJV"), 61, 9},
             {QStringLiteral("Woonplaats"), QStringLiteral("QRWoonplaats"), 71, 34},
             {QStringLiteral("1st verantwoordelijke"), QStringLiteral("QRlongname"), 106, 46},
             {QStringLiteral("Aanmeld"), QStringLiteral("QRamDatum"), 153, 24},
             {QStringLiteral("Meldings-"), QStringLiteral("QRMelding"), 178, 22},
             {QStringLiteral("Toezeg./"), QStringLiteral("QRToez"), 201, 20},
             {QStringLiteral("Product-"), QStringLiteral("QRProdCode"), 222, 24},
             {QStringLiteral("Uren/"), QStringLiteral("QRUren"), 247, 20, true}};
    report::Band& header = AddPageHeader(cols_, false);
    AddCaptionLine(header, cols_,
                   {{}, {}, {}, {}, QStringLiteral("datum"), QStringLiteral("proces"), QStringLiteral("Lopend"), QStringLiteral("code"),
                    QStringLiteral("week")});
    report::Band& detail = AddDetail(cols_);
    detail.ItemAs<report::Label>(QStringLiteral("QRclName")).SetFont(kLine.Bold());
    detail.BeforePrint = [this](report::Band& band, bool&) {
        const report::RowRef row = QuickRep1().CurrentRow();
        const int client = row.AsInteger(QStringLiteral("clIdent"));
        // Client 0 comes from the second half of the project statement: a project that itself
        // still needs its link, printed with a fixed text in place of a client name.
        const bool projectRow = Product == 4 && client == 0;
        QString jv = QStringLiteral("V"), toez = QStringLiteral("-"), code = QStringLiteral("-"), uren;
        if (Product == 0 || Product == 1 || Product == 6) {
            uren = QStringLiteral("-");
            qInd_->SetConnection(&FData->DBConnection);
            // The status is read only after GetIndicatie has found a row, so the order of the two
            // tests matters. An indication that fails the IsToegewezen test counts as none, and
            // the row falls back on its registration data.
            bool current = KoppelWmo().GetIndicatie(*qInd_, client, Product, QDate::currentDate()) &&
                           TFObj_WMO::IsToegewezen(qInd_->FieldByName(QStringLiteral("twStatus")).AsInteger());
            if (current) {
                toez = QStringLiteral("L");
                code = qInd_->FieldByName(QStringLiteral("ProdCode")).AsString();
                uren = Hours2(qInd_->FieldByName(QStringLiteral("BudgetUren")).AsFloat());
                if (qInd_->FieldByName(QStringLiteral("Volwassen")).AsInteger() == 0) jv = QStringLiteral("J");
            } else {
                if (row.AsInteger(QStringLiteral("amJeugd")) != 0) jv = QStringLiteral("J");
                const QDate iaBegin = row.Value(QStringLiteral("iaBeginDate")).toDate();
                const double iaUren = row.AsFloat(QStringLiteral("iaBudgetUren"));
                // For service 0 the row's own ia fields give a T line when they hold both a real
                // start date and hours. The hours are rounded to whole ones first, so 7.5 prints
                // as 8 with two zero decimals. If either is missing, the dashes stay.
                if (Product == 0 && iaBegin.isValid() && iaBegin != kKoppelEmpty && iaUren != 0) {
                    toez = QStringLiteral("T");
                    code = row.AsString(QStringLiteral("iaProdCode"));
                    uren = Hours2(double(qRound64(iaUren)));
                }
            }
        } else if (Product == 4) {
            const int project = row.AsInteger(QStringLiteral("Project_Id"));
            // The project's own row shows the budget of the whole project, a client's row the
            // figure per client. A budget of 0 prints as an empty cell.
            const double budget = projectRow ? KoppelPpt().GetProjectWeekbudget(project) : KoppelPpt().GetWeekBudgetPerClient(project);
            uren = budget == 0 ? QString() : Hours2(budget);
        }
        QString aanmeld;
        // The project statement has no registration date, so this column carries the project name
        // instead; Prepare changes the heading to match.
        if (Product == 4) {
            aanmeld = row.AsString(QStringLiteral("ProjectNaam"));
        } else {
            const QDate am = row.Value(QStringLiteral("amDatum")).toDate();
            if (am.isValid() && am != kKoppelEmpty) aanmeld = Dmy(am);
        }
        Fill(band, cols_,
             {projectRow ? QStringLiteral("=== Project verantwoordelijke ===") : row.AsString(QStringLiteral("clName")), jv,
              row.AsString(QStringLiteral("Woonplaats")), row.AsString(QStringLiteral("longname")), aanmeld,
              row.AsInteger(QStringLiteral("GeenMeldingProces")) != 0 ? QStringLiteral("Nee") : QStringLiteral("Ja"), toez, code,
              uren});
    };
    report::Band& child = QuickRep1().AddChild(detail, 5, QStringLiteral("ChildBand2"));
    child.SetAllowSplit(true);
    child.AddLabel({10, 0, 22, 5}, QStringLiteral("Opmerking:"), QStringLiteral("QRLOpmerking")).SetFont(kSmall);
    child.AddMemo({33, 0, 240, 5}, QString(), QStringLiteral("QRAfwInzetOpm")).SetFont(kSmall);
    // The band drops out when the remark holds only white space, so no empty line follows the
    // client. Project rows never print it. Carriage returns are removed so that Windows line ends
    // reach the memo as plain newlines.
    child.BeforePrint = [this](report::Band& band, bool& print) {
        const QString t = QuickRep1().CurrentRow().AsString(QStringLiteral("AfwInzetOpm"));
        print = Product != 4 && !t.trimmed().isEmpty();
        if (print) band.ItemAs<report::Memo>(QStringLiteral("QRAfwInzetOpm")).SetText(QString(t).remove(QLatin1Char('\r')));
    };
    AddFooter();
}

TFClientKoppelRep::~TFClientKoppelRep() = default;

QString TFClientKoppelRep::BuildQuery(int product, const QString& filterStr) {
    const QString flag = ServiceFlag(product);
    if (flag.isEmpty()) return {};
    const QString mw = QStringLiteral(", mw.Ident mwIdent, mw.Team_Id, ") + EmployeeNameSql(QStringLiteral("mw.")) + QStringLiteral(" longname");
    if (product == 4) {
        // Joins two selects: the participants of running projects, then the projects that
        // themselves need a link. A union matches columns by position, so a field added to one
        // half must go into the other at the same place. The second half gives an empty clName,
        // which sorts a project's own row ahead of its clients. The filter goes into the first
        // half only, where the aliases cl and zp exist.
        return QStringLiteral("select 4 Product, cl.Ident clIdent, cl.Woonplaats, ") + ClientNameSql() +
               QStringLiteral(" clName, zp.AfwInzetOpm, p.Naam ProjectNaam, p.Ident Project_Id, 0 GeenMeldingProces") + mw +
               QStringLiteral(" from traject_deeln zp join ppt p on p.Ident=zp.Traject_Id join clienten cl on cl.Ident=zp.Client_Id"
                              " left join medewerkers mw on mw.Ident=zp.Verantw1_Id"
                              " where cl.Active=1 and cl.pPPT<>0") +
               RegioClause(QStringLiteral("cl.Regio_Id")) +
               QStringLiteral(" and zp.NogKoppelen<>0 and zp.Actief<>0 and p.BeginDatum<=:Today and p.EindDatum>=:Today") + filterStr +
               QStringLiteral(" union all select 4, 0, '', '', p.AfwInzetOpm, p.Naam, p.Ident, 0") + mw +
               QStringLiteral(" from ppt p left join medewerkers mw on mw.Ident=p.Verantw1_Id"
                              " where p.NogKoppelen<>0 and p.BeginDatum<=:Today and p.EindDatum>=:Today") +
               RegioClause(QStringLiteral("p.Regio_Id")) + QStringLiteral(" order by ProjectNaam, clName, clIdent");
    }
    // The service row's fields the service keeps; the others as their empty values.
    const bool wmo = IsWmo(product);
    // Which fields can be read depends on the service: the registration date for 0, 1, 2 and 6,
    // the notification process for 0, 1 and 6, the ia fields for 0 and 6. Naming a column that a
    // table lacks would make the whole statement fail.
    const bool am = wmo || product == 1 || product == 2;
    const bool melding = wmo || product == 1;
    // Writes one field with its leading comma. For amDatum it gives ", zp.amDatum" when the
    // service has the field and ", null amDatum" when it has not, so the row handler can ask for
    // the name either way.
    auto col = [](bool has, const char* field, const char* none) {
        return QStringLiteral(", ") + (has ? QStringLiteral("zp.") + QLatin1String(field) : QLatin1String(none) + QLatin1Char(' ') + QLatin1String(field));
    };
    // Statuses 2 and 4 are left out for each service, and 5 as well for services 0 and 6. The left
    // join keeps rows whose Verantw1_Id matches no employee; they print with an empty responsible.
    QString sql = QStringLiteral("select %1 Product, cl.Ident clIdent, cl.Woonplaats, ").arg(product) + ClientNameSql() +
                  QStringLiteral(" clName, zp.Ident, zp.Client_Id, zp.Status, zp.AfwInzetOpm") +
                  col(am, "amDatum", "null") + col(melding, "GeenMeldingProces", "0") + col(wmo, "amJeugd", "0") +
                  col(wmo, "iaBeginDate", "null") + col(wmo, "iaEndDate", "null") + col(wmo, "iaProdCode", "''") +
                  col(wmo, "iaOpdr_Id", "0") + col(wmo, "iaBudgetUren", "0") + mw + QStringLiteral(" from clienten cl join ") +
                  TFCvsComProc::ProdToDBase(product) +
                  QStringLiteral(" zp on zp.Client_Id=cl.Ident left join medewerkers mw on mw.Ident=zp.Verantw1_Id where cl.Active=1 and cl.") +
                  flag + QStringLiteral("<>0") + RegioClause(QStringLiteral("cl.Regio_Id")) +
                  QStringLiteral(" and zp.NogKoppelen<>0 and zp.Status not in (2, 4") + (wmo ? QStringLiteral(", 5)") : QStringLiteral(")")) +
                  filterStr + QStringLiteral(" order by clName, clIdent");
    // This continues the order by that ends the statement, so it has to come last: several rows of
    // one client appear with the newest iaBeginDate first.
    if (wmo) sql += QStringLiteral(", iaBeginDate desc");
    return sql;
}

TFRepForm::Outcome TFClientKoppelRep::Prepare(int filter, int product) {
    clFilter = filter;
    Product = product;
    // ClientFilter is handed FilterStr, which BuildQuery then takes, so the two calls must stay in
    // this order. The title waits until there is a statement to run.
    const QString suffix = ClientFilter(Product, clFilter, FilterStr);
    const QString sql = BuildQuery(Product, FilterStr);
    if (sql.isEmpty()) return Outcome::Nothing;
    SetTitle(TFCvsComProc::ProductToStr(Product) + QStringLiteral(" clienten nog koppelen aan verantwoordelijke") + suffix);
    SetFooterAndRegion();
    // Only the projects' statement asks for today.
    OpenReport(sql, Product == 4 ? db::Params{{QStringLiteral("Today"), QDate::currentDate()}} : db::Params{});
    // The columns of the service.
    const bool wmo = IsWmo(Product);
    const bool alloc = wmo || Product == 1;
    const bool am = alloc || Product == 2 || Product == 4;
    report::Report& r = QuickRep1();
    auto show = [&r](const char* name, bool on) {
        // A column has up to three items: for QRToez these are QRToez, HQRToez and H2QRToez. Names
        // without an item are skipped. Setting the state on as well as off matters when a form is
        // prepared again for another service, as it would otherwise keep columns hidden.
        for (const QString& n : {QString(QLatin1String(name)), QLatin1Char('H') + QLatin1String(name), QStringLiteral("H2") + QLatin1String(name)})
            if (report::Item* item = r.FindItem(n)) item->SetVisible(on);
    };
    show("QRJV", wmo);
    show("QRamDatum", am);
    show("QRMelding", alloc);
    show("QRToez", alloc);
    show("QRProdCode", alloc);
    show("QRUren", alloc || Product == 2 || Product == 4);
    r.ItemAs<report::Label>(QStringLiteral("HQRamDatum")).SetCaption(Product == 4 ? QStringLiteral("Project") : QStringLiteral("Aanmeld"));
    r.ItemAs<report::Label>(QStringLiteral("H2QRamDatum")).SetVisible(Product != 4);
    return Outcome::Show;
}

void TFClientKoppelRep::Print_Koppelen(int filter, int product) {
    RunPrint([&] { return Prepare(filter, product); });
}

// --- clients by home town ---------------------------------------------------------------------

TFClientPlaatsRep::TFClientPlaatsRep() : TFRepForm("TFClientPlaatsRep", QPageLayout::Landscape) {
    cols_ = {{QStringLiteral("Client"), QStringLiteral("QRclName"), 2, 60},
             {QStringLiteral("Woonplaats"), QStringLiteral("QRWoonplaats"), 63, 38},
             {QStringLiteral("Postcode"), QStringLiteral("QRPostCode"), 102, 20},
             {QStringLiteral("1st verantwoordelijke"), QStringLiteral("QRlongname"), 123, 46},
             {QStringLiteral("Status"), QStringLiteral("QRStatus"), 170, 24},
             {QStringLiteral("Productcode"), QStringLiteral("QRProdCode"), 195, 30},
             {QStringLiteral("Budget*"), QStringLiteral("QRBudget"), 226, 20, true},
             {QStringLiteral("Einddatum"), QStringLiteral("QREndDate"), 250, 25}};
    AddPageHeader(cols_, false);
    report::Band& detail = AddDetail(cols_);
    detail.BeforePrint = [this](report::Band& band, bool& print) {
        const report::RowRef row = QuickRep1().CurrentRow();
        const int client = row.AsInteger(QStringLiteral("clIdent"));
        const int status = row.AsInteger(QStringLiteral("Status"));
        QString name;
        // Rows of one client arrive together because the statement sorts by client fields and ends
        // on clIdent. In statuses 5, 0 and 1 a further row would only repeat the client and is
        // dropped. An active client with two current indications keeps both lines, the second with
        // an empty name.
        if (client == clId) {
            if (status == 5 || status == 0 || status == 1) {
                print = false;
                return;
            }
        } else {
            name = row.AsString(QStringLiteral("clName"));
            clId = client;
        }
        QString statusText = QStringLiteral("---");
        switch (status) {
        case 5: statusText = QStringLiteral("Wachtlijst"); break;
        case 0: statusText = QStringLiteral("Intake"); break;
        case 1: statusText = QStringLiteral("In aanvraag"); break;
        case 3: statusText = QStringLiteral("Actief"); break;
        default: break;
        }
        QString code = QStringLiteral("---"), budget = QStringLiteral("---"), end = QStringLiteral("---");
        // The left join leaves IndIdent null when nothing runs today, so this test guards the date
        // and hour fields read below.
        if (status == 3 && !row.IsNull(QStringLiteral("IndIdent"))) {
            code = row.AsString(QStringLiteral("Prodcode"));
            // A filled AfwInzet takes the place of the calculated week budget; 0 means there is
            // none.
            double week = row.AsFloat(QStringLiteral("AfwInzet"));
            const QDate b = row.Value(QStringLiteral("BeginDate")).toDate();
            const QDate e = row.Value(QStringLiteral("EndDate")).toDate();
            if (week == 0) {
                const double hours = row.AsFloat(QStringLiteral("BudgetUren"));
                if (Product == 2 || Product == 3 || Product == 5) {
                    // These services keep hours for the whole period, so they are spread over its
                    // weeks: 26 hours over 91 days is 13 weeks, which gives 2 hours a week. When
                    // begin and end fall on the same day the guard avoids a division by zero and
                    // the budget stays at dashes.
                    const qint64 days = b.daysTo(e);
                    week = days == 0 ? 0 : hours / (double(days) / 7.0);
                } else if (Product == 4) {
                    // For projects the week figure comes from the project object, not from the
                    // BudgetUren field the statement carries.
                    week = KoppelPpt().GetWeekBudgetPerClient(row.AsInteger(QStringLiteral("ProjectId")));
                } else {
                    week = hours;
                }
            }
            if (week != 0) budget = Hours2(week);
            end = Dmy(e);
        } else if (IsWmo(Product)) {
            // Without a current indication to show, the ia fields of the service row are used.
            // Each of the three replaces its own dashes, so a row with a product code but no hours
            // still shows the code.
            const QString ia = row.AsString(QStringLiteral("iaProdCode"));
            if (!ia.isEmpty()) code = ia;
            const double iaUren = row.AsFloat(QStringLiteral("iaBudgetUren"));
            if (iaUren != 0) budget = Hours2(iaUren);
            const QDate iaEnd = row.Value(QStringLiteral("iaEndDate")).toDate();
            if (iaEnd.isValid() && iaEnd != kKoppelEmpty) end = Dmy(iaEnd);
        }
        Fill(band, cols_,
             {name, row.AsString(QStringLiteral("Woonplaats")), row.AsString(QStringLiteral("PostCode")),
              row.AsString(QStringLiteral("longname")), statusText, code, budget, end});
    };
    report::Band& summary = QuickRep1().AddBand(report::BandType::Summary, 8, QStringLiteral("QRBand3"));
    summary.AddLabel({2, 2, 200, 5}, QStringLiteral("*) Weekbudget in uren of indien aangegeven het afwijkend weekbudget"),
                     QStringLiteral("QRLVoetnoot"))
        .SetFont(kSmall);
    AddFooter();
}

QString TFClientPlaatsRep::BuildQuery(int product, const QString& filterStr) {
    if (ServiceFlag(product).isEmpty()) return {};
    const QString mw = QStringLiteral(", mw.Ident mwIdent, mw.Team_Id, ") + EmployeeNameSql(QStringLiteral("mw.")) + QStringLiteral(" longname");
    const QString client = QStringLiteral("cl.Ident clIdent, cl.Woonplaats, cl.PostCode, ") + ClientNameSql() + QStringLiteral(" clName, ");
    if (product == 4) {
        // Here zp is the project and ind the client's part in it, so ind carries the responsible
        // employee. Status is the constant 3 and IndIdent is never null, which sends each project
        // row through the handler's active branch.
        return QStringLiteral("select 4 Product, ") + client +
               QStringLiteral("ind.Ident, 3 Status, ind.Client_Id, ind.Verantw1_Id, ind.AfwInzet, null iaEndDate, '' iaProdCode,"
                              " 0 iaBudgetUren, ind.Ident IndIdent, zp.BeginDatum BeginDate, zp.EindDatum EndDate,"
                              " zp.ClientenWeekBudget BudgetUren, zp.Naam Prodcode, zp.Ident ProjectId") +
               mw +
               QStringLiteral(" from ppt zp join traject_deeln ind on ind.Traject_Id=zp.Ident and ind.Actief<>0"
                              " join clienten cl on cl.Ident=ind.Client_Id left join medewerkers mw on mw.Ident=ind.Verantw1_Id"
                              " where cl.pPPT<>0") +
               RegioClause(QStringLiteral("zp.Regio_Id")) +
               QStringLiteral(" and zp.BeginDatum<=:Today and zp.EindDatum>=:Today") + filterStr +
               QStringLiteral(" order by Woonplaats, PostCode, clName, clIdent");
    }
    // The defaults are the field names of indhistory; the switch replaces only what differs in
    // another service's table, and the statement below is then the same for all of them.
    QString ind, begin = QStringLiteral("ind.BeginDate"), end = QStringLiteral("ind.EndDate");
    QString budget = QStringLiteral("ind.BudgetUren"), code = QStringLiteral("ind.Prodcode"), extra;
    switch (product) {
    // indhistory holds the indications of several services, so ZinPGB has to equal the product
    // code; otherwise a client's indications for another service would join too.
    case 0: case 1: case 2: case 6:
        // A deleted indication is no indication, whatever the service.
        ind = QStringLiteral("indhistory ind on ind.Client_Id=zp.Client_Id and ind.ZinPGB=%1 and ind.Deleted=0").arg(product);
        break;
    case 7:
        ind = QStringLiteral("algtraject ind on ind.Client_Id=zp.Client_Id and ind.Deleted=0");
        budget = QStringLiteral("ind.WeekBudget");
        code = QStringLiteral("s.Oms");
        // This join reads ind.Soort_Id, so the statement appends it after the join that introduces
        // ind.
        extra = QStringLiteral(" left join alg_soort s on s.Ident=ind.Soort_Id");
        break;
    case 3:
        ind = QStringLiteral("uwvtraject ind on ind.Client_Id=zp.Client_Id");
        begin = QStringLiteral("ind.BeschikkingStart");
        end = QStringLiteral("ind.BeschikkingEind");
        budget = QStringLiteral("ind.BegeleidingsUren");
        // elt counts from 1 and Traject from 0, hence the added 1: Traject 0 gives Naar Werk and 2
        // gives Participatie. A number outside the list gives null. The texts must stay in the
        // order of the stored numbers.
        code = QStringLiteral("elt(ind.Traject+1, 'Naar Werk', 'WerkFit maken', 'Participatie', 'Deelname', 'Assessment', 'Scholing', 'Werkbehoud')");
        break;
    case 5:
        ind = QStringLiteral("uwvjobtraject ind on ind.Client_Id=zp.Client_Id");
        begin = QStringLiteral("ind.BeschikkingStart");
        end = QStringLiteral("ind.BeschikkingEind");
        code = QStringLiteral("elt(ind.Traject+1, 'Plaatsing', 'Contract')");
        break;
    default: return {};
    }
    // The date tests stand in the join condition on purpose of the outer join: in the where clause
    // they would also remove clients in status 5, 0 or 1 without a running indication, who now
    // keep a row with null indication fields.
    const bool wmo = IsWmo(product);
    // Only the indications or trajectories current today join: an active client whose rows all
    // ended drops out, a client in intake keeps one line.
    return QStringLiteral("select %1 Product, ").arg(product) + client +
           QStringLiteral("zp.Ident, zp.Status, zp.Client_Id, zp.Verantw1_Id, zp.AfwInzet, ") +
           (wmo ? QStringLiteral("zp.iaEndDate, zp.iaProdCode, zp.iaBudgetUren, ") : QStringLiteral("null iaEndDate, '' iaProdCode, 0 iaBudgetUren, ")) +
           QStringLiteral("ind.Ident IndIdent, ") + begin + QStringLiteral(" BeginDate, ") + end + QStringLiteral(" EndDate, ") + budget +
           QStringLiteral(" BudgetUren, ") + code + QStringLiteral(" Prodcode, 0 ProjectId") + mw + QStringLiteral(" from ") +
           TFCvsComProc::ProdToDBase(product) +
           QStringLiteral(" zp left join medewerkers mw on mw.Ident=zp.Verantw1_Id join clienten cl on cl.Ident=zp.Client_Id left join ") +
           ind + QStringLiteral(" and ") + begin + QStringLiteral("<=:Today and ") + end + QStringLiteral(">=:Today") + extra +
           QStringLiteral(" where cl.") + ServiceFlag(product) + QStringLiteral("<>0") + RegioClause(QStringLiteral("cl.Regio_Id")) +
           QStringLiteral(" and (zp.Status in (5, 0, 1) or (zp.Status=3 and ind.Ident is not null))") + filterStr +
           QStringLiteral(" order by Woonplaats, PostCode, clName, clIdent");
}

TFRepForm::Outcome TFClientPlaatsRep::Prepare(int filter, int product) {
    clFilter = filter;
    Product = product;
    // The alias tells the filter which table holds the client's own service row: in the project
    // statement zp is the project itself, so ind is passed there.
    const QString suffix = ClientFilter(Product, clFilter, FilterStr, Product == 4 ? QStringLiteral("ind") : QStringLiteral("zp"));
    const QString sql = BuildQuery(Product, FilterStr);
    if (sql.isEmpty()) return Outcome::Nothing;
    SetTitle(TFCvsComProc::ProductToStr(Product) + QStringLiteral(" client woonplaats overzicht") + suffix);
    SetFooterAndRegion();
    // Both forms of the statement test :Today, so it is bound for each service, unlike in the
    // linking report.
    OpenReport(sql, {{QStringLiteral("Today"), QDate::currentDate()}});
    return Outcome::Show;
}

void TFClientPlaatsRep::Print(int filter, int product) {
    RunPrint([&] { return Prepare(filter, product); });
}
