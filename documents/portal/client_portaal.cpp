// TFClientPortaal: the staff side of the client portal's shared tables.
#include "documents/portal/client_portaal.h"

#include "core/data_module.h"

TFClientPortaal* FClientPortaal = nullptr;

TFClientPortaal::TFClientPortaal(QObject* parent) : QObject(parent) {}

bool TFClientPortaal::DelCPDocRef(int DocId) {
    return FData->WriteQuery(QStringLiteral("Delete from cp_rechten where (Item=0 or Item=3) and Item_Id=:Ident"),
                             {{QStringLiteral("Ident"), DocId}});
}
