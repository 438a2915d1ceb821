// TFrMedw_PG: the meetings held with one employee (medw_gesprek) with their notes and documents.
// A meeting is prepared (Gereed 0, seen by managers only), done (Gereed 1, seen by the employee)
// and signed off by the employee (Getekend 1, its notes then locked for the manager). The
// manager view is the employee page's tab; the employee view, in the personal section, reads only
// the employee's own meetings that are done, signs them off and takes files dropped on their
// documents. TFEditMwGesprek edits one meeting; TFMedw_PG_Rep prints one, with the stored
// signatures when it is signed.
#pragma once

#include "platform/db/datasource.h"
#include "platform/report/report.h"
#include "platform/ui/form.h"
#include "platform/ui/frame.h"

#include <QImage>

#include <memory>

class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QPushButton;
class QWidget;
namespace db {
class Dataset;
class Query;
}
namespace ui {
class DBDateEdit;
class DBEdit;
class DBGrid;
class DBLookupComboBox;
class DBMemo;
class TabPager;
}

class TFEditMwGesprek : public ui::Form {
    Q_OBJECT
public:
    explicit TFEditMwGesprek(QWidget* parent = nullptr);

    bool Insert(db::Dataset& Q, int MwId);
    bool Edit(db::Dataset& Q);
    bool Delete(db::Dataset& Q);
    static bool DelAll(int MwId);

    db::DataSource DS;
    db::Query* QLeiders;
    db::DataSource DSLeiders;
    ui::DBDateEdit* EDatum;
    ui::DBEdit* ESoort;
    ui::DBLookupComboBox* CBLeider;
    QCheckBox* cbGereed;
    QPushButton* BOK;
    QPushButton* BNOK;
};

class TFMedw_PG_Rep {
public:
    TFMedw_PG_Rep();
    ~TFMedw_PG_Rep();

    // Previews the current meeting of Q; a signed one asks whether to add the signatures.
    void Print(db::Dataset& Q, const QString& MwNaam);
    // Lays the report out; Sign prints the signature band.
    void Prepare(db::Dataset& Q, const QString& MwNaam, bool Sign);

    report::Report& Document() { return *rep_; }

    static inline const QString AskSign =
        QStringLiteral("De Overleg aantekeningen voorzien van een digitale handtekening ?");

private:
    std::unique_ptr<report::Report> rep_;
    bool sign_ = false;
};

class TFrMedw_PG : public ui::Frame {
    Q_OBJECT
public:
    explicit TFrMedw_PG(QWidget* parent = nullptr);

    void Init(bool Mw);
    void Start(int MedwId);
    void Stop();

    void Toevoegen();
    void Wijzigen();
    void Verwijderen();
    void Printen();
    void NotitieWijzigen();
    void Aftekenen();
    void DocToevoegen();
    void DocWijzigen();
    void DocVerwijderen();
    void DocOpenen();
    void DocPrullenbak();
    void DocsDropped(const QStringList& files);
    // True when the meeting has a document that is not in the recycle bin.
    bool HasDocs(int GesprekId) const;

    // The list statement of the view: the employee's own meetings, in the employee view only
    // those that are done.
    static QString ListSql(bool Mw);

    static inline const QString Locked = QStringLiteral(
        "De gespreksnotitie is al gereed en afgetekend. Als je deze toch nog wilt wijzigen moet gereed afgezet worden, "
        "waardoor de aftekening ook verwijderd wordt?");

    bool Mw = false;
    bool ReadOnly = false;
    int MedwId = 0;
    QString MwNaam;
    db::Query* QPG;
    db::DataSource DS;
    db::Query* QDocs;
    db::DataSource DSDocs;
    db::Query* QDocAvail;
    QLabel* LCaption;
    QPushButton* BHelp;
    ui::DBGrid* Grid;
    ui::TabPager* pcPG;
    QWidget* TabNotitie;
    QWidget* TabDocs;
    ui::DBMemo* MNotitie;
    ui::DBGrid* DocGrid;
    QMenu* MenuManager;
    QMenu* MenuMedw;
    QMenu* MenuDocs;
    QMenu* MenuNotitie;
    QAction* MIAftekenen;
    QAction* MIDocPrullenbak;

private:
    void Load(int LocateId = 0);
    void LoadDocs();
    void ShowTabs();
    int CurrentId() const;
};

TFEditMwGesprek& EditMwGesprek();
