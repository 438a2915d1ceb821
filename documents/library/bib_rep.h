// TFBibRep: the printed overview of one library's documents, by section and subject.
#pragma once

#include "platform/report/report.h"

#include <QString>

#include <memory>

namespace db {
class Query;
}
namespace report {
class Label;
}

class TFBibRep {
public:
    TFBibRep();
    ~TFBibRep();

    // Opens the documents of the library (for an owner when Master is not 0); with rows, fills
    // the titles and shows the preview. Nothing is shown without rows; every failure ends the
    // call quietly. The query is closed afterwards.
    void Print(int BibId, int Source, int Master, int MasterId, const QString& Titel);
    // Print without the preview: true when there are rows; the query then stays open (tests,
    // and Print itself).
    bool Open(int BibId, int Source, int Master, int MasterId, const QString& Titel);
    void Close();

    report::Report& QuickRep() { return *report_; }
    db::Query* QRep = nullptr;
    report::Label* QRTitle = nullptr;
    report::Label* QRLDatum = nullptr;
    report::Label* QRSectie = nullptr;
    report::Label* QRCat = nullptr;
    report::Label* QRDocName = nullptr;
    report::Label* QRDatum = nullptr;
    report::Label* LFooter = nullptr;
    // The section and subject printed last; -1 before the first row.
    int SectieId = -1;
    int CatId = -1;

private:
    std::unique_ptr<report::Report> report_;
};
