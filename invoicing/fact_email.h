// TFFactEmail: one invoice mailed from the program's compose window with its PDF, its
// specification and/or its e-invoice attached, optionally with the bookkeeping address in copy
// and the invoice booked paid once the mail went out.
// TFFactToBoekh: the open invoices the user selects written as PDF or UBL files into a folder,
// or sent in one mail to the bookkeeping address, optionally booked paid.
#pragma once

#include "platform/db/currency.h"
#include "platform/db/datasource.h"
#include "platform/ui/form.h"

#include <QString>
#include <QStringList>

#include <functional>

class QCheckBox;
class QPushButton;
class TFrSearch;
namespace db {
class Dataset;
class Query;
}
namespace ui {
class DBGrid;
}

// Books an invoice paid in full with its amount including VAT, only while it is still open: an
// invoice another workstation booked meanwhile is left as it is. True when this call booked it.
// Throws FactuurError when the database refused the booking.
bool FactBookPaidIfOpen(int FactId, db::Currency Bedrag);

class TFFactEmail : public ui::Form {
    Q_OBJECT
public:
    explicit TFFactEmail(QWidget* parent = nullptr);

    // The dialog for the invoice current in QFact; accepted, the files are made and the compose
    // window opens. True when the dialog was accepted.
    bool Send(db::Dataset& QFact, db::Dataset& QReg);

    // Where the invoice goes: a commissioner's invoice (FactType 0) to the commissioner's
    // invoice address, a client's or employer's invoice to the invoice's own address.
    static QString Recipient(db::Dataset& QFact);

    QCheckBox* CBFactPDF;
    QCheckBox* CBSpecPDF;
    QCheckBox* CBFactUBL;
    QPushButton* BOK;
    QPushButton* BNOK;

    static inline const QString kAskBoekh = QStringLiteral("Factuur ook naar de boekhouding sturen en afboeken?");
    static inline const QString kAskAfboeken = QStringLiteral("De factuur afboeken en naar historie zetten ?");
    static inline const QString kNotSent =
        QStringLiteral("De e-mail is niet verstuurd; de factuur is niet afgeboekt.");
    static inline const QString kPaidMeanwhile =
        QStringLiteral("De factuur is intussen op een andere werkplek afgeboekt; er is niets gewijzigd.");
};

enum class TTransfer { trMoveUBL, trMovePDF, trEMail };

class TFFactToBoekh : public ui::Form {
    Q_OBJECT
public:
    explicit TFFactToBoekh(QWidget* parent = nullptr);
    ~TFFactToBoekh() override;

    bool MoveUBL();
    bool MovePDF();
    bool SentToBoekh();

    // The folder dialog "Selecteer een directory" (tests replace it): "" when none was picked.
    std::function<QString(QWidget* parent)> ChooseDir;

    TTransfer Transfer = TTransfer::trMoveUBL;
    db::Query* QFact;
    db::Query* QFactReg;
    db::DataSource DSFact;
    ui::DBGrid* DBGrid1;
    // Opened by a click on a column title; closed with the dialog's list.
    TFrSearch* FrSearch1;
    QPushButton* BOK;
    QPushButton* BNOK;
    // The files of the last export, each once.
    QStringList List;
    // Invoices written and booked by the last export.
    int Written = 0, Booked = 0;

    static inline const QString kAskAfboeken =
        QStringLiteral("Geselecteerde facturen ook afboeken en naar historie zetten ?");
    static inline const QString kNoSettings = QStringLiteral(
        "U moet eerst het e-mailadres van het boekhoudprogramma en het factuurformaat invullen bij programma "
        "instellingen.");
    static inline const QString kNotSent =
        QStringLiteral("De e-mail naar het boekhoudprogramma is niet verstuurd; er zijn geen facturen afgeboekt.");
    static QString SentText(const QString& Adres) {
        return QStringLiteral("De e-mail is verstuurd naar het boekhoudprogramma(") + Adres + QStringLiteral(").");
    }

private:
    // Steps 1 to 6 into Dir (the chosen folder, or the mail's temporary folder); Book asks
    // nothing more when given. True when the invoices were exported.
    bool Run(TTransfer kind, const QString& dirForMail);
    bool ExportOne(int FactId, const QString& Dir);
    bool book_ = false;
    bool bookNow_ = true;  // book right after each file (folders), or after the mail went out
    QList<std::pair<int, db::Currency>> toBook_;
};

extern TFFactEmail* FFactEmail;
extern TFFactToBoekh* FFactToBoekh;
