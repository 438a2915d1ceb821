// TFrDocumenten: the documents page of one owner (a client in a service, an employee, a
// commissioner or an employer): the documents by category and every document action in one
// menu. TFDocumenten: the modal window that hosts it for a commissioner or an employer.
//
// The documents tab of the OZL, OMD and contract members (other dossiers embed it), and the window
// TFDocumenten for commissioners and employers. The owner's documents by category boxes (no box
// ticked closes the list, and the recycle bin with it); every action goes through TFEditDoc; moves
// to another service only into an existing dossier; exports through docexport::TargetPath
// (documents/library/export_path.h, shared with the library: safe base name, containment, unique
// names). The recipient choice is TFSelectEmailTo, the trajectory picker TFSelTraject.
#pragma once

#include "platform/db/datasource.h"
#include "platform/ui/form.h"
#include "platform/ui/frame.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QAction;
class QCheckBox;
class QMenu;
class QPushButton;
class QToolButton;
class QWidget;
class TFrSearch;

namespace db {
class Query;
}
namespace ui {
class DBGrid;
}

class TFrDocumenten : public ui::Frame {
    Q_OBJECT
public:
    explicit TFrDocumenten(QWidget* parent = nullptr);
    ~TFrDocumenten() override;

    // Once after creation. A read-only frame has no menu and takes no files.
    void Init(const QString& Prefix, int Product, int MasterType, int DocArea, int DocSource, int FormType,
              bool ReadOnly);
    // When the host page is entered: the owner's documents, every category ticked.
    void Start(int SourceId, int MasterId, int Detail);
    // When the host page is left: the panel hidden, the documents closed.
    void Stop();

    // The list statement of the frame's values (their parameters in Params).
    QString ListSql(db::Params& Params) const;
    void LoadDocuments();
    void SelectAllCategories();
    void SelectNoCategories();
    void ApplyCategoryFilter();
    // The category tags of the boxes, in panel order.
    QList<int> CategoryTags() const;
    void SetCategory(int Tag, bool Ticked);

    // The menu's actions.
    void DocToevoegenClick();
    void DocGegevensClick();
    void DocVerwijderenClick();
    void DocOpenClick();
    void TrajectRefClick();
    void BerichtClick();  // the selected document shown as an iWMO/iJW message
    void MailClick();
    void MoveClick();
    void ExportClick();
    void FormClick();
    void SignClick();
    void AddSignWordClick();
    void PrintSignClick();
    void PrullenbakClick();
    // Files dropped on the list, stored without the editor.
    void StoreDroppedFiles(const QStringList& Files);
    // Decides which items the menu shows.
    void UpdateMenu();

    // The selected rows (dataset rows), or the current one.
    QList<int> SelectedRows() const;
    // The folder dialog of the export; tests set their own. Unset: the program's folder dialog,
    // starting in the home folder.
    std::function<QString(QWidget* parent)> ChooseFolder;

    QString Prefix;
    int Product = 0;
    int MasterType = 0;
    int Area = 0;
    int Source = 0;
    int FormType = 0;
    bool RO = false;
    int SourceId = 0;
    int MasterId = 0;
    int Detail = 0;
    int DefaultCat = 0;
    bool CBActive = false;
    // Owners without a client (a contract): only the documents of MasterType and MasterId are
    // listed, and the mail goes out without a recipient.
    bool ByMaster = false;

    db::Query* QDocs;
    db::DataSource DSDocs;
    QWidget* PDocumenten;
    QWidget* PCat;
    QList<QCheckBox*> CatBoxes;
    QPushButton* BAlles;
    QPushButton* BNiets;
    QToolButton* BHelp;
    TFrSearch* FrSearch1;
    ui::DBGrid* DBGrid1;
    QMenu* PopUpMenuDoc;
    QAction* ActToevoegen;
    QAction* ActGegevens;
    QAction* ActVerwijderen;
    QAction* ActOpenen;
    QAction* ActTraject;
    QAction* ActBericht;  // "Document als WMO/JW-bericht lezen"
    QAction* ActVerzenden;
    QAction* ActVerplaatsen;
    QAction* ActExporteren;
    QAction* ActFormulier;
    QAction* ActSign;
    QAction* ActSignWord;
    QAction* ActSignPrint;
    QAction* ActPrullenbak;

    // An owner whose documents are not the client rows of the frame's values (a project's own
    // documents and those of its hours): the condition on doc (with its parameters) that takes the
    // place of the client, source, detail and master test. Unset: the frame's values decide.
    std::function<QString(db::Params& Params)> OwnerCondition;
    // The address a mail of the owner's documents goes to, in place of the frame's choice by
    // detail (a project: its payer's address). Unset: chosen by detail.
    std::function<QString()> MailRecipient;

    // Shows a stored message file (its name on the file server, the document's name) in readable
    // form. The messaging subsystem registers it once at start; without it no message is offered.
    using MessageViewer = std::function<void(const QString& Bestand, const QString& DocName)>;
    static inline MessageViewer ShowMessage;

    static constexpr int kLogbookCat = 137;
    static inline const QString kSameService = QStringLiteral(
        "De dienst waarvan gekopieerd wordt mag niet dezelfde zijn als waarnaar gekopieerd wordt!");
    static inline const QString kNoDossier = QStringLiteral(
        "Deze cliënt heeft nog geen dossier in deze dienst. Dit dossier moet eerst aangemaakt worden.");

private:
    void BuildCategoryBoxes();
    // The Idents of the selected rows, so that rows leaving the list do not move the others.
    QList<int> SelectedIdents() const;
    QString FieldOf(int row, const QString& field) const;
    void RefreshDocs(int LocateId = 0);
    void MoveDocuments(const QList<int>& Idents, int ToProduct, int ToProject);
};

class TFDocumenten : public ui::Form {
    Q_OBJECT
public:
    explicit TFDocumenten(QWidget* parent = nullptr);

    // The documents of a commissioner or an employer; Titel is the window caption.
    void Start(int SourceId, int MasterId, int Product, int MasterType, int DocArea, int DocSource, int DocDetail,
               int FormType, const QString& Prefix, const QString& Titel);

    TFrDocumenten* FrDocumenten1;
    QPushButton* BSluiten;
};

extern TFDocumenten* FDocumenten;
