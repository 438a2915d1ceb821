// TFrMedwOpleiding: the employee page's tab "Opleidingen": the employee's diplomas and
// certificates beside the documents of the selected one, the registrations held, the expertise
// levels (TFrMedw_Expertise) and the general training documents (TFrDocumenten), on four tabs.
//
// The frame itself stores nothing: the rows go through TFEditMwDipl and TFEditMwReg, the
// documents through TFEditDoc, the expertises through their frame, which saves when its tab or
// the employee is left. Files dropped on the diploma documents belong to the selected diploma;
// without one they are refused, as "Document toevoegen" is.
#pragma once

#include "platform/db/datasource.h"
#include "platform/ui/frame.h"

#include <QString>
#include <QStringList>

class QAction;
class QMenu;
class QPushButton;
class TFrDocumenten;
class TFrMedw_Expertise;
namespace db {
class Query;
}
namespace ui {
class DBGrid;
class TabPager;
}  // namespace ui

class TFrMedwOpleiding : public ui::Frame {
    Q_OBJECT
public:
    explicit TFrMedwOpleiding(QWidget* parent = nullptr);

    void Init();
    // Opens on "Diploma's / Certificaten", whichever tab was shown before.
    void Start(int MedwId);
    void Stop();

    // The list statements (parameters :Medw, and :Dipl for the documents).
    static QString DiplomaSql();
    static QString RegistratieSql();
    static QString DocumentSql();

    // The selected diploma's Ident; 0 without diplomas.
    int DiplId() const;
    void LoadDocuments();

    // The menus' actions.
    void DiplToevoegen();
    void DiplWijzigen();
    void DiplVerwijderen();
    void RegToevoegen();
    void RegWijzigen();
    void RegVerwijderen();
    void DocToevoegen();
    void DocGegevens();
    void DocVerwijderen();
    void DocOpenen();
    void DocPrullenbak();
    // Files dropped on the documents: stored for the selected diploma; refused (told) without one.
    void StoreDroppedFiles(const QStringList& Files);

    static inline const QString kNoDiploma = QStringLiteral(
        "Er is nog geen diploma/certificaat waar de documenten bij kunnen horen. Voeg eerst een "
        "diploma/certificaat toe.");

    int MedwId = 0;
    bool Started_ = false;
    db::Query* QMedw;
    db::Query* QDipl;
    db::Query* QReg;
    db::Query* QDocs;
    db::DataSource DSDipl;
    db::DataSource DSReg;
    db::DataSource DSDocs;
    QWidget* Panel;
    ui::TabPager* pcOpleiding;
    QWidget* TabDiplomas;
    QWidget* TabRegistraties;
    QWidget* TabExpertise;
    QWidget* TabDocumenten;
    ui::DBGrid* GridDipl;
    ui::DBGrid* GridDocs;
    ui::DBGrid* GridReg;
    QMenu* MenuDipl;
    QMenu* MenuDocs;
    QMenu* MenuReg;
    QAction* MIDiplBeheren;
    QAction* MIRegSep;
    QAction* MIRegBeheren;
    QAction* MIDocToevoegen;
    QAction* MIDocGegevens;
    QAction* MIDocVerwijderen;
    QAction* MIDocOpenen;
    QAction* MIDocPrullenbak;
    TFrMedw_Expertise* FrMedw_Expertise1;
    TFrDocumenten* FrDocumenten1;

private:
    void StopHosted(QWidget* page);
    void StartHosted(QWidget* page);
};
