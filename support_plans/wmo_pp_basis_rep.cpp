// TFWMO_PP_Basis_Rep: the WMO-style plan and evaluation reports.
#include "support_plans/wmo_pp_basis_rep.h"

#include "core/procs/com_proc.h"
#include "core/data/data_module.h"
#include "core/data/mess.h"
#include "core/data/settings.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/report/composite_report.h"
#include "platform/report/report.h"
#include "support_plans/plan_records.h"

#include <exception>

using namespace report;

namespace {

using M = TFWMO_PP_Basis_Rep::TMode;

// The cover title of a mode; the plan pages add the client's name.
QString TitleOf(M m) {
    // Each mode returns from its own case. The empty string at the end is reached only by a value
    // outside the enum, so a new mode needs a case here or its cover and plan titles stay without
    // text.
    switch (m) {
        case M::PPKort: return QStringLiteral("Ondersteuningsplan");
        case M::EvalKort: return QStringLiteral("Evaluatie");
        case M::EvalRes: return QStringLiteral("Evaluatie resultaatafspraken");
        case M::Resultaten: return QStringLiteral("Resultaatafspraken");
    }
    return {};
}

}  // namespace

TFWMO_PP_Basis_Rep::TFWMO_PP_Basis_Rep() : TFOZLPlanRep(QStringLiteral("TFWMO_PP_Basis_Rep"), true) {}

void TFWMO_PP_Basis_Rep::PrintPPShort(int C, int P, bool N) { Run(M::PPKort, C, P, N); }
void TFWMO_PP_Basis_Rep::PrintEvalShort(int C, int P, bool N) { Run(M::EvalKort, C, P, N); }
// The two modes without signatures have no NoSign to pass and give false. Signs() is false for
// them, so Run ends after the preview and they are never stored.
void TFWMO_PP_Basis_Rep::PrintEvalRes(int C, int P) { Run(M::EvalRes, C, P, false); }
void TFWMO_PP_Basis_Rep::PrintResultaten(int C, int P) { Run(M::Resultaten, C, P, false); }

// Decides more than the signatures: only for these two modes does Run ask about missing weekly
// hours and go on to store the PDF. Build also copies the answer to the inherited signs_.
bool TFWMO_PP_Basis_Rep::Signs() const { return RepMode == M::PPKort || RepMode == M::EvalKort; }

// The name, word and date are joined with spaces and the extension is added before StrToPath sees
// the whole name. The same client, word and date thus give the same path.
QString TFWMO_PP_Basis_Rep::PdfFileName(const QString& ClientNameVl, const QString& Word, const QDate& Date) {
    return TFCvsComProc::LocalDocPath(QString(), TFCvsComProc::StrToPath(ClientNameVl + QLatin1Char(' ') + Word +
                                                                       QLatin1Char(' ') + Dmy(Date) +
                                                                       QStringLiteral(".pdf")));
}

// Shared by Run and SavePPShort, which go on only when it returns true. RepMode has to be set
// before Signs() is asked, because Signs(), Layout() and the sections read the mode from there and
// not from the argument.
bool TFWMO_PP_Basis_Rep::Build(TMode Mode, int C, int P, bool N) {
    ClientId = C;
    Product = P;
    NoSign = N;
    RepMode = Mode;
    // Cleared on every build, so a false from OpenData is not taken for a missing evaluation by
    // Run.
    NoEval = false;
    signs_ = Signs();
    if (!OpenData()) return false;
    // Only the two evaluation modes need an evaluation row. This test also protects the date
    // switch below, whose default case reads QEval without looking whether there is a row.
    if ((Mode == M::EvalKort || Mode == M::EvalRes) && (!QEval->Active() || QEval->IsEmpty())) {
        NoEval = true;
        return false;
    }
    // The agreements in the order they were made.
    FData->SetSQL(*QAf,
                  QStringLiteral("Select af.* from afspraken af where af.Client_Id=:C and af.Source_Id=0 and "
                                 "af.Product=:P order by af.Ident"),
                  {{QStringLiteral("C"), QClient->FieldByName(QStringLiteral("Ident")).AsInteger()}, {QStringLiteral("P"), Product}});
    // RepDate also ends up in the file name through Save. A plan without a plan row gets a null
    // date instead of a failure, the agreements take today, and both evaluation modes take the
    // date of the evaluation.
    switch (Mode) {
        case M::PPKort: RepDate = QPP->Active() && !QPP->IsEmpty() ? QPP->FieldByName(QStringLiteral("Datum")).AsDate() : QDate(); break;
        case M::Resultaten: RepDate = TFPlanRecords::Today(); break;
        default: RepDate = QEval->FieldByName(QStringLiteral("Datum")).AsDate(); break;
    }
    NextEval = NextEvalText();
    NewCover(TitleOf(Mode));
    NewPlan(TitleOf(Mode) + QLatin1Char(' ') + clName);
    // The plan starts on a page of its own after the cover; its header is on every page of every
    // export, the CSV one included.
    last_->SetForceNewPage(true);
    plan_->SetCsvPageHeaderEveryPage(true);
    // Emptied first, so the document holds just the cover and plan made above, printed in the
    // order in which they are added.
    document_->Clear();
    document_->Add(*cover_);
    document_->Add(*plan_);
    document_->SetNumbering(PageNumbering::WithinPart);
    // The order matters: Layout makes the signature sections that FillSignatures works on, and the
    // pages can be counted only when nothing more is added.
    Layout();
    FillSignatures();
    CountPages();
    return true;
}

// Sections appear in the order of the calls. EvalRes and Resultaten pass none of the other
// conditions and so consist of the agreements alone.
void TFWMO_PP_Basis_Rep::Layout() {
    const bool pp = RepMode == M::PPKort;
    const bool ek = RepMode == M::EvalKort;
    if (pp || ek) {
        Heading(QStringLiteral("Algemene gegevens"));
        Heading(QStringLiteral("Cliëntgegevens"));
        Line(QStringLiteral("Naam:"), clName);
        Line(QStringLiteral("Geboortedatum:"), Dmy(QClient->FieldByName(QStringLiteral("GebDatum")).AsDate()));
        Line(QStringLiteral("Volgende evaluatie:"), NextEval);
        Blank();
    }
    if (pp && Filled(Client("InfoBioSchets"))) TextSection(QStringLiteral("Biografische schets"), Client("InfoBioSchets"));
    // The flag amInPP decides here, not the text: unlike the section above, this one is not tested
    // for being filled.
    if (pp && ZPInt("amInPP") != 0) TextSection(QStringLiteral("Reden van aanmelden"), ZP("amNote"));
    if (pp || ek) {
        Line(QStringLiteral("Kind-check:"), QStringLiteral("Gedaan op ") + Dmy(QClient->FieldByName(QStringLiteral("k_Datum")).AsDate()) +
                                                QStringLiteral(", zie dossier."));
        Blank();
    }
    if (pp) DiagnoseSections(QString(), QStringLiteral("Diagnose %1:"), QStringLiteral("Diagnose"));
    Agreements();
    // For product 1 the support section is left out in both signed modes, so no indication is
    // looked up for it either.
    if (Product != 1 && (pp || ek)) Support();
    if (pp || ek) SignatureSections();
}

// The mode picks the texts under each agreement: PPKort and Resultaten show Situatie and Actie,
// EvalRes shows ResStand and Actie, EvalKort shows ResStand and ResDoen. Texts that are not filled
// are skipped with their headings.
void TFWMO_PP_Basis_Rep::Agreements() {
    const bool evals = RepMode == M::EvalKort || RepMode == M::EvalRes;
    // Without a settings object the progress bar is shown, as only a setting that is present and
    // on can suppress it.
    const bool progress = evals && !(FSettings && FSettings->NoOZLProgress());
    Heading(QStringLiteral("Resultaatafspraken"));
    // A query that could not be opened is treated like one without rows: the heading stays, with
    // one sentence below it.
    if (!QAf->Active() || QAf->IsEmpty()) {
        Next(6).AddLabel({0, 0.5, 190, 5}, QStringLiteral("De resultaatafspraken zijn nog niet bekend."));
        return;
    }
    for (QAf->First(); !QAf->Eof(); QAf->Next()) {
        auto A = [&](const char* f) { return QAf->FieldByName(QLatin1String(f)).AsString(); };
        Next(6).AddMemo({0, 0.5, 190, 5}, QStringLiteral("Resultaatafspraak: ") + A("Item"));
        if (evals && Filled(A("ResStand"))) {
            TextSection(QStringLiteral("Huidige stand van zaken resultaat"), A("ResStand"), false);
            // The bar depends on the text above it: an agreement at 50 percent with nothing in
            // ResStand shows no bar.
            if (progress) ProgressBar(QAf->FieldByName(QStringLiteral("PercGereed")).AsInteger());
        }
        if ((RepMode == M::PPKort || RepMode == M::Resultaten) && Filled(A("Situatie")))
            TextSection(QStringLiteral("Huidige situatie"), A("Situatie"), false);
        if (RepMode == M::EvalKort) {
            // The test on the text is nested inside the test on the mode, so an EvalKort print
            // with an empty ResDoen does not fall back to Actie.
            if (Filled(A("ResDoen"))) TextSection(QStringLiteral("Wat gaan we de komende periode doen?"), A("ResDoen"), false);
        } else if (Filled(A("Actie"))) {
            TextSection(QStringLiteral("Ondersteuningsbehoefte: Wat gaan we doen?"), A("Actie"), false);
        }
        Blank();
    }
}

// Takes one indication: the latest EndDate wins, and between equal end dates the highest Ident. Of
// two rows ending in June and December of one year, the December one is printed. When SetSQL gives
// false no field is read and a fixed sentence is returned.
QString TFWMO_PP_Basis_Rep::IndicationText() const {
    db::Query q(&FData->DBConnection);
    if (!FData->SetSQL(q,
                       QStringLiteral("select ProdCode, BudgetUren, BeginDate, EndDate from indhistory where Client_Id=:C "
                                      "and Deleted=0 and ZinPGB=:P and Budget=0 and twStatus<>8 "
                                      "order by EndDate desc, Ident desc limit 1"),
                       {{QStringLiteral("C"), ClientId}, {QStringLiteral("P"), Product}}))
        return QStringLiteral("Geen indicatie gegevens bekend.");
    // Hours are written with two decimals, so 2.5 becomes 2.50.
    return QStringLiteral("Indicatie: ") + q.FieldByName(QStringLiteral("ProdCode")).AsString() +
           QStringLiteral(";     Uren per week: ") + QString::number(q.FieldByName(QStringLiteral("BudgetUren")).AsFloat(), 'f', 2) +
           QStringLiteral(";     Van ") + Dmy(q.FieldByName(QStringLiteral("BeginDate")).AsDate()) + QStringLiteral(" t/m ") +
           Dmy(q.FieldByName(QStringLiteral("EndDate")).AsDate());
}

void TFWMO_PP_Basis_Rep::Support() {
    const bool ek = RepMode == M::EvalKort;
    auto E = [&](const char* f) {
        return QEval->Active() && !QEval->IsEmpty() ? QEval->FieldByName(QLatin1String(f)).AsString() : QString();
    };
    Heading(QStringLiteral("Ondersteuning"));
    Next(6).AddMemo({0, 0.5, 190, 5}, IndicationText(), QStringLiteral("QRIndicatie"));
    if (Filled(PP("VerwachtBudget"))) {
        Line(QStringLiteral("Verwachte uren per week:"), PP("VerwachtBudget"));
        Blank();
    }
    if (Filled(PP("Begeleiding")))
        TextSection(QStringLiteral("Bijzonderheden/afspraken over inzet ondersteuning:"), PP("Begeleiding"));
    // The mode is tested first, so a plan never shows these remarks, even when the client has an
    // evaluation.
    if (ek && Filled(E("Voortzetting")))
        TextSection(QStringLiteral("Voortzetting van de huidige ondersteuning gewenst?"), E("Voortzetting"));
    if (ek && Filled(E("ToelichtingOB")))
        TextSection(QStringLiteral("Toelichting op gewijzigde ondersteuningsbehoefte:"), E("ToelichtingOB"));
}

// Run leaves before this point in the unsigned modes, so anything other than the plan is EvalKort
// here. Ask decides only whether Store receives a question; file name and document type follow
// from the mode.
bool TFWMO_PP_Basis_Rep::Save(bool Ask) {
    const bool plan = RepMode == M::PPKort;
    if (!FCvsComProc) FCvsComProc = new TFCvsComProc;
    const QString file = PdfFileName(FCvsComProc->GetClientNameVl(ClientId),
                                     plan ? QStringLiteral("Ondersteuningsplan") : QStringLiteral("Evaluatie"), RepDate);
    const QString question = !Ask ? QString()
                             : plan ? QStringLiteral("Het Ondersteuningsplan opslaan in orvat?")
                                    : QStringLiteral("Het evaluatierapport opslaan in orvat?");
    return Store(question, file, plan ? 4 : 13);
}

// When Build returns false nothing is stored and this method reports nothing; an exception goes to
// the log and does not reach the caller.
void TFWMO_PP_Basis_Rep::SavePPShort(int C, int P, bool N) {
    try {
        if (Build(M::PPKort, C, P, N)) Save(false);
    } catch (const std::exception& e) {
        Log(QStringLiteral("SavePPShort"), QString::fromUtf8(e.what()));
    }
}

void TFWMO_PP_Basis_Rep::Run(TMode Mode, int C, int P, bool N) {
    try {
        if (!Build(Mode, C, P, N)) {
            // Only the missing evaluation is reported here; any other false from Build ends the
            // print without a message from Run.
            if (NoEval) FMess->Message(QStringLiteral("Er is geen evaluatie aanwezig."), 0);
            return;
        }
        // The question about the hours comes before the preview, so a refusal neither shows nor
        // stores anything.
        const bool plan = Mode == M::PPKort;
        // Any text counts as filled in, blanks included.
        if (Signs() && PP("VerwachtBudget").isEmpty() &&
            FMess->Message(plan ? QStringLiteral("Rapport is niet compleet omdat \"Verwachte uren per week\" niet is ingevuld. "
                                                 "Het rapport toch printen?")
                                : QStringLiteral("De evaluatie is niet compleet omdat \"Verwachte uren per week\" niet is "
                                                 "ingevuld. De evaluatie toch printen?"),
                           0, 1) != 6)
            return;
        document_->Preview();
        if (!Signs()) return;
        const bool stored = Save(true);
        if (stored && !plan &&
            FMess->Message(QStringLiteral("Naar aanleiding van dit evaluatierapport ook het bijbehorende "
                                          "ondersteuningsplan genereren?"),
                           3, 1) == 6) {
            // A separate object, because Build overwrites the mode, date and document of the one
            // it runs on. The second print asks its own questions, but being a plan it cannot
            // offer a further report, so the nesting stops there.
            TFWMO_PP_Basis_Rep second;
            second.PrintPPShort(ClientId, Product, NoSign);
        }
    } catch (const std::exception& e) {
        Log(QStringLiteral("Print"), QString::fromUtf8(e.what()));
    }
}
