// Rich-text memos: RTF prints formatted, list markers and wrapping included, never as markup.
#include "platform/report/page_model.h"
#include "platform/report/report.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using report::Band;
using report::BandType;
using report::Memo;
using report::PageModel;
using report::Report;
using report::TextRun;

// The text runs of the first page: text and whether its font is bold or italic.
QStringList RichMemoRuns(const PageModel& m) {
    // Writes each run as its trimmed text plus "/b" and "/i" for its font, so bold "vet" reads
    // "vet/b". Items other than text are skipped.
    QStringList runs;
    for (const auto& p : m.pages.at(0).items)
        if (const auto* t = std::get_if<TextRun>(&p))
            runs << t->text.trimmed() + (m.fonts[t->font].bold ? "/b" : "") + (m.fonts[t->font].italic ? "/i" : "");
    return runs;
}

TEST(RichMemo, RtfPrintsFormattedWithItsListsAndNeverAsMarkup) {
    // The lines show how the text is laid out, with " | " between pieces on one line, and the runs
    // show the formatting. Numbers such as "1." and "2." are not in the source text and must come
    // from the list marks. Text that is no RTF prints as it stands, braces included, and an
    // unclosed group still prints what it holds.
    struct Case {
        const char* name;
        QString text;
        QStringList lines;
        QStringList runs;
    } cases[] = {
        {"marks", "{\\rtf1 Een {\\b vet} en {\\i schuin}\\par}", {"Een | vet | en | schuin"}, {"Een", "vet/b", "en", "schuin/i"}},
        {"bullets and numbers",
         "{\\rtf1\\pard{\\*\\pn\\pnlvlblt}punt\\par\\pard{\\*\\pn\\pnlvlbody\\pndec}een\\par\\pard{\\*\\pn\\pnlvlbody\\pndec}twee\\par}",
         {QString::fromUtf8("• | punt"), "1. | een", "2. | twee"}, {QString::fromUtf8("•"), "punt", "1.", "een", "2.", "twee"}},
        {"not RTF", "Gewoon {tekst}", {"Gewoon {tekst}"}, {"Gewoon {tekst}"}},
        {"malformed", "{\\rtf1 half {\\b af", {"half | af"}, {"half", "af/b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Report r;
        Memo& m = r.AddBand(BandType::Title, 6).AddMemo({0, 0, 150, 5}, c.text);
        m.SetRichText(true);
        const auto model = r.Generate();
        EXPECT_EQ(model->PageLines(0), c.lines);
        EXPECT_EQ(RichMemoRuns(*model), c.runs);
    }
}

TEST(RichMemo, LongRichTextWrapsAndGrowsItsBandOverPages) {
    QString words;
    // At 900 words the text cannot fit on one page at this width, so the band has to split, which
    // it may do only with the setting below.
    for (int i = 0; i < 900; ++i) words += QStringLiteral("woord%1 ").arg(i);
    Report r;
    Band& b = r.AddBand(BandType::Title, 6);
    b.SetAllowSplit(true);
    b.AddMemo({0, 0, 100, 5}, "{\\rtf1 " + words + "{\\b einde}\\par}").SetRichText(true);
    const auto model = r.Generate();
    EXPECT_GE(model->PageCount(), 2);
    const QStringList last = model->PageLines(model->PageCount() - 1);
    ASSERT_FALSE(last.isEmpty());
    // The bold word comes after all the others, so finding it at the end of the last page shows
    // that the tail was not cut off.
    EXPECT_TRUE(last.last().endsWith("einde"));
    for (int p = 0; p < model->PageCount(); ++p)
        for (const QString& line : model->PageLines(p)) EXPECT_FALSE(line.contains("rtf1"));
}

}  // namespace
