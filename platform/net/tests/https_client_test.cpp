// HttpsClient against the VECOZO test peer: verification, client certificates, SOAP action,
// statuses and the reply cap.
#include "platform/net/https_client.h"

#include "tests/support/test_env.h"

#include <gtest/gtest.h>

namespace {

using net::HttpsClient;
using net::HttpsError;
using testsupport::TestEnv;

// Reads the peer's host and port before each test and builds options, certificate and URLs from
// them, so a test states only what differs from a working request.
class HttpsClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        const TestEnv& env = TestEnv::Get();
        if (!env.Has("ORVAT_VECOZO_PORT"))
            ORVAT_MISSING() << "VECOZO test peer not running (scripts/test-services start)";
        host = env.Value("ORVAT_VECOZO_HOST");
        port = env.Value("ORVAT_VECOZO_PORT").toInt();
    }

    // An empty ca selects the peer's own CA file; a test passes another file to make the check of
    // the server fail.
    net::HttpsOptions Options(const QString& ca = {}) const {
        net::HttpsOptions o;
        o.caFile = ca.isEmpty() ? TestEnv::Get().Value("ORVAT_VECOZO_CA") : ca;
        // The entry has the form host:port:address. The URL keeps the name that the certificate is
        // checked against, while the connection goes to the loopback address.
        o.resolve = {QStringLiteral("%1:%2:127.0.0.1").arg(host).arg(port)};
        o.connectTimeoutMs = 3000;
        o.timeoutMs = 5000;
        return o;
    }
    net::ClientCertificate Cert() const {
        return {TestEnv::Get().Value("ORVAT_VECOZO_CLIENT"), net::ClientCertificate::Type::Pem, {}};
    }
    // path must begin with a slash, because it directly follows the port number.
    QString Url(const QString& path) const { return QStringLiteral("https://%1:%2%3").arg(host).arg(port).arg(path); }

    // Turns the HttpsError thrown by f into its kind. If f throws nothing, the test is marked as
    // failed and Other is returned, so a comparison with Other cannot hide a missing error.
    static HttpsError::Kind KindOf(const std::function<void()>& f) {
        try {
            f();
        } catch (const HttpsError& e) {
            return e.GetKind();
        }
        ADD_FAILURE() << "no HttpsError";
        return HttpsError::Kind::Other;
    }

    QString host;
    int port = 0;
};

// An XML declaration must be the very first text of a document, so the raw string begins right
// after its opening parenthesis.
const QByteArray kList = R"(<?xml version="1.0" encoding="UTF-8"?>
<soap:Envelope xmlns:soap="http://www.w3.org/2003/05/soap-envelope"><soap:Body>
<p:OphalenLijstBerichten xmlns:p="http://schemas.vecozo.nl/berichtuitwisseling/pull/v2"
  xmlns:m="http://schemas.vecozo.nl/berichtuitwisseling/pull/messages/v2"
  xmlns:t="http://schemas.vecozo.nl/berichtuitwisseling/pull/types/v2"
  xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"><p:Request>
<m:Zoekpad xsi:type="t:ZoekpadOpBerichttype"><t:Berichttype>WMO</t:Berichttype></m:Zoekpad>
</p:Request></p:OphalenLijstBerichten></soap:Body></soap:Envelope>)";

// The four calls share one client, so a body, header or action left over from an earlier request
// would disturb a later one; the closing GET follows three SOAP posts.
TEST_F(HttpsClientTest, SoapActionTravelsInTheContentTypeOverOneReusedHandle) {
    HttpsClient c(Options());
    c.SetClientCertificate(Cert());
    const QString pull = Url("/berichtenservice/pull/v2/soap12");
    const QString ns = "http://schemas.vecozo.nl/berichtuitwisseling/pull/v2/";
    for (int i = 0; i < 2; ++i) {
        const net::HttpsReply ok = c.PostSoap(pull, kList, ns + "OphalenLijstBerichten");
        EXPECT_EQ(ok.status, 200);
        EXPECT_TRUE(ok.contentType.startsWith("application/soap+xml"));
        EXPECT_TRUE(ok.body.contains("OphalenLijstBerichtenResult"));
    }
    // The peer checks the action against the operation: a wrong one is a fault, not a transport error.
    const net::HttpsReply wrong = c.PostSoap(pull, kList, ns + "BevestigOntvangstBericht");
    EXPECT_EQ(wrong.status, 500);
    EXPECT_TRUE(wrong.body.contains("past niet")) << wrong.body.toStdString();
    // Statuses come back to the caller.
    EXPECT_EQ(c.Get(Url("/download/onbekend")).status, 404);
}

TEST_F(HttpsClientTest, VerificationAndClientCertificateAreAlwaysRequired) {
    // A server that our CA did not sign, and a name that is not in the server's certificate.
    HttpsClient other(Options(TestEnv::Get().Value("ORVAT_VECOZO_OTHER_CA")));
    // With the client certificate set, its absence cannot explain the refusal below.
    other.SetClientCertificate(Cert());
    EXPECT_EQ(KindOf([&] { other.Get(Url("/download/x")); }), HttpsError::Kind::Tls);
    // This client has the right CA and reaches the same server; only the name in the URL differs,
    // so the Tls kind comes from the name check.
    HttpsClient byAddress(Options());
    byAddress.SetClientCertificate(Cert());
    EXPECT_EQ(KindOf([&] { byAddress.Get(QStringLiteral("https://127.0.0.1:%1/download/x").arg(port)); }),
              HttpsError::Kind::Tls);
    EXPECT_EQ(KindOf([&] { byAddress.Handshake(QStringLiteral("https://127.0.0.1:%1/").arg(port)); }),
              HttpsError::Kind::Tls);

    // Without a certificate the peer refuses; with one the same client gets through.
    HttpsClient c(Options());
    // The exact kind is left open here; only Other is ruled out.
    EXPECT_NE(KindOf([&] { c.Get(Url("/download/x")); }), HttpsError::Kind::Other);
    EXPECT_THROW(c.Handshake(Url("/")), HttpsError);
    c.SetClientCertificate(Cert());
    EXPECT_NO_THROW(c.Handshake(Url("/")));
    // A 404 is an HTTP answer, which proves that the TLS connection was set up and the request was
    // handled.
    EXPECT_EQ(c.Get(Url("/download/x")).status, 404);

    // A certificate file that cannot be loaded.
    c.SetClientCertificate(net::ClientCertificate{TestEnv::Get().Value("ORVAT_VECOZO_CA"), net::ClientCertificate::Type::Pem, {}});
    // The client has already made a successful request, so this also shows that a newly set
    // certificate replaces the one in use.
    EXPECT_EQ(KindOf([&] { c.Get(Url("/download/x")); }), HttpsError::Kind::Certificate);
}

TEST_F(HttpsClientTest, OnlyHttpsRepliesCappedAndHostsThatAreNotThere) {
    net::HttpsOptions o = Options();
    o.maxReplyBytes = 5;  // the peer's 404 text is longer
    HttpsClient c(o);
    c.SetClientCertificate(Cert());
    // A reply over the cap is reported as an error and not handed over cut short.
    EXPECT_EQ(KindOf([&] { c.Get(Url("/download/x")); }), HttpsError::Kind::TooLarge);
    // Host and port are the working ones, so only the scheme can cause the refusal.
    EXPECT_EQ(KindOf([&] { c.Get(QStringLiteral("http://%1:%2/download/x").arg(host).arg(port)); }), HttpsError::Kind::Other);
    EXPECT_EQ(KindOf([&] { c.Get(QStringLiteral("file:///etc/passwd")); }), HttpsError::Kind::Other);
    // The .invalid top-level domain is reserved and does not resolve, so the failure does not
    // depend on the network.
    HttpsClient unresolved(net::HttpsOptions{});
    EXPECT_EQ(KindOf([&] { unresolved.Get(QStringLiteral("https://nergens.invalid/")); }), HttpsError::Kind::Connect);
}

}  // namespace
