// TFEditPortaalItem: what the editors of a client's portal appointment and task share: the
// editing of the row, the notes memo, the buttons, and the removals of the item and its shares.
#pragma once

#include "platform/db/datasource.h"
#include "platform/ui/form.h"

class QFormLayout;
class QPushButton;

namespace db {
class Dataset;
}
namespace ui {
class DBMemo;
}  // namespace ui

class TFEditPortaalItem : public ui::Form {
    Q_OBJECT
public:
    // Q's current row names an item (Ident, Client_Id) and the account of one share (Account_Id).

    // The editor on Q's current row; false at once when Q is empty.
    bool Edit(db::Dataset& Q);
    // After the question "Geselecteerde <item> verwijderen uit dit account?": DelRef, Q refreshed.
    bool DeleteRef(db::Dataset& Q);
    // Removes that share, and the item when it was its last one; true when Q had a row and the
    // change was made.
    bool DelRef(db::Dataset& Q);
    // After the user confirms: the item with all its shares; Q is refreshed. True when deleted.
    bool Delete(db::Dataset& Q);
    // Delete without the question (undoes an item whose creation was cancelled).
    bool Remove(db::Dataset& Q);

    db::DataSource DS;
    ui::DBMemo* MBeschrijving = nullptr;
    QPushButton* BOK = nullptr;
    QPushButton* BNOK = nullptr;

protected:
    // The class that logs, the portal item kind and its table, the two delete questions and the
    // title of the memo's text editor.
    struct Kind {
        const char* Editor;
        int Item;
        const char* Table;
        const char* AskRef;
        const char* AskAll;
        const char* MemoTitle;
    };
    TFEditPortaalItem(const Kind& kind, QWidget* parent);

    // The item just inserted (Ident item, 0 or less: none) located in Q refreshed, then its
    // editor; cancelled, the item and its share go again.
    bool EditNew(db::Dataset& Q, int item);
    // The notes memo ("Beschrijving", not shown in the portal); a double click opens the text editor.
    void NewMemo();
    // The form's rows above "Accepteren" and "Annuleren".
    void LayOut(QFormLayout* form);
    // Edit's steps around the dialog, with the row in edit state: into the controls, and on
    // accepting back into the row before it is posted.
    virtual void Load(db::Dataset&) {}
    virtual void Store(db::Dataset&) {}

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Kind kind_;
};
