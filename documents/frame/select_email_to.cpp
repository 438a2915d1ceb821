// TFSelectEmailTo: the recipients of a client's documents.
#include "documents/frame/select_email_to.h"

#include "core/procs/com_proc.h"
#include "core/data/data_module.h"
#include "core/data/mess.h"
#include "core/procs/obj_traject.h"
#include "documents/keyed_providers.h"
#include "platform/db/memtable.h"
#include "platform/db/query.h"
#include "platform/ui/db_grid.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// Collects the mail addresses known around a client or project in an in-memory table and returns
// the chosen ones as one string. Select drives it: BuildAddressList refills MemAdres from the
// client record and from the commissioner that the product leads to, a click in the grid lets
// ToggleRow set or clear the mark, and JoinSelected gathers the marked rows. Products without a
// branch of their own get their commissioner through a lookup registered beforehand. The dialog
// appears only when there is more than one row to choose from.
TFSelectEmailTo* FSelectEmailTo = nullptr;

namespace {

const QString kSelectEmailToSel = QStringLiteral("Sel");
const QString kNaam = QStringLiteral("Naam");
const QString kEMail = QStringLiteral("EMail");
const QString kSelectEmailToJa = QStringLiteral("Ja");

// Creates the program-wide object on first use and leaves it in the global, so later users share
// the same one.
TFCvsComProc& SelectEmailToComProc() {
    if (!FCvsComProc) FCvsComProc = new TFCvsComProc;
    return *FCvsComProc;
}

// The pointer is taken by reference so that the new object lands in the global itself; a later
// call finds it there and creates nothing.
template <class T>
T& SelectEmailToObj(T*& global) {
    if (!global) global = new T;
    return *global;
}

// A static inside the function is built at the first call, so a lookup can be registered even
// while other globals are still being initialised.
TKeyedProviders<TFSelectEmailTo::OpdrLookup>& OpdrLookups() {
    static TKeyedProviders<TFSelectEmailTo::OpdrLookup> lookups;
    return lookups;
}

}  // namespace

// Only consulted for products that reach the default branch of BuildAddressList; for 3, 4, 5 and 7
// a registered lookup is not used.
void TFSelectEmailTo::RegisterOpdrLookup(int Product, OpdrLookup Lookup) {
    OpdrLookups().Set(Product, std::move(Lookup));
}

TFSelectEmailTo::TFSelectEmailTo(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFSelectEmailTo"));
    setWindowTitle(QStringLiteral("Zend e-mail naar:"));
    MemAdres = new db::MemTable(this);
    MemAdres->AddField(kSelectEmailToSel, db::FieldType::String, 2);
    MemAdres->AddField(kNaam, db::FieldType::String, kNaamWidth);
    MemAdres->AddField(kEMail, db::FieldType::String, kEMailWidth);
    // Orders the rows by recipient label, not by the order in which BuildAddressList adds them.
    MemAdres->SetIndexFieldNames(kNaam);
    DS.SetDataSet(MemAdres);
    QClient = new db::Query(this);
    QClient->SetReadOnly(true);

    DBGrid1 = new ui::DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->SetDataSource(&DS);
    DBGrid1->AddColumn(kSelectEmailToSel, QStringLiteral("Sel"), 40, Qt::AlignCenter);
    DBGrid1->AddColumn(kNaam, QStringLiteral("Ontvanger"), 200);
    DBGrid1->AddColumn(kEMail, QStringLiteral("Email-adres"), 260);
    DBGrid1->setToolTip(QStringLiteral("Selecteer 1 of meerdere adressen."));
    // The cells cannot be typed in; the mark changes only through ToggleRow, and a click on any
    // column of the row will do.
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(DBGrid1, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        if (index.isValid()) ToggleRow(index.row());
    });

    BOK = new QPushButton(QStringLiteral("Selecteer"), this);
    BOK->setObjectName(QStringLiteral("BOK"));
    BNOK = new QPushButton(QStringLiteral("Annuleren"), this);
    BNOK->setObjectName(QStringLiteral("BNOK"));
    BInfo = new QPushButton(QStringLiteral("?"), this);
    BInfo->setObjectName(QStringLiteral("BInfo"));
    connect(BInfo, &QPushButton::clicked, this, [] {
        if (FMess) FMess->Message(QStringLiteral("Selecteer 1 of meerdere adressen om de email naar toe te sturen."), 2);
    });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BInfo);
    buttons->addStretch();
    buttons->addWidget(BOK);
    buttons->addWidget(BNOK);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(buttons);
    SetAcceptButton(BOK);
    SetCancelButton(BNOK);
    SetEnterAccepts(false);
    resize(560, 300);
}

// Undoes the link while both ends exist: the member DS goes before the child object MemAdres.
TFSelectEmailTo::~TFSelectEmailTo() { DS.SetDataSet(nullptr); }

// A blank address adds no row, so callers pass on whatever they found without testing it.
// Duplicates are kept: one address held by both the client and the contact person gives two rows,
// which is enough for Select to show the dialog.
void TFSelectEmailTo::AddAddress(const QString& Naam, const QString& EMail) {
    const QString adres = EMail.trimmed();
    if (adres.isEmpty()) return;
    MemAdres->AppendRecord({QString(), Naam.left(kNaamWidth), adres.left(kEMailWidth)});
}

void TFSelectEmailTo::BuildAddressList(int Product, int ClientId, int ProjectId) {
    // The table is created once and emptied on later calls, so rows and marks of a previous client
    // do not remain. Without a data module it stays empty, and Select then returns false.
    if (!MemAdres->Active()) MemAdres->CreateDataSet();
    MemAdres->EmptyDataSet();
    if (!FData) return;
    TFCvsComProc& com = SelectEmailToComProc();
    QClient->SetConnection(&FData->DBConnection);
    if (FData->SetSQL(*QClient,
                      QStringLiteral("Select Email, Ouder1EMail, Ouder2EMail, EMailContactPers, zinWerkg_Id from "
                                     "clienten where ident=:Id"),
                      {{QStringLiteral("Id"), ClientId}}) &&
        !QClient->IsEmpty()) {
        AddAddress(QStringLiteral("Cliënt"), QClient->FieldByName(QStringLiteral("Email")).AsString());
        AddAddress(QStringLiteral("Contact persoon cliënt"),
                   QClient->FieldByName(QStringLiteral("EMailContactPers")).AsString());
        AddAddress(QStringLiteral("Ouder 1 van de cliënt"), QClient->FieldByName(QStringLiteral("Ouder1EMail")).AsString());
        AddAddress(QStringLiteral("Ouder 2 van de cliënt"), QClient->FieldByName(QStringLiteral("Ouder2EMail")).AsString());
        const int werkg = QClient->FieldByName(QStringLiteral("zinWerkg_Id")).AsInteger();
        // An employer id of 0 means that none is linked, so the three employer lookups are
        // skipped.
        if (werkg != 0) {
            AddAddress(QStringLiteral("Werkgever"), com.GetWgEMail(werkg));
            AddAddress(QStringLiteral("Werkgever contactpersoon 1"), com.GetWgCP1EMail(werkg));
            AddAddress(QStringLiteral("Werkgever contactpersoon 2"), com.GetWgCP2EMail(werkg));
        }
    }
    QClient->Close();
    const QString opdr = QStringLiteral("Opdrachtgever");
    const QString opdrCp = QStringLiteral("Opdr. Contactpersoon");
    switch (Product) {
        // Products 3, 5 and 7 follow one pattern: the product's own object gives the ids of the
        // client's last commissioner and contact person, and only an id above 0 is turned into an
        // address.
        case 3: {
            TFObj_UWV& uwv = SelectEmailToObj(FObj_UWV);
            if (const int id = uwv.GetLastOpdr(ClientId); id > 0) AddAddress(opdr, com.GetOpdrEMail(id));
            if (const int cp = uwv.GetLastOpdrCp(ClientId); cp > 0) AddAddress(opdrCp, com.GetOpdrCpEMail(cp));
            break;
        }
        case 5: {
            TFObj_UWVJob& job = SelectEmailToObj(FObj_UWVJob);
            if (const int id = job.GetLastOpdr(ClientId); id > 0) AddAddress(opdr, com.GetOpdrEMail(id));
            if (const int cp = job.GetLastOpdrCp(ClientId); cp > 0) AddAddress(opdrCp, com.GetOpdrCpEMail(cp));
            break;
        }
        case 7: {
            TFObj_Alg& alg = SelectEmailToObj(FObj_Alg);
            if (const int id = alg.GetLastOpdr(ClientId); id > 0) AddAddress(opdr, com.GetOpdrEMail(id));
            if (const int cp = alg.GetLastOpdrCp(ClientId); cp > 0) AddAddress(opdrCp, com.GetOpdrCpEMail(cp));
            if (const int wg = alg.GetLastWg(ClientId); wg > 0) AddAddress(QStringLiteral("Opdrachtnemer"), com.GetWgEMail(wg));
            break;
        }
        // Here the commissioner comes from the project row, so ProjectId matters and not the
        // client; the client's own addresses have already been added above.
        case 4: {
            db::Query q(&FData->DBConnection);
            if (FData->SetSQL(q, QStringLiteral("Select Opdr_Id, OpdrType from ppt where Ident=:Id"),
                              {{QStringLiteral("Id"), ProjectId}}) &&
                !q.IsEmpty()) {
                const int id = q.FieldByName(QStringLiteral("Opdr_Id")).AsInteger();
                // A project's commissioner may be an employer.
                AddAddress(opdr, q.FieldByName(QStringLiteral("OpdrType")).AsInteger() != 0 ? com.GetWgEMail(id)
                                                                                            : com.GetOpdrEMail(id));
            }
            break;
        }
        default:
            // The lookup is tested before it is called, so a product for which nothing was
            // registered simply adds no commissioner.
            if (const OpdrLookup lookup = OpdrLookups().Get(Product))
                if (const int id = lookup(ClientId, Product); id > 0) AddAddress(opdr, com.GetOpdrEMail(id));
            break;
    }
    MemAdres->First();
}

// Joins the addresses of the marked rows with semicolons, in list order: rows A and C marked out
// of A, B and C give "A;C", and no marks give an empty string. The loop moves the cursor that the
// grid shares, hence the bookmark that puts it back.
QString TFSelectEmailTo::JoinSelected() {
    QStringList out;
    if (!MemAdres->Active()) return {};
    const db::Bookmark at = MemAdres->GetBookmark();
    for (MemAdres->First(); !MemAdres->Eof(); MemAdres->Next())
        if (!MemAdres->FieldByName(kSelectEmailToSel).AsString().isEmpty()) out << MemAdres->FieldByName(kEMail).AsString();
    if (!at.IsNull() && MemAdres->BookmarkValid(at)) MemAdres->GotoBookmark(at);
    return out.join(u';');
}

// Grid rows count from 0 and record numbers from 1, so row 0 is record 1. A row outside the table
// is ignored.
void TFSelectEmailTo::ToggleRow(int row) {
    if (!MemAdres->Active() || row < 0 || row >= MemAdres->RecordCount()) return;
    MemAdres->SetRecNo(row + 1);
    const bool ticked = !MemAdres->FieldByName(kSelectEmailToSel).AsString().isEmpty();
    MemAdres->Edit();
    // The mark is either empty or the "Ja" text, and JoinSelected tests only for not empty. Sel is
    // not the index field, so posting it does not change the row's place in the order.
    MemAdres->FieldByName(kSelectEmailToSel).SetAsString(ticked ? QString() : kSelectEmailToJa);
    MemAdres->Post();
}

// Adres is cleared first, so it is empty whenever the result is false, be it for lack of addresses
// or after a cancel. True means that the choice was not cancelled; with several rows and none
// marked, Adres is still empty.
bool TFSelectEmailTo::Select(int Product, int ClientId, int ProjectId, QString& Adres) {
    Adres.clear();
    BuildAddressList(Product, ClientId, ProjectId);
    const int count = MemAdres->RecordCount();
    // Without any address there is nobody to choose: the caller decides whether to go on.
    if (count == 0) return false;
    // With a single address there is nothing to choose, so it is returned without the dialog and
    // without needing a mark.
    if (count == 1) {
        Adres = MemAdres->FieldByName(kEMail).AsString();
        return true;
    }
    ShowModal();
    if (!Accept) return false;
    Adres = JoinSelected();
    return true;
}
