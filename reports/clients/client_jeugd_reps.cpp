// TFClientJeugdRep ("<dienst> jeugd overzicht") and TFClientAanmeldRep ("<dienst>-client aanmeldingen").
#include "reports/clients/client_jeugd_reps.h"

#include "core/data/data_module.h"
#include "core/procs/com_proc.h"
#include "messaging/obj_wmo.h"
#include "platform/db/query.h"
#include "platform/ui/format.h"

using namespace repform;

namespace {

// Builds two landscape reports on clients of services 0, 1 and 6: youth clients per team, and
// registrations with their outcome and lead time. Prepare picks the service's client flag and
// table, then composes and opens the statement; the BeforePrint handlers work row by row and look
// up indications through qInd_. In the youth list the team heading's handler decides on the row
// and leaves the result for the child band beneath it. In the registrations list the detail
// handler adds up the totals that the summary band averages; there, 1 January 2000 counts as no
// date.
const QDate kJeugdEmpty(2000, 1, 1);

// The service flag of the client row.
QString JeugdFlag(int product) {
    // The flag carries the cl. alias, so it fits only statements that name the client table cl. An
    // empty result means the service has no such report, and both Prepare methods then stop before
    // they change any field.
    switch (product) {
    case 0: return QStringLiteral("cl.pZin");
    case 6: return QStringLiteral("cl.pOMD");
    case 1: return QStringLiteral("cl.pPGB");
    default: return {};
    }
}

TFObj_WMO& JeugdWmo() {
    if (!FObj_WMO) FObj_WMO = new TFObj_WMO;
    return *FObj_WMO;
}

}  // namespace

// --- the youth clients ------------------------------------------------------------------------

TFClientJeugdRep::TFClientJeugdRep() : TFRepForm("TFClientJeugdRep", QPageLayout::Landscape), qInd_(std::make_unique<db::Query>()) {
    report::Report& r = QuickRep1();
    // Texts are paired with these columns by position, so a new or moved column needs the same
    // change in texts_ and in the caption line. The numbers are left edge and width: Woonplaats
    // runs from 58 to 93, and the next column starts at 94.
    cols_ = {{QStringLiteral("Client"), QStringLiteral("QRclName"), 2, 55},
             {QStringLiteral("Woonplaats"), QStringLiteral("QRWoonplaats"), 58, 35},
             {QStringLiteral("1st verantw."), QStringLiteral("QRlongname"), 94, 45},
             {QStringLiteral("Indicatie/Aanmelding"), QStringLiteral("QRIndicatie"), 140, 50},
             {QStringLiteral("Begin-"), QStringLiteral("QRBeginDate"), 191, 20},
             {QStringLiteral("Eind-"), QStringLiteral("QREndDate"), 212, 20},
             {QStringLiteral("Uren/"), QStringLiteral("QRUren"), 233, 14, true},
             {QStringLiteral("Registraties"), QStringLiteral("QRReg"), 250, 26}};
    report::Band& header = AddPageHeader(cols_, false);
    AddCaptionLine(header, cols_, {{}, {}, QStringLiteral("Regievoerder"), {}, QStringLiteral("datum"), QStringLiteral("datum"), QStringLiteral("week"), {}});

    report::Band& team = r.AddBand(report::BandType::Detail, 7, QStringLiteral("QRBand2"));
    team.AddBox({0, 0.5, Width(), 6}, QColor(228, 241, 252), QStringLiteral("QRShapeTeam"));
    team.AddLabel({2, 1, 200, 5}, QString(), QStringLiteral("LTeam")).SetFont(kLine.Bold());
    // This handler does its work for each client row, not just for a new team: it settles listed_
    // and texts_ even when the heading itself stays out. The child band relies on both, so they
    // must be set before the early return.
    team.BeforePrint = [this](report::Band& band, bool& print) {
        const report::RowRef row = QuickRep1().CurrentRow();
        const int client = row.AsInteger(QStringLiteral("clIdent"));
        const QDate am = row.Value(QStringLiteral("amDatum")).toDate();
        qInd_->SetConnection(&FData->DBConnection);
        // An indication counts only when it began on or after the registration. With a
        // registration of 1 March, one from 15 March is used, while one from 1 February is passed
        // over and the row goes by amJeugd. A missing amDatum gives a null QDate, which sorts
        // before any real date, so the indication is used then.
        const bool hasInd = JeugdWmo().GetLastInd(*qInd_, client, Product);
        const QDate begin = hasInd ? qInd_->FieldByName(QStringLiteral("BeginDate")).AsDate() : QDate();
        QString ind, b, e, uren;
        if (hasInd && begin >= am) {
            // Volwassen 0 marks a youth indication. An adult one drops the client even when
            // amJeugd is set, because that mark is read only in the other branch.
            listed_ = qInd_->FieldByName(QStringLiteral("Volwassen")).AsInteger() == 0;
            ind = qInd_->FieldByName(QStringLiteral("Ondersteuning")).AsString();
            b = Dmy(begin);
            e = Dmy(qInd_->FieldByName(QStringLiteral("EndDate")).AsDate());
            uren = ui::FormatFloat(QStringLiteral("#,##0.00"), qInd_->FieldByName(QStringLiteral("BudgetUren")).AsFloat());
        } else {
            listed_ = row.AsInteger(QStringLiteral("amJeugd")) != 0;
            ind = QStringLiteral("Aanmelding jeugd");
            b = e = uren = QStringLiteral("---");
        }
        qInd_->Close();
        int n = 0;
        // Counts slots, not people: an employee in two slots counts twice. With slots 12, 0, 40,
        // 12 and 7 and registered employees 7 and 12 the text is SKJ (3).
        for (int i = 1; i <= 5; ++i)
            if (registered_.contains(row.AsInteger(QStringLiteral("Verantw%1_Id").arg(i)))) ++n;
        texts_ = {row.AsString(QStringLiteral("clName")), row.AsString(QStringLiteral("Woonplaats")), row.AsString(QStringLiteral("LongName")),
                  ind, b, e, uren, n == 0 ? QStringLiteral("---") : QStringLiteral("SKJ (%1)").arg(n)};
        const int teamId = row.AsInteger(QStringLiteral("Team_Id"));
        // TeamId moves on only when a heading prints. A team whose first clients are not listed
        // thus gets its heading at its first listed client, and a team without listed clients gets
        // none.
        print = listed_ && teamId != TeamId;
        if (!print) return;
        TeamId = teamId;
        band.ItemAs<report::Label>(QStringLiteral("LTeam")).SetCaption(QStringLiteral("Team: ") + row.AsString(QStringLiteral("Team")));
    };
    report::Band& client = r.AddChild(team, 11, QStringLiteral("ChildBand1"));
    AddColumnLabels(client, cols_);
    client.AddLabel({58, 5.5, 35, 5}, QStringLiteral("Regievoerder:"), QStringLiteral("QRLRegie")).SetFont(kLine.Italic());
    client.AddLabel({94, 5.5, 45, 5}, QString(), QStringLiteral("QRRegievoerder")).SetFont(kLine.Italic());
    client.BeforePrint = [this](report::Band& band, bool& print) {
        print = listed_;
        if (!print) return;
        Fill(band, cols_, texts_);
        const int regie = QuickRep1().CurrentRow().AsInteger(QStringLiteral("Verantw5_Id"));
        if (!FCvsComProc) FCvsComProc = new TFCvsComProc;
        band.ItemAs<report::Label>(QStringLiteral("QRRegievoerder")).SetCaption(regie < 1 ? QStringLiteral("---") : FCvsComProc->GetMedwName(regie));
    };
    AddFooter();
}

TFClientJeugdRep::~TFClientJeugdRep() = default;

TFRepForm::Outcome TFClientJeugdRep::Prepare(int filter, int product) {
    const QString flag = JeugdFlag(product);
    if (flag.isEmpty()) return Outcome::Nothing;
    clFilter = filter;
    Product = product;
    // ClientFilter is handed FilterStr, and the statement below appends FilterStr, so this call
    // has to stay ahead of it.
    SetTitle(TFCvsComProc::ProductToStr(product) + QStringLiteral(" jeugd overzicht") + ClientFilter(product, filter, FilterStr));
    // The left joins keep clients without a first responsible employee or a team. Sorting by team
    // first keeps a team's rows together, which the heading's comparison with the previous team
    // needs.
    const QString sql =
        QStringLiteral("select :P Product, cl.Ident clIdent, cl.Woonplaats, ") + ClientNameSql() +
        QStringLiteral(" clName, zp.Verantw1_Id, zp.Verantw2_Id, zp.Verantw3_Id, zp.Verantw4_Id, zp.Verantw5_Id, zp.amJeugd, zp.amDatum, ") +
        EmployeeNameSql(QStringLiteral("mw.")) + QStringLiteral(" LongName, coalesce(tm.Naam, '') Team, coalesce(tm.Ident, 0) Team_Id from clienten cl join ") +
        TFCvsComProc::ProdToDBase(product) +
        QStringLiteral(" zp on cl.Ident=zp.Client_Id left join medewerkers mw on mw.Ident=zp.Verantw1_Id left join teams tm on tm.Ident=mw.Team_Id where ") +
        flag + QStringLiteral("<>0 and zp.Status in (5, 0, 1, 3)") + RegioClause(QStringLiteral("cl.Regio_Id")) + FilterStr +
        QStringLiteral(" order by Team, mw.Naam, zp.Verantw1_Id, clName, cl.Ident");
    db::Query reg;
    reg.SetConnection(&FData->DBConnection);
    // The set is filled before the report opens because the row handler only looks employees up in
    // it. Clearing it first keeps a second run from counting registrations that have ended since.
    registered_.clear();
    if (FData->SetSQL(reg, QStringLiteral("select mr.Medw_Id from medw_reg mr join registraties reg on mr.Source_Id=reg.Ident"
                                          " where reg.Kind=1 and mr.EndDate>=:Today order by reg.Oms"),
                      {{QStringLiteral("Today"), QDate::currentDate()}}))
        for (reg.First(); !reg.Eof(); reg.Next()) registered_.insert(reg.FieldByName(QStringLiteral("Medw_Id")).AsInteger());
    OpenReport(sql, {{QStringLiteral("P"), product}});
    SetFooterAndRegion();
    return Outcome::Show;
}

void TFClientJeugdRep::Print(int filter, int product) {
    RunPrint([&] { return Prepare(filter, product); });
}

// --- the registrations ------------------------------------------------------------------------

TFClientAanmeldRep::TFClientAanmeldRep() : TFRepForm("TFClientAanmeldRep", QPageLayout::Landscape), qInd_(std::make_unique<db::Query>()) {
    cols_ = {{QStringLiteral("Nr."), QStringLiteral("QRNr"), 2, 10, true},
             {QStringLiteral("Cliënt"), QStringLiteral("QRclName"), 14, 50},
             {QStringLiteral("Datum"), QStringLiteral("QRamDatum"), 65, 22},
             {QStringLiteral("Melding"), QStringLiteral("QRProces"), 88, 18},
             {QStringLiteral("Aanmeld instantie"), QStringLiteral("QRInstantie"), 107, 45},
             {QStringLiteral("1st Verantwoordelijke"), QStringLiteral("QRlongname"), 153, 45},
             {QStringLiteral("Status"), QStringLiteral("QRStatus"), 199, 22},
             {QStringLiteral("Datum"), QStringLiteral("QRIndDatum"), 222, 22},
             {QStringLiteral("Doorlooptijd"), QStringLiteral("QRDLT"), 246, 30, true}};
    report::Band& header = AddPageHeader(cols_, true);
    AddCaptionLine(header, cols_,
                   {{}, {}, QStringLiteral("aanmelding"), QStringLiteral("proces"), {}, {}, {}, QStringLiteral("Indicatie"), QStringLiteral("[dagen]")});
    report::Band& detail = AddDetail(cols_);
    detail.BeforePrint = [this](report::Band& band, bool&) {
        const report::RowRef row = QuickRep1().CurrentRow();
        ++Nr;
        const QDate am = row.Value(QStringLiteral("amDatum")).toDate();
        QString status = QStringLiteral("---"), datum = QStringLiteral("---"), dlt = QStringLiteral("---");
        if (am.isValid() && am != kJeugdEmpty) {
            const QDate today = QDate::currentDate();
            // Status 2 is a rejection: the lead time runs from registration to AfgewDate, so 1 to
            // 11 March gives 10 days. It is printed but not added to TotDLT and NrDLT, so
            // rejections do not affect the average.
            if (row.AsInteger(QStringLiteral("Status")) == 2) {
                const QDate afgew = row.Value(QStringLiteral("AfgewDate")).toDate();
                status = QStringLiteral("Afgewezen");
                datum = Dmy(afgew);
                dlt = QString::number(am.daysTo(afgew));
            } else {
                // Finds the first indication that begins on or after the registration or was still
                // running then. Sorting by BeginDate with limit 1 takes the earliest, so a later
                // renewal does not lengthen the lead time.
                QString sql = QStringLiteral("select BeginDate from indhistory where Client_Id=:C and Deleted=0 and ZinPGB=:P"
                                             " and (BeginDate>=:Am or EndDate>=:Am)");
                if (Product == 0 || Product == 6) sql += QStringLiteral(" and twStatus not in (0, 8)");
                sql += QStringLiteral(" order by BeginDate, Ident limit 1");
                qInd_->SetConnection(&FData->DBConnection);
                int days = 0;
                if (FData->SetSQL(*qInd_, sql, {{QStringLiteral("C"), row.AsInteger(QStringLiteral("clIdent"))}, {QStringLiteral("P"), Product},
                                                {QStringLiteral("Am"), am}})) {
                    const QDate begin = qInd_->FieldByName(QStringLiteral("BeginDate")).AsDate();
                    status = QStringLiteral("Indicatie");
                    datum = Dmy(begin);
                    // An indication already running at registration gives 0 instead of a negative
                    // number. Registered on 10 March, a start of 1 March gives 0 days and a start
                    // of 24 March gives 14.
                    days = am >= begin ? 0 : int(am.daysTo(begin));
                } else {
                    status = QStringLiteral("Open");
                    // Without an indication the time runs on to today, so the same open
                    // registration gives a larger number tomorrow; one dated in the future gives
                    // 0.
                    days = am >= today ? 0 : int(am.daysTo(today));
                }
                qInd_->Close();
                TotDLT += days;
                ++NrDLT;
                dlt = QString::number(days);
            }
        }
        Fill(band, cols_,
             {QString::number(Nr), row.AsString(QStringLiteral("clName")), am == kJeugdEmpty ? QStringLiteral("---") : Dmy(am),
              row.AsString(QStringLiteral("Proces")), row.AsString(QStringLiteral("amInstantie")), row.AsString(QStringLiteral("longname")), status,
              datum, dlt});
    };
    report::Band& summary = QuickRep1().AddBand(report::BandType::Summary, 8, QStringLiteral("QRBand3"));
    summary.AddLabel({153, 2, 80, 5.5}, QStringLiteral("Gemiddelde doorlooptijd:"), QStringLiteral("QRLGemiddeld")).SetFont(kLine.Bold());
    report::Label& avg = summary.AddLabel({246, 2, 30, 5.5}, QString(), QStringLiteral("QRGemiddeld"));
    avg.SetFont(kLine.Bold());
    avg.SetAlignment(Qt::AlignRight);
    summary.BeforePrint = [this](report::Band& band, bool&) {
        band.ItemAs<report::Label>(QStringLiteral("QRGemiddeld")).SetCaption(AverageText(TotDLT, NrDLT));
    };
    AddFooter();
}

TFClientAanmeldRep::~TFClientAanmeldRep() = default;

QString TFClientAanmeldRep::AverageText(int totDLT, int counted) {
    // Guards the division when no row was counted. The cast below keeps the fraction: 45 days over
    // 2 rows gives 22.5, where whole numbers would give 22.
    if (counted == 0) return QStringLiteral("---");
    return ui::FormatFloat(QStringLiteral("#,##0.0"), double(totDLT) / counted);
}

TFRepForm::Outcome TFClientAanmeldRep::Prepare(int filter, int product, const QDate& van, const QDate& tot) {
    const QString flag = JeugdFlag(product);
    if (flag.isEmpty()) return Outcome::Nothing;
    clFilter = filter;
    Product = product;
    VanDate = van;
    TotDate = tot;
    SetTitle(TFCvsComProc::ProductToStr(product) + QStringLiteral("-client aanmeldingen") + ClientFilter(product, filter, FilterStr));
    SetPeriod(QStringLiteral("Van: ") + Dmy(van) + QStringLiteral(" t/m ") + Dmy(tot));
    SetFooterAndRegion();
    // Both ends of the period are included. Inactive clients and rows in status 5 are left out, so
    // a registration still on the waiting list does not appear.
    const QString sql =
        QStringLiteral("select cl.Ident clIdent, cl.Woonplaats, ") + ClientNameSql() + QStringLiteral(" clName, ") +
        EmployeeNameSql(QStringLiteral("mw.")) +
        QStringLiteral(" longname, zp.GeenMeldingProces, zp.amDatum, zp.amInstantie, zp.AfgewDate, zp.Status,"
                       " case zp.GeenMeldingProces when 0 then 'Ja' when 1 then 'N.v.t.' else '' end Proces from clienten cl join ") +
        TFCvsComProc::ProdToDBase(product) +
        QStringLiteral(" zp on cl.Ident=zp.Client_Id left join medewerkers mw on mw.Ident=zp.Verantw1_Id where cl.Active<>0 and ") + flag +
        QStringLiteral("<>0 and zp.Status<>5 and zp.amDatum>=:VanDate and zp.amDatum<=:TotDate") + RegioClause(QStringLiteral("cl.Regio_Id")) +
        FilterStr + QStringLiteral(" order by clName, cl.Ident, zp.amDatum");
    OpenReport(sql, {{QStringLiteral("VanDate"), van}, {QStringLiteral("TotDate"), tot}});
    return Outcome::Show;
}

void TFClientAanmeldRep::Print(int filter, int product, const QDate& van, const QDate& tot) {
    RunPrint([&] { return Prepare(filter, product, van, tot); });
}
