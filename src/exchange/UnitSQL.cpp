/*
 * Reaches the publisher's MySQL server through Qt's QMYSQL driver. Each TMySQL51Connection
 * registers its own uniquely named QSqlDatabase, applies its properties at Open with timeouts cut
 * to its Deadline, and drops the clear password as soon as the open is tried. OpenServerQuery
 * connects through Connect (global settings, password deciphered, UTF8 session statements), probes
 * the statement with ExecSQL, reconnects after connect or lost-connection errors up to
 * MaxAttempts, and then lets TServerQuery::Open read every row. TFormSQL loads the global settings
 * and installs the download hooks when created, and stops the launcher update before emptying
 * those settings when destroyed.
 */
#include "UnitSQL.h"

#include "IniFile.h"
#include "SettingKeys.h"
#include "UnitCrypt.h"
#include "UnitDownloadHolidays.h"
#include "UnitType.h"
#include "UnitUpdateLauncher.h"
#include "qzmain.h"
#include "ui_UnitSQL.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <atomic>

TFormSQL* FormSQL = nullptr;

QString ServerHost;
int ServerPort = 3306;
QString ServerUser;
QString ServerPassHex;
const char* const ServerDatabase = "vovoder";
int ServerDownloadBoundMs = 30000;

namespace
{

// The fallback for a port setting outside 1–65535 and the value restored when the data module is
// destroyed.
const int DefaultServerPort = QString::fromLatin1(Setting::ServerPort.Default).toInt();
constexpr int MaxAttempts = 10;

// A host that does not answer would otherwise hold the window for minutes per attempt; a
// connection's deadline shortens these further.
constexpr int ConnectTimeoutS = 10;
constexpr int ReadTimeoutS = 60;

QString ConnectOptions(const QDeadlineTimer& deadline)
{
    int connect = ConnectTimeoutS, read = ReadTimeoutS;
    if (!deadline.isForever()) {
        // The driver options take whole seconds, so the remaining time is rounded up with a floor
        // of one: 2500 ms left gives (2500 + 999) / 1000 = 3 s, and an expired deadline still
        // gives 1 s.
        const int left = int(std::max<qint64>(1, (deadline.remainingTime() + 999) / 1000));
        connect = std::min(connect, left);
        read = std::min(read, left);
    }
    // The write timeout reuses the read value.
    return QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=%1;MYSQL_OPT_READ_TIMEOUT=%2;MYSQL_OPT_WRITE_TIMEOUT=%2")
        .arg(connect)
        .arg(read);
}

// An empty or non-numeric native code becomes 0, the same "no number" that EServerError uses.
int NativeCode(const QSqlError& e)
{
    bool ok = false;
    const int code = e.nativeErrorCode().toInt(&ok);
    return ok ? code : 0;
}

QString ErrorText(const QSqlError& e)
{
    const QString db = e.databaseText().trimmed();
    return db.isEmpty() ? e.text().trimmed() : db;
}

} // namespace

bool IsConnectFailure(int code)
{
    // CR_CONNECTION_ERROR, CR_CONN_HOST_ERROR, CR_UNKNOWN_HOST
    return code == 2002 || code == 2003 || code == 2005;
}

bool IsLoginRefused(int code)
{
    // ER_DBACCESS_DENIED_ERROR, ER_ACCESS_DENIED_ERROR, ER_ACCESS_DENIED_NO_PASSWORD_ERROR
    return code == 1044 || code == 1045 || code == 1698;
}

bool IsLostConnection(int code)
{
    // CR_SERVER_GONE_ERROR, CR_SERVER_LOST, CR_SERVER_LOST_EXTENDED
    return code == 2006 || code == 2013 || code == 2055;
}

// ---- Connection -------------------------------------------------------------------------

TMySQL51Connection::TMySQL51Connection(const QString& name, QObject* parent) : QObject(parent)
{
    setObjectName(name);
    // The counter keeps names unique across instances that share an object name, so two
    // connections called "MySQL51Connection1" register as "server-MySQL51Connection1-1" and "-2"
    // and never share one QSqlDatabase entry.
    static std::atomic<int> serial{0};
    m_connectionName = QStringLiteral("server-%1-%2").arg(name).arg(++serial);
}

TMySQL51Connection::~TMySQL51Connection()
{
    Close();
    // The connection is closed before its name is removed from Qt's registry.
    QSqlDatabase::removeDatabase(m_connectionName);
}

QSqlDatabase TMySQL51Connection::Database() const
{
    if (QSqlDatabase::contains(m_connectionName))
        return QSqlDatabase::database(m_connectionName, false);
    // The driver entry is added on first use; if QMYSQL is not loaded it is invalid, which Open
    // reports.
    return QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), m_connectionName);
}

bool TMySQL51Connection::Connected() const
{
    return QSqlDatabase::contains(m_connectionName) &&
           QSqlDatabase::database(m_connectionName, false).isOpen();
}

void TMySQL51Connection::Open()
{
    // The password is taken and cleared before anything can throw, so every exit from Open leaves
    // no clear password in the object.
    const QString password = m_password;
    m_password.clear();
    Close();
    // An empty host would make the client library try the local socket instead.
    if (HostName.trimmed().isEmpty())
        throw EServerError(QStringLiteral("Адресу сервера не задано."), 0);
    QSqlDatabase db = Database();
    if (!db.isValid())
        throw EServerError(QStringLiteral("Драйвер сервера MySQL недоступний."), 0);
    db.setHostName(HostName.trimmed());
    db.setPort(Port);
    db.setUserName(UserName);
    db.setPassword(password);
    db.setDatabaseName(DatabaseName);
    db.setConnectOptions(ConnectOptions(Deadline));
    const bool ok = db.open();
    // The driver's copy is cleared as well, whether or not the open succeeded.
    db.setPassword(QString());
    if (!ok) {
        // The error is copied before close so the close cannot overwrite what gets reported.
        const QSqlError e = db.lastError();
        db.close();
        throw EServerError(ErrorText(e), NativeCode(e));
    }
}

void TMySQL51Connection::Close()
{
    if (QSqlDatabase::contains(m_connectionName))
        QSqlDatabase::database(m_connectionName, false).close();
}

void TMySQL51Connection::ExecuteDirect(const QString& sql)
{
    if (!Connected())
        throw EServerError(QStringLiteral("Немає з’єднання з сервером."), 0, true);
    QSqlQuery q(Database());
    if (!q.exec(sql))
        throw EServerError(ErrorText(q.lastError()), NativeCode(q.lastError()));
}

// ---- Query ------------------------------------------------------------------------------

TServerQuery::TServerQuery(TMySQL51Connection* connection, const QString& name, QObject* parent)
    : QObject(parent), m_connection(connection)
{
    setObjectName(name);
}

namespace
{

// The statement run once on the open connection, its rows (if any) still to be read.
QSqlQuery RunOnServer(TMySQL51Connection* connection, const QString& sql)
{
    if (!connection || !connection->Connected())
        throw EServerError(QStringLiteral("Немає з’єднання з сервером."), 0, true);
    QSqlQuery q(connection->Database());
    // The rows are read once, in order, so the driver need not keep them for scrolling back.
    q.setForwardOnly(true);
    if (!q.exec(sql))
        throw EServerError(ErrorText(q.lastError()), NativeCode(q.lastError()));
    return q;
}

} // namespace

void TServerQuery::ExecSQL()
{
    // Any rows the statement returns are discarded with the QSqlQuery.
    RunOnServer(m_connection, SQL);
}

void TServerQuery::Open()
{
    // The previous rows are dropped first; the statement then runs again even after
    // OpenServerQuery's probe.
    Close();
    QSqlQuery q = RunOnServer(m_connection, SQL);
    ReadQueryRows(q, m_names, m_rows);
    // A fetch error is checked after reading, so a connection lost mid-read raises instead of
    // leaving a partial set of rows.
    if (q.lastError().isValid())
        throw EServerError(ErrorText(q.lastError()), NativeCode(q.lastError()));
    OpenRows();
}

QString TServerQuery::NoFieldText(const QString& name) const
{
    return QStringLiteral("Поле \"%1\" не знайдено.").arg(name);
}

// ---- OpenServerQuery --------------------------------------------------------------------

namespace
{

// Closes the connection, applies the settings (the password deciphered anew) and opens it;
// a failure leaves it closed and is not reported. After a connect the character set of
// the session is set.
void Connect(TMySQL51Connection* connection)
{
    connection->Close();
    connection->DatabaseName = QString::fromLatin1(ServerDatabase);
    connection->UserName = ServerUser;
    connection->HostName = ServerHost;
    connection->Port = ServerPort;
    connection->SetPassword(DecryptString(ServerPassHex, ServerPassPhrase(), CALG_RC4));
    // An expired deadline leaves the connection closed without touching LastConnectError.
    if (connection->Deadline.hasExpired())
        return;
    try {
        connection->Open();
        connection->LastConnectError = 0;
    } catch (const EServerError& e) {
        connection->LastConnectError = e.Code;
        return;
    }
    try {
        connection->ExecuteDirect(QStringLiteral("SET character_set_client = \"UTF8\""));
        connection->ExecuteDirect(QStringLiteral("SET character_set_connection = \"UTF8\""));
        connection->ExecuteDirect(QStringLiteral("SET character_set_results = \"UTF8\""));
        // All four statements must succeed; the first failure closes the session, and the callers
        // then see Connected() as false.
        connection->ExecuteDirect(QStringLiteral("SET collation_connection = \"UTF8_bin\""));
    } catch (const EServerError&) {
        // A session without its character set is no session to read texts through.
        connection->Close();
    }
}

} // namespace

bool OpenServerQuery(TMySQL51Connection* Connection, TServerQuery* Query, const QString& Sql)
{
    if (!Connection || !Query)
        return false;
    // A first connect that fails ends here with false and no retry.
    if (!Connection->Connected()) {
        Connect(Connection);
        if (!Connection->Connected())
            return false;
    }
    // A retryable failure reconnects and tries again: a drop on attempt 3 leads to attempt 4,
    // while one on attempt 10 or after the deadline gives false. A reconnect that fails makes the
    // next ExecSQL throw NotConnected, which counts as another attempt.
    for (int attempt = 1; attempt <= MaxAttempts; ++attempt) {
        Query->Close();
        Query->SQL = Sql;
        try {
            Query->ExecSQL();
        } catch (const EServerError& e) {
            if (e.NotConnected || IsConnectFailure(e.Code) || IsLostConnection(e.Code)) {
                if (attempt == MaxAttempts || Connection->Deadline.hasExpired())
                    return false;
                Connect(Connection);
                continue;
            }
        }
        // A success or any other server error leaves the loop; the other errors surface from Open
        // below.
        break;
    }
    Query->Open();
    // On an empty result First leaves the query at Eof, which callers test.
    Query->First();
    return true;
}

// ---- The data module ----------------------------------------------------------------------

TFormSQL::TFormSQL(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TFormSQL>())
{
    ui->setupUi(this);
    // Both components are children of the dialog and are destroyed with it.
    MySQL51Connection1 = new TMySQL51Connection(QStringLiteral("MySQL51Connection1"), this);
    SQLQuery1 = new TServerQuery(MySQL51Connection1, QStringLiteral("SQLQuery1"), this);
    FormCreate();
}

TFormSQL::~TFormSQL()
{
    // The update's thread reads the settings below; it ends first.
    StopLauncherUpdate();
    ServerHost.clear();
    ServerUser.clear();
    ServerPassHex.clear();
    // The port goes back to its default so a later data module starts from the same state as the
    // first.
    ServerPort = DefaultServerPort;
    DownloadHolidaysRoutine = nullptr;
    UpdateLauncherRoutine = nullptr;
    // The global is cleared only when it still points at this instance.
    if (FormSQL == this)
        FormSQL = nullptr;
}

void TFormSQL::FormCreate()
{
    const TIniFile ini(SettingsFilePath(TSettingsFile::Publisher));
    ServerHost = ReadSetting(ini, Setting::ServerHost).trimmed();
    ServerPort = ReadSettingInt(ini, Setting::ServerPort);
    // A missing or out-of-range port falls back to the default instead of reaching the driver.
    if (ServerPort <= 0 || ServerPort > 65535)
        ServerPort = DefaultServerPort;
    ServerUser = ReadSetting(ini, Setting::ServerUser);
    // The enciphered password is stored trimmed; it is deciphered only inside Connect.
    ServerPassHex = ReadSetting(ini, Setting::ServerPassHex).trimmed();
    // The main window's calendar tab reaches the download through its hook.
    DownloadHolidaysRoutine = [] { return DownloadHolidays(); };
    // So does the window's showing to the launcher update.
    // It runs beside the window, which it never holds.
    UpdateLauncherRoutine = [] { StartLauncherUpdate(); };
}
