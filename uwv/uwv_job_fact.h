// The three invoices of a UWV jobcoaching trajectory (first period, end, strip card): the lines
// priced from the jobcoach-portal registrations, the making and the removal, each in one
// transaction with the registrations' marks and the trajectory's invoice columns. No window.
//
// Each of the three invoices is made or removed in one transaction with its lines, fact_log links,
// the registrations' marks and the trajectory's flag, amount and number. The first-period and end
// invoices charge the portal registrations (Type not 0) of their period still on no invoice, one
// line per tariff, at most the invoice's hours, with a warning for the rest; the strip card's line
// is priced at the tariff of the day its amount uses. The amount stored and told is the invoice's
// own total (TFEditFactuur::GetBedragEx over its lines, in the currency type); another invoice of a
// kind still in the invoice list asks first.
#pragma once

#include "platform/db/currency.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>
#include <stdexcept>

namespace uwvjob {

constexpr int kProduct = 5;

enum class Fact { Eerste = 1, Eind = 2, Strip = 3 };

// The trajectory columns and texts of one invoice.
struct FactDef {
    const char* flag;     // Factuur1
    const char* hours;    // Factuur1Uren
    const char* amount;   // Factuur1Bedrag
    const char* number;   // Factuur1Nr
    const char* period;   // Factuur1Per
    const char* van;      // Fact1VanDate
    const char* tot;      // Fact1TotDate
    const char* order;    // the order number column
    const char* decl;     // the declaration number column; "" none
    const char* code;     // the product code column
    const char* oms;      // the invoice's description
    int category;         // of its notifications
    const char* remove1;  // the first removal question
    const char* remove2;  // + number + ") ?"
    const char* made;     // notification, + client name
    const char* removed;  // notification, + client name
};
const FactDef& Def(Fact f);

// One portal registration of the trajectory, its hours in whole minutes.
struct Reg {
    int Ident = 0;
    QDate Datum;
    qint64 Minutes = 0;
};

// An invoice line as FillFactReg stores it: the quantity in hours (whole minutes / 60), the price
// the tariff as read.
struct Line {
    int Nr = 0;
    QString Oms;
    db::Currency Aantal;
    db::Currency Prijs;
};

// What the registrations of a period give: the lines, what each registration gets, the amount.
struct Split {
    QList<Line> Lines;
    QList<int> Linked;                          // registrations put on the invoice, in order
    QList<std::pair<int, qint64>> NotDeclared;  // a row invoiced in part: its minutes left out
    db::Currency Amount;  // the lines' total as the invoice module prices each line
    // Every registered minute of the period and the minutes the invoice may hold.
    qint64 TotalMinutes = 0;
    qint64 LimitMinutes = 0;
    qint64 OverMinutes() const { return TotalMinutes > LimitMinutes ? TotalMinutes - LimitMinutes : 0; }
};

// The registrations (ordered by date) split into lines of equal tariff, at most LimitMinutes.
Split SplitRegs(const QList<Reg>& regs, const QDate& Van, const QDate& Tot, const QString& LineText, qint64 LimitMinutes,
                const std::function<db::Currency(const QDate&)>& Tariff);

// The day whose tariff prices a strip card: the middle of its period when both ends are set,
// else the order date.
QDate StripTariffDay(const QDate& StripDate, const QDate& Van, const QDate& Tot);

// "dd-mm-yyyy t/m dd-mm-yyyy".
QString PeriodText(const QDate& Van, const QDate& Tot);

// Another workstation made or removed this invoice since the trajectory was read.
class Conflict : public std::runtime_error {
public:
    Conflict() : std::runtime_error("invoice changed elsewhere") {}
};
// The UWV principal of the settings is not an active commissioner.
class NoPrincipal : public std::runtime_error {
public:
    NoPrincipal() : std::runtime_error("no UWV principal") {}
};

// What an invoice is made from: the stored trajectory row plus the client's name.
struct Request {
    Fact Kind = Fact::Eerste;
    int TrajectId = 0;
    QString ClientName;  // surname, prefix, initials
};

struct Result {
    QString Number;
    db::Currency Amount;     // the invoice's total without VAT
    qint64 OverMinutes = 0;  // registered beyond the invoiced hours
};

// Makes the invoice of the stored trajectory row: the invoice, its lines, the links and marks
// of the registrations and the trajectory's flag, amount and number, in one transaction with
// the number taken from the pool. Throws NoPrincipal, Conflict (the flag is already set) or a
// database error; nothing is then written.
Result MakeInvoice(const Request& r);
// The amount a strip-card invoice will ask for the stored row (the question shows it).
db::Currency StripAmount(int TrajectId);

// The Ident of the invoice with that number; 0 for none or an empty number.
int FindInvoice(const QString& FactNum);
// Clears the trajectory's invoice columns and, when DeleteInvoice, deletes the invoice with its
// lines (its number back to the pool) and releases the registrations it marked; one transaction.
// Number is the number the trajectory showed: Conflict when it no longer holds it.
void RemoveInvoice(Fact f, int TrajectId, const QString& Number, bool DeleteInvoice);

// The number of an invoice of this kind kept in the invoice list for the trajectory (taken off
// it with "Nee" to the removal from the list) and not credited; "" for none. Throws when it
// cannot be read.
QString KeptInvoice(Fact f, int TrajectId);

// The invoice numbers the trajectory carries, read under a row lock in the caller's
// transaction (or as they stand without one), else the number of an invoice in the invoice
// list that names the trajectory; "" when none.
QString InvoiceNumberOf(int TrajectId);

}  // namespace uwvjob
