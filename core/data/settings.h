// TFSettings: the settings row of the customer database (syspar) and its accessors.
#pragma once

#include "platform/db/currency.h"
#include "platform/ui/form.h"

#include <QDate>
#include <QDateTime>
#include <QString>

class TFData;
class TSettingsDialogUi;

namespace db {
class Field;
class Query;
}  // namespace db

// Cached values of the settings row.
struct TSysPar {
    int LogLevel = 0;      // 0 until FirstInit, 1 until Init, then the row's SysLogLevel
    int LoginTimeOut = 0;  // minutes
};

// The one row of syspar, shared by every workstation of the organisation. Most getters read the
// row as last loaded here; the e-mail getters, NotesCheckDate and the counters re-read it first.
// Getters let read errors reach the caller; setters put the row into edit state and post it at
// once: a refused write (also one the read-only connection swallows) throws, and the row keeps
// its stored values.
class TFSettings : public ui::Form {
    Q_OBJECT
public:
    explicit TFSettings(QWidget* parent = nullptr);

    // Right after the database connection, before login: keeps the host, lets log lines through
    // (level 1) until Init reads the stored level, and loads the row.
    void FirstInit(const QString& Host);
    // After login: reloads the row on the connection login chose, caches the log level and the
    // login time-out, and has the data module upload the local log file.
    void Init();

    QString HostIp() const { return Host_IP; }
    int SysLogLevel() const { return SysPar.LogLevel; }
    int LoginTimeOut() const { return SysPar.LoginTimeOut; }
    // False until FirstInit: the system log then keeps its lines in the local file.
    bool FirstInitDone() const { return firstInitDone_; }

    // --- company data ---
    QString BdrNaam() { return Text("BdrNaam"); }
    QString Footer() { return Text("BdrNaam"); }
    QString BdrAdres() { return Text("BdrAdres"); }
    QString BdrPostAdres() { return Text("BdrPostAdres"); }
    QString BdrPc() { return Text("BdrPC"); }
    QString BdrPlaats() { return Text("BdrPlaats"); }
    QString BdrTel() { return Text("BdrTel"); }
    QString BdrEMail() { return Text("BdrEMail"); }
    QString BdrWeSite() { return Text("BdrWebSite"); }
    QString BdrBankRek() { return Text("BdrBankRek"); }
    QString KvKNummer() { return Text("KvKNummer"); }
    QString VAT() { return Text("VAT"); }

    // --- program, login and security ---
    int PWPeriode() { return Int("PWPeriod"); }
    bool SaveUser() { return Bool("SaveUser"); }
    bool Desktop2FA() { return Bool("Desktop2FA"); }
    int Days2FA() { return Int("Days2FA"); }
    int SignatureId() { return Int("SignatureId"); }
    int MIMId() { return Int("MIM_Id"); }

    // --- general ---
    double WerkWekenPerJaar() { return Float("WerkWekenPerJaar"); }
    bool MedwDecl() { return Bool("MedwDeclaraties"); }
    db::Currency KMVergoeding() { return Money("KMVergoeding"); }

    // --- e-mail account (re-read from the database first) ---
    QString EMailHost() { return Text("EMailHost", Load::Reload); }
    int EMailPort() { return Int("EMailPort", Load::Reload); }
    QString EMailAdres() { return Text("EMailAdres", Load::Reload); }
    QString EMailUser() { return Text("EMailUser", Load::Reload); }
    QString EMailPW() { return Text("EMailPW", Load::Reload); }

    // --- invoices ---
    db::Currency BTW() { return Money("BTW%"); }
    QString FactVoet() { return Text("FactVoet"); }
    int FactHer1() { return Int("FactHer1"); }
    int FactHer2() { return Int("FactHer2"); }
    int FactHer3() { return Int("FactHer3"); }
    bool FactLogo() { return Bool("FactLogo"); }
    int FactTempId() { return Int("FactTemp_Id"); }
    QString BoekhoudEmail() { return Text("BoekhoudEMail"); }
    bool BoekhoudPDF() { return Int("BoekhoudPDF") == 1; }
    bool BoekhoudUBL() { return Int("BoekhoudUBL") == 1; }

    // --- WMO and youth care, VECOZO and CBS ---
    QString AGBCode() { return Text("AGBCode"); }
    QString CBSCorrNr() { return Text("CBSCorrNr"); }
    QString VecozoCert() { return Text("Vecozo_Cert"); }
    // These four rely on Init having opened the row.
    int VecozoRol() { return Int("Vecozo_Rol", Load::AsIs); }
    bool Vecozo_WMO() { return Bool("Vecozo_WMO", Load::AsIs); }
    bool Vecozo_JW() { return Bool("Vecozo_JW", Load::AsIs); }
    bool GetOZLOnderstLevel() { return Bool("OZLOnderstLevel", Load::AsIs); }
    QDate VecozoVanAf() { return Date("Vecozo_Vanaf"); }
    int VecozoTest() { return Int("Vecozo_Test"); }
    int VecozoLogLevel() { return Int("Vecozo_LogLevel"); }
    QDateTime VecozoBericht() { return DateTime("Vecozo_Bericht"); }
    void SetVecozoBericht(const QDateTime& Datum) { Store("Vecozo_Bericht", Datum, Load::AsIs); }
    QDateTime VecozoDecl() { return DateTime("Vecozo_Decl"); }
    void SetVecozoDecl(const QDateTime& Datum) { Store("Vecozo_Decl", Datum, Load::AsIs); }
    int BEMTempId() { return Int("BEMTemp_Id"); }
    bool OZLOndersteuning2() { return Bool("OZLOndersteuning2"); }
    bool NoOZLProgress() { return Bool("NoOZLProgress"); }
    QString GetWMO_Opm() { return Text("WMOKladblaadje"); }
    void SetWMO_Opm(const QString& Opm) { Store("WMOKladblaadje", Opm, Load::Open); }

    // --- trajectory services ---
    bool AlgPrint() { return !Bool("AlgNoPrint", Load::AsIs); }
    int UWVOpdr_Id() { return Int("UWVOpdr_Id"); }
    int UWVOpdrachtPer() { return Int("UWVOpdrachtPer"); }
    int UWVBeschikkingPer() { return Int("UWVBeschikkingPer"); }
    int UWVBijstellingPer() { return Int("UWVBijstelPer"); }

    // --- client portal ---
    int Get_cp_Doc() { return Int("cp_Doc"); }
    void Set_cp_Doc(int n) { Store("cp_Doc", n, Load::AsIs); }
    int Get_cp_Afspraken() { return Int("cp_Afspraken"); }
    void Set_cp_Afspraken(int n) { Store("cp_Afspraken", n, Load::AsIs); }
    int Get_cp_Taken() { return Int("cp_Taken"); }
    void Set_cp_Taken(int n) { Store("cp_Taken", n, Load::AsIs); }

    // --- daily background run ---
    // Re-read first; on a read error logs it and returns today, so the run counts as done today.
    QDate NotesCheckDate();
    void SetNotesCheckDate(const QDate& CheckDate) { Store("CheckNoteDate", CheckDate, Load::Open); }
    QDateTime NotesCheckStart() { return DateTime("CheckNoteStart"); }
    QDate CheckZorgDate() { return Date("CheckZorgDate"); }
    void SetCheckZorgDate(const QDate& CheckDate) { Store("CheckZorgDate", CheckDate, Load::Open); }

    // --- counters ---
    // The next invoice number: the lowest freed number of factnum_pool, else the next number of
    // the yearly counter. Throws when the database refuses; no number is handed out then.
    QString GetNewFactNum();
    // The next message number (1 after an empty counter). Throws as GetNewFactNum.
    int GetMessId();

    // The counters on a given data module, so each workstation (or test thread) uses its own
    // connection. Both are atomic on the server: two callers never get the same number. Each is
    // a transaction of its own, run again when the server refuses it for another draw at the
    // same moment; inside an open transaction each is part of it.
    // The year is the server's (curdate()), never the workstation's; a pooled or counted number
    // an invoice already carries is passed over (a pooled one leaves the pool).
    static QString TakeFactNum(TFData& data);
    // True when an invoice carries the base number: as it stands, with "/" and a suffix, or as
    // a credit invoice's "C" number. Throws when the invoices cannot be read.
    static bool FactNumTaken(TFData& data, const QString& Base);
    static int TakeMessId(TFData& data);
    // The key of a document row still to be inserted (its file is named after it first): the
    // next after the key row and after every key documenten holds, so a row inserted by any
    // means keeps its key. Every insert into documenten takes its key here.
    static qint64 TakeDocKey(TFData& data);
    // Year digits (the last YearDigits of Year), Sep, and Num with at least Digits digits.
    static QString FormatFactNum(int Year, int Num, int YearDigits, const QString& Sep, int Digits);

    // --- look-ups for the services ---
    // The commissioner of the client's indication of the product running on Datum, else of the
    // one that ended last; 0 without one.
    int GetOpdrId(int ClientId, int Product, const QDate& Datum);
    // The tariffs per bandwidth of the WMO support products (QTarief); 0 when the row (or the
    // products' tables) is not there.
    double GetTariefBB(int o_Ident, int bb_Ident);
    double GetBBUrenBudget(int o_Ident, int bb_Ident);
    int GetUrenBB(int bb_Ident);
    // Uren = BB_Tarief / UurTarief; with Uren non-zero MinUren and UurTarief of the row, else 0.
    // IndUren is not used.
    void GetbbBudget(int o_Ident, int bb_Ident, double IndUren, double& MinUren, double& Uren, double& UurTarief);

    // --- the settings dialog "Programma instellingen" (settings_dialog.cpp) ---
    // Reloads the row, lets the user edit it and stores it on "Accepteren"; true when accepted
    // and stored. Any other ending (also a test e-mail or picker cancelled on the way) leaves the
    // stored row as it was.
    bool Edit();
    // The dialog's controls, made on the first Edit (see settings_dialog.h).
    TSettingsDialogUi* Dlg = nullptr;

    db::Query* QSysPar;
    // Auxiliary queries on the data module's connection, bound by Init.
    db::Query* Query;
    db::Query* Query2;
    db::Query* QMw;
    db::Query* QTarief;

    QString Host_IP;
    TSysPar SysPar;

protected:
    bool CanAccept() override;

private:
    // One number, from the pool or the counter, with one write as the last statement; *pooled
    // says which. Not checked against the invoices.
    static QString DrawFactNum(TFData& data, bool* pooled);
    // How a getter or setter treats the row before it reads: as loaded, opened when closed, or
    // re-read from the database.
    enum class Load { AsIs, Open, Reload };

    void OpenRow();
    void ReloadRow();
    void Bind();
    db::Field& Column(const QString& name, Load load);
    QString Text(const QString& name, Load load = Load::Open);
    int Int(const QString& name, Load load = Load::Open);
    bool Bool(const QString& name, Load load = Load::Open);
    double Float(const QString& name, Load load = Load::Open);
    db::Currency Money(const QString& name, Load load = Load::Open);
    QDate Date(const QString& name, Load load = Load::Open);
    QDateTime DateTime(const QString& name, Load load = Load::Open);
    void Store(const QString& name, const QVariant& value, Load load);
    bool LocateTarief(int o_Ident, int bb_Ident);

    bool firstInitDone_ = false;
};

extern TFSettings* FSettings;
