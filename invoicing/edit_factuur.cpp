// TFEditFactuur: invoice rows and lines made for other subsystems.
#include "invoicing/edit_factuur.h"

#include "core/procs/com_proc.h"
#include "core/data/data_module.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/db/query.h"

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

namespace {

void EditFactuurWrite(const QString& sql, const db::Params& params, const char* what) {
    const int failsBefore = FData->FailCount();
    if (!FData->WriteQuery(sql, params) || FData->FailCount() != failsBefore) throw FactuurError(what);
}

}  // namespace

void TFEditFactuur::DelFact(int FactId) {
    if (!FData) throw FactuurError("no database");
    const db::Params id{{QStringLiteral("Id"), FactId}};
    EditFactuurWrite(QStringLiteral("delete from factreg where Fact_Id = :Id"), id, "De factuurregels konden niet verwijderd worden.");
    db::Query q(&FData->DBConnection);
    const int failsBefore = FData->FailCount();
    if (!FData->SetSQL(q, QStringLiteral("select FactNum from factuur where Ident = :Id"), id) ||
        FData->FailCount() != failsBefore)
        throw FactuurError("De factuur kon niet gelezen worden.");
    if (!q.IsEmpty()) ReturnFactNum(q.FieldByName(QStringLiteral("FactNum")).AsString());
    EditFactuurWrite(QStringLiteral("delete from factuur where Ident = :Id"), id, "De factuur kon niet verwijderd worden.");
}

QString TFEditFactuur::FactNumBase(const QString& FactNum) {
    QString base = FactNum.trimmed();
    if (base.startsWith(u'C')) base.remove(0, 1);
    const int slash = base.indexOf(u'/');
    if (slash >= 0) base.truncate(slash);
    return base;
}

void TFEditFactuur::ReturnFactNum(const QString& FactNum) {
    if (!FData) throw FactuurError("no database");
    const QString base = FactNumBase(FactNum);
    if (base.isEmpty()) return;
    EditFactuurWrite(QStringLiteral("insert into factnum_pool (FactNum) values (:Num)"), {{QStringLiteral("Num"), base}},
          "Het factuurnummer kon niet teruggezet worden.");
}

void TFEditFactuur::UnmarkLog(int FactId, int Product, const QString& FactNum) {
    Q_UNUSED(FactNum);
    if (!FData) throw FactuurError("no database");
    switch (Product) {
    case 1: case 2: case 4: case 5: case 7:
        EditFactuurWrite(QStringLiteral("update logboek set Gedeclareerd = 0, NotDeclared = 0 where Ident in "
                             "(select Log_Id from fact_log where Fact_Id = :Id)"),
              {{QStringLiteral("Id"), FactId}}, "De uren konden niet vrijgegeven worden.");
        break;
    default:
        break;  // the declarations release their own lines; UWV and hand-made invoices mark nothing
    }
}

double TFEditFactuur::GetBedragEx(db::Dataset& QFactReg) {
    if (!QFactReg.Active()) return 0;
    const int recNo = QFactReg.RecNo();
    QFactReg.DisableControls();
    double sum = 0;
    for (QFactReg.First(); !QFactReg.Eof(); QFactReg.Next())
        sum += TFCvsComProc::RoundDec(QFactReg.FieldByName(QStringLiteral("Prijs")).AsFloat(), 2) *
               QFactReg.FieldByName(QStringLiteral("Aantal")).AsFloat();
    QFactReg.SetRecNo(recNo);
    QFactReg.EnableControls();
    return TFCvsComProc::RoundDec(sum, 2);
}
