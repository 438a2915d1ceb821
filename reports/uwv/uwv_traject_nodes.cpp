// The launcher nodes of the UWV re-integration reports of this folder, in the group
// "UWV re-integratie", and the chooser items of the trajectory lists.
#include "reports/uwv/uwv_traject_nodes.h"

#include "core/data/enum.h"
#include "core/ui/sel_dates.h"
#include "core/ui/sel_period.h"
#include "reports/launcher/launcher_nodes.h"
#include "reports/launcher/overzichten.h"
#include "reports/uwv/uwv_dienst_rep.h"
#include "reports/uwv/uwv_layout.h"
#include "reports/uwv/uwv_mw_status_rep.h"
#include "reports/uwv/uwv_ohw_rep.h"
#include "reports/uwv/uwv_traject_status_rep.h"
#include "reports/uwv/uwv_trajects_rep.h"

#include <QComboBox>
#include <QDoubleSpinBox>

namespace {

constexpr int kUwvTrajectNodesGroup = 7;  // "UWV re-integratie"

// The trajectory list of launcher tag (and chooser item) 6 to 11.
void UwvTrajectNodesList(int tag, int clFilter, const QDate& van, const QDate& tot) {
    TFUWVTrajectsRep rep;
    switch (tag) {
    case 6: rep.PrintIntake(clFilter); break;
    case 7: rep.PrintInAanvraag(clFilter); break;
    case 8: rep.PrintTrajectBegin(clFilter, van, tot, false); break;
    case 9: rep.PrintTrajectEinde(clFilter, van, tot, false); break;
    case 10: rep.PrintTrajectEinde(clFilter, van, tot, true); break;
    default: rep.PrintTrajectEindeMw(clFilter, van, tot); break;
    }
}

}  // namespace

void RegisterUwvTrajectReportNodes() {
    launcher::Node perMw;
    perMw.Group = kUwvTrajectNodesGroup;
    perMw.Tag = 0;  // "Cliënten per medewerker"
    perMw.Shown = launcher::ClientFilter;
    perMw.Run = [](TFOverzichten& f) { TFUWVMwStatusRep().Print(f.ClFilter()); };
    launcher::RegisterNode(perMw);

    launcher::Node dienst;
    dienst.Group = kUwvTrajectNodesGroup;
    dienst.Tag = 14;  // "Trajecten dienst overzicht"
    dienst.Shown = launcher::ClientFilter | launcher::Maanden;
    dienst.Run = [](TFOverzichten& f) {
        TFUWVDienstRep().Print(f.ClFilter(), f.FrSelMonthVan->VanDate().date(), f.FrSelMonthTot->TotDate().date());
    };
    launcher::RegisterNode(dienst);

    // The overrun reports, tags 1 to 4 in the variants' order.
    for (int variant = 0; variant < 4; ++variant) {
        launcher::Node status;
        status.Group = kUwvTrajectNodesGroup;
        status.Tag = 1 + variant;
        status.Shown = launcher::ClientFilter | launcher::DatumVanTot;
        status.Run = [variant](TFOverzichten& f) {
            TFUWVTrajectStatusRep().Print(variant, f.ClFilter(), f.FrSelDates1->GetBeginDate(), f.FrSelDates1->GetEndDate());
        };
        launcher::RegisterNode(status);
    }

    // The trajectory lists, tags 6 to 11, in the launcher and as the same items of the UWV
    // overview chooser: intake and applied for without a period, then started, ended by order
    // number with the client's name and anonymous, and ended per employee.
    for (int tag = 6; tag <= 11; ++tag) {
        launcher::Node list;
        list.Group = kUwvTrajectNodesGroup;
        list.Tag = tag;
        list.Shown = tag <= 7 ? launcher::ClientFilter : launcher::ClientFilter | launcher::DatumVanTot;
        list.Run = [tag](TFOverzichten& f) {
            UwvTrajectNodesList(tag, f.ClFilter(), f.FrSelDates1->GetBeginDate(), f.FrSelDates1->GetEndDate());
        };
        launcher::RegisterNode(list);
        TFUWVLayout::RegisterItem(tag, [tag](TFUWVLayout& f) { UwvTrajectNodesList(tag, f.ClFilter, f.PeriodVan(), f.PeriodTot()); });
    }

    launcher::Node ohw;
    ohw.Group = kUwvTrajectNodesGroup;
    ohw.Tag = 18;  // "Trajecten onderhanden werk (OHW)"
    ohw.Shown = launcher::ClientFilter | launcher::DatumVanTot | launcher::UWVTraject | launcher::SuccesPerc;
    ohw.Run = [](TFOverzichten& f) {
        TFEnum e;
        const int kind = e.IndexToEnum(EnumTable{LstUWVTraject}, f.cbTraject->currentIndex());
        TFUWVOHWRep2 rep;
        rep.Print(f.ClFilter(), kind, f.FrSelDates1->GetBeginDate(), f.FrSelDates1->GetEndDate(), f.eSuccPerc->value(),
                  f.eVroegPerc->value());
    };
    launcher::RegisterNode(ohw);
}
