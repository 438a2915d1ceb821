// The participant report of a project: TFrPPT_Rapport, the "Rapportage" page of the participant
// dossier, edits the one profiel row of the project and client (made on first use, dated today);
// TFPPT_RapportRep prints it: a front page and the report with the responsible's stored signature
// and the participant's drawn one, then offers to store it as a PDF document of the participant.
#pragma once

#include "platform/db/datasource.h"

#include <QDate>
#include <QImage>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QPushButton;
class QScrollArea;

namespace db {
class Query;
}
namespace report {
class CompositeReport;
class Report;
}  // namespace report
namespace ui {
class DBDateEdit;
class TMyDBRichEdit;
}  // namespace ui

class TFPPT_RapportRep {
public:
    TFPPT_RapportRep();
    ~TFPPT_RapportRep();
    TFPPT_RapportRep(const TFPPT_RapportRep&) = delete;
    TFPPT_RapportRep& operator=(const TFPPT_RapportRep&) = delete;

    // Asks the report date and the signatures, previews, and offers to store the PDF.
    void Print(int ProjectId, int ClientId, const QString& RepNaam);

    // Loads the three rows and lays the document out for the date; false (told nothing) when one
    // is missing.
    bool Prepare(int ProjectId, int ClientId, const QString& RepNaam, const QDate& RepDate);
    // Puts the signature flags, SignedBy and SignImg into the signature band.
    void FillSignatures();
    // Saves the PDF and files it as the participant's document; false when nothing was filed.
    bool Store();
    report::CompositeReport& Composite() { return *composite_; }

    // The local PDF name: the documents working folder, the client's name (cleaned so that the
    // file stays in that folder), " rapportage " and the report date.
    static QString PdfFileName(const QString& ClientNameVl, const QDate& Date);

    int ProjectId = 0;
    int ClientId = 0;
    int TotalPages = 1;
    QDate RepDate;
    bool mwSigned = false;
    bool Signed = false;
    QString SignedBy;
    QImage SignImg;
    int StoredIdent = 0;

private:
    void Layout(const QString& RepNaam);
    void FillHeaders();
    void AskSignatures();
    QString Text(const char* Column) const;
    void Log(const char* Where, const QString& Text) const;

    std::unique_ptr<db::Query> QProfiel, QClient, QDeeln;
    std::unique_ptr<report::Report> front_, rep_;
    std::unique_ptr<report::CompositeReport> composite_;
    QString clName_, company_, mwName_;
    QImage mwImage_;
};

class TFrPPT_Rapport : public QWidget {
    Q_OBJECT
public:
    explicit TFrPPT_Rapport(QWidget* parent = nullptr);
    ~TFrPPT_Rapport() override;

    void Init();
    // Opens (or makes) the report row and holds it in edit.
    void Start(int ProjectId, int ClientId, const QString& RepNaam);
    // Saves what was typed; false when the database refused (told, the page stays).
    bool Stop();
    void BPrintClick();

    int ProjectId = 0;
    int ClientId = 0;
    QString RepNaam;
    db::Query* QProfiel;
    db::DataSource DSProfiel;
    QScrollArea* ScrollBox1;
    ui::DBDateEdit* EDatum;
    QPushButton* BPrint;

    // The print after the save; tests replace it.
    static inline std::function<void(int ProjectId, int ClientId, const QString& RepNaam)> PrintReport;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CommitPending();
};
