// TFClientLogWeekRep: one client's logboek registrations of one service over a range of ISO
// weeks, one block per week with the week's subject, activities or descriptions and hours.
//
// One block per ISO week, the UWV trajectory of the week itself. TFTrajectFactRep
// (indications/traject_fact_rep.h: the invoices of a trajectory, indication or project with their
// total) is the logbook's other report; reportfile::StoreClientPdf (report_file.h) files a report
// as a PDF client document.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace db {
class Query;
}
namespace report {
class Report;
}

class TFClientLogWeekRep {
public:
    TFClientLogWeekRep();
    ~TFClientLogWeekRep();

    // Builds, previews and, when the user says so, files the report as a PDF client document.
    // SourceId is the project for product 4. Products 0 and 6 show nothing.
    void Print(int ClientId, int SourceId, int Product, int VanWeek, int VanYear, int TotWeek, int TotYear);

    // The steps of Print, apart for the tests: false for products without a report or when the
    // data could not be read.
    bool Build(int ClientId, int SourceId, int Product, int VanWeek, int VanYear, int TotWeek, int TotYear);
    // The Monday of an ISO week, and the whole weeks from the first Monday up to the Monday
    // after the last week.
    static QDate MondayOf(int Week, int Year);
    static int Weeks(int VanWeek, int VanYear, int TotWeek, int TotYear);
    // The label of a product ("" when it has no report).
    static QString ProductLabel(int Product);
    // The PDF's path in the working folder.
    QString PdfName() const;

    report::Report& QuickRep() { return *report_; }

    QString clName;
    int clIdent = 0;
    // The stored document after a print that was filed; 0 otherwise.
    int StoredIdent = 0;

    db::Query* QLog;

private:
    struct TActiviteit {
        int Ident;
        int nr;
        QString Oms;
    };
    void ReadRow(QStringList& lines);

    std::unique_ptr<report::Report> report_;
    std::unique_ptr<db::Query> qLog_, qRes_;
    std::vector<TActiviteit> activiteiten_;
    int clientId_ = 0, product_ = 0;
    int vanWeek_ = 0, vanYear_ = 0, totWeek_ = 0, totYear_ = 0;
    double subUren_ = 0, totUren_ = 0;
};
