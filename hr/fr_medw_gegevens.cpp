// TFrMedwGegevens: availability, emergency contacts and function descriptions of an employee.
#include "hr/fr_medw_gegevens.h"

#include "core/data/data_module.h"
#include "core/data/mess.h"
#include "core/data/user.h"
#include "core/procs/com_proc.h"
#include "core/ui/edit_common.h"
#include "core/ui/edit_memo.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_memo.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// Shows one employee record for editing and writes it back when the frame is stopped. Init sets
// the connection and builds the optional holiday part, Start loads the record and puts it in edit
// mode, and Stop saves and closes it. Text fields travel through DS, but the check boxes are
// copied by hand, with this list as the link: entry i is the column of Flags[i]. Morning comes
// before afternoon for each day, and the constructor calculates positions from that order, so it
// cannot be changed here alone.
const std::array<const char*, 10>& TFrMedwGegevens::FlagColumns() {
    static const std::array<const char*, 10> cols{"awMaO", "awMaM", "awDiO", "awDiM", "awWoO",
                                                  "awWoM", "awDoO", "awDoM", "awVrijO", "awVrijM"};
    return cols;
}

TFrMedwGegevens::TFrMedwGegevens(QWidget* parent) : ui::Frame(parent) {
    setObjectName(QStringLiteral("FrMedw_Gegevens1"));
    QMedw = new db::Query(this);
    QMedw->setObjectName(QStringLiteral("QMedw"));
    QMedw->SetUpdateTable(QStringLiteral("medewerkers"));
    QMedw->SetKeyFields(QStringLiteral("Ident"));
    DS.SetDataSet(QMedw);
    LCaption = new QLabel(QStringLiteral(" Medewerkergegevens"), this);
    QFont bold = LCaption->font();
    bold.setBold(true);
    LCaption->setFont(bold);

    GBAanwezig = new QGroupBox(QStringLiteral("Aanwezigheid"), this);
    GBAanwezig->setObjectName(QStringLiteral("GBAanwezig"));
    auto* grid = new QGridLayout(GBAanwezig);
    grid->addWidget(new QLabel(QStringLiteral("Ochtend"), GBAanwezig), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Middag"), GBAanwezig), 0, 2);
    const QStringList days{QStringLiteral("Maandag:"), QStringLiteral("Dinsdag:"), QStringLiteral("Woensdag:"),
                           QStringLiteral("Donderdag:"), QStringLiteral("Vrijdag:")};
    // Day d and half day h give index d * 2 + h. Wednesday afternoon is d = 2 and h = 1, so index
    // 5, column awWoM, in grid row 3 and column 2; row 0 and column 0 hold the headings.
    for (int d = 0; d < 5; ++d) {
        grid->addWidget(new QLabel(days.at(d), GBAanwezig), d + 1, 0);
        for (int h = 0; h < 2; ++h) {
            auto* box = new QCheckBox(GBAanwezig);
            box->setObjectName(QStringLiteral("CB") + QLatin1String(FlagColumns()[size_t(d * 2 + h)]));
            Flags[size_t(d * 2 + h)] = box;
            grid->addWidget(box, d + 1, h + 1);
        }
    }
    auto* opm = new ui::DBMemo(GBAanwezig);
    opm->setObjectName(QStringLiteral("MawOpm"));
    opm->SetDataSource(&DS);
    opm->SetDataField(QStringLiteral("awOpm"));
    OpenTextEditorOnDoubleClick(opm, QStringLiteral("Opmerking"));
    opm->setMaximumHeight(70);
    grid->addWidget(new QLabel(QStringLiteral("Opmerking:"), GBAanwezig), 6, 0);
    grid->addWidget(opm, 6, 1, 1, 3);

    GBNood = new QGroupBox(QStringLiteral("In geval van nood contact opnemen met"), this);
    GBNood->setObjectName(QStringLiteral("GBNood"));
    auto* nood = new QGridLayout(GBNood);
    auto edit = [&](const char* field) {
        auto* e = new ui::DBEdit(GBNood);
        e->setObjectName(QStringLiteral("E") + QLatin1String(field));
        e->SetDataSource(&DS);
        e->SetDataField(QLatin1String(field));
        return e;
    };
    for (int i = 0; i < 2; ++i) {
        nood->addWidget(new QLabel(QStringLiteral("Naam:"), GBNood), i, 0);
        nood->addWidget(edit(i == 0 ? "NoodCP1" : "NoodCP2"), i, 1);
        nood->addWidget(new QLabel(QStringLiteral("Tel.:"), GBNood), i, 2);
        nood->addWidget(edit(i == 0 ? "NoodTel1" : "NoodTel2"), i, 3);
    }
    GBIncident = new QGroupBox(QStringLiteral("Medewerker incident melden"), this);
    GBIncident->setObjectName(QStringLiteral("GBIncident"));
    BIncident = new QPushButton(QStringLiteral("Incident melden / inzien"), GBIncident);
    BIncident->setObjectName(QStringLiteral("BIncident"));
    (new QVBoxLayout(GBIncident))->addWidget(BIncident);
    // Passes the logged-in user and not MedwId. The two are the same whenever the button can be
    // seen, because Start shows the group for the user's own record alone.
    connect(BIncident, &QPushButton::clicked, this, [] {
        if (ShowMIM && FUser) ShowMIM(FUser->Ident());
    });
    BFunctie1 = new QPushButton(QStringLiteral("Functie 1  beschrijving"), this);
    BFunctie1->setObjectName(QStringLiteral("BFunctie1"));
    BFunctie2 = new QPushButton(QStringLiteral("Functie 2 beschrijving"), this);
    BFunctie2->setObjectName(QStringLiteral("BFunctie2"));
    connect(BFunctie1, &QPushButton::clicked, this, [this] { ShowFunctie(1); });
    connect(BFunctie2, &QPushButton::clicked, this, [this] { ShowFunctie(2); });

    auto* row = new QHBoxLayout;
    row->addWidget(GBNood, 2);
    row->addWidget(GBIncident, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BFunctie1);
    buttons->addWidget(BFunctie2);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LCaption);
    layout->addWidget(GBAanwezig);
    layout->addLayout(row);
    layout->addLayout(buttons);
    layout->addStretch();
    hide();
}

// Must run before Start, as the query has no connection until then. Calling it again is allowed
// and hides the frame until the next Start.
void TFrMedwGegevens::Init(bool ReadOnly) {
    RO = ReadOnly;
    if (FData) QMedw->SetConnection(&FData->DBConnection);
    // The part is made once; a later Init with another read-only value changes RO but does not
    // reach it. If the factory returns no widget, the next Init asks again.
    if (MakeVakanties && !Vakanties.widget) {
        Vakanties = MakeVakanties(this, RO);
        // The last item of the layout is the stretch, so the widget goes in just before it. With
        // caption, availability, contacts, buttons and stretch the count is 5 and the widget lands
        // at index 4, below the buttons.
        if (auto* box = qobject_cast<QBoxLayout*>(layout()); box && Vakanties.widget)
            box->insertWidget(box->count() - 1, Vakanties.widget);
    }
    hide();
}

bool TFrMedwGegevens::Start(int Id) {
    MedwId = Id;
    // Reporting an incident is for one's own record; the contacts take the room otherwise.
    GBIncident->setVisible(FUser && Id == FUser->Ident() && bool(ShowMIM));
    // A missing data module, a failed select and an unknown employee all end the same way: query
    // closed, frame hidden, false returned. Stop then finds nothing to save.
    if (!FData || !FData->SetSQL(*QMedw, QStringLiteral("Select * from medewerkers where Ident=:Id"), {{QStringLiteral("Id"), Id}}) ||
        QMedw->IsEmpty()) {
        QMedw->Close();
        hide();
        return false;
    }
    // Also read-only: the employee keeps their own availability and contacts.
    QMedw->Edit();
    // Any value other than 0 shows as checked; Stop stores it as 1.
    for (size_t i = 0; i < Flags.size(); ++i)
        Flags[i]->setChecked(QMedw->FieldByName(QLatin1String(FlagColumns()[i])).AsInteger() != 0);
    if (Vakanties.start) Vakanties.start(Id);
    show();
    return true;
}

// RO is not consulted, so changes are saved in read-only mode as well. The flags must be in the
// record before Save, and the holiday part is stopped before the employee record is saved and
// closed.
void TFrMedwGegevens::Stop() {
    hide();
    if (Vakanties.stop) Vakanties.stop();
    if (QMedw->Active() && QMedw->InEditMode()) {
        for (size_t i = 0; i < Flags.size(); ++i)
            QMedw->FieldByName(QLatin1String(FlagColumns()[i])).SetAsInteger(Flags[i]->isChecked() ? 1 : 0);
        editdlg::Save(*QMedw);
    }
    QMedw->Close();
}

// Works from the loaded record, so it does nothing before Start or after Stop. Nr 2 reads Functie2
// and any other number reads Functie. It takes the value in the open record, which may differ from
// what is stored.
void TFrMedwGegevens::ShowFunctie(int Nr) {
    if (!QMedw->Active() || QMedw->IsEmpty() || !FData) return;
    const int functie = QMedw->FieldByName(Nr == 2 ? QStringLiteral("Functie2") : QStringLiteral("Functie")).AsInteger();
    // A missing second function gets its own message. A first function of 0 has no such test: it
    // goes through the query and ends in NoProfile when no row matches.
    if (Nr == 2 && functie == 0) {
        FMess->Message(NoSecond, 0);
        return;
    }
    // A query of its own leaves QMedw and its pending edits alone, and it is cleaned up on return.
    db::Query q;
    q.SetConnection(&FData->DBConnection);
    // The inner join drops a function whose document is missing, so "no document linked" and
    // "document row gone" both give an empty result and the same message.
    if (FData->SetSQL(q,
                      QStringLiteral("select d.Bestand, d.DocName from enum_functies f join documenten d on d.Ident=f.Doc_Id "
                                     "where f.Ident=:F and f.Doc_Id>0"),
                      {{QStringLiteral("F"), functie}}) &&
        !q.IsEmpty()) {
        // The arguments follow the order of the select list: Bestand first, then DocName. Changing
        // the select means changing these indexes.
        TFCvsComProc::OpenFtpDocRO(q.Fields(0).AsString(), q.Fields(1).AsString());
        return;
    }
    FMess->Message(NoProfile, 0);
}
