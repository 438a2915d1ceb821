// TFrPersoonlijk: the logged-in employee's own HR data on the tabs "Medewerker" (the employee
// record, read-only), "Interne werkzaamheden", "Verlof/Ziekte/ Overwerk", "Declaraties" (own
// expense and mileage claims, only while claims are in use), "Ziekmelding", "Documenten", "Overleg" (the meetings that are
// done, to sign off) and "Werkafspraken", all read-only. While the section is active exactly the
// frame of the selected tab is started. The leave card and internal work are made by hr/leave
// (MakeVerlof, MakeIntWerk); without them their tabs stay hidden.
#pragma once

#include "platform/ui/frame.h"

#include <functional>

class QLabel;
class QWidget;
class TFrBibliotheek;
class TFrMedw;
class TFrMedw_PG;
class TFrMedw_Werkafs;
class TFrMedw_Ziek;
class TFrMedwVergoedingen;
namespace db {
class Query;
}
namespace ui {
class TabPager;
}

class TFrPersoonlijk : public ui::Frame {
    Q_OBJECT
public:
    explicit TFrPersoonlijk(QWidget* parent = nullptr);

    void GotoVerlof(int MedwId, int CatId);
    void GotoIntWerk(int MedwId, int CatId);

    // A card another part of hr/ hosts on a tab: made once with its parent, activated with the
    // employee, and positioned on a category.
    struct Card {
        QWidget* widget = nullptr;
        std::function<void(bool Flag, int MedwId)> activate;
        std::function<void(int MedwId, int CatId)> go;
    };
    static inline std::function<Card(QWidget* parent)> MakeIntWerk;
    static inline std::function<Card(QWidget* parent)> MakeVerlof;

    bool Started = false;
    int MedwId = 0;
    QString LongName;
    db::Query* QMedw;
    QWidget* PBackground;
    ui::TabPager* pcMedw;
    QWidget* TabMedwGegevens;
    QWidget* TabInternWerk;
    QWidget* TabVerlof;
    QWidget* TabOnkosten;
    QWidget* TabZiek;
    QWidget* TabBib;
    QWidget* TabOverleg;
    QWidget* TabWerkAfs;
    TFrMedw* FrMedw1;
    Card IntWerk;
    Card Verlof;
    TFrMedw_Ziek* FrMedw_Ziek1;
    TFrMedwVergoedingen* FrVergoedingen1;
    TFrBibliotheek* FrBibliotheek1;
    TFrMedw_PG* FrMedw_PG1;
    TFrMedw_Werkafs* FrMedw_Werkafs1;

protected:
    void OnInit() override;
    void OnActivate(bool active) override;

private:
    void StartTab(QWidget* page);
    void StopTab(QWidget* page);
    bool navigating_ = false;
};
