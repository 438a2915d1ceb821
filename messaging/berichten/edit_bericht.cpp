// TFEditBericht: the details of one outbox or inbox row.
#include "messaging/berichten/edit_bericht.h"

#include "core/ui/edit_memo.h"

#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/db_memo.h"

#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// Shows one message row in a modeless window. The labels are filled once, when Edit is called,
// while the log memo is bound through DS and the two XML buttons read the row that is current at
// the moment of the click. Edit binds DS to the caller's query; hiding the window or calling Stop
// unbinds it, so the query is only borrowed while the window is up. The XML texts go to the shared
// FEditMemo window, made on first use.
TFEditBericht* FEditBericht = nullptr;

namespace {

// An invalid date and exactly 2000-01-01 00:00:00 both count as "not filled in" and give "---";
// one second later is shown as a real moment, "01-01-2000 00:00:01".
QString EditBerichtDateText(const QDateTime& d) {
    if (!d.isValid() || (d.date() == QDate(2000, 1, 1) && d.time() == QTime(0, 0))) return QStringLiteral("---");
    return d.toString(QStringLiteral("dd-MM-yyyy hh:mm:ss"));
}

// Compares the shown text, so a date counts as empty exactly when its label reads "---".
bool EditBerichtIsEmptyDate(const QDateTime& d) { return EditBerichtDateText(d) == QStringLiteral("---"); }

}  // namespace

TFEditBericht::TFEditBericht(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFEditBericht"));
    setWindowTitle(QStringLiteral("WMO/JW berichtgegevens"));
    resize(865, 486);
    SetEnterNavigation(false);
    SetEnterAccepts(false);

    auto label = [this](const char* name) {
        auto* l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(name));
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        return l;
    };
    LIdent = label("LIdent");
    LConvId = label("LConvId");
    LDatum = label("LDatum");
    LRetourDatum = label("LRetourDatum");
    MLog = new ui::DBMemo(this);
    MLog->setObjectName(QStringLiteral("MLog"));
    MLog->SetDataSource(&DS);
    MLog->SetDataField(QStringLiteral("Log"));
    // Always read-only here, whatever the bound query would allow.
    MLog->Link().onReadOnly = [this](bool) { MLog->setReadOnly(true); };
    // Log lines end in a bare carriage return; shown one per line.
    MLog->Link().onRead = [this](db::Field* f) {
        QString text = f ? f->AsString() : QString();
        // The pairs must go first: replacing the single returns first would turn each "\r\n" into
        // two line breaks. "a\r\nb\rc" becomes three lines.
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
        MLog->setPlainText(text);
    };
    MLog->setReadOnly(true);
    MLog->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MLog->setToolTip(QStringLiteral("Dubbel-klik voor grote teksten om de texteditor te openen."));
    // Mouse events of a scroll area arrive at its viewport, so the filter sits there and
    // eventFilter compares with the viewport, not with MLog.
    MLog->viewport()->installEventFilter(this);

    auto button = [this](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    BShowBericht = button("BShowBericht", QStringLiteral("Vertoon WMO/JW bericht"));
    BShowRetourbericht = button("BShowRetourbericht", QStringLiteral("Vertoon WMO/JW retourbericht"));
    BNOK = button("BNOK", QStringLiteral("Sluiten"));
    connect(BShowBericht, &QPushButton::clicked, this, &TFEditBericht::BShowBerichtClick);
    connect(BShowRetourbericht, &QPushButton::clicked, this, &TFEditBericht::BShowRetourberichtClick);
    connect(BNOK, &QPushButton::clicked, this, [this] { close(); });

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Ref.Nr.:"), LIdent);
    form->addRow(QStringLiteral("ConverzatieId:"), LConvId);
    form->addRow(QStringLiteral("Verzenddatum:"), LDatum);
    form->addRow(QStringLiteral("Retourdatum:"), LRetourDatum);
    form->addRow(QStringLiteral("Statusrapport:"), MLog);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BShowBericht);
    buttons->addWidget(BShowRetourbericht);
    buttons->addStretch();
    buttons->addWidget(BNOK);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form, 1);
    layout->addLayout(buttons);
}

// Gives an empty string when no query is bound, when it is closed or empty, or when it lacks the
// field, so the click handlers need no checks of their own.
QString TFEditBericht::Text(const QString& field) const {
    db::Dataset* q = DS.DataSet();
    if (!q || !q->Active() || q->IsEmpty()) return {};
    const db::Field* f = q->FindField(field);
    return f ? f->AsString() : QString();
}

// A closed or empty Q leaves the window untouched. show() returns at once, so the result says
// nothing about how the user leaves the window.
bool TFEditBericht::Edit(db::Query& Q) {
    Accept = false;
    if (!Q.Active() || Q.IsEmpty()) return Accept;
    // Bound again on each call, because hideEvent clears it. Q has to stay alive until then.
    DS.SetDataSet(&Q);
    LIdent->setText(Q.FieldByName(QStringLiteral("Ident")).AsString());
    LConvId->setText(Q.FieldByName(QStringLiteral("Conv_Id")).AsString());
    LDatum->setText(EditBerichtDateText(Q.FieldByName(QStringLiteral("Datum")).AsDateTime()));
    const QDateTime retour = Q.FieldByName(QStringLiteral("RetourDatum")).AsDateTime();
    LRetourDatum->setText(EditBerichtDateText(retour));
    // The return date decides whether there is an answer to show: a row whose date reads "---"
    // gets no button for it.
    BShowRetourbericht->setVisible(!EditBerichtIsEmptyDate(retour));
    show();
    raise();
    activateWindow();
    return Accept;
}

// Closing a visible window already unbinds DS through hideEvent; the second line covers a call
// while the window is not visible.
void TFEditBericht::Stop() {
    if (isVisible()) close();
    DS.SetDataSet(nullptr);
}

void TFEditBericht::BShowBerichtClick() {
    if (!FEditMemo) FEditMemo = new TFEditMemo;
    FEditMemo->ShowField(Text(QStringLiteral("PayLoad")), Text(QStringLiteral("Naam")));
}

void TFEditBericht::BShowRetourberichtClick() {
    if (!FEditMemo) FEditMemo = new TFEditMemo;
    FEditMemo->ShowField(Text(QStringLiteral("RetourBericht")), QStringLiteral("Retour_") + Text(QStringLiteral("Naam")));
}

// Closing the window ends up here too, so a hidden window no longer follows the list query.
void TFEditBericht::hideEvent(QHideEvent* event) {
    DS.SetDataSet(nullptr);
    ui::Form::hideEvent(event);
}

bool TFEditBericht::eventFilter(QObject* watched, QEvent* event) {
    // The log is read-only here, so its double click opens no editor.
    if (watched == MLog->viewport() && event->type() == QEvent::MouseButtonDblClick && !MLog->isReadOnly()) {
        if (!FEditMemo) FEditMemo = new TFEditMemo;
        FEditMemo->EditDSField(&DS, QStringLiteral("Log"), QString());
        return true;
    }
    return ui::Form::eventFilter(watched, event);
}
