// Fixture of the declarations tab's tests: one indication in hours with registrations, an
// ordinary line and the credit line that credits it, on MariaDB and the sshd.
#pragma once

#include "core/procs/select_regio.h"
#include "declarations/tests/decl_fixture.h"

namespace declframetest {

using coretest::Count;
using coretest::CustomerValue;

// Indication 100 (hours, client 1, OZL) with support product 4, which counts direct hours only.
// Declaration 200 (commissioner 3, March 2025) with ordinary line 11 of 5 hours; declaration
// 201 with credit line 12, which credits line 11. Registrations 1 and 2 (2 and 3 hours) are
// what line 11 declared, registration 3 (1 hour) an open one of the same month.
inline constexpr char kData[] =
    "insert into ondersteuning (Ident, Product, Beschrijving, ReisTijdDeclareren, IndirecteTijdDecl) values "
    "(4, 0, 'Begeleiding', 0, 0);"
    "insert into indhistory (Ident, Client_Id, ZinPGB, Opdr_Id, O_Ident, Eh, Frequentie, BeginDate, EndDate, Vol) values "
    "(100, 1, 0, 3, 4, 1, 2, '2025-01-01', '2025-12-31', 1);"
    "insert into wmo (Ident, Opdr_Id, Regio_Id, Volwassen, Year, Period, Status, VanDatum, TotDatum) values "
    "(200, 3, 1, 1, 2025, 3, 1, '2025-03-01', '2025-03-31'), (201, 3, 1, 1, 2025, 4, 1, '2025-04-01', '2025-04-30');"
    "insert into wmoreg (Ident, WMO_Id, Client_Id, AchterNaam, Ind_Id, O_Ident, Eenheid, ProdAantal, Tarief, "
    "FactuurBedrag, Crediet, RefNrCredit, BeginDate, EndDate) values "
    "(11, 200, 1, 'Müller', 100, 4, 1, 5, 60, 300, 0, '', '2025-03-01', '2025-03-31'),"
    "(12, 201, 1, 'Müller', 100, 4, 1, 5, -60, -300, 2, '200_11', '2025-03-01', '2025-03-31');"
    "insert into weeklogboek (Ident, Client_Id, Product, Ind_Id, Datum, DirecteUren, Gedeclareerd, Decl_Id, Declared, "
    "ToDeclare) values (1, 1, 0, 100, '2025-03-03', 2, 1, 11, 2, 2), (2, 1, 0, 100, '2025-03-10', 3, 1, 11, 3, 3),"
    "(3, 1, 0, 100, '2025-03-17', 1, 0, 0, 0, 1);";

// The user's group 6 sees regions 1 and 3 and all of them together, not region 2, which holds
// declaration 290 of the current list (with line 19) and 291 of the 2025 history.
inline constexpr char kRegions[] =
    "delete from regios; delete from groep_regios;"
    "insert into regios (Ident, Nr, Regio) values (1, 1, 'Noord'), (2, 2, 'Zuid'), (3, 3, 'Oost');"
    "insert into groep_regios (Groep_Id, Regio_Id) values (6, 0), (6, 1), (6, 3);"
    "insert into wmo (Ident, Opdr_Id, Regio_Id, Volwassen, Year, Period, Status, VanDatum, TotDatum, Historie) values "
    "(290, 3, 2, 1, 2025, 5, 1, '2025-05-01', '2025-05-31', 0), (291, 3, 2, 1, 2025, 2, 2, '2025-02-01', '2025-02-28', 1);"
    "insert into wmoreg (Ident, WMO_Id, Client_Id, AchterNaam, Ind_Id, O_Ident, Eenheid, ProdAantal, Tarief, "
    "FactuurBedrag, Crediet, BeginDate, EndDate) values "
    "(19, 290, 2, 'Zuidema', 0, 4, 1, 1, 60, 60, 0, '2025-05-01', '2025-05-31');";

// Line 11 credited by line 12: its hours were given back when the credit was made.
inline constexpr char kCredited[] = "update wmoreg set Crediet=1 where Ident=11; update weeklogboek set Gedeclareerd=0, Decl_Id=0, Declared=0";

class DeclOpsTest : public decltest::DeclDbTest {
protected:
    void SetUp() override {
        DeclDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        CustomerExec("delete from syslog; drop trigger if exists wmo_del_fails;");
        CustomerExec(kData);
    }
    void TearDown() override {
        CustomerExec("drop trigger if exists wmo_del_fails");
        delete FObj_Regio;
        FObj_Regio = nullptr;
        DeclDbTest::TearDown();
    }
    // The regions of kRegions and the user's region object over them, all the user's regions
    // chosen: the lists must leave region 2 out.
    void LackARegion() {
        CustomerExec(kRegions);
        FUser->UserData.GroepId = 6;
        delete FObj_Regio;
        FObj_Regio = new TFObj_Regio;
        FObj_Regio->Reset();
        FObj_Regio->Init();
    }
    // The line each registration is marked declared by, "1:11 2:11 3:0".
    static QString Marks() {
        return CustomerValue("select group_concat(concat(Ident, ':', if(Gedeclareerd = 1, Decl_Id, 0)) order by Ident "
                             "separator ' ') from weeklogboek");
    }
    static QString Line(int id) {
        return CustomerValue(QString("select concat(Error, '|', coalesce(ErrorMsg, '')) from wmoreg where Ident = %1").arg(id));
    }
    static QString Alert(int wmo) { return CustomerValue(QString("select Alert from wmo where Ident = %1").arg(wmo)); }
};

}  // namespace declframetest
