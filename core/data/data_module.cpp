// TFData: the customer-database connection and the sequence that opens it.
#include "core/data/data_module.h"
#include "core/data/data_module_connect.h"

#include "core/data/icons.h"
#include "core/data/mess.h"
#include "core/data/meta_data.h"
#include "core/data/user.h"
#include "platform/db/query.h"
#include "platform/sys/online.h"
#include "platform/ui/messages.h"

#include <QCoreApplication>
#include <QSet>
#include <QTimer>

// Builds the queries and hooks around one database connection, opens it with the login held by
// FMetaData, and brings it back after the line was down. DataConnect opens the account database
// first and then the customer's through ConnectDb; ConnectAdmin and ConnectReadOnly reopen the
// same connection with another database or login. All of them go through SetConnection and
// OpenChecked, and OpenDb fills the shared lists afterwards. Params holds the settings apart from
// the live connection, and Internet remembers the last known state, so a change from offline to
// online can be noticed.
TFData* FData = nullptr;

namespace {

QString DataModuleWhat(const std::exception& e) { return QString::fromUtf8(e.what()); }

const QString kConnectError = QStringLiteral("Er is een fout opgetreden bij de verbinding met de database-server");

}  // namespace

TFData::TFData(const TFInstallSettings& install, QObject* parent) : QObject(parent), install_(install) {
    setObjectName(QStringLiteral("FData"));
    // The connection is still closed here, so the queries only get their text. OpenDb opens the
    // shared lists later and SetHB opens QHB.
    auto query = [this](const QString& sql = {}) {
        auto* q = new db::Query(&DBConnection, this);
        if (!sql.isEmpty()) q->SetSQL(sql);
        return q;
    };
    Query = query();
    UpdQuery = query();
    QIdent = query();
    QHB = query(QStringLiteral("select ident from syspar"));
    QOpdr = query(QStringLiteral("Select * from opdrachtgevers where (active=true) order by naam"));
    QWerkg = query(QStringLiteral("Select * from werkgevers where active=true order by Naam"));
    QWerkg_All = query(QStringLiteral("Select * from werkgevers order by Naam"));
    QRolRecht = query(QStringLiteral("Select * from rol_rechten"));
    QENum_DocCat = query(QStringLiteral("Select * from enum_doccat order by Sort"));
    QENum_BibCat = query(QStringLiteral("Select * from bib_cat order by cat"));
    QEnum_Leefgebied = query(QStringLiteral("Select * from enum_leefgebieden order by nr"));
    QEnum_Functies = query(QStringLiteral("Select * from enum_functies order by nr"));
    QTemplates = query(QStringLiteral("Select * from templates"));
    QWMO_Code = query(QStringLiteral("Select * from wmo_code"));
    QOndersteuning = query(QStringLiteral("Select * from ondersteuning"));
    QOndersteuning->SetFilter(QStringLiteral("Active=1"));
    QOndersteuning->SetFiltered(true);

    // The pictures are drawn on first use.
    ImgList = std::make_unique<TImageList>();
    MenuStylerBlue = std::make_unique<TMenuStyler>(TMenuStyler::Blue());
    MenuStylerGreen = std::make_unique<TMenuStyler>(TMenuStyler::Green());

    // Keep-alive; nothing enables it.
    Timer1 = new QTimer(this);
    // 900000 milliseconds is 15 minutes.
    Timer1->setInterval(900000);
    connect(Timer1, &QTimer::timeout, this, &TFData::SetHB);

    DBConnection.SetAutoReconnect(true);
    // Set before any connection is opened, so errors of the first open already pass through
    // DBConnectionError.
    DBConnection.SetErrorHook([this](const db::DbError& e, bool* suppress) { DBConnectionError(e, suppress); });
    DBConnection.SetLostHook([] {});
    DataModuleCreate();
    // What the windows and controls cannot show the user goes to the system log.
    ui::SetErrorLog([this](const QString& text) { SysLog(1, text); });
}

// On the start-up worker the sink is set, and the text waits there until Finish shows it on the
// main thread, because a worker must not open windows. Elsewhere FMess shows it, or the plain
// message box while FMess does not exist yet.
void TFData::ErrorBox(const QString& text) {
    if (QStringList* sink = dataconnect::ErrorSink()) sink->append(text);
    else if (FMess) FMess->Message(text, 1);
    else ui::ShowMessage(TFMess::KindOf(1), text, TFMess::CaptionOf(1), {ui::mrOk}, ui::mrOk);
}

TFData::~TFData() {
    // The log hook holds this object's pointer; left in place, a later window error would call
    // SysLog on a destroyed object.
    ui::SetErrorLog({});
    if (FData == this) FData = nullptr;
}

void TFData::DataModuleCreate() {
    DBConnection.Close();
    Params = db::ConnectionParams();
}

void TFData::DBConnectionError(const db::DbError& e, bool* suppress) {
    // A user who may only read gets no error for what the server refuses; the statement helpers
    // still see that it failed (suppressed_), so a refused write is not reported as done.
    if (FUser && FUser->IsReadOnly()) {
        // The text is stored before the counter goes up, so whoever sees the counter changed finds
        // the message that belongs to it.
        lastSuppressed_ = e.Message();
        ++suppressed_;
        *suppress = true;
    }
}

// A suppressed error does not have to reach the caller as an exception, so the result is judged by
// IsOpen. The counter tells whether the stored message is from this attempt: when it goes from 2
// to 3 during the open, the server's own text is thrown, and when it stays 2 the general text is.
void TFData::OpenChecked(db::Connection& connection, db::Connection* over) {
    const int before = suppressed_;
    if (over) connection.OpenOver(*over);
    else connection.Open();
    if (!connection.IsOpen())
        throw db::DbError(suppressed_ != before ? lastSuppressed_
                                                : QStringLiteral("The database connection could not be opened"));
}

// Registers the connection's current parameters under ConnectName, so they must be complete before
// the call. The definition name set here is also what GetReConnected checks to see whether a
// connection was ever set up.
void TFData::SetConnection(db::Connection& Connection, const QString& ConnectName) {
    db::ConnectionParams p = Connection.Params();
    p.SetValue(QStringLiteral("DriverID"), QStringLiteral("MySQL"));
    Connection.SetParams(p);
    db::ConnectionDefs::Add(ConnectName, p);
    Connection.SetConnectionName(ConnectName);
    Connection.SetConnectionDefName(ConnectName);
}

// Starts from an empty set, so nothing of an earlier connection stays behind. Database and login
// come from FMetaData, which must exist and have its account loaded by then.
void TFData::SetCustomerParams(const QString& Host) {
    db::ConnectionParams p;
    p.SetValue(QStringLiteral("Database"), FMetaData->DBNaam());
    p.SetValue(QStringLiteral("Server"), Host);
    p.SetValue(QStringLiteral("Port"), QString::number(install_.Port()));
    p.SetValue(QStringLiteral("User_Name"), FMetaData->DBUser());
    p.SetValue(QStringLiteral("Password"), FMetaData->DBPassword());
    p.SetValue(QStringLiteral("SSL_ca"), CaFile());
    p.SetValue(QStringLiteral("SSL_cert"), CertFile());
    p.SetValue(QStringLiteral("SSL_key"), KeyFile());
    p.SetValue(QStringLiteral("UseSSL"), QStringLiteral("True"));
    p.SetValue(QStringLiteral("Pooled"), QStringLiteral("True"));
    p.SetValue(QStringLiteral("DriverID"), QStringLiteral("MySQL"));
    p.SetValue(QStringLiteral("ReadTimeout"), QStringLiteral("0"));
    DBConnection.SetParams(p);
}

bool TFData::DataConnect(const QString& Host) {
    ConnectNr = 0;
    AdminConnectNr = 0;
    try {
        // Thrown so that the handler below logs and shows it like any other failure.
        if (!FMetaData) throw std::runtime_error("The account registry does not exist");
        // One TLS link for both: the account database's is logged in again for the customer's.
        if (!FMetaData->ConnectMeta(Host, true)) return false;
        // Closes the account database on every way out, an exception included. The return value is
        // worked out before this destructor runs, so ConnectDb can still use the open link.
        struct Offline {
            ~Offline() { FMetaData->MetaConnection.Close(); }
        } offline;
        return ConnectDb(Host, &FMetaData->MetaConnection);
    } catch (const std::exception& e) {
        SysLog(1, QStringLiteral("<TFData.DataConnect>: ") + kConnectError + QStringLiteral(": ") + Host);
        SysLog(4, QStringLiteral("<TFData.DataConnect>: ") + DataModuleWhat(e));
        ErrorBox(kConnectError + QStringLiteral(": ") + Host);
        return false;
    }
}

// Lets exceptions through to its caller; DataConnect turns them into a message and false. The
// number makes the connection name differ per attempt, as DataConnect resets it to 0 and the first
// one is DataConnect1.
bool TFData::ConnectDb(const QString& Host, db::Connection* over) {
    ++ConnectNr;
    DBConnection.Close();
    SetCustomerParams(Host);
    Params = DBConnection.Params();
    SetConnection(DBConnection, QStringLiteral("DataConnect") + QString::number(ConnectNr));
    OpenChecked(DBConnection, over);
    Internet = DBConnection.IsOpen();
    accountDocFolder_ = QStringLiteral("accounts/") + FMetaData->AccountRef() + QStringLiteral("/documents/");
    return true;
}

// The general text is logged under category 1 and the detail under 4; the user sees only the
// general text with the server's name.
void TFData::ReportConnectFailure(const QString& method, const QString& message) {
    const QString prefix = QStringLiteral("<TFData.") + method + QStringLiteral(">: ");
    SysLog(1, prefix + kConnectError);
    SysLog(4, prefix + message);
    ErrorBox(kConnectError + QStringLiteral(": ") + DBConnection.Params().Value(QStringLiteral("Server")));
}

// Starts from Params, not from the live connection, so server, port and certificates carry over
// and only database and login change. Failure is reported but not returned; a caller must look at
// the connection itself.
void TFData::ConnectAdmin() {
    try {
        ++AdminConnectNr;
        DBConnection.Close();
        DBConnection.SetConnectionName({});
        db::ConnectionParams p = Params;
        p.SetValue(QStringLiteral("Database"), FMetaData->DBNaam());
        p.SetValue(QStringLiteral("User_Name"), FMetaData->DBUser());
        p.SetValue(QStringLiteral("Password"), FMetaData->DBPassword());
        DBConnection.SetParams(p);
        // The background run connects to the picked database too.
        Params = DBConnection.Params();
        SetConnection(DBConnection, QStringLiteral("AdminConnect") + QString::number(AdminConnectNr));
        OpenChecked(DBConnection);
        accountDocFolder_ = QStringLiteral("accounts/") + FMetaData->AccountRef() + QStringLiteral("/documents/");
    } catch (const std::exception& e) {
        ReportConnectFailure(QStringLiteral("ConnectAdmin"), DataModuleWhat(e));
    }
}

void TFData::ConnectReadOnly() {
    try {
        DBConnection.Close();
        // Changes the live parameters, which SetConnection reads next. A login "abc" becomes
        // "abc_RO", with the same password.
        DBConnection.Params().SetValue(QStringLiteral("User_Name"), FMetaData->DBUser() + QStringLiteral("_RO"));
        // Params keeps the read-write login: the background run writes.
        SetConnection(DBConnection, QStringLiteral("ROConnect"));
        OpenChecked(DBConnection);
    } catch (const std::exception& e) {
        ReportConnectFailure(QStringLiteral("ConnectReadOnly"), DataModuleWhat(e));
    }
}

// Describes Params, so after ConnectReadOnly this is still the read-write login.
QString TFData::GetConnectStr() const { return Params.ToText(); }

void TFData::OpenDb() {
    // The shared lists of a subsystem whose tables are not in this database yet stay closed, so
    // no statement fails and the system log gets no error row at every start. When the list of
    // tables cannot be read, every query is tried as before.
    QSet<QString>& tables = tables_;
    // Emptied first: an empty set means unknown to HasTable, so names of a former database cannot
    // linger when the query fails.
    tables.clear();
    try {
        db::Query q(&DBConnection);
        q.SetSQL(QStringLiteral("select table_name as t from information_schema.tables where table_schema = database()"));
        q.Open();
        // Stored in lower case because HasTable and the names below are compared that way.
        for (q.First(); !q.Eof(); q.Next()) tables.insert(q.FieldByName(QStringLiteral("t")).AsString().toLower());
    } catch (const std::exception& e) {
        SysLog(4, QStringLiteral("<TFData.OpenDb>: ") + DataModuleWhat(e));
    }
    const std::pair<db::Query*, const char*> shared[] = {
        {QOpdr, "opdrachtgevers"},     {QWerkg, "werkgevers"},           {QWerkg_All, "werkgevers"},
        {QRolRecht, "rol_rechten"},    {QENum_DocCat, "enum_doccat"},     {QENum_BibCat, "bib_cat"},
        {QEnum_Leefgebied, "enum_leefgebieden"}, {QEnum_Functies, "enum_functies"},
        {QTemplates, "templates"},     {QWMO_Code, "wmo_code"},           {QOndersteuning, "ondersteuning"},
    };
    for (const auto& [q, table] : shared) {
        try {
            // Closed before the table check, so a list whose table is missing shows no rows of the
            // database opened before. The try stands inside the loop so that one failing list does
            // not keep the others closed.
            q->Close();
            if (!tables.isEmpty() && !tables.contains(QLatin1String(table))) continue;
            q->Open();
        } catch (const std::exception& e) {
            SysLog(1, QStringLiteral("<TFData.OpenDb>: ") + DataModuleWhat(e));
        }
    }
}

// IsInternet goes first because it may reopen the connection, and IsOpen must see the result.
bool TFData::IsConnected() { return IsInternet() && DBConnection.IsOpen(); }

bool TFData::IsInternet() {
    // Waiting events are handled inside this call, so other code of the program can run before it
    // returns.
    QCoreApplication::processEvents();
    const bool online = sys::IsOnline();
    // Reconnects only on the change from offline to online: with Internet false and online true it
    // runs once, and the next call finds both true. Internet must therefore be updated after this
    // test.
    if (online && !Internet) GetReConnected();
    Internet = online;
    return Internet;
}

void TFData::GetReConnected() {
    try {
        // Before the connection sequence there is nothing to come back to.
        if (DBConnection.ConnectionDefName().isEmpty()) return;
        if (!DBConnection.IsOpen()) OpenChecked(DBConnection);
        // An open connection object says nothing about the link after an outage, so the server is
        // asked too.
        DBConnection.Ping();
    } catch (const std::exception& e) {
        SysLog(1, QStringLiteral("<TFData.GetReConnected>: ") + DataModuleWhat(e));
    }
}

void TFData::SetHB() {
    try {
        if (IsInternet()) {
            // An open query would not be sent again; closing it first makes each beat a real
            // statement to the server. The row itself is not read here.
            QHB->Close();
            QHB->Open();
        }
    } catch (const std::exception& e) {
        SysLog(1, QStringLiteral("<TFData.SetHB>: ") + DataModuleWhat(e));
    }
}
