// Reads an XLSX file back with openpyxl (Debian's python3-openpyxl under /usr/bin/python3), an
// independent reader, so tests check what a spreadsheet program would find in the file.
#pragma once

#include "tests/support/test_env.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>

#include <gtest/gtest.h>

namespace xlsxtest {

// Each sheet: {"name", "active", "cells": {"A1": {"type": "s"|"n"|..., "value", "bold", "size",
// "color", "align", "format", "borders": {"left": style, ...}}}, "cols": {"A": {"width", "hidden"}}}.
inline const char* const kDumpScript = R"PY(
import json, sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
out = []
for ws in wb.worksheets:
    cells = {}
    for row in ws.iter_rows():
        for c in row:
            if c.value is None and not c.has_style:
                continue
            b = c.border
            color = c.font.color.rgb if c.font and c.font.color is not None and c.font.color.type == 'rgb' else None
            cells[c.coordinate] = {
                'type': c.data_type, 'value': c.value, 'bold': bool(c.font.b), 'size': c.font.sz,
                'color': color, 'align': c.alignment.horizontal, 'format': c.number_format,
                'borders': {k: getattr(b, k).style for k in ('left', 'right', 'top', 'bottom') if getattr(b, k).style},
            }
    cols = {k: {'width': d.width, 'hidden': bool(d.hidden)} for k, d in ws.column_dimensions.items()}
    out.append({'name': ws.title, 'active': ws == wb.active, 'cells': cells, 'cols': cols})
json.dump(out, sys.stdout, default=str)
)PY";

// execute() returns a negative number when the interpreter cannot start or crashes and the exit
// code otherwise, so 0 means that the import worked.
inline bool ReaderAvailable() {
    return QProcess::execute(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral("import openpyxl")}) == 0;
}

// Skips (fails in CI) when openpyxl is not installed.
#define XLSX_REQUIRE_READER()                                                                                \
    do {                                                                                                     \
        if (!::xlsxtest::ReaderAvailable())                                                                  \
            ORVAT_MISSING() << "python3-openpyxl is not installed (scripts/install-deps)";                   \
    } while (0)

// Gives one object per worksheet, in workbook order. The script leaves out a cell that has neither
// a value nor a style, but keeps a blank cell with a style, so tests can tell "not written" from
// "written blank". Values JSON cannot hold, such as dates, arrive as text.
inline QJsonArray ReadWorkbook(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(kDumpScript), path});
    // A timeout, a failed start and a Python error all end here. The script's traceback goes into
    // the test failure, and the caller gets an empty array.
    if (!p.waitForFinished(30000) || p.exitCode() != 0) {
        ADD_FAILURE() << "openpyxl could not read " << path.toStdString() << ": "
                      << p.readAllStandardError().toStdString();
        return {};
    }
    return QJsonDocument::fromJson(p.readAllStandardOutput()).array();
}

// A missing key gives an empty object at each step, so an absent cell reads as false, 0 or "" and
// never stops the test. To check that a cell is absent, look for its key in "cells".
inline QJsonObject Cell(const QJsonObject& sheet, const QString& ref) {
    return sheet.value(QStringLiteral("cells")).toObject().value(ref).toObject();
}
// Goes through QVariant because toString() on a JSON number would give an empty string; this way
// the number 42 reads as "42".
inline QString Text(const QJsonObject& sheet, const QString& ref) {
    return Cell(sheet, ref).value(QStringLiteral("value")).toVariant().toString();
}
// The column is given by its letter, as in "D". A column for which the file holds no settings
// gives 0, not the default width.
inline double Width(const QJsonObject& sheet, const QString& col) {
    return sheet.value(QStringLiteral("cols")).toObject().value(col).toObject().value(QStringLiteral("width")).toDouble();
}

}  // namespace xlsxtest
