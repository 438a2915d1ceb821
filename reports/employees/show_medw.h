// TFShowMedw: the read-only card of an employee at the current row of a list: name, team,
// function, work phone and e-mail, and the ten half-day availability flags with their remark.
// It shows only what the list read; the employee list gives users without employee
// administration no more than the card needs.
#pragma once

#include "platform/ui/form.h"

#include <array>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
namespace db {
class Dataset;
}

class TFShowMedw : public ui::Form {
    Q_OBJECT
public:
    explicit TFShowMedw(QWidget* parent = nullptr);
    ~TFShowMedw() override;

    // Modal card of Q's current row; nothing when Q is closed or empty.
    void Show(db::Dataset& Q);

    // The list columns the card reads.
    static const QStringList& CardColumns();

    QLabel* LNaam;
    QLabel* LTeam;
    QLabel* LFunctie;
    QLabel* LTelefoon;
    QLabel* LEmail;
    std::array<QCheckBox*, 10> Flags{};
    QPlainTextEdit* MOpmerking;
    QPushButton* BSluiten;
};

extern TFShowMedw* FShowMedw;
TFShowMedw& ShowMedw();
