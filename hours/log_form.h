// The fields every journal-entry editor shows on its left panel, built once for all of them.
#pragma once

#include <QString>

class QCheckBox;
class QGridLayout;
class QTimeEdit;
class QToolButton;
class QWidget;
namespace db {
class DataSource;
}
namespace ui {
class DBDateEdit;
class DBEdit;
class DBLookupComboBox;
}  // namespace ui

namespace logform {

// Adds a labelled row to grid (the label is the widget's buddy).
void AddRow(QWidget* parent, QGridLayout* grid, int& row, const QString& text, QWidget* w);

// "Datum:", "Tijd:", "Onderwerp:" and "Begeleid door:" bound to the entry (Log), the employee
// chosen from Mw by its long name. The date and subject editors get the given object names.
struct TEntryFields {
    ui::DBDateEdit* Datum = nullptr;
    QTimeEdit* Tijd = nullptr;
    ui::DBEdit* Onderwerp = nullptr;
    ui::DBLookupComboBox* Medw = nullptr;
};
TEntryFields AddEntryFields(QWidget* parent, QGridLayout* grid, int& row, db::DataSource* Log, db::DataSource* Mw,
                            const QString& dateName, const QString& subjectName);

// A check box with, when info is given, a "?" button beside it, on a line of its own.
QCheckBox* AddFlag(QWidget* parent, QGridLayout* grid, int& row, const QString& text, const QString& name,
                   QToolButton** info = nullptr, const QString& infoName = {});

// The explanation of "Registratie is belangrijk".
void ShowImportantInfo();

}  // namespace logform
