// TFEditMemo: the text editor of long text fields, of texts held in a string, and a read-only viewer.
#pragma once

#include "platform/ui/db_edit.h"
#include "platform/ui/db_memo.h"
#include "platform/ui/form.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QString>
#include <QWidget>

namespace db {
class DataSource;
}

// Two editors in one place: a data-aware one on the caller's data source and a plain one for a
// string; one of them is visible. Enter is a line break.
class TFEditMemo : public ui::Form {
    Q_OBJECT
public:
    explicit TFEditMemo(QWidget* parent = nullptr);

    // Edits Field of the caller's data source. The row is posted in both cases: with the new text
    // when accepted, with the text it had before when not. A dataset that was editing before is
    // posted first and put back into edit mode afterwards. Callers learn nothing of the choice.
    void EditDSField(db::DataSource* DS, const QString& Field, const QString& Titel);
    // The same with the number strip bound to NrField (upper case).
    void EditDSFieldNr(db::DataSource* DS, const QString& Field, const QString& NrField, const QString& Titel);
    // Edits Text; true (and Text replaced) when accepted.
    bool EditField(QString& Text, const QString& Titel);
    // Shows Text read-only with a "Sluiten" button.
    void ShowField(const QString& Text, const QString& Titel);

    QWidget* PNummer;         // the top strip "Nummer:"
    QLabel* LNummer;
    ui::DBEdit* ENummer;
    ui::DBMemo* DBRichEdit;   // data-aware editor
    QPlainTextEdit* RichEdit; // plain editor
    QPushButton* BOK;
    QPushButton* BNOK;

    static constexpr int ViewColour = 16576996;  // background of the read-only view

private:
    void SetCaption(const QString& Titel);
    void EditDS(db::DataSource* DS, const QString& Field, const QString& NrField, const QString& Titel);
};

extern TFEditMemo* FEditMemo;

// A double click into memo opens the text editor on the memo's field of its data source (titled
// title) unless the memo is read-only; the hint says so.
void OpenTextEditorOnDoubleClick(ui::DBMemo* memo, const QString& title);
