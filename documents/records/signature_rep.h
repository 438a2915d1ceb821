// TFSignatureRep: the one-page sheet that prints a stored document signature as an attachment.
#pragma once

#include "platform/report/report.h"

#include <QDate>
#include <QSize>
#include <QString>

#include <memory>

class QLabel;

namespace db {
class Dataset;
}

namespace report {
class Band;
class Label;
class Memo;
class Picture;
}

class TFSignatureRep {
public:
    TFSignatureRep();
    ~TFSignatureRep();

    // Fills the sheet and shows its preview; every error is swallowed.
    void Print(const QString& Naam, const QString& DocName, const QDate& DocDatum, const QDate& SignDatum,
               QLabel* Sign);
    // Print for the current row of a document list (its SignedBy, DocName, Datum, SignDate and Sign).
    void PrintOfDocument(const db::Dataset& Docs);
    // Fills the sheet without showing it (Print and the tests).
    void Fill(const QString& Naam, const QString& DocName, const QDate& DocDatum, const QDate& SignDatum,
              const QImage& Sign);

    // The size (in pixels) a picture of this size gets on a band of this size (in pixels): its own
    // size when it fits; else halved; when that does not fit either, scaled down to the band's
    // width and then to its height, keeping the proportions (stretched is then set).
    static QSize FitSignature(const QSize& picture, const QSize& band, bool* stretched = nullptr);
    // The signature band's size in pixels of the screen (96 per inch).
    QSize SignatureBandPixels() const;

    report::Report& QuickRep() { return *report_; }
    report::Label* QRTitle = nullptr;
    report::Memo* QRDocName = nullptr;
    report::Label* QRSignedBy = nullptr;
    report::Label* QRSignDate = nullptr;
    report::Band* SignatureBand = nullptr;
    report::Picture* QRSign = nullptr;
    report::Label* LFooter = nullptr;

private:
    std::unique_ptr<report::Report> report_;
};

extern TFSignatureRep* FSignatureRep;
