// TFFormTagValues: the markers of a fill-in form and their values.
#include "documents/forms/form_tag_values.h"

#include "core/procs/com_proc.h"
#include "core/data/data_module.h"
#include "core/data/enum.h"
#include "core/data/icons.h"
#include "core/procs/obj_traject.h"
#include "core/data/settings.h"
#include "core/data/user.h"
#include "documents/keyed_providers.h"
#include "documents/records/edit_sign.h"
#include "platform/db/currency.h"
#include "platform/db/query.h"
#include "platform/ui/format.h"

#include <QLabel>
#include <QSet>

#include <algorithm>

// Turns the markers of a fill-in form into text or pictures in a Word document. OpenTags loads the
// marker definitions of a form type, CompleteTagInfo finds the product, dossier and traject left
// open, and ResolveTag finds a marker, has TagValue look it up and writes the outcome. OpenList
// yields the rows of a list marker, and SubTagValue reads one marker from such a row. Each look-up
// resets the shared Impl and leaves its result there for the formatting. ClearTagInfo sets Product
// to 99, "not known yet", because 0 is a real product.
void ClearTagInfo(TTagInfo& TagInfo) {
    TagInfo = TTagInfo{};
    TagInfo.Product = 99;
}

namespace {

// Does not escape the name, so one with a backtick in it would end the quoting early. Pass a name
// that was checked or that is fixed in the code.
QString Quoted(const QString& name) { return QLatin1Char('`') + name + QLatin1Char('`'); }

// A name the catalogue may hold: letters, digits, "_", "$" and (for columns such as "BTW%") "%".
bool PlainName(const QString& name, bool column) {
    // 64 characters is MySQL's limit for a table or column name. With column set, "BTW%" passes;
    // as a table name it fails.
    if (name.isEmpty() || name.size() > 64) return false;
    for (QChar c : name) {
        if (c.isLetterOrNumber() && c.unicode() < 128) continue;
        if (c == u'_' || c == u'$' || (column && c == u'%')) continue;
        return false;
    }
    return true;
}

// Goes through text, so integers, decimals and strings read alike: "12" gives 12, "12.7" fails as
// an integer and is cut to 12 through the double, "abc" gives 0. Null and invalid values give 0
// too, so a caller that must tell them from a real 0 passes ok.
int AsInt(const QVariant& v, bool* ok = nullptr) {
    bool good = false;
    int result = 0;
    if (v.isValid() && !v.isNull()) {
        const QString text = v.toString().trimmed();
        result = text.toInt(&good);
        if (!good) {
            const double d = text.toDouble(&good);
            if (good) result = static_cast<int>(d);
        }
    }
    if (ok) *ok = good;
    return good ? result : 0;
}

// Words an expression may use besides columns and function names.
const QSet<QString>& AllowedWords() {
    // SafeFieldExpr looks here after it has ruled out a qualified name, a function call and a
    // column, so a column named "date" is still read as a column. Entries are lower case because
    // the name is lowered before the search.
    static const QSet<QString> words = {
        "and", "or", "not", "xor", "is", "null", "true", "false", "like", "case", "when", "then", "else", "end",
        "in", "between", "div", "mod", "as", "char", "signed", "unsigned", "decimal", "date", "datetime", "time",
        "integer", "binary", "interval", "year", "month", "day", "week", "hour", "minute", "second", "quarter",
        "year_month", "day_hour", "day_minute", "day_second", "hour_minute", "hour_second", "minute_second",
        "microsecond", "using", "utf8", "utf8mb4", "latin1", "double", "float", "separator", "distinct",
        "leading", "trailing", "both"};
    return words;
}

// Function calls that wait, lock, read files or reach outside the statement.
const QSet<QString>& RefusedFunctions() {
    // A name with a parenthesis after it passes as a function unless it is listed here. That is
    // why select, exists, values, row and table are in the list although they are no functions:
    // "(select(..." would otherwise get through.
    static const QSet<QString> names = {
        "sleep", "benchmark", "load_file", "get_lock", "release_lock", "release_all_locks", "is_free_lock",
        "is_used_lock", "master_pos_wait", "master_gtid_wait", "sys_exec", "sys_eval", "exists", "select",
        "values", "row", "table", "lastval", "nextval", "setval", "last_insert_id", "connection_id",
        "found_rows", "row_count", "uuid_short", "user", "current_user", "session_user", "system_user",
        "database", "schema", "version", "password", "old_password", "encrypt", "des_encrypt", "des_decrypt",
        "aes_decrypt", "decode", "from_base64", "column_get", "column_json", "json_table", "extractvalue",
        "updatexml", "name_const", "wsrep_last_seen_gtid", "wsrep_sync_wait_upto_gtid"};
    return names;
}

// Columns that hold passwords, PIN codes or authenticator secrets never go into a document.
bool SecretColumn(const QString& lower) {
    // Expects the name in lower case; "SmtpPW" would not match before lowering, "smtppw" does by
    // its ending.
    return lower.contains(QLatin1String("password")) || lower.endsWith(QLatin1String("pw")) ||
           lower.contains(QLatin1String("token")) || lower.contains(QLatin1String("secret")) ||
           lower == QLatin1String("pincode");
}

// Quoted is a kind of its own, so a name in backticks is not taken for a keyword or a function
// call. A String holds its text without the quotes.
struct Token {
    enum Kind { Ident, Quoted, Number, String, Op } kind;
    QString text;
};

// Splits an expression into tokens; false on anything that may end it, comment it out or
// start another statement.
bool Tokenize(const QString& s, QVector<Token>& out) {
    // Each turn takes one token and moves i past it, or returns false. The tokens found until then
    // stay in out, so after false the caller must not use them.
    int i = 0;
    const int n = s.size();
    while (i < n) {
        const QChar c = s[i];
        if (c.isSpace()) {
            ++i;
            continue;
        }
        // Outside quotes the expression is plain ASCII. Inside a string literal other characters
        // are accepted, so 'Cliënt' passes.
        if (c.unicode() >= 128) return false;
        if (c.isLetter() || c == u'_') {
            int j = i;
            while (j < n && s[j].unicode() < 128 && (s[j].isLetterOrNumber() || s[j] == u'_' || s[j] == u'$')) ++j;
            out.push_back({Token::Ident, s.mid(i, j - i)});
            i = j;
            continue;
        }
        if (c.isDigit()) {
            int j = i;
            while (j < n && (s[j].isDigit() || s[j] == u'.')) ++j;
            // Anything but a digit or a dot that could extend the number ends the check, so a
            // number token is plain decimal digits with dots.
            if (j < n && (s[j].isLetter() || s[j] == u'_')) return false;  // 0x.., 1e5, 1abc
            out.push_back({Token::Number, s.mid(i, j - i)});
            i = j;
            continue;
        }
        if (c == u'\'' || c == u'"') {
            QString text;
            int j = i + 1;
            bool closed = false;
            while (j < n) {
                if (s[j] == u'\\') return false;  // escapes could hide the closing quote
                if (s[j] == c) {
                    // A doubled quote stands for one quote in the text: 'it''s' yields it's.
                    // Without this step the string would end after "it" and the rest would be read
                    // as a second string.
                    if (j + 1 < n && s[j + 1] == c) {
                        text += c;
                        j += 2;
                        continue;
                    }
                    closed = true;
                    ++j;
                    break;
                }
                text += s[j++];
            }
            if (!closed) return false;
            out.push_back({Token::String, text});
            i = j;
            continue;
        }
        if (c == u'`') {
            const int j = s.indexOf(u'`', i + 1);
            if (j < 0) return false;
            const QString name = s.mid(i + 1, j - i - 1);
            // The same rule as for catalogue names, with "%" allowed, so `BTW%` is one column and
            // not BTW followed by a modulo sign.
            if (!PlainName(name, true)) return false;
            out.push_back({Token::Quoted, name});
            i = j + 1;
            continue;
        }
        // Two minus signs can start a comment in SQL. "5--3" is therefore refused, while "5 - -3"
        // passes because of the space between them.
        if (c == u'-' && i + 1 < n && s[i + 1] == u'-') return false;
        if (c == u'/' && i + 1 < n && s[i + 1] == u'*') return false;
        static const QString ops = QStringLiteral("+-*/%=<>!|&^~,().");
        if (!ops.contains(c)) return false;  // ; # @ ? : { } [ ] \ and the rest
        out.push_back({Token::Op, QString(c)});
        ++i;
    }
    return true;
}

}  // namespace

// Decides whether the text of a field may be placed in a statement; Columns must be in lower case.
// With the columns voornaam and achternaam, "concat(Voornaam, ' ', Achternaam)" passes: concat has
// a parenthesis after it and is not refused, both names are columns, and depth ends at 0.
// "Voornaam from x" fails, because from is neither a column nor an allowed word.
bool TFFormTagValues::SafeFieldExpr(const QString& Field, const QString& Table, const QStringList& Columns) {
    if (Field.trimmed().isEmpty() || Field.size() > 1000) return false;
    QVector<Token> tokens;
    if (!Tokenize(Field, tokens)) return false;
    bool secret = false;
    // Records a secret column on the side and still answers true. The refusal follows in the last
    // line of the method, whichever place the column has in the expression.
    const auto isColumn = [&](const QString& name) {
        const QString lower = name.toLower();
        if (!Columns.contains(lower)) return false;
        if (SecretColumn(lower)) secret = true;
        return true;
    };
    int depth = 0;
    for (int k = 0; k < tokens.size(); ++k) {
        const Token& t = tokens[k];
        const bool nextParen = k + 1 < tokens.size() && tokens[k + 1].kind == Token::Op && tokens[k + 1].text == u'(';
        const bool nextDot = k + 1 < tokens.size() && tokens[k + 1].kind == Token::Op && tokens[k + 1].text == u'.';
        // A name is judged by its neighbours, in this order: before a dot it must be the table,
        // after a dot a column, before a parenthesis a function, and otherwise a column or an
        // allowed word.
        const bool afterDot = k > 0 && tokens[k - 1].kind == Token::Op && tokens[k - 1].text == u'.';
        switch (t.kind) {
        case Token::Ident:
        case Token::Quoted: {
            const QString lower = t.text.toLower();
            if (nextDot) {
                // Only this table may qualify a column.
                if (lower != Table.toLower()) return false;
                continue;
            }
            if (afterDot) {
                if (!isColumn(t.text)) return false;
                continue;
            }
            if (t.kind == Token::Ident && nextParen) {
                if (RefusedFunctions().contains(lower)) return false;
                continue;
            }
            if (isColumn(t.text)) continue;
            // A quoted name that is no column ends in the refusal below, since backticks make it a
            // name for the database and not a keyword.
            if (t.kind == Token::Ident && AllowedWords().contains(lower)) continue;
            return false;
        }
        case Token::Number:
        case Token::String:
            continue;
        case Token::Op:
            if (t.text == u'(') {
                ++depth;
            } else if (t.text == u')') {
                // Counting at the end is not enough: "a) or (b" ends at depth 0 but closes a
                // parenthesis that it did not open. Here depth becomes -1 and the text is refused.
                if (--depth < 0) return false;
            } else if (t.text == u'.') {
                // A qualifier dot between this table and a column; a number's dot is in the number.
                const bool ok = k > 0 && k + 1 < tokens.size() &&
                                (tokens[k - 1].kind == Token::Ident || tokens[k - 1].kind == Token::Quoted) &&
                                (tokens[k + 1].kind == Token::Ident || tokens[k + 1].kind == Token::Quoted);
                // This also refuses ".5", which splits into a dot and a number; "0.5" is one
                // number token and passes.
                if (!ok) return false;
            }
            continue;
        }
    }
    return depth == 0 && !secret;
}

// ---------------------------------------------------------------------------------------------

struct TFFormTagValues::Impl {
    // All three run on the connection of FData. QValue reads the value of a marker, QCatalogue the
    // column names, and Query serves the remaining statements, so each helper copies what it needs
    // and closes Query before the next one uses it.
    std::unique_ptr<db::Query> QValue, Query, QCatalogue;
    struct TableInfo {
        bool exists = false;
        QString name;         // as the catalogue spells it
        QStringList columns;  // lower case
    };
    QHash<QString, TableInfo> catalogue;  // by lower-case table name

    // The result of the last look-up: the first column of its first row, or a picture.
    bool has = false;
    QVariant value;
    // Set for a value that comes from a decimal column or was calculated as money, so that the
    // formatting treats its text as a number and not as plain text.
    bool numeric = false;
    bool pictureSet = false;  // the look-up placed a picture itself (logo, drawn signature)
    // Tells TagValue that img already holds the outcome, a picture or the placeholder, and that
    // value need not be decoded again.
    bool pictureLoaded = false;
    QImage img;

    // Must run before each look-up. The Impl lives as long as its owner, so the value or picture
    // of the previous marker would otherwise be written for a marker that finds nothing.
    void Reset() {
        has = false;
        value = QVariant();
        numeric = false;
        pictureSet = false;
        pictureLoaded = false;
        img = QImage();
    }

    // Creates the queries at first use and not in the constructor, so the object can be made
    // before FData exists. False means there is no data module, and the queries may then be null.
    bool Bind() {
        if (!FData) return false;
        if (!QValue) {
            QValue = std::make_unique<db::Query>(&FData->DBConnection);
            Query = std::make_unique<db::Query>(&FData->DBConnection);
            QCatalogue = std::make_unique<db::Query>(&FData->DBConnection);
        }
        return true;
    }

    const TableInfo& Table(const QString& name) {
        static const TableInfo none;
        // The reference returned for an unusable name points at a static empty entry. For other
        // names it points into the hash, where a later insert may move it, so do not keep it
        // across another call of Table.
        if (!PlainName(name, false) || !Bind()) return none;
        const QString key = name.toLower();
        auto it = catalogue.find(key);
        // A name that was not found is kept as well, with exists false, so a table that many
        // markers name is asked for once per object.
        if (it != catalogue.end()) return *it;
        TableInfo info;
        // The catalogue's own spelling is used in the statement; an exact match is preferred.
        if (FData->SetSQL(*QCatalogue,
                          QStringLiteral("Select table_name as tn, column_name as cn from information_schema.columns "
                                         "where table_schema = database() and lower(table_name) = lower(:T) "
                                         "order by table_name = :T desc, table_name, ordinal_position"),
                          {{QStringLiteral("T"), name}})) {
            info.exists = true;
            QCatalogue->First();
            info.name = QCatalogue->FieldByName(QStringLiteral("tn")).AsString();
            for (; !QCatalogue->Eof(); QCatalogue->Next()) {
                // Two tables can differ in case alone, such as "Ppt" and "ppt". The statement
                // sorts the exact spelling first; stopping at the next name keeps the columns of
                // the second table out of the list.
                if (QCatalogue->FieldByName(QStringLiteral("tn")).AsString() != info.name) break;
                info.columns << QCatalogue->FieldByName(QStringLiteral("cn")).AsString().toLower();
            }
        }
        QCatalogue->Close();
        return *catalogue.insert(key, info);
    }

    // Leaves the result empty, so the form is still made and the system log tells why a marker was
    // not filled in.
    void Refuse(const TTagDef& tag, const QString& why) {
        if (FData)
            FData->SysLog(1, QStringLiteral("<TFFormGen.GetTagValue>: marker \"%1\" not filled in: %2").arg(tag.Tag, why));
    }

    void ReadFirst(db::Query& q) {
        // Without a row the state stays as Reset left it. A row whose first column is NULL does
        // set has, and the formatting then decides what a NULL becomes for that type of marker.
        if (q.IsEmpty() || q.FieldCount() == 0) return;
        q.First();
        db::Field& f = q.Fields(0);
        has = true;
        value = f.Value();
        numeric = f.DataType() == db::FieldType::Decimal;
    }

    // Field (checked) of Table where KeyColumn (checked) = key: the value of the look-up.
    bool RunField(const TTagDef& tag, const QString& table, const QString& field, const QString& keyColumn,
                  const QVariant& key) {
        // A key of 0 or less means that the reference is not set. This is an ordinary case, so it
        // gives no value and no line in the log.
        if (AsInt(key) <= 0) return false;
        const TableInfo& info = Table(table);
        if (!info.exists) {
            Refuse(tag, QStringLiteral("table \"%1\" is not in the database").arg(table));
            return false;
        }
        // The key column goes into the statement as a name, which cannot be a parameter. Looking
        // it up in the catalogue also catches a marker whose table lacks the column, before the
        // database reports an error.
        if (!info.columns.contains(keyColumn.toLower())) {
            Refuse(tag, QStringLiteral("column \"%1\" is not in table \"%2\"").arg(keyColumn, table));
            return false;
        }
        // Must come before the statement is built, as the field text is pasted into it as it
        // stands. The name from the catalogue is passed, since a qualifier in the field has to
        // match the table that is queried.
        if (!SafeFieldExpr(field, info.name, info.columns)) {
            Refuse(tag, QStringLiteral("field \"%1\" is not an expression over table \"%2\"").arg(field, table));
            return false;
        }
        // The limit applies to the rows of the result, so a field such as sum(Bedrag) still adds
        // up all rows that match the key.
        if (FData->SetSQL(*QValue,
                          QStringLiteral("Select ") + field + QStringLiteral(" from ") + Quoted(info.name) +
                              QStringLiteral(" where ") + Quoted(keyColumn) + QStringLiteral(" = :Id limit 1"),
                          {{QStringLiteral("Id"), AsInt(key)}}))
            ReadFirst(*QValue);
        QValue->Close();
        return has;
    }

    // A column of our own choosing of a row by Ident; an invalid value when there is none.
    QVariant ColumnOf(int id, const QString& table, const QString& column) {
        // Table and column names here are chosen by the calling code, so a missing one gives an
        // invalid value without a log line. Callers use isValid() to tell whether there was
        // anything to read.
        if (id <= 0) return {};
        const TableInfo& info = Table(table);
        if (!info.exists || !info.columns.contains(column.toLower())) return {};
        QVariant result;
        if (FData->SetSQL(*Query,
                          QStringLiteral("Select ") + Quoted(column) + QStringLiteral(" from ") + Quoted(info.name) +
                              QStringLiteral(" where Ident = :Id limit 1"),
                          {{QStringLiteral("Id"), id}}))
            result = Query->Fields(0).Value();
        Query->Close();
        return result;
    }

    // The Ident of the first row of a statement of our own, 0 when none.
    int FirstIdent(const QString& sql, const db::Params& params) {
        // Shares Query with ColumnOf and JobTitle, and closes it before returning the number.
        int result = 0;
        if (Bind() && FData->SetSQL(*Query, sql, params)) result = AsInt(Query->Fields(0).Value());
        Query->Close();
        return result;
    }

    // Puts a value made in code where a look-up would have left one, so that it passes through the
    // same formatting. Pass isNumeric for an amount held as text.
    void Literal(const QVariant& v, bool isNumeric = false) {
        has = true;
        value = v;
        numeric = isNumeric;
    }

    void JobTitle() {
        // Expects the preceding look-up to have left the number of a job title. That number is
        // cleared before the title is read, so an employee without a title gives no value instead
        // of a bare number in the document.
        if (!has) return;
        const int id = AsInt(value);
        has = false;
        value = QVariant();
        numeric = false;
        if (id <= 0) return;
        if (FData->SetSQL(*Query, QStringLiteral("Select Functie from enum_functies where Ident = :Id"),
                          {{QStringLiteral("Id"), id}}))
            ReadFirst(*Query);
        Query->Close();
    }

    void LoadPicture(const QVariant& v) {
        // Starts from the placeholder and replaces it when the bytes are long enough and decode as
        // an image. A missing or damaged picture therefore still gives something to place.
        img = TFCvsComProc::ImgLeeg();
        const QByteArray bytes = v.toByteArray();
        if (bytes.size() >= TFCvsComProc::MinPictureBytes) {
            QImage picture;
            if (picture.loadFromData(bytes)) img = picture;
        }
        pictureLoaded = true;
    }

    void SignaturePicture() {
        // Prepares the picture of a signature row. When no row was found, has stays false and
        // TagValue returns no value, whatever img holds.
        img = TFCvsComProc::ImgLeeg();
        pictureLoaded = true;
        if (has) LoadPicture(value);
    }
};

// ---------------------------------------------------------------------------------------------

TFFormTagValues::TFFormTagValues(QObject* parent) : QObject(parent), d(std::make_unique<Impl>()) {}

// Defined here and not in the class, because the unique_ptr can delete an Impl only where its full
// definition is known.
TFFormTagValues::~TFFormTagValues() = default;

// Lists the categories of markers that a form type offers. Each type has 0, 2, 4 and 9; type 4,
// for example, gives 0, 2, 4, 9 and 7. An unknown type keeps just the four common ones.
QVector<int> TFFormTagValues::FormTypeCats(int FormType) {
    QVector<int> cats = {0, 2, 4, 9};
    switch (FormType) {
    case 2: cats << 6; break;
    case 3: cats << 8; break;
    case 4: cats << 7; break;
    case 5: cats << 1 << 5 << 7; break;
    case 6: cats << 1 << 5 << 7 << 8 << 10 << 19; break;
    case 7: cats << 1 << 5 << 8 << 11; break;
    case 8: cats << 1 << 5 << 7 << 8 << 12; break;
    case 9: cats << 1 << 5 << 7 << 8 << 13; break;
    case 10: cats << 1 << 5 << 8 << 14; break;
    case 11: cats << 1 << 5 << 8 << 15; break;
    case 12: cats << 1 << 5 << 8 << 16; break;
    case 13: cats << 1 << 5 << 7 << 8 << 17; break;
    case 14: cats << 1 << 3 << 8 << 18; break;
    default: break;
    }
    return cats;
}

QString TFFormTagValues::CatToStr(int TagCat) {
    // A category that is not in the list gives an empty text; OpenTags then sorts its markers
    // before the named groups.
    for (const TEnum& e : LstTagGroep)
        if (e.Enum == TagCat) return e.Text.toString();
    return {};
}

// For a caller that has no marker object: a temporary one does the work, and the completed record
// is copied back.
void TFFormTagValues::CompleteTagInfo(TTagInfo& TagInfo) {
    TFFormTagValues values;
    values.TagInfo = TagInfo;
    values.CompleteTagInfo();
    TagInfo = values.TagInfo;
}

void TFFormTagValues::CompleteTagInfo() {
    TTagInfo& t = TagInfo;
    // Form types 5 to 13 have a client as their source, and the statements below use SourceId as a
    // client number. For other types, or without a source, the record stays as it is.
    if (t.SourceId == 0 || t.FormType < 5 || t.FormType > 13 || !d->Bind()) return;
    const db::Params client = {{QStringLiteral("C"), t.SourceId}};
    if (t.Product == 99) {
        if (FData->SetSQL(*d->Query,
                          QStringLiteral("Select pZin, pOMD, pPGB, pJob, pAlg, pUWV, pUWVJob, pPPT from clienten "
                                         "where Ident = :C"),
                          client)) {
            // Runs parallel to the columns of the statement above, so a change in one must be made
            // in the other. The first column that is true decides: a client with both pPGB and
            // pUWV set gets product 1, as pPGB is at index 2 and pUWV at index 5.
            static const int products[] = {0, 6, 1, 2, 7, 3, 5, 4};
            for (int i = 0; i < 8; ++i) {
                if (db::ValueIsTrue(d->Query->Fields(i).Value())) {
                    t.Product = products[i];
                    break;
                }
            }
        }
        d->Query->Close();
    }
    // Only gaps are filled; a dossier that the caller chose is kept. Product 99 means that no
    // service was found, so there is no table to search.
    if (t.DossierId == 0 && t.Product != 99) {
        // For product 4 the dossier is the client's part in a ppt traject, and the one with the
        // latest end date is taken. The other products take the row with the lowest Ident from
        // their own table.
        if (t.Product == 4) {
            t.DossierId = d->FirstIdent(QStringLiteral("Select d.Ident from traject_deeln d join ppt p on p.Ident = "
                                                       "d.Traject_Id where d.Client_Id = :C order by p.EindDatum desc, "
                                                       "d.Ident limit 1"),
                                        client);
        } else {
            const QString table = TFCvsComProc::ProdToDBase(t.Product);
            if (!table.isEmpty())
                t.DossierId = d->FirstIdent(QStringLiteral("Select Ident from ") + Quoted(table) +
                                                QStringLiteral(" where Client_Id = :C order by Ident limit 1"),
                                            client);
        }
    }
    // Comes after the dossier step because it needs its outcome: without a dossier there is no
    // search for a traject. Each service keeps its trajects in its own table, and the one with the
    // latest end date is chosen.
    if (t.TrajectId == 0 && t.DossierId != 0) {
        switch (t.Product) {
        case 0:
        case 1:
        case 2:
        case 6:
            // The indication of this form's own service, never one of another service.
            t.TrajectId = d->FirstIdent(QStringLiteral("Select Ident from indhistory where Client_Id = :C and ZinPGB = :P "
                                                       "order by EndDate desc, Ident desc limit 1"),
                                        {{QStringLiteral("C"), t.SourceId}, {QStringLiteral("P"), t.Product}});
            break;
        case 3:
            t.TrajectId = d->FirstIdent(QStringLiteral("Select Ident from uwvtraject where Client_Id = :C "
                                                       "order by BeschikkingEind desc, Ident desc limit 1"),
                                        client);
            break;
        case 4:
            t.TrajectId = d->FirstIdent(QStringLiteral("Select p.Ident from traject_deeln d join ppt p on p.Ident = "
                                                       "d.Traject_Id where d.Client_Id = :C order by p.EindDatum desc, "
                                                       "p.Ident desc limit 1"),
                                        client);
            break;
        case 5:
            t.TrajectId = d->FirstIdent(QStringLiteral("Select Ident from uwvjobtraject where Client_Id = :C "
                                                       "order by BeschikkingEind desc, Ident desc limit 1"),
                                        client);
            break;
        case 7:
            t.TrajectId = d->FirstIdent(QStringLiteral("Select Ident from algtraject where Client_Id = :C "
                                                       "order by EndDate desc, Ident desc limit 1"),
                                        client);
            break;
        default:
            break;
        }
    }
}

bool TFFormTagValues::OpenTags(int FormType) {
    // Clearing the list makes each pointer that FindTag or FindTagById gave out earlier invalid.
    tags_.clear();
    if (!d->Bind()) return false;
    QStringList cats;
    for (int c : FormTypeCats(FormType)) cats << QString::number(c);
    db::Query& q = *d->Query;
    // The count of failed statements before the query. Comparing it at the end separates a failed
    // query from a form type that has no markers, since the list is empty in both cases.
    const int fails = FData->FailCount();
    if (FData->SetSQL(q, QStringLiteral("Select * from formtags where TagCat in (") + cats.join(u',') +
                             QStringLiteral(") order by Sort, Ident"))) {
        for (q.First(); !q.Eof(); q.Next()) {
            TTagDef t;
            t.Ident = q.FieldByName(QStringLiteral("Ident")).AsInteger();
            t.Tag = q.FieldByName(QStringLiteral("Tag")).AsString();
            t.TagCat = q.FieldByName(QStringLiteral("TagCat")).AsInteger();
            t.Functie = q.FieldByName(QStringLiteral("Functie")).AsInteger();
            t.TagType = q.FieldByName(QStringLiteral("TagType")).AsInteger();
            t.Table = q.FieldByName(QStringLiteral("Table")).AsString().trimmed();
            t.Field = q.FieldByName(QStringLiteral("Field")).AsString();
            t.FormatStr = q.FieldByName(QStringLiteral("FormatStr")).AsString();
            t.Master_Id = q.FieldByName(QStringLiteral("Master_Id")).AsInteger();
            t.Oms = q.FieldByName(QStringLiteral("Oms")).AsString();
            t.Sort = q.FieldByName(QStringLiteral("Sort")).AsInteger();
            t.CatStr = CatToStr(t.TagCat);
            // The marker as it stands in the document: the tag "Naam" becomes "{Naam}".
            t.Marker = QLatin1Char('{') + t.Tag + QLatin1Char('}');
            tags_.push_back(t);
        }
    }
    q.Close();
    // Groups the markers by the text of their category. The sort is stable, so within a category
    // the order by Sort and Ident from the statement is kept.
    std::stable_sort(tags_.begin(), tags_.end(),
                     [](const TTagDef& a, const TTagDef& b) { return a.CatStr < b.CatStr; });
    // True can go with an empty list; it says that the query ran without an error.
    return FData->FailCount() == fails;
}

const TTagDef* TFFormTagValues::FindTag(const QString& Tag) const {
    // The comparison is case-sensitive, and with duplicate tags the first one in the sorted list
    // is returned.
    for (const TTagDef& t : tags_)
        if (t.Tag == Tag) return &t;
    return nullptr;
}

const TTagDef* TFFormTagValues::FindTagById(int Ident) const {
    for (const TTagDef& t : tags_)
        if (t.Ident == Ident) return &t;
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Look-ups

TTagValue TFFormTagValues::TagValue(const TTagDef& Tag) {
    Impl& x = *d;
    x.Reset();
    TTagValue result;
    if (!x.Bind()) return result;
    const TTagInfo& t = TagInfo;
    // Short forms of RunField with the table and field of the marker filled in; byKey searches by
    // Ident and byColumn by another column.
    const auto byKey = [&](int id) { return x.RunField(Tag, Tag.Table, Tag.Field, QStringLiteral("Ident"), id); };
    const auto byColumn = [&](int id, const QString& column) {
        return x.RunField(Tag, Tag.Table, Tag.Field, column, id);
    };
    // Follows a reference in two steps: reads refColumn from the row id of refTable, then takes
    // the marker's field from the row it points to. If Opdr_Id of traject 40 is 7, the field is
    // read from row 7 of the marker's table.
    const auto indirect = [&](int id, const QString& refColumn, const QString& refTable, const QString& keyColumn) {
        const int ref = AsInt(x.ColumnOf(id, refTable, refColumn));
        if (ref > 0) x.RunField(Tag, Tag.Table, Tag.Field, keyColumn, ref);
    };
    const int userId = FUser ? FUser->Ident() : 0;
    const QString serviceTable = TFCvsComProc::ProdToDBase(t.Product);
    // Starts from the client's row in the table of the service. Product 4 without a dossier uses
    // the ppt row itself, and a product without a table gives no value.
    const auto serviceRow = [&](const QString& refColumn, const QString& keyColumn) {
        if (t.Product == 4 && t.DossierId == 0)
            indirect(t.TrajectId, refColumn, QStringLiteral("ppt"), keyColumn);
        else if (!serviceTable.isEmpty())
            indirect(t.DossierId, refColumn, serviceTable, keyColumn);
    };
    // Finds the employee named in the dossier and, by Functie, gives the signature (9), the job
    // title (15) or the marker's own field. For Functie 15, a dossier with employee 12 reads the
    // field from row 12; if that holds 3, the text comes from enum_functies row 3.
    const auto responsible = [&](const QString& refColumn) {
        if (Tag.Functie == 9) {
            serviceRow(refColumn, QStringLiteral("Medw_Id"));
            x.SignaturePicture();
        } else if (Tag.Functie == 15) {
            serviceRow(refColumn, QStringLiteral("Ident"));
            x.JobTitle();
        } else {
            serviceRow(refColumn, QStringLiteral("Ident"));
        }
    };
    // Opdr_Id and FactType of the invoice; the commissioner of an invoice of FactType 0.
    const auto invoiceCommissioner = [&]() {
        // The invoice number is in TrajectId here. An invoice of another FactType, or one that is
        // not found, leaves the marker without a value.
        const QVariant factType = x.ColumnOf(t.TrajectId, QStringLiteral("factuur"), QStringLiteral("FactType"));
        if (factType.isValid() && AsInt(factType) == 0)
            indirect(t.TrajectId, QStringLiteral("Opdr_Id"), QStringLiteral("factuur"), QStringLiteral("Ident"));
    };

    // The category picks the row to read, and Functie picks a variant within it. What SourceId,
    // DossierId and TrajectId point to depends on the form type and the product. A branch that
    // finds nothing simply breaks, and the check after the switch turns that into "no value".
    switch (Tag.TagCat) {
    case 0:
        if (Tag.Functie == 9) {
            byColumn(FSettings ? FSettings->SignatureId() : 0, QStringLiteral("Medw_Id"));
            x.SignaturePicture();
        } else if (Tag.Functie == 11) {
            // A logo that is not there leaves the placeholder, which is still placed.
            x.img = FIcons ? FIcons->Img_TitleLogo.toImage() : QImage();
            if (x.img.isNull()) x.img = TFCvsComProc::ImgLeeg();
            x.pictureSet = true;
        } else {
            // The remaining markers of this category read the row with Ident 1 of their table.
            byKey(1);
        }
        break;
    case 1:
        if (Tag.Functie == 10) {
            // The client signs on the pad over the program; the picture goes in directly.
            x.img = TFCvsComProc::ImgLeeg();
            QImage sign;
            bool signed_ = false;
            // SignNow takes the place of the signature window when it is set, and must report true
            // and fill the image for a signature to count.
            if (SignNow) {
                signed_ = SignNow(sign);
            } else {
                if (!FEditSign) FEditSign = new TFEditSign;
                QLabel label;
                bool empty = true;
                signed_ = FEditSign->GetSignOnly(&label, empty) && !empty;
                if (signed_) sign = label.pixmap().toImage();
            }
            // When the client cancels or leaves the pad empty, pictureSet stays false, so the
            // marker gets the empty value and not the placeholder.
            if (signed_ && !sign.isNull()) {
                x.img = sign;
                x.pictureSet = true;
            }
        } else {
            byKey(t.SourceId);
        }
        break;
    case 3:
        // This category is about invoices, which are form type 14; TrajectId then holds the number
        // of the invoice.
        if (t.FormType != 14) break;
        switch (Tag.Functie) {
        case 10:
            byKey(t.TrajectId);
            x.SignaturePicture();
            break;
        case 21:
            invoiceCommissioner();
            break;
        case 22:
        case 23:
        case 24: {
            // Runs the marker's field over the rows of the invoice to get the net amount. Functie
            // 23 writes that amount, 22 the amount with VAT and 24 the VAT alone. With a net
            // amount of 100.00 and 21.00 VAT from CalcBTW, these are 100.00, 121.00 and 21.00.
            if (!byColumn(t.TrajectId, QStringLiteral("Fact_Id"))) break;
            if (Tag.Functie == 23) break;
            const auto net = db::Currency::TryFromString(x.value.toString());
            const auto rate = db::Currency::TryFromString(
                x.ColumnOf(t.TrajectId, QStringLiteral("factuur"), QStringLiteral("BTW%")).toString());
            if (!net) {
                // The net text was already stored by byColumn. Without this reset, a value that is
                // no amount would be written as if it were the total or the VAT.
                x.Reset();
                break;
            }
            const db::Currency vat = TFCvsComProc::CalcBTW(*net, rate.value_or(db::Currency()));
            // Marked as numeric, since the amount is passed on as text with two decimals and must
            // still follow the number format of the marker.
            x.Literal((Tag.Functie == 22 ? vat + *net : vat).ToString(2), true);
            break;
        }
        default:
            byKey(t.TrajectId);
            break;
        }
        break;
    case 4:
        if (Tag.Functie == 9) {
            byColumn(userId, QStringLiteral("Medw_Id"));
            x.SignaturePicture();
        } else if (Tag.Functie == 15) {
            byKey(userId);
            x.JobTitle();
        } else {
            byKey(userId);
        }
        break;
    case 5:
        responsible(QStringLiteral("Verantw1_Id"));
        break;
    case 19:
        responsible(QStringLiteral("Verantw5_Id"));
        break;
    case 6:
        // SourceId is used directly as the row of this category; a job title is resolved from that
        // row when Functie is 15.
        byKey(t.SourceId);
        if (Tag.Functie == 15) x.JobTitle();
        break;
    case 7:
        // For form type 4 the source is itself the row wanted. In the other forms the source is a
        // client, whose ZinWerkg_Id leads to it.
        if (t.FormType == 4)
            byKey(t.SourceId);
        else
            indirect(t.SourceId, QStringLiteral("ZinWerkg_Id"), QStringLiteral("clienten"), QStringLiteral("Ident"));
        break;
    case 8:
        if (t.FormType == 3) {
            byKey(t.SourceId);
        } else if (t.FormType == 14) {
            invoiceCommissioner();
        } else {
            // Each service keeps the commissioner with its own traject. Products 1 and 4 need
            // more, because there the commissioner is not in the same table for every contract.
            switch (t.Product) {
            case 0:
            case 2:
            case 6:
                indirect(t.TrajectId, QStringLiteral("Opdr_Id"), QStringLiteral("indhistory"), QStringLiteral("Ident"));
                break;
            case 3:
                indirect(t.TrajectId, QStringLiteral("Opdr_Id"), QStringLiteral("uwvtraject"), QStringLiteral("Ident"));
                break;
            case 5:
                indirect(t.TrajectId, QStringLiteral("Opdr_Id"), QStringLiteral("uwvjobtraject"),
                         QStringLiteral("Ident"));
                break;
            case 7:
                indirect(t.TrajectId, QStringLiteral("Opdr_Id"), QStringLiteral("algtraject"), QStringLiteral("Ident"));
                break;
            case 1: {
                if (t.TrajectId <= 0) break;
                const QVariant type = x.ColumnOf(t.TrajectId, QStringLiteral("indhistory"), QStringLiteral("ContractType"));
                if (!type.isValid()) break;
                // With ContractType 1 the commissioner is found through Opdr_Id, as for the other
                // products. Any other value goes on to the client's own data.
                if (AsInt(type) == 1) {
                    indirect(t.TrajectId, QStringLiteral("Opdr_Id"), QStringLiteral("indhistory"),
                             QStringLiteral("Ident"));
                    break;
                }
                // A personal budget: the client is the commissioner.
                const int clientId =
                    AsInt(x.ColumnOf(t.TrajectId, QStringLiteral("indhistory"), QStringLiteral("Client_Id")));
                if (clientId <= 0) break;
                // The marker was written for a commissioner's columns. The contact, name and
                // address fields have no such column to read in clienten, so they are put together
                // from several columns; other fields are read from clienten under the same name.
                const QString field = Tag.Field.trimmed().toLower();
                const auto part = [&](const char* column) {
                    return x.ColumnOf(clientId, QStringLiteral("clienten"), QString::fromLatin1(column))
                        .toString()
                        .trimmed();
                };
                if (field == u"contact" || field == u"naam") {
                    // Checks that the client exists. Without it, a missing client would give an
                    // empty text that counts as a value.
                    if (!x.ColumnOf(clientId, QStringLiteral("clienten"), QStringLiteral("Ident")).isValid()) break;
                    QStringList parts;
                    for (const char* c : {"AchterNaam", "AchterNaamTV", "Roepnaam"})
                        if (const QString p = part(c); !p.isEmpty()) parts << p;
                    // Empty parts were left out above, so "Jansen", "" and "Piet" give
                    // "Jansen,Piet" without a double comma.
                    x.Literal(parts.join(u',').replace(QStringLiteral(", ,"), QStringLiteral(",")));
                } else if (field == u"adres") {
                    if (!x.ColumnOf(clientId, QStringLiteral("clienten"), QStringLiteral("Ident")).isValid()) break;
                    QStringList parts;
                    for (const char* c : {"Straatnaam", "HuisNr", "HuisNrToev"})
                        if (const QString p = part(c); !p.isEmpty()) parts << p;
                    // "Kerkstraat", "12" and "A" give "Kerkstraat 12 A"; without an addition the
                    // text ends after the number.
                    x.Literal(parts.join(u' ').replace(QStringLiteral("  "), QStringLiteral(" ")));
                } else {
                    x.RunField(Tag, QStringLiteral("clienten"), Tag.Field, QStringLiteral("Ident"), clientId);
                }
                break;
            }
            case 4: {
                if (t.TrajectId <= 0) break;
                const QVariant type = x.ColumnOf(t.TrajectId, QStringLiteral("ppt"), QStringLiteral("OpdrType"));
                const int opdrId = AsInt(x.ColumnOf(t.TrajectId, QStringLiteral("ppt"), QStringLiteral("Opdr_Id")));
                if (!type.isValid()) break;
                // OpdrType decides which table Opdr_Id points to: werkgevers for a value other
                // than 0, opdrachtgevers for 0. The number alone does not tell, as both tables
                // have their own Idents.
                if (AsInt(type) != 0) {
                    // In werkgevers the contact person is in ContactPers1, so the marker's
                    // "contact" is translated before the field is checked against that table.
                    const QString field = Tag.Field.trimmed().compare(u"contact", Qt::CaseInsensitive) == 0
                                              ? QStringLiteral("ContactPers1")
                                              : Tag.Field;
                    x.RunField(Tag, QStringLiteral("werkgevers"), field, QStringLiteral("Ident"), opdrId);
                } else {
                    x.RunField(Tag, QStringLiteral("opdrachtgevers"), Tag.Field, QStringLiteral("Ident"), opdrId);
                }
                break;
            }
            default:
                break;
            }
        }
        break;
    case 9:
        switch (Tag.Functie) {
        case 1:
        case 2:
        case 6: {
            // The database's day and month names in Dutch for an expression of the marker.
            db::Query& q = *x.Query;
            // The setting belongs to the database session, so it has to run on the same connection
            // as the expression after it. It stays in force for later statements on that
            // connection.
            FData->ExecSQL(q, QStringLiteral("SET lc_time_names = 'nl_NL'"));
            const QString field = Tag.Field.trimmed();
            // No table and no columns are passed, so any plain name is refused unless it is an
            // allowed word or a function call: "dayname(curdate())" passes. An empty or refused
            // field falls back to today's date, which the marker's type then formats.
            if (!field.isEmpty() && SafeFieldExpr(field, QString(), {})) {
                if (FData->SetSQL(q, QStringLiteral("Select ") + field)) x.ReadFirst(q);
                q.Close();
            } else {
                x.Literal(QDate::currentDate());
            }
            break;
        }
        case 3: {
            if (FData->SetSQL(*x.Query, QStringLiteral("Select week(curdate())"))) x.ReadFirst(*x.Query);
            x.Query->Close();
            break;
        }
        case 4:
            x.Literal(QDate::currentDate().year());
            break;
        case 5:
            x.Literal(TFCvsComProc::GetDag(QDate::currentDate().dayOfWeek()));
            break;
        default:
            break;
        }
        break;
    case 10:
    case 11:
    case 12:
        switch (Tag.Functie) {
        case 8:
            byKey(t.TrajectId);
            break;
        // Finds the client's first evaluation for this product that is not marked as deleted.
        // Without one, id is 0 and byKey gives no value.
        case 16: {
            const int id = x.FirstIdent(QStringLiteral("Select Ident from eval where Client_Id = :C and Product = :P "
                                                       "and Deleted = 0 order by Ident limit 1"),
                                        {{QStringLiteral("C"), t.SourceId}, {QStringLiteral("P"), t.Product}});
            byKey(id);
            break;
        }
        case 17: {
            db::Query& q = *x.Query;
            // Category 11 has its own plan table, which has no product column in the statement;
            // the other two categories share persoonlijkplan and select by product as well.
            const bool found =
                Tag.TagCat == 11
                    ? FData->SetSQL(q, QStringLiteral("Select Ident, NoDiagnose from omd_pp where Client_Id = :C "
                                                      "order by Ident limit 1"),
                                    {{QStringLiteral("C"), t.SourceId}})
                    : FData->SetSQL(q, QStringLiteral("Select Ident, NoDiagnose from persoonlijkplan where Client_Id = :C "
                                                      "and Product = :P order by Ident limit 1"),
                                    {{QStringLiteral("C"), t.SourceId}, {QStringLiteral("P"), t.Product}});
            // Both numbers are copied before q is closed, because the fields belong to the open
            // query.
            const int id = found ? AsInt(q.Fields(0).Value()) : 0;
            const int noDiagnose = found ? AsInt(q.Fields(1).Value()) : 0;
            q.Close();
            if (!found) break;
            // The diagnosis sentence applies when NoDiagnose is 1. In other cases -1 is passed on,
            // which FormatTagType turns into "---" for type 20, as it is neither 0 nor 1.
            if (Tag.TagType == 20 && noDiagnose != 1)
                x.Literal(-1);
            else
                byKey(id);
            break;
        }
        default:
            byKey(t.DossierId);
            break;
        }
        break;
    case 13:
    case 15:
        byKey(Tag.Functie == 8 ? t.TrajectId : t.DossierId);
        break;
    case 14:
        if (Tag.Functie == 8)
            byKey(t.TrajectId);
        else if (Tag.Functie == 18)
            indirect(t.TrajectId, QStringLiteral("CP_Id"), QStringLiteral("uwvtraject"), QStringLiteral("Ident"));
        else
            byKey(t.DossierId);
        break;
    case 16:
        if (Tag.Functie == 0) {
            if (t.SourceId != 0) byKey(t.DossierId);
        } else if (Tag.Functie == 8) {
            byKey(t.TrajectId);
        } else if (Tag.Functie == 12) {
            // Here TrajectId is the project, and both numbers are needed, since a client can have
            // a report in more than one project.
            if (t.SourceId > 0 && t.TrajectId > 0) {
                // The participant report of this client for this project.
                const int id = x.FirstIdent(QStringLiteral("Select Ident from profiel where Client_Id = :C and "
                                                           "Project_Id = :T order by Ident limit 1"),
                                            {{QStringLiteral("C"), t.SourceId}, {QStringLiteral("T"), t.TrajectId}});
                byKey(id);
            }
        }
        break;
    case 17:
        if (Tag.Functie == 8) {
            byKey(t.TrajectId);
        } else if (Tag.Functie >= 18 && Tag.Functie <= 20) {
            // Indexed by Functie minus 18: 18 follows CP_Id, 19 Soort_Id and 20 Wg_Id. The range
            // test above keeps the index within the three entries.
            static const char* const refs[] = {"CP_Id", "Soort_Id", "Wg_Id"};
            indirect(t.TrajectId, QString::fromLatin1(refs[Tag.Functie - 18]), QStringLiteral("algtraject"),
                     QStringLiteral("Ident"));
        } else {
            byKey(t.DossierId);
        }
        break;
    case 18: {
        if (t.FormType != 14) break;
        // For an invoice TrajectId is the invoice itself, and the traject it bills is in its
        // Traject_Id. That one is used below, in the table that belongs to the product.
        const int trajectId = AsInt(x.ColumnOf(t.TrajectId, QStringLiteral("factuur"), QStringLiteral("Traject_Id")));
        if (trajectId == 0 || Tag.Functie < 28 || Tag.Functie > 31) break;
        // Copies a column of the billed traject when there is one; otherwise the marker stays
        // without a value.
        const auto col = [&](const char* table, const char* column) {
            const QVariant v = x.ColumnOf(trajectId, QString::fromLatin1(table), QString::fromLatin1(column));
            if (v.isValid()) x.Literal(v);
        };
        // The four markers have the same meaning for each service: 28 the kind of service, 29 its
        // description, 30 the start and 31 the end. Some texts are fixed, the rest comes from the
        // traject.
        const int f = Tag.Functie;
        switch (t.Product) {
        case 0:
        case 6:
            if (f == 28) {
                x.Literal(QStringLiteral("WMO/JW declaratie"));
            } else if (f == 29) {
                const QVariant v = x.ColumnOf(trajectId, QStringLiteral("wmo"), QStringLiteral("Volwassen"));
                if (v.isValid()) x.Literal(AsInt(v) != 0 ? QStringLiteral("Volwassenen") : QStringLiteral("Jeugdhulp"));
            } else {
                col("wmo", f == 30 ? "VanDatum" : "TotDatum");
            }
            break;
        case 1:
            if (f == 28) {
                const QVariant v = x.ColumnOf(trajectId, QStringLiteral("indhistory"), QStringLiteral("ContractType"));
                if (v.isValid()) x.Literal(AsInt(v) == 1 ? QStringLiteral("Onderaanneming") : QStringLiteral("PGB"));
            } else {
                col("indhistory", f == 29 ? "Zorg" : f == 30 ? "BeginDate" : "EndDate");
            }
            break;
        case 3:
            if (f == 28) {
                x.Literal(QStringLiteral("UWV re-integratie"));
            } else if (f == 29) {
                const QVariant v = x.ColumnOf(trajectId, QStringLiteral("uwvtraject"), QStringLiteral("Traject"));
                if (v.isValid()) {
                    static const char* const kinds[] = {"Naar Werk",  "WerkFit maken", "Participatie", "Deelname",
                                                        "Assessment", "Scholing",      "Werkbehoud"};
                    const int k = AsInt(v);
                    // Traject is an index into kinds, so 1 gives "WerkFit maken". A number outside
                    // 0 to 6 gives an empty text, which still counts as a value.
                    x.Literal(k >= 0 && k <= 6 ? QString::fromLatin1(kinds[k]) : QString());
                }
            } else {
                col("uwvtraject", f == 30 ? "BeschikkingStart" : "OrgBeschEind");
            }
            break;
        case 4:
            col("ppt", f == 28 ? "Naam" : f == 29 ? "Omschrijving" : f == 30 ? "BeginDatum" : "EindDatum");
            break;
        case 5:
            if (f == 28) {
                x.Literal(QStringLiteral("UWV jobcoaching"));
            } else if (f == 29) {
                const QVariant v = x.ColumnOf(trajectId, QStringLiteral("uwvjobtraject"), QStringLiteral("Traject"));
                if (v.isValid()) {
                    const int k = AsInt(v);
                    x.Literal(k == 0 ? QStringLiteral("Plaatsing") : k == 1 ? QStringLiteral("Contract") : QString());
                }
            } else {
                col("uwvjobtraject", f == 30 ? "BeschikkingStart" : "BeschikkingEind");
            }
            break;
        case 7:
            if (f == 28) {
                // Two steps, as the traject holds a number and the name is in alg_soort. A traject
                // without a kind gives 0, for which ColumnOf returns nothing.
                const int soort = AsInt(x.ColumnOf(trajectId, QStringLiteral("algtraject"), QStringLiteral("Soort_Id")));
                const QVariant v = x.ColumnOf(soort, QStringLiteral("alg_soort"), QStringLiteral("Oms"));
                if (v.isValid()) x.Literal(v);
            } else {
                col("algtraject", f == 29 ? "Omschrijving" : f == 30 ? "BeginDate" : "EndDate");
            }
            break;
        default:
            break;
        }
        break;
    }
    default:
        // Category 2 (sub-markers) and unknown categories have no look-up of their own.
        break;
    }

    // Returned without a kind and without raising NoTags; ResolveTag sees this through HasValue
    // and does the counting, so the marker is counted once.
    if (!x.has && !x.pictureSet) return result;
    if (Tag.TagType == 8) {
        // A signature or a logo is already in img. For other picture markers, value holds the
        // bytes of the picture, which are decoded here.
        if (!x.pictureSet && !x.pictureLoaded) x.LoadPicture(x.value);
        result.kind = TTagValue::Picture;
        result.picture = x.img;
        bool ok = false;
        // For a picture, FormatStr holds the width and not a format. A text that is not a whole
        // number gives 0.
        result.width = Tag.FormatStr.trimmed().toInt(&ok);
        if (!ok) result.width = 0;
        return result;
    }
    // Can happen with a logo or a drawn signature whose marker is not of type 8.
    if (!x.has) {
        // A picture where a text was wanted: nothing to write.
        ++NoTags;
        result.kind = TTagValue::Text;
        result.text = EmptyValue;
        return result;
    }
    result.kind = TTagValue::Text;
    result.text = FormatValue(Tag, x.value, x.numeric);
    return result;
}

TTagValue TFFormTagValues::SubTagValue(const TTagDef& SubTag, const TTagListRow& Row) {
    // Uses the same Impl as TagValue, so the result must be taken before the next look-up; the
    // returned value is a copy and stays valid.
    Impl& x = *d;
    x.Reset();
    TTagValue result;
    // The row holds an Ident under the lower-case name of each table, as OpenList made it. A
    // marker on the table "doel" finds its key under "doel"; a table that the list does not supply
    // gives 0 and thus the empty value.
    const int key = AsInt(Row.value(SubTag.Table.toLower()));
    if (key > 0 && x.Bind()) x.RunField(SubTag, SubTag.Table, SubTag.Field, QStringLiteral("Ident"), key);
    if (!x.has) {
        // Unlike TagValue, the empty value is filled in and counted here, so the caller must not
        // count it again.
        ++NoTags;
        result.kind = TTagValue::Text;
        result.text = EmptyValue;
        return result;
    }
    if (SubTag.TagType == 8) {
        x.LoadPicture(x.value);
        result.kind = TTagValue::Picture;
        result.picture = x.img;
        bool ok = false;
        result.width = SubTag.FormatStr.trimmed().toInt(&ok);
        if (!ok) result.width = 0;
        return result;
    }
    result.kind = TTagValue::Text;
    result.text = FormatValue(SubTag, x.value, x.numeric);
    return result;
}

// Reads the keys of the rows over which a list marker repeats. Each column is named after the
// table its Ident belongs to, because SubTagValue finds the key by that name. ParentValue is used
// by type 13 alone.
bool TFFormTagValues::OpenList(const TTagDef& ListTag, int ParentValue, TTagList& Rows) {
    Rows.clear();
    if (!d->Bind()) return false;
    const TTagInfo& t = TagInfo;
    const db::Params cp = {{QStringLiteral("C"), t.SourceId}, {QStringLiteral("P"), t.Product}};
    const db::Params tr = {{QStringLiteral("T"), t.TrajectId}};
    QString sql;
    db::Params params;
    switch (ListTag.TagType) {
    case 11:
        sql = QStringLiteral("Select Ident as afspraken from afspraken where Client_Id = :C and Product = :P and "
                             "Source_Id = 0 order by Ident");
        params = cp;
        break;
    // One row per life area, even when the client has several main goals in it; min() then picks
    // the goal with the lowest Ident. With goals 12 and 15 in area 3, the row is enum_leefgebieden
    // 3 and hoofddoelen 12.
    case 12:
        sql = QStringLiteral("Select l.Ident as enum_leefgebieden, min(h.Ident) as hoofddoelen from enum_leefgebieden l "
                             "join hoofddoelen h on h.Lg_Id = l.Ident join doel d on d.HD_Id = h.Ident "
                             "where h.Client_Id = :C and d.Product = :P group by l.Ident order by l.Ident");
        params = cp;
        break;
    case 13:
        sql = QStringLiteral("Select d.Ident as doel from doel d join hoofddoelen h on h.Ident = d.HD_Id "
                             "where h.Client_Id = :C and d.Product = :P and h.Lg_Id = :L order by d.Ident");
        params = cp;
        // The inner list of type 12: ParentValue is the life area of the outer row. The value is
        // added to a copy, so cp itself stays unchanged.
        params.append({QStringLiteral("L"), ParentValue});
        break;
    case 14:
    case 16: {
        const bool res = ListTag.TagType == 14;
        const QString def = res ? QStringLiteral("uwv_resultaat") : QStringLiteral("uwv_activiteit");
        const QString link = res ? QStringLiteral("uwv_res") : QStringLiteral("uwv_act");
        // Lists the definitions that are linked to the traject. For type 14 the first name is
        // uwv_resultaat and the second uwv_res. The comparison of r.Traject with t.Traject leaves
        // out links to definitions of another kind of traject.
        sql = QStringLiteral("Select r.Ident as %1 from %1 r join %2 u on u.Source_Id = r.Ident join uwvtraject t on "
                             "t.Ident = u.Traject_Id where u.Traject_Id = :T and r.Traject = t.Traject order by r.Nr, r.Oms")
                  .arg(def, link);
        params = tr;
        break;
    }
    case 15:
    case 17:
    case 23:
    case 25: {
        const QString link = ListTag.TagType == 15   ? QStringLiteral("uwv_res")
                             : ListTag.TagType == 17 ? QStringLiteral("uwv_act")
                             : ListTag.TagType == 23 ? QStringLiteral("alg_res")
                                                     : QStringLiteral("alg_act");
        // The counterpart of the linked lists: rows in the same link tables with Source_Id 0,
        // which point to no definition. A form that shows everything therefore needs both lists.
        sql = QStringLiteral("Select Ident as %1 from %1 where Traject_Id = :T and Source_Id = 0 order by Item, Ident")
                  .arg(link);
        params = tr;
        break;
    }
    case 18:
    case 19:
        sql = QStringLiteral("Select e.Ident as enum_ob from enum_ob e join persoonlijkplan_ob o on o.Detail_Id = e.Ident "
                             "join persoonlijkplan p on p.Ident = o.Source_Id where p.Client_Id = :C and p.Product = :P "
                             "and e.Num = :N order by e.Niveau, e.Nr");
        params = cp;
        // The two types share one statement and differ in Num: 18 reads the entries with 1, and 19
        // those with 2.
        params.append({QStringLiteral("N"), ListTag.TagType == 18 ? 1 : 2});
        break;
    case 22:
    case 24: {
        const bool res = ListTag.TagType == 22;
        const QString def = res ? QStringLiteral("alg_resultaat") : QStringLiteral("alg_activiteit");
        const QString link = res ? QStringLiteral("alg_res") : QStringLiteral("alg_act");
        // Built like the uwv lists, but here the kind of traject is in Soort_Id of algtraject.
        sql = QStringLiteral("Select r.Ident as %1 from %1 r join %2 u on u.Source_Id = r.Ident join algtraject t on "
                             "t.Ident = u.Traject_Id where u.Traject_Id = :T and r.Traject = t.Soort_Id order by r.Nr, r.Oms")
                  .arg(def, link);
        params = tr;
        break;
    }
    case 26:
        // For an invoice TrajectId holds the invoice number, so the common parameter T is compared
        // with Fact_Id.
        sql = QStringLiteral("Select Ident as factreg from factreg where Fact_Id = :T order by vlgNr, Ident");
        params = tr;
        break;
    default:
        return false;
    }
    db::Query& q = *d->Query;
    if (FData->SetSQL(q, sql, params)) {
        const QStringList names = q.FieldNames();
        for (q.First(); !q.Eof(); q.Next()) {
            TTagListRow row;
            // Names are lowered because the database may return them in another case, while
            // SubTagValue searches in lower case.
            for (int i = 0; i < names.size(); ++i) row.insert(names[i].toLower(), q.Fields(i).Value());
            Rows.push_back(row);
        }
    }
    q.Close();
    // False covers an unknown type, a failed statement and a list without rows; Rows is empty in
    // each of these cases.
    return !Rows.isEmpty();
}

void TFFormTagValues::ResolveTag(const QString& N, TSection Part, TFWordProcs& Word) {
    // N comes without braces; they are put back here to search the document, while FindTag
    // compares the bare name. OpenTags must have run, or each marker counts as unknown.
    const QString marker = QLatin1Char('{') + N + QLatin1Char('}');
    const TTagDef* tag = FindTag(N);
    if (!tag) {
        ++NoTags;
        // An unknown marker has the same outcome wherever it stands, so all places in this part
        // are handled in one go.
        Word.ReplaceAllText(marker, EmptyValue, Part);
        return;
    }
    // May open the signature window for a client signature, so each call for such a marker can ask
    // the user to sign.
    const TTagValue v = TagValue(*tag);
    if (!v.HasValue()) {
        ++NoTags;
        Word.ReplaceTextOnce(marker, EmptyValue, Part);
        return;
    }
    if (v.kind == TTagValue::Picture) {
        // If the picture cannot be placed, the marker would stay visible in the document; it is
        // replaced by the empty value and counted.
        if (!Word.ReplaceAllImage(marker, v.picture, Part, v.width)) {
            ++NoTags;
            Word.ReplaceAllText(marker, EmptyValue, Part);
        }
        return;
    }
    // NoTags is not raised here: if the text is the empty value, FormatValue or TagValue has
    // already counted it.
    Word.ReplaceTextOnce(marker, v.text, Part);
}

// ---------------------------------------------------------------------------------------------
// Formatting

namespace {

TKeyedProviders<TFFormTagValues::TagTextProvider>& TagTexts() {
    // One set of providers for all objects. As a local static it is created at first use, so a
    // registration made early in the start of the program finds it ready.
    static TKeyedProviders<TFFormTagValues::TagTextProvider> providers;
    return providers;
}

// The registered text of the type, the empty value for a key that is not a whole number; false
// when no provider has the type.
bool ProvidedText(int TagType, const QVariant& Value, const TTagInfo& Info, QString& Text) {
    // Fetched into a local, so the check and the call below use the same provider.
    const TFFormTagValues::TagTextProvider provider = TagTexts().Get(TagType);
    if (!provider) return false;
    bool ok = false;
    const int key = AsInt(Value, &ok);
    // A key of 0 is a whole number and does reach the provider; null or "abc" does not.
    Text = ok ? provider(key, Info) : TFFormTagValues::EmptyValue;
    return true;
}

}  // namespace

void TFFormTagValues::RegisterTagText(int TagType, TagTextProvider Provider) {
    // Other subsystems supply texts for types this class cannot work out itself. A provider also
    // overrides a built-in type in FormatValue, which asks it first.
    TagTexts().Set(TagType, std::move(Provider));
}

TFFormTagValues::TagTextProvider TFFormTagValues::TagText(int TagType) { return TagTexts().Get(TagType); }

QString TFFormTagValues::FormatValue(const TTagDef& Tag, const QVariant& Value, bool numericText) {
    QString text;
    // The provider gets the TagInfo of this object, so its text can depend on the client, product
    // or traject of the form.
    if (!ProvidedText(Tag.TagType, Value, TagInfo, text))
        text = FormatTagType(Tag.TagType, Tag.FormatStr, Value, numericText);
    // Compares the result itself, so a marker without a usable value is counted whichever way its
    // text was made.
    if (text == EmptyValue) ++NoTags;
    return text;
}

// Formats a value by its type without an object, so nothing is counted here. The built-in types
// come first; a provider is asked for the remaining ones.
QString TFFormTagValues::FormatTagType(int TagType, const QString& FormatStr, const QVariant& Value, bool numericText) {
    bool ok = false;
    switch (TagType) {
    case 1:
    case 2:
        if (Value.isNull()) return QString();
        // Ordinary text is written as stored. Text from a decimal column goes on to
        // ui::FormatValue, which gets numericText and can write it as a number.
        if (Value.typeId() == QMetaType::QString && !numericText) return Value.toString();
        return ui::FormatValue(Value, {}, numericText);
    case 3: {
        if (Value.isNull()) return EmptyValue;
        const QString text = Value.toString().trimmed();
        if (numericText || Value.typeId() == QMetaType::QString) {
            // An amount that Currency accepts is formatted from its text, so "1234.10" does not
            // pass through a double and its rounding. Text that Currency refuses is tried as a
            // double, and what is no number at all gives the empty value.
            if (!db::Currency::TryFromString(text)) {
                const double dv = text.toDouble(&ok);
                return ok ? ui::FormatFloat(FormatStr, dv) : EmptyValue;
            }
            return ui::FormatDecimal(FormatStr, text);
        }
        const double dv = Value.toDouble(&ok);
        return ok ? ui::FormatFloat(FormatStr, dv) : EmptyValue;
    }
    case 4:
    case 5: {
        if (Value.isNull()) return EmptyValue;
        // Each source type is brought to one date and time, so a single format call serves them
        // all. A date gets midnight, and a bare time gets 30-12-1899, the day zero of the OLE date
        // system.
        QDateTime dt;
        if (Value.typeId() == QMetaType::QDate)
            dt = QDateTime(Value.toDate(), QTime(0, 0));
        else if (Value.typeId() == QMetaType::QDateTime)
            dt = Value.toDateTime();
        else if (Value.typeId() == QMetaType::QTime)
            dt = QDateTime(QDate(1899, 12, 30), Value.toTime());
        else {
            const QString text = Value.toString().trimmed();
            // Text is tried as an ISO date first, "2024-03-05", and then as "05-03-2024". Qt
            // writes the month as MM; the pattern for ui::FormatDateTime below uses mm.
            dt = QDateTime::fromString(text, Qt::ISODate);
            if (!dt.isValid()) dt = QDateTime(QDate::fromString(text, QStringLiteral("dd-MM-yyyy")), QTime(0, 0));
        }
        if (!dt.isValid()) return EmptyValue;
        return ui::FormatDateTime(FormatStr.isEmpty() ? QStringLiteral("dd-mm-yyyy") : FormatStr, dt);
    }
    case 6: {
        const int v = AsInt(Value, &ok);
        // A number without a name and a value that is no number both give the empty value, so the
        // marker is counted as not filled in.
        const QString text = ok ? TFObj_UWV::TrajectToStr2(v) : QString();
        return text.isEmpty() ? EmptyValue : text;
    }
    case 7:
        return TFObj_UWVJob::JobTrajectToStr(AsInt(Value));
    case 9: {
        // Null, 0 and unknown numbers fall under the default, so this type does not give the empty
        // value.
        switch (AsInt(Value)) {
        case 1: return QStringLiteral("uren");
        case 2: return QStringLiteral("dagdeel");
        case 3: return QStringLiteral("etmaal");
        case 82: return QStringLiteral("stuks(o)");
        case 83: return QStringLiteral("euros");
        default: return QStringLiteral("minuten");
        }
    }
    case 10: {
        // The same holds here: anything but 2, 4 or 6 reads as "per dag".
        switch (AsInt(Value)) {
        case 2: return QStringLiteral("per week");
        case 4: return QStringLiteral("per maand");
        case 6: return QStringLiteral("per looptijd");
        default: return QStringLiteral("per dag");
        }
    }
    case 20: {
        const int v = AsInt(Value, &ok);
        // ok is needed here because AsInt gives 0 for a missing value as well, and that must not
        // print the sentence for 0.
        if (ok && v == 0) return QStringLiteral("Ondersteuningsbehoefte aan de orde zonder vastgestelde diagnose.");
        if (ok && v == 1) return QStringLiteral("Geen diagnose bekend, psychodiagnostisch onderzoek volgt.");
        return QStringLiteral("---");
    }
    default: {
        QString text;
        // There is no form in this static method, so a provider gets a cleared record with Product
        // 99. One that needs the client or the traject has to be reached through FormatValue.
        TTagInfo none;
        ClearTagInfo(none);
        return ProvidedText(TagType, Value, none, text) ? text : EmptyValue;
    }
    }
}
