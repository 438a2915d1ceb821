// TFrFacturering: the invoicing tab of the main window: the open invoices ("Facturen") and the
// invoices paid in full ("Factuur historie"), each an invoice list; the page shown is started
// when the tab is entered and stopped when it is left.
#pragma once

#include "platform/ui/frame.h"

class TFrFacturen;
namespace ui {
class TabPager;
}

class TFrFacturering : public ui::Frame {
    Q_OBJECT
public:
    explicit TFrFacturering(QWidget* parent = nullptr);

    ui::TabPager* PageControl1;
    QWidget* TabFacturen;
    QWidget* TabHistorie;
    TFrFacturen* FrFacturen1;
    TFrFacturen* FrHFacturen1;

    // The navigation of both lists: shows the history (paid) or the open list on the invoice.
    void GotoFact(int Ident, bool Paid);

protected:
    void OnInit() override;
    void OnActivate(bool active) override;

private:
    TFrFacturen* Current() const;
    bool navigating_ = false;
};
