// TFOZL_PP_Basis_Rep: the OZL plan and evaluation reports.
#include "support_plans/ozl_pp_basis_rep.h"

#include "core/procs/com_proc.h"
#include "core/data/data_module.h"
#include "core/data/mess.h"
#include "messaging/obj_wmo.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/report/composite_report.h"
#include "platform/report/report.h"
#include "support_plans/onderst_behoefte.h"
#include "support_plans/plan_records.h"

#include <exception>

using namespace report;

namespace {

// Prints one client's support plan, evaluation, agreements or goals from a single layout whose
// sections are switched on by RepMode. Each public print method goes through Run, which hands
// Present a set of callbacks. Build then stores the mode, loads the data, picks the report date
// and has Compose call Layout, which appends the sections in printing order. LifeAreas does more
// than print: it clears Maatsch when a required goal is absent, and Complete reads that
// afterwards. Complete and the file name, which uses RepDate, therefore only make sense once Build
// has succeeded.
QString OzlPpBasisRepTitleOf(TFOZL_PP_Basis_Rep::TMode m) {
    using M = TFOZL_PP_Basis_Rep::TMode;
    switch (m) {
        // The titles end in a space because Build appends the client's name directly to them.
        case M::PPKort: return QStringLiteral("Ondersteuningsplan (basis) ");
        case M::Eval:
        case M::EvalKort: return QStringLiteral("Evaluatie ");
        case M::EvalRes: return QStringLiteral("Evaluatie resultaatafspraken ");
        case M::Resultaten: return QStringLiteral("Resultaatafspraken ");
        case M::Doelen: return QStringLiteral("Doelen ");
    }
    return {};
}

}  // namespace

TFOZL_PP_Basis_Rep::TFOZL_PP_Basis_Rep() : TFOZLPlanRep(QStringLiteral("TFOZL_PP_Basis_Rep"), true) {}

void TFOZL_PP_Basis_Rep::PrintPPShort(int C, int P, bool N) { Run(TMode::PPKort, C, P, N); }
void TFOZL_PP_Basis_Rep::PrintEval(int C, int P, bool N) { Run(TMode::Eval, C, P, N); }
void TFOZL_PP_Basis_Rep::PrintEvalShort(int C, int P, bool N) { Run(TMode::EvalKort, C, P, N); }
// The last three modes have no signature block according to Signs, so they take no NoSign choice
// from the caller and pass false.
void TFOZL_PP_Basis_Rep::PrintEvalRes(int C, int P) { Run(TMode::EvalRes, C, P, false); }
void TFOZL_PP_Basis_Rep::PrintResultaten(int C, int P) { Run(TMode::Resultaten, C, P, false); }
void TFOZL_PP_Basis_Rep::PrintDoelen(int C, int P) { Run(TMode::Doelen, C, P, false); }

// Build passes this on to Open, and Layout adds SignatureSections for the same three modes; a mode
// added here has to be added there too.
bool TFOZL_PP_Basis_Rep::Signs() const {
    return RepMode == TMode::PPKort || RepMode == TMode::Eval || RepMode == TMode::EvalKort;
}

// Valid only after Build, since Maatsch gets its value while LifeAreas runs. An empty
// VerwachtBudget alone is enough to make the print incomplete.
bool TFOZL_PP_Basis_Rep::Complete() const { return Maatsch && !PP("VerwachtBudget").isEmpty(); }

bool TFOZL_PP_Basis_Rep::Build(TMode Mode, int C, int P, bool N) {
    // Set before Open, because Signs, evaluated for its argument list, reads RepMode, and so do
    // OpenDoelen and Layout later.
    RepMode = Mode;
    if (!Open(C, P, N, Signs(), Mode == TMode::Eval || Mode == TMode::EvalKort || Mode == TMode::EvalRes)) return false;
    // Has to follow Open, since the query binds the ClientId and Product of this print.
    OpenDoelen();
    switch (Mode) {
        case TMode::PPKort: RepDate = PlanDate(); break;
        case TMode::Resultaten:
        case TMode::Doelen: RepDate = TFPlanRecords::Today(); break;
        // Only the three evaluation modes get here, and Open has already refused those without an
        // evaluation. QEval stands on its first row, the newest one.
        default: RepDate = QEval->FieldByName(QStringLiteral("Datum")).AsDate(); break;
    }
    // Cleared for every mode, so that texts from an earlier build on the same object cannot reach
    // a print that does not load them.
    Ob1.clear();
    Ob2.clear();
    if (Mode == TMode::PPKort || Mode == TMode::Eval || Mode == TMode::EvalKort) {
        // Without a plan row the Ident falls back to 0, so GetOBPP is still called, with plan 0.
        const int plan = QPP->Active() && !QPP->IsEmpty() ? QPP->FieldByName(QStringLiteral("Ident")).AsInteger() : 0;
        if (!FOnderstBehoefte) FOnderstBehoefte = new TFOnderstBehoefte;
        Ob1 = FOnderstBehoefte->GetOBPP(1, plan);
        Ob2 = FOnderstBehoefte->GetOBPP(2, plan);
    }
    NextEval = NextEvalText();
    // Starts true for each build and has to be reset before Compose, whose Layout call may clear
    // it through LifeAreas.
    Maatsch = true;
    Compose(OzlPpBasisRepTitleOf(Mode) + clName, [this] { Layout(); });
    return true;
}

void TFOZL_PP_Basis_Rep::OpenDoelen() {
    // In the evaluations only the goals that still ran after the last finished evaluation task.
    const bool eval = RepMode == TMode::Eval || RepMode == TMode::EvalKort;
    // Both joined subqueries give exactly one row, so no goal is duplicated. The max yields null
    // when no evaluation task is finished, and then every goal stays in. Otherwise a goal must end
    // after that date: with the last one finished on 1 May, a goal ending 1 May drops out and one
    // ending 2 May stays. A goal without VervalDate drops out as well, because the comparison
    // gives null. EvalRes does not get this filter.
    FData->SetSQL(*QDoel,
                  QStringLiteral("select dl.*,") + TFObj_WMO::GetEvalDoelStatusStr() +
                      QStringLiteral(" from doel dl cross join (select cast(:Today as date) as LastEvalDate) t "
                                     "left join (select max(GereedDatum) as LastGereed from dossier_taken where "
                                     "Client_Id=:Client_Id and Product=:Product and Cat=2 and Gereed=1) e on 1=1 "
                                     "where dl.Client_Id=:Client_Id and dl.Product=:Product") +
                      (eval ? QStringLiteral(" and (e.LastGereed is null or dl.VervalDate > e.LastGereed)") : QString()) +
                      QStringLiteral(" order by dl.Ident"),
                  {{QStringLiteral("Today"), TFPlanRecords::Today()},
                   {QStringLiteral("Client_Id"), ClientId},
                   {QStringLiteral("Product"), Product}});
}

// The order of the calls is the order on paper, as each section is added to the end of the band
// chain. EvalRes, Resultaten and Doelen pass none of the conditions here, so they consist of just
// what Agreements and LifeAreas add.
void TFOZL_PP_Basis_Rep::Layout() {
    const TMode m = RepMode;
    const bool pp = m == TMode::PPKort;
    const bool ev = m == TMode::Eval;
    const bool ek = m == TMode::EvalKort;
    // Gives an empty text when there is no evaluation, so the Filled tests below simply leave
    // their sections out.
    auto E = [&](const char* f) {
        return QEval->Active() && !QEval->IsEmpty() ? QEval->FieldByName(QLatin1String(f)).AsString() : QString();
    };
    // Goes through the text of the field, so an empty or non-numeric value counts as 0.
    auto PI = [&](const char* f) { return PP(f).toInt(); };
    auto text = [&](bool on, const QString& heading, const QString& value) {
        if (on) TextSection(heading, value);
    };

    if (pp || ev || ek) {
        Heading(QStringLiteral("Algemene gegevens"));
        Line(QStringLiteral("Naam:"), clName);
        Line(QStringLiteral("BSN:"), Client("BSN"));
        Line(QStringLiteral("Volgende evaluatie:"), NextEval);
        Blank();
    }
    if (pp || ev) {
        const QDate k = QClient->FieldByName(QStringLiteral("k_Datum")).AsDate();
        Line(QStringLiteral("Kind-check:"), QStringLiteral("Gedaan op ") + Dmy(k) + QStringLiteral(", zie dossier."));
        Blank();
        HelpSections();
    }
    text(ev && Filled(E("HulpStand")),
         QStringLiteral("Evaluatie hulpverlening  afgelopen periode / huidige stand van zaken"), E("HulpStand"));
    if (pp || ev) DiagnoseSections(QStringLiteral("Diagnose gegevens"), QStringLiteral("Diagnose gegevens %1:"));
    // One filled text is enough to print both headings. The first section passes false for Blank,
    // which keeps the pair together.
    if (ev && PI("NoDiagnose") == 0 && (Filled(E("DiaBehandeling")) || Filled(E("DiaStand")))) {
        TextSection(QStringLiteral("Evaluatie diagnose / behandeling"), E("DiaBehandeling"), false);
        TextSection(QStringLiteral("Huidige stand van zaken"), E("DiaStand"));
    }
    if (pp || ev) {
        Line(QStringLiteral("Medicatie:"), PI("Med") != 0 ? QStringLiteral("Ja, zie dossier voor BEM") : QStringLiteral("Nee"));
        Blank();
    }
    text(ev && Filled(E("MedGebruik")), QStringLiteral("Evaluatie medicatiegebruik"), E("MedGebruik"));
    text(ev && Filled(E("MedDoen")), QStringLiteral("Wat gaan we de komende periode doen?"), E("MedDoen"));
    text(pp && ZPInt("amInPP") != 0, QStringLiteral("Reden van aanmelden"), ZP("amNote"));
    text((pp || ev) && Filled(PP("HuidigeSituatie")), QStringLiteral("Huidige situatie (globale omschrijving)"),
         PP("HuidigeSituatie"));
    text((pp || ev) && Filled(PP("BioSchets")), QStringLiteral("Biografische schets"), PP("BioSchets"));
    Agreements();
    LifeAreas();
    // The expected hours go with the support needs: they print only when at least one of the two
    // texts exists, and for Product 1 neither the hours nor the needs print.
    const bool ob = !Ob1.isEmpty() || !Ob2.isEmpty();
    if ((pp || ev || ek) && Product != 1 && ob && !PP("VerwachtBudget").isEmpty()) {
        Line(QStringLiteral("Verwachte uren per week:"), PP("VerwachtBudget"));
        Blank();
    }
    // This test and the similar ones below look for an empty text, not for Filled, so a field
    // holding only spaces still prints its section.
    text(pp && !PP("WetVoorzieningen").isEmpty(),
         QStringLiteral("Van welke wettelijke voorzieningen maakt de client reeds gebruik?"), PP("WetVoorzieningen"));
    text(pp && !PP("Mantelzorg").isEmpty(),
         QStringLiteral("Kan het eigen netwerk (mantelzorg) worden ingezet bij de gesignaliseerde "
                        "problemen/ondersteuningsbehoefte?"),
         PP("Mantelzorg"));
    text(pp && !PP("EigenKracht").isEmpty(),
         QStringLiteral("Eigen kracht; Wat heeft de client reeds ondernomen om de ondersteuningsvraag zelf op te lossen?"),
         PP("EigenKracht"));
    text(pp && !PP("AlgVoorzieningen").isEmpty(),
         QStringLiteral("Algemene voorzieningen; Kan de client gebruik maken van algemene voorzieningen?"),
         PP("AlgVoorzieningen"));
    text((pp || ev || ek) && Product != 1 && !Ob1.isEmpty(),
         QStringLiteral("Ondersteuningsbehoefte/gevraagde ondersteuning: Ondersteuningsbehoefte 1"), Ob1);
    text((pp || ev || ek) && Product != 1 && !Ob2.isEmpty(),
         QStringLiteral("Ondersteuningsbehoefte/gevraagde ondersteuning: Ondersteuningsbehoefte"), Ob2);
    text((pp || ev) && Filled(PP("Begeleiding")), QStringLiteral("Bijzonderheden/afspraken over inzet ondersteuning:"),
         PP("Begeleiding"));
    text((ev || ek) && Filled(E("ToelichtingOB")), QStringLiteral("Toelichting op gewijzigde ondersteuningsbehoefte:"),
         E("ToelichtingOB"));
    text(ev && !E("Voortzetting").isEmpty(), QStringLiteral("Voortzetting van de huidige ondersteuning gewenst?"),
         E("Voortzetting"));
    if (pp || ev || ek) SignatureSections();
}

// Prints its heading bar in all six modes. Without agreements the bar itself carries the message
// and nothing follows.
void TFOZL_PP_Basis_Rep::Agreements() {
    const bool evals = RepMode == TMode::Eval || RepMode == TMode::EvalKort || RepMode == TMode::EvalRes;
    const bool none = !QAf->Active() || QAf->IsEmpty();
    Band& head = Next(7);
    head.AddBox({0, 0.5, 190, 6}, QColor(0xE4, 0xF1, 0xFC));
    head.AddLabel({1, 1, 60, 5}, QStringLiteral("Resultaatafspraken:")).SetFont({QStringLiteral("Calibri"), 11, true});
    if (none) head.AddLabel({62, 1, 126, 5}, QStringLiteral("De resultaatafspraken zijn nog niet bekend."));
    if (none) return;
    for (QAf->First(); !QAf->Eof(); QAf->Next()) {
        auto A = [&](const char* f) { return QAf->FieldByName(QLatin1String(f)).AsString(); };
        Next(6).AddMemo({0, 0.5, 190, 5}, QStringLiteral("Resultaatafspraak: ") + A("Item"));
        // The progress bar depends on the text: an agreement at 40 per cent with a blank ResStand
        // shows no bar.
        if (evals && Filled(A("ResStand"))) {
            TextSection(QStringLiteral("Huidige stand van zaken resultaat"), A("ResStand"), false);
            ProgressBar(QAf->FieldByName(QStringLiteral("PercGereed")).AsInteger());
        }
        // Narrower than evals on purpose of the branch below: EvalRes shows the current state and
        // progress like an evaluation, but takes the else branch and prints Actie instead of
        // ResDoen.
        if (RepMode == TMode::Eval || RepMode == TMode::EvalKort) {
            if (Filled(A("ResDoen"))) TextSection(QStringLiteral("Wat gaan we de komende periode doen?"), A("ResDoen"), false);
        } else if (Filled(A("Actie"))) {
            TextSection(QStringLiteral("Ondersteuningsbehoefte: Wat gaan we doen?"), A("Actie"), false);
        }
        Blank();
    }
}

// Walks the life areas and, for each, scans all of QDoel for the goals that carry its Ident. It
// runs in every mode because of the Maatsch check, even where no area is printed.
void TFOZL_PP_Basis_Rep::LifeAreas() {
    if (!QHD->Active() || QHD->IsEmpty()) return;
    const TMode m = RepMode;
    const bool evals = m == TMode::Eval || m == TMode::EvalKort;
    // Without a plan row this stays a null date, which sorts before every valid one, so each goal
    // with a valid end date then passes the PPKort test below.
    const QDate planDate = QPP->Active() && !QPP->IsEmpty() ? QPP->FieldByName(QStringLiteral("Datum")).AsDate() : QDate();
    for (QHD->First(); !QHD->Eof(); QHD->Next()) {
        const int hd = QHD->FieldByName(QStringLiteral("Ident")).AsInteger();
        const QString naam = QHD->FieldByName(QStringLiteral("Naam")).AsString();
        const QString activiteiten = QHD->FieldByName(QStringLiteral("Activiteiten")).AsString();
        struct Goal {
            QString doel, status, evaluatie;
            QDate verval;
        };
        QList<Goal> goals;
        if (QDoel->Active())
            for (QDoel->First(); !QDoel->Eof(); QDoel->Next())
                if (QDoel->FieldByName(QStringLiteral("HD_Id")).AsInteger() == hd)
                    goals.push_back({QDoel->FieldByName(QStringLiteral("Doel")).AsString(),
                                     QDoel->FieldByName(QStringLiteral("StatusStr")).AsString(),
                                     QDoel->FieldByName(QStringLiteral("Evaluatie")).AsString(),
                                     QDoel->FieldByName(QStringLiteral("VervalDate")).AsDate()});
        // Has to come before the continue lines, which would otherwise skip an area without goals
        // and leave Maatsch true. In Eval and EvalKort the goals were already filtered by
        // OpenDoelen, so an area whose goals all ended by the last finished evaluation counts as
        // having none.
        if (QHD->FieldByName(QStringLiteral("LG_Id")).AsInteger() == 11 && goals.isEmpty()) Maatsch = false;
        if (m == TMode::EvalRes || m == TMode::Resultaten) continue;
        if (goals.isEmpty() && !Filled(activiteiten)) continue;
        // This area needs its own activities text to print; having goals is not enough.
        if (naam == TFPlanRecords::Overige && !Filled(activiteiten)) continue;
        QStringList goalList, evalList, newList;
        // Both flags describe one area only; without this reset a new or active goal would carry
        // over to the next area.
        NewDoelAanwezig = false;
        DoelAanwezig = false;
        const QString algemeen = QHD->FieldByName(QStringLiteral("Evaluatie")).AsString();
        if (evals && Filled(algemeen)) evalList << QStringLiteral("Evaluatie algemeen: \n     - ") + algemeen;
        for (const Goal& g : goals) {
            const QString suffix = QStringLiteral(" (") + g.status + QStringLiteral(")");
            // The plan selects goals by date alone, the other modes by status text. A goal ending
            // on the plan date itself is left out of the plan.
            if (m == TMode::PPKort) {
                if (g.verval > planDate) {
                    goalList << QStringLiteral("- ") + g.doel + suffix;
                    DoelAanwezig = true;
                }
            } else if (g.status.contains(QStringLiteral("Nieuw"))) {
                newList << QStringLiteral("- ") + g.doel + suffix;
                NewDoelAanwezig = true;
                DoelAanwezig = true;
            } else if (g.status.contains(QStringLiteral("Vervallen")) || g.status.contains(QStringLiteral("Actief"))) {
                if (g.status.contains(QStringLiteral("Actief"))) DoelAanwezig = true;
                if (Filled(g.doel)) goalList << QStringLiteral("- ") + g.doel + suffix;
                if (evals && Filled(g.evaluatie))
                    evalList << QStringLiteral("Evaluatie doel: ") + g.doel + QStringLiteral("\n     - ") + g.evaluatie;
            }
        }
        // The placeholder reaches paper only when the area has new goals: an area with one new
        // goal prints "Geen doel geformuleerd." under Doelen and that goal under Nieuwe doelen.
        // With neither kind the area is skipped. In PPKort newList is always empty, so there an
        // area without a running goal is skipped.
        if (goalList.isEmpty()) {
            goalList << QStringLiteral("Geen doel geformuleerd.");
            if (newList.isEmpty()) {
                DoelLeeg = true;
                continue;
            }
        }
        DoelLeeg = false;
        // The bar ends at 6.5 and the memo runs from 7.5 to 12.5, which fits the band height of
        // 13.
        Band& head = Next(13);
        head.SetAllowSplit(true);
        head.AddBox({0, 0.5, 190, 6}, QColor(0xE4, 0xF1, 0xFC));
        head.AddLabel({1, 1, 30, 5}, QStringLiteral("Doelen:")).SetFont({QStringLiteral("Calibri"), 11, true});
        head.AddLabel({32, 1, 156, 5}, naam).SetFont({QStringLiteral("Calibri"), 11, true});
        head.AddMemo({0, 7.5, 190, 5}).SetLines(goalList);
        if (evals) TextSection(QStringLiteral("Evaluatie:"), evalList.join(QLatin1Char('\n')), false);
        if (NewDoelAanwezig) TextSection(QStringLiteral("Nieuwe doelen:"), newList.join(QLatin1Char('\n')), false);
        // An area whose goals have all lapsed still lists them, but not the activities, since only
        // new, active or (in the plan) running goals set the flag.
        if (DoelAanwezig)
            TextSection(QStringLiteral("Ondersteuningsbehoefte (Wat gaan we doen?/Activiteiten):"), activiteiten, false);
        Blank();
    }
}

void TFOZL_PP_Basis_Rep::Run(TMode Mode, int C, int P, bool N) {
    const bool plan = Mode == TMode::PPKort;
    const QString incomplete =
        (plan ? QStringLiteral("Rapport is") : QStringLiteral("De evaluatie is")) +
        QStringLiteral(" niet compleet omdat er geen doelen gedefinieerd zijn bij leefgebied \"Daginvulling/ "
                       "Maatschappelijke deelname\" of \"Verwachte uren per week\" niet volledig zijn ingevuld. ") +
        (plan ? QStringLiteral("Het rapport toch printen?") : QStringLiteral("De evaluatie toch printen?"));
    // The first callback captures the parameters of Run by reference, so Present must be done with
    // it before Run returns.
    Present(
        [&] { return Build(Mode, C, P, N); }, [this] { return Complete(); }, incomplete,
        plan ? QStringLiteral("Het Ondersteuningsplan (basis) opslaan in orvat?") : QStringLiteral("Het evaluatierapport opslaan in orvat?"),
        [this, plan] {
            if (!FCvsComProc) FCvsComProc = new TFCvsComProc;
            const QString name = FCvsComProc->GetClientNameVl(ClientId) +
                                 (plan ? QStringLiteral(" Ondersteuningsplan(basis) ") : QStringLiteral(" Evaluatie ")) +
                                 Dmy(RepDate) + QStringLiteral(".pdf");
            return TFCvsComProc::LocalDocPath(QString(), TFCvsComProc::StrToPath(name));
        },
        plan ? 4 : 13,
        plan ? std::function<void()>() : [this] {
            TFOZL_PP_Basis_Rep second;
            second.PrintPPShort(ClientId, Product, NoSign);
        });
}
