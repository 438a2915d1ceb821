// TFCopyDienst: moving registrations, documents and group activities between a client's services.
#include "hours/copy_dienst.h"

#include "core/procs/com_proc.h"
#include "core/data/data_module.h"
#include "core/data/mess.h"
#include "core/data/obj_clients.h"
#include "core/ui/sel_dates.h"
#include "core/ui/sel_dienst.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/ui/format.h"

#include <QRegularExpression>
#include <QStringList>

#include <exception>
#include <stdexcept>

// Moves a client's hour registrations, with their documents, bookings and planning series, from
// one service to another. Start remembers the source and calls Run, which asks for period, target
// and confirmation and puts the answers in members; Move reads those members and does all the
// writing in one transaction. Because the two hour tables differ in columns, a registration is
// moved by inserting a copy, pointing everything attached to the new key and deleting the old row.
// Whoever calls Move directly has to fill the members first, the document detail and category
// included.
TFCopyDienst* FCopyDienst = nullptr;

namespace {

QString CopyDienstDmy(const QDate& d) { return ui::FormatDateTime(QStringLiteral("dd-mm-yyyy"), d); }
QString P(const char* name) { return QString::fromLatin1(name); }

// The values of the lists that the statement names (":C" is not ":Cat").
db::Params CopyDienstNamed(const QString& sql, std::initializer_list<const db::Params*> lists) {
    // Lets all statements share one list of values while each gets only those it names. The word
    // boundary keeps "To" from matching ":ToProject" or ":ToMT".
    db::Params p;
    for (const db::Params* list : lists)
        for (const auto& a : *list)
            if (sql.contains(QRegularExpression(QLatin1Char(':') + a.first + QStringLiteral("\\b")))) p.append(a);
    return p;
}

}  // namespace

// QFrom is a plain pointer to the query that qFrom_ owns.
TFCopyDienst::TFCopyDienst() : qFrom_(std::make_unique<db::Query>()) { QFrom = qFrom_.get(); }

TFCopyDienst::~TFCopyDienst() = default;

int TFCopyDienst::MasterType(int Product) { return WeekTable(Product) ? 1 : 14; }

// Without a data module there is nowhere to write, so the text is dropped without an error.
void TFCopyDienst::Log(const QString& Where, const QString& Text) const {
    if (FData) FData->SysLog(1, QStringLiteral("<TFCopyDienst.") + Where + QStringLiteral(">: ") + Text);
}

void TFCopyDienst::Start(int ClientId, int FromDienst) { Start(ClientId, FromDienst, 0); }

// The connection and first period are set once; later calls find the dates that were last chosen.
void TFCopyDienst::Start(int aClientId, int aFromDienst, int aFromProject) {
    if (!FData) return;
    if (!started_) {
        QFrom->SetConnection(&FData->DBConnection);
        VanDate = QDate(2000, 1, 1);
        TotDate = QDate::currentDate();
        started_ = true;
    }
    ClientId = aClientId;
    FromDienst = aFromDienst;
    // A project only has meaning for service 4. With any other service it becomes 0, whatever the
    // caller passed.
    FromProject = aFromDienst == 4 ? aFromProject : 0;
    try {
        // Move handles its own exceptions, so what is caught here comes from the steps around it,
        // such as the dialogs and lookups.
        Run();
    } catch (const std::exception& e) {
        Log(QStringLiteral("Start"), QString::fromUtf8(e.what()));
        FMess->Message(kFailed, 1);
    }
    QFrom->Close();
}

void TFCopyDienst::Run() {
    if (!FSelDates) FSelDates = new TFSelDates;
    if (!FSelDates->GetDate(VanDate, TotDate, QStringLiteral("Selecteerd de periode die verplaatst moet worden."))) return;
    if (!FSelDienst) FSelDienst = new TFSelDienst;
    // The dialog works on copies, so cancelling leaves ToDienst and ToProject as they were.
    int to = FromDienst, toProject = FromProject;
    if (!FSelDienst->Select2(to, toProject, ClientId, false,
                             QStringLiteral("Selecteer de dienst waarnaar toe verplaatst moet worden.")))
        return;
    ToDienst = to;
    ToProject = to == 4 ? toProject : 0;
    // Also two projects count as the same service.
    if (ToDienst == FromDienst) {
        FMess->Message(kSameService, 0);
        return;
    }
    if (!FObj_Clients) FObj_Clients = new TFObj_Clients;
    // Service 4 without a chosen project counts as having no dossier, and the lookup is then not
    // made.
    const bool dossier = ToDienst == 4 ? ToProject != 0 && FObj_Clients->ClientInProject(ToProject, ClientId)
                                       : FObj_Clients->ClientInDienst(ToDienst, ClientId);
    if (!dossier) {
        FMess->Message(kNoDossier, 0);
        return;
    }
    if (!FCvsComProc) FCvsComProc = new TFCvsComProc;
    const QString from = TFCvsComProc::ProductToStr(FromDienst), target = TFCvsComProc::ProductToStr(ToDienst);
    const QString question = QStringLiteral("De Urenregistraties en groepsactiviteiten van cliënt \"") +
                             FCvsComProc->GetClientName(ClientId) + QStringLiteral("\" over een periode van ") +
                             CopyDienstDmy(VanDate) + QStringLiteral(" t/m ") + CopyDienstDmy(TotDate) +
                             QStringLiteral(" verplaatsen van dienst ") + from + QStringLiteral(" naar ") + target +
                             QStringLiteral("?");
    if (FMess->Message(question, 0, 1) != 6) return;
    // Both values must be set before Move, which binds them when it gives the documents their new
    // place.
    DocDetail = TFCvsComProc::ProdToDetailDoc(ToDienst);
    DocCat = FData->SetDocArea(TFCvsComProc::ProdToAreaDoc(ToDienst));
    const TResult r = Move();
    if (!r.Ok) {
        FMess->Message(kFailed, 1);
        return;
    }
    QString done = QStringLiteral("De Urenregistratie en groepsactiviteiten zijn verplaatst van dienst ") + from +
                   QStringLiteral(" naar ") + target + QStringLiteral(".");
    // Registrations that stayed behind are no failure: the move succeeded, and their number is
    // added to the message.
    if (r.Kept > 0)
        done += QStringLiteral("\n%1 urenregistratie(s) zijn niet verplaatst: ze zijn al gedeclareerd, gefactureerd of "
                               "geblokkeerd, of komen uit het Jobcoachingportaal.")
                    .arg(r.Kept);
    FMess->Message(done, 2);
}

// Builds one statement that copies a registration by its Ident. cols and vals are matched by
// position, so an addition to one needs its counterpart at the same place in the other.
QString TFCopyDienst::HoursInsert() const {
    const bool fromWeek = WeekTable(FromDienst), toWeek = WeekTable(ToDienst);
    // The columns every move carries (with what kind of row it is: a week-grid registration must
    // stay one, or the target's grid registers the day again), then the hours as the two tables
    // count them.
    const QString common = P("Client_Id, Medw_Id, Datum, Jaar, Week, Vertrouwelijk, Beschrijving, Tijd, Onderwerp, Belangrijk, "
                             "Type, SubType, Act_Id");
    QString cols = common + P(", Product"), vals = common + P(", :To");
    const QString sum = P("ReisUren + DirecteUren + IndirecteUren");
    // Into logboek the three kinds of hours become one: 0.5, 3 and 1 give Uren 4.5. From logboek
    // to logboek Uren is copied as it is.
    if (!toWeek) {
        cols += P(", Source_Id, Uren");
        vals += P(", :ToProject, ") + (fromWeek ? sum : P("Uren"));
    } else if (!fromWeek) {
        // Uren has no split into kinds, so the whole amount goes to DirecteUren.
        cols += P(", DirecteUren");
        // Between the week tables only a move to service 6 adds the three together; a move to
        // service 0 keeps them apart.
        vals += P(", Uren");
    } else if (ToDienst == 6) {
        cols += P(", DirecteUren");
        vals += P(", ") + sum;
    } else {
        cols += P(", ReisUren, DirecteUren, IndirecteUren");
        vals += P(", ReisUren, DirecteUren, IndirecteUren");
    }
    return P("insert into ") + (toWeek ? P("weeklogboek") : P("logboek")) + P(" (") + cols + P(") select ") + vals +
           P(" from ") + (fromWeek ? P("weeklogboek") : P("logboek")) + P(" where Ident = :Id");
}

TFCopyDienst::TResult TFCopyDienst::Move() {
    TResult r;
    if (!FData) return r;
    // Worked out again here from the two services, so a direct call does not depend on what an
    // earlier move left.
    FromMasterType = MasterType(FromDienst);
    ToMasterType = MasterType(ToDienst);
    QFrom->SetConnection(&FData->DBConnection);
    const bool fromWeek = WeekTable(FromDienst);
    const QString source = fromWeek ? P("weeklogboek") : P("logboek");
    const db::Params all{{P("C"), ClientId},  {P("From"), FromDienst}, {P("FromProject"), FromProject},
                         {P("B"), VanDate},   {P("E"), TotDate},       {P("To"), ToDienst},
                         {P("ToProject"), ToProject}, {P("FromMT"), FromMasterType}, {P("ToMT"), ToMasterType},
                         {P("Detail"), DocDetail}, {P("Cat"), DocCat}};
    // Runs a statement with the values it names; a refusal ends the move.
    auto write = [&all](const QString& sql, const db::Params& extra = {}) {
        if (!FData->WriteQuery(sql, CopyDienstNamed(sql, {&all, &extra}))) throw std::runtime_error("statement refused");
    };
    // An occurrence of the source service, by its Product and, for a project, Project_Id.
    const QString ofSource = FromDienst == 4 ? P("Product = 4 and Project_Id = :FromProject") : P("Product = :From");
    // A booking that leaves a project for another service gets Project_Id 0, or it would keep
    // pointing at the old project.
    const QString toSet = ToDienst == 4     ? P("Product = 4, Project_Id = :ToProject")
                          : FromDienst == 4 ? P("Product = :To, Project_Id = 0")
                                            : P("Product = :To");
    try {
        db::Transaction transaction(FData->DBConnection);
        // Locked until the end: a second workstation cannot declare or change a row being moved.
        QString sql = P("select Ident, Gedeclareerd") + (fromWeek ? QString() : P(", Type")) + P(" from ") + source +
                      P(" where Client_Id = :C and Product = :From and Datum >= :B and Datum <= :E");
        // In logboek the project is in Source_Id, whereas bookings and series have it in
        // Project_Id, as ofSource shows.
        if (FromDienst == 4) sql += P(" and Source_Id = :FromProject");
        sql += P(" order by Datum, Ident for update");
        const int fails = FData->FailCount();
        FData->SetSQL(*QFrom, sql, CopyDienstNamed(sql, {&all}));
        // An empty period is no error: the loop is skipped and the bookings and series of the
        // period are still moved.
        if (FData->FailCount() != fails || !QFrom->Active()) throw std::runtime_error("registrations not read");
        // The rows are sorted into two lists before anything is written. The kept keys are text
        // because they are joined into a statement further on.
        QStringList kept;
        QList<int> ids;
        for (QFrom->First(); !QFrom->Eof(); QFrom->Next()) {
            const int id = QFrom->FieldByName(P("Ident")).AsInteger();
            // Type is only selected from logboek, so the test for a week table has to come first.
            const bool portal = !fromWeek && FromDienst == 5 && QFrom->FieldByName(P("Type")).AsInteger() != 0;
            if (QFrom->FieldByName(P("Gedeclareerd")).AsInteger() != 0 || portal)
                kept << QString::number(id);
            else
                ids << id;
        }
        const QString insert = HoursInsert();
        for (int id : ids) {
            write(insert, {{P("Id"), id}});
            // Has to follow the insert directly, before another statement can change what the last
            // key is.
            const int newId = FData->GetLastIdent();
            if (newId <= 0) throw std::runtime_error("the new registration's key is not known");
            const db::Params moved{{P("Id"), id}, {P("New"), newId}};
            // MasterId alone does not identify a registration: MasterType tells which of the two
            // tables the number belongs to, and it changes when the move crosses tables.
            write(P("update documenten set MasterId = :New, MasterType = :ToMT, Detail = :Detail, Cat = :Cat "
                    "where MasterId = :Id and MasterType = :FromMT"),
                  moved);
            // The occurrences registered on it follow it, or the week grid would register them again.
            write(P("update actafw set Log_Id = :New, ") + toSet + P(" where Client_Id = :C and Log_Id = :Id and ") + ofSource,
                  moved);
            // Comes last, once the documents and bookings point to the new row. Anything but
            // exactly one deleted row ends the move, since the hours would otherwise be in the
            // data twice.
            write(P("delete from ") + source + P(" where Ident = :Id"), moved);
            if (FData->UpdQuery->RowsAffected() != 1) throw std::runtime_error("the registration was not deleted");
        }
        // The bookings of the period and the series that overlap it; a booking registered on a
        // registration that stays, stays with it.
        QString act = P("update actafw set ") + toSet + P(" where Client_Id = :C and ") + ofSource +
                      P(" and Datum >= :B and Datum <= :E");
        // Added only when something was kept, because an empty list between the brackets is not
        // valid SQL.
        if (!kept.isEmpty()) act += P(" and Log_Id not in (") + kept.join(QLatin1Char(',')) + P(")");
        write(act);
        // Overlap means ending on or after the first day and starting on or before the last. For
        // March, a series from 15 February to 10 March matches and moves as a whole; one starting
        // on 1 April does not.
        write(P("update planserie set ") + toSet + P(" where Client_Id = :C and ") + ofSource +
              P(" and TotDatum >= :B and VanDatum <= :E"));
        transaction.Commit();
        // Set only after Commit, so Ok never reports a move that was not made final.
        r.Ok = true;
        r.Moved = int(ids.size());
        r.Kept = int(kept.size());
    } catch (const std::exception& e) {
        // The transaction object has already gone out of scope here, so this entry is not part of
        // the move that failed.
        Log(QStringLiteral("Move"), QString::fromUtf8(e.what()));
        r = TResult{};
    }
    // Runs after success and failure alike, when the transaction has ended.
    FData->FlushDeferredLog();
    QFrom->Close();
    return r;
}
