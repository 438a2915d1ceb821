// TFEditEval: the planned evaluations of a client and the evaluation dialog.
#include "clients/dossier_parts/edit_eval.h"

#include "core/procs/bg_procs.h"
#include "core/data/data_module.h"
#include "core/ui/edit_common.h"
#include "core/ui/edit_hist.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/db_date_edit.h"

#include <QDateTime>
#include <QGridLayout>
#include <QVBoxLayout>

TFEditEval* FEditEval = nullptr;

namespace {

QString EditEvalDateText(const QDate& d) { return d.toString(QStringLiteral("dd-MM-yyyy")); }

// A history line of the client, dated today, with the service as its category.
void EditEvalHistory(int ClientId, int Product, const QString& text) {
    if (!FEditHist) FEditHist = new TFEditHist;
    FEditHist->InsertItem(ClientId, HisClient, QDateTime(QDate::currentDate(), QTime(0, 0)), text, Product, QString());
}

}  // namespace

TFEditEval::TFEditEval(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFEditEval"));
    setWindowTitle(QStringLiteral("Evaluatie"));
    QEval = new db::Query(this);
    QInd = new db::Query(this);

    LDatum = new QLabel(QStringLiteral("Evaluatie datum:"), this);
    LDatum->setObjectName(QStringLiteral("LDatum"));
    EDatum = new ui::DBDateEdit(this);
    EDatum->setObjectName(QStringLiteral("EDatum"));
    EDatum->SetDataSource(&DS);
    EDatum->SetDataField(QStringLiteral("Datum"));
    EDatum->setMaximumWidth(130);
    LDatum->setBuddy(EDatum);
    auto* LGereed = new QLabel(QStringLiteral("Gereed:"), this);
    CBGereed = new QCheckBox(this);
    CBGereed->setObjectName(QStringLiteral("CBGereed"));
    LGereed->setBuddy(CBGereed);

    auto* grid = new QGridLayout;
    grid->addWidget(LDatum, 0, 0);
    grid->addWidget(EDatum, 0, 1);
    grid->addWidget(LGereed, 1, 0);
    grid->addWidget(CBGereed, 1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(editdlg::ButtonRow(this, &BOK, &BNOK));
    SetAcceptButton(BOK);
    SetCancelButton(BNOK);
    SetFirstControl(EDatum);
    SetLastControl(EDatum);
}

void TFEditEval::Bind() {
    QEval->SetConnection(&FData->DBConnection);
    QInd->SetConnection(&FData->DBConnection);
}

QDate TFEditEval::FirstEvalDate(const QDate& End, const QDate& Today) {
    // An indication without an end date counts as ending before any day: evaluate today.
    if (!End.isValid() || End < Today.addMonths(2)) return Today;
    if (End < Today.addMonths(12)) return End.addMonths(-2);
    return Today.addDays(10).addMonths(1);
}

void TFEditEval::SetFirstEval(int ClientId, int Product) {
    Bind();
    const db::Params client{{QStringLiteral("Client_Id"), ClientId}};
    // A failed read is no answer: planning or removing on it would act on a guess.
    int fails = FData->FailCount();
    const bool hasInd = FData->SetSQL(*QInd,
                                      QStringLiteral("Select EndDate from indhistory where Client_Id=:Client_Id "
                                                     "and Deleted=0 and Budget=0 order by BeginDate desc"),
                                      client);
    const QDate end = hasInd ? QInd->Fields(0).AsDate() : QDate();
    QInd->Close();
    if (FData->FailCount() != fails) return;

    fails = FData->FailCount();
    const bool hasEval = FData->SetSQL(
        *QEval, QStringLiteral("Select Ident, Product, Datum from eval where Client_Id=:Client_Id order by Datum, Ident"),
        client);
    struct Planned {
        int product;
        QDate datum;
    };
    QVector<Planned> evals;
    if (hasEval)
        for (QEval->First(); !QEval->Eof(); QEval->Next())
            evals.append({QEval->Fields(1).AsInteger(), QEval->Fields(2).AsDate()});
    QEval->Close();
    if (FData->FailCount() != fails) return;

    if (hasInd) {
        if (!evals.isEmpty()) return;
        const QDate datum = FirstEvalDate(end, QDate::currentDate());
        if (FData->WriteQuery(QStringLiteral("Insert into eval (Client_Id, Product, Datum) values "
                                             "(:Client_Id, :Product, :Datum)"),
                              {{QStringLiteral("Client_Id"), ClientId},
                               {QStringLiteral("Product"), Product},
                               {QStringLiteral("Datum"), datum}}))
            EditEvalHistory(ClientId, Product, QStringLiteral("Evaluatie gepland door orvat voor ") + EditEvalDateText(datum));
        return;
    }

    const bool inService =
        std::any_of(evals.begin(), evals.end(), [Product](const Planned& p) { return p.product == Product; });
    if (!inService) return;
    // Every evaluation of the client goes, so each gets its line, under its own service.
    if (!FData->WriteQuery(QStringLiteral("Delete from eval where Client_Id=:Client_Id"), client)) return;
    for (const Planned& p : evals)
        EditEvalHistory(ClientId, p.product, QStringLiteral("Evaluatie planning verwijderd door orvat van ") + EditEvalDateText(p.datum));
}

bool TFEditEval::Insert(db::Query& Q, int ClientId, int Product, const QDate& Datum) {
    Bind();
    Accept = false;
    if (!FData->WriteQuery(QStringLiteral("Insert into eval (Client_Id, Datum, Product) values "
                                          "(:Client_Id, :Datum, :Product)"),
                           {{QStringLiteral("Client_Id"), ClientId},
                            {QStringLiteral("Datum"), Datum},
                            {QStringLiteral("Product"), Product}}))
        return false;
    if (!FData->RefreshDB(Q, QStringLiteral("Ident"))) return false;
    if (Edit(Q)) return true;
    // Edit re-positions only when accepted: Q is still on the new row.
    editdlg::Remove(Q);
    return false;
}

bool TFEditEval::Edit(db::Query& Q) {
    Bind();
    Accept = false;
    if (Q.IsEmpty()) return false;
    editdlg::Attach attach(DS, Q);
    Q.Edit();
    CBGereed->setChecked(Q.FieldByName(QStringLiteral("Gereed")).AsInteger() == 1);
    ShowModal();
    if (!Accept) {
        if (Q.InEditMode()) Q.Cancel();
        return false;
    }
    if (!Q.InEditMode()) Q.Edit();
    Q.FieldByName(QStringLiteral("Gereed")).SetAsInteger(CBGereed->isChecked() ? 1 : 0);
    if (!editdlg::Save(Q)) return false;
    FData->RefreshLocate(Q, QStringLiteral("Ident"));
    return Accept;
}

bool TFEditEval::Delete(db::Dataset& Q) {
    if (Q.IsEmpty()) return false;
    if (!editdlg::AskDelete(QStringLiteral("Evaluatie verwijderen?"))) return false;
    return editdlg::Remove(Q);
}

void TFEditEval::DelAll(int ClientId) {
    Bind();
    const db::Params client{{QStringLiteral("Client_Id"), ClientId}};
    QVector<qint64> evals;
    if (FData->SetSQL(*QEval, QStringLiteral("Select Ident from eval where Client_Id=:Client_Id"), client))
        for (QEval->First(); !QEval->Eof(); QEval->Next()) evals.append(QEval->Fields(0).AsLargeInt());
    QEval->Close();
    for (qint64 id : evals) {
        FData->WriteQuery(QStringLiteral("Delete from hoofddoelen where Client_Id=:Client_Id"), client);
        FData->WriteQuery(QStringLiteral("Delete from eval where Ident=:Ident"), {{QStringLiteral("Ident"), id}});
    }
}
