// The independent reader of the tests: python-docx (Debian's python3-docx, run with Debian's
// /usr/bin/python3) opens a .docx and reports what a reader sees, as JSON.
#pragma once

#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>

namespace docxtest {

// Takes the path as its argument and prints one JSON object. A toggle element without w:val counts
// as on, as the format defines it. For a checkbox w:checked wins over w:default, and with neither
// it is unticked. 'cellbold' is true when one run of the cell is bold, and 'cellalign' is the text
// of the first paragraph's alignment, so an unset one reads "None". Sizes under 'inline' are in
// EMU, next to the pixel size of the stored image.
inline const char* kReaderScript = R"PY(
import json, sys
import docx
from docx.oxml.ns import qn

d = docx.Document(sys.argv[1])
W = '{http://schemas.openxmlformats.org/wordprocessingml/2006/main}'
def on(el):
    v = el.get(qn('w:val'))
    return v is None or v in ('1', 'true', 'on')
def checkbox(box):
    c = box.find(qn('w:checked'))
    if c is not None:
        return on(c)
    dflt = box.find(qn('w:default'))
    return dflt is not None and on(dflt)
out = {
    'paragraphs': [p.text for p in d.paragraphs],
    'runs': [[[r.text, bool(r.bold), bool(r.italic)] for r in p.runs] for p in d.paragraphs],
    'tables': [[[c.text for c in row.cells] for row in t.rows] for t in d.tables],
    'tcpr': [[[c._tc.tcPr.xml if c._tc.tcPr is not None else '' for c in row.cells] for row in t.rows]
             for t in d.tables],
    'cellbold': [[[any(r.bold for p in c.paragraphs for r in p.runs) for c in row.cells] for row in t.rows]
                 for t in d.tables],
    'cellalign': [[[str(c.paragraphs[0].alignment) for c in row.cells] for row in t.rows] for t in d.tables],
    'headers': [p.text for s in d.sections for p in s.header.paragraphs],
    'footers': [p.text for s in d.sections for p in s.footer.paragraphs],
    'checkboxes': [checkbox(b) for b in d.element.body.iter(qn('w:checkBox'))],
    'inline': [],
    'protection': None,
}
for shape in d.inline_shapes:
    rid = shape._inline.graphic.graphicData.pic.blipFill.blip.embed
    part = d.part.related_parts[rid]
    out['inline'].append([shape.width, shape.height, part.content_type, part.image.px_width, part.image.px_height])
prot = d.settings.element.find(qn('w:documentProtection'))
if prot is not None:
    out['protection'] = {'edit': prot.get(qn('w:edit')), 'enforcement': prot.get(qn('w:enforcement'))}
print(json.dumps(out))
)PY";

// An absolute path, so that a different python3 earlier in PATH, which may not see Debian's
// packages, is not picked up.
inline const char* kPython = "/usr/bin/python3";

// Tries the import in a process of its own. The wait fails both when the interpreter cannot start
// and when 30 seconds pass. The exit status is tested before the exit code because the code means
// nothing after a crash.
inline bool ReaderAvailable() {
    QProcess p;
    p.start(QString::fromLatin1(kPython), {QStringLiteral("-c"), QStringLiteral("import docx")});
    return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// What python-docx sees in the file; an empty object (and a test failure) when it cannot open it.
inline QJsonObject ReadWithPythonDocx(const QString& path) {
    QProcess p;
    // No shell is involved, so a path with spaces or quotes needs no escaping. With -c the path
    // arrives as sys.argv[1].
    p.start(QString::fromLatin1(kPython), {QStringLiteral("-c"), QString::fromUtf8(kReaderScript), path});
    // ADD_FAILURE and not ASSERT, which cannot be used in a function that returns a value. The
    // test therefore runs on with the empty object.
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        ADD_FAILURE() << "python-docx could not read " << path.toStdString() << ": "
                      << p.readAllStandardError().toStdString();
        return {};
    }
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

// A value that is not an array gives an empty list. An element that is not a string becomes an
// empty string, so the positions stay the same as in the JSON.
inline QStringList Strings(const QJsonValue& v) {
    QStringList out;
    for (const QJsonValue& e : v.toArray()) out << e.toString();
    return out;
}

}  // namespace docxtest

// Use at the start of a test that needs the independent reader: skips outside CI, fails in CI.
#define ORVAT_REQUIRE_DOCX_READER()                                                               \
    do {                                                                                          \
        if (!::docxtest::ReaderAvailable())                                                       \
            ORVAT_MISSING() << "python3-docx missing for /usr/bin/python3 (scripts/install-deps)"; \
    } while (0)
