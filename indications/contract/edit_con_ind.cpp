// TFEditConInd: the contract indication editor and its dialog.
#include "indications/contract/edit_con_ind.h"

#include "core/procs/com_proc.h"
#include "core/data/data_module.h"
#include "core/ui/edit_common.h"
#include "core/ui/edit_hist.h"
#include "core/ui/fr_edit_time.h"
#include "core/data/mess.h"
#include "core/data/user.h"
#include "indications/edit_wmo_ind.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/ui/db_date_edit.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_lookup_combo_box.h"
#include "tasks/taken_def.h"
#include "trajectories/select_opdrachtgever.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// Creates, copies, edits, shows and removes one contract indication at a time, on the current row
// of a list query that the caller passes in. An edit runs through OpenData, LoadFields, the modal
// dialog, StoreFields when accepted, and FinishEdit, which saves. New rows are stored first and
// edited afterwards; when that edit is refused or cannot be stored, RemoveAdded takes the row out
// again. Side effects of an accepted dialog wait in pendingJeugd_ and pendingHistory_ until the
// row is saved. The row keeps its tariff per hour, though the dialog may show it per half-day.
TFEditConInd* FEditConInd = nullptr;

// Hands out the one shared editor, made on first use. The destructor clears the global, so a call
// after its deletion makes a new one.
TFEditConInd& EditConInd() {
    if (!FEditConInd) FEditConInd = new TFEditConInd;
    return *FEditConInd;
}

namespace {

const QString kEditConIndIdent = QStringLiteral("Ident");
constexpr int kContract = 1;  // product code of the contract service
constexpr int kEditConIndHistCat = 1;
constexpr qint64 kHoursPerDagdeel = 4;

// Turns a false result into an exception, so a failed step inside a transaction skips the Commit
// that follows it.
void EditConIndMust(bool ok, const char* what) {
    if (!ok) throw db::DbError(QStringLiteral("failed: ") + QLatin1String(what));
}

void EditConIndLogError(const char* where, const std::exception& e) {
    if (FData) FData->SysLog(1, QStringLiteral("<%1>: %2").arg(QLatin1String(where), QString::fromUtf8(e.what())));
}

TFEditHist& EditConIndHist() {
    if (!FEditHist) FEditHist = new TFEditHist;
    return *FEditHist;
}

// Dates the line today at midnight. Delete treats a false result as a failure and gives up the
// whole removal; the other callers ignore it.
bool History(int ClientId, const QString& text) {
    return EditConIndHist().InsertItem(ClientId, HisClient, QDateTime(QDate::currentDate(), QTime(0, 0)), text, kEditConIndHistCat, QString());
}

QString TrajectLine(int ident, const char* what) {
    return QStringLiteral("Traject (Ref.nr.: ") + QString::number(ident) + QStringLiteral(") ") + QLatin1String(what);
}

// A money column as an exact amount: never through a double, so cents survive every step.
db::Currency EditConIndMoney(const db::Field& f) {
    if (f.IsNull()) return {};
    qint64 mantissa = 0;
    int scale = 0;
    // The value arrives as a whole number with a scale and is brought to Currency's own scale. If
    // Decimals were 4, for example, 12.50 as 1250 at scale 2 would be multiplied by 10 twice,
    // giving 125000.
    if (db::DecimalParts(f, &mantissa, &scale)) {
        if (scale <= db::Currency::Decimals) {
            qint64 factor = 1;
            for (int i = scale; i < db::Currency::Decimals; ++i) factor *= 10;
            return db::Currency::FromRaw(mantissa * factor);
        }
        // More decimals than Currency holds: the surplus digits are divided away, so two digits
        // too many give a divisor of 100.
        qint64 divisor = 1;
        for (int i = db::Currency::Decimals; i < scale; ++i) divisor *= 10;
        return db::Currency::FromRaw(mantissa).Div(divisor);
    }
    // A value that cannot be split this way is read from its text; unreadable text gives the same
    // default amount as null.
    return db::Currency::TryFromString(f.Value().toString()).value_or(db::Currency());
}

void SetMoney(db::Field& f, db::Currency value) { f.SetValue(value.ToString(db::Currency::Decimals)); }

QString Amount(db::Currency c) { return c.FormatDutch(2); }

QString UserName() { return FUser ? FUser->LongName() : QString(); }

db::Field& EditConIndF(db::Query& Q, const char* name) { return Q.FieldByName(QString::fromLatin1(name)); }

// Finds a row again after a refresh; a refresh that fails leaves the list as it was.
bool RefreshAt(db::Query& Q, int ident) {
    try {
        Q.Refresh();
        // False also when the refresh worked but the list no longer contains the row.
        return Q.Locate(kEditConIndIdent, ident);
    } catch (const std::exception& e) {
        EditConIndLogError("TFEditConInd.Refresh", e);
        return false;
    }
}

}  // namespace

TFEditConInd::TFEditConInd(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFEditConInd"));
    setWindowTitle(QStringLiteral("Contract indicatie"));
    QSrc = new db::Query(this);

    auto named = [](auto* w, const char* name) {
        w->setObjectName(QString::fromLatin1(name));
        return w;
    };

    // Holds the input fields but not the buttons, so disabling it gives a read-only view that can
    // still be closed.
    PBG = named(new QWidget(this), "PBG");
    auto* grid = new QGridLayout(PBG);
    grid->setContentsMargins(0, 0, 0, 0);
    auto dbedit = [&](const char* name, const char* field) {
        auto* e = named(new ui::DBEdit(PBG), name);
        e->SetDataSource(&DS);
        e->SetDataField(QString::fromLatin1(field));
        return e;
    };
    // Shared by both lambdas and by the rows that are added to the grid directly, which must raise
    // it themselves.
    int row = 0;
    auto addRow = [&](const char* label, QWidget* w) {
        grid->addWidget(new QLabel(QString::fromUtf8(label), PBG), row, 0);
        grid->addWidget(w, row, 1);
        ++row;
    };
    auto addLayout = [&](const char* label, QLayout* l) {
        grid->addWidget(new QLabel(QString::fromUtf8(label), PBG), row, 0);
        grid->addLayout(l, row, 1);
        ++row;
    };

    cbContractType = named(new QComboBox(PBG), "cbContractType");
    // The position in this list is the stored ContractType, 0 for PGB and 1 for OA, so reordering
    // the entries would change the meaning of existing rows.
    cbContractType->addItems({QStringLiteral("PGB (Persoonlijk Gebonden Budget)"), QStringLiteral("OA (OnderAanneming)")});
    addRow("Contract type:", cbContractType);

    BeginDate = named(new ui::DBDateEdit(PBG), "BeginDate");
    BeginDate->SetDataSource(&DS);
    BeginDate->SetDataField(QStringLiteral("BeginDate"));
    EndDate = named(new ui::DBDateEdit(PBG), "EndDate");
    EndDate->SetDataSource(&DS);
    EndDate->SetDataField(QStringLiteral("EndDate"));
    auto* dates = new QHBoxLayout;
    dates->addWidget(BeginDate);
    dates->addWidget(EndDate);
    addLayout("Ingangs/Eind datum:", dates);

    AdvDBLookupComboBox1 = named(new ui::DBLookupComboBox(PBG), "AdvDBLookupComboBox1");
    AdvDBLookupComboBox1->SetDataSource(&DS);
    AdvDBLookupComboBox1->SetDataField(QStringLiteral("Opdr_Id"));
    AdvDBLookupComboBox1->SetListSource(&DSOpdr);
    AdvDBLookupComboBox1->SetKeyField(kEditConIndIdent);
    AdvDBLookupComboBox1->SetListField(QStringLiteral("Naam"));
    BSelectOpdr1 = named(new QPushButton(QStringLiteral("..."), PBG), "BSelectOpdr1");
    BSelectOpdr1->setToolTip(QStringLiteral("Opdrachtgever zoeken"));
    BClearOpdr1 = named(new QPushButton(QStringLiteral("X"), PBG), "BClearOpdr1");
    BClearOpdr1->setToolTip(QStringLiteral("Opdrachtgever wissen"));
    auto* opdr = new QHBoxLayout;
    opdr->addWidget(AdvDBLookupComboBox1, 1);
    opdr->addWidget(BSelectOpdr1);
    opdr->addWidget(BClearOpdr1);
    addLayout("Opdrachtgever:", opdr);

    cbJeugd = named(new QCheckBox(PBG), "cbJeugd");
    addRow("Jeugdhulp:", cbJeugd);
    EBegin = dbedit("EBegin", "BeschikkingsNr");
    addRow("Beschikkingsnummer:", EBegin);
    DBEdit5 = dbedit("DBEdit5", "KlantNrZK");
    addRow("Zorgk. Nr.:", DBEdit5);
    DBEdit2 = dbedit("DBEdit2", "ProdCode");
    addRow("Productcode:", DBEdit2);
    DBEdit6 = dbedit("DBEdit6", "KlantNrSVB");
    addRow("SVB Nr.:", DBEdit6);
    DBEdit9 = dbedit("DBEdit9", "Zorg");
    addRow("Zorg pakket:", DBEdit9);
    eUren = named(new TFrEditTime(PBG), "eUren");
    addRow("Uren/week:", eUren);

    rgFactuur = named(new QGroupBox(QStringLiteral("Factureren per"), PBG), "rgFactuur");
    rbPerTarief = named(new QRadioButton(QStringLiteral("Uur / dagdeel tarief"), rgFactuur), "rbPerTarief");
    rbPerBedrag = named(new QRadioButton(QStringLiteral("Maand / eenmalig bedrag"), rgFactuur), "rbPerBedrag");
    auto* factuur = new QVBoxLayout(rgFactuur);
    factuur->addWidget(rbPerTarief);
    factuur->addWidget(rbPerBedrag);
    factuurGroup_ = new QButtonGroup(this);
    factuurGroup_->addButton(rbPerTarief, 0);
    factuurGroup_->addButton(rbPerBedrag, 1);
    grid->addWidget(rgFactuur, row, 0, 1, 2);
    ++row;

    // The tariff and the amount panel share one place; only one is visible.
    pTarief = named(new QWidget(PBG), "pTarief");
    auto* tarief = new QHBoxLayout(pTarief);
    tarief->setContentsMargins(0, 0, 0, 0);
    rgTarief = named(new QGroupBox(QStringLiteral("Tariefeenheid"), pTarief), "rgTarief");
    rbUren = named(new QRadioButton(QStringLiteral("Uren"), rgTarief), "rbUren");
    rbDagdelen = named(new QRadioButton(QStringLiteral("Dagdelen"), rgTarief), "rbDagdelen");
    auto* eh = new QVBoxLayout(rgTarief);
    eh->addWidget(rbUren);
    eh->addWidget(rbDagdelen);
    tariefGroup_ = new QButtonGroup(this);
    tariefGroup_->addButton(rbUren, 0);
    tariefGroup_->addButton(rbDagdelen, 1);
    DBEdit3 = named(new ui::DBEdit(pTarief), "DBEdit3");
    DBEdit3->SetDataSource(&DS);
    DBEdit3->SetDataField(QStringLiteral("UurTarief"));
    tarief->addWidget(rgTarief);
    tarief->addWidget(new QLabel(QStringLiteral("Tarief:"), pTarief));
    tarief->addWidget(DBEdit3);

    pBedrag = named(new QWidget(PBG), "pBedrag");
    auto* bedrag = new QHBoxLayout(pBedrag);
    bedrag->setContentsMargins(0, 0, 0, 0);
    rgBedrag = named(new QGroupBox(QStringLiteral("Bedrag factureren"), pBedrag), "rgBedrag");
    rbPerMaand = named(new QRadioButton(QStringLiteral("Per maand"), rgBedrag), "rbPerMaand");
    rbEenmalig = named(new QRadioButton(QStringLiteral("Eenmalig"), rgBedrag), "rbEenmalig");
    auto* kind = new QVBoxLayout(rgBedrag);
    kind->addWidget(rbPerMaand);
    kind->addWidget(rbEenmalig);
    bedragGroup_ = new QButtonGroup(this);
    bedragGroup_->addButton(rbPerMaand, 0);
    bedragGroup_->addButton(rbEenmalig, 1);
    DBEdit1 = named(new ui::DBEdit(pBedrag), "DBEdit1");
    DBEdit1->SetDataSource(&DS);
    DBEdit1->SetDataField(QStringLiteral("Budget"));
    bedrag->addWidget(rgBedrag);
    bedrag->addWidget(new QLabel(QStringLiteral("Bedrag:"), pBedrag));
    bedrag->addWidget(DBEdit1);

    auto* panels = new QGridLayout;
    panels->addWidget(pTarief, 0, 0);
    panels->addWidget(pBedrag, 0, 0);
    grid->addLayout(panels, row, 0, 1, 2);
    ++row;

    EEnd = dbedit("EEnd", "DebNr");
    addRow("Debiteur nr:", EEnd);

    BTaken = named(new QPushButton(QStringLiteral("Dossiertaken"), this), "BTaken");
    // Shown once the dossier-task manager is in the program.
    BTaken->setVisible(indtasks::TaskManagerAvailable());
    QHBoxLayout* buttons = editdlg::ButtonRow(this, &BOK, &BNOK);
    buttons->insertWidget(0, BTaken);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PBG);
    layout->addLayout(buttons);
    SetAcceptButton(BOK);
    SetCancelButton(BNOK);
    SetFirstControl(EBegin);
    SetLastControl(EEnd);
    // Push buttons in a Qt dialog are auto-default, so without this Enter could press one of these
    // instead of OK.
    for (QPushButton* b : {BSelectOpdr1, BClearOpdr1, BTaken}) b->setAutoDefault(false);

    connect(factuurGroup_, &QButtonGroup::idClicked, this, [this] { RunGuarded("rgFactuurClick", [this] { rgFactuurClick(); }); });
    connect(BSelectOpdr1, &QPushButton::clicked, this,
            [this] { RunGuarded("BSelectOpdr1Click", [this] { BSelectOpdr1Click(); }); });
    connect(BClearOpdr1, &QPushButton::clicked, this, [this] { RunGuarded("BClearOpdr1Click", [this] { BClearOpdr1Click(); }); });
    connect(BTaken, &QPushButton::clicked, this, [this] { RunGuarded("BTakenClick", [this] { BTakenClick(); }); });
    // Checking a button from code does not emit idClicked, so the panels need the separate call
    // below, here as in LoadFields.
    rbPerTarief->setChecked(true);
    rbUren->setChecked(true);
    rbPerMaand->setChecked(true);
    SetFactuurPanels();
    resize(520, 560);
}

TFEditConInd::~TFEditConInd() {
    // The query belongs to the caller and the commissioner list to the data module, so both are
    // detached rather than left tied to a dialog that is being destroyed.
    DS.SetDataSet(nullptr);
    DSOpdr.SetDataSet(nullptr);
    if (FEditConInd == this) FEditConInd = nullptr;
}

// --- look-ups ------------------------------------------------------------------------------------

db::Currency TFEditConInd::ContractTarief(const QDate& Datum) {
    // A database without the table gives an empty amount, as does a date before the first tariff.
    if (!FData || !FData->HasTable(QStringLiteral("product_tarief"))) return {};
    db::Query q(&FData->DBConnection);
    // Picks the newest start date not after Datum, and the highest Ident among equals. With
    // tariffs from 1 January and 1 July, 15 March gets the January one.
    if (!FData->SetSQL(q,
                       QStringLiteral("select Tarief from product_tarief where Product = :P and StartDatum <= :D "
                                      "order by StartDatum desc, Ident desc limit 1"),
                       {{QStringLiteral("P"), kContract}, {QStringLiteral("D"), Datum}}) ||
        q.IsEmpty())
        return {};
    return EditConIndMoney(q.FieldByName(QStringLiteral("Tarief")));
}

// --- entry points --------------------------------------------------------------------------------

bool TFEditConInd::Insert(db::Query& Q, int Client_Id, int Opdr_Id) {
    if (!FData || !Q.Active()) return false;
    // With rows present, the first one in the list's order is copied and the new indication
    // follows on from it; only an empty list gets the defaults below.
    Q.First();
    if (!Q.IsEmpty()) {
        if (!CopyInd(Q, Q.FieldByName(kEditConIndIdent).AsInteger())) return false;
        if (added_ == 0) return false;
    } else {
        const QDate today = QDate::currentDate();
        const db::Currency tarief = ContractTarief(today);
        try {
            Q.Append();
            EditConIndF(Q, "BeginDate").SetAsDate(today);
            // Twelve weeks after the start, the same span that CopyIndRow gives a copy.
            EditConIndF(Q, "EndDate").SetAsDate(today.addDays(84));
            EditConIndF(Q, "Client_Id").SetAsInteger(Client_Id);
            EditConIndF(Q, "ZinPGB").SetAsInteger(kContract);
            EditConIndF(Q, "Opdr_Id").SetAsInteger(Opdr_Id);
            EditConIndF(Q, "Ondersteuning").SetAsString(QStringLiteral("PGB"));
            EditConIndF(Q, "Bandbreedte").SetAsString(QStringLiteral("---"));
            SetMoney(EditConIndF(Q, "UurTarief"), tarief);
            EditConIndF(Q, "Eh").SetAsInteger(1);
            EditConIndF(Q, "IndType").SetAsInteger(0);
            EditConIndF(Q, "Frequentie").SetAsInteger(2);
            EditConIndF(Q, "Volume").SetAsFloat(0);
        } catch (const std::exception& e) {
            EditConIndLogError("TFEditConInd.Insert", e);
            if (Q.InEditMode()) Q.Cancel();
            return false;
        }
        // Saved before the dialog opens, since the history line, the dossier tasks and a possible
        // removal all need the row's Ident.
        if (!editdlg::Save(Q)) return false;
        const int ident = Q.FieldByName(kEditConIndIdent).AsInteger();
        History(Client_Id, TrajectLine(ident, "toegevoegd."));
        // The editor works on the list's current row: without it there, nothing is edited.
        if (!RefreshAt(Q, ident)) {
            RemoveAdded(Q, ident, Client_Id);
            return false;
        }
        added_ = ident;
    }
    // Moved to locals and cleared before the dialog, so a leftover ident cannot be taken for a row
    // added later.
    const int ident = added_, client = Client_Id;
    added_ = 0;
    if (Edit(Q, true)) return true;
    // The row is already in the table by now, so cancelling the edit is not enough and it has to
    // be deleted.
    RemoveAdded(Q, ident, client);
    return false;
}

// Copies the list's current row, where Insert takes the first one. CopyInd moves the cursor to the
// copy, so the client read afterwards comes from the new row.
bool TFEditConInd::Copy(db::Query& Q) {
    if (!FData || !Q.Active() || Q.IsEmpty()) return false;
    if (!CopyInd(Q, Q.FieldByName(kEditConIndIdent).AsInteger()) || added_ == 0) return false;
    const int ident = added_, client = Q.FieldByName(QStringLiteral("Client_Id")).AsInteger();
    added_ = 0;
    if (Edit(Q, true)) return true;
    RemoveAdded(Q, ident, client);
    return false;
}

// On success the ident of the copy is in added_ and the list stands on it. With added_ at 0 the
// caller has nothing to edit or remove.
bool TFEditConInd::CopyInd(db::Query& Q, int Ident) {
    added_ = 0;
    QSrc->SetConnection(&FData->DBConnection);
    // The source is read again from the table into a separate query, so Append on the list cannot
    // disturb it and a row deleted in the meantime is not copied.
    if (!FData->SetSQL(*QSrc, QStringLiteral("select * from indhistory where Ident = :Ident and Deleted = 0"),
                       {{kEditConIndIdent, Ident}}) ||
        QSrc->IsEmpty())
        return false;
    try {
        CopyIndRow(Q, *QSrc);
    } catch (const std::exception& e) {
        EditConIndLogError("TFEditConInd.CopyInd", e);
        if (Q.InEditMode()) Q.Cancel();
        QSrc->Close();
        return false;
    }
    QSrc->Close();
    if (!editdlg::Save(Q)) return false;
    const int ident = Q.FieldByName(kEditConIndIdent).AsInteger();
    const int client = Q.FieldByName(QStringLiteral("Client_Id")).AsInteger();
    History(client, TrajectLine(ident, "toegevoegd."));
    // The editor works on the list's current row: without it there, nothing is edited.
    if (!RefreshAt(Q, ident)) {
        RemoveAdded(Q, ident, client);
        return false;
    }
    added_ = ident;
    return true;
}

void TFEditConInd::CopyIndRow(db::Query& Q, db::Query& Src) {
    const QDate end = Src.FieldByName(QStringLiteral("EndDate")).AsDate();
    Q.Append();
    for (int i = 0; i < Q.FieldCount(); ++i) {
        db::Field& f = Q.Fields(i);
        // The copy needs a key of its own and calculated fields hold no stored value, so neither
        // is taken over.
        if (f.Calculated() || f.IsAutoIncrement() || f.FieldName().compare(kEditConIndIdent, Qt::CaseInsensitive) == 0) continue;
        const int s = Src.FieldIndex(f.FieldName());
        // Columns that the list has but the source row lacks are left as Append made them.
        if (s < 0) continue;
        // The stored value as it is: decimals stay exact text, so no cent is lost.
        f.SetValue(Src.Fields(s).Value());
    }
    EditConIndF(Q, "Deleted").SetAsInteger(0);
    // The copy joins on without gap or overlap: a source ending on 31 March gives 1 April to 24
    // June, which are 84 days apart.
    EditConIndF(Q, "BeginDate").SetAsDate(end.addDays(1));
    EditConIndF(Q, "EndDate").SetAsDate(end.addDays(85));
}

// Removes a just added row again: its dossier tasks and the row go together. By key, so the
// list's cursor can never make it remove another row.
bool TFEditConInd::RemoveAdded(db::Query& Q, int Ident, int ClientId) {
    bool ok = true;
    try {
        // A false WriteQuery throws through EditConIndMust, so Commit is reached only when both
        // steps worked. The ZinPGB condition limits the delete to contract rows.
        db::Transaction transaction(FData->DBConnection);
        indtasks::DelAllTraject(kContract, Ident, ClientId);
        EditConIndMust(FData->WriteQuery(QStringLiteral("delete from indhistory where Ident = :I and ZinPGB = :P"),
                               {{QStringLiteral("I"), Ident}, {QStringLiteral("P"), kContract}}),
             "row removed");
        transaction.Commit();
    } catch (const std::exception& e) {
        EditConIndLogError("TFEditConInd.RemoveAdded", e);
        ok = false;
    }
    FData->FlushDeferredLog();
    // The row was deleted by direct SQL, which the open list does not notice by itself.
    TFData::ReFresh(Q);
    if (!ok) FMess->Message(editdlg::kNotDeleted, 1);
    return ok;
}

bool TFEditConInd::Edit(db::Query& Q, bool Actual_) {
    // The form object is reused, so the result of the previous dialog is cleared first.
    Accept = false;
    Actual = Actual_;
    setWindowTitle(Actual ? QStringLiteral("Contract indicatie") : QStringLiteral("Contract indicatie (historie)"));
    if (!FData || !Q.Active() || Q.IsEmpty()) return false;
    // Counts as stored until FinishEdit fails to save; a plain cancel is reported through Accept.
    stored_ = true;
    OpenData(Q);
    LoadFields();
    ShowModal();
    // OK on a disabled panel only closes the view, so nothing is stored then.
    const bool store = Accept && PBG->isEnabled();
    if (store) {
        StoreFields();
    } else if (Q.InEditMode()) {
        // Also throws away the tariff per half-day that LoadFields may have written into the edit
        // buffer for display.
        Q.Cancel();
    }
    FinishEdit(Q);
    return Accept && stored_;
}

void TFEditConInd::ShowInd(db::Query& Q) {
    SetPanelEnabled(false);
    try {
        Edit(Q, true);
    } catch (...) {
        // Restored on an exception as well: with the shared editor left disabled, the next edit
        // would report success without storing anything.
        SetPanelEnabled(true);
        throw;
    }
    SetPanelEnabled(true);
}

void TFEditConInd::SetPanelEnabled(bool on) {
    PBG->setEnabled(on);
    // A disabled control cannot take the focus, so a read-only view starts on OK.
    SetFirstControl(on ? static_cast<QWidget*>(EBegin) : static_cast<QWidget*>(BOK));
}

bool TFEditConInd::Delete(db::Query& Q) {
    if (!FData || !Q.Active() || Q.IsEmpty()) return false;
    if (!editdlg::AskDelete(QStringLiteral("Indicatie verwijderen?"))) return false;
    // The keys are read up front, because after the delete the cursor no longer stands on this
    // row.
    const int product = Q.FieldByName(QStringLiteral("ZinPGB")).AsInteger();
    const int client = Q.FieldByName(QStringLiteral("Client_Id")).AsInteger();
    const int ident = Q.FieldByName(kEditConIndIdent).AsInteger();
    // The hours, the tasks, the history line and the row go together, or none of them does.
    try {
        db::Transaction transaction(FData->DBConnection);
        // The hours stay in the logbook and only lose their link to this indication; 0 stands for
        // no link.
        EditConIndMust(FData->WriteQuery(QStringLiteral("update logboek set Source_Id = 0 where Client_Id = :C and Product = :P "
                                              "and Source_Id = :I"),
                               {{QStringLiteral("C"), client}, {QStringLiteral("P"), kContract}, {QStringLiteral("I"), ident}}),
             "hours unlinked");
        indtasks::DelAllTraject(product, ident, client);
        EditConIndMust(History(client, TrajectLine(ident, "verwijderd.")), "history line");
        Q.Delete();
        transaction.Commit();
    } catch (const std::exception& e) {
        EditConIndLogError("TFEditConInd.Delete", e);
        FData->FlushDeferredLog();
        TFData::ReFresh(Q);
        FMess->Message(editdlg::kNotDeleted, 1);
        return false;
    }
    FData->FlushDeferredLog();
    return true;
}

// --- dialog cycle --------------------------------------------------------------------------------

void TFEditConInd::OpenData(db::Query& Q) {
    // Kept for the button handlers, which run while the dialog is open and do nothing when it is
    // null.
    row_ = &Q;
    DS.SetDataSet(&Q);
    // The row must be in edit mode before LoadFields, which may write a converted tariff into it.
    if (!Q.InEditMode()) Q.Edit();
    if (FData->QOpdr) {
        // Setting the list's own SQL again reloads the commissioners, so changes since the last
        // dialog show up.
        FData->SetSQL(*FData->QOpdr, FData->QOpdr->SQL());
        DSOpdr.SetDataSet(FData->QOpdr);
    }
    AdvDBLookupComboBox1->RefreshList();
}

void TFEditConInd::LoadFields() {
    db::Query& Q = *row_;
    eUren->SetTime(EditConIndF(Q, "BudgetUren").AsFloat());
    const int type = EditConIndF(Q, "ContractType").AsInteger();
    // A type outside the list, such as 5, falls back to the first entry instead of leaving the box
    // blank.
    cbContractType->setCurrentIndex(type >= 0 && type < cbContractType->count() ? type : 0);
    cbJeugd->setChecked(EditConIndF(Q, "Volwassen").AsInteger() == 0);
    const int eh = EditConIndF(Q, "Eh").AsInteger();
    (eh == 2 ? rbDagdelen : rbUren)->setChecked(true);
    // Taken before any conversion, so StoreFields can compare the old and the new amount in the
    // same unit.
    Tarief = EditConIndMoney(EditConIndF(Q, "UurTarief"));
    Budget = EditConIndMoney(EditConIndF(Q, "Budget"));
    perDagdeel_ = false;
    const int indType = EditConIndF(Q, "IndType").AsInteger();
    if (indType != 0) {
        rbPerBedrag->setChecked(true);
        (indType == 1 ? rbPerMaand : rbEenmalig)->setChecked(true);
    } else {
        rbPerTarief->setChecked(true);
        // The amount buttons are hidden in this case but would otherwise keep the choice of the
        // row edited before.
        rbPerMaand->setChecked(true);
        // For example, 50.00 per hour is shown as 200.00 per half-day; perDagdeel_ remembers that
        // the field now holds the larger amount.
        if (eh != 1) {
            rbDagdelen->setChecked(true);
            // Shown and edited per half-day; the row keeps a tariff per hour.
            SetMoney(EditConIndF(Q, "UurTarief"), Tarief * kHoursPerDagdeel);
            perDagdeel_ = true;
        }
    }
    SetFactuurPanels();
}

// Fills the edit buffer from the controls that are not bound to a field and converts the tariff
// back; the save itself is left to FinishEdit.
void TFEditConInd::StoreFields() {
    db::Query& Q = *row_;
    if (!Q.InEditMode()) Q.Edit();
    const bool dagdelen = rbDagdelen->isChecked();
    EditConIndF(Q, "Eh").SetAsInteger(dagdelen ? 2 : 1);
    // currentIndex is -1 when nothing is selected, which is stored as 0.
    EditConIndF(Q, "ContractType").SetAsInteger(qMax(0, cbContractType->currentIndex()));
    const bool jeugd = cbJeugd->isChecked();
    EditConIndF(Q, "Volwassen").SetAsInteger(jeugd ? 0 : 1);
    // Only an indication that ends after today changes the client's youth flag; one ending today
    // or earlier leaves pendingJeugd_ as it was, so it asks for no update.
    if (EditConIndF(Q, "EndDate").AsDate() > QDate::currentDate()) pendingJeugd_ = jeugd ? 1 : 0;
    const double uren = eUren->GetTime();
    EditConIndF(Q, "BudgetUren").SetAsFloat(uren);
    QString line;
    if (rbPerBedrag->isChecked()) {
        const bool eenmalig = rbEenmalig->isChecked();
        // Overrides the unit set above: an amount is not counted in half-days, so Volume takes the
        // hours as they are.
        EditConIndF(Q, "Eh").SetAsInteger(1);
        EditConIndF(Q, "Volume").SetAsFloat(uren);
        EditConIndF(Q, "IndType").SetAsInteger(eenmalig ? 2 : 1);
        // The hidden tariff field still holds the amount per half-day from LoadFields and has to
        // go back to an hourly one, although this row is billed by amount.
        if (perDagdeel_) SetMoney(EditConIndF(Q, "UurTarief"), EditConIndMoney(EditConIndF(Q, "UurTarief")).Div(kHoursPerDagdeel));
        const db::Currency budget = EditConIndMoney(EditConIndF(Q, "Budget"));
        if (budget != Budget)
            line = QStringLiteral("Het Contract-") + (eenmalig ? QStringLiteral("eenmalig") : QStringLiteral("maand")) +
                   QStringLiteral("-bedrag is aangepast van ") + Amount(Budget) + QStringLiteral(" naar ") + Amount(budget) +
                   QStringLiteral(" door ") + UserName() + QStringLiteral(".");
    } else {
        EditConIndF(Q, "IndType").SetAsInteger(0);
        if (dagdelen) {
            // With 8 hours a week and 200.00 per half-day this stores a volume of 2 and a tariff
            // of 50.00.
            EditConIndF(Q, "Volume").SetAsFloat(uren / double(kHoursPerDagdeel));
            SetMoney(EditConIndF(Q, "UurTarief"), EditConIndMoney(EditConIndF(Q, "UurTarief")).Div(kHoursPerDagdeel));
        } else {
            EditConIndF(Q, "Volume").SetAsFloat(uren);
        }
        // Compared after the conversion, so opening and accepting an unchanged 200.00 per half-day
        // yields 50.00 again and leaves no history line.
        const db::Currency tarief = EditConIndMoney(EditConIndF(Q, "UurTarief"));
        if (tarief != Tarief)
            line = QStringLiteral("Het Contract-tarief is aangepast van ") + Amount(Tarief) + QStringLiteral(" naar ") +
                   Amount(tarief) + QStringLiteral(" door ") + UserName() + QStringLiteral(".");
    }
    pendingHistory_ = line;
}

// What the accepted dialog changes beside the row, written only once the row is stored.
void TFEditConInd::WritePending(int ClientId) {
    // -1 means there is nothing to write; 0 and 1 are both real values.
    if (pendingJeugd_ >= 0)
        FData->WriteQuery(QStringLiteral("update pgb set amJeugd = :J where Client_Id = :C"),
                          {{QStringLiteral("J"), pendingJeugd_}, {QStringLiteral("C"), ClientId}});
    if (!pendingHistory_.isEmpty()) History(ClientId, pendingHistory_);
    pendingJeugd_ = -1;
    pendingHistory_.clear();
}

void TFEditConInd::FinishEdit(db::Query& Q) {
    if (!Q.IsEmpty()) {
        const int ident = Q.FieldByName(kEditConIndIdent).AsInteger();
        if (Q.InEditMode()) {
            // The pending writes follow a successful save only, so a row that could not be stored
            // leaves no history line or changed flag behind.
            if (editdlg::Save(Q)) {
                WritePending(EditConIndF(Q, "Client_Id").AsInteger());
                // Puts the cursor back on the row, because the tasks call and the date check below
                // read the current row.
                RefreshAt(Q, ident);
                indtasks::UpdateTraject(EditConIndF(Q, "Client_Id").AsInteger(), EditConIndF(Q, "ZinPGB").AsInteger(), ident);
            } else {
                // Makes Edit return false, on which Insert and Copy remove the row they just
                // added.
                stored_ = false;
            }
        }
        const QDate begin = EditConIndF(Q, "BeginDate").AsDate();
        const QDate end = EditConIndF(Q, "EndDate").AsDate();
        TFCvsComProc::CheckLogboek(EditConIndF(Q, "Client_Id").AsInteger(), ident, EditConIndF(Q, "ZinPGB").AsInteger(), begin, end, begin, end);
        // Equal dates warn too. It does not block anything: an accepted row has been through its
        // save by now.
        if (begin >= end)
            FMess->Message(QStringLiteral("Waarschuwing: De begindatum is groter of gelijk aan de einddatum!"), 3);
    }
    // Cleared again for the cases in which nothing was saved, or the next edit would write the
    // values of this one.
    pendingJeugd_ = -1;
    pendingHistory_.clear();
    DS.SetDataSet(nullptr);
    row_ = nullptr;
}

bool TFEditConInd::CanAccept() { return CommitEdits(); }

void TFEditConInd::SetFactuurPanels() {
    // The radio button alone decides, so one panel shows and the other hides.
    const bool tarief = rbPerTarief->isChecked();
    pTarief->setVisible(tarief);
    pBedrag->setVisible(!tarief);
}

// --- handlers ------------------------------------------------------------------------------------

void TFEditConInd::BOKClick() { AcceptClicked(); }

void TFEditConInd::BNOKClick() { CancelClicked(); }

void TFEditConInd::rgFactuurClick() { SetFactuurPanels(); }

void TFEditConInd::BSelectOpdr1Click() {
    if (!row_) return;
    if (!FSelectOpdrachtgever) FSelectOpdrachtgever = new TFSelectOpdrachtgever;
    const int id = FSelectOpdrachtgever->Select();
    // A cancelled picker keeps the commissioner; the eraser button clears it.
    if (id == 0) return;
    if (!row_->InEditMode()) row_->Edit();
    EditConIndF(*row_, "Opdr_Id").SetAsInteger(id);
}

void TFEditConInd::BClearOpdr1Click() {
    if (!row_) return;
    if (!row_->InEditMode()) row_->Edit();
    // 0 stands for no commissioner; it only changes the edit buffer and is saved or dropped with
    // the rest of the row.
    EditConIndF(*row_, "Opdr_Id").SetAsInteger(0);
}

void TFEditConInd::BTakenClick() {
    if (!row_ || !row_->Active() || row_->IsEmpty()) return;
    // The tasks are addressed by client, product and ident together, the same three keys used when
    // they are updated or removed.
    TakenDef().Start(false, EditConIndF(*row_, "Client_Id").AsInteger(), EditConIndF(*row_, "ZinPGB").AsInteger(), EditConIndF(*row_, "Ident").AsInteger());
}
