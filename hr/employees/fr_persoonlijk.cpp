// TFrPersoonlijk: the personal section of the logged-in employee.
#include "hr/employees/fr_persoonlijk.h"

#include "core/data/data_module.h"
#include "core/data/settings.h"
#include "core/data/user.h"
#include "documents/library/fr_bibliotheek.h"
#include "hr/claims/fr_medw_vergoedingen.h"
#include "hr/fr_medw.h"
#include "hr/records/fr_medw_pg.h"
#include "hr/records/fr_medw_werkafs.h"
#include "hr/records/fr_medw_ziek.h"
#include "hr/records/medw_records_common.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/tab_pager.h"

#include <QVBoxLayout>

// Puts each kind of personal data on its own tab and keeps the frame of the selected tab running.
// OnInit prepares the frames and hides the tabs that have nothing to show; OnActivate reads the
// employee row of the logged-in user and starts the first tab. From then on the pager's signals
// stop the page that is left and start the page that is entered. Started holds these signals back
// while the section is inactive or being set up, and navigating_ holds back only the start, for
// the Goto methods.
TFrPersoonlijk::TFrPersoonlijk(QWidget* parent) : ui::Frame(parent) {
    setObjectName(QStringLiteral("FrPersoonlijk1"));
    QMedw = new db::Query(this);
    QMedw->setObjectName(QStringLiteral("QMedw"));
    PBackground = new QWidget(this);
    PBackground->setObjectName(QStringLiteral("PBackground"));
    pcMedw = new ui::TabPager(PBackground);
    pcMedw->setObjectName(QStringLiteral("pcMedw"));
    // Gives every page a layout without margins; host below relies on t->layout() being there.
    auto tab = [this](const char* name, const QString& caption) {
        auto* t = new QWidget(pcMedw);
        t->setObjectName(QLatin1String(name));
        auto* l = new QVBoxLayout(t);
        l->setContentsMargins(0, 0, 0, 0);
        pcMedw->AddPage(t, caption);
        return t;
    };
    auto host = [](QWidget* t, QWidget* frame) {
        frame->setParent(t);
        t->layout()->addWidget(frame);
    };
    TabMedwGegevens = tab("TabMedwGegevens", QStringLiteral("Medewerker"));
    TabInternWerk = tab("TabInternWerk", QStringLiteral("Interne werkzaamheden"));
    TabVerlof = tab("TabVerlof", QStringLiteral("Verlof/Ziekte/ Overwerk"));
    TabOnkosten = tab("TabOnkosten", QStringLiteral("Declaraties"));
    TabZiek = tab("TabZiek", QStringLiteral("Ziekmelding"));
    TabBib = tab("TabBib", QStringLiteral("Documenten"));
    TabOverleg = tab("TabOverleg", QStringLiteral("Overleg"));
    TabWerkAfs = tab("TabWerkAfs", QStringLiteral("Werkafspraken"));
    FrMedw1 = new TFrMedw;
    host(TabMedwGegevens, FrMedw1);
    // The makers are read once, here, so they must be set before the section is constructed.
    // Without one the Card keeps a null widget, and OnInit hides its tab.
    if (MakeIntWerk) IntWerk = MakeIntWerk(TabInternWerk);
    if (IntWerk.widget) host(TabInternWerk, IntWerk.widget);
    if (MakeVerlof) Verlof = MakeVerlof(TabVerlof);
    if (Verlof.widget) host(TabVerlof, Verlof.widget);
    FrVergoedingen1 = new TFrMedwVergoedingen;
    host(TabOnkosten, FrVergoedingen1);
    FrMedw_Ziek1 = new TFrMedw_Ziek;
    host(TabZiek, FrMedw_Ziek1);
    FrBibliotheek1 = new TFrBibliotheek;
    host(TabBib, FrBibliotheek1);
    FrMedw_PG1 = new TFrMedw_PG;
    host(TabOverleg, FrMedw_PG1);
    FrMedw_Werkafs1 = new TFrMedw_Werkafs;
    host(TabWerkAfs, FrMedw_Werkafs1);
    auto* bg = new QVBoxLayout(PBackground);
    bg->setContentsMargins(0, 0, 0, 0);
    bg->addWidget(pcMedw);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(PBackground);
    connect(pcMedw, &ui::TabPager::pageLeft, this, [this](QWidget* p) {
        if (Started) StopTab(p);
    });
    connect(pcMedw, &ui::TabPager::pageEntered, this, [this](QWidget* p) {
        if (Started && !navigating_) StartTab(p);
    });
}

void TFrPersoonlijk::OnInit() {
    // Cleared first, so that a page change caused by hiding tabs starts or stops nothing.
    Started = false;
    if (FData) QMedw->SetConnection(&FData->DBConnection);
    pcMedw->SetPageVisible(TabInternWerk, IntWerk.widget != nullptr);
    pcMedw->SetPageVisible(TabVerlof, Verlof.widget != nullptr);
    // The own claims only while employee claims are in use.
    const bool decl = FSettings && FSettings->MedwDecl();
    pcMedw->SetPageVisible(TabOnkosten, decl);
    // The claims frame is initialised only when its tab is shown; StartTab tests the same
    // visibility before starting it.
    if (decl) FrVergoedingen1->Init(true);
    FrMedw_Ziek1->Init(true);
    FrBibliotheek1->Init(5, 1, 17, false, 2);
    FrMedw_PG1->Init(true);
    FrMedw_Werkafs1->Init(true);
    FrMedw1->Init(true, [](int) {});
    PBackground->hide();
}

void TFrPersoonlijk::OnActivate(bool active) {
    if (active) {
        // Shown again on another tab: that tab's frame stops first.
        if (Started) {
            // Cleared before the page is changed below, otherwise pageLeft would stop the same
            // frame a second time.
            Started = false;
            StopTab(pcMedw->CurrentPage());
        }
        medwrec::Guard(QStringLiteral("TFrPersoonlijk.Activate"), [this] {
            medwrec::Open(*QMedw,
                          QStringLiteral("select *, %1 as longname from medewerkers where Ident=:Id")
                              .arg(medwrec::LongNameSql(QStringLiteral("medewerkers"))),
                          {{QStringLiteral("Id"), FUser ? FUser->Ident() : 0}});
        });
        // Without an open query or a row this is 0, and StartTab then skips the frames that need
        // an employee record.
        MedwId = QMedw->Active() && !QMedw->IsEmpty() ? QMedw->FieldByName(QStringLiteral("Ident")).AsInteger() : 0;
        LongName = MedwId ? QMedw->FieldByName(QStringLiteral("longname")).AsString() : QString();
        pcMedw->SetCurrentPage(TabMedwGegevens);
        // Started is still false, so the page change above started nothing. Starting the tab by
        // hand does it exactly once, also when this tab was already in front and no signal came.
        StartTab(TabMedwGegevens);
        Started = true;
        PBackground->show();
        return;
    }
    PBackground->hide();
    // A second deactivation ends here, so no frame is stopped twice.
    if (!Started) return;
    Started = false;
    StopTab(pcMedw->CurrentPage());
}

// At most one test matches the page. Internal work, leave and "Werkafspraken" get the key of the
// logged-in user instead of MedwId, so they are started even when the employee row was not found.
void TFrPersoonlijk::StartTab(QWidget* page) {
    const int user = FUser ? FUser->Ident() : 0;
    if (page == TabMedwGegevens && MedwId) FrMedw1->Start(MedwId);
    if (page == TabInternWerk && IntWerk.activate) IntWerk.activate(true, user);
    if (page == TabVerlof && Verlof.activate) Verlof.activate(true, user);
    if (page == TabOnkosten && MedwId && pcMedw->PageVisible(TabOnkosten)) FrVergoedingen1->Start(MedwId);
    if (page == TabZiek && MedwId) FrMedw_Ziek1->Start(MedwId);
    if (page == TabBib && MedwId) FrBibliotheek1->Start(MedwId, LongName);
    if (page == TabOverleg && MedwId) FrMedw_PG1->Start(MedwId);
    if (page == TabWerkAfs) FrMedw_Werkafs1->Start(user);
}

// Has no test on MedwId, unlike StartTab: a frame whose start was skipped still gets its Stop, and
// must accept that.
void TFrPersoonlijk::StopTab(QWidget* page) {
    const int user = FUser ? FUser->Ident() : 0;
    if (page == TabMedwGegevens) FrMedw1->Stop();
    if (page == TabInternWerk && IntWerk.activate) IntWerk.activate(false, user);
    if (page == TabVerlof && Verlof.activate) Verlof.activate(false, user);
    if (page == TabOnkosten) FrVergoedingen1->Stop();
    if (page == TabZiek) FrMedw_Ziek1->Stop();
    if (page == TabBib) FrBibliotheek1->Stop();
    if (page == TabOverleg) FrMedw_PG1->Stop();
    if (page == TabWerkAfs) FrMedw_Werkafs1->Stop();
}

// Activating first puts the section on its first tab; the page change then stops that tab through
// pageLeft. navigating_ keeps pageEntered from starting the leave card for the logged-in user,
// because go positions it on the given employee and category. Without a go operation the section
// stays on the tab that Activate opened.
void TFrPersoonlijk::GotoVerlof(int AMedwId, int CatId) {
    Activate(true);
    if (!Verlof.go) return;
    navigating_ = true;
    pcMedw->SetCurrentPage(TabVerlof);
    navigating_ = false;
    Verlof.go(AMedwId, CatId);
}

// Takes the same path as GotoVerlof, for the internal work card.
void TFrPersoonlijk::GotoIntWerk(int AMedwId, int CatId) {
    Activate(true);
    if (!IntWerk.go) return;
    navigating_ = true;
    pcMedw->SetCurrentPage(TabInternWerk);
    navigating_ = false;
    IntWerk.go(AMedwId, CatId);
}
