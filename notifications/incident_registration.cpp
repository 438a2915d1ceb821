// The places the incidents are reached from.
#include "notifications/incident_registration.h"

#include "clients/dossier/dossier_pages.h"
#include "clients/dossier/fr_dienst.h"
#include "clients/lists/fr_all_clients.h"
#include "core/data/user.h"
#include "hr/fr_medewerkers.h"
#include "hr/fr_medw_gegevens.h"
#include "notifications/edit_incident.h"
#include "notifications/fr_incident.h"
#include "reports/clients/mic_stat_rep.h"

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QStyle>

// Connects the incident windows to the places a user opens them from: a dossier tab, the employee
// page and the menus of the employee and client lists. RegisterIncidentPages stores callbacks that
// build or open a window when they run later; the other two functions extend menus that exist
// already and recognise their own items by object name, so a repeated call on the same menu adds
// nothing. The items for employee incidents look at FUser when shown or triggered, not when added,
// because the login can change in between.
void RegisterIncidentPages() {
    RegisterDossierExtraTab({QStringLiteral("TabIncident"), QStringLiteral("Incidenten"), QStyle::SP_MessageBoxWarning, 0,
                             [](TFrDienst& host, QWidget* page) {
                                 auto* frame = AddDossierFrame<TFrIncident>(page);
                                 frame->Init(0, false, false, false);
                                 return DossierPageFrame{[&host, frame] { frame->Start(host.ClientId); },
                                                         [frame] {
                                                             frame->Stop();
                                                             return true;
                                                         },
                                                         {}};
                             }});
    TFrMedwGegevens::ShowMIM = [](int MedwId) { MIM().ShowMIM(MedwId); };
}

void AddIncidentItems(TFrMedewerkers& list) {
    for (QMenu* menu : {list.MenuHR, list.MenuMw}) {
        if (!menu || menu->findChild<QAction*>(QStringLiteral("MIMedwIncidenten"))) continue;
        menu->addSeparator();
        QAction* all = menu->addAction(QStringLiteral("Medewerkers incidenten afhandelen"));
        all->setObjectName(QStringLiteral("MIMedwIncidenten"));
        // findChild above looks among the menu's children, so the guard against a second call
        // works only while the action is one of them.
        all->setParent(menu);
        QAction* other = menu->addAction(QStringLiteral("Incidenten andere medewerkers inzien"));
        other->setObjectName(QStringLiteral("MIOtherIncidenten"));
        other->setParent(menu);
        QObject::connect(all, &QAction::triggered, menu, [] {
            // Checked again: the manager may have changed since the menu opened.
            if (FUser && FUser->Ident() != 0 && FUser->Ident() == incident::MimManager()) MIM().ShowMIM(0);
        });
        QObject::connect(other, &QAction::triggered, menu, [] {
            if (FUser && FUser->Ident() != 0) MIM().ShowOtherMIM(FUser->Ident());
        });
        QObject::connect(menu, &QMenu::aboutToShow, menu, [all] {
            // A user number of 0 is ruled out first: with no manager set, MimManager() could be 0
            // as well and the two would match.
            all->setVisible(FUser && FUser->Ident() != 0 && FUser->Ident() == incident::MimManager());
        });
        all->setVisible(false);
    }
}

void AddClientIncidentItems(TFrAllClients& list) {
    QMenu* menu = list.PopupMenu1;
    if (!menu || menu->findChild<QAction*>(QStringLiteral("MIClientIncidenten"))) return;
    auto* handle = new QAction(QStringLiteral("Cliënten incidenten afhandelen"), menu);
    handle->setObjectName(QStringLiteral("MIClientIncidenten"));
    QObject::connect(handle, &QAction::triggered, menu, [] { MIC().ShowMIC(0); });
    auto* stats = new QAction(QStringLiteral("Cliënten incidenten overzicht"), menu);
    stats->setObjectName(QStringLiteral("MIClientIncOverzicht"));
    QObject::connect(stats, &QAction::triggered, menu, [] {
        TFMICStatRep rep;
        const QDate today = QDate::currentDate();
        rep.Print(QDate(today.year(), 1, 1), today);
    });
    // Among the list's reports, before "Vernieuwen" and its separator.
    const QList<QAction*> actions = menu->actions();
    // indexOf gives -1 when the item is missing, and at 0 there is nothing before it; both cases
    // go to the end of the menu instead. With miRefresh at 5, both items are inserted before
    // action 4, handle first, and the position holds since actions is a copy from before the
    // insertions.
    const int at = int(actions.indexOf(list.miRefresh));
    if (at > 0) {
        menu->insertAction(actions[at - 1], handle);
        menu->insertAction(actions[at - 1], stats);
    } else {
        menu->addAction(handle);
        menu->addAction(stats);
    }
}
