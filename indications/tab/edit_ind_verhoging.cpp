// TFEditIndVerhoging and TFEditIndVerlaging: a requested raise or lower of a client's indication.
#include "indications/tab/edit_ind_verhoging.h"

#include "core/ui/edit_common.h"
#include "core/ui/edit_memo.h"
#include "core/data/mess.h"
#include "indications/tab/ind_common.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/ui/db_date_edit.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_memo.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

// Runs one dialog form in two variants, for requesting a raise or a lower of an indication, on a
// row the caller supplies. lower_ picks the texts, and Value() is the number that marks the
// variant's own request in Herindicatie. Edit binds the row and shows the dialog; ShowAanvraag
// sets the check box beforehand and SaveAanvraag handles it after acceptance, before the row is
// posted. SaveAanvraag uses the ZP, zpStr and clName that Edit stored, so Edit has to fill them
// first.
TFEditIndVerhoging* FEditIndVerhoging = nullptr;
TFEditIndVerlaging* FEditIndVerlaging = nullptr;

namespace {

// Binds a date field to the form's data source, so what the user enters goes into the row without
// a separate store step.
ui::DBDateEdit* DateEdit(QWidget* parent, db::DataSource* ds, const char* name, const char* field) {
    auto* e = new ui::DBDateEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->SetDataSource(ds);
    e->SetDataField(QLatin1String(field));
    e->setMaximumWidth(130);
    return e;
}

// QDate gives an empty text for an invalid date, so a message built with it then has no date in
// that place.
QString EditIndVerhogingDmy(const QDate& d) { return d.toString(QStringLiteral("dd-MM-yyyy")); }

}  // namespace

TFEditIndVerhoging::TFEditIndVerhoging(bool lower, QWidget* parent) : ui::Form(parent), lower_(lower) {
    // The two variants get their own object names, so they can be told apart although they share
    // one class and the same child names.
    setObjectName(lower ? QStringLiteral("TFEditIndVerlaging") : QStringLiteral("TFEditIndVerhoging"));
    setWindowTitle(lower ? QStringLiteral("Indicatie verlaging aanvraag") : QStringLiteral("Indicatie verhoging aanvraag"));
    cbAangevraagd = new QCheckBox(lower ? QStringLiteral("Ind. verlaging aangevraagd:") : QStringLiteral("Ind. verhoging aangevraagd:"), this);
    cbAangevraagd->setObjectName(QStringLiteral("cbAangevraagd"));
    cbAangevraagd->setLayoutDirection(Qt::RightToLeft);
    EDateAanvraag = DateEdit(this, &DS, "EDateAanvraag", "DateAanvraag");
    EDateHerInd = DateEdit(this, &DS, "EDateHerInd", "DateHerInd");
    EConsulent = new ui::DBEdit(this);
    EConsulent->setObjectName(QStringLiteral("EConsulent"));
    EConsulent->SetDataSource(&DS);
    EConsulent->SetDataField(QStringLiteral("HerIndConsulent"));
    EDateGesprek = DateEdit(this, &DS, "EDateGesprek", "DateHerIndGesprek");
    MOnderbouwing = new ui::DBMemo(this);
    MOnderbouwing->setObjectName(QStringLiteral("MOnderbouwing"));
    MOnderbouwing->SetDataSource(&DS);
    MOnderbouwing->SetDataField(QStringLiteral("HerIndToezegging"));
    MOnderbouwing->setToolTip(QStringLiteral("Dubbel-klik voor grote teksten om de texteditor te openen."));
    // The filter sits on the viewport because that is the widget that receives the memo's mouse
    // events.
    MOnderbouwing->viewport()->installEventFilter(this);

    auto* grid = new QGridLayout;
    grid->addWidget(cbAangevraagd, 0, 0);
    grid->addWidget(EDateAanvraag, 0, 1);
    grid->addWidget(new QLabel(lower ? QStringLiteral("Datum dat de verlaging in gaat:")
                                     : QStringLiteral("Datum dat de verhoging in gaat:"),
                               this),
                    1, 0);
    grid->addWidget(EDateHerInd, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Einddatum van de beschikking wordt hier op aangepast."), this), 2, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Aanvraag is aangenomen door:"), this), 3, 0);
    grid->addWidget(EConsulent, 3, 1);
    grid->addWidget(new QLabel(QStringLiteral("Datum indicatiegesprek:"), this), 4, 0);
    grid->addWidget(EDateGesprek, 4, 1);
    grid->addWidget(new QLabel(QStringLiteral("Onderbouwing:"), this), 5, 0, 1, 2);
    grid->addWidget(MOnderbouwing, 6, 0, 1, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(editdlg::ButtonRow(this, &BOK, &BNOK));
    SetAcceptButton(BOK);
    SetCancelButton(BNOK);
    SetFirstControl(EConsulent);
    // Only the lower dialog moves on with Enter.
    SetEnterNavigation(lower);
    resize(480, 400);
}

// Releases the caller's dataset while DS and the bound controls still exist; DS is destroyed
// before the base class deletes the controls.
TFEditIndVerhoging::~TFEditIndVerhoging() { DS.SetDataSet(nullptr); }

// A ticked box is accepted at once. Without it the user has to confirm with answer 6, since
// SaveAanvraag may then withdraw a standing request and clear its data.
bool TFEditIndVerhoging::CanAccept() {
    if (cbAangevraagd->isChecked()) return true;
    return FMess->Message(lower_ ? QStringLiteral("Herindicatie verlaging aangevraagd is niet geselecteerd. Wil je toch doorgaan?")
                                 : QStringLiteral("Herindicatie verhoging aangevraagd is niet geselecteerd. Wil je toch doorgaan?"),
                          0, 1) == 6;
}

bool TFEditIndVerhoging::eventFilter(QObject* watched, QEvent* event) {
    if (watched == MOnderbouwing->viewport() && event->type() == QEvent::MouseButtonDblClick && DS.DataSet()) {
        db::Dataset& q = *DS.DataSet();
        // A read-only field does not open the editor, but the double-click is still consumed by
        // the return below.
        if (!q.FieldByName(QStringLiteral("HerIndToezegging")).ReadOnly()) {
            if (!FEditMemo) FEditMemo = new TFEditMemo;
            FEditMemo->EditDSField(&DS, QStringLiteral("HerIndToezegging"), QStringLiteral("Onderbouwing"));
            // Puts the row back in edit mode if the text editor ended it, so that the remaining
            // fields can still be changed.
            if (!q.InEditMode()) q.Edit();
        }
        return true;
    }
    return ui::Form::eventFilter(watched, event);
}

// Returns false without showing the dialog when the dataset is closed or empty; in that case the
// row is not put in edit mode either. Otherwise the row is in edit mode on return, whether the
// user accepted or cancelled.
bool TFEditIndVerhoging::Edit(db::Dataset& Q, int ZP_, const QString& clName_) {
    Accept = false;
    ZP = ZP_;
    clName = clName_;
    zpStr = indtab::ZpStr(ZP);
    if (!Q.Active() || Q.IsEmpty()) return false;
    {
        editdlg::Attach attach(DS, Q);
        // Saves what the caller had pending, so that a cancel in this dialog cannot take those
        // changes along.
        if (Q.InEditMode()) Q.Post();
        Q.Edit();
        ShowAanvraag(Q);
        ShowModal();
        if (Accept) {
            // Comes before the post, so the request mark, the status and the bound fields are
            // saved together as one change of the row.
            SaveAanvraag(Q);
            if (Q.InEditMode()) Q.Post();
        } else {
            Q.Cancel();
        }
    }
    // Both branches above end edit mode, and the caller goes on editing the same row.
    Q.Edit();
    return Accept;
}

void TFEditIndVerhoging::ShowAanvraag(db::Dataset& Q) {
    // The box is ticked only for this variant's own value. A row that holds another kind of
    // request shows it unticked, just like a row without one.
    cbAangevraagd->setChecked(Q.FieldByName(QStringLiteral("Herindicatie")).AsInteger() == Value());
}

// Works out from the box and the old Herindicatie whether a request is new, standing or withdrawn.
// The field must therefore keep its old value until the comparisons are done, and is set last in
// each branch.
void TFEditIndVerhoging::SaveAanvraag(db::Dataset& Q) {
    if (!Q.InEditMode()) Q.Edit();
    const int clientId = Q.FieldByName(QStringLiteral("Client_Id")).AsInteger();
    db::Field& herInd = Q.FieldByName(QStringLiteral("Herindicatie"));
    const QString head = lower_ ? QStringLiteral("Herindicatie verlaging: ") : QStringLiteral("Indicatie verhoging: ");
    const QString voor = lower_ ? QStringLiteral(" Indicatie verlaging voor client ") : QStringLiteral(" Indicatie verhoging voor client ");
    if (cbAangevraagd->isChecked()) {
        const QDate ingang = Q.FieldByName(QStringLiteral("DateHerInd")).AsDate();
        // A start date of today or earlier sets Status to 1 at once; a later one leaves it alone.
        // This is tested on each acceptance with the box ticked, not only for a new request.
        if (ingang.isValid() && ingang <= QDate::currentDate()) Q.FieldByName(QStringLiteral("Status")).SetAsInteger(1);
        // A standing request of this variant is not reported again. A value of another kind counts
        // as different, so it is reported as a new request and overwritten below.
        if (herInd.AsInteger() != Value()) {
            indtab::Melding(ZP, ZP == 0 ? 29 : 34, clientId, Q.FieldByName(QStringLiteral("Ident")).AsInteger(), indtab::Today(),
                            head + zpStr + voor + clName + QStringLiteral(" aangevraagd voor ") + EditIndVerhogingDmy(ingang) + QLatin1Char('.'));
            // The opening sentence differs by variant: a lower names the day of the meeting, a
            // raise the day on which it takes effect.
            const QString first =
                lower_ ? QStringLiteral("Indicatie verlaging gesprek gepland voor ") +
                             EditIndVerhogingDmy(Q.FieldByName(QStringLiteral("DateHerIndGesprek")).AsDate())
                       : QStringLiteral("Indicatie verhoging aangevraagd voor ") + EditIndVerhogingDmy(ingang);
            // The parts are divided by carriage returns: the opening sentence, a blank line, who
            // took the request, a blank line, then the reasoning on a line of its own. The name
            // and the reasoning come from the row, where the bound fields have put them.
            const QString remark = first + QStringLiteral(". \r\rAanvraag is aangenomen door: ") +
                                   Q.FieldByName(QStringLiteral("HerIndConsulent")).AsString() +
                                   QStringLiteral("\r\rAanvullende informatie:\r") +
                                   Q.FieldByName(QStringLiteral("HerIndToezegging")).AsString();
            indtab::Hist(clientId,
                         zpStr + (lower_ ? QStringLiteral(" Indicatie verlaging aangevraagd.")
                                         : QStringLiteral(" Indicatie verhoging aangevraagd.")),
                         ZP, remark);
        }
        herInd.SetAsInteger(Value());
    } else if (herInd.AsInteger() == Value()) {
        // Written before the fields are emptied, so the reasoning lives on in the history after it
        // is gone from the row.
        indtab::Hist(clientId, head + zpStr + voor + clName + QStringLiteral(" uitgezet."), ZP,
                     Q.FieldByName(QStringLiteral("HerIndToezegging")).AsString());
        Q.FieldByName(QStringLiteral("HerIndToezegging")).SetAsString(QString());
        Q.FieldByName(QStringLiteral("HerIndConsulent")).SetAsString(QString());
        // The dates get the program's empty date and not an invalid QDate, the same value that
        // TFEditHerInd writes on a withdrawal.
        for (const char* f : {"DateHerIndGesprek", "DateHerInd", "DateAanvraag"})
            Q.FieldByName(QLatin1String(f)).SetAsDate(db::NoDate());
        herInd.SetAsInteger(0);
    }
}
