// Tests of the start page's client cards: the recent clients, the name search, the reuse of
// cards and the gender pictures.
#include "clients/lists/fr_clienten.h"
#include "clients/lists/tests/lists_fixture.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace {

using namespace liststest;

// Runs the start page's client cards with stored recent clients and typed searches, and compares
// the names and their order. Recent writes the rows before Start loads them. The block then goes
// between two states, the recent clients and the search results, and uses the same cards for both.
// One test looks at the pictures on a single card without a login or a block.
class ClientCardsTest : public ListsTest {
protected:
    QStringList Names() const {
        QStringList n;
        for (TFrClientCard* c : block.Cards()) n << c->Naam();
        return n;
    }
    // The user's recent clients, the first one newest.
    void Recent(int medw, const QList<int>& clients) {
        QString sql;
        // Each client is stored one minute older than the one before, so the order of the list
        // passed in is the order expected on the cards.
        int age = 0;
        for (int c : clients)
            sql += QString("insert into lastclient (Medw_Id, Client_Id, Product, Datum) values (%1, %2, 0, now() - "
                           "interval %3 minute);")
                       .arg(medw)
                       .arg(c)
                       .arg(age++);
        CustomerExec(sql);
    }
    TFrClienten block;
};

TEST_F(ClientCardsTest, RecentClientsSearchAndClearReuseAndFreeCards) {
    // 211 is archived: still among the recent clients, never found by a search.
    Recent(Eva, {211, 210, 209, 207, 205, 204, 203, 201});
    // Another user's recent client, which must not turn up among Eva's.
    Recent(Anna, {202});
    Login(Eva);
    QList<int> opened;
    block.Init([&](int id) { opened << id; });
    block.Start();
    EXPECT_EQ(block.Heading(), "Recente cliënten");
    EXPECT_EQ(Names(), QStringList({"Kok, Kees", "Jansen, van, Jan", "Ivens, Iris", "Gerrits, Gea", "Evers, Eva",
                                    "Dekker, Dina", "Claes, Cor", "Aalders, Anna"}));
    EXPECT_EQ(block.Cards().at(1)->LDiensten->text(), "|OZL| |OMD| ");
    // A QPointer turns null when its card is destroyed, so it can be tested safely afterwards
    // where a plain pointer could not.
    QList<QPointer<TFrClientCard>> before;
    for (TFrClientCard* c : block.Cards()) before << c;

    block.ESearch->setText("ns");
    block.Search();
    EXPECT_EQ(block.Heading(), "Zoekresultaten");
    EXPECT_EQ(Names(), QStringList({"Fransen, Frits", "Ivens, Iris", "Jansen, van, Jan"}));
    EXPECT_EQ(block.Cards().first(), before.first().data()) << "the first cards are reused";
    QApplication::processEvents();
    // Deferred deletions are not carried out by processEvents here, so they are sent explicitly.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Three hits keep cards 0 to 2, so 3 to 7 go; two of those are sampled.
    EXPECT_TRUE(before.at(5).isNull() && before.at(7).isNull()) << "the cards beyond the hits are freed";

    block.ESearch->setText("Kees");
    block.Search();
    EXPECT_TRUE(block.Cards().isEmpty()) << "an archived client is not searched";

    block.ClearSearch();
    EXPECT_TRUE(block.ESearch->text().isEmpty());
    EXPECT_EQ(block.Cards().size(), 8);
    EXPECT_EQ(block.Heading(), "Recente cliënten");

    block.ChooseCard(2);
    EXPECT_EQ(opened, QList<int>({209}));
    // A search text is a literal: its wildcard matches nothing.
    block.ESearch->setText("%");
    block.Search();
    EXPECT_TRUE(block.Cards().isEmpty());
    block.Stop();
}

TEST_F(ClientCardsTest, ASearchShowsAtMost16BySurnameInTheChosenRegion) {
    QString sql;
    // The surnames run backwards against the Idents: 300 is ZoekT and 319 is ZoekA. Sixteen cards
    // from ZoekA to ZoekP therefore prove that sorting comes before the cut; by Ident the first
    // would be ZoekT.
    for (int i = 0; i < 20; ++i)
        sql += QString("insert into clienten (Ident, AchterNaam, Roepnaam, Regio_Id) values (%1, 'Zoek%2', 'Z', 1);")
                   .arg(300 + i)
                   .arg(QChar('A' + 19 - i));
    CustomerExec(sql + "insert into clienten (Ident, AchterNaam, Regio_Id) values (330, 'ZoekZ', 3);");
    Login(Eva);
    block.Init([](int) {});
    block.Start();
    block.ESearch->setText("Zoek");
    block.Search();
    ASSERT_EQ(block.Cards().size(), 16);
    EXPECT_EQ(block.Cards().first()->Naam(), "ZoekA, Z");
    EXPECT_EQ(block.Cards().at(1)->Naam(), "ZoekB, Z");
    EXPECT_EQ(block.Cards().last()->Naam(), "ZoekP, Z");
    // A region chosen in the box: the recent clients of that region (the search text ignored).
    Recent(Eva, {203, 201});
    block.RegioChanged(2);  // Zuid
    EXPECT_EQ(block.Heading(), "Recente cliënten");
    // 201 was visited too but lives in Noord, so only 203 is left.
    EXPECT_EQ(Names(), QStringList({"Claes, Cor"}));
}

// Spaces around the letter are ignored, but lower case is not accepted, and any other value gives
// no picture.
TEST_F(ClientCardsTest, GenderPictureOnlyForExactlyMOrV) {
    TFrClientCard card;
    const std::pair<const char*, const char*> cases[] = {
        {"M", "M"}, {"V", "V"}, {" V ", "V"}, {"X", ""}, {"", ""}, {"m", ""}, {"v", ""}};
    for (const auto& [mv, picture] : cases) {
        card.FillMess(1, "n", QString::fromUtf8(mv), "wp", "");
        EXPECT_EQ(card.Picture(), QString::fromUtf8(picture)) << mv;
    }
}

}  // namespace
