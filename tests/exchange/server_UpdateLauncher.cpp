// The launcher update against a download server on 127.0.0.1 and the installer table of
// a real MariaDB: when it runs, what replaces the launcher and what never does, the
// version it records, and the main window's start-up that goes on whatever happens.
#include "FileLock.h"
#include "LocalHttpServer.h"
#include "MariaDbServer.h"
#include "TestSupport.h"
#include "UnitSQL.h"
#include "UnitSQLLite3.h"
#include "UnitType.h"
#include "UnitUpdateLauncher.h"
#include "VerifyBase.h"
#include "qzmain.h"
#include "ui_qzmain.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <unistd.h>

namespace
{

// The path the download server is asked for; http.Requests() lists such paths, one per request.
const QString LauncherUrl = QStringLiteral("/z4k/dazirid/install/RivadedoZA.exe");
const QString Launcher = QStringLiteral("RivadedoZA.exe");
// The update deletes this file before it tries a download and keeps it when nothing is fetched
// (see the tests at 836 and 854).
const QString UpgradeList = QStringLiteral("UPGRADEQZ.csv");

// Repeatable bytes, each (i * 31 + seed) mod 253. Seed 1 begins 1, 32, 63, so bodies of one length
// with different seeds differ from their first byte on, and so do their digests.
QByteArray Body(int size, int seed)
{
    QByteArray b(size, '\0');
    for (int i = 0; i < size; ++i)
        b[i] = char((i * 31 + seed) % 253);
    return b;
}

// Lower-case hex, the form the tests write into Installing.INI.
QString Sha256(const QByteArray& b)
{
    return QString::fromLatin1(QCryptographicHash::hash(b, QCryptographicHash::Sha256).toHex());
}

// A MariaDB hex literal, so content, path and name go into the statement without quoting. An empty
// array gives X'', an empty string and not NULL, so a null path is stored as "".
QString Hex(const QByteArray& b)
{
    return QStringLiteral("X'%1'").arg(QString::fromLatin1(b.toHex()));
}

class UpdateLauncherTest : public ::testing::Test
{
  protected:
    // The launcher in place before each test (6000 bytes) and the one on offer (20000 bytes).
    const QByteArray OldLauncher = Body(6000, 1);
    const QByteArray NewLauncher = Body(20000, 2);

    void SetUp() override
    {
        ASSERT_TRUE(TestServer().Running());
        ASSERT_TRUE(http.Listening());
        TestServer().ClearTables();
        // ClearTables empties only the tables of "vovoder" named in MariaDbServer, so the
        // installer table is made here when missing and emptied by hand.
        TestServer().Exec(
            QStringLiteral("CREATE TABLE IF NOT EXISTS vovoder.instalation_qz (type_f VARCHAR(10), "
                           "content LONGBLOB, path VARCHAR(255), filename VARCHAR(255))"));
        TestServer().Exec(QStringLiteral("DELETE FROM vovoder.instalation_qz"));
        // No SETTINGS.INI is written, so each test starts as a first start with no recorded
        // version, the old launcher and version 2.0 on offer under the new launcher's digest.
        Settings(TestServer().Port());
        ASSERT_TRUE(folder.Write(Launcher, OldLauncher));
        ASSERT_TRUE(folder.Write(UpgradeList, "list of the launcher"));
        Offer(QStringLiteral("2.0"), Sha256(NewLauncher));
    }
    void TearDown() override
    {
        // FormSQL is cleared before the module goes, so the global never points at a destroyed
        // module.
        FormSQL = nullptr;
        form.reset();
    }

    // The server settings (database port `port`) with the download server beside them,
    // and the data module that loads them.
    void Settings(int port)
    {
        FormSQL = nullptr;
        form.reset();
        WriteServerSettings(folder, QStringLiteral("127.0.0.1"), port,
                            QString::fromLatin1(MariaDbServer::Password));
        // The download server's address is appended as one more line after what
        // WriteServerSettings wrote.
        QFile ini(folder.File(QStringLiteral("PUBLISHER.INI")));
        ASSERT_TRUE(ini.open(QIODevice::Append));
        ini.write(("DownloadServer=" + http.Base() + "\n").toUtf8());
        ini.close();
        form = std::make_unique<TFormSQL>();
        FormSQL = form.get();
    }
    // What the installer writes: the program's version, the launcher's and its digest.
    void Offer(const QString& version, const QString& digest)
    {
        // A null version or digest leaves its key out altogether, while an empty string writes the
        // key with no value (used at 841).
        QByteArray ini = "[FormLQZ]\nProgramFiles=2.4.1\n";
        if (!version.isNull())
            ini += "Launcher=" + version.toUtf8() + "\n";
        if (!digest.isNull())
            ini += "LauncherSHA256=" + digest.toUtf8() + "\n";
        ASSERT_TRUE(folder.Write(QStringLiteral("Installing.INI"), ini));
    }
    // The record the update writes after a replacement, so the versions it compares can be set by
    // hand.
    void Record(const QString& version)
    {
        ASSERT_TRUE(folder.Write(QStringLiteral("SETTINGS.INI"),
                                 "[RivadedoZAVer]\nLauncher=" + version.toUtf8() + "\n"));
    }
    // Type "99" is the default; the test at 854 adds a row of type "12" naming another file.
    void Row(const QByteArray& content, const QString& path, const QString& filename,
             const QString& type = "99")
    {
        TestServer().Exec(
            QStringLiteral("INSERT INTO vovoder.instalation_qz (type_f, content, path, filename) "
                           "VALUES ('%1', %2, %3, %4)")
                .arg(type, Hex(content), Hex(path.toUtf8()), Hex(filename.toUtf8())));
    }
    QString Recorded() const
    {
        // 9 is the length of "Launcher=". The value runs to the end of its line, trimmed, and is
        // empty when the file or key is missing.
        const QByteArray s = folder.Read(QStringLiteral("SETTINGS.INI"));
        const int at = s.indexOf("Launcher=");
        return at < 0 ? QString() : QString::fromUtf8(s.mid(at + 9).split('\n').first()).trimmed();
    }
    QStringList Entries(const QString& sub = QString()) const
    {
        // Sorted by name, so two listings compare equal when nothing was added or removed.
        return QDir(folder.Path() + sub).entryList(QDir::NoDotAndDotDot | QDir::AllEntries, QDir::Name);
    }
    // The launcher as it was, the version unrecorded, and no working file left.
    void ExpectUntouchedLauncher(const std::string& what)
    {
        EXPECT_EQ(folder.Read(Launcher), OldLauncher) << what;
        EXPECT_TRUE(Recorded().isEmpty()) << what;
        // Anything but the launcher, the upgrade list and the .INI files, such as a partial
        // download, counts as left behind.
        for (const QString& e : Entries())
            EXPECT_TRUE(e == Launcher || e == UpgradeList || e.endsWith(QLatin1String(".INI")))
                << what << ": " << e.toStdString() << " left behind";
    }

    LocalHttpServer http;
    TempProgramFolder folder;
    std::unique_ptr<TFormSQL> form;
};

} // namespace

TEST_F(UpdateLauncherTest, EqualVersionsDoNothingAtAll)
{
    struct Case {
        const char* what;
        QString offered;
        QString recorded;
    };
    // One case with equal recorded and offered versions, and one where both are missing.
    for (const Case& c : {Case{"both 2.0", QStringLiteral("2.0"), QStringLiteral("2.0")},
                          Case{"both missing", QString(), QString()}}) {
        Offer(c.offered, Sha256(NewLauncher));
        // The settings file is removed first, so the "both missing" case really has no record.
        QFile::remove(folder.File(QStringLiteral("SETTINGS.INI")));
        if (!c.recorded.isNull())
            Record(c.recorded);
        const QByteArray settings = folder.Read(QStringLiteral("SETTINGS.INI"));
        const QStringList before = Entries();
        http.Serve(LauncherUrl, 200, NewLauncher);

        UpdateLauncher();

        // With equal versions the update asks the download server for nothing and changes no file,
        // not even SETTINGS.INI.
        EXPECT_TRUE(http.Requests().isEmpty()) << c.what;
        EXPECT_EQ(Entries(), before) << c.what;
        EXPECT_EQ(folder.Read(Launcher), OldLauncher) << c.what;
        EXPECT_EQ(folder.Read(QStringLiteral("SETTINGS.INI")), settings) << c.what;
    }
}

TEST_F(UpdateLauncherTest, FirstStartFetchesTheVerifiedLauncherAndRecordsTheVersion)
{
    http.Serve(LauncherUrl, 200, NewLauncher);
    ASSERT_FALSE(QFileInfo::exists(folder.File(QStringLiteral("SETTINGS.INI"))));

    UpdateLauncher();

    // Exactly one request, for the launcher's path.
    EXPECT_EQ(http.Requests(), QStringList{LauncherUrl});
    EXPECT_EQ(folder.Read(Launcher), NewLauncher);
    EXPECT_EQ(Recorded(), QStringLiteral("2.0"));
    // The upgrade list is gone after the replacement.
    EXPECT_FALSE(QFileInfo::exists(folder.File(UpgradeList)));

    // Recorded: the next start asks for nothing.
    UpdateLauncher();
    // The version is now recorded and matches the offer, so the second call makes no request.
    EXPECT_EQ(http.Requests().size(), 1);
}

TEST_F(UpdateLauncherTest, VersionsAreComparedExactly)
{
    // Each recorded value differs from the offer as a string: a trailing zero, a prefix, upper
    // case. Every pair must therefore count as a new version.
    const QList<QPair<QString, QString>> pairs = {{QStringLiteral("2.0"), QStringLiteral("2.00")},
                                                  {QStringLiteral("2.0"), QStringLiteral("v2.0")},
                                                  {QStringLiteral("2.0b"), QStringLiteral("2.0B")}};
    for (const auto& p : pairs) {
        Offer(p.first, Sha256(NewLauncher));
        Record(p.second);
        // The old launcher is put back each round so the replacement can be seen again.
        ASSERT_TRUE(folder.Write(Launcher, OldLauncher));
        http.Serve(LauncherUrl, 200, NewLauncher);
        UpdateLauncher();
        EXPECT_EQ(folder.Read(Launcher), NewLauncher) << p.second.toStdString();
        EXPECT_EQ(Recorded(), p.first);
    }
    // One request per pair.
    EXPECT_EQ(http.Requests().size(), pairs.size());
}

TEST_F(UpdateLauncherTest, UnverifiedOrBrokenDownloadNeverReplacesTheLauncher)
{
    // Nothing in the installer table either.
    QByteArray wrong299 = NewLauncher.left(299);
    // No body hashes to the offered digest. The Not Found answers, the 299 bytes, another file, a
    // body cut short at 9000 of its announced 20000 bytes and an empty body are all refused.
    const QList<QPair<const char*, LocalHttpServer::Answer>> answers = {
        {"missing on the server", {404, QByteArray("<html><body>404 Not Found</body></html>")}},
        {"short Not Found page", {200, QByteArray("Not Found")}},
        {"299 bytes of another file", {200, wrong299}},
        {"another launcher", {200, Body(20000, 3)}},
        {"the launcher cut short", {200, NewLauncher.left(9000), NewLauncher.size()}},
        {"empty", {200, QByteArray()}},
    };
    for (const auto& a : answers) {
        http.Serve(LauncherUrl, a.second);
        UpdateLauncher();
        ExpectUntouchedLauncher(a.first);
    }
    // Nothing is recorded after a refused download, so each call fetches again.
    EXPECT_EQ(http.Requests().size(), answers.size()) << "each start tries again";
}

TEST_F(UpdateLauncherTest, FileOf299BytesCountsWhenItIsTheRecordedOne)
{
    // Size is no bar: 299 bytes are taken when they match the offered digest.
    const QByteArray small = NewLauncher.left(299);
    Offer(QStringLiteral("2.0"), Sha256(small));
    http.Serve(LauncherUrl, 200, small);
    UpdateLauncher();
    EXPECT_EQ(folder.Read(Launcher), small);
    EXPECT_EQ(Recorded(), QStringLiteral("2.0"));
}

TEST_F(UpdateLauncherTest, WithoutARecordedDigestNothingIsFetchedNorReplaced)
{
    // The table row would pass, yet without a usable digest even the table is not used.
    Row(NewLauncher, QString(), Launcher);
    http.Serve(LauncherUrl, 200, NewLauncher);
    for (const QString& digest :
         {QString(), QStringLiteral(""), QStringLiteral("not a digest"), Sha256(NewLauncher).left(63)}) {
        Offer(QStringLiteral("2.0"), digest);
        UpdateLauncher();
        ExpectUntouchedLauncher(digest.toStdString());
        // Nothing fetched, so the upgrade list stays.
        EXPECT_TRUE(QFileInfo::exists(folder.File(UpgradeList)));
    }
    EXPECT_TRUE(http.Requests().isEmpty());
    // The digest is read without regard to case.
    Offer(QStringLiteral("2.0"), Sha256(NewLauncher).toUpper());
    // The digest in upper case works like the lower-case one.
    UpdateLauncher();
    EXPECT_EQ(folder.Read(Launcher), NewLauncher);
}

TEST_F(UpdateLauncherTest, FailedDownloadTakesTheVerifiedLauncherFromTheInstallerTable)
{
    // A verified launcher row and another file's row of type "12"; only the launcher's row is
    // written.
    Row(Body(20000, 4), QString(), QStringLiteral("Other.exe"), QStringLiteral("12"));
    Row(NewLauncher, QString(), Launcher);
    http.Serve(LauncherUrl, 404, QByteArray("Not Found"));

    UpdateLauncher();

    EXPECT_EQ(folder.Read(Launcher), NewLauncher);
    EXPECT_EQ(Recorded(), QStringLiteral("2.0"));
    EXPECT_FALSE(QFileInfo::exists(folder.File(QStringLiteral("Other.exe"))));
    // The upgrade list is deleted before the download, so it is gone even though the download
    // failed.
    EXPECT_FALSE(QFileInfo::exists(folder.File(UpgradeList))) << "deleted before the download";
}

// A launcher written below the program folder is not the one the program is started by:
// its version is not recorded, so the next start tries again.
TEST_F(UpdateLauncherTest, TableRowGoesToItsFolderBelowTheProgramFolderWithEitherSlash)
{
    // The target folder exists beforehand; the test at 885 shows that a missing folder is not
    // made.
    ASSERT_TRUE(QDir(folder.Path()).mkpath(QStringLiteral("bin/x")));
    // Backslash and slash both separate folders in a row's path.
    for (const QString& path : {QStringLiteral("bin\\x\\"), QStringLiteral("bin/x/")}) {
        // Each path starts without a row, without the nested launcher and without a record.
        TestServer().Exec(QStringLiteral("DELETE FROM vovoder.instalation_qz"));
        QFile::remove(folder.File(QStringLiteral("bin/x/") + Launcher));
        QFile::remove(folder.File(QStringLiteral("SETTINGS.INI")));
        Row(NewLauncher, path, Launcher);
        UpdateLauncher();
        EXPECT_EQ(folder.Read(QStringLiteral("bin/x/") + Launcher), NewLauncher) << path.toStdString();
        // Nothing is recorded, as the comment above the test explains.
        EXPECT_TRUE(Recorded().isEmpty()) << path.toStdString();
        // The launcher at the top of the folder is left as it was.
        EXPECT_EQ(folder.Read(Launcher), OldLauncher);
    }
}

TEST_F(UpdateLauncherTest, UnverifiedEmptyOrUnwritableTableRowEndsQuietly)
{
    struct Case {
        const char* what;
        QByteArray content;
        QString path;
    };
    // A wrong digest, a body cut short, an empty body, and a folder that does not exist; none
    // writes anything or records a version.
    for (const Case& c : {Case{"another file", Body(20000, 5), QString()},
                          Case{"the launcher cut short", NewLauncher.left(10000), QString()},
                          Case{"empty", QByteArray(), QString()},
                          Case{"a folder that does not exist", NewLauncher, QStringLiteral("nosuch\\")}}) {
        TestServer().Exec(QStringLiteral("DELETE FROM vovoder.instalation_qz"));
        Row(c.content, c.path, Launcher);
        UpdateLauncher();
        ExpectUntouchedLauncher(c.what);
    }
    // No row at all.
    TestServer().Exec(QStringLiteral("DELETE FROM vovoder.instalation_qz"));
    // With no row at all the update also ends without change.
    UpdateLauncher();
    ExpectUntouchedLauncher("no row");
}

TEST_F(UpdateLauncherTest, HostileTableRowWritesNothingOutsideTheProgramFolder)
{
    // The folder the rows below would reach by their parent references or absolute paths.
    const QString outside = QDir::cleanPath(folder.Path() + QStringLiteral("../"));
    // Every row below would put the launcher right above the program folder.
    ASSERT_FALSE(QFileInfo::exists(outside + QStringLiteral("/") + Launcher));
    // Parent references with either slash, mixed with a real folder, an absolute path, a drive
    // path, and the same escapes put in the file name instead of the path.
    const QList<QPair<QString, QString>> rows = {
        {QStringLiteral("..\\"), Launcher},
        {QStringLiteral("../"), Launcher},
        {QStringLiteral("bin\\..\\..\\"), Launcher},
        {outside + QStringLiteral("/"), Launcher},
        {QStringLiteral("C:\\Windows\\"), Launcher},
        {QString(), QStringLiteral("../") + Launcher},
        {QString(), QStringLiteral("..\\") + Launcher},
        {QString(), outside + QStringLiteral("/") + Launcher},
    };
    for (const auto& r : rows) {
        TestServer().Exec(QStringLiteral("DELETE FROM vovoder.instalation_qz"));
        Row(NewLauncher, r.first, r.second);
        UpdateLauncher();
        ExpectUntouchedLauncher(r.first.toStdString() + " | " + r.second.toStdString());
    }
    // Across all the rows, nothing reached the folder outside.
    EXPECT_FALSE(QFileInfo::exists(outside + QStringLiteral("/") + Launcher));
}

TEST_F(UpdateLauncherTest, UnreachableDatabaseServerEndsQuietly)
{
    // The database is unreachable and the download fails, so neither route can supply the
    // launcher.
    Settings(MariaDbServer::FreePort());
    http.Serve(LauncherUrl, 404, QByteArray("Not Found"));
    UpdateLauncher();
    ExpectUntouchedLauncher("no database server");
    // And without the data module at all.
    FormSQL = nullptr;
    UpdateLauncher();
    ExpectUntouchedLauncher("no data module");
}

TEST_F(UpdateLauncherTest, LauncherThatStaysLockedIsWaitedForOnlySoLong)
{
    // One round of the wait is as good as five to show that the update gives up.
    const ScopedSetting<int> rounds(LockedLauncherRounds, 1);
    http.Serve(LauncherUrl, 200, NewLauncher);
    // O_CLOEXEC keeps the descriptor from passing to a child process; the exclusive flock holds
    // until close.
    const int fd = ::open(QFile::encodeName(folder.File(Launcher)).constData(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    // This check confirms the update's own test sees the lock before UpdateLauncher runs.
    ASSERT_FALSE(TryOpenExclusive(folder.File(Launcher)));

    UpdateLauncher();

    ::close(fd);
    // No request at all: the lock is found before any download is tried.
    EXPECT_TRUE(http.Requests().isEmpty());
    ExpectUntouchedLauncher("locked");

    // Free again: the next start puts it in place.
    UpdateLauncher();
    // With the lock released, the next call replaces the launcher.
    EXPECT_EQ(folder.Read(Launcher), NewLauncher);
}

TEST_F(UpdateLauncherTest, MissingLauncherIsPutInPlace)
{
    // No launcher file at all: the update still puts the new one in place and records 2.0.
    ASSERT_TRUE(QFile::remove(folder.File(Launcher)));
    http.Serve(LauncherUrl, 200, NewLauncher);
    UpdateLauncher();
    EXPECT_EQ(folder.Read(Launcher), NewLauncher);
    EXPECT_EQ(Recorded(), QStringLiteral("2.0"));
}

TEST_F(UpdateLauncherTest, MainWindowRunsTheUpdateWhenShownUnlessOfflineAndGoesOnWhenItFails)
{
    ASSERT_TRUE(UpdateLauncherRoutine) << "the data module puts the update in the window's hook";
    struct Case {
        const char* what;
        bool offline;
        int status;
        bool replaced;
    };
    // Offline starts no update, a 404 starts one that fails, and 200 starts one that replaces.
    for (const Case& c : {Case{"offline", true, 200, false}, Case{"failing", false, 404, false},
                          Case{"working", false, 200, true}}) {
        // The window reads the offline setting from its settings file (past the first start).
        ASSERT_TRUE(folder.Write(QStringLiteral("SETTINGS.INI"),
                                 QByteArray("[Formqzmain]\nLeft=0\nTop=0\n[Form1]\nAvtoNomno=") +
                                     (c.offline ? "1" : "0") + "\n"));
        // Each case starts from the old launcher.
        ASSERT_TRUE(folder.Write(Launcher, OldLauncher));
        // The db folder is removed, so db/Virlan.db appearing after show shows that the start-up
        // ran.
        QDir(folder.File(QStringLiteral("db"))).removeRecursively();
        // The request count before this case, so the case's own requests can be counted.
        const int requests = http.Requests().size();
        http.Serve(LauncherUrl, c.status, c.status == 200 ? NewLauncher : QByteArray("Not Found"));
        {
            // The window lives in this block and is destroyed at its end, after the update has
            // finished.
            TFormqzmain w;
            // The window's start-up uses the globals FormVerifyBase and Form3, so they exist
            // before show and are deleted again below.
            FormVerifyBase = new TFormVerifyBase();
            Form3 = new TForm3();
            w.show();
            EXPECT_TRUE(QFileInfo::exists(folder.File(QStringLiteral("db/Virlan.db"))))
                << c.what << ": the start-up went on";
            // The month list is filled even when the update fails.
            EXPECT_EQ(w.ui->cbMonth->count(), 12) << c.what;
            if (c.offline) {
                // Offline, the update is never started.
                EXPECT_FALSE(LauncherUpdateRunning()) << c.what;
            }
            // Up to 60 s for the update running beside the window to end, before anything is torn
            // down.
            EXPECT_TRUE(QTest::qWaitFor([] { return !LauncherUpdateRunning(); }, 60000)) << c.what;
            delete FormVerifyBase;
            delete Form3;
            CloseLocalDatabase();
        }
        // Offline makes no request; the other two cases make one each.
        EXPECT_EQ(http.Requests().size(), requests + (c.offline ? 0 : 1)) << c.what;
        EXPECT_EQ(folder.Read(Launcher), c.replaced ? NewLauncher : OldLauncher) << c.what;
        EXPECT_EQ(Recorded(), c.replaced ? QStringLiteral("2.0") : QString()) << c.what;
    }
    // The offline flag the window read from the settings is reset so later tests do not inherit
    // it.
    AvtoNomno = false;
    form.reset();
    FormSQL = nullptr;
    // Destroying the data module also clears the window's hook.
    EXPECT_FALSE(UpdateLauncherRoutine) << "the hook goes with the data module";
}

// A row must name the launcher itself, without a control character in its name or
// folder; any other row writes nothing and records nothing.
TEST_F(UpdateLauncherTest, TableRowThatDoesNotNameTheLauncherIsRefused)
{
    // Another name, other case, a trailing blank, a line break, DEL (0x7f), a tab in the folder
    // and U+202E in the folder: each fails the exact name check or the control-character check.
    const QList<QPair<QString, QString>> rows = {
        {QString(), QStringLiteral("Other.exe")},
        {QString(), QStringLiteral("rivadedoza.exe")},
        {QString(), Launcher + QStringLiteral(" ")},
        {QString(), QStringLiteral("RivadedoZA\n.exe")},
        {QString(), Launcher + QChar(0x7f)},
        {QStringLiteral("bin\t/"), Launcher},
        {QStringLiteral("bin") + QChar(0x202e) + QStringLiteral("/"), Launcher},
    };
    // The download fails, so only the table route is left.
    http.Serve(LauncherUrl, 404, QByteArray("Not Found"));
    for (const auto& r : rows) {
        TestServer().Exec(QStringLiteral("DELETE FROM vovoder.instalation_qz"));
        Row(NewLauncher, r.first, r.second);
        UpdateLauncher();
        ExpectUntouchedLauncher(r.first.toStdString() + " | " + r.second.toStdString());
    }
}

// Hostile download servers never hold the window: a silent one, one that trickles, one
// that announces gigabytes. The update runs beside the shown window, a huge answer is
// refused as soon as it is announced, and the end of the program stops what still runs.
TEST_F(UpdateLauncherTest, HostileDownloadServerNeverHoldsTheWindow)
{
    struct Case {
        const char* what;
        LocalHttpServer::Answer answer;
    };
    LocalHttpServer::Answer silent;
    silent.Silent = true;
    // The trickling answer sends the full launcher with pauses of 100 ms.
    LocalHttpServer::Answer trickle{200, NewLauncher};
    trickle.TrickleMs = 100;
    LocalHttpServer::Answer huge{200, NewLauncher};
    // 3LL keeps the product in 64 bits: 3 × 1024³ = 3,221,225,472, which is beyond the int maximum
    // of 2,147,483,647.
    huge.AnnouncedLength = 3LL * 1024 * 1024 * 1024;
    huge.TrickleMs = 100;
    for (const Case& c : {Case{"silent", silent}, Case{"trickling", trickle}, Case{"huge", huge}}) {
        // No AvtoNomno key, so the window starts the update.
        ASSERT_TRUE(folder.Write(QStringLiteral("SETTINGS.INI"), "[Formqzmain]\nLeft=0\nTop=0\n"));
        QDir(folder.File(QStringLiteral("db"))).removeRecursively();
        http.Serve(LauncherUrl, c.answer);
        const int requests = http.Requests().size();
        TFormqzmain w;
        FormVerifyBase = new TFormVerifyBase();
        Form3 = new TForm3();
        w.show();
        // show returns with the window up while the download still hangs.
        EXPECT_TRUE(w.isVisible()) << c.what;
        EXPECT_EQ(w.ui->cbMonth->count(), 12) << c.what << ": the showing went on at once";
        const bool huge = QByteArray(c.what) == "huge";
        // (A huge answer may be refused before the showing has ended.)
        if (!huge) {
            // The silent and trickling downloads are still running once the showing is over.
            ASSERT_TRUE(LauncherUpdateRunning()) << c.what;
        }
        // The window's loop goes on (it serves the download server too).
        EXPECT_TRUE(QTest::qWaitFor([&] { return http.Requests().size() > requests; }, 20000)) << c.what;
        if (huge) {
            // Refused on the announcement; the table (empty here) is the next road.
            EXPECT_TRUE(QTest::qWaitFor([] { return !LauncherUpdateRunning(); }, 20000))
                << "a huge answer is refused at once";
        } else {
            // One second later the silent and trickling downloads are still running; only
            // StopLauncherUpdate ends them.
            QTest::qWait(1000);
            EXPECT_TRUE(LauncherUpdateRunning()) << c.what;
        }
        QElapsedTimer t;
        t.start();
        // Stopping must end whatever still runs within 5 s.
        StopLauncherUpdate();
        EXPECT_LT(t.elapsed(), 5000) << c.what << ": the end of the program is not held";
        EXPECT_FALSE(LauncherUpdateRunning());
        delete FormVerifyBase;
        delete Form3;
        FormVerifyBase = nullptr;
        Form3 = nullptr;
        CloseLocalDatabase();
        // Nothing is replaced and nothing recorded in any case.
        EXPECT_EQ(folder.Read(Launcher), OldLauncher) << c.what;
        EXPECT_TRUE(Recorded().isEmpty()) << c.what;
        // No file named after the launcher plus something else, such as a partial download, is
        // left behind.
        for (const QString& e : Entries())
            EXPECT_FALSE(e.startsWith(Launcher) && e != Launcher)
                << c.what << ": " << e.toStdString() << " left behind";
    }
}
