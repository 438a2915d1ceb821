// TFCvsComProc: the common-procedures service, reached from every subsystem as FCvsComProc.
//
// The common procedures, split over com_proc_*.cpp by group (access, documents, look-ups, system,
// text, version; the updater builds com_proc_version.cpp into itself).
#pragma once

#include "platform/db/currency.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTime>

#include <stdexcept>

class QIODevice;
class QImage;
class QLabel;
class QPoint;
class QScrollArea;
class QSize;
class QTimer;
class QWidget;

namespace db {
class Dataset;
class Query;
}
namespace report {
class Document;
}
namespace ui {
class DBGrid;
class TabPager;
}

// Raised by the operations that let file and archive errors reach the caller (MakeMessFile,
// ZipStr, UnZipStream, UnZipFile).
class ComProcError : public std::runtime_error {
public:
    explicit ComProcError(const QString& m) : std::runtime_error(m.toStdString()) {}
    QString Message() const { return QString::fromStdString(what()); }
};

// One instance, created by the program block (tests make their own). Each group of operations
// has its own section below and its own com_proc_<group>.cpp; add a group as a new section
// and a new file. Operations that keep no state are static, so they can be called as
// TFCvsComProc::X as well as through FCvsComProc, from the main thread and from the daily
// background run alike. Members a later group needs get default member initializers, so the
// inline constructor stays as it is.
class TFCvsComProc : public QObject {
    Q_OBJECT
public:
    explicit TFCvsComProc(QObject* parent = nullptr) : QObject(parent) {}

    // ---- Text, numbers, dates and periods (com_proc_text.cpp) ----

    // Text cleaning and quoting.
    static QString StripNonAscii(const QString& text);  // keeps 32..127, CR and LF
    static QString GetGuid();                            // 36 lower-case characters, no braces
    static QString GetTimeStamp();                       // "hhmmsszzz", now
    static int GetStrParam(const QString& PStr, int n);  // n-th "_" field as integer, 0 if none
    static QString GetDagKort(int day);                  // 1 Monday .. 7 Sunday: "Ma".."Zo", else "--"
    static QString GetDag(int day);                      // "Maandag".."Zondag", else "Onbekend"
    static QString StatusToStr(int Status);              // product status text, "" when unknown
    static QString StrToPath(const QString& text);
    static QString CleanUpFilename(const QString& text);
    static QString StrCleanUp(const QString& text);
    static QString MakeSQLStr(const QString& Str);       // content of an SQL string literal
    static QString CleanUp_SQLFilter(const QString& Str);
    static QString ReplaceQuote(const QString& Str);
    static QString ReplaceSemiColomn(const QString& Str);
    static bool StrNotEmpty(const QString& Str);         // anything but blanks
    static QString MakeSepString(const QString& Sep, const QString& Str1, const QString& Str2,
                                 const QString& Str3);
    static QString MakeSpaceString(int nrSpaces, const QString& Str1, const QString& Str2, const QString& Str3);
    static int GetListIndex(const QList<int>& list, int value);  // -1 when absent

    // Numbers and money. Amounts are db::Currency and round exactly, ties to even. The double
    // overloads are for hours and quantities: they round the decimal number the double stands
    // for (its shortest decimal form), so 0.145 rounds as the amount 0.145 does, to 0.14.
    static db::Currency RoundDec(db::Currency value, int decimals);
    static db::Currency RoundEuro(db::Currency value);
    static db::Currency TruncEuro(db::Currency value);
    static double RoundDec(double value, int decimals);
    static double RoundEuro(double value);
    static double TruncEuro(double value);
    static double RoundMin(double Uren);  // decimal hours rounded to whole minutes
    // VAT: Bedrag x BTWPerc / 100, exact, rounded once to cents, halves away from zero.
    static db::Currency CalcBTW(db::Currency Bedrag, db::Currency BTWPerc);
    // Whole minutes at a rate per unit of UnitMinutes minutes (an hour; a day part of four
    // hours is 240): Rate x Minutes / UnitMinutes, exact, rounded once to cents (ties to even).
    // Every amount made of registered minutes comes from here: invoice lines, declarations,
    // the reports that show what will be invoiced.
    static db::Currency MinutesAmount(qint64 Minutes, db::Currency Rate, qint64 UnitMinutes = 60);
    // Bedrag / (BTWPerc / 100 + 1), exact up to the four decimals an amount holds (ties to even).
    static db::Currency CalcExclBtw(db::Currency Bedrag, db::Currency BTWPerc);
    static QString DBFloatToStr(double value);        // "1234.5000000000": ten decimals, point
    static QString DBFloatToStr(db::Currency value);  // the same, exact
    static bool BSNCheck(const QString& text);        // eleven test; all zeros is not a number
    static bool BankRek(const QString& Banknummer, int length);
    // An IBAN: country letters, two check digits and up to 30 letters and digits (blanks between
    // groups allowed), the check digits right (mod 97 gives 1); a Dutch one 18 characters long.
    static bool IbanCheck(const QString& text);

    // Dates, times and hours. Today is the current date without time.
    static QString FormatDbDate(const QDate& date);  // "'yyyy-mm-dd'"
    static QString FormatDbDate(const QDateTime& date);
    static QString FormatDbDateTime(const QDateTime& dateTime);  // "'yyyy-mm-dd hh:mm:ss'"
    static QString FormatDbTime(const QTime& time);              // "'hh:mm'"
    // Halfway, on the wall clock (no daylight-saving jump in between).
    static QDateTime MidDate(const QDateTime& BDate, const QDateTime& EDate);
    static QDateTime MidDate(const QDate& BDate, const QDate& EDate);
    static int YearOfWeek(const QDate& date);  // the year of the week's Thursday
    static int WorkDaysBetween(const QDate& StartDate, const QDate& EndDate);  // Mondays to Fridays, inclusive
    static int IsActual(const QDate& VanDate, const QDate& TotDate);  // 1 current, 2 future, 0 past
    static QString HrsToStr(double hours);                            // 1.5 -> "01:30", -0.25 -> "-00:15"
    static QString DBHrsToTime(const QString& F);                     // SQL expression: F as h:mm
    // Four-week periods: period p covers ISO weeks 4p-3 to 4p; ISO week 53 is period 14.
    static int GetPeriod(const QDate& date);
    static int GetYearofPeriod(const QDate& date);  // the week year the period belongs to
    // Period 14 is ISO week 53 of the year; a year without that week gives the empty range
    // that starts the Monday after its last week and ends the Sunday before. In 2020 period 13
    // ends on 31-12-2020 and period 14 holds the rest of week 53. Periods outside 1 to 14 give
    // a null date.
    static QDate PeriodBeginDate(int year, int Period);
    static QDate PeriodEndDate(int year, int Period);

    // Text files, streams and packing. "ANSI" text files are Windows-1252; a text that starts
    // with an XML declaration is written in the encoding the declaration names (UTF-8 when it
    // names none), so an XML reader gets what the declaration promises.
    static QByteArray ToAnsi(const QString& text);      // Windows-1252, "?" for what it lacks
    static QString FromAnsi(const QByteArray& bytes);   // Windows-1252
    static QByteArray EncodeTextFile(const QString& text);
    static void MakeFile(const QString& FileName, const QString& text);      // text + CR LF; errors ignored
    static void MakeMessFile(const QString& FileName, const QString& text);  // creates the folder; throws
    static QString ReadFile(const QString& FileName);  // each line + CR LF; "" when missing
    static QString GetFile(const QString& FileName);   // BOM, else UTF-8 when valid, else ANSI
    static QString StreamToStr(QIODevice& Stream);     // from position 0, one character per byte
    static void StrToStream(const QString& Str, QIODevice& Stream);  // the low byte of each character
    // Base64 (no line breaks) of a ZIP holding one Deflate entry "<new guid>.txt" with the text
    // as MakeFile writes it. The temporary files live in LocalWorkFolder(). Throws ComProcError.
    static QString ZipStr(const QString& Str);
    // Limits of what unpacking accepts from a peer.
    static constexpr qint64 MaxUnzipEntryBytes = 50LL * 1024 * 1024;
    static constexpr int MaxUnzipFileEntries = 1000;
    // The first entry of the ZIP in the stream, one character per byte. Refuses (ComProcError)
    // what is no ZIP, an empty archive, more than maxEntries entries and an entry larger than
    // maxEntryBytes (checked while inflating, not only by the stated size).
    static QString UnZipStream(QIODevice& Stream, qint64 maxEntryBytes = MaxUnzipEntryBytes, int maxEntries = 1);
    // Every entry into Dir (created when missing); returns Dir. Refuses entries that would land
    // outside Dir, besides the limits above. Throws ComProcError.
    static QString UnZipFile(const QString& ZipFileName, const QString& Dir,
                             qint64 maxEntryBytes = MaxUnzipEntryBytes, int maxEntries = MaxUnzipFileEntries);
    // The folder of this run's local copies and temporary files. Documents sets it when it
    // creates the session's working folder; until then it is the system's temporary folder.
    static void SetLocalWorkFolder(const QString& dir);
    static QString LocalWorkFolder();

    // ---- Program version, machine identity, window and grid utilities (com_proc_sys.cpp) ----

    // This program's own version numbers (core/data/app_info.h); "major.minor.release".
    static QString GetProgVersionStr();
    static int GetProgMajorNr();
    static int GetProgMinorNr();
    static int GetProgReleaseNr();
    static int GetProgBuildNr();  // always 0: builds are not numbered
    // The workstation's identifier (the system's machine id, else GetCpuId), the same on every call.
    static QString GetHardwareId();
    static QString GetCpuId();  // processor feature flags, unsigned decimal
    // The arguments from index on, each as "\"arg\" ", up to the first empty one.
    static QString ReadParamStr(int index);
    static QString ReadParamStr(const QStringList& args, int index);

    // Top-left position that centres a Width x Height window on the primary screen; false
    // (X and Y untouched) when the screen is narrower or lower than the window.
    static bool SetToCenter(int Width, int Height, int& X, int& Y);
    static bool SetToCenter(const QSize& screen, int Width, int Height, int& X, int& Y);
    static int SecondsIdle();  // since the last keyboard or mouse input
    // Around the idle lock: hides every other visible top-level window and marks it (report
    // previews are closed and freed instead); ShowForms shows the marked ones again.
    static void HideForms(const QString& MainFormName);
    static void ShowForms(const QString& MainFormName);
    static void SetWindowsMin(bool Minimize, const QString& MainFormName);
    static bool IsHiddenByHideForms(const QWidget* form);
    // Pages without tabs: the tab strip gets width and height 0. Errors are logged.
    static void ClearTabText(ui::TabPager* TabPager);
    // The hint of the tab under (X, Y), in tab-strip coordinates, becomes the pager's tooltip.
    static void SetTabHint(ui::TabPager* TabPager, int X, int Y);
    // Wheel over a scroll box (MousePos global): scrolls the system's wheel lines, one step each,
    // up for a positive delta. False, and no scrolling, when the mouse is not over the box.
    static bool VertScrollBox(QScrollArea* ScrollBox, const QPoint& MousePos, int WheelDelta);

    // Grid columns by field name (exact, case-sensitive); -1 when there is none.
    static int GetColumnIndex(const ui::DBGrid& Columns, const QString& FieldName);
    static void SetColVisible(ui::DBGrid& Columns, const QString& FieldName, bool Visible);
    // Shift-click range: with more than one row selected, the selection becomes the continuous
    // range from the current row to the far end of the earlier selection. Errors are logged.
    static void SelectGridRange(ui::DBGrid& DBGrid);

    // The first row whose field contains Str, ignoring case; the row stays where it was when
    // none does. An empty text does nothing.
    static void SearchOnStr(db::Dataset& Q, const QString& Field, const QString& Str);
    // Type-ahead for pick lists: keys below "0" are ignored; otherwise the key joins the
    // program-wide buffer and Q moves to the first row with Field >= buffer (ignoring case).
    // KeyTimer empties the buffer after KeyTimerIntervalMs without a key.
    void SearchOnChar(db::Dataset& Q, const QString& Field, const QString& Key);
    void KeyTimerTimer();
    static QString TypeAheadBuffer();
    static constexpr int KeyTimerIntervalMs = 2000;
    QTimer* KeyTimer();

    // ---- Look-ups by key and product-code maps (com_proc_lookup.cpp) ----

    // The service's own queries on the data module's connection, made on first use. A look-up
    // leaves its answer open on its query until the next look-up on the same query.
    db::Query& Query();    // employees, teams, regions, library, invoices, employers
    db::Query& QClient();  // clients
    db::Query& QInd();     // service rows of a client
    db::Query& Query2();   // commissioner contacts and e-mail addresses

    // Look-ups by key: keys, numbers and texts are bound as parameters; a database error is
    // logged by the data module and gives the "not found" answer.
    QString GetClientName(int ClientId);                      // TFBGProcs::GetClName; ""
    static QString GetClName(db::Query& Q, int ClientId);     // the same on Q
    static QString MakeClientName(const db::Query& Q);        // from Q's current row
    QString GetClientNameVl(int ClientId);                    // "AchterNaam, AchterNaamTV, Voorletters"; ""
    QString GetClientNameBSN(const QString& BSN);             // the same with Roepnaam; ""
    // ProdField is a service flag column (pZin, pOMD, ...); any other name gives 0.
    int GetClientId(const QString& BSN, const QString& ProdField);
    // SQL that gives a BSN column or parameter as its 9-digit form, so 8 and 9 digits compare.
    static QString BSNKeySql(const QString& Expr);
    int GetClientRegio(int ClientId);   // -1 when not found
    bool IsClientJeugd(int ClientId);   // under 18 today; true when unknown
    QString GetClientEMail(int ClientId);
    // Opens the employee with the computed columns longname and VlName; true when found.
    static bool GetMedw(db::Query& Q, int MedwId);
    QString GetMedwName(int MedwId);
    QString GetMedwEMail(int MedwId);
    int GetMedwRegio(int MedwId);  // the region of the employee's team; -1 when not found
    // The active employees whose access group holds the region (or the regions of the
    // current region selection): Ident and longname, ordered by Naam; true when any.
    static bool GetUsersInRegio(db::Query& Q, int RegioId);
    static bool GetUsersInRegios(db::Query& Q);
    int GetMICManager(int MedwId);      // of the employee's team; 0
    int GetMICAfhandelaar(int MedwId);  // of the employee's team; 0
    QString GetRegioName(int RegioId);
    // Commissioners by id or municipality code: looked up in FData->QOpdr (active ones only,
    // opened when closed) without moving its current row. An empty code finds nothing.
    static QString GetOpdrName(int OpdrId);
    static int GetOpdrDebNr(int OpdrId);
    static QString GetOpdrCode(int OpdrId);
    static int GetOpdrId(const QString& GemCode);
    static QString GetOpdrNameCode(const QString& GemCode);
    QString GetOpdrEMail(int OpdrId);
    QString GetOpdrFactEMail(int OpdrId);
    QString GetOpdrCpEMail(int CpId);
    QString GetOpdrCPName(int CpId);
    QString GetWg(int WgId);
    QString GetWgEMail(int WgId);
    QString GetWgCP1EMail(int WgId);
    QString GetWgCP2EMail(int WgId);
    QString GetBibNaam(int BibId);
    bool GetBibRevisie(int BibId);
    QString GetFactNum(int FactId);
    int GetFactClientId(int FactId);  // the client of a logbook line invoiced on it; 0

    // Service rows of the product's table (ProdToDBase, or ProdToDBase2); true when any.
    // An unknown product opens nothing and gives false.
    static bool SetClientToProdQ(db::Query& Q, int Product, int ClientId);
    static bool SetClientToProdQ2(db::Query& Q, int Product, int ClientId);
    static bool SetProdQ(db::Query& Q, int Product, int Id);
    // Deletes the first invoice with this number: its factreg lines and its factuur row, in one
    // transaction (a failure leaves it whole). An empty number deletes nothing. True when deleted.
    bool DelFactuur(const QString& FactNum);

    // Product-code maps.
    static QString ProductToStr(int Product);
    static int ProdToNG(int Product);
    static int NGToProd(int NoteGroep);
    static int BibToNG(int Bib);
    static int BibToNC(int Bib);
    static QString ProdToDBase(int Product);
    static QString ProdToDBase2(int Product);
    static QString ProdToTrajectDBase(int Product);
    static int ProdToAreaDoc(int Product);
    static int ProdToDetailDoc(int Product);
    static int DetailDocToProd(int DetailDoc);
    static int ProdToFormType(int Product);
    static int SortProd(int Product);
    static int IndexToPhase(int Index);
    static int PhaseToIndex(int Phase);
    // "Minuten", "Uren", "Dagdelen" for 0..2; Eenheid stays as it is for any other index.
    static void IndexToEenheid(int Index, QString& Eenheid);

private:
    db::Query& LookupQuery(db::Query*& q);
    db::Query* query_ = nullptr;
    db::Query* qClient_ = nullptr;
    db::Query* qInd_ = nullptr;
    db::Query* query2_ = nullptr;

public:

    // ---- Program file versions (com_proc_version.cpp) ----

    // The version of a program file. A program file carries its version as an embedded marker:
    // VersionMarker(version) = "@(#)orvat-file-version " + up to four dotted numbers + NUL, put
    // into the running program from ORVAT_VERSION. The numbers are those of the first marker in
    // the file; 0 when the file cannot be read or holds none. Only a signed file should be
    // trusted with what these say.
    static int GetMajorNr(const QString& FileName);
    static int GetMinorNr(const QString& FileName);
    static int GetReleaseNr(const QString& FileName);
    static int GetBuildNr(const QString& FileName);
    // All four numbers at once (one read of the file); {0, 0, 0, 0} without a marker.
    static QList<int> GetFileVersion(const QString& FileName);
    static QByteArray VersionMarker(const QString& version);
    // The marker of the running program (kept in the program by this reference).
    static QByteArray ProgVersionMarker();

    // ---- Documents on the file server and pictures (com_proc_docs.cpp) ----

    // Server names of dossier documents are relative to the account documents folder
    // (TFData::AccountDocFolder); templates live in the shared templates folder. A server name
    // that could leave its folder ("..", a leading "/" or "\", a drive) is refused here
    // before the file store is asked. Local copies live in DocWorkFolder().
    static QString SharedTemplatesFolder() { return QStringLiteral("accounts/common/documents/"); }
    // LocalWorkFolder() once the documents subsystem has set it; until then this run's own
    // folder below the user's data folder, "Documents/Docs_" + session id + "_" + process id,
    // created for the user alone, which then becomes LocalWorkFolder().
    static QString DocWorkFolder();
    // The work folder of a session's process under the user's application data; the documents'
    // file sync makes its folder here too.
    static QString WorkFolderFor(int SessionId, qint64 ProcessId);
    // The account-folder relative name, or "" when it is refused.
    static QString SafeServerName(const QString& FTPName);
    // The local path of a document in the working folder: every "/" and "\" of the document
    // name becomes "-", control characters "_", a name of only dots or blanks becomes
    // "document"; without an extension it gets the server name's. Always inside DocWorkFolder().
    static QString LocalDocPath(const QString& FTPName, const QString& FileName);

    // A local copy in the working folder (a free name: "(2)", "(3)" ... when taken), or "".
    static QString DownloadDocRO(const QString& FTPName, const QString& FileName);
    // The same, and the copy is registered with the edit-copy sync (the documents' file sync
    // through core/procs/document_hooks.h; the SyncFiles hook instead when set) so that its changes are
    // uploaded to FTPName.
    static QString DownloadDocRW(const QString& FTPName, const QString& FileName);
    // Download and open (through the document allow-list of sys::OpenDocument); the path or "".
    // The read-only copy is made read-only on disk before it opens; a Word document opens
    // through the documents' Word hook (core/procs/document_hooks.h), which also protects it inside.
    static QString OpenFtpDocRO(const QString& FTPName, const QString& FileName);
    static QString OpenFtpDocRW(const QString& FTPName, const QString& FileName);
    // A shared template under "hhmmsszzz_" + DocName, or "" (no such template, its local copy
    // is open elsewhere, or the download failed).
    static QString DownLoadTemp(int TempId);
    // Stores the local file as the dossier document ToFile: uploaded and present on the server.
    // A silent failure (no right 40, a refused write) is retried once after CopyRetryPauseMs;
    // an error is shown with the question to try again. With Ask false a single attempt, no
    // pause and no question (the edit-copy sync retrying a version that failed before).
    static bool CopyFtpDoc(const QString& FromFile, const QString& ToFile, bool Ask = true);
    static bool SaveFTPBestand(const QString& FileName, const QString& Bestand);
    // Removes the dossier document from the server (right 40).
    static bool DeleteFtpDoc(const QString& FileName);
    // The same, after a local copy went to the desktop's trash.
    static bool DeleteFtpDocToRecycleBin(const QString& FileName, const QString& DocName);
    static bool IsWordDoc(const QString& DocName);  // ".doc" or ".docx", any case
    static bool DeleteDoc(const QString& FileName);  // true when the file is gone
    // Local copies: CopyFileInUse replaces the target; CopyDoc also creates its folder.
    static bool CopyFileInUse(const QString& FromFile, const QString& ToFile);
    static bool CopyDoc(const QString& FromFile, const QString& ToFile);
    // Opens a local document through the allow-list; "Kan opgegeven bestand niet vinden." for
    // an empty or missing path, the refusal's own text for another file type.
    static void OpenDoc(const QString& FileName);
    // The report (or a composite of reports) as PDF; the name is made safe with StrToPath.
    static void SavePDF(report::Document& Report, const QString& Filename);

    // Replaces the registration of DownloadDocRW with the edit-copy sync (tests).
    using TSyncFilesFunc = void (*)(const QString& LocalFile, const QString& ServerName);
    static inline TSyncFilesFunc SyncFiles = nullptr;
    static inline int CopyRetryPauseMs = 3000;

    // Pictures. An image control is a QLabel showing a pixmap; the picture's own format is kept
    // beside it so that storing writes that format again. Columns of 500 bytes or less count as
    // empty and show the placeholder ImgLeeg().
    static QImage ImgLeeg();
    static bool SetQToImage(db::Dataset& Q, const QString& FieldName, QLabel* Image);
    static void SetImageToQ(db::Dataset& Q, const QString& FieldName, QLabel* Image);
    static bool SetQImgToQImg(db::Dataset& QFrom, db::Dataset& QTo, const QString& FieldFrom, const QString& FieldTo);
    // PNG by bytes 2 to 4, JPEG by FF D8, anything else by content; false when unreadable.
    static bool StreamToPicture(QIODevice& Stream, QImage& Picture);
    static constexpr int MinPictureBytes = 501;

    // ---- Client-dossier access and relinking of hours (com_proc_access.cpp) ----

    // Per service (product 0..7) the right to see all its clients and the right to see all
    // clients of the own region; 0 for any other code.
    static int AllClientsRight(int Product);
    static int RegionClientsRight(int Product);
    // May the current user open the client's dossier of the service? With the all-clients right
    // always (Verantw untouched); with the own-region right when the client lives in the user's
    // region or UserId is a responsible or substitute on the service row; otherwise when UserId
    // is a responsible or substitute or the user's team is one of the row's teams. An id, region
    // or team of 0 matches nothing. When false, Verantw is the name of the row's first
    // responsible employee, or "Onbekend". A failed look-up counts as no row.
    static bool isVerantw(int Product, int ClientId, int UserId, QString& Verantw);
    // The current user holds the all-clients or the own-region right of the service.
    static bool IsAllClientsProd(int Product);
    // Condition on Status to append to a client-list query: 0..5 one status, 7 the running
    // phases, 8 the closed ones, anything else "".
    static QString GetProdFaseFilter(int FaseFilter);

    // Hours booked on a trajectory (products 0 and 6: on an indication, from weeklogboek with
    // indirect and travel hours as asked). Database errors reach the caller (db::DbError).
    static double GetLogboekUren(int ClientId, int Product, int TrajectId, bool InclReisUren, bool InclIndUren);
    // Budget hours of the client's indications of the product valid on Datum; for product 2 per
    // week (BudgetUren over the indication's length in weeks). Errors reach the caller.
    static double GetJobPGBBudgetUren(int ClientId, int Product, const QDate& Datum);
    // Sum of Uren of the client's logboek lines of the product from VanDatum to TotDatum; 0 when none.
    static double GetLogUren(int ClientId, int Product, const QDate& VanDatum, const QDate& TotDatum);

    // Outcome of relinking hours after a trajectory's or indication's dates changed.
    struct TRelinkResult {
        bool Ok = true;        // false: nothing was changed (rolled back); Error says why
        int Moved = 0;         // lines that left the trajectory for the one valid on their date, or 0
        int Linked = 0;        // unlinked lines inside the new period that were linked to it
        QList<qint64> Kept;    // lines left as they are because they are declared or blocked
        QString Error;
        QString KeptText() const;  // "12, 15": the kept lines' keys
    };
    // Relinking runs in one transaction on the queries' connection (joining one that is open),
    // so it is all or nothing. A line that is declared or blocked (Gedeclareerd not 0; for
    // weeklogboek also a Decl_Id) is never moved or linked: it stays and is listed in Kept.
    // An end date that is null or NoDate means no end. Only the given datasets are used (the
    // daily run passes its own, on its own connection); both on one connection, else
    // ComProcError. Check_Logboek lets database errors reach the caller (after
    // the rollback); Check_WeekLogboek reports them as Ok false.
    static TRelinkResult Check_Logboek(db::Query& Q, db::Query& QTraject, int ClientId, int SourceId,
                                       int Product, const QDate& BDate, const QDate& EDate,
                                       const QDate& BTraject, const QDate& ETraject);
    static TRelinkResult Check_WeekLogboek(db::Query& Q, db::Query& QInd, int ClientId, int IndId,
                                           int Product, const QDate& BDate, const QDate& EDate,
                                           const QDate& BTraject, const QDate& ETraject);
    // The same on queries of the data module's connection, for the main thread: errors and kept
    // lines are written to the system log; a read-only user changes nothing (Ok false).
    static TRelinkResult CheckLogboek(int ClientId, int SourceId, int Product, const QDate& BDate,
                                      const QDate& EDate, const QDate& BTraject, const QDate& ETraject);
    // Week registrations after an indication's dates changed: the new period is also the window.
    static TRelinkResult CheckLogInd(int ClientId, int IndId, int Product, const QDate& BDate, const QDate& EDate);
    // The trajectory of the product valid on Datum: opens Q on the candidates, newest end first,
    // and returns whether there is one (its Ident is the one to link to). Products 1, 2, 3, 5
    // and 7; any other gives false without touching Q. Errors reach the caller.
    static bool GetValidTraject(db::Query& Q, int ClientId, int Product, const QDate& Datum);
    // The indication of product 0 or 6 valid on Datum, positioned on the first allocated one,
    // else the first; its Ident, or 0. Errors reach the caller.
    static int GetValidIndicatie(db::Query& QInd, int ClientId, int Product, const QDate& Datum);

private:
    QTimer* keyTimer_ = nullptr;

public:
};

extern TFCvsComProc* FCvsComProc;
