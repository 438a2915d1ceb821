// Tests of the employee's stored signature on MariaDB, the function data and its signature dialog
// driven offscreen: the row the function data makes, and what each way through the dialog stores.
#include "hr/edit_medw_handtekening.h"
#include "hr/fr_medw.h"

#include "core/tests/core_db_fixture.h"
#include "documents/records/edit_sign.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/modal_driver.h"
#include "platform/ui/scripted_messages.h"
#include "platform/ui/signature_pad.h"

#include <QApplication>
#include <QFile>
#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>

namespace {

using coretest::Count;
using coretest::CustomerValue;
namespace drive = ui::drive;

// Draws a zigzag with synthetic mouse events sent straight to the pad: a press, 28 moves and a
// release. The vertical position is 20 plus a remainder below 110, so it stays between 20 and 129;
// x = 30 gives 20 + 210 % 110 = 120.
void Draw(TFEditSign& f) {
    auto mouse = [&](QEvent::Type t, QPointF at, Qt::MouseButton b, Qt::MouseButtons bs) {
        // The event carries the point twice, relative to the pad and on the screen, so the global
        // one is derived from the local one.
        QMouseEvent e(t, at, f.Signature->mapToGlobal(at), b, bs, Qt::NoModifier);
        QApplication::sendEvent(f.Signature, &e);
    };
    // In Qt's events the third argument is the button that changed and the fourth the buttons
    // held. A move therefore has no changed button with the left one held, and the release has
    // none held any more.
    mouse(QEvent::MouseButtonPress, {20, 120}, Qt::LeftButton, Qt::LeftButton);
    for (int x = 30; x < 440; x += 15)
        mouse(QEvent::MouseMove, {double(x), double(20 + (x * 7) % 110)}, Qt::NoButton, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, {440, 60}, Qt::LeftButton, Qt::NoButton);
}

// A white picture of 300 by 100 with a saw-tooth line four pixels thick. In column x the ink
// covers rows 40 + x % 20 to 43 + x % 20, so it never reaches below row 62; later checks pick
// their pixels from this.
QByteArray Picture(const char* format, QColor ink) {
    QImage image(300, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int x = 10; x < 290; ++x)
        for (int y = 40; y < 44; ++y) image.setPixelColor(x, y + (x % 20), ink);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A GIF of the picture, which Qt reads but does not write: two colours, every pixel its own code
// with a clear code often enough that the codes stay nine bits wide.
QByteArray Gif(const QImage& image) {
    QByteArray out("GIF89a");
    // GIF stores its 16-bit numbers with the low byte first: a width of 300 becomes 0x2C 0x01.
    auto word = [&out](int v) { out.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF)); };
    word(image.width());
    word(image.height());
    out.append(char(0xF7)).append(char(0)).append(char(0));  // a table of 256 colours
    for (int i = 0; i < 256; ++i) {
        // Only colour 1 is black. The pixels use nothing but 0 and 1; the other entries are there
        // because the header announces a full table.
        const int v = i == 1 ? 0 : 255;
        out.append(char(v)).append(char(v)).append(char(v));
    }
    // The image block: position 0, 0, the full size, no colour table of its own. The 8 after it is
    // the starting code size, which makes 256 the clear code, 257 the end code and the first codes
    // nine bits wide.
    out.append(',');
    word(0);
    word(0);
    word(image.width());
    word(image.height());
    out.append(char(0)).append(char(8));
    QByteArray data;
    quint32 bits = 0;
    int count = 0;
    // Packs nine-bit codes into bytes, lowest bits first. At most 7 bits wait from the call
    // before, so bits never holds more than 16 and cannot overflow.
    auto code = [&](int c) {
        bits |= quint32(c) << count;
        count += 9;
        while (count >= 8) {
            data.append(char(bits & 0xFF));
            bits >>= 8;
            count -= 8;
        }
    };
    int run = 0;
    code(256);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // A decoder adds a table entry for each code after the first one following a clear,
            // starting at 258, and would go to ten bits once the table reaches 512. With at most
            // 249 pixels between clears the last entry is 505. The pixel that follows the clear
            // counts as the first of the new run.
            if (++run == 250) {
                code(256);
                run = 1;
            }
            // Dark ink becomes colour 1: dark blue has a lightness of 64, the white paper 255.
            code(image.pixelColor(x, y).lightness() < 128 ? 1 : 0);
        }
    code(257);
    // The last code can leave up to 7 bits, which go out as one final byte padded with zeros.
    if (count > 0) data.append(char(bits & 0xFF));
    // The data goes out in blocks of at most 255 bytes, since the length in front of each is a
    // single byte. A block of length 0 ends the picture and the semicolon ends the file.
    for (int i = 0; i < data.size(); i += 255) {
        const QByteArray block = data.mid(i, 255);
        out.append(char(block.size())).append(block);
    }
    out.append(char(0)).append(';');
    return out;
}

// Holds the function data frame that the signature dialog takes its record from. RunDialog drives
// one pass through the dialog for employee 7; Seed and Stored go round the application, straight
// to the table, so the checks do not depend on the code under test.
class MedwHandtekeningTest : public coretest::CoreDbTest {
protected:
    void SetUp() override {
        CoreDbTest::SetUp();
        ORVAT_REQUIRE_SERVICE("mariadb");
        // Employee 7 has a name prefix and 8 has none, for the two forms of the caption. The
        // trigger is dropped here too, in case an earlier run stopped before dropping it.
        CustomerExec(
            "drop trigger if exists medewerkersign_refuses; delete from medewerkersign; delete from medewerkers where Ident in (7, 8);"
            "insert into medewerkers (Ident, Naam, Roepnaam, NaamTV) values (7, 'Vries', 'Anna', 'de'), (8, 'Bakker', 'Piet', null);");
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NO_FATAL_FAILURE(Connect());
        frame = std::make_unique<TFrMedwFunctie>();
        // The callback gets the employee's id and notes it, so a test can see how often the frame
        // asked for a refresh.
        frame->Init(false, [this](int id) { refreshed << id; });
    }
    void TearDown() override {
        // The frame goes before the dialogs and before the base class ends the session. The
        // pointers are set to null because they are global and the next test reads them again.
        frame.reset();
        delete FEditMedwHandtekening;
        FEditMedwHandtekening = nullptr;
        delete FEditSign;
        FEditSign = nullptr;
        CoreDbTest::TearDown();
    }
    void Seed(const QByteArray& png) {
        // The picture goes in as a hexadecimal literal, which MariaDB takes as raw bytes, so
        // nothing has to be quoted or escaped.
        CustomerExec("insert into medewerkersign (Medw_Id, HandTekening) values (7, 0x" + QString::fromLatin1(png.toHex()) + ")");
    }
    QByteArray Stored() {
        // Read back as hexadecimal text, so that the bytes are not changed by a conversion of
        // characters. An emptied signature gives an empty array.
        return QByteArray::fromHex(CustomerValue("select hex(HandTekening) from medewerkersign where Medw_Id = 7").toLatin1());
    }
    // The signature dialog of employee 7 from the function data; act runs in it, pad (when
    // given) on the signature pad it opens.
    bool RunDialog(const std::function<void(TFEditMedwHandtekening&)>& act,
                   const std::function<void(TFEditSign&)>& pad = {}) {
        // EXPECT because a gtest ASSERT returns without a value and cannot be used in a function
        // that returns bool. Start has to come before Edit: it makes the row when needed and opens
        // QSign on it.
        EXPECT_TRUE(frame->Start(7));
        ui::ModalDriver driver;
        bool accepted = false;
        driver.ExpectForm<TFEditMedwHandtekening>([&](TFEditMedwHandtekening& f) { act(f); });
        // Without a pad handler no signature pad is expected. With one, the pad opens while the
        // handler of the first dialog is still running, so both are registered before Edit.
        if (pad) driver.ExpectForm<TFEditSign>(pad);
        // Returns only when the dialog has closed; the result tells whether it was accepted and
        // stored.
        accepted = EditMedwHandtekening().Edit(*frame->QSign);
        frame->Stop();
        return accepted;
    }

    std::unique_ptr<TFrMedwFunctie> frame;
    QList<int> refreshed;
};

TEST_F(MedwHandtekeningTest, TheFunctionDataMakesTheMissingRowOnceAndRefusesAMissingEmployee) {
    EXPECT_TRUE(frame->Start(7));
    EXPECT_EQ(frame->QSign->RecordCount(), 1);
    // The page says whose it is.
    EXPECT_EQ(frame->LCaption->text(), " Functie-gegevens van Anna de Vries");
    frame->Stop();
    // The second start finds the row that the first one made and adds no other.
    EXPECT_TRUE(frame->Start(7));
    frame->Stop();
    EXPECT_EQ(Count("medewerkersign", "Medw_Id = 7 and HandTekening is null"), 1);
    // Both starts asked for a refresh, also the second one that made no row.
    EXPECT_EQ(refreshed, (QList<int>{7, 7}));
    // A row another workstation made in between is the one used.
    CustomerExec("insert into medewerkersign (Medw_Id, HandTekening) values (8, null)");
    EXPECT_TRUE(frame->Start(8));
    EXPECT_EQ(frame->QSign->RecordCount(), 1);
    // With no prefix the name has a single space between its two parts.
    EXPECT_EQ(frame->LCaption->text(), " Functie-gegevens van Piet Bakker");
    frame->Stop();
    EXPECT_EQ(Count("medewerkersign", "Medw_Id = 8"), 1);
    // There is no employee 99: the frame stays hidden and no signature row is made for an id that
    // does not exist.
    EXPECT_FALSE(frame->Start(99));
    EXPECT_FALSE(frame->isVisible());
    EXPECT_EQ(Count("medewerkersign", "Medw_Id = 99"), 0);
}

TEST_F(MedwHandtekeningTest, SigningOnThePadStoresTheDrawingUnderTheEmployeesLockedName) {
    const bool accepted = RunDialog(
        [](TFEditMedwHandtekening& f) {
            EXPECT_EQ(f.windowTitle(), "Digitale handtekening");
            // Start made a row without a picture, so the dialog opens on the placeholder.
            EXPECT_TRUE(f.Image1->property("orvatPicturePlaceholder").toBool());
            // The click returns only after the pad has closed, so the next line sees the drawing
            // already taken over. Nothing is stored until BOK.
            drive::Click(f.BSign);
            EXPECT_FALSE(f.Image1->property("orvatPicturePlaceholder").toBool());
            drive::Click(f.BOK);
        },
        [](TFEditSign& s) {
            // The name comes from the employee record and its field is disabled, so nobody can
            // sign under another name here.
            EXPECT_EQ(s.eSignedBy->text(), "Anna de Vries");
            EXPECT_FALSE(s.eSignedBy->isEnabled());
            Draw(s);
            drive::Click(s.BOK);
        });
    EXPECT_TRUE(accepted);
    QImage stored;
    ASSERT_TRUE(stored.loadFromData(Stored()));
    // A PNG file starts with a byte 0x89 followed by these three letters.
    EXPECT_EQ(Stored().mid(1, 3), "PNG");
    // The dialog shows a blob of 500 bytes or less as no signature, so a real drawing has to come
    // out larger than that.
    EXPECT_GT(Stored().size(), 500);
}

// The ways through the dialog with a stored signature, and what is stored afterwards.
TEST_F(MedwHandtekeningTest, EachWayThroughTheDialogStoresWhatTheUserChose) {
    QTemporaryDir dir;
    const QString jpeg = dir.filePath("handtekening.jpg");
    const QString bmp = dir.filePath("handtekening.bmp");
    const QString gif = dir.filePath("handtekening.gif");
    // A PNG under another name is read by its content.
    const QString misnamed = dir.filePath("handtekening.jpeg");
    const QString broken = dir.filePath("kapot.png");
    {
        QImage ink;
        ink.loadFromData(Picture("PNG", Qt::darkBlue));
        // The GIF is made from the decoded PNG, so the files show the same line. Each QFile closes
        // at the end of its pass, which puts the bytes on disk before a dialog reads them.
        for (const auto& [path, bytes] : {std::pair{jpeg, Picture("JPEG", Qt::darkBlue)}, std::pair{bmp, Picture("BMP", Qt::darkBlue)},
                                          std::pair{gif, Gif(ink)}, std::pair{misnamed, Picture("PNG", Qt::darkBlue)},
                                          std::pair{broken, QByteArray("geen afbeelding")}}) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
    }
    // Unchanged is the seeded picture, Empty a row without a picture, and Png the picture from the
    // chosen file.
    enum class Left { Unchanged, Empty, Png };
    // An empty pad means that the signature pad must not open, an empty message that no message is
    // expected. accepted is the result of the signature dialog and not of the pad.
    struct Case {
        const char* what;
        std::function<void(TFEditMedwHandtekening&)> act;
        std::function<void(TFEditSign&)> pad;
        bool accepted;
        Left left;
        QString message;
    };
    // Accepting the dialog does not by itself mean a change: after a cancelled pad, an unreadable
    // file or a cancelled file dialog the stored signature is still the one shown, and BOK keeps
    // it. Removing and choosing a file take effect only through BOK, so BNOK undoes both.
    const Case cases[] = {
        {"removed and accepted", [](auto& f) { drive::Click(f.BDelete); drive::Click(f.BOK); }, {}, true, Left::Empty, {}},
        {"removed and cancelled", [](auto& f) { drive::Click(f.BDelete); drive::Click(f.BNOK); }, {}, false, Left::Unchanged, {}},
        {"the pad cancelled", [](auto& f) { drive::Click(f.BSign); drive::Click(f.BOK); },
         [](TFEditSign& s) {
             // There is a drawing on the pad when it is cancelled, so the case shows that the
             // drawing is dropped.
             Draw(s);
             drive::Click(s.BNOK);
         },
         true, Left::Unchanged, {}},
        {"the pad accepted untouched", [](auto& f) { drive::Click(f.BSign); drive::Click(f.BOK); },
         [](TFEditSign& s) {
             drive::Click(s.BOK);
             // The pad refuses an empty signature with a message and stays open, as the unset
             // modal result shows. It then takes BNOK to leave it.
             EXPECT_EQ(s.ModalResult(), ui::mrNone);
             drive::Click(s.BNOK);
         },
         true, Left::Unchanged, TFEditSign::kNoSignature},
        {"a JPEG file and accepted",
         [jpeg](auto& f) {
             // ChooseFile replaces the file dialog and returns the path, which is captured by
             // value so that it stays valid as long as the hook does.
             f.ChooseFile = [jpeg] { return jpeg; };
             drive::Click(f.BFile);
             drive::Click(f.BOK);
         },
         {}, true, Left::Png, {}},
        {"a BMP file and accepted",
         [bmp](auto& f) {
             f.ChooseFile = [bmp] { return bmp; };
             drive::Click(f.BFile);
             drive::Click(f.BOK);
         },
         {}, true, Left::Png, {}},
        {"a GIF file and accepted",
         [gif](auto& f) {
             f.ChooseFile = [gif] { return gif; };
             drive::Click(f.BFile);
             drive::Click(f.BOK);
         },
         {}, true, Left::Png, {}},
        {"a PNG under a JPEG name and accepted",
         [misnamed](auto& f) {
             f.ChooseFile = [misnamed] { return misnamed; };
             drive::Click(f.BFile);
             drive::Click(f.BOK);
         },
         {}, true, Left::Png, {}},
        {"a file and cancelled",
         [jpeg](auto& f) {
             f.ChooseFile = [jpeg] { return jpeg; };
             drive::Click(f.BFile);
             drive::Click(f.BNOK);
         },
         {}, false, Left::Unchanged, {}},
        {"an unreadable file",
         [broken](auto& f) {
             f.ChooseFile = [broken] { return broken; };
             drive::Click(f.BFile);
             // The signature shown before stays in place when the file cannot be read; the
             // placeholder does not come back.
             EXPECT_FALSE(f.Image1->property("orvatPicturePlaceholder").toBool());
             drive::Click(f.BOK);
         },
         {}, true, Left::Unchanged, TFEditMedwHandtekening::kUnreadable},
        {"the file dialog cancelled",
         [](auto& f) {
             // An empty path is what a cancelled file dialog returns.
             f.ChooseFile = [] { return QString(); };
             drive::Click(f.BFile);
             drive::Click(f.BOK);
         },
         {}, true, Left::Unchanged, {}},
    };
    // The seed is drawn in black and the files in dark blue, so a stored file would not pass for
    // the unchanged seed.
    const QByteArray seed = Picture("PNG", Qt::black);
    QImage seedImage;
    seedImage.loadFromData(seed);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CustomerExec("delete from medewerkersign");
        Seed(seed);
        ui::ScriptedMessages messages;
        // The message has to be announced before the dialog runs, as it comes up while RunDialog
        // is still waiting.
        if (!c.message.isEmpty()) messages.Expect(c.message, 0);
        EXPECT_EQ(RunDialog(c.act, c.pad), c.accepted);
        EXPECT_EQ(messages.Pending(), 0);
        // Removing a signature empties the blob and keeps the row, so there is one row after each
        // case.
        EXPECT_EQ(Count("medewerkersign", "Medw_Id = 7"), 1);
        const QByteArray stored = Stored();
        QImage image;
        switch (c.left) {
            case Left::Empty: EXPECT_TRUE(stored.isEmpty()); break;
            case Left::Unchanged:
                ASSERT_TRUE(image.loadFromData(stored));
                // The pictures are compared and not the bytes. Both are brought to the same pixel
                // format first, since images in different formats do not compare as equal.
                EXPECT_EQ(image.convertToFormat(QImage::Format_RGB32), seedImage.convertToFormat(QImage::Format_RGB32));
                break;
            case Left::Png:
                // Whatever the file's format, the blob is a PNG of the picture.
                ASSERT_TRUE(image.loadFromData(stored));
                EXPECT_EQ(stored.mid(1, 3), "PNG");
                EXPECT_EQ(image.size(), QSize(300, 100));
                // In column 150 the ink covers rows 50 to 53, because 150 % 20 = 10; row 90 lies
                // well below the line. The limit of 128 leaves room for the colour loss of JPEG
                // and for the GIF, which is black and not blue.
                EXPECT_LT(image.pixelColor(150, 51).lightness(), 128);
                EXPECT_GT(image.pixelColor(150, 90).lightness(), 128);
                break;
        }
        // The next case gets a new dialog, so a ChooseFile hook or picture from this one cannot
        // carry over.
        delete FEditMedwHandtekening;
        FEditMedwHandtekening = nullptr;
    }
}

// A stored blob of 500 bytes or less, or one that is no picture, shows as no signature and is
// logged; accepted it is emptied, cancelled it stays.
TEST_F(MedwHandtekeningTest, AStoredBlobThatIsNoPictureShowsAsNoneAndIsLogged) {
    // A valid picture that is only too small: eight by eight black pixels. The assertion below
    // makes sure that it falls under the limit, otherwise the first two cases would test nothing.
    QImage dot(8, 8, QImage::Format_RGB32);
    dot.fill(Qt::black);
    QByteArray tiny;
    QBuffer buffer(&tiny);
    buffer.open(QIODevice::WriteOnly);
    dot.save(&buffer, "PNG");
    ASSERT_LE(tiny.size(), 500);
    // 600 bytes pass the size check, so this blob gets as far as the decoding and fails there,
    // with a different log line.
    const QByteArray garbage = QByteArray(600, 'x');
    struct Case {
        const char* what;
        QByteArray stored;
        bool accept;
        QString logged;
    };
    const Case cases[] = {
        {"a small picture, accepted", tiny, true,
         "<TFEditMedwHandtekening.Edit>: the stored signature of employee 7 has only " + QString::number(tiny.size()) +
             " bytes; shown as none"},
        {"a small picture, cancelled", tiny, false,
         "<TFEditMedwHandtekening.Edit>: the stored signature of employee 7 has only " + QString::number(tiny.size()) +
             " bytes; shown as none"},
        {"no picture, cancelled", garbage, false, "<TFCvsComProc.SetQToImage>: the picture cannot be read"},
        {"no picture, accepted", garbage, true, "<TFCvsComProc.SetQToImage>: the picture cannot be read"},
    };
    FSettings->FirstInit(Host());  // the system log's level
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The log is emptied as well, so a matching line can only come from this case.
        CustomerExec("delete from medewerkersign; delete from syslog");
        Seed(c.stored);
        EXPECT_EQ(RunDialog([&c](TFEditMedwHandtekening& f) {
                      // In each case the dialog shows the placeholder, whatever is in the row;
                      // only the button decides what happens to the blob.
                      EXPECT_TRUE(f.Image1->property("orvatPicturePlaceholder").toBool());
                      drive::Click(c.accept ? f.BOK : f.BNOK);
                  }),
                  c.accept);
        EXPECT_EQ(Stored(), c.accept ? QByteArray() : c.stored);
        EXPECT_TRUE(LogRows().contains("1|" + c.logged)) << LogRows().join("\n").toStdString();
        delete FEditMedwHandtekening;
        FEditMedwHandtekening = nullptr;
    }
}

// A refused write: the user is told, the stored signature stays as it was.
TEST_F(MedwHandtekeningTest, ARefusedWriteIsToldAndKeepsTheStoredSignature) {
    const QByteArray seed = Picture("PNG", Qt::black);
    // The row has to exist before the trigger does its work: the dialog then updates it, and the
    // update is what gets refused.
    Seed(seed);
    CustomerExec("CREATE TRIGGER medewerkersign_refuses BEFORE UPDATE ON medewerkersign FOR EACH ROW "
                 "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'");
    ui::ScriptedMessages messages;
    // The message has to be this one; a different one would leave it pending.
    messages.Expect(TFEditMedwHandtekening::kNotSaved, 0);
    const bool accepted = RunDialog(
        [](TFEditMedwHandtekening& f) {
            drive::Click(f.BSign);
            drive::Click(f.BOK);
        },
        [](TFEditSign& s) {
            Draw(s);
            drive::Click(s.BOK);
        });
    CustomerExec("DROP TRIGGER medewerkersign_refuses");
    // BOK was clicked, yet the result is false, because the write failed.
    EXPECT_FALSE(accepted);
    EXPECT_EQ(messages.Pending(), 0);
    // Here the bytes themselves are compared: a refused update must not even have stored the same
    // picture encoded anew.
    EXPECT_EQ(Stored(), seed);
}

}  // namespace
