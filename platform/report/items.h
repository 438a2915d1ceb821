// Report items: the labels, data fields, memos, shapes, images, check boxes, system data and totals
// that bands hold. Positions are millimetres relative to the band (left from the left margin).
#pragma once

#include "platform/report/report_types.h"

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QString>

#include <optional>

namespace db {
class Dataset;
}

namespace report {

class Band;
class Total;

enum class ItemKind { Label, DataField, Memo, Shape, Picture, CheckBox, SysData, TotalField };

class Item {
public:
    virtual ~Item();
    Item(const Item&) = delete;
    Item& operator=(const Item&) = delete;

    virtual ItemKind Kind() const = 0;
    QString Name() const { return name_; }
    Band& Parent() const { return *band_; }

    QRectF Rect() const { return rect_; }
    void SetRect(const QRectF& rect) { rect_ = rect; }
    double Left() const { return rect_.left(); }
    double Top() const { return rect_.top(); }
    double Width() const { return rect_.width(); }
    double Height() const { return rect_.height(); }
    void SetLeft(double mm) { rect_.moveLeft(mm); }
    void SetTop(double mm) { rect_.moveTop(mm); }
    void SetWidth(double mm) { rect_.setWidth(mm); }
    void SetHeight(double mm) { rect_.setHeight(mm); }

    // A hidden item prints nothing (handlers switch items per row).
    bool Visible() const { return visible_; }
    void SetVisible(bool on) { visible_ = on; }

protected:
    Item(Band* band, const QString& name, const QRectF& rect) : band_(band), name_(name), rect_(rect) {}

private:
    Band* band_;
    QString name_;
    QRectF rect_;
    bool visible_ = true;
};

// An item that prints text. A width of 0 or less sizes the item to its text (growing to the
// right of Left). With WordWrap the text breaks into lines within the width; with AutoStretch the
// item (and its band) grows to hold every line, otherwise lines below the item's height are cut.
class TextItem : public Item {
public:
    // The report's default font until set.
    const std::optional<Font>& FontSpec() const { return font_; }
    void SetFont(const Font& font) { font_ = font; }
    QColor FontColor() const { return color_; }
    void SetFontColor(const QColor& color) { color_ = color; }
    // Qt::AlignLeft, Qt::AlignRight or Qt::AlignHCenter; the text sits at the top of the item.
    Qt::Alignment Alignment() const { return alignment_; }
    void SetAlignment(Qt::Alignment a) { alignment_ = a & Qt::AlignHorizontal_Mask; }
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool on) { wordWrap_ = on; }
    bool AutoStretch() const { return autoStretch_; }
    void SetAutoStretch(bool on) { autoStretch_ = on; }
    // Tabs in the text advance to the next multiple of this distance (mm) from the item's left.
    double TabStop() const { return tabStop_; }
    void SetTabStop(double mm) { tabStop_ = mm; }

protected:
    using Item::Item;

private:
    std::optional<Font> font_;
    QColor color_ = Qt::black;
    Qt::Alignment alignment_ = Qt::AlignLeft;
    bool wordWrap_ = false;
    bool autoStretch_ = false;
    double tabStop_ = 12.5;
};

// A fixed text that handlers may change per band.
class Label : public TextItem {
public:
    Label(Band* band, const QString& name, const QRectF& rect, const QString& caption)
        : TextItem(band, name, rect), caption_(caption) {}
    ItemKind Kind() const override { return ItemKind::Label; }
    QString Caption() const { return caption_; }
    void SetCaption(const QString& caption) { caption_ = caption; }

private:
    QString caption_;
};

// A field of the current row, formatted with its display format in the fixed Dutch notation
// ("dd-mm-yyyy", "#,##0.00", "€ #,##0.00"). Without a format of its own the field's display
// format applies, else the field's text. The report's dataset unless SetDataSet names another.
class DataField : public TextItem {
public:
    DataField(Band* band, const QString& name, const QRectF& rect, const QString& fieldName, const QString& format)
        : TextItem(band, name, rect), field_(fieldName), format_(format) {}
    ItemKind Kind() const override { return ItemKind::DataField; }
    QString FieldName() const { return field_; }
    void SetFieldName(const QString& field) { field_ = field; }
    QString DisplayFormat() const { return format_; }
    void SetDisplayFormat(const QString& format) { format_ = format; }
    db::Dataset* DataSet() const { return dataset_; }
    void SetDataSet(db::Dataset* dataset) { dataset_ = dataset; }

private:
    QString field_;
    QString format_;
    db::Dataset* dataset_ = nullptr;
};

// A text of many lines (word wrap and auto stretch on): it makes its band as high as the text
// needs and continues on the next pages when the text is longer than a page. Bound to a field
// with SetDataField, it prints that field of the current row.
class Memo : public TextItem {
public:
    Memo(Band* band, const QString& name, const QRectF& rect, const QString& text)
        : TextItem(band, name, rect), text_(text) {
        SetWordWrap(true);
        SetAutoStretch(true);
    }
    ItemKind Kind() const override { return ItemKind::Memo; }
    QString Text() const { return text_; }
    void SetText(const QString& text) { text_ = text; }
    void SetLines(const QStringList& lines) { text_ = lines.join(QLatin1Char('\n')); }
    QString DataFieldName() const { return field_; }
    void SetDataField(const QString& field, db::Dataset* dataset = nullptr) {
        field_ = field;
        dataset_ = dataset;
    }
    db::Dataset* DataSet() const { return dataset_; }
    // The text (or field) holds RTF: it prints formatted (bold, italic, underline, size, colour,
    // bullet and numbered lists), never as markup; a text that is not RTF prints as plain lines.
    bool RichText() const { return rich_; }
    void SetRichText(bool on) { rich_ = on; }

private:
    QString text_;
    QString field_;
    db::Dataset* dataset_ = nullptr;
    bool rich_ = false;
};

enum class ShapeKind { Rectangle, HorizontalLine, VerticalLine };

// A filled or outlined rectangle, or a line along the top (horizontal) or left (vertical) edge.
class Shape : public Item {
public:
    Shape(Band* band, const QString& name, const QRectF& rect, ShapeKind kind) : Item(band, name, rect), kind_(kind) {}
    ItemKind Kind() const override { return ItemKind::Shape; }
    ShapeKind ShapeType() const { return kind_; }
    // Fill of a rectangle; an invalid colour leaves it unfilled.
    QColor BrushColor() const { return brush_; }
    void SetBrushColor(const QColor& c) { brush_ = c; }
    // The outline or line; an invalid colour draws none.
    QColor PenColor() const { return pen_; }
    void SetPenColor(const QColor& c) { pen_ = c; }
    double PenWidth() const { return penWidth_; }
    void SetPenWidth(double mm) { penWidth_ = mm; }
    // A rectangle (or vertical line) that reaches to the bottom of a stretched band.
    bool StretchToBand() const { return stretch_; }
    void SetStretchToBand(bool on) { stretch_ = on; }

private:
    ShapeKind kind_;
    QColor brush_;
    QColor pen_ = Qt::black;
    double penWidth_ = 0.2;
    bool stretch_ = false;
};

// An image (logo, signature). By default it keeps its proportions inside the item, at the
// top-left; with Stretch it fills the item.
class Picture : public Item {
public:
    Picture(Band* band, const QString& name, const QRectF& rect, const QImage& image)
        : Item(band, name, rect), image_(image) {}
    ItemKind Kind() const override { return ItemKind::Picture; }
    QImage Image() const { return image_; }
    void SetImage(const QImage& image) { image_ = image; }
    bool Stretch() const { return stretch_; }
    void SetStretch(bool on) { stretch_ = on; }
    bool Center() const { return center_; }
    void SetCenter(bool on) { center_ = on; }

private:
    QImage image_;
    bool stretch_ = false;
    bool center_ = false;
};

// A check box, ticked by SetChecked or by a field of the current row (non-zero is ticked).
class CheckBox : public Item {
public:
    CheckBox(Band* band, const QString& name, const QRectF& rect) : Item(band, name, rect) {}
    ItemKind Kind() const override { return ItemKind::CheckBox; }
    bool Checked() const { return checked_; }
    void SetChecked(bool on) { checked_ = on; }
    QString DataFieldName() const { return field_; }
    void SetDataField(const QString& field, db::Dataset* dataset = nullptr) {
        field_ = field;
        dataset_ = dataset;
    }
    db::Dataset* DataSet() const { return dataset_; }
    QColor Color() const { return color_; }
    void SetColor(const QColor& c) { color_ = c; }

private:
    bool checked_ = false;
    QString field_;
    db::Dataset* dataset_ = nullptr;
    QColor color_ = Qt::black;
};

enum class SysDataKind {
    PageNumber,   // "3"
    PageCount,    // "7": known once the whole document is laid out
    PageOfPages,  // "3 van 7"
    Date,         // the print date, "dd-mm-yyyy" unless a format is given
    Time,         // "hh:nn"
    DateTime,     // "dd-mm-yyyy hh:nn"
    ReportTitle,
    RecordNumber, // the row number of the walk, 1-based
};

// Text the engine knows: page numbers, print date, title; printed after its prefix ("Blz.: ").
class SysData : public TextItem {
public:
    SysData(Band* band, const QString& name, const QRectF& rect, SysDataKind kind, const QString& prefix)
        : TextItem(band, name, rect), kind_(kind), prefix_(prefix) {}
    ItemKind Kind() const override { return ItemKind::SysData; }
    SysDataKind Data() const { return kind_; }
    void SetData(SysDataKind kind) { kind_ = kind; }
    QString Prefix() const { return prefix_; }
    void SetPrefix(const QString& prefix) { prefix_ = prefix; }
    QString DisplayFormat() const { return format_; }  // date mask for Date/Time/DateTime
    void SetDisplayFormat(const QString& format) { format_ = format; }

private:
    SysDataKind kind_;
    QString prefix_;
    QString format_;
};

// The current value of a Total, formatted, after its prefix ("Totaal: ").
class TotalField : public TextItem {
public:
    TotalField(Band* band, const QString& name, const QRectF& rect, Total* total, const QString& format)
        : TextItem(band, name, rect), total_(total), format_(format) {}
    ItemKind Kind() const override { return ItemKind::TotalField; }
    Total& GetTotal() const { return *total_; }
    QString DisplayFormat() const { return format_; }
    void SetDisplayFormat(const QString& format) { format_ = format; }
    QString Prefix() const { return prefix_; }
    void SetPrefix(const QString& prefix) { prefix_ = prefix; }

private:
    Total* total_;
    QString format_;
    QString prefix_;
};

}  // namespace report
