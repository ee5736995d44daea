// The connection to the publisher's database server against a real MariaDB: the settings,
// the connect with its character set, the probe and the reconnects, and what reaches the
// caller.
#include "MariaDbServer.h"
#include "TestSupport.h"
#include "UnitSQL.h"

#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>

#include <memory>

namespace
{

class ServerConnectionTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // ClearTables also gives the reading account its password back, so the password change in
        // TenFailedAttemptsGiveFalse does not reach the next test.
        ASSERT_TRUE(TestServer().Running());
        TestServer().ClearTables();
        // The two holiday rows are what the checks against a RecordCount of 2 count.
        TestServer().Exec(
            QStringLiteral("INSERT INTO vovoder.holiday VALUES ('1','1','2025'), ('7','1','2025')"));
        Configure(QStringLiteral("127.0.0.1"), TestServer().Port(),
                  QString::fromLatin1(MariaDbServer::Password));
    }
    // Destroying the data module also empties the server settings it loaded, as the first test
    // shows.
    void TearDown() override { form.reset(); }

    // The settings beside the program, then the data module that loads them.
    void Configure(const QString& host, int port, const QString& password)
    {
        // The old module goes before the files are rewritten, and a new one is made after them, so
        // the settings in use are the ones just written.
        form.reset();
        WriteServerSettings(folder, host, port, password);
        form = std::make_unique<TFormSQL>();
    }

    // A value of the module connection's own session, asked behind the query's back.
    QVariant Session(const QString& sql)
    {
        // The query runs on the module's own QSqlDatabase, so it sees that session's variables and
        // counters. The last column is the value for both SHOW STATUS rows (name, value) and
        // single-column SELECTs. With no row the result is a null QVariant.
        QSqlQuery q(form->MySQL51Connection1->Database());
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
        return q.next() ? q.value(q.record().count() - 1) : QVariant();
    }

    // False when no connection could be made; a server error on the statement itself comes out as
    // EServerError instead (see the last test).
    bool Open(const QString& sql) { return OpenServerQuery(form->MySQL51Connection1, form->SQLQuery1, sql); }

    TempProgramFolder folder;
    std::unique_ptr<TFormSQL> form;
};

} // namespace

TEST_F(ServerConnectionTest, SettingsComeFromTheInstallationFilesWithTheirDefaults)
{
    EXPECT_EQ(ServerHost, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(ServerPort, TestServer().Port());
    EXPECT_EQ(ServerUser, QStringLiteral("zotab"));
    // The enciphered password is kept as hex, two digits per byte, one byte longer than the
    // password: 13 characters give 2 × 14 = 28 digits.
    EXPECT_EQ(ServerPassHex.size(), 2 * (int(qstrlen(MariaDbServer::Password)) + 1));

    form.reset();
    EXPECT_TRUE(ServerHost.isEmpty()) << "emptied at the end";
    EXPECT_TRUE(ServerPassHex.isEmpty());
    // With PUBLISHER.INI gone only the defaults are left: no host, port 3306, user "zotab" and no
    // password.
    ASSERT_TRUE(QFile::remove(folder.File(QStringLiteral("PUBLISHER.INI"))));
    form = std::make_unique<TFormSQL>();
    EXPECT_TRUE(ServerHost.isEmpty());
    EXPECT_EQ(ServerPort, 3306);
    EXPECT_EQ(ServerUser, QStringLiteral("zotab"));
    EXPECT_TRUE(ServerPassHex.isEmpty());
    // No address: nothing is contacted (the client would otherwise try the local socket).
    EXPECT_FALSE(Open(QStringLiteral("SELECT * from vovoder.holiday;")));
    // The connection stays closed after the refused open.
    EXPECT_FALSE(form->MySQL51Connection1->Connected());
}

TEST_F(ServerConnectionTest, SuccessfulQueryIsOpenOnItsFirstRowWithTheSessionInUtf8)
{
    // Open leaves the query active on its first row ('1','1','2025'). Field names match without
    // regard to case, as "IYEAR" shows.
    ASSERT_TRUE(Open(QStringLiteral("SELECT * from vovoder.holiday;")));
    EXPECT_TRUE(form->SQLQuery1->Active());
    EXPECT_EQ(form->SQLQuery1->RecordCount(), 2);
    EXPECT_EQ(form->SQLQuery1->FieldByName(QStringLiteral("iday")).AsString(), QStringLiteral("1"));
    EXPECT_EQ(form->SQLQuery1->FieldByName(QStringLiteral("IYEAR")).AsString(), QStringLiteral("2025"));
    // The probe and the opening: the statement ran twice in this session.
    EXPECT_EQ(Session(QStringLiteral("SHOW SESSION STATUS LIKE 'Com_select'")).toInt(), 2);
    // The character set comes from the connect itself; the reconnect test checks that it survives
    // a new session.
    EXPECT_EQ(Session(QStringLiteral("SELECT @@collation_connection")).toString(),
              QStringLiteral("utf8mb3_bin"));
    EXPECT_EQ(Session(QStringLiteral("SELECT @@character_set_results")).toString(),
              QStringLiteral("utf8mb3"));

    // A second call keeps the open connection.
    const qlonglong id = Session(QStringLiteral("SELECT CONNECTION_ID()")).toLongLong();
    // An unchanged global Connections count and the same CONNECTION_ID together show that the
    // second Open made no new connect.
    const int connections = TestServer().GlobalStatus(QStringLiteral("Connections"));
    // Cyrillic text must come back unchanged through the utf8mb3 session.
    ASSERT_TRUE(Open(QStringLiteral("SELECT 'Свято праці' AS t")));
    EXPECT_EQ(form->SQLQuery1->FieldByName(QStringLiteral("t")).AsString(), QStringLiteral("Свято праці"));
    EXPECT_EQ(Session(QStringLiteral("SELECT CONNECTION_ID()")).toLongLong(), id);
    EXPECT_EQ(TestServer().GlobalStatus(QStringLiteral("Connections")), connections);
}

TEST_F(ServerConnectionTest, NoConnectionGivesFalseAtOnceWithoutRetry)
{
    struct Case {
        const char* what;
        QString host;
        int port;
        QString password;
        // Only a wrong password reaches the server's authentication. A closed port or an unknown
        // host fails before any login, so the count stays 0; a count of 1 for the password shows
        // there was no retry.
        int deniedLogins; // failed logins the server counts
    } cases[] = {
        {"wrong password", QStringLiteral("127.0.0.1"), TestServer().Port(),
         QStringLiteral("not-the-password"), 1},
        {"closed port", QStringLiteral("127.0.0.1"), MariaDbServer::FreePort(),
         QString::fromLatin1(MariaDbServer::Password), 0},
        {"unknown host", QStringLiteral("no-such-host.invalid"), TestServer().Port(),
         QString::fromLatin1(MariaDbServer::Password), 0},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh module with its own settings.
        Configure(c.host, c.port, c.password);
        const int denied = TestServer().GlobalStatus(QStringLiteral("Access_denied_errors"));
        EXPECT_FALSE(Open(QStringLiteral("SELECT * from vovoder.holiday;"))) << c.what;
        EXPECT_FALSE(form->MySQL51Connection1->Connected()) << c.what;
        EXPECT_FALSE(form->SQLQuery1->Active()) << c.what;
        // The difference counts only the logins of this case.
        EXPECT_EQ(TestServer().GlobalStatus(QStringLiteral("Access_denied_errors")) - denied, c.deniedLogins)
            << c.what;
    }
}

TEST_F(ServerConnectionTest, DroppedConnectionIsReconnectedWithItsCharacterSet)
{
    ASSERT_TRUE(Open(QStringLiteral("SELECT * from vovoder.holiday;")));
    const qlonglong first = Session(QStringLiteral("SELECT CONNECTION_ID()")).toLongLong();
    // The server ends the session under the module; the next Open must notice this and connect
    // anew.
    TestServer().KillReaderSessions();

    ASSERT_TRUE(Open(QStringLiteral("SELECT * from vovoder.holiday;")));
    EXPECT_EQ(form->SQLQuery1->RecordCount(), 2);
    EXPECT_NE(Session(QStringLiteral("SELECT CONNECTION_ID()")).toLongLong(), first);
    // The new session carries the same collation, so the reconnect sets the character set again.
    EXPECT_EQ(Session(QStringLiteral("SELECT @@collation_connection")).toString(),
              QStringLiteral("utf8mb3_bin"));
}

TEST_F(ServerConnectionTest, TenFailedAttemptsGiveFalse)
{
    ASSERT_TRUE(Open(QStringLiteral("SELECT * from vovoder.holiday;")));
    // The session goes and no new one is let in: every reconnect is refused.
    TestServer().Exec(QStringLiteral("ALTER USER 'zotab'@'%' IDENTIFIED BY 'changed-meanwhile'"));
    TestServer().KillReaderSessions();
    // The denial counter is read after the kill, so only the reconnect attempts count.
    const int denied = TestServer().GlobalStatus(QStringLiteral("Access_denied_errors"));

    EXPECT_FALSE(Open(QStringLiteral("SELECT * from vovoder.holiday;")));
    // The first attempt found the session gone; each of the nine after it followed a new connect.
    EXPECT_EQ(TestServer().GlobalStatus(QStringLiteral("Access_denied_errors")) - denied, 9);
    // After ten refusals the query is left closed.
    EXPECT_FALSE(form->SQLQuery1->Active());

    // The password is restored before the next Open; SetUp's ClearTables would restore it for
    // later tests anyway.
    TestServer().Exec(QStringLiteral("ALTER USER 'zotab'@'%' IDENTIFIED BY '%1'")
                          .arg(QString::fromLatin1(MariaDbServer::Password)));
    // The next call connects again.
    EXPECT_TRUE(Open(QStringLiteral("SELECT * from vovoder.holiday;")));
}

TEST_F(ServerConnectionTest, SyntaxErrorIsNotRetriedAndReachesTheCaller)
{
    ASSERT_TRUE(Open(QStringLiteral("SELECT 1")));
    const qlonglong id = Session(QStringLiteral("SELECT CONNECTION_ID()")).toLongLong();
    const int connections = TestServer().GlobalStatus(QStringLiteral("Connections"));
    try {
        // The syntax error must come out as an exception; returning normally is a failure.
        Open(QStringLiteral("SELEC * from vovoder.holiday;"));
        ADD_FAILURE() << "the server's error did not reach the caller";
    } catch (const EServerError& e) {
        // 1064 is MariaDB's parse-error code.
        EXPECT_EQ(e.Code, 1064);
        EXPECT_TRUE(e.Message.contains(QStringLiteral("syntax"))) << e.Message.toStdString();
    }
    EXPECT_FALSE(form->SQLQuery1->Active());
    // The same session and an unchanged Connections count show that a statement error caused no
    // reconnect.
    EXPECT_EQ(Session(QStringLiteral("SELECT CONNECTION_ID()")).toLongLong(), id);
    EXPECT_EQ(TestServer().GlobalStatus(QStringLiteral("Connections")), connections);
}
