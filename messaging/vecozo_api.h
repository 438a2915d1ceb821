// TFVecozoAPI: the client of the VECOZO message service: lists, downloads, confirms and
// submits messages with the provider's system certificate and decodes status messages.
//
// List, download, confirm and submit; the provider's certificate is chosen from the certificates
// folder and checked once per run; payloads are packed and read as UTF-8 in memory. Indienen tells
// taken, refused (nothing taken: a SOAP fault, no connection) or not known (time-out, an HTTP error
// after the request went out, another conversation id in the answer). DecodeXmlText decodes
// received text as its XML declaration says; it is stored with a UTF-8 declaration.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <stdexcept>

class TFInstallSettings;
namespace net {
class HttpsClient;
}

// One message as listed by the pull service.
struct TBericht {
    QDateTime Datum;      // received at VECOZO, local time
    QString Actie;
    QString Code;         // the sender's code when the sender is a municipality, else ""
    QString URL;          // payload download address
    QString ConvId;       // lower case
    QString TraceerId;    // lower case
    QString AntwId;       // lower case, "" when the message answers nothing
    QString BerichtType;  // the message subtype, such as "WMO301"
};

// One notice of a VECOZO status message.
struct TStatusBericht {
    QString Code;
    QString Omschrijving;
    QString Toelichting;
};

// Raised by the certificate look-up when there is no usable certificate.
class ECertError : public std::runtime_error {
public:
    explicit ECertError(const QString& m) : std::runtime_error(m.toStdString()) {}
    QString Message() const { return QString::fromStdString(what()); }
};

// One instance for the run (FVecozoAPI). Main thread only; every call blocks until the service
// has answered or failed. Network operations log and show their own errors and return false
// or an empty text.
class TFVecozoAPI : public QObject {
    Q_OBJECT
public:
    // The common base of VECOZO's schema namespaces.
    static constexpr const char* NamespaceBase = "http://schemas.vecozo.nl";
    static constexpr const char* SoapNamespace = "http://www.w3.org/2003/05/soap-envelope";

    explicit TFVecozoAPI(QObject* parent = nullptr);
    ~TFVecozoAPI() override;

    // The first call of the run keeps CertName and checks the certificate; later calls ignore
    // their argument. Binds the service addresses once, by TFSettings.VecozoTest at that moment.
    bool Init(const QString& CertName);
    bool CertAvailable() const { return CertStatus; }
    bool CheckCert();

    bool LijstOphalen(QList<TBericht>& BerichtLijst, const QString& BerichtType, const QString& BerichtSubType = {},
                      int BerichtVersie = 0, int BerichtSubversie = 0);
    // The first entry of the payload's ZIP archive, decoded as UTF-8; "" on any failure.
    QString DownloadBericht(const QString& URL);
    // A received text decoded as its XML declaration says (UTF-8 when it says nothing), the
    // declaration then naming UTF-8; "" with the cause in Why when it cannot be decoded.
    static QString DecodeXmlText(const QByteArray& Bytes, QString* Why = nullptr);
    // The same as bytes; false (and the error shown and logged) on any failure.
    bool DownloadBytes(const QString& URL, QByteArray& Bytes);
    bool BevestigOntvangst(const QString& TraceerId);
    bool Indienenbericht(const QString& ConvId, const QString& TraceerId, const QString& AntwId, const QString& Mess,
                         const QString& GemCode, const QString& BType, const QString& BSubType);
    // The same without showing anything: whether VECOZO took it, refused it before taking it,
    // or it is not known (time-out, lost link or HTTP error after the request went out, an
    // answer with another conversation id). Reden gets the cause of a failure (logged too).
    enum class TIndienUitkomst { Verzonden, NietVerzonden, Onbekend };
    TIndienUitkomst Indienen(const QString& ConvId, const QString& TraceerId, const QString& AntwId, const QString& Mess,
                             const QString& GemCode, const QString& BType, const QString& BSubType,
                             QString* Reden = nullptr);
    // Throws vecozo::XmlError for a text that is not well-formed XML.
    bool DecodeStatusBericht(QList<TStatusBericht>& StatusLijst, const QString& Bericht);

    // The addresses bound by Init ("" before).
    QString PullUrl() const { return pullUrl_; }
    QString PushUrl() const { return pushUrl_; }

    // --- What goes over the wire ---
    static QString ActieOf(const QString& BSubType);
    // The role of the settings in the envelope: the rules object's text (0 "Zorgverlener", ...).
    static QString VecozoRolText(int RolIndex);
    struct Submission {
        QString ConvId, TraceerId, AntwId, GemCode, BType, BSubType, Rol, AGBCode;
        QByteArray Data;  // the packed payload (base64)
    };
    static QByteArray SubmissionEnvelope(const Submission& s);
    static QByteArray ListEnvelope(const QString& BerichtType, const QString& BerichtSubType, int BerichtVersie,
                                   int BerichtSubversie);
    static QByteArray ConfirmEnvelope(const QString& TraceerId);
    // Base64 (one line) of a ZIP holding one Deflate entry "<new guid>.txt": the text in UTF-8
    // followed by CR LF. Packed in memory.
    static QByteArray PackMessage(const QString& Mess);
    // The first entry of a ZIP archive, refused (std::runtime_error) when it is no ZIP, is empty,
    // holds more than MaxPayloadEntries entries or inflates beyond the unpacking limit.
    static constexpr int MaxPayloadEntries = 16;
    static QByteArray UnpackPayload(const QByteArray& Zip);

    static QString PullNs();       // pull service and its operations
    static QString PullMsgNs();    // pull request and response elements
    static QString PullTypesNs();  // pull data types
    static QString PushNs();
    static QString PushMsgNs();
    static QString PushTypesNs();
    static QString PushHeaderNs();

private:
    struct Binding;
    Binding Bind(const TFInstallSettings& install) const;
    net::HttpsClient& Client();
    // Posts one SOAP request; returns the body element's first child, throws on faults,
    // statuses other than 2xx and malformed replies. The handler names are those of the log.
    QByteArray Call(const QString& url, const QString& ns, const QString& operation, const QByteArray& envelope,
                    const char* logBefore, const char* logAfter);
    void LogXml(const QString& handler, const QString& label, const QByteArray& xml);
    void Fail(const QString& operation, const QString& message, const QString& shown);
    // The chosen certificate presented from now on; throws ECertError when there is none.
    void PresentCertificate(net::HttpsClient& client, const TFInstallSettings& install, QDateTime* expiry);

    bool CertStatus = false;
    QString CertName;
    bool firstInit_ = true;
    QString pullUrl_, pushUrl_;
    std::unique_ptr<net::HttpsClient> client_;
};

extern TFVecozoAPI* FVecozoAPI;
