// TFrMedw and TFrMedwFunctie: the employee page and its function data.
#include "hr/fr_medw.h"

#include "core/data/data_module.h"
#include "hr/edit_medw_handtekening.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/tab_pager.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

namespace {

const QString kFrMedwIdent = QStringLiteral("Ident");

void FrMedwLog(const QString& where, const std::exception& e) {
    if (FData) FData->SysLog(1, QStringLiteral("<%1>: ").arg(where) + QString::fromUtf8(e.what()));
}

}  // namespace

TFrMedwFunctie::TFrMedwFunctie(QWidget* parent) : ui::Frame(parent) {
    setObjectName(QStringLiteral("FrMedw_Functie1"));
    QMedw = new db::Query(this);
    QMedw->setObjectName(QStringLiteral("QMedw"));
    QSign = new db::Query(this);
    QSign->setObjectName(QStringLiteral("QSign"));
    QSign->SetUpdateTable(QStringLiteral("medewerkersign"));
    QSign->SetKeyFields(kFrMedwIdent);
    DSSign.SetDataSet(QSign);
    LCaption = new QLabel(QStringLiteral(" Functie-gegevens"), this);
    QFont bold = LCaption->font();
    bold.setBold(true);
    LCaption->setFont(bold);
    GBOverig = new QGroupBox(QStringLiteral("Overige gegevens"), this);
    GBOverig->setObjectName(QStringLiteral("GBOverig"));
    BHandtekening = new QPushButton(QStringLiteral("Digitale handtekening"), GBOverig);
    BHandtekening->setObjectName(QStringLiteral("BHandtekening"));
    auto* row = new QHBoxLayout(GBOverig);
    row->addWidget(new QLabel(QStringLiteral("Handtekening:"), GBOverig));
    row->addWidget(BHandtekening);
    row->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LCaption);
    layout->addWidget(GBOverig);
    layout->addStretch();
    connect(BHandtekening, &QPushButton::clicked, this, [this] { DigitaleHandtekening(); });
    hide();
}

void TFrMedwFunctie::Init(bool ReadOnly, std::function<void(int)> Refresh) {
    RO = ReadOnly;
    MedwRefresh = std::move(Refresh);
    if (FData) {
        QMedw->SetConnection(&FData->DBConnection);
        QSign->SetConnection(&FData->DBConnection);
    }
    GBOverig->setEnabled(!RO);
    if (RO) LCaption->setText(LCaption->text() + QStringLiteral(" (Alleen lezen)"));
    hide();
}

bool TFrMedwFunctie::Start(int Id) {
    MedwId = Id;
    try {
        FData->SetSQL(*QMedw,
                      QStringLiteral("Select Ident, replace(concat_ws(' ', Roepnaam, NaamTV, Naam), '  ', ' ') as longname "
                                     "from medewerkers where Ident=:Id"),
                      {{QStringLiteral("Id"), Id}});
        if (QMedw->IsEmpty()) {
            QMedw->Close();
            return false;
        }
        // The page says whose it is: the list it came from is no longer in sight.
        LCaption->setText(QStringLiteral(" Functie-gegevens van ") + QMedw->FieldByName(QStringLiteral("longname")).AsString() +
                          (RO ? QStringLiteral(" (Alleen lezen)") : QString()));
        const QString sql = QStringLiteral("Select * from medewerkersign where Medw_Id=:Id");
        FData->SetSQL(*QSign, sql, {{QStringLiteral("Id"), Id}});
        if (QSign->IsEmpty()) {
            try {
                QSign->Append();
                QSign->FieldByName(QStringLiteral("Medw_Id")).SetAsInteger(Id);
                QSign->Post();
            } catch (const std::exception& e) {
                // Another workstation made the row first (one per employee): use that one.
                QSign->Cancel();
                FrMedwLog(QStringLiteral("TFrMedwFunctie.Start; medewerkersign"), e);
            }
            FData->SetSQL(*QSign, sql, {{QStringLiteral("Id"), Id}});
        }
    } catch (const std::exception& e) {
        FrMedwLog(QStringLiteral("TFrMedwFunctie.Start"), e);
        return false;
    }
    show();
    return true;
}

void TFrMedwFunctie::Stop() {
    hide();
    QMedw->Close();
    QSign->Close();
    if (MedwRefresh) MedwRefresh(MedwId);
}

void TFrMedwFunctie::DigitaleHandtekening() {
    try {
        EditMedwHandtekening().Edit(*QSign);
    } catch (const std::exception& e) {
        FrMedwLog(QStringLiteral("TFrMedwFunctie.DigitaleHandtekening"), e);
    }
}

TFrMedw::TFrMedw(QWidget* parent) : ui::Frame(parent) {
    setObjectName(QStringLiteral("FrMedw1"));
    pcMedw = new ui::TabPager(this);
    pcMedw->setObjectName(QStringLiteral("pcMedw"));
    TabFunctie = new QWidget(pcMedw);
    TabFunctie->setObjectName(QStringLiteral("TabFunctie"));
    FrMedw_Functie1 = new TFrMedwFunctie(TabFunctie);
    auto* tab = new QVBoxLayout(TabFunctie);
    tab->setContentsMargins(0, 0, 0, 0);
    tab->addWidget(FrMedw_Functie1);
    pcMedw->AddPage(TabFunctie, QStringLiteral("Functie"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pcMedw);
    connect(pcMedw, &ui::TabPager::pageLeft, this, [this](QWidget* page) {
        if (!Starting) StopTab(page);
    });
    connect(pcMedw, &ui::TabPager::pageEntered, this, [this](QWidget* page) {
        if (!Starting) StartTab(page);
    });
}

void TFrMedw::Init(bool ReadOnly, std::function<void(int)> MedwRefresh) { FrMedw_Functie1->Init(ReadOnly, std::move(MedwRefresh)); }

void TFrMedw::Start(int Id) {
    Starting = true;
    MedwId = Id;
    pcMedw->SetCurrentPage(TabFunctie);
    StartTab(pcMedw->CurrentPage());
    Starting = false;
}

void TFrMedw::Stop() { StopTab(pcMedw->CurrentPage()); }

void TFrMedw::StartTab(QWidget* page) {
    if (page == TabFunctie) FrMedw_Functie1->Start(MedwId);
}

void TFrMedw::StopTab(QWidget* page) {
    if (page == TabFunctie) FrMedw_Functie1->Stop();
}
