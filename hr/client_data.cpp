// The employees, as a keeper of rows that look like client data.
#include "hr/client_data.h"

#include "core/data/client_data_owners.h"

void RegisterHrClientData() {
    clientdata::Register({
        QStringLiteral("hr"),
        {},
        {{QStringLiteral("medewerkers"), QString(),
          QStringLiteral("the BSN of an employee is the employee's own citizen number, not a client's")}},
        {},
    });
}
