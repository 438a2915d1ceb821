// The registry of the service dossiers' page frames.
#include "clients/dossier/dossier_pages.h"

#include <map>
#include <vector>

namespace {

// Keeps what the subsystems register for the dossiers in function-local statics, each made at its
// first use, so a registration does not depend on the order in which files are initialised. A
// second registration under the same key overwrites the entry in its place, which keeps the order.
// The lookups return pointers and references into these containers, and a later registration may
// move or overwrite what they refer to.
std::vector<DossierPage>& Pages() {
    static std::vector<DossierPage> pages;
    return pages;
}

std::vector<DossierButton>& Buttons() {
    static std::vector<DossierButton> buttons;
    return buttons;
}

DossierLastOpdr& LastOpdr() {
    static DossierLastOpdr lastOpdr;
    return lastOpdr;
}

std::map<int, DossierMemberFactory>& Members() {
    static std::map<int, DossierMemberFactory> members;
    return members;
}

}  // namespace

void RegisterDossierMember(int Product, DossierMemberFactory create) { Members()[Product] = std::move(create); }

const DossierMemberFactory* FindDossierMember(int Product) {
    const auto it = Members().find(Product);
    // An entry with an empty function counts as not registered, so a non-null result can be called
    // without a further test.
    return it != Members().end() && it->second ? &it->second : nullptr;
}

void RegisterDossierPage(DossierPage page) {
    for (DossierPage& p : Pages()) {
        // Both must match: a page for product 6 and one for AnyProduct of the same kind stand side
        // by side.
        if (p.Product == page.Product && p.Tab == page.Tab) {
            p = std::move(page);
            return;
        }
    }
    Pages().push_back(std::move(page));
}

const DossierPage* FindDossierPage(int Product, DossierTab Tab) {
    const DossierPage* any = nullptr;
    for (const DossierPage& p : Pages()) {
        if (p.Tab != Tab) continue;
        if (p.Product == Product) return &p;
        // Only remembered, as a registration for the service itself may still follow. With entries
        // (-1, Verantw) and (6, Verantw), product 6 gets the second and product 0 the first.
        if (p.Product == DossierPage::AnyProduct) any = &p;
    }
    return any;
}

void RegisterDossierLastOpdr(DossierLastOpdr lastOpdr) { LastOpdr() = std::move(lastOpdr); }

// The function is empty until one is registered, so the caller tests it before the call, as
// TFrDienst::LastOpdr does.
const DossierLastOpdr& DossierLastOpdrLookUp() { return LastOpdr(); }

void RegisterDossierButton(DossierButton button) {
    for (DossierButton& b : Buttons()) {
        if (b.Name == button.Name) {
            b = std::move(button);
            return;
        }
    }
    Buttons().push_back(std::move(button));
}

const std::vector<DossierButton>& DossierButtons() { return Buttons(); }

namespace {

std::vector<DossierExtraTab>& ExtraTabs() {
    static std::vector<DossierExtraTab> tabs;
    return tabs;
}

}  // namespace

void RegisterDossierExtraTab(DossierExtraTab tab) {
    for (DossierExtraTab& t : ExtraTabs()) {
        if (t.Name == tab.Name) {
            t = std::move(tab);
            return;
        }
    }
    ExtraTabs().push_back(std::move(tab));
}

const std::vector<DossierExtraTab>& DossierExtraTabs() { return ExtraTabs(); }
