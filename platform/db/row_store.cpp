// RowStore: flat typed cells. A result of 100,000 rows is two blocks of memory instead of a
// vector per row and a string per text, so it opens, walks and frees in a fraction of the time.
#include "platform/db/row_store.h"

#include "platform/db/local_date_times.h"

#include <QDateTime>
#include <QStringDecoder>

#include <algorithm>
#include <cstring>
#include <limits>
#include <mutex>
#include <new>

#ifdef __linux__
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace db {

namespace {

// Below 2^53 in magnitude, an integer converts to a double without rounding; DecimalDouble relies
// on that for the mantissa.
constexpr qint64 kExactDouble = qint64(1) << 53;
// These powers of ten are exact as doubles up to 1e22, which is why DecimalDouble refuses a scale
// above 22.
constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                             1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Small blocks come from the heap. A large one is a mapping of its own: it grows by mremap, which
// moves pages instead of copying them, so a growing result never holds its block twice (copied
// growth left a 100,000-row result twice its size at its peak). Freed large blocks are kept, up
// to kKeptBytes, for the next result, which then writes into pages that are already there
// instead of faulting new ones in.
#ifdef __linux__
constexpr size_t kMappedBytes = 256 << 10;
// The limit is on the sum of the kept mappings, not on each one.
constexpr size_t kKeptBytes = 64 << 20;

size_t PageSize() {
    static const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    return page;
}

// Rounds up to whole pages, the unit mmap and mremap work in. With 4096-byte pages, 262145 bytes
// become 266240, which is 65 pages.
size_t MappedSize(size_t bytes) { return (bytes + PageSize() - 1) / PageSize() * PageSize(); }

// One pool for the whole process, shared by the stores of all threads. The mutex guards only the
// list and its total; the system calls run outside it, on a mapping that is no longer, or not yet,
// in the list.
class KeptMappings {
public:
    static KeptMappings& Get() {
        static KeptMappings* kept = new KeptMappings;  // never destroyed: blocks may be freed at exit
        return *kept;
    }
    // A mapping of at least bytes (page-rounded), the largest kept one if any; *size: its size.
    void* Take(size_t bytes, size_t* size) {
        void* p = nullptr;
        size_t have = 0;
        {
            std::lock_guard lock(mutex_);
            if (!kept_.empty()) {
                // The largest mapping is the likeliest to need no growth. Once erased from the
                // list it belongs to this caller alone, so the rest can go on without the lock.
                auto it = std::max_element(kept_.begin(), kept_.end(),
                                           [](const Mapping& a, const Mapping& b) { return a.size < b.size; });
                p = it->p;
                have = it->size;
                total_ -= have;
                kept_.erase(it);
            }
        }
        if (p && have < bytes) {
            // Nobody needs the old contents here. If the kept mapping cannot grow, it is dropped
            // and a new one is made below.
            void* q = mremap(p, have, bytes, MREMAP_MAYMOVE);
            if (q == MAP_FAILED) {
                munmap(p, have);
                p = nullptr;
            } else {
                p = q;
                have = bytes;
            }
        }
        if (!p) {
            p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (p == MAP_FAILED) throw std::bad_alloc();
            have = bytes;
        }
        *size = have;
        return p;
    }
    void Give(void* p, size_t size) {
        {
            // A mapping that would push the total over the limit goes back to the system instead
            // of displacing one already kept.
            std::lock_guard lock(mutex_);
            if (total_ + size <= kKeptBytes) {
                kept_.push_back({p, size});
                total_ += size;
                return;
            }
        }
        munmap(p, size);
    }

private:
    struct Mapping {
        void* p;
        size_t size;
    };
    std::mutex mutex_;
    std::vector<Mapping> kept_;
    size_t total_ = 0;
};

// The block p of *size bytes made at least `bytes` large (or shrunk to them); *size becomes the
// new size, which is more than asked for when a kept mapping was larger.
void* Resize(void* p, size_t* size, size_t bytes) {
    const size_t old = *size;
    // The size alone tells who owns a block: from kMappedBytes up it is a mapping, below that it
    // is heap memory. The caller must therefore hand back exactly the size it was given, or the
    // block would go to the wrong deallocator.
    const bool wasMapped = p && old >= kMappedBytes;
    if (bytes == 0) {
        if (wasMapped) KeptMappings::Get().Give(p, old);
        else std::free(p);
        *size = 0;
        return nullptr;
    }
    if (bytes < kMappedBytes) {
        if (!wasMapped) {
            void* q = std::realloc(p, bytes);
            if (!q) throw std::bad_alloc();
            *size = bytes;
            return q;
        }
        // Shrinking across the threshold changes the owner, so the contents are copied to the
        // heap. The old block is at least kMappedBytes and the new one smaller, so copying the new
        // size stays within both.
        void* q = std::malloc(bytes);
        if (!q) throw std::bad_alloc();
        std::memcpy(q, p, bytes);
        KeptMappings::Get().Give(p, old);
        *size = bytes;
        return q;
    }
    // Rounding comes before the comparison, so a request that ends in the same last page costs no
    // system call.
    bytes = MappedSize(bytes);
    if (wasMapped) {
        if (bytes == old) return p;
        void* q = mremap(p, old, bytes, MREMAP_MAYMOVE);
        if (q == MAP_FAILED) throw std::bad_alloc();
        *size = bytes;
        return q;
    }
    // This is a new block or one that outgrows the heap. A kept mapping still holds bytes of its
    // earlier use, so whatever lies past the copied part must not be taken for zeros.
    size_t have = 0;
    void* q = KeptMappings::Get().Take(bytes, &have);
    if (p) {
        std::memcpy(q, p, std::min(old, bytes));
        std::free(p);
    }
    *size = have;
    return q;
}
#else
// Here each block is plain heap memory, and the new size is exactly what was asked for.
void* Resize(void* p, size_t* size, size_t bytes) {
    if (bytes == 0) {
        std::free(p);
        *size = 0;
        return nullptr;
    }
    void* q = std::realloc(p, bytes);
    if (!q) throw std::bad_alloc();
    *size = bytes;
    return q;
}
#endif

// Elements are moved as raw bytes and new ones are not constructed, so T must be trivially
// copyable and the caller has to fill what it adds.
template <typename T>
T* ResizeBlock(T* p, size_t* bytes, size_t wanted) {
    return static_cast<T*>(Resize(p, bytes, wanted));
}

// "-1234.50" as mantissa and scale, when writing them back gives the same text: an optional
// minus, no superfluous leading zero, at most 18 digits, and no negative zero.
template <typename Char>
bool ParsePlainDecimal(const Char* p, qsizetype n, qint64* mantissa, unsigned* scale) {
    qsizetype i = 0;
    const bool negative = n > 0 && p[0] == '-';
    if (negative) ++i;
    // One pass: the digits are summed as they are checked.
    quint64 m = 0;
    int digits = 0;
    const qsizetype intStart = i;
    for (; i < n; ++i) {
        // The subtraction is unsigned, so a character below '0', such as '.', wraps to a huge
        // number and the one comparison rejects it as well as those above '9'.
        const unsigned digit = static_cast<unsigned>(p[i]) - '0';
        if (digit > 9) break;
        // Eighteen digits stay below 10^18, so neither the sum nor its negation can overflow a
        // qint64. The count runs over both sides of the point.
        if (++digits > 18) return false;
        m = m * 10 + digit;
    }
    const qsizetype intDigits = i - intStart;
    // Turns away ".5" and "007", which would be written back as "0.5" and "7"; "0.5" itself
    // passes.
    if (intDigits == 0 || (intDigits > 1 && p[intStart] == '0')) return false;
    unsigned fracDigits = 0;
    if (i < n && p[i] == '.') {
        for (++i; i < n; ++i) {
            const unsigned digit = static_cast<unsigned>(p[i]) - '0';
            if (digit > 9) break;
            if (++digits > 18) return false;
            m = m * 10 + digit;
            ++fracDigits;
        }
        // "5." has a point but no digits after it, and the scale could not record the point.
        if (fracDigits == 0) return false;
    }
    // Leftover characters, as in "1e5", mean this is not a plain decimal. "-0.00" is refused
    // because a mantissa of 0 cannot carry the sign. "-1234.50" ends here with m = 123450 and two
    // fraction digits, giving mantissa -123450 and scale 2.
    if (i != n || (negative && m == 0)) return false;
    *mantissa = negative ? -static_cast<qint64>(m) : static_cast<qint64>(m);
    *scale = fracDigits;
    return true;
}

template <typename T>
int RowStoreCmp(const T& a, const T& b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

}  // namespace

RowStore::~RowStore() { FreeBlocks(); }

// Releases both blocks by resizing them to zero, which hands large ones to the pool. The row and
// text counts are left alone, so a caller that goes on using the store must set them itself.
void RowStore::FreeBlocks() {
    cells_ = ResizeBlock(cells_, &cellBytes_, 0);
    size_t charBytes = static_cast<size_t>(charCapacity_);
    chars_ = ResizeBlock(chars_, &charBytes, 0);
    charCapacity_ = 0;
}

// The assignment frees this object's blocks first, so the pointers must already be null from their
// member initialisers.
RowStore::RowStore(RowStore&& other) noexcept { *this = std::move(other); }

RowStore& RowStore::operator=(RowStore&& other) noexcept {
    if (this == &other) return *this;
    FreeBlocks();
    cells_ = std::exchange(other.cells_, nullptr);
    cellBytes_ = std::exchange(other.cellBytes_, 0);
    chars_ = std::exchange(other.chars_, nullptr);
    charCount_ = std::exchange(other.charCount_, 0);
    charCapacity_ = std::exchange(other.charCapacity_, 0);
    garbageChars_ = std::exchange(other.garbageChars_, 0);
    width_ = std::exchange(other.width_, 0);
    rows_ = std::exchange(other.rows_, 0);
    capacity_ = std::exchange(other.capacity_, 0);
    types_ = std::move(other.types_);
    variants_ = std::move(other.variants_);
    cache_ = std::move(other.cache_);
    // The cache slots that came along were filled at the other store's version. Starting one past
    // it keeps them from matching, so values are made anew from the cells.
    version_ = other.version_ + 1;
    other.Changed();
    Changed();
    return *this;
}

// Drops the rows and sets new columns. The blocks are freed before new ones are asked for, so the
// next result can take over a large one from the pool.
void RowStore::Reset(const QVector<FieldType>& types) {
    FreeBlocks();
    charCount_ = charCapacity_ = garbageChars_ = 0;
    rows_ = capacity_ = 0;
    types_ = types;
    width_ = static_cast<int>(types.size());
    // Swapping with an empty vector frees its memory too; clear() would keep the capacity.
    std::vector<QVariant>().swap(variants_);
    // Two slots for each column, at column * 2 and the one after it, as CachedValue expects.
    cache_.assign(static_cast<size_t>(width_) * 2, CacheSlot());
    Changed();
}

// Adds columns on the right of the existing rows. Only the cells move to a new block: text offsets
// and variant indexes inside them stay valid, because neither the text block nor variants_ is
// touched.
void RowStore::Widen(const QVector<FieldType>& types) {
    const int width = width_ + static_cast<int>(types.size());
    if (width == width_) return;
    size_t bytes = 0;
    // Room for at least one row is asked for, because a size of zero would mean freeing the block.
    StoreCell* cells = ResizeBlock<StoreCell>(nullptr, &bytes, sizeof(StoreCell) * std::max(rows_, 1) * width);
    for (int r = 0; r < rows_; ++r) {
        // Each row moves to its place under the wider stride: going from 3 to 5 columns, row 2
        // moves from cell 6 to cell 10.
        std::memcpy(cells + static_cast<size_t>(r) * width, cells_ + static_cast<size_t>(r) * width_,
                    sizeof(StoreCell) * width_);
        for (int c = width_; c < width; ++c) cells[static_cast<size_t>(r) * width + c] = StoreCell();
    }
    cells_ = ResizeBlock(cells_, &cellBytes_, 0);
    cells_ = cells;
    cellBytes_ = bytes;
    width_ = width;
    // The block may be larger than requested, so the capacity is computed from its real size and
    // capped to what an int can hold.
    capacity_ = static_cast<int>(std::min<size_t>(bytes / (sizeof(StoreCell) * width_), std::numeric_limits<int>::max()));
    types_ += types;
    cache_.assign(static_cast<size_t>(width_) * 2, CacheSlot());
    Changed();
}

// Makes room for that many rows in total, growing by at least half so that appending row by row
// does not resize each time: with a capacity of 64, asking for 65 requests 96. The cells may move,
// so pointers to them taken earlier are invalid afterwards.
void RowStore::Grow(int rows) {
    if (rows <= capacity_) return;
    const int capacity = std::max({rows, capacity_ + capacity_ / 2, 64});
    const size_t rowBytes = sizeof(StoreCell) * std::max(width_, 1);
    cells_ = ResizeBlock(cells_, &cellBytes_, static_cast<size_t>(capacity) * rowBytes);
    capacity_ = static_cast<int>(std::min<size_t>(cellBytes_ / rowBytes, std::numeric_limits<int>::max()));
}

// Gives back spare room once a result is complete. An empty block is skipped. Mapped blocks shrink
// to whole pages, so some capacity may remain.
void RowStore::Squeeze() {
    const size_t rowBytes = sizeof(StoreCell) * std::max(width_, 1);
    if (capacity_ > rows_ && rows_ > 0) {
        cells_ = ResizeBlock(cells_, &cellBytes_, static_cast<size_t>(rows_) * rowBytes);
        capacity_ = static_cast<int>(std::min<size_t>(cellBytes_ / rowBytes, std::numeric_limits<int>::max()));
    }
    if (charCapacity_ > charCount_ && charCount_ > 0) {
        size_t bytes = static_cast<size_t>(charCapacity_);
        chars_ = ResizeBlock(chars_, &bytes, static_cast<size_t>(charCount_));
        charCapacity_ = static_cast<qsizetype>(bytes);
    }
}

// Makes room for this many bytes beyond charCount_. With 8000 of 8192 bytes used, 500 more request
// 12288. The text block may move, so cells hold offsets into it, not pointers.
void RowStore::GrowText(qsizetype bytes) {
    const qsizetype capacity = std::max({charCount_ + bytes, charCapacity_ + charCapacity_ / 2, qsizetype(8192)});
    size_t have = static_cast<size_t>(charCapacity_);
    chars_ = ResizeBlock(chars_, &have, static_cast<size_t>(capacity));
    charCapacity_ = static_cast<qsizetype>(have);
}

namespace {

// The case folding QString's case-insensitive compare applies, for a Latin-1 character.
inline char16_t FoldLatin1(uchar c) {
    // 0xd7 is the multiplication sign, which sits among the capitals but has no lower case.
    if ((c >= 'A' && c <= 'Z') || (c >= 0xc0 && c <= 0xde && c != 0xd7)) return static_cast<char16_t>(c + 0x20);
    return c == 0xb5 ? char16_t(0x3bc) : char16_t(c);  // MICRO SIGN folds to GREEK SMALL LETTER MU
}

bool FitsLatin1(const char16_t* p, qsizetype n) {
    char16_t any = 0;
    // OR-ing all units together leaves a bit above the low eight if any one unit has it, without a
    // branch per character. Empty text counts as Latin-1.
    for (qsizetype i = 0; i < n; ++i) any |= p[i];
    return any < 0x100;
}

}  // namespace

// Stores text at one byte per character if all of it is Latin-1, otherwise as UTF-16, and points
// the cell at it. The length in aux counts code units, not bytes, and shares the word with the
// kWide flag, so callers must keep it below kWide.
void RowStore::AppendText(StoreCell& c, QStringView s, StoreCell::Tag tag) {
    const qsizetype n = s.size();
    const char16_t* p = s.utf16();
    const bool wide = !FitsLatin1(p, n);
    char* out = TextRoom(wide ? n * 2 : n, wide);
    if (wide) {
        if (n > 0) std::memcpy(out, p, static_cast<size_t>(n) * sizeof(char16_t));
    } else {
        for (qsizetype i = 0; i < n; ++i) out[i] = static_cast<char>(p[i]);
    }
    c.tag = tag;
    c.v = charCount_;
    c.aux = static_cast<quint32>(n) | (wide ? StoreCell::kWide : 0);
    charCount_ += wide ? n * 2 : n;
}

void RowStore::SetText(StoreCell& c, const char* utf8, qsizetype n) {
    // Such a length would run into the kWide flag in aux, so the text is kept as a QVariant
    // instead.
    if (n >= static_cast<qsizetype>(StoreCell::kWide)) {
        SetVariant(c, QVariant(QString::fromUtf8(utf8, n)));
        return;
    }
    // Most texts are ASCII: their bytes are their Latin-1 text. Checked eight bytes at a time.
    qsizetype i = 0;
    for (; i + 8 <= n; i += 8) {
        quint64 word;
        // The copy allows for text that is not aligned to eight bytes. The mask tests the top bit
        // of each byte, which is set only in non-ASCII ones.
        std::memcpy(&word, utf8 + i, sizeof word);
        if (word & 0x8080808080808080ULL) break;
    }
    while (i < n && static_cast<unsigned char>(utf8[i]) < 0x80) ++i;
    if (i == n) {
        char* out = TextRoom(n, false);
        if (n > 0) std::memcpy(out, utf8, static_cast<size_t>(n));
        c.tag = StoreCell::Text;
        c.v = charCount_;
        c.aux = static_cast<quint32>(n);
        charCount_ += n;
        return;
    }
    // UTF-8 never takes fewer bytes than UTF-16 code units: room for n is enough.
    if (decoded_.size() < static_cast<size_t>(n)) decoded_.resize(static_cast<size_t>(n));
    char16_t* buf = decoded_.data();
    // The ASCII start is widened directly. Decoding then begins at the first non-ASCII byte, so it
    // cannot start in the middle of a sequence.
    for (qsizetype k = 0; k < i; ++k) buf[k] = static_cast<unsigned char>(utf8[k]);
    QStringDecoder decoder(QStringDecoder::Utf8);
    QChar* end = decoder.appendToBuffer(reinterpret_cast<QChar*>(buf + i), QByteArrayView(utf8 + i, n - i));
    // The decoded text may still fit Latin-1, which AppendText finds out: "é" takes two bytes in
    // UTF-8 but one in the store.
    AppendText(c, QStringView(buf, reinterpret_cast<char16_t*>(end) - buf), StoreCell::Text);
}

// Keeps a decimal as an integer and a scale when that loses nothing: "12.50" becomes 1250 with
// scale 2, trailing zero included. Other spellings, such as "1e5", stay as text so that they read
// back unchanged.
void RowStore::SetDecimal(StoreCell& c, const char* text, qsizetype n) {
    qint64 m = 0;
    unsigned scale = 0;
    if (ParsePlainDecimal(text, n, &m, &scale)) {
        c.tag = StoreCell::Decimal;
        c.v = m;
        c.aux = scale;
        return;
    }
    SetText(c, text, n);
    c.tag = StoreCell::DecimalText;
}

// The bits of the double go into the cell's integer field unchanged, and DoubleOf copies them
// back. The value is not converted to an integer.
void RowStore::SetDouble(StoreCell& c, double v) {
    c.tag = StoreCell::Double;
    std::memcpy(&c.v, &v, sizeof v);
}

// An invalid date leaves an empty cell. Days are stored as Julian day numbers, so 2000-01-01 is
// 2451545 and comparing integers compares dates.
void RowStore::SetDate(StoreCell& c, const QDate& d) {
    if (!d.isValid()) {
        c = StoreCell();
        return;
    }
    c.tag = StoreCell::Date;
    c.v = d.toJulianDay();
}

void RowStore::SetTime(StoreCell& c, const QTime& t) {
    if (!t.isValid()) {
        c = StoreCell();
        return;
    }
    c.tag = StoreCell::Time;
    c.v = t.msecsSinceStartOfDay();
}

void RowStore::SetDateTime(StoreCell& c, const QDate& d, const QTime& t) {
    if (!d.isValid() || !t.isValid() || d.toJulianDay() < 0 || d.toJulianDay() > kMaxJulianDay) {
        c = StoreCell();
        return;
    }
    c.tag = StoreCell::DateTime;
    // The day fills the upper 32 bits and the milliseconds of the day the lower ones; these reach
    // at most 86399999, so they do not spill over. One second past midnight on 2000-01-01 is day
    // 2451545 above and 1000 below. With the day never negative, integer order is time order,
    // which Compare uses.
    c.v = (d.toJulianDay() << 32) | static_cast<quint32>(t.msecsSinceStartOfDay());
}

// The cell holds an index into variants_. Entries are appended and not moved, since other cells
// refer to theirs by position; Release only empties one.
void RowStore::SetVariant(StoreCell& c, QVariant&& v) {
    c.tag = StoreCell::Variant;
    c.v = static_cast<qint64>(variants_.size());
    variants_.push_back(std::move(v));
}

double RowStore::DoubleOf(const StoreCell& c) {
    double d;
    std::memcpy(&d, &c.v, sizeof d);
    return d;
}

// Example: mantissa 123450 with scale 2 gives 123450 / 100 = 1234.5. False means the double could
// not be made this way, and out is left untouched.
bool RowStore::DecimalDouble(qint64 mantissa, unsigned scale, double* out) {
    // Both operands are exact doubles, so the quotient is the correctly rounded value of the
    // decimal: the same double a text parser gives.
    if (mantissa <= -kExactDouble || mantissa >= kExactDouble || scale > 22) return false;
    *out = scale == 0 ? static_cast<double>(mantissa) : static_cast<double>(mantissa) / kPow10[scale];
    return true;
}

// Digits are collected from the last to the first and padded with zeros until one stands before
// the point. Mantissa -5 with scale 2 collects 5, 0, 0 and comes out as "-0.05".
QString RowStore::DecimalString(qint64 mantissa, unsigned scale) {
    char16_t buf[48];
    int n = 0;
    const bool negative = mantissa < 0;
    // Negating as unsigned also works for the smallest qint64, whose positive counterpart does not
    // fit the signed type.
    quint64 v = negative ? 0 - static_cast<quint64>(mantissa) : static_cast<quint64>(mantissa);
    char16_t digits[24];
    int count = 0;
    do {
        digits[count++] = static_cast<char16_t>('0' + v % 10);
        v /= 10;
    } while (v > 0);
    while (count <= static_cast<int>(scale)) digits[count++] = '0';
    if (negative) buf[n++] = '-';
    for (int i = count - 1; i >= 0; --i) {
        buf[n++] = digits[i];
        if (i == static_cast<int>(scale) && scale > 0) buf[n++] = '.';
    }
    return QString(reinterpret_cast<const QChar*>(buf), n);
}

QDateTime RowStore::DateTimeOf(const StoreCell& c) {
    // Per thread: the offsets it keeps are guesses that Make checks, never shared state.
    thread_local LocalDateTimes local;
    return local.Make(DateOf(c), TimeOf(c));
}

// Decimals come out as strings so that their digits and trailing zeros survive, and integers as
// 64-bit values whatever the column's type.
QVariant RowStore::ValueOf(const StoreCell& c) const {
    switch (c.tag) {
    case StoreCell::Null: return {};
    case StoreCell::Int: return QVariant(static_cast<qlonglong>(c.v));
    case StoreCell::Double: return QVariant(DoubleOf(c));
    case StoreCell::Text:
    case StoreCell::DecimalText: return QVariant(TextString(c));
    case StoreCell::Decimal: return QVariant(DecimalString(c.v, c.aux));
    case StoreCell::Date: return QVariant(DateOf(c));
    case StoreCell::Time: return QVariant(TimeOf(c));
    case StoreCell::DateTime: return QVariant(DateTimeOf(c));
    case StoreCell::Variant: return variants_[static_cast<size_t>(c.v)];
    }
    return {};
}

int RowStore::CompareText(const StoreCell& x, const StoreCell& y, Qt::CaseSensitivity cs) const {
    // With neither flag set, both texts are one byte per character and aux is the plain length.
    // Only the sign of the result has a meaning, as memcmp may return any number; Compare reduces
    // it to -1, 0 or 1.
    if (!((x.aux | y.aux) & StoreCell::kWide)) {
        const auto* p = reinterpret_cast<const uchar*>(chars_ + x.v);
        const auto* q = reinterpret_cast<const uchar*>(chars_ + y.v);
        const qsizetype n = std::min(x.aux, y.aux);
        // As QString: code unit by code unit (folded), then the shorter first.
        if (cs == Qt::CaseSensitive) {
            const int c = n > 0 ? std::memcmp(p, q, static_cast<size_t>(n)) : 0;
            if (c != 0) return c;
        } else {
            for (qsizetype i = 0; i < n; ++i)
                if (const int d = int(FoldLatin1(p[i])) - int(FoldLatin1(q[i]))) return d;
        }
        return x.aux == y.aux ? 0 : (x.aux < y.aux ? -1 : 1);
    }
    return QAnyStringView::compare(TextOf(x), TextOf(y), cs);
}

bool RowStore::TextStartsWith(const StoreCell& c, QStringView s, Qt::CaseSensitivity cs) const {
    const qsizetype n = static_cast<qsizetype>(c.aux & ~StoreCell::kWide);
    if (c.aux & StoreCell::kWide) return QStringView(reinterpret_cast<const char16_t*>(chars_ + c.v), n).startsWith(s, cs);
    return QLatin1StringView(chars_ + c.v, n).startsWith(s, cs);
}

QVariant RowStore::Value(int row, int column) const { return ValueOf(Cell(row, column)); }

// Returns a reference into a small cache, two slots for each column, so values of two rows in one
// column can be held at once. After rows 5 and 9, reading row 7 overwrites the slot of row 5 and
// whatever refers to it. Although const, it writes the cache, so two threads must not call it on
// one store at the same time.
const QVariant& RowStore::CachedValue(int row, int column) const {
    CacheSlot* pair = &cache_[static_cast<size_t>(column) * 2];
    for (int i = 0; i < 2; ++i)
        if (pair[i].row == row && pair[i].version == version_) return pair[i].value;
    // The one filled longer ago gives way; the other keeps its value in place.
    CacheSlot& s = pair[0].stamp <= pair[1].stamp ? pair[0] : pair[1];
    s.row = row;
    s.version = version_;
    s.stamp = ++tick_;
    s.value = ValueOf(Cell(row, column));
    return s.value;
}

// Accounts for a cell about to be overwritten. Text bytes are only counted as garbage, two for
// each unit of wide text, and stay in the block until SetRow rewrites it. The cell itself is not
// cleared; that is up to the caller.
void RowStore::Release(const StoreCell& c) {
    if (c.tag == StoreCell::Text || c.tag == StoreCell::DecimalText)
        garbageChars_ += (c.aux & StoreCell::kWide) ? 2 * (c.aux & ~StoreCell::kWide) : c.aux;
    else if (c.tag == StoreCell::Variant) variants_[static_cast<size_t>(c.v)] = QVariant();
}

// Picks the compact form by the value's own type; the column's type matters only for strings. What
// would not come back the same, such as a plain int, is kept as a QVariant. The old contents are
// not released here, so the caller must do that first.
void RowStore::Put(StoreCell& c, const QVariant& v, FieldType type) {
    if (v.isNull()) {
        // A null QVariant of a type (QString()) is not SQL NULL: keep it as it is.
        if (v.isValid() || v.typeId() != QMetaType::UnknownType) SetVariant(c, QVariant(v));
        else c = StoreCell();
        return;
    }
    switch (v.typeId()) {
    case QMetaType::LongLong: SetInt(c, v.toLongLong()); return;
    case QMetaType::Double: SetDouble(c, v.toDouble()); return;
    case QMetaType::QString: {
        const QString& s = *static_cast<const QString*>(v.constData());
        // Only a decimal column turns digits into a number; "12.50" in a text column remains text.
        if (type == FieldType::Decimal) {
            qint64 m = 0;
            unsigned scale = 0;
            if (ParsePlainDecimal(reinterpret_cast<const char16_t*>(s.utf16()), s.size(), &m, &scale)) {
                c.tag = StoreCell::Decimal;
                c.v = m;
                c.aux = scale;
                return;
            }
        }
        if (s.size() >= static_cast<qsizetype>(StoreCell::kWide)) break;
        AppendText(c, s, type == FieldType::Decimal ? StoreCell::DecimalText : StoreCell::Text);
        return;
    }
    case QMetaType::QDate: {
        const QDate d = v.toDate();
        if (!d.isValid()) break;
        SetDate(c, d);
        return;
    }
    case QMetaType::QTime: {
        const QTime t = v.toTime();
        if (!t.isValid()) break;
        SetTime(c, t);
        return;
    }
    case QMetaType::QDateTime: {
        // Only wall-clock values round-trip through their date and time: local times, and those
        // that stand for a wall clock outside local time.
        const QDateTime& dt = *static_cast<const QDateTime*>(v.constData());
        // A UTC 12:00 would come back as 12:00 local time, another instant, so it is kept whole as
        // a QVariant.
        if (!dt.isValid() || (dt.timeSpec() != Qt::LocalTime && QDateTime(dt.date(), dt.time()).isValid())) break;
        const QDate d = dt.date();
        // SetDateTime would empty the cell for a day outside this range; leaving the switch keeps
        // the value.
        if (d.toJulianDay() < 0 || d.toJulianDay() > kMaxJulianDay) break;
        SetDateTime(c, d, dt.time());
        return;
    }
    default: break;
    }
    SetVariant(c, QVariant(v));
}

void RowStore::AppendRow(const QVector<QVariant>& values) {
    StoreCell* row = AppendRow();
    const int n = std::min(width_, static_cast<int>(values.size()));
    // Put may move the text block but not the cells, so the row pointer stays good throughout.
    // Surplus values are ignored.
    for (int c = 0; c < n; ++c) Put(row[c], values[c], types_[c]);
}

// The position may run from 0 to rows_, the latter meaning after the last row. Growing comes first
// because it may move the cells.
void RowStore::InsertRow(int at, const QVector<QVariant>& values) {
    Grow(rows_ + 1);
    StoreCell* row = cells_ + static_cast<size_t>(at) * width_;
    std::memmove(row + width_, row, sizeof(StoreCell) * width_ * static_cast<size_t>(rows_ - at));
    // The old bits are wiped without Release: their texts and variants now belong to the row that
    // was moved down.
    for (int c = 0; c < width_; ++c) row[c] = StoreCell();
    ++rows_;
    const int n = std::min(width_, static_cast<int>(values.size()));
    for (int c = 0; c < n; ++c) Put(row[c], values[c], types_[c]);
    Changed();
}

void RowStore::SetRow(int row, const QVector<QVariant>& values) {
    StoreCell* cells = cells_ + static_cast<size_t>(row) * width_;
    for (int c = 0; c < width_; ++c) {
        Release(cells[c]);
        cells[c] = StoreCell();
        if (c < values.size()) Put(cells[c], values[c], types_[c]);
    }
    Changed();
    // Texts of edited rows stay behind; once they are most of the block, write it anew.
    if (garbageChars_ > (1 << 20) && garbageChars_ * 2 > charCount_) {
        // Copying the rows into a new store leaves behind the dead text and also the emptied
        // entries of variants_.
        RowStore fresh;
        fresh.Reset(types_);
        fresh.Grow(rows_);
        for (int r = 0; r < rows_; ++r) fresh.AppendRow(Row(r));
        const quint64 version = version_;
        *this = std::move(fresh);
        // The move took over the new store's own count. Going past both numbers keeps the version
        // from returning to one already used for other contents.
        version_ = std::max(version_, version) + 1;
    }
}

// Replaces one cell. Its old text is counted as garbage, but the block is rewritten only by a
// later SetRow.
void RowStore::SetCell(int row, int column, const QVariant& value) {
    StoreCell& c = cells_[static_cast<size_t>(row) * width_ + column];
    Release(c);
    c = StoreCell();
    Put(c, value, types_[column]);
    Changed();
}

void RowStore::RemoveRow(int row) {
    StoreCell* cells = cells_ + static_cast<size_t>(row) * width_;
    // The cells must be released before the rows below slide over them, while they still say where
    // their texts and variants are.
    for (int c = 0; c < width_; ++c) Release(cells[c]);
    std::memmove(cells, cells + width_, sizeof(StoreCell) * width_ * static_cast<size_t>(rows_ - row - 1));
    --rows_;
    Changed();
}

// Uses Value, not the cache, so the result is independent of the store and no cached value gives
// way.
QVector<QVariant> RowStore::Row(int row) const {
    QVector<QVariant> out(width_);
    for (int c = 0; c < width_; ++c) out[c] = Value(row, c);
    return out;
}

// Compares two cells without building QVariants. NULLs are equal to each other and come before
// other values. False means the cells alone cannot decide; result is then not set and the caller
// has to compare the values another way.
bool RowStore::Compare(int a, int b, int column, bool caseInsensitive, int* result) const {
    const StoreCell& x = Cell(a, column);
    const StoreCell& y = Cell(b, column);
    const bool xn = x.tag == StoreCell::Null, yn = y.tag == StoreCell::Null;
    if (xn || yn) {
        *result = xn == yn ? 0 : (xn ? -1 : 1);
        return true;
    }
    // This can happen within one column: a decimal column may hold "1.5" as a number and "1e5" as
    // text.
    if (x.tag != y.tag) return false;
    const FieldType type = types_[column];
    switch (x.tag) {
    case StoreCell::Int:
        if (type != FieldType::Integer && type != FieldType::LargeInt && type != FieldType::Boolean) return false;
        *result = RowStoreCmp(x.v, y.v);
        return true;
    case StoreCell::Double:
        if (type != FieldType::Float && type != FieldType::Decimal) return false;
        *result = RowStoreCmp(DoubleOf(x), DoubleOf(y));
        return true;
    case StoreCell::Decimal: {
        // As CompareValues: by the values' doubles.
        double dx = 0, dy = 0;
        // Comparing the doubles makes 12.5 (125, scale 1) equal to 12.50 (1250, scale 2), although
        // their cells differ.
        if (type != FieldType::Decimal || !DecimalDouble(x.v, x.aux, &dx) || !DecimalDouble(y.v, y.aux, &dy)) return false;
        *result = RowStoreCmp(dx, dy);
        return true;
    }
    case StoreCell::Text: {
        if (type != FieldType::String && type != FieldType::Memo) return false;
        const int c = CompareText(x, y, caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
        *result = c < 0 ? -1 : (c > 0 ? 1 : 0);
        return true;
    }
    case StoreCell::Date:
        if (type != FieldType::Date) return false;
        *result = RowStoreCmp(x.v, y.v);
        return true;
    case StoreCell::Time:
        if (type != FieldType::Time) return false;
        *result = RowStoreCmp(x.v, y.v);
        return true;
    case StoreCell::DateTime:
        if (type != FieldType::DateTime) return false;
        *result = RowStoreCmp(x.v, y.v);
        return true;
    default:
        return false;
    }
}

}  // namespace db
