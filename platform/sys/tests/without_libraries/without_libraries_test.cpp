// The program with the libraries it opens at their first use missing (libcurl, libzip,
// libxlsxwriter): every path into one of them fails with the Dutch text that says what cannot be
// used and which library is missing, nothing is written or left half written, and the rest of
// the program goes on. The loader is pointed at files that do not exist before main.
#include "platform/net/curl_loader.h"
#include "platform/net/https_client.h"
#include "platform/net/smtp.h"
#include "platform/office/docx_document.h"
#include "platform/office/docx_package.h"
#include "platform/office/xlsx_workbook.h"
#include "platform/report/exports.h"
#include "platform/report/page_model.h"
#include "platform/report/preview.h"
#include "platform/ui/messages.h"
#include "platform/ui/scripted_messages.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

const bool pointedAway = setenv("ORVAT_LIBRARY_LIBCURL", "libcurl-missing.so.4", 1) == 0 &&
                         setenv("ORVAT_LIBRARY_LIBZIP", "libzip-missing.so.4", 1) == 0 &&
                         setenv("ORVAT_LIBRARY_XLSXWRITER", "libxlsxwriter-missing.so.4", 1) == 0;

constexpr char kCurl[] =
    "Verzenden via internet (e-mail en HTTPS) kan niet worden gebruikt: de bibliotheek libcurl-missing.so.4 ontbreekt";
constexpr char kZip[] = "De Word- en zip-functie kan niet worden gebruikt: de bibliotheek libzip-missing.so.4 ontbreekt";
constexpr char kXlsx[] = "De Excel-export kan niet worden gebruikt: de bibliotheek libxlsxwriter-missing.so.4 ontbreekt";

// The text of the exception `call` throws, which must be of type E; empty when it throws none.
template <class E>
std::string Why(const auto& call) {
    try {
        call();
    } catch (const E& e) {
        return e.what();
    } catch (const std::exception& e) {
        return std::string("another exception: ") + e.what();
    }
    return {};
}

bool Contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

std::shared_ptr<report::PageModel> TwoCells() {
    auto model = std::make_shared<report::PageModel>();
    model->title = QStringLiteral("Uren week 53");
    report::TableRow row;
    report::TableCell name;
    name.text = QStringLiteral("7:20");
    report::TableCell amount;
    amount.text = QStringLiteral("33,33");
    row.cells = {name, amount};
    model->rows.push_back(row);
    return model;
}

}  // namespace

TEST(WithoutLibraries, TheLibcurlStandInsFailAsLibcurlFailsAndTellWhy) {
    ASSERT_TRUE(pointedAway);
    EXPECT_TRUE(Contains(net::CurlMissing().toStdString(), kCurl)) << net::CurlMissing().toStdString();
    EXPECT_EQ(curl_global_init(CURL_GLOBAL_DEFAULT), CURLE_FAILED_INIT);
    const std::string why = curl_easy_strerror(CURLE_FAILED_INIT);
    EXPECT_TRUE(Contains(why, kCurl)) << why;

    CURL* handle = curl_easy_init();
    EXPECT_EQ(handle, nullptr);
    EXPECT_EQ(curl_easy_setopt(handle, CURLOPT_URL, "https://localhost/"), CURLE_FAILED_INIT);
    EXPECT_EQ(curl_easy_perform(handle), CURLE_FAILED_INIT);
    long status = 0;
    EXPECT_EQ(curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status), CURLE_FAILED_INIT);
    EXPECT_EQ(curl_slist_append(nullptr, "Expect:"), nullptr);
    curl_slist_free_all(nullptr);
    curl_easy_reset(handle);
    curl_easy_cleanup(handle);
}

// Mail and HTTPS (VECOZO, the portals) are refused before anything goes out, at every attempt.
TEST(WithoutLibraries, MailAndHttpsAreRefusedWithTheLibraryNamed) {
    ASSERT_TRUE(pointedAway);
    net::SmtpConfig config;
    config.host = QStringLiteral("127.0.0.1");
    net::MailMessage message;
    message.from.address = QStringLiteral("planning@example.nl");
    message.to.push_back({QStringLiteral("client@example.nl"), QStringLiteral("Client")});
    message.subject = QStringLiteral("Afspraak");
    message.text = QStringLiteral("Tot dinsdag 7:20.");
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        const std::string mail = Why<net::SmtpError>([&] { net::SmtpClient(config).Send(message); });
        EXPECT_TRUE(Contains(mail, kCurl)) << mail;
        const std::string https = Why<net::HttpsError>([] { net::HttpsClient client{net::HttpsOptions{}}; });
        EXPECT_TRUE(Contains(https, kCurl)) << https;
    }
}

TEST(WithoutLibraries, WordDocumentsAreRefusedWithTheLibraryNamed) {
    ASSERT_TRUE(pointedAway);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString letter = dir.filePath(QStringLiteral("brief.docx"));
    {
        QFile file(letter);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("PK\x03\x04 a letter as the user keeps it");
    }
    office::Document document;
    const std::string open = Why<office::DocxError>([&] { document.Open(letter); });
    EXPECT_TRUE(Contains(open, kZip)) << open;
    EXPECT_FALSE(document.IsOpen());
    QFile kept(letter);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("PK\x03\x04 a letter as the user keeps it"));
}

// Excel: refused before the file is made, so no empty or half-written sheet is left; the
// preview tells it and the other exports go on.
TEST(WithoutLibraries, ExcelIsRefusedBeforeAnyFileIsMadeAndTheOtherExportsGoOn) {
    ASSERT_TRUE(pointedAway);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString sheet = dir.filePath(QStringLiteral("uren.xlsx"));

    office::XlsxWorkbook book;
    book.AddSheet(QStringLiteral("Uren")).SetString(0, 0, QStringLiteral("7:20"));
    const std::string saved = Why<office::XlsxError>([&] { book.SaveAs(sheet); });
    EXPECT_TRUE(Contains(saved, kXlsx)) << saved;
    EXPECT_FALSE(QFile::exists(sheet));

    const std::shared_ptr<report::PageModel> model = TwoCells();
    const std::string exported =
        Why<report::ReportError>([&] { report::WriteExport(*model, report::ExportFormat::Xlsx, sheet); });
    EXPECT_TRUE(Contains(exported, kXlsx)) << exported;
    EXPECT_FALSE(QFile::exists(sheet));

    report::PreviewForm preview(model);
    QString chosen;
    const report::SaveFileChooser before = report::SetSaveFileChooser(
        [&](QWidget*, report::ExportFormat format, const QString&) {
            return chosen = dir.filePath(format == report::ExportFormat::Xlsx ? QStringLiteral("uren.xlsx")
                                                                                : QStringLiteral("uren.csv"));
        });
    ui::ScriptedMessages messages;
    messages.AnswerAll(ui::mrOk);
    EXPECT_FALSE(preview.ExportModel(report::ExportFormat::Xlsx));
    ASSERT_EQ(messages.Shown().size(), 1);
    EXPECT_EQ(messages.Shown()[0].kind, ui::MessageKind::Error);
    EXPECT_TRUE(messages.Shown()[0].text.startsWith(QStringLiteral("Het bestand is niet opgeslagen: ") +
                                                    QString::fromLatin1(kXlsx)))
        << messages.Shown()[0].text.toStdString();
    EXPECT_FALSE(QFile::exists(sheet));
    EXPECT_TRUE(preview.ExportModel(report::ExportFormat::Csv));
    EXPECT_TRUE(QFile::exists(chosen));
    EXPECT_EQ(messages.Shown().size(), 1);
    report::SetSaveFileChooser(before);
}
