// TFBGProcs: small domain functions shared by the screens and the daily background run.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

namespace db {
class Query;
}

// The kind of a history line.
enum THistType { HisClient = 0, HisMedw = 1 };

// No state: every function that touches the database works on the query it is given, so the
// daily background run can call them with queries on its own connection. One global instance,
// FBGProcs, lives for the whole run; the functions are static so they can be reached either way.
class TFBGProcs {
public:
    // Service (product) codes: names, tables and notification groups.
    static QString ProductToStr(int Product);
    static QString ProdToDBase(int Product);   // table of the service's client rows
    static QString ProdToDBase2(int Product);  // the same, but 4 gives the project table "ppt"
    static int ProdToNG(int Product);
    static int NGToProd(int NoteGroep);
    static int BibToNG(int Bib);
    static int BibToNC(int Bib);
    static QString UWVJob_TrajectToStr(int Traject);

    // Names.
    static QString MakeSpaceString(int nrSpaces, const QString& Str1, const QString& Str2, const QString& Str3);
    // RoepNaam, AchternaamTV and Achternaam of the current row of Q.
    static QString MakeClientName(const db::Query& Q);
    // "AchterNaam, AchterNaamTV, Roepnaam" of the client (no double comma for an empty prefix); "" when
    // Ident <= 0 or the client does not exist.
    static QString GetClName(db::Query& Q, int Ident);

    // One history line, inserted through FData on UpdQuery. Cl_MedwId is the employee who
    // records it (0 for the background run); only the date part of Datum is kept. A failed
    // insert is logged by the data module and gives false.
    static bool Hist_InsItem(db::Query& UpdQuery, int Ident, int Cl_MedwId, THistType HistType,
                             const QDateTime& Datum, const QString& Oms, int Cat, const QString& Opmerking);

    // WMO: whether a support type declares travel or indirect time (true when it is unknown).
    static bool WMO_ReisTijdInDecl(db::Query& Q, int Ident);
    static bool WMO_IndTijdInDecl(db::Query& Q, int Ident);
    // Units: 0 minutes, 1 hours, 2 day part (4 h), 3 day and night (8 h), 4 week (40 h);
    // anything else is taken as is.
    static double WMO_HoursToEh(int Eenheid, double Aantal);
    static double WMO_EhToHours(int Eenheid, double Aantal);
    // Hours booked in weeklogboek against an indication from BDate to EDate inclusive, with
    // indirect and travel time when support type O_Ident declares them. QOpdr and OpdrId are
    // kept for the callers' signature and not used.
    static double WMO_GetUsedBundel(db::Query& Q, db::Query* QOpdr, int ClientId, int IndId, int OpdrId,
                                    int Product, int O_Ident, const QDate& BDate, const QDate& EDate);

    // The status of a client's general trajectories together: 3 when any is active, else 0 when
    // any is in intake, else 4 (also without trajectories).
    static int Alg_GetClStatus(db::Query& Q, int ClientId);
};

extern TFBGProcs* FBGProcs;
