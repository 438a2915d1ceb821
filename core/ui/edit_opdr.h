// TFEditOpdr: the editor of one commissioner (opdrachtgevers); TFOpdr_CP: the list of a
// commissioner's contact persons, for managing them or choosing one.
#pragma once

#include "platform/db/datasource.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/form.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QString>

#include <exception>

class TFrSearch;

namespace db {
class Dataset;
class Query;
}  // namespace db

namespace ui {
class DBGrid;
}

// The editor-dialog shape over the caller's query Q on opdrachtgevers, positioned on the row to
// edit. Debtor numbers are unique (a unique key on DebNr): when the server refuses a number that
// another commissioner holds, also one saved from another workstation a moment ago, the user is
// told so in the dialog, which stays open with everything typed in it.
class TFEditOpdr : public ui::Form {
    Q_OBJECT
public:
    explicit TFEditOpdr(QWidget* parent = nullptr);

    // A new row carrying the next debtor number, posted, then edited; removed again (freeing its
    // number) when not accepted.
    bool Insert(db::Dataset& Q);
    // On accept the edit is posted, Q is read again and the row is current again by its Ident;
    // otherwise the edit is cancelled. Nothing happens on an empty Q.
    bool Edit(db::Dataset& Q);
    // With rows only, after 'Opdrachtgever "<Naam>" verwijderen?' answered "Ja": Active := false;
    // the row is kept.
    bool Delete(db::Dataset& Q);

    // The highest DebNr of all commissioners (active or not) plus 1; 1 without any, and 1 when
    // the number cannot be read (logged by the data module).
    static int NextDebNr();
    // The message for a debtor number that another commissioner holds.
    static QString DuplicateDebNrText(const QString& DebNr);

    db::DataSource DS;
    QLabel* LNaam;
    ui::DBEdit* ENaam;  // first field
    QLabel* LContact;
    ui::DBEdit* EContact;
    QLabel* LAdres;
    ui::DBEdit* EAdres;
    QLabel* LPCWoonplaats;
    ui::DBEdit* EPostCode;
    ui::DBEdit* EWoonplaats;
    QLabel* LeMail;
    ui::DBEdit* EeMail;
    QLabel* LTel;
    ui::DBEdit* ETel;
    QLabel* LGemCode;
    ui::DBEdit* EGemCode;
    QLabel* LeMailFact;
    ui::DBEdit* EeMailFact;
    QLabel* LVAT;
    ui::DBEdit* EVAT;
    QLabel* LOIN;
    ui::DBEdit* EOIN;
    QLabel* LDebNr;
    ui::DBEdit* EDebNr;  // last field: Enter accepts here
    QPushButton* BOK;
    QPushButton* BNOK;

protected:
    bool CanAccept() override;

private:
    db::Dataset* target_ = nullptr;
    std::exception_ptr error_;
};

// The contact persons (Deleted = 0) of one commissioner, ordered by Nr then Naam. Managing mode
// (Edit) adds, changes, deletes and exports their e-mail addresses; choosing mode (Select) also
// shows "Selecteer" and returns the chosen row's Ident.
class TFOpdr_CP : public ui::Form {
    Q_OBJECT
public:
    explicit TFOpdr_CP(QWidget* parent = nullptr);
    ~TFOpdr_CP() override;

    bool Edit(int OpdrId, const QString& Opdrachtgever);  // always true
    int Select(int OpdrId);                                // 0 when none was chosen

    // The menu's actions.
    void AddCP();
    void EditCP();
    void DeleteCP();
    void ExportEmail();

    int OpdrId = 0;
    QString Opdrachtgever;
    db::Query* QCP;
    db::DataSource DS;
    ui::DBGrid* TariefGrid;
    TFrSearch* FrSearch1;
    QMenu* CPMenu;
    QAction* MAdd;
    QAction* MEdit;
    QAction* MDelete;
    QAction* MExport;
    QPushButton* BSelect;
    QPushButton* BOK;

private:
    void Open(int Id, bool choosing);
};

extern TFEditOpdr* FEditOpdr;
extern TFOpdr_CP* FOpdr_CP;
