// Shared helpers of the report tests: small in-memory tables, external readers of the outputs.
#pragma once

#include "platform/db/memtable.h"
#include "platform/report/page_model.h"
#include "platform/ui/test_hooks.h"

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

#include <gtest/gtest.h>

#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) {
    *os << "[\n";
    for (const QString& s : l) *os << "  \"" << s.toStdString() << "\"\n";
    *os << ']';
}

namespace reporttest {

// A memory table with the fields and rows given.
inline void Fill(db::MemTable& t, const QVector<QPair<QString, db::FieldType>>& fields, const QVector<QVariantList>& rows) {
    for (const auto& f : fields) t.AddField(f.first, f.second, f.second == db::FieldType::String ? 100 : 0);
    t.CreateDataSet();
    for (const QVariantList& r : rows) t.AppendRecord(r);
    t.First();
}

// Runs a tool and returns its standard output; fails the test when it does not run cleanly.
inline QByteArray Run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " " << args.join(' ').toStdString() << ": "
                      << p.readAllStandardError().toStdString();
        return {};
    }
    return p.readAllStandardOutput();
}

// The text of each page of a PDF, as poppler reads it.
inline QStringList PdfPages(const QString& path) {
    QString text = QString::fromUtf8(Run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")}));
    QStringList pages = text.split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
    return pages;
}

// One member of a zip file (an xlsx).
inline QString ZipMember(const QString& zip, const QString& member) {
    return QString::fromUtf8(Run(QStringLiteral("unzip"), {QStringLiteral("-p"), zip, member}));
}

// Window test failures (modal driver, scripted messages) fail the running test.
class UiFailures {
public:
    UiFailures() {
        previous_ = ui::SetFailureReporter([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    }
    ~UiFailures() { ui::SetFailureReporter(previous_); }
    UiFailures(const UiFailures&) = delete;
    UiFailures& operator=(const UiFailures&) = delete;

private:
    ui::FailureReporter previous_;
};

// The lines of all pages, with "#n" markers where each page starts.
inline QStringList AllLines(const report::PageModel& m) {
    QStringList out;
    for (int i = 0; i < m.PageCount(); ++i) {
        out << QStringLiteral("#%1").arg(i + 1);
        out << m.PageLines(i);
    }
    return out;
}

}  // namespace reporttest
