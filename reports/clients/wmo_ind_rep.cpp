// TFWMOIndRep: "OZL/OMD ... indicatielijst".
#include "reports/clients/wmo_ind_rep.h"

#include "core/data/data_module.h"
#include "core/data/enum.h"
#include "platform/db/query.h"

using namespace repform;

namespace {

// Builds the SQL expression that turns a status number into its text. The elt function counts from
// 1 while the status counts from 0, hence the + 1: status 0 picks the first text. Without texts
// elt would have no valid arguments, so an empty string literal is returned instead. FEnum is
// created on first need and kept for later use.
QString IndRepElt(const QString& column) {
    if (!FEnum) FEnum = new TFEnum;
    const QString list = FEnum->GetEltStr(Enum_twStatus);
    return list.isEmpty() ? QStringLiteral("''") : QStringLiteral("elt(%1 + 1, %2)").arg(column, list);
}

}  // namespace

// The position in this list is the filter number that IndFilterSql and Prepare use, so the order
// must stay in step with the cases there. The twelve texts cover filters 0 to 11.
const QStringList& TFWMOIndRep::IndFilters() {
    static const QStringList texts{QStringLiteral("Lopende indicaties"),
                                   QStringLiteral("Verzoek"),
                                   QStringLiteral("Toegewezen"),
                                   QStringLiteral("Gestart"),
                                   QStringLiteral("Wijzigen"),
                                   QStringLiteral("Tijdelijk gestopt"),
                                   QStringLiteral("Gestopt"),
                                   QStringLiteral("Afgewezen"),
                                   QStringLiteral("Begonnen maar nog niet gestart"),
                                   QStringLiteral("Is gestart"),
                                   QStringLiteral("Beeindigd maar nog niet gestopt"),
                                   QStringLiteral("Loopt af in deze periode")};
    return texts;
}

// Returns the extra condition for one filter. Filters 1 to 7 test a status date against the
// period, 8 to 10 compare with today, 11 looks for an end date in the period, and 0 takes whatever
// overlaps the period. The parameter names differ per group, so Prepare must bind the matching
// set.
QString TFWMOIndRep::IndFilterSql(int f) {
    static const char* const stamps[] = {nullptr,         "twVerzoek", "twToegewezen", "twGestart",
                                         "twWijzigen",    "twTijdGestopt", "twGestopt", "twAfgewezen"};
    // The range check keeps the index inside stamps and away from the null entry at 0. Filter 3,
    // for example, gives twGestart>=:VanDate and twGestart<=:TotDate, as arg fills both places of
    // %1.
    if (f >= 1 && f <= 7)
        return QStringLiteral(" and ind.%1>=:VanDate and ind.%1<=:TotDate").arg(QLatin1String(stamps[f]));
    switch (f) {
    case 8: return QStringLiteral(" and ind.BeginDate<=:Today and ind.twStatus=3");
    case 9: return QStringLiteral(" and ind.BeginDate<=:Today and ind.twStatus in (4, 5, 6)");
    case 10: return QStringLiteral(" and ind.EndDate<:Today and ind.twStatus in (4, 5, 6)");
    case 11: return QStringLiteral(" and ind.EndDate>=:VanDate and ind.EndDate<=:TotDate and ind.twStatus not in (0, 1, 2, 8)");
    // Overlap test: begun no later than the last day of the period and ended no earlier than its
    // first day. Indications that merely touch the period on one day are included.
    default: return QStringLiteral(" and ind.BeginDate<=:TotDate and ind.EndDate>=:VanDate");
    }
}

// One row passes through a chain of four bands: the name from opdrachtgevers, the client heading,
// the indication line, and an italic line for indications that begin after the period. Each
// handler decides from the row and the remembered ids whether its band prints.
TFWMOIndRep::TFWMOIndRep() : TFRepForm("TFWMOIndRep", QPageLayout::Portrait) {
    report::Report& r = QuickRep1();
    const std::vector<Column> head1{{QStringLiteral("Nr."), QStringLiteral("C1Nr"), 2, 12, true},
                                    {QStringLiteral("Client"), QStringLiteral("C1Client"), 16, 90},
                                    {QStringLiteral("1st verantw."), QStringLiteral("C1Verantw"), 108, 80}};
    const std::vector<Column> line{{QString(), QStringLiteral("QRNr"), 2, 12, true},
                                   {QStringLiteral("Toew. Status"), QStringLiteral("QRtwStr"), 16, 26},
                                   {QStringLiteral("Begindatum"), QStringLiteral("QRBeginDate"), 43, 22},
                                   {QStringLiteral("Einddatum"), QStringLiteral("QREndDate"), 66, 22},
                                   {QStringLiteral("Prod.code"), QStringLiteral("QRProdCode"), 89, 18},
                                   {QStringLiteral("Traject status"), QStringLiteral("QRTrajectStatus"), 108, 44},
                                   {QString(), QStringLiteral("QRNieuw"), 153, 18},
                                   {QString(), QStringLiteral("QRUitzorg"), 172, 18}};
    report::Band& header = AddPageHeader(head1, true);
    // The second caption line, over the indication lines' columns.
    QStringList second;
    for (const Column& c : line) second << c.caption;
    AddCaptionLine(header, line, second);

    report::Band& detail = r.AddBand(report::BandType::Detail, 6, QStringLiteral("QRBand2"));
    detail.AddLabel({2, 0.5, 180, 5}, QString(), QStringLiteral("QROpNaam")).SetFont(kLine.Bold());
    // Prints the name when it changes, and not at all in the year list, where PerOpdr is false and
    // the rows are not sorted by it. A row without such a record has opIdent 0, equal to the reset
    // OpId.
    detail.BeforePrint = [this](report::Band& band, bool& print) {
        const report::RowRef row = QuickRep1().CurrentRow();
        const int op = row.AsInteger(QStringLiteral("opIdent"));
        print = PerOpdr && op != OpId;
        band.ItemAs<report::Label>(QStringLiteral("QROpNaam")).SetCaption(row.AsString(QStringLiteral("Op_Naam")));
        OpId = op;
    };
    report::Band& client = r.AddChild(detail, 5.5, QStringLiteral("ChildBand1"));
    for (const Column& c : head1) client.AddLabel({c.left, 0.3, c.width, 5}, QString(), c.name).SetFont(kLine.Bold());
    client.BeforePrint = [this](report::Band& band, bool& print) {
        const report::RowRef row = QuickRep1().CurrentRow();
        const int cl = row.AsInteger(QStringLiteral("clIdent"));
        // An indication that begins and ends on the same day gets no heading, since its own line
        // is not printed either. ClientId is then left unchanged, so the client's next real
        // indication still prints the heading and takes the number.
        print = cl != ClientId && row.Value(QStringLiteral("BeginDate")).toDate() != row.Value(QStringLiteral("EndDate")).toDate();
        if (!print) return;
        ++clNr;
        band.ItemAs<report::Label>(QStringLiteral("C1Nr")).SetCaption(QString::number(clNr));
        band.ItemAs<report::Label>(QStringLiteral("C1Client")).SetCaption(row.AsString(QStringLiteral("clName")));
        band.ItemAs<report::Label>(QStringLiteral("C1Verantw")).SetCaption(row.AsString(QStringLiteral("longname")));
        ClientId = cl;
    };
    report::Band& ind = r.AddChild(client, 5.5, QStringLiteral("ChildBand2"));
    AddColumnLabels(ind, line);
    ind.BeforePrint = [this, line](report::Band& band, bool& print) {
        const report::RowRef row = QuickRep1().CurrentRow();
        const QDate b = row.Value(QStringLiteral("BeginDate")).toDate();
        const QDate e = row.Value(QStringLiteral("EndDate")).toDate();
        // The counterpart of ChildBand3: an indication beginning after TotDate goes there instead,
        // so the two lines never print for the same row. Lines of zero or negative length are
        // skipped and do not use up a number.
        print = b <= TotDate && b < e;
        if (!print) return;
        ++Nr;
        QString nieuw, uitzorg;
        // The marks for new and leaving clients are given only with the first filter, which the
        // year list also uses.
        if (IndFilter == 0) {
            const int id = row.AsInteger(QStringLiteral("indIdent"));
            const int cl = row.AsInteger(QStringLiteral("clIdent"));
            // With a period of 1 January to 31 December, a begin date from 2 January on can be
            // new; one on 1 January is not. ClNew holds the last client marked, so a client with
            // several matching indications in a row is counted once. The cheap date tests come
            // before the search in IsNew.
            if (b > VanDate && b <= TotDate && IsNew(id, b) && cl != ClNew) {
                ++NrNew;
                nieuw = QStringLiteral("Nieuw (%1)").arg(NrNew);
                ClNew = cl;
            }
            // Here the last day is left out instead: with the same period, an end date from 1
            // January up to 30 December can count as leaving. A nonzero Herindicatie on the row
            // rules it out, even when no following indication exists.
            if (e >= VanDate && e < TotDate && IsLeaving(id, e) && cl != ClUitzorg &&
                row.AsInteger(QStringLiteral("Herindicatie")) == 0) {
                ++NrUitzorg;
                uitzorg = QStringLiteral("Uitzorg (%1)").arg(NrUitzorg);
                ClUitzorg = cl;
            }
        }
        Fill(band, line,
             {QString::number(Nr), row.AsString(QStringLiteral("twStr")), Dmy(b), Dmy(e), row.AsString(QStringLiteral("ProdCode")),
              row.AsString(QStringLiteral("TrajectStatus")), nieuw, uitzorg});
    };
    // Indications beginning after the period can still be selected, for example by filters 1 to 7,
    // which look at status dates and not at the begin date. They print in italics, without a
    // number and without the new or leaving marks.
    report::Band& later = r.AddChild(ind, 5.5, QStringLiteral("ChildBand3"));
    later.SetAllowSplit(false);
    // Columns 1 to 5 are used: the number in column 0 and the two marks at the end are left out.
    // The prefix L keeps the label names distinct from those on the normal line.
    for (size_t i = 1; i < 6; ++i) {
        const Column& c = line[i];
        later.AddLabel({c.left, 0.3, c.width, 5}, QString(), QStringLiteral("L") + c.name).SetFont(kLine.Italic());
    }
    later.BeforePrint = [this, line](report::Band& band, bool& print) {
        const report::RowRef row = QuickRep1().CurrentRow();
        const QDate b = row.Value(QStringLiteral("BeginDate")).toDate();
        print = b > TotDate;
        if (!print) return;
        const QStringList texts{row.AsString(QStringLiteral("twStr")), Dmy(b), Dmy(row.Value(QStringLiteral("EndDate")).toDate()),
                                row.AsString(QStringLiteral("ProdCode")), row.AsString(QStringLiteral("TrajectStatus"))};
        // The texts start at column 1, so column i takes text i - 1. Adding a column means
        // changing both loops and this list together.
        for (size_t i = 1; i < 6; ++i) band.ItemAs<report::Label>(QStringLiteral("L") + line[i].name).SetCaption(texts[int(i) - 1]);
    };
    AddFooter();
}

// The counters and the remembered ids have to be cleared together. An id left from an earlier run
// could suppress the first heading or mark, and a counter would go on from its old value.
void TFWMOIndRep::ResetTotals() {
    Nr = clNr = NrNew = NrUitzorg = 0;
    ClientId = ClNew = ClUitzorg = OpId = 0;
}

// Returns the position in inds_, not the ident, because the callers walk from there to the
// client's neighbouring indications. Returns -1 when the ident is not in the list.
int TFWMOIndRep::Find(int ident) const {
    for (size_t i = 0; i < inds_.size(); ++i)
        if (inds_[i].ident == ident) return int(i);
    return -1;
}

// Walks back through the client's indications that sort earlier by end date. One that began on or
// before this begin date and ended less than a month before it means care continued. For a begin
// on 10 May, an earlier end on 11 April makes it not new, while an end on 10 April leaves it new.
// An unknown ident counts as new.
bool TFWMOIndRep::IsNew(int ident, const QDate& begin) const {
    const int at = Find(ident);
    if (at < 0) return true;
    const int client = inds_[size_t(at)].client;
    for (int i = at - 1; i >= 0 && inds_[size_t(i)].client == client; --i)
        if (inds_[size_t(i)].end > begin.addMonths(-1) && inds_[size_t(i)].begin <= begin) return false;
    return true;
}

// The mirror of IsNew, walking forward. A following indication that begins less than a month after
// this end keeps the client in care: for an end on 10 May, a begin on 9 June does so and a begin
// on 10 June does not. An unknown ident counts as leaving.
bool TFWMOIndRep::IsLeaving(int ident, const QDate& end) const {
    const int at = Find(ident);
    if (at < 0) return true;
    const int client = inds_[size_t(at)].client;
    for (size_t i = size_t(at) + 1; i < inds_.size() && inds_[i].client == client; ++i)
        if (inds_[i].begin < end.addMonths(1) && inds_[i].end >= end) return false;
    return true;
}

TFRepForm::Outcome TFWMOIndRep::Prepare(int filter, int jv, int indFilter, int product, const QDate& van, const QDate& tot, bool year) {
    if (product != 0 && product != 6) return Outcome::Nothing;
    clFilter = filter;
    JVSelectie = jv;
    // The year list ignores the given filter. Otherwise the number is clamped to 0 to 11, so 15
    // becomes 11, because IndFilters().at() below requires a valid position.
    IndFilter = year ? 0 : qBound(0, indFilter, 11);
    Product = product;
    VanDate = van;
    TotDate = tot;
    RepType = year ? 2 : 0;
    PerOpdr = !year;
    QString title = Product == 0 ? QStringLiteral("OZL") : QStringLiteral("OMD");
    // JVSelectie 0 selects youth, 1 adults, and another value both. The conditions on Volwassen
    // further down follow the same rule and must stay in step with the title.
    title += JVSelectie == 0 ? QStringLiteral(" Jeugd-indicatielijst")
                             : JVSelectie == 1 ? QStringLiteral(" Volwassenen-indicatielijst") : QStringLiteral(" indicatielijst");
    if (!year) title += QStringLiteral(" (") + IndFilters().at(IndFilter) + QLatin1Char(')');
    title += ClientFilter(Product, clFilter, FilterStr);
    SetTitle(title);
    SetFooterAndRegion();
    // Filters 8 to 10 compare with today and not with the given dates, so the heading shows no
    // period for them.
    const bool period = year || IndFilter <= 7 || IndFilter == 11;
    SetPeriod(period ? QStringLiteral("Periode van ") + Dmy(van) + QStringLiteral(" t/m ") + Dmy(tot) : QString());

    // The product's indications, to look at a client's neighbours.
    inds_.clear();
    db::Query q(&FData->DBConnection);
    const int fails = FData->FailCount();
    // Read without the region, client and youth or adult filters of the main query, so an
    // indication that is not listed still counts as a neighbour. A client moving from a youth to
    // an adult indication is then not taken for new. The order by client and end date is what lets
    // IsNew and IsLeaving stop at the first row of another client.
    FData->SetSQL(q, QStringLiteral("select Ident, Client_Id, BeginDate, EndDate, Opdr_Id from indhistory where Deleted=0 and ZinPGB=:P"
                                    " order by Client_Id, EndDate, Ident"),
                  {{QStringLiteral("P"), Product}});
    // A failed read must not pass for an empty list: with inds_ empty, Find would return -1 for
    // each ident and the marks would treat clients as new and leaving. Comparing the fail count
    // tells the two apart.
    if (FData->FailCount() != fails) throw std::runtime_error("the indications were not read");
    for (q.First(); q.Active() && !q.Eof(); q.Next())
        inds_.push_back({q.FieldByName(QStringLiteral("Ident")).AsInteger(), q.FieldByName(QStringLiteral("Client_Id")).AsInteger(),
                         q.FieldByName(QStringLiteral("BeginDate")).AsDate(), q.FieldByName(QStringLiteral("EndDate")).AsDate()});

    const QString service = Product == 0 ? QStringLiteral("zin") : QStringLiteral("omd");
    // Joins each client's service record to the indications of the same product, giving one row
    // per indication. TrajectStatus joins two texts: Status 3 with Herindicatie 1 gives "Actief -
    // Herindicatie". The coalesce is needed because elt gives NULL outside its list, and concat
    // with a NULL would lose the status text as well. Product 6 is further limited to active
    // clients.
    QString sql = QStringLiteral("select %1 Product, cl.Ident clIdent, cl.BSN, cl.Woonplaats, ").arg(Product) + ClientNameSql() +
                  QStringLiteral(" clName, zp.Ident, zp.Status, zp.Client_Id, zp.Herindicatie, zp.Verantw1_Id, zp.UitZorgDate, zp.UitzorgCijfer,"
                                 " ind.Ident indIdent, ind.BeginDate, ind.EndDate, ind.twStatus, ind.twGestopt, ind.Volwassen, ind.ProdCode,"
                                 " ind.ToewijzingNummer, ind.UrenBB, ind.O_Ident, ind.BB_Ident, ind.Ondersteuning, ind.Bandbreedte,"
                                 " ind.Opdr_Id, ind.Eh, ") +
                  IndRepElt(QStringLiteral("ind.twStatus")) +
                  QStringLiteral(" twStr, concat(elt(zp.Status + 1, 'Intake', 'In aanvraag', 'Afgewezen', 'Actief', 'Inactief'),"
                                 " coalesce(elt(zp.Herindicatie + 1, '', ' - Herindicatie', ' - Ind. verlaging', ' - Ind. verhoging'), ''))"
                                 " TrajectStatus, mw.Ident mwIdent, mw.Team_Id, ") +
                  EmployeeNameSql(QStringLiteral("mw.")) +
                  QStringLiteral(" longname, coalesce(op.Ident, 0) opIdent, op.Naam Op_Naam from clienten cl join ") + service +
                  QStringLiteral(" zp on zp.Client_Id=cl.Ident join indhistory ind on ind.Client_Id=cl.Ident"
                                 " left join medewerkers mw on mw.Ident=zp.Verantw1_Id left join opdrachtgevers op on op.Ident=ind.Opdr_Id"
                                 " where ind.Deleted=0 and cl.") +
                  (Product == 0 ? QStringLiteral("pZin") : QStringLiteral("pOMD")) +
                  QStringLiteral("<>0 and ind.ZinPGB=%1").arg(Product) + (Product == 6 ? QStringLiteral(" and cl.Active=1") : QString()) +
                  RegioClause(QStringLiteral("cl.Regio_Id")) + FilterStr;
    if (JVSelectie == 0) sql += QStringLiteral(" and ind.Volwassen=0");
    if (JVSelectie == 1) sql += QStringLiteral(" and ind.Volwassen=1");
    db::Params params{{QStringLiteral("VanDate"), van}, {QStringLiteral("TotDate"), tot}};
    if (year) {
        // No sorting by Op_Naam here, as the year list has no such headings. Sorting on clIdent
        // after the name keeps clients with the same name apart, which the client heading and the
        // once-per-client marks depend on.
        sql += QStringLiteral(" and ind.BeginDate<=:TotDate and ind.EndDate>=:VanDate order by clName, clIdent desc, BeginDate desc");
    } else {
        sql += IndFilterSql(IndFilter) + QStringLiteral(" order by Op_Naam, opIdent, clName, clIdent desc, BeginDate desc");
        // Replaces the period parameters, because the conditions for these three filters name only
        // :Today.
        if (IndFilter >= 8 && IndFilter <= 10) params = {{QStringLiteral("Today"), QDate::currentDate()}};
    }
    if (!OpenReport(sql, params)) return Outcome::Nothing;
    return Outcome::Show;
}

void TFWMOIndRep::Print(int filter, int jv, int indFilter, int product, const QDate& van, const QDate& tot) {
    RunPrint([&] { return Prepare(filter, jv, indFilter, product, van, tot, false); });
}

void TFWMOIndRep::PrintYear(int filter, int jv, int product, int year) {
    // The year list is the normal one run from 1 January to 31 December, with the overlap filter
    // and without grouping by Op_Naam.
    RunPrint([&] { return Prepare(filter, jv, 0, product, QDate(year, 1, 1), QDate(year, 12, 31), true); });
}
