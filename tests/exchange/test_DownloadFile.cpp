// The download of one file into the program folder from a server on 127.0.0.1: what
// counts as a file, where it lands, what an existing file keeps on every failure, and the
// names and folders that may not lead out of the program folder.
#include "LocalHttpServer.h"
#include "TestSupport.h"
#include "UnitType.h"
#include "UnitUpdateLauncher.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace
{

const QString InstallPath = QStringLiteral("/z4k/dazirid/install/");

// Builds a body of one repeated byte, for tests where only the size and whether the stored copy
// matches the served one count.
QByteArray Bytes(int size, char fill)
{
    return QByteArray(size, fill);
}

// A body of exactly `size` bytes that holds `text` somewhere in the middle.
QByteArray Page(int size, const QByteArray& text)
{
    // QByteArray::replace with a length equal to text.size() overwrites rather than inserts, so
    // the result stays exactly `size` bytes long; for Page(299, "Not Found") the nine bytes sit at
    // offsets 99 to 107 and the body stays 299 bytes.
    QByteArray b(size, 'x');
    b.replace(size / 3, text.size(), text);
    return b;
}

class DownloadFileTest : public ::testing::Test
{
  protected:
    // Every test starts with a PUBLISHER.INI whose DownloadServer points at the local server;
    // tests that need another setting overwrite this file.
    void SetUp() override
    {
        ASSERT_TRUE(server.Listening());
        ASSERT_TRUE(folder.Write(QStringLiteral("PUBLISHER.INI"),
                                 ("[Server]\nDownloadServer=" + server.Base() + "\n").toUtf8()));
    }
    // Lists names sorted, without "." and "..", so a working file left next to the target shows up
    // as one entry more than expected; `sub` is appended to Path() as it stands.
    QStringList Entries(const QString& sub = QString()) const
    {
        return QDir(folder.Path() + sub).entryList(QDir::NoDotAndDotDot | QDir::AllEntries, QDir::Name);
    }

    // Each test tells it which answer to give for a path, then checks what was asked through
    // Requests() and Agents().
    LocalHttpServer server;
    TempProgramFolder folder;
};

} // namespace

TEST_F(DownloadFileTest, WholeFileLandsInTheProgramFolderFromTheInstallFolderOfTheServer)
{
    // 70000 bytes is far above the 300-byte limit below which a body may be taken for a not-found
    // page.
    const QByteArray body = Bytes(70000, 'L');
    server.Serve(InstallPath + QStringLiteral("Tool.exe"), 200, body);
    // An existing file with other content shows that a successful download replaces it.
    ASSERT_TRUE(folder.Write(QStringLiteral("Tool.exe"), "old"));

    EXPECT_TRUE(DownloadFile(QStringLiteral("Tool.exe"), QString()));
    EXPECT_EQ(folder.Read(QStringLiteral("Tool.exe")), body);
    EXPECT_EQ(server.Requests(), QStringList{InstallPath + QStringLiteral("Tool.exe")});
    // Exactly these two names means the download left no lasting working file beside the target.
    EXPECT_EQ(Entries(), (QStringList{QStringLiteral("PUBLISHER.INI"), QStringLiteral("Tool.exe")}))
        << "no working file is left behind";
    ASSERT_EQ(server.Agents().size(), 1);
    EXPECT_FALSE(server.Agents().first().isEmpty()) << "the program names itself";
}

TEST_F(DownloadFileTest, ShortNotFoundPageIsNoFileAndLeavesNothingBehind)
{
    struct Case {
        const char* what;
        QByteArray body;
        bool file;
    };
    // Together these cases set the rule: a body is no file only if it is shorter than 300 bytes
    // and contains "Not Found" in that order; "Found Not" keeps a 299-byte body, and a 300-byte
    // body is kept even with the words.
    const QList<Case> cases = {
        {"299 bytes without the words", Page(299, "Found Not"), true},
        {"299 bytes with the words", Page(299, "Not Found"), false},
        {"300 bytes with the words", Page(300, "Not Found"), true},
        {"a short page", QByteArray("Not Found"), false},
    };
    for (const Case& c : cases) {
        // The file is removed before each case so that the existence check below reflects only
        // this case.
        QFile::remove(folder.File(QStringLiteral("a.exe")));
        server.Serve(InstallPath + QStringLiteral("a.exe"), 200, c.body);
        EXPECT_EQ(DownloadFile(QStringLiteral("a.exe"), QString()), c.file) << c.what;
        EXPECT_EQ(QFileInfo::exists(folder.File(QStringLiteral("a.exe"))), c.file) << c.what;
        if (c.file) {
            EXPECT_EQ(folder.Read(QStringLiteral("a.exe")), c.body) << c.what;
        }
        // Two entries are PUBLISHER.INI and a.exe; one entry is PUBLISHER.INI alone.
        EXPECT_EQ(Entries().size(), c.file ? 2 : 1) << c.what << ": no working file stays";
    }
}

TEST_F(DownloadFileTest, EveryFailureKeepsTheFileThatIsThereWhole)
{
    const QByteArray old = Bytes(5000, 'O');
    const QByteArray good = Bytes(9000, 'N');
    struct Case {
        const char* what;
        LocalHttpServer::Answer answer;
    };
    // The 404 page is 2000 bytes long, so only its status rejects it; the 120-byte page with
    // status 200 is rejected by the short-page rule instead.
    const QList<Case> cases = {
        {"error status with a long page", {404, Page(2000, "Not Found")}},
        {"server error", {500, Bytes(1000, 'E')}},
        {"short Not Found page with success status", {200, Page(120, "Not Found")}},
        {"empty body", {200, QByteArray()}},
        {"transfer broken off", {200, good.left(4000), good.size()}},
    };
    for (const Case& c : cases) {
        // The old 5000-byte file is rewritten before every case, so each case is checked against
        // an untouched original.
        ASSERT_TRUE(folder.Write(QStringLiteral("Tool.exe"), old));
        server.Serve(InstallPath + QStringLiteral("Tool.exe"), c.answer);
        EXPECT_FALSE(DownloadFile(QStringLiteral("Tool.exe"), QString())) << c.what;
        EXPECT_EQ(folder.Read(QStringLiteral("Tool.exe")), old) << c.what;
        EXPECT_EQ(Entries(), (QStringList{QStringLiteral("PUBLISHER.INI"), QStringLiteral("Tool.exe")}))
            << c.what << ": no working file stays";
    }
    // A missing file stays missing.
    ASSERT_TRUE(QFile::remove(folder.File(QStringLiteral("Tool.exe"))));
    server.Serve(InstallPath + QStringLiteral("Tool.exe"), LocalHttpServer::Answer{200, QByteArray()});
    EXPECT_FALSE(DownloadFile(QStringLiteral("Tool.exe"), QString()));
    // A failure creates no target file when none was there, and leaves no working file either.
    EXPECT_EQ(Entries(), QStringList{QStringLiteral("PUBLISHER.INI")});
}

TEST_F(DownloadFileTest, VerifierSeesTheDigestOfTheBodyAndDecidesWhetherItTakesThePlace)
{
    const QByteArray body = Bytes(4000, 'V');
    server.Serve(InstallPath + QStringLiteral("Tool.exe"), 200, body);
    ASSERT_TRUE(folder.Write(QStringLiteral("Tool.exe"), "old"));
    QByteArray seen;
    // The verifier gets the raw SHA-256 digest of the whole body; returning false must make
    // DownloadFile return false and keep the old file.
    EXPECT_FALSE(DownloadFile(QStringLiteral("Tool.exe"), QString(), [&seen](const QByteArray& d) {
        seen = d;
        return false;
    }));
    EXPECT_EQ(seen, QCryptographicHash::hash(body, QCryptographicHash::Sha256));
    EXPECT_EQ(folder.Read(QStringLiteral("Tool.exe")), QByteArray("old"));
    // Two entries again: a rejected body leaves no working file behind.
    EXPECT_EQ(Entries().size(), 2);

    EXPECT_TRUE(DownloadFile(QStringLiteral("Tool.exe"), QString(), [](const QByteArray&) { return true; }));
    EXPECT_EQ(folder.Read(QStringLiteral("Tool.exe")), body);
}

TEST_F(DownloadFileTest, SubfolderWithEitherSlashIsTheSameFolderAndNotPartOfTheAddress)
{
    // The subfolder is created first, because a subfolder that does not exist is refused (see the
    // end of this test).
    ASSERT_TRUE(QDir(folder.Path()).mkpath(QStringLiteral("sub/dir")));
    for (const QString& sub :
         {QStringLiteral("sub/dir/"), QStringLiteral("sub\\dir\\"), QStringLiteral("sub\\dir")}) {
        QFile::remove(folder.File(QStringLiteral("sub/dir/f.dat")));
        // Each spelling gets a different body, so a file left from an earlier round cannot pass;
        // the 400 padding bytes keep the body above the 300-byte limit.
        const QByteArray body = ("body for " + sub).toUtf8() + Bytes(400, '.');
        server.Serve(InstallPath + QStringLiteral("f.dat"), 200, body);
        EXPECT_TRUE(DownloadFile(QStringLiteral("f.dat"), sub)) << sub.toStdString();
        EXPECT_EQ(folder.Read(QStringLiteral("sub/dir/f.dat")), body) << sub.toStdString();
        // The subfolder only decides where the file is stored; the request path is still the
        // install folder plus the bare name.
        EXPECT_EQ(server.Requests().last(), InstallPath + QStringLiteral("f.dat"));
    }
    // "null" is no subfolder.
    server.Serve(InstallPath + QStringLiteral("g.dat"), 200, Bytes(400, 'g'));
    // The text "null" is taken as no subfolder, so g.dat lands in the program folder itself.
    EXPECT_TRUE(DownloadFile(QStringLiteral("g.dat"), QStringLiteral("null")));
    EXPECT_TRUE(QFileInfo::exists(folder.File(QStringLiteral("g.dat"))));
    // A subfolder that does not exist is no place to write to.
    EXPECT_FALSE(DownloadFile(QStringLiteral("g.dat"), QStringLiteral("nosuch/")));
    // The refused download does not create the missing folder.
    EXPECT_FALSE(QFileInfo::exists(folder.File(QStringLiteral("nosuch"))));
}

TEST_F(DownloadFileTest, WithoutADownloadServerNothingIsAskedNorWritten)
{
    // The three settings are: no DownloadServer key, an ftp address, and an empty value; each must
    // fail before any request.
    for (const QByteArray& ini : {QByteArray("[Server]\nServerHost=127.0.0.1\n"),
                                  QByteArray("[Server]\nDownloadServer=ftp://127.0.0.1/\n"),
                                  QByteArray("[Server]\nDownloadServer=\n")}) {
        ASSERT_TRUE(folder.Write(QStringLiteral("PUBLISHER.INI"), ini));
        EXPECT_FALSE(DownloadFile(QStringLiteral("Tool.exe"), QString())) << ini.constData();
    }
    EXPECT_TRUE(server.Requests().isEmpty());
    EXPECT_EQ(Entries(), QStringList{QStringLiteral("PUBLISHER.INI")});
}

TEST_F(DownloadFileTest, BareHostNameMeansHttp)
{
    ASSERT_TRUE(folder.Write(QStringLiteral("PUBLISHER.INI"),
                             ("[Server]\nDownloadServer=" + server.Base().mid(7) + "/\n").toUtf8()));
    server.Serve(InstallPath + QStringLiteral("Tool.exe"), 200, Bytes(500, 'h'));
    EXPECT_TRUE(DownloadFile(QStringLiteral("Tool.exe"), QString()));
    EXPECT_EQ(server.Requests(), QStringList{InstallPath + QStringLiteral("Tool.exe")});
}

TEST_F(DownloadFileTest, NameOrFolderLeadingOutOfTheProgramFolderIsRefusedBeforeAnythingIsAsked)
{
    server.Serve(InstallPath + QStringLiteral("x.exe"), 200, Bytes(500, 'x'));
    // Each pair is (subfolder, name); ProgramFolderFile takes them in that order, but DownloadFile
    // takes the name first, which is why the calls below swap them.
    const QList<QPair<QString, QString>> hostile = {
        {QStringLiteral("../"), QStringLiteral("x.exe")},
        {QStringLiteral("..\\"), QStringLiteral("x.exe")},
        {QStringLiteral("sub/../../"), QStringLiteral("x.exe")},
        {QStringLiteral("/tmp/"), QStringLiteral("x.exe")},
        {QStringLiteral("\\tmp\\"), QStringLiteral("x.exe")},
        {QStringLiteral("C:\\"), QStringLiteral("x.exe")},
        {QString(), QStringLiteral("../x.exe")},
        {QString(), QStringLiteral("/tmp/x.exe")},
        {QString(), QStringLiteral("..")},
        {QString(), QString()},
    };
    for (const auto& h : hostile) {
        EXPECT_TRUE(ProgramFolderFile(h.first, h.second).isEmpty())
            << h.first.toStdString() << " | " << h.second.toStdString();
        EXPECT_FALSE(DownloadFile(h.second, h.first))
            << h.first.toStdString() << " | " << h.second.toStdString();
    }
    // No request at all shows that the paths are checked before anything is asked of the server.
    EXPECT_TRUE(server.Requests().isEmpty());
    // Nothing was written into the parent of the program folder.
    EXPECT_FALSE(QFileInfo::exists(QDir::cleanPath(folder.Path() + QStringLiteral("../x.exe"))));

    // What stays inside is allowed, named as the program folder names it.
    EXPECT_EQ(ProgramFolderFile(QString(), QStringLiteral("RivadedoZA.exe")),
              ExeDir + QStringLiteral("RivadedoZA.exe"));
    EXPECT_EQ(ProgramFolderFile(QStringLiteral("null"), QStringLiteral("a")), ExeDir + QStringLiteral("a"));
    // "./" and a backslash are normalised, so "./a\\b/" with "c" gives ExeDir plus "a/b/c".
    EXPECT_EQ(ProgramFolderFile(QStringLiteral("./a\\b/"), QStringLiteral("c")),
              ExeDir + QStringLiteral("a/b/c"));
    // Two dots inside a name are not a step up, so "a..b" and "c..d" stay allowed.
    EXPECT_EQ(ProgramFolderFile(QStringLiteral("a..b\\"), QStringLiteral("c..d")),
              ExeDir + QStringLiteral("a..b/c..d"));
}
