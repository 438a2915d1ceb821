// TFOZLPlanRep: what the printed OZL plans share: the page layout, the data of one client's plan,
// the signature questions at the start of the preview, the signature block and storing the
// printed plan as a PDF document of the client.
//
// The printed plans ozl_pp_basis_rep.h (TFOZL_PP_Basis_Rep, six modes) and ozl_pp_ext_rep.h
// (TFOZL_PP_Ext_Rep, the extended plan after a cover page) build on it: the report is laid out per
// print as the chain of the plan's title band, one band per section that prints; every print is a
// composite (cover and plan for the extended one) whose header counts "Pagina x" / "van y" over all
// of it. The evaluation printed is the newest by Datum, then Ident. The signature questions run in
// the document's OnPreviewStart hook, so preview and stored PDF carry the same signatures; an
// employee's stored signature (medewerkersign) prints only when the user chose to sign for the
// organisation. A PDF that cannot be written, or an upload the file server refuses, is shown and
// logged; no document row remains. Open, Compose and Present are the flow from the build to the
// stored PDF that the OMD and WMO-style plans share. Test:
// support_plans/tests/ozl_plan_rep_test.cpp (storing on the sshd read back with pdftotext, the
// frame's lists, recycle bin and a mailed plan through the SMTP server).
#pragma once

#include <QDate>
#include <QImage>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace db {
class Query;
}
namespace report {
class Band;
class CompositeReport;
class Report;
}  // namespace report

class TFOZLPlanRep {
public:
    virtual ~TFOZLPlanRep();

    // The whole print (cover and plan when there is a cover) and the plan part.
    report::CompositeReport& Document() { return *document_; }
    report::Report& QuickRep() { return *plan_; }
    // The cover page of a print that has one.
    report::Report& Cover() { return *cover_; }

    // Puts the signature state into the signature block; the preview start and the tests call it.
    void FillSignatures();
    // The filled width of the progress bar, in units of its 600 wide outline.
    static int ProgressWidth(int PercGereed);
    // The youth-care responsibility text of a JeugdWerk value; empty for 0 and unknown values.
    static QString JeugdWerkText(int JeugdWerk);
    // The no-diagnosis text of DiagTekst, "---" outside the table.
    static QString DiagText(int DiagTekst);

    int ClientId = 0;
    int Product = 0;
    bool NoSign = false;
    QString clName;
    QDate RepDate;
    int TotalPages = 0;
    bool Maatsch = true;
    bool MwSigned = false;  // the user signs on behalf of the organisation
    bool Signed = false;    // the client signed on the pad
    QString SignedBy;
    QImage ClientSign;
    // The stored document after a print that was stored; 0 otherwise.
    int StoredIdent = 0;
    // Set when a build stopped because the print needs an evaluation and there is none.
    bool NoEval = false;

    db::Query* QZP;
    db::Query* QClient;
    db::Query* QPP;
    db::Query* QAf;
    db::Query* QHD;
    db::Query* QDoel;
    db::Query* QEval;

protected:
    // Prefix: the class name in log lines. Registrations: whether the employee's youth-care
    // registrations print under the function.
    TFOZLPlanRep(const QString& Prefix, bool Registrations);

    // The client's rows of the service, the client, the plan, its agreements and main goals, and
    // the newest evaluation first; false when the client has no row in the service.
    bool OpenData();
    // The start of a build: the print's fields and its data; false when the client has no row in
    // the service, or (NoEval set) the print needs an evaluation and there is none.
    bool Open(int ClientId, int Product, bool NoSign, bool Signs, bool NeedsEval);
    // The end of a build: the plan part under Title as the whole document, laid out by Layout,
    // with the signatures as they stand and the page count.
    void Compose(const QString& Title, const std::function<void()>& Layout);
    // The plan header's date, the report date of a plan.
    QDate PlanDate() const;
    // A whole print: Build, the warning without evaluation, for a print with signatures the
    // question Incomplete unless Complete, the preview and storing it as FileName in category Cat
    // after StoreQuestion; a stored evaluation (PrintPlan set) offers to print the plan too. Any
    // error ends the print and is logged.
    void Present(const std::function<bool()>& Build, const std::function<bool()>& Complete, const QString& Incomplete,
                 const QString& StoreQuestion, const std::function<QString()>& FileName, int Cat,
                 const std::function<void()>& PrintPlan);
    // An empty plan part with page header (Title, "Pagina x van y", "Datum opgesteld: ") and
    // footer; the sections go into the chain of its title band.
    void NewPlan(const QString& Title);
    // The next band of the chain, and the section shapes built on it.
    report::Band& Next(double Height);
    // A cover page: the cover title and the client's name on a bar, the front-page logo below.
    void NewCover(const QString& Title);
    // "Resultaat voortgang: n%" with a bar filled over n per cent of its width.
    void ProgressBar(int PercGereed);
    void Heading(const QString& Text);
    void TextSection(const QString& Heading, const QString& Text, bool Blank = true);
    void Line(const QString& Label, const QString& Value);
    void Blank();
    // The contact persons of the help already given, and the diagnoses (their headings differ).
    // HeadingWithFirst: the heading belongs to the first contact person and is left out with it.
    void HelpSections(bool HeadingWithFirst = false);
    // Without NoDiagnoseHeading the standard text prints on its own; with MainHeading that heading
    // prints once (when the first diagnosis has data) and the numbered headings as bold labels.
    void DiagnoseSections(const QString& NoDiagnoseHeading, const QString& NumberedHeading,
                          const QString& MainHeading = {});
    // Sections of the signatures (organisation and client), the second employee and the
    // youth-care text, each deciding when the report is generated.
    void SignatureSections();
    // The first page count: the plan prepared once in full.
    void CountPages();
    // The two questions and the signature pad, as the preview starts.
    void AskSignatures();
    // "… opslaan in orvat?" (none when Question is empty) and, on Yes, the PDF exported and stored
    // as a client document of category Cat; a failed export or upload is shown and logged. True
    // when stored.
    bool Store(const QString& Question, const QString& FileName, int Cat);
    // The "Volgende evaluatie:" text: the earliest open evaluation task of the client and service.
    QString NextEvalText() const;
    void Log(const QString& Where, const QString& Text) const;

    // A text with anything but blanks; "not empty" texts test for "" alone.
    static bool Filled(const QString& Text);
    QString PP(const char* Field) const;
    QString Client(const char* Field) const;
    QString ZP(const char* Field) const;
    int ZPInt(const char* Field) const;
    static QString Dmy(const QDate& Date);

    QString prefix_;
    bool registrations_;
    int regProduct_ = 0;  // the service whose latest allocation says whether the client is young
    // The plan header of the service, and whether the plan has life areas.
    QString planSql_;
    bool lifeAreas_ = true;
    bool signs_ = true;  // the print has a signature block, so its preview asks for signatures
    std::unique_ptr<report::CompositeReport> document_;
    std::unique_ptr<report::Report> plan_;
    std::unique_ptr<report::Report> cover_;
    report::Band* last_ = nullptr;

private:
    struct Employee {
        QString Name, Function;
        QImage Sign;
        bool HasRow = false;
    };
    Employee ReadEmployee(int MedwId, const QString& Suffix) const;
    std::unique_ptr<db::Query> q_[7];
};
