// What the subsystems contribute to the service dossiers: the frame of each page. The dossier
// places the pages of each service (it knows the services and the kinds of page); each subsystem
// registers, from its own folder, the frames it puts in them, once at start.
#pragma once

#include <QLayout>
#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

class TFrDienst;

// The kinds of page a service dossier has.
enum class DossierTab { Verantw, Werkgever, Aanmelden, Uitzorg, Indicatie, Documenten, Ondersteuning, Logging };

// A page's frame, as its factory made it. Exceptions reach the dossier, which logs them.
struct DossierPageFrame {
    // The host's client was started (host.ClientId).
    std::function<void()> Start;
    // False: the page may not be left (e.g. the database refused its save); the user stays there.
    // Empty: always left.
    std::function<bool()> Stop;
    // The hours changed elsewhere; shown: the page is the one the user sees.
    std::function<void(bool shown)> Refresh;
};

struct DossierPage {
    // Every service that has the page and no registration of its own.
    static constexpr int AnyProduct = -1;

    int Product = AnyProduct;
    DossierTab Tab = DossierTab::Verantw;
    // The right that shows the page; 0: always shown.
    int Right = 0;
    // Makes the frame in page (one of host's pages, with a layout) and sets it up for host's
    // service; made once, at the dossier's first Start.
    std::function<DossierPageFrame(TFrDienst& host, QWidget* page)> Create;
};

// Again for the same service and kind of page: replaces the earlier one.
void RegisterDossierPage(DossierPage page);
// The service's own registration, else the one for every service; nullptr when none.
const DossierPage* FindDossierPage(int Product, DossierTab Tab);

// The commissioner of the client's latest trajectory of a WMO-style service (0: none), which the
// dossier writes as the service's main commissioner when it is left.
using DossierLastOpdr = std::function<int(int ClientId, int Product)>;
void RegisterDossierLastOpdr(DossierLastOpdr lastOpdr);
const DossierLastOpdr& DossierLastOpdrLookUp();

// A button of the client dossier's header, after the dossier's own ones, in the order registered.
struct DossierButton {
    QString Name;   // the object name
    QString Text;   // the text, also the hint
    int Icon = -1;  // a QStyle::StandardPixmap; -1: text only
    // Clicked in the dossier of ClientId in the service Product; true: the client's hours may have
    // changed, the service's hours page reads them again.
    std::function<bool(int ClientId, int Product)> Click;
};

// Again with the same name: replaces the earlier one in its place.
void RegisterDossierButton(DossierButton button);
const std::vector<DossierButton>& DossierButtons();

// The dossier frame of a service whose subsystem lies above the dossier, made in parent by the
// client dossier and by the service's client list. Again for the same service: replaces it.
using DossierMemberFactory = std::function<TFrDienst*(QWidget* parent)>;
void RegisterDossierMember(int Product, DossierMemberFactory create);
// The service's registered frame maker; nullptr when none.
const DossierMemberFactory* FindDossierMember(int Product);

// A frame of the page, in the page's layout (for the factories).
template <class Frame>
Frame* AddDossierFrame(QWidget* page) {
    auto* frame = new Frame(page);
    page->layout()->addWidget(frame);
    return frame;
}

// The dossier's own pages: the responsibles, the employer and the documents.
void RegisterClientDossierPages();

// A page of its own that a subsystem adds to every service dossier, after the dossier's own
// pages: made at the dossier's first Start, hidden for a user without its right.
struct DossierExtraTab {
    QString Name;   // the page's object name
    QString Hint;   // the tab's hint (the tabs show icons)
    int Icon = -1;  // a QStyle::StandardPixmap; -1: none
    int Right = 0;  // 0: always shown
    std::function<DossierPageFrame(TFrDienst& host, QWidget* page)> Create;
};

// Again with the same name: replaces the earlier one in its place.
void RegisterDossierExtraTab(DossierExtraTab tab);
const std::vector<DossierExtraTab>& DossierExtraTabs();
