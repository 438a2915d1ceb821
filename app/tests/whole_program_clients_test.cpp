// The whole program, clients: from the start page a client is created in the chosen region, edited
// again from its card, and a second creation is cancelled without leaving a row behind.
#include "app/tests/whole_program_fixture.h"

#include "clients/record/edit_client.h"

#include <QAction>
#include <QPushButton>

namespace {

using namespace wholeprogram;

TFrClienten* Cards() {
    auto* page = FMain ? FMain->findChild<TFrMainPage*>() : nullptr;
    return page ? page->Clienten() : nullptr;
}

// Chooses the region of the region filter, as the region box of the start page does.
void ChooseRegion(int regioId) {
    const auto& regios = FObj_Regio->Regios();
    for (int i = 0; i < regios.size(); ++i)
        if (regios[i].Regio_Id == regioId) FObj_Regio->SetIndex(i);
}

TEST_F(WholeProgramTest, ClientsAreCreatedEditedAndACancelledCreationLeavesNothing) {
    coretest::Databases::Get().customer->Exec(
        "delete from clienten; delete from lastclient; delete from zin; delete from persoonlijkplan;"
        "delete from hoofddoelen; delete from doel; delete from omd_pp;"
        // Adding clients takes the client-lists right.
        "insert into rechten (Ident, Oms) values (11, 'Clientlijsten'); insert into rol_rechten (Rol_Id, Rechten_Id) values (3, 11);");
    ProgramDriver d;
    FirstStart(d);
    d.Do("add a client in Zuid", [] {
        ChooseRegion(2);
        ProgramDriver::Click(*FMain, "BAddClient");
    });
    d.OnWindow("TFEditClient", [](QWidget& w) {
        ProgramDriver::Type(w, "EAchterNaam", "Dijk");
        ProgramDriver::Type(w, "EAchterNaamTV", "van");
        ProgramDriver::Type(w, "ERoepnaam", "Eva");
        ProgramDriver::Type(w, "EBSN", "123456782");
        ProgramDriver::Click(w, "BOK");
    });
    d.Step("the new client heads the cards",
           [] { return Cards() && !Cards()->Cards().isEmpty() && Cards()->Cards().first()->Naam() == "Dijk, van, Eva"; },
           [] {
               // The card's menu opens the editor again.
               auto* edit = Cards()->Cards().first()->findChild<QAction*>("MEditClient");
               if (edit) edit->trigger();
           });
    d.OnWindow("TFEditClient", [&](QWidget& w) {
        if (!w.windowTitle().startsWith("Clientgegevens Eva van Dijk (gecreëerd op "))
            d.Fail("caption: " + w.windowTitle());
        ProgramDriver::Type(w, "EWoonplaats", "Utrecht");
        ProgramDriver::Click(w, "BOK");
    });
    d.Step("back on the start page", [] { return !QApplication::activeModalWidget(); },
           [] {
               ChooseRegion(1);
               ProgramDriver::Click(*FMain, "BAddClient");
           });
    d.OnWindow("TFEditClient", [](QWidget& w) {
        ProgramDriver::Type(w, "EAchterNaam", "Weg");
        ProgramDriver::Click(w, "BNOK");
    });
    d.Step("the cancelled client is gone", [] { return !QApplication::activeModalWidget(); },
           [] { ProgramDriver::Click(*FMain, "BStop"); });
    RunScript(d);
    EXPECT_EQ(Count("clienten"), 1);
    EXPECT_EQ(Count("clienten", "AchterNaam='Dijk' and AchterNaamTV='van' and Roepnaam='Eva' and BSN='123456782' "
                                "and Woonplaats='Utrecht' and Regio_Id=2 and Created=CURDATE()"),
              1);
    EXPECT_EQ(Count("lastclient", "Medw_Id=5"), 1);
}

}  // namespace
