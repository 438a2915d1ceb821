#include "startup/onderhoud.h"

#include "core/ui/console.h"
#include "core/data/data_module.h"
#include "core/data/mess.h"
#include "documents/mail/email.h"
#include "platform/db/query.h"
#include "platform/ui/format.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDateEdit>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QStyleFactory>
#include <QVBoxLayout>

TFOnderhoud* FOnderhoud = nullptr;

namespace {

QDateEdit* MakeDate(QWidget* parent, const QString& name, const QDate& date) {
    auto* e = new QDateEdit(date, parent);
    e->setObjectName(name);
    e->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
    e->setCalendarPopup(true);
    return e;
}

QString OnderhoudNum(double v) { return ui::FormatFloat(QStringLiteral("#,##0.00"), v); }

}  // namespace

TFOnderhoud::TFOnderhoud(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("FOnderhoud"));
    setWindowTitle(QStringLiteral("Onderhoud"));
    SetEnterAccepts(false);

    Query = new db::Query(this);
    Query1 = new db::Query(this);

    auto* grid = new QGridLayout;
    int row = 0;
    auto button = [&](QPushButton*& b, const char* name, const QString& caption) {
        b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        grid->addWidget(b, row / 2, row % 2);
        ++row;
    };
    button(BShowConsole, "BShowConsole", QStringLiteral("Show Console"));
    button(BShowForms, "BShowForms", QStringLiteral("Show Forms"));
    button(BTestMessage, "BTestMessage", QStringLiteral("Test Message"));
    button(BWeken, "BWeken", QStringLiteral("Aantal weken decl."));
    button(BKoppelWMO, "BKoppelWMO", QStringLiteral("Koppel WMO Indicatie aan Logboek"));
    button(BCopyFromLogboek, "BCopyFromLogboek", QStringLiteral("Copy from Logboek"));
    button(BSendTestEmail, "BSendTestEmail", QStringLiteral("Send Test email"));
    button(BUitFile, "BUitFile", QStringLiteral("WMO/JW Bericht uit file ophalen"));

    EeMail = new QLineEdit(this);
    EeMail->setObjectName(QStringLiteral("EeMail"));
    Att = new QPlainTextEdit(this);
    Att->setObjectName(QStringLiteral("Att"));
    Att->setMaximumHeight(60);
    auto* mailGrid = new QGridLayout;
    mailGrid->addWidget(new QLabel(QStringLiteral("Aan:"), this), 0, 0);
    mailGrid->addWidget(EeMail, 0, 1);
    mailGrid->addWidget(new QLabel(QStringLiteral("Att.:"), this), 1, 0, Qt::AlignTop);
    mailGrid->addWidget(Att, 1, 1);

    ECopyClient = new QSpinBox(this);
    ECopyClient->setObjectName(QStringLiteral("ECopyClient"));
    ECopyClient->setRange(0, 999999999);
    auto* copyRow = new QHBoxLayout;
    copyRow->addWidget(new QLabel(QStringLiteral("Client:"), this));
    copyRow->addWidget(ECopyClient);

    VanDate = MakeDate(this, QStringLiteral("VanDate"), QDate(2022, 2, 1));
    Totdate = MakeDate(this, QStringLiteral("Totdate"), QDate(2023, 9, 1));
    auto* dates = new QHBoxLayout;
    dates->addWidget(VanDate);
    dates->addWidget(new QLabel(QStringLiteral("t/m:"), this));
    dates->addWidget(Totdate);

    auto* themes = new QGroupBox(QStringLiteral("Kleur schema"), this);
    RLicht = new QRadioButton(QStringLiteral("Licht"), themes);
    RDonker = new QRadioButton(QStringLiteral("Donker"), themes);
    RLicht->setChecked(true);
    rgThemes = new QButtonGroup(this);
    rgThemes->addButton(RLicht, 0);
    rgThemes->addButton(RDonker, 1);
    auto* themeLayout = new QHBoxLayout(themes);
    themeLayout->addWidget(RLicht);
    themeLayout->addWidget(RDonker);

    auto* main = new QVBoxLayout(this);
    main->addLayout(grid);
    main->addLayout(copyRow);
    main->addLayout(mailGrid);
    main->addLayout(dates);
    main->addWidget(themes);

    connect(BShowConsole, &QPushButton::clicked, this, [this] { ShowConsole(); });
    connect(BShowForms, &QPushButton::clicked, this, [this] { ShowForms(); });
    connect(BTestMessage, &QPushButton::clicked, this, [this] { TestMessage(); });
    connect(BSendTestEmail, &QPushButton::clicked, this, [this] { SendTestEmail(); });
    connect(BUitFile, &QPushButton::clicked, this, [this] { BUitFileClick(); });
    connect(BWeken, &QPushButton::clicked, this, [this] { AantalWekenDecl(); });
    connect(BKoppelWMO, &QPushButton::clicked, this, [this] { KoppelWMOIndicatie(); });
    connect(BCopyFromLogboek, &QPushButton::clicked, this, [this] { CopyFromLogboek(ECopyClient->value()); });
    connect(rgThemes, &QButtonGroup::idClicked, this, [this](int id) { SetTheme(id); });
}

void TFOnderhoud::Start() {
    if (FData) {
        Query->SetConnection(&FData->DBConnection);
        Query1->SetConnection(&FData->DBConnection);
    }
    BSendTestEmail->setEnabled(FEmail != nullptr);
    show();
    raise();
}

void TFOnderhoud::Display(const QString& line) {
    Lines << line;
    if (FConsole) {
        FConsole->Display(line);
        if (FConsole->Memo) FConsole->Memo->appendPlainText(line);
    }
}

void TFOnderhoud::TestMessage() { FMess->Message(QStringLiteral("Dit is een test message."), 3, 0); }

quint64 TFOnderhoud::SendTestEmail() {
    if (!FEmail) return 0;
    QStringList files;
    for (const QString& line : Att->toPlainText().split(u'\n')) {
        const QString path = line.trimmed();
        if (!path.isEmpty()) files << path;
    }
    // Bare CRs, as the mail has always been written; the e-mail service makes them line breaks.
    const QString body = QStringLiteral("Dit is een test e-mail van orvat.\r\rAfzender: orvat .\r(Deze e-mail is gegenereerd door orvat)");
    return FEmail->SendEmail(body, QStringLiteral("orvat: Test mail."), EeMail->text().trimmed(), QString(), files);
}

void TFOnderhoud::ShowConsole() {
    if (!FConsole) return;
    FConsole->Display(QString());
    FConsole->show();
    FConsole->raise();
}

void TFOnderhoud::ShowForms() {
    ShowConsole();
    int count = 0;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!qobject_cast<ui::Form*>(w)) continue;
        Display(w->windowTitle() + QStringLiteral(" - ") + QString::fromLatin1(w->metaObject()->className()));
        ++count;
    }
    Display(QStringLiteral("=== Totaal: ") + QString::number(count));
}

void TFOnderhoud::SetTheme(int index) {
    // Both schemes on the one style every platform has; the dark one with slate-grey colours.
    QStyle* style = QStyleFactory::create(QStringLiteral("Fusion"));
    if (!style) {
        FMess->Message(QStringLiteral("Kleur schema is niet beschikbaar."), 1);
        return;
    }
    QApplication::setStyle(style);
    if (index != 1) {
        QApplication::setPalette(style->standardPalette());
        return;
    }
    QPalette p;
    const QColor base(0x2f, 0x3b, 0x45), window(0x3c, 0x4a, 0x56), text(0xe8, 0xec, 0xef);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, window);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::ToolTipBase, base);
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::Highlight, QColor(0x70, 0x80, 0x90));
    p.setColor(QPalette::HighlightedText, Qt::white);
    QApplication::setPalette(p);
}

TFOnderhoud::WeekCounts TFOnderhoud::CountWeeks(const QDate& V, const QDate& T) {
    WeekCounts r;
    const qint64 days = V.daysTo(T);
    r.Weekspan = static_cast<double>(qAbs(days)) / 7.0;
    r.WeeksBetween = static_cast<int>(qAbs(days) / 7);

    // C: the end of V's week (Sunday, end of day) plus one day.
    const QDate sunday = V.addDays(7 - V.dayOfWeek());
    QDateTime c(sunday.addDays(1), QTime(23, 59, 59, 999));
    const QDateTime tPlusDay(T.addDays(1), QTime(0, 0));
    while (c < tPlusDay) {
        ++r.NrOfWeeks;
        c = c.addDays(7);
    }
    c = QDateTime(sunday.addDays(1), QTime(23, 59, 59, 999));
    const QDateTime tMonday(T.addDays(1 - T.dayOfWeek()), QTime(0, 0));
    while (tMonday > c) {
        ++r.NrOfZondag;
        c = c.addDays(7);
    }
    return r;
}

void TFOnderhoud::AantalWekenDecl() {
    const WeekCounts w = CountWeeks(VanDate->date(), Totdate->date());
    Display(QStringLiteral("Weekspan: ") + OnderhoudNum(w.Weekspan));
    Display(QStringLiteral("WeeksBetween: ") + OnderhoudNum(w.WeeksBetween));
    Display(QStringLiteral("NrOfWeeks: ") + OnderhoudNum(w.NrOfWeeks));
    Display(QStringLiteral("NrOfZondag: ") + OnderhoudNum(w.NrOfZondag));
}
