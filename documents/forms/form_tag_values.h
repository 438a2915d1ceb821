// TFFormTagValues: the markers of a fill-in form and their values (context, look-ups, formatting, pictures, list rows).
//
// TTagInfo and its completion take the indication of the form's own service; the look-up per
// category and function, formatting by type, pictures, list rows of regions and table rows, the
// count of markers left empty. Table and Field of formtags are checked before use: the table and
// key columns against the database's catalogue (quoted in its own spelling), Field as an expression
// over that table's columns (never a password, PIN or token column), literals, operators and
// function calls only; a refused marker is logged and filled with the empty value. Marker values of
// the care subsystems come from providers they register (documents/keyed_providers.h).
#pragma once

#include "documents/office/word_procs.h"

#include <QHash>
#include <QImage>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVector>

#include <functional>
#include <memory>

namespace db {
class Query;
}

// The context of one fill-in. ClearTagInfo gives all zero with Product 99 (no service).
struct TTagInfo {
    int FormType = 0;
    int SourceId = 0;      // the subject: client, employee, employer, commissioner, library owner
    int Product = 99;      // the service; 99 none
    int DossierId = 0;     // the client's row in the service table of the product
    int TrajectId = 0;     // trajectory, indication, project, or on invoice forms the invoice
    int SubTrajectId = 0;  // carried along only
};
void ClearTagInfo(TTagInfo& TagInfo);

// One row of formtags, with the display text of its category and its marker text "{Tag}".
struct TTagDef {
    int Ident = 0;
    QString Tag;
    int TagCat = 0;
    int Functie = 0;
    int TagType = 0;
    QString Table;
    QString Field;
    QString FormatStr;
    int Master_Id = 0;
    QString Oms;
    int Sort = 0;
    QString CatStr;
    QString Marker;
};

// One row of a list source: its key columns by lower-case name.
using TTagListRow = QHash<QString, QVariant>;
using TTagList = QVector<TTagListRow>;

// The value of one marker: a formatted text or a picture (width in points, 0 the default).
struct TTagValue {
    enum Kind { None, Text, Picture };
    Kind kind = None;
    QString text;
    QImage picture;
    int width = 0;
    bool HasValue() const { return kind != None; }
};

// The marker values of one fill-in. Open the marker list of the template's form type, complete
// the context when the caller asks for it, then resolve markers one by one. Every marker that
// ends with the empty value ("__________") is counted in NoTags. The names in Table and Field of
// formtags are never trusted: a table and key column must exist in the database's catalogue
// (they are quoted), and Field must be an expression over that table's columns, literals,
// operators and function calls; a marker that fails these checks gets the empty value, is
// counted and logged. Keys are always bound parameters.
class TFFormTagValues : public QObject {
    Q_OBJECT
public:
    static inline const QString EmptyValue = QStringLiteral("__________");

    explicit TFFormTagValues(QObject* parent = nullptr);
    ~TFFormTagValues() override;

    // The context the look-ups use.
    TTagInfo TagInfo;
    // Markers not filled in since the last ResetCount (the caller resets it per run).
    int NoTags = 0;
    void ResetCount() { NoTags = 0; }

    // Completes the context of client and service forms (FormType 5 to 13, SourceId set):
    // the product from the client's service flags, the service row, the latest trajectory or
    // indication of the context's own product.
    void CompleteTagInfo();
    static void CompleteTagInfo(TTagInfo& TagInfo);

    // The categories a form type offers to the generator (always 0, 2, 4 and 9, then its own).
    static QVector<int> FormTypeCats(int FormType);
    // The display text of a marker category ("" for category 2 and unknown ones).
    static QString CatToStr(int TagCat);

    // Loads the formtags rows of the form type's categories, ordered by CatStr. False on a
    // database error (no markers then).
    bool OpenTags(int FormType);
    const QVector<TTagDef>& Tags() const { return tags_; }
    // The marker with exactly this Tag (case and all), or nullptr.
    const TTagDef* FindTag(const QString& Tag) const;
    const TTagDef* FindTagById(int Ident) const;

    // The value of a plain marker: the look-up of its category and function, formatted by its
    // type; an image marker (type 8) gives its picture. None when the look-up found nothing:
    // that is not counted here (the caller counts when it writes the empty value); a value
    // that formats to the empty value is counted.
    TTagValue TagValue(const TTagDef& Tag);
    // The value of a sub-marker for one list row (key from the row's column named by Table).
    // Counts an empty result.
    TTagValue SubTagValue(const TTagDef& SubTag, const TTagListRow& Row);
    // The rows of a list marker (TagType 11 to 19, 22 to 26) with the enclosing row's key as
    // parent; false when it has no rows.
    bool OpenList(const TTagDef& ListTag, int ParentValue, TTagList& Rows);

    // Resolves the plain marker N in the given part of the current Word document: every
    // occurrence of an undefined one becomes the empty value, a picture replaces every
    // occurrence, a text the first. Updates NoTags.
    void ResolveTag(const QString& N, TSection Part, TFWordProcs& Word);

    // The first column of a value row formatted by the marker's TagType ("__________" for none
    // or an unknown type; counted). Public for the fill-in of sub-markers and for tests.
    QString FormatValue(const TTagDef& Tag, const QVariant& Value, bool numericText = false);
    // The same without counting.
    static QString FormatTagType(int TagType, const QString& FormatStr, const QVariant& Value,
                                 bool numericText = false);

    // Whether Field is acceptable as an expression over the given columns (lower-case names);
    // columns holding passwords, PIN codes or tokens are never acceptable.
    static bool SafeFieldExpr(const QString& Field, const QString& Table, const QStringList& Columns);

    // The signature pad for the marker "the client signs now"; replaced in tests. True with a
    // drawing when the client signed.
    using SignHook = std::function<bool(QImage& Sign)>;
    static inline SignHook SignNow;

    // The text of a marker type that a care subsystem owns (the WMO goal states, the end-of-care
    // reasons): the key the look-up found and the fill-in's context. The subsystem registers it
    // once at start; an empty provider removes the type's one. A type without a provider is an
    // unknown type: the empty value, counted, as is a key that is not a whole number.
    using TagTextProvider = std::function<QString(int Key, const TTagInfo& Info)>;
    static void RegisterTagText(int TagType, TagTextProvider Provider);
    static TagTextProvider TagText(int TagType);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
    QVector<TTagDef> tags_;
};
