// TFMedwDiplRegRep: the diplomas, registrations and training wishes of the employees.
#include "reports/employees/medw_dipl_reg_rep.h"

#include "core/data/data_module.h"
#include "core/data/enum.h"
#include "core/data/mess.h"
#include "platform/db/query.h"
#include "platform/report/report.h"

#include <stdexcept>

using namespace repform;

namespace {

// A stored date that is not filled in (1 January 2000 or none) prints empty.
QString DiplRegDate(const QVariant& v) {
    // A null or unreadable value becomes an invalid QDate, so validity is tested before the
    // comparison with the placeholder date.
    const QDate d = v.toDate();
    return d.isValid() && d != NoDate() ? Dmy(d) : QString();
}

// One detail band: a caption and a memo that stretches; printed only with lines.
void DiplRegDetailBand(report::Report& r, report::Band& parent, const QString& name, const QString& caption, const QString& memo,
                       const std::function<const QStringList*()>& lines) {
    // The band hangs under the parent passed in, which lets the constructor chain the bands so
    // that they follow one another below the same employee.
    report::Band& band = r.AddChild(parent, 5.5, name);
    band.AddLabel({10, 0.3, 60, 5}, caption, name + QStringLiteral("Caption")).SetFont(kLine.Bold());
    report::Memo& m = band.AddMemo({72, 0.3, 200, 5}, QString(), memo);
    m.SetFont(kLine);
    // The handler runs long after this function has returned, so it captures the line source and
    // the memo's name by value. The name has to be the one given to AddMemo above, because the
    // memo is looked up by it.
    band.BeforePrint = [lines, memo](report::Band& b, bool& print) {
        const QStringList* l = lines();
        // Both a null pointer (employee not in the set) and an empty list suppress the band,
        // caption included. The memo is emptied as well, so it doesn't keep the lines of the
        // previous employee.
        print = l && !l->isEmpty();
        b.ItemAs<report::Memo>(memo).SetLines(print ? *l : QStringList());
    };
}

}  // namespace

TFMedwDiplRegRep::TFMedwDiplRegRep() : TFRepForm("TFMedwDiplRegRep", QPageLayout::Landscape) {
    QuickRep1().SetExportFormats(EmployeeReportExports(true));
    report::Report& r = QuickRep1();
    AddPageHeader({}, false);
    r.SetCsvPageHeaderEveryPage(false);
    report::Band& detail = r.AddBand(report::BandType::Detail, 7, QStringLiteral("QRBand2"));
    detail.AddLabel({2, 1, 100, 5.5}, QString(), QStringLiteral("LongName")).SetFont(kCaption);
    detail.AddLabel({110, 1, 15, 5.5}, QStringLiteral("Inzet:"), QStringLiteral("QRLabelInzet")).SetFont(kLine);
    detail.AddLabel({126, 1, 150, 5.5}, QString(), QStringLiteral("LInzet")).SetFont(kLine);
    // Captions are filled per row while the band prints. The field names must match the columns
    // selected in Prepare.
    detail.BeforePrint = [this](report::Band& band, bool&) {
        const report::RowRef row = QuickRep1().CurrentRow();
        band.ItemAs<report::Label>(QStringLiteral("LongName")).SetCaption(row.AsString(QStringLiteral("LongName")));
        band.ItemAs<report::Label>(QStringLiteral("LInzet"))
            .SetCaption(InzetText(row.AsInteger(QStringLiteral("InzetZorg")) != 0, row.AsInteger(QStringLiteral("InzetReInt")) != 0,
                                  row.AsInteger(QStringLiteral("InzetJobCoach")) != 0, row.AsInteger(QStringLiteral("InzetAdvies")) != 0));
    };
    // Builds the line source for one detail set. The inner lambda keeps a reference to the member
    // hash, not a copy, because the hash is still empty here in the constructor and is filled
    // later by LoadDetails.
    const auto of = [this](const QHash<int, QStringList>& set) {
        return [this, &set]() -> const QStringList* {
            // constFind leaves the hash untouched for an employee without lines, where operator[]
            // would insert an empty list. The returned pointer stays good only while the hash is
            // not changed.
            const auto it = set.constFind(QuickRep1().CurrentRow().AsInteger(QStringLiteral("Ident")));
            return it == set.constEnd() ? nullptr : &*it;
        };
    };
    // These three calls must stay in this order: each later band is attached to the child which
    // the call before it created, giving diplomas, registrations and wishes from top to bottom.
    DiplRegDetailBand(r, detail, QStringLiteral("ChildBand1"), QStringLiteral("Diploma's / Certificaten:"), QStringLiteral("LDipl"), of(Dipl));
    DiplRegDetailBand(r, *detail.Child(), QStringLiteral("ChildBand2"), QStringLiteral("Registraties:"), QStringLiteral("LReg"), of(Reg));
    DiplRegDetailBand(r, *detail.Child()->Child(), QStringLiteral("ChildBand3"), QStringLiteral("Opleidingswens per expertise:"),
                      QStringLiteral("LWens"), of(Wens));
    AddFooter();
}

QString TFMedwDiplRegRep::NoRows() { return QStringLiteral("Er zijn geen medewerkers om te tonen."); }

// Joins the set flags in a fixed order. With zorg and advies set the result is "Zorg / Advies";
// with no flag set it is a sentence, so the label is never blank.
QString TFMedwDiplRegRep::InzetText(bool zorg, bool reInt, bool jobCoach, bool advies) {
    QStringList parts;
    if (zorg) parts << QStringLiteral("Zorg");
    if (reInt) parts << QStringLiteral("Re-integratie");
    if (jobCoach) parts << QStringLiteral("Jobcoaching");
    if (advies) parts << QStringLiteral("Advies");
    return parts.isEmpty() ? QStringLiteral("Geen inzet aangegeven.") : parts.join(QStringLiteral(" / "));
}

// Fills the three hashes with one query per set instead of one per employee. The queries carry no
// region filter; lines of employees outside the report's rows are simply never looked up. The SQL
// order within an employee becomes the order of the printed lines.
void TFMedwDiplRegRep::LoadDetails() {
    // The loops below append, so a second Prepare on the same report would double every line
    // without this.
    Dipl.clear();
    Reg.clear();
    Wens.clear();
    const TFEnum codes;
    const auto read = [](db::Query& q, const QString& sql) {
        q.SetConnection(&FData->DBConnection);
        // A refused statement shows up as a raised fail counter, so the count is compared around
        // the call. Throwing keeps a failed read from looking like employees without diplomas or
        // registrations.
        const int before = FData->FailCount();
        FData->SetSQL(q, sql);
        if (FData->FailCount() != before || !q.Active()) throw std::runtime_error("a detail set of the report was refused");
    };
    db::Query q;
    // The level text of a value outside the code table is empty (elt gives null).
    read(q, QStringLiteral("select md.Medw_Id, md.Behaald, di.Oms, IfNull(elt(di.Niveau + 1, %1), '') strNiveau"
                           " from medw_dipl md left join diplomas di on di.Ident=md.Source_Id order by md.Medw_Id, md.Behaald desc, md.Ident")
                .arg(codes.GetEltStr(DiplomaNiveaus)));
    // operator[] creates the employee's list at his first record and later records append to it.
    for (q.First(); !q.Eof(); q.Next())
        Dipl[q.FieldByName(QStringLiteral("Medw_Id")).AsInteger()]
            << q.FieldByName(QStringLiteral("Oms")).AsString() + QStringLiteral(" (") + q.FieldByName(QStringLiteral("strNiveau")).AsString() +
                   QStringLiteral("), Behaald: ") + DiplRegDate(q.FieldByName(QStringLiteral("Behaald")).Value());
    // elt counts from 1 while the codes start at 0, hence Kind + 1: Kind 0 picks the first text.
    // The left join keeps a registration whose source record is missing.
    read(q, QStringLiteral("select mr.Medw_Id, mr.EndDate, reg.Oms, IfNull(elt(reg.Kind + 1, %1), '') strKind"
                           " from medw_reg mr left join registraties reg on reg.Ident=mr.Source_Id order by mr.Medw_Id, mr.BeginDate, mr.Ident")
                .arg(codes.GetEltStr(RegistratieSoorten)));
    for (q.First(); !q.Eof(); q.Next())
        Reg[q.FieldByName(QStringLiteral("Medw_Id")).AsInteger()]
            << q.FieldByName(QStringLiteral("Oms")).AsString() + QStringLiteral(" (") + q.FieldByName(QStringLiteral("strKind")).AsString() +
                   QStringLiteral("). Einddatum: ") + DiplRegDate(q.FieldByName(QStringLiteral("EndDate")).Value());
    // Null wishes and wishes of only spaces are dropped here, so an employee with nothing but
    // those gets no list and no band.
    read(q, QStringLiteral("select me.Medw_Id, me.OplWens, exp.Oms from medw_exp me left join expertises exp on exp.Ident=me.Source_Id"
                           " where trim(IfNull(me.OplWens, ''))<>'' order by me.Medw_Id, exp.Oms, me.Ident"));
    for (q.First(); !q.Eof(); q.Next())
        Wens[q.FieldByName(QStringLiteral("Medw_Id")).AsInteger()]
            << QStringLiteral("  - ") + q.FieldByName(QStringLiteral("Oms")).AsString() + QStringLiteral(": ") +
                   q.FieldByName(QStringLiteral("OplWens")).AsString();
}

TFRepForm::Outcome TFMedwDiplRegRep::Prepare() {
    SetTitle(QStringLiteral("Medewerkers - Opleidingen en registraties"));
    SetFooterAndRegion();
    // Ident after the name gives employees with the same name a fixed order. It is also selected
    // because the detail bands use it as the key into the hashes.
    const bool rows = OpenReport(QStringLiteral("select mw.Ident, mw.InzetZorg, mw.InzetReInt, mw.InzetJobCoach, mw.InzetAdvies, ") +
                                 EmployeeNameSql(QStringLiteral("mw.")) +
                                 QStringLiteral(" LongName from medewerkers mw left join teams tm on mw.Team_Id=tm.Ident where (mw.Active=1) and (mw.Deleted=0)") +
                                 RegioClause(QStringLiteral("tm.Regio_Id")) + QStringLiteral(" order by mw.Naam, mw.Ident"));
    if (!rows) {
        if (FMess) FMess->Message(NoRows(), 2);
        return Outcome::Nothing;
    }
    // Read only once there are employees to print; the bands need the hashes filled before the
    // report is shown.
    LoadDetails();
    return Outcome::Show;
}

void TFMedwDiplRegRep::Print() {
    RunPrint([this] { return Prepare(); });
}
