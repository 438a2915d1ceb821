// TFrUWVPlanReports: the UWV re-integration plan answers.
#include "uwv/fr_uwv_plan.h"

#include "core/data/data_module.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "uwv/uwv_report_gen.h"
#include "uwv/uwv_traject_parts.h"

#include <QComboBox>
#include <QLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Runs the plan page of one trajectory row, from opening it to handing it to the document
// generator. The constructor makes the question rows once, for the kinds together. Start opens the
// row, fills blank answers and calls Layout, which shows or hides rows by the kind in Traject and
// by the special-rate choice. That choice lives in a combo box and reaches the row through
// StoreChoice, so Stop and PrintClick call it before they post. started_ tells Stop whether there
// is an opened row to save.
bool Modular(int k) { return k == 2 || k == 3 || k == 5; }
// Excludes two kinds where Modular lists three, so a kind number outside both tests, such as 0 or
// 7, counts as one with activities but not as modular.
bool WithActivities(int k) { return k != 4 && k != 6; }

}  // namespace

TFrUWVPlanReports::TFrUWVPlanReports(QWidget* parent) : TFrUWVAnswers(parent) {
    setObjectName(QStringLiteral("FrUWVPlanReports1"));
    AddMemo(QStringLiteral("R_Toelichting"), QStringLiteral("Geef een toelichting op de ingezette re-integratiedienst:"));
    AddMemo(QStringLiteral("R_IntBelemmer"),
            QStringLiteral("Welke belemmering ervaart de cliënt om meer contact buiten de huiselijke situatie te onderhouden?"));
    AddMemo(QStringLiteral("R_IntMogelijk"), QStringLiteral("Ziet de cliënt zelf mogelijkheden om meer contacten te hebben?"));
    AddMemo(QStringLiteral("R_IntOndersteun"),
            QStringLiteral("Hoe ondersteunt u de cliënt om actief deel te gaan nemen aan een breder actief netwerk buitenshuis?"));
    AddMemo(QStringLiteral("R_DeelBelemmer"), QStringLiteral("Welke belemmering ervaart de cliënt om deel te nemen aan "
                                                             "gestructureerde activiteiten in georganiseerd verband?"));
    AddMemo(QStringLiteral("R_DeelMogelijk"), QStringLiteral("Ziet de cliënt zelf mogelijkheden om deel te nemen aan "
                                                             "gestructureerde activiteiten in georganiseerd verband?"));
    AddMemo(QStringLiteral("R_DeelOndersteun"), QStringLiteral("Hoe ondersteunt u de cliënt om actief deel te gaan nemen aan "
                                                               "gestructureerde activiteiten in georganiseerd verband?"));
    AddMemo(QStringLiteral("R_SchOpleiding"), QStringLiteral("Voor welke opleiding vraagt UWV u om begeleiding in te zetten?"));
    AddMemo(QStringLiteral("R_SchPeriode"), QStringLiteral("Voor welke periode is de begeleiding nodig?"));
    AddMemo(QStringLiteral("R_SchBehoefte"),
            QStringLiteral("Wat is de begeleidingsbehoefte en hoe wordt hier invulling aan gegeven?"));
    QWidget* act = AddMemo(QStringLiteral("R_Activiteiten"), QStringLiteral("Beschrijving van de activiteiten en het gewenste resultaat."));
    // The buttons join the layout that holds the memo instead of getting a row of their own.
    // BCopyAct and BClearAct are filled through the pointers passed here, before the connects
    // below use them.
    act->parentWidget()->layout()->addWidget(
        CopyClearButtons(QStringLiteral("Act"), QStringLiteral("Overnemen van activiteiten"),
                         QStringLiteral("Verwijder alle activiteiten."), &BCopyAct, &BClearAct));
    // The prefix R_ is the one CopyResultsClick and ClearResultsClick pass later; the three must
    // agree to work on the same columns.
    AddResults(QStringLiteral("R_"), QStringLiteral("Hoe verdeelt u de begeleidingsuren over de re-integratie-hoofdactiviteiten?"),
               QStringLiteral("Overnemen van hoofdactiviteiten"), &BCopyRes, &BClearRes);
    AddMemo(QStringLiteral("R_AanvullingKost"), QStringLiteral("U kunt dit invulveld gebruiken voor aanvullende opmerkingen over "
                                                               "de re-integratie-hoofdactiviteiten:"));
    AddMemo(QStringLiteral("R_WerkSit"), QStringLiteral("Wat houdt het assessment voor de werksituatie in?"));
    AddMemo(QStringLiteral("R_KlantTest"), QStringLiteral("In welke vormen van werk wordt de cliënt getest?"));
    AddMemo(QStringLiteral("R_Aanpak"), QStringLiteral("Welke aanpak gebruikt u hiervoor?"));
    AddMemo(QStringLiteral("R_UWVAanpak"), QStringLiteral("Als UWV ook een assessment op de algemene persoonlijke vaardigheden "
                                                          "gaat inzetten, hoe pakt u dit dan aan?"));
    AddMemo(QStringLiteral("R_BeginAct"), QStringLiteral("Wanneer begint de eerste re-integratie activiteit?"));
    AddMemo(QStringLiteral("R_Afspraak"), QStringLiteral("Beschrijf de afspraken die u heeft gemaakt om dit traject tot een "
                                                         "succes te maken. Welke inspanning levert u allebei?"));
    AddMemo(QStringLiteral("R_Afwijking"), QStringLiteral("Als de invulling van de activiteiten afwijkt van het plan geef dan  "
                                                          "aan waar het afwijkt en waarom."));
    AddEdit(QStringLiteral("R_MaxDuur"), QStringLiteral("Wat is de max. individuele doorlooptijd van de re-integratiedienst?"));
    AddMemo(QStringLiteral("R_VerwachtKlant"), QStringLiteral("Wat verwacht de cliënt van de inzet en het resultaat van de "
                                                              "re-integratiedienst? \nEn van de begeleiding door uw organisatie?"));
    AddMemo(QStringLiteral("R_Visie"), QStringLiteral("Wat is uw visie op de re-integratie mogelijkheden van de cliënt?"));
    AddMemo(QStringLiteral("R_VerwachtRes"), QStringLiteral("Wat verwacht u van de inzet en het resultaat van de re-integratiedienst?"));
    rgSpecTarief = AddChoice(QStringLiteral("R_SpecTarief"), QStringLiteral("Is er sprake van specialistisch uurtarief?"),
                             {QStringLiteral("nee"), QStringLiteral("ja")});
    AddEdit(QStringLiteral("R_ExpUren"), QStringLiteral("Motiveer welke specialistische expertise nodig is en hoeveel uur u "
                                                        "adviseerd?\nAantal uren:"));
    AddMemo(QStringLiteral("R_ExpMotiv"), QStringLiteral("Motivering:"));
    AddEdit(QStringLiteral("R_ExpTarief"), QStringLiteral("Wat is het in rekening te brengen (hogere) uurtarief voor de "
                                                          "specialistische expertise?\nUurtarief (excl. BTW): (excl. reiskosten "
                                                          "van de cliënt)"));
    AddMemo(QStringLiteral("R_ExpTariefMotiv"), QStringLiteral("Motiveer waarom dit tarief noodzakelijk is?\nMotivering:"));
    BPrint = new QPushButton(QStringLiteral("Print re-integratieplan"));
    BPrint->setObjectName(QStringLiteral("BPrint"));
    AddButtonRow(BPrint);
    body_->addStretch();

    connect(rgSpecTarief, &QComboBox::currentIndexChanged, this, [this] { Layout(); });
    connect(BCopyAct, &QPushButton::clicked, this, [this] { CopyActivitiesClick(); });
    connect(BClearAct, &QPushButton::clicked, this, [this] { ClearActivitiesClick(); });
    connect(BCopyRes, &QPushButton::clicked, this, [this] { CopyResultsClick(); });
    connect(BClearRes, &QPushButton::clicked, this, [this] { ClearResultsClick(); });
    connect(BPrint, &QPushButton::clicked, this, [this] { PrintClick(); });
}

void TFrUWVPlanReports::Start(int TrajectId_, int Traject_) {
    // Cleared before the row is opened, so a failed OpenRow leaves the page not started and Stop
    // then returns true without posting.
    started_ = false;
    if (!OpenRow(TrajectId_, Traject_)) {
        Layout();
        return;
    }
    QTraject->FieldByName(QStringLiteral("R_ExpUren")).SetDisplayFormat(QStringLiteral("#,##0.0"));
    QTraject->FieldByName(QStringLiteral("R_ExpTarief")).SetDisplayFormat(QStringLiteral("#,##0.00"));
    // A stored value other than 1 shows as nee. A stored 2, for instance, gives index 0, and
    // StoreChoice later writes 0 in its place.
    rgSpecTarief->setCurrentIndex(Int(QStringLiteral("R_SpecTarief")) == 1 ? 1 : 0);
    // Defaults go in just where the answer is empty, so typed text survives a reopening, while an
    // answer the user has emptied gets its default again at the next Start.
    if (Str(QStringLiteral("R_BeginAct")).isEmpty()) SetStr(QStringLiteral("R_BeginAct"), BeginActDefault());
    if (Str(QStringLiteral("R_Afwijking")).isEmpty()) SetStr(QStringLiteral("R_Afwijking"), AfwijkingDefault());
    // Derived from IndicatieTijd of the same row: a value of 12 gives "12 maanden.". Once filled,
    // the text no longer follows a later change of IndicatieTijd.
    if (Str(QStringLiteral("R_MaxDuur")).isEmpty())
        SetStr(QStringLiteral("R_MaxDuur"), QString::number(Int(QStringLiteral("IndicatieTijd"))) + QStringLiteral(" maanden."));
    Layout();
    started_ = true;
}

bool TFrUWVPlanReports::Stop() {
    if (!started_) return true;
    StoreChoice();
    // A refused post is accepted when RowGone reports that the trajectory row is no longer there,
    // since nothing is left to save. Otherwise the method ends with started_ still true, so a
    // later Stop tries again.
    if (!PostRow("TFrUWVPlanReports.Stop") && !uwv::RowGone(QStringLiteral("uwvtraject"), TrajectId)) return false;
    started_ = false;
    CloseRow();
    return true;
}

void TFrUWVPlanReports::StoreChoice() { SetInt(QStringLiteral("R_SpecTarief"), rgSpecTarief->currentIndex() == 1 ? 1 : 0); }

// Works from Traject and the combo box alone, so it can be run again after a change of either.
// Kind 2 shows the R_Int questions, 3 the R_Deel ones, 5 the R_Sch ones and 4 the assessment ones.
// Rows not named here, such as R_BeginAct, keep their visibility.
void TFrUWVPlanReports::Layout() {
    const int k = Traject;
    ShowAll({QStringLiteral("R_Toelichting"), QStringLiteral("R_AanvullingKost")}, Modular(k));
    ShowAll({QStringLiteral("R_IntBelemmer"), QStringLiteral("R_IntMogelijk"), QStringLiteral("R_IntOndersteun")}, k == 2);
    ShowAll({QStringLiteral("R_DeelBelemmer"), QStringLiteral("R_DeelMogelijk"), QStringLiteral("R_DeelOndersteun")}, k == 3);
    ShowAll({QStringLiteral("R_SchOpleiding"), QStringLiteral("R_SchPeriode"), QStringLiteral("R_SchBehoefte")}, k == 5);
    ShowAll({QStringLiteral("R_Activiteiten"), QStringLiteral("R_SpecTarief")}, WithActivities(k));
    ShowAll({QStringLiteral("R_WerkSit"), QStringLiteral("R_KlantTest"), QStringLiteral("R_Aanpak"), QStringLiteral("R_UWVAanpak")},
            k == 4);
    // Needs both conditions: with kind 4 the combo box itself is hidden, and a ja left in it must
    // not bring up the expertise questions.
    const bool special = WithActivities(k) && rgSpecTarief->currentIndex() == 1;
    ShowAll({QStringLiteral("R_ExpUren"), QStringLiteral("R_ExpMotiv"), QStringLiteral("R_ExpTarief"), QStringLiteral("R_ExpTariefMotiv")},
            special);
}

void TFrUWVPlanReports::CopyActivitiesClick() {
    // Comes before the read of R_Activiteiten, because the answer is written back whole below and
    // typing not yet in the row would be lost.
    CommitPending();
    const QStringList items = Items(false);
    if (items.isEmpty()) return;
    QString text = Str(QStringLiteral("R_Activiteiten"));
    // Items are added behind the present text, and empty ones are skipped: the items A, empty and
    // B add A, a carriage return, B and a carriage return.
    for (const QString& item : items)
        if (!item.isEmpty()) text += item + QChar(13);
    SetStr(QStringLiteral("R_Activiteiten"), text);
}

void TFrUWVPlanReports::ClearActivitiesClick() { SetStr(QStringLiteral("R_Activiteiten"), QString()); }
void TFrUWVPlanReports::CopyResultsClick() { CopyItems(true, QStringLiteral("R_")); }
void TFrUWVPlanReports::ClearResultsClick() { ClearResults(QStringLiteral("R_")); }

void TFrUWVPlanReports::PrintClick() {
    StoreChoice();
    if (!QTraject->Active() || QTraject->IsEmpty()) return;
    // The generator gets ids and not the dataset, so the answers must be posted first; after a
    // refused post nothing is printed.
    if (!PostRow("TFrUWVPlanReports.Print")) return;
    UWVReportGen()->GenReintPlan(TrajectId, Traject);
    // Posting takes the row out of edit, so it is put back for further typing on the page.
    if (QTraject->Active() && !QTraject->IsEmpty()) QTraject->Edit();
}
