// The whole program's start on an installation that knows its account: the login shows while the
// database connections are made, a password typed then is checked once they are up, and a link
// that fails meanwhile is told in Dutch and ends the program with nothing written. The database
// is reached through a link the test holds until the login has been typed in.
#include "app/tests/whole_program_fixture.h"
#include "core/data/data_module_connect.h"
#include "core/data/user_login.h"
#include "startup/prepare.h"
#include "startup/program.h"

#include "tests/support/loopback_ports.h"

#include <poll.h>

namespace {

using namespace wholeprogram;
using programtest::ProgramDriver;

// A TCP link on a loopback port to the database server that holds every connection until it is
// let through or dropped.
class HeldLink {
public:
    explicit HeldLink(int upstreamPort) : upstream_(upstreamPort) {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 && ::listen(listener_, 8) == 0 &&
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
            port_ = ntohs(addr.sin_port);
        thread_ = std::thread([this] { Run(); });
    }
    ~HeldLink() {
        stop_ = true;
        thread_.join();
        for (std::thread& t : pumps_) t.join();
        ::close(listener_);
    }
    int Port() const { return port_; }
    void Release() { state_ = kPass; }
    void Drop() { state_ = kDrop; }
    int Accepted() const { return accepted_; }

private:
    enum { kHold, kPass, kDrop };

    void Run() {
        std::vector<int> held;
        while (!stop_) {
            pollfd p{listener_, POLLIN, 0};
            if (::poll(&p, 1, 10) > 0) {
                const int fd = ::accept(listener_, nullptr, nullptr);
                if (fd >= 0) {
                    held.push_back(fd);
                    ++accepted_;
                }
            }
            if (state_ == kHold) continue;
            for (const int fd : held) {
                if (state_ == kDrop) ::close(fd);
                else pumps_.emplace_back([this, fd] { Pump(fd); });
            }
            held.clear();
        }
        for (const int fd : held) ::close(fd);
    }

    void Pump(int client) {
        const int server = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(static_cast<uint16_t>(upstream_));
        if (::connect(server, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
            pollfd p[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
            char buffer[16384];
            bool open = true;
            while (open && !stop_) {
                if (::poll(p, 2, 20) <= 0) continue;
                for (int i = 0; i < 2 && open; ++i) {
                    if (!(p[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
                    const ssize_t n = ::read(p[i].fd, buffer, sizeof buffer);
                    open = n > 0 && ::write(p[1 - i].fd, buffer, size_t(n)) == n;
                }
            }
        }
        ::close(server);
        ::close(client);
    }

    int upstream_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<int> state_{kHold};
    std::atomic<int> accepted_{0};
    std::atomic<bool> stop_{false};
    std::thread thread_;
    std::vector<std::thread> pumps_;  // only the link's own thread adds to it
};

class WholeProgramStartTest : public WholeProgramTest {
protected:
    // The installation reaches the database through the held link and knows its account, as
    // after its first start; the login's name and password are typed while the link holds the
    // connection, and then the link lets it through (pass) or drops it.
    void TypeWhileConnecting(ProgramDriver& d, bool pass) {
        HoldTheLink();
        if (HasFatalFailure()) return;
        UseTemporaryPassword();
        d.Step("the login shows while the connection is made",
               // The link's accept comes from the connecting thread, which may be later than the
               // window under load: wait for both rather than look at it once.
               [this] {
                   return FUser && userlogin::ShownWhileConnecting() && FUser->isVisible() &&
                          link_->Accepted() > 0;
               },
               [this, &d, pass] {
                   connecting_ = dataconnect::Pending() && !FMain->IsStarted() && link_->Accepted() > 0;
                   ProgramDriver::Type(*FUser, "EUser", "JanV");
                   ProgramDriver::Type(*FUser, "EPW", kTemporary);
                   ProgramDriver::Click(*FUser, "BOK");
                   if (!userlogin::AcceptWaiting()) d.Fail("the accept while connecting was not kept");
                   if (pass) link_->Release();
                   else link_->Drop();
               });
    }

    // The installation reaches the database through a held link and knows its account.
    void HoldTheLink() {
        link_ = std::make_unique<HeldLink>(testsupport::TestEnv::Get().DbPort());
        QFile ini(install->File("orvat.ini"));
        ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
        QString text = QString::fromUtf8(ini.readAll());
        ini.close();
        const QString port = QStringLiteral("Port=%1\n").arg(testsupport::TestEnv::Get().DbPort());
        ASSERT_TRUE(text.contains(port));
        text.replace(port, QStringLiteral("Port=%1\n").arg(link_->Port()));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write(text.toUtf8());
        ini.close();
        QFile account(install->File("certificates/account.dat"));
        ASSERT_TRUE(account.open(QIODevice::WriteOnly | QIODevice::Truncate));
        account.write("acme\n\n");
        account.close();
    }

    std::unique_ptr<HeldLink> link_;
    bool connecting_ = false;  // the login was on screen with the connection held
};

TEST_F(WholeProgramStartTest, APasswordTypedWhileConnectingIsCheckedOnceTheConnectionIsUp) {
    ProgramDriver d;
    TypeWhileConnecting(d, true);
    ASSERT_FALSE(HasFatalFailure());
    // The temporary password was checked: its change and the two-factor code follow.
    ChangeTheTemporaryPassword(d);
    d.Step("the main window started", [] { return FMain && FMain->IsStarted(); }, [&d] {
        if (FUser->Ident() != 5) d.Fail("logged in as another employee");
        if (Count("sessies", "StopStatus=0 and User_Id=5") != 1) d.Fail("no open session");
        ProgramDriver::Click(*FMain, "BStop");
    });
    RunScript(d);
    EXPECT_TRUE(connecting_);
}

TEST_F(WholeProgramStartTest, ALinkThatFailsWhileTheLoginShowsIsToldAndEndsWithNothingWritten) {
    ProgramDriver d;
    TypeWhileConnecting(d, false);
    ASSERT_FALSE(HasFatalFailure());
    d.OnMessage("Er is een fout opgetreden bij de internet-verbinding met de database-server");
    RunScript(d);
    EXPECT_TRUE(connecting_);
    EXPECT_EQ(Count("sessies"), 0);
    QFile account(install->File("certificates/account.dat"));
    ASSERT_TRUE(account.open(QIODevice::ReadOnly));
    EXPECT_EQ(account.readAll(), QByteArray("acme\n\n"));
}

// The link is begun before the load phase, so a server that drops it may do so before the login
// shows: the failure is told once, when the login is on screen, and the program ends with
// nothing written and no second login asked for.
TEST_F(WholeProgramStartTest, ALinkDroppedBeforeTheLoginShowsIsToldOnceAndEndsWithNothingWritten) {
    ProgramDriver d;
    HoldTheLink();
    ASSERT_FALSE(HasFatalFailure());
    link_->Drop();
    d.OnMessage("Er is een fout opgetreden bij de internet-verbinding met de database-server");
    RunScript(d);
    EXPECT_GT(link_->Accepted(), 0);
    EXPECT_EQ(Count("sessies"), 0);
    QFile account(install->File("certificates/account.dat"));
    ASSERT_TRUE(account.open(QIODevice::ReadOnly));
    EXPECT_EQ(account.readAll(), QByteArray("acme\n\n"));
}

// The link begun at the start of main, before the application object, is the one the start-up
// takes: no second link is begun, and the password typed while it is held is checked on it.
TEST_F(WholeProgramStartTest, ALinkBegunAtTheStartOfMainIsTheOneTheLoginIsCheckedOn) {
    ProgramDriver d;
    TypeWhileConnecting(d, true);
    ASSERT_FALSE(HasFatalFailure());
    char program[] = "orvat";
    char* argv[] = {program, nullptr};
    ASSERT_TRUE(startup::BeginLinkAtStart(1, argv));
    EXPECT_TRUE(dataconnect::Pending());
    ChangeTheTemporaryPassword(d);
    d.Step("the main window started", [] { return FMain && FMain->IsStarted(); },
           [&d] { ProgramDriver::Click(*FMain, "BStop"); });
    RunScript(d);
    EXPECT_TRUE(connecting_);
    EXPECT_EQ(Count("sessies", "User_Id=5"), 1);
}

// An update the updater left half done may have half replaced the certificates: nothing is
// begun at the start of main, and the start finishes or undoes it before its link reads them.
// A command line that only asks for the help begins nothing either.
TEST_F(WholeProgramStartTest, AnInterruptedUpdateKeepsTheLinkForAfterTheHousekeeping) {
    ProgramDriver d;
    TypeWhileConnecting(d, true);
    ASSERT_FALSE(HasFatalFailure());
    char program[] = "orvat", help[] = "--help";
    char* asksHelp[] = {program, help, nullptr};
    EXPECT_FALSE(startup::BeginLinkAtStart(2, asksHelp));
    EXPECT_FALSE(dataconnect::Pending());
    // A journal that cannot be read is removed without touching a file.
    const QString journal = install->File("update/") + TFPrepare::ReplaceJournalName();
    ASSERT_TRUE(QDir().mkpath(install->File("update")));
    QFile file(journal);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("half\n");
    file.close();
    char* argv[] = {program, nullptr};
    EXPECT_FALSE(startup::BeginLinkAtStart(1, argv));
    EXPECT_FALSE(dataconnect::Pending());
    EXPECT_EQ(FData, nullptr);
    EXPECT_EQ(link_->Accepted(), 0);
    ChangeTheTemporaryPassword(d);
    d.Step("the main window started", [] { return FMain && FMain->IsStarted(); },
           [&d] { ProgramDriver::Click(*FMain, "BStop"); });
    RunScript(d);
    EXPECT_TRUE(connecting_);
    EXPECT_FALSE(QFileInfo::exists(journal));
}

}  // namespace
