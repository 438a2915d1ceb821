// TFEditMedwIntWerk and TFEditUren: internal-work categories and the hours assigned on them.
#include "hr/leave/edit_medw_int_werk.h"

#include "core/data/data_module.h"
#include "core/data/get_text.h"
#include "core/data/mess.h"
#include "core/data/settings.h"
#include "core/procs/com_proc.h"
#include "core/ui/edit_common.h"
#include "core/ui/fr_edit_time.h"
#include "hr/leave/leave_clock.h"
#include "hr/leave/long_text.h"
#include "hr/leave/year_list.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_memo.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

// Keeps the internal-work categories of a year and the hours assigned on them to an employee. The
// list form queries categories together with one employee's hours, and each menu action writes
// straight to the database and then reloads the list. Changing hours makes sure an assignment row
// exists, opens the hours dialog on it, and afterwards saves it, removes it when it holds no
// hours, or spreads it over all employees. The hours dialog keeps a yearly and a weekly figure in
// step through the number of working weeks, but stores only the yearly one.
TFEditMedwIntWerk* FEditMedwIntWerk = nullptr;
TFEditUren* FEditUren = nullptr;

// Made on first use and kept in the global. The destructor clears that global, so a call after the
// form is gone builds a new one instead of returning a dead reference.
TFEditMedwIntWerk& EditMedwIntWerk() {
    if (!FEditMedwIntWerk) FEditMedwIntWerk = new TFEditMedwIntWerk;
    return *FEditMedwIntWerk;
}

TFEditUren& EditUren() {
    if (!FEditUren) FEditUren = new TFEditUren;
    return *FEditUren;
}

namespace {

QString IntWerkF(const char* name) { return QString::fromLatin1(name); }

const QString kIntWerkCatTitle = QStringLiteral("Categorie interne werkzaamheden");

}  // namespace

TFEditMedwIntWerk::TFEditMedwIntWerk(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFEditMedwIntWerk"));
    setWindowTitle(QStringLiteral("Interne werkzaamheden: "));
    setWindowFlag(Qt::Tool);
    resize(520, 420);
    QCat = new db::Query(this);
    DSCat.SetDataSet(QCat);
    // The shared helper supplies the year box and the grid and receives LoadList as its callback.
    // LayOutYearList below places the same parts, so both calls need this one object.
    const leave::YearList parts = leave::MakeYearList(this, &DSCat, [this] { LoadList(); });
    CBJaar = parts.CBJaar;
    DBGrid1 = parts.DBGrid1;
    DBGrid1->AddColumn(IntWerkF("Cat"), QStringLiteral("Categorie"), 250);
    // JaarStr and WeekStr are texts computed by the query in LoadList, not table columns. They are
    // empty for a category that is not assigned.
    DBGrid1->AddColumn(IntWerkF("JaarStr"), QStringLiteral("Uren/Jaar"), 80, Qt::AlignRight);
    DBGrid1->AddColumn(IntWerkF("WeekStr"), QStringLiteral("Uren/Week"), 80, Qt::AlignRight);
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    MIToevoegen = PopupMenu1->addAction(QStringLiteral("Categorie toevoegen"), this, [this] { CatToevoegen(); });
    MIWijzigen = PopupMenu1->addAction(QStringLiteral("Categorie wijzigen"), this, [this] { CatWijzigen(); });
    MIVerwijderen = PopupMenu1->addAction(QStringLiteral("Categorie verwijderen"), this, [this] { CatVerwijderen(); });
    PopupMenu1->addSeparator();
    // Both entries edit the hours of the employee the form was opened for. The second one also
    // offers to copy the result to everybody.
    MIUren = PopupMenu1->addAction(QStringLiteral("Toegewezen uren van geselecteerde medewerker wijzigen"), this,
                                   [this] { WijzigUren(false); });
    MIUrenAlle = PopupMenu1->addAction(QStringLiteral("Toegewezen uren voor alle medewerkers wijzigen"), this,
                                       [this] { WijzigUren(true); });
    connect(DBGrid1, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        const bool rows = QCat->Active() && !QCat->IsEmpty();
        // These four act on the current row and are switched off for an empty list. Adding stays
        // possible, as it needs only the selected year.
        for (QAction* a : {MIWijzigen, MIVerwijderen, MIUren, MIUrenAlle}) a->setEnabled(rows);
        // A scroll area reports the position relative to its viewport, so the viewport has to
        // translate it; the grid itself would be off by its header and frame.
        PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(at));
    });
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { WijzigUren(false); });
    BOK = new QPushButton(QStringLiteral("Sluiten"), this);
    BOK->setObjectName(QStringLiteral("BOK"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BOK);
    leave::LayOutYearList(this, parts, buttons);
    // Every action stores its own change at once, so there is nothing to accept and the only
    // button closes the form as a cancel.
    SetCancelButton(BOK);
    SetEnterAccepts(false);
}

TFEditMedwIntWerk::~TFEditMedwIntWerk() {
    // The query is a child of the form and is deleted after this body, by the base class. The
    // source lets go of it while both still exist.
    DSCat.SetDataSet(nullptr);
    if (FEditMedwIntWerk == this) FEditMedwIntWerk = nullptr;
}

// Takes the year from the item's data rather than its text; with nothing selected it is 0.
int TFEditMedwIntWerk::Jaar() const { return CBJaar->currentData().toInt(); }

void TFEditMedwIntWerk::LoadList() {
    if (!FData) return;
    // The key of the current row is kept so that a reload after a change does not lose the user's
    // place.
    const QVariant cur = QCat->Active() && !QCat->IsEmpty() ? QCat->FieldByName(IntWerkF("Ident")).Value() : QVariant();
    QCat->SetConnection(&FData->DBConnection);
    const double weken = TFEditUren::Weken();
    // The employee condition belongs in the join: in the where clause it would drop the categories
    // this employee has no hours on. Those come back with a null MiId and empty texts, which sets
    // them apart from an assignment of zero hours. The weekly text divides by the working weeks,
    // so 104 hours over 52 weeks gives 2 hours.
    FData->SetSQL(*QCat,
                  QStringLiteral("select c.Ident, c.Cat, m.Ident MiId, m.Uren, if(m.Ident is null, '', %1) JaarStr, "
                                 "if(m.Ident is null, '', %2) WeekStr from enum_intwerkcat c left join medew_intwerk m "
                                 "on m.IntwerkCat_Id=c.Ident and m.Medew_Id=:M where c.Jaar=:J and c.Deleted=0 "
                                 "order by c.Cat, c.Ident")
                      .arg(TFCvsComProc::DBHrsToTime(QStringLiteral("coalesce(m.Uren, 0)")),
                           TFCvsComProc::DBHrsToTime(
                               QStringLiteral("coalesce(m.Uren, 0) / %1").arg(TFCvsComProc::DBFloatToStr(weken)))),
                  {{IntWerkF("M"), MedwId}, {IntWerkF("J"), Jaar()}});
    if (cur.isValid()) QCat->Locate(IntWerkF("Ident"), cur);
}

// The result is false in every case, since the actions have already written their changes by the
// time the form closes.
bool TFEditMedwIntWerk::Edit(int medwId) {
    MedwId = medwId;
    if (!FCvsComProc) FCvsComProc = new TFCvsComProc;
    setWindowTitle(QStringLiteral("Interne werkzaamheden: ") + FCvsComProc->GetMedwName(MedwId));
    LoadList();
    ShowModal();
    QCat->Close();
    return false;
}

void TFEditMedwIntWerk::CatToevoegen() {
    if (!FData) return;
    if (!FGetText) FGetText = new TFGetText;
    const QString name = FGetText->Edit(kIntWerkCatTitle, QStringLiteral("Categorie"), QString());
    // Trimming serves the test only: a name of just spaces writes nothing, while an accepted name
    // is stored as it was returned.
    if (name.trimmed().isEmpty()) return;
    // The category belongs to the year selected now. Nobody has hours on it yet, so it appears in
    // the list with empty hour columns.
    FData->WriteQuery(QStringLiteral("insert into enum_intwerkcat (Cat, Jaar, Deleted) values (:Cat, :J, 0)"),
                      {{IntWerkF("Cat"), name}, {IntWerkF("J"), Jaar()}});
    LoadList();
}

void TFEditMedwIntWerk::CatWijzigen() {
    if (!FData || !QCat->Active() || QCat->IsEmpty()) return;
    if (!FGetText) FGetText = new TFGetText;
    const QString name =
        FGetText->Edit(kIntWerkCatTitle, QStringLiteral("Categorie"), QCat->FieldByName(IntWerkF("Cat")).AsString());
    if (name.trimmed().isEmpty()) return;
    // Assignments refer to the category by Ident, so they survive the new name.
    FData->WriteQuery(QStringLiteral("update enum_intwerkcat set Cat=:Cat where Ident=:Id"),
                      {{IntWerkF("Cat"), name}, {IntWerkF("Id"), QCat->FieldByName(IntWerkF("Ident")).Value()}});
    LoadList();
}

void TFEditMedwIntWerk::CatVerwijderen() {
    if (!FData || !QCat->Active() || QCat->IsEmpty()) return;
    const QString q = QStringLiteral("Categorie \"") + QCat->FieldByName(IntWerkF("Cat")).AsString() +
                      QStringLiteral("\" verwijderen ?");
    if (FMess->Message(q, 3, 1) != 6) return;
    // The row is only flagged. LoadList leaves it out from now on, while the assignments and the
    // key they refer to stay in the database.
    FData->WriteQuery(QStringLiteral("update enum_intwerkcat set Deleted=1 where Ident=:Id"),
                      {{IntWerkF("Id"), QCat->FieldByName(IntWerkF("Ident")).Value()}});
    LoadList();
}

void TFEditMedwIntWerk::WijzigUren(bool All) {
    if (!FData || !QCat->Active() || QCat->IsEmpty()) return;
    // The key is taken before the reloads below, which can move the current row. It also brings
    // the cursor back at the end.
    const QVariant cat = QCat->FieldByName(IntWerkF("Ident")).Value();
    const db::Params key{{IntWerkF("M"), MedwId}, {IntWerkF("C"), cat}};
    // One row per employee and category: a second workstation's row is kept, not doubled.
    FData->WriteQuery(QStringLiteral("insert ignore into medew_intwerk (Medew_Id, IntwerkCat_Id) values (:M, :C)"), key);
    LoadList();
    db::Query q(&FData->DBConnection);
    // The row is read by a query but saved through the dataset, which needs to know the table to
    // write to.
    q.SetUpdateTable(QStringLiteral("medew_intwerk"));
    if (!FData->SetSQL(q, QStringLiteral("select * from medew_intwerk where Medew_Id=:M and IntwerkCat_Id=:C"), key) ||
        q.IsEmpty())
        return;
    q.Edit();
    bool stored = false;
    // The dialog only fills in the field; storing or cancelling is done here. The later question
    // about all employees depends on the save having succeeded.
    if (EditUren().Edit(q, IntWerkF("Uren"), QStringLiteral("Toegewezen uren"), Jaar(), true))
        stored = editdlg::Save(q);
    else if (q.InEditMode())
        q.Cancel();
    const double uren = q.FieldByName(IntWerkF("Uren")).AsFloat();
    // No hours means no assignment, so the row goes. This covers hours set to 0 as well as a
    // cancelled dialog on a row that was added just for it and has none.
    if (TFCvsComProc::RoundMin(uren) == 0)
        FData->WriteQuery(QStringLiteral("delete from medew_intwerk where Medew_Id=:M and IntwerkCat_Id=:C"), key);
    if (All && stored &&
        FMess->Message(QStringLiteral("Deze wijziging door voeren voor alle medewerkers ?"), 3, 1) == 6) {
        const db::Params all{{IntWerkF("C"), cat}};
        if (TFCvsComProc::RoundMin(uren) != 0) {
            // First the active employees without a row get one, then a single update gives every
            // row of the category the same hours. In the other order the new rows would stay
            // without hours. The update has no employee condition and also reaches rows of
            // employees who are no longer active.
            FData->WriteQuery(QStringLiteral("insert ignore into medew_intwerk (Medew_Id, IntwerkCat_Id) select "
                                             "Ident, :C from medewerkers where Active=1 and Deleted=0"),
                              all);
            FData->WriteQuery(QStringLiteral("update medew_intwerk set Uren=:U where IntwerkCat_Id=:C"),
                              {{IntWerkF("C"), cat}, {IntWerkF("U"), uren}});
        } else {
            // Zero hours for everybody means the category is assigned to nobody, so all its rows
            // are removed.
            FData->WriteQuery(QStringLiteral("delete from medew_intwerk where IntwerkCat_Id=:C"), all);
        }
    }
    LoadList();
    QCat->Locate(IntWerkF("Ident"), cat);
}

// --- TFEditUren ----------------------------------------------------------------------------------

TFEditUren::TFEditUren(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFEditUren"));
    setWindowFlag(Qt::Tool);
    eJaar = new TFrEditTime(this);
    eJaar->setObjectName(QStringLiteral("eJaar"));
    eJaar->SetSign(true);
    PWeek = new QWidget(this);
    PWeek->setObjectName(QStringLiteral("PWeek"));
    // The weekly field, its label and the info button live on one panel, so Edit can hide them
    // together.
    eWeek = new TFrEditTime(PWeek);
    eWeek->setObjectName(QStringLiteral("eWeek"));
    eWeek->SetSign(true);
    BInfo = new QToolButton(PWeek);
    BInfo->setObjectName(QStringLiteral("BInfo"));
    BInfo->setText(QStringLiteral("i"));
    auto* week = new QHBoxLayout(PWeek);
    week->setContentsMargins(0, 0, 0, 0);
    week->addWidget(new QLabel(QStringLiteral("Of    Uren/week:"), PWeek));
    week->addWidget(eWeek);
    week->addWidget(BInfo);
    week->addStretch();
    MOmschrijving = new ui::DBMemo(this);
    MOmschrijving->setObjectName(QStringLiteral("MOmschrijving"));
    // The description is tied to the row through DS, which Edit attaches. The two hour fields are
    // not bound and are copied by hand.
    leave::SetUpDescription(MOmschrijving, &DS, QStringLiteral("Omschrijving"), QStringLiteral("Omschrijving"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Uren/jaar:"), eJaar);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(PWeek);
    layout->addWidget(MOmschrijving);
    layout->addLayout(editdlg::ButtonRow(this, &BOK, &BNOK));
    SetAcceptButton(BOK);
    SetCancelButton(BNOK);
    SetFirstControl(eJaar);
    // Each field sets the other, without echo.
    connect(eJaar, &TFrEditTime::changed, this, [this] {
        // Setting the other field fires its changed signal too. Without the guard that would write
        // back here, and a rounded week could alter what was typed: 100 hours over 52 weeks is
        // about 1:55 a week, and 1:55 times 52 is only 99:40.
        if (Syncing) return;
        Syncing = true;
        eWeek->SetTime(eJaar->GetTime() / Weken());
        Syncing = false;
    });
    connect(eWeek, &TFrEditTime::changed, this, [this] {
        if (Syncing) return;
        Syncing = true;
        // The reverse way multiplies: 2 hours a week over 52 weeks puts 104 in the yearly field,
        // the one that is stored.
        eJaar->SetTime(eWeek->GetTime() * Weken());
        Syncing = false;
    });
    // The number of weeks is read at the click, so it matches the current setting; 46.5 is shown
    // as 46,5.
    connect(BInfo, &QToolButton::clicked, this, [] {
        FMess->Message(QStringLiteral("De uren en minuten per week worden berekend op basis van het aantal werkweken (") +
                           QLocale(QLocale::Dutch).toString(Weken(), 'f', 1) +
                           QStringLiteral(") per jaar (aan te passen bij instellingen)."),
                       2);
    });
}

// Read anew on each call, so the list, both hour fields and the info text divide by the same
// figure after the setting changes.
double TFEditUren::Weken() {
    const double w = FSettings ? FSettings->WerkWekenPerJaar() : 0;
    // Without a setting the year has 52 weeks rather than a division by zero.
    return w > 0 ? w : 52;
}

bool TFEditUren::Edit(db::Dataset& Q, const QString& Field, const QString& Titel, int Jaar, bool WerkTijd) {
    (void)Jaar;
    if (!Q.Active() || Q.IsEmpty()) return false;
    setWindowTitle(Titel);
    // Hours that are not working time have no weekly figure, so the caller can leave that panel
    // out.
    PWeek->setVisible(WerkTijd);
    editdlg::Attach attach(DS, Q);
    // Both fields are loaded with the coupling off; otherwise the second assignment would
    // recalculate the yearly hours from the weekly ones and could change them without any typing.
    Syncing = true;
    eJaar->SetTime(Q.FieldByName(Field).AsFloat());
    eWeek->SetTime(Q.FieldByName(Field).AsFloat() / Weken());
    Syncing = false;
    // The form is shared between calls, so the answer of the previous dialog has to be cleared
    // first.
    Accept = false;
    ShowModal();
    if (Accept) {
        if (!Q.InEditMode()) Q.Edit();
        // Only the yearly hours are written, the weekly ones being derived from them. The row
        // stays in edit mode, and the caller saves it on true or cancels it on false.
        Q.FieldByName(Field).SetAsFloat(eJaar->GetTime());
    }
    return Accept;
}
