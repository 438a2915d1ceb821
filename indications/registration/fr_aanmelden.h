// TFrAanmelden: the registration page of a service dossier (OZL, OMD, job coaching, contract).
//
// Beside it the end-of-care page TFrUitzorg and its signed report TFClientUitzorgRep.
#pragma once

#include "platform/db/datasource.h"
#include "platform/ui/frame.h"

#include <QDate>

#include <functional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QToolButton;
class QWidget;

namespace db {
class Dataset;
class Query;
}
namespace ui {
class DBDateEdit;
class DBEdit;
class DBLookupComboBox;
class TMyDBRichEdit;
}

// Keeps the registration in the client's row of the service table. The row stays in edit state
// from Start to Stop; the check boxes and the youth-help choice are written at Stop, which also
// moves the product status (waiting list, intake, in application). The history lines and
// notifications of a stop are written with the row, in one transaction; a refused save keeps the
// page open with the change, and Stop says false.
class TFrAanmelden : public ui::Frame {
    Q_OBJECT
public:
    // The youth-help and commitment dialogs and the dossier-task engine live elsewhere; the page
    // calls them through these hooks, and hides the buttons whose dialog is not connected.
    using RowDialog = std::function<bool(db::Dataset& Row)>;
    using ToezeggingDialog = std::function<bool(db::Dataset& Row, const QDate& Datum, const QString& Naam)>;
    using TasksProc = std::function<void(int ClientId, int Product)>;
    static inline RowDialog EditJeugdhulp;
    static inline ToezeggingDialog EditToezegging;
    static inline TasksProc UpdateTasks;

    explicit TFrAanmelden(QWidget* parent = nullptr);
    ~TFrAanmelden() override;

    void Init();
    void Start(int ClientId, int Product);
    bool Stop();

    void cbWachtlijstClick();
    void cbGeenMeldingprocesClick();
    void SBCalcDateClick();
    void BInfoClick();
    void BHelpClick();
    void BSelectOpdr1Click();
    void BClearOpdr1Click();
    // "Ja, Jeugdhulpgegevens invullen !" pressed (before it is chosen).
    void rbJeugdMouseDown();
    void BJeugdClick();
    void BToezeggingClick();
    void DBMemoDblClick();
    void BSaveClick();

    // The remark "Aanvraaggegevens opgeslagen en gewist" stores (lines joined by CR).
    QString RegistrationRemark() const;
    // Writes the page's choices into the row and stores it with its history and notifications;
    // false (told, the change kept) when the server refuses any of it.
    bool StoreRegistration();

    int Product = 0;
    int ClientId = 0;
    bool Starting = false;
    QDate AanmeldDate;

    db::Query* QProd;  // the client service row
    db::DataSource DS;
    db::DataSource DSOpdr;

    QWidget* PAanmelden;
    QScrollArea* ScrollBox1;
    ui::DBDateEdit* eDatum;
    ui::DBEdit* eInstantie;
    ui::DBEdit* eContactPers;
    ui::DBEdit* eFunctie;
    ui::DBEdit* eTel;
    ui::DBEdit* eEmail;
    ui::TMyDBRichEdit* DBMemo = nullptr;
    QWidget* PJeugd;
    QRadioButton* rbJeugdNee;
    QRadioButton* rbJeugd = nullptr;
    QPushButton* BJeugd;
    QCheckBox* cbInPP;
    QCheckBox* cbWachtlijst;
    QCheckBox* cbGeenMeldingproces;
    QGroupBox* gbMelding;
    ui::DBLookupComboBox* cbOpdr;
    QToolButton* BSelectOpdr1;
    QToolButton* BClearOpdr1;
    ui::DBDateEdit* eQirDate;
    ui::DBEdit* eAanmeldCP;
    ui::DBEdit* eWijzeMelding;
    ui::DBDateEdit* eWMODate;
    ui::DBEdit* eWMOTijd;
    ui::DBEdit* eWMOPlaats;
    ui::DBEdit* eWMOConsulent;
    ui::DBDateEdit* eEndDateOnderz;
    ui::DBDateEdit* eBeginDateInd;
    QToolButton* SBCalcDate;
    QToolButton* BInfo;
    QWidget* PToezegging;
    QPushButton* BToezegging;
    QToolButton* BHelp;
    QPushButton* BSave;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OpenData();
    void LoadControls();
    void CloseData();
    void ShowMelding();
    void ChangeStatus(int NoteCat, const QString& NoteEnd, const QString& HistEnd);
    bool Editing() const;

    // "Opslaan / leegmaken" cleared the row: its remark becomes a history line when the row is stored.
    QStringList clearedRemarks_;
};
