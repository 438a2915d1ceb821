// TFWeekRegDD: the week grid that turns the planned group-activity attendance of a client set
// into journal hours, one column per weekday, and TFEditActReg, the dialog of one cell.
//
// WeekRegDD() turns a client set's planned week into journal rows (Type 1, SubType 0 hours, 1 a
// 12-hour report, 2 zero; columns added by tasks/schema.sql): each cell's journal write and its
// occurrence's Log_Id commit together, an occurrence another workstation registered meanwhile is
// not written twice, only rows with Gedeclareerd 0 are rewritten or deleted, and in the
// all-services mode the "Dienst:" list starts on the cell's own service. bench/weekreg_bench times
// a week of 200 clients.
#pragma once

#include "platform/ui/form.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QTime>

#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableWidget;
class QTimeEdit;
class QTimer;
class QWidget;
class TFrEditTime;
class TFrSelWeek;

namespace db {
class Dataset;
class Query;
}  // namespace db

// One day cell of a grid row.
struct TPlanCell {
    QString State;  // "", "Reg", "12u", "Nul", "-", "L_Reg", "L_12u", "L_Nul"
    QString Cel;
    QString Info;
    int Ch = 0;
    int Id = 0;       // activity
    int Ident = 0;    // planned occurrence
    int LogId = 0;    // journal row
    bool LogWeek = false;  // LogId is a key of weeklogboek, else of logboek
    int Product = 0;  // 99 while a row of the all-services mode holds nothing here
    int ProjectId = 0;
    double Uren = 0;
    QTime Time;
};

struct TPlanRow {
    QString Client;
    int ClientId = 0;
    TPlanCell Cell[5];
};

class TFEditActReg : public ui::Form {
    Q_OBJECT
public:
    static inline const QStringList Kinds = {QStringLiteral("Registratie"), QStringLiteral("12 uurs melding"),
                                             QStringLiteral("Nul registratie"), QStringLiteral("Geen registratie")};

    explicit TFEditActReg(QWidget* parent = nullptr);

    // Edits cell Day (0..4) of Row for Datum; ActId goes to a cell without an activity; AllProd
    // offers the service choice. True when accepted (the row then holds the edit).
    bool Edit(TPlanRow& Row, int Day, int ActId, const QDate& Datum, bool AllProd);
    static QString NrToDag(int Nr);

    int DD = 0;
    int ActId = 0;
    QList<int> ProdList;

    QLineEdit* EDatum;
    QComboBox* CBReg;
    QTimeEdit* EBegin;
    TFrEditTime* EUren;
    QLabel* LDienst;
    QComboBox* CBDienst;
    QLineEdit* EInfo;
    QPushButton* BOK;
    QPushButton* BNOK;
};

class TFWeekRegDD : public ui::Form {
    Q_OBJECT
public:
    static inline const QString Caption = QStringLiteral("Weekregistratie van activiteitsuren");
    static inline const QString DeclaredError = QStringLiteral(
        "Een of meerdere registraties zijn niet in het logboek opgenomen omdat het logboek item al gedeclareerd is.");
    static inline const QString WriteError = QStringLiteral(
        "Een of meerdere registraties konden niet in het logboek worden opgeslagen. De week toont nu wat er werkelijk is "
        "opgeslagen.");
    static inline const QString HelpPage = QStringLiteral("Algemene_functies/Weekregistratie");
    static inline const QString ZeroDayItem = QStringLiteral("Zet alle registraties van deze dag op een nulregistratie");
    // What a cell shows of another employee's confidential entry, and why such an entry stays.
    static inline const QString ConfidentialText = QStringLiteral("--- Deze informatie is vertrouwelijk ---");
    static inline const QString ConfidentialError = QStringLiteral(
        "Een of meerdere registraties zijn niet gewijzigd omdat het vertrouwelijke registraties van een andere medewerker zijn.");
    static inline const QString ConfidentialCell = QStringLiteral(
        "Dit is een vertrouwelijke registratie van een andere medewerker; deze kan hier niet worden gewijzigd.");

    explicit TFWeekRegDD(QWidget* parent = nullptr);
    ~TFWeekRegDD() override;

    // The grid for the client set (clIdent, clName, AchterNaam, Product, ProjectId), modal.
    void Registreer(db::Dataset& QClients, const QString& SubTitle, bool AllAct, bool AllProducts);

    // The cell state's grid text, and the description with its kind's prefix.
    static QString CellText(const TPlanCell& c);
    static void Normalise(TPlanCell& c);
    // The day prefix ("Ma" ... "Vrij") of 0..4, "Week" for -1.
    static QString DayName(int Day);
    // The week shown when the program starts: that of seven days before today.
    static QDate StartMonday(const QDate& today);

    // The week with Monday M (asks to register pending edits first).
    void LoadWeek(const QDate& M);
    // The pending cells of one day (0..4) or of the week (-1), after the question.
    void RegisterDays(int Day);
    // The cell dialog on (Row, Day); true when accepted.
    bool EditCell(int Row, int Day);
    // Every filled cell of the day a zero registration with Text (the menu's action, without
    // its questions).
    void ZeroDay(int Day, const QString& Text);
    void ZeroDayAsk(int Day);
    void ShowInfo(int Row, int Day, const QPoint& at);
    int CurrentActivity() const;  // K: the activity list's key, -1 for all

    // Before the first Registreer (tests and demo); else the week of StartMonday.
    static void SetWeek(const QDate& Monday);

    std::vector<TPlanRow> TPlanItems;
    bool AllAct = true;
    bool AllProducts = false;
    bool Change = false;
    QDate ChangeDate;
    bool Gedecl = false;
    bool WriteFailed = false;  // a write of the last run failed
    QList<int> ActIdList;
    QDate Monday;

    QWidget* PTop;
    TFrSelWeek* FrSelWeek;
    QLabel* LPeriode;
    QPushButton* BVorige;
    QPushButton* BDeze;
    QPushButton* BVolgende;
    QLabel* LAct;
    QComboBox* CBAct;
    QTableWidget* Grid;
    QLabel* LInfo;
    QTimer* InfoTimer;
    QMenu* MenuDay;
    QPushButton* BReg[5];
    QPushButton* BRegWeek;
    QPushButton* BHelp;
    QPushButton* BSluiten;

private:
    struct ClientRow {
        int clIdent = 0;
        QString clName;
        int Product = 0;
        int ProjectId = 0;
    };
    struct Occurrence {
        int Ident = 0, ClientId = 0, Product = 0, ProjectId = 0, ActId = 0, LogId = 0;
        QDate Datum;
        QTime Begin, End;
        double Uren = 0;
    };
    struct LogRow {
        int Ident = 0, ClientId = 0, Product = 0, SourceId = 0, ActId = 0, SubType = 0, Gedeclareerd = 0;
        QDate Datum;
        QTime Tijd;
        double Uren = 0;
        QString Beschrijving;
        bool Hidden = false;  // confidential of another writer: its text is never read into the grid
    };

    void ReadWeek(int K);
    void FillDay(const ClientRow& c, int Day, const QDate& d, int K);
    int RowFor(const ClientRow& c, int Day);
    void ShowRegistration(TPlanCell& cell, const LogRow& log, bool week);
    const LogRow* FindLog(bool week, int Ident) const;
    // Writes the pending cells of one day or of the week (-1) and tells about declared rows.
    void WriteDays(int Day);
    void InsLogboek(TPlanRow& Row, int Day, const QDate& d, double Uren, int SubType);
    void DelLogBoek(TPlanRow& Row, int Day, const QDate& d);
    // After a guarded write that touched nothing: another writer's confidential row or one
    // declared meanwhile is noted for the message; one that went, belongs to another client or
    // stayed open throws.
    void Refused(const char* table, int LogId, int ClientId);
    void Draw();
    void DrawRow(int r);
    void ShowPeriod();
    void WeekPicked();
    int DayOfColumn(int column) const { return column >= 1 && column <= 5 ? column - 1 : -1; }

    db::Query* QAfw;
    QList<ClientRow> clients_;
    QHash<int, QString> actOms_;
    std::vector<Occurrence> occ_;
    std::vector<Occurrence> afw_;
    QHash<QString, QList<int>> occBy_;  // client/product/date -> indexes in occ_
    QSet<QString> afwBy_;                // client/date with an absence
    QHash<int, LogRow> wmoLog_, log_;
    QHash<QString, QList<int>> wmoBy_, logBy_;  // client/product/date -> Idents in the query's order
    QSet<int> wmoLinked_, linked_;               // Log_Id of the loaded occurrences, by journal
    int menuDay_ = -1;
    bool settingWeek_ = false;
    bool hiddenSkipped_ = false;  // a write left a confidential entry of another writer alone
};

extern TFWeekRegDD* FWeekRegDD;
extern TFEditActReg* FEditActReg;
// The single instances, made on first use.
TFWeekRegDD& WeekRegDD();
TFEditActReg& EditActReg();
