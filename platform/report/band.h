// Band: one horizontal strip of a report (title, headers, detail, footers, child) with its items
// and the handler that decides, per printing, whether it prints and what it shows.
#pragma once

#include "platform/report/items.h"
#include "platform/report/report_types.h"

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

namespace db {
class Dataset;
}

namespace report {

class Report;

// A row of the report's dataset read without moving its cursor (the walk's look-ahead).
class RowRef {
public:
    RowRef() = default;
    RowRef(const db::Dataset* dataset, int row) : dataset_(dataset), row_(row) {}
    bool Valid() const;
    int Row() const { return row_; }  // 0-based visible row
    QVariant Value(const QString& field) const;  // null when invalid or the field is NULL
    bool IsNull(const QString& field) const { return Value(field).isNull(); }
    QString AsString(const QString& field) const;  // as Field::AsString would give it
    int AsInteger(const QString& field) const { return Value(field).toInt(); }
    double AsFloat(const QString& field) const { return Value(field).toDouble(); }

private:
    const db::Dataset* dataset_ = nullptr;
    int row_ = -1;
};

// The key of a group: the group starts anew whenever the key of a row differs from the row before.
using GroupKey = std::function<QVariant(const RowRef& row)>;

class Band {
public:
    // printBand starts true; clearing it suppresses this printing of the band (its child bands
    // still decide for themselves).
    using PrintEvent = std::function<void(Band& band, bool& printBand)>;
    using AfterPrintEvent = std::function<void(Band& band, bool printed)>;

    Band(Report* report, BandType type, double height, const QString& name);
    ~Band();
    Band(const Band&) = delete;
    Band& operator=(const Band&) = delete;

    Report& Owner() const { return *report_; }
    BandType Type() const { return type_; }
    QString Name() const { return name_; }
    double Height() const { return height_; }
    void SetHeight(double mm) { height_ = mm; }

    // Background of the whole strip (margin to margin); invalid: none.
    QColor Color() const { return color_; }
    void SetColor(const QColor& c) { color_ = c; }
    // A disabled band never prints and its handler does not run.
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool on) { enabled_ = on; }
    // Starts a new page before this band (unless the page holds nothing but its headers).
    bool ForceNewPage() const { return forceNewPage_; }
    void SetForceNewPage(bool on) { forceNewPage_ = on; }
    // A band that does not fit on the rest of the page goes to the next page whole when it fits
    // there; with AllowSplit a stretched text fills the rest of this page first.
    bool AllowSplit() const { return allowSplit_; }
    void SetAllowSplit(bool on) { allowSplit_ = on; }
    // The band and its child chain print on one page: when the chain does not fit on the rest of
    // the page it starts on the next (a chain taller than a page still runs on).
    bool KeepTogether() const { return keepTogether_; }
    void SetKeepTogether(bool on) { keepTogether_ = on; }

    // --- groups (GroupHeader bands) ---
    // Field names ("Client_Id" or "Regio_Id;Client_Id") or a key function.
    void SetGroupFields(const QString& fields);
    void SetGroupKey(GroupKey key) { groupKey_ = std::move(key); }
    QString GroupFields() const { return groupFields_; }
    QVariant GroupKeyOf(const RowRef& row) const;
    Band* FooterBand() const { return footer_; }
    Band* HeaderBand() const { return header_; }  // of a group footer
    // The header prints again at the top of each new page while its group runs on.
    bool ReprintOnNewPage() const { return reprint_; }
    void SetReprintOnNewPage(bool on) { reprint_ = on; }

    // --- child chain ---
    Band* Child() const { return child_; }
    Band* ParentBand() const { return parent_; }
    // A child that follows its parent does not print when the parent was suppressed; by default
    // a child decides for itself.
    bool FollowsParent() const { return followsParent_; }
    void SetFollowsParent(bool on) { followsParent_ = on; }

    // --- items (rect in mm relative to the band; left from the left margin) ---
    Label& AddLabel(const QRectF& rect, const QString& caption, const QString& name = {});
    DataField& AddField(const QRectF& rect, const QString& fieldName, const QString& format = {}, const QString& name = {});
    Memo& AddMemo(const QRectF& rect, const QString& text = {}, const QString& name = {});
    Shape& AddShape(const QRectF& rect, ShapeKind kind, const QString& name = {});
    // A filled rectangle without outline (the shaded strips of headers and footers).
    Shape& AddBox(const QRectF& rect, const QColor& fill, const QString& name = {});
    Shape& AddHorizontalLine(double left, double top, double width, double penWidth = 0.2, const QString& name = {});
    Shape& AddVerticalLine(double left, double top, double height, double penWidth = 0.2, const QString& name = {});
    Picture& AddPicture(const QRectF& rect, const QImage& image = {}, const QString& name = {});
    CheckBox& AddCheckBox(const QRectF& rect, const QString& name = {});
    SysData& AddSysData(const QRectF& rect, SysDataKind kind, const QString& prefix = {}, const QString& name = {});
    TotalField& AddTotalField(const QRectF& rect, Total& total, const QString& format = {}, const QString& name = {});

    const std::vector<std::unique_ptr<Item>>& Items() const { return items_; }
    Item* FindItem(const QString& name) const;
    // The named item as T; throws ReportError when there is none of that kind.
    template <class T>
    T& ItemAs(const QString& name) const {
        if (T* t = dynamic_cast<T*>(FindItem(name))) return *t;
        ThrowNoItem(name);
    }

    PrintEvent BeforePrint;
    AfterPrintEvent AfterPrint;

private:
    friend class Report;
    template <class T, class... A>
    T& Add(A&&... args);
    [[noreturn]] void ThrowNoItem(const QString& name) const;

    Report* report_;
    BandType type_;
    double height_;
    QString name_;
    QColor color_;
    bool enabled_ = true;
    bool forceNewPage_ = false;
    bool allowSplit_ = false;
    bool keepTogether_ = false;
    QString groupFields_;
    QStringList groupFieldList_;
    GroupKey groupKey_;
    Band* footer_ = nullptr;
    Band* header_ = nullptr;
    bool reprint_ = false;
    Band* child_ = nullptr;
    Band* parent_ = nullptr;
    bool followsParent_ = false;
    std::vector<std::unique_ptr<Item>> items_;
};

}  // namespace report
