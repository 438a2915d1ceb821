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

namespace {

using coretest::Count;
using coretest::CustomerValue;
namespace drive = ui::drive;

void Draw(TFEditSign& f) {
    auto mouse = [&](QEvent::Type t, QPointF at, Qt::MouseButton b, Qt::MouseButtons bs) {
        QMouseEvent e(t, at, f.Signature->mapToGlobal(at), b, bs, Qt::NoModifier);
        QApplication::sendEvent(f.Signature, &e);
    };
    mouse(QEvent::MouseButtonPress, {20, 120}, Qt::LeftButton, Qt::LeftButton);
    for (int x = 30; x < 440; x += 15)
        mouse(QEvent::MouseMove, {double(x), double(20 + (x * 7) % 110)}, Qt::NoButton, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, {440, 60}, Qt::LeftButton, Qt::NoButton);
}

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

class MedwHandtekeningTest : public coretest::CoreDbTest {
protected:
    void SetUp() override {
        CoreDbTest::SetUp();
        ORVAT_REQUIRE_SERVICE("mariadb");
        CustomerExec(
            "drop trigger if exists medewerkersign_refuses; delete from medewerkersign; delete from medewerkers where Ident in (7, 8);"
            "insert into medewerkers (Ident, Naam, Roepnaam, NaamTV) values (7, 'Vries', 'Anna', 'de'), (8, 'Bakker', 'Piet', null);");
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NO_FATAL_FAILURE(Connect());
        frame = std::make_unique<TFrMedwFunctie>();
        frame->Init(false, [this](int id) { refreshed << id; });
    }
    void TearDown() override {
        frame.reset();
        delete FEditMedwHandtekening;
        FEditMedwHandtekening = nullptr;
        delete FEditSign;
        FEditSign = nullptr;
        CoreDbTest::TearDown();
    }
    void Seed(const QByteArray& png) {
        CustomerExec("insert into medewerkersign (Medw_Id, HandTekening) values (7, 0x" + QString::fromLatin1(png.toHex()) + ")");
    }
    QByteArray Stored() {
        return QByteArray::fromHex(CustomerValue("select hex(HandTekening) from medewerkersign where Medw_Id = 7").toLatin1());
    }
    // The signature dialog of employee 7 from the function data; act runs in it, pad (when
    // given) on the signature pad it opens.
    bool RunDialog(const std::function<void(TFEditMedwHandtekening&)>& act,
                   const std::function<void(TFEditSign&)>& pad = {}) {
        EXPECT_TRUE(frame->Start(7));
        ui::ModalDriver driver;
        bool accepted = false;
        driver.ExpectForm<TFEditMedwHandtekening>([&](TFEditMedwHandtekening& f) { act(f); });
        if (pad) driver.ExpectForm<TFEditSign>(pad);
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
    EXPECT_TRUE(frame->Start(7));
    frame->Stop();
    EXPECT_EQ(Count("medewerkersign", "Medw_Id = 7 and HandTekening is null"), 1);
    EXPECT_EQ(refreshed, (QList<int>{7, 7}));
    // A row another workstation made in between is the one used.
    CustomerExec("insert into medewerkersign (Medw_Id, HandTekening) values (8, null)");
    EXPECT_TRUE(frame->Start(8));
    EXPECT_EQ(frame->QSign->RecordCount(), 1);
    EXPECT_EQ(frame->LCaption->text(), " Functie-gegevens van Piet Bakker");
    frame->Stop();
    EXPECT_EQ(Count("medewerkersign", "Medw_Id = 8"), 1);
    EXPECT_FALSE(frame->Start(99));
    EXPECT_FALSE(frame->isVisible());
    EXPECT_EQ(Count("medewerkersign", "Medw_Id = 99"), 0);
}

TEST_F(MedwHandtekeningTest, SigningOnThePadStoresTheDrawingUnderTheEmployeesLockedName) {
    const bool accepted = RunDialog(
        [](TFEditMedwHandtekening& f) {
            EXPECT_EQ(f.windowTitle(), "Digitale handtekening");
            EXPECT_TRUE(f.Image1->property("orvatPicturePlaceholder").toBool());
            drive::Click(f.BSign);
            EXPECT_FALSE(f.Image1->property("orvatPicturePlaceholder").toBool());
            drive::Click(f.BOK);
        },
        [](TFEditSign& s) {
            EXPECT_EQ(s.eSignedBy->text(), "Anna de Vries");
            EXPECT_FALSE(s.eSignedBy->isEnabled());
            Draw(s);
            drive::Click(s.BOK);
        });
    EXPECT_TRUE(accepted);
    QImage stored;
    ASSERT_TRUE(stored.loadFromData(Stored()));
    EXPECT_EQ(Stored().mid(1, 3), "PNG");
    EXPECT_GT(Stored().size(), 500);
}

// The ways through the dialog with a stored signature, and what is stored afterwards.
TEST_F(MedwHandtekeningTest, EachWayThroughTheDialogStoresWhatTheUserChose) {
    QTemporaryDir dir;
    const QString jpeg = dir.filePath("handtekening.jpg");
    const QString broken = dir.filePath("kapot.png");
    {
        QFile f(jpeg);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Picture("JPEG", Qt::darkBlue));
        QFile b(broken);
        ASSERT_TRUE(b.open(QIODevice::WriteOnly));
        b.write("geen afbeelding");
    }
    enum class Left { Unchanged, Empty, Jpeg };
    struct Case {
        const char* what;
        std::function<void(TFEditMedwHandtekening&)> act;
        std::function<void(TFEditSign&)> pad;
        bool accepted;
        Left left;
        QString message;
    };
    const Case cases[] = {
        {"removed and accepted", [](auto& f) { drive::Click(f.BDelete); drive::Click(f.BOK); }, {}, true, Left::Empty, {}},
        {"removed and cancelled", [](auto& f) { drive::Click(f.BDelete); drive::Click(f.BNOK); }, {}, false, Left::Unchanged, {}},
        {"the pad cancelled", [](auto& f) { drive::Click(f.BSign); drive::Click(f.BOK); },
         [](TFEditSign& s) {
             Draw(s);
             drive::Click(s.BNOK);
         },
         true, Left::Unchanged, {}},
        {"the pad accepted untouched", [](auto& f) { drive::Click(f.BSign); drive::Click(f.BOK); },
         [](TFEditSign& s) {
             drive::Click(s.BOK);
             EXPECT_EQ(s.ModalResult(), ui::mrNone);
             drive::Click(s.BNOK);
         },
         true, Left::Unchanged, TFEditSign::kNoSignature},
        {"a file and accepted",
         [jpeg](auto& f) {
             f.ChooseFile = [jpeg] { return jpeg; };
             drive::Click(f.BFile);
             drive::Click(f.BOK);
         },
         {}, true, Left::Jpeg, {}},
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
             EXPECT_FALSE(f.Image1->property("orvatPicturePlaceholder").toBool());
             drive::Click(f.BOK);
         },
         {}, true, Left::Unchanged, TFEditMedwHandtekening::kUnreadable},
        {"the file dialog cancelled",
         [](auto& f) {
             f.ChooseFile = [] { return QString(); };
             drive::Click(f.BFile);
             drive::Click(f.BOK);
         },
         {}, true, Left::Unchanged, {}},
    };
    const QByteArray seed = Picture("PNG", Qt::black);
    QImage seedImage;
    seedImage.loadFromData(seed);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CustomerExec("delete from medewerkersign");
        Seed(seed);
        ui::ScriptedMessages messages;
        if (!c.message.isEmpty()) messages.Expect(c.message, 0);
        EXPECT_EQ(RunDialog(c.act, c.pad), c.accepted);
        EXPECT_EQ(messages.Pending(), 0);
        EXPECT_EQ(Count("medewerkersign", "Medw_Id = 7"), 1);
        const QByteArray stored = Stored();
        QImage image;
        switch (c.left) {
            case Left::Empty: EXPECT_TRUE(stored.isEmpty()); break;
            case Left::Unchanged:
                ASSERT_TRUE(image.loadFromData(stored));
                EXPECT_EQ(image.convertToFormat(QImage::Format_RGB32), seedImage.convertToFormat(QImage::Format_RGB32));
                break;
            case Left::Jpeg:
                ASSERT_TRUE(image.loadFromData(stored));
                EXPECT_EQ(static_cast<unsigned char>(stored[0]), 0xFF);
                EXPECT_EQ(image.size(), QSize(300, 100));
                break;
        }
        delete FEditMedwHandtekening;
        FEditMedwHandtekening = nullptr;
    }
}

// A refused write: the user is told, the stored signature stays as it was.
TEST_F(MedwHandtekeningTest, ARefusedWriteIsToldAndKeepsTheStoredSignature) {
    const QByteArray seed = Picture("PNG", Qt::black);
    Seed(seed);
    CustomerExec("CREATE TRIGGER medewerkersign_refuses BEFORE UPDATE ON medewerkersign FOR EACH ROW "
                 "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'");
    ui::ScriptedMessages messages;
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
    EXPECT_FALSE(accepted);
    EXPECT_EQ(messages.Pending(), 0);
    EXPECT_EQ(Stored(), seed);
}

}  // namespace
