// TFUWVDefinities: "UWV-Definities", the standard activities (uwv_activiteit) of the UWV
// re-integration trajectories, one list per trajectory kind.
//
// "UWV-Definities", from the UWV list's menu "Standaard UWV activiteiten": uwv_activiteit per kind;
// its "Assessment" button selects kind 4.
#pragma once

#include "platform/db/datasource.h"
#include "platform/ui/form.h"

#include <QString>

#include <array>

class QAction;
class QLabel;
class QMenu;
class QPushButton;

namespace db {
class Query;
}
namespace ui {
class DBGrid;
}

class TFUWVDefinities : public ui::Form {
    Q_OBJECT
public:
    explicit TFUWVDefinities(QWidget* parent = nullptr);
    ~TFUWVDefinities() override;

    // Shows the list of kind 0 modally; the list closes with the dialog.
    void Define();
    // Selects the list of one kind, with the header of its button.
    void SelectList(int Traject);

    void DefToevoegenClick();
    void DefWijzigenClick();
    void DefVerwijderenClick();

    // The kind buttons in their order, with the kind each selects; "Assessment" selects kind 4
    // (otherwise its list could not be maintained).
    static constexpr std::array<int, 7> kButtonKinds{0, 1, 6, 2, 3, 4, 5};
    static QString KindWord(int Traject);
    static QString Caption(int Traject);

    int UWVTraject = 0;
    db::Query* QDef;
    db::DataSource DSDef;
    QLabel* LHeader;
    std::array<QPushButton*, 7> KindButtons{};
    ui::DBGrid* DefGrid;
    QMenu* PopupMenu;
    QAction* DefToevoegen;
    QAction* DefWijzigen;
    QAction* DefVerwijderen;
    QPushButton* BSluiten;
};

extern TFUWVDefinities* FUWVDefinities;
