// What the UWV report tests share: a customer database without clients, UWV rows, trajectories
// or invoices; regions 1 and 2 the user's (Jan de Vries, 5, in team 7 of region 1), region 3 not;
// Piet Bakker (11) in the same team; VAT 21 %; 14, 30 and 21 days allowed for the assignment,
// the decision and the adjustment; the report session in ONLY_FULL_GROUP_BY.
#pragma once

#include "core/data/obj_clients.h"
#include "core/procs/com_proc.h"
#include "core/procs/select_regio.h"
#include "core/tests/core_db_fixture.h"
#include "core/tests/report_db_fixture.h"
#include "core/tests/report_session.h"
#include "platform/report/page_model.h"
#include "reports/clients/rep_form.h"

#include <gtest/gtest.h>

class UwvRepTest : public coretest::ReportDbTest {
protected:
    void SetUp() override {
        CoreDbTest::SetUp();
        ORVAT_REQUIRE_SERVICE("mariadb");
        ASSERT_NO_FATAL_FAILURE(StartReports(
            "delete from clienten; delete from uwv; delete from uwvtraject; delete from factuur; delete from factreg; delete from logboek;"
            " delete from teams; delete from medewerkers; delete from regios; delete from groep_regios; delete from rol_rechten;"
            " delete from syslog;"
            "update syspar set BdrNaam = 'Zorggroep Drenthe', `BTW%` = 21, UWVOpdrachtPer = 14, UWVBeschikkingPer = 30, UWVBijstelPer = 21;"
            "insert into regios (Ident, Nr, Regio) values (1, 1, 'Noord'), (2, 2, 'Zuid'), (3, 3, 'West');"
            "insert into groep_regios (Groep_Id, Regio_Id) values (5, 0), (5, 1), (5, 2);"
            "insert into teams (Ident, Naam, Regio_Id, Active) values (7, 'Noordteam', 1, 1);"
            "insert into medewerkers (Ident, Naam, Roepnaam, NaamTV, Team_Id, Rol_Id) values (5, 'Vries', 'Jan', 'de', 7, 3),"
            " (11, 'Bakker', 'Piet', '', 7, 3);"));
    }
    static QString Dump(repform::TFRepForm& form) { return form.QuickRep1().Generate()->TextDump(); }
    // The colours of the text runs that read text, in print order.
    static QList<QColor> ColorsOf(repform::TFRepForm& rep, const QString& text) {
        QList<QColor> out;
        const auto model = rep.QuickRep1().Generate();
        for (const report::Page& p : model->pages)
            for (const report::Primitive& item : p.items)
                if (const auto* t = std::get_if<report::TextRun>(&item); t && t->text == text) out << t->color;
        return out;
    }
};
