// TFExportEmail: exports the names and e-mail addresses of a list to a new XLSX workbook.
#include "documents/export_email.h"

#include "core/mess.h"

#include "platform/db/dataset.h"
#include "platform/ui/file_dialog.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QUrl>
#include <QUuid>

#include <xlsxwriter.h>

#include <array>
#include <stdexcept>
#include <vector>

TFExportEmail* FExportEmail = nullptr;

namespace {

const char* const kSheet = "Email-adressen";
// Row 3, columns A to G. The first two only appear when their field is given.
const char* const kHeaders[7] = {"Voornaam",     "Tussenvoegsel",        "Achteraam",   "Email Cliënt",
                                 "Email Contactpersoon", "Email Ouder1", "Email Ouder2"};
const double kWidths[7] = {20, 15, 25, 30, 30, 30, 30};

[[noreturn]] void Fail(const QString& path, const QString& why) {
    throw std::runtime_error(QStringLiteral("Cannot write %1: %2").arg(path, why).toStdString());
}

// Writes the rows (already read from the dataset) to a new workbook at path.
void WriteWorkbook(const QString& path, const QString& title, const bool (&given)[7],
                   const std::vector<std::array<QString, 7>>& rows) {
    // libxlsxwriter finds an unwritable file only when closing; find out before the work.
    {
        QFile probe(path);
        if (!probe.open(QIODevice::WriteOnly)) Fail(path, probe.errorString());
    }
    const QByteArray name = QFile::encodeName(path);
    lxw_workbook* book = workbook_new(name.constData());
    if (!book) Fail(path, QStringLiteral("no workbook"));
    lxw_worksheet* sheet = workbook_add_worksheet(book, kSheet);
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);
    // Every data cell is text, so numbers and leading zeros stay as stored.
    lxw_format* text = workbook_add_format(book);
    format_set_num_format(text, "@");

    for (int c = 0; c < 7; ++c)
        worksheet_set_column(sheet, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c), kWidths[c], nullptr);
    worksheet_write_string(sheet, 0, 0, title.toUtf8().constData(), bold);
    for (int c = 0; c < 7; ++c) {
        const bool shown = c >= 2 || given[c];
        if (shown) worksheet_write_string(sheet, 2, static_cast<lxw_col_t>(c), kHeaders[c], bold);
        else worksheet_write_blank(sheet, 2, static_cast<lxw_col_t>(c), bold);
    }
    lxw_row_t r = 3;
    for (const auto& row : rows) {
        for (int c = 0; c < 7; ++c) {
            if (!given[c] || row[static_cast<size_t>(c)].isEmpty()) continue;
            worksheet_write_string(sheet, r, static_cast<lxw_col_t>(c), row[static_cast<size_t>(c)].toUtf8().constData(),
                                   text);
        }
        ++r;
    }
    const lxw_error e = workbook_close(book);
    if (e != LXW_NO_ERROR) Fail(path, QString::fromUtf8(lxw_strerror(e)));
}

}  // namespace

TFExportEmail::TFExportEmail(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("TFExportEmail"));
    SaveDialog = [](const QString& proposedName) {
        return ui::GetSaveFileName(nullptr, QString(), proposedName);
    };
    OpenFile = [](const QString& path) { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); };
}

QString TFExportEmail::QuestionText() {
    return QStringLiteral(
        "Wil je naast de clienten die toestemming gegeven hebben ook de e-mailadressen van andere clienten zien?");
}

QString TFExportEmail::ExportClientEmail(db::Dataset& Q, const QString& Title, const QString& VoorNaamField,
                                         const QString& TussenField, const QString& AchterNaamField,
                                         const QString& eMailField1, const QString& eMailField2,
                                         const QString& eMailField3, const QString& eMailField4) {
    const bool all = FMess && FMess->Message(QuestionText(), 3, 1) == 6;
    const QString fields[7] = {VoorNaamField, TussenField, AchterNaamField, eMailField1,
                               eMailField2,   eMailField3, eMailField4};
    return Export(Q, Title, fields, !all);
}

QString TFExportEmail::ExportEmail(db::Dataset& Q, const QString& Title, const QString& VoorNaamField,
                                   const QString& TussenField, const QString& AchterNaamField,
                                   const QString& eMailField1, bool Toestemming) {
    const QString fields[7] = {VoorNaamField, TussenField, AchterNaamField, eMailField1, {}, {}, {}};
    return Export(Q, Title, fields, Toestemming);
}

QString TFExportEmail::Export(db::Dataset& Q, const QString& Title, const QString (&fields)[7], bool consentOnly) {
    bool given[7];
    for (int c = 0; c < 7; ++c) given[c] = !fields[c].isEmpty();

    // Read every visible row first; the user's row is current again afterwards, also on a failure.
    std::vector<std::array<QString, 7>> rows;
    {
        const db::Bookmark current = Q.GetBookmark();
        Q.DisableControls();
        auto restore = [&] {
            if (!current.IsNull() && Q.BookmarkValid(current)) Q.GotoBookmark(current);
            Q.EnableControls();
        };
        try {
            db::Field* cols[7] = {};
            for (int c = 0; c < 7; ++c)
                if (given[c]) cols[c] = &Q.FieldByName(fields[c]);
            db::Field* mailing = consentOnly ? &Q.FieldByName(QStringLiteral("Mailing")) : nullptr;
            for (Q.First(); !Q.Eof(); Q.Next()) {
                if (mailing && mailing->AsInteger() == 0) continue;
                std::array<QString, 7> row;
                for (int c = 0; c < 7; ++c)
                    if (cols[c]) row[static_cast<size_t>(c)] = cols[c]->AsString();
                rows.push_back(std::move(row));
            }
        } catch (...) {
            restore();
            throw;
        }
        restore();
    }

    const QString proposed = Title + QStringLiteral(".xlsx");
    QString path = SaveDialog ? SaveDialog(proposed) : QString();
    const bool saved = !path.isEmpty();
    if (!saved) {
        // Cancelled: the filled workbook is kept aside and shown, as an unsaved workbook would be.
        const QString dir = QDir::temp().filePath(QStringLiteral("orvat-export-") +
                                                   QUuid::createUuid().toString(QUuid::WithoutBraces));
        if (!QDir().mkpath(dir)) Fail(dir, QStringLiteral("cannot create the folder"));
        path = QDir(dir).filePath(proposed);
    }
    WriteWorkbook(path, Title, given, rows);
    if (!saved && OpenFile) OpenFile(path);
    return path;
}
