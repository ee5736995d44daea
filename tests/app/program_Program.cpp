// The program as the system meets it: started from its folder, a second copy started on the
// same folder, and asked to end by a signal.
#include "IniFile.h"
#include "TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>
#include <unistd.h>

namespace
{

// A program folder of its own with the executable in it (the program folder is the folder
// of the executable).
class ProgramFolder
{
  public:
    ProgramFolder()
    {
        const QString exe = m_dir.filePath(QStringLiteral("tabel"));
        if (::link(TABEL_EXECUTABLE, QFile::encodeName(exe).constData()) != 0)
            QFile::copy(QStringLiteral(TABEL_EXECUTABLE), exe);
        m_exe = exe;
    }
    QString Exe() const { return m_exe; }
    QString File(const QString& name) const { return m_dir.filePath(name); }

    // The program started in this folder, under the offscreen platform.
    std::unique_ptr<QProcess> Start() const
    {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p->setProcessEnvironment(env);
        p->setWorkingDirectory(m_dir.path());
        p->start(m_exe, {});
        p->waitForStarted(30000);
        return p;
    }

    // Waits until the started program has shown its window (it then has its database).
    bool WaitUntilUp(QProcess& p) const
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 60000) {
            if (p.state() != QProcess::Running)
                return false;
            if (QFileInfo::exists(File(QStringLiteral("db/Virlan.db")))) {
                // the start-up's own steps after the window showed
                p.waitForFinished(1500);
                return p.state() == QProcess::Running;
            }
            p.waitForFinished(100);
        }
        return false;
    }

    // Every file of the folder with its size and time of change.
    QStringList Files() const
    {
        QStringList out;
        QDir dir(m_dir.path());
        for (const QFileInfo& f : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot))
            out << f.fileName() + QLatin1Char(' ') + QString::number(f.size()) + QLatin1Char(' ') +
                       QString::number(f.lastModified().toMSecsSinceEpoch());
        QDir db(m_dir.filePath(QStringLiteral("db")));
        for (const QFileInfo& f : db.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot))
            out << QStringLiteral("db/") + f.fileName() + QLatin1Char(' ') + QString::number(f.size()) +
                       QLatin1Char(' ') + QString::number(f.lastModified().toMSecsSinceEpoch());
        out.sort();
        return out;
    }

  private:
    QTemporaryDir m_dir;
    QString m_exe;
};

void Stop(QProcess& p)
{
    if (p.state() == QProcess::Running) {
        p.kill();
        p.waitForFinished(30000);
    }
}

} // namespace

TEST(Program, EndsOnTheSystemsSignalsAsItsCloseButtonEndsIt)
{
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        ProgramFolder folder;
        auto p = folder.Start();
        ASSERT_TRUE(folder.WaitUntilUp(*p)) << p->readAllStandardError().toStdString();
        EXPECT_FALSE(QFileInfo::exists(folder.File(QStringLiteral("SETTINGS.INI"))));
        ASSERT_EQ(::kill(pid_t(p->processId()), signal), 0);
        EXPECT_TRUE(p->waitForFinished(60000));
        EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p->exitCode(), 128 + signal);
        // What the close writes: the window's place and its tabs.
        TIniFile ini(folder.File(QStringLiteral("SETTINGS.INI")));
        EXPECT_TRUE(ini.ValueExists(QStringLiteral("Formqzmain"), QStringLiteral("Left")))
            << p->readAllStandardError().toStdString();
        EXPECT_TRUE(ini.ValueExists(QStringLiteral("Formqzmain"), QStringLiteral("ATS")));
        Stop(*p);
    }
}

TEST(Program, ASecondCopyOnTheSameFolderSaysSoAndTouchesNothing)
{
    ProgramFolder folder;
    auto first = folder.Start();
    ASSERT_TRUE(folder.WaitUntilUp(*first)) << first->readAllStandardError().toStdString();
    const QStringList files = folder.Files();

    auto second = folder.Start();
    QByteArray said;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 60000 && !said.contains("Програму вже запущено з цієї папки.")) {
        second->waitForReadyRead(200);
        said += second->readAllStandardError();
        if (second->state() != QProcess::Running)
            break;
    }
    said += second->readAllStandardError();
    EXPECT_TRUE(said.contains("Програму вже запущено з цієї папки.")) << said.toStdString();
    // The message waits for its OK; the copy has touched nothing meanwhile.
    Stop(*second);
    EXPECT_EQ(folder.Files(), files);
    EXPECT_EQ(first->state(), QProcess::Running) << "the first copy works on";

    // Once the first copy has ended, however it ended, the folder is free again.
    first->kill();
    first->waitForFinished(30000);
    auto third = folder.Start();
    EXPECT_TRUE(folder.WaitUntilUp(*third));
    third->waitForFinished(500);
    EXPECT_FALSE(third->readAllStandardError().contains("Програму вже запущено"))
        << "a killed copy holds nothing";
    ASSERT_EQ(::kill(pid_t(third->processId()), SIGTERM), 0);
    EXPECT_TRUE(third->waitForFinished(60000));
    Stop(*third);
}

// Asked to end while the window's first showing still waits for an answer (the message of
// a database another program holds): the program ends at once and stores its settings.
TEST(Program, EndsOnASignalTakenDuringTheStartsOwnQuestion)
{
    ProgramFolder folder;
    ASSERT_TRUE(QDir().mkpath(folder.File(QStringLiteral("db"))));
    SecondConnection other(folder.File(QStringLiteral("db/Virlan.db")));
    other.Exec(QStringLiteral("CREATE TABLE employee (drfo text, family text)"));
    other.Exec(QStringLiteral("BEGIN EXCLUSIVE"));
    auto p = folder.Start();
    QByteArray said;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 60000 && !said.contains("database is locked") && p->state() == QProcess::Running) {
        p->waitForReadyRead(200);
        said += p->readAllStandardError();
    }
    ASSERT_TRUE(said.contains("database is locked")) << said.toStdString();
    p->waitForFinished(500); // the message is up
    ASSERT_EQ(p->state(), QProcess::Running);
    ASSERT_EQ(::kill(pid_t(p->processId()), SIGTERM), 0);
    EXPECT_TRUE(p->waitForFinished(10000)) << "no wait for the end's last resort";
    EXPECT_EQ(p->exitCode(), 128 + SIGTERM);
    TIniFile ini(folder.File(QStringLiteral("SETTINGS.INI")));
    EXPECT_TRUE(ini.ValueExists(QStringLiteral("Formqzmain"), QStringLiteral("Left")));
    Stop(*p);
    other.Exec(QStringLiteral("ROLLBACK"));
}
