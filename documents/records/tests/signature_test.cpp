// Tests of signing: the pad under synthetic mouse and pen strokes, the signature window's pages
// and answers, and the printed signature sheet.
#include "core/procs/com_proc.h"
#include "core/data/mess.h"
#include "core/data/settings.h"
#include "documents/records/edit_sign.h"
#include "documents/records/signature_rep.h"
#include "platform/db/memtable.h"
#include "platform/report/preview.h"
#include "platform/ui/modal_driver.h"
#include "platform/ui/scripted_messages.h"
#include "platform/ui/signature_pad.h"
#include "platform/ui/tests/ui_test_util.h"

#include <QApplication>
#include <QLabel>
#include <QRegularExpression>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QPushButton>
#include <QTabletEvent>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

namespace drive = ui::drive;

using ::testing::ElementsAre;

// The event is sent rather than posted, so the pad has handled it by the time this returns and a
// test can check the result at once. `button` is the button that caused the event, `buttons` are
// those held after it.
void Mouse(QWidget* w, QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons) {
    QMouseEvent e(type, at, w->mapToGlobal(at), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// A stroke with the left button held through the points.
void Stroke(QWidget* pad, const QList<QPointF>& points) {
    // The list needs at least one point, since first() and last() are not valid on an empty one.
    Mouse(pad, QEvent::MouseButtonPress, points.first(), Qt::LeftButton, Qt::LeftButton);
    // A move is caused by no button, so the held left button shows in the last argument alone.
    // That is what tells a drag from hovering.
    for (int i = 1; i < points.size(); ++i) Mouse(pad, QEvent::MouseMove, points[i], Qt::NoButton, Qt::LeftButton);
    // By the time of the release the left button is no longer held, so it is named as the cause
    // and the held set is empty.
    Mouse(pad, QEvent::MouseButtonRelease, points.last(), Qt::LeftButton, Qt::NoButton);
}

// Counts pixels darker than mid-grey, so faint smoothed edges of a line fall out. A null image has
// height 0 and gives 0.
int DarkPixels(const QImage& img) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qGray(img.pixel(x, y)) < 128) ++n;
    return n;
}

// The pad is a widget held by value, so it is built with the fixture, before SetUp runs; the
// QApplication must exist by then.
class SignaturePadTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // The fixed size makes widget coordinates equal to pixels of the drawing, which the pixel
        // checks in the tests rely on.
        pad.setFixedSize(450, 150);
        pad.SetBackgroundText("Boven de lijn tekenen");
    }
    ui::SignaturePad pad;
};

TEST_F(SignaturePadTest, EmptyUntilDrawnAndAgainAfterClear) {
    EXPECT_TRUE(pad.IsEmpty());
    // The right button and a move without a button draw nothing.
    Mouse(&pad, QEvent::MouseButtonPress, {40, 40}, Qt::RightButton, Qt::RightButton);
    Mouse(&pad, QEvent::MouseMove, {90, 60}, Qt::NoButton, Qt::NoButton);
    EXPECT_TRUE(pad.IsEmpty());
    // The guide text is set in SetUp, so zero dark pixels here also shows that it does not end up
    // in the drawing.
    EXPECT_EQ(DarkPixels(pad.Drawing()), 0);

    int started = 0;
    // The connection lasts as long as the pad, which outlives this test body, while the lambda
    // refers to a local. No stroke may be drawn once `started` is out of scope.
    QObject::connect(&pad, &ui::SignaturePad::StrokeStarted, [&] { ++started; });
    Stroke(&pad, {{20, 100}, {120, 40}, {220, 100}, {320, 40}});
    EXPECT_FALSE(pad.IsEmpty());
    // Four points make one press, three moves and one release, and that is one signal, not one for
    // each segment.
    EXPECT_EQ(started, 1);
    const QImage drawn = pad.Drawing();
    EXPECT_EQ(drawn.size(), QSize(450, 150));
    // The stroke is there, the guide text and line are not part of the drawing.
    EXPECT_GT(DarkPixels(drawn), 300);
    // The first segment runs from (20,100) to (120,40), so its midpoint is ((20+120)/2,
    // (100+40)/2) = (70,70).
    EXPECT_LT(qGray(drawn.pixel(70, 70)), 128);    // on the first segment
    // The stroke ends at x = 320, 80 pixels to the left. Comparing with the exact colour also
    // requires the background to be opaque white rather than transparent.
    EXPECT_EQ(drawn.pixel(400, 140), qRgb(255, 255, 255));  // far from it

    pad.ClearButton()->click();
    EXPECT_TRUE(pad.IsEmpty());
    EXPECT_EQ(DarkPixels(pad.Drawing()), 0);
}

TEST_F(SignaturePadTest, PenStrokesDrawLikeTheMouse) {
    // A tablet event must name a device. The primary pointing device will do here, because the
    // event's type is what makes it a pen event.
    const QPointingDevice* pen = QPointingDevice::primaryPointingDevice();
    auto tablet = [&](QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
        // The numbers are pressure 0.5, then both tilts, tangential pressure, rotation and z at 0.
        QTabletEvent e(type, pen, at, pad.mapToGlobal(at), 0.5, 0, 0, 0, 0, 0, Qt::NoModifier,
                       type == QEvent::TabletMove ? Qt::NoButton : Qt::LeftButton, buttons);
        QApplication::sendEvent(&pad, &e);
        // Qt turns a tablet event that nobody accepts into a mouse event, so a pad that drew
        // without accepting would get the same stroke twice from a real pen.
        EXPECT_TRUE(e.isAccepted());
    };
    tablet(QEvent::TabletPress, {30, 30}, Qt::LeftButton);
    tablet(QEvent::TabletMove, {200, 120}, Qt::LeftButton);
    tablet(QEvent::TabletRelease, {200, 120}, Qt::NoButton);
    EXPECT_FALSE(pad.IsEmpty());
    // Halfway from (30,30) to (200,120) lies (115,75).
    EXPECT_LT(qGray(pad.Drawing().pixel(115, 75)), 128);
}

TEST_F(SignaturePadTest, PngRoundTripAndABlobUnder501BytesReadsAsNoPicture) {
    // The long zigzag and the line across it give the PNG enough content to reach the minimum size
    // asserted below.
    Stroke(&pad, {{20, 100}, {60, 20}, {100, 110}, {140, 30}, {180, 120}, {260, 25}, {330, 115}, {420, 30}});
    Stroke(&pad, {{30, 60}, {430, 70}});
    const QByteArray png = pad.ToPng();
    // The hex escape ends after 89 because P is not a hex digit, so the literal is the byte 0x89
    // followed by "PNG".
    ASSERT_TRUE(png.startsWith("\x89PNG"));
    ASSERT_GE(png.size(), TFCvsComProc::MinPictureBytes);

    db::MemTable t;
    t.AddField("Sign", db::FieldType::Blob);
    t.CreateDataSet();
    // The first call appends a row and later ones edit it, so the table keeps a single row and the
    // reads below see the bytes stored last.
    auto store = [&](const QByteArray& bytes) {
        if (t.IsEmpty()) t.Append(); else t.Edit();
        t.FieldByName("Sign").SetAsBytes(bytes);
        t.Post();
    };
    store(png);
    QLabel img;
    ASSERT_TRUE(TFCvsComProc::SetQToImage(t, "Sign", &img));
    const QImage back = img.pixmap().toImage();
    EXPECT_EQ(back.size(), QSize(450, 150));
    // PNG is lossless, so the counts must match exactly, not roughly.
    EXPECT_EQ(DarkPixels(back), DarkPixels(pad.Drawing()));

    ui::SignaturePad other;
    other.setFixedSize(450, 150);
    ASSERT_TRUE(other.LoadPng(png));
    EXPECT_FALSE(other.IsEmpty());
    EXPECT_EQ(DarkPixels(other.Drawing()), DarkPixels(pad.Drawing()));
    EXPECT_FALSE(other.LoadPng("no picture"));
    // A failed load also drops the drawing loaded before it; the pad does not keep the old
    // signature.
    EXPECT_TRUE(other.IsEmpty());

    // A real but tiny picture of 500 bytes or less counts as no signature; 501 is a picture.
    ui::SignaturePad tiny;
    tiny.setFixedSize(40, 20);
    const QByteArray small = tiny.ToPng();
    // Keeps the padding length below positive. A picture of 100 bytes, for instance, would get 501
    // - 100 = 401 zero bytes.
    ASSERT_LT(small.size(), TFCvsComProc::MinPictureBytes);
    store(small);
    EXPECT_FALSE(TFCvsComProc::SetQToImage(t, "Sign", &img));
    QByteArray padded = small;
    padded.append(QByteArray(TFCvsComProc::MinPictureBytes - small.size(), '\0'));  // after IEND: still readable
    store(padded);
    EXPECT_TRUE(TFCvsComProc::SetQToImage(t, "Sign", &img));
    // The same readable picture, one byte shorter: 500 bytes. Its length is all that differs from
    // the accepted one, so the refusal comes from the size check and not from decoding.
    store(padded.left(TFCvsComProc::MinPictureBytes - 1));
    EXPECT_FALSE(TFCvsComProc::SetQToImage(t, "Sign", &img));
}

// ---------------------------------------------------------------------------------------------
// The signature window

class EditSignTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // FMess is a global, created before the window and deleted after it in TearDown, so it is
        // there for the window's whole life.
        FMess = new TFMess;
        sign = std::make_unique<TFEditSign>();
    }
    void TearDown() override {
        sign.reset();
        delete FMess;
        // Cleared so that a later test does not find a dangling pointer in the global.
        FMess = nullptr;
        UiTest::TearDown();
    }
    static void Draw(TFEditSign& f) { Stroke(f.Signature, {{20, 100}, {200, 30}, {400, 100}}); }

    ui::ScriptedMessages messages;
    std::unique_ptr<TFEditSign> sign;
    QLabel picture;
};

TEST_F(EditSignTest, GetSignReturnsTheDrawingAndTheTypedName) {
    ui::ModalDriver driver;
    // GetSign does not return until the window is closed, so the user's actions are queued
    // beforehand. The handler must end by closing the window.
    driver.Expect("TFEditSign", [](ui::Form& form) {
        // Casting to a reference throws if another kind of form was opened, instead of going on
        // with a null pointer.
        auto& f = dynamic_cast<TFEditSign&>(form);
        EXPECT_EQ(f.windowTitle(), "Digitale handtekening");
        EXPECT_EQ(f.CurrentPage(), TFEditSign::Page::Sign);
        EXPECT_EQ(f.eSignedBy->text(), "J. Jansen");
        EXPECT_TRUE(f.eSignedBy->isEnabled());
        EXPECT_TRUE(f.EmptySign);
        Draw(f);
        // EmptySign follows the pad as soon as a stroke is drawn; it does not wait for OK.
        EXPECT_FALSE(f.EmptySign);
        f.eSignedBy->setText("Jan Jansen");
        drive::Click(f.BOK);
    });
    // Starts as the opposite of the expected answer, so the check below proves that GetSign wrote
    // it.
    bool empty = true;
    QString name = "J. Jansen";
    EXPECT_TRUE(sign->GetSign(&picture, empty, name, false));
    EXPECT_FALSE(empty);
    EXPECT_EQ(name, "Jan Jansen");
    EXPECT_EQ(picture.pixmap().size(), QSize(450, 150));
    EXPECT_GT(DarkPixels(picture.pixmap().toImage()), 100);
    // Stored through the picture helpers it is a PNG.
    db::MemTable t;
    t.AddField("Sign", db::FieldType::Blob);
    t.CreateDataSet();
    t.Append();
    TFCvsComProc::SetImageToQ(t, "Sign", &picture);
    EXPECT_TRUE(t.FieldByName("Sign").AsBytes().startsWith("\x89PNG"));
}

TEST_F(EditSignTest, ANameOfBlanksIsRefusedAndTheWindowStaysOpen) {
    ui::ModalDriver driver;
    messages.Expect(ui::MessageKind::Error, TFEditSign::kEmptyName, 1);
    driver.Expect("TFEditSign", [](ui::Form& form) {
        auto& f = dynamic_cast<TFEditSign&>(form);
        // With a signature drawn, the blank name is the one ground left for refusing.
        Draw(f);
        f.eSignedBy->setText("   ");
        drive::Click(f.BOK);
        EXPECT_FALSE(f.Accept);
        EXPECT_EQ(f.ModalResult(), ui::mrNone);
        drive::Click(f.BNOK);
    });
    bool empty = false;
    QString name = "x";
    EXPECT_FALSE(sign->GetSign(&picture, empty, name, false));
    // Cancelling reports an empty signature although a stroke was drawn on the pad.
    EXPECT_TRUE(empty);
    // The name is overwritten even though the call was cancelled: "x" went in and "" came out. A
    // caller that needs the old name after a cancel must keep a copy.
    EXPECT_EQ(name, "");
}

TEST_F(EditSignTest, GetSignOnlyAsksNoNameAndReturnsTheDrawing) {
    ui::ModalDriver driver;
    driver.Expect("TFEditSign", [](ui::Form& form) {
        auto& f = dynamic_cast<TFEditSign&>(form);
        // isVisibleTo tells whether the panel would show along with the window, so the answer does
        // not depend on the window itself being on screen.
        EXPECT_FALSE(f.PName->isVisibleTo(&f));
        Draw(f);
        drive::Click(f.BOK);
    });
    bool empty = true;
    EXPECT_TRUE(sign->GetSignOnly(&picture, empty));
    EXPECT_FALSE(empty);
    EXPECT_GT(DarkPixels(picture.pixmap().toImage()), 100);
}

// A pad without a stroke is no signature: every way into the pad refuses it and keeps the window
// open, so the caller never gets a blank picture as a signature; who does not sign cancels.
TEST_F(EditSignTest, AnUntouchedPadIsRefusedOnEveryWayIn) {
    // At 300x100 and fully black, the stored picture differs from a drawn one in both size and
    // darkness, so the checks can tell which of the two the caller holds.
    QImage stored(300, 100, QImage::Format_RGB32);
    stored.fill(Qt::black);
    struct Case {
        const char* what;
        std::function<bool(TFEditSign&, bool&)> open;
        std::function<void(TFEditSign&)> before;  // brings the window to an untouched pad
        bool signedBefore = false;                 // cancelled, the stored signature stays
    };
    const Case cases[] = {
        {"GetSign", [this](TFEditSign& s, bool& e) { QString n = "Kees"; return s.GetSign(&picture, e, n, false); }, {}},
        {"GetSignOnly", [this](TFEditSign& s, bool& e) { return s.GetSignOnly(&picture, e); }, {}},
        {"ShowSign of an unsigned document",
         [this](TFEditSign& s, bool& e) { QString n = "Kees"; return s.ShowSign(&picture, e, n, false, false); }, {}},
        {"ShowSign after Wijzigen",
         [this](TFEditSign& s, bool& e) { QString n = "Kees"; return s.ShowSign(&picture, e, n, true, false); },
         [](TFEditSign& f) { drive::Click(f.BChange); }, true},
        {"drawn and wiped",
         [this](TFEditSign& s, bool& e) { QString n = "Kees"; return s.GetSign(&picture, e, n, false); },
         [](TFEditSign& f) {
             Draw(f);
             drive::Click(f.Signature->ClearButton());
         }},
    };
    for (const bool signAfterwards : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (signAfterwards ? ", then signed" : ", then cancelled"));
            // Put back for each case, because a case that ends in signing replaces the caller's
            // picture.
            TFEditSign::SetPicture(&picture, stored);
            // A script for each case, so Pending() below tells whether this case showed its own
            // refusal.
            ui::ScriptedMessages refused;
            refused.Expect(ui::MessageKind::Error, TFEditSign::kNoSignature, 1);
            ui::ModalDriver driver;
            driver.Expect("TFEditSign", [&](ui::Form& form) {
                auto& f = dynamic_cast<TFEditSign&>(form);
                if (c.before) c.before(f);
                drive::Click(f.BOK);
                EXPECT_FALSE(f.Accept);
                EXPECT_EQ(f.ModalResult(), ui::mrNone);
                EXPECT_EQ(f.CurrentPage(), TFEditSign::Page::Sign);
                // Cancelling closes the window. Without it the refused window would stay open and
                // the call would not return.
                if (!signAfterwards) return drive::Click(f.BNOK);
                Draw(f);
                drive::Click(f.BOK);
            });
            bool empty = signAfterwards;
            EXPECT_EQ(c.open(*sign, empty), signAfterwards);
            // Signed gives false. Cancelled gives true for an unsigned document, but false after
            // "Wijzigen", where the stored signature still counts.
            EXPECT_EQ(empty, !signAfterwards && !c.signedBefore);
            EXPECT_EQ(refused.Pending(), 0);
            const QImage left = picture.pixmap().toImage();
            if (signAfterwards) {
                EXPECT_EQ(left.size(), QSize(450, 150));
                // The picture has 450 x 150 = 67500 pixels, so the limit is 33750. A pen line
                // stays far below that; a background that came out black would exceed it.
                EXPECT_LT(DarkPixels(left), 450 * 150 / 2);
            } else {
                // Cancelled: the caller's picture is as it was.
                EXPECT_EQ(left.size(), QSize(300, 100));
            }
        }
    }
}

TEST_F(EditSignTest, ReadOnlyNameCannotBeChanged) {
    ui::ModalDriver driver;
    driver.Expect("TFEditSign", [](ui::Form& form) {
        auto& f = dynamic_cast<TFEditSign&>(form);
        EXPECT_FALSE(f.eSignedBy->isEnabled());
        Draw(f);
        drive::Click(f.BOK);
    });
    bool empty = true;
    QString name = "Petra de Vries";
    EXPECT_TRUE(sign->GetSign(&picture, empty, name, true));
    EXPECT_EQ(name, "Petra de Vries");
    EXPECT_FALSE(empty);
}

TEST_F(EditSignTest, ShowSignOfASignedDocumentAndChangeThenCancelLeavesItUntouched) {
    QImage stored(300, 100, QImage::Format_RGB32);
    stored.fill(Qt::black);
    TFEditSign::SetPicture(&picture, stored);
    ui::ModalDriver driver;
    driver.Expect("TFEditSign", [](ui::Form& form) {
        auto& f = dynamic_cast<TFEditSign&>(form);
        EXPECT_EQ(f.CurrentPage(), TFEditSign::Page::Show);
        EXPECT_EQ(f.EShowSignedBy->text(), "Jan");
        EXPECT_EQ(f.ImgSign->pixmap().size(), QSize(300, 100));
        EXPECT_FALSE(f.EmptySign);
        drive::Click(f.BChange);
        EXPECT_EQ(f.CurrentPage(), TFEditSign::Page::Sign);
        // EmptySign now speaks of the fresh pad, not of the stored signature, which is still in
        // the caller's picture.
        EXPECT_TRUE(f.EmptySign);
        drive::Click(f.BNOK);
    });
    bool empty = true;
    QString name = "Jan";
    EXPECT_FALSE(sign->ShowSign(&picture, empty, name, true, false));
    // Started as true, so ShowSign itself reports that the document is still signed after the
    // cancel.
    EXPECT_FALSE(empty);
    EXPECT_EQ(picture.pixmap().size(), QSize(300, 100));

    // "Sluiten" on the show page is a cancel.
    driver.Expect("TFEditSign", [](ui::Form& form) { drive::Click(&form, "BClose"); });
    name = "Jan";
    EXPECT_FALSE(sign->ShowSign(&picture, empty, name, true, false));
}

TEST_F(EditSignTest, ShowSignOfAnUnsignedDocumentOpensThePad) {
    ui::ModalDriver driver;
    driver.Expect("TFEditSign", [](ui::Form& form) {
        auto& f = dynamic_cast<TFEditSign&>(form);
        EXPECT_EQ(f.CurrentPage(), TFEditSign::Page::Sign);
        Draw(f);
        drive::Click(f.BOK);
    });
    bool empty = true;
    QString name = "Kees";
    EXPECT_TRUE(sign->ShowSign(&picture, empty, name, false, false));
    EXPECT_FALSE(empty);
    // Every call starts from a cleared pad.
    driver.Expect("TFEditSign", [](ui::Form& form) {
        auto& f = dynamic_cast<TFEditSign&>(form);
        // The same window object served the call above, in which a stroke was drawn, so leftovers
        // would show here.
        EXPECT_TRUE(f.Signature->IsEmpty());
        drive::Click(f.BNOK);
    });
    EXPECT_FALSE(sign->ShowSign(&picture, empty, name, false, false));
}

// ---------------------------------------------------------------------------------------------
// The signature sheet

TEST(FitSignatureTest, WidthAndHeightCases) {
    // Halving comes first and drops the remainder: 451 / 2 = 225. Scaling to the band follows only
    // if the half still does not fit. For 2000x1000 the half is 1000x500, the band width makes it
    // 450x225, and the band height makes it 450 * 170 / 225 = 340 by 170.
    struct Case {
        QSize picture, band, expected;
        bool stretched;
    } cases[] = {
        {{450, 150}, {450, 170}, {450, 150}, false},   // exactly as wide as the band: own size
        {{451, 150}, {450, 170}, {225, 75}, false},    // one pixel wider: halved
        {{200, 171}, {450, 170}, {100, 85}, false},    // too high: halved
        {{1000, 100}, {450, 170}, {450, 45}, true},    // halved still too wide: to the band width
        {{400, 800}, {450, 170}, {85, 170}, true},     // halved still too high: to the band height
        {{2000, 1000}, {450, 170}, {340, 170}, true},  // both: the width first, then the height
        {{0, 0}, {450, 170}, {0, 0}, false},
    };
    for (const Case& c : cases) {
        // Starts as the opposite of the expected value, so a call that leaves it unset fails.
        bool stretched = !c.stretched;
        EXPECT_EQ(TFSignatureRep::FitSignature(c.picture, c.band, &stretched), c.expected)
            << c.picture.width() << "x" << c.picture.height();
        EXPECT_EQ(stretched, c.stretched) << c.picture.width() << "x" << c.picture.height();
    }
}

class SignatureRepTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // A fixed print date keeps the sheet's footer the same on whatever day the test runs.
        rep.QuickRep().SetPrintDate(QDate(2024, 5, 6));
    }
    TFSignatureRep rep;
};

TEST_F(SignatureRepTest, PrintShowsTheSheetInThePreview) {
    QImage img(450, 150, QImage::Format_RGB32);
    img.fill(Qt::white);
    QLabel sign;
    TFEditSign::SetPicture(&sign, img);
    QStringList lines;
    ui::ModalDriver driver;
    driver.Expect("FPreview", [&](ui::Form& form) {
        auto& preview = dynamic_cast<report::PreviewForm&>(form);
        EXPECT_EQ(preview.PageCount(), 1);
        // Copied while the preview is open; the checks on the text run after it has closed.
        lines = preview.Model().PageLines(0);
        EXPECT_TRUE(preview.Model().TextDump().startsWith("=== page 1 of 1 ==="));
        drive::Click(&form, "BClose");
    });
    // The three dates in play all differ (saved, signed and printed), so a mix-up between them
    // would show in the checks.
    rep.Print("Jan Jansen", "Zorgplan 2024 met een heel lange naam die over meer dan een regel doorloopt want zo lang "
                            "is hij echt wel.docx",
              QDate(2024, 3, 1), QDate(2024, 3, 4), &sign);
    EXPECT_EQ(driver.Shown(), 1);
    EXPECT_EQ(rep.QuickRep().Title(), "Document opgeslagen op 01-03-2024");
    EXPECT_THAT(lines, ::testing::Contains("Document opgeslagen op 01-03-2024"));
    // The text holds a "|", which means "or" in a regular expression, hence the escape; the "^"
    // stays outside it to anchor the match. Just the start of the name is matched, because the
    // rest wraps onto further lines.
    EXPECT_FALSE(lines.filter(QRegularExpression("^" + QRegularExpression::escape("Document: | Zorgplan 2024"))).isEmpty()) << lines.join("\n").toStdString();
    EXPECT_THAT(lines, ::testing::Contains("Ondertekening:"));
    EXPECT_THAT(lines, ::testing::Contains("Ondertekend door: | Jan Jansen"));
    EXPECT_THAT(lines, ::testing::Contains("Datum: | 04-03-2024"));
    EXPECT_THAT(lines, ::testing::Contains("Handtekening:"));
    EXPECT_THAT(lines, ::testing::Contains("[image]"));
    EXPECT_FALSE(lines.filter("Datum: 06-05-2024 | Blz.: 1").isEmpty()) << lines.join("\n").toStdString();
}

TEST_F(SignatureRepTest, ThePictureIsSizedByFitSignature) {
    const QSize band = rep.SignatureBandPixels();
    ASSERT_GE(band.height(), 150);  // the pad's signatures print at their own size
    // Its pixels stay uninitialised, as only the size matters here. As wide as the band is still a
    // fit, so it is neither halved nor stretched.
    QImage own(band.width(), 150, QImage::Format_RGB32);
    rep.Fill("a", "b", QDate(2024, 1, 1), QDate(2024, 1, 2), own);
    // Widths on the sheet are in millimetres, at 96 pixels to an inch of 25.4 mm: 450 pixels would
    // be 119.0625 mm.
    EXPECT_NEAR(rep.QRSign->Width(), band.width() * 25.4 / 96, 1e-6);
    EXPECT_FALSE(rep.QRSign->Stretch());
    QImage wider(band.width() + 1, 150, QImage::Format_RGB32);
    rep.Fill("a", "b", QDate(2024, 1, 1), QDate(2024, 1, 2), wider);
    // The inner parentheses keep the halving in whole pixels, as FitSignature does it. With a band
    // of 450 pixels, 451 / 2 = 225 and not 225.5.
    EXPECT_NEAR(rep.QRSign->Width(), ((band.width() + 1) / 2) * 25.4 / 96, 1e-6);
    // The height is halved along with the width, from 150 to 75 pixels, although it fitted the
    // band.
    EXPECT_NEAR(rep.QRSign->Height(), 75 * 25.4 / 96, 1e-6);
}

}  // namespace
