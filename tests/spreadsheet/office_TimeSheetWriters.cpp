// The short-form and full-form time-sheet writers through the real LibreOffice: each
// printout is stored as .xls, reopened, and its cells, merges, borders and paper checked.
#include "TimeSheetFixture.h"
#include "UnitSaveSG.h"
#include "UnitSaveSGCalc.h"
#include "XlsReadBack.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

using fixture::MakeInput;
using fixture::MakeSheet;
using fixture::TwoEmployees;

class CalcWriters : public ::testing::Test
{
  protected:
    QTemporaryDir dir;

    // Runs one writer on a fresh working copy of the template and returns the stored file.
    QString Print(TTimeSheetForm form, const TTimeSheetInput& in, const QString& paper, bool batches = true,
                  const QString& name = QStringLiteral("out.xls"))
    {
        const QString tpl =
            form == TTimeSheetForm::Short ? QStringLiteral("tqzfa4") : QStringLiteral("tqzfa3");
        const QString work = dir.filePath(tpl + QStringLiteral("c.xls"));
        QFile::remove(work);
        EXPECT_TRUE(
            QFile::copy(QStringLiteral(TABEL_SOURCE_DIR "/templates/") + tpl + QStringLiteral(".xls"), work));
        const QString out = dir.filePath(name);
        SetSaveDialogAnswerer([out](TSaveDialog& d) {
            d.FileName = out;
            return true;
        });
        TCalcTimeSheetTarget target(batches);
        EXPECT_TRUE(WriteTimeSheet(target, form, in, work, paper));
        SetSaveDialogAnswerer(nullptr);
        EXPECT_EQ(target.SavedFile(), QFileInfo(out).absoluteFilePath());
        return out;
    }
};

// Thin inner lines and a heavy outline around each employee block; .xls keeps Excel's
// weights, so the widths come back as hair (2) and medium (62).
void ExpectBlockFrame(const XlsReadBack& x, int top, int bottom, int lastCol, int innerCol = 10)
{
    EXPECT_GE(x.BorderWidth(top, 1, "Top"), 50);
    EXPECT_GE(x.BorderWidth(top, 1, "Left"), 50);
    EXPECT_GE(x.BorderWidth(bottom, lastCol, "Bottom"), 50);
    EXPECT_GE(x.BorderWidth(bottom, lastCol, "Right"), 50);
    EXPECT_GT(x.BorderWidth(top, innerCol, "Right"), 0);
    EXPECT_LT(x.BorderWidth(top, innerCol, "Right"), 50);
    EXPECT_GT(x.BorderWidth(top, innerCol, "Bottom"), 0);
    EXPECT_LT(x.BorderWidth(top, innerCol, "Bottom"), 50);
}

TEST_F(CalcWriters, ShortFormOnA4HoldsTheSheetTotalsAndSignatories)
{
    auto sheet = MakeSheet(TwoEmployees());
    TTimeSheetInput in = MakeInput(*sheet);
    in.AbsenceSymbolOn = true;
    in.AbsenceSymbol = QStringLiteral("*");
    const XlsReadBack x(Print(TTimeSheetForm::Short, in, QStringLiteral("A4")));

    // Header.
    EXPECT_EQ(x.Text(2, 1), QStringLiteral("ТОВ \"Світанок\""));
    EXPECT_EQ(x.Text(4, 1), QStringLiteral("Бухгалтерія"));
    EXPECT_EQ(x.Text(6, 1), QStringLiteral("Ідентифікаційний код ЄДРПОУ 12345678"));
    EXPECT_EQ(x.Text(7, 23), QStringLiteral("01.07.2024"));
    EXPECT_EQ(x.Text(7, 26), QStringLiteral("01.06.2024"));
    EXPECT_EQ(x.Text(7, 29), QStringLiteral("30.06.2024"));
    EXPECT_EQ(x.Text(17, 18), QStringLiteral("29"));
    EXPECT_EQ(x.Text(17, 19), QStringLiteral("30"));
    EXPECT_EQ(x.Text(17, 20), QString()); // June has no 31st
    EXPECT_EQ(x.Text(8, 1), QStringLiteral("ТАБЕЛЬ"));

    // Employee 1 in rows 22-25, employee 2 in rows 26-29.
    EXPECT_EQ(x.Text(22, 1), QStringLiteral("1"));
    EXPECT_EQ(x.Text(22, 2), QStringLiteral("15"));
    EXPECT_EQ(x.Text(22, 3), QStringLiteral("Ч"));
    EXPECT_EQ(x.Text(22, 4), QStringLiteral("Іваненко Петро Олексійович"));
    EXPECT_EQ(x.Text(24, 4), QStringLiteral("Бухгалтерія Головний бухгалтер"));
    EXPECT_EQ(x.Text(26, 1), QStringLiteral("2"));
    EXPECT_EQ(x.Text(26, 4), QStringLiteral("Коваленко Ольга Іванівна"));
    EXPECT_EQ(x.Text(26, 3), QStringLiteral("Ж"));
    // June 2024: the 1st is a Saturday, the 3rd a Monday, the 27th the short day before the
    // holiday on the 28th.
    EXPECT_EQ(x.Text(22, 5), QStringLiteral("ВВ"));
    EXPECT_EQ(x.Text(23, 5), QStringLiteral("*")); // a day off is an absence: the symbol
    EXPECT_EQ(x.Text(22, 7), QStringLiteral("Р"));
    EXPECT_EQ(x.Text(23, 7), QStringLiteral("8"));
    EXPECT_EQ(x.Text(24, 5 + 27 - 16), QStringLiteral("Р"));
    EXPECT_EQ(x.Text(25, 5 + 27 - 16), QStringLiteral("7"));
    EXPECT_EQ(x.Text(24, 5 + 28 - 16), QStringLiteral("ВВ"));
    EXPECT_EQ(x.Text(24, 5 + 30 - 16), QStringLiteral("ВВ"));
    EXPECT_EQ(x.Text(24, 20), QString()); // no 31st
    EXPECT_EQ(x.Text(26, 4 + 10), QStringLiteral("В"));
    EXPECT_EQ(x.Text(27, 4 + 10), QStringLiteral("*"));

    // Totals: days and hours worked, all absences, vacations, the rate.
    EXPECT_EQ(x.Text(22, 21), QStringLiteral("19"));
    EXPECT_EQ(x.Text(24, 21), QStringLiteral("151"));
    EXPECT_EQ(x.Text(22, 30), QStringLiteral("21000"));
    EXPECT_EQ(x.Text(26, 21), QStringLiteral("14"));
    EXPECT_EQ(x.Text(28, 21), QStringLiteral("111"));
    EXPECT_EQ(x.Text(26, 22), QStringLiteral("5"));
    EXPECT_EQ(x.Text(28, 22), QStringLiteral("40"));
    EXPECT_EQ(x.Text(26, 23), QStringLiteral("5"));
    EXPECT_EQ(x.Text(28, 23), QStringLiteral("40"));
    EXPECT_EQ(x.Text(26, 27), QString()); // a sum of 0 stays empty
    EXPECT_EQ(x.Text(30, 1), QStringLiteral("Разом:"));
    EXPECT_EQ(x.Text(30, 21), QStringLiteral("33"));
    EXPECT_EQ(x.Text(31, 21), QStringLiteral("262"));
    EXPECT_EQ(x.Text(30, 22), QStringLiteral("5"));
    EXPECT_EQ(x.Text(31, 22), QStringLiteral("40"));
    EXPECT_EQ(x.Text(30, 30), QStringLiteral("36000"));

    // Signatories from row 33 (4n + 25).
    EXPECT_EQ(x.Text(33, 1), QString(20, QLatin1Char(' ')) + QStringLiteral("Відповідальна особа"));
    EXPECT_EQ(x.Text(33, 8),
              QString(8, QLatin1Char(' ')) + QStringLiteral("Керівник структурного підрозділу"));
    EXPECT_EQ(x.Text(33, 22), QStringLiteral("Працівник кадрової служби"));
    EXPECT_EQ(x.Text(35, 1), QStringLiteral("Головний бухгалтер"));
    EXPECT_EQ(x.Text(35, 6), QStringLiteral("Іваненко П.О."));
    EXPECT_EQ(x.Text(35, 30), QStringLiteral("Сидоренко Н.М."));
    // Names, signature lines and their captions end at their cell's right edge, so that a
    // name runs back over the empty day cells instead of into the next signatory's position.
    for (int col : {6, 20, 30}) {
        EXPECT_EQ(x.HoriJustify(35, col), 3) << col;
        EXPECT_EQ(x.HoriJustify(39, col), 3) << col;
    }
    EXPECT_EQ(x.HoriJustify(35, 1), 1);
    EXPECT_EQ(x.Text(36, 1), QString(23, QLatin1Char(' ')) + QStringLiteral("(Посада)"));
    EXPECT_EQ(x.Text(36, 20), QStringLiteral("(П.І.Б.)") + QString(12, QLatin1Char(' ')));
    EXPECT_EQ(x.Text(38, 1), QStringLiteral("\"___\"____________ 20__р."));
    EXPECT_EQ(x.Text(38, 6), QString(18, QLatin1Char('_')));
    EXPECT_EQ(x.Text(39, 6), QStringLiteral("(підпис)") + QString(14, QLatin1Char(' ')));
    EXPECT_EQ(x.Text(32, 1), QString());

    // Merges of a block and of the totals pair.
    EXPECT_EQ(x.Area(22, 1), QStringLiteral("22,1:25,1"));
    EXPECT_EQ(x.Area(26, 3), QStringLiteral("26,3:29,3"));
    EXPECT_EQ(x.Area(22, 4), QStringLiteral("22,4:23,4"));
    EXPECT_EQ(x.Area(28, 4), QStringLiteral("28,4:29,4"));
    EXPECT_EQ(x.Area(22, 21), QStringLiteral("22,21:23,21"));
    EXPECT_EQ(x.Area(28, 29), QStringLiteral("28,29:29,29"));
    EXPECT_EQ(x.Area(26, 30), QStringLiteral("26,30:29,30"));
    EXPECT_EQ(x.Area(22, 5), QStringLiteral("22,5:22,5"));
    EXPECT_EQ(x.Area(30, 1), QStringLiteral("30,1:31,20"));
    EXPECT_EQ(x.Area(30, 30), QStringLiteral("30,30:31,30"));
    EXPECT_EQ(x.Area(30, 21), QStringLiteral("30,21:30,21"));
    EXPECT_EQ(x.HoriJustify(30, 1), 4);
    EXPECT_EQ(x.HoriJustify(22, 4), 2);
    EXPECT_TRUE(x.Bool(22, 4, "IsTextWrapped"));
    EXPECT_DOUBLE_EQ(x.Float(22, 4, "CharHeight"), 10);
    ExpectBlockFrame(x, 22, 25, 30);
    ExpectBlockFrame(x, 26, 29, 30);
    ExpectBlockFrame(x, 30, 31, 30, 25);
    EXPECT_EQ(x.BorderWidth(33, 1, "Top"), 0); // the signature area has no frame

    // A4, landscape, as a user would print it. Set TABEL_PRINTOUT_DIR to keep the PDF.
    const QString pdf = dir.filePath(QStringLiteral("short-a4.pdf"));
    x.ExportPdf(pdf);
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(5) == "%PDF-");
    if (!qEnvironmentVariableIsEmpty("TABEL_PRINTOUT_DIR"))
        QFile::copy(
            pdf, QDir(qEnvironmentVariable("TABEL_PRINTOUT_DIR")).filePath(QStringLiteral("short-a4.pdf")));
    EXPECT_EQ(x.PageInt("Width"), 29700);
    EXPECT_NEAR(x.PageInt("Height"), 21000, 2);
    EXPECT_TRUE(x.PageBool("IsLandscape"));
}

TEST_F(CalcWriters, FullFormOnA3CarriesEveryTotalsColumnAndTheFreeColumn)
{
    auto sheet = MakeSheet(TwoEmployees());
    TTimeSheetInput in = MakeInput(*sheet);
    in.FreeColCode = QStringLiteral("07");
    in.PrintDepartments = false;
    in.HorizontalReasons = true;
    in.CapitalizeNames = true;
    sheet->kg1->SetCells(1, 2, QStringLiteral("іваненко"));
    const XlsReadBack x(Print(TTimeSheetForm::Full, in, QStringLiteral("A3")));

    EXPECT_EQ(x.Text(7, 31), QStringLiteral("01.07.2024"));
    EXPECT_EQ(x.Text(7, 34), QStringLiteral("01.06.2024"));
    EXPECT_EQ(x.Text(7, 37), QStringLiteral("30.06.2024"));
    EXPECT_EQ(x.Text(17, 20), QString());
    EXPECT_EQ(x.Text(11, 39), QStringLiteral("Відрядження"));
    EXPECT_EQ(x.Text(18, 39), QStringLiteral("коди"));
    EXPECT_EQ(x.Text(19, 39), QStringLiteral("07"));
    EXPECT_EQ(x.Int(11, 28, "RotateAngle"), 0);
    EXPECT_DOUBLE_EQ(x.Float(11, 28, "CharHeight"), 8);

    // Employees from row 23; the name goes through the capitalisation.
    EXPECT_EQ(x.Text(23, 4), QStringLiteral("Іваненко Петро Олексійович"));
    EXPECT_EQ(x.Text(25, 4), QStringLiteral("Головний бухгалтер"));
    EXPECT_EQ(x.Text(23, 7), QStringLiteral("Р"));
    EXPECT_EQ(x.Text(24, 7), QStringLiteral("8"));
    EXPECT_EQ(x.Text(28, 14), QStringLiteral("8")); // vacation hours stay without a symbol
    EXPECT_EQ(x.Text(23, 21), QStringLiteral("19"));
    EXPECT_EQ(x.Text(23, 22), QStringLiteral("151"));
    EXPECT_EQ(x.Text(23, 40), QStringLiteral("21000"));
    EXPECT_EQ(x.Text(27, 27), QStringLiteral("5"));
    EXPECT_EQ(x.Text(29, 27), QStringLiteral("40"));
    EXPECT_EQ(x.Text(27, 28), QStringLiteral("5"));
    EXPECT_EQ(x.Text(29, 28), QStringLiteral("40"));
    EXPECT_EQ(x.Text(31, 1), QStringLiteral("Разом:"));
    EXPECT_EQ(x.Text(31, 21), QStringLiteral("33"));
    EXPECT_EQ(x.Text(31, 22), QStringLiteral("262"));
    EXPECT_EQ(x.Text(32, 28), QStringLiteral("40"));
    EXPECT_EQ(x.Text(31, 40), QStringLiteral("36000"));

    EXPECT_EQ(x.Area(23, 21), QStringLiteral("23,21:26,21"));
    EXPECT_EQ(x.Area(27, 26), QStringLiteral("27,26:30,26"));
    EXPECT_EQ(x.Area(23, 27), QStringLiteral("23,27:24,27"));
    EXPECT_EQ(x.Area(29, 39), QStringLiteral("29,39:30,39"));
    EXPECT_EQ(x.Area(23, 40), QStringLiteral("23,40:26,40"));
    EXPECT_EQ(x.Area(31, 1), QStringLiteral("31,1:32,20"));
    EXPECT_EQ(x.Area(31, 22), QStringLiteral("31,22:32,22"));
    EXPECT_EQ(x.Area(31, 27), QStringLiteral("31,27:31,27"));
    ExpectBlockFrame(x, 23, 26, 40);
    ExpectBlockFrame(x, 31, 32, 40, 30);

    // Signatories from row 35 (4n + 27), one-cell titles on this road.
    EXPECT_EQ(x.Text(35, 1), QString(20, QLatin1Char(' ')) + QStringLiteral("Відповідальна особа"));
    EXPECT_EQ(x.Text(37, 20), QStringLiteral("Петренко А.В."));
    EXPECT_EQ(x.HoriJustify(37, 6), 3);
    EXPECT_EQ(x.HoriJustify(37, 20), 3);
    EXPECT_EQ(x.HoriJustify(39, 24), 3); // the Excel layout's signature lines and captions
    EXPECT_EQ(x.HoriJustify(40, 37), 3);
    EXPECT_EQ(x.Text(40, 30), QString(18, QLatin1Char('_')));

    EXPECT_NEAR(x.PageInt("Width"), 42000, 2);
    EXPECT_NEAR(x.PageInt("Height"), 29700, 2);
    EXPECT_TRUE(x.PageBool("IsLandscape"));
    if (!qEnvironmentVariableIsEmpty("TABEL_PRINTOUT_DIR"))
        x.ExportPdf(QDir(qEnvironmentVariable("TABEL_PRINTOUT_DIR")).filePath(QStringLiteral("full-a3.pdf")));
}

// A blank keeps the people, the period, the frames and the signatories, and nothing that
// the month's records would fill.
TEST_F(CalcWriters, BlanksOfBothFormsListThePeopleOnly)
{
    auto sheet = MakeSheet(TwoEmployees());
    TTimeSheetInput in = MakeInput(*sheet);
    in.BlankForm = 1;
    in.FreeColCode = QStringLiteral("07");
    struct Case {
        TTimeSheetForm form;
        QString paper;
        int first, cols, dateCol, width;
    };
    for (const Case& c : {Case{TTimeSheetForm::Short, QStringLiteral("A3"), 22, 30, 23, 42000},
                          Case{TTimeSheetForm::Full, QStringLiteral("A4"), 23, 40, 31, 29700}}) {
        SCOPED_TRACE(c.cols);
        // A name with blanks, Cyrillic and "#" is stored exactly where it was chosen.
        const QString name = QStringLiteral("Табель червень #%1.xls").arg(c.cols);
        const XlsReadBack x(Print(c.form, in, c.paper, true, name));
        EXPECT_TRUE(QFileInfo::exists(dir.filePath(name)));
        const int a = c.first, t = c.first + 8;
        EXPECT_EQ(x.Text(7, c.dateCol), QString());
        EXPECT_EQ(x.Text(7, c.dateCol + 3), QStringLiteral("01.06.2024"));
        EXPECT_EQ(x.Text(a, 4), QStringLiteral("Іваненко Петро Олексійович"));
        EXPECT_EQ(x.Text(a + 2, 4), QStringLiteral("Бухгалтерія Головний бухгалтер"));
        EXPECT_EQ(x.Text(a + 4, 2), QStringLiteral("27"));
        for (int col = 5; col <= c.cols; ++col)
            EXPECT_EQ(x.Text(a, col), QString()) << col;
        EXPECT_EQ(x.Text(a + 1, 7), QString());
        EXPECT_EQ(x.Text(t, 1), QString());
        EXPECT_EQ(x.Area(a, 1), QStringLiteral("%1,1:%2,1").arg(a).arg(a + 3));
        EXPECT_EQ(x.Area(t, 1), QStringLiteral("%1,1:%2,20").arg(t).arg(t + 1));
        ExpectBlockFrame(x, a + 4, a + 7, c.cols);
        EXPECT_EQ(x.Text(t + 3 + (c.form == TTimeSheetForm::Full ? 1 : 0), 22),
                  QStringLiteral("Працівник кадрової служби"));
        EXPECT_NEAR(x.PageInt("Width"), c.width, 2);
    }
}

// The bulk writes and the copied blocks leave exactly the workbook that writing every cell
// and every merge one call at a time leaves: both stored files, reopened and written out
// as flat documents, are the same text.
TEST_F(CalcWriters, BulkWritingLeavesTheSameWorkbookAsCellByCell)
{
    QVector<fixture::Employee> people = TwoEmployees();
    people += TwoEmployees();
    people += people.first();
    auto sheet = MakeSheet(people);
    TTimeSheetInput in = MakeInput(*sheet);
    in.DayOffSymbolOn = true;
    in.DayOffSymbol = QStringLiteral("в");
    for (TTimeSheetForm form : {TTimeSheetForm::Short, TTimeSheetForm::Full}) {
        SCOPED_TRACE(form == TTimeSheetForm::Short ? "short" : "full");
        const QString bulk =
            XlsReadBack(Print(form, in, QStringLiteral("A4"), true, QStringLiteral("bulk.xls")))
                .FlatXml(dir.filePath(QStringLiteral("bulk.fods")));
        const QString single =
            XlsReadBack(Print(form, in, QStringLiteral("A4"), false, QStringLiteral("single.xls")))
                .FlatXml(dir.filePath(QStringLiteral("single.fods")));
        ASSERT_GT(bulk.size(), 10000);
        ASSERT_TRUE(bulk.contains(QStringLiteral("Коваленко Ольга Іванівна")));
        int at = 0;
        while (at < bulk.size() && at < single.size() && bulk[at] == single[at])
            ++at;
        EXPECT_EQ(bulk.size(), single.size());
        EXPECT_EQ(at, bulk.size()) << "first difference: " << bulk.mid(qMax(0, at - 200), 400).toStdString()
                                   << "\n----\n"
                                   << single.mid(qMax(0, at - 200), 400).toStdString();
    }
}

// A cancelled save stores nothing, and the run still closes its document.
TEST_F(CalcWriters, CancelledSaveStoresNothing)
{
    auto sheet = MakeSheet(TwoEmployees());
    const TTimeSheetInput in = MakeInput(*sheet);
    const QString work = dir.filePath(QStringLiteral("tqzfa4c.xls"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(TABEL_SOURCE_DIR "/templates/tqzfa4.xls"), work));
    SetSaveDialogAnswerer([](TSaveDialog&) { return false; });
    TCalcTimeSheetTarget target;
    EXPECT_TRUE(WriteTimeSheet(target, TTimeSheetForm::Short, in, work, QStringLiteral("A4")));
    SetSaveDialogAnswerer(nullptr);
    EXPECT_TRUE(target.SavedFile().isEmpty());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("tqzfa4c.xls")});
}

} // namespace
