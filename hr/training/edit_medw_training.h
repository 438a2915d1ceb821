// The editors of an employee's own training rows: a registration held (TFEditMwReg, medw_reg) and
// a diploma obtained (TFEditMwDipl, medw_dipl) with its documents on the file server.
//
// Both pick from their catalogue (an empty catalogue refuses a new row with its message, nothing
// written) and follow the editor-dialog shape: Insert posts the new row at once and removes it
// again when the edit is not accepted. A refused write is logged and told, the window keeps what
// was typed. A diploma's documents are documenten rows owned by the employee with master type
// 17, source 1, detail 9 and the medw_dipl row as master; deleting a diploma removes its rows
// (documents in the recycle bin too) in one transaction and the files only after the commit.
#pragma once

#include "platform/db/datasource.h"
#include "platform/ui/form.h"

#include <QString>

class QCheckBox;
class QPushButton;
namespace db {
class Dataset;
class Query;
}  // namespace db
namespace ui {
class DBDateEdit;
class DBEdit;
class DBLookupComboBox;
}  // namespace ui

// The owner values of a diploma's documents.
namespace dipldoc {
inline constexpr int MasterType = 17;
inline constexpr int Cat = 145;
inline constexpr int Area = 15;
inline constexpr int Source = 1;
inline constexpr int Detail = 9;
inline const QString Prefix = QStringLiteral("Mw");
}  // namespace dipldoc

class TFEditMwReg : public ui::Form {
    Q_OBJECT
public:
    explicit TFEditMwReg(QWidget* parent = nullptr);

    // Q: the employee's medw_reg rows. A new row of the employee with the alphabetically first
    // catalogue registration; false (and told) when the catalogue is empty.
    bool Insert(db::Dataset& Q, int MwId);
    bool Edit(db::Dataset& Q);
    bool Delete(db::Dataset& Q);

    static inline const QString kEmpty = QStringLiteral(
        "Er zijn geen lijst met standaard registraties ingevuld waaruit geselecteerd kan worden.");

    db::Query* QReg;
    db::DataSource DSReg;
    db::DataSource DS;
    ui::DBLookupComboBox* LCReg;
    ui::DBEdit* ERegNummer;
    ui::DBDateEdit* EBeginDate;
    ui::DBDateEdit* EEndDate;
    QPushButton* BOK;
    QPushButton* BNOK;

protected:
    bool CanAccept() override;

private:
    bool OpenCatalogue();
    db::Dataset* editing_ = nullptr;
};

class TFEditMwDipl : public ui::Form {
    Q_OBJECT
public:
    explicit TFEditMwDipl(QWidget* parent = nullptr);

    // Q: the employee's medw_dipl rows; QDoc: the documents of the selected diploma. A new row of
    // the employee with the first catalogue diploma and today as Datum; false (and told) when the
    // catalogue is empty.
    bool Insert(db::Dataset& Q, db::Dataset& QDoc, int MwId);
    // Accepted without "Documenten n.v.t." the user is asked whether to add a document now.
    bool Edit(db::Dataset& Q, db::Dataset& QDoc);
    // Asks, then removes the diploma with its documents (rows in one transaction, files after).
    bool Delete(db::Dataset& Q, db::Dataset& QDoc);
    // The removal itself: false, nothing changed and logged, when any statement failed.
    static bool DeleteWithDocuments(int MedwId, int DiplId);

    static inline const QString kEmpty = QStringLiteral(
        "Er zijn geen lijst met standaard diploma's/certificaten ingevuld waaruit geselecteerd kan worden.");
    static inline const QString kAskDocs = QStringLiteral("Bij behorende documenten nu opslaan?");
    static inline const QString kNotDeleted = QStringLiteral(
        "Het diploma/certificaat is niet verwijderd; er is niets gewijzigd.");

    db::Query* QDipl;
    db::DataSource DSDipl;
    db::DataSource DS;
    ui::DBLookupComboBox* LCDipl;
    ui::DBDateEdit* EBehaald;
    QCheckBox* cbDocNvt;
    QPushButton* BOK;
    QPushButton* BNOK;

protected:
    bool CanAccept() override;

private:
    bool OpenCatalogue();
    db::Dataset* editing_ = nullptr;
};

extern TFEditMwReg* FEditMwReg;
extern TFEditMwDipl* FEditMwDipl;
TFEditMwReg& EditMwReg();
TFEditMwDipl& EditMwDipl();
