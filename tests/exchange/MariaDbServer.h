// A private MariaDB server for the server tests: a fresh data folder, 127.0.0.1 on a free
// port, the publisher's database "vovoder" with its tables and a reading account; stopped
// when the test program ends. An administrator connection puts rows in and drops sessions.
#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>
#include <memory>

class MariaDbServer
{
  public:
    // The reading account of the tests.
    static constexpr const char* User = "zotab";
    static constexpr const char* Password = "Zt7-read-only";

    // Starts the server and loads the fixture; false with Error() when that failed.
    bool Start();
    void Stop();
    QString Error() const { return m_error; }
    int Port() const { return m_port; }
    bool Running() const;

    // Statements of the administrator (root over the server's socket); failures are test
    // failures naming the statement.
    void Exec(const QString& sql);
    QVariant Value(const QString& sql);
    int GlobalStatus(const QString& name);
    // Ends every session of the reading account.
    void KillReaderSessions();
    // Empties both tables of "vovoder" and gives the reading account its password again
    // (whatever an earlier test changed).
    void ClearTables();

    // A port on 127.0.0.1 where nothing listens.
    static int FreePort();

  private:
    bool Install();
    bool Launch();
    bool OpenAdmin();

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QProcess> m_process;
    QString m_error;
    QString m_adminName;
    int m_port = 0;
};

// The one server of the test program (started before the first test).
MariaDbServer& TestServer();

class TempProgramFolder;
// The pass phrase of the tests' "SECRETS.INI".
constexpr const char* TestServerPassPhrase = "TestPassPhraseOfTheServerAb";
// Writes the server settings an installation keeps beside the program: "SECRETS.INI" with
// the server pass phrase and "PUBLISHER.INI" [Server] with the address and the password
// enciphered under it.
void WriteServerSettings(const TempProgramFolder& folder, const QString& host, int port,
                         const QString& password);
