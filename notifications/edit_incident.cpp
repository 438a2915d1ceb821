// TFEditIncident: the incident editor and service.
#include "notifications/edit_incident.h"

#include "core/data/data_module.h"
#include "platform/db/query.h"

TFEditIncident* FEditIncident = nullptr;

TFEditIncident::TFEditIncident(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFEditIncident"));
    setWindowTitle(QStringLiteral("Incident"));
    QIncident = new db::Query(this);
}

void TFEditIncident::DelAllMIC(int BetrokkenId) { DelAll(0, BetrokkenId); }

void TFEditIncident::DelAllMIM(int BetrokkenId) { DelAll(1, BetrokkenId); }

void TFEditIncident::DelAll(int Type, int BetrokkenId) {
    QIncident->SetConnection(&FData->DBConnection);
    const db::Params who{{QStringLiteral("Type"), Type}, {QStringLiteral("Client_Id"), BetrokkenId}};
    QVector<qint64> incidents;
    if (FData->SetSQL(*QIncident, QStringLiteral("Select Ident from incident where Type=:Type and Client_Id=:Client_Id"),
                      who))
        for (QIncident->First(); !QIncident->Eof(); QIncident->Next()) incidents.append(QIncident->Fields(0).AsLargeInt());
    QIncident->Close();
    for (qint64 id : incidents) {
        const db::Params inc{{QStringLiteral("Inc_Id"), id}};
        FData->WriteQuery(QStringLiteral("Delete from incident_log where Inc_Id=:Inc_Id"), inc);
        FData->WriteQuery(QStringLiteral("Delete from inc_verdeling where Inc_Id=:Inc_Id"), inc);
    }
    FData->WriteQuery(QStringLiteral("Delete from incident where Type=:Type and Client_Id=:Client_Id"), who);
}
