// TFGenCBSRapport: the half-yearly youth-care statistics file for the CBS (the "spiegelrapport"):
// fixed-width Windows-1252 records of 200 characters ended by CR LF (a header, one detail record
// per youth client with OZL or OMD care under an allocation in the period, a trailer), and its
// readable overview. Reached from the OZL, OMD and contract lists ("Jeugdhulpgegevens genereren
// voor het CBS", list_items.cpp). The file is only written, never read.
//
// A value that does not fit its field (BSN, postcode, municipality code) stops the run with a
// message naming the client and the field: the CBS refuses a file with a record of another
// length, so no file is written. Text fields of the header are cut to their width.
#pragma once

#include <QByteArray>
#include <QDate>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>
#include <vector>

// A value that does not fit its field; the message is Dutch and names client and field.
class CbsFieldError : public std::runtime_error {
public:
    explicit CbsFieldError(const QString& m) : std::runtime_error(m.toStdString()) {}
    QString Message() const { return QString::fromStdString(what()); }
};

// One client's group of indications in one service.
struct CbsClient {
    int Ident = 0;
    QString BSN, Geslacht, PostCode, Naam;
    QDate GebDatum;
    int IndId = 0, OpdrId = 0;  // the latest indication of the group and its commissioner
    QString GemCode, OpdrNaam;  // of that commissioner
    QDate BeginDate, EndDate;   // earliest begin, latest end of the group
    int Product = 0;            // 0 OZL, 6 OMD
    int Status = 0, amCrisis = 0, amVerwijzer = 0, amHulpvorm = 0, UitzorgIndex = -1;
};

// What the header record holds besides the period.
struct CbsHeader {
    QString Version, CorrNr, KvK, AGB, EMail, Tel;
    QDate Made;
    bool Doorleveren = false;
};

class TFGenCBSRapport : public QObject {
    Q_OBJECT
public:
    explicit TFGenCBSRapport(QObject* parent = nullptr);
    static TFGenCBSRapport* Instance();

    static constexpr int RecordLength = 200;

    // The whole dialogue: period, checks, questions, the file, the save dialog and the print.
    void Genereer();

    // The steps that ask the user (tests replace them). AskPeriod writes the period only when
    // accepted; SaveDialog gives the chosen path, "" when cancelled; PrintOverview shows the
    // readable overview.
    std::function<bool(QDate& van, QDate& tot)> AskPeriod;
    std::function<QString(const QString& proposedName)> SaveDialog;
    std::function<void(const QString& title, const QStringList& lines)> PrintOverview;

    QDate VanDate, TotDate;  // the last period chosen
    bool Doorleveren = false;
    int NrRecords = 0;
    QStringList Memo;      // the readable overview of the last run
    QString FileName;      // the file last written, "" when none

    // --- the parts, public for the tests ---
    // The last completed half-year before today.
    static void DefaultPeriod(const QDate& today, QDate& van, QDate& tot);
    // The selected clients in file order. Throws std::runtime_error when the data cannot be read.
    static std::vector<CbsClient> Select(const QDate& van, const QDate& tot);
    static QString HeaderRecord(const CbsHeader& h, const QDate& van, const QDate& tot);
    // Throws CbsFieldError for a value that does not fit.
    static QString DetailRecord(const CbsClient& c, const QDate& van, const QDate& tot);
    static QString TrailerRecord(int count);
    // Every record in Windows-1252, each ended by CR LF.
    static QByteArray FileBytes(const QStringList& records);
    // The header, the detail records of the clients that begin by the period's end, the trailer;
    // the overview lines go to memo when given. Throws CbsFieldError.
    static QStringList Records(const CbsHeader& h, const std::vector<CbsClient>& clients, const QDate& van,
                               const QDate& tot, QStringList* memo = nullptr);
    // Company name cleaned for file names + "_" + the period's last day + ".ASC".
    static QString ProposedName(const QString& company, const QDate& tot);
    // The chosen path with its file name cleaned, kept in the chosen folder, ".ASC" when it has no
    // extension; "" when nothing is left of the name.
    static QString CleanTarget(const QString& chosen);
    // Writes through a temporary file in the same folder, then renames; false with the reason.
    static bool WriteFile(const QString& path, const QByteArray& bytes, QString* error);

private:
    CbsHeader ReadHeader(bool doorleveren);
};

extern TFGenCBSRapport* FGenCBSRapport;
