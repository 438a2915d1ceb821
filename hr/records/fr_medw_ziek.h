// TFrMedw_Ziek: an employee's sickness reports (medew_ziek, whose employee column is Medew_Id)
// with the ten text sections edited in place, the sickness percentage of today, and the
// notifications of category 37 when a report is added and when the employee is reported well
// again. TFEditZiek edits a report's dates and recovery flag; TFMedw_Ziek_Rep prints one report
// after a cover page. Editable on the employee page, read-only in the personal section.
#pragma once

#include "platform/db/datasource.h"
#include "platform/report/composite_report.h"
#include "platform/report/report.h"
#include "platform/ui/form.h"
#include "platform/ui/frame.h"

#include <QDate>

#include <array>
#include <memory>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QScrollArea;
namespace db {
class Dataset;
class Query;
}
namespace ui {
class DBCheckBox;
class DBDateEdit;
class DBEdit;
class DBGrid;
class DBMemo;
}

class TFEditZiek : public ui::Form {
    Q_OBJECT
public:
    explicit TFEditZiek(QWidget* parent = nullptr);

    // The current report of Q under the caption Title; true when accepted (Gereed stored).
    bool Edit(db::Dataset& Q, const QString& Title);

    static inline const QString kBeterBefore =
        QStringLiteral("De beterdatum ligt vóór de ziekdatum. Vul een beterdatum op of na de ziekdatum in.");

    db::DataSource DS;
    ui::DBDateEdit* EDatum;
    QCheckBox* cbBeter;
    QWidget* PBeter;
    ui::DBDateEdit* EDatumBeter;
    QPushButton* BOK;
    QPushButton* BNOK;

protected:
    bool CanAccept() override;
};

class TFMedw_Ziek_Rep {
public:
    TFMedw_Ziek_Rep();
    ~TFMedw_Ziek_Rep();

    // Previews the current report of Q for the employee named MwNaam, cover page first.
    void Print(db::Dataset& Q, const QString& MwNaam);
    // Lays the composite out for the current report of Q (what Print previews).
    void Prepare(db::Dataset& Q, const QString& MwNaam);

    report::CompositeReport& Document() { return *composite_; }

    // The text sections in print order: column and heading.
    struct Section {
        const char* column;
        const char* heading;
    };
    static const std::array<Section, 10>& Sections();

private:
    std::unique_ptr<report::Report> front_;
    std::unique_ptr<report::Report> rep_;
    std::unique_ptr<report::CompositeReport> composite_;
};

class TFrMedw_Ziek : public ui::Frame {
    Q_OBJECT
public:
    explicit TFrMedw_Ziek(QWidget* parent = nullptr);

    void Init(bool ReadOnly);
    void Start(int MedwId);
    void Stop();

    void Toevoegen();
    void Wijzigen();
    void Verwijderen();
    void Aantekening();
    void Printen();
    void WijzigZiektePerc();
    // The check boxes follow the current report; the fields area shows only with reports.
    void Sync();

    // "Ziekmelding: Medewerker <naam> is ziek gemeld." and the recovery text.
    static QString ZiekText(const QString& MwNaam);
    static QString BeterText(const QString& MwNaam);
    static constexpr int kNoteCat = 37;

    bool RO = false;
    int MedwId = 0;
    QString MwNaam;
    db::Query* QZiek;
    db::DataSource DS;
    QLabel* LCaption;
    QLineEdit* EZiektePerc;
    QPushButton* BZiektePerc;
    QPushButton* BHelp;
    ui::DBGrid* Grid;
    QMenu* PopupMenu;
    QAction* MIToevoegen;
    QAction* MIWijzigen;
    QAction* MIVerwijderen;
    QAction* MIAantekening;
    QAction* MIPrinten;
    QScrollArea* SBFields;
    QWidget* PTop;
    ui::DBDateEdit* EDatum;
    QCheckBox* cbMelding;
    QCheckBox* cbInSysteem;
    ui::DBEdit* ESysteemText;
    std::array<ui::DBMemo*, 10> Memos{};

private:
    void Load(int RecNo = 0);
    void WriteFlag(const QString& field, bool on);
    void Notify(const QString& text);
};

TFEditZiek& EditZiek();
