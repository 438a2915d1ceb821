// TFEditCP: the editor of one contact person of a commissioner (opdr_cp).
#include "core/ui/edit_cp.h"

#include "core/ui/edit_common.h"

#include "platform/db/dataset.h"

#include <QGridLayout>
#include <QVBoxLayout>

#include <utility>

TFEditCP* FEditCP = nullptr;

namespace {

ui::DBEdit* EditCpFieldEdit(QWidget* parent, db::DataSource* ds, const char* name, const char* field, QLabel** label,
                      const QString& caption) {
    auto* e = new ui::DBEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->SetDataSource(ds);
    e->SetDataField(QString::fromLatin1(field));
    *label = new QLabel(caption, parent);
    (*label)->setObjectName(QStringLiteral("L") + QString::fromLatin1(name).mid(1));
    (*label)->setBuddy(e);
    return e;
}

}  // namespace

TFEditCP::TFEditCP(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFEditCP"));
    setWindowTitle(QStringLiteral("Opdrachtgever contactpersoon"));
    ENr = EditCpFieldEdit(this, &DS, "ENr", "Nr", &LNr, QStringLiteral("Volgnr.:"));
    ENr->setMaximumWidth(60);
    ENaam = EditCpFieldEdit(this, &DS, "ENaam", "Naam", &LNaam, QStringLiteral("Contactpersoon:"));
    ENaam->setMinimumWidth(300);
    EeMail = EditCpFieldEdit(this, &DS, "EeMail", "eMail", &LeMail, QStringLiteral("eMail:"));
    ETel = EditCpFieldEdit(this, &DS, "ETel", "Tel", &LTel, QStringLiteral("Telefoon:"));

    auto* grid = new QGridLayout;
    int row = 0;
    for (auto [label, edit] : {std::pair<QLabel*, QWidget*>{LNr, ENr}, {LNaam, ENaam}, {LeMail, EeMail}, {LTel, ETel}}) {
        grid->addWidget(label, row, 0);
        grid->addWidget(edit, row, 1, edit == ENr ? Qt::AlignLeft : Qt::Alignment());
        ++row;
    }
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(editdlg::ButtonRow(this, &BOK, &BNOK));
    SetAcceptButton(BOK);
    SetCancelButton(BNOK);
    SetFirstControl(ENr);
    SetLastControl(EeMail);
}

bool TFEditCP::Insert(db::Dataset& Q, int OpdrId) {
    Accept = false;
    // A new row that is not kept leaves the list on the row it was on.
    const QVariant previous = Q.IsEmpty() ? QVariant() : Q.FieldByName(QStringLiteral("Ident")).Value();
    Q.Append();
    Q.FieldByName(QStringLiteral("Opdr_Id")).SetAsInteger(OpdrId);
    try {
        Q.Post();
    } catch (...) {
        Q.Cancel();
        throw;
    }
    const QVariant id = Q.FieldByName(QStringLiteral("Ident")).Value();
    bool accepted = false;
    try {
        accepted = Edit(Q);
    } catch (...) {
        // The edit failed: the new row is not wanted either.
        if (Q.InEditMode()) Q.Cancel();
        if (Q.Locate(QStringLiteral("Ident"), id)) Q.Delete();
        throw;
    }
    // Found again by its key: the edit may have moved the cursor.
    if (!accepted) {
        if (Q.Locate(QStringLiteral("Ident"), id)) Q.Delete();
        if (!previous.isNull()) Q.Locate(QStringLiteral("Ident"), previous);
    }
    return accepted;
}

bool TFEditCP::Edit(db::Dataset& Q) {
    Accept = false;
    if (Q.IsEmpty()) return false;
    editdlg::Attach attach(DS, Q);
    target_ = &Q;
    error_ = nullptr;
    Q.Edit();
    ShowModal();
    target_ = nullptr;
    if (Accept) {
        // Posted by the accept button; read again and back on the same row.
        const QVariant id = Q.FieldByName(QStringLiteral("Ident")).Value();
        Q.Refresh();
        Q.Locate(QStringLiteral("Ident"), id);
    } else {
        if (Q.InEditMode()) Q.Cancel();
        if (error_) std::rethrow_exception(std::exchange(error_, nullptr));
    }
    return Accept;
}

bool TFEditCP::CanAccept() {
    try {
        if (target_ && target_->InEditMode()) target_->Post();
        return true;
    } catch (...) {
        // Thrown out of the button's click it would be lost; Edit hands it to the caller.
        error_ = std::current_exception();
        SetModalResult(ui::mrCancel);
        return false;
    }
}

bool TFEditCP::Delete(db::Dataset& Q) {
    if (Q.IsEmpty()) return false;
    const QString naam = Q.FieldByName(QStringLiteral("Naam")).AsString();
    if (!editdlg::AskDelete(QStringLiteral("Contactpersoon \"") + naam + QStringLiteral("\" verwijderen?"))) return false;
    Q.Edit();
    Q.FieldByName(QStringLiteral("Deleted")).SetAsInteger(1);
    Q.Post();
    const QVariant id = Q.FieldByName(QStringLiteral("Ident")).Value();
    Q.Refresh();
    Q.Locate(QStringLiteral("Ident"), id);
    return true;
}
