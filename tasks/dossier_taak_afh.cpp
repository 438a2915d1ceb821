// TFEditDossierTaakAfh and TFShowDossierTaak: the completion dialog and the read-only task view.
#include "tasks/dossier_taak_afh.h"

#include "core/procs/com_proc.h"
#include "core/data/data_module.h"
#include "core/ui/edit_common.h"
#include "core/data/user.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/format.h"
#include "tasks/edit_dossier_taak.h"
#include "tasks/task_sql.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QStringList>
#include <QVBoxLayout>

// Runs two modal windows on the current row of a task dataset that the caller passes in: one to
// complete the task, one to read it. AfHandelen copies the row into unbound controls and writes
// them back only after the dialog is accepted, so cancelling leaves the row as it was. The Started
// flag tells the filling of the controls from the user's own changes, and the signal handlers act
// only on the latter. Show turns the row into text and changes nothing. Both windows are made on
// first use and then kept, so each call has to reset what the previous one left.
TFEditDossierTaakAfh* FEditDossierTaakAfh = nullptr;
TFShowDossierTaak* FShowDossierTaak = nullptr;

TFEditDossierTaakAfh& EditDossierTaakAfh() {
    if (!FEditDossierTaakAfh) FEditDossierTaakAfh = new TFEditDossierTaakAfh;
    return *FEditDossierTaakAfh;
}

TFShowDossierTaak& ShowDossierTaak() {
    if (!FShowDossierTaak) FShowDossierTaak = new TFShowDossierTaak;
    return *FShowDossierTaak;
}

namespace {

using tasksql::Int;
using tasksql::Named;

// Id 0 stands for no employee and gives an empty name without a lookup.
QString DossierTaakAfhMedwName(int id) { return id != 0 && FCvsComProc ? FCvsComProc->GetMedwName(id) : QString(); }

// A field that the dataset lacks reads as empty text, so callers may pass datasets with different
// columns.
QString DossierTaakAfhStr(const db::Dataset& Q, const char* f) {
    const db::Field* field = Q.FindField(QString::fromLatin1(f));
    return field ? field->AsString() : QString();
}

// A missing field and an invalid date both come out as db::NoDate(), which leaves callers one
// marker for "no date".
QDate DossierTaakAfhDate(const db::Dataset& Q, const char* f) {
    const db::Field* field = Q.FindField(QString::fromLatin1(f));
    const QDate d = field ? field->AsDate() : QDate();
    return d.isValid() ? d : db::NoDate();
}

}  // namespace

// --- TFEditDossierTaakAfh -------------------------------------------------------------------------

TFEditDossierTaakAfh::TFEditDossierTaakAfh(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFEditDossierTaakAfh"));
    setWindowTitle(QStringLiteral("Dossieertaak gereedmelden"));
    EOmschrijving = Named(new QLineEdit(this), "EOmschrijving");
    EBeschrijving = Named(new QPlainTextEdit(this), "EBeschrijving");
    LDatum = Named(new QLabel(this), "LDatum");
    LMedw = Named(new QLabel(this), "LMedw");
    EAfhandeling = Named(new QPlainTextEdit(this), "EAfhandeling");
    CGereed = Named(new QCheckBox(QStringLiteral("Gereed:"), this), "CGereed");
    EGereedDatum = Named(new QDateEdit(this), "EGereedDatum");
    EGereedDatum->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
    EGereedDatum->setCalendarPopup(true);
    LGereedDoor = Named(new QLabel(this), "LGereedDoor");

    auto* taak = new QGroupBox(QStringLiteral("Dossiertaak"), this);
    auto* tf = new QFormLayout(taak);
    tf->addRow(QStringLiteral("Omschrijving:"), EOmschrijving);
    tf->addRow(QStringLiteral("Beschrijving:"), EBeschrijving);
    tf->addRow(QStringLiteral("Taak moet gereed zijn op:"), LDatum);
    tf->addRow(QStringLiteral("Toegekend aan:"), LMedw);
    auto* afh = new QGroupBox(QStringLiteral("Taak afhandelen"), this);
    auto* af = new QFormLayout(afh);
    af->addRow(QStringLiteral("Opmerking:"), EAfhandeling);
    auto* row = new QHBoxLayout;
    row->addWidget(CGereed);
    row->addWidget(EGereedDatum);
    row->addWidget(LGereedDoor);
    row->addStretch();
    af->addRow(row);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(taak);
    layout->addWidget(afh);
    layout->addLayout(editdlg::ButtonRow(this, &BOK, &BNOK));
    SetAcceptButton(BOK);
    SetCancelButton(BNOK);
    SetFirstControl(EAfhandeling);
    // The description and the remark are multi-line fields, where Enter has to be able to start a
    // new line.
    SetEnterAccepts(false);

    // Ticking the box proposes today and shows the date; clearing it hides the date and removes
    // the name of who reported the task done. While AfHandelen fills the controls, Started is
    // false and none of this happens.
    connect(CGereed, &QCheckBox::toggled, this, [this](bool on) {
        if (!Started) return;
        if (on) EGereedDatum->setDate(QDate::currentDate());
        else LGereedDoor->clear();
        EGereedDatum->setVisible(on);
    });
    connect(EGereedDatum, &QDateEdit::dateChanged, this, [this] {
        // Changing the completion date makes the current user the one who reported it. The guard
        // is needed because AfHandelen reads GereedMedw_Id into gereedMedw_ before it sets the
        // date; without it, that setDate would replace the stored employee.
        if (Started) gereedMedw_ = FUser ? FUser->Ident() : 0;
    });
}

// Returns true only when the dialog was accepted and the row was saved. No current row, a
// cancelled dialog and a failed save all give false.
bool TFEditDossierTaakAfh::AfHandelen(db::Dataset& Q) {
    Accept = false;
    Started = false;
    if (!Q.Active() || Q.IsEmpty()) return false;
    Q.CheckBrowseMode();
    // Remembers the state before the dialog, so that the code after it can tell a new completion
    // from one that already existed.
    const bool wasDone = Int(Q, "Gereed") != 0;
    gereedMedw_ = Int(Q, "GereedMedw_Id");
    EOmschrijving->setText(DossierTaakAfhStr(Q, "Omschrijving"));
    EBeschrijving->setPlainText(DossierTaakAfhStr(Q, "Beschrijving"));
    EAfhandeling->setPlainText(DossierTaakAfhStr(Q, "Afhandeling"));
    CGereed->setChecked(wasDone);
    // An open task starts with today in the hidden date control, so the control does not carry
    // over the date of the task shown before.
    EGereedDatum->setDate(wasDone ? DossierTaakAfhDate(Q, "GereedDatum") : QDate::currentDate());
    EGereedDatum->setVisible(wasDone);
    LDatum->setText(DossierTaakAfhDate(Q, "Datum").toString(QStringLiteral("dd-MM-yyyy")));
    const int medw = Int(Q, "Medw_Id");
    LMedw->setText(DossierTaakAfhMedwName(medw));
    LMedw->setVisible(medw != 0);
    LGereedDoor->setText(wasDone ? QStringLiteral("Gereed gemeld door ") + DossierTaakAfhMedwName(gereedMedw_) : QString());
    Started = true;
    ShowModal();
    Started = false;
    if (!Accept) return false;

    // Taken before the save and the refresh, since the current row may be a different one after
    // them; Locate uses it to return to this task.
    const int ident = Int(Q, "Ident");
    Q.Edit();
    Q.FieldByName(QStringLiteral("Omschrijving")).SetAsString(EOmschrijving->text());
    Q.FieldByName(QStringLiteral("Beschrijving")).SetAsString(EBeschrijving->toPlainText());
    Q.FieldByName(QStringLiteral("Afhandeling")).SetAsString(EAfhandeling->toPlainText());
    const int user = FUser ? FUser->Ident() : 0;
    if (CGereed->isChecked()) {
        // A newly completed task gets its user here and not only through dateChanged. The control
        // already held today, so ticking the box sets the same date and the signal does not fire.
        // Completing also drops the urgent mark.
        if (!wasDone) {
            Q.FieldByName(QStringLiteral("Urgent")).SetAsInteger(0);
            Q.FieldByName(QStringLiteral("Gereed")).SetAsInteger(1);
            gereedMedw_ = user;
        }
        // Written for tasks that were already done as well, so a corrected date is stored. The
        // employee stays the stored one unless the date was changed, in which case the handler has
        // put the current user in gereedMedw_.
        Q.FieldByName(QStringLiteral("GereedDatum")).SetValue(EGereedDatum->date());
        Q.FieldByName(QStringLiteral("GereedMedw_Id")).SetAsInteger(gereedMedw_);
    } else {
        // An open task stores the later of its due date and today in GereedDatum. A task due three
        // days ago gets today, and one due in three days gets that due date.
        const QDate due = DossierTaakAfhDate(Q, "Datum");
        Q.FieldByName(QStringLiteral("Gereed")).SetAsInteger(0);
        Q.FieldByName(QStringLiteral("GereedMedw_Id")).SetAsInteger(0);
        Q.FieldByName(QStringLiteral("GereedDatum")).SetValue(due < QDate::currentDate() ? QDate::currentDate() : due);
    }
    if (!editdlg::Save(Q)) return false;
    // Comes after the save, so the new state is already stored when it runs. The refresh follows
    // it, so that changes it makes to stored rows can show in Q too.
    EditDossierTaak().ApplyKoppeling(ident);
    Q.Refresh();
    Q.Locate(QStringLiteral("Ident"), ident);
    return true;
}

// --- TFShowDossierTaak -----------------------------------------------------------------------------

TFShowDossierTaak::TFShowDossierTaak(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFShowDossierTaak"));
    setWindowTitle(QStringLiteral("Dossieertaak weergeven (alleen lezen)"));
    LText = Named(new QLabel(this), "LText");
    LText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    LText->setWordWrap(true);
    LText->setMinimumWidth(420);
    LHoofdtaak = Named(new QLabel(this), "LHoofdtaak");
    LGereedOp = Named(new QLabel(this), "LGereedOp");
    BSluiten = Named(new QPushButton(QStringLiteral("Sluiten"), this), "BSluiten");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LText);
    layout->addWidget(LHoofdtaak);
    layout->addWidget(LGereedOp);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BSluiten);
    layout->addLayout(buttons);
    SetCancelButton(BSluiten);
}

// A task is the head of its series when Repeat_Id is 0 or its own Ident. With Ident 15 and
// Repeat_Id 12, the number is read from row 12. Without a data module, when the query fails or
// when that row no longer exists, the label ends in dashes.
QString TFShowDossierTaak::HeadLabel(int Ident, int Repeat_Id) {
    if (Repeat_Id == 0 || Repeat_Id == Ident) return QStringLiteral("(Hoofdtaak)");
    // The head's number as it is now, not the one the copy's mark was made with.
    db::Query q(FData ? &FData->DBConnection : nullptr);
    if (FData && FData->SetSQL(q, QStringLiteral("select Nr from dossier_taken where Ident = :I"), {{QStringLiteral("I"), Repeat_Id}}) &&
        !q.IsEmpty())
        return QStringLiteral("Hoofdtaak: ") + q.Fields(0).AsString();
    return QStringLiteral("Hoofdtaak: ---");
}

void TFShowDossierTaak::Show(db::Dataset& Q) {
    if (!Q.Active() || Q.IsEmpty()) return;
    // In these three lists the position is the stored code, so the order must not change: Cat 0 is
    // "Algemeen" and 3 is "Facturering". The units serve both Eenheid and RepeatEh.
    static const QStringList cats{QStringLiteral("Algemeen"), QStringLiteral("Trajectplan"), QStringLiteral("Evaluatie/Rapportage"),
                                  QStringLiteral("Facturering")};
    static const QStringList kinds{QStringLiteral("Een verantwoordelijke"), QStringLiteral("Team"), QStringLiteral("Medewerker")};
    static const QStringList units{QStringLiteral("Dagen"), QStringLiteral("Weken"), QStringLiteral("Maanden")};
    const int rel = Int(Q, "RelDatum"), kind = Int(Q, "Toegekend");
    // A code outside the list gives empty text, so an unknown value leaves its label blank instead
    // of reading past the end.
    auto at = [](const QStringList& l, int i) { return i >= 0 && i < l.size() ? l.at(i) : QString(); };
    QStringList lines;
    lines << QStringLiteral("Taaknr.: ") + QString::number(Int(Q, "Nr"));
    lines << QStringLiteral("Categorie: ") + at(cats, Int(Q, "Cat"));
    lines << QStringLiteral("Omschrijving: ") + DossierTaakAfhStr(Q, "Omschrijving");
    lines << QStringLiteral("Beschrijving: ") + DossierTaakAfhStr(Q, "Beschrijving");
    QString wie = at(kinds, kind);
    // VerantwNr counts from 1 and the list from 0, so 2 picks the second text, while 0 becomes -1
    // and yields nothing. Kinds other than 0 and 1 are treated as a single employee.
    if (kind == 0) wie += QStringLiteral(", ") + at(TFEditDossierTaak::VerantwTexts(), Int(Q, "VerantwNr") - 1);
    else if (kind == 1) wie += QStringLiteral(", ") + DossierTaakAfhStr(Q, "TeamNaam");
    else wie += QStringLiteral(", ") + DossierTaakAfhMedwName(Int(Q, "Medw_Id"));
    lines << QStringLiteral("Toegekend aan: ") + wie;
    lines << QStringLiteral("Urgent: ") + (Int(Q, "Urgent") ? QStringLiteral("Ja") : QStringLiteral("Nee"));
    QString when = TFEditDossierTaak::RuleText(rel);
    // Rule 3 names a fixed date. The other rules show a distance instead: DatumDelta 2 with
    // Eenheid 1 reads "2 Weken".
    if (rel == 3) when += QStringLiteral(" ") + ui::DateInText(DossierTaakAfhDate(Q, "Datum"));
    else when += QStringLiteral(" ") + QString::number(Int(Q, "DatumDelta")) + QStringLiteral(" ") + at(units, Int(Q, "Eenheid"));
    // Rules 2 and 4 also refer to another task, so its number is added.
    if (rel == 2 || rel == 4) when += QStringLiteral(", Taaknr.: ") + QString::number(Int(Q, "Taak_Nr"));
    lines << QStringLiteral("Taak moet gereed zijn: ") + when;
    lines << QStringLiteral("Geavanceerde instellingen:");
    if (Int(Q, "Melding")) lines << QStringLiteral("Meldinggeven: ") + QString::number(Int(Q, "MeldDelta"));
    const bool repeat = Int(Q, "RepeatToEnd") != 0;
    if (repeat)
        lines << QStringLiteral("Taak herhaald toevoegen: elke ") + QString::number(Int(Q, "RepeatDelta")) + QStringLiteral(" ") +
                     at(units, Int(Q, "RepeatEh")) + QStringLiteral(" tot het eind van het traject.");
    const bool altijd = Int(Q, "AltijdActief") != 0;
    lines << QStringLiteral("Altijd actief: ") + (altijd ? QStringLiteral("Ja") : QStringLiteral("Nee"));
    if (!altijd)
        lines << QStringLiteral("Alleen actief als taaknr. ") + QString::number(Int(Q, "KoppelTaak")) +
                     QStringLiteral(" gereed is of niet aanwezig is.");
    lines << QStringLiteral("Taak afhandeling: ") + DossierTaakAfhStr(Q, "Afhandeling");
    const bool done = Int(Q, "Gereed") != 0;
    lines << QStringLiteral("Gereed: ") + (done ? QStringLiteral("Ja") : QStringLiteral("Nee"));
    LText->setText(lines.join(QLatin1Char('\n')));
    // Only a repeated task has a head to name. The empty string otherwise clears the text of the
    // task shown before, and the completion line below does the same for open tasks.
    LHoofdtaak->setText(repeat ? HeadLabel(Int(Q, "Ident"), Int(Q, "Repeat_Id")) : QString());
    LGereedOp->setText(done ? QStringLiteral("Gereed gemeld op: ") + ui::DateInText(DossierTaakAfhDate(Q, "GereedDatum")) +
                                  QStringLiteral(" door ") + DossierTaakAfhStr(Q, "GereedName")
                            : QString());
    ShowModal();
}
