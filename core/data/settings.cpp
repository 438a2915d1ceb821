// TFSettings: the settings row of the customer database and its accessors.
#include "core/data/settings.h"

#include "core/data/data_module.h"
#include "platform/db/connection.h"
#include "platform/db/link_state.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include <QVariant>

#include <algorithm>
#include <tuple>
#include <vector>

TFSettings* FSettings = nullptr;

TFSettings::TFSettings(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFSettings"));
    setWindowTitle(QStringLiteral("Instellingen"));
    QSysPar = new db::Query(this);
    QSysPar->SetSQL(QStringLiteral("Select * from syspar"));
    QSysPar->SetUpdateTable(QStringLiteral("syspar"));
    QSysPar->SetKeyFields(QStringLiteral("Ident"));
    Query = new db::Query(this);
    Query2 = new db::Query(this);
    QMw = new db::Query(this);
    QTarief = new db::Query(this);
    QTarief->SetReadOnly(true);
}

void TFSettings::Bind() {
    if (!FData) return;
    QSysPar->Close();
    QSysPar->SetConnection(&FData->DBConnection);
    Query->SetConnection(&FData->DBConnection);
    Query2->SetConnection(&FData->DBConnection);
    QMw->SetConnection(&FData->DBConnection);
    QTarief->Close();
    QTarief->SetConnection(&FData->DBConnection);
}

void TFSettings::FirstInit(const QString& Host) {
    Host_IP = Host;
    SysPar.LogLevel = 1;
    firstInitDone_ = true;
    Bind();
    OpenRow();
}

void TFSettings::Init() {
    Bind();
    OpenRow();
    try {
        SysPar.LogLevel = Int(QStringLiteral("SysLogLevel"), Load::AsIs);
        SysPar.LoginTimeOut = Int(QStringLiteral("LogInTimeOut"), Load::AsIs);
    } catch (const std::exception& e) {
        if (FData) FData->SysLog(1, QStringLiteral("<TFSettings.Init>: ") + QString::fromStdString(e.what()));
    }
    if (FData) FData->LogFileToDB();
}

void TFSettings::OpenRow() {
    try {
        if (!QSysPar->Active()) QSysPar->Open();
    } catch (...) {
        // The read that follows raises the error to the caller.
    }
}

void TFSettings::ReloadRow() {
    try {
        QSysPar->Close();
        QSysPar->Open();
    } catch (...) {
        // As OpenRow.
    }
}

db::Field& TFSettings::Column(const QString& name, Load load) {
    if (load == Load::Open) OpenRow();
    if (load == Load::Reload) ReloadRow();
    if (!QSysPar->Active()) throw db::DbError(QStringLiteral("The settings row is not open"));
    if (QSysPar->IsEmpty()) throw db::DbError(QStringLiteral("The settings row is missing"));
    return QSysPar->FieldByName(name);
}

QString TFSettings::Text(const QString& name, Load load) { return Column(name, load).AsString(); }
int TFSettings::Int(const QString& name, Load load) { return Column(name, load).AsInteger(); }
bool TFSettings::Bool(const QString& name, Load load) { return Column(name, load).AsInteger() != 0; }
double TFSettings::Float(const QString& name, Load load) { return Column(name, load).AsFloat(); }

db::Currency TFSettings::Money(const QString& name, Load load) {
    const db::Field& f = Column(name, load);
    return f.IsNull() ? db::Currency() : db::Currency::FromString(f.AsString());
}

QDate TFSettings::Date(const QString& name, Load load) {
    const db::Field& f = Column(name, load);
    return f.IsNull() ? QDate() : f.AsDate();
}

QDateTime TFSettings::DateTime(const QString& name, Load load) {
    const db::Field& f = Column(name, load);
    return f.IsNull() ? QDateTime() : f.AsDateTime();
}

void TFSettings::Store(const QString& name, const QVariant& value, Load load) {
    db::Field& f = Column(name, load);
    // The settings are one row whose columns every workstation sets, each a value of its own,
    // and the daily run renews its claim in it before every step: a setter holds only its own
    // column as read, so another column set meanwhile is no conflict.
    QStringList others;
    for (int i = 0; i < QSysPar->FieldCount(); ++i) {
        const db::Field& other = QSysPar->Fields(i);
        if (&other != &f && !other.Calculated()) others << other.FieldName();
    }
    const db::UnguardedWhile held(*QSysPar, others.join(u';'));
    QSysPar->Edit();
    try {
        f.SetValue(value);
        try {
            QSysPar->Post();
        } catch (const db::WriteConflict& conflict) {
            // The same setting set on another workstation meanwhile: read again under this one,
            // it is stored over it.
            if (conflict.Deleted()) throw;
            QSysPar->Post();
        }
    } catch (...) {
        // The row shows what is stored, never the refused value, and a later setter does not
        // carry this one along.
        if (QSysPar->InEditMode()) QSysPar->Cancel();
        throw;
    }
}

QDate TFSettings::NotesCheckDate() {
    try {
        return Column(QStringLiteral("CheckNoteDate"), Load::Reload).AsDate();
    } catch (const std::exception& e) {
        if (FData) FData->SysLog(1, QStringLiteral("<TFSettings.CheckNoteDate>: ") + QString::fromStdString(e.what()));
        return QDate::currentDate();
    }
}

// --- counters ---

QString TFSettings::FormatFactNum(int Year, int Num, int YearDigits, const QString& Sep, int Digits) {
    return QString::number(Year).right(YearDigits) + Sep + QStringLiteral("%1").arg(Num, Digits, 10, QLatin1Char('0'));
}

namespace {

// A draw is one short write on a row every workstation moves: run again more often than other
// work before it is told, as on a cluster the workstation on a node behind a busy other may lose
// several times in a row.
constexpr int kDrawAttempts = 10;

void SettingsCheck(bool ok, const QString& what) {
    if (!ok) throw db::DbError(what);
}

// Sort key of a freed invoice number: year, then the numeric part. The year is the leading run
// of digits ("24-007", "2024.0007"); without a separator the first yearDigits characters.
// Two-digit years count as 20xx so that "99" never sorts before "2024" the wrong way round.
struct PoolKey {
    int year = 0;
    qint64 number = 0;
    QString text;
    bool operator<(const PoolKey& o) const { return std::tie(year, number, text) < std::tie(o.year, o.number, o.text); }
};

PoolKey MakePoolKey(const QString& text, int yearDigits) {
    PoolKey k;
    k.text = text;
    const QString t = text.trimmed();
    int lead = 0;
    while (lead < t.size() && t[lead].isDigit()) ++lead;
    int tail = t.size();
    while (tail > 0 && t[tail - 1].isDigit()) --tail;
    QString yearText, numberText;
    if (lead == t.size()) {
        const int n = (yearDigits == 2 || yearDigits == 4) ? yearDigits : 2;
        yearText = t.left(n);
        numberText = t.mid(n);
    } else {
        yearText = t.left(lead);
        numberText = t.mid(tail);
    }
    k.year = yearText.toInt();
    if (yearText.size() <= 2) k.year += 2000;
    k.number = numberText.toLongLong();
    return k;
}

}  // namespace

bool TFSettings::FactNumTaken(TFData& data, const QString& Base) {
    const QString base = Base.trimmed();
    if (base.isEmpty() || !data.HasTable(QStringLiteral("factuur"))) return false;
    QString like = base;
    like.replace(u'\\', QStringLiteral("\\\\")).replace(u'%', QStringLiteral("\\%")).replace(u'_', QStringLiteral("\\_"));
    db::Query q(&data.DBConnection);
    const int failsBefore = data.FailCount();
    // The number as given, with a suffix after "/", and as a credit invoice's "C" number.
    data.SetSQL(q,
                QStringLiteral("select 1 from factuur where FactNum = :N or FactNum = :C or FactNum like :L or "
                               "FactNum like :CL limit 1"),
                {{QStringLiteral("N"), base},
                 {QStringLiteral("C"), u'C' + base},
                 {QStringLiteral("L"), like + QStringLiteral("/%")},
                 {QStringLiteral("CL"), u'C' + like + QStringLiteral("/%")}});
    SettingsCheck(data.FailCount() == failsBefore && q.Active(), QStringLiteral("The invoice numbers cannot be read"));
    return !q.IsEmpty();
}

QString TFSettings::TakeFactNum(TFData& data) {
    // Each draw a transaction of its own with one write (a pool row taken or the counter moved)
    // as its last statement, run again whole when the server refuses it for another
    // workstation's draw; a read after the write would make a cluster node wait for the other
    // nodes' draws there and abort this one each time. Whether the number is on an invoice
    // already is read after the commit: such a number stays used up and the next one is drawn.
    // Inside the caller's transaction it is part of that one's work.
    for (int tries = 0;; ++tries) {
        QString number;
        bool pooled = false;
        db::RunTransaction(data.DBConnection, [&] { number = DrawFactNum(data, &pooled); }, kDrawAttempts);
        if (!FactNumTaken(data, number)) return number;
        // A pooled number an invoice carries (typed in by hand, or put back twice) would refuse
        // every new invoice: it left the pool. A counter's number given already (a pooled one
        // typed in ahead of the counter) is passed over.
        if (pooled)
            data.SysLog(1, QStringLiteral("<TFSettings.TakeFactNum>: pooled number %1 is on an invoice; dropped").arg(number));
        if (tries >= 1000) throw db::DbError(QStringLiteral("The invoice counter finds no free number"));
    }
}

QString TFSettings::DrawFactNum(TFData& data, bool* pooled) {
    // A query of its own: callers may be walking the data module's general query.
    db::Query own(&data.DBConnection);
    db::Query& q = own;
    const int failsAtStart = data.FailCount();
    data.SetSQL(q, QStringLiteral("Select FactJaar, FactSep, FactDigits from syspar"));
    SettingsCheck(data.FailCount() == failsAtStart, QStringLiteral("The settings row cannot be read"));
    if (q.IsEmpty()) throw db::DbError(QStringLiteral("The settings row is missing"));
    const int yearDigits = q.FieldByName(QStringLiteral("FactJaar")).AsInteger();
    const QString sep = q.FieldByName(QStringLiteral("FactSep")).AsString();
    const int digits = q.FieldByName(QStringLiteral("FactDigits")).AsInteger();

    // Freed numbers first, lowest year and number first. Another workstation may take the same
    // row between the read and the delete: only the one whose delete removed it may use it.
    const int failsBefore = data.FailCount();
    data.SetSQL(q, QStringLiteral("Select FactNum from factnum_pool"));
    SettingsCheck(data.FailCount() == failsBefore, QStringLiteral("The invoice number pool cannot be read"));
    std::vector<PoolKey> pool;
    for (q.First(); !q.Eof(); q.Next()) {
        const QString text = q.FieldByName(QStringLiteral("FactNum")).AsString();
        // A blank row (one being typed in the pool editor) is no number to hand out.
        if (!text.trimmed().isEmpty()) pool.push_back(MakePoolKey(text, yearDigits));
    }
    std::sort(pool.begin(), pool.end());
    for (const PoolKey& k : pool) {
        SettingsCheck(data.WriteQuery(QStringLiteral("Delete from factnum_pool where FactNum=:FactNum limit 1"),
                              {{QStringLiteral("FactNum"), k.text}}),
              QStringLiteral("The invoice number pool cannot be written"));
        if (data.UpdQuery->RowsAffected() != 1) continue;
        *pooled = true;
        return k.text;
    }

    // The yearly counter, moved in one statement under the row lock; LAST_INSERT_ID(expr) hands
    // the new year and number back together, on this connection only. The assignments run left
    // to right: FactNum compares against the old FactNumYear, and FactNumYear's expression sees
    // the new FactNum. The year is the server's: a workstation whose clock shows another year
    // would restart the count.
    constexpr qint64 kYear = 100000000;
    SettingsCheck(data.WriteQuery(QStringLiteral("Update syspar set FactNum=if(FactNumYear=year(curdate()), "
                                                 "ifnull(FactNum, 0) + 1, 1), FactNumYear=LAST_INSERT_ID(year(curdate()) * ") +
                                  QString::number(kYear) + QStringLiteral(" + FactNum) div ") + QString::number(kYear)),
                  QStringLiteral("The invoice counter cannot be written"));
    if (data.UpdQuery->RowsAffected() != 1) throw db::DbError(QStringLiteral("The settings row is missing"));
    const qint64 drawn = db::InsertIdUnknown(data.DBConnection) ? 0 : db::LastInsertId(data.DBConnection);
    if (drawn % kYear <= 0) throw db::DbError(QStringLiteral("The invoice counter cannot be read"));
    *pooled = false;
    return FormatFactNum(int(drawn / kYear), int(drawn % kYear), yearDigits, sep, digits);
}

int TFSettings::TakeMessId(TFData& data) {
    int id = 0;
    db::RunTransaction(data.DBConnection, [&] {
        SettingsCheck(data.WriteQuery(QStringLiteral("Update syspar set MessId=LAST_INSERT_ID(ifnull(MessId, 0) + 1)")),
              QStringLiteral("The message counter cannot be written"));
        if (data.UpdQuery->RowsAffected() != 1) throw db::DbError(QStringLiteral("The settings row is missing"));
        id = data.GetLastIdent();
        if (id <= 0) throw db::DbError(QStringLiteral("The message counter cannot be read"));
    }, kDrawAttempts);
    return id;
}

qint64 TFSettings::TakeDocKey(TFData& data) {
    qint64 key = 0;
    db::RunTransaction(data.DBConnection, [&] {
        // The highest key by a plain read (no lock on documenten), the key row moved past it
        // and past itself in one statement under its row lock.
        db::Query q(&data.DBConnection);
        const int failsBefore = data.FailCount();
        data.SetSQL(q, QStringLiteral("Select coalesce(max(Ident), 0) as M from documenten"));
        SettingsCheck(data.FailCount() == failsBefore && q.Active() && !q.IsEmpty(),
                      QStringLiteral("The document keys cannot be read"));
        const qint64 highest = q.FieldByName(QStringLiteral("M")).AsLargeInt();
        SettingsCheck(data.WriteQuery(QStringLiteral("Update documenten_sleutel set Laatste = "
                                                     "LAST_INSERT_ID(greatest(Laatste, :Highest) + 1) where Ident = 1"),
                                      {{QStringLiteral("Highest"), highest}}) &&
                          data.FailCount() == failsBefore,
                      QStringLiteral("The document key cannot be written"));
        if (data.UpdQuery->RowsAffected() != 1) throw db::DbError(QStringLiteral("The document key row is missing"));
        key = data.GetLastIdent();
        if (key <= 0) throw db::DbError(QStringLiteral("The document key cannot be read"));
    }, kDrawAttempts);
    return key;
}

QString TFSettings::GetNewFactNum() {
    if (!FData) throw db::DbError(QStringLiteral("No data module"));
    const QString num = TakeFactNum(*FData);
    ReloadRow();
    return num;
}

int TFSettings::GetMessId() {
    if (!FData) throw db::DbError(QStringLiteral("No data module"));
    const int id = TakeMessId(*FData);
    ReloadRow();
    return id;
}

int TFSettings::GetOpdrId(int ClientId, int Product, const QDate& Datum) {
    if (!FData) return 0;
    try {
        Query->SetConnection(&FData->DBConnection);
        const QString base = QStringLiteral(
            "Select Opdr_Id from indhistory where Deleted=0 and Client_Id=:Client and ZinPGB=:Product");
        const db::Params values{{QStringLiteral("Client"), ClientId},
                                     {QStringLiteral("Product"), Product},
                                     {QStringLiteral("Datum"), Datum}};
        // The indication running on the date, else the one that ended last.
        if (FData->SetSQL(*Query, base + QStringLiteral(" and EndDate>=:Datum and BeginDate<=:Datum"), values) &&
            !Query->IsEmpty())
            return Query->FieldByName(QStringLiteral("Opdr_Id")).AsInteger();
        if (FData->SetSQL(*Query, base + QStringLiteral(" order by EndDate desc"),
                          {{QStringLiteral("Client"), ClientId}, {QStringLiteral("Product"), Product}}) &&
            !Query->IsEmpty())
            return Query->FieldByName(QStringLiteral("Opdr_Id")).AsInteger();
    } catch (const std::exception& e) {
        FData->SysLog(1, QStringLiteral("<TFSettings.GetOpdrId>: ") + QString::fromUtf8(e.what()));
    }
    return 0;
}

bool TFSettings::LocateTarief(int o_Ident, int bb_Ident) {
    if (!FData) return false;
    try {
        if (!QTarief->Active()) {
            // Without the WMO tables there is nothing to find, and no statement to fail at every call.
            for (const char* table : {"ondersteuning", "bbtarief", "bandbreedtes"})
                if (!FData->HasTable(QLatin1String(table))) return false;
            QTarief->SetConnection(&FData->DBConnection);
            // The products and bandwidths of the WMO service; until they are in the database
            // every look-up finds nothing.
            if (!FData->SetSQL(*QTarief,
                               QStringLiteral("Select o.Ident o_Ident, t.bb_Ident, t.BB_Tarief, o.UurTarief, "
                                              "o.ehUurTarief, b.bb_Minuren from ondersteuning o "
                                              "left join bbtarief t on t.o_Ident=o.Ident "
                                              "left join bandbreedtes b on b.Ident=t.bb_Ident where o.Deleted=0")))
                return false;
        }
        if (o_Ident < 0) return QTarief->Locate(QStringLiteral("bb_Ident"), bb_Ident);
        return QTarief->Locate(QStringLiteral("o_Ident;bb_Ident"), QVariantList{o_Ident, bb_Ident});
    } catch (const std::exception&) {
        return false;
    }
}

double TFSettings::GetTariefBB(int o_Ident, int bb_Ident) {
    if (!LocateTarief(o_Ident, bb_Ident)) return 0;
    return QTarief->FieldByName(QStringLiteral("BB_Tarief")).AsFloat();
}

double TFSettings::GetBBUrenBudget(int o_Ident, int bb_Ident) {
    if (!LocateTarief(o_Ident, bb_Ident)) return 0;
    const double rate = QTarief->FieldByName(QStringLiteral("ehUurTarief")).AsFloat();
    return rate == 0 ? 0 : QTarief->FieldByName(QStringLiteral("BB_Tarief")).AsFloat() / rate;
}

int TFSettings::GetUrenBB(int bb_Ident) { return LocateTarief(-1, bb_Ident) ? 1 : 0; }

void TFSettings::GetbbBudget(int o_Ident, int bb_Ident, double IndUren, double& MinUren, double& Uren,
                             double& UurTarief) {
    Q_UNUSED(IndUren);
    MinUren = 0;
    Uren = 0;
    UurTarief = 0;
    if (!LocateTarief(o_Ident, bb_Ident)) return;
    const double rate = QTarief->FieldByName(QStringLiteral("UurTarief")).AsFloat();
    Uren = rate == 0 ? 0 : QTarief->FieldByName(QStringLiteral("BB_Tarief")).AsFloat() / rate;
    if (Uren != 0) {
        MinUren = QTarief->FieldByName(QStringLiteral("bb_Minuren")).AsFloat();
        UurTarief = rate;
    }
}
