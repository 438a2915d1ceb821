// FilterExpr: the local filter expressions of the lists, parsed and evaluated client-side.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <stdexcept>

namespace db {

class FilterError : public std::runtime_error {
public:
    explicit FilterError(const QString& m) : std::runtime_error(m.toStdString()) {}
    QString Message() const { return QString::fromStdString(what()); }
};

// Grammar (keywords case-insensitive):
//   expr       := term { or term }
//   term       := factor { and factor }
//   factor     := not factor | '(' expr ')' | predicate
//   predicate  := operand ( cmp operand | [not] like operand | is [not] null
//                         | [not] in '(' operand { ',' operand } ')' )
//               | operand                      -- a bare field or true/false: its truth value
//   cmp        := = | <> | != | < | > | <= | >=
//   operand    := field | [bracketed field] | integer | decimal | 'text' ('' for a quote)
//               | true | false                 -- numbers may carry a sign
// Field lookup is case-insensitive (it is up to the FieldGetter; each distinct name is asked once
// per row). An empty or blank expression matches every row.
//
// Comparison: numbers compare numerically (a text value that reads as a number counts as one,
// booleans as 0/1); a date/time value against text parses the text as 'yyyy-mm-dd' or
// 'dd-mm-yyyy' (optionally with a time 'hh:mm[:ss]'); other text compares as text, ignoring
// case when asked. NULL compares false for everything (also <>, like, not like, in, not in),
// only "is null" is true for it; "not" simply inverts, so "not (X=1)" is true for a NULL X.
//
// like: % matches any run of characters, _ exactly one. A backslash escapes the next %, _ or
// backslash ("\%" is a literal percent sign); a backslash before any other character is itself
// literal. LikeEscape() applies exactly this convention to user text.
class FilterExpr {
public:
    struct Node;
    ~FilterExpr();
    FilterExpr(FilterExpr&&) noexcept;
    FilterExpr& operator=(FilterExpr&&) noexcept;

    // Throws FilterError on a malformed expression (position and what was expected).
    static FilterExpr Parse(const QString& text);

    // fieldValue(name, &found) gives the value of a field of the row under test;
    // caseInsensitive compares text ignoring case (the dataset's filter option).
    // Throws FilterError when a field of the expression is not found.
    using FieldGetter = std::function<QVariant(const QString& name, bool* found)>;
    bool Evaluate(const FieldGetter& fieldValue, bool caseInsensitive = false) const;

    // The distinct field names the expression refers to, as first written (compared ignoring case).
    const QStringList& Fields() const { return fields_; }

    // Quotes text as a literal of this grammar: a search text always stays a literal.
    static QString Quote(const QString& text);

    // Escapes %, _ and backslash so that text matches only itself inside a like pattern:
    //   "Naam like " + Quote("%" + LikeEscape(search) + "%")
    static QString LikeEscape(const QString& text);

private:
    FilterExpr();
    std::unique_ptr<Node> root_;
    QStringList fields_;
};

}  // namespace db
