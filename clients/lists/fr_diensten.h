// TFrDiensten: the services tab: one page per service, each with that service's client list;
// it creates, switches and activates the lists (the projects page joins with its subsystem).
//
// One service list frame TFrDienstClienten for all seven services, driven by the per-service
// description TDienstLijst (dienst_lijst.h), whose statement wraps the all-clients query.
#pragma once

#include "platform/ui/frame.h"

#include <QList>

#include <functional>

class TFrDienstClienten;

namespace ui {
class TabPager;
}

class TFrDiensten : public ui::Frame {
    Q_OBJECT
public:
    // A step of the start's progress, one a list made; set by the program block.
    static inline std::function<void()> StepProgress;
    explicit TFrDiensten(QWidget* parent = nullptr);

    // Selects the OMD page for any product but 0, otherwise the OZL page, and opens the client's
    // dossier there at the registration.
    void NavToLog(int ClientId, int RegId, int Product);

    TFrDienstClienten* List(int Product) const;
    TFrDienstClienten* CurrentList() const;

    ui::TabPager* PageControl;
    QList<TFrDienstClienten*> Lists;  // in page order
    QWidget* FirstTab = nullptr;

protected:
    void OnInit() override;
    void OnStart() override;
    void OnStop() override;

private:
    void PageLeft(QWidget* page);
    void PageEntered(QWidget* page);
    bool switching_ = false;
};
