// The maintenance panel's repairs: each asks first and writes in one transaction.
#include "core/procs/com_proc.h"
#include "core/data/data_module.h"
#include "core/data/mess.h"
#include "notifications/edit_incident.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "startup/onderhoud.h"

#include <QDateTime>
#include <QRandomGenerator>

namespace {

// Carries out the maintenance jobs: copying hours, relinking week hours to indications, setting a
// date field on tasks, clearing archived employees and making the demo data anonymous. Most jobs
// read or count their rows, call Confirm, and hand a lambda to InTransaction, which commits only
// when the lambda returns true. Inside it, a rise in the data module's fail count since the start
// is what marks a failed statement. SetUwvTakenOpIntake goes without InTransaction because it
// writes with a single statement. Outcomes are shown through Display, after the work has been
// committed or dropped.
constexpr int kConfirmation = 3;
constexpr int kYesNo = 1;
// The one answer that Confirm takes as consent; any other result of the message box counts as a
// refusal.
constexpr int kYes = 6;
constexpr int kError = 1;

QString OnderhoudRepairsWhat(const std::exception& e) { return QString::fromUtf8(e.what()); }

// A statement that the data module logged as failed ends the repair.
struct OnderhoudRepairsStepFailed {};


}  // namespace

QString TFOnderhoud::CopyQuestion(int rows, int ClientId) {
    return QStringLiteral("%1 urenregels van client %2 kopi\u00EBren naar de weekuren?").arg(rows).arg(ClientId);
}

QString TFOnderhoud::KoppelQuestion(int indications) {
    return QStringLiteral("De weekuren van %1 OZL- en OMD-indicaties opnieuw koppelen?").arg(indications);
}

// Success means that the fail count did not rise; the result of SetSQL itself is not used. Finding
// no rows is a separate matter, so callers look at IsEmpty or Eof after this.
bool TFOnderhoud::Read(db::Query& q, const QString& sql, const db::Params& params) {
    const int fails = FData->FailCount();
    FData->SetSQL(q, sql, params);
    return FData->FailCount() == fails;
}

// Without a message module there is nobody to ask, and the answer is no, so a job that depends on
// this does not run.
bool TFOnderhoud::Confirm(const QString& question) {
    return FMess && FMess->Message(question, kConfirmation, kYesNo) == kYes;
}

// Commits only if work returns true. Returning false and throwing both destroy the transaction
// uncommitted, and the caller sees false either way. Work can therefore return false for a normal
// stop and throw from deep inside a loop for a failed statement.
bool TFOnderhoud::InTransaction(const QString& method, const std::function<bool()>& work) {
    if (!FData) return false;
    try {
        db::Transaction transaction(FData->DBConnection);
        if (!work()) return false;  // rolled back by the destructor
        transaction.Commit();
        return true;
    } catch (const OnderhoudRepairsStepFailed&) {
        return false;  // logged by the data module
    } catch (const std::exception& e) {
        // Takes the method name from the caller, so the log shows which job stopped, for example
        // "<TFOnderhoud.MaakDemo>: " followed by the message.
        FData->SysLog(1, QStringLiteral("<TFOnderhoud.%1>: ").arg(method) + OnderhoudRepairsWhat(e));
        return false;
    }
}

bool TFOnderhoud::CopyFromLogboek(int ClientId) {
    if (!FData || ClientId <= 0) return false;
    // Puts the query on the connection that InTransaction opens its transaction on.
    Query->SetConnection(&FData->DBConnection);
    if (!FData->SetSQL(*Query,
                       QStringLiteral("select Client_Id, Medw_Id, Datum, Jaar, Week, Beschrijving, Uren from logboek "
                                      "where Client_Id=:Client_Id and Product=1 order by Ident"),
                       {{QStringLiteral("Client_Id"), ClientId}}))
        return false;
    // The count shown is that of the result just read, and the loop below goes through that same
    // result instead of selecting again. The number agreed to is thus the number of rows offered
    // for copying.
    if (!Confirm(CopyQuestion(Query->RecordCount(), ClientId))) return false;

    int copied = 0;
    const bool ok = InTransaction(QStringLiteral("CopyFromLogboek"), [&] {
        const int failsBefore = FData->FailCount();
        for (Query->First(); !Query->Eof(); Query->Next()) {
            // Passes the field on as a database value, without turning dates and numbers into text
            // and back.
            auto value = [&](const char* field) { return Query->FieldByName(QLatin1String(field)).Value(); };
            // Uren goes into DirecteUren, and Product is written as a fixed 0 although the rows
            // were selected on Product 1.
            FData->WriteQuery(
                QStringLiteral("insert into weeklogboek (Client_Id, Medw_Id, Datum, Jaar, Week, Beschrijving, "
                               "Product, DirecteUren) values (:Client_Id, :Medw_Id, :Datum, :Jaar, :Week, "
                               ":Beschrijving, 0, :Uren)"),
                {{QStringLiteral("Client_Id"), value("Client_Id")},
                 {QStringLiteral("Medw_Id"), value("Medw_Id")},
                 {QStringLiteral("Datum"), value("Datum")},
                 {QStringLiteral("Jaar"), value("Jaar")},
                 {QStringLiteral("Week"), value("Week")},
                 {QStringLiteral("Beschrijving"), value("Beschrijving")},
                 {QStringLiteral("Uren"), value("Uren")}});
            // The result of WriteQuery is not looked at; the fail count shows whether the insert
            // was refused. The throw also drops the rows inserted before it.
            if (FData->FailCount() != failsBefore) throw OnderhoudRepairsStepFailed{};
            ++copied;
        }
        return true;
    });
    // Chosen by ok and not by copied: after a failure copied can be above zero while none of those
    // rows were kept.
    Display(ok ? QStringLiteral("*** Copy from Logboek: %1 regels gekopieerd").arg(copied)
               : QStringLiteral("*** Copy from Logboek: niets gekopieerd"));
    return ok;
}

bool TFOnderhoud::KoppelWMOIndicatie() {
    if (!FData) return false;
    Query1->SetConnection(&FData->DBConnection);
    // Sorting on EndDate and then Ident, both descending, gives CheckLogInd the indications in a
    // fixed order, the latest ending first.
    if (!FData->SetSQL(*Query1,
                       QStringLiteral("select Ident, Client_Id, ZinPGB, BeginDate, EndDate from indhistory "
                                      "where Deleted=0 and ZinPGB in (0, 6) order by EndDate desc, Ident desc")))
        return false;
    if (!Confirm(KoppelQuestion(Query1->RecordCount()))) return false;

    int linked = 0;
    const bool ok = InTransaction(QStringLiteral("KoppelWMOIndicatie"), [&] {
        for (Query1->First(); !Query1->Eof(); Query1->Next()) {
            // Relinks the week hours for one indication at a time, using its client, its period
            // and its ZinPGB value. The result tells whether it worked and how many rows were
            // linked or moved.
            const TFCvsComProc::TRelinkResult r = TFCvsComProc::CheckLogInd(
                Query1->FieldByName(QStringLiteral("Client_Id")).AsInteger(),
                Query1->FieldByName(QStringLiteral("Ident")).AsInteger(),
                Query1->FieldByName(QStringLiteral("ZinPGB")).AsInteger(),
                Query1->FieldByName(QStringLiteral("BeginDate")).AsDate(),
                Query1->FieldByName(QStringLiteral("EndDate")).AsDate());
            // The relinking joined this transaction; its failure leaves nothing to commit.
            if (!r.Ok) return false;
            // Both kinds count as linked in the closing line: 3 linked and 2 moved add 5.
            linked += r.Linked + r.Moved;
        }
        return true;
    });
    Display(ok ? QStringLiteral("*** Koppel WMO Indicatie aan Logboek: %1 regels gekoppeld").arg(linked)
               : QStringLiteral("*** Koppel WMO Indicatie aan Logboek: niets gewijzigd"));
    return ok;
}

QString TFOnderhoud::UwvTakenQuestion(int rows) {
    return QStringLiteral("Bij %1 UWV- en UWV-jobcoachingtaken de relatiedatum op de intakedatum zetten?").arg(rows);
}

// Returns the number of changed tasks, or -1 when no change was made because of a failed
// statement, no matching rows or a refusal. A result of 0 is possible too, when the rows were
// changed elsewhere between the count and the update.
int TFOnderhoud::SetUwvTakenOpIntake() {
    if (!FData) return -1;
    // The update further down repeats this condition in its own text. The two must stay equal, or
    // the question would announce a different set of rows from the one that is changed.
    const QString where = QStringLiteral(" from dossier_taken where Product in (3, 5) and RelDatum=0");
    if (!FData->SetSQL(*Query, QStringLiteral("select count(*)") + where)) return -1;
    const int rows = Query->Fields(0).AsInteger();
    Query->Close();
    // With no matching rows the question is not asked.
    if (rows == 0 || !Confirm(UwvTakenQuestion(rows))) return -1;
    // One statement: the rows it finds now, whatever another workstation did since the count.
    if (!FData->ExecSQL(*Query, QStringLiteral("update dossier_taken set RelDatum=5 where Product in (3, 5) and RelDatum=0"))) {
        Display(QStringLiteral("*** Set UWV/UWVjob taken op intakeDate: niets gewijzigd"));
        FMess->Message(QStringLiteral("De taken zijn niet gewijzigd."), kError);
        return -1;
    }
    // Taken from the update and not from the earlier count. If the question named 12 tasks and 2
    // of them were set elsewhere meanwhile, this gives 10.
    const int changed = int(Query->RowsAffected());
    Display(QStringLiteral("*** Set UWV/UWVjob taken op intakeDate: %1 taken gewijzigd").arg(changed));
    return changed;
}

// --- "Clear Oud Medwerker velden" -----------------------------------------------------------

QString TFOnderhoud::ClearQuestion(const QString& naam) {
    return QStringLiteral("Medewerker \"%1\" definitief uit orvat verwijderen?").arg(naam);
}

// Goes through the archived employees and asks about each one separately. The row in medewerkers
// is emptied but stays; the rows that belong to it in other tables are deleted. Returns how many
// employees were handled completely.
int TFOnderhoud::ClearOudMedewerkers() {
    if (!FData) return 0;
    ShowConsole();
    // The columns emptied: from the eleventh on, as the table orders them (the name and the
    // flags before them stay); computed columns follow their source.
    if (!FData->SetSQL(*Query1, QStringLiteral("select COLUMN_NAME, IS_NULLABLE from information_schema.COLUMNS "
                                               "where TABLE_SCHEMA=database() and TABLE_NAME='medewerkers' "
                                               "and ORDINAL_POSITION>10 and IS_GENERATED='NEVER' "
                                               "order by ORDINAL_POSITION")))
        return 0;
    // The assignments are built once from the table's own column list and serve all employees, so
    // a column added to the table later is emptied without a change here.
    QStringList sets;
    for (Query1->First(); !Query1->Eof(); Query1->Next()) {
        const QString col = Query1->Fields(0).AsString();
        // These two get a fixed value below. Leaving them out of the loop keeps them from being
        // assigned twice in one update. The comparison ignores case, as column names do in the
        // database.
        if (col.compare(QLatin1String("Gebruiker"), Qt::CaseInsensitive) == 0 ||
            col.compare(QLatin1String("Password"), Qt::CaseInsensitive) == 0)
            continue;
        // Backticks inside a name are removed before it is quoted, so that a name cannot end its
        // own quoting.
        const QString q = u'`' + QString(col).remove(u'`') + u'`';
        // A column that allows null becomes null and one that does not gets its default. A
        // nullable column X gives `X`=null, a required one `X`=default(`X`).
        sets << q + (Query1->Fields(1).AsString() == QLatin1String("YES") ? QStringLiteral("=null")
                                                                          : QStringLiteral("=default(") + q + u')');
    }
    sets << QStringLiteral("Gebruiker=''") << QStringLiteral("Password=''") << QStringLiteral("Active=0")
         << QStringLiteral("Deleted=1");
    // Repeats the test on Deleted, so the statement cannot empty the row of an employee who is
    // active again.
    const QString empty = QStringLiteral("update medewerkers set ") + sets.join(QStringLiteral(", ")) +
                          QStringLiteral(" where Ident=:Ident and Deleted<>0");

    // Ident 1 is left out, so that employee is not offered even when marked deleted.
    if (!FData->SetSQL(*Query, QStringLiteral("select Ident, Naam from medewerkers where Deleted<>0 and Ident<>1 "
                                              "order by Ident"))) {
        Display(QStringLiteral("***** Einde *****"));
        return 0;
    }
    struct Medw {
        int ident;
        QString naam;
    };
    // The candidates are copied out and the query is closed before the first question, so no
    // result stays open while the user decides.
    QVector<Medw> list;
    for (Query->First(); !Query->Eof(); Query->Next())
        list.append({Query->Fields(0).AsInteger(), Query->Fields(1).AsString()});
    Query->Close();

    // Pairs of table and employee column, needed because the column has a different name in
    // several tables. A new table with rows per employee has to be added here; documents are
    // handled apart because they are found by more than one column.
    static const char* const byMedw[][2] = {
        {"pwtrace", "User_Id"},        {"notes", "OwnerId"},          {"medewerkersign", "Medw_Id"},
        {"medew_ziek", "Medew_Id"},    {"medw_contract", "Medw_Id"},  {"medw_dipl", "Medw_Id"},
        {"medw_exp", "Medw_Id"},       {"medw_gesprek", "Medw_Id"},   {"medw_reg", "Medw_Id"},
        {"medw_werkafspraken", "Medw_Id"}, {"medwhistory", "Mw_Id"}};
    int removed = 0;
    QStringList failed;
    for (const Medw& m : list) {
        Display(QString::number(m.ident) + QStringLiteral(" - ") + m.naam);
        // A refusal goes on to the next employee and does not count as a failure, so the name
        // stays out of the closing message.
        if (!Confirm(ClearQuestion(m.naam))) continue;
        const db::Params who{{QStringLiteral("Ident"), m.ident}};
        // Filled inside the transaction but used after it, which is why it is declared outside the
        // lambda.
        QStringList files;
        bool gone = false;  // restored by another workstation meanwhile
        // One transaction per employee: a failure undoes the work for this one and leaves those
        // already removed as they are.
        const bool ok = InTransaction(QStringLiteral("ClearOudMedewerkers"), [&] {
            const int failsBefore = FData->FailCount();
            auto step = [&](bool done) {
                if (!done || FData->FailCount() != failsBefore) throw OnderhoudRepairsStepFailed{};
            };
            // The row first: locked for the rest, and still archived, or nothing happens.
            step(Read(*Query2, QStringLiteral("select Ident from medewerkers where Ident=:Ident and Deleted<>0 for update"),
                      who));
            // No row means that the employee is no longer archived or no longer exists. Returning
            // false stops before anything is written.
            if (Query2->IsEmpty()) {
                gone = true;
                return false;
            }
            Query2->Close();
            // The employee's own row is emptied before the rows that refer to it are deleted; the
            // transaction makes these steps one whole.
            step(FData->WriteQuery(empty, who));
            for (const auto& t : byMedw)
                step(FData->WriteQuery(QStringLiteral("delete from %1 where %2=:Ident").arg(QLatin1String(t[0]), QLatin1String(t[1])),
                                       who));
            // The result goes through step, so if the incident reports cannot be deleted, the
            // emptied row and the deletions above are dropped too.
            step(EditIncident().DelAllMIM(m.ident));
            // The select and the delete below share these values, so the file names collected
            // belong to exactly the document rows that go.
            const db::Params docs{{QStringLiteral("Ident"), m.ident}, {QStringLiteral("Source"), 1},
                                  {QStringLiteral("MasterType"), 17}};
            // Reads the names before their rows are deleted, since they cannot be found
            // afterwards. The for update lock keeps other sessions from changing those rows in
            // between.
            step(Read(*Query3, QStringLiteral("select Bestand from documenten where Source=:Source and "
                              "MasterType=:MasterType and MasterId=:Ident for update"),
                      docs));
            // A document without a file name adds nothing to the list, but its row is deleted all
            // the same.
            for (Query3->First(); !Query3->Eof(); Query3->Next())
                if (!Query3->Fields(0).AsString().isEmpty()) files << Query3->Fields(0).AsString();
            Query3->Close();
            step(FData->WriteQuery(QStringLiteral("delete from documenten where Source=:Source and MasterType=:MasterType "
                                                  "and MasterId=:Ident"),
                                   docs));
            return true;
        });
        if (ok) {
            // The files only once the rows are gone for good; what cannot go is logged.
            FData->DeleteServerFiles(files);
            ++removed;
        } else {
            // Both values are filled in by one call to arg, so a percent sign with a digit in a
            // name is not taken for a placeholder.
            Display(QStringLiteral("*** Medewerker \"%1\" niet verwijderd%2").arg(m.naam,
                        gone ? QStringLiteral(": intussen hersteld") : QString()));
            failed << m.naam;
        }
    }
    Display(QStringLiteral("***** Einde *****"));
    if (!failed.isEmpty() && FMess)
        FMess->Message(QStringLiteral("Niet verwijderd (er is niets van gewijzigd): ") + failed.join(QStringLiteral(", ")) +
                           u'.',
                       kError);
    return removed;
}

// --- "Maak demo" ------------------------------------------------------------------------------

QString TFOnderhoud::MaakDemoQuestion() {
    return QStringLiteral("De demo-database anoniem maken? Namen, adressen en BSN's worden definitief vervangen.");
}

QString TFOnderhoud::MaakDemoRefused() {
    return QStringLiteral("Deze functie werkt alleen op de demo-database.");
}

// Gives a random text in the shape of the old one: the same length up to 15 characters, spaces in
// the same places, and a capital first. "de Vries" could become "Qk xwpru"; a text of 20
// characters comes back with 15.
QString TFOnderhoud::RandomReplace(const QString& value, const QString& alphabet) {
    // An empty value gets 8 random characters, so fields that were empty are filled afterwards.
    // The alphabet then serves as the pattern, which works because it has no spaces and at least 8
    // characters for both alphabets used here.
    const QString source = value.isEmpty() ? alphabet : value;
    const int length = qMin(value.isEmpty() ? 8 : int(value.size()), 15);
    QString out;
    out.reserve(length);
    // A space is copied; any other character is replaced by a random one from the alphabet. The
    // upper bound of bounded is exclusive, so the index stays inside the alphabet, which must not
    // be empty.
    for (int i = 0; i < length && i < source.size(); ++i)
        out += source[i] == u' ' ? u' ' : alphabet[int(QRandomGenerator::global()->bounded(qint64(alphabet.size())))];
    // Leaves digits as they are, so a BSN passes through unchanged by this step.
    if (!out.isEmpty()) out[0] = out[0].toUpper();
    return out;
}

// Replaces the personal data of clients, invoices and employees in one transaction, so the
// database is not left half anonymous. The clients must come first, because the invoices take over
// their new names.
bool TFOnderhoud::MaakDemo() {
    if (!FData) return false;
    // By the name the server gives the connection's database, never by what the account says.
    QString current;
    // If the query fails, current stays empty and the test below stops the job.
    if (FData->SetSQL(*Query, QStringLiteral("select database()"))) current = Query->Fields(0).AsString();
    Query->Close();
    // Confirm comes last in the condition, so on any other database the question does not appear
    // at all.
    if (current.isEmpty() || current != DemoDatabase || !Confirm(MaakDemoQuestion())) {
        FMess->Message(MaakDemoRefused(), kError);
        return false;
    }
    static const QString digits = QStringLiteral("1234567890");
    static const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyz");
    // One fixed birth date for all clients and employees.
    const QDate noDate(2000, 1, 1);
    int clients = 0, invoices = 0, employees = 0;
    const bool ok = InTransaction(QStringLiteral("MaakDemo"), [&] {
        clients = invoices = employees = 0;
        const int failsBefore = FData->FailCount();
        auto step = [&](bool done) {
            if (!done || FData->FailCount() != failsBefore) throw OnderhoudRepairsStepFailed{};
        };
        auto field = [](db::Query* q, const char* name) { return q->FieldByName(QLatin1String(name)).AsString(); };

        // The for update lock holds the rows until the commit, so nobody else can change a client
        // between this read and its update.
        step(Read(*Query1, QStringLiteral("select Ident, BSN, GebNaam, Voornamen, Achternaam, Roepnaam, "
                                   "Voorletters, Postcode from clienten order by Ident for update")));
        // An invoice names the client that lived at its postcode: the first such client's new name.
        QHash<QString, QString> byPostcode;
        for (Query1->First(); !Query1->Eof(); Query1->Next()) {
            // Kept in a variable because the same new surname goes into the client's row and into
            // the map for the invoices; a second call would give a different name.
            const QString achternaam = RandomReplace(field(Query1, "Achternaam"), letters);
            const QString postcode = field(Query1, "Postcode");
            // Must use the old postcode, as the update gives all clients the same new one. The
            // first client by Ident wins: if clients 4 and 9 share a postcode, its invoices get
            // the new name of client 4.
            if (!postcode.isEmpty() && !byPostcode.contains(postcode)) byPostcode.insert(postcode, achternaam);
            // Fields that differ per client get a random value of their own; address, telephone
            // and contact persons become the same fixed text for everyone, and some fields are
            // emptied.
            step(FData->WriteQuery(
                QStringLiteral("update clienten set BSN=:BSN, GebNaam=:GebNaam, Voornamen=:Voornamen, Achternaam=:Achternaam, "
                               "Roepnaam=:Roepnaam, Voorletters=:Voorletters, GebDatum=:GebDatum, GebPlaats='Ons dorp', "
                               "StraatNaam='Eikweg', Postcode='1234AB', WoonPlaats='Ons dorp', Tel='06-12345678', "
                               "eMail='client@demo.orvat.nl', NaamPartner='A.Partner', TelPartner='06-12332122', "
                               "NaamContactPers='C.Persoon', RelContactPers='R.C. Persoon', TelContactPers='06-19283746', "
                               "Huisarts='A.J. Dokter', HuisartsTel='06-11211211', Ouder1='', Ouder1Tel='', Ouder1EMail='', "
                               "Ouder2='', Ouder2Tel='', Ouder2EMail='', EMailContactPers='', BankRekNr='' "
                               "where Ident=:Ident"),
                {{QStringLiteral("BSN"), RandomReplace(field(Query1, "BSN"), digits)},
                 {QStringLiteral("GebNaam"), RandomReplace(field(Query1, "GebNaam"), letters)},
                 {QStringLiteral("Voornamen"), RandomReplace(field(Query1, "Voornamen"), letters)},
                 {QStringLiteral("Achternaam"), achternaam},
                 {QStringLiteral("Roepnaam"), RandomReplace(field(Query1, "Roepnaam"), letters)},
                 {QStringLiteral("Voorletters"), RandomReplace(field(Query1, "Voorletters"), letters)},
                 {QStringLiteral("GebDatum"), noDate},
                 {QStringLiteral("Ident"), Query1->Fields(0).AsInteger()}}));
            ++clients;
        }
        Query1->Close();

        // Only invoices with product 1 are changed. Their postcodes are still the old ones here,
        // which is what makes the lookup in byPostcode possible.
        step(Read(*Query1, QStringLiteral("select Ident, Naam, Postcode from factuur where product=1 "
                                   "order by Ident for update")));
        for (Query1->First(); !Query1->Eof(); Query1->Next()) {
            const QString postcode = field(Query1, "Postcode");
            // An invoice whose postcode matches no client, or is empty, gets a random name made
            // from its own. The comparison is exact, so "1111 AA" does not find "1111AA".
            const QString naam = byPostcode.contains(postcode) ? byPostcode.value(postcode)
                                                               : RandomReplace(field(Query1, "Naam"), letters);
            step(FData->WriteQuery(QStringLiteral("update factuur set Naam=:Naam, Adres='Eikweg', Postcode='1234AB', "
                                                  "WoonPlaats='Ons dorp' where Ident=:Ident"),
                                   {{QStringLiteral("Naam"), naam}, {QStringLiteral("Ident"), Query1->Fields(0).AsLargeInt()}}));
            ++invoices;
        }
        Query1->Close();

        // Employees have no link with the map; their names and BSN are replaced independently,
        // with a fixed address that differs from that of the clients.
        step(Read(*Query1, QStringLiteral("select Ident, Naam, Voornaam, Getrnaam, Gebnaam, Roepnaam, "
                                   "Voorletters, BSN from medewerkers order by Ident for update")));
        for (Query1->First(); !Query1->Eof(); Query1->Next()) {
            step(FData->WriteQuery(
                QStringLiteral("update medewerkers set Naam=:Naam, Voornaam=:Voornaam, Getrnaam=:Getrnaam, Gebnaam=:Gebnaam, "
                               "Roepnaam=:Roepnaam, Voorletters=:Voorletters, StraatNaam='Beukweg', WoonPlaats='De Stad', "
                               "Postcode='5678CD', Tel='06-13243546', TelWerk='06-87654321', eMail='medewerker@demo.orvat.nl', "
                               "eMailWerk='werk@demo.orvat.nl', GebDate=:GebDate, GebPlaats='De Stad', BSN=:BSN, "
                               "RekNum='' where Ident=:Ident"),
                {{QStringLiteral("Naam"), RandomReplace(field(Query1, "Naam"), letters)},
                 {QStringLiteral("Voornaam"), RandomReplace(field(Query1, "Voornaam"), letters)},
                 {QStringLiteral("Getrnaam"), RandomReplace(field(Query1, "Getrnaam"), letters)},
                 {QStringLiteral("Gebnaam"), RandomReplace(field(Query1, "Gebnaam"), letters)},
                 {QStringLiteral("Roepnaam"), RandomReplace(field(Query1, "Roepnaam"), letters)},
                 {QStringLiteral("Voorletters"), RandomReplace(field(Query1, "Voorletters"), letters)},
                 {QStringLiteral("GebDate"), noDate},
                 {QStringLiteral("BSN"), RandomReplace(field(Query1, "BSN"), digits)},
                 {QStringLiteral("Ident"), Query1->Fields(0).AsInteger()}}));
            ++employees;
        }
        Query1->Close();
        return true;
    });
    if (!ok) {
        Display(QStringLiteral("*** Maak demo: niets gewijzigd"));
        FMess->Message(QStringLiteral("De demo-database is niet anoniem gemaakt; er is niets gewijzigd."), kError);
        return false;
    }
    // Reached only after the commit, so these totals describe rows that were really changed.
    Display(QStringLiteral("*** Maak demo: %1 clienten, %2 facturen, %3 medewerkers").arg(clients).arg(invoices).arg(employees));
    return true;
}
