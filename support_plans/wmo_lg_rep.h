// TFWMOLeefgebiedRep: the situation sketch (the dated reports per theme of a WMO-style plan over a
// period); TFWMOOndersteuningRep: the support needs chosen in a plan. Neither stores anything.
#pragma once

#include <functional>
#include <QDate>
#include <QString>

#include <memory>

namespace db {
class Query;
}
namespace report {
class Band;
class Report;
}  // namespace report

// The shape both share: a page header with the title and the client, rows, a page footer.
class TWMOListRep {
public:
    virtual ~TWMOListRep();
    report::Report& QuickRep() { return *report_; }
    db::Query* Rows() { return rows_.get(); }

protected:
    explicit TWMOListRep(const QString& Title);
    // The client's display name on the header, the footer text, the report title.
    void SetClient(int ClientId);
    // Builds and shows the preview under the report guard (a failure is logged as "<Where>: "
    // and told), then closes the rows.
    void Show(const QString& Where, const std::function<void()>& build);

    std::unique_ptr<report::Report> report_;
    std::unique_ptr<db::Query> rows_;
    report::Band* header_ = nullptr;
    QString title_;
};

class TFWMOLeefgebiedRep : public TWMOListRep {
public:
    TFWMOLeefgebiedRep();
    void PrintAll(int ClientId, int Product, const QDate& VanDate, const QDate& TotDate);
    // LGId 0: all themes.
    void PrintLG(int LGId, int ClientId, int Product, const QDate& VanDate, const QDate& TotDate);
    // The rows and the header, no preview; the tests use it.
    bool Build(int LGId, int ClientId, int Product, const QDate& VanDate, const QDate& TotDate);

private:
    int lastLg_ = 0;
    bool first_ = true;
};

class TFWMOOndersteuningRep : public TWMOListRep {
public:
    TFWMOOndersteuningRep();
    // Product is not used: a plan belongs to one service.
    void Print(int ClientId, int Product, int PPId);
    bool Build(int ClientId, int PPId);

private:
    int lastOb_ = 0, lastGroep_ = 0;
    bool first_ = true;
};
