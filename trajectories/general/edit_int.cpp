// TFEditInt: the whole-number dialog.
#include "trajectories/general/edit_int.h"

#include "core/data/mess.h"
#include "core/ui/edit_common.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <cmath>

// Asks for one whole number in a reusable modal dialog. Edit stores the caller's limits and shows
// the form, CanAccept checks the text through ParseWhole and keeps the number in value_, and Edit
// copies it out only after acceptance.
TFEditInt* FEditInt = nullptr;

TFEditInt& EditInt() {
    if (!FEditInt) FEditInt = new TFEditInt;
    return *FEditInt;
}

TFEditInt::TFEditInt(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFEditInt"));
    LWaarde = new QLabel(this);
    LWaarde->setObjectName(QStringLiteral("LWaarde"));
    EWaarde = new QLineEdit(this);
    EWaarde->setObjectName(QStringLiteral("EWaarde"));
    EWaarde->setAlignment(Qt::AlignRight);
    EWaarde->setMaximumWidth(90);
    auto* row = new QHBoxLayout;
    row->addWidget(LWaarde);
    row->addWidget(EWaarde);
    row->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addLayout(row);
    layout->addLayout(editdlg::ButtonRow(this, &BOK, &BNOK));
    SetAcceptButton(BOK);
    SetCancelButton(BNOK);
    SetFirstControl(EWaarde);
    SetLastControl(EWaarde);
}

// "2,7" becomes "2.7" and then 2; "-1,9" gives -1, as the fraction is cut off and not rounded.
// Value is written only on success.
bool TFEditInt::ParseWhole(const QString& Text, int& Value) {
    QString t = Text.trimmed();
    if (t.isEmpty()) return false;
    t.replace(u',', u'.');
    bool ok = false;
    const double d = t.toDouble(&ok);
    if (!ok || !std::isfinite(d)) return false;
    const double whole = std::trunc(d);
    // Tested before the cast, because converting a double outside the range of int is undefined;
    // 3000000000 is refused here.
    if (whole < std::numeric_limits<int>::min() || whole > std::numeric_limits<int>::max()) return false;
    Value = static_cast<int>(whole);
    return true;
}

bool TFEditInt::CanAccept() {
    int v = 0;
    if (!ParseWhole(EWaarde->text(), v)) {
        FMess->Message(kNoNumber, 1);
        EWaarde->setFocus();
        return false;
    }
    if (v < minimum_) {
        FMess->Message(tooLow_.isEmpty() ? QStringLiteral("Vul minimaal %1 in.").arg(minimum_) : tooLow_, 1);
        EWaarde->setFocus();
        return false;
    }
    value_ = v;
    return true;
}

// Minimum and text are set on each call, since the shared dialog still holds the previous
// caller's. On cancel Value stays as it was.
bool TFEditInt::Edit(const QString& Title, int& Value, int Minimum, const QString& TooLow) {
    Accept = false;
    minimum_ = Minimum;
    tooLow_ = TooLow;
    setWindowTitle(Title);
    LWaarde->setText(Title + u':');
    EWaarde->setText(QString::number(Value));
    EWaarde->selectAll();
    ShowModal();
    if (!Accept) return false;
    Value = value_;
    return true;
}
