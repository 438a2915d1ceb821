// TFrEditTime: a duration in decimal hours edited as hours and minutes, with an optional sign.
#pragma once

#include "platform/ui/frame.h"

class QLabel;
class QSpinBox;
class QToolButton;
class QWidget;

// Time holds the absolute value; MinSign says whether it is negative. SetTime keeps the exact
// value until the user touches a box, after which Time is hours + minutes / 60. The sign only
// changes through BSign (no sign can be typed into a box), and GetTime always keeps it, also
// when the host hides the sign button.
class TFrEditTime : public ui::Frame {
    Q_OBJECT
public:
    explicit TFrEditTime(QWidget* parent = nullptr);

    static constexpr int MaxHours = 9999;

    void SetTime(double value);
    double GetTime() const;
    void UpdateTime();  // Time := hours + minutes / 60 from the boxes
    int GetHrs() const;
    int GetMin() const;
    void SetEnabled(bool flag);
    void SetSign(bool flag);
    bool Negative() const { return MinSign; }

    // Change handlers; hosts also call them from their own handlers.
    void eUrenChange();
    void eMinChange();
    void sbSignClick();

    double Time = 0.0;
    bool MinSign = false;
    bool Setting = false;

    QToolButton* BSign;
    QSpinBox* eUren;
    QWidget* PSpace;
    QLabel* LColon;
    QSpinBox* eMin;

signals:
    void changed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowSign();
};
