// Messages exchanged, kept with the bookkeeping when a client is deleted.
#include "messaging/client_data.h"

#include "core/data/client_data_owners.h"

void RegisterMessagingClientData() {
    clientdata::Register({QStringLiteral("messaging"),
                          {},
                          {{QStringLiteral("vecozo_in"), {}, QStringLiteral("messages received belong to the bookkeeping")},
                           {QStringLiteral("vecozo_out"), {}, QStringLiteral("messages sent belong to the bookkeeping")}},
                          {}});
}
