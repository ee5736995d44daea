// A printout through an office without our component (none beside this executable): every
// step of the writer is a call of its own, and the workbook is the same as with it.
#include "TimeSheetFixture.h"
#include "UnitSaveSG.h"
#include "UnitSaveSGCalc.h"
#include "XlsReadBack.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// The program loads the component only from the folder beside its executable; the build
// leaves one beside the program, none here.
TEST(OneByOnePrintout, TheShortFormIsWholeAndBreaksOnlyBetweenBlocks)
{
    ASSERT_FALSE(QFileInfo::exists(QCoreApplication::applicationDirPath() + QStringLiteral("/office")));
    testing::internal::CaptureStderr();
    const bool batches = OfficeTakesBatches();
    const QString log = QString::fromLocal8Bit(testing::internal::GetCapturedStderr().c_str());
    EXPECT_FALSE(batches);
    EXPECT_TRUE(log.contains(QStringLiteral("LibreOffice is driven call by call"))) << log.toStdString();

    QTemporaryDir dir;
    const QString work = dir.filePath(QStringLiteral("tqzfa4c.xls"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(TABEL_SOURCE_DIR "/templates/tqzfa4.xls"), work));
    QFile(work).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    const int n = 30;
    auto sheet = fixture::MakeSheet(fixture::ManyEmployees(n));
    const TTimeSheetInput in = fixture::MakeInput(*sheet);
    const QString out = dir.filePath(QStringLiteral("Табель_2024_06.xls"));
    SetSaveDialogAnswerer([out](TSaveDialog& d) {
        d.FileName = out;
        return true;
    });
    TCalcTimeSheetTarget target;
    EXPECT_TRUE(WriteTimeSheet(target, TTimeSheetForm::Short, in, work, QStringLiteral("A4")));
    SetSaveDialogAnswerer(nullptr);
    ASSERT_EQ(target.SavedFile(), out);

    const XlsReadBack x(out);
    EXPECT_EQ(x.Text(2, 1), QStringLiteral("ТОВ \"Світанок\""));
    EXPECT_EQ(x.Text(22, 1), QStringLiteral("1"));
    EXPECT_EQ(x.Text(22, 4), QStringLiteral("Дем’яненко Олександр Володимирович"));
    EXPECT_EQ(x.Text(24, 4), QStringLiteral("Бухгалтерія Головний бухгалтер"));
    const int last = 22 + 4 * (n - 1), totals = 22 + 4 * n;
    EXPECT_EQ(x.Text(last, 1), QString::number(n));
    EXPECT_EQ(x.Text(last, 2), QString::number(100 + n - 1));
    EXPECT_EQ(x.Text(totals, 1), QStringLiteral("Разом:"));
    EXPECT_EQ(x.Text(totals + 3, 22), QStringLiteral("Працівник кадрової служби"));
    EXPECT_EQ(x.Area(last, 1), QStringLiteral("%1,1:%2,1").arg(last).arg(last + 3));
    EXPECT_EQ(x.Area(last + 2, 4), QStringLiteral("%1,4:%2,4").arg(last + 2).arg(last + 3));
    EXPECT_EQ(x.Area(totals, 1), QStringLiteral("%1,1:%2,20").arg(totals).arg(totals + 1));
    EXPECT_GE(x.BorderWidth(last + 3, 30, "Bottom"), 50);
    EXPECT_EQ(x.TitleRows(), QStringLiteral("10:21"));
    EXPECT_EQ(x.PageInt("Width"), 29700);

    // Pages start only at a block, each start a manual break; the last block keeps the totals.
    QVector<int> starts, manual;
    for (int row : x.PageStarts(false))
        if (row <= totals + 9)
            starts.append(row);
    for (int row : x.PageStarts(true))
        if (row <= totals + 9)
            manual.append(row);
    ASSERT_FALSE(starts.isEmpty());
    for (int row : starts) {
        EXPECT_GT(row, 22) << row;
        EXPECT_LE(row, last) << row;
        EXPECT_EQ((row - 22) % 4, 0) << row;
    }
    EXPECT_EQ(manual, starts);
}
