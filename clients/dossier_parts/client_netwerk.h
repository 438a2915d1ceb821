// TFClientNetwerk: a client's biographic sketch, personal and professional relations, and the
// social network card; the relation editors TFEditPersRel and TFEditProfRel.
//
// The network card (TFClientNetwerkRep) is printed on the report engine.
#pragma once

#include "platform/db/datasource.h"
#include "platform/ui/form.h"

#include <QAction>
#include <QComboBox>
#include <QDate>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

#include <memory>

class TFrSearch;

namespace db {
class Dataset;
class Query;
}  // namespace db
namespace report {
class Report;
}
namespace ui {
class DBDateEdit;
class DBEdit;
class DBGrid;
class DBLookupComboBox;
class DBMemo;
}  // namespace ui

// The common round of the two relation editors on a caller's relation query.
class TFEditRelBase : public ui::Form {
    Q_OBJECT
public:
    // Without a type the editor offers and sets no relation type.
    TFEditRelBase(bool prof, bool withType, QWidget* parent = nullptr);

    bool Insert(db::Dataset& Q, int ClientId);
    bool Edit(db::Dataset& Q);

    db::DataSource DS;
    db::Query* QRelType;
    db::DataSource DSRelType;
    ui::DBLookupComboBox* CBRelType;
    QPushButton* BOK;
    QPushButton* BNOK;

protected:
    ui::DBEdit* Field(const char* name, const char* field);
    virtual void FillNew(db::Dataset& Q) { (void)Q; }
    virtual void Load(db::Dataset& Q) { (void)Q; }
    virtual void Store(db::Dataset& Q) { (void)Q; }
    void OpenTypes();

private:
    bool prof_;
    bool withType_;
};

class TFEditPersRel : public TFEditRelBase {
    Q_OBJECT
public:
    explicit TFEditPersRel(QWidget* parent = nullptr) : TFEditPersRel(true, parent) {}
    // Asks "Persoonlijke relatie "<AchterNaam>" verwijderen?" (Yes/No); deletes on Yes.
    virtual bool Delete(db::Dataset& Q);

    ui::DBEdit* EAchterNaam;
    ui::DBEdit* ERoepnaam;
    QComboBox* CBGeslacht;
    ui::DBDateEdit* EGebDatum;
    ui::DBEdit* ETel;
    ui::DBEdit* ERelatie;
    ui::DBEdit* EeMail;

protected:
    TFEditPersRel(bool full, QWidget* parent);
    void FillNew(db::Dataset& Q) override;
    void Load(db::Dataset& Q) override;
    void Store(db::Dataset& Q) override;
};

class TFEditProfRel : public TFEditRelBase {
    Q_OBJECT
public:
    explicit TFEditProfRel(QWidget* parent = nullptr) : TFEditProfRel(true, parent) {}
    // Asks "Professionel relatie "<Bedrijf>" verwijderen?" with one OK button; OK deletes.
    virtual bool Delete(db::Dataset& Q);

    ui::DBEdit* EBedrijf;
    ui::DBEdit* EContactPers;
    ui::DBEdit* EFunctie;
    ui::DBEdit* EAdres;
    ui::DBEdit* EPostCode;
    ui::DBEdit* EPlaats;
    ui::DBEdit* ETel;
    ui::DBEdit* EeMail;

protected:
    TFEditProfRel(bool full, QWidget* parent);
};

// "Relatie gegevens": a personal relation without e-mail and type, on a caller's query.
class TFEditRelatie : public TFEditPersRel {
    Q_OBJECT
public:
    explicit TFEditRelatie(QWidget* parent = nullptr);
    // Asks "Kind "<AchterNaam>" verwijderen?" (Yes/No); deletes on Yes.
    bool Delete(db::Dataset& Q) override;
};

// "Instantie relatie": an organisation without a type, on a caller's query.
class TFEditExtRel : public TFEditProfRel {
    Q_OBJECT
public:
    explicit TFEditExtRel(QWidget* parent = nullptr);
    // Asks "Externe relatie "<Bedrijf>" verwijderen?" with one OK button; OK deletes.
    bool Delete(db::Dataset& Q) override;
};

// The social network card "Sociale netwerkkaart"; the report exists only for one print.
class TFClientNetwerkRep {
public:
    TFClientNetwerkRep();
    ~TFClientNetwerkRep();

    // Builds the card of the client and shows the preview.
    void Print(int ClientId, int Product);
    // Builds the card without showing it (the preview and the text dump use it).
    bool Build(int ClientId, int Product);

    report::Report& QuickRep() { return *report_; }
    db::Query* QRel;

private:
    std::unique_ptr<report::Report> report_;
    std::unique_ptr<db::Query> qrel_;
    std::unique_ptr<db::Query> qclient_;
    QString lastType_;
};

class TFClientNetwerk : public ui::Form {
    Q_OBJECT
public:
    explicit TFClientNetwerk(QWidget* parent = nullptr);

    void ShowNetwerk(int ClientId, int Product);

    void InsertClick(bool prof);
    void EditClick(bool prof);
    void DeleteClick(bool prof);
    void PrintClick();

    int ClientId = 0;
    int Product = 0;
    db::Query* QClient;
    db::Query* QPers;
    db::Query* QProf;
    db::DataSource DSClient;
    db::DataSource DSPers;
    db::DataSource DSProf;
    QTabWidget* Pager;
    ui::DBMemo* MBioschets;
    TFrSearch* FrSearchPers;
    TFrSearch* FrSearchProf;
    ui::DBGrid* GridPers;
    ui::DBGrid* GridProf;
    ui::DBMemo* MOpmPers;
    ui::DBMemo* MOpmProf;
    QMenu* MenuPers;
    QMenu* MenuProf;
    QToolButton* BHelp;
    QPushButton* BPrint;
    QPushButton* BClose;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void LoadLists();
    QMenu* MakeMenu(ui::DBGrid* grid, bool prof);
    bool first_ = true;
};

extern TFClientNetwerk* FClientNetwerk;
extern TFEditPersRel* FEditPersRel;
extern TFEditProfRel* FEditProfRel;
