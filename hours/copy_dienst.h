// TFCopyDienst: moves one client's hour registrations of a period, with their documents and the
// group-activity bookings and planning series of that period, from one service to another.
//
// The service lists' "Urenregistraties en groepsactiviteiten verplaatsen"; made on first use, the
// period kept for the next call. One transaction with the source rows locked: hours converted
// between weeklogboek and logboek, Tijd, Onderwerp and Belangrijk carried, documents re-pointed to
// the target's master type, detail and default category, actafw.Log_Id pointed at the new row;
// declared, invoiced or blocked rows and portal rows stay, with the bookings registered on them,
// and the final message counts them.
#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include <memory>

namespace db {
class Query;
}

class TFCopyDienst {
public:
    TFCopyDienst();
    ~TFCopyDienst();

    // Asks the period, the target service and a confirmation, then moves. The user learns the
    // result from the messages.
    void Start(int ClientId, int FromDienst);
    void Start(int ClientId, int FromDienst, int FromProject);

    // The move itself, once the questions are answered, in one transaction. Registrations that
    // are declared, invoiced or blocked (Gedeclareerd not 0) and job-coaching portal rows stay
    // where they are, and so do the bookings registered on them. False, with nothing changed,
    // when a statement failed.
    struct TResult {
        bool Ok = false;
        int Moved = 0;
        int Kept = 0;
    };
    TResult Move();

    // The document master type of a registration of a product: 1 for weeklogboek, 14 for logboek.
    static int MasterType(int Product);
    static bool WeekTable(int Product) { return Product == 0 || Product == 6; }

    // The period offered at the next call: 1 January 2000 to today at first, then the last one chosen.
    QDate VanDate, TotDate;
    int ClientId = 0;
    int FromDienst = 0;
    int FromProject = 0;
    int ToDienst = 0;
    int ToProject = 0;
    int FromMasterType = 0;
    int ToMasterType = 0;
    int DocDetail = 0;
    int DocCat = 0;

    db::Query* QFrom;

    static inline const QString kSameService =
        QStringLiteral("De dienst waarvan gekopieerd wordt mag niet dezelfde zijn als waarnaar gekopieerd wordt!");
    static inline const QString kNoDossier = QStringLiteral(
        "Deze cliënt heeft nog geen dossier in deze dienst. Dit dossier moet eerst aangemaakt worden.");
    static inline const QString kFailed = QStringLiteral(
        "De urenregistraties en groepsactiviteiten konden niet verplaatst worden. Er is niets gewijzigd.");

private:
    void Run();
    QString HoursInsert() const;
    void Log(const QString& Where, const QString& Text) const;

    std::unique_ptr<db::Query> qFrom_;
    bool started_ = false;
};

extern TFCopyDienst* FCopyDienst;
