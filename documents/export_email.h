// TFExportEmail: exports the names and e-mail addresses of a list to a new XLSX workbook.
#pragma once

#include <QObject>
#include <QString>

#include <functional>

namespace db {
class Dataset;
}

// The rows of the caller's dataset go to one sheet "Email-adressen": the title in A1, the header
// row on row 3, one row per exported record from row 4, every value written as text. The dataset
// is read from its first to its last visible row and left on the row that was current.
// The workbook is built through TFExcelProcs. The user then chooses where to save; when the save
// is cancelled the filled workbook is written to this run's document working folder and opened
// with the desktop's spreadsheet program, so the work is not lost.
// A field name left empty leaves its column empty; a given name must exist in the dataset.
// Failures (an unknown field, a file that cannot be written) are thrown to the caller.
class TFExportEmail : public QObject {
    Q_OBJECT
public:
    explicit TFExportEmail(QObject* parent = nullptr);

    // Both return the path of the workbook written: the chosen file, or the one in the working
    // folder after a cancel.

    // Asks whether clients without mailing consent are included ("Ja": all rows, "Nee": only
    // rows whose Mailing is not 0), then exports with four e-mail columns.
    QString ExportClientEmail(db::Dataset& Q, const QString& Title, const QString& VoorNaamField,
                              const QString& TussenField, const QString& AchterNaamField, const QString& eMailField1,
                              const QString& eMailField2, const QString& eMailField3, const QString& eMailField4);
    // One e-mail column; Toestemming limits the export to rows whose Mailing is not 0.
    QString ExportEmail(db::Dataset& Q, const QString& Title, const QString& VoorNaamField, const QString& TussenField,
                        const QString& AchterNaamField, const QString& eMailField1, bool Toestemming);

    // Asks the file to save under, proposing the given file name; "" is a cancel. Tests replace it.
    std::function<QString(const QString& proposedName)> SaveDialog;
    // Shows a workbook that was not saved (after a cancel); empty: the desktop's spreadsheet
    // program. Tests replace it.
    std::function<void(const QString& path)> OpenFile;

    static QString QuestionText();

private:
    QString Export(db::Dataset& Q, const QString& Title, const QString (&fields)[7], bool consentOnly);
};

extern TFExportEmail* FExportEmail;
