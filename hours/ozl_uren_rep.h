// TFWMOLogRep: one client's OZL/OMD registrations over a period, with travel, direct and
// indirect hours, what was declared, optionally the texts, the totals against the hours budget
// of the indications, and for the version without texts the client's signature.
//
// Asks for the client's signature in OnPreviewStart and files the PDF (named from the client's name
// inside the working folder) as a client document; a failed export or upload is told and logged.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QImage>
#include <QString>

#include <memory>

namespace db {
class Query;
}
namespace report {
class Report;
}

class TFWMOLogRep {
public:
    TFWMOLogRep();
    ~TFWMOLogRep();

    // Builds, previews and, when the user says so, files the report as a PDF client document.
    void Print(int ClientId, int Product, const QDateTime& VanDate, const QDateTime& TotDate, bool LogText);

    // The steps of Print, apart for the tests: the queries and the fixed texts; false when the
    // data could not be read.
    bool Build(int ClientId, int Product, const QDate& VanDate, const QDate& TotDate, bool LogText);
    // The whole weeks of a period, and the budget hours of the open indications over them.
    static int Weeks(const QDate& VanDate, const QDate& TotDate);
    double BudgetUren() const;
    // The PDF's path in the working folder.
    QString PdfName() const;

    report::Report& QuickRep() { return *report_; }

    bool Signed = false;
    QString SignedBy;
    QImage Sign;
    QString clName;
    int clIdent = 0;
    // The stored document after a print that was filed; 0 otherwise.
    int StoredIdent = 0;

    db::Query* QLog;
    db::Query* QInd;

private:
    void AskSignature();
    bool Store();

    std::unique_ptr<report::Report> report_;
    std::unique_ptr<db::Query> qLog_, qInd_;
    int product_ = 0;
    bool logText_ = true;
    QDate van_, tot_;
    double reis_ = 0, dir_ = 0, indir_ = 0, uren_ = 0, decl_ = 0;
};
