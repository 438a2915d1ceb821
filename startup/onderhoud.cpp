/*
 * Builds a maintenance window with a grid of buttons, each wired to a task, above input fields
 * whose values the tasks read when they run. Start hands the main connection to the query objects
 * and shows the window, so it comes before any task that uses them. Tasks report through Display,
 * which keeps each line in Lines and passes it on to the console if there is one. The calculations
 * shown here, such as the week counts and the colour palettes, are separate from the methods that
 * display or apply them.
 */
#include "startup/onderhoud.h"

#include "core/ui/console.h"
#include "core/data/data_module.h"
#include "core/data/mess.h"
#include "documents/mail/email.h"
#include "hr/medw_contract.h"
#include "platform/db/query.h"
#include "platform/ui/format.h"
#include "reports/clients/client_bewaar_rep.h"
#include "startup/main_window.h"
#include "tasks/act_dossiers.h"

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

// Two decimals are used for whole counts too, so the integer results of CountWeeks are printed in
// the same form as its fraction.
QString OnderhoudNum(double v) { return ui::FormatFloat(QStringLiteral("#,##0.00"), v); }

QSpinBox* MakeNumber(QWidget* parent, const QString& name, int min, int max, int value) {
    auto* e = new QSpinBox(parent);
    e->setObjectName(name);
    // The range must be set before the value. A new QSpinBox runs from 0 to 99, so a start value
    // such as 1500 would otherwise be cut to 99.
    e->setRange(min, max);
    e->setValue(value);
    return e;
}

}  // namespace

TFOnderhoud::TFOnderhoud(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("FOnderhoud"));
    setWindowTitle(QStringLiteral("Onderhoud"));
    SetEnterAccepts(false);

    // The queries belong to the form and are deleted with it. They have no connection until Start
    // gives them one.
    Query = new db::Query(this);
    Query1 = new db::Query(this);

    Query2 = new db::Query(this);
    Query3 = new db::Query(this);
    Query4 = new db::Query(this);

    auto* grid = new QGridLayout;
    int row = 0;
    // Despite its name, row counts the buttons placed so far. Division by 3 gives the grid row and
    // the remainder the column: BShowForms is the fifth, so row is 4 and it lands in row 1, column
    // 1. The order of the calls below therefore fixes the layout, and a button inserted between
    // them shifts all that follow. The member pointer is passed by reference so that the lambda
    // can fill it.
    auto button = [&](QPushButton*& b, const char* name, const QString& caption) {
        b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        grid->addWidget(b, row / 3, row % 3);
        ++row;
    };
    button(BCheckDocs, "BCheckDocs", QStringLiteral("Check docs"));
    button(BSendTestEmail, "BSendTestEmail", QStringLiteral("Send Test email"));
    button(BMaakDemo, "BMaakDemo", QStringLiteral("Maak demo"));
    button(BShowConsole, "BShowConsole", QStringLiteral("Show Console"));
    button(BShowForms, "BShowForms", QStringLiteral("Show Forms"));
    button(BKoppelWMO, "BKoppelWMO", QStringLiteral("Koppel WMO Indicatie aan Logboek"));
    button(BCopyFromLogboek, "BCopyFromLogboek", QStringLiteral("Copy from Logboek"));
    button(BNietGekoppeld, "BNietGekoppeld", QStringLiteral("Overzicht niet gekoppelde urenregistraties"));
    button(BUitFile, "BUitFile", QStringLiteral("WMO/JW Bericht uit file ophalen"));
    button(BOzl2, "BOzl2", QStringLiteral("OZL-Ondersteuning2"));
    // The year in this caption must match the start value of EJaar, because the caption is
    // rewritten only when that value changes.
    button(BNieuweClienten, "BNieuweClienten", QStringLiteral("Aantal nieuwe clienten in 2022"));
    button(BIndOzlHlo, "BIndOzlHlo", QStringLiteral("Indicaties (OZL) Hlo"));
    button(BIndOzlPC, "BIndOzlPC", QStringLiteral("Indicaties (OZL) met PC"));
    button(BIndOmdHlo, "BIndOmdHlo", QStringLiteral("Indicaties (OMD) Hlo"));
    button(BTestMessage, "BTestMessage", QStringLiteral("Test Message"));
    button(BMedwBeschikbaar, "BMedwBeschikbaar", QStringLiteral("Medw Beschikbaar"));
    button(BMedwZiekte, "BMedwZiekte", QStringLiteral("Medw ZiektePerc"));
    button(BClearOudMedw, "BClearOudMedw", QStringLiteral("Clear Oud Medwerker velden"));
    button(BBewaarTermijn, "BBewaarTermijn", QStringLiteral("BewaarTermijn overzicht"));
    button(BWeken, "BWeken", QStringLiteral("Aantal weken decl."));
    button(BUwvTaken, "BUwvTaken", QStringLiteral("Set UWV/UWVjob taken op intakeDate"));
    button(BActDossier, "BActDossier", QStringLiteral("Act => dossier"));

    EeMail = new QLineEdit(this);
    EeMail->setObjectName(QStringLiteral("EeMail"));
    // Holds one attachment path per line; SendTestEmail splits the text again.
    Att = new QPlainTextEdit(this);
    Att->setObjectName(QStringLiteral("Att"));
    Att->setMaximumHeight(60);
    auto* mailGrid = new QGridLayout;
    mailGrid->addWidget(new QLabel(QStringLiteral("Aan:"), this), 0, 0);
    mailGrid->addWidget(EeMail, 0, 1);
    mailGrid->addWidget(new QLabel(QStringLiteral("Att.:"), this), 1, 0, Qt::AlignTop);
    mailGrid->addWidget(Att, 1, 1);

    // Read once, so both date fields start on the same day even around midnight.
    const QDate today = QDate::currentDate();
    eDocDateVan = MakeDate(this, QStringLiteral("eDocDateVan"), today);
    eDocDateTot = MakeDate(this, QStringLiteral("eDocDateTot"), today);
    ELogVanaf = MakeDate(this, QStringLiteral("ELogVanaf"), QDate(2023, 1, 1));
    EHloVanaf = MakeDate(this, QStringLiteral("EHloVanaf"), QDate(2024, 1, 1));
    ECopyClient = MakeNumber(this, QStringLiteral("ECopyClient"), 0, 999999999, 1500);
    EOpdrachtgever = MakeNumber(this, QStringLiteral("EOpdrachtgever"), 0, 999999999, 19);
    EMedw = MakeNumber(this, QStringLiteral("EMedw"), 0, 999999999, 1);
    EJaar = MakeNumber(this, QStringLiteral("EJaar"), 2000, 2100, 2022);
    // The lower limit of 1 keeps BewaarTermijn from ever passing 0 or a negative number of years.
    EBewaarJaren = MakeNumber(this, QStringLiteral("EBewaarJaren"), 1, 100, 10);
    // Connected after MakeNumber has set the start value, so that first setting does not trigger
    // it.
    connect(EJaar, &QSpinBox::valueChanged, this,
            [this](int jaar) { BNieuweClienten->setText(QStringLiteral("Aantal nieuwe clienten in %1").arg(jaar)); });

    auto* inputs = new QGridLayout;
    int irow = 0;
    // Adds one line of inputs: a label and field in columns 0 and 1, and a second pair in columns
    // 2 and 3 if b is given. Unlike row above, irow really counts grid rows.
    auto input = [&](const QString& label, QWidget* a, const QString& label2 = {}, QWidget* b = nullptr) {
        inputs->addWidget(new QLabel(label, this), irow, 0);
        inputs->addWidget(a, irow, 1);
        if (b) {
            inputs->addWidget(new QLabel(label2, this), irow, 2);
            inputs->addWidget(b, irow, 3);
        }
        ++irow;
    };
    // This period is read by MedwBeschikbaar and AantalWekenDecl; MedwZiektePerc takes only its
    // first date.
    VanDate = MakeDate(this, QStringLiteral("VanDate"), QDate(2022, 2, 1));
    Totdate = MakeDate(this, QStringLiteral("Totdate"), QDate(2023, 9, 1));
    input(QStringLiteral("Van datum:"), eDocDateVan, QStringLiteral("t/m:"), eDocDateTot);
    input(QStringLiteral("Periode:"), VanDate, QStringLiteral("t/m:"), Totdate);
    input(QStringLiteral("Medewerker:"), EMedw, QStringLiteral("Client:"), ECopyClient);
    input(QStringLiteral("Opdrachtgever:"), EOpdrachtgever, QStringLiteral("Einddatum vanaf:"), EHloVanaf);
    input(QStringLiteral("Jaar nieuwe clienten:"), EJaar, QStringLiteral("Uren vanaf:"), ELogVanaf);
    input(QStringLiteral("Bewaartermijn [jaren]:"), EBewaarJaren);

    auto* themes = new QGroupBox(QStringLiteral("Kleur schema"), this);
    RLicht = new QRadioButton(QStringLiteral("Licht"), themes);
    RDonker = new QRadioButton(QStringLiteral("Donker"), themes);
    RLicht->setChecked(true);
    rgThemes = new QButtonGroup(this);
    // The ids are the index that SetTheme and ThemePalette expect: 1 is dark, 0 is light.
    rgThemes->addButton(RLicht, 0);
    rgThemes->addButton(RDonker, 1);
    auto* themeLayout = new QHBoxLayout(themes);
    themeLayout->addWidget(RLicht);
    themeLayout->addWidget(RDonker);

    auto* main = new QVBoxLayout(this);
    main->addLayout(grid);
    main->addLayout(inputs);
    main->addLayout(mailGrid);
    main->addWidget(themes);

    connect(BShowConsole, &QPushButton::clicked, this, [this] { ShowConsole(); });
    connect(BShowForms, &QPushButton::clicked, this, [this] { ShowForms(); });
    connect(BTestMessage, &QPushButton::clicked, this, [this] { TestMessage(); });
    connect(BSendTestEmail, &QPushButton::clicked, this, [this] { SendTestEmail(); });
    connect(BUitFile, &QPushButton::clicked, this, [this] { BUitFileClick(); });
    connect(BWeken, &QPushButton::clicked, this, [this] { AantalWekenDecl(); });
    connect(BKoppelWMO, &QPushButton::clicked, this, [this] { KoppelWMOIndicatie(); });
    // The client number is read at the click, not when the connection is made, so the current
    // input counts.
    connect(BCopyFromLogboek, &QPushButton::clicked, this, [this] { CopyFromLogboek(ECopyClient->value()); });
    connect(BCheckDocs, &QPushButton::clicked, this, [this] { CheckDocs(); });
    connect(BNietGekoppeld, &QPushButton::clicked, this, [this] { NietGekoppeldeUren(); });
    connect(BNieuweClienten, &QPushButton::clicked, this, [this] { NieuweClienten(); });
    // This button and BIndOmdHlo share one method and differ only in the number passed.
    connect(BIndOzlHlo, &QPushButton::clicked, this, [this] { IndicatiesHlo(0); });
    connect(BIndOmdHlo, &QPushButton::clicked, this, [this] { IndicatiesHlo(6); });
    connect(BIndOzlPC, &QPushButton::clicked, this, [this] { IndicatiesMetPC(); });
    connect(BMedwBeschikbaar, &QPushButton::clicked, this, [this] { MedwBeschikbaar(); });
    connect(BMedwZiekte, &QPushButton::clicked, this, [this] { MedwZiektePerc(); });
    connect(BBewaarTermijn, &QPushButton::clicked, this, [this] { BewaarTermijn(); });
    connect(BUwvTaken, &QPushButton::clicked, this, [this] { SetUwvTakenOpIntake(); });
    connect(BActDossier, &QPushButton::clicked, this, [this] { ActDossier(); });
    connect(BClearOudMedw, &QPushButton::clicked, this, [this] { ClearOudMedewerkers(); });
    connect(BMaakDemo, &QPushButton::clicked, this, [this] { MaakDemo(); });
    connect(BOzl2, &QPushButton::clicked, this, [this] { OzlOndersteuning2(); });
    // idClicked fires on a user's click only. The check mark set on RLicht in code therefore
    // leaves the application's style alone until someone chooses a theme.
    connect(rgThemes, &QButtonGroup::idClicked, this, [this](int id) { SetTheme(id); });
}

// Can be called again while the window is open: the connections are set anew and raise() brings
// the window to the front. show() does not block, so the caller continues at once.
void TFOnderhoud::Start() {
    if (FData) {
        Query->SetConnection(&FData->DBConnection);
        for (db::Query* q : {Query1, Query2, Query3, Query4}) q->SetConnection(&FData->DBConnection);
    }
    // Looked at on each Start, so a mail service created or removed since the last opening is
    // taken into account.
    BSendTestEmail->setEnabled(FEmail != nullptr);
    show();
    raise();
}

// Lines is filled first and unconditionally, so the output is kept even when there is no console
// to show it.
void TFOnderhoud::Display(const QString& line) {
    Lines << line;
    if (FConsole) {
        FConsole->Display(line);
        if (FConsole->Memo) FConsole->Memo->appendPlainText(line);
    }
}

void TFOnderhoud::TestMessage() { FMess->Message(QStringLiteral("Dit is een test message."), 3, 0); }

// Returns 0 without a mail service, otherwise whatever SendEmail returns.
quint64 TFOnderhoud::SendTestEmail() {
    if (!FEmail) return 0;
    QStringList files;
    for (const QString& line : Att->toPlainText().split(u'\n')) {
        // Trimming drops stray blanks around a path, and blank lines are skipped: "a.pdf", an
        // empty line and " b.pdf" give two attachments.
        const QString path = line.trimmed();
        if (!path.isEmpty()) files << path;
    }
    // Bare CRs, as the mail has always been written; the e-mail service makes them line breaks.
    const QString body = QStringLiteral("Dit is een test e-mail van orvat.\r\rAfzender: orvat .\r(Deze e-mail is gegenereerd door orvat)");
    return FEmail->SendEmail(body, QStringLiteral("orvat: Test mail."), EeMail->text().trimmed(), QString(), files);
}

void TFOnderhoud::ShowConsole() {
    if (!FConsole) return;
    // Goes to the console directly and not through this class's Display, so no empty entry ends up
    // in Lines.
    FConsole->Display(QString());
    FConsole->show();
    FConsole->raise();
}

void TFOnderhoud::ShowForms() {
    ShowConsole();
    int count = 0;
    // Qt's list of top-level widgets also holds hidden ones, so forms that exist but are not on
    // screen are listed and counted too. The cast skips windows of other kinds, such as menus.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!qobject_cast<ui::Form*>(w)) continue;
        Display(w->windowTitle() + QStringLiteral(" - ") + QString::fromLatin1(w->metaObject()->className()));
        ++count;
    }
    Display(QStringLiteral("=== Totaal: ") + QString::number(count));
}

QPalette TFOnderhoud::ThemePalette(int index) {
    // Fusion's own palettes: the light one as the style gives it, the dark one with Fusion's
    // colours for a dark scheme (this Qt gives that one only under a dark desktop).
    if (index != 1) {
        // The factory passes ownership to the caller, hence the unique_ptr. The palette is
        // returned by value and outlives the style. If Fusion cannot be created, a default palette
        // takes its place.
        std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
        return fusion ? fusion->standardPalette() : QPalette();
    }
    const QColor windowText(240, 240, 240);
    const QColor background(50, 50, 50);
    // The greys are derived from the background of 50, where lighter multiplies the brightness and
    // darker divides it. That gives about 75 for light, 38 for mid, 33 for dark, 36 for base and
    // 25 for shadow. Changing the background shifts them all together.
    const QColor light = background.lighter(150);
    const QColor mid = background.darker(130);
    const QColor dark = background.darker(150);
    const QColor base = background.darker(140);
    const QColor shadow = dark.darker(135);
    const QColor highlight(48, 140, 198);
    const QColor disabledText(130, 130, 130);
    // This constructor fills all three colour groups alike. The calls below without a group do the
    // same for their role, so the Disabled entries must come after them; a later general Shadow,
    // for instance, would overwrite the disabled one.
    QPalette p(windowText, background, light, dark, mid, windowText, base);
    p.setBrush(QPalette::Midlight, mid.lighter(110));
    p.setBrush(QPalette::Button, background);
    p.setBrush(QPalette::Shadow, shadow);
    p.setBrush(QPalette::HighlightedText, windowText);
    p.setBrush(QPalette::Disabled, QPalette::Text, disabledText);
    p.setBrush(QPalette::Disabled, QPalette::WindowText, disabledText);
    p.setBrush(QPalette::Disabled, QPalette::ButtonText, disabledText);
    p.setBrush(QPalette::Disabled, QPalette::Base, background);
    p.setBrush(QPalette::Disabled, QPalette::Dark, QColor(209, 209, 209).darker(110));
    p.setBrush(QPalette::Disabled, QPalette::Shadow, shadow.lighter(150));
    p.setBrush(QPalette::Active, QPalette::Highlight, highlight);
    p.setBrush(QPalette::Inactive, QPalette::Highlight, highlight);
    p.setBrush(QPalette::Disabled, QPalette::Highlight, QColor(145, 145, 145));
    p.setBrush(QPalette::ToolTipBase, background.lighter(120));
    p.setBrush(QPalette::ToolTipText, windowText);
    QColor placeholder = windowText;
    // 128 of 255 makes the placeholder about half transparent, so it looks fainter than typed
    // text.
    placeholder.setAlpha(128);
    p.setBrush(QPalette::PlaceholderText, placeholder);
    p.setBrush(QPalette::Link, highlight.lighter(130));
    return p;
}

// Both choices install Fusion; going back to light does not bring back the style the application
// started with.
void TFOnderhoud::SetTheme(int index) {
    QStyle* style = QStyleFactory::create(QStringLiteral("Fusion"));
    // Leaves before anything has been changed, so a failure keeps the present style and palette.
    if (!style) {
        FMess->Message(QStringLiteral("Kleur schema is niet beschikbaar."), 1);
        return;
    }
    // The application takes ownership of the style, so it must not be deleted here. The palette is
    // set afterwards, on top of the new style.
    QApplication::setStyle(style);
    QApplication::setPalette(ThemePalette(index));
}

void TFOnderhoud::ActDossier() {
    // The list opens dossiers and projects through the main window, as from its menu.
    if (!TFActDossiers::NavToDossier)
        TFActDossiers::NavToDossier = [](int ClientId, int Product) {
            if (FMain) FMain->NavToDossier(ClientId, Product);
        };
    if (!TFActDossiers::NavToProject)
        TFActDossiers::NavToProject = [](int ProjectId) {
            if (FMain) FMain->NavToProject(ProjectId);
        };
    ActDossiers().Start();
}

void TFOnderhoud::MedwBeschikbaar() {
    // The result is in minutes. Dividing by 60.0 rather than 60 keeps the fraction: 90 minutes is
    // shown as one and a half hours.
    const int minuten = TFMedw_Contract::MedwBeschikbaar(EMedw->value(), VanDate->date(), Totdate->date());
    Display(QStringLiteral("Beschikbaar: ") + OnderhoudNum(minuten / 60.0));
}

void TFOnderhoud::MedwZiektePerc() {
    Display(QStringLiteral("Ziekte: ") + OnderhoudNum(TFMedw_Contract::MedwZiektePerc(EMedw->value(), VanDate->date())));
}

void TFOnderhoud::BewaarTermijn() { TFClientBewaarRep().Print(EBewaarJaren->value()); }

// Counts the weeks from V to T in four ways. From Wednesday the 3rd to Wednesday the 17th,
// Weekspan is 2.0, WeeksBetween 2, NrOfWeeks 2 and NrOfZondag 1. With T before V the first two
// still use the absolute distance, while both loops end at once and leave 0.
TFOnderhoud::WeekCounts TFOnderhoud::CountWeeks(const QDate& V, const QDate& T) {
    WeekCounts r;
    const qint64 days = V.daysTo(T);
    r.Weekspan = static_cast<double>(qAbs(days)) / 7.0;
    // Integer division drops a part week: 13 days give 1 here, against about 1.86 in Weekspan.
    r.WeeksBetween = static_cast<int>(qAbs(days) / 7);

    // C: the end of V's week (Sunday, end of day) plus one day.
    const QDate sunday = V.addDays(7 - V.dayOfWeek());
    // For the 3rd, the week ends on Sunday the 7th and c starts late on Monday the 8th. The loop
    // steps from Monday to Monday, so it counts the Mondays after V's week up to and including T.
    // Here those are the 8th and the 15th. A T on Sunday the 7th gives 0, on Monday the 8th 1.
    QDateTime c(sunday.addDays(1), QTime(23, 59, 59, 999));
    const QDateTime tPlusDay(T.addDays(1), QTime(0, 0));
    while (c < tPlusDay) {
        ++r.NrOfWeeks;
        c = c.addDays(7);
    }
    // The first loop has moved c, so it is set back to its start.
    c = QDateTime(sunday.addDays(1), QTime(23, 59, 59, 999));
    // Compares with the start of the Monday of T's week, here the 15th. Only the 8th lies before
    // it, so the result is 1: the number of calendar weeks lying wholly between the week of V and
    // the week of T. Adjacent weeks give 0.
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
