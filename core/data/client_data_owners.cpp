// The registry of the owners of client data and the steps' view of one client delete.
#include "core/data/client_data_owners.h"

#include "core/data/data_module.h"

// Keeps one program-wide list of owners and gives their delete steps an object that turns a failed
// statement into an exception. The constructor stores the fail count at that moment and each write
// is compared with it, so earlier failures do not stop a delete.
ClientDelete::ClientDelete(TFData& data, int clientId)
    : data_(data), clientId_(clientId), failsBefore_(data.FailCount()) {}

void ClientDelete::FromTables(const QStringList& tables) {
    for (const QString& table : tables) Write(QStringLiteral("Delete from %1 where Client_Id=:Client_Id").arg(table));
}

void ClientDelete::Write(const QString& sql) {
    data_.WriteQuery(sql, {{QStringLiteral("Client_Id"), clientId_}});
    Check();
}

void ClientDelete::Check() const {
    if (data_.FailCount() != failsBefore_) throw Failed{};
}

namespace clientdata {

namespace {
std::vector<ClientDataOwner>& List() {
    static std::vector<ClientDataOwner> owners;
    return owners;
}
}  // namespace

void Register(ClientDataOwner owner) {
    for (ClientDataOwner& o : List()) {
        if (o.name == owner.name) {
            // Replaced in its place, so the owner keeps its turn in the order of the list.
            o = std::move(owner);
            return;
        }
    }
    List().push_back(std::move(owner));
}

void RegisterTables(const QString& name, const QStringList& tables) {
    Register({name, tables, {}, [tables](ClientDelete& del) { del.FromTables(tables); }});
}

const std::vector<ClientDataOwner>& Owners() { return List(); }

}  // namespace clientdata

void RegisterCoreClientData() {
    // The column here is ClientId, not Client_Id, so FromTables would not fit. The parameter stays
    // :Client_Id, the name Write binds.
    clientdata::Register({QStringLiteral("core"),
                          {QStringLiteral("notes")},
                          {},
                          [](ClientDelete& del) { del.Write(QStringLiteral("Delete from notes where ClientId=:Client_Id")); }});
}
