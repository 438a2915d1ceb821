// TFFactEmail and TFFactToBoekh: invoices out of the system by mail and into bookkeeping.
#include "invoicing/fact_email.h"

#include "invoicing/edit_factuur.h"
#include "invoicing/fact_rep.h"
#include "invoicing/ubl_fact.h"

#include "core/data/data_module.h"
#include "core/data/mess.h"
#include "core/data/settings.h"
#include "core/procs/com_proc.h"
#include "core/procs/select_regio.h"
#include "core/ui/edit_common.h"
#include "core/ui/fr_search.h"
#include "documents/mail/email.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/db_grid.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <exception>

// Gets invoices out by mail or as files and, if the user agrees, books them paid. TFFactEmail
// handles the one invoice current in the caller's dataset; TFFactToBoekh shows the open invoices
// and passes the chosen ones through Run and ExportOne. Both book through FactBookPaidIfOpen,
// which leaves an invoice that is no longer open alone. Order matters: files come first, a mail
// must have finished before its invoices are booked, and a folder export books each invoice right
// after its files are written. Both windows are reused, so each run starts by resetting its state.
TFFactEmail* FFactEmail = nullptr;
TFFactToBoekh* FFactToBoekh = nullptr;

namespace {

constexpr Qt::WindowFlags kFactMailToolWindow = Qt::Tool;

// Logging is skipped without a data module, so an error handler can call this at any time.
void FactMailLog(const QString& where, const std::exception& e) {
    if (FData) FData->SysLog(1, QStringLiteral("<") + where + QStringLiteral(">: ") + QString::fromUtf8(e.what()));
}

// Drops empty paths, as from a file that was not made, and repeats, keeping the order: a, "", b, a
// becomes a, b.
QStringList FactMailFiles(const QStringList& files) {
    QStringList out;
    for (const QString& f : files)
        if (!f.isEmpty() && !out.contains(f)) out << f;
    return out;
}

}  // namespace

// The test for still being open sits in the update's own where clause, so there is no gap between
// looking and booking in which another workstation could pay the invoice.
bool FactBookPaidIfOpen(int FactId, db::Currency Bedrag) {
    if (!FData) throw FactuurError("Geen verbinding met de database.");
    const int before = FData->FailCount();
    const bool ok = FData->WriteQuery(
        QStringLiteral("update factuur set BetBedrag = :Paid, Betaald = 1 where Ident = :Id and Betaald = 0"),
        {{QStringLiteral("Paid"), Bedrag.RoundTo(2).ToString(db::Currency::Decimals)}, {QStringLiteral("Id"), FactId}});
    // A refused statement throws; a statement that ran but matched no row is not an error and
    // gives false below.
    if (!ok || FData->FailCount() != before) throw FactuurError("De betaling is niet opgeslagen.");
    // 1 means this call changed the row from open to paid; 0 means it was already paid or is gone.
    return FData->UpdQuery->RowsAffected() == 1;
}

// --- the invoice e-mail --------------------------------------------------------------------------

TFFactEmail::TFFactEmail(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("FFactEmail"));
    setWindowTitle(QStringLiteral("Factuur e-mailen"));
    setWindowFlags(windowFlags() | kFactMailToolWindow);
    CBFactPDF = new QCheckBox(QStringLiteral("Factuur in PDF"), this);
    CBFactPDF->setObjectName(QStringLiteral("CBFactPDF"));
    CBSpecPDF = new QCheckBox(QStringLiteral("Specificatie in PDF"), this);
    CBSpecPDF->setObjectName(QStringLiteral("CBSpecPDF"));
    CBFactUBL = new QCheckBox(QStringLiteral("Factuur in UBL"), this);
    CBFactUBL->setObjectName(QStringLiteral("CBFactUBL"));
    auto* layout = new QVBoxLayout(this);
    for (QCheckBox* c : {CBFactPDF, CBSpecPDF, CBFactUBL}) layout->addWidget(c);
    layout->addLayout(editdlg::ButtonRow(this, &BOK, &BNOK));
    BOK->setText(QStringLiteral("Maak e-mail"));
    SetAcceptButton(BOK);
    SetCancelButton(BNOK);
}

// May return an empty string, when no address is recorded or the lookup object is missing; Send
// then still opens the compose window with no recipient.
QString TFFactEmail::Recipient(db::Dataset& QFact) {
    // Opdr_Id names a client or an employer on their invoices, never a commissioner.
    if (QFact.FieldByName(QStringLiteral("FactType")).AsInteger() != 0)
        return QFact.FieldByName(QStringLiteral("ContactEmail")).AsString().trimmed();
    return FCvsComProc ? FCvsComProc->GetOpdrFactEMail(QFact.FieldByName(QStringLiteral("Opdr_Id")).AsInteger()).trimmed()
                       : QString();
}

bool TFFactEmail::Send(db::Dataset& QFact, db::Dataset& QReg) {
    // Accept belongs to the reused form and still holds the previous answer, so it is cleared
    // before the early return and the dialog.
    Accept = false;
    if (!QFact.Active() || QFact.IsEmpty()) return false;
    ShowModal();
    if (!Accept) return false;
    try {
        // Not a FactuurError, so it ends in the general handler below: logged, without a message
        // to the user.
        if (!FEmail) throw std::runtime_error("no mail service");
        const int id = QFact.FieldByName(QStringLiteral("Ident")).AsInteger();
        const QString num = QFact.FieldByName(QStringLiteral("FactNum")).AsString();
        QStringList files;
        {
            // One report object makes both PDFs and is destroyed at the end of this block, before
            // the e-invoice is generated.
            TFFactRep rep;
            if (CBFactPDF->isChecked()) files << rep.SaveFactPDF(QFact, QReg);
            if (CBSpecPDF->isChecked()) files << rep.SaveSpecPDF(QFact, QReg);
        }
        if (CBFactUBL->isChecked()) files << TFUBLFact::Instance()->GenereerFile(id);
        files = FactMailFiles(files);
        const QString to = Recipient(QFact);
        const QString boekh = FSettings ? FSettings->BoekhoudEmail().trimmed() : QString();
        // Two routes: with a bookkeeping address and answer 6 the mail also goes there and may
        // lead to booking; in the other cases it only opens in the compose window and nothing is
        // booked.
        if (!boekh.isEmpty() && FMess && FMess->Message(kAskBoekh, 3, 1) == 6) {
            const TFEmail::MailId mail = FEmail->OpenMailAttachment({}, QStringLiteral("[verkoop] Factuur ") + num, to, boekh, files);
            // Cancelled in the compose window: nothing was sent and nothing is asked.
            if (mail == 0) return Accept;
            QString error;
            // Waits for the outcome, since an invoice may only be booked for a mail that really
            // left.
            if (!FEmail->WaitFinished(mail, &error)) {
                FMess->Message(kNotSent, 1);
                return Accept;
            }
            if (FMess->Message(kAskAfboeken, 3, 1) == 6) {
                // Computed from the head and its lines, so QReg has to hold the lines of the
                // invoice current in QFact.
                const db::Currency bedrag = TFEditFactuur::FactBedragIn(QFact, QReg);
                if (!FactBookPaidIfOpen(id, bedrag)) FMess->Message(kPaidMeanwhile, 0);
            }
        } else {
            // Nothing depends on the outcome here, so the mail's id is dropped and Send doesn't
            // wait.
            FEmail->OpenMailAttachment({}, QStringLiteral("Factuur ") + num, to, {}, files);
        }
    } catch (const FactuurError& e) {
        // A FactuurError carries a text meant for the user, so it is shown as well as logged. Send
        // still returns true afterwards, as its result only tells that the dialog was accepted.
        FactMailLog(QStringLiteral("TFFactEmail.Send"), e);
        if (FMess) FMess->Message(e.Message(), 1);
    } catch (const std::exception& e) {
        FactMailLog(QStringLiteral("TFFactEmail.Send"), e);
    }
    return Accept;
}

// --- export to bookkeeping ---------------------------------------------------------------------

TFFactToBoekh::TFFactToBoekh(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("FFactToBoekh"));
    setWindowTitle(QStringLiteral("Selecteer facturen"));
    setWindowFlags(windowFlags() | kFactMailToolWindow);
    resize(560, 480);
    // Both queries are children of the form but get their connection in Run, so the window can be
    // built before the data module exists.
    QFact = new db::Query(this);
    QFact->setObjectName(QStringLiteral("QFact"));
    QFactReg = new db::Query(this);
    QFactReg->setObjectName(QStringLiteral("QFactReg"));
    DSFact.SetDataSet(QFact);
    DBGrid1 = new ui::DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->SetDataSource(&DSFact);
    // StrVerstuurd is no table column: the select in Run computes it as Ja or empty.
    DBGrid1->AddColumn(QStringLiteral("StrVerstuurd"), QStringLiteral("Verstuurd"), 70, Qt::AlignCenter);
    DBGrid1->AddColumn(QStringLiteral("FactNum"), QStringLiteral("Factuurnr."), 130);
    DBGrid1->AddColumn(QStringLiteral("FactDate"), QStringLiteral("Datum"), 90);
    DBGrid1->AddColumn(QStringLiteral("Naam"), QStringLiteral("Opdrachtgever"), 220);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->SetMultiSelect(true);
    ui::Form::SetWantsReturn(DBGrid1);
    connect(DBGrid1, &ui::DBGrid::rowDoubleClicked, this, [this](int) { BOK->click(); });
    // Typing finds the recipient.
    connect(DBGrid1, &ui::DBGrid::typeAhead, this, [this](const QString& text) {
        if (FCvsComProc && QFact->Active()) FCvsComProc->SearchOnChar(*QFact, QStringLiteral("Naam"), text);
    });
    FrSearch1 = new TFrSearch(this);
    FrSearch1->setObjectName(QStringLiteral("FrSearch1"));
    FrSearch1->hide();
    FrSearch1->AttachGrid(DBGrid1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FrSearch1);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(editdlg::ButtonRow(this, &BOK, &BNOK));
    BOK->setText(QStringLiteral("Selecteer"));
    SetAcceptButton(BOK);
    SetCancelButton(BNOK);
    SetFirstControl(DBGrid1);
    // Kept as a replaceable function; an empty result means no folder was picked and stops the
    // export before anything is asked or written.
    ChooseDir = [](QWidget* p) { return QFileDialog::getExistingDirectory(p, QStringLiteral("Selecteer een directory")); };
}

TFFactToBoekh::~TFFactToBoekh() = default;

// Needs QFact standing on the invoice FactId, because the PDF and the amount are taken from the
// current row while the e-invoice goes by the id. True only when all its files were made.
bool TFFactToBoekh::ExportOne(int FactId, const QString& Dir) {
    FData->SetSQL(*QFactReg, QStringLiteral("select * from factreg where Fact_Id = :Id order by VlgNr"), {{QStringLiteral("Id"), FactId}});
    if (!QFactReg->Active()) return false;
    QStringList files;
    bool all = true;
    // An empty path is how a failed file shows up; it marks the invoice incomplete but lets the
    // other format be tried.
    auto add = [&](const QString& path) {
        if (path.isEmpty()) all = false;
        else files << path;
    };
    switch (Transfer) {
        case TTransfer::trMoveUBL: add(TFUBLFact::Instance()->SaveUBLFile(FactId, Dir)); break;
        case TTransfer::trMovePDF: {
            TFFactRep rep;
            add(rep.SaveFactPDFDir(*QFact, *QFactReg, Dir));
            break;
        }
        case TTransfer::trEMail:
            // Mail can carry both formats. With both switched on, a made UBL and a failed PDF
            // leave the invoice incomplete; with neither, files stays empty and the result is
            // false.
            if (FSettings->BoekhoudUBL()) add(TFUBLFact::Instance()->SaveUBLFile(FactId, Dir));
            if (FSettings->BoekhoudPDF()) {
                TFFactRep rep;
                add(rep.SaveFactPDFDir(*QFact, *QFactReg, Dir));
            }
            break;
    }
    // Done before the completeness test, so List also holds the files that were made for an
    // incomplete invoice.
    for (const QString& f : files)
        if (!List.contains(f)) List << f;
    // An invoice of which a file failed did not reach the bookkeeping whole: it stays open.
    if (files.isEmpty() || !all) return false;
    ++Written;
    if (book_) {
        const db::Currency bedrag = TFEditFactuur::FactBedragIn(*QFact, *QFactReg);
        // For a folder the files are now in place and booking can follow at once. For a mail the
        // id and amount are set aside, because the datasets will be closed by the time the mail
        // has gone.
        if (bookNow_) {
            if (FactBookPaidIfOpen(FactId, bedrag)) ++Booked;
        } else {
            toBook_.append({FactId, bedrag});
        }
    }
    return true;
}

// Returns true when the export loop was reached, even if single invoices failed; false on cancel,
// a missing connection or an unexpected error. Counters, file list and pending bookings are
// cleared first, so nothing of an earlier export is mailed or booked again.
bool TFFactToBoekh::Run(TTransfer kind, const QString& dirForMail) {
    Transfer = kind;
    List.clear();
    toBook_.clear();
    Written = Booked = 0;
    Accept = false;
    if (!FData) return false;
    QFact->SetConnection(&FData->DBConnection);
    QFactReg->SetConnection(&FData->DBConnection);
    // Pasted directly behind the where clause, so the filter has to be empty or begin with its own
    // "and".
    const QString regio = FObj_Regio ? FObj_Regio->RegioFilter(QStringLiteral("f.Regio_Id")) : QString();
    FData->SetSQL(*QFact,
                  QStringLiteral("select f.*, if(f.Verstuurd = 1, 'Ja', '') StrVerstuurd from factuur f where f.Betaald = 0") +
                      regio + QStringLiteral(" order by f.FactDate desc, f.Ident desc"));
    if (!QFact->Active()) return false;
    DBGrid1->clearSelection();
    ShowModal();
    bool ran = false;
    try {
        if (Accept && !QFact->IsEmpty()) {
            QString dir = dirForMail;
            // A mail uses the temporary folder of the caller; the folder exports ask for one,
            // after the selection is accepted.
            if (kind != TTransfer::trEMail) dir = ChooseDir ? ChooseDir(this) : QString();
            if (!dir.isEmpty()) {
                book_ = FMess && FMess->Message(kAskAfboeken, 3, 1) == 6;
                bookNow_ = kind != TTransfer::trEMail;
                QVariantList ids = DBGrid1->SelectedValues(QStringLiteral("Ident"));
                // With no row or one row selected the current row is exported; from two up it is
                // the selection. The window opens with the selection cleared, so pressing the
                // button at once takes the row the cursor is on.
                if (ids.size() <= 1) ids = {QFact->FieldByName(QStringLiteral("Ident")).Value()};
                for (const QVariant& id : ids) {
                    // Moves QFact to the invoice, which ExportOne relies on; an id that is no
                    // longer found is skipped.
                    if (!QFact->Locate(QStringLiteral("Ident"), id)) continue;
                    ExportOne(id.toInt(), dir);
                }
                ran = true;
            }
        }
    } catch (const FactuurError& e) {
        FactMailLog(QStringLiteral("TFFactToBoekh.Export"), e);
        if (FMess) FMess->Message(e.Message(), 1);
        // Counts as run: the loop stops at this invoice, but what was finished before it stays,
        // and for a mail those files are still sent and booked. An unexpected error below leaves
        // ran false, so no mail follows.
        ran = true;
    } catch (const std::exception& e) {
        FactMailLog(QStringLiteral("TFFactToBoekh.Export"), e);
    }
    // The next export starts on the whole list.
    FrSearch1->Stop();
    QFactReg->Close();
    QFact->Close();
    return ran;
}

bool TFFactToBoekh::MoveUBL() { return Run(TTransfer::trMoveUBL, {}); }

bool TFFactToBoekh::MovePDF() { return Run(TTransfer::trMovePDF, {}); }

bool TFFactToBoekh::SentToBoekh() {
    if (!FSettings || !FMess) return false;
    const QString boekh = FSettings->BoekhoudEmail().trimmed();
    // Needs an address and at least one format; either lacking, the user is told before any list
    // opens.
    if (boekh.isEmpty() || (!FSettings->BoekhoudUBL() && !FSettings->BoekhoudPDF())) {
        FMess->Message(kNoSettings, 1);
        return false;
    }
    // The files live only as long as the mail needs them; the service reads them when it takes
    // the mail.
    QTemporaryDir temp(QDir(TFCvsComProc::DocWorkFolder()).filePath(QStringLiteral("FactTemp-XXXXXX")));
    if (!temp.isValid()) {
        FMess->Message(QStringLiteral("De tijdelijke map voor de facturen kon niet worden gemaakt: ") + temp.errorString(), 1);
        return false;
    }
    // Fills List and toBook_; nothing has been booked yet when it returns.
    if (!Run(TTransfer::trEMail, temp.path())) return false;
    // The run took place but made no file, so there is nothing to mail or book.
    if (List.isEmpty()) return true;
    if (!FEmail) return false;
    const QString bdr = FSettings->BdrNaam();
    const TFEmail::MailId id = FEmail->SendBdrEmail(QStringLiteral("Voor de facturen van ") + bdr + QStringLiteral(" zie bijlage."),
                                                    QStringLiteral("Facturen voor de boekhouding van ") + bdr, boekh, {}, List);
    QString error;
    // Also keeps temp alive: its folder is removed when this method returns, and the attachments
    // lie in it. On failure toBook_ is left unused, so the invoices stay open.
    if (!FEmail->WaitFinished(id, &error)) {
        FMess->Message(kNotSent, 1);
        return true;
    }
    try {
        // Each invoice is booked by its own statement. One paid elsewhere meanwhile is passed over
        // and not counted; a refused booking ends the loop, while those booked before it remain
        // booked.
        for (const auto& [factId, bedrag] : toBook_)
            if (FactBookPaidIfOpen(factId, bedrag)) ++Booked;
    } catch (const FactuurError& e) {
        FactMailLog(QStringLiteral("TFFactToBoekh.SentToBoekh"), e);
        FMess->Message(e.Message(), 1);
    }
    // Shown even after a booking error, since the mail itself did go out.
    FMess->Message(SentText(boekh), 3);
    return true;
}
