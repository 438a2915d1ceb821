// TFEditLogOMD: the journal-entry editor of the WMO/JW-OMD service (product 6, weeklogboek).
#include "hours/edit_log_omd.h"

#include "core/ui/fr_edit_time.h"
#include "platform/ui/db_date_edit.h"

#include <QCheckBox>
#include <QLabel>

// Reduces the shared hours editor to the OMD variant by changing its settings and hiding controls.
// Loading, checking and saving run in the base class, which reads these members when an entry is
// opened, clicked or saved, so setting them after the base constructor is early enough.
TFEditLogOMD* FEditLogOMD = nullptr;

TFEditLogOMD::TFEditLogOMD(QWidget* parent) : TFEditLogWMO(parent) {
    setObjectName(QStringLiteral("TFEditLogOMD"));
    setWindowTitle(QStringLiteral("WMO/JW OMD urenregistratie"));
    Pleft->setObjectName(QStringLiteral("PLeft"));
    eDatum->setObjectName(QStringLiteral("EDatum"));
    Prod_ = 6;
    // Also makes SaveStep leave the ReisUren column untouched.
    Travel_ = false;
    Goals_ = false;
    DefaultDirect_ = 4;
    ClosedSaveInsert_ = QStringLiteral(
        "Deze periode is al afgesloten. Nieuwe registraties moeten opnieuw gedeclareerd worden. Registratie "
        "toevoegen?");
    InfoText_ = QStringLiteral(
        "Een vertrouwelijke registratie wordt rood weergegeven en rapportage kan alleen door de schrijver worden "
        "ingezien.");
    // SetHints keeps the travel notice hidden afterwards, because its condition includes Travel_.
    for (QWidget* w : {static_cast<QWidget*>(cbReistijd), static_cast<QWidget*>(eReisTijd),
                       static_cast<QWidget*>(LReistijdMelding)})
        w->setVisible(false);
}
