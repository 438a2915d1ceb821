// TFObj_Clients: the client visibility conditions of lists and reports.
#include "core/data/obj_clients.h"

#include "core/data/data_module.h"
#include "core/data/user.h"
#include "platform/db/query.h"

#include <QRegularExpression>
#include <QStringList>

// Turns the current user's id, team, region and rights into condition text that decides which
// client rows a list or report returns. The kServices table supplies field names and right
// numbers, small helpers turn them into comparisons and join these, and the public methods combine
// the result per client filter, product and phase. Row filters count substitutes as well as
// responsibles; the SQL fragments leave substitutes out. Throughout, an empty condition means no
// restriction and "false" means no row, so the two must not be mixed up. Only the ClientInDienst
// and ClientInProject lookups run a query.
TFObj_Clients* FObj_Clients = nullptr;

namespace {

// Links a product number to the names and rights its conditions need. The strings are literals, so
// pointers to them and into kServices stay valid for the whole run. Prefix and table can differ,
// as for product 4 (ppt, traject_deeln).
struct Service {
    int product;
    const char* prefix;
    const char* flag;
    const char* table;  // the service table of ClientInDienst
    int allRight;
    int regioRight;
};

// The rows stand in the same order as ProductOrder in the header, and the multi-service conditions
// come out in that order. The product number is not the index: product 6 is in the second row, so
// ServiceOf has to search.
const Service kServices[] = {
    {0, "zin", "pZin", "zin", 50, 64},          {6, "omd", "pOMD", "omd", 51, 65},
    {1, "pgb", "pPGB", "pgb", 52, 66},          {2, "job", "pJob", "job", 53, 67},
    {7, "alg", "pAlg", "alg", 54, 68},          {3, "uwv", "pUWV", "uwv", 55, 69},
    {5, "uwvjob", "pUWVJob", "uwvjob", 56, 70}, {4, "ppt", "pPPT", "traject_deeln", 57, 71},
};

// Null for a number outside the table, such as 99 or 100. GetClientFilter1 relies on this to tell
// one service from its special product values.
const Service* ServiceOf(int product) {
    for (const Service& s : kServices)
        if (s.product == product) return &s;
    return nullptr;
}

// Case is ignored, so "ZIN" passes too; the caller goes on with the text as it was given.
bool KnownPrefix(const QString& prefix) {
    for (const Service& s : kServices)
        if (prefix.compare(QLatin1String(s.prefix), Qt::CaseInsensitive) == 0) return true;
    return false;
}

// GetClientFilter2 compares the result of AnyOf with this text, so AnyOf must return exactly this
// value when it has nothing to compare.
const QString kFalse = QStringLiteral("false");

// The logged-in user's values; 0 when there is no user.
struct Me {
    int ident = 0;
    int team = 0;
    int regio = 0;
};

// Read anew for every condition, so a change of user takes effect at the next call. Without a user
// the zeros make UserIn and TeamIn return no comparisons.
Me CurrentUser() {
    Me me;
    if (!FUser) return me;
    me.ident = FUser->Ident();
    me.team = FUser->Team();
    // The own region is the region of the own team: without a team there is none.
    me.regio = me.team > 0 ? FUser->Regio() : 0;
    return me;
}

// The test on recht catches the 0 that AllRight and RegioRight return for an unknown product.
bool Right(int recht) { return recht > 0 && FUser && FUser->IsBevoegd(recht); }

// "a or b or c" without the empty parts; no parentheses around the whole.
QString OrJoin(const QStringList& parts) {
    QStringList present;
    for (const QString& p : parts)
        if (!p.isEmpty()) present << p;
    // A caller that puts this next to an "and" needs parentheses around it; AndJoin adds them when
    // both of its sides are filled.
    return present.join(QStringLiteral(" or "));
}

// An empty side is no restriction, so the other side is returned as it is, without parentheses.
// Two filled sides give "(a) and (b)", which keeps an "or" inside either side from spreading.
QString AndJoin(const QString& a, const QString& b) {
    if (a.isEmpty()) return b;
    if (b.isEmpty()) return a;
    return QLatin1Char('(') + a + QStringLiteral(") and (") + b + QLatin1Char(')');
}

// "(c1 or c2 ...)", or "false" when no comparison applies.
QString AnyOf(const QStringList& comparisons) {
    // An empty string would be read as no restriction, and a user without an id or team would then
    // see every client.
    if (comparisons.isEmpty()) return kFalse;
    return QLatin1Char('(') + comparisons.join(QStringLiteral(" or ")) + QLatin1Char(')');
}

QString Eq(const QString& field, int value) { return field + QLatin1Char('=') + QString::number(value); }

// The field names of one service's slots, as the row or statement names them.
struct SlotFields {
    // The lists count from zero: element 0 is slot 1, the primary one, and mid(1) gives slots 2 to
    // 5.
    QStringList verantw;  // 1..5
    QStringList verv;     // 1..5
    QStringList team;     // 1..3
};

// For "zin" this gives zinvw1 to zinvw5, zinVerv, zinVerv2 to zinVerv5 and zinTeam1 to zinTeam3.
// The first substitute has no number and is therefore added outside the loop.
SlotFields Prefixed(const QString& x) {
    SlotFields f;
    for (int n = 1; n <= 5; ++n) f.verantw << x + QStringLiteral("vw") + QString::number(n);
    f.verv << x + QStringLiteral("Verv");
    for (int n = 2; n <= 5; ++n) f.verv << x + QStringLiteral("Verv") + QString::number(n);
    for (int n = 1; n <= 3; ++n) f.team << x + QStringLiteral("Team") + QString::number(n);
    return f;
}

// With "zp." this gives zp.Verantw1_Id, zp.Vervanger, zp.Vervanger2, zp.Team1_Id and so on. The
// number is filled into the literal before the qualifier is put in front.
SlotFields Plain(const QString& qualifier = {}) {
    SlotFields f;
    for (int n = 1; n <= 5; ++n) f.verantw << qualifier + QStringLiteral("Verantw%1_Id").arg(n);
    f.verv << qualifier + QStringLiteral("Vervanger");
    for (int n = 2; n <= 5; ++n) f.verv << qualifier + QStringLiteral("Vervanger") + QString::number(n);
    for (int n = 1; n <= 3; ++n) f.team << qualifier + QStringLiteral("Team%1_Id").arg(n);
    return f;
}

// Comparisons of the user with the listed fields; none for user id 0 (empty slots hold 0).
QStringList UserIn(const QStringList& fields, int user) {
    QStringList c;
    if (user <= 0) return c;
    for (const QString& f : fields) c << Eq(f, user);
    return c;
}

QStringList TeamIn(const QStringList& fields, int team) {
    QStringList c;
    if (team <= 0) return c;
    for (const QString& f : fields) c << Eq(f, team);
    return c;
}

// The person conditions of the row filters (substitutes count).
QString ObjClientsFirst(const SlotFields& f, int u) { return AnyOf(UserIn({f.verantw[0], f.verv[0]}, u)); }
// Slots 2 to 5 of both lists. A user who is in slot 1 and in slot 3 of the same client matches
// here and in ObjClientsFirst.
QString Second(const SlotFields& f, int u) {
    return AnyOf(UserIn(f.verantw.mid(1), u) + UserIn(f.verv.mid(1), u));
}
QString OwnNoTeam(const SlotFields& f, int u) { return AnyOf(UserIn(f.verantw, u) + UserIn(f.verv, u)); }
// Person and team slots are guarded separately: for user 12 with team 0 the ten person slots are
// still compared and the team slots drop out.
QString Own(const SlotFields& f, int u, int t) {
    return AnyOf(UserIn(f.verantw, u) + UserIn(f.verv, u) + TeamIn(f.team, t));
}

// The phase condition on a status field; "" for no condition.
QString Phase(const QString& status, int fase, bool single) {
    auto list = [&](std::initializer_list<int> values) {
        QStringList c;
        for (int v : values) c << Eq(status, v);
        return QLatin1Char('(') + c.join(QStringLiteral(" or ")) + QLatin1Char(')');
    };
    // GetClientFilter3 alone asks for single phases. For GetClientFilter1 the values 0 to 5 give
    // no phase condition, just as 6 does for both.
    if (single && fase >= 0 && fase <= 5) return Eq(status, fase);
    if (fase == 7) return list({0, 1, 3});
    if (fase == 8) return list({5, 4, 2});
    return {};
}

QString In(const Service& s) { return QLatin1String(s.flag) + QStringLiteral("<>0"); }

// The title suffixes of the report fragments.
QString Title(int filter) {
    switch (filter) {
    case 0: return QStringLiteral(" (primaire clienten)");
    case 1: return QStringLiteral(" (secondaire clienten)");
    case 2: return QStringLiteral(" (alle eigen clienten)");
    case 3: return QStringLiteral(" (alle clienten)");
    default: return {};
    }
}

// The fragment starts with "and", so the statement needs a condition before it. The parentheses
// keep the "or" parts inside from widening that earlier condition.
QString Wrap(const QString& condition) { return QStringLiteral(" and (") + condition + QLatin1Char(')'); }

// The visibility of one service over prefixed fields, the user given as an integer.
QString AllFilter(int clientFilter, const Service& s, const QString& prefix, int u) {
    // Team, region and rights are those of the logged-in user, even when u is another id; u is
    // compared with the person slots only.
    const Me me = CurrentUser();
    const SlotFields f = Prefixed(prefix);
    switch (clientFilter) {
    case 0: return AndJoin(In(s), ObjClientsFirst(f, u));
    case 1: return AndJoin(In(s), Second(f, u));
    case 2: return AndJoin(In(s), Own(f, u, me.team));
    case 3:
        // The wider right goes first: a user who holds both rights gets the service flag as the
        // only condition.
        if (Right(s.allRight)) return In(s);
        if (Right(s.regioRight)) {
            // The region right adds the own region to what the user sees without it; it never
            // takes the team slots away.
            const QString own = Own(f, u, me.team);
            // Region 0 means no own region, so nothing is added and the user's own clients remain.
            if (me.regio <= 0) return AndJoin(In(s), own);
            // AndJoin encloses the "or". User 12 in team 3 and region 4 gets, for product 0,
            // (pZin<>0) and (Regio_Id=4 or (zinvw1=12 or ... or zinTeam3=3)).
            return AndJoin(In(s), Eq(QStringLiteral("Regio_Id"), me.regio) + QStringLiteral(" or ") + own);
        }
        return AndJoin(In(s), Own(f, u, me.team));
    default: return {};
    }
}

}  // namespace

TFObj_Clients::TFObj_Clients(QObject* parent) : QObject(parent) { setObjectName(QStringLiteral("TFObj_Clients")); }

QString TFObj_Clients::Prefix(int Product) {
    const Service* s = ServiceOf(Product);
    return s ? QString::fromLatin1(s->prefix) : QString();
}

QString TFObj_Clients::Flag(int Product) {
    const Service* s = ServiceOf(Product);
    return s ? QString::fromLatin1(s->flag) : QString();
}

int TFObj_Clients::AllRight(int Product) {
    const Service* s = ServiceOf(Product);
    return s ? s->allRight : 0;
}

int TFObj_Clients::RegioRight(int Product) {
    const Service* s = ServiceOf(Product);
    return s ? s->regioRight : 0;
}

// Asks only whether a row exists, hence the limit of 1. It runs on FData->Query, which does not
// belong to this object, so do not call it while a result in that query is still being read.
bool TFObj_Clients::ClientInDienst(int Dienst, int ClientId) {
    const Service* s = ServiceOf(Dienst);
    if (!s || !FData) return false;
    // The table name can only come from kServices; the client id is bound as a parameter.
    if (!FData->SetSQL(*FData->Query,
                       QStringLiteral("select Ident from %1 where Client_Id = :Client_Id limit 1")
                           .arg(QLatin1String(s->table)),
                       {{QStringLiteral("Client_Id"), ClientId}}))
        return false;
    return !FData->Query->Eof();
}

// Tests one project, where ClientInDienst with product 4 accepts a row of any project. It uses the
// same FData->Query.
bool TFObj_Clients::ClientInProject(int Project, int ClientId) {
    if (!FData) return false;
    if (!FData->SetSQL(*FData->Query,
                       QStringLiteral("select Ident from traject_deeln where Traject_Id = :Traject_Id and "
                                      "Client_Id = :Client_Id limit 1"),
                       {{QStringLiteral("Traject_Id"), Project}, {QStringLiteral("Client_Id"), ClientId}}))
        return false;
    return !FData->Query->Eof();
}

// One right for one service is enough, so true does not mean that the user sees the clients of
// every service.
bool TFObj_Clients::Is_AllClients() {
    for (const Service& s : kServices)
        if (Right(s.allRight) || Right(s.regioRight)) return true;
    return false;
}

QString TFObj_Clients::GetAllFilter(int ClientFilter, int Product, const QString& ProdStr, const QString& UserId) {
    // Comes before the other checks: kind 4 gives no restriction, even with a product or user id
    // that would be refused below.
    if (ClientFilter < 0 || ClientFilter > 3) return {};
    const Service* s = ServiceOf(Product);
    bool ok = false;
    // Blanks around the number are accepted: " 12 " gives 12, while "12a" fails and leads to
    // "false".
    const int u = UserId.trimmed().toInt(&ok);
    // Both texts end up in the condition: only a known prefix and an integer pass.
    if (!s || !ok || !KnownPrefix(ProdStr)) return kFalse;
    // Flag and rights follow Product and the field names follow ProdStr, so the caller has to pass
    // two that belong together.
    return AllFilter(ClientFilter, *s, ProdStr, u);
}

// A client passes as soon as one service makes it visible. A kind outside 0 to 3 yields only empty
// parts and so an empty result.
QString TFObj_Clients::GetAllClientFilter(int ClientFilter) {
    const int u = CurrentUser().ident;
    QStringList parts;
    for (const Service& s : kServices)
        parts << (ClientFilter < 0 || ClientFilter > 3 ? QString()
                                                       : AllFilter(ClientFilter, s, QLatin1String(s.prefix), u));
    return OrJoin(parts);
}

// ProdFilter picks the shape: 0 to 7 is one service, 99 the clients without any service flag, 100
// all services joined by "or"; other values give "false".
QString TFObj_Clients::GetClientFilter1(int ClientFilter, int ProdFilter, int FaseFilter) {
    const int u = CurrentUser().ident;
    auto visible = [&](const Service& s) {
        return ClientFilter < 0 || ClientFilter > 3 ? QString()
                                                    : AllFilter(ClientFilter, s, QLatin1String(s.prefix), u);
    };
    auto status = [](const Service& s) { return QLatin1String(s.prefix) + QStringLiteral("Status"); };

    // The flag is tested here as well because visible() is empty for a kind outside 0 to 3. Kind 4
    // with product 0 and phase 7 still gives (pZin<>0) and ((zinStatus=0 or zinStatus=1 or
    // zinStatus=3)).
    if (const Service* s = ServiceOf(ProdFilter)) {
        QStringList parts;
        for (const QString& p : {visible(*s), In(*s), Phase(status(*s), FaseFilter, false)})
            if (!p.isEmpty()) parts << QLatin1Char('(') + p + QLatin1Char(')');
        return parts.join(QStringLiteral(" and "));
    }
    // The client kind and the phase play no part here.
    if (ProdFilter == 99) {
        QStringList none;
        for (const Service& s : kServices) none << QLatin1String(s.flag) + QStringLiteral("=0");
        return none.join(QStringLiteral(" and "));
    }
    if (ProdFilter != 100) return kFalse;

    // Phase and visibility must hold for the same service: being responsible in one service does
    // not show a client who is current only in another.
    auto phaseTerms = [&](int fase) {
        QStringList terms;
        for (const Service& s : kServices)
            terms << AndJoin(In(s) + QStringLiteral(" and ") + Phase(status(s), fase, false), visible(s));
        return OrJoin(terms);
    };
    if (FaseFilter == 7) return phaseTerms(7);
    // A client is not current when a visible service has status 5, 4 or 2 and no visible service
    // has 0, 1 or 3. With zinStatus 5 and jobStatus 1, both visible, the client is left out.
    if (FaseFilter == 8) {
        const QString current = phaseTerms(7);
        const QString a = phaseTerms(8);
        return AndJoin(a, current.isEmpty() ? QString() : QStringLiteral("(Not (") + current + QStringLiteral("))"));
    }
    // Other phase values restrict nothing here, so visibility alone decides.
    QStringList terms;
    for (const Service& s : kServices) terms << visible(s);
    return OrJoin(terms);
}

// Works on the bare columns of one service, so no service flag is tested; Product serves only to
// look up the rights.
QString TFObj_Clients::GetClientFilter3(int Product, int ClientFilter, int FaseFilter) {
    const Me me = CurrentUser();
    const SlotFields f = Plain();
    QString person;
    switch (ClientFilter) {
    case 0: person = ObjClientsFirst(f, me.ident); break;
    case 1: person = Second(f, me.ident); break;
    case 2: person = Own(f, me.ident, me.team); break;
    case 3:
        // The person condition stays empty, and AndJoin then returns the phase condition alone, or
        // nothing.
        if (Right(AllRight(Product))) break;
        // Without either right only the person slots count; the team slots come in with the region
        // right.
        if (!Right(RegioRight(Product))) {
            person = OwnNoTeam(f, me.ident);
            break;
        }
        {
            QStringList c;
            if (me.regio > 0) c << Eq(QStringLiteral("Regio_Id"), me.regio);
            person = AnyOf(c + UserIn(f.verantw, me.ident) + UserIn(f.verv, me.ident) + TeamIn(f.team, me.team));
        }
        break;
    default: break;
    }
    return AndJoin(person, Phase(QStringLiteral("Status"), FaseFilter, true));
}

namespace {

// The one-service fragment: the responsibles under `service`, the team columns under `team`, the
// region under `regio` (each a qualifier ending in '.', or empty for a bare column).
QString ObjClientsServiceFilter(int Product, int Filter, QString& FilterStr, const QString& service, const QString& team,
                                const QString& regio) {
    // Cleared first, so that a refused kind does not leave the text of an earlier call in the
    // caller's string.
    FilterStr.clear();
    if (Filter < 0 || Filter > 3) return {};
    const Me me = CurrentUser();
    const SlotFields f = Plain(service);
    // A second set of names, because the team columns can stand under another qualifier than the
    // responsibles.
    const SlotFields t = Plain(team);
    QString condition;
    switch (Filter) {
    case 0: condition = AnyOf(UserIn({f.verantw[0]}, me.ident)); break;
    case 1: condition = AnyOf(UserIn(f.verantw.mid(1), me.ident)); break;
    case 2: condition = AnyOf(UserIn(f.verantw, me.ident) + TeamIn(t.team, me.team)); break;
    case 3:
        // The condition stays empty, so FilterStr does too and the report covers all clients.
        if (Right(TFObj_Clients::AllRight(Product))) break;
        if (!Right(TFObj_Clients::RegioRight(Product))) {
            condition = AnyOf(UserIn(f.verantw, me.ident));
        } else {
            QStringList c;
            if (me.regio > 0) c << Eq(regio + QStringLiteral("Regio_Id"), me.regio);
            condition = AnyOf(c + UserIn(f.verantw, me.ident) + TeamIn(t.team, me.team));
        }
        break;
    }
    if (!condition.isEmpty()) FilterStr = Wrap(condition);
    return Title(Filter);
}

// A table alias as a qualifier; anything but a plain name would end up in the statement.
QString ObjClientsQualifier(const QString& alias) {
    // "zp" becomes "zp.", while "a b" or an empty text gives an empty result, which the caller
    // takes as a refusal.
    static const QRegularExpression name(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return name.match(alias).hasMatch() ? alias + QLatin1Char('.') : QString();
}

}  // namespace

QString TFObj_Clients::GetClientFilter(int Product, int Filter, QString& FilterStr) {
    // The team columns and the region are the caller's, unqualified.
    return ObjClientsServiceFilter(Product, Filter, FilterStr, QStringLiteral("zp."), {}, {});
}

QString TFObj_Clients::GetClientFilter(int Product, int Filter, QString& FilterStr, const QString& ServiceAlias,
                                       const QString& ClientAlias) {
    const QString service = ObjClientsQualifier(ServiceAlias);
    const QString client = ObjClientsQualifier(ClientAlias);
    if (service.isEmpty() || client.isEmpty()) {
        // No alias to qualify with: no row rather than a column the statement cannot place.
        FilterStr = Filter >= 0 && Filter <= 3 ? Wrap(kFalse) : QString();
        return Title(Filter);
    }
    return ObjClientsServiceFilter(Product, Filter, FilterStr, service, service, client);
}

QString TFObj_Clients::GetClientFilter2(int Filter, QString& FilterStr) {
    FilterStr.clear();
    if (Filter < 0 || Filter > 3) return {};
    const Me me = CurrentUser();
    QStringList clauses;
    bool allRights = true;
    for (const Service& s : kServices) {
        const QString name = s.product == 4 ? QStringLiteral("p") : QString::fromLatin1(s.table);
        const SlotFields f = Plain(name + QLatin1Char('.'));
        switch (Filter) {
        // The stream operator appends each comparison as a clause of its own; they are all joined
        // by "or" at the end.
        case 0: clauses << UserIn({f.verantw[0]}, me.ident); break;
        case 1: clauses << UserIn(f.verantw.mid(1), me.ident); break;
        case 2: clauses << UserIn(f.verantw, me.ident) + TeamIn(f.team, me.team); break;
        case 3: {
            const QString own = AnyOf(UserIn(f.verantw, me.ident) + TeamIn(f.team, me.team));
            // The client takes part in the service: the left-joined row is there.
            const QString in = name + QStringLiteral(".Client_Id is not null");
            if (Right(s.allRight)) {
                clauses << in;
                break;
            }
            // One missing right is enough to need a filter, and clients without a row in any
            // service then drop out.
            allRights = false;
            if (Right(s.regioRight)) {
                // The own region on top of the own clients, only for this service's clients.
                const QString reach = me.regio > 0 ? QLatin1Char('(') + Eq(QStringLiteral("Regio_Id"), me.regio) +
                                                         QStringLiteral(" or ") + own + QLatin1Char(')')
                                                   : own;
                clauses << QLatin1Char('(') + in + QStringLiteral(" and ") + reach + QLatin1Char(')');
                break;
            }
            // A "false" is left out, so that an empty clause list reliably means that nothing is
            // visible.
            if (own != kFalse) clauses << own;
            break;
        }
        }
    }
    // Kind 3 with the all-clients right of every service: no condition. Otherwise no clause means
    // no row.
    if (Filter == 3 && allRights) return Title(Filter);
    FilterStr = Wrap(clauses.isEmpty() ? kFalse : clauses.join(QStringLiteral(" or ")));
    return Title(Filter);
}
