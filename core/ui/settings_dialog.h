// The controls of the settings dialog "Programma instellingen" (TFSettings::Edit), the services
// it borrows from other subsystems, and the medication-assessment form shared with the WMO dialog.
#pragma once

#include "platform/db/datasource.h"

#include <QObject>
#include <QString>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace db {
class Dataset;
}

namespace ui {
class DBDateEdit;
class DBEdit;
class DBLookupComboBox;
class TabPager;
class TMyDBRichEdit;
}  // namespace ui

// What the settings dialogs borrow from other subsystems; the program block sets the hooks of
// the subsystems that exist. A button whose hook is not set does nothing.
struct TSettingsServices {
    // The commissioner picker: the chosen opdrachtgevers Ident, 0 when cancelled.
    static inline std::function<int()> SelectOpdrachtgever;
    // The editor of the freed invoice numbers (factnum_pool).
    static inline std::function<void()> EditFactNumPool;
    // Stores a local file as a new document (client 0, master 0, type 23, area 9, prefix "Temp",
    // signature flag set, no editor shown): its documenten Ident, 0 when it failed.
    static inline std::function<int(const QString& FileName)> StoreBEMDocument;
    // The management window of the client-portal accounts.
    static inline std::function<void()> EditCPAccounts;
    // Lets the user choose a file to open: its path, "" when cancelled. Unset: the file dialog.
    static inline std::function<QString(QWidget* parent, const QString& caption, const QString& filter)> ChooseFile;

    static QString ChooseOpenFile(QWidget* parent, const QString& caption, const QString& filter);
};

// The medication self-management assessment form: a documenten row whose key is BEMTemp_Id.
namespace bemform {
inline const QString NotFilled = QStringLiteral("*** niet ingevuld ***");
// The DocName of the document, NotFilled for 0 or a missing row.
QString DocName(int DocId);
// "B.E.M. Opslaan" on the row Q (in edit state): the chosen file becomes a new document and its
// key BEMTemp_Id. A cancelled choice or a failed store keeps the previous key.
void Save(QWidget* parent, db::Dataset& Q, QLineEdit* NameField);
// "B.E.M. Openen": downloads the document and opens it read-only; nothing for 0 or a missing row.
void Open(int DocId);
// The clear button.
void Clear(db::Dataset& Q, QLineEdit* NameField);
}  // namespace bemform

// Made by the first TFSettings::Edit, owned by the settings form.
class TSettingsDialogUi : public QObject {
    Q_OBJECT
public:
    explicit TSettingsDialogUi(QObject* parent) : QObject(parent) {}

    db::DataSource DS;     // the settings row QSysPar
    db::DataSource DSMw;   // the employee list QMw
    db::DataSource DSOpdr; // the data module's commissioner list

    ui::TabPager* PageControl1 = nullptr;
    QWidget* TSBedrijf = nullptr;
    QWidget* TSProgramma = nullptr;
    QWidget* TSAlgemeen = nullptr;
    QWidget* TSFacturen = nullptr;
    QWidget* TSWMO = nullptr;
    QWidget* TSTraject = nullptr;
    QWidget* TSUWV = nullptr;
    QWidget* TSUWVJob = nullptr;

    // Check boxes, choices and dates written back on accept.
    QCheckBox* CBSaveUser = nullptr;
    QCheckBox* CBMedwDecl = nullptr;
    QWidget* PKM = nullptr;
    QCheckBox* CBUWVJobImport = nullptr;
    QCheckBox* CBAlgNoPrint = nullptr;
    QCheckBox* CBOZLOnderstLevel = nullptr;
    QCheckBox* CBNoOZLProgress = nullptr;
    QCheckBox* CBBoekhoudUBL = nullptr;
    QCheckBox* CBBoekhoudPDF = nullptr;
    QCheckBox* CBFactLogo = nullptr;
    QCheckBox* CBVecozoWMO = nullptr;
    QCheckBox* CBVecozoJW = nullptr;
    QComboBox* CBJaar = nullptr;
    QComboBox* CBCijfers = nullptr;
    QComboBox* CBVecozoRol = nullptr;
    ui::DBDateEdit* DTUWVJobStart = nullptr;
    ui::DBDateEdit* DTVecozoVanaf = nullptr;

    ui::DBEdit* EFactSep = nullptr;
    ui::DBEdit* EBTW = nullptr;
    ui::DBEdit* EEMailPW = nullptr;
    ui::DBEdit* EUWVJobPw = nullptr;
    ui::TMyDBRichEdit* EFactVoet = nullptr;
    ui::DBLookupComboBox* LCSignature = nullptr;
    ui::DBLookupComboBox* LCMIM = nullptr;
    ui::DBLookupComboBox* LCUWVOpdr = nullptr;
    ui::DBLookupComboBox* LCUWVJobOpdr = nullptr;
    QLineEdit* ETestAdres = nullptr;
    QPushButton* BTestMail = nullptr;
    QLineEdit* EBEMName = nullptr;
    QPushButton* BOK = nullptr;
    QPushButton* BNOK = nullptr;
};
