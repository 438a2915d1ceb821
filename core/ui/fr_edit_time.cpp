// TFrEditTime: a duration in decimal hours edited as hours and minutes, with an optional sign.
#include "core/ui/fr_edit_time.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace {

// Shows at least two digits ("00").
class TwoDigitSpinBox : public QSpinBox {
public:
    using QSpinBox::QSpinBox;

protected:
    QString textFromValue(int value) const override { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); }
};

QSpinBox* NumberBox(QWidget* parent, const char* name, int maximum) {
    auto* box = new TwoDigitSpinBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setRange(0, maximum);
    box->setAlignment(Qt::AlignRight);
    box->setAccelerated(true);
    return box;
}

// The hours box's width: its own measure of the range (four digits) less one digit, so the usual
// hours show whole, with or without its arrows.
int HoursWidth(QSpinBox* box) {
    box->ensurePolished();
    return box->sizeHint().width() - box->fontMetrics().horizontalAdvance(QLatin1Char('0'));
}

}  // namespace

TFrEditTime::TFrEditTime(QWidget* parent) : ui::Frame(parent) {
    setObjectName(QStringLiteral("TFrEditTime"));
    setFixedHeight(24);
    BSign = new QToolButton(this);
    BSign->setObjectName(QStringLiteral("BSign"));
    BSign->setText(QStringLiteral("+"));
    BSign->setToolTip(QStringLiteral("Teken wisselen"));
    BSign->setFocusPolicy(Qt::NoFocus);
    BSign->setVisible(false);
    eUren = NumberBox(this, "eUren", MaxHours);
    eUren->setFixedWidth(HoursWidth(eUren));
    PSpace = new QWidget(this);
    PSpace->setObjectName(QStringLiteral("PSpace"));
    PSpace->setFixedWidth(1);
    LColon = new QLabel(QStringLiteral(":"), this);
    eMin = NumberBox(this, "eMin", 59);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(1);
    row->addWidget(BSign);
    row->addWidget(eUren);
    row->addWidget(PSpace);
    row->addWidget(LColon);
    row->addWidget(eMin);
    row->addStretch();

    connect(BSign, &QToolButton::clicked, this, [this] { sbSignClick(); });
    connect(eUren, qOverload<int>(&QSpinBox::valueChanged), this, [this] { eUrenChange(); });
    connect(eMin, qOverload<int>(&QSpinBox::valueChanged), this, [this] { eMinChange(); });
    for (QSpinBox* box : {eUren, eMin}) {
        box->installEventFilter(this);
        box->findChild<QLineEdit*>()->installEventFilter(this);
    }
}

void TFrEditTime::SetTime(double value) {
    if (!std::isfinite(value)) value = 0.0;
    Setting = true;
    Time = std::fabs(value);
    // Whole minutes of the absolute value, ties to even; a value within half a minute below a
    // whole hour shows that hour, and a minute part never reaches 60.
    const double minutes = std::nearbyint(std::min(Time, double(MaxHours) + 59.0 / 60.0) * 60.0);
    const int total = int(minutes);
    eUren->setValue(total / 60);
    eMin->setValue(total % 60);
    Setting = false;
    MinSign = value < 0;
    ShowSign();
}

double TFrEditTime::GetTime() const { return MinSign ? -Time : Time; }

void TFrEditTime::UpdateTime() { Time = eUren->value() + eMin->value() / 60.0; }

int TFrEditTime::GetHrs() const { return eUren->value(); }
int TFrEditTime::GetMin() const { return eMin->value(); }

void TFrEditTime::eUrenChange() {
    if (Setting) return;
    UpdateTime();
    emit changed();
}

void TFrEditTime::eMinChange() {
    if (Setting) return;
    UpdateTime();
    emit changed();
}

void TFrEditTime::sbSignClick() {
    MinSign = !MinSign;
    ShowSign();
    emit changed();
}

void TFrEditTime::ShowSign() { BSign->setText(!BSign->isHidden() && MinSign ? QStringLiteral("-") : QStringLiteral("+")); }

void TFrEditTime::SetSign(bool flag) {
    BSign->setVisible(flag);
    ShowSign();
}

void TFrEditTime::SetEnabled(bool flag) {
    const QString style = flag ? QStringLiteral("background-color: white;")
                               : QStringLiteral("background-color: #D5EAFB;");  // 16509653 as BGR
    for (QSpinBox* box : {eUren, eMin}) {
        box->setStyleSheet(style);
        box->setButtonSymbols(flag ? QAbstractSpinBox::UpDownArrows : QAbstractSpinBox::NoButtons);
    }
    PSpace->setFixedWidth(flag ? 1 : 18);
    eUren->setFixedWidth(HoursWidth(eUren));
    setEnabled(flag);
}

bool TFrEditTime::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        // No sign can be typed into a box: the sign belongs to BSign.
        if (key->text() == QLatin1String("-") || key->text() == QLatin1String("+")) return true;
        break;
    }
    case QEvent::FocusIn:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
        // Touching a box makes the shown hours and minutes the value.
        if (!Setting) UpdateTime();
        break;
    default: break;
    }
    return ui::Frame::eventFilter(watched, event);
}
