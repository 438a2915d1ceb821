// TFMultiClientLog: one contact with a group of clients registered in one go: one journal entry
// per chosen client, the hours divided over them or given in full to each, and every document
// stored for every client's entry.
//
// Also in each service list's menu but job coaching's. One journal row per chosen client (hours
// divided to whole minutes, halves to even, or given to each; Ind_Id/Source_Id through
// logsource::SourceAt, log_source.h) in one transaction, then every document stored for every row;
// a refused row leaves none and is told.
#pragma once

#include "platform/ui/form.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTimeEdit;
class TFrEditTime;
namespace ui {
class TMyRichEdit;
}

class TFMultiClientLog : public ui::Form {
    Q_OBJECT
public:
    static inline const QString NoneSelected = QStringLiteral("Er zijn geen cliënten geselcteerd.");
    static inline const QString NoClients = QStringLiteral("Er zijn nog geen cliënten geselecteerd.");
    static inline const QString ZeroHours = QStringLiteral("De registratie uren zijn 0. De registratie toch accepteren?");
    static inline const QString Done = QStringLiteral("Urenregistratie voor de geselecteerde cliënten zijn toegevoegd.");
    static inline const QString WriteFailed =
        QStringLiteral("De urenregistraties zijn niet opgeslagen; er is niets gewijzigd.");
    static inline const QString DocsFailed = QStringLiteral(
        "De urenregistraties zijn opgeslagen, maar niet alle documenten konden bij de registraties worden opgeslagen.");

    // One entry as written for every client.
    struct TEntry {
        int Product = 0;
        QDate Datum;
        QTime Tijd;
        QString Onderwerp;
        QString Beschrijving;
        int MedwId = 0;
        double Direct = 0, Indirect = 0, Reis = 0;
        bool Verdelen = true;
    };

    explicit TFMultiClientLog(QWidget* parent = nullptr);

    // The dialog for the service; true when accepted with clients and the rows were written.
    bool Insert(int Product, int clFilter, const QDate& Datum, const QTime& Tijd);

    // Hours divided over Count clients, rounded to whole minutes (halves to the even minute).
    static double Divide(double Hours, int Count);
    static bool IsService(int Product);
    // The document area and detail of a service's journal documents.
    static int DocArea(int Product);
    static int DocDetail(int Product);
    // Writes one row per client in one transaction, then stores every file for every row.
    // False, with no row written, when a row was refused; Failed counts the documents not stored.
    static bool Write(const TEntry& Entry, const QList<int>& Clients, const QStringList& Files, QList<int>* LogIds,
                      int* Failed);

    // The dialog's state during one Insert.
    int Product = 0;
    int clFilter = 0;
    QList<int> clList;

    QDateEdit* EDatum;
    QTimeEdit* ETijd;
    QLineEdit* EOnderwerp;
    QComboBox* CBMedw;
    TFrEditTime* EDirect;
    TFrEditTime* EIndirect;
    TFrEditTime* EReis;
    QLabel* LIndirect;
    QLabel* LReis;
    QRadioButton* RBVerdelen;
    QRadioButton* RBPerClient;
    ui::TMyRichEdit* EBeschrijving;
    QListWidget* LBDocs;
    QLabel* LSelectie;
    QPushButton* BSelect;
    QPushButton* BOK;
    QPushButton* BNOK;

    void SelectClients();
    void AddDocument();
    void RemoveDocument();
    QStringList Files() const;

protected:
    bool CanAccept() override;

private:
    void FillEmployees();
};

extern TFMultiClientLog* FMultiClientLog;
// The single instance, made on first use.
TFMultiClientLog& MultiClientLog();
