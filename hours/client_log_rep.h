// TFClientLogRep: one client's logboek registrations of one service over a period (or a
// project's general hours), optionally with the texts, the total and, for contract clients, the
// weekly budget of the contract indications; the version without texts can be signed by the
// client and the result filed as a PDF client document.
//
// From the tab's two "Urenregistratie overzicht" items: a period's entries with the contract
// budget, signed in OnPreviewStart and filed like the OZL report; a report without client is not
// offered for filing.
#pragma once

#include <QDate>
#include <QImage>
#include <QString>

#include <memory>

namespace db {
class Query;
}
namespace report {
class Report;
}

class TFClientLogRep {
public:
    TFClientLogRep();
    ~TFClientLogRep();

    // ClientId 0: the general hours of project SourceId (product 4).
    void Print(int ClientId, int SourceId, int Product, const QDate& VanDate, const QDate& TotDate, bool LogText);

    // The queries and fixed texts of Print; false for a product outside 0..7 or unreadable data.
    bool Build(int ClientId, int SourceId, int Product, const QDate& VanDate, const QDate& TotDate, bool LogText);
    // The budget hours of the contract indications over the whole weeks of the period.
    double BudgetUren() const;
    QString PdfName() const;
    // The subject cell of the current registration, or of registration Ident with subject Onderwerp.
    QString Subject() const;
    QString Subject(const QString& Onderwerp, int Ident) const;

    report::Report& QuickRep() { return *report_; }

    int ClientId = 0, SourceId = 0, Prod = 0;
    bool LogText = true;
    QDate DateVan, DateTot;
    int Weeks = 0;
    double SubUren = 0;
    bool Signed = false;
    QString SignedBy;
    QImage Sign;
    QString clName;
    int clIdent = 0;
    int StoredIdent = 0;

    db::Query* QRep;
    db::Query* QIndHist;
    db::Query* QAct;

private:
    void AskSignature();
    bool Store();

    std::unique_ptr<report::Report> report_;
    std::unique_ptr<db::Query> qRep_, qInd_, qAct_;
};
