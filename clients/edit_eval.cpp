// TFEditEval: the evaluation dialog of a client's plan.
#include "clients/edit_eval.h"

#include "core/data_module.h"
#include "platform/db/query.h"

// Creates the evaluation form with its own query and removes a client's evaluations and main goals
// through the data module.
TFEditEval* FEditEval = nullptr;

TFEditEval::TFEditEval(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFEditEval"));
    setWindowTitle(QStringLiteral("Evaluatie"));
    QEval = new db::Query(this);
}

void TFEditEval::DelAll(int ClientId) {
    // Bound here and not in the constructor, so the form can be created before the data module
    // exists.
    QEval->SetConnection(&FData->DBConnection);
    const db::Params client{{QStringLiteral("Client_Id"), ClientId}};
    // The Idents are gathered and QEval is closed before the first delete, so no result is being
    // read while its rows disappear. A failed select leaves the list empty and nothing is deleted.
    QVector<qint64> evals;
    if (FData->SetSQL(*QEval, QStringLiteral("Select Ident from eval where Client_Id=:Client_Id"), client))
        for (QEval->First(); !QEval->Eof(); QEval->Next()) evals.append(QEval->Fields(0).AsLargeInt());
    QEval->Close();
    for (qint64 id : evals) {
        FData->WriteQuery(QStringLiteral("Delete from hoofddoelen where Client_Id=:Client_Id"), client);
        FData->WriteQuery(QStringLiteral("Delete from eval where Ident=:Ident"), {{QStringLiteral("Ident"), id}});
    }
}
