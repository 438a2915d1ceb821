// TFClientNetwerk: a client's biographic sketch, relations and the social network card.
#include "clients/dossier_parts/client_netwerk.h"

#include "core/procs/com_proc.h"
#include "core/data/data_module.h"
#include "core/ui/edit_common.h"
#include "core/ui/edit_memo.h"
#include "core/ui/fr_search.h"
#include "core/ui/help.h"
#include "core/data/settings.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/report/band.h"
#include "platform/report/items.h"
#include "platform/report/report.h"
#include "platform/ui/db_date_edit.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_lookup_combo_box.h"
#include "platform/ui/db_memo.h"

#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSplitter>
#include <QVBoxLayout>

// Shows one client's sketch and relations in a modal window, edits them through dialogs that are
// created on first use and then kept in globals, and prints the same relations as a card.
// ShowNetwerk stores the client id, opens the queries and blocks until the window closes;
// hideEvent closes the queries again. Menu choices and double clicks pass the open relation query
// to an editor, which works on its current row and refreshes and repositions it after a save. The
// card does not use the window's queries: it runs its own joined select, so it reads what is in
// the database.
TFClientNetwerk* FClientNetwerk = nullptr;
TFEditPersRel* FEditPersRel = nullptr;
TFEditProfRel* FEditProfRel = nullptr;

namespace {

// Writes a line such as "<TFClientNetwerk.EditClick>: text" through FData and does nothing while
// FData is null. The click handlers and Print call it from their catch blocks, so a failing
// database call ends up in the log and does not leave the handler.
void ClientNetwerkLogError(const char* where, const std::exception& e) {
    if (FData) FData->SysLog(1, QStringLiteral("<%1>: ").arg(QLatin1String(where)) + QString::fromUtf8(e.what()));
}

// Points a query at the shared connection, and only when it is not there already, so it can be
// called before each use without setting the same connection again. While FData is null the query
// keeps the connection it has.
void ClientNetwerkBind(db::Query* q) {
    if (FData && q->Connection() != &FData->DBConnection) q->SetConnection(&FData->DBConnection);
}

}  // namespace

// --- the relation editors ------------------------------------------------------------------------

TFEditRelBase::TFEditRelBase(bool prof, bool withType, QWidget* parent)
    : ui::Form(parent), prof_(prof), withType_(withType) {
    // The type list has its own query and data source, because the combo box works on two
    // datasets: it writes RelType to the relation row behind DS and takes its choices from
    // DSRelType, storing Ident and showing Oms.
    QRelType = new db::Query(this);
    DSRelType.SetDataSet(QRelType);
    CBRelType = new ui::DBLookupComboBox(this);
    CBRelType->setObjectName(QStringLiteral("CBRelType"));
    CBRelType->SetDataSource(&DS);
    CBRelType->SetDataField(QStringLiteral("RelType"));
    CBRelType->SetListSource(&DSRelType);
    CBRelType->SetKeyField(QStringLiteral("Ident"));
    CBRelType->SetListField(QStringLiteral("Oms"));
    CBRelType->setVisible(withType);
    // Without a type the combo box is hidden and also loses its data source, so it no longer takes
    // part in reading or writing the caller's row.
    if (!withType) CBRelType->SetDataSource(nullptr);
}

// Makes an edit box that is a child of the dialog, and so is deleted with it, and binds it to the
// shared DS. DS gets its dataset only when Edit attaches the caller's query, so the constructors
// can bind fields before a query is known.
ui::DBEdit* TFEditRelBase::Field(const char* name, const char* field) {
    auto* e = new ui::DBEdit(this);
    e->setObjectName(QLatin1String(name));
    e->SetDataSource(&DS);
    e->SetDataField(QLatin1String(field));
    return e;
}

// Fills the type list with the undeleted types of one kind: Prof <> 0 for professional relations,
// Prof = 0 for personal ones. The order matters beyond display, since Insert takes the first row
// as the default type. A relation that still refers to a deleted type finds no entry for it in
// this list.
void TFEditRelBase::OpenTypes() {
    if (!withType_) return;
    ClientNetwerkBind(QRelType);
    if (FData)
        FData->SetSQL(*QRelType, QStringLiteral("Select Ident, Oms, Nr from client_rel_type where %1 and Deleted = 0 "
                                                "order by Nr, Ident")
                                     .arg(prof_ ? QStringLiteral("Prof <> 0") : QStringLiteral("Prof = 0")));
}

// Adds a relation by handing two steps to InsertRow: one that fills the defaults and one that runs
// the normal Edit dialog on the row. The types must be open before that, because the fill step
// needs the first type's Ident; Edit then finds the list active and does not load it twice.
bool TFEditRelBase::Insert(db::Dataset& Q, int ClientId) {
    Accept = false;
    if (!Q.Active()) return false;
    OpenTypes();
    // Zero stands for "no type available": the list is closed, as it is in an editor without
    // types, or it holds no rows. RelType is then left alone in the fill step.
    const int firstType = QRelType->Active() && !QRelType->IsEmpty() ? QRelType->Fields(0).AsInteger() : 0;
    return editdlg::InsertRow(
        Q,
        [&](db::Dataset& q) {
            // The owner and the default type are set first, so a FillNew override runs last and
            // could still replace them.
            q.FieldByName(QStringLiteral("Client_Id")).SetAsInteger(ClientId);
            if (firstType) q.FieldByName(QStringLiteral("RelType")).SetAsInteger(firstType);
            FillNew(q);
        },
        [&] { return Edit(Q); });
}

// Runs the dialog on the current row and returns whether it was accepted. Load and Store surround
// the modal loop for values that no bound control carries; the bound controls work on the row
// through DS. Cancelling drops the pending changes.
bool TFEditRelBase::Edit(db::Dataset& Q) {
    Accept = false;
    if (!Q.Active() || Q.IsEmpty()) return false;
    if (!QRelType->Active()) OpenTypes();
    // The key is read before the dialog opens, because the refresh after saving re-reads the rows
    // and a changed sort field, such as the surname, can move the row. Locate uses the key to make
    // the same relation current again.
    const QVariant id = Q.FieldByName(QStringLiteral("Ident")).Value();
    {
        // The inner block limits the attachment to the dialog and the save, so it ends before the
        // type list is closed.
        editdlg::Attach attach(DS, Q);
        Q.Edit();
        Load(Q);
        ShowModal();
        if (Accept) {
            Store(Q);
            if (Q.InEditMode() && editdlg::Save(Q)) {
                TFData::ReFresh(Q);
                Q.Locate(QStringLiteral("Ident"), id);
            } else if (!Q.InEditMode()) {
                // Reached when the row is not in edit mode: either it had already left it before
                // the save, or Save returned false and ended it. The list is then read again as
                // well, so it shows what is stored.
                TFData::ReFresh(Q);
                Q.Locate(QStringLiteral("Ident"), id);
            }
        } else if (Q.InEditMode()) {
            Q.Cancel();
        }
    }
    // Closing the list makes the next Insert or Edit load it again, so changes in the types are
    // picked up although the dialog object itself is kept.
    QRelType->Close();
    return Accept;
}

// Builds the personal editor in two sizes: full is true for the normal editor, and false for
// TFEditRelatie, which drops the e-mail and type rows. The base class gets the same flag as its
// withType argument.
TFEditPersRel::TFEditPersRel(bool full, QWidget* parent) : TFEditRelBase(false, full, parent) {
    setObjectName(QStringLiteral("TFEditPersRel"));
    setWindowTitle(QStringLiteral("Persoonlijke relatie"));
    EAchterNaam = Field("EAchterNaam", "AchterNaam");
    ERoepnaam = Field("ERoepnaam", "Roepnaam");
    CBGeslacht = new QComboBox(this);
    CBGeslacht->setObjectName(QStringLiteral("CBGeslacht"));
    // The order of these entries is fixed by Load, which selects by index: 0 is blank, 1 is M and
    // 2 is V.
    CBGeslacht->addItems({QString(), QStringLiteral("M"), QStringLiteral("V")});
    EGebDatum = new ui::DBDateEdit(this);
    EGebDatum->setObjectName(QStringLiteral("EGebDatum"));
    EGebDatum->SetDataSource(&DS);
    EGebDatum->SetDataField(QStringLiteral("GebDatum"));
    ETel = Field("ETel", "Tel");
    ERelatie = Field("ERelatie", "Relatie");
    EeMail = Field("EeMail", "eMail");
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Achternaam:"), EAchterNaam);
    form->addRow(QStringLiteral("Roepnaam:"), ERoepnaam);
    form->addRow(QStringLiteral("Geslacht:"), CBGeslacht);
    form->addRow(QStringLiteral("Geboortedatum:"), EGebDatum);
    form->addRow(QStringLiteral("Telefoon:"), ETel);
    form->addRow(QStringLiteral("Relatie met cliënt:"), ERelatie);
    if (full) {
        form->addRow(QStringLiteral("e-Mail:"), EeMail);
        form->addRow(QStringLiteral("Relatie type:"), CBRelType);
    } else {
        // The e-mail box exists in both sizes. Outside the layout it would still be shown with its
        // parent, in the top left corner over the other controls, so it has to be hidden.
        EeMail->hide();
    }
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    // ButtonRow receives the addresses of BOK and BNOK, so it has to run before the two calls
    // below that use these pointers.
    layout->addLayout(editdlg::ButtonRow(this, &BOK, &BNOK));
    SetAcceptButton(BOK);
    SetCancelButton(BNOK);
    SetFirstControl(EAchterNaam);
    SetLastControl(EGebDatum);
}

// Gives a new relation a birth date of 1 January 2000 as a starting value. Only Insert calls this,
// so existing rows keep their own date, and TFEditRelatie inherits it.
void TFEditPersRel::FillNew(db::Dataset& Q) { Q.FieldByName(QStringLiteral("GebDatum")).SetAsDate(QDate(2000, 1, 1)); }

// The gender box is a plain combo box without a data field, so its value is carried by hand: Load
// turns the stored text into an index before the dialog and Store writes it back after OK. A text
// other than M or V selects the blank entry.
void TFEditPersRel::Load(db::Dataset& Q) {
    const QString g = Q.FieldByName(QStringLiteral("Geslacht")).AsString();
    CBGeslacht->setCurrentIndex(g == QLatin1String("M") ? 1 : g == QLatin1String("V") ? 2 : 0);
}

// The row may have left edit mode while the dialog was open, and a field can be set only in that
// mode, so it is entered again when needed. The blank entry is stored as an empty string.
void TFEditPersRel::Store(db::Dataset& Q) {
    if (!Q.InEditMode()) Q.Edit();
    Q.FieldByName(QStringLiteral("Geslacht")).SetAsString(CBGeslacht->currentText());
}

// Needs an active query with a current row and removes that row after a Yes. The name is read
// first, to show in the question which relation will go. The result is false when there is no row
// or the user declines, otherwise it is what Remove returns.
bool TFEditPersRel::Delete(db::Dataset& Q) {
    if (!Q.Active() || Q.IsEmpty()) return false;
    const QString naam = Q.FieldByName(QStringLiteral("AchterNaam")).AsString();
    if (!editdlg::AskDelete(QStringLiteral("Persoonlijke relatie \"%1\" verwijderen?").arg(naam))) return false;
    return editdlg::Remove(Q);
}

// Builds the professional editor. Unlike the personal one, its short form, used by TFEditExtRel,
// drops only the type row and keeps the e-mail box.
TFEditProfRel::TFEditProfRel(bool full, QWidget* parent) : TFEditRelBase(true, full, parent) {
    setObjectName(QStringLiteral("TFEditProfRel"));
    setWindowTitle(QStringLiteral("Professionele relatie"));
    EBedrijf = Field("EBedrijf", "Bedrijf");
    EContactPers = Field("EContactPers", "ContactPers");
    EFunctie = Field("EFunctie", "Functie");
    EAdres = Field("EAdres", "Adres");
    EPostCode = Field("EPostCode", "PostCode");
    EPostCode->setMaximumWidth(80);
    EPlaats = Field("EPlaats", "Plaats");
    ETel = Field("ETel", "Tel");
    EeMail = Field("EeMail", "eMail");
    auto* pc = new QHBoxLayout;
    pc->addWidget(EPostCode);
    pc->addWidget(EPlaats, 1);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Naam bedrijf:"), EBedrijf);
    form->addRow(QStringLiteral("Contact persoon:"), EContactPers);
    form->addRow(QStringLiteral("Functie contact persoon:"), EFunctie);
    form->addRow(QStringLiteral("Adres:"), EAdres);
    form->addRow(QStringLiteral("PC / Plaats:"), pc);
    form->addRow(QStringLiteral("Telefoon:"), ETel);
    form->addRow(QStringLiteral("e-Mail:"), EeMail);
    if (full) form->addRow(QStringLiteral("Relatie type:"), CBRelType);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(editdlg::ButtonRow(this, &BOK, &BNOK));
    SetAcceptButton(BOK);
    SetCancelButton(BNOK);
    SetFirstControl(EBedrijf);
    SetLastControl(EPlaats);
}

bool TFEditProfRel::Delete(db::Dataset& Q) {
    if (!Q.Active() || Q.IsEmpty()) return false;
    const QString bedrijf = Q.FieldByName(QStringLiteral("Bedrijf")).AsString();
    // A single OK button: OK deletes, closing the box keeps the relation.
    if (FMess->Message(QStringLiteral("Professionel relatie \"%1\" verwijderen?").arg(bedrijf), 3) != 1) return false;
    return editdlg::Remove(Q);
}

TFEditRelatie::TFEditRelatie(QWidget* parent) : TFEditPersRel(false, parent) {
    setObjectName(QStringLiteral("TFEditRelatie"));
    setWindowTitle(QStringLiteral("Relatie gegevens"));
}

// Differs from the inherited Delete only in its question. It is virtual, so a caller that holds a
// TFEditPersRel pointer to this dialog also gets this text.
bool TFEditRelatie::Delete(db::Dataset& Q) {
    if (!Q.Active() || Q.IsEmpty()) return false;
    const QString naam = Q.FieldByName(QStringLiteral("AchterNaam")).AsString();
    if (!editdlg::AskDelete(QStringLiteral("Kind \"%1\" verwijderen?").arg(naam))) return false;
    return editdlg::Remove(Q);
}

TFEditExtRel::TFEditExtRel(QWidget* parent) : TFEditProfRel(false, parent) {
    setObjectName(QStringLiteral("TFEditExtRel"));
    setWindowTitle(QStringLiteral("Instantie relatie"));
}

bool TFEditExtRel::Delete(db::Dataset& Q) {
    if (!Q.Active() || Q.IsEmpty()) return false;
    const QString bedrijf = Q.FieldByName(QStringLiteral("Bedrijf")).AsString();
    // Only answer 1 goes on to the removal; any other result keeps the relation.
    if (FMess->Message(QStringLiteral("Externe relatie \"%1\" verwijderen?").arg(bedrijf), 3) != 1) return false;
    return editdlg::Remove(Q);
}

// --- the social network card ---------------------------------------------------------------------

TFClientNetwerkRep::TFClientNetwerkRep()
    : report_(std::make_unique<report::Report>()), qrel_(std::make_unique<db::Query>()),
      qclient_(std::make_unique<db::Query>()) {
    using namespace report;
    // QRel gives outside code plain access to the query that qrel_ owns, so it is valid only as
    // long as this object.
    QRel = qrel_.get();
    Report& r = *report_;
    r.SetOrientation(QPageLayout::Portrait);
    r.SetMargins(10, 10, 10, 10);
    r.SetDataSet(QRel);
    // A client without relations still has contact details in the title band, so the card has to
    // print with an empty dataset too.
    r.SetPrintIfEmpty(true);
    const Font bold{QStringLiteral("Calibri"), 11, true};
    const Font plain{QStringLiteral("Calibri"), 10};

    Band& header = r.AddBand(BandType::PageHeader, 16, QStringLiteral("PageHeaderBand1"));
    header.AddLabel({0, 0, 80, 7}, QStringLiteral("Sociale omgeving:"), QStringLiteral("QRTitle"))
        .SetFont({QStringLiteral("Calibri"), 14, true});
    header.AddLabel({0, 8, 20, 6}, QStringLiteral("Cliënt:"), QStringLiteral("QRLClient")).SetFont(bold);
    header.AddLabel({22, 8, 150, 6}, QString(), QStringLiteral("QRClient")).SetFont(bold);

    Band& title = r.AddBand(BandType::Title, 40, QStringLiteral("TitleBand1"));
    title.AddLabel({0, 0, 80, 6}, QStringLiteral("Contactgegevens"), QStringLiteral("QRLContact")).SetFont(bold);
    const char* const labels[] = {"Contactpersoon:", "Relatie:", "Tel.:", "Huisarts:", "Tel.:"};
    for (int i = 0; i < 5; ++i) {
        // Five lines, each 6 high and starting at 7: the tops are 7, 13, 19, 25 and 31, and the
        // last one ends at 37, inside the band height of 40. The names QRC0 to QRC4 are what Build
        // uses to fill in the values.
        title.AddLabel({0, 7.0 + i * 6, 35, 6}, QString::fromUtf8(labels[i]), QStringLiteral("QRL%1").arg(i)).SetFont(plain);
        title.AddLabel({36, 7.0 + i * 6, 150, 6}, QString(), QStringLiteral("QRC%1").arg(i)).SetFont(plain);
    }

    Band& group = r.AddGroupHeader(QStringLiteral("Sect"), 14, QStringLiteral("GroupSect"));
    group.AddLabel({0, 1, 80, 6}, QString(), QStringLiteral("QRSect")).SetFont(bold);
    const double cols[] = {0, 40, 95, 125, 160};
    for (int i = 0; i < 5; ++i) group.AddLabel({cols[i], 8, 34, 5}, QString(), QStringLiteral("QRH%1").arg(i)).SetFont(bold);
    // Runs for the header of each section and sets its title and column heads from Sect. The first
    // three heads are the same for both kinds; the last two follow what the select puts in C3 and
    // C4: relation and gender for a person, company and function for a professional.
    group.BeforePrint = [this](Band& band, bool&) {
        const bool pers = report_->CurrentRow().AsInteger(QStringLiteral("Sect")) == 1;
        band.ItemAs<Label>(QStringLiteral("QRSect"))
            .SetCaption(pers ? QStringLiteral("Persoonlijke relaties") : QStringLiteral("Professionele relaties"));
        const QStringList heads = pers ? QStringList{"Relatietype", "Naam", "Telefoonnr.", "Relatie", "Geslacht"}
                                       : QStringList{"Relatietype", "Naam", "Telefoonnr.", "Bedrijf", "Functie"};
        for (int i = 0; i < 5; ++i) band.ItemAs<Label>(QStringLiteral("QRH%1").arg(i)).SetCaption(heads[i]);
        // Forgets the last type, so the first line under the header prints its type text again.
        lastType_ = QString();
    };

    Band& detail = r.AddBand(BandType::Detail, 5, QStringLiteral("DetailBand1"));
    detail.AddLabel({cols[0], 0, 38, 5}, QString(), QStringLiteral("QRType")).SetFont(plain);
    for (int i = 1; i < 5; ++i)
        detail.AddField({cols[i], 0, i == 1 ? 53.0 : 34.0, 5}, QStringLiteral("C%1").arg(i), {}, QStringLiteral("QRF%1").arg(i))
            .SetFont(plain);
    // The type text only on the first line of each type.
    detail.BeforePrint = [this](Band& band, bool&) {
        // Compares the row's key with that of the line before. Keys 1|3, 1|3 and 1|5 print the
        // text, a blank and the next text. This works only if rows of one type follow each other,
        // which the order of the select in Build ensures. A row with an empty key equals the reset
        // value and prints no type.
        const RowRef row = report_->CurrentRow();
        const QString key = row.Value(QStringLiteral("TypeKey")).toString();
        band.ItemAs<Label>(QStringLiteral("QRType")).SetCaption(key == lastType_ ? QString() : row.Value(QStringLiteral("Oms")).toString());
        lastType_ = key;
    };

    Band& footer = r.AddBand(BandType::PageFooter, 8, QStringLiteral("PageFooterBand1"));
    footer.AddLabel({0, 1, 100, 5}, QString(), QStringLiteral("QRFooter")).SetFont(plain);
    footer.AddSysData({110, 1, 30, 5}, SysDataKind::PageNumber, QStringLiteral("Blz.: "), QStringLiteral("QRPage")).SetFont(plain);
    footer.AddSysData({145, 1, 45, 5}, SysDataKind::Date, QStringLiteral("Datum: "), QStringLiteral("QRDate")).SetFont(plain);
    // The key of the last printed line stays in the object, so each run of the report starts by
    // clearing it; otherwise a second run could begin with the memory of the first.
    r.BeforePrint = [this](Report&) { lastType_ = QString(); };
}

// Defined here because the header only forward declares Report and Query, and a unique_ptr needs
// the full type to delete its object.
TFClientNetwerkRep::~TFClientNetwerkRep() = default;

// Fills the labels of the fixed layout and opens the relation query, but shows nothing. It returns
// false only when FData is null. The relation query is left open on purpose, since the report
// reads its rows while it is rendered.
bool TFClientNetwerkRep::Build(int ClientId, int Product) {
    (void)Product;
    using namespace report;
    if (!FData) return false;
    ClientNetwerkBind(qrel_.get());
    ClientNetwerkBind(qclient_.get());
    const db::Params client{{QStringLiteral("Client_Id"), ClientId}};
    Report& r = *report_;
    r.SetTitle(QStringLiteral("Sociale omgeving:"));
    r.ItemAs<Label>(QStringLiteral("QRClient")).SetCaption(TFCvsComProc::GetClName(*qclient_, ClientId));
    // Starts with five empty strings, so all value labels are still set, to blank, when the select
    // gives false. The columns are copied by position, so their order in the select must match the
    // labels QRL0 to QRL4 in the title band.
    QStringList contact(5);
    if (FData->SetSQL(*qclient_,
                      QStringLiteral("Select NaamContactPers, RelContactPers, TelContactPers, HuisArts, HuisArtsTel "
                                     "from clienten where Ident = :Client_Id"),
                      client))
        for (int i = 0; i < 5; ++i) contact[i] = qclient_->Fields(i).AsString();
    qclient_->Close();
    for (int i = 0; i < 5; ++i) r.ItemAs<Label>(QStringLiteral("QRC%1").arg(i)).SetCaption(contact[i]);
    r.ItemAs<Label>(QStringLiteral("QRFooter")).SetCaption(FSettings ? FSettings->Footer() : QString());
    // Both kinds of relation in one walk: Sect 1 personal, 2 professional, each by type order.
    FData->SetSQL(*qrel_,
                  QStringLiteral(
                      "Select * from ("
                      "Select 1 as Sect, coalesce(t.Nr, '') as Nr, coalesce(t.Oms, '') as Oms, "
                      "concat('1|', p.RelType) as TypeKey, trim(concat(p.Roepnaam, ' ', p.AchterNaam)) as C1, "
                      "p.Tel as C2, p.Relatie as C3, p.Geslacht as C4, p.AchterNaam as S1, p.Roepnaam as S2, p.Ident "
                      "from client_pers_rel p left join client_rel_type t on t.Ident = p.RelType "
                      "where p.Client_Id = :Client_Id "
                      "union all "
                      "Select 2, coalesce(t.Nr, ''), coalesce(t.Oms, ''), concat('2|', p.RelType), p.ContactPers, "
                      "p.Tel, p.Bedrijf, p.Functie, p.Bedrijf, '', p.Ident "
                      "from client_prof_rel p left join client_rel_type t on t.Ident = p.RelType "
                      "where p.Client_Id = :Client_Id) x order by Sect, Nr, TypeKey, S1, S2, Ident"),
                  client);
    return true;
}

// Builds the card and previews it if that succeeded. An exception is logged, not passed on, and
// the query is closed after both outcomes.
void TFClientNetwerkRep::Print(int ClientId, int Product) {
    try {
        if (Build(ClientId, Product)) report_->Preview();
    } catch (const std::exception& e) {
        ClientNetwerkLogError("TFClientNetwerkRep.Print", e);
    }
    qrel_->Close();
}

// --- the window ----------------------------------------------------------------------------------

TFClientNetwerk::TFClientNetwerk(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFClientNetwerk"));
    ResizeWithinScreen(1271, 520);
    SetEnterNavigation(false);
    SetEnterAccepts(false);
    QClient = new db::Query(this);
    QClient->setObjectName(QStringLiteral("QClient"));
    QPers = new db::Query(this);
    QPers->setObjectName(QStringLiteral("QPers"));
    // The list joins client_rel_type for the type name, so the query is told which table its
    // changes belong to and that Ident identifies the row. The same holds for QProf below.
    QPers->SetUpdateTable(QStringLiteral("client_pers_rel"));
    QPers->SetKeyFields(QStringLiteral("Ident"));
    QProf = new db::Query(this);
    QProf->setObjectName(QStringLiteral("QProf"));
    QProf->SetUpdateTable(QStringLiteral("client_prof_rel"));
    QProf->SetKeyFields(QStringLiteral("Ident"));
    DSClient.SetDataSet(QClient);
    DSPers.SetDataSet(QPers);
    DSProf.SetDataSet(QProf);

    auto memo = [this](const char* name, db::DataSource* ds, const char* field, const QString& hint) {
        auto* m = new ui::DBMemo(this);
        m->setObjectName(QLatin1String(name));
        m->SetDataSource(ds);
        m->SetDataField(QLatin1String(field));
        // The memos are for reading only; a change goes through the memo editor that eventFilter
        // opens. The filter is placed on the viewport, because in a scrolling text widget the
        // mouse events arrive there and not at the memo itself.
        m->setReadOnly(true);
        m->setToolTip(hint);
        m->viewport()->installEventFilter(this);
        return m;
    };
    const QString hint = QStringLiteral("Dubbel-klik voor wijzigen.");
    Pager = new QTabWidget(this);
    Pager->setObjectName(QStringLiteral("Pager"));

    auto* bio = new QWidget(Pager);
    auto* bioLayout = new QVBoxLayout(bio);
    bioLayout->addWidget(new QLabel(QStringLiteral("Biografische schets:"), bio));
    MBioschets = memo("MBioschets", &DSClient, "InfoBioschets", hint);
    bioLayout->addWidget(MBioschets, 1);
    Pager->addTab(bio, QStringLiteral("Biografische-schets"));

    // Builds one relation tab and returns it. The search bar, grid and memo are passed as pointers
    // to the members, so the same code fills either the personal or the professional set. Grid and
    // memo share one data source, so the memo follows the selected row.
    auto page = [&](bool prof, TFrSearch** search, ui::DBGrid** grid, ui::DBMemo** opm) {
        auto* w = new QWidget(Pager);
        *search = new TFrSearch(w);
        *grid = new ui::DBGrid(w);
        (*grid)->setObjectName(prof ? QStringLiteral("GridProf") : QStringLiteral("GridPers"));
        (*grid)->SetDataSource(prof ? &DSProf : &DSPers);
        *opm = memo(prof ? "MOpmProf" : "MOpmPers", prof ? &DSProf : &DSPers, "Opmerking", hint);
        auto* top = new QWidget(w);
        auto* topLayout = new QVBoxLayout(top);
        topLayout->setContentsMargins(0, 0, 0, 0);
        topLayout->addWidget(*search);
        topLayout->addWidget(*grid, 1);
        auto* bottom = new QWidget(w);
        auto* bottomLayout = new QVBoxLayout(bottom);
        bottomLayout->setContentsMargins(0, 0, 0, 0);
        bottomLayout->addWidget(new QLabel(QStringLiteral("Bijzonderheden:"), bottom));
        bottomLayout->addWidget(*opm, 1);
        auto* split = new QSplitter(Qt::Vertical, w);
        split->addWidget(top);
        split->addWidget(bottom);
        // Only the upper pane gets a stretch factor, so extra height goes to the grid and not to
        // the remarks.
        split->setStretchFactor(0, 3);
        auto* l = new QVBoxLayout(w);
        l->addWidget(split);
        return w;
    };
    Pager->addTab(page(false, &FrSearchPers, &GridPers, &MOpmPers), QStringLiteral("Persoonlijke relaties"));
    Pager->addTab(page(true, &FrSearchProf, &GridProf, &MOpmProf), QStringLiteral("Professionele relaties"));
    GridPers->AddColumn(QStringLiteral("Oms"), QStringLiteral("Relatietype"), 150);
    GridPers->AddColumn(QStringLiteral("AchterNaam"), QStringLiteral("AchterNaam"), 100);
    GridPers->AddColumn(QStringLiteral("RoepNaam"), QStringLiteral("RoepNaam"), 100);
    GridPers->AddColumn(QStringLiteral("Relatie"), QStringLiteral("Relatie"), 100);
    GridPers->AddColumn(QStringLiteral("Tel"), QStringLiteral("Tel"), 70);
    GridPers->AddColumn(QStringLiteral("Geslacht"), QStringLiteral("Geslacht"), 55);
    GridPers->AddColumn(QStringLiteral("GebDatum"), QStringLiteral("Geboortedatum"), 90, {}, QStringLiteral("dd-MM-yyyy"));
    GridPers->AddColumn(QStringLiteral("eMail"), QStringLiteral("eMail"));
    GridProf->AddColumn(QStringLiteral("Oms"), QStringLiteral("Relatietype"), 150);
    GridProf->AddColumn(QStringLiteral("Bedrijf"), QStringLiteral("Bedrijf"), 90);
    GridProf->AddColumn(QStringLiteral("ContactPers"), QStringLiteral("Contactpersoon"), 120);
    GridProf->AddColumn(QStringLiteral("Functie"), QStringLiteral("Functie"), 120);
    GridProf->AddColumn(QStringLiteral("Tel"), QStringLiteral("Telefoon"), 150);
    GridProf->AddColumn(QStringLiteral("eMail"), QStringLiteral("eMail"), 300);
    GridProf->AddColumn(QStringLiteral("Adres"), QStringLiteral("Adres"));
    GridProf->AddColumn(QStringLiteral("PostCode"), QStringLiteral("Postcode"));
    GridProf->AddColumn(QStringLiteral("Plaats"), QStringLiteral("Plaats"), 90);
    FrSearchPers->AttachGrid(GridPers);
    FrSearchProf->AttachGrid(GridProf);
    MenuPers = MakeMenu(GridPers, false);
    MenuProf = MakeMenu(GridProf, true);

    BHelp = new QToolButton(this);
    BHelp->setObjectName(QStringLiteral("BHelp"));
    BHelp->setText(QStringLiteral("?"));
    BHelp->setToolTip(QStringLiteral("Help informatie"));
    connect(BHelp, &QToolButton::clicked, this, [] {
        if (FHelp) FHelp->ShowHelp(QStringLiteral("Algemene_functies/Sociale_omgeving"));
    });
    BPrint = new QPushButton(QStringLiteral("Sociale netwerkkaart"), this);
    BPrint->setObjectName(QStringLiteral("BPrint"));
    connect(BPrint, &QPushButton::clicked, this, &TFClientNetwerk::PrintClick);
    BClose = new QPushButton(QStringLiteral("Sluiten"), this);
    BClose->setObjectName(QStringLiteral("BClose"));
    connect(BClose, &QPushButton::clicked, this, &QWidget::close);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BHelp);
    buttons->addStretch();
    buttons->addWidget(BPrint);
    buttons->addWidget(BClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Pager, 1);
    layout->addLayout(buttons);
}

// Gives a grid its menu and double click. Both lambdas carry the prof flag, by which the shared
// handlers choose the query and the editor.
QMenu* TFClientNetwerk::MakeMenu(ui::DBGrid* grid, bool prof) {
    auto* menu = new QMenu(this);
    menu->setObjectName(prof ? QStringLiteral("MenuProf") : QStringLiteral("MenuPers"));
    menu->addAction(QStringLiteral("Relatie toevoegen"), this, [this, prof] { InsertClick(prof); });
    menu->addAction(QStringLiteral("Relatie wijzigen"), this, [this, prof] { EditClick(prof); });
    menu->addAction(QStringLiteral("Relatie verwijderen"), this, [this, prof] { DeleteClick(prof); });
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a scrolling widget the position is relative to the viewport, so it is mapped to the
    // screen from there. Mapping from the grid itself would shift the menu by the size of the
    // headers.
    connect(grid, &QWidget::customContextMenuRequested, this,
            [menu, grid](const QPoint& pos) { menu->popup(grid->viewport()->mapToGlobal(pos)); });
    // The row number of the signal is ignored: EditClick works on the current row of the query.
    connect(grid, &ui::DBGrid::rowDoubleClicked, this, [this, prof](int) { EditClick(prof); });
    return menu;
}

// Opens both relation lists for the ClientId member, which therefore has to be set first. The left
// joins keep relations whose type is not found, and Ident at the end gives rows with equal names a
// fixed order.
void TFClientNetwerk::LoadLists() {
    if (!FData) return;
    const db::Params client{{QStringLiteral("Client_Id"), ClientId}};
    FData->SetSQL(*QPers,
                  QStringLiteral("Select p.*, t.Oms from client_pers_rel p left join client_rel_type t on t.Ident = "
                                 "p.RelType where p.Client_Id = :Client_Id order by p.AchterNaam, p.Roepnaam, p.Ident"),
                  client);
    FData->SetSQL(*QProf,
                  QStringLiteral("Select p.*, t.Oms from client_prof_rel p left join client_rel_type t on t.Ident = "
                                 "p.RelType where p.Client_Id = :Client_Id order by p.Bedrijf, p.Ident"),
                  client);
}

// Opens the window for one client and returns after it closes. The ids are stored first, because
// LoadLists, InsertClick and PrintClick read them. The object can be shown again for another
// client: each call loads the data anew and goes back to the first tab, while the connection is
// set only the first time.
void TFClientNetwerk::ShowNetwerk(int clientId, int product) {
    ClientId = clientId;
    Product = product;
    if (first_) {
        first_ = false;
        for (db::Query* q : {QClient, QPers, QProf}) ClientNetwerkBind(q);
    }
    setWindowTitle(QStringLiteral("Sociale omgeving: ") + (FCvsComProc ? FCvsComProc->GetClientName(ClientId) : QString()));
    Pager->setCurrentIndex(0);
    if (FData) FData->GetRecord(*QClient, QStringLiteral("clienten"), ClientId, QStringLiteral("Ident"));
    LoadLists();
    ShowModal();
}

// Releases the data as soon as the window is hidden. The search bars are stopped before the
// queries are closed, so they are no longer at work on a list that goes away.
void TFClientNetwerk::hideEvent(QHideEvent* event) {
    FrSearchPers->Stop();
    FrSearchProf->Stop();
    QClient->Close();
    QPers->Close();
    QProf->Close();
    ui::Form::hideEvent(event);
}

// Adds a relation for the current client. It needs only an open query, since the first relation is
// added to an empty list, while changing and deleting also need a row.
void TFClientNetwerk::InsertClick(bool prof) {
    db::Query* q = prof ? QProf : QPers;
    TFrSearch* search = prof ? FrSearchProf : FrSearchPers;
    if (!q->Active()) return;
    // The search is stopped while the row is added and started again at the end on Ident. The
    // restart comes after the catch, so it also happens when the user cancels or the insert fails.
    search->Stop();
    try {
        if (prof) {
            // The editor is made at its first use, without a parent, and then kept in the global
            // for later calls.
            if (!FEditProfRel) FEditProfRel = new TFEditProfRel;
            FEditProfRel->Insert(*q, ClientId);
        } else {
            if (!FEditPersRel) FEditPersRel = new TFEditPersRel;
            FEditPersRel->Insert(*q, ClientId);
        }
    } catch (const std::exception& e) {
        ClientNetwerkLogError("TFClientNetwerk.InsertClick", e);
    }
    search->ReStart(QStringLiteral("Ident"));
}

// Opens the editor on the current row and does nothing in an empty list, for example on a menu
// choice before any relation exists. The refresh and the return to the row are done by Edit
// itself.
void TFClientNetwerk::EditClick(bool prof) {
    db::Query* q = prof ? QProf : QPers;
    if (!q->Active() || q->IsEmpty()) return;
    try {
        if (prof) {
            if (!FEditProfRel) FEditProfRel = new TFEditProfRel;
            FEditProfRel->Edit(*q);
        } else {
            if (!FEditPersRel) FEditPersRel = new TFEditPersRel;
            FEditPersRel->Edit(*q);
        }
    } catch (const std::exception& e) {
        ClientNetwerkLogError("TFClientNetwerk.EditClick", e);
    }
}

// Leaves the question and the removal to the editor object, which is created here if needed even
// though its dialog is not shown.
void TFClientNetwerk::DeleteClick(bool prof) {
    db::Query* q = prof ? QProf : QPers;
    if (!q->Active() || q->IsEmpty()) return;
    try {
        if (prof) {
            if (!FEditProfRel) FEditProfRel = new TFEditProfRel;
            FEditProfRel->Delete(*q);
        } else {
            if (!FEditPersRel) FEditPersRel = new TFEditPersRel;
            FEditPersRel->Delete(*q);
        }
    } catch (const std::exception& e) {
        ClientNetwerkLogError("TFClientNetwerk.DeleteClick", e);
    }
}

// The report object is local, so its report and queries are freed when Print returns and each
// print starts with a new one.
void TFClientNetwerk::PrintClick() {
    TFClientNetwerkRep rep;
    rep.Print(ClientId, Product);
}

// Turns a double click on one of the three memos into editing its field. It finds the memo by
// comparing the clicked object with each viewport, and the table links it to its data source,
// query and field name.
bool TFClientNetwerk::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick) {
        struct Target {
            ui::DBMemo* memo;
            db::DataSource* ds;
            db::Query* q;
            const char* field;
        };
        const Target targets[] = {{MBioschets, &DSClient, QClient, "InfoBioschets"},
                                  {MOpmPers, &DSPers, QPers, "Opmerking"},
                                  {MOpmProf, &DSProf, QProf, "Opmerking"}};
        for (const Target& t : targets)
            if (watched == t.memo->viewport()) {
                // Without a row there is nothing to edit, so no editor opens.
                if (t.q->Active() && !t.q->IsEmpty()) {
                    if (!FEditMemo) FEditMemo = new TFEditMemo;
                    FEditMemo->EditDSField(t.ds, QLatin1String(t.field), QString());
                }
                // The double click counts as handled, even when no editor opened, so the memo does
                // not also select a word.
                return true;
            }
    }
    return ui::Form::eventFilter(watched, event);
}
