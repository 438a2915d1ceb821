// TFClientPortaalRep: the report of all portal accounts.
#include "documents/portal/client_portaal_rep.h"

#include "core/data/data_module.h"
#include "core/procs/select_regio.h"
#include "core/data/settings.h"
#include "platform/db/query.h"
#include "platform/report/report.h"

namespace {

// Prints a list of portal accounts with, under other persons' accounts, the clients whose portal
// they may use. The constructor lays out the bands once, Build opens the query and fills the
// captions, and Print previews the result and closes the query. The query gives one row per
// access, so an account can span several rows. The detail band merges those rows by remembering
// the last printed Id in AccountId, which works only while the sort keeps rows of one account
// together.
const QString kClientPortaalRepName = QStringLiteral("replace(concat_ws(', ', c.AchterNaam, c.AchterNaamTV, c.Roepnaam), ', ,', ',')");

}  // namespace

TFClientPortaalRep::TFClientPortaalRep() : report_(std::make_unique<report::Report>()), q_(std::make_unique<db::Query>()) {
    using namespace report;
    // Q is a plain alias for callers; q_ owns the query, so Q must not be deleted or used after
    // this object is gone.
    Q = q_.get();
    Report& r = *report_;
    r.SetOrientation(QPageLayout::Portrait);
    r.SetMargins(10, 10, 10, 10);
    r.SetDataSet(Q);
    r.SetPrintIfEmpty(true);
    const Font bold{QStringLiteral("Calibri"), 9, true};
    const Font plain{QStringLiteral("Calibri"), 9};
    // Columns: Cliënt, Gebruiker, Woonplaats, Actief, own portal, client's portal; within the
    // page's 190 mm, each as wide as its title (the access titles are the widest) or its values.
    const double x[] = {0, 14, 60, 87, 99, 140};
    // Each column ends 1 mm before the next begins, for example 14 + 45 = 59 against 60, and the
    // last one ends at 140 + 50 = 190, the full printable width. Change x and w together.
    const double w[] = {13, 45, 26, 11, 40, 50};

    Band& header = r.AddBand(BandType::PageHeader, 18, QStringLiteral("PageHeaderBand1"));
    header.AddLabel({0, 0, 120, 7}, QStringLiteral("Cliëntportaal overzicht"), QStringLiteral("QRTitle"))
        .SetFont({QStringLiteral("Calibri"), 14, true});
    const char* const heads[] = {"Cliënt", "Gebruiker", "Woonplaats", "Actief", "Toegang tot eigen portaal",
                                 "Toegang tot portaal van cliënt"};
    for (int i = 0; i < 6; ++i)
        header.AddLabel({x[i], 11, w[i], 6}, QString::fromUtf8(heads[i]), QStringLiteral("QRH%1").arg(i)).SetFont(bold);

    Band& detail = r.AddBand(BandType::Detail, 5, QStringLiteral("DetailBand1"));
    detail.AddField({x[0], 0, w[0], 5}, QStringLiteral("isClient"), {}, QStringLiteral("QRisClient")).SetFont(plain);
    detail.AddField({x[1], 0, w[1], 5}, QStringLiteral("Naam"), {}, QStringLiteral("QRNaam")).SetFont(plain);
    detail.AddField({x[2], 0, w[2], 5}, QStringLiteral("Woonplaats"), {}, QStringLiteral("QRWoonplaats")).SetFont(plain);
    DataField& actief = detail.AddField({x[3], 0, w[3], 5}, QStringLiteral("strActief"), {}, QStringLiteral("QRActief"));
    actief.SetFont(plain);
    actief.SetAlignment(Qt::AlignHCenter);
    // Left empty here because no query column holds this text; the detail's BeforePrint fills it
    // for each printed line.
    detail.AddLabel({x[4], 0, w[4], 5}, QString(), QStringLiteral("QREigen")).SetFont(plain);
    // A repeat row of the same account prints no detail line.
    detail.BeforePrint = [this](Band& band, bool& print) {
        const RowRef row = report_->CurrentRow();
        const int id = row.AsInteger(QStringLiteral("Id"));
        // Comparing with the previous Id is enough because the rows arrive sorted. An account 7
        // with access rows 3 and 5 gives two rows: the first prints the line, the second is
        // suppressed.
        if (id == AccountId) {
            print = false;
            return;
        }
        AccountId = id;
        // The dashes stay for an other person's account, which has no portal of its own; a
        // client's own account shows Ja or Nee after its active flag.
        QString eigen = QStringLiteral("---");
        if (row.Value(QStringLiteral("isClient")).toString() == QStringLiteral("Ja"))
            eigen = row.AsInteger(QStringLiteral("actief")) == 1 ? QStringLiteral("Ja") : QStringLiteral("Nee");
        band.ItemAs<Label>(QStringLiteral("QREigen")).SetCaption(eigen);
    };

    Band& child = r.AddChild(detail, 5, QStringLiteral("ChildBand1"));
    // The child decides for itself whether to print. A repeat row suppresses its detail line but
    // must still print its child line, or only the first client of an account would be listed.
    child.SetFollowsParent(false);
    child.AddLabel({x[5] - 4, 0, 4, 5}, QStringLiteral("-"), QStringLiteral("QRDash")).SetFont(plain);
    child.AddField({x[5], 0, w[5], 5}, QStringLiteral("strPortaal"), {}, QStringLiteral("QRPortaal")).SetFont(plain);
    child.BeforePrint = [this](Band&, bool& print) {
        const RowRef row = report_->CurrentRow();
        // A client's own account never gets a child line, since strPortaal holds the client's own
        // name there. For other persons the left join leaves toegang null when there is no access,
        // and then no line with an empty name appears.
        print = row.Value(QStringLiteral("isClient")).toString() == QStringLiteral("Nee") &&
                !row.Value(QStringLiteral("toegang")).isNull();
    };

    Band& footer = r.AddBand(BandType::PageFooter, 8, QStringLiteral("PageFooterBand1"));
    footer.AddLabel({0, 1, 70, 5}, QString(), QStringLiteral("QRFooter")).SetFont(plain);
    footer.AddSysData({72, 1, 25, 5}, SysDataKind::PageNumber, QStringLiteral("Blz.: "), QStringLiteral("QRPage")).SetFont(plain);
    footer.AddLabel({98, 1, 55, 5}, QString(), QStringLiteral("QRRegio")).SetFont(plain);
    footer.AddSysData({155, 1, 35, 5}, SysDataKind::Date, QStringLiteral("Datum: "), QStringLiteral("QRDate")).SetFont(plain);
    // Forgets the account of an earlier run. Without this, a second run that starts with the
    // account printed last, as with a single account, would lose that detail line.
    r.BeforePrint = [this](Report&) { AccountId = 0; };
}

// Defined here because the header only forward-declares Report and Query, and unique_ptr needs the
// complete types to delete them.
TFClientPortaalRep::~TFClientPortaalRep() = default;

bool TFClientPortaalRep::Build() {
    using namespace report;
    if (!FData) return false;
    if (!FObj_Regio) FObj_Regio = new TFObj_Regio;
    FObj_Regio->Init();
    Report& r = *report_;
    r.SetTitle(r.ItemAs<Label>(QStringLiteral("QRTitle")).Caption());
    r.ItemAs<Label>(QStringLiteral("QRFooter")).SetCaption(FSettings ? FSettings->Footer() : QString());
    r.ItemAs<Label>(QStringLiteral("QRRegio")).SetCaption(FObj_Regio->RegiosExists() ? FObj_Regio->GetRegioLong() : QString());
    Q->SetConnection(&FData->DBConnection);
    // The union matches columns by position and takes the names from the first half, so both
    // halves must change together. The first half holds the clients' own accounts within the
    // region filter, the second the other persons, whose left joins keep accounts without any
    // access. Id follows Naam in the sort so that two accounts with the same name do not mix their
    // rows. A query that is active counts as success even when SetSQL returns false.
    return FData->SetSQL(
               *Q,
               QStringLiteral("Select a.Ident as Id, a.Active as actief, c.Woonplaats, t.Ident as toegang, "
                              "if(a.Active=1, 'Ja', '-') as strActief, 'Ja' as isClient, ") +
                   kClientPortaalRepName + QStringLiteral(" as strPortaal, ") + kClientPortaalRepName +
                   QStringLiteral(" as Naam from cp_accounts a join clienten c on c.Ident=a.Client_Id "
                                  "left join cp_toegang t on t.Account_Id=a.Ident where a.Client_Id<>0") +
                   FObj_Regio->RegioFilter(QStringLiteral("c.Regio_Id")) +
                   QStringLiteral(" union all "
                                  "Select a.Ident, a.Active, a.Woonplaats, t.Ident, if(a.Active=1, 'Ja', '-'), 'Nee', ") +
                   kClientPortaalRepName +
                   QStringLiteral(", a.Naam from cp_accounts a left join cp_toegang t on t.Account_Id=a.Ident "
                                  "left join clienten c on c.Ident=t.Client_Id where a.Client_Id=0 "
                                  "order by actief desc, Naam, Id, toegang")) ||
           Q->Active();
}

void TFClientPortaalRep::Print() {
    try {
        if (Build()) report_->Preview();
    } catch (const std::exception& e) {
        if (FData) FData->SysLog(1, QStringLiteral("<TFClientPortaalRep.Print>: ") + QString::fromUtf8(e.what()));
    }
    // Placed after the try block so that the query is closed after a preview, a failed Build and a
    // caught exception alike.
    Q->Close();
}
