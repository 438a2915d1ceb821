/*
 * Translates service codes into names, tables and notification groups, builds client names, writes
 * history lines and adds up booked hours. The functions keep no state: those that need the
 * database run their statement through FData on a query the caller passes in, which replaces
 * whatever that query held, and then read the answer from the same query. When FData reports a
 * failure they return a fallback: an empty text, 0, status 4, or true for a support type's flag; a
 * failed insert gives false.
 */
#include "core/procs/bg_procs.h"

#include "core/procs/com_proc.h"
#include "core/data/data_module.h"
#include "platform/db/query.h"

TFBGProcs* FBGProcs = nullptr;

// Code 8 has no name and gives an empty text, as does any other code not listed.
QString TFBGProcs::ProductToStr(int Product) {
    switch (Product) {
    case 0: return QStringLiteral("WMO/JW-OZL");
    case 1: return QStringLiteral("Contract");
    case 2: return QStringLiteral("JOB");
    case 3: return QStringLiteral("UWV re-int");
    case 4: return QStringLiteral("Project");
    case 5: return QStringLiteral("UWV job");
    case 6: return QStringLiteral("WMO/JW-OMD");
    case 7: return QStringLiteral("Alg. traject");
    case 9: return QStringLiteral("OZL+OMD");
    case 99: return QStringLiteral("Geen Dienst");
    case 100: return QStringLiteral("Alle Diensten");
    default: return {};
    }
}

// Codes that stand for no single table, such as 9, 99 and 100, give an empty text, so a caller
// must check for that before building SQL with the result.
QString TFBGProcs::ProdToDBase(int Product) {
    switch (Product) {
    case 0: return QStringLiteral("zin");
    case 1: return QStringLiteral("pgb");
    case 2: return QStringLiteral("job");
    case 3: return QStringLiteral("uwv");
    case 4: return QStringLiteral("traject_deeln");
    case 5: return QStringLiteral("uwvjob");
    case 6: return QStringLiteral("omd");
    case 7: return QStringLiteral("alg");
    default: return {};
    }
}

QString TFBGProcs::ProdToDBase2(int Product) {
    return Product == 4 ? QStringLiteral("ppt") : ProdToDBase(Product);
}

// Codes 0 to 6 are the same on both sides; 7 becomes 11 because group 7 is taken by product 9.
// Every other code, such as 8 or 99, lands in group 16.
int TFBGProcs::ProdToNG(int Product) {
    if (Product >= 0 && Product <= 6) return Product;
    if (Product == 7) return 11;
    if (Product == 9) return 7;
    return 16;
}

// Reverses ProdToNG for 0 to 6 and 11 only. Group 7 does not lead back to product 9: it gives 99,
// like every other group.
int TFBGProcs::NGToProd(int NoteGroep) {
    if (NoteGroep >= 0 && NoteGroep <= 6) return NoteGroep;
    if (NoteGroep == 11) return 7;
    return 99;
}

int TFBGProcs::BibToNG(int Bib) { return Bib == 4 ? 12 : 8; }

int TFBGProcs::BibToNC(int Bib) {
    if (Bib == 2) return 6;
    if (Bib == 4) return 5;
    return 8;
}

QString TFBGProcs::UWVJob_TrajectToStr(int Traject) {
    if (Traject == 0) return QStringLiteral("Proefplaatsing");
    if (Traject == 1) return QStringLiteral("Contract");
    return {};
}

QString TFBGProcs::MakeSpaceString(int nrSpaces, const QString& Str1, const QString& Str2, const QString& Str3) {
    return TFCvsComProc::MakeSpaceString(nrSpaces, Str1, Str2, Str3);
}

// Puts the first name in front, where GetClName starts with the surname. It runs no SQL, so Q must
// already stand on a row that has these three columns.
QString TFBGProcs::MakeClientName(const db::Query& Q) {
    return MakeSpaceString(1, Q.FieldByName(QStringLiteral("RoepNaam")).AsString(),
                           Q.FieldByName(QStringLiteral("AchternaamTV")).AsString(),
                           Q.FieldByName(QStringLiteral("Achternaam")).AsString());
}

// An Ident of 0 or less returns before Q is touched, so its open result survives; otherwise it is
// replaced. CONCAT_WS skips a NULL prefix by itself, so the replace matters only for an empty one:
// "A, , B" becomes "A, B".
QString TFBGProcs::GetClName(db::Query& Q, int Ident) {
    if (Ident <= 0) return {};
    // CONCAT_WS keeps an empty prefix as ", , ": fold that to a single comma.
    if (!FData->SetSQL(Q,
                       QStringLiteral("select replace(CONCAT_WS(', ', AchterNaam, AchterNaamTV, Roepnaam), ', ,', ',') as clName "
                                      "from clienten where Ident = :Ident"),
                       {{QStringLiteral("Ident"), Ident}}))
        return {};
    if (Q.Eof()) return {};
    return Q.FieldByName(QStringLiteral("clName")).AsString();
}

bool TFBGProcs::Hist_InsItem(db::Query& UpdQuery, int Ident, int Cl_MedwId, THistType HistType,
                             const QDateTime& Datum, const QString& Oms, int Cat, const QString& Opmerking) {
    // Both statements use the same parameter names, so the one list below serves either table; a
    // renamed parameter must change in both.
    const QString sql =
        HistType == HisMedw
            ? QStringLiteral("insert into medwhistory (Mw_Id, Medw_Id, Datum, Omschrijving, Opmerking, Cat) "
                             "values (:Ident, :Medw_Id, :Datum, :Oms, :Opmerking, :Cat)")
            : QStringLiteral("insert into clienthistory (Client_Id, Medw_Id, Datum, Omschrijving, Opmerking, Cat) "
                             "values (:Ident, :Medw_Id, :Datum, :Oms, :Opmerking, :Cat)");
    return FData->ExecSQL(UpdQuery, sql,
                          {{QStringLiteral("Ident"), Ident},
                           {QStringLiteral("Medw_Id"), Cl_MedwId},
                           {QStringLiteral("Datum"), Datum.date()},
                           {QStringLiteral("Oms"), Oms},
                           {QStringLiteral("Opmerking"), Opmerking},
                           {QStringLiteral("Cat"), Cat}});
}

namespace {

// True when the support type has the flag set, and when there is no such support type.
bool SupportTypeFlag(db::Query& Q, int Ident, const QString& column) {
    // A column name cannot be bound as a parameter, so it is put into the text; the callers here
    // pass fixed names.
    if (!FData->SetSQL(Q, QStringLiteral("select %1 from ondersteuning where Ident = :Ident").arg(column),
                       {{QStringLiteral("Ident"), Ident}}))
        return true;
    if (Q.Eof()) return true;
    return Q.FieldByName(column).AsInteger() == 1;
}

}  // namespace

bool TFBGProcs::WMO_ReisTijdInDecl(db::Query& Q, int Ident) {
    return SupportTypeFlag(Q, Ident, QStringLiteral("ReisTijdDeclareren"));
}

bool TFBGProcs::WMO_IndTijdInDecl(db::Query& Q, int Ident) {
    return SupportTypeFlag(Q, Ident, QStringLiteral("IndirectetijdDecl"));
}

// Unit 1 is hours and falls under default, unchanged. With 6 hours, unit 0 gives 360 and unit 2
// gives 1.5. WMO_EhToHours must keep the opposite factor for each unit.
double TFBGProcs::WMO_HoursToEh(int Eenheid, double Aantal) {
    switch (Eenheid) {
    case 0: return Aantal * 60;
    case 2: return Aantal / 4;
    case 3: return Aantal / 8;
    case 4: return Aantal / 40;
    default: return Aantal;
    }
}

// The inverse of WMO_HoursToEh: 1.5 of unit 2 gives 6 hours again.
double TFBGProcs::WMO_EhToHours(int Eenheid, double Aantal) {
    switch (Eenheid) {
    case 0: return Aantal / 60;
    case 2: return Aantal * 4;
    case 3: return Aantal * 8;
    case 4: return Aantal * 40;
    default: return Aantal;
    }
}

double TFBGProcs::WMO_GetUsedBundel(db::Query& Q, db::Query* QOpdr, int ClientId, int IndId, int OpdrId,
                                    int Product, int O_Ident, const QDate& BDate, const QDate& EDate) {
    Q_UNUSED(QOpdr);
    Q_UNUSED(OpdrId);
    QString expr = QStringLiteral("DirecteUren");
    // Both flag look-ups run on Q itself, so they must be done before the sum is opened on it. An
    // unknown support type counts as set for both, which gives DirecteUren+IndirecteUren+ReisUren.
    if (WMO_IndTijdInDecl(Q, O_Ident)) expr += QStringLiteral("+IndirecteUren");
    if (WMO_ReisTijdInDecl(Q, O_Ident)) expr += QStringLiteral("+ReisUren");
    if (!FData->SetSQL(Q,
                       QStringLiteral("select sum(%1) as Uren from weeklogboek where Client_Id = :ClientId "
                                      "and Product = :Product and Datum >= :BDate and Datum <= :EDate "
                                      "and Ind_Id = :IndId")
                           .arg(expr),
                       {{QStringLiteral("ClientId"), ClientId},
                        {QStringLiteral("Product"), Product},
                        {QStringLiteral("BDate"), BDate},
                        {QStringLiteral("EDate"), EDate},
                        {QStringLiteral("IndId"), IndId}}))
        return 0;
    if (Q.Eof()) return 0;
    const db::Field& uren = Q.FieldByName(QStringLiteral("Uren"));
    // A sum over no rows still returns one row, holding NULL, so the Eof test alone does not catch
    // a client without bookings.
    return uren.IsNull() ? 0 : uren.AsFloat();
}

int TFBGProcs::Alg_GetClStatus(db::Query& Q, int ClientId) {
    if (!FData->SetSQL(Q, QStringLiteral("select Status from algtraject where Client_Id = :ClientId"),
                       {{QStringLiteral("ClientId"), ClientId}}))
        return 4;
    bool intake = false;
    for (Q.First(); !Q.Eof(); Q.Next()) {
        const int status = Q.FieldByName(QStringLiteral("Status")).AsInteger();
        // Status 3 outranks the rest and ends the scan at once. A 0 is only remembered, since a
        // later row may still be 3: rows 0, 4, 3 give 3, while 4, 0 give 0.
        if (status == 3) return 3;
        if (status == 0) intake = true;
    }
    return intake ? 0 : 4;
}
