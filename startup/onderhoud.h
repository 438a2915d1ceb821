// TFOnderhoud: the developers' maintenance panel: data repairs, test actions and listings.
//
// onderhoud*.cpp: data repairs that ask first and write in one transaction, test actions and
// listings on its console; the main window never shows its button.
#pragma once

#include "platform/ui/form.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>

class QButtonGroup;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace db {
class Query;
}

// Modeless; the main window's (hidden) maintenance button is its only opener. Listings go to the
// debug console, one line per Display call, and are kept in Lines for the run.
//
// Every tool that writes asks first (a Yes/No question through FMess) and does all its writes in
// one transaction on the data module's connection: "Nee" changes nothing, and a failing statement
// rolls back everything the tool did. No tool writes rows for a client, employee or commissioner
// number fixed in the program: the client of "Copy from Logboek" is an input of the panel.
class TFOnderhoud : public ui::Form {
    Q_OBJECT
public:
    explicit TFOnderhoud(QWidget* parent = nullptr);

    // Binds the work queries to the data module's connection and shows the panel.
    void Start();

    // A console line (also kept in Lines).
    void Display(const QString& line);
    QStringList Lines;

    // --- test actions and listings ---
    void TestMessage();  // "Dit is een test message."
    // "Send Test email": the test mail to "Aan:" with the lines of "Att.:" as attachments,
    // through the e-mail service; its id (0 when there is no e-mail service).
    quint64 SendTestEmail();
    void ShowConsole();
    void ShowForms();    // caption " - " class name of every form, then "=== Totaal: " n
    void SetTheme(int index);  // 0 "Licht", 1 "Donker"

    // "Aantal weken decl.": four week counts between V and T (dates as the pickers give them).
    struct WeekCounts {
        double Weekspan = 0;   // days between V and T over 7
        int WeeksBetween = 0;  // whole weeks between V and T
        int NrOfWeeks = 1;     // week ends from V's week on, while earlier than T plus a day
        int NrOfZondag = 1;    // Sundays passed before T's week starts
    };
    static WeekCounts CountWeeks(const QDate& V, const QDate& T);
    void AantalWekenDecl();

    // --- repairs (onderhoud_repairs.cpp); true when something was changed and committed ---
    // "Copy from Logboek": the client's hours of service 1 copied into its weekly hours
    // (Product 0, DirecteUren := Uren).
    bool CopyFromLogboek(int ClientId);
    // "Koppel WMO Indicatie aan Logboek": relinks the weekly hours of every OZL and OMD indication
    // that is not deleted, newest end first.
    bool KoppelWMOIndicatie();

    // "WMO/JW Bericht uit file ophalen": each chosen envelope file with its "_WMOJW" payload file
    // through the processing of the message window, as if VECOZO had delivered it.
    void BUitFileClick();
    // The file picker of BUitFileClick; tests replace it.
    std::function<QStringList()> ChooseFiles;

    // The questions the repairs ask.
    static QString CopyQuestion(int rows, int ClientId);
    static QString KoppelQuestion(int indications);

    // Inputs.
    QDateEdit* VanDate;
    QDateEdit* Totdate;
    QSpinBox* ECopyClient;  // the client of "Copy from Logboek"
    QButtonGroup* rgThemes;
    QRadioButton* RLicht;
    QRadioButton* RDonker;
    QLineEdit* EeMail;     // "Aan:"
    QPlainTextEdit* Att;   // "Att.:", one attachment path per line

    // Tools, by caption.
    QPushButton* BCopyFromLogboek;
    QPushButton* BKoppelWMO;
    QPushButton* BTestMessage;
    QPushButton* BShowConsole;
    QPushButton* BShowForms;
    QPushButton* BWeken;
    QPushButton* BSendTestEmail;
    QPushButton* BUitFile;

    // Work queries, bound by Start.
    db::Query* Query;
    db::Query* Query1;

private:
    // Runs the writes of one repair in a transaction; false (rolled back) when a statement
    // failed or the work threw.
    bool InTransaction(const QString& method, const std::function<bool()>& work);
    bool Confirm(const QString& question);
};

extern TFOnderhoud* FOnderhoud;
