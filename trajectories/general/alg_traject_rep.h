// TFAlgTrajectRep: the printed plan or evaluation of one general trajectory: a header block of client
// and trajectory data, the plan or evaluation texts that are filled in, the chosen results and
// activities, and a signature block (the responsible employee's stored signature on behalf of the
// provider, the client's drawn on the pad). Print and PrintEval preview it and then offer to store
// it; Save and SaveEval store it at once. Stored means: written as PDF in the documents working
// folder under a name made from the client's name, the kind and the plan or evaluation date, and
// filed as a client document of the trajectory (category 140 plan, 141 evaluation) through the
// documents layer, which leaves no row when the upload fails. Made by the plan and evaluation pages
// for one call and freed afterwards. Every failure ends the call and is logged at level 1.
#pragma once

#include <QDate>
#include <QImage>
#include <QString>
#include <QStringList>

#include <memory>

namespace db {
class Query;
}
namespace report {
class Report;
}

class TFAlgTrajectRep {
public:
    enum class TRepType { Rep, Eval };

    static constexpr int kPlanCat = 140;
    static constexpr int kEvalCat = 141;

    TFAlgTrajectRep();
    ~TFAlgTrajectRep();
    TFAlgTrajectRep(const TFAlgTrajectRep&) = delete;
    TFAlgTrajectRep& operator=(const TFAlgTrajectRep&) = delete;

    void Print(int TrajectId, const QString& Titel, bool Tarief);
    void Save(int TrajectId, const QString& Titel, bool Tarief);
    void PrintEval(int TrajectId, const QString& Titel);
    void SaveEval(int TrajectId, const QString& Titel);

    // Loads the trajectory, its client and lists and lays the document out with the signatures as
    // they stand; false (queries closed) when the trajectory, the client's service row or the
    // client is missing. No question is asked.
    bool Prepare(int TrajectId, TRepType RepType, const QString& Titel, bool Tarief);
    // Puts mwSigned, Signed, SignedBy and SignImg into the signature block.
    void FillSignatures();
    report::Report& QuickRep() { return *report_; }

    // The local name of the stored PDF: the documents working folder, the client's name (cleaned so
    // that the file stays in that folder), the kind and the date "dd-mm-yyyy".
    static QString PdfFileName(const QString& ClientNameVl, TRepType RepType, const QDate& Date);
    // Hours of whole minutes as "hh:mm" ("04:00", "40:00").
    static QString HoursText(int Minutes);

    int TrajectId = 0;
    QString Titel;
    bool Tarief = false;
    TRepType RepType = TRepType::Rep;
    int TotalPages = 0;
    bool mwSigned = false;
    bool Signed = false;
    QString SignedBy;
    QImage SignImg;
    // The document filed by the last store; 0 when none was.
    int StoredIdent = 0;

    db::Query* QTraject;
    db::Query* QAlg;
    db::Query* QClient;
    db::Query* QResults;
    db::Query* QSpecRes;
    db::Query* QActs;
    db::Query* QSpecAct;

private:
    void Run(int TrajectId, TRepType RepType, const QString& Titel, bool Tarief, bool AtOnce);
    bool Load();
    void Layout();
    void FillHeaders();
    void AskSignatures();
    bool Store();
    void Close();
    QStringList Items(db::Query& Chosen, db::Query& Specific) const;
    QString Text(const char* Column) const;
    QDate Date(const char* Column) const;
    QDate RepDate() const;
    void Log(const char* Where, const QString& Text) const;

    std::unique_ptr<report::Report> report_;
    std::unique_ptr<db::Query> q_[7];
    QString clName_;
    QString company_;
    QImage mwImage_;
    bool mwHasImage_ = false;
    QString mwName_;
};
