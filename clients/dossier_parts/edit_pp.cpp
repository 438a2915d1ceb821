// TFEditPP: the personal plan rows of a client in a service, and the plan dialog.
#include "clients/dossier_parts/edit_pp.h"

#include "core/data/data_module.h"
#include "core/ui/edit_common.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/db_date_edit.h"

#include <QGridLayout>
#include <QVBoxLayout>

TFEditPP* FEditPP = nullptr;

namespace {
constexpr int kOZL = 0;
constexpr int kCon = 1;
constexpr int kOMD = 6;
}  // namespace

TFEditPP::TFEditPP(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFEditPP"));
    setWindowTitle(QStringLiteral("Ondersteuningsplan"));
    QPP = new db::Query(this);

    auto date = [this](QLabel** label, ui::DBDateEdit** edit, const QString& text, const QString& name,
                       const QString& field) {
        *label = new QLabel(text, this);
        *edit = new ui::DBDateEdit(this);
        (*edit)->setObjectName(name);
        (*edit)->SetDataSource(&DS);
        (*edit)->SetDataField(field);
        (*edit)->setMaximumWidth(130);
        (*label)->setBuddy(*edit);
    };
    date(&LDatum, &EDatum, QStringLiteral("Datum:"), QStringLiteral("EDatum"), QStringLiteral("Datum"));
    date(&LVerloop, &EVerloop, QStringLiteral("Verloopdatum:"), QStringLiteral("EVerloop"),
         QStringLiteral("VerloopDate"));
    date(&LEval, &EEval, QStringLiteral("Evaluatiedatum:"), QStringLiteral("EEval"), QStringLiteral("EvalDate"));

    auto* grid = new QGridLayout;
    grid->addWidget(LDatum, 0, 0);
    grid->addWidget(EDatum, 0, 1);
    grid->addWidget(LVerloop, 1, 0);
    grid->addWidget(EVerloop, 1, 1);
    grid->addWidget(LEval, 2, 0);
    grid->addWidget(EEval, 2, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(editdlg::ButtonRow(this, &BOK, &BNOK));
    SetAcceptButton(BOK);
    SetCancelButton(BNOK);
    SetFirstControl(EDatum);
    // Enter accepts from the expiry date; from the evaluation date it moves on.
    SetLastControl(EVerloop);
}

bool TFEditPP::NoRow(const QString& sql, const db::Params& params) {
    const int fails = FData->FailCount();
    const bool found = FData->SetSQL(*QPP, sql, params);
    QPP->Close();
    return !found && FData->FailCount() == fails;
}

bool TFEditPP::Insert(int ClientId, int Product) {
    QPP->SetConnection(&FData->DBConnection);
    const QString cid = QStringLiteral("Client_Id");
    const QString prod = QStringLiteral("Product");
    const db::Params client{{cid, ClientId}};
    const db::Params clientProduct{{cid, ClientId}, {prod, Product}};

    if (Product == kOMD) {
        if (NoRow(QStringLiteral("Select Ident from omd_pp where Client_Id=:Client_Id"), client))
            FData->WriteQuery(QStringLiteral("Insert into omd_pp (Client_Id) values (:Client_Id) "
                                             "on duplicate key update Client_Id=Client_Id"),
                              client);
    } else if (NoRow(QStringLiteral("Select Ident from persoonlijkplan where Client_Id=:Client_Id and Product=:Product"),
                     clientProduct)) {
        FData->WriteQuery(QStringLiteral("Insert into persoonlijkplan (Client_Id, Product) values (:Client_Id, :Product) "
                                         "on duplicate key update Client_Id=Client_Id"),
                          clientProduct);
    }
    if (Product != kOZL && Product != kCon) return true;

    if (NoRow(QStringLiteral("Select Ident from hoofddoelen where Client_Id=:Client_Id and Product=:Product"),
              clientProduct)) {
        QVector<int> areas;
        if (FData->SetSQL(*QPP, QStringLiteral("Select Ident from enum_leefgebieden order by nr, Ident")))
            for (QPP->First(); !QPP->Eof(); QPP->Next()) areas.append(QPP->Fields(0).AsInteger());
        QPP->Close();
        for (int area : areas)
            FData->WriteQuery(QStringLiteral("Insert into hoofddoelen (Client_Id, Lg_Id, Product) values "
                                             "(:Client_Id, :Lg_Id, :Product) on duplicate key update Lg_Id=Lg_Id"),
                              {{cid, ClientId}, {QStringLiteral("Lg_Id"), area}, {prod, Product}});
    }

    int mainGoal = 0;
    if (FData->SetSQL(*QPP,
                      QStringLiteral("Select Ident from hoofddoelen where Client_Id=:Client_Id and Product=:Product "
                                     "and Lg_Id=:Lg_Id order by Ident"),
                      {{cid, ClientId}, {prod, Product}, {QStringLiteral("Lg_Id"), LgOverige}}))
        mainGoal = QPP->Fields(0).AsInteger();
    QPP->Close();
    if (mainGoal != 0 &&
        NoRow(QStringLiteral("Select Ident from doel where HD_Id=:HD_Id"), {{QStringLiteral("HD_Id"), mainGoal}}))
        if (AddOtherGoal) AddOtherGoal(ClientId, Product);
    return true;
}

bool TFEditPP::Edit(db::Query& Q) {
    Accept = false;
    if (Q.IsEmpty()) return false;
    if (FData && FData->QEnum_Leefgebied) TFData::ReFresh(*FData->QEnum_Leefgebied);
    editdlg::Attach attach(DS, Q);
    Q.Edit();
    ShowModal();
    if (!Accept) {
        if (Q.InEditMode()) Q.Cancel();
        return false;
    }
    if (!editdlg::Save(Q)) return false;
    FData->RefreshLocate(Q, QStringLiteral("Ident"));
    return true;
}

bool TFEditPP::Delete(db::Dataset& Q) {
    if (Q.IsEmpty()) return false;
    const db::Field& datum = Q.FieldByName(QStringLiteral("Datum"));
    const QString shown = datum.IsNull() ? QString() : datum.AsDate().toString(QStringLiteral("dd-MM-yyyy"));
    if (!editdlg::AskDelete(QStringLiteral("Plan van \"") + shown + QStringLiteral("\"  verwijderen?"))) return false;
    return editdlg::Remove(Q);
}
