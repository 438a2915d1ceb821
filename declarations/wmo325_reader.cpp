// TFWMOBericht_ReadDeclRetour: the declaration answer 325.
#include "declarations/wmo325_reader.h"

#include "core/procs/com_proc.h"
#include "core/data/data_module.h"
#include "core/data/mess.h"
#include "core/procs/progress.h"
#include "core/data/settings.h"
#include "declarations/wmo_gen_decl.h"
#include "documents/records/edit_doc.h"
#include "messaging/obj_wmo.h"
#include "messaging/writer/wmo_bericht_gen.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/messages.h"
#include "platform/xml/xml.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>

// Stays null until Instance() is first called, so code that reads this pointer directly must allow
// for null.
TFWMOBericht_ReadDeclRetour* FWMOBericht_ReadDeclRetour = nullptr;

namespace {

// The type is 0 for a warning, 1 for an error and 2 for information. Without FMess the same kind
// and caption go straight to the ui layer with a single OK button, so a message is shown either
// way.
int Wmo325ReaderMessage(const QString& text, int dlgType) {
    if (FMess) return FMess->Message(text, dlgType);
    return ui::ShowMessage(TFMess::KindOf(dlgType), text, TFMess::CaptionOf(dlgType), {ui::mrOk}, ui::mrOk);
}

TFObj_WMO& Wmo325ReaderWmo() {
    if (!FObj_WMO) FObj_WMO = new TFObj_WMO;
    return *FObj_WMO;
}

// A missing element and an empty one both give an empty string, so callers can't tell them apart.
// An answer line without a code therefore reaches RejectLine with an empty code.
QString TextOf(const xml::Node& Root, std::initializer_list<const char*> path) {
    QStringList names;
    for (const char* p : path) names << QLatin1String(p);
    const xml::Node n = TFObj_WMO::GetNode(Root, names);
    return n.IsNull() ? QString() : n.Text().trimmed();
}

// A total in whole cents with its "DebetCredit" as euros; Current when the total is missing.
db::Currency Wmo325ReaderAmount(const xml::Node& Parent, db::Currency Current) {
    if (Parent.IsNull()) return Current;
    const xml::Node bedrag = Parent.Child(QStringLiteral("TotaalBedrag"));
    if (bedrag.IsNull()) return Current;
    bool ok = false;
    // The amount is sent unsigned in cents: "25000" becomes 250,00 and, with "C", -250,00. Text
    // that is not a whole number counts as zero, not as Current.
    const qlonglong cents = bedrag.Text().trimmed().toLongLong(&ok);
    db::Currency value = ok ? db::Currency::FromInt(cents).Div(qint64(100), 2) : db::Currency();
    const xml::Node dc = Parent.Child(QStringLiteral("DebetCredit"));
    if (!dc.IsNull() && dc.Text().trimmed() == QStringLiteral("C")) value = -value;
    return value;
}

// Whole cents, the rest cut off.
db::Currency Cents(db::Currency Euro) { return TFCvsComProc::TruncEuro(Euro); }

QString Euro(db::Currency Value) { return Value.FormatDutch(2); }

// Stops the progress loop in the destructor, so a skipped file, an early return or an exception
// can't leave it running.
struct ProgressScope {
    ProgressScope() {
        if (FProgress) FProgress->StartLoop(10, QStringLiteral("orvat: Lees declaratie retourberichten in ..."));
    }
    ~ProgressScope() {
        if (FProgress) FProgress->Stop();
    }
};

// Does nothing unless a loop is running. ReadInBericht starts none itself, so steps taken under it
// move only a loop its caller has started.
void Step() {
    if (FProgress && FProgress->Running()) FProgress->Step();
}

bool IsAnswerCode(const QString& Code) { return Code == QStringLiteral("485") || Code == QStringLiteral("491"); }

}  // namespace

// The two queries have no connection yet; OpenDeclaration gives them FData's connection for each
// answer.
TFWMOBericht_ReadDeclRetour::TFWMOBericht_ReadDeclRetour(QObject* parent)
    : QObject(parent), QWMO(new db::Query(this)), QReg(new db::Query(this)) {
    setObjectName(QStringLiteral("FWMOBericht_ReadDeclRetour"));
}

TFWMOBericht_ReadDeclRetour::~TFWMOBericht_ReadDeclRetour() = default;

TFWMOBericht_ReadDeclRetour* TFWMOBericht_ReadDeclRetour::Instance() {
    if (!FWMOBericht_ReadDeclRetour) FWMOBericht_ReadDeclRetour = new TFWMOBericht_ReadDeclRetour;
    return FWMOBericht_ReadDeclRetour;
}

// The one instance is reused for every answer, so what ReportText reads must be cleared first. The
// fresh WMO_Mess also matters for the totals: a total missing from the answer keeps the value
// already there, which must be zero and not the previous answer's.
void TFWMOBericht_ReadDeclRetour::Reset() {
    AfkeurStr.clear();
    RegAfkeurStr.clear();
    BerichtRetourCode.clear();
    WMO_Mess = TWMO325{};
    FactBedrag = db::Currency();
    WrongSender = false;
}

// --- Entry points -------------------------------------------------------------------------------

int TFWMOBericht_ReadDeclRetour::ReadIn() {
    const QStringList files =
        ChooseFiles ? ChooseFiles()
                    : QFileDialog::getOpenFileNames(nullptr, QStringLiteral("Declaratie retourberichten inlezen"),
                                                    ui::DialogStart(QString()),
                                                    QStringLiteral("XML-bestanden (*.xml);;Alle bestanden (*)"));
    // A cancelled dialog gives an empty list and counts as nothing read.
    if (files.isEmpty()) return 0;
    int result = 0;
    bool applied = false;
    {
        // The inner block ends the progress loop before ShowReport opens its message.
        ProgressScope progress;
        for (const QString& file : files) {
            QByteArray data;
            xml::Document doc;
            try {
                QFile f(file);
                // Thrown so that a file that can't be opened takes the same path as one that can't
                // be parsed: logged, told, and the next file is tried.
                if (!f.open(QIODevice::ReadOnly)) throw xml::XmlError("Het bestand kan niet gelezen worden.");
                data = f.readAll();
                doc = xml::Document::Parse(data);
            } catch (const std::exception& e) {
                if (FData) FData->SysLog(1, QStringLiteral("<TFWMOBericht_ReadDeclRetour.ReadIn>: ") + QString::fromUtf8(e.what()));
                Wmo325ReaderMessage(QStringLiteral("Het bestand \"%1\" is geen leesbaar bericht.").arg(QDir::toNativeSeparators(file)), 1);
                continue;
            }
            Step();
            if (!IsAnswerCode(TFObj_WMO::GetBerichtCode(doc.Root()))) {
                Wmo325ReaderMessage(QStringLiteral("Dit bericht is geen declaratie retourbericht!"), 1);
                continue;
            }
            // Each answer reports only its own declaration's lines.
            Reset();
            // Overwritten by each applied file, while skipped files leave it alone. With a.xml and
            // b.xml applied and c.xml of another type, the report and the return value are those
            // of b.xml.
            result = Apply(doc.Root(), QString::fromUtf8(data), QFileInfo(file).fileName());
            applied = true;
            Step();
        }
    }
    if (applied) ShowReport(result);
    return applied ? result : 0;
}

// Takes a message that is already parsed. Unlike ReadIn and ReadInBericht it does not check the
// message code, so the caller must pass a declaration answer. BerichtId is used as the source name
// in error messages.
int TFWMOBericht_ReadDeclRetour::ReadInXML(const xml::Node& Root, const QString& BerichtId, const QString& Text) {
    Reset();
    int result = 0;
    {
        ProgressScope progress;
        result = Apply(Root, Text, BerichtId);
    }
    ShowReport(result);
    return result;
}

// Hands the report back in ReportStr instead of showing it, for callers that do their own
// reporting. Refusals found while applying the answer are still shown as messages, and ReportStr
// is then empty.
int TFWMOBericht_ReadDeclRetour::ReadInBericht(const QString& Bericht, const QString& BerichtId, QString& ReportStr,
                                                int& WMOId) {
    Reset();
    WMOId = 0;
    ReportStr.clear();
    xml::Document doc;
    try {
        doc = xml::Document::Parse(Bericht.toUtf8());
    } catch (const std::exception&) {
        ReportStr = QStringLiteral("Dit bericht is geen correct declaratie-retour-bericht!");
        return 0;
    }
    if (!IsAnswerCode(TFObj_WMO::GetBerichtCode(doc.Root()))) {
        ReportStr = QStringLiteral("Dit bericht is geen correct declaratie-retour-bericht!");
        return 0;
    }
    const int result = Apply(doc.Root(), Bericht, BerichtId);
    // For an unknown declaration WMO_Mess.WMOId holds the identity from the answer; a text such as
    // "99_7" is no number and gives 0.
    WMOId = WMO_Mess.WMOId.toInt();
    ReportStr = ReportText(result);
    return result;
}

// --- Applying one answer ------------------------------------------------------------------------

bool TFWMOBericht_ReadDeclRetour::OpenDeclaration(const xml::Node& Root) {
    if (!FData) return false;
    QWMO->SetConnection(&FData->DBConnection);
    QReg->SetConnection(&FData->DBConnection);
    // Drops the lines of the previous declaration, so they can't be taken for this one's if the
    // lookup below fails.
    QReg->Close();
    // The answer names the identity of the 323 it answers; the declaration stored it when the
    // message was made.
    const QString identity = TextOf(Root, {"Header", "DeclaratieIdentificatie", "Identificatie"});
    if (identity.isEmpty()) return false;
    // If several declarations carry the same identity, the one with the highest Ident is taken.
    // The left join keeps a declaration whose client record is missing; its GemCode is then empty
    // and FromItsMunicipality refuses the answer.
    return FData->SetSQL(*QWMO,
                         QStringLiteral("select w.*, o.Naam, o.Contact, o.eMail as Email, o.Adres, o.PostCode as Postcode, "
                                        "o.Woonplaats, o.GemCode from wmo w left join opdrachtgevers o on "
                                        "o.Ident = w.Opdr_Id where w.BerichtId=:Id order by w.Ident desc limit 1"),
                         {{QStringLiteral("Id"), identity}}) &&
           !QWMO->IsEmpty();
}

bool TFWMOBericht_ReadDeclRetour::FromItsMunicipality(const xml::Node& Root) {
    // Only the municipality the declaration was sent to may approve or reject its lines.
    const QString afzender = TextOf(Root, {"Header", "Afzender"});
    const QString gemCode = QWMO->FieldByName(QStringLiteral("GemCode")).AsString().trimmed();
    // The stored code is brought into the message's form before comparing. A declaration without a
    // municipality code matches no sender at all.
    if (!gemCode.isEmpty() && afzender == wmobericht::FormatGemCode(gemCode)) return true;
    // RejectAll returns false for an unknown declaration as well; this flag lets ApplyAnswer tell
    // the two apart.
    WrongSender = true;
    Wmo325ReaderMessage(QStringLiteral("Het declaratie-retourbericht (") + source_ + QStringLiteral(") komt van gemeente ") + afzender +
                QStringLiteral(", maar declaratie ") + WMO_Mess.WMOId + QStringLiteral(" is ingediend bij gemeente ") +
                wmobericht::FormatGemCode(gemCode) + QStringLiteral(". Het bericht is niet verwerkt."),
            1);
    return false;
}

// QWMO must stand on the declaration. The rows are read at this moment, so updates made through
// other queries, such as the Error marks of RejectLine, show up only after calling this again.
void TFWMOBericht_ReadDeclRetour::OpenLines() {
    FData->SetSQL(*QReg,
                  QStringLiteral("select r.*, if(r.Error=0, '--', 'Ja') as ErrorStr, "
                                 "replace(CONCAT_WS(', ', r.AchterNaam, r.AchterNaamTV, r.Voorletters), ', ,', ',') as clName "
                                 "from wmoreg r where r.WMO_Id=:Id order by r.AchterNaam, r.Ident"),
                  {{QStringLiteral("Id"), QWMO->FieldByName(QStringLiteral("Ident")).AsInteger()}});
}

// Applies one answer as a single transaction: either every change is committed or none is. Returns
// the result of ApplyAnswer, 5 when there is no data module, or 0 after a rollback.
int TFWMOBericht_ReadDeclRetour::Apply(const xml::Node& Root, const QString& Text, const QString& Source) {
    source_ = Source;
    if (!FData) return 5;
    // Under a caller's transaction (the VECOZO fetch) its commit tells a failure.
    const bool own = !FData->DBConnection.InTransaction();
    // Many writes below do not check their own result. Comparing this count afterwards in
    // Failing() still catches a refused one.
    failsBefore_ = FData->FailCount();
    failed_ = false;
    int result = 0;
    try {
        db::Transaction transaction(FData->DBConnection);
        result = ApplyAnswer(Root, Text, Source);
        // A refused write does not have to throw by itself. Throwing here, before the commit,
        // leaves the transaction uncommitted and sends it through the same handling as any other
        // error.
        if (Failing()) throw db::DbError(QStringLiteral("a write of the answer failed"));
        // Results 0 and 5 come here too. They return before this class has written anything, so
        // the commit only ends the transaction and releases the row lock StillSubmitted may have
        // taken.
        transaction.Commit();
        return result;
    } catch (const std::exception& e) {
        FData->SysLog(1, QStringLiteral("<TFWMOBericht_ReadDeclRetour.Apply>: ") + QString::fromUtf8(e.what()));
    }
    FData->FlushDeferredLog();
    if (own)
        Wmo325ReaderMessage(QStringLiteral("Het declaratie-retourbericht (") + Source +
                    QStringLiteral(") kon niet verwerkt worden. Er is niets gewijzigd; lees het bericht opnieuw in "
                                   "als de oorzaak verholpen is."),
                1);
    WrongSender = false;
    return 0;
}

// Combines three signs of trouble: a failure noted by this class, a transaction the connection
// reports as failed, and any failure counted since Apply began.
bool TFWMOBericht_ReadDeclRetour::Failing() const {
    return failed_ || FData->DBConnection.TransactionFailed() || FData->FailCount() != failsBefore_;
}

// Results: 1 all lines awarded, 2 some lines rejected, 3 the awarded total differs, 4 the whole
// message rejected (also when no declaration was found for it), 5 wrong version, wrong receiver or
// unknown declaration, 0 refused. With 0 and 5 the user has already been told why.
int TFWMOBericht_ReadDeclRetour::ApplyAnswer(const xml::Node& Root, const QString& Text, const QString& Source) {
    int result = 5;
    if (!Wmo325ReaderWmo().CheckBerichtVersie(Root, 3, 2)) return result;
    const QString agb = TFWMOBericht_GenBericht::AGBCode();
    const QString ontvanger = TextOf(Root, {"Header", "Ontvanger"});
    // The empty check keeps a message without a receiver from matching an installation whose own
    // code is empty.
    if (ontvanger.isEmpty() || ontvanger != agb) {
        Wmo325ReaderMessage((FSettings ? FSettings->BdrNaam() : QString()) + QStringLiteral(" (") + agb +
                    QStringLiteral(") is niet de juiste ontvanger voor dit bericht (") + Source + QStringLiteral(")."),
                1);
        return result;
    }
    BerichtRetourCode = TextOf(Root, {"Header", "RetourCodes", "RetourCode"});
    // Only these two header codes lead to judging line by line. Any other code, and also a missing
    // one, rejects the whole message.
    if (BerichtRetourCode == QStringLiteral("0200") || BerichtRetourCode == QStringLiteral("8001")) {
        result = ApplyLines(Root);
        // A failed answer files no document: its upload would outlive the rollback.
        if (result >= 1 && result <= 3 && !Failing()) {
            Step();
            FileAnswer(Text);
            Step();
        }
        return result;
    }
    const QString codeStr = Wmo325ReaderWmo().GetRetourcodeStr(BerichtRetourCode);
    refused_ = false;
    const bool done = RejectAll(Root, codeStr);
    // In both cases a message has been shown and nothing was changed. Returning 0 keeps the report
    // empty, so the user isn't also told that no declaration was found.
    if (WrongSender || refused_) return 0;
    AfkeurStr = QStringLiteral("Het declaratie-retour bericht bevat de volgende foutcode: ") + codeStr +
                (done ? QStringLiteral(". De declaraties zijn afgekeurd.")
                      : QStringLiteral(". Er zijn geen declaraties gevonden in orvat die afgekeurd konden worden."));
    return 4;
}

int TFWMOBericht_ReadDeclRetour::ApplyLines(const xml::Node& Root) {
    Step();
    const xml::Node antwoord = Root.Child(QStringLiteral("DeclaratieAntwoord"));
    if (!antwoord.IsNull()) {
        WMO_Mess.IngediendBedrag = Wmo325ReaderAmount(antwoord.Child(QStringLiteral("TotaalIngediendBedrag")), WMO_Mess.IngediendBedrag);
        WMO_Mess.ToegekendBedrag = Wmo325ReaderAmount(antwoord.Child(QStringLiteral("TotaalToegekendBedrag")), WMO_Mess.ToegekendBedrag);
    }
    WMO_Mess.BerichtId = TextOf(Root, {"Header", "BerichtIdentificatie", "Identificatie"});
    const QString identity = TextOf(Root, {"Header", "DeclaratieIdentificatie", "Identificatie"});
    if (!OpenDeclaration(Root)) {
        // There is no declaration number to show, so the error names the identity from the answer
        // instead.
        WMO_Mess.WMOId = identity.isEmpty() ? QStringLiteral("0") : identity;
        Wmo325ReaderMessage(QStringLiteral("Fout opgetreden bij het inlezen van declaratie retourbericht ") + WMO_Mess.WMOId +
                    QStringLiteral(". Deze declaratie is niet aanwezig in orvat. "),
                1);
        return 5;
    }
    const int wmoId = QWMO->FieldByName(QStringLiteral("Ident")).AsInteger();
    WMO_Mess.WMOId = QString::number(wmoId);
    if (!FromItsMunicipality(Root)) return 0;
    // Locks the declaration until the transaction ends, so its lines are read and changed while no
    // other workstation can alter its status.
    if (!StillSubmitted(wmoId, false)) return 0;
    OpenLines();
    bool rejected = false;
    for (xml::Node client = antwoord.IsNull() ? xml::Node() : TFObj_WMO::GetNode(antwoord, {QStringLiteral("Clienten"), QStringLiteral("Client")});
         !client.IsNull(); client = client.NextSibling(QStringLiteral("Client"))) {
        WMO_Mess.BSN = client.Child(QStringLiteral("Bsn")).IsNull() ? QString() : client.Child(QStringLiteral("Bsn")).Text().trimmed();
        for (xml::Node p = TFObj_WMO::GetNode(client, {QStringLiteral("Prestaties"), QStringLiteral("Prestatie")}); !p.IsNull();
             p = p.NextSibling(QStringLiteral("Prestatie"))) {
            Step();
            const QString ref = TextOf(p, {"ProductReferentie", "ReferentieNummer"});
            // Empty when the element is missing. That differs from "0200", so a line without a
            // code is rejected.
            WMO_Mess.RetourCode = TextOf(p, {"RetourCodes", "RetourCode"});
            // The line whose reference the 323 wrote ("<declaration>_<line>"), compared whole.
            int regId = 0;
            for (QReg->First(); !QReg->Eof(); QReg->Next()) {
                const int id = QReg->FieldByName(QStringLiteral("Ident")).AsInteger();
                if (QString::number(wmoId) + u'_' + QString::number(id) == ref) {
                    regId = id;
                    break;
                }
            }
            WMO_Mess.RegId = QString::number(regId);
            // A reference to no line of this declaration is skipped.
            if (WMO_Mess.RetourCode == QStringLiteral("0200") || regId == 0) continue;
            rejected = true;
            RejectLine(regId, WMO_Mess.RetourCode);
        }
    }
    // The invoice is made of the lines as they are now.
    OpenLines();
    // Returns the invoice total, which rejected lines don't count towards. With lines of 200, 150
    // and -100 the total is 250; once the first two are rejected it is -100.
    FactBedrag = Wmo325ReaderWmo().MakeNewFact(*QWMO, *QReg);
    int result = 1;
    // Both amounts are cut to cents before comparing, and a difference of exactly one euro is
    // accepted: against 250,00 an award of 251,00 passes and 251,01 gives 3. This test comes
    // before the one for rejected lines, so a differing total is what gets reported even when
    // lines were rejected too.
    if ((Cents(FactBedrag) - Cents(WMO_Mess.ToegekendBedrag)).Abs() > db::Currency::FromInt(1))
        result = 3;
    else if (rejected)
        result = 2;
    // A refused update fails the whole answer (Apply).
    if (!FData->WriteQuery(QStringLiteral("update wmo set RetourDatum=:Nu, Status=2, Alert=:Alert where Ident=:Id"),
                           {{QStringLiteral("Nu"), QDateTime::currentDateTime()},
                            {QStringLiteral("Alert"), result == 1 ? 0 : 1},
                            {QStringLiteral("Id"), wmoId}}))
        failed_ = true;
    return result;
}

// Marks one line as rejected, releases its hours and adds it to the list for the report, as in
// "7/31, 7/32".
void TFWMOBericht_ReadDeclRetour::RejectLine(int RegId, const QString& Code) {
    // Also moves QReg to the line; GiveHoursBack and the WMO_Id read below work on that current
    // row.
    if (!QReg->Locate(QStringLiteral("Ident"), RegId)) return;
    QString msg;
    bool known = false;
    if (FData->SetSQL(*FData->QWMO_Code, QStringLiteral("select Oms from wmo_code where RetourCode=:C"), {{QStringLiteral("C"), Code}}) &&
        !FData->QWMO_Code->IsEmpty()) {
        msg = Code + QStringLiteral(": ") + FData->QWMO_Code->FieldByName(QStringLiteral("Oms")).AsString();
        known = true;
    }
    // A code not in the table is still shown as received; a missing code gives "Onbekend()".
    if (!known) msg = QStringLiteral("Onbekend(") + Code + u')';
    // The result is not checked here: a refused update is picked up by Failing() and undoes the
    // whole answer.
    FData->WriteQuery(QStringLiteral("update wmoreg set ErrorMsg=:Msg, Error=1 where Ident=:Id"),
                      {{QStringLiteral("Msg"), msg}, {QStringLiteral("Id"), RegId}});
    GiveHoursBack();
    if (!RegAfkeurStr.isEmpty()) RegAfkeurStr += QStringLiteral(", ");
    RegAfkeurStr += QString::number(QReg->FieldByName(QStringLiteral("WMO_Id")).AsInteger()) + u'/' + QString::number(RegId);
}

// The hours of QReg's current (rejected) line: a credit line's rejection keeps the credited
// line declared, so its hours are marked for that line again; any other line gives its hours
// back to be declared again.
void TFWMOBericht_ReadDeclRetour::GiveHoursBack() {
    const auto f = [this](const char* name) -> const db::Field& { return QReg->FieldByName(QLatin1String(name)); };
    try {
        TFWMO_GenDecl& gen = *TFWMO_GenDecl::Instance();
        if (f("Crediet").AsInteger() == 2) {
            // "<declaration>_<line>": the credited line is the part after "_".
            const int credited = TFCvsComProc::GetStrParam(f("RefNrCredit").AsString(), 2);
            // Without a usable line number after the "_" there is no credited line to mark hours
            // for.
            if (credited <= 0) return;
            const int oIdent = f("O_Ident").AsInteger();
            gen.SetDeclared(f("BeginDate").AsDateTime(), f("EndDate").AsDateTime(), f("Client_Id").AsInteger(),
                            Wmo325ReaderWmo().GetProduct(oIdent), f("Ind_Id").AsInteger(), credited, Wmo325ReaderWmo().ReisTijdInDecl(oIdent),
                            Wmo325ReaderWmo().IndTijdInDecl(oIdent),
                            TFObj_WMO::EhToHours(f("Eenheid").AsInteger(), f("ProdAantal").AsFloat()));
            TFWMO_GenDecl::SetCredited(credited, f("WMO_Id").AsInteger(), false);
        } else {
            gen.ResetDeclared(f("Ident").AsInteger());
        }
    } catch (const std::exception& e) {
        // The exception stops here and the remaining lines are still handled, but the flag makes
        // Apply roll everything back at the end.
        failed_ = true;
        FData->SysLog(1, QStringLiteral("<TFWMOBericht_ReadDeclRetour.RejectLine>: ") + QString::fromUtf8(e.what()));
    }
}

// Rejects every line of the declaration, credit lines included, without making an invoice. True
// means the declaration was found and handled; false means unknown, wrong sender or no longer
// submitted, which the caller separates by WrongSender and refused_.
bool TFWMOBericht_ReadDeclRetour::RejectAll(const xml::Node& Root, const QString& CodeStr) {
    const QString identity = TextOf(Root, {"Header", "DeclaratieIdentificatie", "Identificatie"});
    WMO_Mess.WMOId = identity;
    if (!OpenDeclaration(Root)) return false;
    const int wmoId = QWMO->FieldByName(QStringLiteral("Ident")).AsInteger();
    WMO_Mess.WMOId = QString::number(wmoId);
    if (!FromItsMunicipality(Root)) return false;
    if (!StillSubmitted(wmoId, true, CodeStr)) {
        refused_ = true;
        return false;
    }
    OpenLines();
    for (QReg->First(); !QReg->Eof(); QReg->Next()) {
        FData->WriteQuery(QStringLiteral("update wmoreg set ErrorMsg=:Msg, Error=1 where Ident=:Id"),
                          {{QStringLiteral("Msg"), QStringLiteral("Het hele bericht is afgekeur met code: ") + CodeStr},
                           {QStringLiteral("Id"), QReg->FieldByName(QStringLiteral("Ident")).AsInteger()}});
        GiveHoursBack();
    }
    // Still under the lock StillSubmitted took; the condition keeps it true on its own as well.
    if (!FData->WriteQuery(QStringLiteral("update wmo set RetourDatum=:Nu, Status=3, Alert=0 where Ident=:Id and Status=1"),
                           {{QStringLiteral("Nu"), QDateTime::currentDateTime()}, {QStringLiteral("Id"), wmoId}}) ||
        FData->UpdQuery->RowsAffected() != 1)
        failed_ = true;
    return true;
}

// Only a declaration with status 1 ("Ingediend") may be answered, so reading the same answer twice
// can't invoice twice. Whole chooses the message shown on refusal; CodeStr is used only when Whole
// is true.
bool TFWMOBericht_ReadDeclRetour::StillSubmitted(int WMOId, bool Whole, const QString& CodeStr) {
    // A separate query, so that QWMO stays open on the declaration.
    db::Query q(&FData->DBConnection);
    const int fails = FData->FailCount();
    // "for update" waits for another workstation's open transaction on this row and then reads the
    // status that one committed. It needs the transaction opened by Apply, as the lock lasts only
    // as long as that.
    FData->SetSQL(q, QStringLiteral("select Status from wmo where Ident=:Id for update"), {{QStringLiteral("Id"), WMOId}});
    // A failed read must not pass for a changed status: it fails the whole answer and Apply
    // reports it.
    if (FData->FailCount() != fails || !q.Active()) {
        failed_ = true;
        return false;
    }
    const int status = q.IsEmpty() ? -1 : q.FieldByName(QStringLiteral("Status")).AsInteger();
    if (status == 1) return true;
    if (!Whole) {
        Wmo325ReaderMessage(QStringLiteral("De status van declaratie ") + WMO_Mess.WMOId +
                                QStringLiteral(" moet \"Ingediend\" om het retourbericht te kunnen verwerken."),
                            2);
        return false;
    }
    // Indexed by the Status value, so the order must follow the stored numbers: 1 is "Ingediend",
    // 2 "Gereed", 3 "Afgekeurd". A value outside the list, or a row that is gone (-1), shows as
    // "onbekend".
    static const QStringList texts{QStringLiteral("Aangemaakt"), QStringLiteral("Ingediend"), QStringLiteral("Gereed"),
                                   QStringLiteral("Afgekeurd"), QStringLiteral("Fout")};
    const QString now = status >= 0 && status < texts.size() ? texts[status] : QStringLiteral("onbekend");
    // All four values go in with one call, so a percent sign in a file name or code text is not
    // taken for a placeholder.
    Wmo325ReaderMessage(kWholeRefused.arg(source_, WMO_Mess.WMOId, CodeStr, now), 1);
    return false;
}

// Keeps the answer twice: as text in the declaration's own record and as a document filed with it.
// Runs inside Apply's transaction, after the lines, invoice and status have been written.
void TFWMOBericht_ReadDeclRetour::FileAnswer(const QString& Text) {
    const int wmoId = WMO_Mess.WMOId.toInt();
    if (!Text.isEmpty())
        FData->WriteQuery(QStringLiteral("update wmo set RetourBericht=:T where Ident=:Id"),
                          {{QStringLiteral("T"), Text}, {QStringLiteral("Id"), wmoId}});
    if (Text.isEmpty()) return;
    // For declaration 7 and message "A-42_7" this gives Declaratie_7_Retourbericht_A-42_7.xml.
    const QString path = QDir(TFCvsComProc::DocWorkFolder())
                             .filePath(QStringLiteral("Declaratie_") + QString::number(wmoId) +
                                       QStringLiteral("_Retourbericht_") + wmobericht::FileNamePart(WMO_Mess.BerichtId) +
                                       QStringLiteral(".xml"));
    TFCvsComProc::MakeFile(path, Text);
    // The existence of the file is the test for success. If it is missing the user is told, but
    // the answer itself stays applied.
    if (!QFile::exists(path)) {
        Wmo325ReaderMessage(QStringLiteral("Het retourbericht kon niet opgeslagen worden bij declaratie ") + QString::number(wmoId) + u'.', 1);
        return;
    }
    if (!FEditDoc) FEditDoc = new TFEditDoc;
    // The declaration's number goes in first and ends up as the Client_Id of the document record.
    FEditDoc->Ins(wmoId, 0, 4, 0, 9, 3, 4, 0, QStringLiteral("Wmo"), path, true, false, true, true);
    // The work copy has served once Ins returns; leaving it would let answers pile up in the work
    // folder.
    QFile::remove(path);
}

// --- Reports ------------------------------------------------------------------------------------

QString TFWMOBericht_ReadDeclRetour::ReportText(int Result) const {
    switch (Result) {
    case 1:
        return QStringLiteral("Van declaratie ") + WMO_Mess.WMOId +
               QStringLiteral(" zijn alle declaratieregels goed gekeurd en er is een factuur gemaakt.");
    case 2:
        return QStringLiteral("Van declaratie ") + WMO_Mess.WMOId + QStringLiteral(" zijn de volgende declaratieregels afgekeurd ") +
               RegAfkeurStr + QStringLiteral(". Van de goedgekeurde declaratieregels is een factuur gemaakt.");
    case 3:
        return QStringLiteral("Declaratie ") + WMO_Mess.WMOId +
               QStringLiteral(" is ingelezen. Er is een verschil tussen het declaratiebedrag (€ ") + Euro(FactBedrag) +
               QStringLiteral(") en het toegekendebedrag (") + Euro(WMO_Mess.ToegekendBedrag) +
               QStringLiteral(")! Controleer de gegevens.");
    case 4:
        return AfkeurStr;
    // Results 0 and 5 have no report of their own; an empty text makes ShowReport stay silent.
    default:
        return {};
    }
}

void TFWMOBericht_ReadDeclRetour::ShowReport(int Result) {
    const QString text = ReportText(Result);
    if (text.isEmpty()) return;
    // Full approval is shown as information, rejection of the whole message as an error, and
    // rejected lines or a differing total as a warning.
    Wmo325ReaderMessage(text, Result == 1 ? 2 : Result == 4 ? 1 : 0);
}
