// Small shared steps of the indications pages and their dialogs.
#include "indications/tab/ind_common.h"

#include "clients/dossier_parts/edit_afwijzing.h"
#include "core/procs/bg_procs.h"
#include "core/procs/com_proc.h"
#include "core/ui/edit_hist.h"
#include "core/ui/edit_long_text.h"
#include "core/ui/edit_post.h"
#include "core/data/mess.h"
#include "core/ui/notes.h"
#include "platform/db/field.h"
#include "platform/db/query.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>

namespace indtab {

// Helpers for a page that holds one client's service row open. OpenServiceRow puts the row in edit
// state, the reason dialogs and AfterRequest bring it back there, and StoreStatusRow posts it
// together with the notice kept in PendingStatus. That notice goes through StatusNotice, which
// writes both a notification (Melding) and a history line (Hist). The dialogs and the enum lists
// are global objects made on first use and kept for later calls. The remaining functions build
// named widgets, colours and SQL fragments and keep no state.
QString ZpStr(int ZP) {
    switch (ZP) {
    case 0: return QStringLiteral("OZL");
    case 6: return QStringLiteral("OMD");
    case 1: return QStringLiteral("Contract");
    case 2: return QStringLiteral("Job");
    default: return {};
    }
}

QDateTime Today() { return QDateTime(QDate::currentDate(), QTime(0, 0)); }

void Melding(int Product, int Cat, int ClientId, int Source, const QDateTime& Datum, const QString& Text) {
    if (!FNotes) FNotes = new TFNotes;
    // Its queries need the connection, also when another page made it.
    FNotes->Init();
    FNotes->InsertMelding(TFBGProcs::ProdToNG(Product), 0, Cat, ClientId, Source, Datum, Text);
}

void Hist(int ClientId, const QString& Oms, int Cat, const QString& Opmerking) {
    if (!FEditHist) FEditHist = new TFEditHist;
    FEditHist->InsertItem(ClientId, HisClient, Today(), Oms, Cat, Opmerking);
}

bool HasRows(const db::Query* q) { return q->Active() && !q->IsEmpty(); }

// A client without a service row leaves the query out of edit; StoreStatusRow later treats that as
// nothing to store and reports success.
void OpenServiceRow(db::Query& QProd, int Product, int ClientId) {
    TFCvsComProc::SetClientToProdQ(QProd, Product, ClientId);
    if (HasRows(&QProd)) QProd.Edit();
}

QRadioButton* Radio(QWidget* parent, const char* name, const QString& text) {
    auto* b = new QRadioButton(text, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

QAction* Item(QMenu* menu, const char* name, const QString& text) {
    QAction* a = menu->addAction(text);
    a->setObjectName(QLatin1String(name));
    return a;
}

QPushButton* HelpButton(QWidget* parent) {
    auto* b = new QPushButton(parent);
    b->setObjectName(QStringLiteral("BHelp"));
    b->setIcon(parent->style()->standardIcon(QStyle::SP_DialogHelpButton));
    b->setToolTip(QStringLiteral("Help informatie"));
    return b;
}

InactiefRow MakeInactiefRow(QWidget* parent, const QString& text, QObject* filter) {
    InactiefRow r;
    r.row = new QWidget(parent);
    auto* rl = new QHBoxLayout(r.row);
    rl->setContentsMargins(0, 0, 0, 0);
    r.panel = new QWidget(r.row);
    r.panel->setObjectName(QStringLiteral("PInactief"));
    auto* pl = new QHBoxLayout(r.panel);
    pl->setContentsMargins(0, 0, 0, 0);
    r.button = Radio(r.panel, "cbInactief", QString());
    // Without auto-exclusivity the button can be checked and unchecked from code at will.
    r.button->setAutoExclusive(false);
    pl->addWidget(r.button);
    // Disabling the panel disables the button in it; the label hangs under the row instead, so it
    // still receives the mouse.
    r.panel->setEnabled(false);
    r.label = new QLabel(text, r.row);
    r.label->setObjectName(QStringLiteral("LInactief"));
    r.label->setCursor(Qt::PointingHandCursor);
    r.label->installEventFilter(filter);
    rl->addWidget(r.panel);
    rl->addWidget(r.label, 1);
    return r;
}

// Qt refuses to uncheck the checked button of an exclusive group, so exclusivity is lifted for the
// change and then restored to what it was. A button that was checked still emits toggled.
void UncheckSilently(QRadioButton* b) {
    const bool exclusive = b->autoExclusive();
    b->setAutoExclusive(false);
    b->setChecked(false);
    b->setAutoExclusive(exclusive);
}

QColor PeriodColour(const QDate& Begin, const QDate& End) {
    switch (TFCvsComProc::IsActual(Begin, End)) {
    case 1: return QColor(0, 128, 0);
    case 2: return QColor(13, 83, 134);
    default: return QColor(255, 81, 81);
    }
}

// MariaDB's elt counts from 1 while the enum values start at 0, hence the + 1: value 0 picks the
// first name. A value beyond the list gives NULL.
QString EltSql(const QString& column, EnumTable table) {
    if (!FEnum) FEnum = new TFEnum;
    const QString list = FEnum->GetEltStr(table);
    return list.isEmpty() ? QStringLiteral("''") : QStringLiteral("elt(%1 + 1, %2)").arg(column, list);
}

void SetDisplayFormat(db::Query& q, std::initializer_list<const char*> fields, const QString& format) {
    for (const char* f : fields)
        if (db::Field* field = q.FindField(QLatin1String(f))) field->SetDisplayFormat(format);
}

void StatusNotice(int Product, int Cat, db::Query& QProd, const QString& Text, const QString& HistText) {
    const int client = QProd.FieldByName(QStringLiteral("Client_Id")).AsInteger();
    Melding(Product, Cat, client, 0, Today(), Text);
    Hist(client, HistText.isEmpty() ? Text : HistText, 100, QString());
}

bool StoreStatusRow(db::Query& QProd, PendingStatus& pending, const char* where) {
    if (!HasRows(&QProd)) return true;
    const int status = QProd.FieldByName(QStringLiteral("Status")).AsInteger();
    // All three tests must hold. With stored 0, choosing 3 gives a notice; choosing 3 and then 0
    // again gives none, because the row ends where it began.
    const bool tell = pending.status >= 0 && pending.status == status && status != pending.stored;
    QString refusal;
    // The notice is written from the callback, so it belongs to the same post as the row and a
    // refused status leaves no notification behind.
    if (!editdlg::PostWithRecords(QProd, where, [&] {
            if (tell) StatusNotice(pending.product, pending.cat, QProd, pending.text, pending.hist);
        }, &refusal)) {
        FMess->Message(QStringLiteral("De client status is niet opgeslagen.") + u' ' + refusal, 1);
        return false;
    }
    // Updated only after success: a second store does not repeat the notice, while after a refusal
    // the pending one is still there for the next attempt.
    pending.stored = status;
    pending.status = -1;
    return true;
}

// The service row stays in edit state while the page is open.
void EditAfwijzing(db::Query& QProd) {
    if (!FEditAfwijzing) FEditAfwijzing = new TFEditAfwijzing;
    if (!QProd.InEditMode()) QProd.Edit();
    FEditAfwijzing->Edit(QProd);
    // The dialog may have ended the edit state, and the page counts on it until it closes.
    if (!QProd.InEditMode()) QProd.Edit();
}

void EditInactiefReden(db::Query& QProd) {
    FMess->Message(QStringLiteral("De Client status kan niet handmatig naar inactief gezet worden."), 2);
    if (!HasRows(&QProd)) return;
    if (!FEditLongText) FEditLongText = new TFEditLongText;
    if (!QProd.InEditMode()) QProd.Edit();
    FEditLongText->Edit(QProd, QStringLiteral("SuccesReden"), QStringLiteral("Reden van status Inactief"));
    if (!QProd.InEditMode()) QProd.Edit();
}

// Reads the first row, so the list must be sorted with the latest end date on top. An empty or
// closed list gives NoDate.
QDate LatestEndDate(db::Query& QInd) {
    if (!HasRows(&QInd)) return db::NoDate();
    const db::Bookmark here = QInd.GetBookmark();
    QInd.First();
    const QDate end = QInd.FieldByName(QStringLiteral("EndDate")).AsDate();
    if (QInd.BookmarkValid(here)) QInd.GotoBookmark(here);
    return end;
}

void AfterRequest(db::Query& QProd, QRadioButton* cbInAanvraag, QRadioButton* cbInactief) {
    if (!QProd.InEditMode()) QProd.Edit();
    if (QProd.FieldByName(QStringLiteral("Status")).AsInteger() == 1) {
        cbInAanvraag->setChecked(true);
        // "Inactief" stands outside the group of the other buttons, so checking "In aanvraag" does
        // not clear it.
        UncheckSilently(cbInactief);
    } else {
        UncheckSilently(cbInAanvraag);
    }
    // These zeros go into the row being edited and reach the database when the row is next posted.
    if (QProd.FieldByName(QStringLiteral("Herindicatie")).AsInteger() != 0) {
        QProd.FieldByName(QStringLiteral("Uitzorg")).SetAsInteger(0);
        QProd.FieldByName(QStringLiteral("UitzorgGereed")).SetAsInteger(0);
    }
}

}  // namespace indtab
