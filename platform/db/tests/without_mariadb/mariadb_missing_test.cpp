// A connection when the MariaDB client library cannot be opened: opening it fails as a database
// error whose text names the missing library, at every try, and nothing stays open.
#include "platform/db/connection.h"

#include <gtest/gtest.h>

#include <string>

TEST(ConnectionWithoutClientLibrary, OpeningFailsAsADatabaseErrorNamingTheLibrary) {
    db::Connection connection;
    db::ConnectionParams p;
    p.SetValue("Server", "127.0.0.1");
    p.SetValue("Port", "3306");
    p.SetValue("User_Name", "orvat");
    p.SetValue("Password", "geheim");
    p.SetValue("Database", "orvat");
    connection.SetParams(p);
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        try {
            connection.Open();
            ADD_FAILURE() << "opened without the client library";
        } catch (const db::DbError& e) {
            EXPECT_NE(std::string(e.what()).find("libmariadb-missing.so.3 kon niet worden geladen"), std::string::npos)
                << e.what();
        }
        EXPECT_FALSE(connection.IsOpen());
    }
    connection.Close();
}
