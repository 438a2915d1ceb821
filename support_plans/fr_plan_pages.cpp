// TFrPlanPages: the pages and rows the OZL and the WMO-style plan tabs share.
#include "support_plans/fr_plan_pages.h"

#include "clients/dossier_parts/edit_pp.h"
#include "core/com_proc.h"
#include "core/data_module.h"
#include "core/fr_search.h"
#include "core/mess.h"
#include "documents/frame/select_email_to.h"
#include "documents/library/form_gen.h"
#include "documents/mail/email.h"
#include "documents/records/edit_doc.h"
#include "documents/records/recycle_bin.h"
#include "documents/records/signature_rep.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_memo.h"
#include "platform/ui/pending_edit.h"
#include "platform/ui/tab_pager.h"
#include "platform/ui/track_bar.h"
#include "support_plans/plan_editors.h"
#include "support_plans/plan_records.h"
#include "support_plans/plan_ui.h"
#include "tasks/dossier_taak_afh.h"
#include "tasks/taken_def.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <exception>

using namespace planui;

namespace {

const QString kIdent = QStringLiteral("Ident");
const QString kClient = QStringLiteral("Client");
const QString kProduct = QStringLiteral("Product");
const QString kNotSaved = QStringLiteral("Het ondersteuningsplan kon niet worden opgeslagen; de wijzigingen staan nog op het "
                                         "scherm. Probeer het opnieuw.");
constexpr int kDocCat[2] = {4, 13};

template <class T>
T& Obj(T*& global) {
    if (!global) global = new T;
    return *global;
}

// Before the stretch that closes the panel.
void Insert(QWidget* panel, QWidget* w, int stretch = 0) { Box(panel)->insertWidget(Box(panel)->count() - 1, w, stretch); }

ui::DBGrid* Grid(QWidget* parent, const char* name, db::DataSource* ds) {
    auto* g = new ui::DBGrid(parent);
    g->setObjectName(QLatin1String(name));
    g->SetDataSource(ds);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setContextMenuPolicy(Qt::CustomContextMenu);
    return g;
}

QAction* Item(QMenu* menu, const QString& text, const QString& name) {
    QAction* a = menu->addAction(text);
    a->setObjectName(name);
    return a;
}

bool HasRow(db::Query* q) { return q->Active() && !q->IsEmpty(); }

QDateEdit* DatePicker(QWidget* parent, const QString& name) {
    auto* e = new QDateEdit(parent);
    e->setObjectName(name);
    e->setCalendarPopup(true);
    e->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
    e->setMaximumWidth(130);
    return e;
}

QString ResearchField(const char* base, int i) {
    return i == 0 ? QLatin1String(base) : QLatin1String(base) + QString::number(i + 1);
}

}  // namespace

TFrPlanPages::TFrPlanPages(const QString& ClassName, QWidget* parent) : QWidget(parent), className_(ClassName) {
    auto query = [this](const char* name, const char* table) {
        auto* q = new db::Query(this);
        q->setObjectName(QLatin1String(name));
        if (table) {
            q->SetUpdateTable(QLatin1String(table));
            q->SetKeyFields(kIdent);
        }
        return q;
    };
    QPP = query("QPP", "persoonlijkplan");
    QClient = query("QClient", nullptr);
    QEval = query("QEval", "eval");
    QAfs = query("QAfs", "afspraken");
    QWork = query("QWork", nullptr);
    DSPP.SetDataSet(QPP);
    DSEval.SetDataSet(QEval);
    DSAfs.SetDataSet(QAfs);

    pcOnderst = new ui::TabPager(this);
    pcOnderst->setObjectName(QStringLiteral("pcOnderst"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pcOnderst);
}

void TFrPlanPages::Guard(const QString& where, const std::function<void()>& run) {
    try {
        run();
    } catch (const std::exception& e) {
        Log(where, QString::fromUtf8(e.what()));
    }
}

void TFrPlanPages::Log(const QString& where, const QString& text) const {
    if (FData) FData->SysLog(1, QStringLiteral("<") + className_ + QLatin1Char('.') + where + QStringLiteral(">: ") + text);
}

bool TFrPlanPages::PostPending(db::Dataset& Q, const QString& what, bool withInsert) {
    const bool edit = Q.State() == db::DatasetState::Edit || (withInsert && Q.State() == db::DatasetState::Insert);
    if (!Q.Active() || !edit) return true;
    try {
        emit Q.updateRecord();
        Q.Post();
        return true;
    } catch (const std::exception& e) {
        Log(QStringLiteral("Save"), what + QStringLiteral(": ") + QString::fromUtf8(e.what()));
        return false;
    }
}

void TFrPlanPages::BuildDatumPage(const QString& Subject) {
    TabDatum = NewPage(pcOnderst, "TabDatum");
    auto [plan, eval] = Split(TabDatum, Subject);
    EPlanDatum = DatePicker(plan, QStringLiteral("EPlanDatum"));
    Labelled(plan, QStringLiteral("Datum opstellen plan:"), EPlanDatum, 0);
    LKindcheck = new QLabel(plan);
    LKindcheck->setObjectName(QStringLiteral("LKindcheck"));
    LKindcheck->setWordWrap(true);
    Box(plan)->addWidget(LKindcheck);
    Box(plan)->addStretch();
    EEvalDatum = DatePicker(eval, QStringLiteral("EEvalDatum"));
    Labelled(eval, QStringLiteral("Datum opstellen evaluatie:"), EEvalDatum, 0);
    Box(eval)->addStretch();
    pcOnderst->AddPage(TabDatum, QStringLiteral("Datum / Planning"));
}

void TFrPlanPages::BuildDiagnose(QWidget* plan) {
    rgDiagnose = Radio(plan, QStringLiteral("Diagnosegegevens:"), {QStringLiteral("Ja"), QStringLiteral("Nee")}, "rgDiagnose");
    rgDiagTekst = Radio(plan, QStringLiteral("Selecteer standaard tekst"),
                        {QStringLiteral("Ondersteuningsbehoefte aan de orde zonder vastgestelde diagnose"),
                         QStringLiteral("Geen diagnose bekend, psychodiagnostisch onderzoek volgt")},
                        "rgDiagTekst", true);
    auto* tabs = new QTabWidget(plan);
    tabs->setObjectName(QStringLiteral("pcDiagnose"));
    pcDiagnose = tabs;
    for (int i = 0; i < 3; ++i) {
        auto* page = new QWidget(tabs);
        auto* v = new QVBoxLayout(page);
        auto* form = new QFormLayout;
        form->addRow(QStringLiteral("Naam onderzoeker/instanties:"), Edit(page, ResearchField("Onderzoeker", i), &DSPP));
        EOnderzoekDate[i] = DatePicker(page, QStringLiteral("EOnderzoekDate%1").arg(i + 1));
        cbOnbekend[i] = new QCheckBox(QStringLiteral("Nog onbekend"), page);
        cbOnbekend[i]->setObjectName(QStringLiteral("cbOnbekend%1").arg(i + 1));
        auto* row = new QHBoxLayout;
        row->addWidget(EOnderzoekDate[i]);
        row->addWidget(cbOnbekend[i]);
        row->addStretch();
        form->addRow(QStringLiteral("Datum onderzoek:"), row);
        v->addLayout(form);
        v->addWidget(new QLabel(QStringLiteral("Diagnose:"), page));
        v->addWidget(Memo(page, QStringLiteral("MDiagnose%1").arg(i + 1), &DSPP, ResearchField("Diagnose", i)), 1);
        tabs->addTab(page, QStringLiteral("Diagnose %1").arg(i + 1));
        QDateEdit* picker = EOnderzoekDate[i];
        connect(cbOnbekend[i], &QCheckBox::toggled, picker, [picker](bool unknown) { picker->setEnabled(!unknown); });
    }
    Box(plan)->addWidget(tabs, 1);
    connect(rgDiagnose, &QButtonGroup::idClicked, this, [this](int) {
        if (!Starting) SetVisibility();
    });
}

void TFrPlanPages::BuildResultaten(QWidget* Page, const std::vector<std::pair<QString, QString>>& PlanMemos,
                                   const QStringList& PlanFields) {
    auto [plan, eval] = Split(Page, QString());
    PAfsPlan = plan;
    PAfsEval = eval;
    plan->setObjectName(QStringLiteral("PAfsPlan"));
    eval->setObjectName(QStringLiteral("PAfsEval"));
    GridAfs = new ui::DBGrid(plan);
    GridAfs->setObjectName(QStringLiteral("GridAfs"));
    GridAfs->SetDataSource(&DSAfs);
    GridAfs->AddColumn(QStringLiteral("Afspraak"), QStringLiteral("Resultaatafspraak"), 400);
    GridAfs->setSelectionBehavior(QAbstractItemView::SelectRows);
    Box(plan)->addWidget(GridAfs, 1);
    PAfsMemos = new QWidget(plan);
    PAfsMemos->setObjectName(QStringLiteral("PAfsMemos"));
    new QVBoxLayout(PAfsMemos);
    PAfsMemos->layout()->setContentsMargins(0, 0, 0, 0);
    for (size_t k = 0; k < PlanMemos.size(); ++k)
        Labelled(PAfsMemos, PlanMemos[k].first, Memo(PAfsMemos, PlanMemos[k].second, &DSAfs, PlanFields.value(int(k))));
    Box(plan)->addWidget(PAfsMemos, 2);
    PAfsStand = new QGroupBox(QStringLiteral("Huidige stand van zaken resultaat"), eval);
    PAfsStand->setObjectName(QStringLiteral("PAfsStand"));
    new QVBoxLayout(PAfsStand);
    Labelled(PAfsStand, QStringLiteral("Toelichting behaalde resultaat"),
             Memo(PAfsStand, QStringLiteral("MResStand"), &DSAfs, QStringLiteral("ResStand")));
    Labelled(PAfsStand, QStringLiteral("Wat gaan we de komende periode doen?"),
             Memo(PAfsStand, QStringLiteral("MResDoen"), &DSAfs, QStringLiteral("ResDoen")));
    Box(eval)->addWidget(PAfsStand, 1);
    TBVoortgang = new ui::TrackBar(eval);
    TBVoortgang->setObjectName(QStringLiteral("TBVoortgang"));
    LVoortgang = new QLabel(QStringLiteral("0%"), eval);
    LVoortgang->setObjectName(QStringLiteral("LVoortgang"));
    LVoortgangTitel = new QLabel(QStringLiteral("Resultaat voortgang: "), eval);
    auto* row = new QHBoxLayout;
    row->addWidget(LVoortgangTitel);
    row->addWidget(TBVoortgang, 1);
    row->addWidget(LVoortgang);
    Box(eval)->addLayout(row);
    connect(TBVoortgang, &QSlider::valueChanged, this, [this](int v) { LVoortgang->setText(QString::number(v) + QLatin1Char('%')); });
    connect(TBVoortgang, &ui::TrackBar::focusLeft, this, [this](int v) {
        Guard(QStringLiteral("TBVoortgangExit"), [this, v] {
            if (Starting || !QAfs->Active() || QAfs->IsEmpty()) return;
            if (!QAfs->InEditMode()) QAfs->Edit();
            QAfs->FieldByName(QStringLiteral("PercGereed")).SetValue(v);
            PostPending(*QAfs, QStringLiteral("afspraken"));
            QAfs->Edit();
        });
    });
    PopupAfs = new QMenu(this);
    AfsToevoegen1 = Item(PopupAfs, QStringLiteral("Resultaat afspraak toevoegen"), QStringLiteral("AfsToevoegen1"));
    AfsWijzigen1 = Item(PopupAfs, QStringLiteral("Resultaat afspraak wijzigen"), QStringLiteral("AfsWijzigen1"));
    AfsVerwijderen1 = Item(PopupAfs, QStringLiteral("Resultaat afspraak verwijderen"), QStringLiteral("AfsVerwijderen1"));
    connect(AfsToevoegen1, &QAction::triggered, this, [this] { Guard(QStringLiteral("AfsToevoegen"), [this] { AfspraakToevoegen(); }); });
    connect(AfsWijzigen1, &QAction::triggered, this, [this] { Guard(QStringLiteral("AfsWijzigen"), [this] { AfspraakWijzigen(); }); });
    connect(AfsVerwijderen1, &QAction::triggered, this,
            [this] { Guard(QStringLiteral("AfsVerwijderen"), [this] { AfspraakVerwijderen(); }); });
    connect(PopupAfs, &QMenu::aboutToShow, this, [this] {
        const bool row = QAfs->Active() && !QAfs->IsEmpty();
        AfsToevoegen1->setEnabled(QAfs->Active());
        AfsWijzigen1->setEnabled(row);
        AfsVerwijderen1->setEnabled(row);
    });
    GridAfs->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(GridAfs, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupAfs->popup(GridAfs->viewport()->mapToGlobal(p)); });
    connect(QAfs, &db::Dataset::rowChanged, this, [this](int) {
        if (Starting || !QAfs->Active()) return;
        Guard(QStringLiteral("QAfsAfterScroll"), [this] {
            ShowAfspraak();
            if (!QAfs->IsEmpty() && !QAfs->InEditMode()) QAfs->Edit();
        });
    });
}

void TFrPlanPages::BuildSupportEval(QWidget* eval) {
    LIndicatie = new QLabel(eval);
    LIndicatie->setObjectName(QStringLiteral("LIndicatie"));
    LIndicatie->setWordWrap(true);
    Box(eval)->addWidget(new QLabel(QStringLiteral("Huidige indicatie toereikend? "), eval));
    Box(eval)->addWidget(LIndicatie);
    Labelled(eval, QStringLiteral("Voortzetting van de huidige ondersteuning gewenst?"),
             Memo(eval, QStringLiteral("MVoortzetting"), &DSEval, QStringLiteral("Voortzetting")));
    Labelled(eval, QStringLiteral("Toelichting op gewijzigde ondersteuningsbehoefte:"),
             Memo(eval, QStringLiteral("MToelichtingOB"), &DSEval, QStringLiteral("ToelichtingOB")));
}

bool TFrPlanPages::OpenPlan() {
    const db::Params cp{{kClient, ClientId}, {kProduct, Product}};
    FData->SetSQL(*QClient, QStringLiteral("select * from clienten where Ident=:Client"), {{kClient, ClientId}});
    const QString ppSql = QStringLiteral("select * from persoonlijkplan where Client_Id=:Client and Product=:Product");
    const int fails = FData->FailCount();
    if (!FData->SetSQL(*QPP, ppSql, cp) && FData->FailCount() == fails) {
        if (!FEditPP) FEditPP = new TFEditPP;
        FEditPP->Insert(ClientId, Product);
        FData->SetSQL(*QPP, ppSql, cp);
    }
    const QString evalSql = QStringLiteral(
        "select * from eval where Client_Id=:Client and Product=:Product and Deleted=0 order by Datum desc, Ident desc");
    if (!FData->SetSQL(*QEval, evalSql, cp) && QEval->Active()) {
        QEval->Append();
        QEval->FieldByName(QStringLiteral("Client_Id")).SetValue(ClientId);
        QEval->FieldByName(QStringLiteral("Product")).SetValue(Product);
        QEval->Post();
    }
    if (QEval->Active() && !QEval->IsEmpty()) {
        QEval->First();
        QEval->Edit();
    }
    FData->SetSQL(*QAfs,
                  QStringLiteral("select a.*, left(a.Item, 300) as Afspraak from afspraken a where a.Client_Id=:Client "
                                 "and a.Product=:Product and a.Source_Id=0 order by a.Ident"),
                  cp);
    if (QAfs->Active() && !QAfs->IsEmpty()) QAfs->Edit();
    return QPP->Active() && !QPP->IsEmpty();
}

void TFrPlanPages::GetPlanFields() {
    EPlanDatum->setDate(TFPlanRecords::Today());
    EEvalDatum->setDate(TFPlanRecords::Today());
    const QDate k = QClient->Active() && !QClient->IsEmpty() ? QClient->FieldByName(QStringLiteral("k_Datum")).AsDate() : QDate();
    LKindcheck->setText(QStringLiteral("Denk aan de kindcheck (laatst gedaan op ") +
                        (k.isValid() ? k.toString(QStringLiteral("dd-MM-yyyy")) : QString()) + QStringLiteral(") !"));
    if (!QPP->Active() || QPP->IsEmpty()) return;
    SetIndex(rgDiagnose, QPP->FieldByName(QStringLiteral("NoDiagnose")).AsInteger());
    SetIndex(rgDiagTekst, QPP->FieldByName(QStringLiteral("DiagTekst")).AsInteger());
    for (int i = 0; i < 3; ++i) {
        const QDate d = QPP->FieldByName(ResearchField("OnderzoekDate", i)).AsDate();
        const bool unknown = !d.isValid() || d == TFPlanRecords::EmptyDate();
        EOnderzoekDate[i]->setDate(unknown ? TFPlanRecords::Today() : d);
        cbOnbekend[i]->setChecked(unknown);
        EOnderzoekDate[i]->setEnabled(!unknown);
    }
}

bool TFrPlanPages::SavePlan(const std::function<void()>& Extra) {
    bool ok = true;
    for (QWidget* w : findChildren<QWidget*>())
        if (auto* pending = dynamic_cast<ui::PendingEdit*>(w)) pending->CommitEdit();
    if (QEval->Active() && !QEval->IsEmpty()) {
        if (!QEval->InEditMode()) QEval->Edit();
        QEval->FieldByName(QStringLiteral("Datum")).SetValue(EEvalDatum->date());
        ok = PostPending(*QEval, QStringLiteral("eval")) && ok;
        if (ok) TFData::ReFresh(*QEval);
    } else if (QEval->Active() && QEval->InEditMode()) {
        QEval->Cancel();
    }
    if (QPP->Active() && !QPP->IsEmpty()) {
        if (!QPP->InEditMode()) QPP->Edit();
        QPP->FieldByName(QStringLiteral("Datum")).SetValue(EPlanDatum->date());
        QPP->FieldByName(QStringLiteral("NoDiagnose")).SetValue(Index(rgDiagnose));
        QPP->FieldByName(QStringLiteral("DiagTekst")).SetValue(Index(rgDiagTekst));
        // "Nog onbekend" stores the empty date; unticked, the picker's date.
        for (int i = 0; i < 3; ++i)
            QPP->FieldByName(ResearchField("OnderzoekDate", i))
                .SetValue(cbOnbekend[i]->isChecked() ? TFPlanRecords::EmptyDate() : EOnderzoekDate[i]->date());
        if (Extra) Extra();
        ok = PostPending(*QPP, QStringLiteral("persoonlijkplan")) && ok;
    }
    ok = PostPending(*QAfs, QStringLiteral("afspraken"), false) && ok;
    return ok;
}

void TFrPlanPages::TellNotSaved() {
    if (FMess) FMess->Message(kNotSaved, 1);
}

void TFrPlanPages::ShowIndicatie() {
    if (!LIndicatie) return;
    LIndicatie->setText(QStringLiteral("Geen indicatie gegevens bekend."));
    if (!FData) return;
    if (FData->SetSQL(*QWork,
                      QStringLiteral("select ProdCode, Ondersteuning, BudgetUren from indhistory where Client_Id=:Client "
                                     "and Deleted=0 and ZinPGB=:Product and Budget=0 and twStatus<>8 "
                                     "order by EndDate desc, Ident desc limit 1"),
                      {{kClient, ClientId}, {kProduct, Product}}))
        LIndicatie->setText(QStringLiteral("Indicatie gegevens,   Productcode: ") +
                            QWork->FieldByName(QStringLiteral("ProdCode")).AsString() +
                            QStringLiteral(",   Ondersteuning: ") +
                            QWork->FieldByName(QStringLiteral("Ondersteuning")).AsString() + QStringLiteral(",   Uren: ") +
                            QString::number(QWork->FieldByName(QStringLiteral("BudgetUren")).AsFloat(), 'f', 2));
    QWork->Close();
}

void TFrPlanPages::ShowAfspraak() {
    if (QAfs->Active() && !QAfs->IsEmpty()) {
        const QString afspraak = QAfs->FieldByName(QStringLiteral("Afspraak")).AsString();
        TBVoortgang->setValue(QAfs->FieldByName(QStringLiteral("PercGereed")).AsInteger());
        SetCaption(PAfsPlan, QStringLiteral(" Ondersteuningsplan - Resultaatgebied: ") + afspraak);
        SetCaption(PAfsEval, QStringLiteral(" Evaluatie - Resultaatgebied: ") + afspraak);
    } else {
        TBVoortgang->setValue(0);
        SetCaption(PAfsPlan, QStringLiteral(" Ondersteuningsplan"));
        SetCaption(PAfsEval, QStringLiteral(" Evaluatie"));
    }
    LVoortgang->setText(QString::number(TBVoortgang->value()) + QLatin1Char('%'));
}

void TFrPlanPages::RefreshAfs() {
    if (QAfs->Active() && !QAfs->IsEmpty() && !QAfs->InEditMode()) QAfs->Edit();
    ShowAfspraak();
    SetVisibility();
}

void TFrPlanPages::AfspraakToevoegen() {
    if (!PostPending(*QAfs, QStringLiteral("afspraken"), false)) return;
    if (!FEditResAf) FEditResAf = new TFEditResAf;
    FEditResAf->Insert(*QAfs, ClientId, Product);
    if (QAfs->Active() && !QAfs->IsEmpty()) FData->RefreshLocate(*QAfs, kIdent);
    RefreshAfs();
}

void TFrPlanPages::AfspraakWijzigen() {
    if (!QAfs->Active() || QAfs->IsEmpty()) return;
    PostPending(*QAfs, QStringLiteral("afspraken"), false);
    if (!FEditResAf) FEditResAf = new TFEditResAf;
    FEditResAf->Edit(*QAfs);
    FData->RefreshLocate(*QAfs, kIdent);
    RefreshAfs();
}

void TFrPlanPages::AfspraakVerwijderen() {
    if (!QAfs->Active() || QAfs->IsEmpty()) return;
    PostPending(*QAfs, QStringLiteral("afspraken"), false);
    if (!FEditResAf) FEditResAf = new TFEditResAf;
    FEditResAf->Delete(*QAfs);
    RefreshAfs();
}

QString TFrPlanPages::DocSql() const {
    return QStringLiteral(
        "Select doc.*, Replace(CONCAT_WS(' ', mw.Roepnaam, mw.NaamTV, mw.Naam), '  ', ' ') LongName, en.Cat DocCat,"
        " if(doc.Signed=1, 'Ja', '') StrSigned from documenten doc left join medewerkers mw on (mw.Ident=doc.Medw_Id)"
        " left join enum_doccat en on (en.Ident=doc.Cat) where doc.Cat=:Cat and doc.Client_Id=:Client and"
        " doc.Source=:Source and doc.Detail=:Detail order by doc.Datum desc, doc.Ident desc");
}

void TFrPlanPages::BuildPlanning(const QStringList& PlanItems, const QStringList& EvalItems,
                                 const std::vector<MenuItem>& PlanGenerate, const std::vector<MenuItem>& EvalGenerate) {
    QWidget* panels[2] = {EPlanDatum->parentWidget(), EEvalDatum->parentWidget()};
    const char* names[2] = {"Plan", "Eval"};
    for (int i = 0; i < 2; ++i) {
        QTaken[i] = new db::Query(this);
        QTaken[i]->setObjectName(QStringLiteral("Q%1Taken").arg(QLatin1String(names[i])));
        DSTaken[i].SetDataSet(QTaken[i]);
        QDocs[i] = new db::Query(this);
        QDocs[i]->setObjectName(QStringLiteral("Q%1Docs").arg(QLatin1String(names[i])));
        QDocs[i]->SetUpdateTable(QStringLiteral("documenten"));
        QDocs[i]->SetKeyFields(kIdent);
        DSDocs[i].SetDataSet(QDocs[i]);
    }

    // The planning lists with their report choosers.
    for (int i = 0; i < 2; ++i) {
        QWidget* panel = panels[i];
        auto* caption = new QLabel(i == 0 ? QStringLiteral("Ondersteuningsplan planning:") : QStringLiteral("Evaluatie planning:"),
                                   panel);
        Insert(panel, caption);
        GridTaken[i] = Grid(panel, i == 0 ? "GridPlanTaken" : "GridEvalTaken", &DSTaken[i]);
        GridTaken[i]->AddColumn(QStringLiteral("Datum"), QStringLiteral("Datum"), 100, {}, QStringLiteral("dd-mm-yyyy"));
        GridTaken[i]->AddColumn(QStringLiteral("GereedStr"), QStringLiteral("Gereed"), 60);
        // A few rows high, so the report chooser below stays in view.
        GridTaken[i]->setMinimumHeight(110);
        GridTaken[i]->setMaximumHeight(170);
        Insert(panel, GridTaken[i]);
        PopupTaken[i] = new QMenu(GridTaken[i]);
        QAction* afh = Item(PopupTaken[i], QStringLiteral("Dossiertaak afhandelen"), QStringLiteral("TaakAfhandelen%1").arg(i));
        QAction* beheer = Item(PopupTaken[i], i == 0 ? QStringLiteral("Dossiertaak beheren") : QStringLiteral("Dossiertaken beheren"),
                               QStringLiteral("TakenBeheren%1").arg(i));
        connect(afh, &QAction::triggered, this, [this, i] { Guard(QStringLiteral("TaakAfhandelen"), [this, i] { TaakAfhandelen(i); }); });
        connect(beheer, &QAction::triggered, this, [this] { Guard(QStringLiteral("TakenBeheren"), [this] { TakenBeheren(); }); });
        connect(PopupTaken[i], &QMenu::aboutToShow, this, [this, i, afh] {
            Guard(QStringLiteral("PopupTaken"), [this] { RefreshPlanning(); });
            afh->setEnabled(HasRow(QTaken[i]));
        });
        ui::DBGrid* g = GridTaken[i];
        QMenu* m = PopupTaken[i];
        connect(g, &QWidget::customContextMenuRequested, m, [m, g](const QPoint& p) { m->popup(g->viewport()->mapToGlobal(p)); });
        connect(g, &QAbstractItemView::doubleClicked, this,
                [this, i] { Guard(QStringLiteral("TaakAfhandelen"), [this, i] { TaakAfhandelen(i); }); });

        auto* chooser = new QGroupBox(i == 0 ? QStringLiteral("Ondersteuningsplan overzichten") : QStringLiteral("Evaluatie overzichten"),
                                      panel);
        chooser->setObjectName(i == 0 ? QStringLiteral("rgPlan") : QStringLiteral("rgEval"));
        auto* col = new QVBoxLayout(chooser);
        auto* group = new QButtonGroup(chooser);
        const QStringList& items = i == 0 ? PlanItems : EvalItems;
        for (int k = 0; k < items.size(); ++k) {
            auto* b = new QRadioButton(items[k], chooser);
            b->setObjectName(QStringLiteral("%1%2").arg(chooser->objectName()).arg(k));
            group->addButton(b, k);
            col->addWidget(b);
        }
        group->button(0)->setChecked(true);
        auto* row = new QHBoxLayout;
        auto* show = new QPushButton(QStringLiteral("Weergeven"), chooser);
        show->setObjectName(i == 0 ? QStringLiteral("BPlanWeergeven") : QStringLiteral("BEvalWeergeven"));
        auto* nosign = new QCheckBox(QStringLiteral("Zonder handtekening"), chooser);
        nosign->setObjectName(i == 0 ? QStringLiteral("cbNoPlanSign") : QStringLiteral("cbNoEvalSign"));
        row->addWidget(show);
        row->addWidget(nosign);
        row->addStretch();
        col->addLayout(row);
        Insert(panel, chooser);
        connect(show, &QPushButton::clicked, this, [this, i] { Guard(QStringLiteral("Weergeven"), [this, i] { Weergeven(i); }); });
        (i == 0 ? rgPlan : rgEval) = group;
        (i == 0 ? cbNoPlanSign : cbNoEvalSign) = nosign;
        (i == 0 ? BPlanWeergeven : BEvalWeergeven) = show;
    }

    // "Documenten": plan documents above evaluation documents.
    TabDocumenten = new QWidget(pcOnderst);
    TabDocumenten->setObjectName(QStringLiteral("TabPlanDocumenten"));
    auto* page = new QVBoxLayout(TabDocumenten);
    for (int i = 0; i < 2; ++i) {
        auto* box = new QGroupBox(DocCaption[i], TabDocumenten);
        auto* v = new QVBoxLayout(box);
        GridDocs[i] = Grid(box, i == 0 ? "GridPlanDocs" : "GridEvalDocs", &DSDocs[i]);
        GridDocs[i]->AddColumn(QStringLiteral("Datum"), QStringLiteral("Datum"), 90, {}, QStringLiteral("dd-mm-yyyy"));
        GridDocs[i]->AddColumn(QStringLiteral("LongName"), QStringLiteral("Toegevoegd door"), 160);
        GridDocs[i]->AddColumn(QStringLiteral("DocCat"), QStringLiteral("Onderwerp"), 140);
        GridDocs[i]->AddColumn(QStringLiteral("StrSigned"), QStringLiteral("Bijlage"), 60);
        GridDocs[i]->AddColumn(QStringLiteral("DocName"), QStringLiteral("Document naam"), 300);
        v->addWidget(GridDocs[i]);
        FrSearchDocs[i] = new TFrSearch(box);
        FrSearchDocs[i]->setObjectName(i == 0 ? QStringLiteral("FrSearchPlanDocs") : QStringLiteral("FrSearchEvalDocs"));
        v->addWidget(FrSearchDocs[i]);
        FrSearchDocs[i]->AttachGrid(GridDocs[i]);
        page->addWidget(box, 1);

        QMenu* m = PopupDocs[i] = new QMenu(GridDocs[i]);
        const QString n = QString::number(i);
        auto on = [this](QAction* a, const QString& where, std::function<void()> run) {
            connect(a, &QAction::triggered, this, [this, where, run] { Guard(where, run); });
        };
        for (const MenuItem& g : i == 0 ? PlanGenerate : EvalGenerate) on(Item(m, g.Text, g.Name), g.Where, g.Run);
        const QString what = i == 0 ? QStringLiteral("Ondersteuningsplan") : QStringLiteral("Evaluatie");
        QAction* open = Item(m, what + QStringLiteral(" openen / wijzigen"), QStringLiteral("DocOpenen") + n);
        on(open, QStringLiteral("DocOpenen"), [this, i] { DocOpenen(i); });
        QAction* del = Item(m, what + QStringLiteral(" verwijderen"), QStringLiteral("DocVerwijderen") + n);
        on(del, QStringLiteral("DocVerwijderen"), [this, i] { DocVerwijderen(i); });
        m->addSeparator();
        on(Item(m, QStringLiteral("Formulier invullen en opslaan"), QStringLiteral("Formulier") + n),
           QStringLiteral("Formulier"), [this, i] { FormulierInvullen(i); });
        m->addSeparator();
        QAction* data = Item(m, QStringLiteral("Document gegevens wijzigen"), QStringLiteral("DocGegevens") + n);
        on(data, QStringLiteral("DocGegevens"), [this, i] { DocGegevens(i); });
        QAction* mail = Item(m, QStringLiteral("Document verzenden per eMail"), QStringLiteral("DocMailen") + n);
        on(mail, QStringLiteral("DocMailen"), [this, i] { DocMailen(i); });
        QAction* sign = Item(m, QStringLiteral("Handtekening (digitale bijlage)"), QStringLiteral("DocOndertekenen") + n);
        on(sign, QStringLiteral("DocOndertekenen"), [this, i] { DocOndertekenen(i); });
        QAction* print = Item(m, QStringLiteral("Handtekening als bijlage printen"), QStringLiteral("HandtekeningPrinten") + n);
        on(print, QStringLiteral("HandtekeningPrinten"), [this, i] { HandtekeningPrinten(i); });
        m->addSeparator();
        QAction* bin = Item(m, QStringLiteral("Prullenbak"), QStringLiteral("Prullenbak") + n);
        on(bin, QStringLiteral("Prullenbak1Click"), [this, i] { Prullenbak(i); });
        connect(m, &QMenu::aboutToShow, this, [this, i, open, del, data, mail, sign, print, bin] {
            const bool row = HasRow(QDocs[i]);
            for (QAction* a : {open, del, data, mail, sign, print}) a->setEnabled(row);
            // The plan documents' bin opens whenever the list is open, the evaluations' with a document.
            bin->setEnabled(i == 0 ? QDocs[i]->Active() : row);
        });
        ui::DBGrid* g = GridDocs[i];
        connect(g, &QWidget::customContextMenuRequested, m, [m, g](const QPoint& p) { m->popup(g->viewport()->mapToGlobal(p)); });
        connect(g, &QAbstractItemView::doubleClicked, this, [this, i] { Guard(QStringLiteral("DocOpenen"), [this, i] { DocOpenen(i); }); });
    }
    pcOnderst->AddPage(TabDocumenten, QStringLiteral("Documenten"));
}

void TFrPlanPages::StopPlanning() {
    for (int i = 0; i < 2; ++i) {
        QTaken[i]->Close();
        QDocs[i]->Close();
    }
}

void TFrPlanPages::RefreshPlanning() {
    if (!FData) return;
    for (int i = 0; i < 2; ++i) {
        const int keep = HasRow(QTaken[i]) ? QTaken[i]->FieldByName(kIdent).AsInteger() : 0;
        QTaken[i]->SetConnection(&FData->DBConnection);
        FData->SetSQL(*QTaken[i],
                      QStringLiteral("select dt.*, if(dt.Gereed=0, 'Nee', 'Ja') as GereedStr from dossier_taken dt where "
                                     "dt.Client_Id=:Client and dt.Product=:Product and dt.Active<>0 and dt.Cat=:Cat "
                                     "order by dt.Datum desc, dt.Ident desc"),
                      {{QStringLiteral("Client"), ClientId}, {QStringLiteral("Product"), Product}, {QStringLiteral("Cat"), i + 1}});
        if (keep) QTaken[i]->Locate(kIdent, keep);
    }
}

void TFrPlanPages::RefreshDocs(int List, int LocateId) {
    if (!FData) return;
    db::Query& q = *QDocs[List];
    const int keep = LocateId ? LocateId : (HasRow(&q) ? q.FieldByName(kIdent).AsInteger() : 0);
    q.SetConnection(&FData->DBConnection);
    q.SetFilter(QStringLiteral("Deleted=0"));
    q.SetFiltered(true);
    FData->SetSQL(q, DocSql(),
                  {{QStringLiteral("Cat"), kDocCat[List]},
                   {QStringLiteral("Client"), ClientId},
                   {QStringLiteral("Source"), Source},
                   {QStringLiteral("Detail"), Detail}});
    if (keep) q.Locate(kIdent, keep);
}

void TFrPlanPages::TaakAfhandelen(int List) {
    if (!HasRow(QTaken[List])) return;
    EditDossierTaakAfh().AfHandelen(*QTaken[List]);
    RefreshPlanning();
}

void TFrPlanPages::TakenBeheren() {
    if (ClientId <= 0) return;
    TakenDef().Start(false, ClientId, Product, 0);
    RefreshPlanning();
}

void TFrPlanPages::Weergeven(int List) {
    Save();
    if (List == 0) Print(0, rgPlan->checkedId(), cbNoPlanSign->isChecked());
    else Print(1, rgEval->checkedId(), cbNoEvalSign->isChecked());
    RefreshDocs(List);
}

void TFrPlanPages::DocOpenen(int List) {
    db::Query* q = QDocs[List];
    if (!HasRow(q)) return;
    TFCvsComProc::OpenFtpDocRW(q->FieldByName(QStringLiteral("Bestand")).AsString(),
                               q->FieldByName(QStringLiteral("DocName")).AsString());
}

void TFrPlanPages::DocVerwijderen(int List) {
    db::Query* q = QDocs[List];
    if (!HasRow(q)) return;
    if (FMess->Message(QStringLiteral("Document \"") + q->FieldByName(QStringLiteral("DocName")).AsString() +
                           QStringLiteral("\" verwijderen?"),
                       3, 1) != 6)
        return;
    Obj(FEditDoc).Del(*q);
    RefreshDocs(List);
}

void TFrPlanPages::FormulierInvullen(int List) {
    Save();
    TTagInfo info;
    TFFormGen::ClearTagInfo(info);
    info.FormType = TFCvsComProc::ProdToFormType(Product);
    info.Product = Product;
    info.SourceId = ClientId;
    db::Query zp(&FData->DBConnection);
    if (TFCvsComProc::SetClientToProdQ(zp, Product, ClientId)) info.DossierId = zp.FieldByName(kIdent).AsInteger();
    if (List == 1) FData->SetDocArea(0);
    const int id = FormGen().FillinSaveForm(info, 0, 0, kDocCat[List], 0, 0, TFCvsComProc::ProdToDetailDoc(Product),
                                            QStringLiteral("Cl"), false);
    RefreshDocs(List, id);
}

void TFrPlanPages::DocGegevens(int List) {
    if (!HasRow(QDocs[List])) return;
    Obj(FEditDoc).Edit(*QDocs[List], 0, false, false);
    RefreshDocs(List);
}

void TFrPlanPages::DocMailen(int List) {
    db::Query* q = QDocs[List];
    if (!HasRow(q)) return;
    const QString local = TFCvsComProc::DownloadDocRO(q->FieldByName(QStringLiteral("Bestand")).AsString(),
                                                      q->FieldByName(QStringLiteral("DocName")).AsString());
    if (local.isEmpty()) {
        FMess->Message(QStringLiteral("Geen document gevonden."), 1);
        return;
    }
    QString to;
    if (Obj(FSelectEmailTo).Select(0, ClientId, 0, to) && !to.isEmpty())
        Obj(FEmail).OpenMailAttachment(QString(), QString(), to, QString(), {local});
}

void TFrPlanPages::DocOndertekenen(int List) {
    if (HasRow(QDocs[List])) Obj(FEditDoc).DigitalSign(*QDocs[List]);
    RefreshDocs(List);
}

void TFrPlanPages::HandtekeningPrinten(int List) {
    db::Query* q = QDocs[List];
    if (!HasRow(q)) return;
    QLabel picture;
    TFCvsComProc::SetQToImage(*q, QStringLiteral("Sign"), &picture);
    Obj(FSignatureRep).Print(q->FieldByName(QStringLiteral("SignedBy")).AsString(),
                             q->FieldByName(QStringLiteral("DocName")).AsString(),
                             q->FieldByName(QStringLiteral("Datum")).AsDate(),
                             q->FieldByName(QStringLiteral("SignDate")).AsDate(), &picture);
}

void TFrPlanPages::Prullenbak(int List) {
    db::Query* q = QDocs[List];
    if (!q->Active() || (List == 1 && q->IsEmpty())) return;
    Obj(FPrullenbak).Edit(*q);
    RefreshDocs(List);
}
