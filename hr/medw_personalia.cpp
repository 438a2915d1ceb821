// TFrMedw_Personalia: personal data and the life cycle of an employee row.
#include "hr/medw_personalia.h"

#include "core/data/data_module.h"
#include "core/data/mess.h"
#include "core/procs/com_proc.h"
#include "core/procs/postcode.h"
#include "core/procs/select_regio.h"
#include "core/ui/edit_common.h"
#include "platform/db/connection.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/ui/db_combo_box.h"
#include "platform/ui/db_date_edit.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_lookup_combo_box.h"
#include "platform/ui/field_link.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include <exception>

namespace {

// Shows and edits one employee's personal data and takes the employee row through creation,
// archive, return and deletion. Init comes first, because it connects QMedw; Start then opens a
// row, directly in edit mode unless read-only, and Stop saves it and tells the list through the
// callback. Archief, Terug and Delete work on the dataset the caller passes, not on QMedw.
// Deletion keeps the employee row but empties it: DeleteForGood follows the table lists below
// inside one transaction and removes the document files only after the commit.
const QString kPersIdent = QStringLiteral("Ident");

void PersLog(const QString& where, const QString& what) {
    if (FData) FData->SysLog(1, QStringLiteral("<%1>: ").arg(where) + what);
}

QString PersQuoted(db::Dataset& Q) { return QLatin1Char('"') + Q.FieldByName(QStringLiteral("Naam")).AsString() + QLatin1Char('"'); }

// The first Ident of a catalogue in Nr order; 0 when empty.
int PersFirst(db::Query& q, const QString& table) {
    // A table name cannot be a bound parameter, so it goes into the SQL text. Pass only fixed
    // names here, as Insert does.
    if (!FData->SetSQL(q, QStringLiteral("select Ident from %1 order by Nr, Ident limit 1").arg(table)) || q.IsEmpty())
        return 0;
    return q.Fields(0).AsInteger();
}

}  // namespace

// DeleteForGood resets each column of medewerkers that is not named here, so a column added to the
// table later is cleared as well unless it joins this list. Active and Deleted are here because
// the same update sets them itself, and they would otherwise be assigned twice.
const QStringList& TFrMedw_Personalia::MedwKeptColumns() {
    static const QStringList kept{QStringLiteral("Ident"),    QStringLiteral("Naam"),    QStringLiteral("Roepnaam"),
                                  QStringLiteral("NaamTV"),   QStringLiteral("Voorletters"), QStringLiteral("Voornaam"),
                                  QStringLiteral("GetrNaam"), QStringLiteral("Team_Id"), QStringLiteral("Active"),
                                  QStringLiteral("Deleted")};
    return kept;
}

// Each entry is a table, the column that holds the employee's Ident and, where needed, an extra
// condition. The column names differ per table and go into the SQL as they stand. The last two
// entries need their condition because Source_Id is narrowed there by the kind of record: without
// it, records of another kind with the same number would go too.
const QVector<TFrMedw_Personalia::OwnedRows>& TFrMedw_Personalia::MedwOwnedRows() {
    static const QVector<OwnedRows> rows{
        // Password history, notes, signature, the last clients opened, incident shares, library rights.
        {"pwtrace", "User_Id"}, {"notes", "OwnerId"}, {"medewerkersign", "Medw_Id"}, {"lastclient", "Medw_Id"},
        {"inc_verdeling", "Medw_Id"}, {"bib_recht", "Medw_Id"},
        // Sickness reports, contract hours, meetings, registrations, work agreements, history lines.
        {"medew_ziek", "Medew_Id"}, {"medw_contract", "Medw_Id"}, {"medw_gesprek", "Medw_Id"}, {"medw_reg", "Medw_Id"},
        {"medw_werkafspraken", "Medw_Id"}, {"medwhistory", "Mw_Id"},
        // Diplomas (their documents go with the training documents), expertises.
        {"medw_dipl", "Medw_Id"}, {"medw_exp", "Medw_Id"},
        // Leave, sickness and overtime hours with their texts, budgets, holiday requests,
        // internal work and its assigned hours.
        {"verlof_logboek", "Medew_Id"}, {"medew_verlof", "Medew_Id"}, {"vakantie", "Medw_Id"},
        {"intwerk_logboek", "Medew_Id"}, {"medew_intwerk", "Medew_Id"},
        // Car insurance (licence plates), mileage claims (routes), expense claims.
        {"medew_auto", "Medew_Id"}, {"medw_km", "Medw_Id"}, {"medw_onkosten", "Medw_Id"},
        // The confidential action log about the employee and his own actions.
        {"actlog", "Source_Id", "LogType=2"}, {"acties", "Source_Id", "ActieType=3"}};
    return rows;
}

// These rows survive the employee: only their reference is set to 0.
const QVector<TFrMedw_Personalia::OwnedRows>& TFrMedw_Personalia::MedwClearedRows() {
    static const QVector<OwnedRows> rows{{"taken_profielreg", "Medw_Id"}};
    return rows;
}

// References to the employee that stay, each with its reason. The conditions mark the border with
// MedwOwnedRows: for medwhistory, lines about the employee (Mw_Id) go, while lines he wrote about
// others (Medw_Id) stay. When an entry moves from one list to the other, its condition has to move
// along.
const QVector<TFrMedw_Personalia::KeptRows>& TFrMedw_Personalia::MedwKeptRows() {
    static const QVector<KeptRows> rows{
        {"medewerkers", "Ident", "", "the row keeps the names other lists show for a deleted employee"},
        {"syslog", "User_Id", "", "the system log records who did what"},
        {"sessies", "User_Id", "", "the session log records who was logged in when"},
        {"clienthistory", "Medw_Id", "", "a client's history line the employee wrote belongs to the client"},
        {"medwhistory", "Medw_Id", "Mw_Id<>:Id", "a history line the employee wrote about another employee is that one's"},
        {"documenten", "Medw_Id", "", "a document the employee added to a client or another employee stays theirs"},
        {"logboek", "Medw_Id", "", "registered hours: invoices and declarations rest on them"},
        {"weeklogboek", "Medw_Id", "", "registered hours: invoices and declarations rest on them"},
        {"dossier_taken", "Medw_Id", "", "a client's dossier task stays in the dossier, done or open"},
        {"actlog", "Medw_Id", "not (LogType=2 and Source_Id=:Id)", "a log line the employee wrote about a relation"},
        {"acties", "Medw_Id", "not (ActieType=3 and Source_Id=:Id)", "an action of a relation or project"},
        {"incident", "Medw_Id", "", "an incident of a client the employee reported belongs to the client"},
        {"prikbord", "Medw_Id", "", "an announcement on the start page is the organisation's"},
        {"werkgevers", "Medw_Id", "", "an employer's record names whom it dealt with"}};
    return rows;
}

// Written to follow "where". The outer brackets around the alternatives matter: without them
// Source=1 would hold for the first one only, and documents from other sources could be deleted.
QString TFrMedw_Personalia::MedwDocumentsWhere() {
    return QStringLiteral(
        "Source=1 and ((MasterType=17 and Client_Id=0 and MasterId=:Id) or (MasterType=17 and Client_Id=:Id and "
        "Detail in (9, 14, 15)) or (MasterType=21 and Client_Id=:Id) or (MasterType=15 and Client_Id=:Id and Detail=12))");
}

namespace {

// A typed value the check refuses stays in the field with its message and is not written, as a
// date field keeps a text that is no date: both when the field is left and when the row is
// posted. An empty field is always taken.
class CheckedEdit : public ui::DBEdit {
public:
    CheckedEdit(QWidget* parent, bool (*valid)(const QString&), QString reason)
        : ui::DBEdit(parent), valid_(valid), reason_(std::move(reason)) {
        // The capture copies the existing handler before the new one takes its place, so leaving
        // the field first checks the text and then commits as before. A refusal throws, and the
        // old handler is not reached.
        Link().onCommit = [this, commit = Link().onCommit] {
            Refuse();
            commit();
        };
    }
    // The second way in, for posting the row. The base class commits only when the check has let
    // the text through.
    bool CommitEdit() override { return Link().CommitOrShowOnce([this] { Refuse(); }) && ui::DBEdit::CommitEdit(); }

private:
    // Only a changed text is checked, so an old stored value that would fail does not stop someone
    // from saving another field. The exception carries two texts: one that quotes the typed value
    // with the reason, and one that names the value and the field.
    void Refuse() {
        const QString typed = text().trimmed();
        if (Link().Modified() && !typed.isEmpty() && !valid_(typed))
            throw ui::InputError(QLatin1Char('"') + typed + QStringLiteral("\" ") + reason_,
                                 QStringLiteral("'%1' refused for %2").arg(typed, DataField()));
    }
    bool (*valid_)(const QString&);
    QString reason_;
};

}  // namespace

TFrMedw_Personalia::TFrMedw_Personalia(QWidget* parent) : ui::Frame(parent) {
    setObjectName(QStringLiteral("FrMedw_Personalia1"));
    QMedw = new db::Query(this);
    QMedw->setObjectName(QStringLiteral("QMedw"));
    QMedw->SetUpdateTable(QStringLiteral("medewerkers"));
    QMedw->SetKeyFields(kPersIdent);
    DS.SetDataSet(QMedw);
    LCaption = new QLabel(QStringLiteral(" Personalia"), this);
    QFont bold = LCaption->font();
    bold.setBold(true);
    LCaption->setFont(bold);
    Panel = new QWidget(this);
    Panel->setObjectName(QStringLiteral("PPersonalia"));
    auto* form = new QFormLayout(Panel);
    // With a check function the field becomes a CheckedEdit, otherwise a plain edit, and reason is
    // then unused. The object name follows from the column, so Naam gives ENaam.
    auto edit = [&](const char* field, int width = 0, bool (*valid)(const QString&) = nullptr, const QString& reason = {}) {
        auto* e = valid ? new CheckedEdit(Panel, valid, reason) : new ui::DBEdit(Panel);
        e->setObjectName(QStringLiteral("E") + QLatin1String(field));
        e->SetDataSource(&DS);
        e->SetDataField(QLatin1String(field));
        if (width) e->setMaximumWidth(width);
        return e;
    };
    auto date = [&](const char* field) {
        auto* e = new ui::DBDateEdit(Panel);
        e->setObjectName(QStringLiteral("E") + QLatin1String(field));
        e->SetDataSource(&DS);
        e->SetDataField(QLatin1String(field));
        e->setMaximumWidth(120);
        return e;
    };
    auto pair = [&](QWidget* a, QWidget* b) {
        auto* row = new QHBoxLayout;
        row->addWidget(a);
        row->addWidget(b);
        return row;
    };
    auto pick = [&](const char* field, const QStringList& items) {
        auto* c = new ui::DBComboBox(Panel);
        c->setObjectName(QStringLiteral("CB") + QLatin1String(field));
        c->SetItems(items);
        c->SetDataSource(&DS);
        c->SetDataField(QLatin1String(field));
        return c;
    };
    ENaam = edit("Naam");
    form->addRow(QStringLiteral("Achternaam"), ENaam);
    form->addRow(QStringLiteral("Getrouwde naam:"), edit("GetrNaam"));
    form->addRow(QStringLiteral("Tussenv./Voorletters:"), pair(edit("NaamTV", 80), edit("Voorletters")));
    form->addRow(QStringLiteral("Voornamen:"), edit("Voornaam"));
    form->addRow(QStringLiteral("Roepnaam:"), edit("Roepnaam"));
    form->addRow(QStringLiteral("Geslacht / Burgelijke staat:"),
                 pair(pick("Geslacht", {QStringLiteral("-"), QStringLiteral("M"), QStringLiteral("V")}),
                      pick("Burgelijkestaat", {QStringLiteral("Alleenstaand"), QStringLiteral("Gehuwd"),
                                               QStringLiteral("Partnerschap"), QStringLiteral("Samenwonend")})));
    form->addRow(QStringLiteral("BSN:"), edit("BSN", 140, &TFCvsComProc::BSNCheck, BSNWrong));
    form->addRow(QStringLiteral("Straatnaam:"), edit("StraatNaam"));
    form->addRow(QStringLiteral("Huisnr./ toevoegsel:"), pair(edit("HuisNr", 80), edit("HuisNrTV", 80)));
    form->addRow(QStringLiteral("PC / Woonplaats:"),
                 pair(edit("PostCode", 90, &IsDutchPostcode, PostcodeWrong), edit("Woonplaats")));
    form->addRow(QStringLiteral("Telefoon 1 prive:"), edit("Tel"));
    form->addRow(QStringLiteral("Telefoon werk:"), edit("TelWerk"));
    form->addRow(QStringLiteral("e-Mail:"), edit("EMail"));
    form->addRow(QStringLiteral("e-Mail werk:"), edit("EMailWerk"));
    form->addRow(QStringLiteral("Geboortedatum:"), date("GebDate"));
    form->addRow(QStringLiteral("Geboortenaam:"), edit("GebNaam"));
    form->addRow(QStringLiteral("Geboorteplaats:"), edit("GebPlaats"));
    form->addRow(QStringLiteral("Geboorteland:"), edit("GebLand"));
    form->addRow(QStringLiteral("Identiteit vastgesteld op:"), date("IDGeldig"));
    form->addRow(QStringLiteral("Rekeningnr.:"), edit("RekNum"));
    form->addRow(QStringLiteral("Datum VOG:"), date("DatumVOG"));
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setWidget(Panel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LCaption);
    layout->addWidget(scroll, 1);
    // Hidden until Start has found a row.
    hide();
}

void TFrMedw_Personalia::Init(bool ReadOnly, std::function<void(int)> Refresh) {
    RO = ReadOnly;
    MedwRefresh = std::move(Refresh);
    if (FData) QMedw->SetConnection(&FData->DBConnection);
    // Only the panel inside the scroll area is disabled, so a read-only form can still be
    // scrolled.
    Panel->setEnabled(!RO);
    LCaption->setText(RO ? QStringLiteral(" Personalia (Alleen lezen)") : QStringLiteral(" Personalia"));
    hide();
}

// MedwId is set before the row is read and keeps the new value when that fails. On failure or an
// unknown Id the query is closed and the frame hidden, so no earlier employee stays on the screen.
// A read-only frame does not enter edit mode, which is why Stop then has nothing to save.
bool TFrMedw_Personalia::Start(int Id) {
    MedwId = Id;
    if (!FData || !FData->SetSQL(*QMedw, QStringLiteral("Select * from medewerkers where Ident=:Id"), {{QStringLiteral("Id"), Id}}) ||
        QMedw->IsEmpty()) {
        QMedw->Close();
        hide();
        return false;
    }
    if (!RO) QMedw->Edit();
    show();
    if (!RO) ENaam->setFocus();
    return true;
}

void TFrMedw_Personalia::Stop() {
    hide();
    if (QMedw->Active() && QMedw->InEditMode()) {
        // A refused write is reported and undone; the list is told all the same.
        editdlg::Save(*QMedw);
    }
    QMedw->Close();
    // Called after the query is closed, and also when nothing was changed or the save was refused,
    // so the callback must not take it as proof of a change.
    if (MedwRefresh) MedwRefresh(MedwId);
}

// Gives the new Ident, or 0 when no region is chosen, the region has no active team or the insert
// fails. The last two are told to the user. An empty rol or groep table does not stop the insert;
// the row then gets 0 for it. The row starts with a fixed name and is not opened here.
int TFrMedw_Personalia::Insert() {
    if (!FData || !FObj_Regio) return 0;
    db::Query q;
    q.SetConnection(&FData->DBConnection);
    const int rol = PersFirst(q, QStringLiteral("rol"));
    const int groep = PersFirst(q, QStringLiteral("groep"));
    int regio = 0;
    if (!FObj_Regio->GetSelectedRegio(regio)) return 0;
    int team = 0;
    // Retired teams take no new employees.
    if (FData->SetSQL(q, QStringLiteral("select Ident from teams where Regio_Id=:R and Active<>0 order by Ident limit 1"),
                      {{QStringLiteral("R"), regio}}) &&
        !q.IsEmpty())
        team = q.Fields(0).AsInteger();
    if (team == 0) {
        FMess->Message(NoTeam, 1);
        return 0;
    }
    if (!FData->WriteQuery(QStringLiteral("insert into medewerkers (Naam, Team_Id, Rol_Id, Groep_Id, Active, Deleted) "
                                          "values ('Nieuwe medewerker', :T, :R, :G, 1, 0)"),
                           {{QStringLiteral("T"), team}, {QStringLiteral("R"), rol}, {QStringLiteral("G"), groep}})) {
        FMess->Message(NotCreated, 1);
        return 0;
    }
    // Read directly after the insert, before another insert on the connection can replace the
    // value.
    MedwId = FData->GetLastIdent();
    return MedwId;
}

// The login name only decides the wording of the question. The login fields are emptied in either
// case, so a password or pin code without a login name goes too. Any answer other than 6 leaves
// the row untouched.
bool TFrMedw_Personalia::Archief(db::Dataset& Q) {
    if (!Q.Active() || Q.IsEmpty()) return false;
    const bool login = !Q.FieldByName(QStringLiteral("Gebruiker")).AsString().isEmpty();
    const QString question = QStringLiteral("Medewerker ") + PersQuoted(Q) +
                             (login ? QStringLiteral(" naar het archief zetten (inlog-gegevens worden verwijderd)?")
                                    : QStringLiteral(" naar het archief zetten?"));
    if (FMess->Message(question, 3, 1) != 6) return false;
    Q.Edit();
    Q.FieldByName(QStringLiteral("Gebruiker")).SetAsString(QString());
    Q.FieldByName(QStringLiteral("Password")).SetAsString(QString());
    // The pin code is a login as well.
    if (db::Field* pin = Q.FindField(QStringLiteral("Pincode"))) pin->SetAsString(QString());
    Q.FieldByName(QStringLiteral("Active")).SetAsBoolean(false);
    return editdlg::Save(Q);
}

// Archief emptied the login fields and nothing here can bring them back, hence the reminder. It is
// shown before the row is saved.
bool TFrMedw_Personalia::Terug(db::Dataset& Q) {
    if (!Q.Active() || Q.IsEmpty()) return false;
    const QString name = PersQuoted(Q);
    if (FMess->Message(QStringLiteral("Medewerker ") + name + QStringLiteral(" terug zetten vanuit het archief zetten?"), 3, 1) != 6)
        return false;
    FMess->Message(QStringLiteral("Denk erom de login-gegevens van medewerker ") + name +
                       QStringLiteral(" moeten opnieuw ingevuld worden"),
                   3);
    Q.Edit();
    Q.FieldByName(QStringLiteral("Active")).SetAsBoolean(true);
    return editdlg::Save(Q);
}

bool TFrMedw_Personalia::Delete(db::Dataset& Q) {
    if (!Q.Active() || Q.IsEmpty()) return false;
    if (FMess->Message(QStringLiteral("Medewerker ") + PersQuoted(Q) + QStringLiteral(" definitief uit orvat verwijderen?"), 3,
                       1) != 6)
        return false;
    const int id = Q.FieldByName(kPersIdent).AsInteger();
    if (!DeleteForGood(id)) {
        FMess->Message(NotDeleted, 1);
        return false;
    }
    // DeleteForGood writes with its own statements, not through Q, so the caller's list shows the
    // old row until it is read again.
    TFData::ReFresh(Q);
    return true;
}

bool TFrMedw_Personalia::DeleteForGood(int Id) {
    // 0 stands for no employee: the cleared rows get that value. Running the deletes with it would
    // hit rows that belong to nobody in particular.
    if (!FData || Id <= 0) return false;
    const db::Params who{{QStringLiteral("Id"), Id}};
    QStringList files;
    bool committed = false;
    // The results of the writes are not looked at one by one. Instead check compares this count
    // and throws once it has moved, which skips the commit.
    const int failsBefore = FData->FailCount();
    try {
        db::Transaction transaction(FData->DBConnection);
        db::Query q;
        q.SetConnection(&FData->DBConnection);
        auto check = [&] {
            if (FData->FailCount() != failsBefore) throw std::runtime_error("a statement of the delete failed");
        };
        for (const OwnedRows& r : MedwOwnedRows()) {
            // For actlog the statement becomes: Delete from actlog where Source_Id=:Id and
            // LogType=2.
            const QString extra = *r.where ? QStringLiteral(" and ") + QLatin1String(r.where) : QString();
            FData->WriteQuery(
                QStringLiteral("Delete from %1 where %2=:Id").arg(QLatin1String(r.table), QLatin1String(r.column)) + extra, who);
            check();
        }
        for (const OwnedRows& r : MedwClearedRows()) {
            FData->WriteQuery(QStringLiteral("Update %1 set %2=0 where %2=:Id").arg(QLatin1String(r.table), QLatin1String(r.column)),
                              who);
            check();
        }
        // Optional. It runs before the commit, when the employee's rows in inc_verdeling are
        // already gone, and a failure that FData counts stops the whole delete.
        if (DelIncidents) DelIncidents(Id);
        check();
        // The documents: rows now, their files once the rows are gone for good.
        FData->SetSQL(q, QStringLiteral("select Ident, Bestand from documenten where ") + MedwDocumentsWhere(), who);
        check();
        // The Idents are collected first and the query is closed before the deletes start. A
        // document without a file name is deleted as a row but adds nothing to files.
        QVector<qint64> docs;
        for (q.First(); !q.Eof(); q.Next()) {
            docs << q.Fields(0).AsLargeInt();
            const QString file = q.Fields(1).AsString();
            if (!file.isEmpty()) files << file;
        }
        q.Close();
        for (qint64 doc : docs) FData->WriteQuery(QStringLiteral("Delete from documenten where Ident=:D"), {{QStringLiteral("D"), doc}});
        check();
        // The row keeps its named columns; every other one goes back to its default.
        FData->SetSQL(q, QStringLiteral("select COLUMN_NAME from information_schema.COLUMNS where TABLE_SCHEMA=database() "
                                        "and TABLE_NAME='medewerkers' and IS_GENERATED='NEVER' order by ORDINAL_POSITION"));
        check();
        // Without column names the update would only set Active and Deleted, and the personal data
        // would stay behind in a row marked as deleted.
        if (q.IsEmpty()) throw std::runtime_error("the columns of medewerkers are not known");
        QStringList sets;
        for (q.First(); !q.Eof(); q.Next()) {
            const QString col = q.Fields(0).AsString();
            if (MedwKeptColumns().contains(col, Qt::CaseInsensitive)) continue;
            sets << db::Connection::QuoteIdentifier(col) + QStringLiteral("=DEFAULT");
        }
        q.Close();
        sets << QStringLiteral("Active=0") << QStringLiteral("Deleted=1");
        FData->WriteQuery(QStringLiteral("update medewerkers set ") + sets.join(QStringLiteral(", ")) +
                              QStringLiteral(" where Ident=:Id"),
                          who);
        check();
        transaction.Commit();
        committed = true;
    } catch (const std::exception& e) {
        PersLog(QStringLiteral("TFrMedw_Personalia.DeleteForGood"),
                QStringLiteral("Medewerker %1 is niet verwijderd: ").arg(Id) + QString::fromUtf8(e.what()));
    }
    // Reached after success and failure alike, once the transaction has ended.
    FData->FlushDeferredLog();
    if (!committed) return false;
    // Files cannot be rolled back, so they go only after the commit. Removed earlier, they would
    // be missing from documents whose rows came back after a failure.
    FData->DeleteServerFiles(files);
    return true;
}
