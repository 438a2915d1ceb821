// The invoice overviews: the chooser "Facturen overzichten" and its three lists: the open
// invoices, the invoices paid in full of a period, and all invoices of a period per service
// with subtotals. Every amount comes from the invoice amount function (lines in cents, VAT once
// on their sum), so the lists agree with the printed invoices and the e-invoices.
#pragma once

#include "platform/db/currency.h"
#include "platform/ui/form.h"

#include <QDate>
#include <QHash>
#include <QString>

#include <memory>

class QGroupBox;
class QPushButton;
class QRadioButton;
class TFrSelDates;
namespace db {
class Query;
}
namespace report {
class Report;
}

// What the three lists share: the report with its title block, column captions and footer, the
// invoice query and the amounts of its invoices.
class TFFactOverzichtRep {
public:
    enum class Kind { Open, Voldaan, Total };
    explicit TFFactOverzichtRep(Kind kind);
    virtual ~TFFactOverzichtRep();
    TFFactOverzichtRep(const TFFactOverzichtRep&) = delete;
    TFFactOverzichtRep& operator=(const TFFactOverzichtRep&) = delete;

    // Builds and opens the query for the period (ignored by the open list) and sets the
    // captions; throws when the database refused it.
    void Prepare(const QDate& DateVan = {}, const QDate& DateTot = {});
    // Prepare and the modal preview; a failure is logged and told, nothing is shown then.
    void Print(const QDate& DateVan = {}, const QDate& DateTot = {});
    report::Report& QuickRep1() { return *rep_; }

    // The invoice's amounts: excl. from its lines, VAT once on that, incl. the sum.
    struct Amounts {
        db::Currency Excl, Btw, Incl;
    };
    Amounts Of(int FactId) const;

    // Running totals of one print.
    db::Currency Betaald, TotExcl, TotBtw, TotIncl, SubBetaald, SubTotExcl, SubTotBtw;

    static QString NotMade() { return QStringLiteral("Het overzicht kon niet worden gemaakt."); }

private:
    void Build();
    void Detail();
    Kind kind_;
    std::unique_ptr<report::Report> rep_;
    std::unique_ptr<db::Query> QFact;
    QHash<int, Amounts> amounts_;
};

class TFFactOpenRep : public TFFactOverzichtRep {
public:
    TFFactOpenRep() : TFFactOverzichtRep(Kind::Open) {}
};
class TFFactVoldaanRep : public TFFactOverzichtRep {
public:
    TFFactVoldaanRep() : TFFactOverzichtRep(Kind::Voldaan) {}
};
class TFFactTotalRep : public TFFactOverzichtRep {
public:
    TFFactTotalRep() : TFFactOverzichtRep(Kind::Total) {}
};

class TFFactLayout : public ui::Form {
    Q_OBJECT
public:
    explicit TFFactLayout(QWidget* parent = nullptr);

    // The chooser; accepted, the chosen list is previewed.
    void Overzichten();
    // The group "Periode" only for the lists of a period.
    void RGLayoutClick();
    int ItemIndex() const;

    QRadioButton* RGLayoutItem0;
    QRadioButton* RGLayoutItem1;
    QRadioButton* RGLayoutItem2;
    QGroupBox* GBPeriode;
    TFrSelDates* FrSelDates1;
    QPushButton* BOK;
    QPushButton* BNOK;
};

extern TFFactLayout* FFactLayout;
