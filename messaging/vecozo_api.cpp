// TFVecozoAPI: SOAP 1.2 calls of the VECOZO pull and push services and payload downloads.
#include "messaging/vecozo_api.h"
#include "platform/office/zip_api.h"

#include "core/procs/com_proc.h"
#include "core/data/data_module.h"
#include "core/data/install_settings.h"
#include "core/data/mess.h"
#include "core/data/settings.h"
#include "messaging/vecozo_cert.h"
#include "messaging/vecozo_xml.h"
#include "messaging/obj_wmo.h"
#include "platform/net/https_client.h"

#include <QBuffer>
#include <QRegularExpression>
#include <QStringDecoder>

#include <zip.h>

// Exchanges messages with VECOZO over HTTPS with a client certificate. The pull service lists
// messages, whose URL and TraceerId then serve to download and confirm them; the push service
// takes new ones, zipped and in base64 inside a SOAP envelope. Client() must run before Call(): it
// fills the service addresses, creates client_ and presents the certificate, and Call() uses
// client_ as it finds it. Call() turns faults and bad replies into exceptions, which the public
// operations catch and turn into a log line and a false or an outcome. CheckCert() works on a
// separate connection.
TFVecozoAPI* FVecozoAPI = nullptr;

namespace {

// VECOZO answered with a fault: it refused the request, so nothing of it was taken.
struct SoapFaultError : std::runtime_error {
    using std::runtime_error::runtime_error;
};


// Line break within log entries and dialog texts.
const QString kVecozoApiCR = QStringLiteral("\r");
// Added to the dialogs for a failed list and a failed submission, where a missing certificate or
// an unregistered IP address is a likely cause.
const QString kCheckAdvice = QStringLiteral(
    "Controleer of het systeemcertificaat goed is geinstalleerd en de juiste IP adressen doorgegeven zijn op de "
    "website van Vecozo.");

// The namespaces share one base. Call() also builds the SOAP action from them, so a change here
// alters both the XML and the action sent.
QString Ns(const char* path) { return QString::fromLatin1(TFVecozoAPI::NamespaceBase) + QString::fromLatin1(path); }

// Appends "<indent><tag>text</tag>\n".
void Leaf(QString& out, int depth, const QString& tag, const QString& text) {
    // The text is escaped, so an '&' or '<' in a value cannot break the envelope. The tag is
    // written as given. Depth 4 means eight spaces.
    out += QString(depth * 2, u' ') + u'<' + tag + u'>' + vecozo::Escape(text) + QStringLiteral("</") + tag +
           QStringLiteral(">\n");
}
void Open(QString& out, int depth, const QString& tagAndAttributes) {
    // Attributes are written unescaped, so the caller supplies them ready for XML. The matching
    // Close() gets the bare tag name without them.
    out += QString(depth * 2, u' ') + u'<' + tagAndAttributes + QStringLiteral(">\n");
}
void Close(QString& out, int depth, const QString& tag) {
    out += QString(depth * 2, u' ') + QStringLiteral("</") + tag + QStringLiteral(">\n");
}

// The pull requests: envelope, body, the operation and its "Request" element.
QByteArray PullEnvelope(const QString& operation, const std::function<void(QString&)>& request) {
    QString x = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    // The prefixes are declared on the root so that the request callback can use them freely,
    // including "typ" inside an xsi:type value, where the prefix must be in scope too.
    Open(x, 0,
         QStringLiteral("soap:Envelope xmlns:soap=\"%1\" xmlns:pull=\"%2\" xmlns:msg=\"%3\" xmlns:typ=\"%4\" "
                        "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"")
             .arg(QString::fromLatin1(TFVecozoAPI::SoapNamespace), TFVecozoAPI::PullNs(), TFVecozoAPI::PullMsgNs(),
                  TFVecozoAPI::PullTypesNs()));
    Open(x, 1, QStringLiteral("soap:Body"));
    Open(x, 2, QStringLiteral("pull:") + operation);
    Open(x, 3, QStringLiteral("pull:Request"));
    // The callback writes its elements at depth 4, just inside pull:Request.
    request(x);
    Close(x, 3, QStringLiteral("pull:Request"));
    Close(x, 2, QStringLiteral("pull:") + operation);
    Close(x, 1, QStringLiteral("soap:Body"));
    Close(x, 0, QStringLiteral("soap:Envelope"));
    return x.toUtf8();
}

QDateTime ParseDateTime(const QString& text) {
    // A time with an offset is converted to local time: 10:00Z becomes 11:00 in Dutch winter. Text
    // that fits neither format gives an invalid QDateTime and no exception.
    QDateTime t = QDateTime::fromString(text.trimmed(), Qt::ISODateWithMs);
    if (!t.isValid()) t = QDateTime::fromString(text.trimmed(), Qt::ISODate);
    return t.isValid() ? t.toLocalTime() : QDateTime();
}

QString VecozoApiWhat(const std::exception& e) {
    // HttpsError brings its text as a QString. Other exceptions hold what() as UTF-8, which is
    // what the toStdString() calls in this code put in.
    if (const auto* h = dynamic_cast<const net::HttpsError*>(&e)) return h->Message();
    return QString::fromUtf8(e.what());
}

void SysLog(int cat, const QString& text) {
    // Without a data module the entry is dropped, so the API also works before FData exists.
    // Show() treats FMess the same way.
    if (FData) FData->SysLog(cat, text);
}

void Show(const QString& text, int dlgType) {
    if (FMess) FMess->Message(text, dlgType);
}

}  // namespace

// Both addresses are empty when no host is configured; callers test pull for that.
struct TFVecozoAPI::Binding {
    QString pull, push;
};

TFVecozoAPI::TFVecozoAPI(QObject* parent) : QObject(parent) { setObjectName(QStringLiteral("FVecozoAPI")); }

TFVecozoAPI::~TFVecozoAPI() = default;

QString TFVecozoAPI::PullNs() { return Ns("/berichtuitwisseling/pull/v2"); }
QString TFVecozoAPI::PullMsgNs() { return Ns("/berichtuitwisseling/pull/messages/v2"); }
QString TFVecozoAPI::PullTypesNs() { return Ns("/berichtuitwisseling/pull/types/v2"); }
QString TFVecozoAPI::PushNs() { return Ns("/berichtuitwisseling/v3"); }
QString TFVecozoAPI::PushMsgNs() { return Ns("/berichtuitwisseling/messages/v3"); }
QString TFVecozoAPI::PushTypesNs() { return Ns("/berichtuitwisseling/types/v3"); }
QString TFVecozoAPI::PushHeaderNs() { return Ns("/berichtuitwisseling/header/v3"); }

// The action follows from the subtype, and the WMO and JW variants of one number may differ:
// WMO305 gives StartOndersteuning, JW305 StartJeugdhulp. The lookup is case-sensitive, and a
// subtype outside the table gives an empty string.
QString TFVecozoAPI::ActieOf(const QString& BSubType) {
    static const QHash<QString, QString> actions{
        {QStringLiteral("WMO302"), QStringLiteral("ToewijzenRetour")},
        {QStringLiteral("JW302"), QStringLiteral("ToewijzenRetour")},
        {QStringLiteral("WMO305"), QStringLiteral("StartOndersteuning")},
        {QStringLiteral("JW305"), QStringLiteral("StartJeugdhulp")},
        {QStringLiteral("WMO307"), QStringLiteral("StopOndersteuning")},
        {QStringLiteral("JW307"), QStringLiteral("StopJeugdhulp")},
        {QStringLiteral("WMO315"), QStringLiteral("VerzoekToewijzing")},
        {QStringLiteral("JW315"), QStringLiteral("VerzoekToewijzing")},
        {QStringLiteral("WMO317"), QStringLiteral("VerzoekWijziging")},
        {QStringLiteral("JW317"), QStringLiteral("VerzoekWijziging")},
        {QStringLiteral("WMO320"), QStringLiteral("AntwoordRetour")},
        {QStringLiteral("JW320"), QStringLiteral("AntwoordRetour")},
        {QStringLiteral("WMO323"), QStringLiteral("Declareren")},
        {QStringLiteral("JW323"), QStringLiteral("Declareren")},
    };
    return actions.value(BSubType);
}

QString TFVecozoAPI::VecozoRolText(int RolIndex) { return TFObj_WMO::GetVecozoRol(RolIndex); }

// Builds the push request: three headers for context, conversation and routing, then the packed
// message in the body. The prefixes are mere labels and do not show the version: v2 is bound to
// PushNs(), v21 to the header namespace, v22 to the types and v23 to the messages, and these are
// v3 namespaces.
QByteArray TFVecozoAPI::SubmissionEnvelope(const Submission& s) {
    QString x = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    Open(x, 0,
         QStringLiteral("soap:Envelope xmlns:soap=\"%1\" xmlns:v2=\"%2\" xmlns:v21=\"%3\" xmlns:v22=\"%4\" xmlns:v23=\"%5\"")
             .arg(QString::fromLatin1(SoapNamespace), PushNs(), PushHeaderNs(), PushTypesNs(), PushMsgNs()));
    Open(x, 1, QStringLiteral("soap:Header"));
    Open(x, 2, QStringLiteral("v2:VerwerkingscontextHeader"));
    // A list rather than a hash, so the aspects go out in this fixed order.
    const QList<QPair<QString, QString>> aspects{{QStringLiteral("Applicatie"), QStringLiteral("orvat")},
                                                 {QStringLiteral("ApplicatieVersie"), QStringLiteral("1")},
                                                 {QStringLiteral("ApplicatieSubversie"), QStringLiteral("4")}};
    for (const auto& [key, value] : aspects) {
        Open(x, 3, QStringLiteral("v21:Aspect"));
        Leaf(x, 4, QStringLiteral("v22:Sleutel"), key);
        Leaf(x, 4, QStringLiteral("v22:Waarde"), value);
        Close(x, 3, QStringLiteral("v21:Aspect"));
    }
    Close(x, 2, QStringLiteral("v2:VerwerkingscontextHeader"));
    Open(x, 2, QStringLiteral("v2:ConversatieHeader"));
    // Ids go out in lower case. The reply may therefore differ in case from what the caller
    // passed, which Indienen() allows for.
    Leaf(x, 3, QStringLiteral("v21:ConversatieId"), s.ConvId.toLower());
    Leaf(x, 3, QStringLiteral("v21:TraceerId"), s.TraceerId.toLower());
    // Present just for a message that answers another one. An empty element would carry an empty
    // id instead of meaning "no answer".
    if (!s.AntwId.isEmpty()) Leaf(x, 3, QStringLiteral("v21:AlsAntwoordOp"), s.AntwId.toLower());
    Close(x, 2, QStringLiteral("v2:ConversatieHeader"));
    Open(x, 2, QStringLiteral("v2:RouteringHeader"));
    Open(x, 3, QStringLiteral("v21:Afzender"));
    Leaf(x, 4, QStringLiteral("v22:Rol"), s.Rol);
    Leaf(x, 4, QStringLiteral("v22:Code"), s.AGBCode);
    Close(x, 3, QStringLiteral("v21:Afzender"));
    // One recipient, in the role Gemeente, identified by GemCode.
    Open(x, 3, QStringLiteral("v21:Geadresseerden"));
    Open(x, 4, QStringLiteral("v22:Relatie"));
    Leaf(x, 5, QStringLiteral("v22:Rol"), QStringLiteral("Gemeente"));
    Leaf(x, 5, QStringLiteral("v22:Code"), s.GemCode);
    Close(x, 4, QStringLiteral("v22:Relatie"));
    Close(x, 3, QStringLiteral("v21:Geadresseerden"));
    Leaf(x, 3, QStringLiteral("v21:Berichttype"), s.BType);
    Leaf(x, 3, QStringLiteral("v21:Berichtsubtype"), s.BSubType);
    // Version 3.2 is stated for whatever subtype is sent, so a message in another version needs a
    // change here as well.
    Leaf(x, 3, QStringLiteral("v21:Berichtversie"), QStringLiteral("3"));
    Leaf(x, 3, QStringLiteral("v21:Berichtsubversie"), QStringLiteral("2"));
    Leaf(x, 3, QStringLiteral("v21:Actie"), ActieOf(s.BSubType));
    Close(x, 2, QStringLiteral("v2:RouteringHeader"));
    Close(x, 1, QStringLiteral("soap:Header"));
    Open(x, 1, QStringLiteral("soap:Body"));
    Open(x, 2, QStringLiteral("v2:IndienenBericht"));
    Open(x, 3, QStringLiteral("v2:Request"));
    // xsi is declared on this element because this envelope's root, unlike that of PullEnvelope(),
    // does not declare it. Close() below takes the name without the attributes.
    Open(x, 4, QStringLiteral("v23:Bericht xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:type=\"v23:DataBinary\""));
    // Base64 from PackMessage(): plain ASCII without characters that need escaping, so it passes
    // through Leaf() unchanged.
    Leaf(x, 5, QStringLiteral("v23:Data"), QString::fromLatin1(s.Data));
    Close(x, 4, QStringLiteral("v23:Bericht"));
    Close(x, 3, QStringLiteral("v2:Request"));
    Close(x, 2, QStringLiteral("v2:IndienenBericht"));
    Close(x, 1, QStringLiteral("soap:Body"));
    Close(x, 0, QStringLiteral("soap:Envelope"));
    return x.toUtf8();
}

QByteArray TFVecozoAPI::ListEnvelope(const QString& BerichtType, const QString& BerichtSubType, int BerichtVersie,
                                     int BerichtSubversie) {
    // An empty subtype and a version of 0 mean "not specified" and leave their element out. With
    // just a type and version 3, the search path holds Berichttype and Berichtversie and nothing
    // else.
    return PullEnvelope(QStringLiteral("OphalenLijstBerichten"), [&](QString& x) {
        Open(x, 4, QStringLiteral("msg:Zoekpad xsi:type=\"typ:ZoekpadOpBerichttype\""));
        Leaf(x, 5, QStringLiteral("typ:Berichttype"), BerichtType);
        if (!BerichtSubType.isEmpty()) Leaf(x, 5, QStringLiteral("typ:Berichtsubtype"), BerichtSubType);
        if (BerichtVersie != 0) Leaf(x, 5, QStringLiteral("typ:Berichtversie"), QString::number(BerichtVersie));
        if (BerichtSubversie != 0) Leaf(x, 5, QStringLiteral("typ:Berichtsubversie"), QString::number(BerichtSubversie));
        Close(x, 4, QStringLiteral("msg:Zoekpad"));
    });
}

QByteArray TFVecozoAPI::ConfirmEnvelope(const QString& TraceerId) {
    return PullEnvelope(QStringLiteral("BevestigOntvangstBericht"),
                        [&](QString& x) { Leaf(x, 4, QStringLiteral("msg:TraceerId"), TraceerId.toLower()); });
}

// Zips the text in memory as a single entry named after a new GUID and returns the archive in
// base64, ready for Submission::Data. Throws with libzip's reason when a step fails. Ownership of
// the two zip sources changes along the way, and the error paths below follow it closely.
QByteArray TFVecozoAPI::PackMessage(const QString& Mess) {
    const QByteArray text = Mess.toUtf8() + "\r\n";
    const QByteArray entryName = (TFCvsComProc::GetGuid() + QStringLiteral(".txt")).toUtf8();
    zip_error_t error;
    lib::Zip().zip_error_init(&error);
    // Does not return: it throws. The reason is copied before zip_error_fini(), since that frees
    // the string zip_error_strerror() handed out. The caller must have released its sources
    // beforehand.
    auto fail = [&](const char* step) {
        const QString why = QString::fromUtf8(lib::Zip().zip_error_strerror(&error));
        lib::Zip().zip_error_fini(&error);
        throw std::runtime_error(QStringLiteral("Het bericht kan niet worden ingepakt (%1): %2")
                                     .arg(QString::fromLatin1(step), why)
                                     .toStdString());
    };
    // An empty buffer source that libzip lets grow while the archive is written into it.
    zip_source_t* archive = lib::Zip().zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!archive) fail("buffer");
    zip_t* zip = lib::Zip().zip_open_from_source(archive, ZIP_TRUNCATE, &error);
    if (!zip) {
        // A failed open leaves the source with us. After a successful one the archive holds that
        // reference.
        lib::Zip().zip_source_free(archive);
        fail("open");
    }
    // Without this second reference zip_close() would free the source together with the archive,
    // and nothing would be left to read. It is given back by the zip_source_free() calls below.
    lib::Zip().zip_source_keep(archive);  // zip_close writes into it; we read it afterwards
    // The final 0 tells libzip not to free the data. It does not copy it either and reads it
    // during zip_close(), so text must stay alive and unchanged until then.
    zip_source_t* entry = lib::Zip().zip_source_buffer(zip, text.constData(), static_cast<zip_uint64_t>(text.size()), 0);
    const zip_int64_t index = entry ? lib::Zip().zip_file_add(zip, entryName.constData(), entry, ZIP_FL_ENC_UTF_8) : -1;
    // The order counts: compression needs a valid index, and closing, which does the actual
    // writing, happens after both steps succeeded. Level 0 selects the default compression level.
    if (index < 0 || lib::Zip().zip_set_file_compression(zip, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 0) != 0 ||
        lib::Zip().zip_close(zip) != 0) {
        const zip_error_t* why = lib::Zip().zip_get_error(zip);
        // The error belongs to zip and disappears with zip_discard(), so its codes are copied
        // first.
        lib::Zip().zip_error_set(&error, lib::Zip().zip_error_code_zip(why), lib::Zip().zip_error_code_system(why));
        // Once zip_file_add() has succeeded the archive owns the entry, and freeing it here would
        // free it twice.
        if (index < 0 && entry) lib::Zip().zip_source_free(entry);
        // Drops the archive without writing, along with its reference to the source. The next call
        // releases ours.
        lib::Zip().zip_discard(zip);
        lib::Zip().zip_source_free(archive);
        fail("schrijven");
    }
    QByteArray bytes;
    // The finished archive is now read back from the start through the reference kept above.
    if (lib::Zip().zip_source_open(archive) != 0) {
        lib::Zip().zip_source_free(archive);
        fail("lezen");
    }
    char buf[16384];
    for (;;) {
        const zip_int64_t n = lib::Zip().zip_source_read(archive, buf, sizeof buf);
        if (n < 0) {
            lib::Zip().zip_source_close(archive);
            lib::Zip().zip_source_free(archive);
            fail("lezen");
        }
        // 0 marks the end of the data; negative values were handled as errors above.
        if (n == 0) break;
        bytes.append(buf, static_cast<qsizetype>(n));
    }
    lib::Zip().zip_source_close(archive);
    lib::Zip().zip_source_free(archive);
    lib::Zip().zip_error_fini(&error);
    return bytes.toBase64();
}

QByteArray TFVecozoAPI::UnpackPayload(const QByteArray& Zip) {
    // QBuffer needs a pointer to a non-const array. The copy shares its data with Zip, so it costs
    // little.
    QByteArray copy = Zip;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    // One character per byte and back again: the entry's bytes unchanged. The message is the
    // first entry; a few more are tolerated, a flood of them is not.
    return TFCvsComProc::UnZipStream(buffer, TFCvsComProc::MaxUnzipEntryBytes, MaxPayloadEntries).toLatin1();
}

TFVecozoAPI::Binding TFVecozoAPI::Bind(const TFInstallSettings& install) const {
    // Without settings the production host is used.
    const bool test = FSettings && FSettings->VecozoTest() != 0;
    const QString host = test ? install.VecozoAccHost() : install.VecozoHost();
    if (host.isEmpty()) return {};
    // The acceptance environment differs in host and in a leading "/acc": its pull path is
    // /acc/berichtenservice/pull/v2/soap12, in production the same without "/acc".
    const QString prefix = test ? QStringLiteral("/acc") : QString();
    return {QStringLiteral("https://") + host + prefix + QStringLiteral("/berichtenservice/pull/v2/soap12"),
            QStringLiteral("https://") + host + prefix + QStringLiteral("/berichtenservice/ontvangst/v3/soap12")};
}

namespace {
net::HttpsOptions OptionsOf(const TFInstallSettings& install) {
    net::HttpsOptions o;
    // An unset CA file leaves the option at its default; a configured one is resolved by PathOf().
    if (!install.VecozoCaFile().isEmpty()) o.caFile = TFInstallSettings::PathOf(install.VecozoCaFile());
    o.resolve = install.VecozoResolve();
    // The settings are in seconds, the client wants milliseconds: 3 becomes 3000.
    o.connectTimeoutMs = install.VecozoConnectTimeout() * 1000;
    o.timeoutMs = install.VecozoTimeout() * 1000;
    return o;
}
}  // namespace

// Picks a certificate from the installation's "certificates" folder and hands it to the client.
// expiry may be null and is written when a certificate was found, so CheckCert() can still report
// on it if the handshake fails later.
void TFVecozoAPI::PresentCertificate(net::HttpsClient& client, const TFInstallSettings& install, QDateTime* expiry) {
    QByteArray pass = install.VecozoPassphrase().toUtf8();
    // Until Init() has finished, an empty CertName falls back to the one in the settings. That
    // makes operations work that run before Init(). Afterwards CertName decides.
    const QString name = firstInit_ && CertName.isEmpty() && FSettings ? FSettings->VecozoCert() : CertName;
    const auto chosen = vecozo::ChooseCertificate(
        vecozo::ListCertificates(TFInstallSettings::PathOf(QStringLiteral("certificates")), pass), name,
        QDateTime::currentDateTimeUtc());
    if (!chosen) {
        pass.fill('\0');
        // Removes a certificate left from an earlier request, so a client that is used again does
        // not go on presenting one that is no longer there.
        client.SetClientCertificate(std::nullopt);
        throw ECertError(QStringLiteral("Het Vecozo-systeemcertificaat is niet aanwezig op deze computer."));
    }
    client.SetClientCertificate(net::ClientCertificate{chosen->file, chosen->type, pass});
    pass.fill('\0');
    if (expiry) *expiry = chosen->expiry;
}

// Prepares the shared client for one request. The settings are loaded on each call, but the
// addresses and the connection options are taken from them once and then kept: a changed host or
// timeout has no effect on an existing client, a changed passphrase or certificate does.
net::HttpsClient& TFVecozoAPI::Client() {
    const TFInstallSettings install = TFInstallSettings::Load();
    if (pullUrl_.isEmpty()) {
        const Binding b = Bind(install);
        pullUrl_ = b.pull;
        pushUrl_ = b.push;
    }
    // Bind() gives empty addresses without a host. The operations catch this and report it like a
    // failed request.
    if (pullUrl_.isEmpty())
        throw std::runtime_error("Er is geen Vecozo-server ingesteld in orvat.ini ([Vecozo] Host).");
    if (!client_) client_ = std::make_unique<net::HttpsClient>(OptionsOf(install));
    // Chosen again for every request, so a certificate renewed during the run is taken up.
    // Without one nothing is presented, and the service refuses the connection.
    try {
        PresentCertificate(*client_, install, nullptr);
    } catch (const ECertError&) {
    }
    return *client_;
}

void TFVecozoAPI::LogXml(const QString& handler, const QString& label, const QByteArray& xml) {
    // Indenting and converting a whole message costs time, so the level is tested first.
    if (!FSettings || FSettings->VecozoLogLevel() != 1) return;
    SysLog(4, QStringLiteral("<TFVecozoAPI.") + handler + u'>' + kVecozoApiCR + label + kVecozoApiCR +
                  QString::fromUtf8(vecozo::IndentXml(xml)));
}

// Takes two texts because the dialog usually says more than the log: it names the action in a
// sentence and may add advice, while the log has the operation and the bare cause.
void TFVecozoAPI::Fail(const QString& operation, const QString& message, const QString& shown) {
    SysLog(1, QStringLiteral("<TFVecozoAPI.") + operation + QStringLiteral(">: ") + message);
    Show(shown, 1);
}

// Posts one SOAP request and returns the reply body once it is known to be an envelope without a
// fault. The checks run from specific to general: fault, HTTP status, then shape of the document.
// Testing the status first would hide the reason inside a fault. logBefore and logAfter are names
// used in the log.
QByteArray TFVecozoAPI::Call(const QString& url, const QString& ns, const QString& operation, const QByteArray& envelope,
                             const char* logBefore, const char* logAfter) {
    net::HttpsClient& client = *client_;  // prepared by Client()
    LogXml(QString::fromLatin1(logBefore), QStringLiteral("Request: "), envelope);
    // The SOAP action is the namespace, a slash and the operation, for instance ending in
    // "/pull/v2/OphalenLijstBerichten".
    const net::HttpsReply reply = client.PostSoap(url, envelope, ns + u'/' + operation);
    LogXml(QString::fromLatin1(logAfter), QStringLiteral("Response: "), reply.body);
    // A fault comes with status 500 under SOAP 1.2; its reason is the most useful text.
    std::optional<vecozo::XmlDoc> doc;
    try {
        doc = vecozo::XmlDoc::Parse(reply.body);
    } catch (const vecozo::XmlError&) {
        // An error page that is no XML is reported by its status, which says more than a parse
        // error. With a good status the parse error itself goes on.
        if (!reply.Ok()) throw std::runtime_error(QStringLiteral("HTTP-status %1").arg(reply.status).toStdString());
        throw;
    }
    vecozo::XmlNode* body = vecozo::Child(doc->Root(), "Body");
    if (vecozo::XmlNode* fault = vecozo::Child(body, "Fault")) {
        QString reason = vecozo::PathText(fault, {"Reason", "Text"}).trimmed();
        // A fault without a text still gets its code as the reason.
        if (reason.isEmpty()) reason = vecozo::PathText(fault, {"Code", "Value"}).trimmed();
        // A type of its own, so that Indienen() can tell a refusal from a reply that leaves the
        // outcome open.
        throw SoapFaultError(QStringLiteral("SOAP-fout: %1").arg(reason).toStdString());
    }
    if (!reply.Ok()) throw std::runtime_error(QStringLiteral("HTTP-status %1").arg(reply.status).toStdString());
    if (vecozo::LocalName(doc->Root()) != QStringLiteral("Envelope") || !body)
        throw std::runtime_error("Het antwoord is geen SOAP-bericht.");
    // The bytes go back, not the parsed document, so callers that need the contents parse them
    // again.
    return reply.body;
}

// Tests the connection with a handshake and warns about a certificate that has expired or soon
// will. True means that the handshake succeeded; an approaching expiry does not change the result.
// Other failures go to the log without a dialog.
bool TFVecozoAPI::CheckCert() {
    QDateTime expiry;
    bool reached = false, ok = false;
    try {
        const TFInstallSettings install = TFInstallSettings::Load();
        const Binding b = Bind(install);
        if (b.pull.isEmpty()) throw std::runtime_error("Er is geen Vecozo-server ingesteld in orvat.ini ([Vecozo] Host).");
        // A client of its own: the check leaves the connection of the operations alone.
        net::HttpsClient check(OptionsOf(install));
        PresentCertificate(check, install, &expiry);
        try {
            // No SOAP request is sent; setting up the connection is enough to test the
            // certificate.
            check.Handshake(b.pull);
            reached = ok = true;
        } catch (const net::HttpsError& e) {
            // The server was reached when the handshake itself failed.
            reached = e.GetKind() != net::HttpsError::Kind::Connect && e.GetKind() != net::HttpsError::Kind::Timeout;
            // On to the outer handler, which writes the log. reached keeps its value, so a
            // certificate rejected by the server can still lead to the expiry message below.
            throw;
        }
    } catch (const std::exception& e) {
        SysLog(2, QStringLiteral("<TFVecozoAPI.CheckCert>: ") + VecozoApiWhat(e));
    }
    // Without contact with the server nothing is shown, even for a certificate that is about to
    // expire.
    if (expiry.isValid() && reached) {
        // Midnight today is compared with the exact moment of expiry, so "expired" applies from
        // the first midnight after it. The warning covers 14 days: on 1 March the limit is 15
        // March 00:00, so an expiry on 14 March at 23:59 warns and one on 15 March at noon does
        // not.
        const QDateTime today(QDate::currentDate(), QTime(0, 0));
        const QDateTime until = expiry.toLocalTime();
        if (today > until)
            Show(QStringLiteral("Het Vecozo systeemcertificaat is verlopen. De koppeling met Vecozo werkt niet meer! Je "
                                "moet eerst een nieuw systeem certificaat aanvragen en installeren."),
                 1);
        else if (until < today.addDays(14))
            Show(QStringLiteral("Het Vecozo systeemcertificaat verloopt op ") + until.toString(QStringLiteral("dd-MM-yyyy")) +
                     QStringLiteral(". Vraag vroegtijdig een nieuw systeemcertificaat aan."),
                 0);
    }
    return ok;
}

// The certificate is checked on the first call. Later calls ignore CertName_ and return the stored
// result, so they cause no new connection or dialog.
bool TFVecozoAPI::Init(const QString& CertName_) {
    if (firstInit_) {
        // Must precede CheckCert(), which reads CertName through PresentCertificate().
        CertName = CertName_;
        CertStatus = CheckCert();
        firstInit_ = false;
    }
    // Done even when the check failed: operations may still be tried, and each chooses its
    // certificate anew.
    if (pullUrl_.isEmpty()) {
        const Binding b = Bind(TFInstallSettings::Load());
        pullUrl_ = b.pull;
        pushUrl_ = b.push;
    }
    return CertStatus;
}

// Appends to BerichtLijst without clearing it, so results of several searches can be gathered.
// True with nothing added means that no messages matched; false means that the request failed and
// the user has been told.
bool TFVecozoAPI::LijstOphalen(QList<TBericht>& BerichtLijst, const QString& BerichtType,
                               const QString& BerichtSubType, int BerichtVersie, int BerichtSubversie) {
    try {
        Client();
        const QByteArray reply = Call(pullUrl_, PullNs(), QStringLiteral("OphalenLijstBerichten"),
                                      ListEnvelope(BerichtType, BerichtSubType, BerichtVersie, BerichtSubversie),
                                      "HTTPRIO_PullBeforeExecute", "HTTPRIO_PullAfterExecute");
        const vecozo::XmlDoc doc = vecozo::XmlDoc::Parse(reply);
        vecozo::XmlNode* result = vecozo::Find(doc.Root(), "OphalenLijstBerichtenResult");
        // A missing result element is an error, unlike a result without messages, which simply
        // skips the loop.
        if (!result) throw std::runtime_error("Het antwoord bevat geen berichtenlijst.");
        for (vecozo::XmlNode* m : vecozo::Children(result, "BerichtMetadata")) {
            using vecozo::PathText;
            TBericht b;
            b.Datum = ParseDateTime(PathText(m, {"Basisgegevens", "OntvangenOp"}));
            b.URL = PathText(m, {"Basisgegevens", "Payload", "URL"}).trimmed();
            b.Actie = PathText(m, {"Routeringgegevens", "Actie"});
            // Code holds a municipality code, so it stays empty when the sender has another role.
            if (PathText(m, {"Routeringgegevens", "Afzender", "Rol"}) == QStringLiteral("Gemeente"))
                b.Code = PathText(m, {"Routeringgegevens", "Afzender", "Code"});
            b.BerichtType = PathText(m, {"Routeringgegevens", "Berichtsubtype"});
            // Ids are kept trimmed and in lower case, the same form in which the requests send
            // them.
            b.ConvId = PathText(m, {"Referentiegegevens", "ConversatieId"}).trimmed().toLower();
            b.TraceerId = PathText(m, {"Referentiegegevens", "TraceerId"}).trimmed().toLower();
            b.AntwId = PathText(m, {"Referentiegegevens", "AlsAntwoordOp"}).trimmed().toLower();
            BerichtLijst.append(b);
        }
        return true;
    } catch (const std::exception& e) {
        Fail(QStringLiteral("LijstOphalen"), VecozoApiWhat(e),
             QStringLiteral("Er is een fout opgetreden bij het ophalen van de berichtenlijst: ") + VecozoApiWhat(e) + kVecozoApiCR +
                 kCheckAdvice);
        return false;
    }
}

// Fetches the zipped payload and unpacks it. Bytes is empty after a failure, so old or partial
// contents cannot be taken for a message.
bool TFVecozoAPI::DownloadBytes(const QString& URL, QByteArray& Bytes) {
    Bytes.clear();
    try {
        // Client() is needed here too, as it presents the certificate. The address is the URL from
        // the message list, not pullUrl_.
        net::HttpsClient& client = Client();
        const net::HttpsReply reply = client.Get(URL);
        if (!reply.Ok()) throw std::runtime_error(QStringLiteral("HTTP-status %1").arg(reply.status).toStdString());
        if (reply.body.isEmpty()) throw std::runtime_error("Er zijn geen gegevens ontvangen.");
        Bytes = UnpackPayload(reply.body);
        // Logs the unpacked message, since the zip itself would be unreadable in the log.
        LogXml(QStringLiteral("DownloadBericht"), QStringLiteral("Request: "), Bytes);
        return true;
    } catch (const std::exception& e) {
        // Bytes may already be filled when a later step throws.
        Bytes.clear();
        Fail(QStringLiteral("DownloadBericht"), VecozoApiWhat(e),
             QStringLiteral("Er is een fout opgetreden bij het downloaden van een bericht: ") + VecozoApiWhat(e));
        return false;
    }
}

// Turns the message bytes into Unicode text and makes the XML declaration agree with it. A message
// declared as ISO-8859-1 has its byte E9 read as "é", and its declaration then says UTF-8, so that
// encoding the text as UTF-8 later gives consistent XML. On failure the result is empty and Why,
// if given, has the reason.
QString TFVecozoAPI::DecodeXmlText(const QByteArray& Bytes, QString* Why) {
    // The encoding named in the XML declaration; UTF-8 when it names none.
    static const QRegularExpression declaration(
        QStringLiteral("^\\s*<\\?xml[^>]*?encoding\\s*=\\s*[\"']([A-Za-z0-9._:-]+)[\"']"));
    // The declaration stands at the very start, so 256 bytes are enough. Latin-1 maps each byte to
    // one character, so the match positions also fit the decoded text as long as the declaration
    // is plain ASCII in a single-byte encoding.
    const QString head = QString::fromLatin1(Bytes.left(256));
    const QRegularExpressionMatch m = declaration.match(head);
    const QString named = m.hasMatch() ? m.captured(1) : QStringLiteral("UTF-8");
    const bool utf8 = named.compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) == 0 ||
                      named.compare(QLatin1String("UTF8"), Qt::CaseInsensitive) == 0;
    // Stateless: the array is the whole message, so a character cut off at the end counts as an
    // error and is not held back for a next call.
    QStringDecoder decoder = utf8 ? QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless)
                                  : QStringDecoder(named.toLatin1().constData(), QStringDecoder::Flag::Stateless);
    if (!decoder.isValid()) {
        if (Why) *Why = QStringLiteral("de tekenset %1 van het bericht is onbekend").arg(named);
        return {};
    }
    QString text = decoder.decode(Bytes);
    // The decoder puts replacement characters where bytes do not fit. Refusing the text here keeps
    // a damaged message from being stored as if it were complete.
    if (decoder.hasError()) {
        if (Why) *Why = QStringLiteral("het bericht is geen geldige %1-tekst").arg(named);
        return {};
    }
    // Stored and read on as Unicode text: the declaration says so from here on.
    if (!utf8) text.replace(m.capturedStart(1), m.capturedLength(1), QStringLiteral("UTF-8"));
    return text;
}

QString TFVecozoAPI::DownloadBericht(const QString& URL) {
    QByteArray bytes;
    // DownloadBytes() has already logged and shown its failure, so a second dialog is avoided.
    if (!DownloadBytes(URL, bytes)) return {};
    QString why;
    const QString text = DecodeXmlText(bytes, &why);
    if (text.isEmpty()) {
        Fail(QStringLiteral("DownloadBericht"), why,
             QStringLiteral("Er is een fout opgetreden bij het downloaden van een bericht: ") + why);
        return {};
    }
    return text;
}

// The contents of the reply are not read: an envelope without a fault, as checked by Call(),
// counts as the confirmation.
bool TFVecozoAPI::BevestigOntvangst(const QString& TraceerId) {
    try {
        Client();
        Call(pullUrl_, PullNs(), QStringLiteral("BevestigOntvangstBericht"), ConfirmEnvelope(TraceerId),
             "HTTPRIO_PullBeforeExecute", "HTTPRIO_PullAfterExecute");
        return true;
    } catch (const std::exception& e) {
        Fail(QStringLiteral("BevestigOntvangst"), VecozoApiWhat(e),
             QStringLiteral("Er is een fout opgetreden bij de ontvangstbevestiging van een bericht: ") + VecozoApiWhat(e));
        return false;
    }
}

// Submits one message and tells apart three outcomes: Verzonden, NietVerzonden when it was surely
// not taken, and Onbekend when VECOZO may have it. The difference matters because sending again
// after Onbekend could deliver it twice. It logs failures but shows no dialog; Indienenbericht()
// does that.
TFVecozoAPI::TIndienUitkomst TFVecozoAPI::Indienen(const QString& ConvId, const QString& TraceerId,
                                                   const QString& AntwId, const QString& Mess, const QString& GemCode,
                                                   const QString& BType, const QString& BSubType, QString* Reden) {
    // Logs with the ids, so an uncertain submission can be looked up, and passes the outcome
    // through so that callers can return it directly.
    auto fail = [&](TIndienUitkomst outcome, const QString& why) {
        SysLog(1, QStringLiteral("<TFVecozoAPI.Indienenbericht>: %1 (ConversatieId %2, TraceerId %3, %4)")
                      .arg(why, ConvId.toLower(), TraceerId.toLower(), BSubType));
        if (Reden) *Reden = why;
        return outcome;
    };
    bool sent = false;
    try {
        Client();
        Submission s;
        s.ConvId = ConvId;
        s.TraceerId = TraceerId;
        s.AntwId = AntwId;
        s.GemCode = GemCode;
        s.BType = BType;
        s.BSubType = BSubType;
        // Without settings the role index is -1 and the AGB code empty.
        s.Rol = VecozoRolText(FSettings ? FSettings->VecozoRol() : -1);
        s.AGBCode = FSettings ? FSettings->AGBCode() : QString();
        // Packing can throw. It runs before sent is set, so such a failure counts as
        // NietVerzonden.
        s.Data = PackMessage(Mess);
        const QByteArray envelope = SubmissionEnvelope(s);
        // Set before the call, not after it: once Call() has started, an exception no longer
        // proves that nothing arrived.
        sent = true;
        const QByteArray reply = Call(pushUrl_, PushNs(), QStringLiteral("IndienenBericht"), envelope,
                                      "HTTPRIO_PushBeforeExecute", "HTTPRIO_PushAfterExecute");
        const vecozo::XmlDoc doc = vecozo::XmlDoc::Parse(reply);
        vecozo::XmlNode* result = vecozo::Find(doc.Root(), "IndienenBerichtResult");
        // Accepts the id directly under the response element when there is no result element.
        if (!result) result = vecozo::Find(doc.Root(), "IndienenBerichtResponse");
        const QString answered = vecozo::PathText(result, {"ConversatieId"}).trimmed();
        // The id went out in lower case; identities are compared without regard to case.
        if (answered.compare(ConvId, Qt::CaseInsensitive) == 0) return TIndienUitkomst::Verzonden;
        // VECOZO may have taken the message all the same.
        return fail(TIndienUitkomst::Onbekend,
                    QStringLiteral("beantwoord met een ander conversatie-ID (%1)")
                        .arg(answered.isEmpty() ? QStringLiteral("leeg") : answered));
    } catch (const SoapFaultError& e) {
        // A refusal is certain, so sent plays no part here. This handler must stand before the one
        // for std::exception, which would catch the fault too and make it Onbekend.
        return fail(TIndienUitkomst::NietVerzonden, VecozoApiWhat(e));
    } catch (const net::HttpsError& e) {
        // Refused before the request went out (no client, e.g. without libcurl; no connection),
        // or lost on the way (then VECOZO may have it).
        const bool before = !sent || e.GetKind() == net::HttpsError::Kind::Connect ||
                            e.GetKind() == net::HttpsError::Kind::Tls ||
                            e.GetKind() == net::HttpsError::Kind::Certificate;
        // A refused connection gives NietVerzonden although sent is true, whereas a timeout after
        // sending gives Onbekend.
        return fail(before ? TIndienUitkomst::NietVerzonden : TIndienUitkomst::Onbekend, VecozoApiWhat(e));
    } catch (const std::exception& e) {
        // Reached after sending by, for example, a reply that is not XML or an error status
        // without a fault: the request went out, so the outcome stays open.
        return fail(sent ? TIndienUitkomst::Onbekend : TIndienUitkomst::NietVerzonden, VecozoApiWhat(e));
    }
}

// Reduces the outcome to a bool and tells the user. False covers both failure outcomes; a caller
// that has to tell them apart uses Indienen().
bool TFVecozoAPI::Indienenbericht(const QString& ConvId, const QString& TraceerId, const QString& AntwId,
                                  const QString& Mess, const QString& GemCode, const QString& BType,
                                  const QString& BSubType) {
    QString why;
    switch (Indienen(ConvId, TraceerId, AntwId, Mess, GemCode, BType, BSubType, &why)) {
        case TIndienUitkomst::Verzonden:
            return true;
        case TIndienUitkomst::Onbekend:
            // Asks the user to check first, as submitting again at once could deliver the message
            // twice.
            Show(QStringLiteral("Het is niet bekend of Vecozo het bericht %1 (conversatie-ID %2) heeft ontvangen: %3. "
                                "Controleer dit op de Vecozo-website voordat je het opnieuw indient.")
                     .arg(BSubType, ConvId.toLower(), why),
                 1);
            return false;
        case TIndienUitkomst::NietVerzonden:
            break;
    }
    Show(QStringLiteral("Er is een fout opgetreden bij het indienen van het bericht: ") + why + kVecozoApiCR + kCheckAdvice, 1);
    return false;
}

// Reads a status message and appends its entries to StatusLijst. False for empty text, another
// root element or a collection without a Melding. Text that is not well-formed XML throws instead,
// since nothing here catches the parser's error.
bool TFVecozoAPI::DecodeStatusBericht(QList<TStatusBericht>& StatusLijst, const QString& Bericht) {
    if (Bericht.isEmpty()) return false;
    // Encoding as UTF-8 agrees with the declaration that DecodeXmlText() leaves in downloaded
    // messages.
    const vecozo::XmlDoc doc = vecozo::XmlDoc::Parse(Bericht.toUtf8());
    vecozo::XmlNode* root = doc.Root();
    if (vecozo::LocalName(root) != QStringLiteral("MeldingCollection")) return false;
    bool any = false;
    for (vecozo::XmlNode* m : vecozo::Children(root, "Melding")) {
        StatusLijst.append({vecozo::PathText(m, {"Code"}), vecozo::PathText(m, {"Omschrijving"}),
                            vecozo::PathText(m, {"Toelichting"})});
        any = true;
    }
    return any;
}
