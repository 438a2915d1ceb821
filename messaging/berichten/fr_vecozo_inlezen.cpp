// TFrVecozoBerichten: reading a received allocation (301) of the inbox into orvat; the 302 it
// gives is queued in the outbox and kept on the inbox row.
#include "messaging/berichten/fr_vecozo_berichten.h"

#include "core/data_module.h"
#include "core/mess.h"
#include "messaging/readers/read_toewijzing.h"
#include "messaging/vecozo_api.h"
#include "messaging/writer/retour_302_320.h"
#include "platform/db/field.h"
#include "platform/db/query.h"

#include <QDateTime>

#include <exception>

bool TFrVecozoBerichten::IsToewijzing(const QString& BerichtType) {
    const QString t = BerichtType.trimmed().toUpper();
    return t == QLatin1String("WMO301") || t == QLatin1String("JW301");
}

bool TFrVecozoBerichten::BerichtInlezenClick() {
    if (busy_ || !FData || !QIn->Active() || QIn->IsEmpty()) return false;
    const QString type = QIn->FieldByName(QStringLiteral("BerichtType")).AsString().trimmed().toUpper();
    if (!IsToewijzing(type)) return false;
    const int ident = QIn->FieldByName(QStringLiteral("Ident")).AsInteger();
    QString bericht = QIn->FieldByName(QStringLiteral("PayLoad")).AsString();
    // A row may still hold the payload as it came: base64 of a ZIP around the XML.
    if (!bericht.trimmed().startsWith(u'<')) {
        try {
            bericht = QString::fromUtf8(TFVecozoAPI::UnpackPayload(QByteArray::fromBase64(bericht.toLatin1())));
        } catch (const std::exception& e) {
            FData->SysLog(1, QStringLiteral("<TFrVecozoBerichten.BerichtInlezen>: ") + QString::fromUtf8(e.what()));
            if (!FMess) FMess = new TFMess;
            FMess->Message(QStringLiteral("Het bericht kan niet gelezen worden: de inhoud is geen geldig bericht."), 1);
            return false;
        }
    }

    SetBusy(true);
    QString retour;
    int clientId = 0, verzoekId = 0;
    const int result = TFWMOBericht_ReadToewijzing::Instance()->ReadBericht(bericht, retour, clientId, verzoekId);
    if (result == 0) {
        const TWMOMess& m = TFWMOBericht_ReadToewijzing::Instance()->WMO_Mess;
        FData->WriteQuery(QStringLiteral("update vecozo_in set Status = 2, Client_Id = :C, RetourBericht = :R, "
                                         "RetourDatum = :D where Ident = :I"),
                          {{QStringLiteral("C"), clientId},
                           {QStringLiteral("R"), retour},
                           {QStringLiteral("D"), QDateTime::currentDateTime()},
                           {QStringLiteral("I"), ident}});
        if (!retour.isEmpty())
            SetBericht(retour, type == QLatin1String("JW301") ? QStringLiteral("JW302") : QStringLiteral("WMO302"),
                       TFWMORetourBericht::FileName302(m.BerichtId), clientId, 0, m.OpdrId);
    }
    SetBusy(false);
    RefreshIn();
    RefreshOut();
    return result == 0;
}
