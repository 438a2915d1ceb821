// TFEditIncident: the incident editor and service.
#include "notifications/edit_incident.h"

#include "core/data/data_module.h"
#include "core/data/enum.h"
#include "core/data/mess.h"
#include "core/data/settings.h"
#include "core/data/user.h"
#include "core/ui/edit_common.h"
#include "core/ui/edit_memo.h"
#include "core/ui/notes.h"
#include "core/ui/select_medw.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/db_date_edit.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_memo.h"
#include "platform/ui/spell_check.h"
#include "reports/clients/rep_form.h"

#include <QAction>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

// The shared editor, created by EditIncident() on first use and set back to null by the
// destructor.
TFEditIncident* FEditIncident = nullptr;

// The form is made without a parent, so no other window deletes it. Callers get a reference to one
// shared instance and must not open it for two incidents at once: the row being edited is kept in
// its members.
TFEditIncident& EditIncident() {
    if (!FEditIncident) FEditIncident = new TFEditIncident;
    return *FEditIncident;
}

namespace incident {

namespace {

// A value that is not in the table gives the text of the first entry instead of an empty string.
// The table must have at least one entry, because front() of an empty one is undefined.
QString EiTextOf(EnumTable table, int value, bool code) {
    for (const TEnum& e : table)
        if (e.Enum == value) return (code ? e.Code : e.Text).toString();
    return table.front().Text.toString();
}

// The position in the table is also the position in the combo box, because EiFillCombo adds the
// entries in table order. An unknown value gives 0, the same first entry that EiTextOf falls back
// on.
int EiIndexOfValue(EnumTable table, int value) {
    for (size_t i = 0; i < table.size(); ++i)
        if (table[i].Enum == value) return int(i);
    return 0;
}

// The enum value is stored as item data, so Edit and CanAccept read the value itself and do not
// depend on the order of the entries.
void EiFillCombo(QComboBox* box, EnumTable table) {
    box->clear();
    for (const TEnum& e : table) box->addItem(e.Text.toString(), e.Enum);
    box->setMaxVisibleItems(25);
}

// First column of the first row. No database, a failed query and an empty result all give 0, which
// the callers read as "nobody", so they cannot tell a failure from a missing value.
int EiFirstInt(const QString& sql, const db::Params& params) {
    if (!FData) return 0;
    db::Query q(&FData->DBConnection);
    if (!FData->SetSQL(q, sql, params) || q.IsEmpty()) return 0;
    return q.Fields(0).AsInteger();
}

// Text counterpart of EiFirstInt: here a failure and an empty result both give an empty string,
// and a message built with it simply lacks the name.
QString EiFirstText(const QString& sql, const db::Params& params) {
    if (!FData) return {};
    db::Query q(&FData->DBConnection);
    if (!FData->SetSQL(q, sql, params) || q.IsEmpty()) return {};
    return q.Fields(0).AsString();
}

}  // namespace

QString MeldingText(int value) { return EiTextOf(LstIncidentType, value, false); }
QString SoortText(int value) { return EiTextOf(LstMIMSoort, value, false); }
QString SoortCode(int value) { return EiTextOf(LstMIMSoort, value, true); }
QString ErnstText(int value) { return EiTextOf(LstMICSoort, value, false); }

// Finds the manager and the handler through the employee's team. The inner join gives no row for
// an employee without a team, and the result then keeps its defaults, as it does without a
// database or for a number of 0 or less.
MicResponsible MicOf(int medwId) {
    MicResponsible r;
    if (!FData || medwId <= 0) return r;
    db::Query q(&FData->DBConnection);
    if (FData->SetSQL(q,
                      QStringLiteral("select t.MICManager, t.MICAfhandelaar from medewerkers m join teams t on "
                                     "t.Ident=m.Team_Id where m.Ident=:M"),
                      {{QStringLiteral("M"), medwId}}) &&
        !q.IsEmpty()) {
        // The two are independent: a team can have one without the other. Insert asks for at least
        // one of them, and EiNote skips the one that is 0.
        r.manager = q.Fields(0).AsInteger();
        r.handler = q.Fields(1).AsInteger();
    }
    return r;
}

// Gives 0 when no manager is recorded, when syspar has no row and when the query fails. Insert
// then refuses a new incident of this kind, and the notes to the manager are skipped.
int MimManager() {
    // Read from the database: another workstation may have named a new manager.
    return EiFirstInt(QStringLiteral("select coalesce(MIM_Id, 0) from syspar order by Ident limit 1"), {});
}

// The alias includes its dot, as in "m.", because it is put directly before the column names. The
// result is a bare expression; a query that needs a column name adds "as" itself, as LoadVerdeling
// does.
QString MedwNameSql(const QString& alias) { return repform::EmployeeNameSql(alias); }

QString MedwName(int medwId) {
    if (medwId <= 0) return {};
    return EiFirstText(QStringLiteral("select %1 from medewerkers m where m.Ident=:M").arg(MedwNameSql(QStringLiteral("m."))),
                     {{QStringLiteral("M"), medwId}});
}

// The table must be called cl in this query, since the name expression is inserted without passing
// an alias.
QString ClientName(int clientId) {
    if (clientId <= 0) return {};
    return EiFirstText(QStringLiteral("select %1 from clienten cl where cl.Ident=:C").arg(repform::ClientNameSql()),
                     {{QStringLiteral("C"), clientId}});
}

// Looks an incident up by number, apart from any open dataset. A row that Delete has marked counts
// as not found, just like a missing row or a failed query, so callers must test found before using
// the other fields.
Stored Read(int ident) {
    Stored s;
    if (!FData || ident <= 0) return s;
    db::Query q(&FData->DBConnection);
    if (FData->SetSQL(q,
                      QStringLiteral("select Type, Medw_Id, Client_Id, Gereed from incident where Ident=:I and Deleted=0"),
                      {{QStringLiteral("I"), ident}}) &&
        !q.IsEmpty()) {
        s.found = true;
        s.type = q.Fields(0).AsInteger();
        s.reporter = q.Fields(1).AsInteger();
        // Client_Id holds a client for type 0 and an employee for type 1, so this number means
        // nothing without the type.
        s.subject = q.Fields(2).AsInteger();
        s.gereed = q.Fields(3).AsInteger() != 0;
    }
    return s;
}

}  // namespace incident


namespace {

const QString kEiLongHint = QStringLiteral("Dubbel-klik voor grote teksten om de texteditor te openen.");

// Builds the three large text fields alike. Whether they can be changed is not decided here but by
// Edit, each time the form opens.
ui::DBMemo* EiIncidentMemo(QWidget* parent, db::DataSource* source, const char* name, const QString& field,
                         const QString& title) {
    auto* memo = new ui::DBMemo(parent);
    memo->setObjectName(QLatin1String(name));
    memo->SetDataSource(source);
    memo->SetDataField(field);
    memo->setToolTip(kEiLongHint);
    new ui::SpellHighlighter(memo->document());
    OpenTextEditorOnDoubleClick(memo, title);
    return memo;
}

void EiSetBackground(QWidget* w, const QColor& c) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, c);
    w->setPalette(p);
    // Qt does not paint the Window colour of a child widget by itself, so without this the palette
    // change could stay invisible.
    w->setAutoFillBackground(true);
}

}  // namespace

// Builds the controls once; Edit fills them for each incident. The date, place and memo fields are
// bound to DS and follow the row by themselves. The time and the three combo boxes are not bound,
// so Edit has to copy them in before showing the form and back after it is accepted. A new unbound
// control needs both steps there.
TFEditIncident::TFEditIncident(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFEditIncident"));
    setWindowTitle(QStringLiteral("Incident"));
    setWindowFlag(Qt::Tool);
    QIncident = new db::Query(this);
    QVerdeling = new db::Query(this);
    // This link is made once. LoadVerdeling only opens the query again, and the grid follows.
    DSVerdeling.SetDataSet(QVerdeling);

    EDatum = new ui::DBDateEdit(this);
    EDatum->setObjectName(QStringLiteral("EDatum"));
    EDatum->SetDataSource(&DS);
    EDatum->SetDataField(QStringLiteral("Datum"));
    ETijd = new QTimeEdit(this);
    ETijd->setObjectName(QStringLiteral("ETijd"));
    // Seconds are not shown, so the user cannot see or change them; Insert and Edit store the time
    // in whole minutes to match.
    ETijd->setDisplayFormat(QStringLiteral("HH:mm"));
    ELocatie = new ui::DBEdit(this);
    ELocatie->setObjectName(QStringLiteral("ELocatie"));
    ELocatie->SetDataSource(&DS);
    ELocatie->SetDataField(QStringLiteral("Locatie"));
    EPlaats = new ui::DBEdit(this);
    EPlaats->setObjectName(QStringLiteral("EPlaats"));
    EPlaats->SetDataSource(&DS);
    EPlaats->SetDataField(QStringLiteral("Plaats"));
    CBSoort = new QComboBox(this);
    CBSoort->setObjectName(QStringLiteral("CBSoort"));
    incident::EiFillCombo(CBSoort, LstMIMSoort);
    CBMelding = new QComboBox(this);
    CBMelding->setObjectName(QStringLiteral("CBMelding"));
    incident::EiFillCombo(CBMelding, LstIncidentType);
    CBErnst = new QComboBox(this);
    CBErnst->setObjectName(QStringLiteral("CBErnst"));
    incident::EiFillCombo(CBErnst, LstMICSoort);
    MOms = EiIncidentMemo(this, &DS, "MOms", QStringLiteral("Oms"), QStringLiteral("Omschrijving"));
    MBetrokkenen = EiIncidentMemo(this, &DS, "MBetrokkenen", QStringLiteral("Betrokkenen"), QStringLiteral("Betrokkenen"));
    MVerbetering = EiIncidentMemo(this, &DS, "MVerbetering", QStringLiteral("Verbetering"), QStringLiteral("Verbetervoorstel"));

    // This panel and PVerdeling below exclude each other: Edit shows this one for client incidents
    // and the distribution list for type 1.
    PClient = new QWidget(this);
    PClient->setObjectName(QStringLiteral("PClient"));
    LAfhandelaar = new QLabel(PClient);
    LAfhandelaar->setObjectName(QStringLiteral("LAfhandelaar"));
    LWarning = new QLabel(kWarning, PClient);
    LWarning->setObjectName(QStringLiteral("LWarning"));
    LWarning->setWordWrap(true);
    LWarning->setStyleSheet(QStringLiteral("color: #C00000; font-weight: bold;"));
    auto* pc = new QVBoxLayout(PClient);
    pc->setContentsMargins(0, 0, 0, 0);
    pc->addWidget(LAfhandelaar);
    pc->addWidget(LWarning);

    PVerdeling = new QWidget(this);
    PVerdeling->setObjectName(QStringLiteral("PVerdeling"));
    GVerdeling = new ui::DBGrid(PVerdeling);
    GVerdeling->setObjectName(QStringLiteral("GVerdeling"));
    GVerdeling->SetDataSource(&DSVerdeling);
    GVerdeling->AddColumn(QStringLiteral("LongName"), QStringLiteral("Medewerker"), 260);
    GVerdeling->setContextMenuPolicy(Qt::CustomContextMenu);
    BInsert = new QPushButton(QStringLiteral("+"), PVerdeling);
    BInsert->setObjectName(QStringLiteral("BInsert"));
    BInsert->setToolTip(QStringLiteral("Medewerker toevoegen"));
    BDelete = new QPushButton(QStringLiteral("-"), PVerdeling);
    BDelete->setObjectName(QStringLiteral("BDelete"));
    BDelete->setToolTip(QStringLiteral("Medewerker verwijderen"));
    // The menu and the two buttons call the same handlers, so the conditions for adding and
    // removing are kept in BInsertClick and BDeleteClick and not here.
    PopupVerdeling = new QMenu(this);
    PopupVerdeling->setObjectName(QStringLiteral("PopupVerdeling"));
    PopupVerdeling->addAction(QStringLiteral("Medewerker toevoegen"), this, [this] { BInsertClick(); })
        ->setObjectName(QStringLiteral("MIVerdToevoegen"));
    PopupVerdeling->addAction(QStringLiteral("Medewerker verwijderen"), this, [this] { BDeleteClick(); })
        ->setObjectName(QStringLiteral("MIVerdVerwijderen"));
    connect(GVerdeling, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // The buttons are disabled on a read-only form, but the grid stays usable, so the menu
        // needs its own test. The position is relative to the grid's viewport and has to be
        // converted from there, or the menu would be off by the height of the header.
        if (editable_) PopupVerdeling->popup(GVerdeling->viewport()->mapToGlobal(at));
    });
    connect(BInsert, &QPushButton::clicked, this, [this] { BInsertClick(); });
    connect(BDelete, &QPushButton::clicked, this, [this] { BDeleteClick(); });
    auto* pvButtons = new QVBoxLayout;
    pvButtons->addWidget(BInsert);
    pvButtons->addWidget(BDelete);
    pvButtons->addStretch();
    auto* pv = new QHBoxLayout(PVerdeling);
    pv->setContentsMargins(0, 0, 0, 0);
    pv->addWidget(new QLabel(QStringLiteral("Verdeling:"), PVerdeling), 0, Qt::AlignTop);
    pv->addWidget(GVerdeling, 1);
    pv->addLayout(pvButtons);

    LManager = new QLabel(this);
    LManager->setObjectName(QStringLiteral("LManager"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Datum:"), EDatum);
    form->addRow(QStringLiteral("Tijd:"), ETijd);
    form->addRow(QStringLiteral("Locatie:"), ELocatie);
    form->addRow(QStringLiteral("Plaats:"), EPlaats);
    form->addRow(QStringLiteral("Soort:"), CBSoort);
    form->addRow(QStringLiteral("Melding:"), CBMelding);
    form->addRow(QStringLiteral("Ernst:"), CBErnst);
    form->addRow(QStringLiteral("Omschrijving:"), MOms);
    form->addRow(QStringLiteral("Betrokkenen:"), MBetrokkenen);
    form->addRow(QStringLiteral("Verbetervoorstel:"), MVerbetering);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(PClient);
    layout->addWidget(PVerdeling);
    layout->addWidget(LManager);
    // ButtonRow fills BOK and BNOK through their addresses, so the two lines that pass them on as
    // accept and cancel button must come after it.
    layout->addLayout(editdlg::ButtonRow(this, &BOK, &BNOK));
    SetAcceptButton(BOK);
    SetCancelButton(BNOK);
    SetFirstControl(EDatum);
    resize(560, 640);
}

TFEditIncident::~TFEditIncident() {
    // Both data sources are members and are destroyed before the child queries, while DS may still
    // refer to a dataset of the caller. Letting go first prevents either side from reaching an
    // object that is already gone.
    DS.SetDataSet(nullptr);
    DSVerdeling.SetDataSet(nullptr);
    // Without this EditIncident() would return a reference to the deleted form. The comparison
    // leaves the shared pointer alone when another instance is destroyed.
    if (FEditIncident == this) FEditIncident = nullptr;
}

// Adds an incident and opens the editor on it; true means that the row was accepted and saved. Q
// must be open. A new incident is refused beforehand when there is nobody to handle it, so that
// the user does not fill in a form whose notes would have no one to go to.
bool TFEditIncident::Insert(db::Dataset& Q, int MwId, int ClientId, int IncType) {
    if (!FData || !Q.Active()) return false;
    if (IncType == 0) {
        // Looks at the team of the current user, and at that of MwId when there is no user. One of
        // the two roles is enough to go on.
        const incident::MicResponsible r = incident::MicOf(FUser ? FUser->Ident() : MwId);
        if (r.manager == 0 && r.handler == 0) {
            FMess->Message(kNoMic, 1);
            return false;
        }
    } else if (incident::MimManager() == 0) {
        FMess->Message(kNoMim, 1);
        return false;
    }
    int newId = 0;
    const bool accepted = editdlg::InsertRow(
        Q,
        [&](db::Dataset& d) {
            d.FieldByName(QStringLiteral("Type")).SetAsInteger(IncType);
            d.FieldByName(QStringLiteral("Medw_Id")).SetAsInteger(MwId);
            d.FieldByName(QStringLiteral("Client_Id")).SetAsInteger(ClientId);
            d.FieldByName(QStringLiteral("Datum")).SetAsDate(QDate::currentDate());
            const QTime now = QTime::currentTime();
            // Cut to whole minutes, the precision the time field shows.
            d.FieldByName(QStringLiteral("Tijd")).SetAsTime(QTime(now.hour(), now.minute()));
            // 99 stands for "not chosen yet" in these three fields. CanAccept refuses the form as
            // long as one of them has it, so the user has to make each choice.
            d.FieldByName(QStringLiteral("Soort")).SetAsInteger(99);
            d.FieldByName(QStringLiteral("Ernst")).SetAsInteger(99);
            d.FieldByName(QStringLiteral("Melding")).SetAsInteger(99);
        },
        [&] {
            // Read before the editor opens, because after a refusal Q may no longer be on the new
            // row and the clean-up below needs its number. A value of 0 means that the editor was
            // never reached and there is nothing to clean up.
            newId = Q.FieldByName(QStringLiteral("Ident")).AsInteger();
            return Edit(Q, true);
        });
    // The distribution rows were written while the editor was open: they go with the row.
    if (!accepted && newId > 0)
        FData->WriteQuery(QStringLiteral("Delete from inc_verdeling where Inc_Id=:I"), {{QStringLiteral("I"), newId}});
    return accepted;
}

// Shows the incident, for changing or, with EditFlag false, for reading. The result is true only
// after OK and a successful save, so viewing always gives false.
bool TFEditIncident::Edit(db::Dataset& Q, bool EditFlag) {
    Accept = false;
    if (!Q.Active() || Q.IsEmpty()) return false;
    // These members serve the button handlers, which run while the form is open and have no access
    // to Q. They must be set before LoadVerdeling, which selects by incId_.
    editable_ = EditFlag;
    incId_ = Q.FieldByName(QStringLiteral("Ident")).AsInteger();
    reporter_ = Q.FieldByName(QStringLiteral("Medw_Id")).AsInteger();
    const int type = Q.FieldByName(QStringLiteral("Type")).AsInteger();
    const int subject = Q.FieldByName(QStringLiteral("Client_Id")).AsInteger();
    return editdlg::EditRow(DS, Q, [&] {
        // The list is loaded for type 1 only. In the other case QVerdeling stays closed and
        // BDeleteClick does nothing.
        if (type == 1) LoadVerdeling();
        CBMelding->setCurrentIndex(incident::EiIndexOfValue(LstIncidentType, Q.FieldByName(QStringLiteral("Melding")).AsInteger()));
        CBSoort->setCurrentIndex(incident::EiIndexOfValue(LstMIMSoort, Q.FieldByName(QStringLiteral("Soort")).AsInteger()));
        CBErnst->setCurrentIndex(incident::EiIndexOfValue(LstMICSoort, Q.FieldByName(QStringLiteral("Ernst")).AsInteger()));
        ETijd->setTime(Q.FieldByName(QStringLiteral("Tijd")).AsTime());
        PVerdeling->setVisible(type == 1);
        PClient->setVisible(type != 1);
        QString name;
        if (type == 1) {
            LManager->setText(incident::MedwName(incident::MimManager()) + QStringLiteral(" (Medewerker incident manager)"));
            // For type 1 the number in Client_Id is an employee's, so looking it up as a client
            // would put a wrong name in the title.
            name = incident::MedwName(subject);
        } else {
            // The reporter's team, not the current user's.
            const incident::MicResponsible r = incident::MicOf(reporter_);
            LManager->setText(incident::MedwName(r.manager) + QStringLiteral(" (Cliënt incident manager)"));
            LAfhandelaar->setText(incident::MedwName(r.handler) + QStringLiteral(" (Cliënt incident afhandelaar)"));
            name = incident::ClientName(subject);
        }
        setWindowTitle((EditFlag ? QStringLiteral("Incident: ") : QStringLiteral("Incident (Alleen lezen): ")) + name);
        EiSetBackground(this, EditFlag ? QColor(0xE4, 0xF1, 0xFC) : QColor(0xB3, 0xD8, 0xF7));
        // These controls are disabled as a whole. The text fields below are made read-only
        // instead, so that long texts can still be scrolled, selected and copied.
        for (QWidget* w : std::initializer_list<QWidget*>{EDatum, ETijd, CBSoort, CBErnst, CBMelding})
            w->setEnabled(EditFlag);
        ELocatie->setReadOnly(!EditFlag);
        EPlaats->setReadOnly(!EditFlag);
        for (ui::DBMemo* m : {MOms, MBetrokkenen, MVerbetering}) m->setReadOnly(!EditFlag);
        // On a read-only form there is no OK button, and CanAccept refuses as well, so accepting
        // by another route has no effect either.
        BOK->setVisible(EditFlag);
        BInsert->setEnabled(EditFlag);
        BDelete->setEnabled(EditFlag);
        ShowModal();
        // Closed on every way out, before the result is looked at, so the next incident cannot
        // start with the list of this one.
        QVerdeling->Close();
        // Nothing has been copied from the unbound controls at this point, so on a cancel their
        // contents are simply dropped.
        if (!(Accept && EditFlag)) {
            Accept = false;
            return false;
        }
        // Takes the enum value stored by EiFillCombo and not the position in the box. This must
        // happen before Save, as these controls do not write to the row themselves.
        Q.FieldByName(QStringLiteral("Melding")).SetAsInteger(CBMelding->currentData().toInt());
        Q.FieldByName(QStringLiteral("Soort")).SetAsInteger(CBSoort->currentData().toInt());
        Q.FieldByName(QStringLiteral("Ernst")).SetAsInteger(CBErnst->currentData().toInt());
        // Drops any seconds that an older value brought into the field.
        const QTime t = ETijd->time();
        Q.FieldByName(QStringLiteral("Tijd")).SetAsTime(QTime(t.hour(), t.minute()));
        // A refused write is told and undone: not accepted.
        Accept = editdlg::Save(Q);
        return Accept;
    });
}

// Tells whether the form may be accepted. It looks at the boxes and not at Q, because the choices
// are copied to the row only after the form has closed. Other fields, such as the description, may
// stay empty.
bool TFEditIncident::CanAccept() {
    if (!editable_) return false;
    if (CBMelding->currentData().toInt() == 99 || CBSoort->currentData().toInt() == 99 ||
        CBErnst->currentData().toInt() == 99) {
        FMess->Message(kNotFilled, 1);
        return false;
    }
    return true;
}

// The row is marked and stays in the table, and its distribution rows and log stay too. Read no
// longer finds it, while DelAll does not look at the mark and removes it for good together with
// the client or employee.
bool TFEditIncident::Delete(db::Dataset& Q) {
    if (!Q.Active() || Q.IsEmpty()) return false;
    if (!editdlg::AskDelete(QStringLiteral("Incident verwijderen?"))) return false;
    // The dataset must be in edit state before a field can be set.
    Q.Edit();
    Q.FieldByName(QStringLiteral("Deleted")).SetAsInteger(1);
    return editdlg::Save(Q);
}

void TFEditIncident::LoadVerdeling() {
    if (!FData) return;
    // The constructor gives the query no connection, so it is set here each time before the query
    // is opened.
    QVerdeling->SetConnection(&FData->DBConnection);
    // Also used to refresh the grid after a change. The join leaves out rows whose employee no
    // longer exists, and the row number settles the order of equal names.
    FData->SetSQL(*QVerdeling,
                  QStringLiteral("select v.Ident, v.Inc_Id, v.Medw_Id, %1 as LongName from inc_verdeling v join "
                                 "medewerkers m on m.Ident=v.Medw_Id where v.Inc_Id=:I order by m.Naam, v.Ident")
                      .arg(incident::MedwNameSql(QStringLiteral("m."))),
                  {{QStringLiteral("I"), incId_}});
}

// Adds the chosen employees to the list and returns how many rows were really new. For reporter 5
// and the choice 5, 8, 8 the result is 1: 5 is skipped and the second 8 is ignored by the
// database.
int TFEditIncident::AddVerdeling(int IncId, int Reporter, const QList<int>& chosen) {
    if (!FData || IncId <= 0) return 0;
    // Read once, before the loop, so that all chosen employees are compared with the same manager.
    const int mim = incident::MimManager();
    int added = 0;
    for (int id : chosen) {
        // MeldIncident sends the reporter and the manager a note of their own, so a row on the
        // list would give them a second one.
        if (id <= 0 || id == Reporter || id == mim) continue;
        // The unique key keeps one row per employee, also when two workstations add the same one.
        db::Query q(&FData->DBConnection);
        // An insert that is ignored as a duplicate still succeeds, so the number of affected rows
        // decides whether it counts.
        if (FData->ExecSQL(q, QStringLiteral("insert ignore into inc_verdeling (Inc_Id, Medw_Id) values (:I, :M)"),
                           {{QStringLiteral("I"), IncId}, {QStringLiteral("M"), id}}) &&
            q.RowsAffected() > 0)
            ++added;
    }
    return added;
}

// The rows are written at once and not on OK, which is why Insert has to remove them again when a
// new incident is not accepted. The incident must already have a number.
void TFEditIncident::BInsertClick() {
    if (!editable_ || incId_ <= 0) return;
    QList<int> chosen;
    bool ok = false;
    // When PickEmployees is set it takes the place of the selection dialog. It has the same
    // contract: fill the list and return false on cancel.
    if (PickEmployees) {
        ok = PickEmployees(chosen);
    } else {
        TFSelectMedw picker(this);
        ok = picker.SelectMedws(chosen);
    }
    if (!ok) return;
    AddVerdeling(incId_, reporter_, chosen);
    // Loaded again even if nothing was added, so that rows added meanwhile by another workstation
    // appear too.
    LoadVerdeling();
}

void TFEditIncident::BDeleteClick() {
    if (!editable_ || !QVerdeling->Active() || QVerdeling->IsEmpty()) return;
    if (!editdlg::AskDelete(QStringLiteral("Medewerker van de verdelingslijst verwijderen?"))) return;
    // Deletes by the number of the list row, not by employee, so exactly the selected line goes.
    if (!FData->WriteQuery(QStringLiteral("Delete from inc_verdeling where Ident=:I"),
                           {{QStringLiteral("I"), QVerdeling->FieldByName(QStringLiteral("Ident")).AsInteger()}}))
        FMess->Message(editdlg::kNotDeleted, 1);
    // Also runs after a failed delete, so the grid shows what is really stored.
    LoadVerdeling();
}

// --- notifications -------------------------------------------------------------------------------

namespace {

// The values from one incident row that the two notification methods need, with the date already
// as text for the messages.
struct EiIncidentFacts {
    int ident = 0, type = 0, reporter = 0, subject = 0;
    QString date;
};

EiIncidentFacts EiFactsOf(db::Dataset& Q) {
    EiIncidentFacts f;
    f.ident = Q.FieldByName(QStringLiteral("Ident")).AsInteger();
    f.type = Q.FieldByName(QStringLiteral("Type")).AsInteger();
    f.reporter = Q.FieldByName(QStringLiteral("Medw_Id")).AsInteger();
    // Client or employee, depending on type; see Read.
    f.subject = Q.FieldByName(QStringLiteral("Client_Id")).AsInteger();
    f.date = Q.FieldByName(QStringLiteral("Datum")).AsDate().toString(QStringLiteral("dd-MM-yyyy"));
    return f;
}

// The same selection and order as LoadVerdeling, but with its own query, so notes can be sent
// without the form being open. Without a database or on a failed query the list is empty and
// nobody on it gets a note.
QList<int> EiVerdelingOf(int incId) {
    QList<int> ids;
    if (!FData) return ids;
    db::Query q(&FData->DBConnection);
    if (FData->SetSQL(q,
                      QStringLiteral("select v.Medw_Id from inc_verdeling v join medewerkers m on m.Ident=v.Medw_Id "
                                     "where v.Inc_Id=:I order by m.Naam, v.Ident"),
                      {{QStringLiteral("I"), incId}}))
        for (q.First(); !q.Eof(); q.Next()) ids << q.Fields(0).AsInteger();
    return ids;
}

// Sends a note to one employee and gives 1 or 0, so that callers can add up the results. An owner
// of 0 is skipped without an error: that is how a team without a manager or handler is dealt with.
// The time is set to midnight, so the note carries the day only.
int EiNote(int groep, int cat, int owner, int client, int source, const QString& text) {
    if (!FNotes || owner <= 0) return 0;
    return FNotes->UpdateNote(groep, 0, cat, owner, client, source, QDateTime(QDate::currentDate(), QTime(0, 0)), text)
               ? 1
               : 0;
}

// A melding has no owner, unlike a note. The number that UpdateMelding returns is passed on and
// goes into the caller's total.
int EiMelding(int groep, int cat, int client, int source, const QString& text) {
    if (!FNotes) return 0;
    return FNotes->UpdateMelding(groep, 0, cat, client, source, QDateTime(QDate::currentDate(), QTime(0, 0)), text);
}

}  // namespace

// Announces a new incident and returns the added results of the calls. For type 0 these are one
// melding and notes to the manager, the handler and the reporter; otherwise notes to the
// distribution list, the manager and the reporter. It does not remember that it ran, so the caller
// decides when an incident is announced.
int TFEditIncident::MeldIncident(db::Dataset& Q) {
    if (!Q.Active() || Q.IsEmpty()) return 0;
    const EiIncidentFacts f = EiFactsOf(Q);
    const QString reporter = incident::MedwName(f.reporter);
    const QString ask = QStringLiteral(" Je wordt verzocht binnen 2 werkdagen contact op te nemen met de medewerker.");
    int n = 0;
    if (f.type == 0) {
        const QString client = incident::ClientName(f.subject);
        // The responsible people come from the reporter's team, as Edit shows them, whoever is
        // logged in now.
        const incident::MicResponsible r = incident::MicOf(f.reporter);
        const QString a = QStringLiteral("MIC: Er is op ") + f.date + QStringLiteral(" een incident gemeld voor client ") +
                          client + QStringLiteral(" door medewerker ") + reporter + QStringLiteral(".");
        n += EiMelding(incident::kGroepClient, incident::kCatMicMeld, f.subject, f.ident, a);
        // Manager and handler get the request to make contact added to the text; the general
        // melding does not have it.
        n += EiNote(incident::kGroepClient, incident::kCatMicMeld, r.manager, f.subject, f.ident, a + ask);
        n += EiNote(incident::kGroepClient, incident::kCatMicMeld, r.handler, f.subject, f.ident, a + ask);
        n += EiNote(incident::kGroepClient, incident::kCatMicMeld, f.reporter, f.subject, f.ident,
                  QStringLiteral("MIC: Het door jou gemelde incident met client ") + client +
                      QStringLiteral(" is doorgegeven aan de incidentmanager ") + incident::MedwName(r.manager) +
                      QStringLiteral(". Er wordt binnen 2 werkdagen contact met je opgenomen."));
    } else {
        const QString b = QStringLiteral("MIM: Er is op ") + f.date + QStringLiteral(" een incident gemeld door medewerker ") +
                          reporter + QStringLiteral(".");
        // The employees on the list are informed without the request to make contact, which goes
        // to the manager on the next line. With an empty list only the manager and the reporter
        // get a note.
        for (int id : EiVerdelingOf(f.ident)) n += EiNote(incident::kGroepMedw, incident::kCatMimMeld, id, 0, f.ident, b);
        n += EiNote(incident::kGroepMedw, incident::kCatMimMeld, incident::MimManager(), f.subject, f.ident, b + ask);
        // Group 10: in group 9 the notes page would take the employee's number for a client's.
        n += EiNote(incident::kGroepMedw, incident::kCatMimMeld, f.reporter, f.subject, f.ident,
                  QStringLiteral("MIM: Het door jou gemelde incident is doorgegeven aan de incidentmanager en "
                                 "incidentafhandelaar. Er wordt binnen 2 werkdagen contact met je opgenomen."));
    }
    return n;
}

// Announces that an incident is finished. It neither reads nor sets Gereed, so the caller must
// call it when that is the case. Fewer people are told than in MeldIncident: the manager gets no
// note here in either case.
int TFEditIncident::GereedMeldIncident(db::Dataset& Q) {
    if (!Q.Active() || Q.IsEmpty()) return 0;
    const EiIncidentFacts f = EiFactsOf(Q);
    int n = 0;
    if (f.type == 0) {
        const QString client = incident::ClientName(f.subject);
        const QString c = QStringLiteral("MIC: Het incident van client ") + client + QStringLiteral(" van ") + f.date +
                          QStringLiteral(" is gereed gemeld.");
        n += EiMelding(incident::kGroepClient, incident::kCatMicGereed, f.subject, f.ident, c);
        // If the team has no handler MicOf gives 0 and this note is skipped, while the melding and
        // the reporter's note still go out.
        n += EiNote(incident::kGroepClient, incident::kCatMicGereed, incident::MicOf(f.reporter).handler, f.subject, f.ident, c);
        n += EiNote(incident::kGroepClient, incident::kCatMicGereed, f.reporter, f.subject, f.ident,
                  QStringLiteral("MIC: Het door jou gemelde incident met client ") + client + QStringLiteral(" van ") +
                      f.date + QStringLiteral(" is gereed gemeld."));
    } else {
        const QString d = QStringLiteral("MIM: Het incident van medewerker ") + incident::MedwName(f.reporter) +
                          QStringLiteral(" van ") + f.date + QStringLiteral(" is gereed gemeld.");
        // Uses the list as it is now, so an employee added after the first announcement hears of
        // the end as well.
        for (int id : EiVerdelingOf(f.ident)) n += EiNote(incident::kGroepMedw, incident::kCatMimGereed, id, 0, f.ident, d);
        n += EiNote(incident::kGroepMedw, incident::kCatMimGereed, f.reporter, f.subject, f.ident,
                  QStringLiteral("MIM: Het door jou gemelde incident van ") + f.date + QStringLiteral(" is gereed gemeld."));
    }
    return n;
}

// --- removal with the client or employee ---------------------------------------------------------

bool TFEditIncident::DelAllMIC(int BetrokkenId) { return DelAll(0, BetrokkenId); }

// Type 1 stores the employee in Client_Id, so BetrokkenId is an employee number here and a client
// number in DelAllMIC.
bool TFEditIncident::DelAllMIM(int BetrokkenId) { return DelAll(1, BetrokkenId); }

// Removes all incidents about one client or employee, including those that Delete only marked.
// Incidents that the employee merely reported are not touched, because the selection is on
// Client_Id and not on Medw_Id.
bool TFEditIncident::DelAll(int Type, int BetrokkenId) {
    if (!FData) return false;
    QIncident->SetConnection(&FData->DBConnection);
    const db::Params who{{QStringLiteral("Type"), Type}, {QStringLiteral("Client_Id"), BetrokkenId}};
    QVector<qint64> incidents;
    if (!FData->SetSQL(*QIncident, QStringLiteral("Select Ident from incident where Type=:Type and Client_Id=:Client_Id"),
                       who))
        return false;
    // The numbers are collected first and the query is closed, so no result is open on the table
    // while its rows are being deleted.
    for (QIncident->First(); !QIncident->Eof(); QIncident->Next()) incidents.append(QIncident->Fields(0).AsLargeInt());
    QIncident->Close();
    for (qint64 id : incidents) {
        const db::Params inc{{QStringLiteral("Inc_Id"), id}};
        // The dependent rows go before the incidents. If a step fails the incidents are still
        // there, so a second call finds them again and can finish the work; the other way round
        // the leftover rows could no longer be traced.
        if (!FData->WriteQuery(QStringLiteral("Delete from incident_log where Inc_Id=:Inc_Id"), inc)) return false;
        if (!FData->WriteQuery(QStringLiteral("Delete from inc_verdeling where Inc_Id=:Inc_Id"), inc)) return false;
    }
    // Deletes with the same condition as the selection above. Without any incidents the loop is
    // skipped and this statement has nothing to remove.
    return FData->WriteQuery(QStringLiteral("Delete from incident where Type=:Type and Client_Id=:Client_Id"), who);
}
