// TFSelDienst: the modal service picker: one service, and for projects one project, usually for
// a given client, with markers for the services the client has or had.
#pragma once

#include "platform/db/datasource.h"
#include "platform/ui/form.h"

#include <QList>
#include <QString>

#include <array>

class QGroupBox;
class QPushButton;
class QRadioButton;
class QWidget;
class TFrSearch;

namespace db {
class Query;
}
namespace ui {
class DBGrid;
}

// All calls return true on "Selecteer" with Product (and Project for product 4, else 0) set; on
// "Annuleren" false and both left as they were.
class TFSelDienst : public ui::Form {
    Q_OBJECT
public:
    explicit TFSelDienst(QWidget* parent = nullptr);
    ~TFSelDienst() override;

    bool Select2(int& Product, int& Project, int ClientId, bool NoProduct, const QString& Title);
    bool Select(int& Product, int& Project, int ClientId, const QString& Title);
    bool SelectAll2(int& Product, int& Project, int ClientId, bool NoProduct, const QString& Title);
    bool SelectAll(int& Product, int& Project, int ClientId, const QString& Title);
    // Only the products in ProdFilter, never "Geen Dienst".
    bool SelectFilter(int& Product, int& Project, int ClientId, const QList<int>& ProdFilter, const QString& Title);

    static inline const QString kHas = QStringLiteral("  - (is al in orvat aanwezig)");
    static inline const QString kHad = QStringLiteral("  - (al eerder in orvat aanwezig geweest)");
    static constexpr std::array<int, 9> kOrder{99, 0, 6, 1, 2, 7, 3, 5, 4};

    // The radio button of a product code (nullptr for none), for the caller's tests.
    QRadioButton* Button(int Product) const;
    void Choose(int Product);

    QGroupBox* GDiensten;
    std::array<QRadioButton*, 9> RB{};
    QWidget* PProjects;
    TFrSearch* FrSearch1;
    ui::DBGrid* DBGrid1;
    db::Query* QProjects;
    db::DataSource DSProjects;
    db::Query* QClient;
    QPushButton* BOK;
    QPushButton* BNOK;

private:
    bool Run(int& Product, int& Project, int ClientId, bool noProduct, bool allProjects, const QList<int>* filter,
             const QString& Title);
    void ShowProjects();
};

extern TFSelDienst* FSelDienst;
