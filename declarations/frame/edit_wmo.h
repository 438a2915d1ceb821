// TFEditWMO: the exchange data of one declaration header, shown without changing it.
// TFEditDeclReg: the editor of one declaration line, read-only for a declaration in history.
#pragma once

#include "platform/db/datasource.h"
#include "platform/ui/form.h"

#include <QString>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace db {
class Dataset;
}
namespace ui {
class DBDateEdit;
class DBEdit;
class DBMemo;
}  // namespace ui

// A non-modal window on the current header row of the frame's list (with the commissioner's
// Naam). It copies what it shows, so the list may move or close while it is open.
class TFEditWMO : public ui::Form {
    Q_OBJECT
public:
    explicit TFEditWMO(QWidget* parent = nullptr);

    // Shows the viewer on Q's current row when Q has rows; always false.
    bool Edit(db::Dataset& Q);
    // Closes the viewer (the frame is left).
    void Stop();

    QLabel* LIdent;
    QLabel* LConvId;
    QLabel* LDeclDatum;
    QLabel* LRetourDatum;
    QPlainTextEdit* MLog;
    QPushButton* BBericht;
    QPushButton* BRetour;
    QPushButton* BSluiten;

private:
    QString naam_, payload_, retour_;
};

class TFEditDeclReg : public ui::Form {
    Q_OBJECT
public:
    explicit TFEditDeclReg(QWidget* parent = nullptr);

    // The modal editor on Q's current line (Q carries clName); History makes every field
    // read-only. True when accepted and stored; Q is refreshed and back on the line.
    bool Edit(db::Dataset& Q, bool History);
    // Asks "Declaratie van cliënt "…" verwijderen?"; on Yes deletes the line with the undoing of
    // its hours (one transaction). True when deleted; Q is refreshed.
    bool Delete(db::Dataset& Q);

    static QString DeleteQuestion(const QString& ClientName);
    static inline const QString kNotDeleted =
        QStringLiteral("De declaratieregel is niet verwijderd; er is niets gewijzigd.");

    db::DataSource DS;
    QWidget* PFields;
    ui::DBDateEdit* EBeginDate;
    ui::DBDateEdit* EEndDate;
    ui::DBEdit* ETarief;
    QLineEdit* EToewijzing;  // digits only
    QLabel* LRefNrCredit;
    ui::DBEdit* ERefNrCredit;
    ui::DBEdit* EProdAantal;
    ui::DBEdit* EProdCode;
    ui::DBEdit* EProdCat;
    QCheckBox* cbUitzorg;
    QLabel* LUitzorgDate;
    ui::DBDateEdit* EUitzorgDate;
    ui::DBMemo* MErrorMsg;
    QLineEdit* EClient;
    QPushButton* BOK;
    QPushButton* BNOK;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The credit reference shows while the amount (the typed tariff) is negative.
    void ShowCredit();
    void ShowUitzorg();
};

extern TFEditWMO* FEditWMO;
extern TFEditDeclReg* FEditDeclReg;
