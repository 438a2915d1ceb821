// TFrMedw and TFrMedwFunctie: the employee page and its function data.
#include "hr/fr_medw.h"

#include "core/data/data_module.h"
#include "core/procs/com_proc.h"
#include "core/procs/select_regio.h"
#include "core/ui/edit_common.h"
#include "core/ui/edit_memo.h"
#include "core/ui/help.h"
#include "hr/claims/fr_medw_auto.h"
#include "hr/edit_medw_handtekening.h"
#include "hr/fr_medw_gegevens.h"
#include "hr/medw_contract.h"
#include "hr/medw_personalia.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/db_date_edit.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_lookup_combo_box.h"
#include "platform/ui/db_memo.h"
#include "platform/ui/tab_pager.h"

#include <QCheckBox>
#include <QDate>
#include <QFormLayout>
#include <QScrollArea>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

namespace {

// Key column of both queries this page writes through, and the key field of every lookup list in
// TFrMedwFunctie. A list query that feeds a lookup must therefore select a column with this name.
const QString kFrMedwIdent = QStringLiteral("Ident");

// Does nothing while FData is null, so a catch block can call it without a check of its own. The
// text of the exception is read as UTF-8.
void FrMedwLog(const QString& where, const std::exception& e) {
    if (FData) FData->SysLog(1, QStringLiteral("<%1>: ").arg(where) + QString::fromUtf8(e.what()));
}

}  // namespace

// The index is the contract here: entry i is the column behind Flags[i], in the constructor, in
// Start and in Stop alike. Entry 0 must stay OnbepaaldContract, because UpdateEindDatum reads
// Flags[0]. For example, check(GBOpleiding, 2, ...) makes the box CBInzetReInt and stores it in
// Flags[2]. Inserting a column means renumbering those calls and resizing both arrays.
const std::array<const char*, 5>& TFrMedwFunctie::FlagColumns() {
    static const std::array<const char*, 5> cols{"OnbepaaldContract", "InzetZorg", "InzetReInt", "InzetJobCoach", "InzetAdvies"};
    return cols;
}

// Builds and binds the widgets without touching the database: Init hands the queries their
// connection and Start opens them. The queries and widgets have a parent, so they go when the
// frame goes.
TFrMedwFunctie::TFrMedwFunctie(QWidget* parent) : ui::Frame(parent) {
    setObjectName(QStringLiteral("FrMedw_Functie1"));
    QMedw = new db::Query(this);
    QMedw->setObjectName(QStringLiteral("QMedw"));
    // The select in Start adds a computed longname to the columns of the table, so the table and
    // key to write back to are named explicitly.
    QMedw->SetUpdateTable(QStringLiteral("medewerkers"));
    QMedw->SetKeyFields(kFrMedwIdent);
    DS.SetDataSet(QMedw);
    // Holds the employee's signature row. No widget on this page is bound to it;
    // DigitaleHandtekening passes the query on to its own dialog.
    QSign = new db::Query(this);
    QSign->setObjectName(QStringLiteral("QSign"));
    QSign->SetUpdateTable(QStringLiteral("medewerkersign"));
    QSign->SetKeyFields(kFrMedwIdent);
    DSSign.SetDataSet(QSign);
    QTeams = new db::Query(this);
    DSTeams.SetDataSet(QTeams);
    QFuncties = new db::Query(this);
    DSFuncties.SetDataSet(QFuncties);
    QBuddy = new db::Query(this);
    DSBuddy.SetDataSet(QBuddy);
    LCaption = new QLabel(QStringLiteral(" Functie-gegevens"), this);
    QFont bold = LCaption->font();
    bold.setBold(true);
    LCaption->setFont(bold);

    // The bound widgets made here and below take their object name from a prefix plus the column
    // name, so "CAO" gives ECAO. Renaming a column in these calls also renames the widget for code
    // that finds it by name.
    auto edit = [&](QWidget* parent, const char* field) {
        auto* e = new ui::DBEdit(parent);
        e->setObjectName(QStringLiteral("E") + QLatin1String(field));
        e->SetDataSource(&DS);
        e->SetDataField(QLatin1String(field));
        return e;
    };
    auto date = [&](QWidget* parent, const char* field) {
        auto* e = new ui::DBDateEdit(parent);
        e->setObjectName(QStringLiteral("E") + QLatin1String(field));
        e->SetDataSource(&DS);
        e->SetDataField(QLatin1String(field));
        e->setMaximumWidth(120);
        return e;
    };
    auto memo = [&](QWidget* parent, const char* field, const QString& title) {
        auto* m = new ui::DBMemo(parent);
        m->setObjectName(QStringLiteral("M") + QLatin1String(field));
        m->SetDataSource(&DS);
        m->SetDataField(QLatin1String(field));
        m->setMaximumHeight(60);
        OpenTextEditorOnDoubleClick(m, title);
        return m;
    };
    // These boxes are not bound to DS: Start loads them and Stop writes them back. All five share
    // one handler, which looks at Flags[0] alone, so toggling another box merely repeats the
    // current state. Box 0 is made before PEindDatum exists, which works because nothing toggles
    // it during construction.
    auto check = [&](QWidget* parent, int i, const QString& text) {
        auto* c = new QCheckBox(text, parent);
        c->setObjectName(QStringLiteral("CB") + QLatin1String(FlagColumns()[size_t(i)]));
        Flags[size_t(i)] = c;
        connect(c, &QCheckBox::toggled, this, [this] { UpdateEindDatum(); });
        return c;
    };
    // Two sources meet here: DS holds the stored number and the list source translates it into
    // text. A Team_Id of 7 shows the Naam of the row in QTeams whose Ident is 7, so the list must
    // be open for the text to appear.
    auto lookup = [&](QWidget* parent, const char* field, db::DataSource* list, const char* shown) {
        auto* c = new ui::DBLookupComboBox(parent);
        c->setObjectName(QStringLiteral("CB") + QLatin1String(field));
        c->SetDataSource(&DS);
        c->SetDataField(QLatin1String(field));
        c->SetListSource(list);
        c->SetKeyField(kFrMedwIdent);
        c->SetListField(QLatin1String(shown));
        return c;
    };
    // Puts an X button beside a lookup, for fields that may be left without a choice. "No choice"
    // is stored as 0, which TFrMedwGegevens::ShowFunctie tests for in Functie2.
    auto cleared = [&](QWidget* parent, QWidget* box, const char* field) {
        auto* row = new QHBoxLayout;
        row->addWidget(box, 1);
        auto* b = new QPushButton(QStringLiteral("X"), parent);
        b->setObjectName(QStringLiteral("BClear") + QLatin1String(field));
        b->setMaximumWidth(28);
        // The click comes long after this helper has returned, so the handler keeps its own copy
        // of the name.
        const QString name = QLatin1String(field);
        connect(b, &QPushButton::clicked, this, [this, name] {
            // Outside edit mode the click is ignored rather than starting an edit, since Start has
            // already put the record in edit mode while the page is shown.
            if (QMedw->Active() && QMedw->InEditMode()) QMedw->FieldByName(name).SetAsInteger(0);
        });
        row->addWidget(b);
        return row;
    };

    GBContract = new QGroupBox(QStringLiteral("Contractgegevens"), this);
    GBContract->setObjectName(QStringLiteral("GBContract"));
    auto* contract = new QFormLayout(GBContract);
    contract->addRow(QStringLiteral("Ingangsdatum contract:"), date(GBContract, "BeginDatumContract"));
    contract->addRow(QStringLiteral("Onbepaalde tijd:"), check(GBContract, 0, QString()));
    // The label and the date sit in one widget that takes a whole form row, so UpdateEindDatum can
    // hide both with a single call.
    PEindDatum = new QWidget(GBContract);
    PEindDatum->setObjectName(QStringLiteral("PEindDatum"));
    auto* eind = new QHBoxLayout(PEindDatum);
    eind->setContentsMargins(0, 0, 0, 0);
    eind->addWidget(new QLabel(QStringLiteral("Einddatum contract:"), PEindDatum));
    eind->addWidget(date(PEindDatum, "EindDatumContract"));
    eind->addStretch();
    contract->addRow(PEindDatum);
    contract->addRow(QStringLiteral("Einde contract opmerking:"), memo(GBContract, "EindContractOpm", QStringLiteral("Einde contract opmerking")));
    // This label and LFTE below are not bound to a field; ShowContractUren fills them with
    // calculated text.
    LContractUren = new QLabel(GBContract);
    LContractUren->setObjectName(QStringLiteral("LContractUren"));
    BContractUren = new QPushButton(QStringLiteral("Wijzig contracturen"), GBContract);
    BContractUren->setObjectName(QStringLiteral("BContractUren"));
    auto* uren = new QHBoxLayout;
    uren->addWidget(LContractUren);
    uren->addWidget(BContractUren);
    uren->addStretch();
    contract->addRow(QStringLiteral("Contracturen:"), uren);
    LFTE = new QLabel(GBContract);
    LFTE->setObjectName(QStringLiteral("LFTE"));
    contract->addRow(QStringLiteral("FTE:"), LFTE);
    contract->addRow(QStringLiteral("Contracturen opmerking:"), memo(GBContract, "ContractUrenOpm", QStringLiteral("Contracturen opmerking")));
    contract->addRow(QStringLiteral("CAO:"), edit(GBContract, "CAO"));
    contract->addRow(QStringLiteral("Salarisschaal:"), edit(GBContract, "SalarisSchaal"));

    GBOpleiding = new QGroupBox(QStringLiteral("Opleidingen, registratie(s) en expertise(s)"), this);
    GBOpleiding->setObjectName(QStringLiteral("GBOpleiding"));
    auto* opl = new QFormLayout(GBOpleiding);
    opl->addRow(QStringLiteral("Niveau hoogst opleiding:"), edit(GBOpleiding, "HoogsteOpl"));
    opl->addRow(QStringLiteral("Soort opleidingen:"), memo(GBOpleiding, "SoortOpl", QStringLiteral("Soort opleidingen")));
    opl->addRow(QStringLiteral("Soort registratie:"), edit(GBOpleiding, "SoortReg"));
    opl->addRow(QStringLiteral("Expertise(s):"), edit(GBOpleiding, "Expertise"));
    auto* inzet = new QHBoxLayout;
    // The numbers 1 to 4 are positions in FlagColumns, so they decide which column a box is saved
    // to; the order on screen does not matter.
    inzet->addWidget(check(GBOpleiding, 1, QStringLiteral("Zorg")));
    inzet->addWidget(check(GBOpleiding, 2, QStringLiteral("Re-integratie")));
    inzet->addWidget(check(GBOpleiding, 3, QStringLiteral("Jobcoaching")));
    inzet->addWidget(check(GBOpleiding, 4, QStringLiteral("Advies")));
    opl->addRow(QStringLiteral("Medewerker inzetten voor:"), inzet);

    GBTeam = new QGroupBox(QStringLiteral("Team, Functie(s) en Buddy(s)"), this);
    GBTeam->setObjectName(QStringLiteral("GBTeam"));
    auto* team = new QFormLayout(GBTeam);
    team->addRow(QStringLiteral("Team:"), lookup(GBTeam, "Team_Id", &DSTeams, "Naam"));
    team->addRow(QStringLiteral("Functie 1:"), lookup(GBTeam, "Functie", &DSFuncties, "IntFunctie"));
    team->addRow(QStringLiteral("Functie 2:"), cleared(GBTeam, lookup(GBTeam, "Functie2", &DSFuncties, "IntFunctie"), "Functie2"));
    team->addRow(QStringLiteral("Buddy 1:"), cleared(GBTeam, lookup(GBTeam, "BudyId", &DSBuddy, "LongName"), "BudyId"));
    team->addRow(QStringLiteral("Buddy 2:"), cleared(GBTeam, lookup(GBTeam, "Budy2Id", &DSBuddy, "LongName"), "Budy2Id"));

    GBOverig = new QGroupBox(QStringLiteral("Overige gegevens"), this);
    GBOverig->setObjectName(QStringLiteral("GBOverig"));
    auto* overig = new QFormLayout(GBOverig);
    overig->addRow(QStringLiteral("Datum periodiek gesprek:"), date(GBOverig, "PeriodiekDatum"));
    BHandtekening = new QPushButton(QStringLiteral("Digitale handtekening"), GBOverig);
    BHandtekening->setObjectName(QStringLiteral("BHandtekening"));
    overig->addRow(QStringLiteral("Handtekening:"), BHandtekening);
    BIntWerkBudget = new QPushButton(QStringLiteral("Defineer budget"), GBOverig);
    BIntWerkBudget->setObjectName(QStringLiteral("BIntWerkBudget"));
    overig->addRow(QStringLiteral("Interne werkzaamheden:"), BIntWerkBudget);
    BVerlofBudget = new QPushButton(QStringLiteral("Definieer budget"), GBOverig);
    BVerlofBudget->setObjectName(QStringLiteral("BVerlofBudget"));
    overig->addRow(QStringLiteral("Verlofkaart:"), BVerlofBudget);
    // The callback is tested at the click and not captured here, because it is a static member
    // that can be set after this frame was built. MedwId is 0 until the first Start, and then
    // there is no employee to pass.
    connect(BIntWerkBudget, &QPushButton::clicked, this, [this] {
        if (IntWerkBudget && MedwId) IntWerkBudget(MedwId);
    });
    connect(BVerlofBudget, &QPushButton::clicked, this, [this] {
        if (VerlofBudget && MedwId) VerlofBudget(MedwId);
    });

    auto* body = new QWidget(this);
    auto* column = new QVBoxLayout(body);
    column->addWidget(GBContract);
    column->addWidget(GBOpleiding);
    column->addWidget(GBTeam);
    column->addWidget(GBOverig);
    column->addStretch();
    // The groups scroll, while the caption with the employee's name stays outside the scroll area
    // and in view. With a resizable widget the body follows the width of the frame.
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setWidget(body);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LCaption);
    layout->addWidget(scroll, 1);
    connect(BHandtekening, &QPushButton::clicked, this, [this] { DigitaleHandtekening(); });
    connect(BContractUren, &QPushButton::clicked, this, [this] { WijzigContractUren(); });
    hide();
}

// Must run before Start, which needs the connections set here. IntWerkBudget and VerlofBudget must
// be set before this call as well, because the visibility of their rows is decided here and not
// looked at again in Start.
void TFrMedwFunctie::Init(bool ReadOnly, std::function<void(int)> Refresh) {
    RO = ReadOnly;
    MedwRefresh = std::move(Refresh);
    if (FData) {
        for (db::Query* q : {QMedw, QSign, QTeams, QFuncties, QBuddy}) q->SetConnection(&FData->DBConnection);
    }
    // Disabling a group box disables everything in it, so read-only also blocks the X buttons, the
    // flags, the signature and the budget buttons without handling them one by one.
    for (QGroupBox* g : {GBContract, GBOpleiding, GBTeam, GBOverig}) g->setEnabled(!RO);
    BContractUren->setVisible(!RO);
    // Hiding the form row takes the label along with the button; hiding the button alone would
    // leave its label behind.
    if (auto* overig = qobject_cast<QFormLayout*>(GBOverig->layout())) {
        overig->setRowVisible(BIntWerkBudget, bool(IntWerkBudget));
        overig->setRowVisible(BVerlofBudget, bool(VerlofBudget));
    }
    hide();
}

// Looks at the check box and not at the field, so the row reacts before anything is saved. Hiding
// the date does not clear it: EindDatumContract keeps its value and is there again when the box is
// unchecked.
void TFrMedwFunctie::UpdateEindDatum() { PEindDatum->setVisible(!Flags[0]->isChecked()); }

// Both labels come from one lookup for the current date, so they cannot contradict each other. It
// uses MedwId and not QMedw, so Start must have set the employee first.
void TFrMedwFunctie::ShowContractUren() {
    const int minutes = TFMedw_Contract::MedwContractUren(MedwId, QDate::currentDate());
    LContractUren->setText(medwcontract::HoursText(minutes));
    LFTE->setText(medwcontract::FteText(minutes));
}

// The button is hidden when read-only, but the method is public, so it checks for itself. The
// labels are recalculated however the dialog ended, as its result is not looked at.
void TFrMedwFunctie::WijzigContractUren() {
    if (RO) return;
    Medw_Contract().Edit(MedwId);
    ShowContractUren();
}

// Loads the record, then the lookup lists and the signature row, and shows the frame when all of
// that succeeded. An exception on the way is logged and gives false, as a missing employee does.
// Without FObj_Regio the region filter becomes "false", so the team list is empty rather than
// unrestricted.
bool TFrMedwFunctie::Start(int Id) {
    MedwId = Id;
    try {
        // concat_ws skips a NULL part but keeps an empty one, which leaves two spaces. With 'A',
        // '' and 'B' it gives 'A  B', and replace turns that into 'A B'.
        FData->SetSQL(*QMedw,
                      QStringLiteral("Select *, replace(concat_ws(' ', Roepnaam, NaamTV, Naam), '  ', ' ') as longname "
                                     "from medewerkers where Ident=:Id"),
                      {{QStringLiteral("Id"), Id}});
        if (QMedw->IsEmpty()) {
            QMedw->Close();
            return false;
        }
        // The page says whose it is: the list it came from is no longer in sight.
        LCaption->setText(QStringLiteral(" Functie-gegevens van ") + QMedw->FieldByName(QStringLiteral("longname")).AsString() +
                          (RO ? QStringLiteral(" (Alleen lezen)") : QString()));
        // Active teams of the regions the user may see; the employee's functions; buddies.
        FData->SetSQL(*QTeams, QStringLiteral("select tm.Ident, tm.Naam from teams tm where tm.Active<>0 and ") +
                                   (FObj_Regio ? FObj_Regio->GetSQL(QStringLiteral("tm.Regio_Id")) : QStringLiteral("false")) +
                                   QStringLiteral(" order by tm.Naam"));
        // Ident breaks ties between functions with the same Nr, so the list has the same order
        // each time.
        FData->SetSQL(*QFuncties, QStringLiteral("select Ident, IntFunctie from enum_functies order by Nr, Ident"));
        // Both buddy lookups read Ident and LongName from this query, so the helper has to supply
        // those two columns.
        TFCvsComProc::GetUsersInRegios(*QBuddy);
        // Kept in a variable because the same select runs again after the insert.
        const QString sql = QStringLiteral("Select * from medewerkersign where Medw_Id=:Id");
        FData->SetSQL(*QSign, sql, {{QStringLiteral("Id"), Id}});
        if (QSign->IsEmpty()) {
            // One row per employee; a row another workstation made meanwhile counts as there.
            FData->WriteQuery(QStringLiteral("insert into medewerkersign (Medw_Id) values (:Id) on duplicate key update Medw_Id=Medw_Id"),
                              {{QStringLiteral("Id"), Id}});
            // The insert went past QSign, so the row is read again. This also brings in its Ident,
            // the key QSign needs to save a signature.
            FData->SetSQL(*QSign, sql, {{QStringLiteral("Id"), Id}});
        }
        // Done when read-only too; Stop then cancels instead of saving. Stop and the X buttons do
        // nothing with a record that is not in edit mode, so without this line the flags would not
        // be stored.
        QMedw->Edit();
        // Any value other than 0 counts as checked, but Stop writes back exactly 1 or 0: a stored
        // -1 becomes 1 after a visit to this tab.
        for (size_t i = 0; i < Flags.size(); ++i)
            Flags[i]->setChecked(QMedw->FieldByName(QLatin1String(FlagColumns()[i])).AsInteger() != 0);
        // Called explicitly because toggled is sent only when a box changes, and the loaded value
        // may equal what the box already showed.
        UpdateEindDatum();
        ShowContractUren();
    } catch (const std::exception& e) {
        FrMedwLog(QStringLiteral("TFrMedwFunctie.Start"), e);
        return false;
    }
    show();
    return true;
}

// The order matters: the flags go into the record before it is saved, the record is saved before
// the query closes, and the refresh comes last. It can also be called after a Start that found no
// employee, because a closed query skips the saving part.
void TFrMedwFunctie::Stop() {
    hide();
    if (QMedw->Active() && QMedw->InEditMode()) {
        // When read-only the flags are left out and the edit that Start opened is cancelled, so
        // looking at the page changes nothing in the employee record.
        if (!RO)
            for (size_t i = 0; i < Flags.size(); ++i)
                QMedw->FieldByName(QLatin1String(FlagColumns()[i])).SetAsInteger(Flags[i]->isChecked() ? 1 : 0);
        if (RO)
            QMedw->Cancel();
        else
            editdlg::Save(*QMedw);
    }
    QMedw->Close();
    QTeams->Close();
    QSign->Close();
    // Runs after the save, so a list that reloads the employee reads the new values. It runs in
    // read-only mode too, and also when nothing was changed.
    if (MedwRefresh) MedwRefresh(MedwId);
}

// Needs the row that Start loaded or made in QSign, so it belongs between Start and Stop. A
// failure is logged and does not escape into the event loop.
void TFrMedwFunctie::DigitaleHandtekening() {
    try {
        EditMedwHandtekening().Edit(*QSign);
    } catch (const std::exception& e) {
        FrMedwLog(QStringLiteral("TFrMedwFunctie.DigitaleHandtekening"), e);
    }
}

TFrMedw::TFrMedw(QWidget* parent) : ui::Frame(parent) {
    setObjectName(QStringLiteral("FrMedw1"));
    pcMedw = new ui::TabPager(this);
    pcMedw->setObjectName(QStringLiteral("pcMedw"));
    // The frames are created without a parent and handed over here, after which the tab owns them.
    // Changing the parent also hides a frame; its Start shows it again.
    auto page = [&](const char* name, QWidget* frame, const QString& caption) {
        auto* tab = new QWidget(pcMedw);
        tab->setObjectName(QLatin1String(name));
        frame->setParent(tab);
        auto* l = new QVBoxLayout(tab);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(frame);
        pcMedw->AddPage(tab, caption);
        return tab;
    };
    FrMedw_Gegevens1 = new TFrMedwGegevens;
    FrMedw_Functie1 = new TFrMedwFunctie;
    FrMedw_Personalia1 = new TFrMedw_Personalia;
    TabGegevens = page("TabGegevens", FrMedw_Gegevens1, QStringLiteral("Gegevens"));
    TabFunctie = page("TabFunctie", FrMedw_Functie1, QStringLiteral("Functie"));
    TabPersonalia = page("TabPersonalia", FrMedw_Personalia1, QStringLiteral("Personalia"));
    FrMedw_Auto1 = new TFrMedw_Auto;
    TabAuto = page("TabAuto", FrMedw_Auto1, QStringLiteral("Autoverzekering"));
    BHelp = new QPushButton(QStringLiteral("Help informatie"), this);
    BHelp->setObjectName(QStringLiteral("BHelp"));
    connect(BHelp, &QPushButton::clicked, this, [] {
        if (FHelp) FHelp->ShowHelp(QStringLiteral("Zelt:_Basis/Medewerkers/Personalia"));
    });
    auto* helpRow = new QHBoxLayout;
    helpRow->addStretch();
    helpRow->addWidget(BHelp);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(helpRow);
    layout->addWidget(pcMedw);
    // Connected after the pages were added, so building the pager starts no frame. From then on a
    // change of tab stops, and thereby saves, the page that is left and starts the one that is
    // entered, unless Start is doing the switch itself.
    connect(pcMedw, &ui::TabPager::pageLeft, this, [this](QWidget* p) {
        if (!Starting) StopTab(p);
    });
    connect(pcMedw, &ui::TabPager::pageEntered, this, [this](QWidget* p) {
        if (!Starting) StartTab(p);
    });
}

// The callback is needed twice: the first call gets a copy and the last one takes the original.
// Swapping these two lines would hand the function frame an empty callback.
void TFrMedw::Init(bool ReadOnly, std::function<void(int)> MedwRefresh) {
    FrMedw_Gegevens1->Init(ReadOnly);
    FrMedw_Functie1->Init(ReadOnly, MedwRefresh);
    FrMedw_Personalia1->Init(ReadOnly, std::move(MedwRefresh));
    FrMedw_Auto1->Init(ReadOnly);
}

// Always opens on the first tab. Starting silences the pager signals, so the first tab is started
// once, by the direct call, whether or not the page had to change. It also means that a tab still
// running for the previous employee is not stopped here: with employee 12 open on TabFunctie, call
// Stop before Start(15), or the edits for 12 are not saved.
void TFrMedw::Start(int Id) {
    Starting = true;
    // Set before StartTab, which passes it to the frame.
    MedwId = Id;
    pcMedw->SetCurrentPage(TabGegevens);
    StartTab(pcMedw->CurrentPage());
    Starting = false;
}

// One tab runs at a time, so stopping the current one saves whatever is still open. The pager
// stays on that page.
void TFrMedw::Stop() { StopTab(pcMedw->CurrentPage()); }

// Starting is false here, so this is an ordinary change of tab: the current page is saved and
// Personalia starts with MedwId. It therefore belongs after Start.
void TFrMedw::SetPersonalia() { pcMedw->SetCurrentPage(TabPersonalia); }

// These four go straight to the personalia frame whichever tab is selected. They neither switch
// tabs nor change MedwId, so showing a new employee takes a separate Start with its number.
int TFrMedw::Insert() { return FrMedw_Personalia1->Insert(); }
bool TFrMedw::Archief(db::Dataset& Q) { return FrMedw_Personalia1->Archief(Q); }
bool TFrMedw::Terug(db::Dataset& Q) { return FrMedw_Personalia1->Terug(Q); }
bool TFrMedw::Delete(db::Dataset& Q) { return FrMedw_Personalia1->Delete(Q); }

// The result of Start is not used for the first two frames: when they find no employee they stay
// hidden and the tab is empty. A page that matches none of the four starts nothing.
void TFrMedw::StartTab(QWidget* page) {
    if (page == TabGegevens) FrMedw_Gegevens1->Start(MedwId);
    if (page == TabFunctie) FrMedw_Functie1->Start(MedwId);
    if (page == TabPersonalia) FrMedw_Personalia1->Start(MedwId);
    if (page == TabAuto) FrMedw_Auto1->Start(MedwId);
}

// Mirror of StartTab. A tab added there needs its line here as well, or its frame is never stopped
// and its edits are not saved.
void TFrMedw::StopTab(QWidget* page) {
    if (page == TabGegevens) FrMedw_Gegevens1->Stop();
    if (page == TabFunctie) FrMedw_Functie1->Stop();
    if (page == TabPersonalia) FrMedw_Personalia1->Stop();
    if (page == TabAuto) FrMedw_Auto1->Stop();
}
