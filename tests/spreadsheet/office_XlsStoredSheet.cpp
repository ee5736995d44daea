// A workbook whose merges and row heights were written into the file reopens in the office
// with them; also one large enough that its sector table is listed in sectors of its own.
#include "XlsReadBack.h"
#include "XlsStoredSheet.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

TEST(XlsStoredSheetInOffice, TheOfficeReadsTheMergesAndHeightsOfSmallAndLargeFiles)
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
            QByteArray workbook;
            ASSERT_TRUE(ReadWorkbookStream(bytes, &workbook, nullptr));
            workbook.append(QByteArray(9 * 1024 * 1024, '\0'));
            ASSERT_TRUE(ReplaceWorkbookStream(original, workbook, &bytes, nullptr));
            ASSERT_GT(qFromLittleEndian<quint32>(bytes.constData() + 72), 0u);
        }
        const QString path = dir.filePath(large ? QStringLiteral("large.xls") : QStringLiteral("small.xls"));
        {
            QFile out(path);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(bytes);
        }
        QString error;
        // 1,000 and 567 twips: 1764 and 1000 hundredths of a millimetre.
        const TXlsSheetChanges changes{
            {{22, 1, 25, 1}, {22, 21, 23, 21}, {40, 1, 41, 20}}, {{23, 1000}, {24, 567}}, {}};
        int kept = 0;
        {
            XlsReadBack x(path);
            kept = x.RowHeight(22);
        }
        ASSERT_TRUE(ChangeSheetOfXls(path, 0, changes, &error)) << error.toStdString();

        XlsReadBack x(path);
        EXPECT_EQ(x.Area(23, 1), QStringLiteral("22,1:25,1"));
        EXPECT_EQ(x.Area(23, 21), QStringLiteral("22,21:23,21"));
        EXPECT_EQ(x.Area(41, 20), QStringLiteral("40,1:41,20"));
        EXPECT_EQ(x.Area(22, 5), QStringLiteral("22,5:22,5"));
        // Kept at their heights when reopened (not fitted to their texts), the others as
        // they were.
        EXPECT_NEAR(x.RowHeight(23), 1764, 1);
        EXPECT_NEAR(x.RowHeight(24), 1000, 1);
        EXPECT_EQ(x.RowHeight(22), kept);
        // The template's own head is as it was.
        EXPECT_EQ(x.Text(21, 1), QStringLiteral("1"));
        EXPECT_EQ(x.Text(16, 19), QStringLiteral("15"));
    }
}
