// TFPortaalInstel: which parts of the client portal the organisation's clients may use.
#include "startup/portaal_instel.h"

#include "core/ui/help.h"
#include "core/data/settings.h"
#include "core/ui/settings_dialog.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

// Builds a form with three drop-down lists and moves their values between the screen and the
// global settings object. The constructor fills the lists and wires the buttons once; Edit then
// loads the stored levels, shows the form modally and writes the choices back. A list index is
// itself the stored level, so no translation table sits between the two.
TFPortaalInstel* FPortaalInstel = nullptr;

namespace {

// The order of items is part of the stored data: inserting or reordering texts changes the meaning
// of levels already saved.
QComboBox* Choices(QWidget* parent, const QString& name, const QStringList& items) {
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->addItems(items);
    return c;
}

// A stored level outside the list shows no choice; it is then kept as it was.
void PortaalInstelSelect(QComboBox* c, int level) { c->setCurrentIndex(level >= 0 && level < c->count() ? level : -1); }

}  // namespace

TFPortaalInstel::TFPortaalInstel(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFPortaalInstel"));
    setWindowTitle(QStringLiteral("Cliëntportaal instellingen"));
    resize(510, 219);
    // Level 0 is no documents, 1 is reading, 2 is reading and offering.
    CBDoc = Choices(this, QStringLiteral("CBDoc"),
                    {QStringLiteral("Geen documenten"), QStringLiteral("Documenten lezen"),
                     QStringLiteral("Documenten lezen en aanbieden")});
    CBAfspraken = Choices(this, QStringLiteral("CBAfspraken"),
                          {QStringLiteral("Geen afspraken"), QStringLiteral("Afspraken zien"),
                           QStringLiteral("Afspraken zien en bevestigen")});
    CBTaken = Choices(this, QStringLiteral("CBTaken"),
                      {QStringLiteral("Geen taken"), QStringLiteral("Taken zien en gereed melden")});
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Documenten:"), CBDoc);
    form->addRow(QStringLiteral("Afspraken:"), CBAfspraken);
    form->addRow(QStringLiteral("Taken:"), CBTaken);

    BBeheer = new QPushButton(QStringLiteral("Cliëntportaal beheer"), this);
    BBeheer->setObjectName(QStringLiteral("BBeheer"));
    BClose = new QPushButton(QStringLiteral("Sluiten"), this);
    BClose->setObjectName(QStringLiteral("BClose"));
    BHelp = new QPushButton(QStringLiteral("?"), this);
    BHelp->setObjectName(QStringLiteral("BHelp"));
    BHelp->setToolTip(QStringLiteral("Help informatie"));
    // In a Qt dialog an auto-default button can be pressed by Enter; this goes together with
    // SetEnterAccepts(false) below.
    for (QPushButton* b : {BBeheer, BClose, BHelp}) b->setAutoDefault(false);
    connect(BBeheer, &QPushButton::clicked, this, [] {
        // The hook is tested at the click, so it may be set after the form is built.
        if (TSettingsServices::EditCPAccounts) TSettingsServices::EditCPAccounts();
    });
    connect(BClose, &QPushButton::clicked, this, [this] { SetModalResult(ui::mrOk); });
    connect(BHelp, &QPushButton::clicked, this, [] {
        if (FHelp) FHelp->ShowHelp(QStringLiteral("Zelt:_Cliëntportaal#Cliëntportaal_instellingen"));
    });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BHelp);
    buttons->addWidget(BBeheer);
    buttons->addStretch();
    buttons->addWidget(BClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addStretch();
    layout->addLayout(buttons);
    SetEnterAccepts(false);
}

// Without a settings object the form is not shown at all.
void TFPortaalInstel::Edit() {
    if (!FSettings) return;
    // The account management window comes with the client portal.
    BBeheer->setVisible(bool(TSettingsServices::EditCPAccounts));
    PortaalInstelSelect(CBDoc, FSettings->Get_cp_Doc());
    PortaalInstelSelect(CBAfspraken, FSettings->Get_cp_Afspraken());
    // This list has two items, so a stored 2 gives index -1; unless the user picks an item, the
    // test after ShowModal skips the write and 2 remains.
    PortaalInstelSelect(CBTaken, FSettings->Get_cp_Taken());
    ShowModal();
    // The modal result is not consulted, and an unchanged level is written again.
    if (CBDoc->currentIndex() >= 0) FSettings->Set_cp_Doc(CBDoc->currentIndex());
    if (CBAfspraken->currentIndex() >= 0) FSettings->Set_cp_Afspraken(CBAfspraken->currentIndex());
    if (CBTaken->currentIndex() >= 0) FSettings->Set_cp_Taken(CBTaken->currentIndex());
}
