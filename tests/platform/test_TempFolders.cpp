// Folders of a run in the temporary folder: made private and marked, gone with their owner,
// and those left behind by a run that ended removed by the next, while everything else stays.
#include "TempFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace
{

// The temporary folder of the test (TMPDIR), restored afterwards.
class TempFolders : public ::testing::Test
{
  protected:
    QTemporaryDir tmp;
    QByteArray old = qgetenv("TMPDIR");
    void SetUp() override { qputenv("TMPDIR", QFile::encodeName(tmp.path())); }
    void TearDown() override
    {
        if (old.isEmpty())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", old);
    }
    QString Make(const QString& name, bool marked)
    {
        const QString path = QDir(tmp.path()).filePath(name);
        EXPECT_TRUE(QDir().mkpath(path + QStringLiteral("/user")));
        QFile(path + QStringLiteral("/user/registrymodifications.xcu")).open(QIODevice::WriteOnly);
        if (marked)
            QFile(path + QStringLiteral("/.tabel-run")).open(QIODevice::WriteOnly);
        return path;
    }
};

} // namespace

TEST_F(TempFolders, AFolderIsPrivateAndGoesWithItsOwner)
{
    QString path;
    {
        TOwnedTempDir dir(QStringLiteral("tabel-print-"));
        ASSERT_TRUE(dir.isValid());
        path = dir.path();
        EXPECT_TRUE(QFileInfo(path).fileName().startsWith(QStringLiteral("tabel-print-")));
        EXPECT_EQ(QFileInfo(path).absolutePath(), QDir(tmp.path()).absolutePath());
        EXPECT_EQ(QFileInfo(path).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther),
                  QFileDevice::Permissions());
        ASSERT_TRUE(QDir().mkpath(path + QStringLiteral("/a/b")));
        // Its run lives: the next start's sweep keeps it.
        RemoveStaleTempFolders();
        EXPECT_TRUE(QFileInfo::exists(path + QStringLiteral("/a/b")));
    }
    EXPECT_FALSE(QFileInfo::exists(path));
}

// Left behind by a run that ended: marked, and the mark held by nobody. Kept: a living
// run's folder, folders without the mark (whose they are cannot be told), folders of
// other names, and a mark somebody still holds.
TEST_F(TempFolders, TheNextStartRemovesOnlyWhatEndedRunsLeft)
{
    const QString profile = Make(QStringLiteral("tabel-office-Ab12Cd"), true);
    const QString print = Make(QStringLiteral("tabel-print-Zz9999"), true);
    const QString unmarked = Make(QStringLiteral("tabel-office-old000"), false);
    const QString other = Make(QStringLiteral("lu12345.tmp"), true);
    const QString held = Make(QStringLiteral("tabel-print-held00"), true);
    const int holder = ::open(QFile::encodeName(held + QStringLiteral("/.tabel-run")).constData(), O_RDONLY);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    TOwnedTempDir living(QStringLiteral("tabel-office-"));
    ASSERT_TRUE(living.isValid());

    RemoveStaleTempFolders();
    EXPECT_FALSE(QFileInfo::exists(profile));
    EXPECT_FALSE(QFileInfo::exists(print));
    EXPECT_TRUE(QFileInfo::exists(unmarked));
    EXPECT_TRUE(QFileInfo::exists(other));
    EXPECT_TRUE(QFileInfo::exists(held));
    EXPECT_TRUE(QFileInfo::exists(living.path()));
    ::close(holder);

    // The program ending on a signal removes its own at once.
    RemoveOwnedTempFolders();
    EXPECT_FALSE(QFileInfo::exists(living.path()));
}
