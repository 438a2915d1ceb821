// The settings dialog "Programma instellingen": TFSettings::Edit and its tabs.
#include "core/ui/settings_dialog.h"

#include "core/procs/com_proc.h"
#include "core/data/data_module.h"
#include "core/procs/document_hooks.h"
#include "core/ui/edit_logo.h"
#include "core/ui/edit_long_text.h"
#include "core/ui/help.h"
#include "core/data/icons.h"
#include "core/ui/kto_results.h"
#include "core/data/mess.h"
#include "core/procs/select_regio.h"
#include "core/data/settings.h"
#include "platform/db/query.h"
#include "platform/ui/db_date_edit.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_lookup_combo_box.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/rich_edit.h"
#include "platform/ui/tab_pager.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// ---------------------------------------------------------------------------------------------
// Shared pieces

QString TSettingsServices::ChooseOpenFile(QWidget* parent, const QString& caption, const QString& filter) {
    // A chooser that has been set replaces the standard file dialog and gets the same arguments.
    // bemform::Save takes an empty result as a cancelled choice.
    if (ChooseFile) return ChooseFile(parent, caption, filter);
    return ui::GetOpenFileName(parent, caption, filter);
}

namespace bemform {

QString DocName(int DocId) {
    // Key 0 means that no form is chosen, which is also what Clear writes, so it is answered
    // without a query.
    if (DocId == 0 || !FData) return NotFilled;
    db::Query q;
    q.SetConnection(&FData->DBConnection);
    // A query of its own leaves the datasets behind the dialog alone. A failed statement and a key
    // without a document both show as NotFilled.
    if (!FData->SetSQL(q, QStringLiteral("Select DocName from documenten where Ident=:Ident"),
                       {{QStringLiteral("Ident"), DocId}}) ||
        q.IsEmpty())
        return NotFilled;
    return q.FieldByName(QStringLiteral("DocName")).AsString();
}

void Save(QWidget* parent, db::Dataset& Q, QLineEdit* NameField) {
    // Without the operation there is nothing to store with; TFSettings::Edit hides its button in
    // that case.
    if (!TSettingsServices::StoreBEMDocument) return;
    const QString file = TSettingsServices::ChooseOpenFile(parent, QStringLiteral("B.E.M. formulier"), QString());
    if (file.isEmpty()) return;
    // The key changes only when the new document exists: a failed upload keeps the old form.
    const int id = TSettingsServices::StoreBEMDocument(file);
    if (id <= 0) return;
    // Only the dataset's edit buffer gets the new key. It is written when the owner posts, so the
    // caller must still post or cancel.
    if (!Q.InEditMode()) Q.Edit();
    Q.FieldByName(QStringLiteral("BEMTemp_Id")).SetValue(id);
    if (NameField) NameField->setText(DocName(id));
}

void Open(int DocId) {
    // Unlike DocName this gives no sign when there is no form: the call simply returns for key 0
    // or a document that is not found.
    if (DocId == 0 || !FData) return;
    db::Query q;
    q.SetConnection(&FData->DBConnection);
    if (!FData->SetSQL(q, QStringLiteral("Select DocName, Bestand from documenten where Ident=:Ident"),
                       {{QStringLiteral("Ident"), DocId}}) ||
        q.IsEmpty())
        return;
    TFCvsComProc::OpenFtpDocRO(q.FieldByName(QStringLiteral("Bestand")).AsString(),
                               q.FieldByName(QStringLiteral("DocName")).AsString());
}

void Clear(db::Dataset& Q, QLineEdit* NameField) {
    if (!Q.InEditMode()) Q.Edit();
    // The column gets 0 rather than null, the value DocName and Open test for. The document itself
    // is left in its table.
    Q.FieldByName(QStringLiteral("BEMTemp_Id")).SetValue(0);
    if (NameField) NameField->setText(NotFilled);
}

}  // namespace bemform

// ---------------------------------------------------------------------------------------------
// Building the dialog

namespace {

const QString kSepRefused = QStringLiteral("In de factuurformaat scheiding mag het teken \"/\" niet voorkomen");

// An e-mail address as mail servers take it: local@domain.tld, printable ASCII without blanks and
// the characters that delimit addresses.
bool IsMailAddress(const QString& address) {
    // The first test covers a missing "@" (-1) and one at the very start (0). Comparing first and
    // last position makes sure there is exactly one.
    const qsizetype at = address.indexOf(u'@');
    if (at <= 0 || at != address.lastIndexOf(u'@') || address.size() > 254) return false;
    const QString domain = address.mid(at + 1);
    if (!domain.contains(u'.') || domain.startsWith(u'.') || domain.endsWith(u'.') || domain.contains(QStringLiteral("..")))
        return false;
    for (const QChar c : address) {
        const char16_t u = c.unicode();
        if (u <= 0x20 || u > 0x7e || QStringLiteral("<>,;:\"()[]\\").contains(c)) return false;
    }
    return true;
}
const QString kNoAddress = QStringLiteral("Er is geen emailadres ingevuld");
const QString kPoolInfo = QStringLiteral(
    "Als een factuur verwijderd wordt dan wordt het factuurnummer opgeslagen om daarna weer opnieuw gebruikt te "
    "worden. Hier kan je de lijst van factuur nummers die opgeslagen zijn beheren.");

// Object names follow the column: "E" + column without characters a name cannot hold.
QString EditName(const QString& column) {
    // The column "BTW%" gives "EBTW". CanAccept finds its e-mail fields by names made this way,
    // such as "EBdrEMail", so a change to this rule or to a column name has to be carried through
    // there.
    QString n = column;
    n.remove(u'%');
    return QStringLiteral("E") + n;
}

// Adds labelled rows to the form layout of one page. It is a short-lived helper on the stack: the
// layout and the widgets belong to the page and stay when the builder goes.
class Builder {
public:
    // Creating the layout with the page as parent installs it there. A widget can have one layout,
    // so each page, group box or panel needs its own builder.
    Builder(QWidget* page, db::DataSource* ds) : page_(page), ds_(ds), form_(new QFormLayout(page)) {}

    ui::DBEdit* Edit(const QString& label, const QString& column, int width = 0) {
        auto* e = new ui::DBEdit(page_);
        e->setObjectName(EditName(column));
        e->SetDataSource(ds_);
        e->SetDataField(column);
        // Width 0 leaves the field free to grow with the dialog.
        if (width > 0) e->setMaximumWidth(width);
        form_->addRow(label, e);
        return e;
    }
    // The box is not tied to a column. Its value travels through LoadControls and StoreControls,
    // and a new box has to be added to both.
    QCheckBox* Check(const QString& label, const QString& name) {
        auto* c = new QCheckBox(page_);
        c->setObjectName(name);
        form_->addRow(label, c);
        return c;
    }
    void Row(const QString& label, QWidget* w) { form_->addRow(label, w); }
    void Row(const QString& label, QLayout* l) { form_->addRow(label, l); }
    void Row(QWidget* w) { form_->addRow(w); }
    QFormLayout* Form() const { return form_; }

private:
    QWidget* page_;
    db::DataSource* ds_;
    QFormLayout* form_;
};

QPushButton* Button(QWidget* parent, const QString& name, const QString& text, const QString& hint = {}) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    if (!hint.isEmpty()) b->setToolTip(hint);
    // Qt makes push buttons in a dialog auto-default, which would let Enter press whichever button
    // has the focus.
    b->setAutoDefault(false);
    return b;
}

// Two sources meet here: ds with column is the settings row that stores the chosen key, list
// supplies the rows to choose from by their Ident. The list is still unattached at this point;
// Edit attaches it and then calls RefreshList.
ui::DBLookupComboBox* Lookup(QWidget* parent, const QString& name, db::DataSource* ds, const QString& column,
                             db::DataSource* list, const QString& listField) {
    auto* c = new ui::DBLookupComboBox(parent);
    c->setObjectName(name);
    c->SetDataSource(ds);
    c->SetDataField(column);
    c->SetListSource(list);
    c->SetKeyField(QStringLiteral("Ident"));
    c->SetListField(listField);
    return c;
}

// Opens the rich-text editor's big brother on a double click into the footnote.
class DoubleClickFilter : public QObject {
public:
    DoubleClickFilter(QObject* parent, std::function<void()> action) : QObject(parent), action_(std::move(action)) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Returning true swallows the double click, so the watched text field does not also select
        // a word under the opened editor.
        if (event->type() == QEvent::MouseButtonDblClick) {
            action_();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> action_;
};

// The dataset must already be in edit mode; the callers put it there first.
void SetField(db::Dataset& Q, const QString& column, const QVariant& value) {
    Q.FieldByName(column).SetValue(value);
}

}  // namespace

// Creates the widgets once, on the first Edit, without loading data. The bound fields are tied to
// the data source in Dlg, which stays, while Edit attaches the dataset for the length of one
// session. Slots that touch the settings row reach it through f and switch it to edit mode before
// they write.
static void BuildDialog(TFSettings& f) {
    auto* d = new TSettingsDialogUi(&f);
    f.Dlg = d;
    db::DataSource* ds = &d->DS;
    f.setWindowTitle(QStringLiteral("Programma instellingen"));
    f.resize(835, 481);

    d->PageControl1 = new ui::TabPager(&f);
    d->PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // Makes a page and adds it to the pager in one go, so the order of the calls below is the
    // order of the tabs.
    auto page = [&](const QString& name, const QString& title) {
        auto* w = new QWidget(d->PageControl1);
        w->setObjectName(name);
        d->PageControl1->AddPage(w, title);
        return w;
    };

    // 1. Bedrijf
    d->TSBedrijf = page(QStringLiteral("TSBedrijf"), QStringLiteral("Bedrijf"));
    {
        Builder b(d->TSBedrijf, ds);
        b.Edit(QStringLiteral("Bedrijfsnaam:"), QStringLiteral("BdrNaam"));
        b.Edit(QStringLiteral("Adres:"), QStringLiteral("BdrAdres"));
        // Postcode and town share one row, so they are built by hand: Builder::Edit would give
        // each a row of its own. Their names still follow the "E" plus column pattern.
        auto* pc = new ui::DBEdit(d->TSBedrijf);
        pc->setObjectName(QStringLiteral("EBdrPC"));
        pc->SetDataSource(ds);
        pc->SetDataField(QStringLiteral("BdrPC"));
        pc->setMaximumWidth(90);
        auto* plaats = new ui::DBEdit(d->TSBedrijf);
        plaats->setObjectName(QStringLiteral("EBdrPlaats"));
        plaats->SetDataSource(ds);
        plaats->SetDataField(QStringLiteral("BdrPlaats"));
        auto* row = new QHBoxLayout;
        row->addWidget(pc);
        row->addWidget(plaats);
        b.Row(QStringLiteral("PC/Plaats:"), row);
        b.Edit(QStringLiteral("Postadres:"), QStringLiteral("BdrPostAdres"));
        b.Edit(QStringLiteral("Telefoon:"), QStringLiteral("BdrTel"));
        b.Edit(QStringLiteral("E-mail:"), QStringLiteral("BdrEMail"));
        b.Edit(QStringLiteral("Website:"), QStringLiteral("BdrWebSite"));
        b.Edit(QStringLiteral("KvKNummer:"), QStringLiteral("KvKNummer"));
        b.Edit(QStringLiteral("VAT:"), QStringLiteral("VAT"));
        b.Edit(QStringLiteral("Bank rekeningnummer:"), QStringLiteral("BdrBankRek"));
    }

    // 2. Programma
    d->TSProgramma = page(QStringLiteral("TSProgramma"), QStringLiteral("Programma"));
    {
        Builder b(d->TSProgramma, ds);
        b.Edit(QStringLiteral("Wachtwoord verloop periode [dagen]:"), QStringLiteral("PWPeriod"), 80);
        b.Edit(QStringLiteral("Opnieuw inloggen bij geen gebruik van de computer [min]:"),
               QStringLiteral("LogInTimeOut"), 80);
        d->CBSaveUser = b.Check(QStringLiteral("Gebruikersnaam opslaan  en gebruiken bij het opstarten:"),
                                QStringLiteral("CBSaveUser"));
        // One look-up row with a button that empties it. The list column "longname" is the alias
        // in the employee query that Edit opens, so the two names must stay equal.
        auto lookupRow = [&](const QString& label, const QString& name, const QString& column,
                             const QString& clearName) {
            auto* c = Lookup(d->TSProgramma, name, ds, column, &d->DSMw, QStringLiteral("longname"));
            auto* clear = Button(d->TSProgramma, clearName, QStringLiteral("X"));
            // The column is captured by value because the slot outlives this call and its
            // arguments.
            QObject::connect(clear, &QPushButton::clicked, &f, [&f, column] {
                if (!f.QSysPar->InEditMode()) f.QSysPar->Edit();
                // An emptied choice is stored as key 0, not as null.
                SetField(*f.QSysPar, column, 0);
            });
            auto* row = new QHBoxLayout;
            row->addWidget(c, 1);
            row->addWidget(clear);
            b.Row(label, row);
            return c;
        };
        d->LCSignature = lookupRow(QStringLiteral("Tekenbevoegdheid:"), QStringLiteral("LCSignature"),
                                   QStringLiteral("SignatureId"), QStringLiteral("BClearSignature"));
        d->LCMIM = lookupRow(QStringLiteral("MIM Manager:"), QStringLiteral("LCMIM"), QStringLiteral("MIM_Id"),
                             QStringLiteral("BClearMIM"));
        auto* bTitle = Button(d->TSProgramma, QStringLiteral("BTitleLogo"), QStringLiteral("Titel logo"));
        auto* bFront = Button(d->TSProgramma, QStringLiteral("BFrontLogo"), QStringLiteral("Voorblad logo"));
        auto* row = new QHBoxLayout;
        row->addWidget(bTitle);
        row->addWidget(new QLabel(QStringLiteral("(320 * 160)"), d->TSProgramma));
        row->addWidget(bFront);
        row->addWidget(new QLabel(QStringLiteral("(480 * 240)"), d->TSProgramma));
        row->addStretch();
        b.Row(QStringLiteral("Logo's:"), row);
        // Height comes before width: 80, 160 and 200, 400 both describe a picture twice as wide as
        // high, the same shape as the sizes on the labels.
        auto editLogo = [](const QString& field, const QString& title, int h, int w) {
            // Exceptions must not escape from a slot into Qt's event loop, so a failure is dealt
            // with here.
            try {
                if (FEditLogo) FEditLogo->Edit(field, title, h, w);
            } catch (const std::exception& e) {
                // A store the server refused: logged, and the user told in Dutch.
                if (FData) FData->SysLog(1, QStringLiteral("<TFSettings.EditLogo>: ") + QString::fromUtf8(e.what()));
                FMess->Message(TFEditLogo::NotStored, 1);
            }
            // Runs after a handled failure too, so the logos are loaded again whatever the
            // outcome.
            if (FIcons) FIcons->LoadLogos();
        };
        // The helper is copied into the slot because the local variable is gone once the dialog
        // has been built.
        QObject::connect(bTitle, &QPushButton::clicked, &f,
                         [editLogo] { editLogo(QStringLiteral("TitleLogo"), QStringLiteral("Titellogo"), 80, 160); });
        QObject::connect(bFront, &QPushButton::clicked, &f, [editLogo] {
            editLogo(QStringLiteral("FrontPageLogo"), QStringLiteral("Voorbladlogo"), 200, 400);
        });
    }

    // 3. Algemeen
    d->TSAlgemeen = page(QStringLiteral("TSAlgemeen"), QStringLiteral("Algemeen"));
    {
        Builder b(d->TSAlgemeen, ds);
        auto* bKto = Button(d->TSAlgemeen, QStringLiteral("BKTO"), QStringLiteral("Beheren"));
        QObject::connect(bKto, &QPushButton::clicked, &f, [] {
            if (FKTOResults) FKTOResults->Edit();
        });
        b.Row(QStringLiteral("Klanttevredenheid resultaten beheren:"), bKto);
        b.Edit(QStringLiteral("Gemiddeld aantal werkweken per jaar:"), QStringLiteral("WerkWekenPerJaar"), 80);
        d->CBMedwDecl = b.Check(QStringLiteral("Medewerker kosten- en kilometer-declaraties toestaan:"),
                                QStringLiteral("CBMedwDecl"));
        // Label and field sit in a panel of their own so that the whole row can be hidden at once.
        d->PKM = new QWidget(d->TSAlgemeen);
        d->PKM->setObjectName(QStringLiteral("PKM"));
        {
            Builder km(d->PKM, ds);
            km.Edit(QStringLiteral("Vergoeding per kilometer €:"), QStringLiteral("KMVergoeding"), 80);
        }
        b.Row(d->PKM);
        // The signal comes only when the check changes. LoadControls therefore sets the panel's
        // visibility itself as well, for the case that the loaded value equals the old one.
        QObject::connect(d->CBMedwDecl, &QCheckBox::toggled, d->PKM, &QWidget::setVisible);
        auto* group = new QGroupBox(QStringLiteral("Bedrijfs email gegevens"), d->TSAlgemeen);
        group->setObjectName(QStringLiteral("GBEmail"));
        {
            Builder g(group, ds);
            g.Edit(QStringLiteral("E-mail host:"), QStringLiteral("EMailHost"));
            g.Edit(QStringLiteral("E-mail port:"), QStringLiteral("EMailPort"), 80);
            g.Edit(QStringLiteral("E-mail gebruiker:"), QStringLiteral("EMailUser"));
            d->EEMailPW = g.Edit(QStringLiteral("E-mail wachtwoord:"), QStringLiteral("EMailPW"));
            d->EEMailPW->setEchoMode(QLineEdit::Password);
            g.Edit(QStringLiteral("E-mailadres:"), QStringLiteral("EMailAdres"));
            // A plain field without a column: the test address is read by SendTestMail and is not
            // stored with the settings.
            d->ETestAdres = new QLineEdit(group);
            d->ETestAdres->setObjectName(QStringLiteral("ETestAdres"));
            d->BTestMail = Button(group, QStringLiteral("BTestMail"), QStringLiteral("Zend E-mail"));
            auto* row = new QHBoxLayout;
            row->addWidget(d->ETestAdres, 1);
            row->addWidget(d->BTestMail);
            g.Row(QStringLiteral("Zend test e-mail naar:"), row);
        }
        b.Row(group);
    }

    // 4. Facturen
    d->TSFacturen = page(QStringLiteral("TSFacturen"), QStringLiteral("Facturen"));
    {
        Builder b(d->TSFacturen, ds);
        d->EBTW = b.Edit(QStringLiteral("BTW %:"), QStringLiteral("BTW%"), 80);
        // Turns a typed decimal point into a comma, so "19.5" becomes "19,5". The signal
        // textEdited follows typing and not setText, so the replacement does not trigger itself.
        QObject::connect(d->EBTW, &QLineEdit::textEdited, d->EBTW, [e = d->EBTW](const QString& text) {
            if (!text.contains(u'.')) return;
            const int pos = e->cursorPosition();
            e->setText(QString(text).replace(u'.', u','));
            // setText moves the cursor to the end. The text keeps its length, so the old position
            // is still right and typing can go on in the middle.
            e->setCursorPosition(pos);
        });
        d->EFactVoet = new ui::TMyDBRichEdit(d->TSFacturen);
        d->EFactVoet->setObjectName(QStringLiteral("EFactVoet"));
        d->EFactVoet->SetDataSource(ds);
        d->EFactVoet->SetDataField(QStringLiteral("FactVoet"));
        d->EFactVoet->setToolTip(QStringLiteral("Dubbel-klik voor grote teksten om de texteditor te openen."));
        d->EFactVoet->setMaximumHeight(70);
        // The filter watches the viewport, where a text editor receives its mouse events, and is a
        // child of the editor, which deletes it.
        d->EFactVoet->viewport()->installEventFilter(new DoubleClickFilter(d->EFactVoet, [&f] {
            if (!FEditLongText || f.Dlg->EFactVoet->isReadOnly()) return;
            // What was typed goes to the dataset first, because the large editor works on the
            // dataset's field and would otherwise start from the older text.
            f.Dlg->EFactVoet->CommitEdit();
            if (!f.QSysPar->InEditMode()) f.QSysPar->Edit();
            FEditLongText->Edit(*f.QSysPar, QStringLiteral("FactVoet"), QStringLiteral("Factuur voetnoot"));
        }));
        b.Row(QStringLiteral("Factuur voetnoot:"), d->EFactVoet);
        auto* her = new QHBoxLayout;
        for (int i = 1; i <= 3; ++i) {
            const QString column = QStringLiteral("FactHer%1").arg(i);
            auto* e = new ui::DBEdit(d->TSFacturen);
            e->setObjectName(EditName(column));
            e->SetDataSource(ds);
            e->SetDataField(column);
            e->setMaximumWidth(60);
            // The first field gets no label of its own because the row label already ends in "1:";
            // the loop adds "2:" and "3:" in front of the others.
            if (i > 1) her->addWidget(new QLabel(QStringLiteral("%1:").arg(i), d->TSFacturen));
            her->addWidget(e);
        }
        her->addStretch();
        b.Row(QStringLiteral("Herinnering [dagen] 1:"), her);
        d->CBJaar = new QComboBox(d->TSFacturen);
        d->CBJaar->setObjectName(QStringLiteral("CBJaar"));
        // The order matters: LoadControls and StoreControls map index 0 to the stored value 2 and
        // index 1 to 4.
        d->CBJaar->addItems({QStringLiteral("JJ"), QStringLiteral("JJJJ")});
        d->EFactSep = new ui::DBEdit(d->TSFacturen);
        d->EFactSep->setObjectName(QStringLiteral("EFactSep"));
        d->EFactSep->SetDataSource(ds);
        d->EFactSep->SetDataField(QStringLiteral("FactSep"));
        d->EFactSep->setMaximumWidth(50);
        d->CBCijfers = new QComboBox(d->TSFacturen);
        d->CBCijfers->setObjectName(QStringLiteral("CBCijfers"));
        // StoreControls computes the number of digits as 3 plus the index, so XXXX at index 1 is
        // stored as 4. A new item belongs at the end, with LoadControls adapted to it.
        d->CBCijfers->addItems({QStringLiteral("XXX"), QStringLiteral("XXXX"), QStringLiteral("XXXXX")});
        auto* fmt = new QHBoxLayout;
        fmt->addWidget(new QLabel(QStringLiteral("Jaar"), d->TSFacturen));
        fmt->addWidget(d->CBJaar);
        fmt->addWidget(new QLabel(QStringLiteral("Scheiding"), d->TSFacturen));
        fmt->addWidget(d->EFactSep);
        fmt->addWidget(new QLabel(QStringLiteral("Cijfers"), d->TSFacturen));
        fmt->addWidget(d->CBCijfers);
        fmt->addStretch();
        b.Row(QStringLiteral("Factuurnr. formaat:"), fmt);
        // Edit looks this button up by its object name to show or hide it, so the name has to stay
        // the same in both places.
        auto* bPool = Button(d->TSFacturen, QStringLiteral("BFactNumPool"), QStringLiteral("Wijzigen opgeslagen factuurnr."));
        auto* bInfo = Button(d->TSFacturen, QStringLiteral("BFactNumInfo"), QStringLiteral("?"), QStringLiteral("Informatie"));
        QObject::connect(bPool, &QPushButton::clicked, &f, [] {
            if (TSettingsServices::EditFactNumPool) TSettingsServices::EditFactNumPool();
        });
        QObject::connect(bInfo, &QPushButton::clicked, &f, [] { FMess->Message(kPoolInfo, 2); });
        auto* pool = new QHBoxLayout;
        pool->addWidget(bPool);
        pool->addWidget(bInfo);
        pool->addStretch();
        b.Row(QString(), pool);
        auto* group = new QGroupBox(QStringLiteral("Facturen naar boekhouding mailen"), d->TSFacturen);
        {
            Builder g(group, ds);
            g.Edit(QStringLiteral("E-mail adres:"), QStringLiteral("BoekhoudEMail"));
            d->CBBoekhoudUBL = g.Check(QStringLiteral("UBL formaat:"), QStringLiteral("CBBoekhoudUBL"));
            d->CBBoekhoudPDF = g.Check(QStringLiteral("PDF formaat:"), QStringLiteral("CBBoekhoudPDF"));
        }
        b.Row(group);
        d->CBFactLogo = b.Check(QStringLiteral("Logo op de factuur:"), QStringLiteral("CBFactLogo"));
    }

    // 5. WMO / JW
    d->TSWMO = page(QStringLiteral("TSWMO"), QStringLiteral("WMO / JW"));
    {
        Builder b(d->TSWMO, ds);
        // Shows the name of the chosen form but holds no data itself: the key is in the dataset,
        // and the text is set by LoadControls, Save and Clear.
        d->EBEMName = new QLineEdit(d->TSWMO);
        d->EBEMName->setObjectName(QStringLiteral("EBEMName"));
        d->EBEMName->setReadOnly(true);
        auto* bSave = Button(d->TSWMO, QStringLiteral("BBEMSave"), QStringLiteral("B.E.M. Opslaan"));
        auto* bOpen = Button(d->TSWMO, QStringLiteral("BBEMOpen"), QStringLiteral("B.E.M. Openen"),
                             QStringLiteral("Open B.E.M. document (alleen lezen)"));
        auto* bClear = Button(d->TSWMO, QStringLiteral("BBEMClear"), QStringLiteral("X"));
        QObject::connect(bSave, &QPushButton::clicked, &f,
                         [&f] { bemform::Save(&f, *f.QSysPar, f.Dlg->EBEMName); });
        // The key comes from the edit buffer, so a form that was just stored can be opened before
        // the dialog is accepted.
        QObject::connect(bOpen, &QPushButton::clicked, &f,
                         [&f] { bemform::Open(f.QSysPar->FieldByName(QStringLiteral("BEMTemp_Id")).AsInteger()); });
        QObject::connect(bClear, &QPushButton::clicked, &f, [&f] { bemform::Clear(*f.QSysPar, f.Dlg->EBEMName); });
        auto* row = new QHBoxLayout;
        row->addWidget(d->EBEMName, 1);
        row->addWidget(bSave);
        row->addWidget(bOpen);
        row->addWidget(bClear);
        b.Row(QStringLiteral("Beoordeling van Eigen beheer Medicatie (B.E.M) formulier:"), row);
        b.Edit(QStringLiteral("Vecozo systeem certificaat nummer:"), QStringLiteral("Vecozo_Cert"));
        d->DTVecozoVanaf = new ui::DBDateEdit(d->TSWMO);
        d->DTVecozoVanaf->setObjectName(QStringLiteral("DTVecozoVanaf"));
        d->DTVecozoVanaf->SetDataSource(ds);
        d->DTVecozoVanaf->SetDataField(QStringLiteral("Vecozo_Vanaf"));
        d->DTVecozoVanaf->setMaximumWidth(110);
        b.Row(QStringLiteral("Vecozo koppeling vanaf datum:"), d->DTVecozoVanaf);
        b.Edit(QStringLiteral("CBS Correspondentienummer:"), QStringLiteral("CBSCorrNr"));
        b.Edit(QStringLiteral("AGB-code:"), QStringLiteral("AGBCode"));
        d->CBVecozoRol = new QComboBox(d->TSWMO);
        d->CBVecozoRol->setObjectName(QStringLiteral("CBVecozoRol"));
        // The index itself is the stored role, 0 to 2. Putting an item in front or changing the
        // order would give existing settings another meaning.
        d->CBVecozoRol->addItems({QStringLiteral("Zorgverlener"), QStringLiteral("Praktijk"), QStringLiteral("Instelling")});
        b.Row(QStringLiteral("Rol:"), d->CBVecozoRol);
        d->CBVecozoWMO = new QCheckBox(QStringLiteral("WMO"), d->TSWMO);
        d->CBVecozoWMO->setObjectName(QStringLiteral("CBVecozoWMO"));
        d->CBVecozoJW = new QCheckBox(QStringLiteral("JW"), d->TSWMO);
        d->CBVecozoJW->setObjectName(QStringLiteral("CBVecozoJW"));
        auto* checks = new QHBoxLayout;
        checks->addWidget(d->CBVecozoWMO);
        checks->addWidget(d->CBVecozoJW);
        checks->addStretch();
        b.Row(QString(), checks);
        // This option and the next are alternatives: LoadControls shows one of the two, depending
        // on OZLOndersteuning2.
        d->CBOZLOnderstLevel = new QCheckBox(
            QStringLiteral("Van OZL-ondersteuningsbehoeften alleen het niveau weergeven:"), d->TSWMO);
        d->CBOZLOnderstLevel->setObjectName(QStringLiteral("CBOZLOnderstLevel"));
        d->CBNoOZLProgress = new QCheckBox(
            QStringLiteral("Bij OZL evaluatie geen voortgang van de resultaten weergeven:"), d->TSWMO);
        d->CBNoOZLProgress->setObjectName(QStringLiteral("CBNoOZLProgress"));
        b.Row(d->CBOZLOnderstLevel);
        b.Row(d->CBNoOZLProgress);
    }

    // The commissioner look-up with its select and clear buttons, on both UWV tabs.
    auto opdrRow = [&](QWidget* pageWidget, Builder& b, const QString& name) {
        auto* c = Lookup(pageWidget, name, ds, QStringLiteral("UWVOpdr_Id"), &d->DSOpdr, QStringLiteral("Naam"));
        auto* sel = Button(pageWidget, name + QStringLiteral("Select"), QStringLiteral("..."),
                           QStringLiteral("UWV 0pdrachtgever selecteren."));
        auto* clear = Button(pageWidget, name + QStringLiteral("Clear"), QStringLiteral("X"),
                             QStringLiteral("UWV opdrachtgever verwijderen."));
        QObject::connect(sel, &QPushButton::clicked, &f, [&f] {
            if (!TSettingsServices::SelectOpdrachtgever) return;
            // A cancelled pick keeps the commissioner: clearing has its own button.
            const int id = TSettingsServices::SelectOpdrachtgever();
            if (id <= 0) return;
            if (!f.QSysPar->InEditMode()) f.QSysPar->Edit();
            SetField(*f.QSysPar, QStringLiteral("UWVOpdr_Id"), id);
        });
        QObject::connect(clear, &QPushButton::clicked, &f, [&f] {
            if (!f.QSysPar->InEditMode()) f.QSysPar->Edit();
            SetField(*f.QSysPar, QStringLiteral("UWVOpdr_Id"), 0);
        });
        auto* row = new QHBoxLayout;
        row->addWidget(c, 1);
        row->addWidget(sel);
        row->addWidget(clear);
        b.Row(QStringLiteral("Opdrachtgever UWV facturen :"), row);
        return c;
    };

    // 6. Traject
    d->TSTraject = page(QStringLiteral("TSTraject"), QStringLiteral("Traject"));
    {
        Builder b(d->TSTraject, ds);
        d->CBAlgNoPrint = new QCheckBox(
            QStringLiteral("Print knoppen verbergen (voor het printen van het plan en de evaluatie)"), d->TSTraject);
        d->CBAlgNoPrint->setObjectName(QStringLiteral("CBAlgNoPrint"));
        b.Row(d->CBAlgNoPrint);
    }

    // 7. UWV Re-integratie
    d->TSUWV = page(QStringLiteral("TSUWV"), QStringLiteral("UWV Re-integratie"));
    {
        Builder b(d->TSUWV, ds);
        d->LCUWVOpdr = opdrRow(d->TSUWV, b, QStringLiteral("LCUWVOpdr"));
        auto* group = new QGroupBox(QStringLiteral("Instellingen traject status overzichten"), d->TSUWV);
        {
            Builder g(group, ds);
            const QList<QPair<QString, QString>> periods{
                {QStringLiteral("Periode van intake tot opdracht :"), QStringLiteral("UWVOpdrachtPer")},
                {QStringLiteral("Periode van re-int. plan tot beschikking:"), QStringLiteral("UWVBeschikkingPer")},
                {QStringLiteral("Periode van aanvraag bijstelling tot beschikking:"), QStringLiteral("UWVBijstelPer")}};
            // The unit "dagen" stands behind each field, which Builder::Edit has no room for, so
            // these rows are put together here.
            for (const auto& [label, column] : periods) {
                auto* e = new ui::DBEdit(group);
                e->setObjectName(EditName(column));
                e->SetDataSource(ds);
                e->SetDataField(column);
                e->setMaximumWidth(60);
                auto* row = new QHBoxLayout;
                row->addWidget(e);
                row->addWidget(new QLabel(QStringLiteral("dagen"), group));
                row->addStretch();
                g.Row(label, row);
            }
        }
        b.Row(group);
    }

    // 8. UWV job coaching
    d->TSUWVJob = page(QStringLiteral("TSUWVJob"), QStringLiteral("UWV job coaching"));
    {
        Builder b(d->TSUWVJob, ds);
        d->CBUWVJobImport = new QCheckBox(QStringLiteral("Importeer gegevens van het UWV Jobcoachportaal"), d->TSUWVJob);
        d->CBUWVJobImport->setObjectName(QStringLiteral("CBUWVJobImport"));
        b.Row(d->CBUWVJobImport);
        b.Edit(QStringLiteral("Gebruikersnaam:"), QStringLiteral("UWVJobUser"));
        d->EUWVJobPw = b.Edit(QStringLiteral("Wachtwoord:"), QStringLiteral("UWVJobPw"));
        d->EUWVJobPw->setEchoMode(QLineEdit::Password);
        d->DTUWVJobStart = new ui::DBDateEdit(d->TSUWVJob);
        d->DTUWVJobStart->setObjectName(QStringLiteral("DTUWVJobStart"));
        d->DTUWVJobStart->SetDataSource(ds);
        d->DTUWVJobStart->SetDataField(QStringLiteral("UWVJobStartDate"));
        d->DTUWVJobStart->setMaximumWidth(110);
        b.Row(QStringLiteral("Importeren vanaf datum:"), d->DTUWVJobStart);
        d->LCUWVJobOpdr = opdrRow(d->TSUWVJob, b, QStringLiteral("LCUWVJobOpdr"));
    }

    // Buttons
    d->BOK = Button(&f, QStringLiteral("BOK"), QStringLiteral("Accepteren"));
    d->BNOK = Button(&f, QStringLiteral("BNOK"), QStringLiteral("Annuleren"));
    auto* bHelp = Button(&f, QStringLiteral("BHelp"), QStringLiteral("?"), QStringLiteral("Help informatie"));
    QObject::connect(bHelp, &QPushButton::clicked, &f, [] {
        if (FHelp) FHelp->ShowHelp(QStringLiteral("Algemene_functies/Programma_instellingen"));
    });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(bHelp);
    buttons->addStretch();
    buttons->addWidget(d->BOK);
    buttons->addWidget(d->BNOK);
    auto* layout = new QVBoxLayout(&f);
    // The stretch factor gives the extra height of an enlarged dialog to the tabs, and the button
    // row keeps its own.
    layout->addWidget(d->PageControl1, 1);
    layout->addLayout(buttons);
    f.SetAcceptButton(d->BOK);
    f.SetCancelButton(d->BNOK);
    // Enter belongs to the fields of the many tabs, not to accepting.
    f.SetEnterAccepts(false);
}

// ---------------------------------------------------------------------------------------------
// TFSettings: the dialog

namespace {

// Sends the test e-mail in the background with the account as typed in the dialog, saved or
// not; the dialog stays usable. Success is told when the server took the mail; a failure is
// shown and logged by the e-mail service, without the password.
void SendTestMail(TFSettings& f) {
    TSettingsDialogUi& d = *f.Dlg;
    // The account is read from the dataset below, so text still in a field has to be moved there
    // first. Nothing is posted by this.
    f.CommitEdits();
    const QString to = d.ETestAdres->text().trimmed();
    if (to.isEmpty()) {
        FMess->Message(kNoAddress, 1);
        return;
    }
    // The hook is tested before it is called, and the sending function before it is used. Edit
    // disables the button on the same condition, so this return is seldom reached.
    if (!dochooks::CanSendTestMail || !dochooks::CanSendTestMail() || !dochooks::SendTestMail) return;
    db::Query& q = *f.QSysPar;
    // Blanks around addresses, host and user are dropped. The password is read separately without
    // trimming, because a blank can be part of it.
    auto text = [&q](const char* column) { return q.FieldByName(QString::fromLatin1(column)).AsString().trimmed(); };
    dochooks::TestMail mail;
    mail.text = QStringLiteral("Dit is een test e-mail van orvat.");
    mail.subject = QStringLiteral("Test e-mail");
    mail.to = to;
    mail.from = text("EMailAdres");
    mail.host = text("EMailHost");
    mail.user = text("EMailUser");
    mail.password = q.FieldByName(QStringLiteral("EMailPW")).AsString();
    mail.port = q.FieldByName(QStringLiteral("EMailPort")).AsInteger();
    // The answer comes after this function has returned, so the address is captured by value. With
    // sent false nothing is shown from here.
    dochooks::SendTestMail(mail, &f, [to](bool sent) {
        if (sent) FMess->Message(QStringLiteral("De test e-mail is verzonden naar ") + to + QLatin1Char('.'), 2);
    });
}

// Fills the controls that are not bound to a column, so the settings row must be open.
// StoreControls is its counterpart; a control missing from either one is not shown or not saved.
void LoadControls(TFSettings& f) {
    TSettingsDialogUi& d = *f.Dlg;
    db::Query& q = *f.QSysPar;
    auto i = [&q](const char* column) { return q.FieldByName(QString::fromLatin1(column)).AsInteger(); };
    d.CBMedwDecl->setChecked(i("MedwDeclaraties") != 0);
    // Set directly, since toggled stays silent when the check mark did not change.
    d.PKM->setVisible(d.CBMedwDecl->isChecked());
    d.CBUWVJobImport->setChecked(i("UWVJobImport") != 0);
    d.CBSaveUser->setChecked(i("SaveUser") != 0);
    d.CBAlgNoPrint->setChecked(i("AlgNoPrint") != 0);
    d.CBOZLOnderstLevel->setChecked(i("OZLOnderstLevel") != 0);
    d.CBNoOZLProgress->setChecked(i("NoOZLProgress") != 0);
    d.CBBoekhoudUBL->setChecked(i("BoekhoudUBL") != 0);
    d.CBBoekhoudPDF->setChecked(i("BoekhoudPDF") != 0);
    d.CBFactLogo->setChecked(i("FactLogo") != 0);
    d.CBVecozoWMO->setChecked(i("Vecozo_WMO") != 0);
    d.CBVecozoJW->setChecked(i("Vecozo_JW") != 0);
    // Only the value 2 selects JJ; any other value, 0 included, shows as JJJJ and is stored as 4
    // on accepting.
    d.CBJaar->setCurrentIndex(i("FactJaar") == 2 ? 0 : 1);
    const int digits = i("FactDigits");
    // 3 gives XXX and 4 gives XXXX. Everything else shows as XXXXX, which StoreControls writes as
    // 5.
    d.CBCijfers->setCurrentIndex(digits == 3 ? 0 : digits == 4 ? 1 : 2);
    const int rol = i("Vecozo_Rol");
    // A role outside the list leaves the box empty with index -1, the sign for StoreControls not
    // to touch the column.
    d.CBVecozoRol->setCurrentIndex(rol >= 0 && rol < d.CBVecozoRol->count() ? rol : -1);
    const bool ozl2 = i("OZLOndersteuning2") != 0;
    d.CBOZLOnderstLevel->setVisible(!ozl2);
    d.CBNoOZLProgress->setVisible(ozl2);
    d.EBEMName->setText(bemform::DocName(i("BEMTemp_Id")));
}

// Copies the unbound controls into the edit buffer; the caller posts. The bound fields need
// nothing here.
void StoreControls(TFSettings& f) {
    TSettingsDialogUi& d = *f.Dlg;
    db::Query& q = *f.QSysPar;
    if (!q.InEditMode()) q.Edit();
    auto b = [&q](const char* column, QCheckBox* c) { SetField(q, QString::fromLatin1(column), c->isChecked() ? 1 : 0); };
    b("MedwDeclaraties", d.CBMedwDecl);
    b("UWVJobImport", d.CBUWVJobImport);
    b("SaveUser", d.CBSaveUser);
    b("AlgNoPrint", d.CBAlgNoPrint);
    // Both OZL options are written though only one is visible. The hidden one still has the value
    // LoadControls gave it, so its column does not change.
    b("OZLOnderstLevel", d.CBOZLOnderstLevel);
    b("NoOZLProgress", d.CBNoOZLProgress);
    b("BoekhoudUBL", d.CBBoekhoudUBL);
    b("BoekhoudPDF", d.CBBoekhoudPDF);
    b("FactLogo", d.CBFactLogo);
    b("Vecozo_WMO", d.CBVecozoWMO);
    b("Vecozo_JW", d.CBVecozoJW);
    SetField(q, QStringLiteral("FactJaar"), d.CBJaar->currentIndex() == 0 ? 2 : 4);
    // The maximum catches index -1, an empty box, and turns it into 3 digits; index 2 gives 5.
    SetField(q, QStringLiteral("FactDigits"), 3 + std::max(0, d.CBCijfers->currentIndex()));
    // A stored role outside the list stays as it was unless the user picks one.
    if (d.CBVecozoRol->currentIndex() >= 0) SetField(q, QStringLiteral("Vecozo_Rol"), d.CBVecozoRol->currentIndex());
}

}  // namespace

bool TFSettings::CanAccept() {
    // Before the first Edit there are no fields, so there is nothing to refuse.
    if (!Dlg) return true;
    // Text still in a field is committed before the checks, and a field that cannot be committed
    // stops the acceptance.
    if (!CommitEdits()) return false;
    // The separator is checked on its own because a slash is refused wherever it stands in the
    // text.
    if (Dlg->EFactSep->text().contains(u'/')) {
        FMess->Message(kSepRefused, 3);
        return false;
    }
    // A wrong address would be stored without a word and only fail when mail is sent.
    for (const char* name : {"EBdrEMail", "EEMailAdres", "EBoekhoudEMail"}) {
        auto* edit = findChild<QLineEdit*>(QLatin1String(name));
        const QString address = edit ? edit->text().trimmed() : QString();
        // An empty address is allowed, as not every installation fills in all three. A field that
        // is not found counts as empty as well, so edit is never null below this line.
        if (address.isEmpty() || IsMailAddress(address)) continue;
        FMess->Message(QStringLiteral("\"%1\" is geen geldig e-mailadres.").arg(address), 1);
        // Climbs from the field to the first parent the pager knows as a page. "EEMailAdres" sits
        // in a group box, so its page is found one or more steps further up than that of a field
        // placed directly on a tab.
        for (QWidget* w = edit; w; w = w->parentWidget())
            if (Dlg->PageControl1->IndexOf(w) >= 0) {
                Dlg->PageControl1->SetCurrentPage(w);
                break;
            }
        // The page has to be in front by now, because a widget on a hidden page cannot take the
        // focus. Selecting the text lets the user type over the wrong address.
        edit->setFocus();
        edit->selectAll();
        return false;
    }
    return true;
}

// Runs one session on the settings row: load, show, then post or cancel. Returns true only when
// the changes were posted, so a cancel and a failed save both give false.
bool TFSettings::Edit() {
    // The widgets are made at the first call and reused later; the connection stands here too, so
    // that it is made once and one click sends one mail.
    if (!Dlg) {
        BuildDialog(*this);
        connect(Dlg->BTestMail, &QPushButton::clicked, this, [this] { SendTestMail(*this); });
    }
    // Asked again at each opening, because the answer can change while the program runs.
    Dlg->BTestMail->setEnabled(dochooks::CanSendTestMail && dochooks::CanSendTestMail());
    Accept = false;
    Dlg->PageControl1->SetCurrentPage(Dlg->TSBedrijf);
    Bind();
    // Closing and opening again reads the row afresh, so the dialog does not start from values
    // loaded earlier.
    QSysPar->Close();
    QSysPar->Open();
    // Thrown before the dataset is attached to the controls, so there is nothing to detach on this
    // path.
    if (QSysPar->IsEmpty()) throw db::DbError(QStringLiteral("The settings row is missing"));
    QSysPar->Edit();
    // Attached once the row is open and in edit mode, so the bound fields start on a row that can
    // be changed. LoadControls then adds the unbound ones.
    Dlg->DS.SetDataSet(QSysPar);
    LoadControls(*this);

    if (FData) {
        // The commissioner query belongs to the data module and may already be in use, so it is
        // opened only when needed. Afterwards it is detached but not closed.
        if (!FData->QOpdr->Active()) FData->SetSQL(*FData->QOpdr, FData->QOpdr->SQL());
        Dlg->DSOpdr.SetDataSet(FData->QOpdr);
        // The active employees of the user's regions, and the two stored ones so they still show.
        if (FObj_Regio) FObj_Regio->Init();
        // Without the regions object the condition becomes "false", and the list then holds just
        // the stored signatory and MIM manager, if they exist.
        const QString regions = FObj_Regio ? FObj_Regio->GetSQL(QStringLiteral("gr.Regio_Id")) : QStringLiteral("false");
        // CONCAT_WS skips nulls together with their separator: 'Jan', null and 'Bos' give 'Jan
        // Bos' with a single blank.
        FData->SetSQL(*QMw,
                      QStringLiteral("Select m.Ident, CONCAT_WS(' ', m.Roepnaam, m.NaamTV, m.Naam) longname "
                                     "from medewerkers m where (m.Active<>0 and exists (select 1 from groep_regios gr "
                                     "where gr.Groep_Id = m.Groep_Id and %1)) or m.Ident in (:Sig, :Mim) "
                                     "order by longname")
                          .arg(regions),
                      {{QStringLiteral("Sig"), QSysPar->FieldByName(QStringLiteral("SignatureId")).AsInteger()},
                       {QStringLiteral("Mim"), QSysPar->FieldByName(QStringLiteral("MIM_Id")).AsInteger()}});
        Dlg->DSMw.SetDataSet(QMw);
    }
    // Has to come after the list sources are attached, since the boxes were built before these
    // lists were open.
    for (ui::DBLookupComboBox* c : {Dlg->LCSignature, Dlg->LCMIM, Dlg->LCUWVOpdr, Dlg->LCUWVJobOpdr}) c->RefreshList();
    // A button whose operation another part of the program provides shows once it is there.
    const QList<QPair<QString, bool>> provided{
        {QStringLiteral("BFactNumPool"), bool(TSettingsServices::EditFactNumPool)},
        {QStringLiteral("BBEMSave"), bool(TSettingsServices::StoreBEMDocument)},
        {QStringLiteral("LCUWVOpdrSelect"), bool(TSettingsServices::SelectOpdrachtgever)},
        {QStringLiteral("LCUWVJobOpdrSelect"), bool(TSettingsServices::SelectOpdrachtgever)}};
    // The buttons are found by the object names BuildDialog gave them; a name that matches no
    // button is passed over without a message.
    for (const auto& [name, there] : provided)
        if (auto* b = findChild<QPushButton*>(name)) b->setVisible(there);

    ShowModal();

    // Set only behind Post, so an exception from StoreControls or Post leaves it false.
    bool stored = false;
    try {
        if (Accept) {
            StoreControls(*this);
            QSysPar->Post();
            stored = true;
        } else if (QSysPar->InEditMode()) {
            // Drops everything the session changed in the edit buffer, including a form key set by
            // bemform::Save.
            QSysPar->Cancel();
        }
    } catch (const db::DbError& e) {
        // By now the dialog has closed. The error is logged and shown, and the changes are then
        // given up so that the row does not stay in edit mode for the next session.
        if (FData) FData->SysLog(1, QStringLiteral("<TFSettings.Edit>: ") + e.Message());
        FMess->Message(e.Message(), 1);
        if (QSysPar->InEditMode()) QSysPar->Cancel();
    }
    // The controls let go of their data first, so that closing the employee list below does not
    // reach them. QSysPar itself stays open for reading.
    Dlg->DSOpdr.SetDataSet(nullptr);
    Dlg->DSMw.SetDataSet(nullptr);
    Dlg->DS.SetDataSet(nullptr);
    QMw->Close();
    return stored;
}
