// TFOnderhoud: the developers' maintenance panel: data repairs, test actions and listings.
//
// onderhoud*.cpp: data repairs that ask first and write in one transaction, test actions and
// listings on its console; the main window never shows its button.
#pragma once

#include "platform/db/connection.h"
#include "platform/ui/form.h"

#include <QDate>
#include <QList>
#include <QPalette>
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
// rolls back everything the tool did; the long repairs commit per employee or per client and say
// on the console which ones failed. No client, employee, commissioner, year or term is fixed in
// the program: each is an input of the panel, with the number the tool was made for as default.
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
    // 0 "Licht", 1 "Donker": Fusion with its light palette, or its dark one (the palette the
    // style itself gives under a dark colour scheme).
    void SetTheme(int index);
    static QPalette ThemePalette(int index);

    // "Act => dossier": the per-day participant list of the group activities.
    void ActDossier();
    // "Medw Beschikbaar" and "Medw ZiektePerc" for the employee of EMedw.
    void MedwBeschikbaar();
    void MedwZiektePerc();
    // "BewaarTermijn overzicht": the retention report with the term of EBewaarJaren.
    void BewaarTermijn();
    // "Set UWV/UWVjob taken op intakeDate": asks, then one statement; the rows changed, -1 when
    // declined or failed.
    int SetUwvTakenOpIntake();
    static QString UwvTakenQuestion(int rows);

    // --- listings (onderhoud_listings.cpp), on the console ---
    // "Check docs": the documents from eDocDateVan to eDocDateTot whose file is not on the
    // file server. FileExists tells (tests replace it); unset, the SFTP file store.
    void CheckDocs();
    std::function<bool(const QString& serverFile)> FileExists;
    // "Overzicht niet gekoppelde urenregistraties": hours after ELogVanaf linked to nothing.
    void NietGekoppeldeUren();
    // "Aantal nieuwe clienten in ...": OZL and OMD clients whose care began in the year EJaar.
    void NieuweClienten();
    // "Indicaties (OZL) met PC": every active OZL client with its indications, as CSV lines.
    void IndicatiesMetPC();
    // "Indicaties (OZL) Hlo" / "(OMD) Hlo": the indications of the commissioner EOpdrachtgever
    // ending on or after EHloVanaf, for Product 0 (OZL) or 6 (OMD).
    void IndicatiesHlo(int Product);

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

    // "Clear Oud Medwerker velden": every archived employee but Ident 1, after its own question,
    // emptied for good in a transaction of its own; files on the server after the commit. The
    // employees removed.
    int ClearOudMedewerkers();
    static QString ClearQuestion(const QString& naam);
    // "Maak demo": only on the database named DemoDatabase, after the question; one transaction.
    bool MaakDemo();
    static inline const QString DemoDatabaseName = QStringLiteral("orvat_demo");
    QString DemoDatabase = DemoDatabaseName;
    static QString MaakDemoQuestion();
    static QString MaakDemoRefused();
    // The random replacement of a value with an alphabet (at most 15 characters, blanks kept,
    // the first upper case; an empty value gives 8 characters).
    static QString RandomReplace(const QString& value, const QString& alphabet);
    // "OZL-Ondersteuning2": the life areas and support-need lists once, then per client its
    // plan texts and selections in a transaction of its own; a client already converted is left
    // alone. The clients that could not be converted.
    QList<int> OzlOndersteuning2();
    static QString OzlQuestion();

    // The questions the repairs ask.
    static QString CopyQuestion(int rows, int ClientId);
    static QString KoppelQuestion(int indications);

    // Inputs.
    QDateEdit* VanDate;
    QDateEdit* Totdate;
    QDateEdit* eDocDateVan;  // "Check docs", today when made
    QDateEdit* eDocDateTot;
    QDateEdit* ELogVanaf;    // "Overzicht niet gekoppelde urenregistraties", 1 January 2023
    QDateEdit* EHloVanaf;    // the Hlo exports: indications ending on or after, 1 January 2024
    QSpinBox* ECopyClient;   // the client of "Copy from Logboek", 1500
    QSpinBox* EOpdrachtgever;  // the commissioner of the Hlo exports, 19
    QSpinBox* EMedw;         // the employee of "Medw Beschikbaar" and "Medw ZiektePerc", 1
    QSpinBox* EJaar;         // the year of "Aantal nieuwe clienten in", 2022
    QSpinBox* EBewaarJaren;  // the retention term, 10 years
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
    QPushButton* BCheckDocs;
    QPushButton* BNietGekoppeld;
    QPushButton* BNieuweClienten;
    QPushButton* BIndOzlHlo;
    QPushButton* BIndOzlPC;
    QPushButton* BIndOmdHlo;
    QPushButton* BMedwBeschikbaar;
    QPushButton* BMedwZiekte;
    QPushButton* BBewaarTermijn;
    QPushButton* BUwvTaken;
    QPushButton* BActDossier;
    QPushButton* BClearOudMedw;
    QPushButton* BMaakDemo;
    QPushButton* BOzl2;

    // Work queries, bound by Start.
    db::Query* Query;
    db::Query* Query1;
    db::Query* Query2;
    db::Query* Query3;
    db::Query* Query4;

private:
    // Runs the writes of one repair in a transaction; false (rolled back) when a statement
    // failed or the work threw.
    bool InTransaction(const QString& method, const std::function<bool()>& work);
    bool Confirm(const QString& question);
    // Opens q; false only when the statement failed (an empty result is no failure).
    static bool Read(db::Query& q, const QString& sql, const db::Params& params = {});
};

extern TFOnderhoud* FOnderhoud;
