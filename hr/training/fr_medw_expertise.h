// TFrMedw_Expertise: an employee's level, no-preference mark and training wish for every expertise
// of the catalogue, as a grid of "X" tick columns the user clicks; TFMedwExpRecordRep: the printed
// expertise record of one employee.
//
// The frame edits an in-memory copy (TMedwExp) and writes the changes when it is stopped or
// before the record prints. Each changed row is written as an upsert on (Medw_Id, Source_Id),
// the unique key of medw_exp, all rows in one transaction: a first save from two workstations,
// or a print followed by leaving the tab, never stores one expertise twice. Wishes are stored
// without semicolons. A refused save is logged and told; the in-memory rows stay as they were.
#pragma once

#include <QHash>

#include "platform/db/datasource.h"
#include "platform/db/memtable.h"
#include "platform/ui/frame.h"
#include "reports/clients/rep_form.h"

#include <QString>

class QAction;
class QMenu;
class QPushButton;
namespace db {
class Query;
}
namespace ui {
class DBGrid;
}

class TFrMedw_Expertise : public ui::Frame {
    Q_OBJECT
public:
    explicit TFrMedw_Expertise(QWidget* parent = nullptr);

    void Init();
    void Start(int MedwId);
    // Hides; when started, saves and closes.
    void Stop();
    // Writes what changed since the last save; false (logged and told) when it was refused.
    bool Save();

    // Every expertise by name with the employee's row for it (:Medw): Exp_Id, Oms, mwExp_Id,
    // Niveau, GeenVoorkeur, OplWens.
    static QString ListSql();
    // The wish as stored: without semicolons.
    static QString StoredWish(const QString& wish);

    // What a click released over a column does to the current row: a level column (N0 to N3)
    // moves the "X" there, GeenVoorkeur toggles; other columns do nothing.
    void CellClicked(int column);
    // "Opleidingswens invullen" and a double click.
    void EditWens();
    void ShowRecord();

    static inline const QString kNotSaved = QStringLiteral("De expertises zijn niet opgeslagen.");
    static inline const QString kChangedElsewhere =
        QStringLiteral("De expertises zijn niet opgeslagen: een expertise die hier gewijzigd is, is intussen op een andere "
                       "werkplek gewijzigd. De expertises zijn opnieuw gelezen.");

    int MedwId = 0;
    QString MwNaam;
    bool Started_ = false;
    db::Query* QExp;
    db::MemTable* TMedwExp;
    db::DataSource DS;
    QWidget* Panel;
    ui::DBGrid* DBGrid1;
    QMenu* PopupMenu1;
    QAction* MIWens;
    QAction* MIBeheren;
    QAction* MIRecord;
    QPushButton* BHelp;

private:
    void Load();
    // Each expertise as this showing read it (or last stored it): a save writes only what was
    // changed here, and only over the row as it was read.
    struct Shown {
        int mwExp = 0;
        int level = 0;
        int none = 0;
        QString wish;
    };
    QHash<int, Shown> shown_;
};

class TFMedwExpRecordRep : public repform::TFRepForm {
public:
    TFMedwExpRecordRep();
    // The preview of the employee's record; nothing is shown with an empty catalogue. A failure
    // is logged and told.
    void Print(int MedwId);
    // The record made ready without a preview; Nothing for an empty catalogue.
    Outcome Prepare(int MedwId);

private:
    std::vector<repform::Column> cols_;
};
