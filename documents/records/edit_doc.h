// TFEditDoc: the document editor and the single service through which documents are added,
// edited, signed, put in the recycle bin and deleted.
//
// One documenten row and one file in the account's documents folder per document, the file named
// after the row's key. The key of a new document is taken first (an insert rolled back), its file
// uploaded under the name made from it and the row written only then, so a failed upload or a lost
// link leaves neither and no transaction waits on the upload. A cancelled editor deletes the row
// before the file; a row is deleted for good only once its file is gone, a file already missing
// counting as gone. The client deletion hands its files to the data module, which deletes them
// after the commit and logs what stays.
#pragma once

#include "platform/db/datasource.h"
#include "platform/ui/form.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QPushButton;
class QWidget;

namespace db {
class Dataset;
class Query;
}  // namespace db
namespace ui {
class DBDateEdit;
class DBEdit;
class DBLookupComboBox;
}  // namespace ui

// Every document is one row of `documenten` and one file in the account's documents folder on
// the file server, named by ServerFileName. Q is always the caller's dataset over `documenten`
// positioned on the document concerned. A row never points to a file that was not stored: the
// new row is written only once its file is uploaded, a cancelled editor deletes the row
// before the file, and a row is deleted for good only once its file is gone from the server (or
// the row first, the file after). A file that could not go is logged, and told when storing.
class TFEditDoc : public ui::Form {
    Q_OBJECT
public:
    explicit TFEditDoc(QWidget* parent = nullptr);

    // --- adding ---
    // A file chosen in the file dialog, stored with the editor shown (InsertNoShow: without it;
    // InsertForm: as a form); true when stored, Q then refreshed on the new row.
    bool Insert(db::Dataset& Q, int ClientId, int MasterId, int MasterType, int Cat, int Area, int Source, int Detail,
                const QString& Prefix, bool BibDoc, bool Revisie);
    bool InsertNoShow(db::Dataset& Q, int ClientId, int MasterId, int MasterType, int Cat, int Area, int Source,
                      int Detail, const QString& Prefix, bool BibDoc, bool Revisie);
    bool InsertForm(db::Dataset& Q, int ClientId, int MasterId, int MasterType, int Cat, int Area, int Source,
                    int Detail, const QString& Prefix, bool BibDoc, bool Revisie);
    // Every file of Files in order, without the editor; one that fails does not stop the others.
    // True when any was stored: Q is refreshed on the last one stored. False leaves Q as it was.
    bool InsertDocs(db::Dataset& Q, int ClientId, int MasterId, int MasterType, int Cat, int Area, int Source,
                    int Detail, const QString& Prefix, const QStringList& Files, bool BibDoc, bool Revisie);
    bool InsertFormDocs(db::Dataset& Q, int ClientId, int MasterId, int MasterType, int Cat, int Area, int Source,
                        int Detail, const QString& Prefix, const QStringList& Files, bool BibDoc, bool Revisie);
    bool InsertProjectDocs(db::Dataset& Q, int ClientId, int MasterId, int MasterType, int Cat, int Area, int Source,
                           int Detail, int SourceId, const QString& Prefix, const QStringList& Files, bool BibDoc,
                           bool Revisie);
    // Stores the local file FileName for the current user; the editor unless NoShow. The new
    // Ident, 0 when nothing was stored. AddSign has no effect.
    int Ins(int ClientId, int MasterId, int MasterType, int Cat, int Area, int Source, int Detail, int SourceId,
            const QString& Prefix, const QString& FileName, bool BibDoc, bool Revisie, bool NoShow, bool AddSign);
    // As Ins on behalf of the employee MedwId (Source_Id 0).
    int InsDocMedw(int ClientId, int MasterId, int MasterType, int Cat, int Area, int Source, int Detail, int MedwId,
                   const QString& Prefix, const QString& FileName, bool BibDoc, bool Revisie, bool NoShow,
                   bool AddSign);
    // As Ins as a form, the editor shown.
    int InsForm(int ClientId, int MasterId, int MasterType, int Cat, int Area, int Source, int Detail,
                const QString& Prefix, const QString& FileName, bool BibDoc, bool Revisie);

    // --- editing ---
    // The editor on Q's current row; true when accepted and posted, false when cancelled (the
    // changes undone), when Q is empty or when the post was refused. Edit always leaves
    // FormType 0; EditForm offers the form type for Word documents.
    bool Edit(db::Dataset& Q, int Area, bool BibDoc, bool Revisie);
    bool EditForm(db::Dataset& Q, int Area, bool BibDoc, bool Revisie);
    // Takes a client-portal upload (Source 10) into the dossier of the service; true when accepted.
    bool UploadToDossier(db::Dataset& Q, int Product);

    // --- deleting ---
    // Asks "Document "…" verwijderen?", then Del; false when declined or Q is empty.
    bool Delete(db::Dataset& Q);
    // Into the recycle bin (the portal shares go, the file stays); false when Q is empty or the
    // row could not be written.
    bool Del(db::Dataset& Q);
    // The same question, then DelFinal.
    bool DeleteFinal(db::Dataset& Q);
    // For good without asking: portal shares, server file, row. The row goes only once the file
    // is gone (a file already missing counts as gone); otherwise the user is told and the row
    // stays. True when the row was deleted.
    bool DelFinal(db::Dataset& Q);
    // DelFinal by key, for callers without a dataset (deleting portal uploads with their
    // account, for instance). Quiet: the log instead of a message. True when the row is gone.
    bool DelFinalIdent(int Ident, bool Quiet);
    // For good from the recycle bin, this user's working copies of the file included (nothing
    // goes to the desktop's trash); a file missing on the server asks whether to delete the row
    // anyway. True when the row was deleted.
    bool TrashDel(db::Dataset& Q);
    // Every dossier document (Source 0) and portal upload (Source 10) of the client, recycle bin
    // included: portal shares and rows now, files through the data module (inside a client
    // deletion after its commit; what cannot be deleted is logged). Declaration documents
    // (Source 3) stay.
    void DelAll(int ClientId);

    // --- signing ---
    // The signature window for the current document; stores or removes its signature. Always false.
    bool DigitalSign(db::Dataset& Q);
    // Writes the stored signature into the Word file of the current document on the server;
    // true when the changed file was stored.
    bool AddSignToWord(db::Dataset& Q);

    // --- names ---
    // Prefix + "_" + ClientId + "_Doc_" + MasterType + "_" + MasterId + "_" + Ident + the local
    // file's extension (dot included, letter case kept; nothing when it has none).
    static QString ServerFileName(const QString& Prefix, int ClientId, int MasterType, int MasterId, qint64 Ident,
                                  const QString& LocalFile);
    // True when the server file is gone: deleted now, or not there at all.
    static bool RemoveServerFile(const QString& Bestand);

    // The empty date of the system (a removed signature's SignDate).
    static QDate EmptyDate() { return QDate(2000, 1, 1); }

    // The file dialog of Insert; tests set their own. Unset: the program's open-file dialog.
    std::function<QString(QWidget* parent)> ChooseFile;

    // --- editor state ---
    db::Query* QDocs;
    db::Query* QMw;
    db::DataSource DS;
    db::DataSource DSCat;
    db::DataSource DSMw;
    QVector<int> FilteredToAll;
    QVector<int> AllToFiltered;

    ui::DBDateEdit* EDatum;
    QWidget* PRevisie;
    ui::DBDateEdit* ERevDatum;
    ui::DBLookupComboBox* LCCat;
    ui::DBLookupComboBox* LCMedw;
    ui::DBEdit* EDocName;
    QWidget* pForm;
    QComboBox* cbFormtype;
    QPushButton* BFormInfo;
    QPushButton* BOK;
    QPushButton* BNOK;
    QLabel* Image1;  // the signature picture, never shown

    static inline const QString kStoreFailed = QStringLiteral("Het opslaan van document \"%1\" op de server is mislukt.");
    static inline const QString kFileLeft = QStringLiteral(
        "Het bestand \"%1\" is op de server achtergebleven; dit is vastgelegd in het logboek.");
    static inline const QString kNotRemoved = QStringLiteral(
        "Het document \"%1\" kon niet van de server verwijderd worden. Het document is niet verwijderd.");
    static inline const QString kFormInfo = QStringLiteral(
        "Een formulier-type kan alleen ingevuld worden als het bestand de extensie .doc of .docx heeft.");
    static inline const QString kNoName = QStringLiteral("Het veld \"Document naam\" is leeg.");

protected:
    void showEvent(QShowEvent* event) override;
    // A document without a name is a blank line in every list: the name is required.
    bool CanAccept() override;

private:
    struct StoreArgs {
        int ClientId = 0, MasterId = 0, MasterType = 0, Cat = 0, Area = 0, Source = 0, Detail = 0;
        int MedwId = 0, SourceId = 0;
        QString Prefix;
        bool Form = false, BibDoc = false, Revisie = false, NoShow = false;
    };
    int StoreDocument(const StoreArgs& a, const QString& FileName);
    bool InsertFromDialog(db::Dataset& Q, StoreArgs a);
    bool InsertList(db::Dataset& Q, StoreArgs a, const QStringList& Files);
    bool RunEditor(db::Dataset& Q, int Area, bool BibDoc, bool Revisie, bool ShowForm);
    void PrepareEditor(db::Dataset& Q, bool BibDoc);
    void FillFormTypes();
    void ShowFormType(db::Dataset& Q);
    void StoreFormType(db::Dataset& Q);
    bool FinishEdit(db::Dataset& Q);
    // A new key for a document, drawn from the key row (TFSettings::TakeDocKey), so the file can
    // be named before its row exists; 0 when none was taken.
    qint64 TakeKey();
    // A store that failed: logged, the partly written file removed (a file that stays logged, and
    // told when the server shows it), the user told. Always 0.
    int FailStore(const QString& DocName, const QString& Bestand, const QString& Why);
    // Whether the row is there now (an insert whose answer was lost); none when that cannot be
    // told.
    std::optional<bool> RowStored(qint64 Ident);
    // Row and file stored: the editor on the new row unless NoShow; a cancelled editor deletes the
    // document again (row, then file). The Ident, or 0 when cancelled.
    int ReopenStored(const StoreArgs& a, qint64 ident, const QString& bestand, const QString& docName);
    bool DeleteFinalRow(qint64 Ident, const QString& Bestand, const QString& DocName, bool Quiet);
    // Writes the signature block into the local Word file; the Word service provides it.
    bool WordAddSignature(const QString& LocalFile, const QString& SignedBy, const QDate& SignDate, QLabel* Sign);
};

extern TFEditDoc* FEditDoc;
