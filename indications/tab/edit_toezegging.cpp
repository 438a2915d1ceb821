// TFEditOZLToezegging: the commitment of an indication; TFEditJeugdhulp: the youth-help details.
#include "indications/tab/edit_toezegging.h"

#include "core/data/data_module.h"
#include "core/ui/edit_common.h"
#include "core/data/enum.h"
#include "core/ui/fr_edit_time.h"
#include "core/data/mess.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/db_date_edit.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_lookup_combo_box.h"
#include "trajectories/select_opdrachtgever.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

// Two modal dialogs that edit a service row the caller already holds in edit state. The commitment
// dialog binds most of its fields to that row through DS and copies only the weekly hours in and
// out by hand. The youth-help dialog binds nothing: it loads its controls before ShowModal and
// writes them back on accept. In both, a cancel drops the row's changes and puts it in edit state
// again, so the caller finds an editable row either way. Neither dialog posts the row; that is
// left to the caller.
TFEditOZLToezegging* FEditOZLToezegging = nullptr;
TFEditJeugdhulp* FEditJeugdhulp = nullptr;

namespace {

// The button carries no text, so the tooltip is what tells the user its purpose.
QToolButton* Tool(QWidget* parent, const char* name, const QString& hint, QStyle::StandardPixmap icon) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setToolTip(hint);
    b->setIcon(parent->style()->standardIcon(icon));
    return b;
}

}  // namespace

// Builds and binds the controls once. No dataset is attached here; the bound fields have no row
// until Run sets DS and DSOpdr.
TFEditOZLToezegging::TFEditOZLToezegging(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFEditOZLToezegging"));
    setWindowTitle(QStringLiteral("Indicatie toezegging"));
    ENaam = new ui::DBEdit(this);
    ENaam->setObjectName(QStringLiteral("ENaam"));
    ENaam->SetDataSource(&DS);
    ENaam->SetDataField(QStringLiteral("iaNaam"));
    cbOpdr = new ui::DBLookupComboBox(this);
    cbOpdr->setObjectName(QStringLiteral("cbOpdr"));
    cbOpdr->SetDataSource(&DS);
    cbOpdr->SetDataField(QStringLiteral("iaOpdr_Id"));
    // Two sources meet in this box: DSOpdr supplies the choices, shown by Naam, and the Ident of
    // the chosen one goes into iaOpdr_Id of the row behind DS.
    cbOpdr->SetListSource(&DSOpdr);
    cbOpdr->SetKeyField(QStringLiteral("Ident"));
    cbOpdr->SetListField(QStringLiteral("Naam"));
    BSelectOpdr = Tool(this, "BSelectOpdr", QStringLiteral("Opdrachtgever kiezen"), QStyle::SP_FileDialogContentsView);
    BClearOpdr = Tool(this, "BClearOpdr", QStringLiteral("Opdrachtgever wissen"), QStyle::SP_DialogResetButton);
    EBeginDate = new ui::DBDateEdit(this);
    EBeginDate->setObjectName(QStringLiteral("EBeginDate"));
    EBeginDate->SetDataSource(&DS);
    EBeginDate->SetDataField(QStringLiteral("iaBeginDate"));
    EEndDate = new ui::DBDateEdit(this);
    EEndDate->setObjectName(QStringLiteral("EEndDate"));
    EEndDate->SetDataSource(&DS);
    EEndDate->SetDataField(QStringLiteral("iaEndDate"));
    BClearDates = Tool(this, "BClearDates", QStringLiteral("Periode wissen"), QStyle::SP_DialogResetButton);
    // Not bound to DS. Run loads the hours before the dialog opens and writes them back on accept.
    FrUren = new TFrEditTime(this);
    FrUren->setObjectName(QStringLiteral("FrUren"));
    EProdCode = new ui::DBEdit(this);
    EProdCode->setObjectName(QStringLiteral("EProdCode"));
    EProdCode->SetDataSource(&DS);
    EProdCode->SetDataField(QStringLiteral("iaProdCode"));

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Toegezegd door:"), this), 0, 0);
    grid->addWidget(ENaam, 0, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Opdrachtgever:"), this), 1, 0);
    auto* opdr = new QHBoxLayout;
    opdr->addWidget(cbOpdr, 1);
    opdr->addWidget(BSelectOpdr);
    opdr->addWidget(BClearOpdr);
    grid->addLayout(opdr, 1, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Ingangsdatum / Einddatum:"), this), 2, 0);
    grid->addWidget(EBeginDate, 2, 1);
    grid->addWidget(EEndDate, 2, 2);
    grid->addWidget(BClearDates, 2, 3);
    grid->addWidget(new QLabel(QStringLiteral("Aantal uren per week:"), this), 3, 0);
    grid->addWidget(FrUren, 3, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Productcode:"), this), 4, 0);
    grid->addWidget(EProdCode, 4, 1, 1, 3);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(editdlg::ButtonRow(this, &BOK, &BNOK));
    SetAcceptButton(BOK);
    SetCancelButton(BNOK);
    SetFirstControl(ENaam);
    SetLastControl(EProdCode);
    resize(480, 240);

    connect(BSelectOpdr, &QToolButton::clicked, this, [this] {
        RunGuarded(QStringLiteral("BSelectOpdrClick"), [this] {
            // Created at first use and kept for later calls.
            if (!FSelectOpdrachtgever) FSelectOpdrachtgever = new TFSelectOpdrachtgever;
            const int id = FSelectOpdrachtgever->Select();
            // An id of 0 or less means no choice was made, and the row keeps its principal.
            if (id > 0 && DS.DataSet()) DS.DataSet()->FieldByName(QStringLiteral("iaOpdr_Id")).SetAsInteger(id);
        });
    });
    connect(BClearOpdr, &QToolButton::clicked, this, [this] {
        // 0 in iaOpdr_Id stands for no principal.
        if (DS.DataSet()) DS.DataSet()->FieldByName(QStringLiteral("iaOpdr_Id")).SetAsInteger(0);
    });
    connect(BClearDates, &QToolButton::clicked, this, [this] {
        EBeginDate->ChooseDate(db::NoDate());
        EEndDate->ChooseDate(db::NoDate());
    });
}

TFEditOZLToezegging::~TFEditOZLToezegging() {
    DS.SetDataSet(nullptr);
    DSOpdr.SetDataSet(nullptr);
}

// The null date tells Run to leave the stored period alone.
bool TFEditOZLToezegging::Edit(db::Dataset& Q, const QDate&, const QString& Naam) { return Run(Q, nullptr, Naam); }

bool TFEditOZLToezegging::EditNew(db::Dataset& Q, const QDate& Datum, const QString& Naam) { return Run(Q, &Datum, Naam); }

// Shared body of Edit and EditNew; NewDate is null for an existing commitment. Returns false
// without showing anything unless Q is open, has a row and is in edit state.
bool TFEditOZLToezegging::Run(db::Dataset& Q, const QDate* NewDate, const QString& Naam) {
    Accept = false;
    if (!Q.Active() || Q.IsEmpty() || !Q.InEditMode()) return false;
    editdlg::Attach attach(DS, Q);
    if (FData && FData->QOpdr) {
        // Setting the query's own SQL again re-reads the principals, so the list is current each
        // time the dialog opens.
        FData->SetSQL(*FData->QOpdr, FData->QOpdr->SQL());
        DSOpdr.SetDataSet(FData->QOpdr);
        cbOpdr->RefreshList();
    }
    if (NewDate) {
        Q.FieldByName(QStringLiteral("iaBeginDate")).SetAsDate(*NewDate);
        // For example, a start of 1 January 2024 proposes 26 February 2024 as the end, eight weeks
        // later.
        Q.FieldByName(QStringLiteral("iaEndDate")).SetAsDate(NewDate->addDays(56));
    }
    // Only an empty name gets the default; a name already stored is kept.
    if (Q.FieldByName(QStringLiteral("iaNaam")).AsString().isEmpty())
        Q.FieldByName(QStringLiteral("iaNaam")).SetAsString(Naam);
    FrUren->SetTime(Q.FieldByName(QStringLiteral("iaBudgetUren")).AsFloat());
    ShowModal();
    if (Accept) {
        // UpdateTime must come before GetTime, so that the hours read are those last entered.
        FrUren->UpdateTime();
        Q.FieldByName(QStringLiteral("iaBudgetUren")).SetAsFloat(FrUren->GetTime());
    } else {
        // Cancel also undoes the period and name proposed above. Edit then restores the state the
        // caller expects.
        Q.Cancel();
        Q.Edit();
    }
    // A warning only: it changes neither the row nor the result, and it also appears after a
    // cancel. Equal dates count as wrong too.
    if (!Q.IsEmpty() && Q.FieldByName(QStringLiteral("iaBeginDate")).AsDate() >= Q.FieldByName(QStringLiteral("iaEndDate")).AsDate())
        FMess->Message(QStringLiteral("Waarschuwing: De begindatum is groter of gelijk aan de einddatum!"), 3);
    DSOpdr.SetDataSet(nullptr);
    return Accept;
}

TFEditJeugdhulp::TFEditJeugdhulp(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFEditJeugdhulp"));
    setWindowTitle(QStringLiteral("Jeugdhulp gegevens"));
    cbCrisis = new QCheckBox(QStringLiteral("Gestart met crisis:"), this);
    cbCrisis->setObjectName(QStringLiteral("cbCrisis"));
    // Puts the tick box to the right of its caption, which ends in a colon.
    cbCrisis->setLayoutDirection(Qt::RightToLeft);
    cbVerwijzer = new QComboBox(this);
    cbVerwijzer->setObjectName(QStringLiteral("cbVerwijzer"));
    cbHulpvorm = new QComboBox(this);
    cbHulpvorm->setObjectName(QStringLiteral("cbHulpvorm"));
    auto* grid = new QGridLayout;
    grid->addWidget(cbCrisis, 0, 0, 1, 2, Qt::AlignLeft);
    grid->addWidget(new QLabel(QStringLiteral("Verwijzer:"), this), 1, 0);
    grid->addWidget(cbVerwijzer, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Hulpvorm:"), this), 2, 0);
    grid->addWidget(cbHulpvorm, 2, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(editdlg::ButtonRow(this, &BOK, &BNOK));
    SetAcceptButton(BOK);
    SetCancelButton(BNOK);
    SetEnterNavigation(false);
    resize(560, 160);
}

// Copies the three values into unbound controls, so the row is not touched until the user accepts.
bool TFEditJeugdhulp::Edit(db::Dataset& Q) {
    Accept = false;
    // Filled at the first call only; later calls reuse the items. Each item carries its Enum value
    // as data, which is what the row stores.
    if (cbVerwijzer->count() == 0) {
        for (const TEnum& e : LstVerwijzer)
            if (e.Active) cbVerwijzer->addItem(e.Text.toString(), e.Enum);
        for (const TEnum& e : LstJeugdhulpVorm)
            if (e.Active) cbHulpvorm->addItem(e.Text.toString(), e.Enum);
    }
    if (!Q.Active() || Q.IsEmpty() || !Q.InEditMode()) return false;
    cbCrisis->setChecked(Q.FieldByName(QStringLiteral("amCrisis")).AsInteger() != 0);
    // findData gives -1 for a value not among the items, which leaves the box without a choice.
    cbVerwijzer->setCurrentIndex(cbVerwijzer->findData(Q.FieldByName(QStringLiteral("amVerwijzer")).AsInteger()));
    cbHulpvorm->setCurrentIndex(cbHulpvorm->findData(Q.FieldByName(QStringLiteral("amHulpvorm")).AsInteger()));
    ShowModal();
    if (Accept) {
        Q.FieldByName(QStringLiteral("amCrisis")).SetAsInteger(cbCrisis->isChecked() ? 1 : 0);
        // No choice is stored as 0, since currentData holds no value then.
        Q.FieldByName(QStringLiteral("amVerwijzer")).SetAsInteger(cbVerwijzer->currentIndex() < 0 ? 0 : cbVerwijzer->currentData().toInt());
        Q.FieldByName(QStringLiteral("amHulpvorm")).SetAsInteger(cbHulpvorm->currentIndex() < 0 ? 0 : cbHulpvorm->currentData().toInt());
    } else {
        Q.Cancel();
        Q.Edit();
    }
    return Accept;
}
