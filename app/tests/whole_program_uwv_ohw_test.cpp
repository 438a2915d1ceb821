// The whole program's UWV reports of the launcher's "UWV re-integratie" group: the work in
// progress ("Trajecten onderhanden werk (OHW)") for the kind, period and percentages chosen in its
// panels, the clients per employee, the service overview over a span of months and the overrun
// of the intake period.
#include "app/tests/whole_program_reports.h"

#include "core/data/enum.h"
#include "core/ui/sel_dates.h"
#include "core/ui/sel_period.h"
#include "platform/report/page_model.h"
#include "platform/report/preview.h"
#include "reports/launcher/overzichten.h"
#include "startup/main_window.h"

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QPushButton>

namespace {

using namespace wholeprogram;

// The trajectory began 60 days ago and ends in 120 days, while the chosen period covers the last
// 30, so the report has to pick up a trajectory that started before the period and still runs. The
// VAT rate is set to 21 because the expected net amounts depend on it. The rows of 9951 are
// deleted before they are inserted, so leftovers of an earlier run neither clash nor count twice.
TEST_F(WholeProgramTest, TheLauncherValuesTheUwvWorkInProgressOfTheChosenKind) {
    // One running trajectory of the user's client; its start invoice is one line of 2 x 302,50.
    coretest::Databases::Get().customer->Exec(
        "delete from clienten where Ident = 9951; delete from uwv where Client_Id = 9951; delete from uwvtraject where Client_Id = 9951;"
        " delete from factreg where Fact_Id = 9951; delete from factuur where Ident = 9951;"
        "update syspar set `BTW%` = 21;"
        "insert into clienten (Ident, Regio_Id, Active, pUWV, AchterNaam, Roepnaam) values (9951, 1, 1, 1, 'Ohwklant', 'Otto');"
        "insert into uwv (Client_Id, Status, Verantw1_Id) values (9951, 3, 5);"
        "insert into uwvtraject (Client_Id, Traject, Beschikking, BeschikkingStart, BeschikkingEind, StartFactBedrag, SuccesFactBedrag,"
        " StartFactNr) values (9951, 0, 1, curdate() - interval 60 day, curdate() + interval 120 day, 1210, 2420, 'OHW-9951');"
        "insert into factuur (Ident, FactNum, FactDate, Product) values (9951, 'OHW-9951', curdate() - interval 50 day, 3);"
        "insert into factreg (Fact_Id, Aantal, Prijs) values (9951, 2, 302.50)");
    ProgramDriver d;
    FirstStart(d);
    const QDate today = QDate::currentDate();
    d.Step("the launcher is offered", [] { return FMain && !FMain->BOverzichten->isHidden(); }, [] { FMain->BOverzichten->click(); });
    d.Step("the launcher shows", [] { return FOverzichten && FOverzichten->isVisible(); }, [&d, today] {
        // The callback fills in the panels that belong to the chosen report. It holds d by
        // reference, so d has to live until RunScript at the end has run the steps.
        RunLauncherNode(d, "UWV re-integratie", "Trajecten onderhanden werk (OHW)", [&d, today] {
            if (!FOverzichten->pUWVTraject->isVisible() || !FOverzichten->pSuccesPerc->isVisible()) d.Fail("kind or percentages not asked");
            TFEnum e;
            // The position in the combo box is looked up from the enum value 0, the Traject of the
            // inserted row, so the choice does not rely on positions and values being equal. The
            // heading "Naar werk" in the preview confirms that the right kind was picked.
            FOverzichten->cbTraject->setCurrentIndex(e.EnumToActIndex(EnumTable{LstUWVTraject}, 0));
            FOverzichten->FrSelDates1->SetDate(today.addDays(-30), today);
            FOverzichten->eSuccPerc->setValue(62.5);
        });
    });
    // The two contract amounts appear without 21% VAT: 1210 / 1.21 = 1.000,00 and 2420 / 1.21 =
    // 2.000,00. The start invoice appears as the plain sum of its line, 2 x 302.50 = 605,00.
    // Numbers are in Dutch notation, with a point for thousands and a comma for decimals.
    ExpectReportPreview(d, {QString("UWV OHW \"Naar werk\""), QString("Ohwklant, Otto"), QString("| Lopend | 1.000,00 | 2.000,00 |"),
                            QString("| 62,5 |"), QString("| 605,00 |"), QString("Aantal trajecten: 1 | Succes percentage: 62,5 %")});
    // The preview is modal and the launcher is not, so having no active modal widget means that
    // the preview has closed and the launcher can be used again.
    d.Step("back in the launcher", [] { return !QApplication::activeModalWidget(); }, [] { FOverzichten->BNOK->click(); });
    StopWhenTheDialogsAreClosed(d);
    RunScript(d);
}

// No period is chosen for this report, so OpdrachtDate can be a fixed date and the expected line a
// literal.
TEST_F(WholeProgramTest, TheLauncherListsTheUwvClientsPerEmployee) {
    coretest::Databases::Get().customer->Exec(
        "delete from clienten where Ident = 9952; delete from uwv where Client_Id = 9952; delete from uwvtraject where Client_Id = 9952;"
        "insert into clienten (Ident, Regio_Id, Active, pUWV, AchterNaam, Roepnaam) values (9952, 1, 1, 1, 'Statusklant', 'Stijn');"
        "insert into uwv (Client_Id, Status, Verantw1_Id) values (9952, 3, 5);"
        "insert into uwvtraject (Client_Id, Traject, Status, OpdrachtDate, BegeleidingsUren, IndicatieTijd) values"
        " (9952, 6, 1, '2026-10-25', 36.75, 7)");
    ProgramDriver d;
    FirstStart(d);
    d.Step("the launcher is offered", [] { return FMain && !FMain->BOverzichten->isHidden(); }, [] { FMain->BOverzichten->click(); });
    d.Step("the launcher shows", [] { return FOverzichten && FOverzichten->isVisible(); },
           [&d] { RunLauncherNode(d, "UWV re-integratie", "Cliënten per medewerker"); });
    // The stored codes come back as words: Status 1 as "Opdracht" and Traject 6 as "Werkbehoud".
    ExpectReportPreview(d, {QString("UWV cliënten status overzicht per medewerkers"),
                            QString("Statusklant, Stijn | Opdracht | Werkbehoud | 25-10-2026 | 36,75 | 7")});
    d.Step("back in the launcher", [] { return !QApplication::activeModalWidget(); }, [] { FOverzichten->BNOK->click(); });
    StopWhenTheDialogsAreClosed(d);
    RunScript(d);
}

// The uwvtraject row gets an Ident of its own, 9953, because the logboek rows refer to it through
// Source_Id. Taking off day - 1 days gives the first of the month: on the 17th that is 16 days.
// The hours are decimal: 47/60 = 0.783333 and 133/60 = 2.216667, together the 3,00 of the report.
TEST_F(WholeProgramTest, TheLauncherShowsTheUwvServiceOverviewOfTheChosenMonths) {
    // A "Werkbedrijf" decision begun this month, with 0:47 and 2:13 booked on it.
    coretest::Databases::Get().customer->Exec(
        "delete from clienten where Ident = 9953; delete from uwv where Client_Id = 9953; delete from uwvtraject where Ident = 9953;"
        " delete from logboek where Client_Id = 9953;"
        "insert into clienten (Ident, Regio_Id, Active, pUWV, AchterNaam, Roepnaam) values (9953, 1, 1, 1, 'Dienstklant', 'Dirk');"
        "insert into uwv (Client_Id, Status, Verantw1_Id) values (9953, 3, 5);"
        "insert into uwvtraject (Ident, Client_Id, Traject, Beschikking, BeschikkingStart, BeschikkingEind, BeschikkingType,"
        " BegeleidingsUren) values (9953, 9953, 6, 1, curdate() - interval (day(curdate()) - 1) day, curdate() + interval 200 day, 1, 36.75);"
        "insert into logboek (Client_Id, Medw_Id, Product, Source_Id, Datum, Uren) values (9953, 5, 3, 9953, curdate(), 0.783333),"
        " (9953, 5, 3, 9953, curdate(), 2.216667)");
    ProgramDriver d;
    FirstStart(d);
    const QDate today = QDate::currentDate();
    d.Step("the launcher is offered", [] { return FMain && !FMain->BOverzichten->isHidden(); }, [] { FMain->BOverzichten->click(); });
    d.Step("the launcher shows", [] { return FOverzichten && FOverzichten->isVisible(); }, [&d, today] {
        RunLauncherNode(d, "UWV re-integratie", "Trajecten dienst overzicht", [&d, today] {
            if (!FOverzichten->pMaanden->isVisible()) d.Fail("the months are not asked");
            // Both ends are the current month, which holds the bookings because they are dated
            // curdate().
            FOverzichten->FrSelMonthVan->SetPeriod(today);
            FOverzichten->FrSelMonthTot->SetPeriod(today);
        });
    });
    // If the window is not a PreviewForm, the dump stays empty and the loop reports the missing
    // texts instead of using a null pointer.
    d.OnWindow("FPreview", [&d, today](QWidget& w) {
        auto* preview = dynamic_cast<report::PreviewForm*>(&w);
        const QString dump = preview ? preview->Model().TextDump() : QString();
        // The expected date is six months after the first of this month, not BeschikkingEind,
        // which lies 200 days ahead: a decision begun on 01-03 gives 01-09. Counting from day 1
        // means that addMonths never has to cut the day back for a shorter month.
        const QDate first(today.year(), today.month(), 1);
        for (const QString& s : {QString("UWV Re-integratie dienst"),
                                 QString("Dienstklant, Dirk | Werkbedrijf | Werkbehoud | 36,75 | 3,00 | ") + first.addMonths(6).toString("dd-MM-yyyy")})
            if (!dump.contains(s)) d.Fail(QString("the report lacks \"%1\":\n").arg(s) + dump);
        // The next step waits until no modal widget is left, so the handler has to close the
        // preview itself.
        ProgramDriver::Click(w, "BClose");
    });
    d.Step("back in the launcher", [] { return !QApplication::activeModalWidget(); }, [] { FOverzichten->BNOK->click(); });
    StopWhenTheDialogsAreClosed(d);
    RunScript(d);
}

// The allowed period is written to syspar before the program starts, so both the overrun and the
// heading "(14 dagen)" follow from this test's own data.
TEST_F(WholeProgramTest, TheLauncherListsTheUwvIntakesThatOverrunTheirPeriod) {
    // An intake 15 days ago, one day over the 14 the settings allow.
    coretest::Databases::Get().customer->Exec(
        "delete from clienten where Ident = 9954; delete from uwv where Client_Id = 9954; delete from uwvtraject where Client_Id = 9954;"
        "update syspar set UWVOpdrachtPer = 14;"
        "insert into clienten (Ident, Regio_Id, Active, pUWV, AchterNaam, Roepnaam) values (9954, 1, 1, 1, 'Intakeklant', 'Ineke');"
        "insert into uwv (Client_Id, Status, Verantw1_Id) values (9954, 3, 5);"
        "insert into uwvtraject (Client_Id, Status, InTake, Opdracht, IntakeDate) values (9954, 0, 1, 0, curdate() - interval 15 day)");
    ProgramDriver d;
    FirstStart(d);
    const QDate today = QDate::currentDate();
    d.Step("the launcher is offered", [] { return FMain && !FMain->BOverzichten->isHidden(); }, [] { FMain->BOverzichten->click(); });
    d.Step("the launcher shows", [] { return FOverzichten && FOverzichten->isVisible(); }, [&d, today] {
        // The period reaches back 30 days so that it takes in the intake of 15 days ago.
        RunLauncherNode(d, "UWV re-integratie", "UWV trajecten kennismaking",
                        [today] { FOverzichten->FrSelDates1->SetDate(today.addDays(-30), today); });
    });
    d.OnWindow("FPreview", [&d, today](QWidget& w) {
        auto* preview = dynamic_cast<report::PreviewForm*>(&w);
        const QString dump = preview ? preview->Model().TextDump() : QString();
        // The last column is the number of days since the intake, 15, and not the single day of
        // overrun. "Jan Vries" is the employee to whom Verantw1_Id 5 links the client.
        for (const QString& s : {QString("UWV traject kennismaking"), QString("(14 dagen)"),
                                 QString("Intakeklant, Ineke | ") + "Jan Vries | " + today.addDays(-15).toString("dd-MM-yyyy") + " | 15"})
            if (!dump.contains(s)) d.Fail(QString("the report lacks \"%1\":\n").arg(s) + dump);
        ProgramDriver::Click(w, "BClose");
    });
    d.Step("back in the launcher", [] { return !QApplication::activeModalWidget(); }, [] { FOverzichten->BNOK->click(); });
    StopWhenTheDialogsAreClosed(d);
    RunScript(d);
}

}  // namespace
