// TFrWMO: the declarations' exchange with VECOZO as the tab offers it: sending the selected
// declarations, fetching statuses and answers, message files written and read, status by hand.
#include "declarations/frame/decl_vecozo.h"
#include "declarations/frame/fr_wmo.h"
#include "declarations/wmo325_reader.h"

#include "core/data/mess.h"
#include "messaging/berichten/vecozo_ontvangst.h"
#include "messaging/writer/wmo323.h"
#include "platform/db/query.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/progress.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>

namespace {

// The busy indicator and the guard, however the run ends.
struct BusyScope {
    explicit BusyScope(const std::function<void(bool)>& set) : set_(set) { set_(true); }
    ~BusyScope() { set_(false); }
    std::function<void(bool)> set_;
};

}  // namespace

bool TFrWMO::Busy() const { return busy_ || vecozo_->Running(); }

void TFrWMO::SetBusy(bool on) {
    busy_ = on;
    BFetch->setEnabled(!on);
    WaitSymbol->setVisible(on);
    // The run's own events only: the user's input waits until it is over.
    vecozo_->Pump = [] { QApplication::processEvents(QEventLoop::ExcludeUserInputEvents); };
    if (on) vecozo_->Pump();
}

void TFrWMO::RefreshAfterExchange(int WMOId) {
    GridWMO->clearSelection();
    // The tab may have been left meanwhile: its lists are then read at the next activation.
    if (Active()) ReloadAt(WMOId);
}

void TFrWMO::VerzendClick() {
    if (History || Busy() || ui::Progress::Busy()) return;
    const QList<int> ids = SelectedDecls();
    if (ids.isEmpty()) return;
    const int current = CurrentDecl();
    TotalFlag = false;
    {
        BusyScope busy([this](bool on) { SetBusy(on); });
        vecozo_->Verzend(ids);
    }
    RefreshAfterExchange(current);
}

void TFrWMO::FetchClick() {
    if (History || Busy() || ui::Progress::Busy()) return;
    const int current = CurrentDecl();
    TotalFlag = false;
    bool started = false;
    {
        BusyScope busy([this](bool on) { SetBusy(on); });
        started = vecozo_->Ophalen();
    }
    RefreshAfterExchange(current);
    if (!Active()) RefreshCounters(false);  // the fetch label
    if (!started) return;
    const QString summary = vecozo_->Samenvatting();
    const bool complete = vecozo_->Telling.Mislukt == 0 && vecozo_->Telling.NietVerwerkt == 0;
    if (!summary.isEmpty() && FMess) FMess->Message(summary, complete ? 2 : 0);
}

void TFrWMO::BerichtAanmakenClick() {
    if (History || !QReg->Active() || QReg->IsEmpty()) return;
    const QString path = TFWMODecl323::Instance()->GetDeclPath();
    if (path.isEmpty()) return;
    const QList<int> ids = SelectedDecls();
    const int current = CurrentDecl();
    QStringList files;
    for (int id : ids) {
        const QString file = vecozo_->BerichtBestand(id, path);
        if (!file.isEmpty()) files << QDir::toNativeSeparators(file);
    }
    GridWMO->clearSelection();
    if (!files.isEmpty() && FMess)
        FMess->Message(QStringLiteral("De volgende bestanden zijn aangemaakt en opgeslagen: ") + files.join(QStringLiteral(", ")),
                       2);
    ReloadAt(current);
}

void TFrWMO::RetourInlezenClick() {
    if (History) return;
    const int current = CurrentDecl();
    TFWMOBericht_ReadDeclRetour::Instance()->ReadIn();
    ReloadAt(current);
}

void TFrWMO::SetStatusClick(int Status) {
    const QList<int> ids = SelectedDecls();
    if (ids.isEmpty()) return;
    const int current = CurrentDecl();
    if (!TFWMODeclVecozo::SetStatus(ids, Status) && FMess) FMess->Message(kNotChanged, 1);
    GridWMO->clearSelection();
    ReloadAt(current);
}

void TFrWMO::VerwerkTestDeclRetour(const TBericht& RetourBericht, const QString& Bericht) {
    if (Busy()) return;
    // Read in before: stored with its trace id, its receipt confirmed then or left to the next fetch.
    if (vecozo::Verwerkt(RetourBericht)) {
        if (FMess) FMess->Message(vecozo::ReadBefore(RetourBericht), 2);
        return;
    }
    {
        BusyScope busy([this](bool on) { SetBusy(on); });
        vecozo_->VerwerkBericht325(RetourBericht, Bericht);
    }
    RefreshAfterExchange(CurrentDecl());
}
