// The declared run-time packages (scripts/runtime-packages) against the program: every library
// the program file is linked against or opens at its first use is declared, with the Debian
// package that holds the file the system loads, and nothing declared is left over. So a
// workstation installed from the declaration never meets a missing library.
#include "orvat_lazy_libraries.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QStringList>

#include <dlfcn.h>
#include <link.h>

namespace {

struct Declared {
    QMap<QString, QString> packageOf;  // soname -> package
    QStringList others;                // packages without a library the program links
};

Declared ReadDeclaration() {
    Declared d;
    QFile file(QStringLiteral(ORVAT_RUNTIME_PACKAGES));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text)) << ORVAT_RUNTIME_PACKAGES;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(u'#')) continue;
        const QStringList fields = line.split(QRegularExpression(QStringLiteral("\\s+")));
        EXPECT_GE(fields.size(), 2) << line.toStdString();
        if (fields.size() < 2) continue;
        if (fields[0] == u'-') d.others << fields[1];
        else {
            EXPECT_FALSE(d.packageOf.contains(fields[0])) << "declared twice: " << fields[0].toStdString();
            d.packageOf.insert(fields[0], fields[1]);
        }
    }
    return d;
}

QString Output(const QString& program, const QStringList& arguments, int* exitCode = nullptr) {
    QProcess p;
    p.start(program, arguments);
    EXPECT_TRUE(p.waitForFinished(60000)) << program.toStdString();
    if (exitCode) *exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The file the system loads for a soname, as the dynamic loader finds it.
QString LoadedFile(const QString& soname) {
    void* handle = dlopen(soname.toUtf8().constData(), RTLD_LAZY | RTLD_LOCAL);
    if (!handle) return {};
    link_map* map = nullptr;
    QString path;
    if (dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name) path = QString::fromUtf8(map->l_name);
    dlclose(handle);
    return path;
}

// The package dpkg says holds each file, in one call; with a merged /usr a file may be listed
// under either of its two names.
QMap<QString, QString> PackagesOf(const QStringList& paths) {
    QStringList names;
    for (const QString& path : paths)
        names << path << (path.startsWith(QStringLiteral("/usr/")) ? path.mid(4) : QStringLiteral("/usr") + path);
    // "libssl3:amd64: /usr/lib/x86_64-linux-gnu/libssl.so.3"; names it does not know are left out.
    const QString out = Output(QStringLiteral("dpkg"), QStringList{QStringLiteral("-S")} + names);
    QMap<QString, QString> packageOf;
    for (const QString& line : out.split(u'\n', Qt::SkipEmptyParts)) {
        const QString path = line.section(QStringLiteral(": "), 1).trimmed();
        const QString package = line.section(u':', 0, 0).trimmed();
        for (const QString& p : paths)
            if (p == path || p.mid(4) == path || QStringLiteral("/usr") + p == path) packageOf.insert(p, package);
    }
    return packageOf;
}

}  // namespace

TEST(RuntimePackages, EveryLibraryTheProgramLinksOrOpensIsDeclaredWithItsPackage) {
    if (QStandardPaths::findExecutable(QStringLiteral("dpkg")).isEmpty()) ORVAT_MISSING() << "dpkg: not a Debian system";
    const Declared declared = ReadDeclaration();

    const QString dynamic = Output(QStringLiteral("readelf"), {QStringLiteral("-d"), QStringLiteral(ORVAT_PROGRAM_FILE)});
    QSet<QString> linked;
    const QRegularExpression needed(QStringLiteral("\\(NEEDED\\)\\s+Shared library: \\[([^\\]]+)\\]"));
    for (auto it = needed.globalMatch(dynamic); it.hasNext();) linked << it.next().captured(1);
    ASSERT_TRUE(linked.contains(QStringLiteral("libQt6Core.so.6"))) << dynamic.toStdString();

    QSet<QString> opened;
    for (const char* soname : {ORVAT_LAZY_SONAMES}) opened << QString::fromLatin1(soname);
    // Opened at first use means not linked: the start does not load them.
    for (const QString& soname : opened) EXPECT_FALSE(linked.contains(soname)) << soname.toStdString();

    const QSet<QString> used = linked | opened;
    QMap<QString, QString> fileOf;
    for (const QString& soname : used) {
        SCOPED_TRACE(soname.toStdString());
        EXPECT_TRUE(declared.packageOf.contains(soname)) << "not declared in scripts/runtime-packages";
        const QString file = LoadedFile(soname);
        EXPECT_FALSE(file.isEmpty()) << "the system does not find it";
        if (!file.isEmpty()) fileOf.insert(soname, file);
    }
    const QMap<QString, QString> packageOf = PackagesOf(fileOf.values());
    for (auto it = fileOf.cbegin(); it != fileOf.cend(); ++it)
        EXPECT_EQ(packageOf.value(it.value()).toStdString(), declared.packageOf.value(it.key()).toStdString()) << it.key().toStdString() << " "
                                                                                  << it.value().toStdString();
    // Nothing declared is left over: each declared library is loaded with the program (what it
    // links and what those bring; which of them a linker writes into the program file varies) or
    // opened later.
    const QString loaded = Output(QStringLiteral("ldd"), {QStringLiteral(ORVAT_PROGRAM_FILE)});
    QSet<QString> withTheProgram;
    const QRegularExpression line(QStringLiteral("^\\s*(\\S+\\.so[.0-9]*)\\s"), QRegularExpression::MultilineOption);
    for (auto it = line.globalMatch(loaded); it.hasNext();) withTheProgram << QFileInfo(it.next().captured(1)).fileName();
    ASSERT_TRUE(withTheProgram.contains(QStringLiteral("libmariadb.so.3"))) << loaded.toStdString();
    for (auto it = declared.packageOf.cbegin(); it != declared.packageOf.cend(); ++it)
        EXPECT_TRUE(withTheProgram.contains(it.key()) || opened.contains(it.key()))
            << "declared, but neither loaded with the program nor opened: " << it.key().toStdString();
    for (const QString& package : declared.others) {
        int code = -1;
        Output(QStringLiteral("dpkg-query"), {QStringLiteral("-W"), package}, &code);
        EXPECT_EQ(code, 0) << "no such package: " << package.toStdString();
    }
}
