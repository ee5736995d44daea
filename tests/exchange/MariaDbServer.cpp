/*
 * Runs a private MariaDB server for the test program. Start makes a temporary folder and fills a
 * data directory with mariadb-install-db. It then launches mariadbd on a local port and on a
 * socket inside that folder, waits for a root connection over the socket, and creates the vovoder
 * database, its two tables and a reading account limited to SELECT. A gtest global environment
 * starts the one shared TestServer instance before the tests and stops it after them. Exec, Value,
 * GlobalStatus, KillReaderSessions and ClearTables all use the admin connection that OpenAdmin
 * registers, so they need Start to have succeeded and Stop not yet to have run.
 */
#include "MariaDbServer.h"

#include "TestSupport.h"
#include "UnitCrypt.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTcpServer>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace
{

QString Program(const char* name)
{
    // Looks on PATH first, then falls back to /usr/sbin and /usr/bin; an empty result means
    // neither search found the program, and callers treat that as failure.
    QString p = QStandardPaths::findExecutable(QString::fromLatin1(name));
    if (p.isEmpty())
        p = QStandardPaths::findExecutable(QString::fromLatin1(name),
                                           {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin")});
    return p;
}

QStringList UserArgument()
{
    // mariadbd refuses to run as root unless told to.
    return geteuid() == 0 ? QStringList{QStringLiteral("--user=root")} : QStringList{};
}

void DieWithParent()
{
    // A test program that crashes must not leave its server behind.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
}

} // namespace

int MariaDbServer::FreePort()
{
    // Listening on port 0 lets the system pick an unused port; the listener closes when s goes out
    // of scope, leaving the number for mariadbd to bind. The result is 0 if listen fails.
    QTcpServer s;
    if (!s.listen(QHostAddress::LocalHost, 0))
        return 0;
    return s.serverPort();
}

bool MariaDbServer::Install()
{
    const QString install = Program("mariadb-install-db");
    if (install.isEmpty()) {
        m_error = QStringLiteral("mariadb-install-db not found (package mariadb-server)");
        return false;
    }
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(install, QStringList{QStringLiteral("--no-defaults"),
                                 QStringLiteral("--datadir=") + m_dir->filePath("data"),
                                 // the server's temporary tables of the set-up are named alike in
                                 // every run: runs side by side would meet in a shared /tmp
                                 QStringLiteral("--tmpdir=") + m_dir->path(),
                                 QStringLiteral("--auth-root-authentication-method=normal"),
                                 QStringLiteral("--skip-test-db")} +
                         UserArgument());
    // Waits up to two minutes. A timeout, a crash or a non-zero exit code all count as failure,
    // and the merged output becomes the message.
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        m_error = QStringLiteral("mariadb-install-db failed: ") + QString::fromLocal8Bit(p.readAll());
        return false;
    }
    return true;
}

bool MariaDbServer::Launch()
{
    const QString server = Program("mariadbd");
    if (server.isEmpty()) {
        m_error = QStringLiteral("mariadbd not found (package mariadb-server)");
        return false;
    }
    m_port = FreePort();
    m_process = std::make_unique<QProcess>();
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    m_process->setStandardOutputFile(m_dir->filePath("server.out"));
    // The modifier runs in the child after fork and before exec, so the death signal is set on
    // mariadbd itself.
    m_process->setChildProcessModifier(DieWithParent);
    m_process->start(
        server,
        QStringList{
            QStringLiteral("--no-defaults"), QStringLiteral("--datadir=") + m_dir->filePath("data"),
            QStringLiteral("--tmpdir=") + m_dir->path(),
            QStringLiteral("--socket=") + m_dir->filePath("sock"), QStringLiteral("--port=%1").arg(m_port),
            QStringLiteral("--bind-address=127.0.0.1"), QStringLiteral("--skip-name-resolve"),
            QStringLiteral("--pid-file=") + m_dir->filePath("pid"),
            QStringLiteral("--log-error=") + m_dir->filePath("error.log"),
            QStringLiteral("--innodb-buffer-pool-size=16M"), QStringLiteral("--innodb-use-native-aio=0")} +
            UserArgument());
    // This only confirms that the process was launched, not that it accepts connections; OpenAdmin
    // does that wait.
    if (!m_process->waitForStarted(30000)) {
        m_error = QStringLiteral("mariadbd did not start: ") + m_process->errorString();
        return false;
    }
    return true;
}

bool MariaDbServer::OpenAdmin()
{
    m_adminName = QStringLiteral("test-admin");
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), m_adminName);
    db.setUserName(QStringLiteral("root"));
    db.setConnectOptions(QStringLiteral("UNIX_SOCKET=") + m_dir->filePath("sock"));
    // Polls every 100 ms for up to 60 s. Each pass first checks that mariadbd still runs, so a
    // server that exits early reports the last 2000 bytes of its error log at once instead of
    // waiting out the deadline.
    const QDeadlineTimer deadline(60000);
    while (!deadline.hasExpired()) {
        if (m_process->state() != QProcess::Running) {
            QFile log(m_dir->filePath("error.log"));
            log.open(QIODevice::ReadOnly);
            m_error = QStringLiteral("mariadbd ended: ") + QString::fromLocal8Bit(log.readAll().right(2000));
            return false;
        }
        // The socket file appears only once mariadbd is ready to listen, so open is tried only
        // after it exists.
        if (QFile::exists(m_dir->filePath("sock")) && db.open())
            return true;
        QThread::msleep(100);
    }
    m_error = QStringLiteral("mariadbd did not answer: ") + db.lastError().text();
    return false;
}

bool MariaDbServer::Start()
{
    m_dir = std::make_unique<QTemporaryDir>();
    if (!m_dir->isValid()) {
        m_error = QStringLiteral("no temp folder");
        return false;
    }
    // Each step needs the one before it; the short circuit stops at the first failure, whose step
    // has already set m_error.
    if (!Install() || !Launch() || !OpenAdmin())
        return false;
    const QString user = QString::fromLatin1(User);
    // The statements run in this order because the tables need the database and the grant needs
    // the user. The host pattern '%' lets the reading account connect from any client host.
    for (const QString& sql : {
             QStringLiteral("CREATE DATABASE vovoder CHARACTER SET utf8mb4"),
             QStringLiteral(
                 "CREATE TABLE vovoder.holiday (iday VARCHAR(10), imonth VARCHAR(10), iyear VARCHAR(10))"),
             QStringLiteral(
                 "CREATE TABLE vovoder.chday (outday VARCHAR(10), outmonth VARCHAR(10), outyear VARCHAR(10), "
                 "inday VARCHAR(10), inmonth VARCHAR(10), inyear VARCHAR(10))"),
             QStringLiteral("CREATE USER '%1'@'%' IDENTIFIED BY '%2'")
                 .arg(user, QString::fromLatin1(Password)),
             QStringLiteral("GRANT SELECT ON vovoder.* TO '%1'@'%'").arg(user),
         }) {
        // Passing false fetches the connection registered by OpenAdmin without trying to open it
        // again.
        QSqlQuery q(QSqlDatabase::database(m_adminName, false));
        if (!q.exec(sql)) {
            m_error = sql + QStringLiteral(": ") + q.lastError().text();
            return false;
        }
    }
    return true;
}

bool MariaDbServer::Running() const
{
    return m_process && m_process->state() == QProcess::Running;
}

void MariaDbServer::Stop()
{
    if (!m_adminName.isEmpty()) {
        {
            QSqlDatabase db = QSqlDatabase::database(m_adminName, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_adminName);
        m_adminName.clear();
    }
    if (m_process && m_process->state() != QProcess::NotRunning) {
        // Asks for a clean shutdown and allows 30 s; only then does it kill the process and wait
        // up to 10 s more.
        m_process->terminate();
        if (!m_process->waitForFinished(30000)) {
            m_process->kill();
            m_process->waitForFinished(10000);
        }
    }
    m_process.reset();
    // Resetting m_dir deletes the temporary folder with the data, socket and logs, after the
    // process has ended.
    m_dir.reset();
}

void MariaDbServer::Exec(const QString& sql)
{
    QSqlQuery q(QSqlDatabase::database(m_adminName, false));
    // EXPECT rather than ASSERT: a failed statement marks the test failed but lets the caller
    // carry on.
    EXPECT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
}

QVariant MariaDbServer::Value(const QString& sql)
{
    QSqlQuery q(QSqlDatabase::database(m_adminName, false));
    EXPECT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
    // Returns the first column of the first row, or an empty QVariant when the query returns no
    // row.
    return q.next() ? q.value(0) : QVariant();
}

int MariaDbServer::GlobalStatus(const QString& name)
{
    QSqlQuery q(QSqlDatabase::database(m_adminName, false));
    const QString sql = QStringLiteral("SHOW GLOBAL STATUS LIKE '%1'").arg(name);
    EXPECT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
    // Each status row is a name and a value, so column 1 holds the number. For example,
    // "Threads_connected" yields a row ("Threads_connected", "3") and gives 3. The result is -1
    // when no variable matches.
    return q.next() ? q.value(1).toInt() : -1;
}

void MariaDbServer::KillReaderSessions()
{
    QSqlQuery q(QSqlDatabase::database(m_adminName, false));
    // ASSERT inside a void function returns from it at once if the query fails.
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT id FROM information_schema.processlist WHERE user = '%1'")
                           .arg(QString::fromLatin1(User))));
    QList<qlonglong> ids;
    while (q.next())
        ids << q.value(0).toLongLong();
    // The test fails here if the reading account has no open session, since there would be nothing
    // to end.
    ASSERT_FALSE(ids.isEmpty()) << "no session of the reading account to end";
    for (qlonglong id : ids)
        Exec(QStringLiteral("KILL CONNECTION %1").arg(id));
}

void MariaDbServer::ClearTables()
{
    Exec(QStringLiteral("DELETE FROM vovoder.holiday"));
    Exec(QStringLiteral("DELETE FROM vovoder.chday"));
    // Sets the reading account's password back to Password, so a test that changed it does not
    // affect the next one.
    Exec(QStringLiteral("ALTER USER '%1'@'%' IDENTIFIED BY '%2'")
             .arg(QString::fromLatin1(User), QString::fromLatin1(Password)));
}

namespace
{

class ServerEnvironment : public ::testing::Environment
{
  public:
    void SetUp() override { ASSERT_TRUE(TestServer().Start()) << TestServer().Error().toStdString(); }
    void TearDown() override { TestServer().Stop(); }
};

// Registration runs during static initialisation, before main runs the tests; gtest takes
// ownership of the environment object.
const ::testing::Environment* const Registered = ::testing::AddGlobalTestEnvironment(new ServerEnvironment);

} // namespace

MariaDbServer& TestServer()
{
    // A function-local static builds one server on first use and shares it across all tests.
    static MariaDbServer server;
    return server;
}

void WriteServerSettings(const TempProgramFolder& folder, const QString& host, int port,
                         const QString& password)
{
    ASSERT_TRUE(folder.Write(QStringLiteral("SECRETS.INI"),
                             QByteArray("[Crypt]\nServerPassPhrase=") + TestServerPassPhrase + "\n"));
    // The passphrase written to SECRETS.INI is the key used to encrypt the password, which
    // PUBLISHER.INI stores as hex beside the host, port and the reading account's name.
    const QString hex = EncryptString(password, QString::fromLatin1(TestServerPassPhrase), CALG_RC4);
    ASSERT_FALSE(hex.isEmpty());
    const QString ini =
        QStringLiteral("[Server]\nServerHost=%1\nServerPort=%2\nServerUser=%3\nServerPassHex=%4\n")
            .arg(host)
            .arg(port)
            .arg(QString::fromLatin1(MariaDbServer::User), hex);
    ASSERT_TRUE(folder.Write(QStringLiteral("PUBLISHER.INI"), ini.toUtf8()));
}
