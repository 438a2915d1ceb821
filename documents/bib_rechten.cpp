// Library rights: the level picker, the section-rights frame and window, the per-employee frame
// and the settings window with both.
#include "documents/bib_rechten.h"

#include "core/data/data_module.h"
#include "core/ui/edit_common.h"
#include "core/ui/edit_text.h"
#include "core/ui/fr_search.h"
#include "core/ui/help.h"
#include "core/data/mess.h"
#include "core/ui/select_medw.h"
#include "core/procs/select_regio.h"
#include "core/data/user.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/ui/db_grid.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSet>
#include <QTabWidget>
#include <QVBoxLayout>

#include <functional>

// Shows and changes who may do what in the sections of a library, kept in bib_recht by section and
// employee with a level from 0 to 3. One frame goes from library to section to the employees with
// rights there, the other from an employee and a library to the sections. A row change in a
// leading list reloads the lists below it unless DBInit is set, so code that reopens queries sets
// DBInit and then loads once itself. Both frames ask for a level through one shared picker, write
// inside a transaction and reload from the database. The windows run Init once per frame and put
// Start and Stop around the modal loop.
TFSetBibRecht* FSetBibRecht = nullptr;
TFEditBibRecht* FEditBibRecht = nullptr;
TFBibInstel* FBibInstel = nullptr;

namespace {

const QString kBibRechtenHelpTopic = QStringLiteral("Algemene_functies/Bibliotheekrechten_instellen");

// The index is the stored level, so the order may not change: level 2 is "Lezen, Opslaan".
// ListTextSql repeats the texts of levels 1 to 3 in SQL and has to be kept equal to these.
const char* const kPicker[] = {"Geen", "Lezen", "Lezen, Opslaan", "Lezen, Opslaan, Beheer"};

// Builds an SQL expression, not a name; alias is the table alias that holds the employee. An empty
// middle part leaves two spaces, which the replace folds into one: 'Jan', '' and 'Bakker' give
// 'Jan  Bakker' and then 'Jan Bakker'. The coalesce calls turn null parts into empty text first.
QString BibRechtenLongName(const QString& alias) {
    return QStringLiteral("trim(replace(concat_ws(' ', coalesce(%1.Roepnaam, ''), coalesce(%1.NaamTV, ''), "
                          "coalesce(%1.Naam, '')), '  ', ' '))")
        .arg(alias);
}

void BibRechtenLogError(const char* where, const std::exception& e) {
    // Without FData there is no log to write to, so the message is dropped.
    if (FData) FData->SysLog(1, QStringLiteral("<%1>: ").arg(QLatin1String(where)) + QString::fromUtf8(e.what()));
}

// Returns a condition that starts with " and", so it can only be appended to a statement that
// already has a where clause.
QString RegioFilter(const QString& field) {
    // Without the region object the condition matches nothing: lists come up empty instead of
    // showing employees of all regions.
    if (!FObj_Regio) return QStringLiteral(" and false");
    FObj_Regio->Init();
    return FObj_Regio->RegioFilter(field);
}

// Runs the writes as one transaction: all of them or none. True when committed.
bool BibRechtenInTransaction(const char* where, const std::function<bool()>& writes) {
    if (!FData) return false;
    // The count is taken before the first write and compared before the commit. If it goes from 4
    // to 5 along the way, nothing is committed, even when the callback itself returned true.
    const int fails = FData->FailCount();
    try {
        db::Transaction t(FData->DBConnection);
        if (writes() && FData->FailCount() == fails) {
            t.Commit();
            return true;
        }
    } catch (const std::exception& e) {
        BibRechtenLogError(where, e);
    }
    // Reached when a write failed or threw. The transaction object has then gone out of scope
    // without Commit.
    return false;
}

// Creates the picker on first use and hands out the same one from then on. The parent argument is
// ignored, so the picker outlives the frame that asked for it.
TFSetBibRecht* LevelPicker(QWidget*) {
    // Single instances of the run, owned by no window.
    if (!FSetBibRecht) FSetBibRecht = new TFSetBibRecht;
    return FSetBibRecht;
}

void BibRechtenHookMenu(ui::DBGrid* grid, QMenu* menu) {
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // The position arrives in viewport coordinates, so it is mapped through the viewport; mapping
    // through the grid itself would shift the menu by the header. With the grid as context object
    // the connection ends when the grid is destroyed.
    QObject::connect(grid, &QWidget::customContextMenuRequested, grid,
                     [grid, menu](const QPoint& pos) { menu->popup(grid->viewport()->mapToGlobal(pos)); });
}

// Turns selected column values into ids, in the order of the selection. Values that are not a
// positive number and repeats are dropped: 7, 0, 7, 12 becomes 7, 12.
QList<int> ToInts(const QVariantList& values) {
    QList<int> out;
    for (const QVariant& v : values)
        if (v.toInt() > 0 && !out.contains(v.toInt())) out.append(v.toInt());
    return out;
}

// Creates both buttons as children of the form and returns them through the pointers. The row
// itself has no parent yet; the caller must add it to a layout, which then takes ownership.
QHBoxLayout* BibRechtenHostButtons(ui::Form* form, QPushButton** help, QPushButton** close) {
    *help = new QPushButton(QStringLiteral("Help"), form);
    (*help)->setObjectName(QStringLiteral("BHelp"));
    (*help)->setToolTip(QStringLiteral("Help informatie"));
    QObject::connect(*help, &QPushButton::clicked, form, [] {
        if (FHelp) FHelp->ShowHelp(kBibRechtenHelpTopic);
    });
    *close = new QPushButton(QStringLiteral("Sluiten"), form);
    (*close)->setObjectName(QStringLiteral("BSluiten"));
    // Rights are written as soon as they are changed, so closing has nothing left to save and the
    // cancel result discards nothing.
    QObject::connect(*close, &QPushButton::clicked, form, [form] { form->SetModalResult(ui::mrCancel); });
    auto* row = new QHBoxLayout;
    row->addWidget(*help);
    row->addStretch();
    row->addWidget(*close);
    return row;
}

}  // namespace

namespace bibrecht {

// A level outside 0 to 3 gives an empty string instead of reading past the array.
QString PickerText(int recht) { return recht >= 0 && recht <= 3 ? QString::fromUtf8(kPicker[recht]) : QString(); }

// Lists show level 0 as "--", where the picker spells out "Geen".
QString ListText(int recht) { return recht == 0 ? QStringLiteral("--") : PickerText(recht); }

// Gives the same texts as ListText, but computed by the database. A null level matches no branch
// and yields null, so a section without a rights row stays distinct from one with level 0, which
// gives '--'.
QString ListTextSql(const QString& column) {
    return QStringLiteral("case %1 when 0 then '--' when 1 then 'Lezen' when 2 then 'Lezen, Opslaan' "
                          "when 3 then 'Lezen, Opslaan, Beheer' end")
        .arg(column);
}

}  // namespace bibrecht

// --- TFSetBibRecht -------------------------------------------------------------------------------

TFSetBibRecht::TFSetBibRecht(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFSetBibRecht"));
    setWindowTitle(QStringLiteral("Recht toekennen"));
    CBRecht = new QComboBox(this);
    CBRecht->setObjectName(QStringLiteral("CBRecht"));
    // Items are added in level order, so the combo box index is the level itself. GetRecht relies
    // on that in both directions.
    for (int i = 0; i <= 3; ++i) CBRecht->addItem(bibrecht::PickerText(i));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Toe te kennen recht:"), CBRecht);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    // ButtonRow fills BOK and BNOK, so it has to run before the two calls below that use them.
    layout->addLayout(editdlg::ButtonRow(this, &BOK, &BNOK));
    SetAcceptButton(BOK);
    SetCancelButton(BNOK);
}

// Recht is both the preselected level and the result. It is changed only when the user accepts, so
// on false the caller still holds its old value.
bool TFSetBibRecht::GetRecht(int& Recht) {
    // A level outside the list is shown as the first item, so 5 or -1 opens the picker on "Geen".
    CBRecht->setCurrentIndex(Recht >= 0 && Recht <= 3 ? Recht : 0);
    ShowModal();
    if (!Accept || CBRecht->currentIndex() < 0) return false;
    Recht = CBRecht->currentIndex();
    return true;
}

// --- TFrBibRechtSectie ---------------------------------------------------------------------------

TFrBibRechtSectie::TFrBibRechtSectie(QWidget* parent) : ui::Frame(parent) {
    setObjectName(QStringLiteral("TFrBibRechtSectie"));
    QBib = new db::Query(this);
    QSectie = new db::Query(this);
    // Sections are edited directly through this query, so it needs the table and key to write back
    // to. The rights query below joins several tables and is read-only; its changes go through
    // separate statements.
    QSectie->SetUpdateTable(QStringLiteral("bib_sectie"));
    QSectie->SetKeyFields(QStringLiteral("Ident"));
    QRechten = new db::Query(this);
    QRechten->SetReadOnly(true);
    DSBib.SetDataSet(QBib);
    DSSectie.SetDataSet(QSectie);
    DSRechten.SetDataSet(QRechten);

    GridBib = new ui::DBGrid(this);
    GridBib->setObjectName(QStringLiteral("GridBib"));
    GridBib->SetDataSource(&DSBib);
    GridBib->AddColumn(QStringLiteral("BibNaam"), QStringLiteral("Bibliotheeknaam"), 180);
    GridSectie = new ui::DBGrid(this);
    GridSectie->setObjectName(QStringLiteral("GridSectie"));
    GridSectie->SetDataSource(&DSSectie);
    GridSectie->AddColumn(QStringLiteral("SectieNaam"), QStringLiteral("Sectie"), 200);
    GridRechten = new ui::DBGrid(this);
    GridRechten->setObjectName(QStringLiteral("GridRechten"));
    GridRechten->SetDataSource(&DSRechten);
    GridRechten->AddColumn(QStringLiteral("RechtText"), QStringLiteral("Rechten"), 150);
    GridRechten->AddColumn(QStringLiteral("Medewerker"), QStringLiteral("Medewerker"), 180);
    GridRechten->AddColumn(QStringLiteral("Team"), QStringLiteral("Team"), 120);
    GridRechten->AddColumn(QStringLiteral("Rol"), QStringLiteral("Rol"), 120);
    GridRechten->SetMultiSelect(true);
    FrSearch1 = new TFrSearch(this);
    FrSearch1->AttachGrid(GridRechten);

    PopupSectie = new QMenu(this);
    ActSectieInsert = PopupSectie->addAction(QStringLiteral("Sectie toevoegen"), this, &TFrBibRechtSectie::SectieInsertClick);
    ActSectieEdit = PopupSectie->addAction(QStringLiteral("Sectie wijzigen"), this, &TFrBibRechtSectie::SectieEditClick);
    ActSectieDelete = PopupSectie->addAction(QStringLiteral("Sectie verwijderen"), this, [this] { SectieDeleteClick(); });
    PopupSectie->addSeparator();
    ActKopieren = PopupSectie->addAction(QStringLiteral("Rechten kopiëren"), this, &TFrBibRechtSectie::RechtenKopierenClick);
    ActPlakken = PopupSectie->addAction(QStringLiteral("Rechten plakken"), this, &TFrBibRechtSectie::RechtenPlakkenClick);
    ActVervangen =
        PopupSectie->addAction(QStringLiteral("Rechten vervangen"), this, &TFrBibRechtSectie::RechtenVervangenClick);
    // The actions are enabled just before the menu opens, because the current section and the
    // copied section may have changed since the last time.
    connect(PopupSectie, &QMenu::aboutToShow, this, &TFrBibRechtSectie::UpdateSectieMenu);
    BibRechtenHookMenu(GridSectie, PopupSectie);
    connect(GridSectie, &ui::DBGrid::rowDoubleClicked, this, [this](int) { SectieEditClick(); });

    PopupRechten = new QMenu(this);
    PopupRechten->addAction(QStringLiteral("Medewerkers-rechten toevoegen"), this, &TFrBibRechtSectie::AddMedwsClick);
    PopupRechten->addAction(QStringLiteral("Medewerkers-rechten van een team toevoegen"), this,
                            &TFrBibRechtSectie::AddTeamClick);
    PopupRechten->addAction(QStringLiteral("Medewerkers-rechten van een rol toevoegen"), this,
                            &TFrBibRechtSectie::AddRolClick);
    PopupRechten->addAction(QStringLiteral("Medewerkers-rechten van alle medewerkers toevoegen"), this,
                            &TFrBibRechtSectie::AddAllClick);
    PopupRechten->addSeparator();
    PopupRechten->addAction(QStringLiteral("Medewerkers-rechten wijzigen"), this, &TFrBibRechtSectie::WijzigenClick);
    PopupRechten->addSeparator();
    PopupRechten->addAction(QStringLiteral("Medewerkers-rechten verwijderen"), this,
                            &TFrBibRechtSectie::VerwijderenClick);
    PopupRechten->addAction(QStringLiteral("Medewerkers-rechten van een team verwijderen"), this,
                            &TFrBibRechtSectie::DelTeamClick);
    PopupRechten->addAction(QStringLiteral("Medewerkers-rechten van een rol verwijderen"), this,
                            &TFrBibRechtSectie::DelRolClick);
    PopupRechten->addAction(QStringLiteral("Medewerkers-rechten  van alle medewerkers verwijderen"), this,
                            &TFrBibRechtSectie::DelAllClick);
    BibRechtenHookMenu(GridRechten, PopupRechten);
    connect(GridRechten, &ui::DBGrid::rowDoubleClicked, this, [this](int) { WijzigenClick(); });

    // Loading sections also loads the rights, so a move in the library list refreshes both lower
    // lists. While DBInit is set, the row changes caused by reopening a query are ignored here and
    // in the next handler.
    connect(QBib, &db::Dataset::rowChanged, this, [this](int) {
        if (!DBInit) LoadSecties();
    });
    connect(QSectie, &db::Dataset::rowChanged, this, [this](int) {
        if (!DBInit) LoadRechten();
    });

    auto* left = new QVBoxLayout;
    left->addWidget(GridBib, 1);
    left->addWidget(GridSectie, 2);
    auto* right = new QVBoxLayout;
    right->addWidget(FrSearch1);
    right->addWidget(GridRechten, 1);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(left, 2);
    layout->addLayout(right, 3);
}

void TFrBibRechtSectie::OnInit() {
    // Stays set until Start has filled the lists, so no handler loads data before then.
    DBInit = true;
    if (FData)
        for (db::Query* q : {QBib, QSectie, QRechten}) q->SetConnection(&FData->DBConnection);
}

// BibId 0 shows the library list and lets the user pick; any other value puts the query on that
// library and hides the list. LoadSecties reads the library from the query row, so Locate must
// come first.
void TFrBibRechtSectie::Start(int BibId_) {
    ui::Frame::Start();
    if (!FData) return;
    DBInit = true;
    BibId = BibId_;
    // A copied section does not survive a restart of the frame; paste and replace stay disabled
    // until something is copied again.
    CopySectieId = 0;
    CopySectieNaam.clear();
    FData->SetSQL(*QBib, QStringLiteral("Select Ident, BibNaam from bib order by BibNaam"));
    if (BibId != 0) QBib->Locate(QStringLiteral("Ident"), BibId);
    GridBib->setVisible(BibId == 0);
    LoadSecties();
    DBInit = false;
}

void TFrBibRechtSectie::Stop() {
    // Level-0 rows only say "no access"; they go when the window closes.
    const int bib = QBib->Active() && !QBib->IsEmpty() ? QBib->FieldByName(QStringLiteral("Ident")).AsInteger() : BibId;
    if (FData && bib > 0)
        FData->WriteQuery(QStringLiteral("Delete br from bib_recht br join bib_sectie s on s.Ident = br.Sectie_Id "
                                         "where s.Bib_Id = :Bib and br.Recht = 0"),
                          {{QStringLiteral("Bib"), bib}});
    // Set before the queries close, so that row changes during closing do not start new loads.
    DBInit = true;
    FrSearch1->Stop();
    QRechten->Close();
    QSectie->Close();
    QBib->Close();
    ui::Frame::Stop();
}

void TFrBibRechtSectie::DelMedw(int MedwId) { TFEditBibRecht::DelMedw(MedwId); }

void TFrBibRechtSectie::LoadSecties() {
    if (!FData) return;
    // The old value is put back instead of false, because Start calls this while DBInit must stay
    // set, and the row handler calls it while it is clear.
    const bool was = DBInit;
    DBInit = true;
    // Without a current library the id is 0, so the section list is normally empty and LoadRechten
    // then runs with section 0.
    const int bib = QBib->Active() && !QBib->IsEmpty() ? QBib->FieldByName(QStringLiteral("Ident")).AsInteger() : 0;
    FData->SetSQL(*QSectie, QStringLiteral("Select * from bib_sectie where Bib_Id = :Bib order by SectieNaam"),
                  {{QStringLiteral("Bib"), bib}});
    DBInit = was;
    // Called directly because the row change from opening the section query was suppressed. The
    // rights are thus loaded once, also when the new list is empty.
    LoadRechten();
}

// Gives 0 when the list is closed or empty. Callers treat 0 or less as "no section" and stop
// before writing.
int TFrBibRechtSectie::CurrentSectie() const {
    return QSectie->Active() && !QSectie->IsEmpty() ? QSectie->FieldByName(QStringLiteral("Ident")).AsInteger() : 0;
}

void TFrBibRechtSectie::LoadRechten() {
    if (!FData) return;
    // The search is attached to the grid on this query, so it is stopped before the query is
    // reopened and restarted afterwards.
    FrSearch1->Stop();
    // Teams and roles are left joined, so a missing role does not drop an employee from the list.
    // The region condition has to sit between the where clause and the order by, which is why the
    // statement is put together in three pieces.
    FData->SetSQL(*QRechten,
                  QStringLiteral("Select m.Ident as MIdent, %1 as Medewerker, t.Naam as Team, r.Naam as Rol, "
                                 "br.Sectie_Id, br.Medw_Id, br.Recht, br.Ident, %2 as RechtText "
                                 "from bib_recht br join medewerkers m on m.Ident = br.Medw_Id "
                                 "left join teams t on t.Ident = m.Team_Id left join rol r on r.Ident = m.Rol_Id "
                                 "where br.Sectie_Id = :Sectie")
                          .arg(BibRechtenLongName(QStringLiteral("m")), bibrecht::ListTextSql(QStringLiteral("br.Recht"))) +
                      RegioFilter(QStringLiteral("t.Regio_Id")) +
                      QStringLiteral(" order by t.Naam, m.Naam, m.Ident"),
                  {{QStringLiteral("Sectie"), CurrentSectie()}});
    FrSearch1->ReStart(QStringLiteral("Ident"));
}

void TFrBibRechtSectie::UpdateSectieMenu() {
    ActKopieren->setEnabled(QSectie->Active() && !QSectie->IsEmpty());
    ActPlakken->setEnabled(CopySectieId > 0);
    ActVervangen->setEnabled(CopySectieId > 0);
}

void TFrBibRechtSectie::SectieInsertClick() {
    if (!FData || !QSectie->Active()) return;
    const int bib = QBib->Active() && !QBib->IsEmpty() ? QBib->FieldByName(QStringLiteral("Ident")).AsInteger() : 0;
    if (bib <= 0) return;
    if (!FEditText) FEditText = new TFEditText;
    // Inserting, editing, posting and refreshing all move the row. DBInit holds back the reloads
    // until the section is complete, and LoadRechten then runs once at the end.
    DBInit = true;
    try {
        if (FEditText->Insert(*QSectie, QStringLiteral("SectieNaam"), QStringLiteral("Sectie"))) {
            // The text dialog only deals with the name. The library id is added in a second edit,
            // and without it the refresh below, which selects on Bib_Id, would not find the new
            // section.
            QSectie->Edit();
            QSectie->FieldByName(QStringLiteral("Bib_Id")).SetAsInteger(bib);
            QSectie->FieldByName(QStringLiteral("Active")).SetAsInteger(1);
            QSectie->Post();
            // Read before the refresh, because reopening the list may leave it on another row. The
            // id is used for the rights row and then to return to the new section, wherever its
            // name sorts.
            const int sectie = CurrentSectie();
            // The creator manages the new section.
            if (sectie > 0 && FUser)
                FData->WriteQuery(QStringLiteral("Insert into bib_recht (Sectie_Id, Medw_Id, Recht) values (:S, :M, 3) "
                                                 "on duplicate key update Recht = 3"),
                                  {{QStringLiteral("S"), sectie}, {QStringLiteral("M"), FUser->Ident()}});
            TFData::ReFresh(*QSectie);
            QSectie->Locate(QStringLiteral("Ident"), sectie);
        }
    } catch (const std::exception& e) {
        BibRechtenLogError("TFrBibRechtSectie.SectieInsertClick", e);
    }
    // Placed after the catch so that row changes are handled again after an exception too.
    DBInit = false;
    LoadRechten();
}

void TFrBibRechtSectie::SectieEditClick() {
    if (!QSectie->Active() || QSectie->IsEmpty()) return;
    if (!FEditText) FEditText = new TFEditText;
    try {
        FEditText->Edit(*QSectie, QStringLiteral("SectieNaam"), QStringLiteral("Sectie"));
    } catch (const std::exception& e) {
        BibRechtenLogError("TFrBibRechtSectie.SectieEditClick", e);
    }
}

// Refuses while bib_cat still has rows for the section, then asks, then deletes. Returns true only
// when the deletion was committed; a refused question or a failed count gives false.
bool TFrBibRechtSectie::SectieDeleteClick() {
    const int sectie = CurrentSectie();
    if (!FData || sectie <= 0) return false;
    const QString naam = QSectie->FieldByName(QStringLiteral("SectieNaam")).AsString();
    if (!FData->SetSQL(*FData->Query, QStringLiteral("Select count(*) n from bib_cat where Sectie_Id = :S"),
                       {{QStringLiteral("S"), sectie}}))
        return false;
    const int subjects = FData->Query->FieldByName(QStringLiteral("n")).AsInteger();
    FData->Query->Close();
    if (subjects > 0) {
        FMess->Message(naam + QStringLiteral(" bevat nog onderwerpen of documenten. De sectie moet leeg zijn om te "
                                             "kunnen verwijderen!"),
                       1);
        return false;
    }
    // Any answer other than 6 keeps the section; the same test guards the other confirmations in
    // this frame.
    if (FMess->Message(naam + QStringLiteral(" verwijderen?"), 3, 1) != 6) return false;
    const db::Params p{{QStringLiteral("S"), sectie}};
    // The rights go before the section they belong to, and both in one transaction, so a failure
    // cannot leave a section stripped of its rights.
    const bool done = BibRechtenInTransaction("TFrBibRechtSectie.SectieDeleteClick", [&] {
        return FData->WriteQuery(QStringLiteral("Delete from bib_recht where Sectie_Id = :S"), p) &&
               FData->WriteQuery(QStringLiteral("Delete from bib_sectie where Ident = :S"), p);
    });
    DBInit = true;
    TFData::ReFresh(*QSectie);
    DBInit = false;
    LoadRechten();
    return done;
}

// Remembers the section's id and name, not its rights. The rows are read when pasting or
// replacing, so changes made to the source in between are carried along.
void TFrBibRechtSectie::RechtenKopierenClick() {
    if (CurrentSectie() <= 0) return;
    CopySectieId = CurrentSectie();
    CopySectieNaam = QSectie->FieldByName(QStringLiteral("SectieNaam")).AsString();
}

// Adds the copied rights to those already in the current section; employees that the source does
// not have keep their rows. Pasting a section onto itself stops without writing.
void TFrBibRechtSectie::RechtenPlakkenClick() {
    const int sectie = CurrentSectie();
    if (FMess->Message(QStringLiteral("De gekopiëerde rechten van sectie \"%1\" toevoegen?").arg(CopySectieNaam), 3,
                       1) != 6)
        return;
    if (CopySectieId <= 0 || sectie <= 0 || sectie == CopySectieId) return;
    // The copied section's rows, merged one by one: a level is raised, never lowered.
    QList<QPair<int, int>> rows;
    // The rows are gathered in a list first, so the shared query is closed before the writes
    // begin.
    if (FData->SetSQL(*FData->Query, QStringLiteral("Select Medw_Id, Recht from bib_recht where Sectie_Id = :Src"),
                      {{QStringLiteral("Src"), CopySectieId}})) {
        for (FData->Query->First(); !FData->Query->Eof(); FData->Query->Next())
            rows.append({FData->Query->FieldByName(QStringLiteral("Medw_Id")).AsInteger(),
                         FData->Query->FieldByName(QStringLiteral("Recht")).AsInteger()});
    }
    FData->Query->Close();
    BibRechtenInTransaction("TFrBibRechtSectie.RechtenPlakkenClick", [&] {
        for (const auto& [medw, recht] : rows)
            if (!FData->WriteQuery(QStringLiteral("Insert into bib_recht (Sectie_Id, Medw_Id, Recht) values (:S, :M, :R) "
                                                  "on duplicate key update Recht = greatest(Recht, :R2)"),
                                   {{QStringLiteral("S"), sectie},
                                    {QStringLiteral("M"), medw},
                                    {QStringLiteral("R"), recht},
                                    {QStringLiteral("R2"), recht}}))
                return false;
        return true;
    });
    LoadRechten();
}

void TFrBibRechtSectie::RechtenVervangenClick() {
    const int sectie = CurrentSectie();
    if (FMess->Message(
            QStringLiteral("De rechten van deze sectie vervangen door de gekopiëerde rechten van sectie \"%1\" ?")
                .arg(CopySectieNaam),
            3, 1) != 6)
        return;
    // The test for the same section matters here: the delete below would otherwise empty the
    // source before it is read.
    if (CopySectieId <= 0 || sectie <= 0 || sectie == CopySectieId) return;
    // Deleting first removes employees that the source does not have and clears the way for the
    // insert. If the insert fails, the delete is not committed either and the old rights remain.
    BibRechtenInTransaction("TFrBibRechtSectie.RechtenVervangenClick", [&] {
        return FData->WriteQuery(QStringLiteral("Delete from bib_recht where Sectie_Id = :S"),
                                 {{QStringLiteral("S"), sectie}}) &&
               FData->WriteQuery(QStringLiteral("Insert into bib_recht (Sectie_Id, Medw_Id, Recht) select :S, Medw_Id, "
                                                "Recht from bib_recht where Sectie_Id = :Src"),
                                 {{QStringLiteral("S"), sectie}, {QStringLiteral("Src"), CopySectieId}});
    });
    LoadRechten();
}

// Asks for a level, starting from that of the current rights row when preset is true and from 0
// otherwise. False means cancelled, and the callers then write nothing.
bool TFrBibRechtSectie::AskLevel(int& recht, bool preset) {
    recht = preset && QRechten->Active() && !QRechten->IsEmpty()
                ? QRechten->FieldByName(QStringLiteral("Recht")).AsInteger()
                : 0;
    return LevelPicker(this)->GetRecht(recht);
}

// Writes one level for a list of employees in the current section, all or none. The mode decides
// what happens to an employee who already has a row; one without a row gets the level in all three
// modes.
void TFrBibRechtSectie::Apply(const QList<int>& medws, int recht, Mode mode) {
    const int sectie = CurrentSectie();
    if (!FData || sectie <= 0 || medws.isEmpty()) return;
    QString sql = QStringLiteral("Insert into bib_recht (Sectie_Id, Medw_Id, Recht) values (:S, :M, :R) ");
    switch (mode) {
        // Setting the column to itself keeps the existing row as it is and avoids a duplicate key
        // error, which would stop the whole batch.
        case Mode::AddMissing: sql += QStringLiteral("on duplicate key update Recht = Recht"); break;
        // With level 2 chosen, an existing 1 becomes 2 and an existing 3 stays 3.
        case Mode::Raise: sql += QStringLiteral("on duplicate key update Recht = greatest(Recht, :R2)"); break;
        // The chosen level replaces the existing one, also when it is lower.
        case Mode::Set: sql += QStringLiteral("on duplicate key update Recht = :R2"); break;
    }
    BibRechtenInTransaction("TFrBibRechtSectie.Apply", [&] {
        for (int m : medws)
        {
            db::Params p{{QStringLiteral("S"), sectie}, {QStringLiteral("M"), m}, {QStringLiteral("R"), recht}};
            // The AddMissing statement has no :R2, so the second value is bound only for the two
            // modes that name it.
            if (mode != Mode::AddMissing) p.append({QStringLiteral("R2"), recht});
            if (!FData->WriteQuery(sql, p)) return false;
        }
        return true;
    });
    // The reload brings new rows, so the old selection is dropped first. This also happens when
    // the transaction failed, and the list then shows what is really stored.
    GridRechten->clearSelection();
    LoadRechten();
}

// Removes the rows of these employees from the current section only. An employee without a row
// there is no error, so a whole team can be passed in.
void TFrBibRechtSectie::DeleteMedws(const QList<int>& medws) {
    const int sectie = CurrentSectie();
    if (!FData || sectie <= 0 || medws.isEmpty()) return;
    BibRechtenInTransaction("TFrBibRechtSectie.DeleteMedws", [&] {
        for (int m : medws)
            if (!FData->WriteQuery(QStringLiteral("Delete from bib_recht where Sectie_Id = :S and Medw_Id = :M"),
                                   {{QStringLiteral("S"), sectie}, {QStringLiteral("M"), m}}))
                return false;
        return true;
    });
    GridRechten->clearSelection();
    LoadRechten();
}

// Several selected rows win; with one or none selected, the current row counts. An action on an
// unselected list therefore still applies to one employee.
QList<int> TFrBibRechtSectie::SelectedMedws() const {
    if (!QRechten->Active() || QRechten->IsEmpty()) return {};
    if (GridRechten->SelectedRows().size() > 1) return ToInts(GridRechten->SelectedValues(QStringLiteral("Medw_Id")));
    return {QRechten->FieldByName(QStringLiteral("Medw_Id")).AsInteger()};
}

// Lists the active employees that the region condition lets through. The inner join leaves out
// employees without a team.
QList<int> TFrBibRechtSectie::RegionMedws() const {
    QList<int> out;
    if (!FData) return out;
    db::Query& q = *FData->Query;
    if (!FData->SetSQL(q, QStringLiteral("Select m.Ident from medewerkers m join teams t on t.Ident = m.Team_Id "
                                         "where m.Active = 1") +
                              RegioFilter(QStringLiteral("t.Regio_Id"))))
        return out;
    for (q.First(); !q.Eof(); q.Next()) out.append(q.FieldByName(QStringLiteral("Ident")).AsInteger());
    q.Close();
    return out;
}

void TFrBibRechtSectie::AddMedwsClick() {
    if (CurrentSectie() <= 0 || !FSelectMedw) return;
    QList<int> medws;
    int recht = 0;
    // The selection is asked before the level, and cancelling either one ends the action with
    // nothing written.
    if (!FSelectMedw->SelectMedws(medws) || !AskLevel(recht, true)) return;
    // Employees who already have a row keep their level, whatever was chosen; changing it is done
    // with WijzigenClick.
    Apply(medws, recht, Mode::AddMissing);
}

void TFrBibRechtSectie::AddTeamClick() {
    if (CurrentSectie() <= 0 || !FSelectTeam) return;
    QList<int> medws;
    int recht = 0;
    // The team window delivers the employees, not the teams. Rights are stored per employee, so
    // someone who joins the team later gets nothing from this action.
    if (!FSelectTeam->SelectMedws(medws) || !AskLevel(recht, true)) return;
    Apply(medws, recht, Mode::AddMissing);
}

void TFrBibRechtSectie::AddRolClick() {
    if (CurrentSectie() <= 0 || !FSelectRol) return;
    QList<int> medws;
    int recht = 0;
    if (!FSelectRol->SelectMedws(medws) || !AskLevel(recht, true)) return;
    Apply(medws, recht, Mode::AddMissing);
}

void TFrBibRechtSectie::AddAllClick() {
    if (CurrentSectie() <= 0) return;
    int recht = 0;
    // No preset here: the level applies to the whole region, so the picker starts at "Geen" and
    // not at the level of whichever row is current.
    if (!AskLevel(recht, false)) return;
    // Unlike the other add actions this one raises lower levels. With level 1, employees at 0 go
    // to 1 and those at 2 or 3 keep what they have.
    Apply(RegionMedws(), recht, Mode::Raise);
}

void TFrBibRechtSectie::WijzigenClick() {
    const QList<int> medws = SelectedMedws();
    int recht = 0;
    if (medws.isEmpty() || !AskLevel(recht, true)) return;
    // The one action in this frame that can lower a level.
    Apply(medws, recht, Mode::Set);
}

void TFrBibRechtSectie::VerwijderenClick() {
    const QList<int> medws = SelectedMedws();
    if (medws.isEmpty()) return;
    if (FMess->Message(QStringLiteral("Geselecteerde Medewerkers rechten verwijderen?"), 3, 1) != 6) return;
    DeleteMedws(medws);
}

void TFrBibRechtSectie::DelTeamClick() {
    if (CurrentSectie() <= 0 || !FSelectTeam) return;
    QList<int> medws;
    if (!FSelectTeam->SelectMedws(medws)) return;
    if (FMess->Message(QStringLiteral("Alle medewerker rechten van de geselecteerde teams verwijderen?"), 3, 1) != 6)
        return;
    // The employees come from the selection window, so this can include people who are not in the
    // rights list at the moment.
    DeleteMedws(medws);
}

void TFrBibRechtSectie::DelRolClick() {
    if (CurrentSectie() <= 0 || !FSelectRol) return;
    QList<int> medws;
    if (!FSelectRol->SelectMedws(medws)) return;
    if (FMess->Message(QStringLiteral("Alle medewerker rechten van de geselecteerde rollen verwijderen?"), 3, 1) != 6)
        return;
    DeleteMedws(medws);
}

void TFrBibRechtSectie::DelAllClick() {
    if (CurrentSectie() <= 0) return;
    if (FMess->Message(QStringLiteral("Alle medewerkers rechten verwijderen?"), 3, 1) != 6) return;
    // Goes by the employees of RegionMedws, not by the rows on screen. Rights of employees it
    // leaves out, such as inactive ones, stay in place.
    DeleteMedws(RegionMedws());
}

// --- TFEditBibRecht ------------------------------------------------------------------------------

TFEditBibRecht::TFEditBibRecht(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFEditBibRecht"));
    setWindowTitle(QStringLiteral("Bibliotheek rechten"));
    resize(900, 520);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(BibRechtenHostButtons(this, &BHelp, &BSluiten));
    SetEnterNavigation(false);
}

void TFEditBibRecht::Edit(int BibId) {
    if (!FrSectie) {
        FrSectie = new TFrBibRechtSectie(this);
        // Position 0 puts the frame above the button row that the constructor added. The cast
        // holds because the constructor installs a QVBoxLayout.
        static_cast<QVBoxLayout*>(layout())->insertWidget(0, FrSectie, 1);
        // Runs once, when the frame is created; later calls reuse the frame and only start and
        // stop it.
        FrSectie->Init();
    }
    FrSectie->Start(BibId);
    ShowModal();
    // ShowModal returns when the window closes, so this is where the level-0 rows are cleared and
    // the queries closed.
    FrSectie->Stop();
}

// Tells whether the employee has a rights row in at least one section of the library. Without a
// connection or when the query fails the answer is false.
bool TFEditBibRecht::DocRecht(int BibId, int MedwId) {
    if (!FData) return false;
    db::Query& q = *FData->Query;
    if (!FData->SetSQL(q, QStringLiteral("Select count(*) n from bib_sectie s join bib_recht br on br.Sectie_Id = s.Ident "
                                         "where s.Bib_Id = :Bib and br.Medw_Id = :Medw"),
                       {{QStringLiteral("Bib"), BibId}, {QStringLiteral("Medw"), MedwId}}))
        return false;
    const bool any = q.FieldByName(QStringLiteral("n")).AsInteger() > 0;
    q.Close();
    return any;
}

// Removes the employee's rights in all sections of all libraries, not just the one on screen, and
// asks nothing.
void TFEditBibRecht::DelMedw(int MedwId) {
    if (FData)
        FData->WriteQuery(QStringLiteral("Delete from bib_recht where Medw_Id = :Medw"), {{QStringLiteral("Medw"), MedwId}});
}

// --- TFrBibRechtMedw -----------------------------------------------------------------------------

TFrBibRechtMedw::TFrBibRechtMedw(QWidget* parent) : ui::Frame(parent) {
    setObjectName(QStringLiteral("TFrBibRechtMedw"));
    QMedw = new db::Query(this);
    // The three queries are read-only: changes to rights go through ApplyRecht, after which the
    // sections are loaded again.
    QMedw->SetReadOnly(true);
    QBib = new db::Query(this);
    QBib->SetReadOnly(true);
    QSecties = new db::Query(this);
    QSecties->SetReadOnly(true);
    DSMedw.SetDataSet(QMedw);
    DSBib.SetDataSet(QBib);
    DSSecties.SetDataSet(QSecties);

    GridBib = new ui::DBGrid(this);
    GridBib->setObjectName(QStringLiteral("GridBib"));
    GridBib->SetDataSource(&DSBib);
    GridBib->AddColumn(QStringLiteral("BibNaam"), QStringLiteral("Bibliotheeknaam "), 160);
    GridMedw = new ui::DBGrid(this);
    GridMedw->setObjectName(QStringLiteral("GridMedw"));
    GridMedw->SetDataSource(&DSMedw);
    GridMedw->AddColumn(QStringLiteral("Team"), QStringLiteral("Team"), 110);
    GridMedw->AddColumn(QStringLiteral("LongName"), QStringLiteral("Naam"), 160);
    GridMedw->AddColumn(QStringLiteral("Functie"), QStringLiteral("Functie"), 110);
    GridMedw->AddColumn(QStringLiteral("Rolnaam"), QStringLiteral("Rolnaam"), 110);
    GridSecties = new ui::DBGrid(this);
    GridSecties->setObjectName(QStringLiteral("GridSecties"));
    GridSecties->SetDataSource(&DSSecties);
    GridSecties->AddColumn(QStringLiteral("SectieNaam"), QStringLiteral("Sectie"), 160);
    GridSecties->AddColumn(QStringLiteral("RechtText"), QStringLiteral("Rechten"), 150);
    GridSecties->SetMultiSelect(true);
    GridSecties->setToolTip(
        QStringLiteral("klik met de linker muistoets in de selectie kolom om rechten te (de)selecteren."));
    FrSearch1 = new TFrSearch(this);
    // Title clicks search the employee list; the library list is short enough to do without.
    FrSearch1->AttachGrid(GridMedw);

    PopupMedw = new QMenu(this);
    ActSortTeam = PopupMedw->addAction(QStringLiteral("Sorteer op team"), this, [this] { SetSortNaam(false); });
    ActSortNaam = PopupMedw->addAction(QStringLiteral("Sorteer op achteraam"), this, [this] { SetSortNaam(true); });
    // The two actions are not in an action group, so checking one does not uncheck the other;
    // SetSortNaam sets both.
    for (QAction* a : {ActSortTeam, ActSortNaam}) a->setCheckable(true);
    ActSortTeam->setChecked(true);
    BibRechtenHookMenu(GridMedw, PopupMedw);
    PopupSecties = new QMenu(this);
    PopupSecties->addAction(QStringLiteral("Rechten wijzigen"), this, &TFrBibRechtMedw::RechtenWijzigenClick);
    BibRechtenHookMenu(GridSecties, PopupSecties);

    // The section list depends on the employee and the library together, so a move in either list
    // reloads it.
    connect(QMedw, &db::Dataset::rowChanged, this, [this](int) {
        if (!DBInit) LoadSecties();
    });
    connect(QBib, &db::Dataset::rowChanged, this, [this](int) {
        if (!DBInit && !QMedw->IsEmpty() && !QBib->IsEmpty()) LoadSecties();
    });

    auto* medw = new QVBoxLayout;
    medw->addWidget(FrSearch1);
    medw->addWidget(GridMedw, 1);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(GridBib, 1);
    layout->addLayout(medw, 2);
    layout->addWidget(GridSecties, 2);
}

void TFrBibRechtMedw::OnInit() {
    DBInit = true;
    if (FData)
        for (db::Query* q : {QMedw, QBib, QSecties}) q->SetConnection(&FData->DBConnection);
    // Set here and not in OnStart, so the chosen order survives a switch between tabs.
    SortNaam = false;
}

// The callers set DBInit around this call and load the sections afterwards; otherwise opening the
// list would already trigger a load.
void TFrBibRechtMedw::OpenMedw() {
    if (!FData) return;
    const QString name = BibRechtenLongName(QStringLiteral("m"));
    // Lists employees who are active, not deleted and have a non-empty Gebruiker. The inner join
    // also requires a team, while role and function may be missing.
    FData->SetSQL(*QMedw,
                  QStringLiteral("Select m.Ident, %1 as LongName, t.Naam as Team, f.IntFunctie as Functie, "
                                 "r.Naam as Rolnaam from medewerkers m "
                                 "join teams t on t.Ident = m.Team_Id left join rol r on r.Ident = m.Rol_Id "
                                 "left join enum_functies f on f.Ident = m.Functie "
                                 "where m.Deleted = 0 and m.Active = 1 and coalesce(m.Gebruiker, '') <> ''")
                          .arg(name) +
                      RegioFilter(QStringLiteral("t.Regio_Id")) +
                      (SortNaam ? QStringLiteral(" order by %1, m.Ident").arg(name)
                                : QStringLiteral(" order by t.Naam, %1, m.Ident").arg(name)));
}

void TFrBibRechtMedw::OnStart() {
    if (!FData) return;
    DBInit = true;
    OpenMedw();
    FData->SetSQL(*QBib, QStringLiteral("Select Ident, BibNaam from bib order by BibNaam"));
    DBInit = false;
    // Both lists were opened with the row handlers held back, so the sections for the first
    // employee and library are loaded here in one go.
    if (!QMedw->IsEmpty() && !QBib->IsEmpty()) LoadSecties();
}

void TFrBibRechtMedw::OnStop() {
    DBInit = true;
    FrSearch1->Stop();
    QSecties->Close();
    QMedw->Close();
    QBib->Close();
}

void TFrBibRechtMedw::SetSortNaam(bool on) {
    SortNaam = on;
    // Clicking a checkable action toggles it, so choosing the active order again would clear its
    // mark. Setting both marks from the flag puts that right.
    ActSortNaam->setChecked(on);
    ActSortTeam->setChecked(!on);
    // With the list closed only the choice is stored; the next OpenMedw uses it.
    if (!QMedw->Active()) return;
    DBInit = true;
    OpenMedw();
    DBInit = false;
    LoadSecties();
}

void TFrBibRechtMedw::LoadSecties() {
    if (!FData) return;
    const int medw = QMedw->Active() && !QMedw->IsEmpty() ? QMedw->FieldByName(QStringLiteral("Ident")).AsInteger() : 0;
    const int bib = QBib->Active() && !QBib->IsEmpty() ? QBib->FieldByName(QStringLiteral("Ident")).AsInteger() : 0;
    // The employee condition belongs to the join and not to the where clause. That keeps sections
    // without a row for this employee in the list, with Ident 0 and an empty rights text.
    FData->SetSQL(*QSecties,
                  QStringLiteral("Select s.Ident as Sectie_Id, s.SectieNaam, coalesce(br.Ident, 0) as Ident, br.Recht, "
                                 "%1 as RechtText from bib_sectie s left join bib_recht br on br.Sectie_Id = s.Ident "
                                 "and br.Medw_Id = :Medw where s.Active = 1 and s.Bib_Id = :Bib order by s.SectieNaam")
                      .arg(bibrecht::ListTextSql(QStringLiteral("br.Recht"))),
                  {{QStringLiteral("Medw"), medw}, {QStringLiteral("Bib"), bib}});
}

void TFrBibRechtMedw::RechtenWijzigenClick() {
    if (!QSecties->Active() || QSecties->IsEmpty() || QMedw->IsEmpty()) return;
    int recht = QSecties->FieldByName(QStringLiteral("Recht")).AsInteger();
    if (!LevelPicker(this)->GetRecht(recht)) return;
    ApplyRecht(recht);
}

void TFrBibRechtMedw::ApplyRecht(int recht) {
    if (!FData || !QSecties->Active() || QSecties->IsEmpty() || !QMedw->Active() || QMedw->IsEmpty()) return;
    // The statement below does not check the level, so anything outside 0 to 3 is stopped here.
    if (recht < 0 || recht > 3) return;
    const int medw = QMedw->FieldByName(QStringLiteral("Ident")).AsInteger();
    QList<int> secties;
    if (GridSecties->SelectedRows().size() > 1)
        secties = ToInts(GridSecties->SelectedValues(QStringLiteral("Sectie_Id")));
    else
        secties = {QSecties->FieldByName(QStringLiteral("Sectie_Id")).AsInteger()};
    // Only the active sections of the list: a row of another section is never touched.
    BibRechtenInTransaction("TFrBibRechtMedw.ApplyRecht", [&] {
        for (int s : secties)
            if (!FData->WriteQuery(
                    QStringLiteral("Insert into bib_recht (Sectie_Id, Medw_Id, Recht) select s.Ident, :M, :R from "
                                   "bib_sectie s where s.Ident = :S and s.Active = 1 on duplicate key update Recht = "
                                   "values(Recht)"),
                    {{QStringLiteral("S"), s}, {QStringLiteral("M"), medw}, {QStringLiteral("R"), recht}}))
                return false;
        return true;
    });
    GridSecties->clearSelection();
    // Remembered before the reload, so that the list can return to the section the user was on.
    const QVariant current = QSecties->FieldByName(QStringLiteral("Sectie_Id")).Value();
    LoadSecties();
    QSecties->Locate(QStringLiteral("Sectie_Id"), current);
}

// --- TFBibInstel ---------------------------------------------------------------------------------

TFBibInstel::TFBibInstel(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFBibInstel"));
    setWindowTitle(QStringLiteral("Bibliotheekrechten instellen"));
    resize(1000, 560);
    Tabs = new QTabWidget(this);
    Tabs->setObjectName(QStringLiteral("Tabs"));
    pageMedw_ = new QWidget(Tabs);
    pageSectie_ = new QWidget(Tabs);
    new QVBoxLayout(pageMedw_);
    new QVBoxLayout(pageSectie_);
    Tabs->addTab(pageMedw_, QStringLiteral("Rechten per medewerker"));
    Tabs->addTab(pageSectie_, QStringLiteral("Rechten per sectie"));
    // The signal gives only the new index, so current_ remembers which frame has to be stopped.
    // Stop comes first, which clears the level-0 rows before the employee tab reads the rights
    // again.
    connect(Tabs, &QTabWidget::currentChanged, this, [this](int index) {
        // Before Started is set the frames may not exist or are not running, so a tab change then
        // only updates current_.
        if (Started) {
            StopTab(current_);
            StartTab(index);
        }
        current_ = index;
    });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Tabs, 1);
    layout->addLayout(BibRechtenHostButtons(this, &BHelp, &BSluiten));
    SetEnterNavigation(false);
}

void TFBibInstel::StartTab(int index) {
    if (index == 0)
        FrMedw->Start();
    else
        FrSectie->Start(0);
}

void TFBibInstel::StopTab(int index) {
    if (index == 0)
        FrMedw->Stop();
    else
        FrSectie->Stop();
}

// Creates the frames on first use, always opens on the employee tab, and stops the visible frame
// after the window closes.
void TFBibInstel::Start() {
    // Cleared so that the switch to tab 0 below does not stop and start frames. The window may
    // have been closed on tab 1 last time, and then that switch does fire the signal.
    Started = false;
    // Both frames are made together, so testing one is enough.
    if (!FrMedw) {
        FrMedw = new TFrBibRechtMedw(pageMedw_);
        pageMedw_->layout()->addWidget(FrMedw);
        FrMedw->Init();
        FrSectie = new TFrBibRechtSectie(pageSectie_);
        pageSectie_->layout()->addWidget(FrSectie);
        FrSectie->Init();
    }
    Tabs->setCurrentIndex(0);
    // Set explicitly, because no signal comes when tab 0 was already current.
    current_ = 0;
    StartTab(0);
    Started = true;
    ShowModal();
    Started = false;
    // Only the visible tab's frame is running at this point; the other was stopped when the user
    // left it.
    StopTab(Tabs->currentIndex());
}
