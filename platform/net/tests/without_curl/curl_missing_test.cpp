// The libcurl stand-ins when the library cannot be opened: every call fails as libcurl itself
// fails, nothing crashes, and the error text names the library that is missing.
#include <curl/curl.h>
#include <gtest/gtest.h>

#include <string>

TEST(CurlLoaderWithoutLibrary, EveryCallFailsAndTheErrorNamesTheLibrary) {
    EXPECT_EQ(curl_global_init(CURL_GLOBAL_DEFAULT), CURLE_FAILED_INIT);
    const std::string why = curl_easy_strerror(CURLE_FAILED_INIT);
    EXPECT_NE(why.find("libcurl-missing.so.4 kon niet worden geladen"), std::string::npos) << why;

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
