// TFrMedwGegevens: the first tab of the employee page: availability per half day with a remark,
// two emergency contacts, the description documents of the employee's two functions and, on the
// user's own record, reporting an incident. The ten availability flags are unbound check boxes,
// loaded at Start and written back at Stop (leaving the tab saves).
#pragma once

#include "platform/db/datasource.h"
#include "platform/ui/frame.h"

#include <array>
#include <functional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
namespace db {
class Query;
}

class TFrMedwGegevens : public ui::Frame {
    Q_OBJECT
public:
    explicit TFrMedwGegevens(QWidget* parent = nullptr);

    void Init(bool ReadOnly);
    // False (and hidden) when the employee row is missing.
    bool Start(int MedwId);
    void Stop();
    // The function's description document; warns when there is none.
    void ShowFunctie(int Nr);

    // The flag columns, in the order of the check boxes: Monday morning to Friday afternoon.
    static const std::array<const char*, 10>& FlagColumns();
    static inline const QString NoProfile = QStringLiteral("Geen functieprofiel gevonden.");
    static inline const QString NoSecond = QStringLiteral("Geen tweede functie aanwezig.");

    // The employee-incident window of the logged-in user; set by the program. Without it the
    // incident group stays hidden.
    static inline std::function<void(int MedwId)> ShowMIM;
    // A part another subsystem adds below the contacts (the holiday requests), made at the first
    // Init with the read-only flag, started and stopped with this frame.
    struct Part {
        QWidget* widget = nullptr;
        std::function<void(int MedwId)> start;
        std::function<void()> stop;
    };
    static inline std::function<Part(QWidget* parent, bool ReadOnly)> MakeVakanties;
    Part Vakanties;

    bool RO = false;
    int MedwId = 0;
    db::Query* QMedw;
    db::DataSource DS;
    QLabel* LCaption;
    std::array<QCheckBox*, 10> Flags{};
    QGroupBox* GBAanwezig;
    QGroupBox* GBNood;
    QGroupBox* GBIncident;
    QPushButton* BFunctie1;
    QPushButton* BFunctie2;
    QPushButton* BIncident;
};
