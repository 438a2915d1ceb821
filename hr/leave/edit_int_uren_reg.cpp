// TFEditIntUrenReg: one hours registration of an employee on internal work or on a leave,
// sickness or overtime category; TFSelectIntWerk: the internal-work category picker.
#include "hr/leave/edit_int_uren_reg.h"

#include "hr/leave/leave_clock.h"
#include "hr/leave/year_list.h"

#include "core/procs/com_proc.h"
#include "core/data/data_module.h"
#include "core/ui/edit_common.h"
#include "core/ui/fr_edit_time.h"
#include "core/data/mess.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_grid.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

// Enters, changes, moves and deletes hours registrations on a dataset the caller owns, and picks
// an internal-work category. Both insert routes fill a new row and hand it to the edit dialog, so
// new and existing rows meet the same checks. Accepting runs CanAccept, which may consult the
// vitality budget; after that the date, time and hours go from the controls into the row and are
// saved. A calendar move skips the dialog and applies the date and budget limits itself. The
// picker queries its list for one year and closes it once the chosen key has been read.
TFEditIntUrenReg* FEditIntUrenReg = nullptr;
TFSelectIntWerk* FSelectIntWerk = nullptr;

namespace {

QString EditIntUrenRegF(const char* name) { return QString::fromLatin1(name); }

}  // namespace

// --- TFEditIntUrenReg ----------------------------------------------------------------------------

TFEditIntUrenReg::TFEditIntUrenReg(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFEditIntUrenReg"));
    setWindowTitle(QStringLiteral("Urenregistratie"));
    setWindowFlag(Qt::Tool);
    EDatum = new QDateEdit(this);
    EDatum->setObjectName(QStringLiteral("EDatum"));
    EDatum->setCalendarPopup(true);
    EDatum->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
    Tijd = new QTimeEdit(this);
    Tijd->setObjectName(QStringLiteral("Tijd"));
    Tijd->setDisplayFormat(QStringLiteral("HH:mm"));
    eUren = new TFrEditTime(this);
    eUren->setObjectName(QStringLiteral("eUren"));
    EBeschrijving = new ui::DBEdit(this);
    EBeschrijving->setObjectName(QStringLiteral("EBeschrijving"));
    // Only the description is bound to the dataset. Date, time and hours are plain controls that
    // Edit fills before the dialog and writes back after it, so typing in them leaves the row
    // alone until the user accepts.
    EBeschrijving->SetDataSource(&DS);
    EBeschrijving->SetDataField(EditIntUrenRegF("Beschrijving"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Datum:"), EDatum);
    form->addRow(QStringLiteral("Tijd:"), Tijd);
    form->addRow(QStringLiteral("Uren:"), eUren);
    form->addRow(QStringLiteral("Beschrijving:"), EBeschrijving);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(editdlg::ButtonRow(this, &BOK, &BNOK));
    SetAcceptButton(BOK);
    SetCancelButton(BNOK);
    SetFirstControl(eUren);
    SetLastControl(EBeschrijving);
}

bool TFEditIntUrenReg::DateAllowed(const QDate& Datum) {
    // Only the years are compared. With today in 2030, next is 2031, so 31-12-2031 still passes
    // and 01-01-2032 is refused.
    const int next = leave::Today().year() + 1;
    if (!Datum.isValid() || Datum.year() <= next) return true;
    FMess->Message(QStringLiteral("Datum mag niet groter zijn dan 01-01-") + QString::number(next) + QStringLiteral("!"),
                   0);
    return false;
}

bool TFEditIntUrenReg::Insert(db::Dataset& Q, int MedwId, int CatId, const QString& CatField, bool Sign) {
    // Today by the leave clock, which the date checks count from as well.
    const QTime now = QTime::currentTime();
    // The seconds are dropped, so a row made at 14:37:52 starts at 14:37, which is what the HH:mm
    // time field can show.
    return InsertDateTime(Q, MedwId, CatId, leave::Today(), QTime(now.hour(), now.minute()), CatField, Sign);
}

bool TFEditIntUrenReg::InsertDateTime(db::Dataset& Q, int MedwId, int CatId, const QDate& Datum, const QTime& Tijd_,
                                      const QString& CatField, bool Sign) {
    Accept = false;
    // The first callback fills the new row's keys and moment, the second opens the dialog on it.
    // CatField names the column that receives CatId, so one routine serves both the leave and the
    // internal-work table. The result of Edit decides whether the row stays.
    return editdlg::InsertRow(
        Q,
        [&](db::Dataset& q) {
            q.FieldByName(EditIntUrenRegF("Datum")).SetAsDate(Datum);
            q.FieldByName(EditIntUrenRegF("Tijd")).SetAsTime(Tijd_);
            q.FieldByName(EditIntUrenRegF("Medew_Id")).SetAsInteger(MedwId);
            q.FieldByName(CatField).SetAsInteger(CatId);
        },
        [&] { return Edit(Q, CatField, Sign); });
}

bool TFEditIntUrenReg::Edit(db::Dataset& Q, const QString& CatField, bool Sign) {
    CatIdField = CatField;
    // The column name is the only sign of which table the row belongs to. CanAccept reads this
    // flag and checks the budget for leave rows alone.
    Verlof = CatField.compare(QStringLiteral("VerlofCat_Id"), Qt::CaseInsensitive) == 0;
    // The form is reused, so an Accept left over from an earlier dialog has to be cleared before
    // any early return or new showing.
    Accept = false;
    if (!Q.Active() || Q.IsEmpty()) return false;
    BeginUren = Q.FieldByName(EditIntUrenRegF("Uren")).AsFloat();
    // The key is noted before saving, because the refresh afterwards may leave the dataset on
    // another row.
    const QVariant id = Q.FieldByName(EditIntUrenRegF("Ident")).Value();
    bool stored = false;
    // CanAccept has no parameters and finds the row through this pointer. It is set only while
    // Edit runs and cleared on the normal and the exceptional way out, so it does not outlive the
    // caller's dataset.
    Q_ = &Q;
    {
        editdlg::Attach attach(DS, Q);
        eUren->SetSign(Sign);
        Q.Edit();
        eUren->SetTime(BeginUren);
        EDatum->setDate(Q.FieldByName(EditIntUrenRegF("Datum")).AsDate());
        Tijd->setTime(Q.FieldByName(EditIntUrenRegF("Tijd")).AsTime());
        try {
            ShowModal();
        } catch (...) {
            // An exception from the dialog must not leave the caller's row half edited, so the
            // edit is cancelled before the exception travels on.
            Q_ = nullptr;
            if (Q.InEditMode()) Q.Cancel();
            throw;
        }
        if (Accept) {
            // The row may have left edit mode while the dialog was open, and the fields can be
            // written only in that mode.
            if (!Q.InEditMode()) Q.Edit();
            // A date beyond the bound is told and left as it was; the hours are still stored.
            if (DateAllowed(EDatum->date())) Q.FieldByName(EditIntUrenRegF("Datum")).SetAsDate(EDatum->date());
            Q.FieldByName(EditIntUrenRegF("Tijd")).SetAsTime(Tijd->time());
            Q.FieldByName(EditIntUrenRegF("Uren")).SetAsFloat(eUren->GetTime());
            stored = editdlg::Save(Q);
            if (stored) {
                // After the refresh the cursor is put back on the registration just stored, also
                // when its new date or time sorts it elsewhere.
                TFData::ReFresh(Q);
                Q.Locate(EditIntUrenRegF("Ident"), id);
            }
        } else if (Q.InEditMode()) {
            // Cancelling also throws away a description that the bound field already put in the
            // row.
            Q.Cancel();
        }
    }
    Q_ = nullptr;
    // Accepted but not stored counts as failure; InsertDateTime depends on this to get rid of its
    // new row.
    return Accept && stored;
}

bool TFEditIntUrenReg::CanAccept() {
    // A registration without time counts nothing and only clutters the card.
    if (TFCvsComProc::RoundMin(eUren->GetTime()) == 0) {
        FMess->Message(QStringLiteral("Vul het aantal uren in, een registratie van 0:00 wordt niet opgeslagen."), 0);
        return false;
    }
    if (!Verlof || !Q_) return true;
    // At this point the row still holds its old date and hours, so those two come from the
    // controls. Employee, category and key are not editable here and come from the row.
    return BudgetFits(Q_->FieldByName(EditIntUrenRegF("Medew_Id")).AsInteger(), Q_->FieldByName(CatIdField).AsInteger(),
                      Q_->FieldByName(EditIntUrenRegF("Ident")).AsInteger(), EDatum->date(), eUren->GetTime());
}

bool TFEditIntUrenReg::BudgetFits(int MedwId, int CatId, int RegId, const QDate& Datum, double Uren) {
    // Other categories have no guarded budget, and without the data module there is nothing to
    // compare with; both count as fitting.
    if (!IsVitality(CatId) || !FData) return true;
    // The year follows the new date, so moving a registration from December to January charges it
    // to the next year's budget.
    const int jaar = Datum.year();
    const db::Params key{{EditIntUrenRegF("Medw"), MedwId}, {EditIntUrenRegF("Cat"), CatId}, {EditIntUrenRegF("Jaar"), jaar}};
    db::Query q(&FData->DBConnection);
    // Without a released row for this employee, category and year the budget stays 0, and a
    // registration of positive hours is refused.
    double budget = 0;
    if (FData->SetSQL(q,
                      QStringLiteral("select coalesce(Uren, 0) Uren from medew_verlof where Medew_Id=:Medw and "
                                     "VerlofCat_Id=:Cat and Jaar=:Jaar"),
                      key) &&
        !q.IsEmpty())
        budget = q.FieldByName(EditIntUrenRegF("Uren")).AsFloat();
    // The other registrations of the year: the row itself counts with its new hours, so its stored
    // hours only leave the sum when it is stored in this year, and a row moved in from another
    // year brings its full hours.
    db::Params others = key;
    // The second query needs the same three keys plus the row to leave out, hence the extended
    // copy. Its sum is NULL when no other rows exist, which coalesce turns into 0.
    others.append({EditIntUrenRegF("Id"), RegId});
    double registered = 0;
    if (FData->SetSQL(q,
                      QStringLiteral("select coalesce(sum(Uren), 0) Uren from verlof_logboek where Medew_Id=:Medw and "
                                     "VerlofCat_Id=:Cat and year(Datum)=:Jaar and Ident<>:Id"),
                      others))
        registered = q.FieldByName(EditIntUrenRegF("Uren")).AsFloat();
    // Both sides are rounded before comparing, so tiny remainders of decimal hours do not tip the
    // result. Reaching the budget exactly is allowed: with 24 released and 20 registered
    // elsewhere, 4 hours fit and 4.5 do not.
    if (TFCvsComProc::RoundMin(registered + Uren) > TFCvsComProc::RoundMin(budget)) {
        FMess->Message(
            QStringLiteral("Het vrijgegeven budget wordt overschreden, de registratie kan niet worden afgerond!"), 1);
        return false;
    }
    return true;
}

bool TFEditIntUrenReg::UpdateDateTime(db::Dataset& Q, const QDate& Datum, const QTime& Tijd_, double Uren) {
    if (!Q.Active() || Q.IsEmpty()) return false;
    if (!DateAllowed(Datum)) return false;
    // A move or resize in the calendar may not overrun a released vitality budget either.
    if (db::Field* cat = Q.FindField(EditIntUrenRegF("VerlofCat_Id")))
        if (!BudgetFits(Q.FieldByName(EditIntUrenRegF("Medew_Id")).AsInteger(), cat->AsInteger(),
                        Q.FieldByName(EditIntUrenRegF("Ident")).AsInteger(), Datum, Uren))
            return false;
    // Edit mode starts after all checks, so a refused move leaves the row untouched. The dataset
    // is not refreshed here, unlike in Edit and Delete.
    Q.Edit();
    Q.FieldByName(EditIntUrenRegF("Datum")).SetAsDate(Datum);
    Q.FieldByName(EditIntUrenRegF("Tijd")).SetAsTime(Tijd_);
    Q.FieldByName(EditIntUrenRegF("Uren")).SetAsFloat(Uren);
    return editdlg::Save(Q);
}

// Returns true only when the user agreed and the row was really removed; the dataset is refreshed
// in that case alone.
bool TFEditIntUrenReg::Delete(db::Dataset& Q) {
    if (!Q.Active() || Q.IsEmpty()) return false;
    if (!editdlg::AskDelete(QStringLiteral("Geselecteerde urenregistratie verwijderen ?"))) return false;
    if (!editdlg::Remove(Q)) return false;
    TFData::ReFresh(Q);
    return true;
}

// --- TFSelectIntWerk -----------------------------------------------------------------------------

TFSelectIntWerk::TFSelectIntWerk(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFSelectIntWerk"));
    setWindowTitle(QStringLiteral("Selecteer interne werkzaamheden"));
    setWindowFlag(Qt::Tool);
    QCat = new db::Query(this);
    DSCat.SetDataSet(QCat);
    CBJaar = new QComboBox(this);
    CBJaar->setObjectName(QStringLiteral("CBJaar"));
    // The years are filled in before the change signal is connected, so filling them does not
    // start a query.
    leave::FillYears(CBJaar);
    Grid = new ui::DBGrid(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->SetDataSource(&DSCat);
    Grid->AddColumn(EditIntUrenRegF("Cat"), QStringLiteral("Categorie"), 250);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Geselecteerd jaar:"), CBJaar);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(Grid);
    layout->addLayout(editdlg::ButtonRow(this, &BSelect, &BNOK));
    BSelect->setText(QStringLiteral("Selecteer"));
    BSelect->setObjectName(QStringLiteral("BSelect"));
    SetAcceptButton(BSelect);
    SetCancelButton(BNOK);
    connect(CBJaar, &QComboBox::currentIndexChanged, this, [this](int) {
        // Outside the dialog a change of year loads nothing, because Select loads the list itself
        // just before showing the form.
        if (IsShowingModal()) LoadList();
    });
}

// The year is the data stored with the item, not its text. With no item selected the result is 0.
int TFSelectIntWerk::Jaar() const { return CBJaar->currentData().toInt(); }

void TFSelectIntWerk::LoadList() {
    if (!FData) return;
    // The query is made in the constructor, when the data module may not exist yet, so it gets its
    // connection at each load.
    QCat->SetConnection(&FData->DBConnection);
    // Deleted categories stay: registrations made on them before must still be possible to pick.
    QString sql = QStringLiteral("select c.Ident, c.Cat from enum_intwerkcat c where c.Jaar=:Jaar");
    db::Params params{{EditIntUrenRegF("Jaar"), Jaar()}};
    // MwId 0 lists all categories of the year. For an employee, exists tests for an assignment
    // without joining, so a category appears once however many assignment rows match.
    if (MwId != 0) {
        sql += QStringLiteral(" and exists (select 1 from medew_intwerk m where m.IntwerkCat_Id=c.Ident and m.Medew_Id=:Mw)");
        params.append({EditIntUrenRegF("Mw"), MwId});
    }
    sql += QStringLiteral(" order by c.Cat, c.Ident");
    if (!FData->SetSQL(*QCat, sql, params) && !QCat->Active()) QCat->Close();
}

int TFSelectIntWerk::Select(int Mw) {
    MwId = Mw;
    Accept = false;
    LoadList();
    ShowModal();
    // The current grid row is the choice. Its key must be read before the query closes, and
    // accepting an empty list gives 0 like cancelling.
    const int id = Accept && QCat->Active() && !QCat->IsEmpty() ? QCat->FieldByName(EditIntUrenRegF("Ident")).AsInteger() : 0;
    QCat->Close();
    return id;
}
