// TFEditText: edits one text field of the caller's current row.
#include "core/ui/edit_text.h"

#include "core/ui/edit_common.h"

#include "platform/ui/db_edit.h"

#include <QLabel>
#include <QVBoxLayout>

// Edits one text field of the current row in a modal form, with several ways to start a new row.
// The insert methods differ only in the fields they fill beforehand; each then hands Edit to the
// shared row-inserting helper. Edit binds the input to the field the caller names, and its result
// says whether the text was both accepted and saved.
TFEditText* FEditText = nullptr;

namespace {
// Passed as Product, this value means that the Product field is not written.
constexpr int kNoService = 99;
}

TFEditText::TFEditText(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFEditText"));
    setWindowTitle(QStringLiteral("Tekst"));
    LText = new QLabel(QStringLiteral("Tekst:"), this);
    LText->setObjectName(QStringLiteral("LText"));
    EText = new ui::DBEdit(this);
    EText->setObjectName(QStringLiteral("EText"));
    EText->SetDataSource(&DS);
    EText->setMinimumWidth(360);
    LText->setBuddy(EText);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LText);
    layout->addWidget(EText);
    layout->addLayout(editdlg::ButtonRow(this, &BOK, &BNOK));
    SetAcceptButton(BOK);
    SetCancelButton(BNOK);
}

bool TFEditText::Insert(db::Dataset& Q, const QString& Field, const QString& Title) {
    Accept = false;
    return editdlg::InsertRow(Q, nullptr, [&] { return Edit(Q, Field, Title); });
}

// The first callback links the new row to its master and client, and the second opens the window
// on it. Product 3 would be written to the row, while 99 leaves that field alone.
bool TFEditText::InsertItem(db::Dataset& Q, const QVariant& MasterId, const QVariant& ClId,
                            const QString& MasterField, const QString& Field, const QString& Title, int Product) {
    Accept = false;
    return editdlg::InsertRow(
        Q,
        [&](db::Dataset& q) {
            q.FieldByName(MasterField).SetValue(MasterId);
            q.FieldByName(QStringLiteral("Client_Id")).SetValue(ClId);
            q.FieldByName(QStringLiteral("Source_Id")).SetAsInteger(0);
            if (Product != kNoService) q.FieldByName(QStringLiteral("Product")).SetAsInteger(Product);
        },
        [&] { return Edit(Q, Field, Title); });
}

// Like InsertItem but without master, client or source, for rows that need at most a product.
bool TFEditText::InsertProduct(db::Dataset& Q, const QString& Field, const QString& Title, int Product) {
    Accept = false;
    return editdlg::InsertRow(
        Q,
        [&](db::Dataset& q) {
            if (Product != kNoService) q.FieldByName(QStringLiteral("Product")).SetAsInteger(Product);
        },
        [&] { return Edit(Q, Field, Title); });
}

bool TFEditText::Edit(db::Dataset& Q, const QString& Field, const QString& Title) {
    setWindowTitle(Title);
    LText->setText(Title + QLatin1Char(':'));
    Accept = false;
    // Leaves before anything is bound or put into edit mode, since there is no current row.
    if (Q.IsEmpty()) return false;
    EText->SetDataField(Field);
    editdlg::Attach attach(DS, Q);
    Q.Edit();
    ShowModal();
    // The false also reaches the insert helper through the callback, telling it that the new row
    // was not accepted.
    if (!Accept) {
        Q.Cancel();
        return false;
    }
    return editdlg::Save(Q);
}

bool TFEditText::Delete(db::Dataset& Q, const QString& Title) {
    // Checked before the question, so the user is not asked about a row that does not exist.
    if (Q.IsEmpty()) return false;
    if (!editdlg::AskDelete(Title + QStringLiteral(" verwijderen?"))) return false;
    return editdlg::Remove(Q);
}
