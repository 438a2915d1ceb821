// TFrUWVRapport: the "Rapportage" tab of a UWV trajectory: the progress report's answers by report
// type, the report tasks of the trajectory with their completion, and the printed report
// (TFUWVVoortgangsRep), signed, previewed and filed as a PDF client document.
//
// On TFrUWVAnswers: the progress report's VR_ answers by type (plain texts) and the trajectory's
// report tasks (dossier_taken category 2), completed there or managed in the task manager.
// TFUWVVoortgangsRep prints the report by type, signs it (the stored signature only for the
// responsible employee as the logged-in user), previews it and files it as a PDF (category 97),
// offered also when a report task is completed just now; a failed export or upload is logged and
// told.
#pragma once

#include "uwv/fr_uwv_answers.h"

#include <QImage>
#include <QString>

#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;

namespace db {
class Query;
}
namespace report {
class Report;
}
namespace ui {
class DBDateEdit;
class DBGrid;
class DBMemo;
}  // namespace ui

// Init once; Start(TrajectId, Traject) when the tab is entered, Stop when it is left. The page's
// own query posts only the progress report's columns.
class TFrUWVRapport : public TFrUWVAnswers {
    Q_OBJECT
public:
    explicit TFrUWVRapport(QWidget* parent = nullptr);
    ~TFrUWVRapport() override;

    void Init();
    void Start(int TrajectId, int Traject);
    // False when the post is refused: the page stays started with the row in edit.
    bool Stop();
    // Refreshes the task list when it is open.
    void Updaterep();

    // Writes the chosen type, posts and shows that type's group.
    void RapportTypeChanged(int Type);
    void ShowGroup(int Type);
    // "Dossiertaak afhandelen": completes the selected task; a task done just now offers to file
    // the report.
    void TaakAfhandelen();
    // "Dossiertaken beheren": the task manager on the trajectory.
    void TakenBeheren();
    // "Print voortgangsrapport".
    void PrintClick();
    // The Ident of the client's uwv row; 0 when there is none.
    int UWVId() const;

    static constexpr int kDocCat = 97;

    QComboBox* rgRapportType;
    ui::DBDateEdit* ERapportDate;
    QWidget* GRapport;   // "Rapport-gegevens"
    QWidget* GEmail;     // "e-Mail rapportage"
    QWidget* GTel;       // "Telefonische rapportage"
    QWidget* GGesprek;   // "Voortgangsgesprek"
    db::Query* QReport;  // the report tasks
    db::DataSource DSReport;
    ui::DBGrid* PlanningGrid;
    QMenu* PopupMenu;
    QAction* Dossiertaakafhandelen1;
    QAction* Dossiertakenbeheren1;
    QPushButton* BPrintRapport;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ui::DBMemo* Memo(QWidget* Group, const char* Column, const QString& Question);
    void StoreType();
    void File(bool Preview);
    bool started_ = false;
};

// Made for one Print or Save and freed by the page.
class TFUWVVoortgangsRep {
public:
    TFUWVVoortgangsRep();
    ~TFUWVVoortgangsRep();

    // Builds, asks for the signatures, previews and, on "Ja", files the PDF.
    void Print(int UWVId, int TrajectId);
    // Builds, asks for the signatures and files the PDF without preview or question.
    void Save(int UWVId, int TrajectId);
    // The report with the signatures as they stand; false when a row is missing.
    bool Build(int UWVId, int TrajectId);
    // Fills the summary band from mwSigned, Signed, SignedBy and ClientSign.
    void FillSignatures();
    // The PDF's path: the client's name as last name, infix and initials, " voortgangsrapport.pdf",
    // made safe, in the documents working folder.
    static QString PdfFileName(const QString& ClientNameVl);
    report::Report& QuickRep() { return *report_; }

    int RepType = 0;
    QString clName;
    bool Signed = false;
    QString SignedBy;
    bool mwSigned = false;
    int TotalPages = 0;
    QImage SignImg;  // the client's drawing
    QImage Image1;   // the employee's stored signature
    int ClientId = 0;
    int TrajectId = 0;
    QString FileName;
    db::Query* QUWV;
    db::Query* QTraject;
    db::Query* QClient;

private:
    void Ask(bool Print);
    void Count(const char* Where);
    bool File();
    std::unique_ptr<report::Report> report_;
    std::unique_ptr<db::Query> quwv_, qtraject_, qclient_;
    int medw_ = 0;
};
