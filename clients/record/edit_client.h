// TFEditClient: the client record's five-tab editor, and the creation, deletion and service
// membership of clients.
//
// Five tabs, one set of name columns read by every name look-up, the BSN through BSNCheck, change
// dates per tab. A client is created in a region and service; cancelling the creation removes in
// one transaction everything it made (through TFData::DeleteClient, documents and their files
// included). Accepting needs a surname; a BSN that fails its checks or a postcode that is not four
// digits and two letters is asked about before the row is stored. Reached from the start page's
// client cards.
#pragma once

#include <functional>

#include "platform/db/datasource.h"
#include "platform/ui/form.h"

#include <QDate>
#include <QString>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QTabWidget;

namespace db {
class Query;
}
namespace ui {
class DBCheckBox;
class DBDateEdit;
class DBEdit;
class TMyDBRichEdit;
}  // namespace ui

class TFEditClient : public ui::Form {
    Q_OBJECT
public:
    explicit TFEditClient(QWidget* parent = nullptr);

    // The editor on the client's row; true when the user accepted and the row was saved. False,
    // without showing anything, when the client does not exist.
    bool Edit(int ClientId);
    // A new client in the region of the region filter (the user picks one when the filter stands
    // on all regions); 0 when that question is cancelled. Otherwise as InsertInRegio.
    int Insert(int Product, int TrajectId);
    // A new client in the region and service (TrajectId: the project of product 4), with its
    // service row and plan rows, edited at once. The new Ident when accepted; 0 when cancelled
    // or failed, and then nothing of the creation is left.
    int InsertInRegio(int RegioId, int Product, int TrajectId);
    // Deletes a client that takes part in no service, after the user's yes.
    bool Delete(int ClientId);
    // Sets (Value 1) or, after the user's yes, clears (Value 0) one of the eight service flags.
    bool SetProduct(int ClientId, int Value, const QString& Field);

    // The flag column of a product 0 to 7; "" for any other code.
    static QString ProductFlag(int Product);
    // The flag column Field names (any case), as spelled in the table; "" when it names none.
    static QString FlagColumn(const QString& Field);
    // Whole years from born to today by the calendar; -1 for an empty or future date.
    static int CalendarAge(const QDate& born, const QDate& today);
    // "N jaar", or "" when the birth date is empty.
    static QString AgeText(const QDate& born, const QDate& today = QDate::currentDate());
    // The warnings the BSN check gives for this number of client ClientId (none for an empty
    // number); the number is not changed.
    static QStringList BSNWarnings(const QString& BSN, int ClientId);

    static inline const QString kBSNWrong = QStringLiteral("BSN nummer is niet correct. ");
    static inline const QString kSurnameRequired = QStringLiteral("Vul de achternaam van de cliënt in.");
    static inline const QString kPostcodeWrong =
        QStringLiteral("De postcode is geen Nederlandse postcode (vier cijfers en twee letters). ");
    static inline const QString kSaveAnyway = QStringLiteral("Toch opslaan?");
    // A Dutch postcode: four digits (not starting with 0) and two letters, one space allowed.
    static bool DutchPostcode(const QString& PostCode);
    static inline const QString kInsertFailed =
        QStringLiteral("Error: Er is een fout opgetreden, de client is niet toegevoegd.");
    static inline const QString kStillInService =
        QStringLiteral("Een client mag alleen verwijderd worden als deze uit alle diensten is verwijderd.");
    static inline const QString kHelpTopic = QStringLiteral("Algemene_functies/Cliëntgegevens");

    db::Query* QClient;
    db::DataSource DS;
    bool Starting = false;
    bool InfoChanged[2] = {false, false};  // the notes tab, the entitlements tab

    QTabWidget* PageControl1;
    QScrollArea* SBAlgemeen;
    QScrollArea* SBKinderen;
    // Algemene gegevens
    ui::DBEdit* EAchterNaam;
    ui::DBEdit* EAanHef;
    ui::DBEdit* EAchterNaamTV;
    ui::DBEdit* EVoorletters;
    ui::DBEdit* EVoornamen;
    ui::DBEdit* ERoepnaam;
    QComboBox* CBGeslacht;
    QComboBox* CBBurgelijkestaat;
    QComboBox* CBNaamCode2;
    ui::DBEdit* EStraatnaam;
    ui::DBEdit* EHuisNr;
    ui::DBEdit* EHuisNrToev;
    ui::DBEdit* EPostCode;
    ui::DBEdit* EWoonplaats;
    ui::DBEdit* ETel;
    ui::DBEdit* EBSN;
    QCheckBox* CBBSNCheck;
    ui::DBDateEdit* EBSNCheckDate;
    ui::DBDateEdit* EGebDatum;
    QLineEdit* ELeeftijd;
    ui::DBCheckBox* CBOverleden;
    ui::DBEdit* EGebNaam;
    ui::DBEdit* EGebPlaats;
    ui::DBEdit* EGebLand;
    QRadioButton* RBAutoJa;
    QRadioButton* RBAutoNee;
    QRadioButton* RBRijbewijsJa;
    QRadioButton* RBRijbewijsNee;
    ui::DBEdit* EAndervervoer;
    ui::DBEdit* EeMail;
    QCheckBox* CBMailing;
    QWidget* PMailDoc;  // the consent document: its name and buttons
    QLabel* LMailDoc;
    QPushButton* BMailDocAdd;
    QPushButton* BMailDocOpen;
    QPushButton* BMailDocDel;
    db::Query* QMailDoc;  // the linked consent document
    ui::DBEdit* EOuder1;
    ui::DBEdit* EOuder1Tel;
    ui::DBEdit* EOuder1EMail;
    ui::DBEdit* EOuder2;
    ui::DBEdit* EOuder2Tel;
    ui::DBEdit* EOuder2EMail;
    ui::DBEdit* ENaamPartner;
    ui::DBEdit* EVoorvoegselPartner;
    ui::DBEdit* ETelPartner;
    ui::DBEdit* ENaamContactPers;
    ui::DBEdit* ETelContactPers;
    ui::DBEdit* EEMailContactPers;
    ui::DBEdit* ERelContactPers;
    ui::DBEdit* EHuisArts;
    ui::DBEdit* EHuisArtsTel;
    ui::DBEdit* EKenmerk;
    ui::DBEdit* EKenmerk2;
    // Financiële gegevens
    ui::DBEdit* EZorgverz;
    QComboBox* CBSoortInkomen;
    QComboBox* CBSoortInkomen2;
    ui::DBEdit* EPremieAchterstand;
    ui::DBEdit* EBankRekNr;
    ui::TMyDBRichEdit* MInkomenToelichting;
    QRadioButton* RBSchuldenJa;
    QRadioButton* RBSchuldenNee;
    QComboBox* CBStadsBank;
    QComboBox* CBBewindvoerder;
    ui::TMyDBRichEdit* MSchuldenOms;
    // Kinderen
    ui::DBEdit* EKinderen;
    ui::TMyDBRichEdit* Mk_Info;
    ui::TMyDBRichEdit* Mk_InHuis;
    ui::TMyDBRichEdit* Mk_ZorgDelen;
    ui::TMyDBRichEdit* Mk_VoldoendeZorg;
    ui::TMyDBRichEdit* Mk_Contact;
    ui::TMyDBRichEdit* Mk_Zwanger;
    ui::DBDateEdit* Ek_Datum;
    // Extra informatie
    ui::TMyDBRichEdit* MInfoOms;
    ui::TMyDBRichEdit* MInfoAantek;
    QLabel* LInfoDate;
    // Gerechtigheid: the answer lists in the order of GerLists()
    QList<QComboBox*> CBGer;
    ui::DBDateEdit* Eger_WWDate;
    ui::DBDateEdit* Eger_LGUDate;
    ui::DBDateEdit* Eger_ZwDate;
    ui::DBDateEdit* Eger_Spoor2Date;
    ui::DBEdit* Eger_Ongeschikt;
    ui::DBEdit* Eger_RestCap;
    ui::TMyDBRichEdit* Mger_Info;
    QLabel* LGerDate;

    QPushButton* BHelp;
    QPushButton* BOK;
    QPushButton* BNOK;

    // The consent document's file dialog; tests set their own. Unset: the program's open-file dialog.
    std::function<QString(QWidget* parent)> ChooseFile;
    // The consent document: linked through MailDocId, stored and removed by the document service.
    void AddMailDoc();
    void RemoveMailDoc();
    void ShowMailDoc();
    void OpenMailDoc();

    // The answer columns of the entitlements tab, in the order of CBGer.
    static const QStringList& GerLists();
    static QString ChangeDateText(const QDate& date);

protected:
    bool CanAccept() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildAlgemeen(QWidget* page);
    void BuildFinancieel(QWidget* page);
    void BuildKinderen(QWidget* page);
    void BuildInfo(QWidget* page);
    void BuildGerechtigheid(QWidget* page);
    ui::DBEdit* Field(QWidget* parent, const QString& field);
    ui::DBDateEdit* DateField(QWidget* parent, const QString& field);
    ui::TMyDBRichEdit* TextField(QWidget* parent, const QString& field);
    void LoadControls();
    void WriteControls();
    void SetInfoChanged();
    void SetGerChanged();
    void ShowAge();
    void CheckBSN(const QString& BSN);
    // Removes, in one transaction, what InsertInRegio made for the client; false when it could not.
    bool RemoveCreated(int ClientId, int Product, int TrajectId);
    bool RemoveCreatedRows(int ClientId, int Product, int TrajectId);

    bool listsFilled_ = false;
    int clientId_ = 0;
    QString infoOms_, infoAantek_, gerInfo_;
    QStringList gerDates_;
};

extern TFEditClient* FEditClient;
