// TFrVerlofKaart and TFViewVerlofkaart: the leave card of one employee and year.
#include "hr/leave/fr_verlof_kaart.h"

#include "core/data/data_module.h"
#include "core/data/mess.h"
#include "core/procs/com_proc.h"
#include "core/ui/edit_common.h"
#include "core/ui/help.h"
#include "hr/leave/edit_int_uren_reg.h"
#include "hr/leave/edit_medw_verlof.h"
#include "hr/leave/leave_rep_common.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/db_grid.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

// Fills the shared hours card with leave: it loads one year's categories and registrations, and
// keeps two balances, one for the current category and one over the categories that count towards
// the total. Totals is the centre: the base calls it after loading and on a row change, and each
// action calls it after the editor returns. It leaves the category's remaining minutes in
// Verschil, which Overrun reads, so Overrun must follow Totals. Amounts are handled as whole
// minutes and become text only in FormatMinuten.
TFViewVerlofkaart* FViewVerlofkaart = nullptr;

TFViewVerlofkaart& ViewVerlofkaart() {
    if (!FViewVerlofkaart) FViewVerlofkaart = new TFViewVerlofkaart;
    return *FViewVerlofkaart;
}

namespace {

const QString kVerlofHelp = QStringLiteral("Zelt:_HR/Medewerkers (HR)/Verlofkaart");
const QString kVerlofCat = QStringLiteral("VerlofCat_Id");

// One editor instance serves this card and the internal-work card; whichever needs it first
// creates it.
TFEditIntUrenReg& VerlofUrenReg() {
    if (!FEditIntUrenReg) FEditIntUrenReg = new TFEditIntUrenReg;
    return *FEditIntUrenReg;
}

}  // namespace

// The margin of 3 months keeps last year editable through March and opens next year from October
// on.
TFrVerlofKaart::TFrVerlofKaart(QWidget* parent)
    : TFrUrenKaart(parent, QStringLiteral("Verlof /Ziekte / Overwerk; Toegewezen uren"), kVerlofHelp, 3, kVerlofCat) {
    setObjectName(QStringLiteral("TFrVerlofKaart"));
    LCaption->setText(QStringLiteral("Verlofkaart"));
    QBudget = new db::Query(this);
    QActual = new db::Query(this);
    GridCat->AddColumn(QStringLiteral("Cat"), QStringLiteral("Categorie"), 200);
    GridCat->AddColumn(QStringLiteral("UrenStr"), QStringLiteral("Beschikbaar"), 80, Qt::AlignRight);
    GridCat->AddColumn(QStringLiteral("VastStr"), QStringLiteral("Budget"), 80, Qt::AlignRight);
    LTotaal = new QLabel(QStringLiteral("Totaal:"), PContent);
    LTotaal->setObjectName(QStringLiteral("LTotaal"));
    // Relies on the base constructor adding the category column to PContent's layout first. With
    // the columns swapped, the overall total would end up under the registrations.
    auto* left = qobject_cast<QBoxLayout*>(PContent->layout()->itemAt(0)->layout());
    left->addWidget(LTotaal);
    // This text is fixed, while the Optellen flag in enum_verlof decides what Totals really
    // counts; a change of those flags does not change the label.
    left->addWidget(new QLabel(QStringLiteral("(verlof, bovenwettelijk verlof, verlof vorig jaar en overuren)"), PContent));
    MIToevoegen = PopupReg->addAction(QStringLiteral("Urenregistratie toevoegen"), this, [this] { Toevoegen(); });
    MIToevoegen->setObjectName(QStringLiteral("MIToevoegen"));
    MIKopieer = PopupReg->addAction(QStringLiteral("Urenregistratie kopieren voor de volgende werkdag"), this,
                                    [this] { Kopieer(); });
    MIKopieer->setObjectName(QStringLiteral("MIKopieer"));
    MIWijzig = PopupReg->addAction(QStringLiteral("Uregenregistratie wijzigen"), this, [this] { Wijzigen(); });
    MIWijzig->setObjectName(QStringLiteral("MIWijzig"));
    MIVerwijder = PopupReg->addAction(QStringLiteral("Urenregistratie verwijderen"), this, [this] { Verwijderen(); });
    MIVerwijder->setObjectName(QStringLiteral("MIVerwijder"));
}

void TFrVerlofKaart::OnInit() {
    TFrUrenKaart::OnInit();
    if (FData) {
        QBudget->SetConnection(&FData->DBConnection);
        QActual->SetConnection(&FData->DBConnection);
    }
    QUrenreg->SetUpdateTable(QStringLiteral("verlof_logboek"));
}

void TFrVerlofKaart::LoadCard() {
    // Holds Totals back while the queries are being replaced. Without a database connection object
    // it stays false, and Totals does nothing.
    Updating = false;
    if (!FData) return;
    // Must precede the category query, whose inner join shows a category only when the employee
    // has a medew_verlof row for that year.
    TFEditMedwVerlof::FillInMedwCat(MedwID, Year);
    const db::Params key{{QStringLiteral("M"), MedwID}, {QStringLiteral("J"), Year}};
    // A leave category is not tied to a year, so the year is taken from the registration's date,
    // unlike on the internal-work card.
    FData->SetSQL(*QUrenreg,
                  QStringLiteral("select lb.*, %1 UrenStr from verlof_logboek lb where lb.Medew_Id=:M and "
                                 "year(lb.Datum)=:J order by lb.Datum desc, lb.Tijd desc, lb.Ident desc")
                      .arg(TFCvsComProc::DBHrsToTime(QStringLiteral("lb.Uren"))),
                  key);
    // The available hours stay blank for a category with NoBudget set, and the budget column is
    // filled only where Vrijgeven is set.
    FData->SetSQL(*QCat,
                  QStringLiteral("select c.Ident, c.Cat, c.Nr, c.Vrijgeven, c.NoBudget, c.ExtraBudget, c.Optellen, "
                                 "c.VerlofType, c.Ident CatId, v.Ident MvId, coalesce(v.Uren, 0) Uren, "
                                 "coalesce(v.UrenVast, 0) UrenVast, if(c.NoBudget<>0, '', %1) UrenStr, "
                                 "if(c.Vrijgeven<>0, %2, '') VastStr from enum_verlof c join medew_verlof v on "
                                 "v.VerlofCat_Id=c.Ident and v.Medew_Id=:M and v.Jaar=:J where c.Deleted=0 "
                                 "order by c.Nr, c.Ident")
                      .arg(TFCvsComProc::DBHrsToTime(QStringLiteral("coalesce(v.Uren, 0)")),
                           TFCvsComProc::DBHrsToTime(QStringLiteral("coalesce(v.UrenVast, 0)"))),
                  key);
    QCat->SetKeyFields(QStringLiteral("Ident"));
    Updating = true;
}

QString TFrVerlofKaart::FormatUren(double Uren) { return FormatMinuten(Minuten(Uren)); }

// The sign is taken off first, because division and remainder of a negative number would both come
// out negative. So -90 minutes gives 01:30 with one minus in front, and 74070 minutes gives
// 1234:30: the hours run on past a day.
QString TFrVerlofKaart::FormatMinuten(qint64 Minuten) {
    const qint64 whole = Minuten < 0 ? -Minuten : Minuten;
    return leaverep::Hours(Minuten, 2, false) + QStringLiteral(" (") + (Minuten < 0 ? QStringLiteral("-") : QString()) +
           QStringLiteral("%1:%2)").arg(whole / 60, 2, 10, QLatin1Char('0')).arg(whole % 60, 2, 10, QLatin1Char('0'));
}

void TFrVerlofKaart::Totals() {
    if (!Updating || !FData || !QCat->Active()) return;
    // The key is kept because the refresh may leave another row current. Loading is set around the
    // refresh and Locate so that their row changes do not start Totals again.
    const QVariant cat = QCat->IsEmpty() ? QVariant() : QCat->FieldByName(QStringLiteral("Ident")).Value();
    Loading = true;
    TFData::ReFresh(*QCat);
    if (cat.isValid()) QCat->Locate(QStringLiteral("Ident"), cat);
    Loading = false;
    // Reset first, so that an empty list or an extra-budget category leaves 0 and Overrun stays
    // silent instead of using an earlier category's difference.
    Verschil = 0;
    // Every amount in whole minutes per row, as the leave reports add them up: seven days of
    // 7:20 are 51:20, not a fraction of a minute off.
    if (!QCat->IsEmpty()) {
        qint64 sum = 0;
        const db::Bookmark here = QUrenreg->GetBookmark();
        for (QUrenreg->First(); !QUrenreg->Eof(); QUrenreg->Next()) sum += Minuten(QUrenreg->FieldByName(QStringLiteral("Uren")).AsFloat());
        if (QUrenreg->BookmarkValid(here)) QUrenreg->GotoBookmark(here);
        const QString name = QCat->FieldByName(QStringLiteral("Cat")).AsString();
        // Registrations in such a category add to the budget instead of using it, so only their
        // sum is shown and no difference is kept.
        if (QCat->FieldByName(QStringLiteral("ExtraBudget")).AsInteger() != 0) {
            LCatTotaal->setText(name + QStringLiteral("; Geregistreed extra budget: ") + FormatMinuten(sum));
        } else {
            // With 16 hours available and two registrations of 7:20, this is 960 - 880 = 80
            // minutes left, shown as 01:20. More use than budget makes Verschil negative.
            const qint64 a = Minuten(QCat->FieldByName(QStringLiteral("Uren")).AsFloat());
            LCatTotaal->setText(name + QStringLiteral("; Beschikbaar: ") + FormatMinuten(a) + QStringLiteral("   -   Gebruikt: ") +
                                FormatMinuten(sum) + QStringLiteral("   =   Verschil: ") + FormatMinuten(a - sum));
            Verschil = a - sum;
        }
    } else {
        LCatTotaal->setText(QStringLiteral("Totaal:"));
    }
    const db::Params key{{QStringLiteral("M"), MedwID}, {QStringLiteral("J"), Year}};
    // A query that fails leaves its amounts at 0, so the label is still written.
    qint64 b = 0, e = 0, u = 0;
    if (FData->SetSQL(*QBudget,
                      QStringLiteral("select cast(coalesce(sum(round(v.Uren*60)), 0) as signed) B from medew_verlof v "
                                     "join enum_verlof c on c.Ident=v.VerlofCat_Id where v.Medew_Id=:M and v.Jaar=:J and "
                                     "c.Optellen<>0 and c.Deleted=0"),
                      key))
        b = QBudget->FieldByName(QStringLiteral("B")).AsLargeInt();
    // One pass splits the year's registrations into extra budget (E) and use (U), each rounded to
    // minutes per row as above. It reads the table itself, so the grid's category filter plays no
    // part.
    if (FData->SetSQL(*QActual,
                      QStringLiteral("select cast(coalesce(sum(if(c.ExtraBudget<>0, round(lb.Uren*60), 0)), 0) as signed) E, "
                                     "cast(coalesce(sum(if(c.ExtraBudget<>0, 0, round(lb.Uren*60))), 0) as signed) U "
                                     "from verlof_logboek lb join enum_verlof c on c.Ident=lb.VerlofCat_Id "
                                     "where lb.Medew_Id=:M and year(lb.Datum)=:J and c.Optellen<>0 and c.Deleted=0"),
                      key)) {
        e = QActual->FieldByName(QStringLiteral("E")).AsLargeInt();
        u = QActual->FieldByName(QStringLiteral("U")).AsLargeInt();
    }
    // Registered extra budget counts as available: 9600 minutes of budget, 480 extra and 1200 used
    // leave 8880, shown as 148:00.
    LTotaal->setText(QStringLiteral("Totaal (Beschikbaar-registratie): ") + FormatMinuten(b + e - u));
}

bool TFrVerlofKaart::Sign() const {
    return QCat->Active() && !QCat->IsEmpty() && QCat->FieldByName(QStringLiteral("VerlofType")).AsInteger() == 2;
}

// Warns only; the registration is already stored and stays. Using exactly the whole budget gives 0
// and no message, and a category with NoBudget is skipped because it has no limit to pass.
void TFrVerlofKaart::Overrun() {
    if (QCat->IsEmpty() || QCat->FieldByName(QStringLiteral("NoBudget")).AsInteger() != 0) return;
    if (Verschil < 0)
        FMess->Message(QStringLiteral("Het beschikbare budget is overschreden. Neem contact op met je manager."), 3);
}

void TFrVerlofKaart::Toevoegen() {
    if (!QCat->Active() || QCat->IsEmpty() || !Editable) return;
    const bool stored = VerlofUrenReg().Insert(*QUrenreg, MedwID, CurrentCat(), kVerlofCat, Sign());
    // Runs after a cancelled edit too, but the warning below is given only when something was
    // stored.
    Totals();
    if (stored) Overrun();
}

void TFrVerlofKaart::Wijzigen() {
    if (!QCat->Active() || QCat->IsEmpty() || !Editable) return;
    const bool stored = VerlofUrenReg().Edit(*QUrenreg, kVerlofCat, Sign());
    Totals();
    if (stored) Overrun();
}

void TFrVerlofKaart::Verwijderen() {
    // Editable is deliberately absent here: DeleteWhenLocked() returns true, so the menu still
    // offers deletion in a locked year.
    if (!QCat->Active() || QCat->IsEmpty()) return;
    VerlofUrenReg().Delete(*QUrenreg);
    Totals();
}

// Qt numbers Monday as 1, so 5 is Friday and three days further is Monday. A Tuesday gives
// Wednesday.
QDate TFrVerlofKaart::NextWorkDay(const QDate& Datum) { return Datum.addDays(Datum.dayOfWeek() == 5 ? 3 : 1); }

void TFrVerlofKaart::Kopieer() {
    if (!FData || !QCat->Active() || QCat->IsEmpty() || !Editable || !QUrenreg->Active() || QUrenreg->IsEmpty()) return;
    // The row is read from the table itself because the grid's query also carries the computed
    // UrenStr, which is no column to copy.
    db::Query src(&FData->DBConnection);
    if (!FData->SetSQL(src, QStringLiteral("select * from verlof_logboek where Ident=:Id"),
                       {{QStringLiteral("Id"), QUrenreg->FieldByName(QStringLiteral("Ident")).Value()}}) ||
        src.IsEmpty())
        return;
    db::Query copy(&FData->DBConnection);
    copy.SetUpdateTable(QStringLiteral("verlof_logboek"));
    // Opened on the same row to give the copy the table's columns; Append then adds a new row and
    // leaves the source as it is.
    if (!FData->SetSQL(copy, QStringLiteral("select * from verlof_logboek where Ident=:Id"),
                       {{QStringLiteral("Id"), src.FieldByName(QStringLiteral("Ident")).Value()}}))
        return;
    copy.Append();
    // Ident is left out so that the copy does not take over the source's key.
    for (const QString& f : src.FieldNames())
        if (f.compare(QStringLiteral("Ident"), Qt::CaseInsensitive) != 0) copy.FieldByName(f).SetValue(src.FieldByName(f).Value());
    const QDate next = NextWorkDay(src.FieldByName(QStringLiteral("Datum")).AsDate());
    copy.FieldByName(QStringLiteral("Datum")).SetAsDate(next);
    // The copy is checked as its editor checks a registration before anything is stored: a date
    // out of bounds or hours beyond the released vitality budget store nothing.
    if (!TFEditIntUrenReg::DateAllowed(next) ||
        !TFEditIntUrenReg::BudgetFits(src.FieldByName(QStringLiteral("Medew_Id")).AsInteger(),
                                      src.FieldByName(kVerlofCat).AsInteger(), 0, next,
                                      src.FieldByName(QStringLiteral("Uren")).AsFloat())) {
        copy.Cancel();
        return;
    }
    // When saving fails the card is left as it was, without refresh or editor.
    if (!editdlg::Save(copy)) return;
    // Read after saving, as the key was not filled in before. It serves to open the copy in the
    // editor and to find it in the grid.
    const QVariant id = copy.FieldByName(QStringLiteral("Ident")).Value();
    // The copy stays, also when its editor is cancelled.
    db::Query row(&FData->DBConnection);
    row.SetUpdateTable(QStringLiteral("verlof_logboek"));
    if (FData->SetSQL(row, QStringLiteral("select * from verlof_logboek where Ident=:Id"), {{QStringLiteral("Id"), id}}) &&
        !row.IsEmpty())
        VerlofUrenReg().Edit(row, kVerlofCat, Sign());
    TFData::ReFresh(*QUrenreg);
    // The grid holds one year only: a copy of 31 December's registration lands in January and is
    // not found here.
    QUrenreg->Locate(QStringLiteral("Ident"), id);
    Totals();
    // Unconditional, unlike after adding or changing, because the copy has been stored whatever
    // the editor returned.
    Overrun();
}

void TFrVerlofKaart::GotoVerlof(int MedwId, int CatId) {
    // Loads the card before the category is sought; a category that is not listed leaves the
    // current row in place.
    Activate(true, MedwId);
    GotoCat(CatId);
}

// --- TFViewVerlofkaart ---------------------------------------------------------------------------

TFViewVerlofkaart::TFViewVerlofkaart(QWidget* parent)
    : TFViewUrenKaart(parent, new TFrVerlofKaart, QStringLiteral("Verlofkaart"), QSize(1024, 608)) {
    setObjectName(QStringLiteral("TFViewVerlofkaart"));
    FrVerlofKaart1 = static_cast<TFrVerlofKaart*>(Card);
}
