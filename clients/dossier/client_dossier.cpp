// TFrClientDossier: the client-centred dossier of the start page.
#include "clients/dossier/client_dossier.h"

#include <QPointer>

#include "clients/dossier/dossier_pages.h"
#include "clients/dossier/fr_con_dienst.h"
#include "clients/dossier/fr_dienst.h"
#include "clients/dossier/fr_uwv_dienst.h"
#include "clients/dossier/fr_uwv_job_dienst.h"
#include "clients/dossier_parts/client_netwerk.h"
#include "clients/dossier_parts/dossier_card.h"
#include "clients/dossier_parts/show_hist.h"
#include "clients/record/edit_client.h"
#include "core/procs/com_proc.h"
#include "core/data/data_module.h"
#include "core/data/meta_data.h"
#include "documents/portal/client_portaal.h"
#include "platform/db/query.h"
#include "platform/ui/messages.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Shows one client's dossier as a stack of service pages under a shared header. Navigation stops
// the shown member, loads the client row into QClient, chooses a page from the client's flags and
// live periods, and starts that page's member. FillHeader runs before the member and leaves the
// service row in QZP for it. While a member starts or stops, busy_ holds off navigation, and a
// service click waits in pending_ until StartPage has finished. The table below ties each page
// index to its product code, widget names and flag column.
struct PageDef {
    int product;
    const char* page;
    const char* caption;
    const char* button;
    const char* buttonText;
    const char* hint;
    const char* flag;
};

// The position in this table is the page index used for pages_, members_, ServiceButtons and the
// button ids, and it differs from the product code: product 6 is page 1 and product 4 is page 7.
// The order also sets the order of the buttons and decides ties in ChoosePage. A row left out
// would still compile and leave a last entry with null strings, so kPages must match the number of
// rows.
constexpr std::array<PageDef, TFrClientDossier::kPages> kPageDefs{{
    {0, "TabOZL", "OZL", "BOZL", "OZL", "WMO/JW OZL", "pZin"},
    {6, "TabOMD", "OMD", "BOMD", "OMD", "WMO/JW OMD", "pOMD"},
    {1, "TabCon", "Contract", "BCon", "Con", "Zorgcontract", "pPGB"},
    {2, "TabJob", "Job coaching", "BJob", "Job", "Jobcoaching", "pJob"},
    {7, "TabAlg", "Trajecten", "BAlg", "Traject", "Algemeen traject", "pAlg"},
    {3, "TabUWV", "UWV reint", "BUWV", "UWV", "UWV re-integratie", "pUWV"},
    {5, "TabUWVJob", "UWV job", "BUWVJob", "UWVJob", "UWV jobcoaching", "pUWVJob"},
    {4, "TabProjecten", "Projecten", "BPPT", "Project", "Project", "pPPT"},
}};

// Covers just the four products whose periods are in indhistory; LatestLiveEnd asks for no others.
// The name goes into the SQL text, because a table name cannot be a bound parameter.
QString ServiceTableOf(int product) {
    switch (product) {
        case 0: return QStringLiteral("zin");
        case 6: return QStringLiteral("omd");
        case 1: return QStringLiteral("pgb");
        case 2: return QStringLiteral("job");
        default: return {};
    }
}

}  // namespace

namespace {

// Sets a flag for a scope and clears it on leaving, also by an exception.
struct Busy {
    explicit Busy(bool& flag) : flag_(flag) { flag_ = true; }
    // Sets the flag to false rather than to its earlier value, so two scopes on the same flag must
    // not nest: the inner one would end the busy state of the outer one.
    ~Busy() { flag_ = false; }
    // A copy would clear the flag when it is destroyed, while the original scope is still running.
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;
    bool& flag_;
};

}  // namespace

// Builds all widgets once. The registered member factories and dossier buttons are read here, so
// one registered after construction does not appear in this dossier.
TFrClientDossier::TFrClientDossier(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("FrClientDossier1"));
    QClient = new db::Query(this);
    QZP = new db::Query(this);

    PTop = new QWidget(this);
    PTop->setObjectName(QStringLiteral("PTop"));
    auto* header = new QHBoxLayout(PTop);
    header->setContentsMargins(2, 2, 2, 2);
    BBack = new QToolButton(PTop);
    BBack->setObjectName(QStringLiteral("BBack"));
    BBack->setToolTip(QStringLiteral("Terug"));
    BBack->setArrowType(Qt::LeftArrow);
    connect(BBack, &QToolButton::clicked, this, &TFrClientDossier::BBackClick);
    header->addWidget(BBack);

    pcDiensten = new QStackedWidget(this);
    pcDiensten->setObjectName(QStringLiteral("pcDiensten"));
    auto* group = new QButtonGroup(this);
    group->setExclusive(true);
    FrOZL1 = nullptr;
    FrOMD1 = nullptr;
    // Every index gets a page in the stack, also when no member exists for it. In that case
    // members_ and ServiceButtons stay null at that index, which is why other methods test them
    // before use.
    for (int i = 0; i < kPages; ++i) {
        const PageDef& d = kPageDefs[size_t(i)];
        auto* page = new QWidget(pcDiensten);
        page->setObjectName(QLatin1String(d.page));
        page->setWindowTitle(QString::fromUtf8(d.caption));
        auto* pl = new QVBoxLayout(page);
        pl->setContentsMargins(0, 0, 0, 0);
        pcDiensten->addWidget(page);
        pages_[size_t(i)] = page;
        // Only the services whose dossier frame exists get a member and a button.
        TFrDienst* member = nullptr;
        if (d.product == 0) member = FrOZL1 = new TFrOZLDienst(page);
        if (d.product == 6) member = FrOMD1 = new TFrOMDDienst(page);
        if (d.product == 1) member = new TFrConDienst(page);
        if (d.product == 3) member = new TFrUWVDienst(page);
        if (d.product == 5) member = new TFrUWVJobDienst(page);
        // Products 2, 7 and 4 have no frame class named above and depend on a registered factory.
        if (!member)
            if (const DossierMemberFactory* made = FindDossierMember(d.product)) member = (*made)(page);
        members_[size_t(i)] = member;
        if (!member) continue;
        pl->addWidget(member);
        auto* b = new QToolButton(PTop);
        b->setObjectName(QLatin1String(d.button));
        b->setText(QString::fromUtf8(d.buttonText));
        b->setToolTip(QString::fromUtf8(d.hint));
        b->setCheckable(true);
        b->setProperty("Tag", i);
        // Hidden until Navigate has loaded a client and knows which services that client has.
        b->hide();
        group->addButton(b, i);
        // The index is captured by value, since the loop variable is gone by the time of a click.
        connect(b, &QToolButton::clicked, this, [this, i] { ButtonClick(i); });
        header->addWidget(b);
        ServiceButtons[size_t(i)] = b;
    }

    fpClient = new QWidget(PTop);
    fpClient->setObjectName(QStringLiteral("fpClient"));
    auto* cl = new QHBoxLayout(fpClient);
    cl->setContentsMargins(8, 0, 0, 0);
    LClient = new QLabel(fpClient);
    LClient->setObjectName(QStringLiteral("LClient"));
    LClient->setToolTip(QStringLiteral("Cliënt"));
    QFont bold = LClient->font();
    bold.setBold(true);
    LClient->setFont(bold);
    cl->addWidget(LClient);
    PclFuncties = new QWidget(fpClient);
    PclFuncties->setObjectName(QStringLiteral("PclFuncties"));
    auto* fl = new QHBoxLayout(PclFuncties);
    fl->setContentsMargins(0, 0, 0, 0);
    BClient = new QToolButton(PclFuncties);
    BClient->setObjectName(QStringLiteral("BClient"));
    BClient->setText(QStringLiteral("Cliëntgegevens"));
    BClient->setToolTip(QStringLiteral("Cliëntgegevens"));
    connect(BClient, &QToolButton::clicked, this, &TFrClientDossier::BClientClick);
    fl->addWidget(BClient);
    // Takes the member pointer by reference and fills it in, so each call both creates the button
    // and sets its field. The calls fix the order of the buttons in the row.
    auto tool = [this, fl](QToolButton*& b, const char* name, const QString& text, void (TFrClientDossier::*click)()) {
        b = new QToolButton(PclFuncties);
        b->setObjectName(QLatin1String(name));
        b->setText(text);
        b->setToolTip(text);
        connect(b, &QToolButton::clicked, this, click);
        fl->addWidget(b);
    };
    tool(BSocials, "BSocials", QStringLiteral("Cliënt sociale omgeving"), &TFrClientDossier::BSocialsClick);
    tool(BPortaal, "BPortaal", QStringLiteral("Cliëntportaal"), &TFrClientDossier::BPortaalClick);
    tool(BClientHist, "BClientHist", QStringLiteral("Cliënt-historie"), &TFrClientDossier::BClientHistClick);
    tool(BDossierOverzicht, "BDossierOverzicht", QStringLiteral("Dossier overzicht"),
         &TFrClientDossier::BDossierOverzichtClick);
    // The subsystems' buttons (the tasks, the group-activity hours).
    for (const DossierButton& d : DossierButtons()) {
        auto* b = new QToolButton(PclFuncties);
        b->setObjectName(d.Name);
        b->setText(d.Text);
        b->setToolTip(d.Text);
        // A negative Icon means the button shows its text only.
        if (d.Icon >= 0) b->setIcon(style()->standardIcon(QStyle::StandardPixmap(d.Icon)));
        // The click function is copied into the lambda, so the button does not depend on the
        // registered entry. When it returns true, the shown member's log is refreshed; without an
        // open page it gets product -1.
        connect(b, &QToolButton::clicked, this, [this, click = d.Click] {
            if (ClientId == 0 || !click) return;
            if (click(ClientId, PageProduct(active_)) && active_ >= 0 && members_[size_t(active_)])
                members_[size_t(active_)]->RefreshLog();
        });
        fl->addWidget(b);
    }
    // The planner lives above the dossier: the button calls the hook the program sets.
    tool(BGrActiviteit, "BGrActiviteit", QStringLiteral("Groepsactiviteiten planning"), &TFrClientDossier::BGrActiviteitClick);
    BGrActiviteit->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    cl->addWidget(PclFuncties);
    header->addWidget(fpClient);

    fpVerantw = new QWidget(PTop);
    fpVerantw->setObjectName(QStringLiteral("fpVerantw"));
    auto* vl = new QHBoxLayout(fpVerantw);
    vl->setContentsMargins(8, 0, 0, 0);
    LVerantw = new QLabel(fpVerantw);
    LVerantw->setObjectName(QStringLiteral("LVerantw"));
    LVerantw->setToolTip(QStringLiteral("1st Verantwoordelijke"));
    // The name gives way first: at 1024 wide the service and client buttons fill the row, and a
    // label that insists on its whole text widened the dossier past the window.
    LVerantw->setMinimumWidth(1);
    vl->addWidget(LVerantw);
    header->addWidget(fpVerantw);
    header->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(PTop);
    layout->addWidget(pcDiensten, 1);
}

// Must run before the first navigation, as it gives the members their callbacks. Without FData the
// queries get no connection here; ChoosePage and FillHeader set it when they find a different one.
// The header stays hidden until StartPage shows it.
void TFrClientDossier::Init(ReturnProcT ReturnProc) {
    returnProc_ = std::move(ReturnProc);
    if (FData) {
        QClient->SetConnection(&FData->DBConnection);
        QZP->SetConnection(&FData->DBConnection);
    }
    for (TFrDienst* m : members_)
        if (m) m->Init([this] { BBackClick(); }, [this](bool on) { SetFuncties(on); });
    PTop->hide();
    fpClient->hide();
    BPortaal->setVisible(FMetaData && FMetaData->ClientPortaal());
}

// Gives -1 for an index outside the table, so callers can pass active_ also when no page is open.
int TFrClientDossier::PageProduct(int index) {
    return index >= 0 && index < kPages ? kPageDefs[size_t(index)].product : -1;
}

int TFrClientDossier::ProductPage(int product) {
    for (int i = 0; i < kPages; ++i)
        if (kPageDefs[size_t(i)].product == product) return i;
    return -1;
}

QString TFrClientDossier::PageFlag(int index) {
    return index >= 0 && index < kPages ? QString::fromLatin1(kPageDefs[size_t(index)].flag) : QString();
}

// Reads the row that ChoosePage loaded into QClient, so the answer concerns that client. No open
// row, or an exception while reading the field, counts as a service the client does not have.
bool TFrClientDossier::HasFlag(int index) const {
    if (!QClient->Active() || QClient->IsEmpty()) return false;
    try {
        return QClient->FieldByName(PageFlag(index)).AsInteger() != 0;
    } catch (const std::exception&) {
        return false;
    }
}

// Uses a query of its own, so the rows in QClient and QZP stay as they are. Live is decided by the
// status, or by Actief for product 4, and not by today's date: a period that ended last year still
// counts while its status is 0, 1 or 3.
QDate TFrClientDossier::LatestLiveEnd(int ClientId, int index) {
    if (!FData) return {};
    const int product = PageProduct(index);
    QString sql;
    switch (product) {
        case 0:
        case 6:
        case 1:
        case 2:
            // These four services share indhistory, where ZinPGB holds the product code; for
            // product 6 the text becomes a join with omd and ZinPGB = 6. The status comes from the
            // service table and the end date from the indication.
            sql = QStringLiteral("select i.EndDate as E from indhistory i join %1 s on s.Client_Id = i.Client_Id "
                                 "where i.Client_Id = :C and i.Deleted = 0 and i.ZinPGB = %2 and s.Status in (0, 1, 3) "
                                 "order by i.EndDate desc limit 1")
                      .arg(ServiceTableOf(product))
                      .arg(product);
            break;
        case 3:
            sql = QStringLiteral("select BeschikkingEind as E from uwvtraject where Client_Id = :C and Status in (0, 1, 3) "
                                 "order by BeschikkingEind desc limit 1");
            break;
        case 5:
            sql = QStringLiteral("select BeschikkingEind as E from uwvjobtraject where Client_Id = :C and "
                                 "Status in (0, 1, 3) order by BeschikkingEind desc limit 1");
            break;
        case 7:
            sql = QStringLiteral("select EndDate as E from algtraject where Client_Id = :C and Status in (0, 1, 3) "
                                 "order by EndDate desc limit 1");
            break;
        case 4:
            // A project has one end date for all its participants, so the client's own part is
            // tested through Actief in traject_deeln.
            sql = QStringLiteral("select p.EindDatum as E from traject_deeln d join ppt p on p.Ident = d.Traject_Id "
                                 "where d.Client_Id = :C and d.Actief = 1 order by p.EindDatum desc limit 1");
            break;
        default: return {};
    }
    // A failing query counts as no live period.
    try {
        db::Query q;
        q.SetConnection(&FData->DBConnection);
        if (!FData->SetSQL(q, sql, {{"C", ClientId}}) || q.IsEmpty()) return {};
        return q.FieldByName(QStringLiteral("E")).AsDate();
    } catch (const std::exception&) {
        return {};
    }
}

// Loads the client into QClient as a side effect, which HasFlag and the header rely on afterwards.
// The choice goes in three steps: the preferred product, then the latest live end, then the first
// usable page in table order.
int TFrClientDossier::ChoosePage(int Id, int Product, bool onlyOpenable) {
    if (!FData) return -1;
    if (QClient->Connection() != &FData->DBConnection) QClient->SetConnection(&FData->DBConnection);
    if (!FData->GetRecord(*QClient, QStringLiteral("clienten"), Id, QStringLiteral("Ident")) || QClient->IsEmpty())
        return -1;
    // With onlyOpenable a page also needs a member, so the caller can start the result without
    // testing for null.
    auto usable = [&](int i) { return HasFlag(i) && (!onlyOpenable || members_[size_t(i)]); };
    if (Product != -1) {
        const int preferred = ProductPage(Product);
        // A preferred service wins on its flag alone; its periods are not looked at.
        if (preferred >= 0 && usable(preferred)) return preferred;
    }
    // The service whose live period ends latest; a later one wins only when strictly later.
    QDate latest(2000, 1, 1);
    int chosen = -1;
    // With ends of 2025-06-30 on pages 0 and 1 and 2025-12-31 on page 5, page 5 is chosen. Without
    // page 5 it is page 0, because an equal date does not replace it. An end on or before
    // 2000-01-01 never wins.
    for (int i = 0; i < kPages; ++i) {
        if (!usable(i)) continue;
        const QDate end = LatestLiveEnd(Id, i);
        if (end.isValid() && end > latest) {
            latest = end;
            chosen = i;
        }
    }
    // A client whose services have no dated live period still gets a page, through the loop below.
    if (chosen >= 0) return chosen;
    for (int i = 0; i < kPages; ++i)
        if (usable(i)) return i;
    return -1;
}

bool TFrClientDossier::NavToClient(int Id) { return Navigate(Id, -1); }

bool TFrClientDossier::NavToClientDossier(int Id, int Product) {
    pcDiensten->hide();
    const bool ok = Navigate(Id, Product);
    pcDiensten->show();
    return ok;
}

// Returns false and keeps the shown client when a member is busy or refuses to stop. The old
// member must stop before ClientId changes, so that it finishes while the dossier still names its
// own client.
bool TFrClientDossier::Navigate(int Id, int Product) {
    if (busy_) return false;
    if (active_ >= 0 && !StopPage()) return false;
    ClientId = Id;
    const int page = ChoosePage(Id, Product);
    // Must follow ChoosePage, which loads the row HasFlag reads. A service the client has but that
    // has no member shows no button.
    for (int i = 0; i < kPages; ++i)
        if (ServiceButtons[size_t(i)]) ServiceButtons[size_t(i)]->setVisible(HasFlag(i));
    if (page < 0) {
        active_ = -1;
        // The message runs a loop of its own; the program may end the page meanwhile.
        QPointer<TFrClientDossier> self(this);
        ui::ShowMessage(ui::MessageKind::Error, QStringLiteral("Voor deze client is er geen dienst beschikbaar."),
                        QString(), {ui::mrOk});
        if (!self) return false;
        if (returnProc_) returnProc_();
        return false;
    }
    active_ = page;
    pcDiensten->setCurrentWidget(pages_[size_t(page)]);
    // No null test is needed: ChoosePage returns only pages with a member here, and the
    // constructor makes the button together with the member.
    ServiceButtons[size_t(page)]->setChecked(true);
    StartPage();
    return true;
}

void TFrClientDossier::StartPage() {
    if (active_ < 0 || !members_[size_t(active_)]) return;
    {
        // Not busy any more also when the member's start throws.
        Busy busy(busy_);
        PTop->show();
        fpClient->show();
        // The header comes first because it opens the service row in QZP that Start receives; the
        // row is closed again once the member has started.
        FillHeader(PageProduct(active_));
        members_[size_t(active_)]->Start(ClientId, QClient, QZP);
        QZP->Close();
    }
    // Outside the block on purpose: busy_ is false by now, so a waiting click can be carried out
    // instead of being queued again.
    RunPending();
}

// True when there is nothing to stop, otherwise the member's own answer. active_ does not change
// here; the callers decide which page follows.
bool TFrClientDossier::StopPage() {
    if (active_ < 0 || !members_[size_t(active_)]) return true;
    Busy busy(busy_);
    return members_[size_t(active_)]->Stop();
}

// active_ keeps its page after leaving, so the next Navigate calls that member's Stop once more; a
// member has to bear a repeated Stop.
bool TFrClientDossier::Stop() {
    if (!StopPage()) return false;
    PTop->hide();
    fpClient->hide();
    BPortaal->setVisible(FMetaData && FMetaData->ClientPortaal());
    return true;
}

void TFrClientDossier::RunPending() {
    if (pending_ < 0) return;
    const int next = pending_;
    // Cleared before the click is scheduled, so the same click does not run a second time after
    // the next start.
    pending_ = -1;
    // Runs from the event loop, after the current start has returned to its caller. With this as
    // context the click is dropped when the dossier is destroyed first.
    QTimer::singleShot(0, this, [this, next] { ButtonClick(next); });
}

void TFrClientDossier::ButtonClick(int index) {
    if (index < 0 || index >= kPages || !members_[size_t(index)]) return;
    if (busy_) {
        // Holds one click: pages 2 and then 5 clicked during a start leave 5, and page 2 is never
        // opened.
        pending_ = index;
        return;
    }
    StopPage();
    // Also reached for the page already shown, whose member then stops and starts again.
    active_ = index;
    pcDiensten->setCurrentWidget(pages_[size_t(index)]);
    if (ServiceButtons[size_t(index)]) ServiceButtons[size_t(index)]->setChecked(true);
    StartPage();
}

void TFrClientDossier::FillHeader(int Product) {
    if (ClientId == 0) {
        LClient->clear();
        fpClient->hide();
        fpVerantw->hide();
        return;
    }
    LClient->setText(QClient->Active() && !QClient->IsEmpty() ? TFCvsComProc::MakeClientName(*QClient) : QString());
    // Cleared before the lookup, so a missing service row or a failing query leaves the name empty
    // instead of showing the previous client's responsible.
    LVerantw->clear();
    try {
        if (FData && QZP->Connection() != &FData->DBConnection) QZP->SetConnection(&FData->DBConnection);
        if (TFCvsComProc::SetClientToProdQ(*QZP, Product, ClientId) && !QZP->IsEmpty()) {
            if (!FCvsComProc) FCvsComProc = new TFCvsComProc;
            LVerantw->setText(FCvsComProc->GetMedwName(QZP->FieldByName(QStringLiteral("Verantw1_Id")).AsInteger()));
        }
    } catch (const std::exception& e) {
        // A failure here is logged and goes no further: the header still appears and the member
        // can start.
        if (FData) FData->SysLog(1, QStringLiteral("<TFrClientDossier.Header>: ") + QString::fromUtf8(e.what()));
    }
    SetPortaalPicture();
    fpClient->show();
    fpVerantw->show();
}

void TFrClientDossier::SetPortaalPicture() {
    const bool active = ClientId != 0 && FClientPortaal && FClientPortaal->PortaalActive(ClientId);
    // The property carries the same state as the icon, in a form that can be read back from the
    // button.
    BPortaal->setProperty("PortaalActive", active);
    BPortaal->setIcon(style()->standardIcon(active ? QStyle::SP_DirOpenIcon : QStyle::SP_DirClosedIcon));
}

void TFrClientDossier::BPortaalClick() {
    if (ClientId == 0) return;
    if (!FClientPortaal) FClientPortaal = new TFClientPortaal;
    FClientPortaal->Start(ClientId, PageProduct(active_));
    // The client row and the picture date from before the portal was opened, so both are renewed
    // after it.
    TFData::ReFresh(*QClient);
    SetPortaalPicture();
}

// Members call this through the callback given in Init. It hides the client buttons as one group;
// the client's name and the service buttons stay.
void TFrClientDossier::SetFuncties(bool on) { PclFuncties->setVisible(on); }

void TFrClientDossier::BBackClick() {
    if (busy_) {
        // Leaving while a member starts: after it has.
        QTimer::singleShot(0, this, &TFrClientDossier::BBackClick);
        return;
    }
    // When the shown page refuses to stop, the dossier stays open and the return callback is not
    // called.
    if (!Stop()) return;
    if (returnProc_) returnProc_();
}

// The window is created at its first use and kept outside this class, so later clicks use the same
// one; the history and overview buttons work the same way.
void TFrClientDossier::BSocialsClick() {
    if (ClientId == 0) return;
    if (!FClientNetwerk) FClientNetwerk = new TFClientNetwerk;
    FClientNetwerk->ShowNetwerk(ClientId, PageProduct(active_));
}

void TFrClientDossier::BClientHistClick() {
    if (ClientId == 0) return;
    if (!FShowHist) FShowHist = new TFShowHist;
    FShowHist->ClientHist(ClientId);
}

void TFrClientDossier::BDossierOverzichtClick() {
    if (ClientId == 0) return;
    if (!FDossierCard) FDossierCard = new TFDossierCard;
    FDossierCard->ShowDossier(ClientId, PageProduct(active_));
}

void TFrClientDossier::BGrActiviteitClick() {
    // Unlike the other buttons this one needs an open page, since the planner gets its product.
    // The hook is empty until the program sets it, and calling an empty std::function throws.
    if (ClientId == 0 || active_ < 0 || !GroupPlanning) return;
    GroupPlanning(ClientId, PageProduct(active_), 0);
}

void TFrClientDossier::BClientClick() {
    if (ClientId == 0) return;
    if (!FEditClient) FEditClient = new TFEditClient;
    if (FEditClient->Edit(ClientId)) {
        FillHeader(PageProduct(active_));
        // FillHeader leaves QZP open for a member about to start; none starts here, so the row is
        // closed at once.
        QZP->Close();
    }
}
