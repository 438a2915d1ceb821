// TFFactRep: one invoice with its lines on paper, as the invoice itself or as its
// specification (the lines and totals without the head, the footnote and the signatures), to
// the preview or to a PDF file. Amounts come from the invoice amount function, so the paper
// agrees with the lists and the e-invoice.
#pragma once

#include "platform/db/currency.h"

#include <QDate>
#include <QImage>
#include <QString>
#include <QStringList>

#include <memory>

namespace db {
class Dataset;
}
namespace report {
class Report;
}

class TFFactRep {
public:
    TFFactRep();
    ~TFFactRep();
    TFFactRep(const TFFactRep&) = delete;
    TFFactRep& operator=(const TFFactRep&) = delete;

    // The preview of the invoice current in FactTable with its lines in RegTable. A failure is
    // logged and told; nothing is shown then.
    void Print(db::Dataset& FactTable, db::Dataset& RegTable);
    void PrintSpec(db::Dataset& FactTable, db::Dataset& RegTable);
    // The PDF in the local working folder for documents, or in Dir; the path of the file, or ""
    // when it could not be made (logged).
    QString SaveFactPDF(db::Dataset& FactTable, db::Dataset& RegTable);
    QString SaveFactPDFDir(db::Dataset& FactTable, db::Dataset& RegTable, const QString& Dir);
    QString SaveSpecPDF(db::Dataset& FactTable, db::Dataset& RegTable);

    // Binds the report to the invoice and switches its parts by the product (tests generate it).
    // Throws on a database error.
    void Prepare(db::Dataset& FactTable, db::Dataset& RegTable, bool Spec);
    report::Report& QuickRep1() { return *rep_; }

    // Prefix + number + "_" + recipient + "_" + dd-mm-yyyy + ".pdf"; each part cleaned so that it
    // holds no folder separator, drive colon or "..", and the name never leaves its folder.
    static QString FileName(const QString& Prefix, const QString& FactNum, const QString& Naam, const QDate& FactDate);
    // Part of a file name: the characters not allowed in file names replaced.
    static QString CleanPart(const QString& text);

    bool RepSpec = false;
    // Running totals of one print.
    db::Currency TotAantal, TotExcl, TotIncl;

    static inline const QString kNotPrinted = QStringLiteral("De factuur kon niet worden afgedrukt.");

private:
    void Show(db::Dataset& FactTable, db::Dataset& RegTable, bool Spec, const char* method);
    QString Save(db::Dataset& FactTable, db::Dataset& RegTable, bool Spec, const QString& Dir, const char* method);
    void Build();

    std::unique_ptr<report::Report> rep_;
    db::Dataset* fact_ = nullptr;
    db::Dataset* reg_ = nullptr;
    int product_ = 0;
    bool boldLines_ = false;
    bool showQty_ = true;
    bool showClientApproval_ = true;
    QString klantNr_;
    QStringList sender_;
    QImage orgSign_, clientSign_;
};
