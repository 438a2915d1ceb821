// TFEditFactuur: invoice rows and lines made for other subsystems.
#include "invoicing/edit_factuur.h"

#include "core/data_module.h"

#include <QDate>

TFEditFactuur* FEditFactuur = nullptr;

TFEditFactuur::TFEditFactuur(QObject* parent) : QObject(parent) {}

TFEditFactuur* TFEditFactuur::Instance() {
    if (!FEditFactuur) FEditFactuur = new TFEditFactuur;
    return FEditFactuur;
}

int TFEditFactuur::MakeFactuur(int FactType, int RegioId, int OpdrId, int ClientId, int Product, int TrajectId,
                               const QString& FactNum, const QString& OrderNr, const QString& Oms,
                               const QString& MFact, const QString& MNote, const QString& Naam,
                               const QString& Contact, const QString& ContactEmail, const QString& Adres,
                               const QString& Postcode, const QString& Woonplaats, double BTW) {
    if (!FData) throw FactuurError("no database");
    const QDate today = QDate::currentDate();
    const int failsBefore = FData->FailCount();
    const bool ok = FData->WriteQuery(
        QStringLiteral("insert into factuur (Regio_Id, Opdr_Id, FactType, Client_Id, FactNum, OrderNr, Product, "
                       "Traject_Id, `BTW%`, FactDate, DateVan, DateTot, Omschrijving, MFact, MNote, Naam, Contact, "
                       "ContactEmail, Adres, Postcode, Woonplaats) values (:Regio, :Opdr, :Type, :Client, :Num, "
                       ":Order, :Product, :Traject, :BTW, :Today, :Today, :Today, :Oms, :MFact, :MNote, :Naam, "
                       ":Contact, :Email, :Adres, :Postcode, :Woonplaats)"),
        {{QStringLiteral("Regio"), RegioId},
         {QStringLiteral("Opdr"), OpdrId},
         {QStringLiteral("Type"), FactType},
         {QStringLiteral("Client"), ClientId},
         {QStringLiteral("Num"), FactNum},
         {QStringLiteral("Order"), OrderNr},
         {QStringLiteral("Product"), Product},
         {QStringLiteral("Traject"), TrajectId},
         {QStringLiteral("BTW"), BTW},
         {QStringLiteral("Today"), today},
         {QStringLiteral("Oms"), Oms},
         {QStringLiteral("MFact"), MFact},
         {QStringLiteral("MNote"), MNote},
         {QStringLiteral("Naam"), Naam},
         {QStringLiteral("Contact"), Contact},
         {QStringLiteral("Email"), ContactEmail},
         {QStringLiteral("Adres"), Adres},
         {QStringLiteral("Postcode"), Postcode},
         {QStringLiteral("Woonplaats"), Woonplaats}});
    if (!ok || FData->FailCount() != failsBefore) throw FactuurError("De factuur kon niet opgeslagen worden.");
    const int id = FData->GetLastIdent();
    if (id <= 0) throw FactuurError("De factuur kon niet opgeslagen worden.");
    return id;
}

void TFEditFactuur::FillFactReg(int VlgNr, int FactId, const QString& Oms, double Aantal, double Bedrag) {
    if (!FData) throw FactuurError("no database");
    const int failsBefore = FData->FailCount();
    const bool ok = FData->WriteQuery(
        QStringLiteral("insert into factreg (Fact_Id, VlgNr, Aantal, Prijs, Omschrijving) "
                       "values (:Fact, :Nr, :Aantal, :Prijs, :Oms)"),
        {{QStringLiteral("Fact"), FactId},
         {QStringLiteral("Nr"), VlgNr},
         {QStringLiteral("Aantal"), Aantal},
         {QStringLiteral("Prijs"), Bedrag},
         {QStringLiteral("Oms"), Oms}});
    if (!ok || FData->FailCount() != failsBefore) throw FactuurError("De factuurregel kon niet opgeslagen worden.");
}
