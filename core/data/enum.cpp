// TFEnum: conversions over the code tables, the elt() lists, text-array and padding helpers, shared values.
#include "core/data/enum.h"

#include <QComboBox>

#include <mutex>

// Converts between the numbers, codes and texts of constant code tables, and turns those tables
// into pick lists and SQL text. Each conversion starts with a linear scan for the first matching
// entry, or with a direct position, and then reads the wanted field or works out an index. A miss
// falls back to a default, and many conversions also report it through an optional flag. The
// tables are only read, so these conversions need no locking. The few shared texts at the end can
// change at run time and go through one mutex.
TFEnum* FEnum = nullptr;

namespace {

void SetFound(bool* found, bool value) {
    if (found) *found = value;
}

// The entry a fallback shows: position 0. No table is empty; an empty span yields a blank entry
// rather than a read past its end.
const TEnum& FirstEntry(EnumTable table) {
    static constexpr TEnum kBlank{false, 0, u"", u""};
    return table.empty() ? kBlank : table.front();
}

// Returns a pointer into the table's own storage, not to a copy. FindCode depends on that to
// compute a position by pointer subtraction. With repeated codes the earliest entry wins.
const TEnum* EntryOfCode(EnumTable table, const QString& code) {
    for (const TEnum& e : table)
        if (e.Code == code) return &e;
    return nullptr;
}

const TEnum* EntryOfText(EnumTable table, const QString& text) {
    for (const TEnum& e : table)
        if (e.Text == text) return &e;
    return nullptr;
}

// For a repeated Enum the first entry wins here, while EltList keeps the last one, so the two can
// show different texts for such a table.
const TEnum* EntryOfEnum(EnumTable table, int value) {
    for (const TEnum& e : table)
        if (e.Enum == value) return &e;
    return nullptr;
}

// The n-th active entry, or nullptr.
const TEnum* ActiveEntry(EnumTable table, int n) {
    if (n < 0) return nullptr;
    for (const TEnum& e : table) {
        if (!e.Active) continue;
        if (n == 0) return &e;
        --n;
    }
    return nullptr;
}

// Pick-list index of the entry at position: the number of active entries before it.
int ActIndexOf(EnumTable table, std::size_t position) {
    int n = 0;
    for (std::size_t i = 0; i < position; ++i)
        if (table[i].Active) ++n;
    return n;
}

// A text as a double-quoted SQL string literal. The table texts hold neither quotes nor
// backslashes; escaping them anyway keeps a later table text from breaking the statement.
QString SqlQuoted(QStringView text) {
    QString s;
    s.reserve(text.size() + 2);
    s += u'"';
    for (QChar c : text) {
        // MySQL by default reads a backslash as an escape, so it is doubled; a quote inside a
        // double-quoted literal is doubled too. The text a"b becomes "a""b".
        if (c == u'\\') s += u"\\\\";
        else if (c == u'"') s += u"\"\"";
        else s += c;
    }
    s += u'"';
    return s;
}

// The elt() list: item(entry, position) placed at each considered entry's Enum, 0 up to the
// largest Enum. Negative numbers have no place in elt() and are left out.
template <typename Item>
QString EltList(EnumTable table, bool activeOnly, Item item) {
    // The largest Enum sizes the list, so this pass must use the same active filter as the one
    // that fills it; otherwise places[e.Enum] could run past the end. One high Enum makes the
    // whole statement long, since each gap costs an empty literal.
    int m = 0;
    for (const TEnum& e : table)
        if ((e.Active || !activeOnly) && e.Enum > m) m = e.Enum;
    if (m <= 0) return {};
    QStringList places(m + 1);
    for (std::size_t i = 0; i < table.size(); ++i) {
        const TEnum& e = table[i];
        if ((e.Active || !activeOnly) && e.Enum >= 0) places[e.Enum] = item(e, static_cast<int>(i));
    }
    QString out;
    // Gaps are written as empty literals because elt() selects by place. Enums 0 and 2 with texts
    // A and B give "A","","B", so column value 2 picks the third argument.
    for (int i = 0; i <= m; ++i) {
        if (i > 0) out += u',';
        out += SqlQuoted(places[i]);
    }
    return out;
}

struct Shared {
    std::mutex mutex;
    QString serverHost;
    QString programDir;
    QString ftpDocDir;
    QString localDocDir;
};

// A function-local static is built on first use, and C++ makes that safe between threads, so a
// setter may run early in start-up.
Shared& shared() {
    static Shared s;
    return s;
}

// Returns a copy, made before the lock is released. A reference would let the caller read the
// string while another thread replaces it.
QString ReadShared(QString Shared::*member) {
    Shared& s = shared();
    std::lock_guard lock(s.mutex);
    return s.*member;
}

// The lock covers one value per call. Two values set one after the other can be seen by a reader
// half changed.
void WriteShared(QString Shared::*member, const QString& value) {
    Shared& s = shared();
    std::lock_guard lock(s.mutex);
    s.*member = value;
}

}  // namespace

// --- TFEnum --------------------------------------------------------------------------------

QString TFEnum::CodeToStr(EnumTable table, const QString& code, bool* found) const {
    const TEnum* e = EntryOfCode(table, code);
    SetFound(found, e != nullptr);
    // The fallback is the entry at position 0, whether it is active or not. toString() copies the
    // view into a string of its own.
    return (e ? *e : FirstEntry(table)).Text.toString();
}

int TFEnum::CodeToEnum(EnumTable table, const QString& code, bool* found) const {
    const TEnum* e = EntryOfCode(table, code);
    SetFound(found, e != nullptr);
    return (e ? *e : FirstEntry(table)).Enum;
}

QString TFEnum::EnumToStr(EnumTable table, int value, bool* found) const {
    const TEnum* e = EntryOfEnum(table, value);
    SetFound(found, e != nullptr);
    return (e ? *e : FirstEntry(table)).Text.toString();
}

QString TFEnum::EnumToCode(EnumTable table, int value, bool* found) const {
    const TEnum* e = EntryOfEnum(table, value);
    SetFound(found, e != nullptr);
    return (e ? *e : FirstEntry(table)).Code.toString();
}

int TFEnum::CodeToIndex(EnumTable table, const QString& code, bool* found) const {
    const std::optional<int> p = FindCode(table, code);
    SetFound(found, p.has_value());
    // 0 is also the position of a real match, so only found tells the two apart.
    return p.value_or(0);
}

int TFEnum::EnumToIndex(EnumTable table, int value, bool* found) const {
    const std::optional<int> p = FindEnum(table, value);
    SetFound(found, p.has_value());
    return p.value_or(0);
}

int TFEnum::CodeToActIndex(EnumTable table, const QString& code, bool* found) const {
    const std::optional<int> p = FindCode(table, code);
    // p is tested first, so table[*p] is never read without a match. Only the first match counts:
    // if it is inactive, a later active entry with the same code is not tried.
    const bool active = p && table[*p].Active;
    SetFound(found, active);
    return active ? ActIndexOf(table, *p) : 0;
}

int TFEnum::EnumToActIndex(EnumTable table, int value, bool* found) const {
    const std::optional<int> p = FindEnum(table, value);
    const bool active = p && table[*p].Active;
    SetFound(found, active);
    return active ? ActIndexOf(table, *p) : 0;
}

int TFEnum::StrToEnum(EnumTable table, const QString& text, bool* found) const {
    const TEnum* e = EntryOfText(table, text);
    SetFound(found, e != nullptr);
    return (e ? *e : FirstEntry(table)).Enum;
}

int TFEnum::StrToIndex(EnumTable table, const QString& text, bool* found) const {
    const std::optional<int> p = FindStr(table, text);
    SetFound(found, p.has_value());
    return p.value_or(0);
}

int TFEnum::StrToActIndex(EnumTable table, const QString& text, bool* found) const {
    const std::optional<int> p = FindStr(table, text);
    const bool active = p && table[*p].Active;
    SetFound(found, active);
    return active ? ActIndexOf(table, *p) : 0;
}

int TFEnum::IndexToEnum(EnumTable table, int index) const {
    const TEnum* e = ActiveEntry(table, index);
    // Unlike GetActEnum, a miss gives plain 0 and not the first entry's Enum, so an empty
    // selection does not turn into the first choice.
    return e ? e->Enum : 0;
}

QString TFEnum::IndexToStr(EnumTable table, int index) const {
    const TEnum* e = ActiveEntry(table, index);
    return e ? e->Text.toString() : QString();
}

int TFEnum::GetActEnum(EnumTable table, int n) const {
    const TEnum* e = ActiveEntry(table, n);
    return (e ? *e : FirstEntry(table)).Enum;
}

QString TFEnum::GetActCode(EnumTable table, int n) const {
    const TEnum* e = ActiveEntry(table, n);
    return (e ? *e : FirstEntry(table)).Code.toString();
}

QString TFEnum::GetActStr(EnumTable table, int n) const {
    const TEnum* e = ActiveEntry(table, n);
    return (e ? *e : FirstEntry(table)).Text.toString();
}

int TFEnum::GetEnum(EnumTable table, int position) const {
    // The range test is needed because a span's operator[] does not check its index.
    const bool valid = position >= 0 && static_cast<std::size_t>(position) < table.size();
    return (valid ? table[position] : FirstEntry(table)).Enum;
}

QString TFEnum::GetCode(EnumTable table, int position) const {
    const bool valid = position >= 0 && static_cast<std::size_t>(position) < table.size();
    return (valid ? table[position] : FirstEntry(table)).Code.toString();
}

QString TFEnum::GetStr(EnumTable table, int position) const {
    const bool valid = position >= 0 && static_cast<std::size_t>(position) < table.size();
    return (valid ? table[position] : FirstEntry(table)).Text.toString();
}

void TFEnum::FillActEnum(EnumTable table, QStringList& list) const {
    list.clear();
    for (const TEnum& e : table)
        if (e.Active) list.append(e.Text.toString());
}

void TFEnum::FillActEnum(EnumTable table, QComboBox* list) const {
    if (!list) return;
    QStringList texts;
    FillActEnum(table, texts);
    // Clearing drops the current selection, so callers select after filling. The items stand in
    // the order ActIndexOf counts, so a result of EnumToActIndex fits this list.
    list->clear();
    list->addItems(texts);
}

QString TFEnum::GetEltStr(EnumTable table) const {
    return EltList(table, true, [](const TEnum& e, int) { return e.Text.toString(); });
}

QString TFEnum::GetEltCode(EnumTable table) const {
    return EltList(table, true, [](const TEnum& e, int) { return e.Code.toString(); });
}

QString TFEnum::GetEltOrder(EnumTable table) const {
    // Inactive entries take part too, so rows that hold their numbers still sort. The zeros make
    // text order equal number order: "002" comes before "010", while "2" would come after "10".
    // This holds up to position 999.
    return EltList(table, false, [](const TEnum&, int position) {
        return PadZerosLeft(QString::number(position), 3);
    });
}

std::optional<int> TFEnum::FindCode(EnumTable table, const QString& code) const {
    const TEnum* e = EntryOfCode(table, code);
    if (!e) return std::nullopt;
    // The subtraction is valid because the entry lies in this same span.
    return static_cast<int>(e - table.data());
}

std::optional<int> TFEnum::FindEnum(EnumTable table, int value) const {
    const TEnum* e = EntryOfEnum(table, value);
    if (!e) return std::nullopt;
    return static_cast<int>(e - table.data());
}

std::optional<int> TFEnum::FindStr(EnumTable table, const QString& text) const {
    const TEnum* e = EntryOfText(table, text);
    if (!e) return std::nullopt;
    return static_cast<int>(e - table.data());
}

// --- text arrays and string functions ------------------------------------------------------

QString ArrayItemText(TextArray array, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= array.size()) return QStringLiteral("---");
    return array[index].toString();
}

void FillFromArray(TextArray array, QStringList& list) {
    list.clear();
    for (QStringView t : array) list.append(t.toString());
}

void FillFromArray(TextArray array, QComboBox* list) {
    if (!list) return;
    QStringList texts;
    FillFromArray(array, texts);
    list->clear();
    list->addItems(texts);
}

QString KeepDigits(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        if (c >= u'0' && c <= u'9') out += c;
    return out;
}

QString PadBlanksRight(const QString& text, int length) {
    if (text.size() >= length) return text;
    return text + QString(length - text.size(), u' ');
}

QString PadZerosLeft(const QString& text, int length) {
    // Nothing is cut off, and the count below stays positive. "7" with length 3 gives "007";
    // "1234" stays as it is.
    if (text.size() >= length) return text;
    return QString(length - text.size(), u'0') + text;
}

// --- shared values -------------------------------------------------------------------------

QString ServerHost() { return ReadShared(&Shared::serverHost); }
// A change reaches only later reads; a string fetched earlier keeps its old text.
void SetServerHost(const QString& host) { WriteShared(&Shared::serverHost, host); }
QString ProgramDir() { return ReadShared(&Shared::programDir); }
void SetProgramDir(const QString& dir) { WriteShared(&Shared::programDir, dir); }
QString FtpDocDir() { return ReadShared(&Shared::ftpDocDir); }
void SetFtpDocDir(const QString& dir) { WriteShared(&Shared::ftpDocDir, dir); }
QString LocalDocDir() { return ReadShared(&Shared::localDocDir); }
void SetLocalDocDir(const QString& dir) { WriteShared(&Shared::localDocDir, dir); }
