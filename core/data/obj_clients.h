// TFObj_Clients: which clients the logged-in user sees, as list filters and report SQL fragments.
#pragma once

#include <QObject>
#include <QString>

// Stateless: every call reads the current user (FUser: Ident, Team, Regio and the role's rights)
// and returns a condition. Row filters are in the dataset filter syntax over fields the caller's
// query selects; the SQL fragments begin with " and " and go into a report's WHERE clause.
//
// The user's values are written into the conditions as integer literals. A user without a team
// (Team 0) matches no team slot and has no own region; a user id of 0 matches no responsible
// slot, so empty slots never make rows visible. A text argument that is not a known service
// prefix or an integer user id is refused: the condition is then "false".
//
// Client filter kinds: 0 primary, 1 secondary, 2 all own, 3 all clients, 4 archive.
// Phase filter: 0..5 one Status, 6 all, 7 current (0, 1, 3), 8 not current (5, 4, 2).
class TFObj_Clients : public QObject {
    Q_OBJECT
public:
    explicit TFObj_Clients(QObject* parent = nullptr);

    // Products in the order every multi-service condition is assembled.
    static constexpr int ProductOrder[8] = {0, 6, 1, 2, 7, 3, 5, 4};
    // The filter prefix of a product ("zin", "omd", "pgb", "job", "alg", "uwv", "uwvjob", "ppt"),
    // its client flag field ("pZin" ...), its all-clients right (50..57) and region right
    // (64..71); "" or 0 for an unknown product.
    static QString Prefix(int Product);
    static QString Flag(int Product);
    static int AllRight(int Product);
    static int RegioRight(int Product);

    // A row of the product's service table (traject_deeln for 4) for the client; false on error.
    bool ClientInDienst(int Dienst, int ClientId);
    bool ClientInProject(int Project, int ClientId);
    // Any all-clients or region right (50..57, 64..71).
    bool Is_AllClients();

    // Row filters.
    QString GetAllFilter(int ClientFilter, int Product, const QString& ProdStr, const QString& UserId);
    QString GetAllClientFilter(int ClientFilter);
    QString GetClientFilter1(int ClientFilter, int ProdFilter, int FaseFilter);  // 0..7, 99, 100
    QString GetClientFilter3(int Product, int ClientFilter, int FaseFilter);     // unprefixed fields

    // SQL fragments: FilterStr gets the fragment, the result is the report title suffix.
    // GetClientFilter: the service table is "zp"; Team1_Id..Team3_Id and Regio_Id unqualified.
    QString GetClientFilter(int Product, int Filter, QString& FilterStr);
    // The same with every column qualified: the responsibles and teams by the service row's
    // alias, Regio_Id by the client's (statements that join teams, which has a Regio_Id too).
    QString GetClientFilter(int Product, int Filter, QString& FilterStr, const QString& ServiceAlias,
                            const QString& ClientAlias);
    // GetClientFilter2: the services as zin, omd, pgb, job, alg, uwv, uwvjob and the project
    // participation as p (left-joined, so a missing row has a null Client_Id); the client's
    // Regio_Id unqualified. With kind 3 a service whose all-clients right the user holds adds its
    // clients, one whose region right the user holds adds its clients of the own region; the
    // user's own clients and team clients of every service count in any case.
    QString GetClientFilter2(int Filter, QString& FilterStr);
};

extern TFObj_Clients* FObj_Clients;
