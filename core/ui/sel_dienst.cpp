// TFSelDienst: the service picker.
#include "core/ui/sel_dienst.h"

#include "core/procs/com_proc.h"
#include "core/data/data_module.h"
#include "core/ui/fr_search.h"

#include "platform/db/query.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/format.h"

#include <QDate>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// Lets the user pick one service and, for product 4, a project from a grid. The Select calls all
// end in Run, which works out the products to offer, marks those the client has or had, loads the
// projects, shows the dialog and reads the answer back. Product codes are not positions: kOrder
// gives the order on screen, and RB[i] is the button of kOrder[i]. Run takes its connection and
// queries from the global FData and returns false without it.
TFSelDienst* FSelDienst = nullptr;

namespace {

// The flag and the service table of a product 0 to 7.
const char* const kFlags[8] = {"pZin", "pPGB", "pJob", "pUWV", "pPPT", "pUWVJob", "pOMD", "pAlg"};
// Both arrays are indexed by product code, so code 99 must be kept out before they are used.
const char* const kTables[8] = {"zin", "pgb", "job", "uwv", "traject_deeln", "uwvjob", "omd", "alg"};

}  // namespace

TFSelDienst::TFSelDienst(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFSelDienst"));
    setWindowTitle(QStringLiteral("Selecteer dienst"));
    QProjects = new db::Query(this);
    QProjects->setObjectName(QStringLiteral("QProjects"));
    DSProjects.SetDataSet(QProjects);
    QClient = new db::Query(this);

    GDiensten = new QGroupBox(QStringLiteral("Diensten"), this);
    GDiensten->setObjectName(QStringLiteral("GDiensten"));
    auto* radios = new QVBoxLayout(GDiensten);
    for (size_t i = 0; i < kOrder.size(); ++i) {
        RB[i] = new QRadioButton(TFCvsComProc::ProductToStr(kOrder[i]), GDiensten);
        RB[i]->setObjectName(QStringLiteral("RB%1").arg(kOrder[i]));
        radios->addWidget(RB[i]);
        // clicked comes from the user and not from setChecked, so Choose and Run call ShowProjects
        // themselves.
        connect(RB[i], &QRadioButton::clicked, this, &TFSelDienst::ShowProjects);
    }
    radios->addStretch();

    PProjects = new QWidget(this);
    PProjects->setObjectName(QStringLiteral("PProjects"));
    FrSearch1 = new TFrSearch(PProjects);
    DBGrid1 = new ui::DBGrid(PProjects);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->SetDataSource(&DSProjects);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->AddColumn(QStringLiteral("BeginDatum"), QStringLiteral("Begin"), 80, {}, ui::ListDateFormat());
    DBGrid1->AddColumn(QStringLiteral("EindDatum"), QStringLiteral("Eind"), 80, {}, ui::ListDateFormat());
    DBGrid1->AddColumn(QStringLiteral("Naam"), QStringLiteral("Naam"), 200);
    FrSearch1->AttachGrid(DBGrid1);
    auto* pl = new QVBoxLayout(PProjects);
    pl->setContentsMargins(0, 0, 0, 0);
    pl->addWidget(FrSearch1);
    pl->addWidget(DBGrid1, 1);

    BOK = new QPushButton(QStringLiteral("Selecteer"), this);
    BOK->setObjectName(QStringLiteral("BOK"));
    BNOK = new QPushButton(QStringLiteral("Annuleren"), this);
    BNOK->setObjectName(QStringLiteral("BNOK"));
    auto* top = new QHBoxLayout;
    top->addWidget(GDiensten);
    top->addWidget(PProjects, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BOK);
    buttons->addWidget(BNOK);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(buttons);
    SetAcceptButton(BOK);
    SetCancelButton(BNOK);
    SetEnterAccepts(false);
}

// The query is a child object and outlives the member DSProjects, so the link is cut while both
// still exist.
TFSelDienst::~TFSelDienst() { DSProjects.SetDataSet(nullptr); }

// Searches kOrder because a code is not an index: code 4 is at position 8 and code 6 at position
// 2.
QRadioButton* TFSelDienst::Button(int Product) const {
    for (size_t i = 0; i < kOrder.size(); ++i)
        if (kOrder[i] == Product) return RB[i];
    return nullptr;
}

void TFSelDienst::Choose(int Product) {
    if (QRadioButton* b = Button(Product)) {
        b->setChecked(true);
        ShowProjects();
    }
}

void TFSelDienst::ShowProjects() {
    // RB[8] is product 4, the last of kOrder. The test is isHidden and not isVisible because Run
    // calls this before the dialog is shown, when isVisible is false even for an offered button.
    const bool project = RB[8]->isChecked() && !RB[8]->isHidden();
    PProjects->setVisible(project);
    resize(project ? 900 : 596, height());
}

bool TFSelDienst::Run(int& Product, int& Project, int ClientId, bool noProduct, bool allProjects,
                      const QList<int>* filter, const QString& Title) {
    setWindowTitle(Title.isEmpty() ? QStringLiteral("Selecteer een dienst") : Title);
    Accept = false;
    if (!FData) return false;
    // The offer follows kOrder, whatever the order of the filter: a filter of 4 and 1 gives 1, 4.
    // Filter codes that kOrder lacks drop out, so Button below finds a button for each offered
    // code.
    QList<int> offered;
    for (int code : kOrder) {
        if (code == 99 && !noProduct) continue;
        if (filter && !filter->contains(code)) continue;
        offered << code;
    }
    for (QRadioButton* b : RB) {
        b->hide();
        // A checked button in an exclusive group cannot be unchecked, so exclusivity is lifted for
        // a moment. Otherwise the choice of the previous call would remain.
        b->setAutoExclusive(false);
        b->setChecked(false);
        b->setAutoExclusive(true);
    }
    QClient->SetConnection(&FData->DBConnection);
    // ClientId 0 stands for no client. A failed query or an unknown client also gives false, and
    // the captions then get no marker.
    const bool client = ClientId != 0 && FData->SetSQL(*QClient, QStringLiteral("select * from clienten where Ident=:Id"),
                                                       {{QStringLiteral("Id"), ClientId}}) &&
                        !QClient->IsEmpty();
    bool first = true;
    for (int code : offered) {
        QRadioButton* b = Button(code);
        QString caption = TFCvsComProc::ProductToStr(code);
        if (code != 99 && client) {
            // A nonzero flag in the client's record means the service is present. Only when it is
            // zero is the service's own table searched, where a single row is enough for the
            // marker of an earlier service.
            if (QClient->FieldByName(QLatin1String(kFlags[code])).AsInteger() != 0) {
                caption += kHas;
            } else if (FData->SetSQL(*FData->Query,
                                     QStringLiteral("select Ident from %1 where Client_Id=:Id limit 1")
                                         .arg(QLatin1String(kTables[code])),
                                     {{QStringLiteral("Id"), ClientId}}) &&
                       !FData->Query->IsEmpty()) {
                caption += kHad;
            }
        }
        b->setText(caption);
        b->show();
        if (first) b->setChecked(true);
        first = false;
    }
    QClient->Close();

    QProjects->SetConnection(&FData->DBConnection);
    // The first query takes projects with at least one traject_deeln row, ended ones included, and
    // narrows them to the client if one is given. The other ignores the client and takes projects
    // that end today or later; a null end date does not match.
    if (allProjects) {
        QString sql = QStringLiteral("select pr.Ident, pr.Naam, pr.BeginDatum, pr.EindDatum from ppt pr join traject_deeln td "
                                     "on td.Traject_Id = pr.Ident");
        if (ClientId != 0) sql += QStringLiteral(" where td.Client_Id=:Id");
        // The join gives a project once for each of its traject_deeln rows; the grouping brings
        // these back to one line.
        sql += QStringLiteral(" group by pr.Ident order by pr.BeginDatum");
        FData->SetSQL(*QProjects, sql, ClientId != 0 ? db::Params{{QStringLiteral("Id"), ClientId}} : db::Params{});
    } else {
        FData->SetSQL(*QProjects,
                      QStringLiteral("select Ident, Naam, BeginDatum, EindDatum from ppt where EindDatum >= :Today "
                                     "order by BeginDatum"),
                      {{QStringLiteral("Today"), QDate::currentDate()}});
    }
    ShowProjects();
    ShowModal();
    if (Accept) {
        int chosen = 99;
        for (size_t i = 0; i < kOrder.size(); ++i)
            if (!RB[i]->isHidden() && RB[i]->isChecked()) chosen = kOrder[i];
        Product = chosen;
        Project = 0;
        // Project comes from the query's current record and stays 0 when the list is empty. It
        // must be read before QProjects is closed below.
        if (chosen == 4 && QProjects->Active() && !QProjects->IsEmpty())
            Project = QProjects->FieldByName(QStringLiteral("Ident")).AsInteger();
    }
    QProjects->Close();
    return Accept;
}

bool TFSelDienst::Select2(int& Product, int& Project, int ClientId, bool NoProduct, const QString& Title) {
    return Run(Product, Project, ClientId, NoProduct, false, nullptr, Title);
}

bool TFSelDienst::Select(int& Product, int& Project, int ClientId, const QString& Title) {
    return Select2(Product, Project, ClientId, true, Title);
}

bool TFSelDienst::SelectAll2(int& Product, int& Project, int ClientId, bool NoProduct, const QString& Title) {
    return Run(Product, Project, ClientId, NoProduct, true, nullptr, Title);
}

bool TFSelDienst::SelectAll(int& Product, int& Project, int ClientId, const QString& Title) {
    return SelectAll2(Product, Project, ClientId, true, Title);
}

bool TFSelDienst::SelectFilter(int& Product, int& Project, int ClientId, const QList<int>& ProdFilter,
                               const QString& Title) {
    return Run(Product, Project, ClientId, false, false, &ProdFilter, Title);
}
