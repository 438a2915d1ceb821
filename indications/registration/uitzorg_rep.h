// TFClientUitzorgRep: the printed end-of-care report ("Uit-zorg melding") of one client in one service.
#pragma once

#include <QImage>
#include <QString>

#include <memory>

class QLabel;

namespace db {
class Query;
}
namespace report {
class Report;
}

// Made by the end-of-care page, one Print, then freed. The provider may sign with the stored
// signature of the first responsible employee, the client on the signature pad; after the
// preview the report can be filed as a PDF among the client's documents.
class TFClientUitzorgRep {
public:
    TFClientUitzorgRep();
    ~TFClientUitzorgRep();

    void Print(int Product, int ClientId, bool Jeugd);
    // Opens the query and fills the bands for the signatures as they stand (no questions, no
    // preview); false when the client has no row. Print and the tests use it.
    bool Build(int Product, int ClientId, bool Jeugd);
    // The file the report is stored as: the client's name and " Uitzorgmelding.pdf", made safe,
    // in the documents working folder.
    static QString PdfFileName(const QString& ClientNameVl);

    report::Report& QuickRep() { return *report_; }
    db::Query* Q;
    int Product = 0;
    int ClientId = 0;
    bool Jeugd = false;
    bool mwSigned = false;
    bool Signed = false;
    QString SignedBy;
    int TotalPages = 0;
    QImage ClientSign;  // drawn on the pad

private:
    void SignPreviewStore();
    void FillSignatures();
    std::unique_ptr<report::Report> report_;
    std::unique_ptr<db::Query> q_;
    std::unique_ptr<QLabel> signImage_;
};
