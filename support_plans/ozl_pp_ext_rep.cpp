// TFOZL_PP_Ext_Rep: the extended OZL plan with its cover page.
#include "support_plans/ozl_pp_ext_rep.h"

#include "core/procs/com_proc.h"
#include "core/data/data_module.h"
#include "core/data/icons.h"
#include "core/data/mess.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/report/composite_report.h"
#include "platform/report/report.h"
#include "support_plans/onderst_behoefte.h"
#include "support_plans/plan_records.h"

#include <QPixmap>

#include <exception>

using namespace report;

namespace {

// Used alone on the cover and, with the client's name behind it, as the title of the plan itself.
const QString kOzlPpExtRepTitle = QStringLiteral("Ondersteuningsplan (uitgebreid)");

// Any value other than 0 counts as yes, so a flag stored as -1 prints "Ja" just like 1.
QString OzlPpExtRepJaNee(int flag) { return flag != 0 ? QStringLiteral("Ja") : QStringLiteral("Nee"); }

// Puts the filled parts behind each other with one space and drops the empty ones, so a missing
// part leaves no double or trailing space: "Kerkstraat", "12" and an empty addition give
// "Kerkstraat 12".
QString Join(const QStringList& parts) {
    QStringList kept;
    for (const QString& p : parts)
        if (!p.isEmpty()) kept << p;
    return kept.join(QLatin1Char(' '));
}

}  // namespace

TFOZL_PP_Ext_Rep::TFOZL_PP_Ext_Rep() : TFOZLPlanRep(QStringLiteral("TFOZL_PP_Ext_Rep"), false) {}
TFOZL_PP_Ext_Rep::~TFOZL_PP_Ext_Rep() = default;

// The index is the position in the list, so the order of the texts is tied to the stored values: a
// new text goes at the end and the bound 6 grows with it. Index 1 gives "Minnelijk traject"; -1 or
// 6 gives "---". Layout turns the field into a number with toInt, so an empty field arrives as 0
// and prints the first text.
QString TFOZL_PP_Ext_Rep::StadsbankText(int Index) {
    static const char* const texts[] = {"Geen stadsbank betrokken", "Minnelijk traject", "Gerechtelijke bewindvoering",
                                        "WSNP", "Budgetbeheer", "Intakefase"};
    return Index >= 0 && Index < 6 ? QString::fromUtf8(texts[Index]) : QStringLiteral("---");
}

// Works like StadsbankText, with its own list and the bound 4: index 2 gives "Gerechtelijk
// bewind", index 4 gives "---".
QString TFOZL_PP_Ext_Rep::BewindvoerderText(int Index) {
    static const char* const texts[] = {"Geen bewindvoerder betrokken", "Vrijwillig budgetbeheer", "Gerechtelijk bewind",
                                        "WSNP"};
    return Index >= 0 && Index < 4 ? QString::fromUtf8(texts[Index]) : QStringLiteral("---");
}

// The whole name, client and suffix together, goes through StrToPath before it becomes part of a
// path, because a client's name is free text.
QString TFOZL_PP_Ext_Rep::PdfFileName(const QString& ClientNameVl) {
    return TFCvsComProc::LocalDocPath(QString(),
                                      TFCvsComProc::StrToPath(ClientNameVl + QStringLiteral(" Ondersteuningsplan(uitgebreid).pdf")));
}

// Only meaningful after Build: Maatsch is worked out by LifeAreas while the plan is laid out. The
// hours are tested as text, so "0" counts as filled in.
bool TFOZL_PP_Ext_Rep::Complete() const { return Maatsch && !PP("VerwachtBudget").isEmpty(); }

// The steps depend on each other: the ids are set before OpenData, the goals, support needs and
// plan date are read before Layout prints them, and the signatures and page count come after the
// layout they belong to. After a false return nothing has been laid out.
bool TFOZL_PP_Ext_Rep::Build(int C, int P, bool N) {
    ClientId = C;
    Product = P;
    NoSign = N;
    // LifeAreas only ever clears this flag, so it has to start as true for each build; otherwise
    // an incomplete client would make the next build incomplete too.
    Maatsch = true;
    if (!OpenData()) return false;
    // Fetches the goals of all life areas at once, ended ones included. LifeAreas picks them out
    // per area and needs the ended ones for the completeness rule.
    FData->SetSQL(*QDoel,
                  QStringLiteral("select dl.* from doel dl where dl.Client_Id=:C and dl.Product=:P order by dl.Ident"),
                  {{QStringLiteral("C"), ClientId}, {QStringLiteral("P"), Product}});
    // Without a plan row the Ident is 0, and the support needs are then asked for plan 0.
    const int plan = QPP->Active() && !QPP->IsEmpty() ? QPP->FieldByName(QStringLiteral("Ident")).AsInteger() : 0;
    if (!FOnderstBehoefte) FOnderstBehoefte = new TFOnderstBehoefte;
    Ob1 = FOnderstBehoefte->GetOBPP(1, plan);
    Ob2 = FOnderstBehoefte->GetOBPP(2, plan);
    // LifeAreas compares the end dates of the goals with this date, so it has to be set before
    // Layout runs.
    RepDate = QPP->Active() && !QPP->IsEmpty() ? QPP->FieldByName(QStringLiteral("Datum")).AsDate() : QDate();

    // The cover: no page header or footer.
    NewCover(kOzlPpExtRepTitle);
    NewPlan(kOzlPpExtRepTitle + QStringLiteral(" ") + clName);
    // The plan starts on a page of its own after the cover.
    last_->SetForceNewPage(true);
    // Emptied first, so that a second Build on the same form does not put its pages behind those
    // of the first.
    document_->Clear();
    document_->Add(*cover_);
    document_->Add(*plan_);
    Layout();
    FillSignatures();
    // Comes last, because the total is only known once every section and signature is in place.
    CountPages();
    return true;
}

// Writes the sections from top to bottom in print order; moving a call moves the section on paper.
// Most open questions at the end are left out when they have no answer, while the personal lines
// are passed on whether or not the field is filled.
void TFOZL_PP_Ext_Rep::Layout() {
    auto C = [&](const char* f) { return Client(f); };
    auto CI = [&](const char* f) { return Client(f).toInt(); };
    auto PI = [&](const char* f) { return PP(f).toInt(); };
    // Ties a heading to its condition, so that a section that does not apply leaves no heading
    // behind.
    auto text = [&](bool on, const QString& heading, const QString& value) {
        if (on) TextSection(heading, value);
    };

    Heading(QStringLiteral("Persoonlijke gegevens"));
    Line(QStringLiteral("Voornaam:"), C("VoorNamen"));
    // The surname comes first here, as the label says: "Vries" with the prefix "de" prints "Vries
    // de".
    Line(QStringLiteral("Achternaam en tussenvoegsel:"), Join({C("Achternaam"), C("AchternaamTV")}));
    Line(QStringLiteral("Geslacht:"), C("Geslacht"));
    Line(QStringLiteral("Voorletters:"), C("Voorletters"));
    // Read as a date from the query itself, because Dmy formats a date and the C shortcut delivers
    // text.
    Line(QStringLiteral("Geboortedatum:"), Dmy(QClient->FieldByName(QStringLiteral("GebDatum")).AsDate()));
    Line(QStringLiteral("Geboorteplaats:"), C("Gebplaats"));
    Line(QStringLiteral("BSN:"), C("BSN"));
    // Street and town are joined separately and then together, so a client with only a town gets
    // that town without leading spaces.
    Line(QStringLiteral("Adres en postcode/woonplaats:"),
         Join({Join({C("Straatnaam"), C("HuisNr"), C("HuisNrToev")}), Join({C("PostCode"), C("Woonplaats")})}));
    Line(QStringLiteral("Telefoonnummer:"), C("Tel"));
    Line(QStringLiteral("Emailadres:"), C("EMail"));
    Line(QStringLiteral("Burgerlijke staat:"), C("Burgelijkestaat"));
    Line(QStringLiteral("Naam partner:"), Join({C("VoorvoegselPartner"), C("NaamPartner")}));
    Line(QStringLiteral("Telefoonnummer partner:"), C("TelPartner"));
    // The relation is added only behind a name; a relation without a name prints nothing. "Jansen"
    // with "zus" becomes "Jansen (relatie: zus)".
    QString contact = C("NaamContactPers");
    if (!contact.isEmpty() && !C("RelContactPers").isEmpty())
        contact += QStringLiteral(" (relatie: ") + C("RelContactPers") + QStringLiteral(")");
    Line(QStringLiteral("Contactpersoon bij nood:"), contact);
    Line(QStringLiteral("Telefoonnummer contactpersoon:"), C("TelContactPers"));
    Line(QStringLiteral("Huisarts:"), C("HuisArts"));
    Line(QStringLiteral("Zorgverzekeraar:"), C("ZorgVerz"));
    Line(QStringLiteral("Premie achterstand:"), C("PremieAchterstand"));
    Line(QStringLiteral("Rijbewijs:"), OzlPpExtRepJaNee(CI("Rijbewijs")));
    Line(QStringLiteral("Auto:"), OzlPpExtRepJaNee(CI("Auto")));
    Line(QStringLiteral("Vervoersmogelijkheden:"), C("AnderVervoer"));
    Blank();
    // "---" is the value for no choice made, and such an income line is left out altogether.
    if (C("SoortInkomen") != QStringLiteral("---")) Line(QStringLiteral("Soort inkomen 1:"), C("SoortInkomen"));
    if (C("SoortInkomen2") != QStringLiteral("---")) Line(QStringLiteral("Soort inkomen 2:"), C("SoortInkomen2"));
    Line(QStringLiteral("Kinderen:"), C("Kinderen"));
    if (Filled(C("k_Info"))) Line(QStringLiteral("Extra informatie m.b.t. kinderen:"), C("k_Info"));
    Line(QStringLiteral("Wonen er minderjarige kinderen in huis?"), C("k_InHuis"));
    Line(QStringLiteral("Wordt de zorg met iemand gedeeld?"), C("k_ZorgDelen"));
    Line(QStringLiteral("Lukt het om de kinderen voldoende verzorging, zorg en veiligheid te bieden? Wenst cliënt "
                        "hierbij ondersteuning?"),
         C("k_VoldoendeZorg"));
    Line(QStringLiteral("Komt cliënt in contact met de kinderen van de (ex)partner? Hoe vaak worden de kinderen gezien?"),
         C("k_Contact"));
    Line(QStringLiteral("Is de client mogelijk zwanger?"), C("k_Zwanger"));
    Blank();
    HelpSections();
    // The whole debts chapter hangs on this flag: at 0 the stored bank, administrator and notes
    // are not printed, even when they are filled.
    if (CI("Schulden") != 0) {
        Heading(QStringLiteral("Schulden"));
        Line(QStringLiteral("Stadsbank betrokken:"), StadsbankText(CI("Stadsbankindex")));
        Line(QStringLiteral("Externe bewindvoerder:"), BewindvoerderText(CI("Bewindvoerderindex")));
        Line(QStringLiteral("Schulden informatie:"), C("SchuldenOms"));
        Blank();
    }
    DiagnoseSections(QStringLiteral("Diagnosegegevens"), QStringLiteral("Diagnosegegevens %1"));
    Line(QStringLiteral("Medicatie gebruik:"), PI("Med") != 0 ? QStringLiteral("Ja, zie dossier voor BEM.") : QStringLiteral("Nee."));
    Blank();
    text(ZPInt("amInPP") != 0, QStringLiteral("Reden van aanmelden"), ZP("amNote"));
    text(Filled(PP("HuidigeSituatie")), QStringLiteral("Huidige situatie (globale omschrijving)"), PP("HuidigeSituatie"));
    text(Filled(PP("BioSchets")), QStringLiteral("Biografische schets"), PP("BioSchets"));
    Heading(QStringLiteral("Resultaatafspraken:"));
    // The heading above stands even when there are no agreements. Each agreement gets its own
    // line, and its action text follows directly below when it is filled.
    if (QAf->Active())
        for (QAf->First(); !QAf->Eof(); QAf->Next()) {
            Next(6).AddMemo({0, 0.5, 190, 5}, QStringLiteral("- ") + QAf->FieldByName(QStringLiteral("Item")).AsString());
            const QString actie = QAf->FieldByName(QStringLiteral("Actie")).AsString();
            if (Filled(actie)) TextSection(QStringLiteral("Wat gaan we doen?"), actie, false);
        }
    Blank();
    // Besides printing the areas this settles Maatsch, so Complete depends on this call being
    // made.
    LifeAreas();
    // The hours are printed only beside at least one support need. With "4" filled in and both
    // needs empty the line is missing, although Complete is satisfied with the hours.
    if ((!Ob1.isEmpty() || !Ob2.isEmpty()) && !PP("VerwachtBudget").isEmpty()) {
        Line(QStringLiteral("Verwachte uren per week:"), PP("VerwachtBudget"));
        Blank();
    }
    text(Filled(PP("WetVoorzieningen")),
         QStringLiteral("Van welke wettelijke voorzieningen maakt de cliënt reeds gebruik?"), PP("WetVoorzieningen"));
    text(Filled(PP("Mantelzorg")),
         QStringLiteral("Kan het eigen netwerk/mantelzorg worden ingezet bij de gesignaliseerde "
                        "problemen/ondersteuningsbehoefte?"),
         PP("Mantelzorg"));
    text(Filled(PP("EigenKracht")),
         QStringLiteral("Eigen Kracht; Wat heeft de cliënt reeds ondernomen om de ondersteuningsvraag zelf op te lossen?"),
         PP("EigenKracht"));
    text(Filled(PP("AlgVoorzieningen")),
         QStringLiteral("Algemene voorzieningen; Kan de cliënt gebruik maken van algemene voorzieningen?"),
         PP("AlgVoorzieningen"));
    text(!Ob1.isEmpty(), QStringLiteral("Ondersteuningsbehoefte/gevraagde ondersteuning: Ondersteuningsbehoefte 1"), Ob1);
    text(!Ob2.isEmpty(), QStringLiteral("Ondersteuningsbehoefte/gevraagde ondersteuning: Ondersteuningsbehoefte 2"), Ob2);
    text(Filled(PP("Begeleiding")), QStringLiteral("Bijzonderheden/afspraken over inzet ondersteuning:"), PP("Begeleiding"));
    SignatureSections();
}

// Goes through the life areas and, for each one, through all goals of the client to collect its
// own. It prints the area and clears Maatsch on the way. Without any life area it returns at once
// and Maatsch stays as Build set it.
void TFOZL_PP_Ext_Rep::LifeAreas() {
    if (!QHD->Active() || QHD->IsEmpty()) return;
    const QDate planDate = RepDate;
    for (QHD->First(); !QHD->Eof(); QHD->Next()) {
        const int hd = QHD->FieldByName(QStringLiteral("Ident")).AsInteger();
        const QString naam = QHD->FieldByName(QStringLiteral("Naam")).AsString();
        const QString situatie = QHD->FieldByName(QStringLiteral("HuidigeSituatie")).AsString();
        const QString activiteiten = QHD->FieldByName(QStringLiteral("Activiteiten")).AsString();
        QStringList goals;
        // Differs from goals: it is also set by a goal that has ended. Such a goal is not printed
        // but still satisfies the completeness rule.
        bool any = false;
        if (QDoel->Active())
            for (QDoel->First(); !QDoel->Eof(); QDoel->Next()) {
                if (QDoel->FieldByName(QStringLiteral("HD_Id")).AsInteger() != hd) continue;
                any = true;
                // The end date itself no longer counts: with a plan dated 1 March a goal ending on
                // 1 March is left out, and one ending on 2 March is printed.
                if (QDoel->FieldByName(QStringLiteral("VervalDate")).AsDate() > planDate)
                    goals << QDoel->FieldByName(QStringLiteral("Doel")).AsString();
            }
        // Area 11 is the one the completeness question in Print names. The test stands before the
        // skip below, so an area that is not printed is still checked.
        if (QHD->FieldByName(QStringLiteral("LG_Id")).AsInteger() == 11 && !any) Maatsch = false;
        // "Overige" without a situation prints its heading at most.
        const bool bare = naam == TFPlanRecords::Overige && !Filled(situatie);
        if (bare && !Filled(activiteiten)) continue;
        Heading(naam);
        Line(QStringLiteral("Huidige situatie:"), situatie);
        if (!bare) {
            // Joined without a separator for the test, so that a list of only empty goal texts
            // counts as empty; line breaks between them would blur that.
            if (Filled(goals.join(QString())))
                TextSection(QStringLiteral("Doelen: "), goals.join(QLatin1Char('\n')), false);
            if (Filled(activiteiten))
                TextSection(QStringLiteral("Ondersteuningsbehoefte (Wat gaan we doen? / Activiteiten):"), activiteiten, false);
        }
        Blank();
    }
}

// Builds, asks whether an incomplete plan should still be printed, shows the preview and then
// offers to store it. A client without a row ends it without a message, and an exception is logged
// here instead of reaching the caller.
void TFOZL_PP_Ext_Rep::Print(int C, int P, bool N) {
    try {
        if (!Build(C, P, N)) return;
        // The question is put only for an incomplete plan, and any answer other than 6 stops
        // before the preview.
        if (!Complete() &&
            FMess->Message(QStringLiteral("Rapport is niet compleet omdat er geen doelen gedefinieerd zijn bij leefgebied "
                                          "\"Daginvulling/ Maatschappelijke deelname\" of \"Verwachte uren per week\" niet "
                                          "volledig zijn ingevuld. Het rapport toch printen?"),
                           0, 1) != 6)
            return;
        document_->Preview();
        if (!FCvsComProc) FCvsComProc = new TFCvsComProc;
        // Offered after the preview, so the user has seen the document before deciding to keep it.
        Store(QStringLiteral("Het ondersteuningsplan (uitgebreid) opslaan in orvat?"),
              PdfFileName(FCvsComProc->GetClientNameVl(ClientId)), 4);
    } catch (const std::exception& e) {
        Log(QStringLiteral("Print"), QString::fromUtf8(e.what()));
    }
}
