// TFrWerkgever: the client's employer and employment conditions, on the client's own row.
#include "clients/dossier/fr_werkgever.h"

#include "core/data/data_module.h"
#include "core/ui/help.h"
#include "platform/db/datasource.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/db_date_edit.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_lookup_combo_box.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal_result.h"
#include "platform/ui/pending_edit.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

// Edits the employer and contract columns of one client's row in clienten. Start reads that row
// and puts it in edit state, the boxes write into it through DS, and Stop posts it or Discard
// cancels it, after which both go through Close. Init has to run first, because it gives the query
// its connection. The list behind the lookup box is a query that belongs to FData; Start attaches
// it to DSWerkg and Close detaches it again.
TFrWerkgever::TFrWerkgever(QWidget* parent) : ui::Frame(parent) {
    setObjectName(QStringLiteral("FrWerkgever"));
    QClient = new db::Query(this);
    DS = new db::DataSource(QClient, this);
    DS->SetAutoEdit(false);
    DSWerkg = new db::DataSource(this);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    Panel = new QWidget(this);
    Panel->setObjectName(QStringLiteral("Panel"));
    outer->addWidget(Panel);
    auto* pl = new QVBoxLayout(Panel);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral(" Werkgever")), 1);
    BHelp = new QPushButton(QStringLiteral("Help informatie"));
    BHelp->setObjectName(QStringLiteral("BHelp"));
    top->addWidget(BHelp);
    pl->addLayout(top);
    auto* form = new QFormLayout;
    pl->addLayout(form);
    pl->addStretch(1);

    auto* wg = new QHBoxLayout;
    EBegin = new ui::DBLookupComboBox;
    EBegin->setObjectName(QStringLiteral("EBegin"));
    EBegin->SetDataSource(DS);
    EBegin->SetDataField(QStringLiteral("ZinWerkg_Id"));
    EBegin->SetListSource(DSWerkg);
    EBegin->SetListField(QStringLiteral("Naam"));
    BSelectWerkg1 = new QToolButton;
    BSelectWerkg1->setObjectName(QStringLiteral("BSelectWerkg1"));
    BSelectWerkg1->setText(QStringLiteral("..."));
    BSelectWerkg1->setToolTip(QStringLiteral("Werkgever selecteren"));
    BClearWerkg1 = new QToolButton;
    BClearWerkg1->setObjectName(QStringLiteral("BClearWerkg1"));
    BClearWerkg1->setText(QStringLiteral("X"));
    BClearWerkg1->setToolTip(QStringLiteral("Werkgever verwijderen"));
    wg->addWidget(EBegin, 1);
    wg->addWidget(BSelectWerkg1);
    wg->addWidget(BClearWerkg1);
    form->addRow(QStringLiteral("Werkgever:"), wg);

    // Makes a text box bound to one column, with the column name as its object name too. Rows are
    // added to the form as the lambda is called, so the order of the calls below is the order on
    // the screen.
    auto edit = [this, form](const QString& field, const QString& label) {
        auto* e = new ui::DBEdit;
        e->setObjectName(field);
        e->SetDataSource(DS);
        e->SetDataField(field);
        form->addRow(label, e);
        return e;
    };
    WgOvereenkomst = edit(QStringLiteral("WgOvereenkomst"), QStringLiteral("Soort overeenkomst:"));
    WgFunctie = edit(QStringLiteral("WgFunctie"), QStringLiteral("Functie:"));
    WgIndienstDate = new ui::DBDateEdit;
    WgIndienstDate->setObjectName(QStringLiteral("WgIndienstDate"));
    WgIndienstDate->SetDataSource(DS);
    WgIndienstDate->SetDataField(QStringLiteral("WgInDienstDate"));
    form->addRow(QStringLiteral("In dienst sinds:"), WgIndienstDate);
    WgContractDuur = edit(QStringLiteral("WgContractDuur"), QStringLiteral("Contractduur:"));
    WgUren = edit(QStringLiteral("WgUren"), QStringLiteral("Aantal uren:"));
    // The position in this table is also the index in WgDay, so WgDay[4] is bound to Wgvrij.
    const char* days[7][2] = {{"WgMa", "Werktijden: Ma:"}, {"WgDi", "Di:"}, {"WgWo", "Wo:"}, {"WgDo", "Do:"},
                              {"Wgvrij", "Vrij:"},         {"WgZa", "Za:"}, {"WgZo", "Zo:"}};
    for (int d = 0; d < 7; ++d) WgDay[d] = edit(QString::fromLatin1(days[d][0]), QString::fromLatin1(days[d][1]));

    connect(BSelectWerkg1, &QToolButton::clicked, this, [this] { BSelectWerkg1Click(); });
    connect(BClearWerkg1, &QToolButton::clicked, this, [this] { BClearWerkg1Click(); });
    connect(BHelp, &QPushButton::clicked, this, [this] { BHelpClick(); });
    Panel->hide();
}

// DSWerkg may still point at FData's query, which this frame does not own, so the link is cut
// before the children are destroyed.
TFrWerkgever::~TFrWerkgever() { DSWerkg->SetDataSet(nullptr); }

void TFrWerkgever::Init() {
    ui::Frame::Init();
    if (FData) QClient->SetConnection(&FData->DBConnection);
    Panel->hide();
}

bool TFrWerkgever::HasRow() const { return rowOpen_ && QClient->Active() && !QClient->IsEmpty(); }

void TFrWerkgever::Start(int AClientId) {
    ClientId = AClientId;
    // Cleared before the read, so that a failed query or an unknown client makes HasRow false
    // instead of keeping the answer for the previous client.
    rowOpen_ = false;
    if (FData && FData->SetSQL(*QClient, QStringLiteral("select * from clienten where Ident=:Id"),
                               {{QStringLiteral("Id"), ClientId}}) &&
        !QClient->IsEmpty()) {
        rowOpen_ = true;
        QClient->Edit();
    }
    if (FData && FData->QWerkg) {
        // Closing and opening reads the employers again. A failure is only logged: the frame still
        // opens and the client's other fields can be edited.
        FData->QWerkg->Close();
        try {
            FData->QWerkg->Open();
        } catch (const std::exception& e) {
            FData->SysLog(1, QStringLiteral("<TFrWerkgever.Start>: ") + QString::fromUtf8(e.what()));
        }
        DSWerkg->SetDataSet(FData->QWerkg);
    }
    // Without a row the panel is shown but disabled, so nothing can be typed that Stop could not
    // store.
    Panel->setEnabled(HasRow());
    ui::Frame::Start();
    Panel->show();
    EBegin->setFocus();
}

void TFrWerkgever::BSelectWerkg1Click() {
    if (!HasRow()) return;
    // With no picker set the result is 0, the same as a pick closed without a choice.
    const int id = SelectEmployer ? SelectEmployer() : 0;
    // A pick closed without a choice keeps the employer; the clear button is for clearing.
    if (id != 0) QClient->FieldByName(QStringLiteral("ZinWerkg_Id")).SetAsInteger(id);
}

void TFrWerkgever::BClearWerkg1Click() {
    // Zero means no employer. The change stays in the open row until Stop posts it, so Discard
    // still undoes it.
    if (HasRow()) QClient->FieldByName(QStringLiteral("ZinWerkg_Id")).SetAsInteger(0);
}

void TFrWerkgever::BHelpClick() {
    if (FHelp) FHelp->ShowHelp(QStringLiteral("Algemene_functies/Werkgever-contract"));
}

bool TFrWerkgever::Stop() {
    // A frame that is not started has nothing to store and reports success, so a repeated Stop
    // does not hold up its caller.
    if (!Started()) return true;
    Panel->hide();
    // An edit still in progress is committed first; otherwise the post below could miss what was
    // typed last.
    for (QWidget* w : Panel->findChildren<QWidget*>())
        if (auto* p = dynamic_cast<ui::PendingEdit*>(w)) p->CommitEdit();
    if (HasRow() && (QClient->State() == db::DatasetState::Edit || QClient->State() == db::DatasetState::Insert)) {
        try {
            QClient->Post();
        } catch (const std::exception& e) {
            if (FData) FData->SysLog(1, QStringLiteral("<TFrWerkgever.Stop>: ") + QString::fromUtf8(e.what()));
            ui::ShowMessage(ui::MessageKind::Error,
                            QStringLiteral("De gegevens van de werkgever zijn niet opgeslagen. "
                                           "Controleer de verbinding en probeer het opnieuw."),
                            QString(), {ui::mrOk});
            // Close is skipped on this path, since it would drop the row with the user's values.
            // The panel comes back so that the user can try again.
            Panel->show();
            return false;
        }
    }
    Close();
    return true;
}

void TFrWerkgever::Discard() {
    if (!Started()) return;
    Panel->hide();
    // Start may have found no row, and then there is no edit to cancel.
    if (QClient->State() == db::DatasetState::Edit || QClient->State() == db::DatasetState::Insert) QClient->Cancel();
    Close();
}

void TFrWerkgever::Close() {
    // Only the link is dropped here; the employer query itself stays open in FData.
    DSWerkg->SetDataSet(nullptr);
    rowOpen_ = false;
    QClient->Close();
    ui::Frame::Stop();
}
