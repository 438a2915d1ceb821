// The launcher nodes of the client and care reports. The lists that several service groups share
// ("Cliënten (woonplaats)", "Nog te koppelen cliënten" ...) are made by one rule from the group's
// service, so the same caption starts the same report with its own group's product; the project
// group passes all clients (3), which the client filter narrows to what the user may see, whatever
// its hidden combo holds.
#include "reports/clients/client_group_nodes.h"

#include "clients/lists/select_client.h"
#include "core/ui/sel_dates.h"
#include "core/ui/sel_period.h"
#include "core/ui/sel_week.h"
#include "documents/portal/client_portaal_rep.h"
#include "platform/ui/date_edit.h"
#include "platform/ui/tab_pager.h"
#include "reports/clients/alg_reps.h"
#include "reports/clients/client_adres_rep.h"
#include "reports/clients/client_bewaar_rep.h"
#include "reports/clients/client_jeugd_reps.h"
#include "reports/clients/client_koppel_rep.h"
#include "reports/clients/client_noshow_rep.h"
#include "reports/clients/client_reg_no_traject_rep.h"
#include "reports/clients/client_status_rep.h"
#include "reports/clients/client_verjaardag_rep.h"
#include "reports/clients/con_job_ind_rep.h"
#include "reports/clients/eval_jaar_rep.h"
#include "reports/clients/mic_stat_rep.h"
#include "reports/clients/taken_leeg_rep.h"
#include "reports/clients/uitzorg_rep.h"
#include "reports/clients/wmo_ind_rep.h"
#include "reports/clients/wmo_inzet_reps.h"
#include "reports/clients/wmo_log_block_rep.h"
#include "reports/clients/wmo_opdr_rep.h"
#include "reports/employees/kto_rep.h"
#include "reports/employees/planning_rep.h"
#include "reports/employees/tijd_budget_rep.h"
#include "reports/employees/traject_omzet_rep.h"
#include "reports/launcher/launcher_nodes.h"
#include "reports/launcher/overzichten.h"

#include <QComboBox>
#include <QRadioButton>
#include <QSpinBox>

#include <functional>
#include <initializer_list>
#include <utility>

namespace {

// The panels as plain bits, so they combine with the others in a conditional.
constexpr launcher::Panels kClientGroupNodesFilter = launcher::ClientFilter;
constexpr launcher::Panels kClientGroupNodesPeriod = launcher::DatumVanTot;

// A service group: its tag, its product, and where its client filter comes from.
struct ClientGroupNodesGroup {
    // The launcher group the nodes are registered under; it is a separate number from the product,
    // as in group 2 with product 0.
    int group;
    // Passed on to the reports to choose the service; 0 is a real product (OZL), not "none".
    int product;
    bool projects = false;  // the project group: all clients, its client filter hidden
    int ClFilter(const TFOverzichten& f) const { return projects ? 3 : f.ClFilter(); }
    // No panel bits for the project group, so callers can combine the result with other panels
    // without testing for projects.
    launcher::Panels Filter() const { return projects ? 0 : kClientGroupNodesFilter; }
    void Add(int tag, launcher::Panels shown, std::function<void(TFOverzichten&)> run) const;
};

// Called from the run functions, so the period is the one on screen at the click, not the one at
// registration.
QDate ClientGroupNodesVan(const TFOverzichten& f) { return f.FrSelDates1->GetBeginDate(); }
QDate ClientGroupNodesTot(const TFOverzichten& f) { return f.FrSelDates1->GetEndDate(); }

// Passes the node on under this group's number. Tags are handed out by hand, in the lists given to
// ClientGroupNodesShare and in direct calls, so a new node needs a tag that neither uses in its
// group.
void ClientGroupNodesGroup::Add(int tag, launcher::Panels shown, std::function<void(TFOverzichten&)> run) const {
    launcher::RegisterNode(group, tag, shown, std::move(run));
}

// The lists several service groups offer under one caption.
enum class ClientGroupNodesShared { Woonplaats, Koppelen, TakenLeeg, RegNoTraject, TijdBudget, Aanmelding, Uitzorg, Jeugd };

// Registers one node per pair of tag and kind. The tag differs per group while the kind fixes the
// panels and the report, so a change to a shared list here reaches all the groups that offer it.
void ClientGroupNodesShare(const ClientGroupNodesGroup& g, std::initializer_list<std::pair<int, ClientGroupNodesShared>> nodes) {
    for (const auto& [tag, kind] : nodes) {
        // These are the four kinds whose Print takes van and tot. A new kind with a period has to
        // be added here as well as in the switch, or its report would run on dates the user does
        // not see.
        const bool period = kind == ClientGroupNodesShared::RegNoTraject || kind == ClientGroupNodesShared::TijdBudget ||
                            kind == ClientGroupNodesShared::Aanmelding || kind == ClientGroupNodesShared::Uitzorg;
        // Group and kind are captured by value: the node runs long after registration, when the
        // caller's group object and the list are gone.
        g.Add(tag, g.Filter() | (period ? kClientGroupNodesPeriod : 0), [g, kind](TFOverzichten& f) {
            const int cl = g.ClFilter(f);
            // Read for every kind, but the kinds without a period leave them unused.
            const QDate van = ClientGroupNodesVan(f), tot = ClientGroupNodesTot(f);
            switch (kind) {
            // Each report is a temporary that lives until the end of its statement, so Print must
            // be done with the form when it returns.
            case ClientGroupNodesShared::Woonplaats: TFClientPlaatsRep().Print(cl, g.product); break;
            case ClientGroupNodesShared::Koppelen: TFClientKoppelRep().Print_Koppelen(cl, g.product); break;
            case ClientGroupNodesShared::TakenLeeg: TFTakenLeegRep().Print(cl, g.product); break;
            case ClientGroupNodesShared::RegNoTraject: TFClientRegNoTrajectRep().Print(cl, g.product, van, tot); break;
            case ClientGroupNodesShared::TijdBudget: TFTijdBudgetRep().Print(cl, g.product, van, tot); break;
            case ClientGroupNodesShared::Aanmelding: TFClientAanmeldRep().Print(cl, g.product, van, tot); break;
            case ClientGroupNodesShared::Uitzorg: TFUitzorgRep().Print(cl, g.product, van, tot); break;
            case ClientGroupNodesShared::Jeugd: TFClientJeugdRep().Print(cl, g.product); break;
            }
        });
    }
}

// 0 is youth, 1 is adults, and 2 is the answer when neither button is checked, which puts no limit
// on age group.
int ClientGroupNodesJeugdVolw(const TFOverzichten& f) {
    if (f.rbJeugd->isChecked()) return 0;
    if (f.rbVolw->isChecked()) return 1;
    return 2;
}

void ClientGroupNodesClienten() {
    constexpr launcher::Panels cf = kClientGroupNodesFilter, dates = kClientGroupNodesPeriod;
    constexpr int all = 100;  // every service
    // The runs below pass the constant themselves, so the product in g is not read here. Being
    // constexpr, it can be used in the lambdas without a capture.
    const ClientGroupNodesGroup g{1, all};  // "Cliënten"
    g.Add(0, cf, [](TFOverzichten& f) { TFClientAdresRep().Print(f.ClFilter()); });
    g.Add(1, cf | dates, [](TFOverzichten& f) {
        TFClientVerjaardagRep().Print(f.ClFilter(), ClientGroupNodesVan(f), ClientGroupNodesTot(f));
    });
    // Shows the period alone, because this report takes no client filter.
    g.Add(2, dates,
                        [](TFOverzichten& f) { TFMICStatRep().PrintPer(ClientGroupNodesVan(f), ClientGroupNodesTot(f)); });
    // The portal accounts follow the region selection; the filter is shown but not asked.
    g.Add(3, cf, [](TFOverzichten&) { TFClientPortaalRep().Print(); });
    g.Add(4, cf, [](TFOverzichten& f) { TFTakenLeegRep().Print(f.ClFilter(), all); });
    g.Add(5, cf | dates, [](TFOverzichten& f) {
        TFClientRegNoTrajectRep().Print(f.ClFilter(), all, ClientGroupNodesVan(f), ClientGroupNodesTot(f));
    });
    // The term of years is the sole input. TFClientBewaarRep raises a negative number to 0 and
    // counts back from today, so no period is needed.
    g.Add(6, launcher::BewaarTermijn, [](TFOverzichten& f) { TFClientBewaarRep().Print(f.eJaren->value()); });
}

// The OZL and OMD groups: the same nodes, differing in the product (0 or 6).
void ClientGroupNodesCare(const ClientGroupNodesGroup& g) {
    constexpr launcher::Panels cf = kClientGroupNodesFilter, dates = kClientGroupNodesPeriod;
    // The lambdas capture this copy and not g, which refers to a temporary of
    // RegisterClientGroupNodes that no longer exists when a node is clicked.
    const int p = g.product;
    using S = ClientGroupNodesShared;
    // Together with the nodes below, these tags fill 0 to 21 without a gap or a double; a further
    // node starts at 22.
    ClientGroupNodesShare(g, {{1, S::TijdBudget}, {5, S::Aanmelding}, {10, S::Uitzorg}, {11, S::Woonplaats}, {12, S::Jeugd},
                              {17, S::Koppelen}, {18, S::TakenLeeg}, {19, S::RegNoTraject}});

    // The indications: the period shows by the status filter chosen at the click (the entries 8 to
    // 10 look at today, not at a period); the report always gets the dates.
    launcher::Node ind;
    // Filled in by hand because Add takes a fixed set of panels, while this node works them out
    // from the window each time.
    ind.Group = g.group;
    ind.Tag = 0;
    ind.ShownAt = [](const TFOverzichten& f) {
        const int filter = f.cbFilter->currentIndex();
        // Entries 0 to 7 and 11 show the period. So does -1, the index of a combo without a
        // selection, since it is below 8.
        const bool period = filter < 8 || filter == 11;
        return launcher::Panels(cf | launcher::Indicatie | launcher::JeugdVolw | (period ? dates : 0));
    };
    // The index goes to the report as it stands, so the order of the combo's entries and the
    // report's numbering must change together.
    ind.Run = [p](TFOverzichten& f) {
        TFWMOIndRep().Print(f.ClFilter(), ClientGroupNodesJeugdVolw(f), f.cbFilter->currentIndex(), p, ClientGroupNodesVan(f),
                            ClientGroupNodesTot(f));
    };
    launcher::RegisterNode(std::move(ind));

    // Per week or per month; the window opens it on the week.
    g.Add(2, cf | launcher::Periodes, [p](TFOverzichten& f) {
        QWidget* tab = f.PCPeriodes->CurrentPage();
        // The open page decides which selector is read, and with it the number, year, period type
        // and dates. With any other page open, neither branch runs and no report starts.
        if (tab == f.TSWeek)
            TFWMOBudgetInzetRep().Print(f.ClFilter(), p, f.PerWeek->Week(), f.PerWeek->Year(), TPerType::Week, f.PerWeek->VanDate(),
                                        f.PerWeek->TotDate());
        else if (tab == f.TSMaand)
            TFWMOBudgetInzetRep().Print(f.ClFilter(), p, f.PerMaand->Month(), f.PerMaand->Year(), TPerType::Maand, f.PerMaand->VanDate(),
                                        f.PerMaand->TotDate());
    });
    // The month selector supplies the first and last date itself; the general period panel plays
    // no part in this node.
    g.Add(3, cf | launcher::Maand, [p](TFOverzichten& f) {
        TFWMOWeekInzetRep().Print(f.ClFilter(), p, f.FrSelMonth1->VanDate(), f.FrSelMonth1->TotDate());
    });
    // The same report class as node 0, but for a whole year, so it gets a year in place of the
    // status filter and dates.
    g.Add(4, cf | launcher::JeugdVolw | launcher::Jaar, [p](TFOverzichten& f) {
        TFWMOIndRep().PrintYear(f.ClFilter(), ClientGroupNodesJeugdVolw(f), p, f.Year3());
    });
    // Nodes 6, 7 and 8 are three lists of one report class with the same arguments; the method
    // called makes the difference.
    g.Add(6, cf, [p](TFOverzichten& f) { TFClientStatusRep().Print_wl(f.ClFilter(), p); });
    g.Add(7, cf, [p](TFOverzichten& f) { TFClientStatusRep().Print_it(f.ClFilter(), p); });
    g.Add(8, cf, [p](TFOverzichten& f) { TFClientStatusRep().Print_ia(f.ClFilter(), p); });
    g.Add(9, cf | dates, [p](TFOverzichten& f) {
        TFAfgewezenRep().Print(f.ClFilter(), p, ClientGroupNodesVan(f), ClientGroupNodesTot(f));
    });
    g.Add(13, cf | launcher::Jaar, [p](TFOverzichten& f) { TFEvalJaarRep().Print(f.ClFilter(), p, f.Year3()); });
    // One client of the OZL or OMD service; a cancelled pick starts nothing. The filter is the
    // hidden combo's first entry, as the click left it.
    g.Add(14, dates, [p](TFOverzichten& f) {
        // The selection window is made at first use and kept in the global pointer, so later
        // clicks reuse it.
        if (!FSelectClient) FSelectClient = new TFSelectClient;
        const int client = FSelectClient->SelectOnly(9);
        // An answer of 0 or less means no client was chosen. It must not reach Print, where 0
        // stands for all clients, as node 15 uses it.
        if (client > 0) TFClientNoShowRep().Print(f.ClFilter(), client, p, ClientGroupNodesVan(f), ClientGroupNodesTot(f));
    });
    // The same no-show report as node 14, with 0 in the place of the client, so the visible client
    // filter sets the selection.
    g.Add(15, cf | dates, [p](TFOverzichten& f) {
        TFClientNoShowRep().Print(f.ClFilter(), 0, p, ClientGroupNodesVan(f), ClientGroupNodesTot(f));
    });
    g.Add(16, cf | dates,
                        [p](TFOverzichten& f) { TFWMOLogBlockRep().Print(p, ClientGroupNodesVan(f), ClientGroupNodesTot(f)); });
    // This node and node 21 pass no product, so they give the same result from the OZL group as
    // from the OMD group for equal filter and dates.
    g.Add(20, cf | dates, [](TFOverzichten& f) {
        TFWMOOpdrRep().PrintLeeftijd(f.ClFilter(), ClientGroupNodesVan(f), ClientGroupNodesTot(f));
    });
    g.Add(21, cf | dates, [](TFOverzichten& f) {
        TFWMOOpdrRep().PrintOndersteuning(f.ClFilter(), ClientGroupNodesVan(f), ClientGroupNodesTot(f));
    });
}

void ClientGroupNodesCon() {
    constexpr launcher::Panels cf = kClientGroupNodesFilter, dates = kClientGroupNodesPeriod;
    // Product 1 is written out again in the calls below that need it, so a change here has to be
    // made there too.
    const ClientGroupNodesGroup g{5, 1};  // "Zorg contracten (Con)"
    using S = ClientGroupNodesShared;
    // The shared lists and the nodes below fill tags 0 to 13; a further node starts at 14.
    ClientGroupNodesShare(g, {{3, S::TijdBudget}, {5, S::Aanmelding}, {6, S::Uitzorg}, {7, S::Woonplaats}, {8, S::Jeugd},
                              {11, S::Koppelen}, {12, S::TakenLeeg}, {13, S::RegNoTraject}});
    // Looks at one date, so it shows the single date field and not the period.
    g.Add(0, cf | launcher::Datum, [](TFOverzichten& f) { TFConJobIndRep().Print(f.ClFilter(), 1, f.EDatum->date()); });
    // Nodes 1 and 2 take no date from the window, which is why the filter is their only panel.
    g.Add(1, cf, [](TFOverzichten& f) { TFConJobIndRep().PrintAflopend(f.ClFilter(), 1); });
    g.Add(2, cf, [](TFOverzichten& f) { TFConJobIndRep().PrintHerindicatie(f.ClFilter(), 1); });
    g.Add(4, cf | launcher::Jaar, [](TFOverzichten& f) { TFConJobIndRep().PrintYear(f.ClFilter(), 1, f.Year3()); });
    // PrintCon carries the service in its name, so no product is passed; PrintAlg does the same
    // for the general trajectories.
    g.Add(9, cf | dates, [](TFOverzichten& f) {
        TFTrajectOmzetRep().PrintCon(f.ClFilter(), ClientGroupNodesVan(f), ClientGroupNodesTot(f));
    });
    g.Add(10, cf | dates, [](TFOverzichten& f) {
        TFConTegoedRep().Print(f.ClFilter(), 1, ClientGroupNodesVan(f), ClientGroupNodesTot(f));
    });
}

void ClientGroupNodesAlg() {
    constexpr launcher::Panels cf = kClientGroupNodesFilter, dates = kClientGroupNodesPeriod;
    // Product 7 is also the number under which TFClientBewaarRep lists the rows of algtraject. It
    // is repeated as a literal in nodes 2 and 7 below.
    const ClientGroupNodesGroup g{6, 7};  // "Algemeen traject"
    using S = ClientGroupNodesShared;
    // The shared lists for intake, Uitzorg and youth are not offered in this group. With the nodes
    // below, tags 0 to 10 are taken.
    ClientGroupNodesShare(g, {{0, S::TijdBudget}, {1, S::Woonplaats}, {6, S::Koppelen}, {8, S::TakenLeeg}, {9, S::RegNoTraject}});
    g.Add(2, cf | dates, [](TFOverzichten& f) {
        TFPlanningRep().Print(f.ClFilter(), 7, ClientGroupNodesVan(f), ClientGroupNodesTot(f));
    });
    g.Add(3, cf | dates, [](TFOverzichten& f) {
        TFAlgFactuurRep().Print(f.ClFilter(), ClientGroupNodesVan(f), ClientGroupNodesTot(f));
    });
    g.Add(4, cf | dates, [](TFOverzichten& f) {
        TFTrajectOmzetRep().PrintAlg(f.ClFilter(), ClientGroupNodesVan(f), ClientGroupNodesTot(f));
    });
    g.Add(5, cf | dates, [](TFOverzichten& f) {
        TFAlgOHWRep().Print(f.ClFilter(), ClientGroupNodesVan(f), ClientGroupNodesTot(f));
    });
    // The choice for the explanation is read at the click: true when the yes button is checked,
    // false in all other cases.
    g.Add(7, cf | dates | launcher::Toelichting, [](TFOverzichten& f) {
        TFKTORep().Print(f.ClFilter(), 7, f.rbToelichtingJa->isChecked(), ClientGroupNodesVan(f), ClientGroupNodesTot(f));
    });
    // No client filter is shown, because the report takes the period alone.
    g.Add(10, dates,
                        [](TFOverzichten& f) { TFTrajectOpdrRep().Print(ClientGroupNodesVan(f), ClientGroupNodesTot(f)); });
}

}  // namespace

// Fills the launcher and runs no report. The pairs in braces are group number and product, in that
// order; swapping them would still compile, but put the nodes under another group with another
// service.
void RegisterClientGroupNodes() {
    ClientGroupNodesClienten();
    ClientGroupNodesCare({2, 0});  // OZL
    ClientGroupNodesCare({3, 6});  // OMD
    ClientGroupNodesCon();
    ClientGroupNodesAlg();
    using S = ClientGroupNodesShared;
    // The UWV, job-coaching and project groups' shared lists (their other nodes are their folders').
    ClientGroupNodesShare({7, 3}, {{16, S::Woonplaats}, {20, S::Koppelen}, {22, S::TakenLeeg}, {23, S::RegNoTraject}});
    // Tags 0, 1, 3 and 5 are left free here, as in the group above many are, for nodes registered
    // elsewhere; check those before adding a tag.
    ClientGroupNodesShare({8, 5}, {{2, S::Woonplaats}, {4, S::Koppelen}, {6, S::TakenLeeg}, {7, S::RegNoTraject}});
    // The third value marks the project group. Its node 1 therefore shows just the period and node
    // 2 no panel at all, and both pass 3 as the client filter.
    ClientGroupNodesShare({9, 4, true}, {{1, S::TijdBudget}, {2, S::Woonplaats}, {5, S::Koppelen}, {6, S::TakenLeeg}});
}
