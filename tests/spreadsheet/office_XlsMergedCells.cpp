// A workbook whose merges were written into the file reopens in the office with them; also
// one large enough that its sector table is listed in sectors of its own.
#include "XlsMergedCells.h"
#include "XlsReadBack.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

TEST(XlsMergedCellsInOffice, TheOfficeReadsTheMergesOfSmallAndLargeFiles)
{
    QTemporaryDir dir;
    QFile source(QStringLiteral(TABEL_SOURCE_DIR "/templates/tqzfa4.xls"));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray original = source.readAll();
    for (const bool large : {false, true}) {
        SCOPED_TRACE(large ? "large" : "small");
        QByteArray bytes = original;
        if (large) {
            // Whatever follows the workbook's last part is no part of it.
            TCompoundFile file;
            ASSERT_TRUE(ReadCompoundFile(bytes, &file, nullptr));
            file.Stream(QStringLiteral("Workbook"))->Data.append(QByteArray(9 * 1024 * 1024, '\0'));
            bytes = WriteCompoundFile(file);
            ASSERT_GT(qFromLittleEndian<quint32>(bytes.constData() + 72), 0u);
        }
        const QString path = dir.filePath(large ? QStringLiteral("large.xls") : QStringLiteral("small.xls"));
        {
            QFile out(path);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(bytes);
        }
        QString error;
        ASSERT_TRUE(AddMergedCellsToXls(path, 0, {{22, 1, 25, 1}, {22, 21, 23, 21}, {40, 1, 41, 20}}, &error))
            << error.toStdString();

        XlsReadBack x(path);
        EXPECT_EQ(x.Area(23, 1), QStringLiteral("22,1:25,1"));
        EXPECT_EQ(x.Area(23, 21), QStringLiteral("22,21:23,21"));
        EXPECT_EQ(x.Area(41, 20), QStringLiteral("40,1:41,20"));
        EXPECT_EQ(x.Area(22, 5), QStringLiteral("22,5:22,5"));
        // The template's own head is as it was.
        EXPECT_EQ(x.Text(21, 1), QStringLiteral("1"));
        EXPECT_EQ(x.Text(16, 19), QStringLiteral("15"));
    }
}
