// Tests of the SFTP client against the loopback sshd, and of its path and key-name rules.
#include "platform/net/sftp.h"
#include "tests/support/test_env.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace {

using net::RemotePathUnder;
using net::SftpClient;
using net::SftpEntry;
using net::SftpError;
using Kind = net::SftpError::Kind;

// Well-formed key lines that are not the test server's, one for each of two key types. Each ends
// in a newline and can serve as the whole content of a key file.
const char kOtherEd25519[] = "ssh-ed25519 AAAAC3NzaC1lZDI1NTE5AAAAIB5jIu4NcfLVTNaVyk1E7FmswRat/UR66xGNd56aHuHy\n";
const char kOtherRsa[] =
    "ssh-rsa AAAAB3NzaC1yc2EAAAADAQABAAABAQCx8y5OUbRrgpi3QKnkAY1Y9CBguteaEtByw7qFzchkyD1ODzqGGV9CC8C5Iho7"
    "AzpECNGgns8ttG2U1zG8FAZagymeicWbw8+e91XtvsI965cUf4CkLJv3kXhOIov1ikrAqVpRXWsS+YZ5jFVAqk9gx/h3OKvHSTE3"
    "4L6PLfrznPNa5N1HQg6vZRjmYFmKpvDxHadKU4kboq+2yi1vS2DICZ2cxNkIxbRiUwk9X6St9mutjoOVdnH7RbXuoTzFtVF5Y5UC"
    "eOfBfqnE+/n36LR8uQUQDwovdXcFZ+LhYJNvqrDOdSZ7fr5ie5wQtl0fdtCk5nkqU2emcFy9/tmFBMxJ\n";

QString Env(const char* key) { return testsupport::TestEnv::Get().Value(key); }

// Returns empty bytes for a file that cannot be opened as well as for an empty one. Where that
// difference matters, a test checks the file's existence too.
QByteArray ReadAll(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

// Opening with WriteOnly empties an existing file first. A failed ASSERT leaves only this helper,
// not the calling test, but the failure is still recorded.
void WriteFile(const QString& path, const QByteArray& data) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(f.write(data), data.size());
}

// A fixed seed gives the same bytes on each run, so a failure can be repeated. The array may start
// uninitialised because the loop fills each position.
QByteArray RandomBytes(qint64 size, quint32 seed) {
    QRandomGenerator gen(seed);
    QByteArray data(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i) data[i] = static_cast<char>(gen.bounded(256));
    return data;
}

// "type base64" of an OpenSSH public-key line, without the comment.
QByteArray KeyFields(const QByteArray& line) {
    // simplified() trims the ends and reduces runs of white space to one space: "ssh-rsa  AAAA
    // me@host\n" becomes "ssh-rsa AAAA". A line with fewer than two fields gives an empty result.
    const QList<QByteArray> parts = line.simplified().split(' ');
    return parts.size() >= 2 ? parts[0] + ' ' + parts[1] : QByteArray();
}

// Turns the SftpError thrown by the action into its kind. Without an exception the test is marked
// as failed, so the Remote returned then cannot pass for a real answer. Exceptions of other types
// go through to the test framework.
Kind KindOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const SftpError& e) {
        return e.GetKind();
    }
    ADD_FAILURE() << "no SftpError thrown";
    return Kind::Remote;
}

// Hidden entries are included so that a left-over temporary file with a leading dot is seen too.
// The names are sorted, so tests can compare them with a fixed list.
QStringList LocalEntries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// A scratch folder on the server per test, so tests run in parallel; the test may look at it
// directly on disk under the account's root.
class SftpTest : public ::testing::Test {
protected:
    // Ends with a connected client_ and an existing, empty scratch folder. A fatal failure on the
    // way skips the test body, but TearDown still runs.
    void SetUp() override {
        ORVAT_REQUIRE_SERVICE("sftp");
        host_ = Env("ORVAT_SFTP_HOST");
        port_ = Env("ORVAT_SFTP_PORT").toInt();
        user_ = Env("ORVAT_SFTP_USER");
        password_ = Env("ORVAT_SFTP_PASSWORD");
        root_ = Env("ORVAT_SFTP_ROOT");
        ASSERT_TRUE(keys_.isValid() && local_.isValid());
        QString test = QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name());
        // With only letters, digits and underscores left, the test name is one plain path segment.
        test.replace(QRegularExpression("[^A-Za-z0-9]"), "_");
        // Gives for example t-MkDirs-4242-9f3a1c07: test name, process id and a random number in
        // hexadecimal. Process id and random number keep parallel runs, and remains of an earlier
        // run, apart.
        scratch_ = QString("t-%1-%2-%3").arg(test).arg(QCoreApplication::applicationPid())
                       .arg(QRandomGenerator::global()->generate(), 0, 16);
        ASSERT_NO_THROW(Connect(client_));
        ASSERT_NO_THROW(client_.MkDirs(scratch_));
    }
    void TearDown() override {
        client_.Disconnect();
        // The empty check matters: scratch_ is empty when SetUp stopped early, and the path would
        // then be the account's root itself, which would be removed with all its content. The
        // removal goes through the local disk and needs no session.
        if (!scratch_.isEmpty()) QDir(root_ + "/" + scratch_).removeRecursively();
    }

    // Without a folder the host key is kept in keys_, which starts empty for each test, so the
    // connection in SetUp is a first contact that stores the server's key.
    void Connect(SftpClient& c, const QString& folder = {}) {
        c.Connect(host_, port_, user_, password_, folder.isEmpty() ? keys_.path() : folder);
    }
    QString Remote(const QString& name) const { return scratch_ + "/" + name; }
    // Names the same file as Remote(), but as a path on the local disk, so a test can check the
    // server's side without relying on the client under test.
    QString OnDisk(const QString& name) const { return root_ + "/" + scratch_ + "/" + name; }
    QString Local(const QString& name) const { return local_.filePath(name); }
    // Keeps the order in which List returns the entries; comparisons with a fixed list depend on
    // it.
    QStringList RemoteNames(const QString& folder) {
        QStringList names;
        for (const SftpEntry& e : client_.List(folder)) names << e.name;
        return names;
    }

    QString host_, user_, password_, root_, scratch_;
    int port_ = 0;
    // Members are destroyed in reverse order, so client_ goes before the temporary folders, one of
    // which holds its host keys.
    QTemporaryDir keys_, local_;
    SftpClient client_;
};

TEST_F(SftpTest, UploadAndDownloadKeepEveryByte) {
    const QByteArray data = RandomBytes(100 * 1000 + 7, 1);  // not a multiple of the block size
    WriteFile(Local("in.bin"), data);
    client_.Upload(Local("in.bin"), Remote("doc.bin"));
    // Read from disk and not through Download, so that an error which upload and download have in
    // common cannot cancel itself out.
    EXPECT_EQ(ReadAll(OnDisk("doc.bin")), data);
    EXPECT_EQ(client_.Size(Remote("doc.bin")), data.size());

    client_.Download(Remote("doc.bin"), Local("out.bin"));
    EXPECT_EQ(ReadAll(Local("out.bin")), data);

    // An empty file has no block to transfer, yet the target must be created. ReadAll would give
    // the same result for a missing file, hence the separate check that the file exists.
    WriteFile(Local("empty"), {});
    client_.Upload(Local("empty"), Remote("empty"));
    client_.Download(Remote("empty"), Local("empty-back"));
    EXPECT_TRUE(QFileInfo(Local("empty-back")).isFile());
    EXPECT_EQ(QFileInfo(Local("empty-back")).size(), 0);
}

TEST_F(SftpTest, OverwriteReplacesTheWholeFileOnBothSides) {
    // The long version goes first: if the second transfer wrote over the old file without
    // shortening it, 49,995 bytes of L would follow the five of "short".
    WriteFile(Local("long"), QByteArray(50000, 'L'));
    WriteFile(Local("short"), "short");
    client_.Upload(Local("long"), Remote("f.txt"));
    client_.Upload(Local("short"), Remote("f.txt"));
    EXPECT_EQ(ReadAll(OnDisk("f.txt")), "short");
    EXPECT_EQ(RemoteNames(scratch_), QStringList{"f.txt"});  // no temporary left beside it

    WriteFile(Local("target"), QByteArray(50000, 'X'));
    client_.Download(Remote("f.txt"), Local("target"));
    EXPECT_EQ(ReadAll(Local("target")), "short");
    EXPECT_EQ(LocalEntries(local_.path()), (QStringList{"long", "short", "target"}));
}

// A transfer that stops half-way must leave the previous version, and nothing else.
TEST_F(SftpTest, CancelledTransferLeavesTheTargetAsItWas) {
    WriteFile(Local("big"), RandomBytes(1 << 20, 2));
    WriteFile(Local("old"), "old version");
    client_.Upload(Local("old"), Remote("doc"));
    // Returning false cancels the transfer. The call with done at 0 lets it start, and the next
    // call, with some bytes transferred, stops it. The file must therefore be large enough for a
    // report before the end, which 1 MiB is.
    const auto stopAfterFirstBlock = [](qint64 done, qint64) { return done == 0; };

    try {
        client_.Upload(Local("big"), Remote("doc"), stopAfterFirstBlock);
        FAIL() << "upload not cancelled";
    } catch (const SftpError& e) {
        EXPECT_EQ(e.GetKind(), Kind::Cancelled);
    }
    EXPECT_EQ(ReadAll(OnDisk("doc")), "old version");
    // The listing shows that the cancelled upload left no partial file beside the target.
    EXPECT_EQ(RemoteNames(scratch_), QStringList{"doc"});

    // Uploading without a callback runs to the end; it also shows that the session still works
    // after the cancelled upload.
    client_.Upload(Local("big"), Remote("big"));
    EXPECT_EQ(KindOf([&] { client_.Download(Remote("big"), Local("old"), stopAfterFirstBlock); }),
              Kind::Cancelled);
    EXPECT_EQ(ReadAll(Local("old")), "old version");
    EXPECT_EQ(LocalEntries(local_.path()), (QStringList{"big", "old"}));
    EXPECT_TRUE(client_.IsConnected());  // a cancel does not cost the session
}

TEST_F(SftpTest, FiveMegabytesReportProgressUpToTheTotal) {
    const qint64 size = 5 * 1024 * 1024;
    const QByteArray data = RandomBytes(size, 3);
    WriteFile(Local("big"), data);
    // The upload must come first, because the download in the second round fetches the file it
    // stored.
    for (const bool upload : {true, false}) {
        SCOPED_TRACE(upload ? "upload" : "download");
        QVector<QPair<qint64, qint64>> calls;
        const auto record = [&](qint64 done, qint64 total) {
            calls.append({done, total});
            return true;
        };
        if (upload) client_.Upload(Local("big"), Remote("big"), record);
        else client_.Download(Remote("big"), Local("back"), record);
        // More than ten calls rules out an implementation that reports only the start and the end.
        ASSERT_GT(calls.size(), 10);
        EXPECT_EQ(calls.first().first, 0);
        EXPECT_EQ(calls.last().first, size);
        for (int i = 0; i < calls.size(); ++i) {
            EXPECT_EQ(calls[i].second, size);
            if (i > 0) {
                // Strictly rising values mean that no position is reported twice, so the total
                // appears only in the last call.
                EXPECT_GT(calls[i].first, calls[i - 1].first) << "call " << i;
            }
        }
    }
    EXPECT_EQ(ReadAll(OnDisk("big")), data);
    EXPECT_EQ(ReadAll(Local("back")), data);
}

TEST_F(SftpTest, RemoveRenameAndMissingFiles) {
    WriteFile(Local("a"), "A");
    WriteFile(Local("b"), "B");
    client_.Upload(Local("a"), Remote("a"));
    client_.Upload(Local("b"), Remote("b"));

    client_.Rename(Remote("a"), Remote("c"));
    EXPECT_FALSE(QFileInfo::exists(OnDisk("a")));
    EXPECT_EQ(ReadAll(OnDisk("c")), "A");
    client_.Rename(Remote("c"), Remote("b"));  // replaces b
    EXPECT_EQ(ReadAll(OnDisk("b")), "A");
    // The target b exists and only the source is missing, so the next check can show that b was
    // not removed in preparation for the rename.
    EXPECT_EQ(KindOf([&] { client_.Rename(Remote("gone"), Remote("b")); }), Kind::NotFound);
    EXPECT_EQ(ReadAll(OnDisk("b")), "A");  // a failed rename does not touch the target

    client_.Remove(Remote("b"));
    EXPECT_FALSE(QFileInfo::exists(OnDisk("b")));
    EXPECT_FALSE(client_.Exists(Remote("b")));
    EXPECT_EQ(KindOf([&] { client_.Remove(Remote("b")); }), Kind::NotFound);
    EXPECT_EQ(KindOf([&] { client_.Size(Remote("b")); }), Kind::NotFound);

    EXPECT_EQ(KindOf([&] { client_.Download(Remote("b"), Local("never")); }), Kind::NotFound);
    // A failed download must not leave an empty local file that looks like a result.
    EXPECT_FALSE(QFileInfo::exists(Local("never")));
    EXPECT_EQ(KindOf([&] { client_.Upload(Local("a"), Remote("no-such-folder/a")); }), Kind::NotFound);
    // A missing source on this side is reported as Local, to keep it apart from NotFound, which
    // concerns the server. The remote target must not have been created by then.
    EXPECT_EQ(KindOf([&] { client_.Upload(Local("missing"), Remote("x")); }), Kind::Local);
    EXPECT_FALSE(client_.Exists(Remote("x")));
    EXPECT_EQ(KindOf([&] { client_.Download(scratch_, Local("dir")); }), Kind::Remote);  // a folder
    EXPECT_FALSE(QFileInfo::exists(Local("dir")));
    EXPECT_TRUE(client_.IsConnected());
}

// A refused write names the server's reason in Dutch: a folder the account may not write in is
// not a folder that does not exist. The test's folders are not the account's, so it is refused.
TEST_F(SftpTest, ARefusedWriteSaysWhyInDutch) {
    WriteFile(Local("a"), "A");
    ASSERT_TRUE(QDir().mkpath(OnDisk("closed/sub")));
    WriteFile(OnDisk("closed/there"), "old");
    // The file itself is readable and writable for other accounts, so a refusal to replace it
    // comes from the folder's permissions and not from the file's.
    ASSERT_TRUE(QFile::setPermissions(OnDisk("closed/there"), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                                  QFileDevice::ReadOther | QFileDevice::WriteOther));
    // This is mode 0555: names in the folder can be listed and reached, but none can be added or
    // removed. It takes the write permission from the owner as well.
    const auto readOnly = QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                          QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
    ASSERT_TRUE(QFile::setPermissions(OnDisk("closed"), readOnly));
    const QString closed = "er mag niet worden geschreven in de map " + Remote("closed");
    // Each case gives an action, the expected kind and a piece of text that the message must
    // contain. The last case is the contrast: a folder that is really missing must be called
    // missing.
    const struct {
        const char* what;
        std::function<void()> action;
        Kind kind;
        QString says;
    } cases[] = {
        {"new file", [&] { client_.Upload(Local("a"), Remote("closed/a")); }, Kind::PermissionDenied, closed},
        {"replacing a writable file", [&] { client_.Upload(Local("a"), Remote("closed/there")); },
         Kind::PermissionDenied, closed},
        {"new folder", [&] { client_.MkDirs(Remote("closed/new/deeper")); }, Kind::PermissionDenied, "geen toegang"},
        {"removing", [&] { client_.Remove(Remote("closed/there")); }, Kind::PermissionDenied, "geen toegang"},
        {"no such folder", [&] { client_.Upload(Local("a"), Remote("nowhere/a")); }, Kind::NotFound,
         "de map " + Remote("nowhere") + " bestaat niet"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            c.action();
            ADD_FAILURE() << "not refused";
        } catch (const SftpError& e) {
            EXPECT_EQ(e.GetKind(), c.kind);
            const QString text = e.Message();
            EXPECT_TRUE(text.contains(c.says)) << text.toStdString();
            EXPECT_TRUE(text.contains(host_)) << text.toStdString();
            if (c.kind == Kind::PermissionDenied) EXPECT_FALSE(text.contains("bestaat niet")) << text.toStdString();
        }
    }
    // After the refused upload and removal the file still has its old content, and the listing
    // shows that no new or temporary name was added.
    EXPECT_EQ(ReadAll(OnDisk("closed/there")), "old");
    EXPECT_EQ(LocalEntries(OnDisk("closed")), QStringList({"sub", "there"}));
    EXPECT_TRUE(client_.IsConnected());
    // Gives the owner write permission again; without it TearDown could not remove the folder's
    // content, unless it ran as root.
    QFile::setPermissions(OnDisk("closed"), readOnly | QFileDevice::WriteOwner);
}

// A full disk on the server: a small file system under the account's folder, where mounting is
// allowed. The upload is refused as not stored, and leaves nothing behind.
TEST_F(SftpTest, AFullServerDiskIsToldAndLeavesNothing) {
    const QString full = OnDisk("full");
    ASSERT_TRUE(QDir().mkpath(full));
    // The file system holds 16 KiB and the upload is 256 KiB, so it cannot fit. Mode 1777 lets the
    // server's account create files there, which keeps a permission error from hiding the full
    // disk.
    if (::mount("tmpfs", QFile::encodeName(full).constData(), "tmpfs", 0, "size=16k,mode=1777") != 0)
        ORVAT_MISSING() << "no file system may be mounted here (the tests run as root): " << strerror(errno);
    WriteFile(Local("big"), RandomBytes(256 * 1024, 7));
    // Starts with a kind other than the expected one, so an upload that throws nothing fails the
    // check below.
    Kind kind = Kind::Local;
    QString text;
    try {
        client_.Upload(Local("big"), Remote("full/big"));
    } catch (const SftpError& e) {
        kind = e.GetKind();
        text = e.Message();
    }
    // Must be read before the unmount: afterwards the path shows the empty folder underneath, and
    // a left-over file would go unnoticed.
    const QStringList left = LocalEntries(full);
    ::umount(QFile::encodeName(full).constData());
    EXPECT_EQ(kind, Kind::Remote);
    EXPECT_TRUE(text.contains("mogelijk is de schijf vol") || text.contains("is vol")) << text.toStdString();
    EXPECT_TRUE(text.contains(Remote("full/big"))) << text.toStdString();
    EXPECT_FALSE(text.contains("bestaat niet")) << text.toStdString();
    EXPECT_TRUE(left.isEmpty()) << left.join(", ").toStdString();
    EXPECT_TRUE(client_.IsConnected());
}

TEST_F(SftpTest, ListGivesNamesSizesTimesAndFolders) {
    WriteFile(OnDisk("b.txt"), "abc");
    // A time in whole seconds, because that is the precision in which SFTP attributes commonly
    // carry it; a fraction could make the comparison fail.
    const QDateTime when(QDate(2021, 3, 4), QTime(5, 6, 7), Qt::UTC);
    {
        // setFileTime needs an open file, and ReadWrite opens it without emptying it. The inner
        // scope closes the file before the listing is made.
        QFile f(OnDisk("b.txt"));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
    }
    client_.MkDirs(Remote("a-folder"));
    WriteFile(OnDisk(".hidden"), "");

    const QVector<SftpEntry> entries = client_.List(scratch_);
    // Three entries means that "." and ".." are left out while a hidden file is kept. The file
    // .hidden was created last but comes first, so the order is by name and not by creation.
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries[0].name, ".hidden");
    EXPECT_EQ(entries[1].name, "a-folder");
    EXPECT_TRUE(entries[1].isDir);
    EXPECT_EQ(entries[2].name, "b.txt");
    EXPECT_FALSE(entries[2].isDir);
    EXPECT_EQ(entries[2].size, 3);
    EXPECT_EQ(entries[2].mtime, when);
    EXPECT_TRUE(client_.List(Remote("a-folder")).isEmpty());

    const std::optional<SftpEntry> st = client_.Stat(Remote("b.txt"));
    ASSERT_TRUE(st.has_value());
    EXPECT_EQ(st->name, "b.txt");
    EXPECT_EQ(st->mtime, when);
    // Stat answers a missing path with an empty optional, whereas List throws NotFound for it.
    EXPECT_FALSE(client_.Stat(Remote("nope")).has_value());
    EXPECT_EQ(KindOf([&] { client_.List(Remote("nope")); }), Kind::NotFound);

    EXPECT_TRUE(client_.CanRead(Remote("b.txt")));
    EXPECT_FALSE(client_.CanRead(Remote("nope")));
    // A folder exists but has no content to read as a file, so the answer is false, just as for a
    // missing path.
    EXPECT_FALSE(client_.CanRead(Remote("a-folder")));
}

TEST_F(SftpTest, MkDirsCreatesParentsAndAcceptsExistingFolders) {
    client_.MkDirs(Remote("x/y/z"));
    EXPECT_TRUE(QFileInfo(OnDisk("x/y/z")).isDir());
    EXPECT_NO_THROW(client_.MkDirs(Remote("x/y/z")));
    // Here x/y already exists, only w is new, and the path ends in a slash; none of this may lead
    // to an error.
    EXPECT_NO_THROW(client_.MkDirs(Remote("x/y/w/")));
    EXPECT_TRUE(QFileInfo(OnDisk("x/y/w")).isDir());

    WriteFile(OnDisk("file"), "f");
    // A parent that exists as a file cannot hold a folder. This is reported as Remote, not as
    // NotFound, since the path up to there does exist.
    EXPECT_EQ(KindOf([&] { client_.MkDirs(Remote("file/sub")); }), Kind::Remote);

    client_.RemoveDir(Remote("x/y/z"));
    EXPECT_FALSE(QFileInfo::exists(OnDisk("x/y/z")));
    // The folder x still holds y, so the removal must fail and leave the tree below it alone.
    EXPECT_EQ(KindOf([&] { client_.RemoveDir(Remote("x")); }), Kind::Remote);  // not empty
    EXPECT_TRUE(QFileInfo(OnDisk("x/y/w")).isDir());
}

TEST_F(SftpTest, UnicodeNamesTravelUnchanged) {
    const QString folder = QString::fromUtf8("Dossier é ü");
    // Mixes spaces, an accent, an en dash and characters from outside Latin script, so a
    // conversion to a narrower character set anywhere on the way would change the name.
    const QString name = QString::fromUtf8("Verslag café – 日本語 ß.docx");
    WriteFile(Local("in"), "inhoud");
    client_.MkDirs(Remote(folder));
    client_.Upload(Local("in"), Remote(folder + "/" + name));
    EXPECT_EQ(ReadAll(OnDisk(folder + "/" + name)), "inhoud");
    EXPECT_EQ(RemoteNames(Remote(folder)), QStringList{name});
    client_.Download(Remote(folder + "/" + name), Local(name));
    EXPECT_EQ(ReadAll(Local(name)), "inhoud");
}

TEST_F(SftpTest, NulInAPathIsRefusedBeforeSending) {
    WriteFile(Local("in"), "x");
    // A C string ends at its first NUL, so a library given this path would act on the shorter name
    // ending in "a". The refusal keeps the path that was asked for and the path that is used the
    // same.
    const QString bad = Remote("a") + QChar(0) + "/../../etc";
    EXPECT_EQ(KindOf([&] { client_.Upload(Local("in"), bad); }), Kind::Path);
    EXPECT_EQ(KindOf([&] { client_.Remove(bad); }), Kind::Path);
    // An upload under the shortened name would show up here as "a".
    EXPECT_EQ(RemoteNames(scratch_), QStringList{});
}

TEST_F(SftpTest, OperationsNeedASession) {
    SftpClient idle;
    EXPECT_FALSE(idle.IsConnected());
    EXPECT_EQ(KindOf([&] { idle.Exists("x"); }), Kind::NotConnected);
    // The local file does not exist either, yet the answer is NotConnected and not Local: the
    // session is checked before the source file.
    EXPECT_EQ(KindOf([&] { idle.Upload(Local("x"), "x"); }), Kind::NotConnected);
    client_.Disconnect();
    EXPECT_FALSE(client_.IsConnected());
    EXPECT_EQ(KindOf([&] { client_.List(scratch_); }), Kind::NotConnected);
    Connect(client_);  // reconnect on the same object
    Connect(client_);  // and again while connected
    EXPECT_TRUE(client_.IsConnected());
    EXPECT_TRUE(client_.List(scratch_).isEmpty());
}

// Gives a port on which nobody listens. Binding with port 0 lets the system pick a free one,
// getsockname tells which, and the close gives it up again. The port is not held afterwards, so it
// should be asked for shortly before use.
int ClosedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    // The port is stored in network byte order and is converted back to the machine's own order.
    return ntohs(addr.sin_port);
}

TEST_F(SftpTest, LoginFailuresAreTypedAndNeverShowThePassword) {
    // The wrong password contains the right one, so a message that shows either of them is caught
    // by the check for the real password too.
    const QString wrong = "wrong-" + password_;
    struct Case {
        const char* label;
        QString host;
        int port;
        QString password;
        Kind kind;
    };
    // 70000 lies above 65535, the highest port number. Cut to 16 bits it would become 4464,
    // another port altogether, so it must be refused and not shortened.
    const Case cases[] = {
        {"wrong password", host_, port_, wrong, Kind::Auth},
        {"nobody listening", host_, ClosedPort(), wrong, Kind::Connect},
        {"no host", "", port_, wrong, Kind::Connect},
        {"bad port", host_, 70000, wrong, Kind::Connect},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        SftpClient other;
        try {
            other.Connect(c.host, c.port, user_, c.password, keys_.path());
            ADD_FAILURE() << "connected";
        } catch (const SftpError& e) {
            EXPECT_EQ(e.GetKind(), c.kind) << e.what();
            EXPECT_FALSE(e.Message().contains(c.password));
            EXPECT_FALSE(e.Message().contains(password_));
        }
        EXPECT_FALSE(other.IsConnected());
    }
}

// Host keys: each case uses a key folder of its own.
class SftpHostKeyTest : public SftpTest {
protected:
    // The name comes from the client's own rule, which OneFilePerHostAndPort checks separately.
    QString KeyFile() const { return store_.filePath(SftpClient::HostKeyFileName(host_, port_)); }
    // The inherited SetUp has already connected with keys_, so this folder stays empty until a
    // test connects with it or writes a key file.
    QTemporaryDir store_;
};

TEST_F(SftpHostKeyTest, FirstContactStoresTheServerKey) {
    ASSERT_FALSE(QFileInfo::exists(KeyFile()));
    SftpClient c;
    Connect(c, store_.path());
    EXPECT_TRUE(c.IsConnected());
    ASSERT_TRUE(QFileInfo(KeyFile()).isFile());
    // A port suffix is written only for ports other than 22, so this check needs a test server on
    // another port.
    EXPECT_TRUE(KeyFile().endsWith("_" + QString::number(port_) + ".key"));
    const QByteArray stored = ReadAll(KeyFile());
    // Only type and key data are compared, because the comment in the server's .pub file need not
    // be in the stored line.
    EXPECT_EQ(KeyFields(stored), KeyFields(ReadAll(Env("ORVAT_SFTP_HOST_KEY"))));

    c.Disconnect();
    Connect(c, store_.path());  // the stored key is accepted and left alone
    EXPECT_TRUE(c.IsConnected());
    EXPECT_EQ(ReadAll(KeyFile()), stored);

    // A key file copied from the server's .pub (with its comment) is accepted as well.
    WriteFile(KeyFile(), ReadAll(Env("ORVAT_SFTP_HOST_KEY")));
    EXPECT_NO_THROW(Connect(c, store_.path()));
}

// The key check comes before the login: with a wrong password the answer is still the key.
TEST_F(SftpHostKeyTest, ChangedKeyIsRefusedBeforeTheLogin) {
    // Both rounds write the same key file, so the second starts by replacing the content of the
    // first.
    for (const char* other : {kOtherEd25519, kOtherRsa}) {
        SCOPED_TRACE(other);
        WriteFile(KeyFile(), other);
        SftpClient c;
        try {
            c.Connect(host_, port_, user_, "wrong-" + password_, store_.path());
            ADD_FAILURE() << "connected with a changed key";
        } catch (const SftpError& e) {
            EXPECT_EQ(e.GetKind(), Kind::HostKeyChanged) << e.what();
            EXPECT_TRUE(e.Message().contains("komt niet overeen met de opgeslagen sleutel")) << e.what();
            EXPECT_TRUE(e.Message().contains(host_));
        }
        EXPECT_FALSE(c.IsConnected());
        EXPECT_EQ(ReadAll(KeyFile()), QByteArray(other));  // the stored key stays as it is
    }
}

TEST_F(SftpHostKeyTest, UnreadableKeyStoreIsNeverTrusted) {
    // The cases below take the second field of this line, so the environment must name a readable
    // public key.
    const QByteArray serverKey = KeyFields(ReadAll(Env("ORVAT_SFTP_HOST_KEY")));
    struct Case {
        const char* label;
        QByteArray content;
    };
    // Some cases contain the server's real key and must still fail: a second key or a long tail of
    // spaces makes the file unacceptable as a whole. The type mismatch case relies on the server's
    // key not being an RSA key.
    const Case cases[] = {
        {"empty file", ""},
        {"text", "this is not a key\n"},
        {"unknown type", "ssh-foo " + serverKey.split(' ')[1] + "\n"},
        {"type does not match data", "ssh-rsa " + serverKey.split(' ')[1] + "\n"},
        {"truncated", serverKey.left(serverKey.size() - 10) + "\n"},
        {"two keys", serverKey + "\n" + QByteArray(kOtherEd25519)},
        {"huge", serverKey + "\n" + QByteArray(100000, ' ')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        WriteFile(KeyFile(), c.content);
        SftpClient client;
        EXPECT_EQ(KindOf([&] { Connect(client, store_.path()); }), Kind::HostKeyStore);
        EXPECT_FALSE(client.IsConnected());
        // A damaged file must not be treated as a first contact, which would store the offered key
        // over it.
        EXPECT_EQ(ReadAll(KeyFile()), c.content);  // not replaced by the offered key
    }

    // A key file that cannot be read at all (here: a folder in its place).
    QFile::remove(KeyFile());
    // A folder cannot be read as a file even by root, who is not held back by file permissions.
    ASSERT_TRUE(QDir().mkdir(KeyFile()));
    SftpClient client;
    EXPECT_EQ(KindOf([&] { Connect(client, store_.path()); }), Kind::HostKeyStore);
    EXPECT_TRUE(QFileInfo(KeyFile()).isDir());

    EXPECT_EQ(KindOf([&] { Connect(client, store_.filePath("missing-folder")); }), Kind::HostKeyStore);
    // The client reports the missing key folder and does not create it.
    EXPECT_FALSE(QFileInfo::exists(store_.filePath("missing-folder")));
}

// With the installation's fingerprint only that key is taken, on first contact too.
TEST_F(SftpHostKeyTest, APinnedFingerprintIsTheOnlyKeyAccepted) {
    const QByteArray serverLine = ReadAll(Env("ORVAT_SFTP_HOST_KEY"));
    // Both pins are computed by the client's own function; the comparison with ssh-keygen below
    // shows that this calculation is right.
    const QString pin = SftpClient::FingerprintOfKeyLine(serverLine);
    const QString otherPin = SftpClient::FingerprintOfKeyLine(kOtherEd25519);
    // The same text as OpenSSH prints for the key.
    QProcess keygen;
    keygen.start("ssh-keygen", {"-l", "-E", "sha256", "-f", Env("ORVAT_SFTP_HOST_KEY")});
    ASSERT_TRUE(keygen.waitForFinished(10000));
    // ssh-keygen prints the key length, the fingerprint, the comment and the type, separated by
    // spaces, so field 1 is the fingerprint. value(1) gives an empty string when there is no
    // output, and the check then fails normally.
    EXPECT_EQ(pin, QString::fromLatin1(keygen.readAllStandardOutput()).split(' ').value(1));
    ASSERT_TRUE(pin.startsWith("SHA256:"));
    EXPECT_EQ(SftpClient::FingerprintOfKeyLine("no key"), "");

    // Both helpers use a new client but the same key folder, so each step below starts from the
    // key file that the previous one left. Their order is part of the test.
    auto connect = [&](const QString& p) {
        SftpClient c;
        c.Connect(host_, port_, user_, password_, store_.path(), p);
        EXPECT_TRUE(c.IsConnected());
    };
    auto refused = [&](const QString& p) {
        SftpClient c;
        return KindOf([&] { c.Connect(host_, port_, user_, password_, store_.path(), p); });
    };
    // First contact with another key pinned: refused, nothing stored.
    EXPECT_EQ(refused(otherPin), Kind::HostKeyChanged);
    EXPECT_FALSE(QFileInfo::exists(KeyFile()));
    // A pin that is no fingerprint refuses before any contact.
    EXPECT_EQ(refused("SHA256:abc"), Kind::HostKeyStore);
    EXPECT_FALSE(QFileInfo::exists(KeyFile()));
    // The right pin, with or without its prefix: connected and the key stored.
    connect(pin);
    EXPECT_EQ(KeyFields(ReadAll(KeyFile())), KeyFields(serverLine));
    // The prefix "SHA256:" has seven characters, so mid(7) leaves the bare fingerprint.
    connect(pin.mid(7));
    // A stored key never overrules the pin.
    EXPECT_EQ(refused(otherPin), Kind::HostKeyChanged);
    // Without a pin this stored key would lead to HostKeyChanged, as
    // ChangedKeyIsRefusedBeforeTheLogin shows. With the right pin the connection succeeds and the
    // file is rewritten.
    WriteFile(KeyFile(), kOtherEd25519);
    connect(pin);
    EXPECT_EQ(KeyFields(ReadAll(KeyFile())), KeyFields(serverLine));  // the file follows the pin
}

TEST(SftpHostKeyFileName, OneFilePerHostAndPort) {
    struct Case {
        QString host;
        int port;
        QString file;
    };
    // Host names are put in lower case, brackets around an IPv6 address are dropped, and port 22
    // gets no suffix. Other special characters are written as percent codes of their UTF-8 bytes:
    // ü is C3 BC and becomes %C3%BC. The underscore is coded too, because it separates host and
    // port.
    const Case cases[] = {
        {"files.example.nl", 22, "files.example.nl.key"},
        {"Files.Example.NL", 22, "files.example.nl.key"},
        {"files.example.nl", 2222, "files.example.nl_2222.key"},
        {"10.0.0.5", 22, "10.0.0.5.key"},
        {"::1", 22, "%3A%3A1.key"},
        {"[::1]", 2200, "%3A%3A1_2200.key"},
        {"a_2222", 22, "a%5F2222.key"},  // cannot collide with host "a" on port 2222
        {"../x", 22, "..%2Fx.key"},      // never a path
        {QString::fromUtf8("bücher.nl"), 22, "b%C3%BCcher.nl.key"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SftpClient::HostKeyFileName(c.host, c.port), c.file) << c.host.toStdString() << ":" << c.port;
}

TEST(SftpRemotePath, NamesStayUnderTheBaseFolder) {
    const QString base = "accounts/acme/documents/";
    struct Case {
        QString base;
        QString name;
        QString path;
    };
    // Backslashes count as separators and come out as slashes. Dots matter only when a whole
    // segment is "." or "..", so "..." and "..rapport.." are ordinary names. The base may end in a
    // slash or not, and with an empty base the name is returned alone.
    const Case accepted[] = {
        {base, "rapport.docx", "accounts/acme/documents/rapport.docx"},
        {base, "sub\\rapport.docx", "accounts/acme/documents/sub/rapport.docx"},
        {base, "2024/jan/a b.pdf", "accounts/acme/documents/2024/jan/a b.pdf"},
        {base, "...", "accounts/acme/documents/..."},
        {base, "..rapport..", "accounts/acme/documents/..rapport.."},
        {base, QString::fromUtf8("café.txt"), QString::fromUtf8("accounts/acme/documents/café.txt")},
        {"", "programs/update/x.exe", "programs/update/x.exe"},
        {"/srv/files", "a.txt", "/srv/files/a.txt"},
    };
    for (const Case& c : accepted)
        EXPECT_EQ(RemotePathUnder(c.base, c.name), c.path) << c.name.toStdString();

    // The rule works per segment and does not resolve the path first: "a/./b" would stay under the
    // base, yet it is refused. Empty segments, a leading separator, a drive letter and a NUL are
    // refused as well, and backslash forms are treated like those with slashes.
    const QString refused[] = {
        "",
        "..",
        ".",
        "../other/x.docx",
        "a/../../x",
        "a/./b",
        "/etc/passwd",
        "\\etc\\passwd",
        "a\\..\\..\\x",
        "..\\x",
        "a//b",
        "a/",
        "C:\\Windows\\x",
        "c:x",
        QString("a") + QChar(0) + "b",
    };
    for (const QString& name : refused) {
        try {
            RemotePathUnder(base, name);
            ADD_FAILURE() << "accepted: " << name.toStdString();
        } catch (const SftpError& e) {
            EXPECT_EQ(e.GetKind(), Kind::Path);
        }
    }
}

}  // namespace
