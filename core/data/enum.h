// Code tables (TEnum, the Lst... tables), constant text arrays (Txt...), the TFEnum service and shared values.
#pragma once

#include "platform/db/field.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>
#include <span>

class QComboBox;

// One entry of a code table. Enum is the number stored in the database, Code the code of an
// outside standard (or a keyword, or "0" when the table has none), Text the Dutch display text.
// Active entries are the ones offered in pick lists.
struct TEnum {
    bool Active;
    int Enum;
    QStringView Code;
    QStringView Text;
};

// A code table: a constant, ordered sequence of entries; positions count from 0. Enum values
// need not be in order or contiguous and may repeat (such tables are looked up by Code).
using EnumTable = std::span<const TEnum>;

// A constant text array, indexed from 0.
using TextArray = std::span<const QStringView>;

// The code tables. Every entry is active; the order is the order of pick lists.
extern const TEnum LstDienstKort[8];              // short service names; Enum is the product code
extern const TEnum LstClientSelectie[4];          // which clients a service list shows
extern const TEnum LstClientSelectieArchief[5];   // the same with the archive (list of all clients)
extern const TEnum LstEigenClienten[3];           // selection among the user's own clients
extern const TEnum LstFase[9];                    // phase filter of the per-service client lists
extern const TEnum LstFaseAlle[3];                // phase filter of the list of all clients
extern const TEnum LstEenheid[6];                 // unit; Code is the iWMO/iJW unit code
extern const TEnum LstFrequentie[4];              // frequency; Code is the iWMO/iJW frequency code
extern const TEnum LstRedenEindeWMO[11];          // end of WMO care; kept as pick-list index, sent as Code
extern const TEnum LstRedenEindeJW[9];            // end of youth care; Enum is the CBS reason group
extern const TEnum LstProductCatWMO[18];          // WMO product categories, looked up by Code
extern const TEnum LstProductCatJW[24];           // youth-care product categories, looked up by Code
extern const TEnum LstJeugdhulpVorm[8];           // forms of youth care (CBS file, youth-care editor)
extern const TEnum LstRedenWijziging[13];         // reasons for a change of an allocation
extern const TEnum LstVerwijzer[7];               // referrer of a youth-care client
extern const TEnum LstRedenAfwijzing[9];          // a municipality's reasons to refuse a change request
extern const TEnum LstIndStatus[10];              // allocation status (indhistory.twStatus)
extern const TEnum LstVerzoekStatus[6];           // status of a change request
extern const TEnum LstAfwijzingClient[4];         // why a client's application was not continued
extern const TEnum LstRechtCat[13];               // categories of the numbered rights (rechten.Cat)
extern const TEnum LstNoteGroep[16];              // notification groups (NoteGroep)
extern const TEnum LstTagGroep[19];               // groups of the fill-in markers of Word forms
extern const TEnum LstFormSoort[15];              // kinds of fill-in forms; Code is the service
extern const TEnum LstRegistratie[2];             // registration bodies of employees
extern const TEnum LstOpleiding[9];               // education levels of diplomas
extern const TEnum LstNiveau[12];                 // support levels
extern const TEnum LstMIMSoort[10];               // kinds of employee incident reports; Code is a keyword
extern const TEnum LstMICSoort[7];                // kinds of client incident reports
extern const TEnum LstIncidentType[4];            // type of an incident report
extern const TEnum LstTaakDatumRel[6];            // what a dossier task's planned date is relative to
extern const TEnum LstUWVTraject[7];              // kinds of UWV re-integration trajectories
extern const TEnum LstUWVJobTraject[2];           // kinds of UWV job-coaching trajectories

// The same tables under the names the WMO rules, the indication screens and the message
// readers and writers use.
inline constexpr EnumTable Enum_Eenheid{LstEenheid};
inline constexpr EnumTable Enum_Frequentie{LstFrequentie};
inline constexpr EnumTable Enum_twStatus{LstIndStatus};
inline constexpr EnumTable Enum_ProdCatWMO{LstProductCatWMO};
inline constexpr EnumTable Enum_ProdCatJW{LstProductCatJW};
inline constexpr EnumTable Enum_RedenWijziging{LstRedenWijziging};
inline constexpr EnumTable Enum_RedenEindeWMO{LstRedenEindeWMO};
inline constexpr EnumTable Enum_RedenEindeJW{LstRedenEindeJW};
inline constexpr EnumTable Enum_VerwijzerType{LstVerwijzer};
inline constexpr EnumTable Enum_RedenAfwijzingVerzoek{LstRedenAfwijzing};
inline constexpr EnumTable Enum_VerzoekStatus{LstVerzoekStatus};
inline constexpr EnumTable Enum_Niveau{LstNiveau};
inline constexpr EnumTable Enum_Verwijzer{LstVerwijzer};     // referrer of a youth-care client
inline constexpr EnumTable Enum_Hulpvorm{LstJeugdhulpVorm};  // form of youth help
// The training catalogues' kinds of registration and diploma levels. In DiplomaNiveaus the stored
// value 8 ("HBO Master") stands before 7 ("Universiteit"): stored values and list positions
// differ from there on, so editors convert through the table both ways.
inline constexpr EnumTable RegistratieSoorten{LstRegistratie};
inline constexpr EnumTable DiplomaNiveaus{LstOpleiding};

// The constant text arrays.
extern const QStringView TxtInkomen[12];          // source of income (client editor)
extern const QStringView TxtSchuldhulp[6];        // debt counselling (client editor, OZL support plan)
extern const QStringView TxtBewind[4];            // administration of the client's money
extern const QStringView TxtDiagnose[2];          // diagnosis sentences of the printed support plans
extern const QStringView TxtLeeftijdGroep[2];     // dashboard filter
extern const QStringView TxtFinanciering[2];      // dashboard filter, support plan fill-in
extern const QStringView TxtRegieverklaring[6];   // direction statements of the printed support plans

// The value of a date that is not filled in (1 January 2000); an end date equal to it means
// no end date. The same value as the dataset layer's.
inline QDate NoDate() { return db::NoDate(); }

// The text at index; "---" when the index is outside the array.
QString ArrayItemText(TextArray array, int index);
// Clears list and adds every text of the array in order.
void FillFromArray(TextArray array, QStringList& list);
void FillFromArray(TextArray array, QComboBox* list);

// text without every character other than "0" to "9".
QString KeepDigits(const QString& text);
// text followed by blanks up to length; longer texts unchanged.
QString PadBlanksRight(const QString& text, int length);
// text preceded by "0" up to length; longer texts unchanged; an empty text gives length zeros.
QString PadZerosLeft(const QString& text, int length);

// Shared text values: set by their owners, read everywhere (also from other threads).
QString ServerHost();           // host of the vendor server (set by the start-up before connecting)
void SetServerHost(const QString& host);
QString ProgramDir();           // the program's folder with a trailing separator (set by the start-up)
void SetProgramDir(const QString& dir);
QString FtpDocDir();            // the account's document folder on the file server (set on connect)
void SetFtpDocDir(const QString& dir);
QString LocalDocDir();          // local working folder for documents (set by the edit-copy sync)
void SetLocalDocDir(const QString& dir);

// Conversions between stored number (Enum), standard code (Code), display text (Text), table
// position and pick-list index (the place among the active entries, as in a list filled by
// FillActEnum). Texts compare exactly, with case. Stateless; no operation throws.
//
// Unknown codes and numbers give the table's first entry, never an empty value. Callers that
// must tell "not found" from a real entry (message writers) pass found, which is set to
// whether an entry matched, or use FindCode/FindEnum.
class TFEnum {
public:
    // Text, Enum or Code of the first entry whose Code/Enum matches; of position 0 otherwise.
    QString CodeToStr(EnumTable table, const QString& code, bool* found = nullptr) const;
    int CodeToEnum(EnumTable table, const QString& code, bool* found = nullptr) const;
    QString EnumToStr(EnumTable table, int value, bool* found = nullptr) const;
    QString EnumToCode(EnumTable table, int value, bool* found = nullptr) const;

    // Position of the first entry whose Code/Enum matches; 0 when there is none.
    int CodeToIndex(EnumTable table, const QString& code, bool* found = nullptr) const;
    int EnumToIndex(EnumTable table, int value, bool* found = nullptr) const;
    // Pick-list index of the entry CodeToIndex/EnumToIndex finds; 0 when that entry is not
    // active. found is false when no entry matches or the match is not active.
    int CodeToActIndex(EnumTable table, const QString& code, bool* found = nullptr) const;
    int EnumToActIndex(EnumTable table, int value, bool* found = nullptr) const;

    // From a display text (exact, with case): Enum, position and pick-list index of the first
    // entry with that Text; the first entry's Enum and 0 when there is none.
    int StrToEnum(EnumTable table, const QString& text, bool* found = nullptr) const;
    int StrToIndex(EnumTable table, const QString& text, bool* found = nullptr) const;
    int StrToActIndex(EnumTable table, const QString& text, bool* found = nullptr) const;

    // Enum / Text of the active entry at a pick-list index; 0 / "" when out of range (-1 is
    // "no selection" in a combo box).
    int IndexToEnum(EnumTable table, int index) const;
    QString IndexToStr(EnumTable table, int index) const;

    // Enum, Code, Text of the n-th active entry; of position 0 when n is out of range.
    int GetActEnum(EnumTable table, int n) const;
    QString GetActCode(EnumTable table, int n) const;
    QString GetActStr(EnumTable table, int n) const;

    // Enum, Code, Text at a table position (the caller passes a valid one; position 0 otherwise).
    int GetEnum(EnumTable table, int position) const;
    QString GetCode(EnumTable table, int position) const;
    QString GetStr(EnumTable table, int position) const;

    // Clears list and adds the Text of every active entry in table order.
    void FillActEnum(EnumTable table, QStringList& list) const;
    void FillActEnum(EnumTable table, QComboBox* list) const;

    // The list for a MySQL elt(column + 1, list): the Texts (Codes) of the active entries as
    // double-quoted SQL string literals joined by commas, each at position Enum from 0 to the
    // largest Enum, gaps empty (""); a later entry with the same Enum wins. Empty text when
    // the largest Enum is 0 or below, as elt() then has nothing to choose from.
    QString GetEltStr(EnumTable table) const;
    QString GetEltCode(EnumTable table) const;
    // The same over all entries with each entry's table position in three digits ("000"), so
    // that ordering by elt(column + 1, list) orders rows by table order.
    QString GetEltOrder(EnumTable table) const;

    // Position of the first entry whose Code/Enum/Text matches, or nothing.
    std::optional<int> FindCode(EnumTable table, const QString& code) const;
    std::optional<int> FindEnum(EnumTable table, int value) const;
    std::optional<int> FindStr(EnumTable table, const QString& text) const;
};

// The single instance, created by the program block; tests make their own TFEnum.
extern TFEnum* FEnum;
