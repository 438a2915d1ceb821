// TFObj_WMO: the WMO and youth-care rules every subsystem asks (units, volumes, weeks,
// indications, tariffs, budgets, message headers, journal lines and code texts).
//
// Split: obj_wmo_units.cpp (units, volumes, week counts and the allocation check),
// obj_wmo_lookups.cpp (indications, tariffs, budgets and hours), obj_wmo_messages.cpp (message
// documents, iWMO dates and amounts, journal lines, code texts and goal status) and
// obj_wmo_decl.cpp (what was declared and the declaration's invoice; replacing an invoice is one
// transaction). Tables indhistory, wmo_code (the iWMO/iJW 3.2 return codes), bandbreedtes and
// bbtarief. Amounts are db::Currency; an iWMO date that is not a strict "yyyy-MM-dd" gives no date,
// so a reader can refuse the message.
#pragma once

#include "platform/db/currency.h"
#include "platform/xml/xml.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace db {
class Query;
}

// One instance, FObj_WMO, for the whole run; never shown. Look-ups run on its own queries
// (Query, Query2, QClient), bound to the data module's connection on first use, so what they
// leave open is valid until the next call; operations that open a result for the caller take
// the caller's query. Database errors are logged by the data module and give the results for
// "nothing found".
class TFObj_WMO : public QObject {
    Q_OBJECT
public:
    explicit TFObj_WMO(QObject* parent = nullptr);

    // --- Units, volumes and conversions -------------------------------------------------------
    // Units: 0 minutes, 1 hours, 2 dagdeel (4 h), 3 etmaal (8 h), 4 week (40 h), 82 pieces,
    // 83 euros, 84 (not converted). Frequencies: 1 day, 2 week, 3 four weeks, 4 month, 5 year,
    // 6 the whole period.

    static bool IsTijdInd(int Eenheid);
    static double EhToHours(int Eenheid, double Aantal);
    static double HoursToEh(int Eenheid, double Aantal);
    // A tariff per unit as a tariff per hour (the computation of HoursToEh).
    static double EhToHoursTarief(int Eenheid, double Aantal);
    static db::Currency EhToHoursTarief(int Eenheid, db::Currency Tarief);
    static double ConvertEh(int Vaneh, int Naareh, double Aantal);
    static double ConvertPerEh(int Vaneh, int Naareh, double Aantal);
    // The volume over the whole period, in the allocation's own unit.
    static double LooptijdVolume(int Freq, double Volume, const QDate& BDate, const QDate& EDate);
    // The average hours per week.
    static double WeekVolume(int Freq, int Eenheid, double Volume, const QDate& BDate, const QDate& EDate);
    // The hours of one indication row; 0 when it does not exist.
    double UrenVolume(int IndId);
    // Monday-to-Sunday weeks the period touches, at least 1.
    static int NrOfWeeks(const QDate& BDate, const QDate& EDate);
    // Week boundaries (Sunday to Monday) the period crosses, 1 for none.
    static int NrOfZondagen(const QDate& BDate, const QDate& EDate);
    static bool IsToegewezen(int Status);
    // Whether unit, frequency and dates fit together; shows an error for every check that
    // fails, in order.
    bool IsValidToewijzing(int Eenheid, int Frequentie, const QDate& BeginDate, const QDate& EndDate);

    // --- Indication, tariff and budget look-ups -----------------------------------------------

    // Opens Q on the client's indications of the service valid at Datum (not deleted, no budget,
    // not rejected), newest end first, with twStr; positioned on the first allocated one.
    bool GetIndicatie(db::Query& Q, int Client_Id, int Product, const QDate& Datum);
    // Opens QInd on the client's last indication of the service; true when there is one.
    bool GetLastInd(db::Query& QInd, int ClientId, int Product);
    static void SetIndication(db::Query& QInd, const QDate& Datum);
    // 0 or 6: the client's WMO service; -1 when the client has neither.
    int GetActiveProd(int ClientId);
    int GetLastOpdr(int ClientId, int Product);
    int GetIndId(const QString& TNr, int OpdrId);
    int GetO_Ident(int IndId);
    // The eight-week rule for a new allocation; may add a notification, never blocks.
    void CheckMeldBeginInd(const QDate& BeginDate, int Ident, int ClientId, int Product, const QString& Toewijzing);

    // The tariff row of the support product applying at Datum; zeros when there is none.
    void GetTarief(const QDate& Datum, int O_Ident, db::Currency& Tarief, db::Currency& StuksBedrag, int& Eenheid);
    void GetTarief(const QDate& Datum, const QString& ProdCode, db::Currency& Tarief, db::Currency& StuksBedrag,
                   int& Eenheid);
    void GetDeclDag(const QDate& Datum, int O_Ident, int& Dag);
    QString GetProductCode(int UrenBB, int o_Ident, int bb_Ident);
    int GetProduct(int o_Ident);
    bool ReisTijdInDecl(int O_Ident);
    bool IndTijdInDecl(int O_Ident);
    // The volume-weighted average hourly tariff of the running allocations of the service.
    db::Currency GetGemUurtarief(int Product, bool Jeugd, const QDate& Datum);

    // Budget hours of the indications that cover the whole period.
    double GetBudgetUren(int ClId, int Product, const QDate& VanDate, const QDate& TotDate);
    double GetUsedBundel(db::Query& Q, int ClientId, int IndId, int OpdrId, int Product, int O_Ident,
                         const QDate& BDate, const QDate& EDate);
    double GetLogboekUren(int ClientId, int MwId, int Product, const QDate& BDate, const QDate& EDate);
    void GetjeugdReg(int MwId, int ClientId, int Product, QStringList& List);

    // --- Message helpers, journal lines and texts ---------------------------------------------

    static xml::Node GetNode(xml::Node Root, const QStringList& Nodes);
    static bool IsBericht(xml::Node XmlDoc);
    // Shows an error and gives false when the message is of another release of the standard.
    bool CheckBerichtVersie(xml::Node XmlDoc, int versie, int Subversie);
    static QString GetBerichtCode(xml::Node XmlDoc);
    // "yyyy-mm-dd" rearranged by position as "dd-mm-yyyy", unchecked.
    static QString GetDateStr(const QString& DStr);
    // The date of an iWMO date text, read strictly as "yyyy-MM-dd"; nothing when it is no valid
    // date, so a reader can refuse the message whole.
    static std::optional<QDate> WMODateToStr(const QString& DStr);
    QString GetRetourcodeStr(const QString& Code);
    // An amount in euro cents shown in euros, "€ " for debit ("D"), "€ -" otherwise.
    static QString GetBedragStr(const QString& Bedrag, const QString& DB);
    static QString JournaalDate(const QString& Titel, const QDate& Datum);
    static QString JournaalEndLine();
    static QString GetVecozoRol(int RolIndex);
    static QString GetDeclStatus(int Status);
    static QString GetGeslachtStr(int Geslacht);
    QString GetUitzorgReden(int ClientId, int Product, int Index);

    // The select-list expression giving StatusStr of a goal against today / LastEvalDate.
    static QString GetDoelStatusStr();
    static QString GetEvalDoelStatusStr();
    QString GetDoelStatus(int DoelId);
    QString GetEvalDoelStatus(int DoelId);

    // --- Declarations and their invoices (obj_wmo_decl.cpp) -----------------------------------

    // The quantity declared so far for the indication under commissioner OpdrId, in unit
    // Eenheid: error-free lines, a credit line (negative amount) counting negative.
    double Declared(int IndId, int OpdrId, int Eenheid);
    // Whether the indication has an error-free, not credited ordinary line starting in that month.
    bool DeclExist(int IndId, int Month, int Year);
    // Whether the client has an error-free line in a declaration whose period holds Datum.
    bool PeriodIsDeclared(const QDate& Datum, int ClientId);
    // WMOId gets the declaration of line RegId (0 when none); true when it is in history.
    bool DeclIsHistory(int& WMOId, int RegId);
    void SetWMOHistorie(db::Query& QWMO, bool Flag);
    // The invoice of QWMO's declaration from its lines QReg (with clName); QWMO carries the
    // commissioner's Naam, Contact, Email, Adres, Postcode and Woonplaats. MakeFactuur asks
    // before it replaces an invoice (No: 0); MakeNewFact replaces without asking. Replacing is
    // one transaction: a failure keeps the old invoice and gives 0. The invoiced total.
    db::Currency MakeFactuur(db::Query& QWMO, db::Query& QReg);
    db::Currency MakeNewFact(db::Query& QWMO, db::Query& QReg);
    // Deletes the declaration's invoice and clears FactNum and Fact_Id; nothing without a number.
    void DelFactuur(db::Query& QWMO);

    // --- Support products ---------------------------------------------------------------------

private:
    // Binds the working queries to the data module's connection, once.
    void Bind();
    // Makes the invoice of the declaration's lines; throws on a database failure.
    db::Currency GenereerFact(db::Query& QWMO, db::Query& QReg);
    db::Currency ReplaceFact(db::Query& QWMO, db::Query& QReg);

    db::Query* Query;
    db::Query* Query2;
    db::Query* QClient;
    bool needBind_ = true;
};

extern TFObj_WMO* FObj_WMO;
