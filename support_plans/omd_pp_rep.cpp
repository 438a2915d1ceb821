// TFOMD_PP_Rep: the OMD plan and evaluation reports.
#include "support_plans/omd_pp_rep.h"

#include "core/procs/com_proc.h"
#include "core/data/data_module.h"
#include "core/data/mess.h"
#include "messaging/obj_wmo.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/report/composite_report.h"
#include "platform/report/report.h"
#include "support_plans/plan_records.h"

#include <exception>

using namespace report;

namespace {

// Makes the OMD plan and evaluation reports in five modes that share one layout. The Print methods
// go through Run, which hands Present the callbacks to build, check and name the report; SavePP
// builds and stores directly. Build records the mode, opens the data, chooses the report date and
// composes the pages through Layout. RepMode and RepDate steer the titles, sections and file name,
// so Build has to come before PdfFileName.
QString OmdPpRepTitleOf(TFOMD_PP_Rep::TMode m) {
    using M = TFOMD_PP_Rep::TMode;
    switch (m) {
        case M::PP: return QStringLiteral("Ondersteuningsplan");
        case M::Eval:
        case M::EvalShort: return QStringLiteral("Evaluatie");
        case M::EvalRes: return QStringLiteral("Evaluatie resultaatafspraken");
        case M::Resultaten: return QStringLiteral("Resultaatafspraken");
    }
    return {};
}

}  // namespace

TFOMD_PP_Rep::TFOMD_PP_Rep() : TFOZLPlanRep(QStringLiteral("TFOMD_PP_Rep"), true) {
    regProduct_ = 6;
    // Plans are selected by client alone, without a product condition, and come in order of Ident.
    planSql_ = QStringLiteral("Select pp.* from omd_pp pp where pp.Client_Id=:Client_Id order by pp.Ident");
    lifeAreas_ = false;
}

void TFOMD_PP_Rep::PrintPP(int C, int P, bool N) { Run(TMode::PP, C, P, N); }
void TFOMD_PP_Rep::PrintEval(int C, int P, bool N) { Run(TMode::Eval, C, P, N); }
void TFOMD_PP_Rep::PrintEvalShort(int C, int P, bool N) { Run(TMode::EvalShort, C, P, N); }
// This mode and the next carry no signatures, so there is no choice to pass on and N is fixed at
// false.
void TFOMD_PP_Rep::PrintEvalRes(int C, int P) { Run(TMode::EvalRes, C, P, false); }
void TFOMD_PP_Rep::PrintResultaten(int C, int P) { Run(TMode::Resultaten, C, P, false); }

void TFOMD_PP_Rep::SavePP(int C, int P, bool N) {
    // An exception ends up in the log and not with the caller. When Build returns false nothing is
    // stored; when it succeeds, it has set the mode and date that PdfFileName needs.
    try {
        if (Build(TMode::PP, C, P, N)) Store(QString(), PdfFileName(), 4);
    } catch (const std::exception& e) {
        Log(QStringLiteral("SavePP"), QString::fromUtf8(e.what()));
    }
}

bool TFOMD_PP_Rep::Signs() const { return RepMode == TMode::PP || RepMode == TMode::Eval || RepMode == TMode::EvalShort; }

bool TFOMD_PP_Rep::Complete() const { return !PP("VerwachtBudget").isEmpty(); }

// Gives an empty string without an evaluation row, so Layout can ask for evaluation columns in
// plan mode too.
QString TFOMD_PP_Rep::E(const char* Field) const {
    return QEval->Active() && !QEval->IsEmpty() ? QEval->FieldByName(QLatin1String(Field)).AsString() : QString();
}

QString TFOMD_PP_Rep::PdfFileName() const {
    if (!FCvsComProc) FCvsComProc = new TFCvsComProc;
    const QString name = FCvsComProc->GetClientNameVl(ClientId) +
                         (RepMode == TMode::PP ? QStringLiteral(" Persoonlijk_plan(basis) ") : QStringLiteral(" Evaluatie ")) +
                         Dmy(RepDate) + QStringLiteral(".pdf");
    return TFCvsComProc::LocalDocPath(QString(), TFCvsComProc::StrToPath(name));
}

bool TFOMD_PP_Rep::Build(TMode Mode, int C, int P, bool N) {
    // Set before Open, because Signs() in that call reads RepMode. The two signature flags are
    // cleared so that a second build on the same object starts without the outcome of the first.
    RepMode = Mode;
    MwSigned = false;
    Signed = false;
    if (!Open(C, P, N, Signs(), Mode == TMode::Eval || Mode == TMode::EvalShort || Mode == TMode::EvalRes)) return false;
    switch (Mode) {
        case TMode::PP: RepDate = PlanDate(); break;
        case TMode::Resultaten: RepDate = TFPlanRecords::Today(); break;
        // Covers the three evaluation modes, the same ones for which Open is asked for the
        // evaluation; they are dated by the evaluation itself.
        default: RepDate = QEval->FieldByName(QStringLiteral("Datum")).AsDate(); break;
    }
    NextEval = NextEvalText();
    Compose(OmdPpRepTitleOf(Mode) + QStringLiteral(": ") + clName, [this] { Layout(); });
    return true;
}

// Each mode takes a subset of the sections. The plan and the full evaluation get nearly
// everything; the short evaluation gets the general data, agreements, expected day parts and
// signatures; the two agreement modes get Agreements() only.
void TFOMD_PP_Rep::Layout() {
    const TMode m = RepMode;
    const bool pp = m == TMode::PP;
    const bool ev = m == TMode::Eval;
    const bool es = m == TMode::EvalShort;
    // toInt() gives 0 for an empty or non-numeric text, so help counts as present unless NoHulp
    // holds another number.
    const bool hulp = PP("NoHulp").toInt() == 0;
    auto text = [&](bool on, const QString& heading, const QString& value) {
        if (on) TextSection(heading, value);
    };

    if (pp || ev || es) {
        // The dashes remain when the report date is invalid or no indication is found for that
        // date. The date is tested first, so no lookup is done with an invalid one.
        QString soort = QStringLiteral("---"), code = QStringLiteral("---");
        if (!FObj_WMO) FObj_WMO = new TFObj_WMO;
        db::Query ind(&FData->DBConnection);
        if (RepDate.isValid() && FObj_WMO->GetIndicatie(ind, ClientId, Product, RepDate)) {
            soort = ind.FieldByName(QStringLiteral("Ondersteuning")).AsString();
            code = ind.FieldByName(QStringLiteral("ProdCode")).AsString();
        }
        Heading(QStringLiteral("Algemene gegevens"));
        Line(QStringLiteral("Naam:"), clName);
        Line(QStringLiteral("BSN:"), Client("BSN"));
        Line(QStringLiteral("Volgende evaluatie:"), NextEval);
        Line(QStringLiteral("Soort indicatie:"), soort);
        Line(QStringLiteral("Productcode:"), code);
        Line(QStringLiteral("Locatie:"), PP("Locatie"));
        Blank();
    }
    if (pp || ev) HelpSections(true);
    text(ev && hulp && Filled(E("HulpStand")),
         QStringLiteral("Evaluatie hulpverlening  afgelopen periode / huidige stand van zaken"), E("HulpStand"));
    if (pp || ev) DiagnoseSections(QStringLiteral("Diagnose gegevens"), QStringLiteral("Diagnose gegevens %1:"));
    if (ev && PP("NoDiagnose").toInt() == 0 && (Filled(E("DiaBehandeling")) || Filled(E("DiaStand")))) {
        TextSection(QStringLiteral("Evaluatie diagnose / behandeling"), E("DiaBehandeling"), false);
        TextSection(QStringLiteral("Huidige stand van zaken"), E("DiaStand"));
    }
    text((pp || ev) && ZPInt("amInPP") != 0, QStringLiteral("Reden van aanmelden"), ZP("amNote"));
    Agreements();
    // The plan prints its own expected day parts, the evaluations those of the evaluation row; an
    // empty value leaves the line out.
    const QString dagdelen = pp ? PP("VerwachtBudget") : E("VerwachtBudget");
    if ((pp || ev || es) && !dagdelen.isEmpty()) {
        Line(QStringLiteral("Verwachte dagdelen per week:"), dagdelen);
        Blank();
    }
    if (pp || ev) {
        TextSection(QStringLiteral("Bijzonderheden/afspraken over inzet ondersteuning:"), PP("Begeleiding"));
        const QString ja = PP("DagBesteding_Ja");
        const QString nee = PP("DagBesteding_Nee");
        // The question is printed once above either answer; if both columns are filled, both
        // answers follow.
        if (Filled(ja) || Filled(nee)) Heading(QStringLiteral("Is dagbesteding het hoogst haalbare? "));
        text(Filled(ja), QStringLiteral("Ja, omdat:"), ja);
        text(Filled(nee), QStringLiteral("Nee, het plan om toe te werken naar stappen op de participatieladder is:"), nee);
    }
    if (pp || ev || es) SignatureSections();
}

void TFOMD_PP_Rep::Agreements() {
    const bool evals = RepMode == TMode::Eval || RepMode == TMode::EvalShort;
    const bool doen = evals || RepMode == TMode::EvalRes;
    Heading(QStringLiteral("Resultaatafspraken:"));
    if (!QAf->Active()) return;
    for (QAf->First(); !QAf->Eof(); QAf->Next()) {
        auto A = [&](const char* f) { return QAf->FieldByName(QLatin1String(f)).AsString(); };
        Line(QStringLiteral("Resultaatafspraak:"), A("Item"));
        // Whether progress was recorded decides the text. With ResStand filled, both evaluations
        // print it followed by ResDoen, and EvalRes prints ResDoen alone. Without it, they fall
        // back to Actie, which the plan and Resultaten modes print in any case when it is filled.
        const bool stand = Filled(A("ResStand"));
        if (evals && stand) TextSection(QStringLiteral("Evaluatie resultaatafspraak:"), A("ResStand"), false);
        if (doen && stand)
            TextSection(QStringLiteral("Wat gaan we de komende periode doen?"), A("ResDoen"), false);
        else if (Filled(A("Actie")))
            TextSection(QStringLiteral("Ondersteuningsbehoefte: Wat gaan we doen?"), A("Actie"), false);
        Blank();
    }
}

void TFOMD_PP_Rep::Run(TMode Mode, int C, int P, bool N) {
    const bool plan = Mode == TMode::PP;
    const QString incomplete =
        plan ? QStringLiteral("Rapport is niet compleet omdat er geen \"Verwachte uren per week\" zijn "
                                           "ingevuld. Het rapport toch printen?")
                          : QStringLiteral("De evaluatie is niet compleet omdat er geen \"Verwachte uren per week\" zijn "
                                           "ingevuld. De evaluatie toch printen?");
    // The first callback captures Run's parameters by reference, so it is valid only until Run
    // returns.
    Present(
        [&] { return Build(Mode, C, P, N); }, [this] { return Complete(); }, incomplete,
        plan ? QStringLiteral("Het ondersteuningsplan (basis) opslaan in orvat?") : QStringLiteral("Het evaluatierapport opslaan in orvat?"),
        [this] { return PdfFileName(); }, plan ? 4 : 13,
        plan ? std::function<void()>() : [this] {
            // A separate object, so that building the plan leaves the mode, date and data of this
            // evaluation alone. In plan mode this callback is empty, so the chain ends after one
            // extra report.
            TFOMD_PP_Rep second;
            second.PrintPP(ClientId, Product, NoSign);
        });
}
