// TFJobCoachingplanRep and TFJobVoortgangsRep: the printed job-coaching plan (cover page, personal
// data, plan) and the printed progress or end report, each with optional signatures.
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
class Band;
class CompositeReport;
class Report;
}  // namespace report

// What both forms share: the client, the job coach and the signature block.
class TFJobCoachingPrint {
public:
    TFJobCoachingPrint();
    virtual ~TFJobCoachingPrint();
    TFJobCoachingPrint(const TFJobCoachingPrint&) = delete;
    TFJobCoachingPrint& operator=(const TFJobCoachingPrint&) = delete;

    // The two questions before the preview (mwSigned, Signed, SignedBy, SignImg).
    void AskSignatures();

    QString clName;
    int TotalPages = 0;
    bool mwSigned = false;
    bool Signed = false;
    QString SignedBy;
    QImage SignImg;

protected:
    // Reads the client, the job coach and the coach's signature; false when the client is missing.
    bool LoadCommon(db::Query& QJob);
    void AddSignatureBlock(report::Report& r, report::Band& after);
    void FillSignatures(report::Report& r);
    void Log(const QString& Where, const QString& Text) const;
    QString ClientText(const char* Column) const;
    // Label Name of r := Text.
    static void Set(report::Report& r, const char* Name, const QString& Text);

    std::unique_ptr<db::Query> QClient;
    std::unique_ptr<db::Query> QMedw;
    bool medwFound_ = false;
    QString company_;
    QImage mwImage_;
    bool mwHasImage_ = false;
};

class TFJobCoachingplanRep : public TFJobCoachingPrint {
public:
    TFJobCoachingplanRep();
    ~TFJobCoachingplanRep() override;

    // QJob on the client's job row: asks the date, the signatures, shows the preview. Every error
    // is logged, none reaches the caller.
    void Print(db::Query& QJob);
    // Lays the three parts out for Datum with the signatures as they stand; false when the
    // client is missing. No question is asked.
    bool Prepare(db::Query& QJob, const QDate& Datum);
    void FillSignatures() { TFJobCoachingPrint::FillSignatures(*plan_); }
    report::CompositeReport& Composite() { return *composite_; }
    report::Report& Cover() { return *cover_; }
    report::Report& Personal() { return *personal_; }
    report::Report& Plan() { return *plan_; }

    QDate Datum;

private:
    void Layout(db::Query& QJob);
    std::unique_ptr<report::Report> cover_, personal_, plan_;
    std::unique_ptr<report::CompositeReport> composite_;
};

class TFJobVoortgangsRep : public TFJobCoachingPrint {
public:
    TFJobVoortgangsRep();
    ~TFJobVoortgangsRep() override;

    // QRep on the report to print.
    void Print(db::Query& QJob, db::Query& QRep);
    bool Prepare(db::Query& QJob, db::Query& QRep);
    void FillSignatures() { TFJobCoachingPrint::FillSignatures(*report_); }
    report::Report& QuickRep() { return *report_; }

private:
    void Layout(db::Query& QJob, db::Query& QRep);
    std::unique_ptr<report::Report> report_;
};
