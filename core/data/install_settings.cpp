// TFInstallSettings: reads the installation settings file.
#include "core/data/install_settings.h"

#include "platform/sys/process.h"

#include <QDir>
#include <QFile>

// The closing slash is a rule PathOf depends on, since it only glues the relative name on.
// absolutePath drops a trailing slash except at a root such as "/", hence the test before adding
// one.
QString TFInstallSettings::Folder() {
    QString dir = qEnvironmentVariable("ORVAT_INSTALL_DIR");
    if (dir.isEmpty()) dir = sys::ProgramFolder();
    dir = QDir(dir).absolutePath();
    if (!dir.endsWith(QLatin1Char('/'))) dir += QLatin1Char('/');
    return dir;
}

QString TFInstallSettings::PathOf(const QString& relative) { return Folder() + relative; }

QString TFInstallSettings::FileName() { return PathOf(QStringLiteral("orvat.ini")); }

TFInstallSettings TFInstallSettings::Load() { return LoadFile(FileName()); }

TFInstallSettings TFInstallSettings::LoadFile(const QString& fileName) {
    QFile f(fileName);
    // The empty object still answers: the getters with defaults return them, so Port() gives 3306.
    if (!f.open(QIODevice::ReadOnly)) return {};
    return FromText(QString::fromUtf8(f.readAll()));
}

TFInstallSettings TFInstallSettings::FromText(const QString& text) {
    TFInstallSettings s;
    // Set before parsing, so even an empty text counts as loaded; it says the text was read, not
    // that any setting was found.
    s.loaded_ = true;
    QString section;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char(';')) || trimmed.startsWith(QLatin1Char('#')))
            continue;
        if (trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']'))) {
            section = trimmed.mid(1, trimmed.size() - 2).trimmed();
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Skips a line without '=' or starting with one. The first '=' splits, so "Password=a=b"
        // keeps "a=b" as its value.
        if (eq <= 0) continue;
        const QString key = line.left(eq).trimmed();
        // Only the blanks around the value go: a password may begin or end with anything else.
        QString value = line.mid(eq + 1).trimmed();
        // One pair of quotes comes off after the trim, which lets a quoted value keep its outer
        // blanks. The length test stops a single '"' from counting as both ends.
        if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
            value = value.mid(1, value.size() - 2);
        // A repeated key overwrites the earlier one; keys above the first section header are
        // stored under "/key".
        s.values_.insert(KeyOf(section, key), value);
    }
    return s;
}

QString TFInstallSettings::KeyOf(const QString& section, const QString& key) {
    // Storing and looking up both go through here, which is what makes names ignore case: "Server"
    // and "Port" become "server/port".
    return section.toLower() + QLatin1Char('/') + key.toLower();
}

QString TFInstallSettings::Value(const QString& section, const QString& key) const {
    return values_.value(KeyOf(section, key));
}

void TFInstallSettings::SetValue(const QString& section, const QString& key, const QString& value) {
    values_.insert(KeyOf(section, key), value);
}

int TFInstallSettings::Port() const {
    bool ok = false;
    const int port = Value("Server", "Port").toInt(&ok);
    // Text, 0 or 65536 gives the default, unlike MailPort, which reports a bad value as 0.
    return ok && port > 0 && port < 65536 ? port : DefaultPort;
}

QString TFInstallSettings::MailUser() const {
    const QString v = Value("Mail", "User").trimmed();
    return v.isEmpty() ? MailAddress().trimmed() : v;
}

int TFInstallSettings::MailPort() const {
    const QString v = Value("Mail", "Port").trimmed();
    if (v.isEmpty()) return DefaultMailPort;
    bool ok = false;
    const int port = v.toInt(&ok);
    return ok && port > 0 && port < 65536 ? port : 0;
}

QString TFInstallSettings::MetaDatabase() const {
    const QString v = Value("Server", "MetaDatabase");
    return v.isEmpty() ? QStringLiteral("orvat_meta") : v;
}

QString TFInstallSettings::MetaUser() const {
    const QString v = Value("Server", "MetaUser");
    return v.isEmpty() ? QStringLiteral("orvat_admin") : v;
}

QString TFInstallSettings::VecozoAccHost() const {
    const QString v = Value("Vecozo", "AccHost").trimmed();
    return v.isEmpty() ? VecozoHost() : v;
}

QStringList TFInstallSettings::VecozoResolve() const {
    // Skipping empty parts keeps doubled blanks from yielding empty entries; a tab does not
    // separate.
    return Value("Vecozo", "Resolve").split(QChar(u' '), Qt::SkipEmptyParts);
}

namespace {
// Accepts 1 to 3600. Anything else gives the fallback and is not clamped: "3601" for
// ConnectTimeout means 15.
int Seconds(const QString& text, int fallback) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok && v > 0 && v <= 3600 ? v : fallback;
}
}  // namespace

int TFInstallSettings::VecozoConnectTimeout() const { return Seconds(Value("Vecozo", "ConnectTimeout"), 15); }

int TFInstallSettings::VecozoTimeout() const { return Seconds(Value("Vecozo", "Timeout"), 120); }
