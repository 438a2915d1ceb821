// Fixture of the declaration tests: the message-writer fixture (MariaDB, the account's document
// folder on the loopback sshd, a session folder) with empty declaration, invoice and hours tables.
#pragma once

#include "declarations/wmo325_reader.h"
#include "declarations/wmo_gen_decl.h"
#include "invoicing/edit_factuur.h"
#include "messaging/writer/tests/writer_fixture.h"

#include <QList>
#include <QString>

#include <optional>

namespace decltest {

// One line of a 325 answer: the client, the line's reference and its retour code (none: a shape
// no schema lets through, for the reader's sake).
struct AnswerLine {
    QString bsn;
    QString ref;
    std::optional<QString> code;
};

// A 325 answer as a municipality sends it, shaped as the schema gives it: each line repeats the
// declared line with its retour codes, then the client's and the answer's own. Amounts in
// cents, negative for credit; OneClientALine puts every line under a Client of its own.
inline QString Answer325(const QString& afzender, const QString& ontvanger, const QString& versie, const QString& code,
                         const QString& declaratie, qint64 ingediend, qint64 toegekend, const QList<AnswerLine>& lines,
                         bool OneClientALine = false) {
    const auto total = [](const char* name, qint64 cents) {
        return QString("<wmo325:%1><iwmo:TotaalBedrag>%2</iwmo:TotaalBedrag><iwmo:DebetCredit>%3</iwmo:DebetCredit>"
                       "</wmo325:%1>")
            .arg(QLatin1String(name)).arg(qAbs(cents)).arg(cents < 0 ? "C" : "D");
    };
    const QString versions = "<iwmo:BasisschemaXsdVersie>1.2.0</iwmo:BasisschemaXsdVersie>"
                             "<iwmo:BerichtXsdVersie>1.2.0</iwmo:BerichtXsdVersie>";
    const auto codes = [](const QString& c) {
        return "<wmo325:RetourCodes><wmo325:RetourCode>" + c + "</wmo325:RetourCode></wmo325:RetourCodes>";
    };
    QString s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                "<wmo325:Bericht xmlns:iwmo=\"http://www.istandaarden.nl/iwmo/3_2/basisschema/schema\" "
                "xmlns:wmo325=\"http://www.istandaarden.nl/iwmo/3_2/wmo325/schema\">\n<wmo325:Header>"
                "<wmo325:BerichtCode>485</wmo325:BerichtCode><wmo325:BerichtVersie>3</wmo325:BerichtVersie>"
                "<wmo325:BerichtSubversie>" + versie + "</wmo325:BerichtSubversie><wmo325:Afzender>" + afzender +
                "</wmo325:Afzender><wmo325:Ontvanger>" + ontvanger + "</wmo325:Ontvanger><wmo325:BerichtIdentificatie>"
                "<iwmo:Identificatie>A-" + declaratie + "</iwmo:Identificatie><iwmo:Dagtekening>2025-04-10</iwmo:Dagtekening>"
                "</wmo325:BerichtIdentificatie><wmo325:XsdVersie>" + versions + "</wmo325:XsdVersie>"
                "<wmo325:DeclaratieIdentificatie><iwmo:Identificatie>" + declaratie +
                "</iwmo:Identificatie><iwmo:Dagtekening>2025-04-02</iwmo:Dagtekening></wmo325:DeclaratieIdentificatie>"
                "<wmo325:XsdVersieDeclaratie>" + versions + "</wmo325:XsdVersieDeclaratie>" + codes(code) +
                "</wmo325:Header>\n<wmo325:DeclaratieAntwoord><wmo325:DeclaratieNummer>7</wmo325:DeclaratieNummer>" +
                total("TotaalIngediendBedrag", ingediend) + total("TotaalToegekendBedrag", toegekend) + "<wmo325:Clienten>";
    const QString clientEnd = "</wmo325:Prestaties>" + codes("0200") + "</wmo325:Client>";
    QString bsn;
    for (const AnswerLine& l : lines) {
        if (bsn != l.bsn || OneClientALine) {
            if (!bsn.isEmpty()) s += clientEnd;
            s += "<wmo325:Client><wmo325:Bsn>" + l.bsn + "</wmo325:Bsn><wmo325:Prestaties>";
            bsn = l.bsn;
        }
        s += "<wmo325:Prestatie><wmo325:ProductReferentie><iwmo:ReferentieNummer>" + l.ref +
             "</iwmo:ReferentieNummer></wmo325:ProductReferentie><wmo325:ToewijzingNummer>100</wmo325:ToewijzingNummer>"
             "<wmo325:ProductCategorie>02</wmo325:ProductCategorie><wmo325:ProductCode>02A01</wmo325:ProductCode>"
             "<wmo325:ProductPeriode><iwmo:Begindatum>2025-03-01</iwmo:Begindatum><iwmo:Einddatum>2025-03-31"
             "</iwmo:Einddatum></wmo325:ProductPeriode><wmo325:GeleverdVolume>4</wmo325:GeleverdVolume>"
             "<wmo325:Eenheid>04</wmo325:Eenheid><wmo325:ProductTarief>5000</wmo325:ProductTarief>"
             "<wmo325:IngediendBedrag><iwmo:Bedrag>20000</iwmo:Bedrag><iwmo:DebetCredit>D</iwmo:DebetCredit>"
             "</wmo325:IngediendBedrag>";
        if (l.code) s += codes(*l.code);
        s += "</wmo325:Prestatie>";
    }
    if (!bsn.isEmpty()) s += clientEnd;
    return s + "</wmo325:Clienten>" + codes("0200") + "</wmo325:DeclaratieAntwoord>\n</wmo325:Bericht>\n";
}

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
