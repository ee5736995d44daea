// The lock files office programs leave beside a document they have open: which one stands
// there, whatever the document's name holds.
#include "FileLock.h"
#include "TestSupport.h"

#include <QDir>
#include <gtest/gtest.h>

TEST(FileLock, TheLockFileBesideADocumentIsFound)
{
    const struct {
        const char* document;
        QStringList files; // standing in the folder beside the document
        const char* lock;  // "" when the document has none
    } cases[] = {
        {"Наказ.rtf", {"Наказ.rtf"}, ""},
        {"Наказ.rtf", {".~lock.Наказ.rtf#"}, ".~lock.Наказ.rtf#"},
        {"Табель #1.xls", {"~$Табель #1.xls"}, "~$Табель #1.xls"},
        // another document's lock, or one of a name that merely begins the same, is not its
        {"Наказ.rtf", {".~lock.Наказ.rtf.rtf#", ".~lock.Наказ#", "~$Наказ"}, ""},
        {"a.rtf", {".~lock.A.rtf#"}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.document);
        TempProgramFolder dir;
        ASSERT_TRUE(QDir().mkpath(dir.File("docs")));
        for (const QString& f : c.files)
            ASSERT_TRUE(dir.Write("docs/" + f, "1,officer,host,05.04.2026 10:00,file:///..;"));
        const QString expected =
            *c.lock ? dir.File(QStringLiteral("docs/") + QString::fromUtf8(c.lock)) : QString();
        EXPECT_EQ(QDir::cleanPath(
                      DocumentLockFile(dir.File(QStringLiteral("docs/") + QString::fromUtf8(c.document)))),
                  expected.isEmpty() ? QString() : QDir::cleanPath(expected));
    }
}
