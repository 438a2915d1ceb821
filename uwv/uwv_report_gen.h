// TFUWVReportGen: the re-integration plan and the end report of a UWV trajectory, filled from the
// trajectory's answers into the kind's Word template by form-field number, signed, shown and
// filed as a client document of the trajectory.
//
// Reached through UWVReportGen(). Fills the kind's template (templates rows 9 to 17, fetched by
// DownLoadTemp into the session's working folder) by form-field number through
// TFWordProcs::SetField/SetImgField; uwv::PlanFields/EndFields give the numbered values of a row,
// uwv::SignLayout the three signature layouts. The stored signature (medewerkersign) is placed only
// when the responsible employee (uwv.Verantw1_Id) is the logged-in user; the client signs on the
// signature pad after the document is saved and opened again in-process. The filled copy is shown
// once, at the end, through the document allow-list opener, and filed on "Ja" by TFEditDoc::Ins
// (master type 3, category 92 plan, 94 end report). A .doc template is refused with its own message
// and its working copy removed; a field number the template lacks ends the run with the generation
// error, nothing filed. The trajectory list's "Re-integratieplan genereren" (disabled on kind 6)
// and "Eindraport genereren" call the same generator.
#pragma once

#include <QList>
#include <QObject>
#include <QPair>
#include <QSet>
#include <QString>

#include <memory>

class QLabel;

namespace db {
class Dataset;
class Query;
}  // namespace db

namespace uwv {

// What goes into the numbered form fields, in writing order: a text, or "1" ticking a check box.
using Fills = QList<QPair<int, QString>>;

// The template keys of a kind; 0 where the kind has no such document.
int PlanTemplate(int Traject);
int EndTemplate(int Traject);

// The header and the answers as they reach the fields (the header values are looked up by the
// generator; the row is the trajectory row joined with the client and the service).
struct Header {
    QString client, bsn, contact, company, address, postcode, town;
    bool employeeFound = false;
    QString employee, jobTitle, phone, email;
    bool jobTitleFound = false;
    QString orderNr;
};
// The fields of a plan or end report up to (not including) the signature block, and the first
// field number of that block. Werkfit's three result boxes tick for the standard results with
// keys 11, 12 and 13 in StandardResults.
Fills PlanFields(const db::Dataset& Row, int Traject, const Header& H, const QSet<int>& StandardResults, int& SignField);
Fills EndFields(const db::Dataset& Row, int Traject, const Header& H, const QSet<int>& StandardResults, int& SignField);

// The signature block's field numbers from its first field, by layout (1 plans and end reports of
// kinds 0, 1, 4; 2 end reports of kinds 2, 3, 5; 3 the end report of kind 6).
struct SignFields {
    int employee, employeePicture, employeeDate, client, clientPicture, clientDate;
};
SignFields SignLayout(int Layout, int First);

}  // namespace uwv

class TFUWVReportGen : public QObject {
    Q_OBJECT
public:
    explicit TFUWVReportGen(QObject* parent = nullptr);
    ~TFUWVReportGen() override;

    // Kind 6 has no plan; a kind outside 0..6 does nothing. What happened is told to the user.
    void GenReintPlan(int TrajectId, int Traject);
    void GenEindRapport(int TrajectId, int Traject);

    // The category of the filed document.
    static constexpr int kPlanCat = 92, kEndCat = 94;
    static QString NoTemplateText() { return QStringLiteral("Het juiste template kan niet worden gevonden !"); }
    static QString BinaryTemplateText();
    static QString NotSignerText(const QString& Employee);

    int TrajectId = 0;
    int Traject = 0;
    QString FileName;  // the working copy of the template, filled, saved and filed from there
    db::Query* QTraject;
    db::Query* Query;
    QLabel* Image1;    // every signature passes through it

private:
    void Generate(bool Plan);
    bool OpenRow();
    bool HoursAgreed();
    uwv::Header ReadHeader();
    QSet<int> StandardResults();
    void SignBlock(int Layout, int First, const uwv::Header& H);
    void File(bool Plan);
};

extern TFUWVReportGen* FUWVReportGen;
// The single instance, created on first use.
TFUWVReportGen* UWVReportGen();
