// The owners of client data: every subsystem names the tables that hold a client's rows, the rows
// it keeps on purpose (with the reason) and its own steps that delete the rest. TFData::DeleteClient
// runs the steps of all owners, in the order they registered, inside its one transaction; server
// files a step hands to TFData::DeleteServerFiles go only after the commit. Core itself names no
// subsystem's table: a table without an owner is not deleted, and the delete test finds it.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class TFData;

// One client delete as the steps see it. A step deletes through FData (WriteQuery, its own editors);
// a failed statement is logged by FData and stops the whole delete at the next Check.
class ClientDelete {
public:
    ClientDelete(TFData& data, int clientId);
    int ClientId() const { return clientId_; }
    // "Delete from <table> where Client_Id=:Client_Id" for each table, stopping at the first failure.
    void FromTables(const QStringList& tables);
    // A statement of this delete, with the client's id bound as :Client_Id.
    void Write(const QString& sql);
    // Stops the delete when a statement of it failed since it began.
    void Check() const;
    // Thrown by Check; DeleteClient rolls back on it.
    struct Failed {};

private:
    TFData& data_;
    int clientId_;
    int failsBefore_;
};

struct ClientDataOwner {
    // Rows of a client that stay after the delete.
    struct Kept {
        QString table;
        QString rows;    // the condition of the rows that stay; empty: every row of the client
        QString reason;  // why they stay
    };
    QString name;                                  // the subsystem
    QStringList tables;                            // tables whose client rows this owner deletes
    std::vector<Kept> kept;                        // rows of a client this owner keeps
    std::function<void(ClientDelete&)> deleteRows;  // its delete steps (may be empty: kept only)
};

namespace clientdata {
// Registers an owner; a second registration under the same name replaces the first, so calling a
// subsystem's registration again is harmless.
void Register(ClientDataOwner owner);
// An owner whose steps are only "Delete from <table> where Client_Id=:Client_Id" for each table.
void RegisterTables(const QString& name, const QStringList& tables);
const std::vector<ClientDataOwner>& Owners();
}  // namespace clientdata

// Core's own client rows: the notes.
void RegisterCoreClientData();
