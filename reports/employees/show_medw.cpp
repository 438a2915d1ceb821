// TFShowMedw: the read-only employee card.
#include "reports/employees/show_medw.h"

#include "platform/db/dataset.h"
#include "platform/db/field.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Shows the employee on a dataset's current row in a modal card whose controls are built once and
// filled anew at each call. ShowMedw creates the shared instance on first use, and the destructor
// clears the pointer so that a later call can build another. The names in kShowMedwFlags tie the
// parts together: the constructor makes a box for each entry and Show fills the box at the same
// index from the column of that name.
TFShowMedw* FShowMedw = nullptr;

TFShowMedw& ShowMedw() {
    if (!FShowMedw) FShowMedw = new TFShowMedw;
    return *FShowMedw;
}

namespace {
// Two entries a day, morning before afternoon, Monday to Friday. The index is day * 2 + half:
// Wednesday afternoon is 2 * 2 + 1 = 5, awWoM. Reordering the entries would put values beside the
// wrong day.
const std::array<const char*, 10> kShowMedwFlags{"awMaO", "awMaM", "awDiO", "awDiM", "awWoO",
                                                 "awWoM", "awDoO", "awDoM", "awVrijO", "awVrijM"};

// A column the list did not read gives an empty text instead of an error, so the card also works
// on a narrower list.
QString ShowMedwText(db::Dataset& Q, const char* field) {
    db::Field* f = Q.FindField(QLatin1String(field));
    return f ? f->AsString() : QString();
}
}  // namespace

// Holds the columns shown as text; the names of the availability columns are in kShowMedwFlags.
// The list is built at the first call and shared by later ones.
const QStringList& TFShowMedw::CardColumns() {
    static const QStringList cols{QStringLiteral("longname"), QStringLiteral("tmnaam"), QStringLiteral("Functienaam"),
                                  QStringLiteral("TelWerk"),  QStringLiteral("EMailWerk"), QStringLiteral("awOpm")};
    return cols;
}

TFShowMedw::TFShowMedw(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("FShowMedw"));
    setWindowTitle(QStringLiteral("Medewerker gegevens"));
    setWindowFlag(Qt::Tool);
    // The labels are plain text to look at, but can be selected with the mouse so that a phone
    // number or address can be copied.
    auto label = [this](const char* name) {
        auto* l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        return l;
    };
    LNaam = label("LNaam");
    LTeam = label("LTeam");
    LFunctie = label("LFunctie");
    LTelefoon = label("LTelefoon");
    LEmail = label("LEmail");
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Naam:"), LNaam);
    form->addRow(QStringLiteral("Team:"), LTeam);
    form->addRow(QStringLiteral("Functie:"), LFunctie);
    form->addRow(QStringLiteral("Telefoon werk:"), LTelefoon);
    form->addRow(QStringLiteral("e-Mail werk:"), LEmail);
    auto* group = new QGroupBox(QStringLiteral("Aanwezigheid"), this);
    auto* grid = new QGridLayout(group);
    grid->addWidget(new QLabel(QStringLiteral("Ochtend"), group), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Middag"), group), 0, 2);
    const QStringList days{QStringLiteral("Maandag:"), QStringLiteral("Dinsdag:"), QStringLiteral("Woensdag:"),
                           QStringLiteral("Donderdag:"), QStringLiteral("Vrijdag:")};
    for (int d = 0; d < 5; ++d) {
        // Row 0 holds the headings and column 0 the day names, so days and halves are shifted by
        // one. The remark therefore goes in row 6, below the five days.
        grid->addWidget(new QLabel(days.at(d), group), d + 1, 0);
        for (int h = 0; h < 2; ++h) {
            auto* box = new QCheckBox(group);
            box->setObjectName(QStringLiteral("CB") + QLatin1String(kShowMedwFlags[size_t(d * 2 + h)]));
            // Shown, not changed: a disabled box takes no click, key or programmatic toggle.
            box->setEnabled(false);
            // The same index as the column name, which is what lets Show fill the boxes in one
            // loop.
            Flags[size_t(d * 2 + h)] = box;
            grid->addWidget(box, d + 1, h + 1);
        }
    }
    MOpmerking = new QPlainTextEdit(group);
    MOpmerking->setObjectName(QStringLiteral("MOpmerking"));
    MOpmerking->setReadOnly(true);
    MOpmerking->setMaximumHeight(70);
    grid->addWidget(new QLabel(QStringLiteral("Opmerking:"), group), 6, 0);
    grid->addWidget(MOpmerking, 6, 1, 1, 3);
    BSluiten = new QPushButton(QStringLiteral("Sluiten"), this);
    BSluiten->setObjectName(QStringLiteral("BSluiten"));
    connect(BSluiten, &QPushButton::clicked, this, [this] { SetModalResult(ui::mrOk); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BSluiten);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(group);
    layout->addLayout(buttons);
}

TFShowMedw::~TFShowMedw() {
    // Only the shared instance clears the pointer; deleting a card made separately leaves it
    // alone.
    if (FShowMedw == this) FShowMedw = nullptr;
}

void TFShowMedw::Show(db::Dataset& Q) {
    // Returns before anything changes, so no card appears with the previous employee's data.
    if (!Q.Active() || Q.IsEmpty()) return;
    LNaam->setText(ShowMedwText(Q, "longname"));
    LTeam->setText(ShowMedwText(Q, "tmnaam"));
    LFunctie->setText(ShowMedwText(Q, "Functienaam"));
    LTelefoon->setText(ShowMedwText(Q, "TelWerk"));
    LEmail->setText(ShowMedwText(Q, "EMailWerk"));
    // Each box is set, also to unchecked, because the instance still holds the previous employee's
    // values. A missing column counts as not available and any value other than 0 as available.
    for (size_t i = 0; i < Flags.size(); ++i) {
        db::Field* f = Q.FindField(QLatin1String(kShowMedwFlags[i]));
        Flags[i]->setChecked(f && f->AsInteger() != 0);
    }
    MOpmerking->setPlainText(ShowMedwText(Q, "awOpm"));
    ShowModal();
}
