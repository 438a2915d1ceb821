// TFrUWVEindReports: the UWV re-integration end report answers.
#include "uwv/fr_uwv_eind.h"

#include "platform/db/field.h"
#include "platform/db/query.h"
#include "uwv/uwv_report_gen.h"
#include "uwv/uwv_traject_parts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The literals hold accented characters such as the ë in "Beëindiging", so they are decoded
// explicitly as UTF-8; this source file must stay saved in that encoding.
QString FrUwvEindS(const char* s) { return QString::fromUtf8(s); }

// Kinds 2, 3 and 5 share one block of questions on progress and result, which Layout shows or
// hides as a whole through this test.
bool FrUwvEindModular(int k) { return k == 2 || k == 3 || k == 5; }

// The flags of the follow-up advice, in the order of the page.
const char* const kFlagColumns[] = {"E_vvZelf",        "E_vvUWVNaarwerk", "E_vvNaarwerk", "E_vvScholing", "E_vvNiet",
                                    "E_vvBemiddeling", "E_vvBegeleiding", "E_vvWerkfit",  "E_vvAnders"};
// Each name is an index into kFlagColumns, the Flags list and the flag texts in the constructor,
// so all four must keep the same order. Niet is 4, for instance, and kFlagColumns[4] is
// "E_vvNiet". Inserting a flag in one of them alone would store answers under the wrong column.
enum Flag { Zelf, UWVNaarwerk, Naarwerk, Scholing, Niet, Bemiddeling, Begeleiding, Werkfit, Anders };

// A stored value the box has no option for falls back to the first option: 5 in a box of four
// options gives index 0, and so does -1.
void Select(QComboBox* box, int value) { box->setCurrentIndex(value >= 0 && value < box->count() ? value : 0); }

}  // namespace

// The list is built from kFlagColumns on the first call and kept for the life of the program, so
// the returned reference stays valid and the loops can index it at no cost.
const QStringList& TFrUWVEindReports::FlagColumns() {
    static const QStringList columns = [] {
        QStringList l;
        for (const char* c : kFlagColumns) l << QLatin1String(c);
        return l;
    }();
    return columns;
}

// Builds the questions of all kinds once, in page order; no row is read until Start, and Layout
// later picks the rows that fit the kind and the answers. A question Layout doesn't name, such as
// E_klOordeel, stays visible for each kind. A choice is stored as the index of its option, so new
// options belong at the end of a list: inserting one earlier changes the meaning of answers
// already stored.
TFrUWVEindReports::TFrUWVEindReports(QWidget* parent) : TFrUWVAnswers(parent) {
    setObjectName(QStringLiteral("FrUWVEindReports1"));
    // This key only names the row. The answer goes to the column E_EindSituatie, which the next
    // choice also uses; Situation decides which of the two boxes counts.
    rgEindSituatieWF = AddChoice(QStringLiteral("E_EindSituatieWF"), FrUwvEindS("Van welke eindsituatie is er sprake?"),
                                 {FrUwvEindS("Beëindiging re-integratiedienst naar aanleiding van een evaluatiemoment"),
                                  FrUwvEindS("Voortijdige terugmelding"), FrUwvEindS("Beëindiging re-integratiedienst")});
    // Index 1 is the early return in both situation boxes, but the plain ending is 0 here and 2 in
    // the box for kind 1. A stored 0 can therefore only be read together with the kind.
    rgEindSituatie = AddChoice(QStringLiteral("E_EindSituatie"), FrUwvEindS("Wat is de eindsituatie?"),
                               {FrUwvEindS("Beëindiging re-integratiedienst"), FrUwvEindS("Voortijdige terugmelding")});
    AddMemo(QStringLiteral("E_EvalMoment"), FrUwvEindS("Waarom beindigd u de re-integratiedienst naar aanleiding van het "
                                              "evaluatiemoment?\nIs de klant het hiermee eens??"));
    AddMemo(QStringLiteral("E_Vervolg"), FrUwvEindS("Wat is uw advies voor het vervolg van de dienstverlening?"));
    rgReden = AddChoice(QStringLiteral("E_RedenVoortijdig"), FrUwvEindS("Wat is de reden van de voortijdige terugmelding?"),
                        {FrUwvEindS("Ziekte langer dan 4 weken (cliënt met een Ziektewet-uitkering)"),
                         FrUwvEindS("Ziekte langer dan 13 weken (cliënt met een arbeitdsongeschiktheidsuitkering)"),
                         FrUwvEindS("Verhuizing van de cliënt"), FrUwvEindS("Overlijden van de cliënt"),
                         FrUwvEindS("Bezwaar of Beroep tegen het werkplan, Plan van aanpak of re-integratieplan"), FrUwvEindS("Anders, namelijk...")});
    // The list for kind 6 shares the column E_RedenVoortijdig with the longer list above, with
    // other numbering: 1 is the death of the client here but an illness of over 13 weeks there.
    // "Anders" is 3 here and 5 there, and Layout tests for those two positions.
    rgReden6 = AddChoice(QStringLiteral("E_RedenVoortijdig6"), FrUwvEindS("Wat is de reden van de voortijdige terugmelding?"),
                         {FrUwvEindS("Ziekte langer dan 4 weken waardoor de cliënt niet beschikbaar is voor werk"),
                          FrUwvEindS("Overlijden van de cliënt"), FrUwvEindS("Cliënt heeft werk niet behouden"), FrUwvEindS("Anders, namelijk...")});
    AddMemo(QStringLiteral("E_RedenAndersNL"), FrUwvEindS("Anders, namelijk:"));
    AddMemo(QStringLiteral("E_RedenToelichting"), FrUwvEindS("Geef een toelichting op de reden van de voortijdige terugmelding."));
    AddMemo(QStringLiteral("E_RedenBesproken"), FrUwvEindS("Een voortijdige terugmelding moet altijd vooraf worden besproken met de "
                                                  "klant en met UWV.\nMet wie bij UWV heeft u dit besproken?"));
    // The buttons are handed back through the two pointers, so this call has to come before the
    // connects at the end of the constructor.
    AddResults(QStringLiteral("E_"), FrUwvEindS("Hoeveel begeleidingsuren heeft u ingezet per hoofdactiviteit?"),
               FrUwvEindS("Overnemen van hoofdactiviteiten"), &BCopyRes, &BClearRes);

    // The goals of kind 6.
    AddLabel(QStringLiteral("Goals"), FrUwvEindS("Welke begeleidingsdoelen heeft u wel of niet gehaald\nen hoeveel uren heeft u hieraan besteed?"));
    // The goals reuse the columns E_Res1 to E_Res5 and their hours, which AddResults has already
    // placed in rows above. The G_ keys keep the two sets of rows apart, and Layout shows at most
    // one set at a time.
    for (int i = 1; i <= 5; ++i) {
        AddEdit(QStringLiteral("E_Res%1").arg(i), FrUwvEindS("Doel %1:").arg(i), QStringLiteral("G_Res%1").arg(i));
        AddEdit(QStringLiteral("E_ResUren%1").arg(i), FrUwvEindS("Uren: "), QStringLiteral("G_ResUren%1").arg(i));
        rgGehaald << AddChoice(QStringLiteral("E_ResGehaald%1").arg(i), FrUwvEindS("Gehaald:"), {FrUwvEindS("Ja"), FrUwvEindS("Nee")});
        AddEdit(QStringLiteral("E_ResToelichting%1").arg(i), FrUwvEindS("Toelichting:"));
    }
    Row(QStringLiteral("GoalButtons"),
        CopyClearButtons(QStringLiteral("Goals"), FrUwvEindS("Overnemen van activiteiten"), FrUwvEindS("Verwijder alle resultaten en uren."),
                         &BCopyGoals, &BClearGoals),
        QString());
    // Stored in E_Plaatsing, as is the placement choice of kind 0. The four memos below likewise
    // share their columns with the placement memos, and the keys ending in 6 let Layout show the
    // two groups independently.
    rgWerkBehoud = AddChoice(QStringLiteral("E_Plaatsing6"), FrUwvEindS("Is het werk behouden? / Is cliënt nog werkzaam als zelfstandige?"),
                             {FrUwvEindS("Ja"), FrUwvEindS("Nee, wat is hiervan de reden?")});
    AddMemo(QStringLiteral("E_PLToelichting"), FrUwvEindS("Reden:"), QStringLiteral("E_PLToelichting6"));
    AddMemo(QStringLiteral("E_PLGegevens"), FrUwvEindS("Zijn er begeleidingsdoelen waar verdere ondersteuning voor nodig is?"),
            QStringLiteral("E_PLGegevens6"));
    AddMemo(QStringLiteral("E_PLAdvies"), FrUwvEindS("Wat is daarover uw advies?"), QStringLiteral("E_PLAdvies6"));
    AddMemo(QStringLiteral("E_PLKlant"), FrUwvEindS("Wat vindt de cliënt van dit advies?"), QStringLiteral("E_PLKlant6"));

    // The placement of kind 0.
    rgPlaatsing = AddChoice(QStringLiteral("E_Plaatsing"), FrUwvEindS("Is er sprake van een plaatsing?"),
                            {FrUwvEindS("Ja"), FrUwvEindS("Nee, geef aan waarom een plaatsing niet gelukt is. Wat vindt de cliënt hiervan?")});
    AddMemo(QStringLiteral("E_PLGegevens"),
            FrUwvEindS("Vermeld hier de gegevens van de plaatsing zoals de datum van de werkhervatting,\nsoort en duur van het contract , "
              "aantal uren en naam van de werkgever.\n(Stuur bewijsstukken van de plaatsing mee met deze eindrapportage)"));
    AddMemo(QStringLiteral("E_PLToelichting"), FrUwvEindS("Toelichting:"));
    AddMemo(QStringLiteral("E_PLAdvies"), FrUwvEindS("Als er geen sprake is van plaatsing, wat is dan uw vervolgadvies?"));
    AddMemo(QStringLiteral("E_PLKlant"), FrUwvEindS("Wat vindt de cliënt van dit advies?"));

    // Werkfit.
    AddMemo(QStringLiteral("E_Vordering"), FrUwvEindS("Welke vorderingen heeft de cliënt gemaakt?"));
    rgBereiktWF = AddChoice(QStringLiteral("E_BereiktWF"), FrUwvEindS("Wat is het bereikte resultaat?"),
                            {FrUwvEindS("De klant is werkfit en kan aan het werk"), FrUwvEindS("De klant is niet werkfit")});
    AddMemo(QStringLiteral("E_WaaromWF"), FrUwvEindS("Is de cliënt naar zijn eigen mening werkfit? Waaruit blijkt dat?"));
    AddMemo(QStringLiteral("E_KlantWF"), FrUwvEindS("Geef aan waaruit blijkt dat de cliënt werkfit is, of wat de reden is dat de "
                                           "cliënt niet werkfit is?"));
    // Modular services.
    AddMemo(QStringLiteral("E_Vordering"), FrUwvEindS("Welke vorderingen heeft de cliënt gemaakt?"), QStringLiteral("E_VorderingMod"));
    rgBereiktMod = AddChoice(QStringLiteral("E_BereiktMod"), FrUwvEindS("Wat is het bereikte resultaat?"),
                             {FrUwvEindS("De re-integratiedienst is succesvol afgerond"), FrUwvEindS("De re-integratiedienst is niet succesvol afgerond")});
    AddMemo(QStringLiteral("E_ResMod"), FrUwvEindS("Waaruit blijkt het behaalde resultaat?"));
    // Assessment.
    AddMemo(QStringLiteral("E_PASituatie"), FrUwvEindS("Welke activiteiten heeft u ingezet voor de assessment voor de werksituatie?"));
    AddMemo(QStringLiteral("E_PAWerkvorm"),
            FrUwvEindS("In welke vormen van werk is de cliënt gestest? In welke werksituatie of werkomstandigheden?"));
    AddMemo(QStringLiteral("E_PAMogelijk"), FrUwvEindS("Welke mogelijkheden ziet u voor de klant om weer aan het werk te gaan?"));
    AddMemo(QStringLiteral("E_PAWanneer"), FrUwvEindS("Per wanneer verwacht u dat dit kan?"));
    AddMemo(QStringLiteral("E_PAKLMogelijk"),
            FrUwvEindS("Welke mogelijkheden ziet de cliënt voor zichzelf om weer aan het werk te gaan?"));
    AddMemo(QStringLiteral("E_PAVaardig"),
            FrUwvEindS("Welke activiteiten heeft u ingezet voor het assessment op de algemene persoonlijke vaardigheden?"));
    AddMemo(QStringLiteral("E_PALeven"), FrUwvEindS("Wat is de situatie van de cliënt in zijn dagelijks leven? Zijn er belemmeringen "
                                           "of juist voordelen voor re-integratie?"));

    // Follow-up advice.
    AddLabel(QStringLiteral("Advice"), FrUwvEindS("Wat is uw vervolgadvies en welke bemiddeling en/of begeleiding heeft de cliënt nodig?"));
    // Texts are matched to columns by position alone, so this array needs an entry for each
    // element of FlagColumns.
    const QString flagTexts[] = {FrUwvEindS("De cliënt is zelf in staat om werk te zoeken"),
                                 FrUwvEindS("De cliënt kan door UWV naar werk worden begeleid"),
                                 FrUwvEindS("De reintegratie dienst \"Naar werk\" kan worden ingezet"),
                                 FrUwvEindS("De cliënt heeft eerst scholing nodig"),
                                 FrUwvEindS("De cliënt kan niet verder naar werk worden begeleid"),
                                 FrUwvEindS("Overige bemiddeling"),
                                 FrUwvEindS("Overige begeleiding"),
                                 FrUwvEindS("De reintegratiedienst \"Werkfit\"kan worden ingezet"),
                                 FrUwvEindS("Anders, namelijk ...")};
    for (int i = 0; i < FlagColumns().size(); ++i) {
        QCheckBox* box = AddFlag(FlagColumns()[i], flagTexts[i]);
        Flags << box;
        // Ticking "Anders" must bring up its text field at once, so a toggle lays the page out
        // again.
        connect(box, &QCheckBox::toggled, this, [this] { Layout(); });
    }
    AddMemo(QStringLiteral("E_vvAndersNL"), FrUwvEindS("Anders, namelijk:"));
    AddMemo(QStringLiteral("E_vvAdvies"), FrUwvEindS("Geef een toelichting op uw advies."));
    AddMemo(QStringLiteral("E_vvKlant"), FrUwvEindS("Wat vind de cliënt van dit advies?"));

    // The client's opinion.
    AddMemo(QStringLiteral("E_klOordeel"), FrUwvEindS("Hoe heeft de cliënt de door u uitgezette re-integratieactiviteiten ervaren?"));
    AddMemo(QStringLiteral("E_klBereikt"), FrUwvEindS("Wat vindt de cliënt van het bereikte resultaat en het vervolg?"));
    rgKlAkkoord = AddChoice(QStringLiteral("E_klAkkoord"),
                            FrUwvEindS("Is de klant akkoord met het aantal door u ingezette en verantwoorde begeleidingsuren?"),
                            {FrUwvEindS("Ja"), FrUwvEindS("Nee, Toelichting")});
    AddMemo(QStringLiteral("E_klToelichting"), FrUwvEindS("Toelichting:"));

    BPrint = new QPushButton(FrUwvEindS("Print re-integratie eindrapport"));
    BPrint->setObjectName(QStringLiteral("BPrint"));
    AddButtonRow(BPrint);
    // The stretch takes up the spare height, so the rows stay together at the top when Layout
    // hides many of them.
    body_->addStretch();

    // These are the choices other rows can depend on. They are connected only now because Layout
    // reads boxes and flags from all over the page, which must exist first. The rgGehaald boxes
    // are left out: no row depends on them.
    for (QComboBox* box : {rgEindSituatieWF, rgEindSituatie, rgReden, rgReden6, rgBereiktWF, rgBereiktMod, rgPlaatsing,
                           rgWerkBehoud, rgKlAkkoord})
        connect(box, &QComboBox::currentIndexChanged, this, [this] { Layout(); });
    connect(BCopyRes, &QPushButton::clicked, this, [this] { CopyResultsClick(); });
    connect(BClearRes, &QPushButton::clicked, this, [this] { ClearResultsClick(); });
    connect(BCopyGoals, &QPushButton::clicked, this, [this] { CopyActivitiesClick(); });
    // Both clear buttons run the same handler, since the goals and the main activities are stored
    // in the same E_ columns.
    connect(BClearGoals, &QPushButton::clicked, this, [this] { ClearResultsClick(); });
    connect(BPrint, &QPushButton::clicked, this, [this] { PrintClick(); });
}

// Loads the row and fills the choices and flags from it. The page counts as started only at the
// very end and only if the row was found; otherwise Stop returns without writing the controls to a
// row that isn't there.
void TFrUWVEindReports::Start(int TrajectId_, int Traject_) {
    started_ = false;
    const bool found = OpenRow(TrajectId_, Traject_);
    // The blockers last until the method returns, so filling the boxes doesn't run Layout on a
    // half-loaded page; the single call below does it once all values are in.
    const QSignalBlocker b1(rgEindSituatieWF), b2(rgEindSituatie), b3(rgReden), b4(rgReden6), b5(rgBereiktWF),
        b6(rgBereiktMod), b7(rgPlaatsing), b8(rgWerkBehoud), b9(rgKlAkkoord);
    if (found) {
        const int situation = Int(QStringLiteral("E_EindSituatie"));
        Select(rgEindSituatieWF, situation);
        // Both boxes are filled whatever the kind. A 2 exists only in the three-option list, where
        // it means the plain ending, and that is index 0 here.
        Select(rgEindSituatie, situation < 2 ? situation : 0);
        for (int i = 0; i < 5; ++i) Select(rgGehaald[i], Int(QStringLiteral("E_ResGehaald%1").arg(i + 1)));
        const int reason = Int(QStringLiteral("E_RedenVoortijdig"));
        // Only the box that belongs to the kind is loaded. The other may still show the choice of
        // an earlier trajectory, which does no harm as long as Layout and StoreControls pick the
        // box by the same test on Traject.
        Select(Traject == 6 ? rgReden6 : rgReden, reason);
        Select(rgBereiktWF, Int(QStringLiteral("E_BereiktWF")));
        Select(rgBereiktMod, Int(QStringLiteral("E_BereiktMod")));
        Select(rgKlAkkoord, Int(QStringLiteral("E_klAkkoord")));
        for (int i = 0; i < Flags.size(); ++i) {
            const QSignalBlocker b(Flags[i]);
            Flags[i]->setChecked(Int(FlagColumns()[i]) == 1);
        }
        Select(Traject == 6 ? rgWerkBehoud : rgPlaatsing, Int(QStringLiteral("E_Plaatsing")));
    }
    Layout();
    started_ = found;
}

// Returns false when the answers couldn't be saved, with the row still open and the page still
// started so that the user can correct and try again. If the post fails because the row no longer
// exists, there is nothing left to save to, and the page closes as usual. A second call after a
// successful one does nothing.
bool TFrUWVEindReports::Stop() {
    if (!started_) return true;
    StoreControls();
    if (!PostRow("TFrUWVEindReports.Stop") && !uwv::RowGone(QStringLiteral("uwvtraject"), TrajectId)) return false;
    started_ = false;
    CloseRow();
    return true;
}

// The one place that chooses between the two situation boxes; Layout and StoreControls both go
// through it, so what is shown and what is stored can't differ.
int TFrUWVEindReports::Situation() const {
    return Traject == 1 ? rgEindSituatieWF->currentIndex() : rgEindSituatie->currentIndex();
}

// Puts the choices and flags into the row in edit; they reach the database only with the PostRow
// that Stop and PrintClick do next. Hidden controls are written too, so hiding a question doesn't
// clear its answer. A box without a selection has index -1 and is stored as 0.
void TFrUWVEindReports::StoreControls() {
    for (int i = 0; i < 5; ++i) SetInt(QStringLiteral("E_ResGehaald%1").arg(i + 1), std::max(0, rgGehaald[i]->currentIndex()));
    SetInt(QStringLiteral("E_EindSituatie"), std::max(0, Situation()));
    SetInt(QStringLiteral("E_RedenVoortijdig"), std::max(0, (Traject == 6 ? rgReden6 : rgReden)->currentIndex()));
    SetInt(QStringLiteral("E_BereiktWF"), std::max(0, rgBereiktWF->currentIndex()));
    for (int i = 0; i < Flags.size(); ++i) SetInt(FlagColumns()[i], Flags[i]->isChecked() ? 1 : 0);
    SetInt(QStringLiteral("E_klAkkoord"), std::max(0, rgKlAkkoord->currentIndex()));
    // The column has a box for kinds 0 and 6 only; for other kinds it is left untouched rather
    // than overwritten with a choice the user never saw.
    if (Traject == 0) SetInt(QStringLiteral("E_Plaatsing"), std::max(0, rgPlaatsing->currentIndex()));
    if (Traject == 6) SetInt(QStringLiteral("E_Plaatsing"), std::max(0, rgWerkBehoud->currentIndex()));
    SetInt(QStringLiteral("E_BereiktMod"), std::max(0, rgBereiktMod->currentIndex()));
}

// Derives the visibility of the rows from the kind and the current choices alone, without reading
// the row or changing an answer. It can therefore run after any change, in any order. For kind 1
// with situation 0, for example, the evaluation memos appear while the reasons, the Werkfit
// questions and the advice stay hidden.
void TFrUWVEindReports::Layout() {
    const int k = Traject;
    const int situation = Situation();
    Show(QStringLiteral("E_EindSituatieWF"), k == 1);
    Show(QStringLiteral("E_EindSituatie"), k != 1);
    ShowAll({QStringLiteral("E_EvalMoment"), QStringLiteral("E_Vervolg")}, k == 1 && situation == 0);
    const bool early = situation == 1;
    Show(QStringLiteral("E_RedenVoortijdig"), early && k != 6);
    Show(QStringLiteral("E_RedenVoortijdig6"), early && k == 6);
    // The free-text reason belongs to the last option of the list in use: index 3 of four for kind
    // 6, index 5 of six otherwise.
    const bool anders = k == 6 ? rgReden6->currentIndex() == 3 : rgReden->currentIndex() == 5;
    Show(QStringLiteral("E_RedenAndersNL"), early && anders);
    ShowAll({QStringLiteral("E_RedenToelichting"), QStringLiteral("E_RedenBesproken")}, early);

    Show(QStringLiteral("ResE_"), k != 4 && k != 6);
    QStringList goals{QStringLiteral("Goals"), QStringLiteral("GoalButtons"), QStringLiteral("E_Plaatsing6")};
    for (int i = 1; i <= 5; ++i)
        goals << QStringLiteral("G_Res%1").arg(i) << QStringLiteral("G_ResUren%1").arg(i) << QStringLiteral("E_ResGehaald%1").arg(i)
              << QStringLiteral("E_ResToelichting%1").arg(i);
    ShowAll(goals, k == 6);
    // Index 0 is "Ja". With the work retained, kind 6 asks about further support; otherwise it
    // asks only for the reason.
    const bool retained = rgWerkBehoud->currentIndex() == 0;
    Show(QStringLiteral("E_PLToelichting6"), k == 6 && !retained);
    ShowAll({QStringLiteral("E_PLGegevens6"), QStringLiteral("E_PLAdvies6"), QStringLiteral("E_PLKlant6")}, k == 6 && retained);

    // In kind 0 a placement asks just for its details, and the explanation, advice and opinion
    // come only without one. This differs from kind 6, where advice goes with the "Ja" answer.
    const bool placed = rgPlaatsing->currentIndex() == 0;
    Show(QStringLiteral("E_Plaatsing"), k == 0);
    Show(QStringLiteral("E_PLGegevens"), k == 0 && placed);
    ShowAll({QStringLiteral("E_PLToelichting"), QStringLiteral("E_PLAdvies"), QStringLiteral("E_PLKlant")}, k == 0 && !placed);

    ShowAll({QStringLiteral("E_Vordering"), QStringLiteral("E_BereiktWF"), QStringLiteral("E_WaaromWF"), QStringLiteral("E_KlantWF")},
            k == 1 && (situation == 1 || situation == 2));
    ShowAll({QStringLiteral("E_VorderingMod"), QStringLiteral("E_BereiktMod"), QStringLiteral("E_ResMod")}, FrUwvEindModular(k));
    ShowAll({QStringLiteral("E_PASituatie"), QStringLiteral("E_PAWerkvorm"), QStringLiteral("E_PAMogelijk"),
             QStringLiteral("E_PAWanneer"), QStringLiteral("E_PAKLMogelijk"), QStringLiteral("E_PAVaardig"),
             QStringLiteral("E_PALeven")},
            k == 4);

    // Kinds 0 and 6 ask for advice in their own placement block, and kind 1 ending at an
    // evaluation asks for it in E_Vervolg. So kind 1 with situation 2 gives true, with situation 0
    // false.
    const bool advice = !(k == 0 || k == 6 || (k == 1 && situation == 0));
    Show(QStringLiteral("Advice"), advice);
    for (int f : {Zelf, UWVNaarwerk, Naarwerk, Scholing, Niet, Anders}) Show(FlagColumns()[f], advice);
    // Kind 1 is offered the two "Overige" flags, the other kinds with advice get the "Werkfit"
    // flag instead.
    for (int f : {Bemiddeling, Begeleiding}) Show(FlagColumns()[f], advice && k == 1);
    Show(FlagColumns()[Werkfit], advice && k != 1);
    Show(QStringLiteral("E_vvAndersNL"), advice && Flags[Anders]->isChecked());
    Show(QStringLiteral("E_vvAdvies"), advice);
    Show(QStringLiteral("E_vvKlant"), advice && k != 4);

    Show(QStringLiteral("E_klBereikt"), k >= 2 && k <= 5);
    Show(QStringLiteral("E_klToelichting"), rgKlAkkoord->currentIndex() == 1);
}

void TFrUWVEindReports::CopyResultsClick() { CopyItems(true, QStringLiteral("E_")); }
void TFrUWVEindReports::CopyActivitiesClick() { CopyItems(false, QStringLiteral("E_")); }
void TFrUWVEindReports::ClearResultsClick() { ClearResults(QStringLiteral("E_")); }

// The report generator is given only the ids, not the page's controls, so the answers are posted
// first and a refused post means no report.
void TFrUWVEindReports::PrintClick() {
    StoreControls();
    if (!QTraject->Active() || QTraject->IsEmpty()) return;
    if (!PostRow("TFrUWVEindReports.Print")) return;
    UWVReportGen()->GenEindRapport(TrajectId, Traject);
    // Posting ends the edit state, so the row is put back in edit for the user to go on answering.
    // The state is tested again because the post and the report have run since the first check.
    if (QTraject->Active() && !QTraject->IsEmpty()) QTraject->Edit();
}
