// TFEditWMO and TFEditDeclReg: the header viewer and the line editor of the declarations tab.
#include "declarations/frame/edit_wmo.h"

#include "declarations/frame/decl_ops.h"

#include "core/procs/com_proc.h"
#include "core/data/data_module.h"
#include "core/ui/edit_common.h"
#include "core/ui/edit_memo.h"
#include "core/data/mess.h"
#include "messaging/obj_wmo.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/ui/db_date_edit.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_memo.h"

#include <QCheckBox>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

// Shows the header of a declaration in a read-only window and lets the user edit or delete a
// single declaration line. The header viewer copies texts out of the dataset row and returns at
// once, so its buttons work on those copies. The line editor works on the dataset itself: its
// bound controls reach the row through DS, while the allotment number and the checkbox are copied
// in and out by hand. After the modal dialog it recomputes the amount if needed and stores the row
// directly or through TFWMODeclOps, which also carries out deletions. Both forms share one memo
// window for long texts.
TFEditWMO* FEditWMO = nullptr;
TFEditDeclReg* FEditDeclReg = nullptr;

namespace {

db::Field& EditWmoF(db::Dataset& Q, const char* name) { return Q.FieldByName(QLatin1String(name)); }

// The system's empty date counts as no date.
QString Stamp(const QDateTime& t, const QString& empty) {
    // The limit includes the whole first day: 01-01-2000 23:00 gives the empty text, 02-01-2000
    // 00:00 is shown as a real date.
    if (!t.isValid() || t.date() <= QDate(2000, 1, 1)) return empty;
    return t.toString(QStringLiteral("dd-MM-yyyy hh:mm:ss"));
}

// Creates the memo window on first use and keeps it in the global FEditMemo, so a window that
// already exists there is reused.
TFEditMemo& EditWmoMemo() {
    if (!FEditMemo) FEditMemo = new TFEditMemo;
    return *FEditMemo;
}

// A field's decimal as money, as stored ("1.0800") or as typed ("0,8333").
db::Currency EditWmoMoney(const db::Field& f) {
    // Null gives a default Currency instead of an error, so a line without tariff or quantity can
    // still be opened and compared.
    if (f.IsNull()) return {};
    const QString text = f.AsString();
    // The stored notation is tried first, so a text that both readings accept gets its stored
    // meaning. A text that neither accepts throws instead of passing for an amount.
    if (const auto v = db::Currency::TryFromString(text)) return *v;
    if (const auto v = db::Currency::FromTyped(text)) return *v;
    throw db::CurrencyError(QStringLiteral("Not an amount: \"%1\"").arg(text));
}

// The sign of a typed amount ("-0,8333"); an unread text counts as not negative.
bool TypedNegative(const QString& text) { return db::Currency::FromTyped(text).value_or(db::Currency()).Sign() < 0; }

}  // namespace

// --- TFEditWMO -----------------------------------------------------------------------------------

TFEditWMO::TFEditWMO(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFEditWMO"));
    setWindowTitle(QStringLiteral("WMO/JW declaratie gegevens"));
    auto value = [this](const char* name) {
        auto* l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        return l;
    };
    LIdent = value("LIdent");
    LConvId = value("LConvId");
    LDeclDatum = value("LDeclDatum");
    LRetourDatum = value("LRetourDatum");
    MLog = new QPlainTextEdit(this);
    MLog->setObjectName(QStringLiteral("MLog"));
    MLog->setReadOnly(true);
    BBericht = new QPushButton(QStringLiteral("Vertoon WMO/JW bericht"), this);
    BBericht->setObjectName(QStringLiteral("BBericht"));
    BRetour = new QPushButton(QStringLiteral("Vertoon WMO/JW retourbericht"), this);
    BRetour->setObjectName(QStringLiteral("BRetour"));
    BSluiten = new QPushButton(QStringLiteral("Sluiten"), this);
    BSluiten->setObjectName(QStringLiteral("BSluiten"));

    auto* grid = new QGridLayout;
    int row = 0;
    for (auto [label, field] : {std::pair{"Ref.Nr.:", LIdent}, std::pair{"ConverzatieId:", LConvId},
                                std::pair{"Declaratie datum:", LDeclDatum}, std::pair{"Retour datum:", LRetourDatum}}) {
        // Label and field share a row because the counter only moves on with the second call.
        grid->addWidget(new QLabel(QString::fromUtf8(label), this), row, 0);
        grid->addWidget(field, row++, 1);
    }
    grid->addWidget(new QLabel(QStringLiteral("Statusrapport:"), this), row++, 0);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BBericht);
    buttons->addWidget(BRetour);
    buttons->addStretch();
    buttons->addWidget(BSluiten);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(MLog, 1);
    layout->addLayout(buttons);
    resize(560, 420);

    connect(BSluiten, &QPushButton::clicked, this, &QWidget::close);
    // The members are read at the click, not at connect time, so the memo shows the row that Edit
    // loaded last, even if the dataset has moved on since.
    connect(BBericht, &QPushButton::clicked, this, [this] { EditWmoMemo().ShowField(payload_, naam_); });
    connect(BRetour, &QPushButton::clicked, this,
            [this] { EditWmoMemo().ShowField(retour_, QStringLiteral("Retour_") + naam_); });
}

// Fills the window from the current row and shows it without waiting. The result is false on every
// path, as nothing in the dataset is changed here.
bool TFEditWMO::Edit(db::Dataset& Q) {
    if (!Q.Active() || Q.IsEmpty()) return false;
    // Naam is looked up with FindField because a dataset may lack it; the name used for the memo
    // is then empty.
    const db::Field* naam = Q.FindField(QStringLiteral("Naam"));
    naam_ = naam ? naam->AsString() : QString();
    payload_ = EditWmoF(Q, "Payload").AsString();
    retour_ = EditWmoF(Q, "RetourBericht").AsString();
    LIdent->setText(EditWmoF(Q, "Ident").AsString());
    LConvId->setText(EditWmoF(Q, "Conv_Id").AsString());
    LDeclDatum->setText(Stamp(EditWmoF(Q, "DeclDatum").AsDateTime(), QString()));
    const QString retour = Stamp(EditWmoF(Q, "RetourDatum").AsDateTime(), QString());
    // The dashes go to the label only; retour itself stays empty, because the visibility of the
    // return message button is decided on it below.
    LRetourDatum->setText(retour.isEmpty() ? QStringLiteral("---") : retour);
    MLog->setPlainText(EditWmoF(Q, "Log").AsString());
    // Status 0 is the state from which a declaration can still be submitted, so only another
    // status offers the message.
    BBericht->setVisible(EditWmoF(Q, "Status").AsInteger() != 0);
    BRetour->setVisible(!retour.isEmpty());
    show();
    raise();
    return false;
}

void TFEditWMO::Stop() { close(); }

// --- TFEditDeclReg -------------------------------------------------------------------------------

TFEditDeclReg::TFEditDeclReg(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFEditDeclReg"));
    setWindowTitle(QStringLiteral("Declaratie"));
    PFields = new QWidget(this);
    PFields->setObjectName(QStringLiteral("PFields"));
    // Makes a date editor bound to a field through DS. The binding is by field name, so the
    // controls can be built before Edit attaches a dataset.
    auto date = [this](const char* name, const char* field) {
        auto* e = new ui::DBDateEdit(PFields);
        e->setObjectName(QLatin1String(name));
        e->SetDataSource(&DS);
        e->SetDataField(QLatin1String(field));
        return e;
    };
    auto edit = [this](const char* name, const char* field) {
        auto* e = new ui::DBEdit(PFields);
        e->setObjectName(QLatin1String(name));
        e->SetDataSource(&DS);
        e->SetDataField(QLatin1String(field));
        return e;
    };
    EBeginDate = date("EBeginDate", "BeginDate");
    EEndDate = date("EEndDate", "EndDate");
    ETarief = edit("ETarief", "Tarief");
    ETarief->installEventFilter(this);
    // A plain line edit without a data source: Edit loads its text before the dialog and writes it
    // back afterwards. The same goes for cbUitzorg.
    EToewijzing = new QLineEdit(PFields);
    EToewijzing->setObjectName(QStringLiteral("EToewijzing"));
    // Accepts digits only; an empty text also matches, so the number may be left blank.
    EToewijzing->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), EToewijzing));
    LRefNrCredit = new QLabel(QStringLiteral("Credit Referentienr.:"), PFields);
    ERefNrCredit = edit("ERefNrCredit", "RefNrCredit");
    EProdAantal = edit("EProdAantal", "ProdAantal");
    EProdCode = edit("EProdCode", "ProdCode");
    EProdCat = edit("EProdCat", "ProdCat");
    cbUitzorg = new QCheckBox(PFields);
    cbUitzorg->setObjectName(QStringLiteral("cbUitzorg"));
    LUitzorgDate = new QLabel(QStringLiteral("Uitzorgdatum:"), PFields);
    EUitzorgDate = date("EUitzorgDate", "UitzorgDate");
    MErrorMsg = new ui::DBMemo(PFields);
    MErrorMsg->setObjectName(QStringLiteral("MErrorMsg"));
    MErrorMsg->SetDataSource(&DS);
    MErrorMsg->SetDataField(QStringLiteral("ErrorMsg"));
    MErrorMsg->setMaximumHeight(80);
    // The filter sits on the viewport because a scrolling text widget receives its mouse events
    // there, not on the widget itself.
    MErrorMsg->viewport()->installEventFilter(this);
    EClient = new QLineEdit(PFields);
    EClient->setObjectName(QStringLiteral("EClient"));
    EClient->setReadOnly(true);
    EClient->setFocusPolicy(Qt::NoFocus);

    auto* grid = new QGridLayout(PFields);
    int row = 0;
    auto add = [&](QWidget* label, QWidget* field) {
        grid->addWidget(label, row, 0);
        grid->addWidget(field, row++, 1);
    };
    auto label = [this](const char* text) { return new QLabel(QString::fromUtf8(text), PFields); };
    add(label("Begindatum:"), EBeginDate);
    add(label("Einddatum:"), EEndDate);
    add(label("Tarief:"), ETarief);
    add(label("Toewijzingnummer:"), EToewijzing);
    add(LRefNrCredit, ERefNrCredit);
    add(label("Aantal producten:"), EProdAantal);
    add(label("Product-code:"), EProdCode);
    add(label("Product-categorie:"), EProdCat);
    add(label("Uitzorg melding:"), cbUitzorg);
    add(LUitzorgDate, EUitzorgDate);
    add(label("Melding:"), MErrorMsg);
    add(label("Cliënt:"), EClient);
    auto* layout = new QVBoxLayout(this);
    // The buttons are laid out beside PFields, not in it, so they stay usable when Edit disables
    // the panel for a history line.
    layout->addWidget(PFields);
    layout->addLayout(editdlg::ButtonRow(this, &BOK, &BNOK));
    SetAcceptButton(BOK);
    SetCancelButton(BNOK);
    SetFirstControl(ETarief);
    // Enter on the quantity accepts; elsewhere it moves on.
    SetLastControl(EProdAantal);
    setTabOrder(EBeginDate, EEndDate);
    setTabOrder(EEndDate, ETarief);
    setTabOrder(ETarief, EToewijzing);
    setTabOrder(EToewijzing, ERefNrCredit);
    setTabOrder(ERefNrCredit, EProdAantal);
    setTabOrder(EProdAantal, EProdCode);
    setTabOrder(EProdCode, EProdCat);
    setTabOrder(EProdCat, cbUitzorg);
    setTabOrder(cbUitzorg, EUitzorgDate);
    setTabOrder(EUitzorgDate, MErrorMsg);

    connect(cbUitzorg, &QCheckBox::toggled, this, &TFEditDeclReg::ShowUitzorg);
}

QString TFEditDeclReg::DeleteQuestion(const QString& ClientName) {
    return QStringLiteral("Declaratie van cliënt \"") + ClientName + QStringLiteral("\" verwijderen?");
}

// Decides on the text in the control, so a tariff just typed counts: "-0,8333" shows the credit
// reference, while "0,8333" or an unreadable text hides it.
void TFEditDeclReg::ShowCredit() {
    const bool negative = TypedNegative(ETarief->text());
    LRefNrCredit->setVisible(negative);
    ERefNrCredit->setVisible(negative);
}

void TFEditDeclReg::ShowUitzorg() {
    LUitzorgDate->setVisible(cbUitzorg->isChecked());
    EUitzorgDate->setVisible(cbUitzorg->isChecked());
}

bool TFEditDeclReg::eventFilter(QObject* watched, QEvent* event) {
    // Runs when the tariff loses focus and does not swallow the event, so the editor's own focus
    // handling still follows.
    if (watched == ETarief && event->type() == QEvent::FocusOut) ShowCredit();
    // A double click opens the message text in the memo window, unless the panel is disabled for
    // history. Returning true keeps the click from the memo control.
    if (watched == MErrorMsg->viewport() && event->type() == QEvent::MouseButtonDblClick && PFields->isEnabled()) {
        EditWmoMemo().EditDSField(&DS, QStringLiteral("ErrorMsg"), QStringLiteral("Melding"));
        return true;
    }
    return ui::Form::eventFilter(watched, event);
}

// Runs the modal dialog on the current row. With History nothing is written and the result only
// tells whether the user accepted; otherwise true means that the changes went through.
bool TFEditDeclReg::Edit(db::Dataset& Q, bool History) {
    Accept = false;
    PFields->setEnabled(!History);
    if (!Q.Active() || Q.IsEmpty()) return false;
    // Kept because the refresh after saving reloads the rows; the cursor is put back on this line
    // by its Ident.
    const int ident = EditWmoF(Q, "Ident").AsInteger();
    editdlg::Attach attach(DS, Q);
    if (!History) Q.Edit();
    const db::Field* name = Q.FindField(QStringLiteral("clName"));
    EClient->setText(name ? name->AsString() : QString());
    EToewijzing->setText(EditWmoF(Q, "ToewijzingNummer").AsString());
    cbUitzorg->setChecked(EditWmoF(Q, "Uitzorg").AsInteger() != 0);
    // On opening, the sign of the line's amount decides whether the credit reference shows;
    // afterwards ShowCredit goes by the typed tariff.
    const bool credit = EditWmoF(Q, "FactuurBedrag").AsFloat() < 0;
    LRefNrCredit->setVisible(credit);
    ERefNrCredit->setVisible(credit);
    // Called explicitly because toggled fires only on a change: a checkbox that already had the
    // right state would leave the date's visibility as it was.
    ShowUitzorg();
    if (!History) SetFirstControl(ETarief);
    // The old values must be taken before the dialog runs, since the bound controls change these
    // same fields.
    const db::Currency oldTarief = EditWmoMoney(EditWmoF(Q, "Tarief"));
    const db::Currency oldAantal = EditWmoMoney(EditWmoF(Q, "ProdAantal"));
    const QDate oldBegin = EditWmoF(Q, "BeginDate").AsDate();
    const QDate oldEnd = EditWmoF(Q, "EndDate").AsDate();
    ShowModal();
    // Cancelling drops the pending edit. An accepted history line also ends here, with true,
    // before any field is written.
    if (!Accept || History) {
        if (Q.InEditMode()) Q.Cancel();
        return Accept && History;
    }
    // These two controls are not bound, so their values have to reach the row before it is saved.
    EditWmoF(Q, "ToewijzingNummer").SetAsString(EToewijzing->text());
    EditWmoF(Q, "Uitzorg").SetAsInteger(cbUitzorg->isChecked() ? 1 : 0);
    // The amount follows only a changed tariff or quantity: accepted unchanged, the line keeps
    // the amount it was generated with.
    const db::Currency tarief = EditWmoMoney(EditWmoF(Q, "Tarief"));
    // Amounts are compared as Currency, not as text, so another notation of the same value is no
    // change. A changed date alone does not recompute the amount either.
    const db::Currency aantal = EditWmoMoney(EditWmoF(Q, "ProdAantal"));
    const int eenheid = EditWmoF(Q, "Eenheid").AsInteger();
    if (tarief != oldTarief || aantal != oldAantal)
        EditWmoF(Q, "FactuurBedrag").SetAsString(
            TFWMODeclOps::LineAmount(EditWmoF(Q, "O_Ident").AsInteger(), EditWmoF(Q, "BeginDate").AsDate(), eenheid, tarief, aantal,
                                     tarief != oldTarief)
                .ToString());
    // Holds only for units that IsTijdInd accepts, and only if quantity or period changed. Raising
    // the quantity from 2 to 3 goes through SaveLine; changing just the tariff takes the plain
    // save.
    const bool matchHours = TFObj_WMO::IsTijdInd(eenheid) &&
                            (aantal != oldAantal || EditWmoF(Q, "BeginDate").AsDate() != oldBegin || EditWmoF(Q, "EndDate").AsDate() != oldEnd);
    if (Q.InEditMode()) {
        if (!matchHours && !editdlg::Save(Q)) return false;
        if (matchHours && !TFWMODeclOps::SaveLine(Q, ident, true)) {
            // The pending edit is dropped before the refresh, so the list shows the stored line
            // again, with the cursor on it, by the time the user reads the message.
            if (Q.InEditMode()) Q.Cancel();
            TFData::ReFresh(Q);
            Q.Locate(QStringLiteral("Ident"), ident);
            FMess->Message(editdlg::kNotSaved, 1);
            return false;
        }
    }
    TFData::ReFresh(Q);
    Q.Locate(QStringLiteral("Ident"), ident);
    return true;
}

// Asks first, then leaves the decision to DeleteLine. If that refuses, its own reason is shown, or
// the general text when it gives none, and the list is not reloaded.
bool TFEditDeclReg::Delete(db::Dataset& Q) {
    if (!Q.Active() || Q.IsEmpty()) return false;
    const db::Field* name = Q.FindField(QStringLiteral("clName"));
    if (!editdlg::AskDelete(DeleteQuestion(name ? name->AsString() : QString()))) return false;
    QString refusal;
    if (!TFWMODeclOps::DeleteLine(EditWmoF(Q, "Ident").AsInteger(), &refusal)) {
        FMess->Message(refusal.isEmpty() ? kNotDeleted : refusal, 1);
        return false;
    }
    TFData::ReFresh(Q);
    return true;
}
