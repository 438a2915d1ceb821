// The owners of client data of the whole program, registered once at start.
#include "startup/client_data_owners.h"

#include "clients/client_data.h"
#include "core/data/client_data_owners.h"
#include "declarations/client_data.h"
#include "documents/client_data.h"
#include "hours/client_data.h"
#include "hr/client_data.h"
#include "indications/client_data.h"
#include "invoicing/client_data.h"
#include "messaging/client_data.h"
#include "notifications/client_data.h"
#include "support_plans/client_data.h"
#include "tasks/client_data.h"
#include "trajectories/client_data.h"
#include "trajectories/general/client_data.h"
#include "uwv/client_data.h"

void RegisterClientDataOwners() {
    // The documents first: their server files are gathered before anything else goes.
    RegisterDocumentsClientData();
    RegisterNotificationsClientData();
    // Before the client's trajectories go: the plans are found through them.
    RegisterGeneralTrajectoriesClientData();
    RegisterClientsClientData();
    RegisterSupportPlansClientData();
    RegisterIndicationsClientData();
    RegisterHoursClientData();
    RegisterTasksClientData();
    RegisterUwvClientData();
    RegisterTrajectoriesClientData();
    RegisterCoreClientData();
    // The bookkeeping's owners only keep rows.
    RegisterDeclarationsClientData();
    RegisterMessagingClientData();
    RegisterInvoicingClientData();
    RegisterHrClientData();
}
