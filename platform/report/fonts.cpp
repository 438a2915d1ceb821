// Font mapping and text measuring in millimetres.
#include "platform/report/fonts.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>

#include <cmath>

namespace report {

namespace {

// The PDF is written at this resolution too, so the layout measures as the PDF draws; at 7200 dpi
// the pixel size of every point size with two decimals is whole, and glyph advances keep the
// font's own widths.
constexpr int kMeasureDpi = 7200;
constexpr double kMmPerPixel = kMmPerInch / kMeasureDpi;

// The family list is read once, at the first call; fonts added later are not seen.
bool Installed(const QString& family) {
    static const QStringList families = QFontDatabase::families();
    return families.contains(family, Qt::CaseInsensitive);
}

// The order of the candidates is the order of preference.
QString FirstInstalled(std::initializer_list<const char*> candidates) {
    for (const char* c : candidates) {
        const QString f = QString::fromLatin1(c);
        if (Installed(f)) return f;
    }
    return QGuiApplication::font().family();
}

}  // namespace

QString MappedFamily(const QString& family) {
    static QHash<QString, QString> cache;
    // Lower case makes "Arial" and "ARIAL" share one cache entry and match the names below.
    const QString key = family.toLower();
    auto it = cache.constFind(key);
    if (it != cache.constEnd()) return *it;
    QString mapped;
    // The known names are tested before Installed, so Calibri is replaced even where it is
    // installed itself. An empty family is treated as Arial.
    if (key == QLatin1String("calibri")) mapped = FirstInstalled({"Carlito", "Liberation Sans", "DejaVu Sans"});
    else if (key == QLatin1String("arial") || key == QLatin1String("helvetica") || key.isEmpty())
        mapped = FirstInstalled({"Liberation Sans", "DejaVu Sans"});
    else if (key == QLatin1String("times new roman")) mapped = FirstInstalled({"Liberation Serif", "DejaVu Serif"});
    else if (key == QLatin1String("courier new") || key == QLatin1String("courier"))
        mapped = FirstInstalled({"Liberation Mono", "DejaVu Sans Mono"});
    else if (Installed(family)) mapped = family;
    else mapped = FirstInstalled({"Liberation Sans", "DejaVu Sans"});
    cache.insert(key, mapped);
    return mapped;
}

QFont MakeQFont(const Font& font) {
    QFont f(MappedFamily(font.family));
    // QFont accepts only sizes above zero, so a missing size becomes 10 points.
    f.setPointSizeF(font.size > 0 ? font.size : 10);
    f.setBold(font.bold);
    f.setItalic(font.italic);
    f.setUnderline(font.underline);
    f.setHintingPreference(QFont::PreferNoHinting);
    // Glyph by glyph, without kerning or ligatures, as the forms were laid out: a line keeps the
    // sum of its advance widths, and a PDF reader reads back every letter ("ti" stays two).
    f.setKerning(false);
    f.setStyleStrategy(QFont::PreferNoShaping);
    return f;
}

// The metrics of one font with its line values already in millimetres. Members are initialised in
// the order they are declared, so metrics must stay ahead of the three values computed from it.
struct TextMeasure::Entry {
    Font font;
    QFontMetricsF metrics;
    double ascent;
    double lineHeight;
    double space;
    Entry(const Font& f, const QPaintDevice* device)
        : font(f),
          metrics(MakeQFont(f), device),
          ascent(metrics.ascent() * kMmPerPixel),
          lineHeight(metrics.lineSpacing() * kMmPerPixel),
          space(metrics.horizontalAdvance(QLatin1Char(' ')) * kMmPerPixel) {}
};

// The image is never drawn on; it only gives the metrics their resolution. 7200 / 0.0254 rounds to
// 283465 dots per metre, which converts back to 7200 dpi.
TextMeasure::TextMeasure() : device_(1, 1, QImage::Format_ARGB32) {
    const int dpm = qRound(kMeasureDpi / 0.0254);
    device_.setDotsPerMeterX(dpm);
    device_.setDotsPerMeterY(dpm);
}

// Defined here because destroying the cache needs the complete Entry, which the header only
// declares.
TextMeasure::~TextMeasure() = default;

// Tries the font used last, then searches the cache, then adds an entry. Entries are held by
// pointer, so last_ and returned references stay valid when the vector grows.
TextMeasure::Entry& TextMeasure::For(const Font& font) {
    if (last_ && last_->font == font) return *last_;
    for (auto& e : cache_) {
        if (e->font == font) return *(last_ = e.get());
    }
    cache_.push_back(std::make_unique<Entry>(font, &device_));
    return *(last_ = cache_.back().get());
}

double TextMeasure::Width(const Font& font, const QString& text) {
    if (text.isEmpty()) return 0;
    return For(font).metrics.horizontalAdvance(text) * kMmPerPixel;
}

double TextMeasure::Ascent(const Font& font) { return For(font).ascent; }
double TextMeasure::LineHeight(const Font& font) { return For(font).lineHeight; }

double TextMeasure::WidthWithTabs(const Font& font, const QString& text, double tabStop) {
    if (!text.contains(QLatin1Char('\t'))) return Width(font, text);
    Entry& e = For(font);
    double x = 0;
    const QStringList parts = text.split(QLatin1Char('\t'));
    for (int i = 0; i < parts.size(); ++i) {
        // Every part but the first follows a tab. With stops at 12.5, a position of 5 moves to
        // 12.5 and one of exactly 12.5 to 25. The 1e-9 lets a position that rounding left just
        // short of a stop count as on it. Without stops a tab is as wide as a blank.
        if (i > 0) x = tabStop > 0 ? (std::floor(x / tabStop + 1e-9) + 1) * tabStop : x + e.space;
        x += e.metrics.horizontalAdvance(parts[i]) * kMmPerPixel;
    }
    return x;
}

QStringList TextMeasure::Wrap(const Font& font, const QString& text, double width, double tabStop, bool wrap) {
    QString normal = text;
    // Must come before the single "\r", or each "\r\n" would become two line breaks.
    normal.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    normal.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QStringList paragraphs = normal.split(QLatin1Char('\n'));
    // An empty text still yields one empty line, here as well as below.
    if (!wrap || width <= 0) return paragraphs;

    Entry& e = For(font);
    auto advance = [&](const QString& s) { return e.metrics.horizontalAdvance(s) * kMmPerPixel; };
    // The same rule as in WidthWithTabs; the two must agree, or wrapped lines would measure
    // differently from how they were broken.
    auto nextTab = [&](double x) { return tabStop > 0 ? (std::floor(x / tabStop + 1e-9) + 1) * tabStop : x + e.space; };

    QStringList lines;
    for (const QString& para : paragraphs) {
        // A paragraph with tabs takes the long way even when short, as its width depends on the
        // tab stops.
        if (advance(para) <= width && !para.contains(QLatin1Char('\t'))) {
            lines << para;
            continue;
        }
        QString line;
        double x = 0;
        bool hasWord = false;
        auto flush = [&]() {
            while (line.endsWith(QLatin1Char(' '))) line.chop(1);
            lines << line;
            line.clear();
            x = 0;
            hasWord = false;
        };
        int i = 0;
        const int n = static_cast<int>(para.size());
        while (i < n) {
            const QChar c = para.at(i);
            if (c == QLatin1Char('\t')) {
                const double nx = nextTab(x);
                // A tab that would pass the width ends the line and is itself dropped. Before the
                // first word it is kept, since a break there would only give a line without words.
                if (nx > width && hasWord) {
                    flush();
                } else {
                    line += c;
                    x = nx;
                }
                ++i;
                continue;
            }
            // Blanks never cause a break; those that run past the width are cut off by flush.
            if (c == QLatin1Char(' ')) {
                line += c;
                x += e.space;
                ++i;
                continue;
            }
            int j = i;
            while (j < n && para.at(j) != QLatin1Char(' ') && para.at(j) != QLatin1Char('\t')) ++j;
            QString word = para.mid(i, j - i);
            double w = advance(word);
            // With a width of 50, a word of 15 at position 40 goes to the next line. Without a
            // word on the line, breaking would only leave the indentation behind.
            if (x + w > width && hasWord) {
                flush();
            }
            // A word wider than a whole line is broken between characters.
            while (x + w > width && word.size() > 1) {
                // At least one character is taken each time, so the loop ends even when a single
                // character is wider than the line.
                int fit = 1;
                while (fit < word.size() && x + advance(word.left(fit + 1)) <= width) ++fit;
                line += word.left(fit);
                hasWord = true;
                flush();
                word = word.mid(fit);
                w = advance(word);
            }
            line += word;
            x += w;
            hasWord = true;
            i = j;
        }
        // Writes the last line, which no break has ended yet.
        flush();
    }
    return lines;
}

}  // namespace report
