// The publisher's database server: its connection settings, the connection and query
// components over Qt's MySQL driver, OpenServerQuery (the one road to the server) and the
// data module that holds the launcher update's connection; the module is never shown.
#pragma once

#include "TabelErrors.h"
#include "UnitSQLLite3.h"

#include <QDeadlineTimer>
#include <QDialog>
#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <memory>

// Connection settings, loaded by the data module's creation from "PUBLISHER.INI" (section
// "Server") and emptied at program end. The password is kept only in its enciphered form
// (EncryptString with the server pass phrase of "SECRETS.INI") and deciphered at each
// connect; it is never logged or shown.
extern QString ServerHost;    // "ServerHost": the address of the server; empty = none
extern int ServerPort;        // "ServerPort": default 3306
extern QString ServerUser;    // "ServerUser": default "zotab"
extern QString ServerPassHex; // "ServerPassHex": the enciphered password
// The database every statement names.
extern const char* const ServerDatabase; // "vovoder"

// A failed statement or connect on the server, with the client library's error number
// (0 when the failure has none, such as a statement on a connection that is not open).
class EServerError : public EDatabaseError
{
  public:
    EServerError(const QString& message, int code, bool notConnected = false)
        : EDatabaseError(message), Code(code), NotConnected(notConnected)
    {
    }
    int Code;
    bool NotConnected; // the statement found the connection closed
};

// The client library's numbers of the two conditions that a new connect may mend: a
// connect that failed (no server at the address, unknown host) and a connection the
// server dropped (gone away, lost during a query).
bool IsConnectFailure(int code);
bool IsLostConnection(int code);
// The server refused the account or its password.
bool IsLoginRefused(int code);

// The longest a download from the server may take in all, however the server behaves
// (connects, retries and reads together): 30000. A setting so that the tests of a server
// that stalls need not sit the whole bound out; the message of a stalled download names
// the 30 s all the same.
extern int ServerDownloadBoundMs;

// One connection to the server (the class library's MySQL connection component). The
// properties are applied at Open; the driver opens the session in UTF-8. No login prompt,
// nothing kept open on its own.
class TMySQL51Connection : public QObject
{
    Q_OBJECT
  public:
    explicit TMySQL51Connection(const QString& name, QObject* parent = nullptr);
    ~TMySQL51Connection() override;

    QString DatabaseName;
    QString UserName;
    QString HostName;
    int Port = 3306;
    // Every wait of a connect or a statement ends by this time (none by default).
    QDeadlineTimer Deadline{QDeadlineTimer::Forever};
    // The client library's number of the last failed connect (0: none failed yet).
    int LastConnectError = 0;
    // Set just before Open and cleared by it: the clear password only lives for the call.
    void SetPassword(const QString& password) { m_password = password; }

    bool Connected() const;
    // Opens the connection; raises EServerError (the client's text and number) on failure.
    // An empty host name fails without contacting anything.
    void Open();
    void Close();
    // Runs a statement that returns no rows; raises EServerError.
    void ExecuteDirect(const QString& sql);
    QSqlDatabase Database() const;

  private:
    QString m_connectionName;
    QString m_password;
};

// A statement on a server connection (the class library's query component). Open reads
// every row into memory, so the rows stay readable after the connection is gone.
class TServerQuery : public QObject, public TRowCursor
{
    Q_OBJECT
  public:
    explicit TServerQuery(TMySQL51Connection* connection, const QString& name, QObject* parent = nullptr);

    TMySQL51Connection* Connection() const { return m_connection; }
    QString SQL;

    // Runs SQL once without keeping its rows; raises EServerError.
    void ExecSQL();
    // Runs SQL and reads its rows; raises EServerError.
    void Open();
    QStringList FieldNames() const { return m_names; }

  protected:
    QString NoFieldText(const QString& name) const override;

  private:
    TMySQL51Connection* m_connection;
};

// Opens the query with the given SELECT on its connection: connects when the connection is
// not open (settings above, character-set statements after the connect), probes the
// statement once and, when the server cannot be reached or has dropped the connection,
// connects again, up to ten attempts. True when the query is open and on its first row;
// false when no connection could be made (the connection's LastConnectError tells why) or
// its deadline has passed. Other errors of the probe are not retried; the
// opening then raises the server's error (EServerError) to the caller.
bool OpenServerQuery(TMySQL51Connection* Connection, TServerQuery* Query, const QString& Sql);

namespace Ui
{
class TFormSQL;
}

// The data module of the launcher update's server connection.
class TFormSQL : public QDialog
{
    Q_OBJECT
  public:
    explicit TFormSQL(QWidget* parent = nullptr);
    ~TFormSQL() override;

    TMySQL51Connection* MySQL51Connection1 = nullptr;
    TServerQuery* SQLQuery1 = nullptr;

  public slots:
    void FormCreate();

  private:
    std::unique_ptr<Ui::TFormSQL> ui;
};

extern TFormSQL* FormSQL;
