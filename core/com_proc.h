// TFCvsComProc: the common-procedures service, reached from every subsystem as FCvsComProc.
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
class QPoint;
class QScrollArea;
class QSize;
class QTimer;
class QWidget;

namespace db {
class Dataset;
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
    // VAT: Bedrag x BTWPerc / 100, exact, rounded once to cents.
    static db::Currency CalcBTW(db::Currency Bedrag, db::Currency BTWPerc);
    // Bedrag / (BTWPerc / 100 + 1), exact up to the four decimals an amount holds (ties to even).
    static db::Currency CalcExclBtw(db::Currency Bedrag, db::Currency BTWPerc);
    static QString DBFloatToStr(double value);        // "1234.5000000000": ten decimals, point
    static QString DBFloatToStr(db::Currency value);  // the same, exact
    static bool BSNCheck(const QString& text);        // eleven test; all zeros is not a number
    static bool BankRek(const QString& Banknummer, int length);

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

    // This program's own version numbers (core/app_info.h); "major.minor.release".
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

    // ---- Program file versions (com_proc_version.cpp) ----

    // ---- Documents on the file server and pictures (com_proc_docs.cpp) ----

    // ---- Client-dossier access and relinking of hours (com_proc_access.cpp) ----

private:
    QTimer* keyTimer_ = nullptr;

public:
};

extern TFCvsComProc* FCvsComProc;
