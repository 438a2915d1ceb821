// Fixture of the declaration tests: the message-writer fixture (MariaDB, the account's document
// folder on the loopback sshd, a session folder) with empty declaration, invoice and hours tables.
#pragma once

#include "declarations/wmo325_reader.h"
#include "declarations/wmo_gen_decl.h"
#include "invoicing/edit_factuur.h"
#include "messaging/writer/tests/writer_fixture.h"

namespace decltest {

class DeclDbTest : public writertest::WriterDbTest {
protected:
    void SetUp() override {
        WriterDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        CustomerExec("drop trigger if exists factreg_fails; delete from wmoreg; delete from wmo; delete from factreg; "
                     "delete from factuur; delete from factnum_pool; delete from weeklogboek; delete from ondersteuning;");
    }
    void TearDown() override {
        CustomerExec("drop trigger if exists factreg_fails");
        for (QObject** p : {reinterpret_cast<QObject**>(&FWMOBericht_ReadDeclRetour), reinterpret_cast<QObject**>(&FWMO_GenDecl),
                            reinterpret_cast<QObject**>(&FEditFactuur)}) {
            delete *p;
            *p = nullptr;
        }
        WriterDbTest::TearDown();
    }

    static TFObj_WMO& Wmo() {
        if (!FObj_WMO) FObj_WMO = new TFObj_WMO;
        return *FObj_WMO;
    }

    // The declaration with its commissioner, and its lines with the client's name, as the
    // declarations frame opens them.
    void OpenDecl(db::Query& qwmo, db::Query& qreg, int wmoId) {
        qwmo.SetConnection(&FData->DBConnection);
        qreg.SetConnection(&FData->DBConnection);
        ASSERT_TRUE(FData->SetSQL(qwmo, "select w.*, o.Naam, o.Contact, o.eMail as Email, o.Adres, o.PostCode as Postcode, "
                                        "o.Woonplaats, o.GemCode from wmo w left join opdrachtgevers o on o.Ident = w.Opdr_Id "
                                        "where w.Ident = :I", {{"I", wmoId}}));
        ASSERT_TRUE(FData->SetSQL(qreg, "select r.*, concat(r.AchterNaam, ', ', r.Voorletters) as clName from wmoreg r "
                                        "where r.WMO_Id = :I order by r.Ident", {{"I", wmoId}}));
    }
};

}  // namespace decltest
