// TFExportEmail: exports the names and e-mail addresses of a list to a new XLSX workbook.
#include "documents/export_email.h"

#include "core/data/mess.h"

#include "platform/db/dataset.h"
#include "platform/ui/file_dialog.h"

#include "documents/office/excel_procs.h"

#include <array>
#include <vector>

TFExportEmail* FExportEmail = nullptr;

namespace {

const char* const kSheet = "Email-adressen";
// Row 3, columns A to G. The first two only appear when their field is given.
const char* const kHeaders[7] = {"Voornaam",     "Tussenvoegsel",        "Achteraam",   "Email Cliënt",
                                 "Email Contactpersoon", "Email Ouder1", "Email Ouder2"};
const double kWidths[7] = {20, 15, 25, 30, 30, 30, 30};

// The steps of a workbook as the spreadsheet program is driven: title, header row, then the rows.
void FillSheet(TFExcelProcs& xl, const QString& title, const bool (&given)[7],
               const std::vector<std::array<QString, 7>>& rows) {
    xl.StartExcel(QString(), true);
    xl.NewWorkBook();
    xl.SetWorkSheetName(QString::fromUtf8(kSheet));
    for (int c = 0; c < 7; ++c) xl.SetColWidth(c + 1, kWidths[c]);
    xl.FillCellText(1, 1, title);
    xl.SetCellBold(1, 1);
    for (int c = 0; c < 7; ++c) {
        if (c >= 2 || given[c]) xl.FillCellText(3, c + 1, QString::fromUtf8(kHeaders[c]));
        xl.SetCellBold(3, c + 1);
    }
    // Every data cell is text, so numbers, leading zeros and formulas stay as stored.
    int r = 4;
    for (const auto& row : rows) {
        for (int c = 0; c < 7; ++c)
            if (given[c] && !row[static_cast<size_t>(c)].isEmpty()) xl.FillCellText(r, c + 1, row[static_cast<size_t>(c)]);
        ++r;
    }
}

}  // namespace

TFExportEmail::TFExportEmail(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("TFExportEmail"));
    SaveDialog = [](const QString& proposedName) {
        return ui::GetSaveFileName(nullptr, QString(), proposedName);
    };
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

    if (!FExcelProcs) FExcelProcs = new TFExcelProcs;
    TFExcelProcs& xl = *FExcelProcs;
    FillSheet(xl, Title, given, rows);
    const QString proposed = Title + QStringLiteral(".xlsx");
    const QString path = SaveDialog ? SaveDialog(proposed) : QString();
    if (!path.isEmpty()) {
        xl.CloseSaveAsExcel(path);
        return path;
    }
    // Cancelled: the filled workbook goes to this run's working folder and opens in the
    // desktop's spreadsheet program, as it would stay open unsaved.
    const QString shown = xl.ShowWorkBook(proposed, !OpenFile);
    if (OpenFile) OpenFile(shown);
    return shown;
}
