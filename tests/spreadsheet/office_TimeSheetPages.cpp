// The time-sheet printout as it is filed: through the real LibreOffice, stored as .xls,
// reopened and exported to PDF: its pages, its numeric cells, what is set apart, and how a
// failed store or a damaged template ends.
#include "TimeSheetFixture.h"
#include "UnitFunction.h"
#include "UnitMyDialog.h"
#include "UnitSaveSG.h"
#include "UnitSaveSGCalc.h"
#include "XlsIndependentReader.h"
#include "XlsReadBack.h"

#include <QDir>
#include <QFile>
#include <QMultiMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <com/sun/star/awt/FontSlant.hpp>
#include <unistd.h>

namespace
{

using fixture::MakeInput;
using fixture::MakeSheet;

com::sun::star::awt::FontSlant Slant(const XlsReadBack& x, int row, int col)
{
    com::sun::star::awt::FontSlant slant = com::sun::star::awt::FontSlant_DONTKNOW;
    x.Property(row, col, "CharPosture") >>= slant;
    return slant;
}

struct FormOf {
    TTimeSheetForm form;
    const char* tpl;
    int firstRow, headerLast, columns, rateCol;
};
const FormOf Short{TTimeSheetForm::Short, "tqzfa4", 22, 21, 30, 30};
const FormOf Full{TTimeSheetForm::Full, "tqzfa3", 23, 22, 40, 40};

// The merges the writer makes below the table head for n employees: each block's and the
// totals'.
QSet<QString> BlockAndTotalsMerges(const FormOf& f, int n)
{
    const bool shortForm = f.form == TTimeSheetForm::Short;
    QSet<QString> merges;
    const auto down = [&](int row, int rows, int col) {
        merges.insert(AreaText(row, col, row + rows - 1, col));
    };
    for (int k = 0; k < n; ++k) {
        const int a = f.firstRow + 4 * k;
        for (int col = 1; col <= 3; ++col)
            down(a, 4, col);
        down(a, 2, 4);
        down(a + 2, 2, 4);
        for (int col : shortForm ? QVector<int>{30} : QVector<int>{21, 22, 23, 24, 25, 26, 40})
            down(a, 4, col);
        for (int col = shortForm ? 21 : 27; col <= (shortForm ? 29 : 39); ++col) {
            down(a, 2, col);
            down(a + 2, 2, col);
        }
    }
    const int t = f.firstRow + 4 * n;
    merges.insert(AreaText(t, 1, t + 1, 20));
    for (int col : shortForm ? QVector<int>{30} : QVector<int>{21, 22, 23, 24, 25, 26, 40})
        down(t, 2, col);
    return merges;
}

// The employee blocks (from 0) whose cells' formats are compared with the first block's: one
// in the middle, the next one with a vacation, the last.
QVector<int> ComparedBlocks(int n)
{
    QVector<int> blocks;
    for (int k : {n / 2, n / 2 + (4 - n / 2 % 3) % 3, n - 1})
        if (k > 0 && k < n && !blocks.contains(k))
            blocks.append(k);
    return blocks;
}

// As an independent reader (xlrd) reads the stored printout, every cell of a block in the
// middle and of the last is formatted as the same cell of the first block, but for the hours
// of a vacation, grey and italic where the printout sets them apart (the fixture's many
// employees: every third from the second on away from the 10th to the 14th).
// The path read with the formats of the cells of the first block and of those compared with it.
TIndependentRead ReadBlockFormats(const QString& path, const FormOf& f, int n)
{
    const auto blockRows = [&](int k) { return qMakePair(f.firstRow + 4 * k, f.firstRow + 4 * k + 3); };
    QVector<QPair<int, int>> formatted{blockRows(0)};
    for (int k : ComparedBlocks(n))
        formatted.append(blockRows(k));
    return ReadWithXlrd(path, formatted);
}
void ExpectBlocksFormattedAsTheFirst(const TIndependentRead& read, const FormOf& f, int n, bool setApart)
{
    ASSERT_TRUE(read.Error.isEmpty()) << read.Error.toStdString();
    const auto cellFormat = [&](int row, int col) {
        return read.Formats.value(QStringLiteral("%1,%2").arg(row).arg(col));
    };
    for (int k : ComparedBlocks(n)) {
        SCOPED_TRACE(k);
        const bool vacation = setApart && k % 3 == 1;
        for (int i = 0; i < 4; ++i)
            for (int col = 1; col <= f.columns; ++col) {
                const int row = f.firstRow + 4 * k + i;
                QJsonObject expected = cellFormat(f.firstRow + i, col);
                ASSERT_FALSE(expected.isEmpty()) << f.firstRow + i << "," << col;
                if (vacation && i == 1 && col >= 10 + 4 && col <= 14 + 4) {
                    QJsonArray font = expected.value(QStringLiteral("font")).toArray();
                    EXPECT_EQ(font[3].toInt(), 0) << col; // not set apart in the first block
                    font[3] = 1;                          // italic
                    font[7] = QJsonArray{128, 128, 128};  // grey
                    expected[QStringLiteral("font")] = font;
                }
                const auto text = [](const QJsonObject& o) {
                    return QJsonDocument(o).toJson(QJsonDocument::Compact).toStdString();
                };
                EXPECT_EQ(text(cellFormat(row, col)), text(expected)) << row << "," << col;
            }
    }
}

// An independent reader (xlrd) takes the stored printout and finds in it what the writer
// meant: every merge of the blocks and the totals, once, and no other there; rows within
// the format's heights, each as tall as the office reads it; the manual page breaks the
// office reads; the blocks formatted as the first (ExpectBlocksFormattedAsTheFirst).
void ExpectIndependentReaderAgrees(const QString& path, const FormOf& f, int n, const XlsReadBack& x)
{
    const TIndependentRead read = ReadBlockFormats(path, f, n);
    ASSERT_TRUE(read.Error.isEmpty()) << read.Error.toStdString();
    EXPECT_EQ(read.MergeCount, read.Merges.size()) << "a range merged twice";
    const QSet<QString> meant = BlockAndTotalsMerges(f, n);
    const int totals = f.firstRow + 4 * n;
    QSet<QString> found;
    for (const QString& m : read.Merges) {
        const int row1 = m.section(QLatin1Char(','), 0, 0).toInt();
        if (row1 >= f.firstRow && row1 <= totals + 1)
            found.insert(m);
    }
    EXPECT_EQ(found.size(), meant.size());
    EXPECT_TRUE(found == meant);

    const int lastRow = totals + (f.form == TTimeSheetForm::Short ? 9 : 10);
    ASSERT_GE(read.RowTwips.size(), lastRow);
    for (auto it = read.RowTwips.cbegin(); it != read.RowTwips.cend(); ++it) {
        ASSERT_GE(it.value(), 2) << it.key();
        ASSERT_LE(it.value(), 8192) << it.key();
    }
    // Every row of the first and the last blocks and a sample of the others.
    for (int row = 1; row <= lastRow; row += row < f.firstRow + 40 || row > totals - 40 ? 1 : 37)
        EXPECT_NEAR(read.RowTwips.value(row), StoredRowTwips(x.RowHeight(row)), 1) << row;

    EXPECT_EQ(read.PageStarts, x.PageStarts(true));
    ExpectBlocksFormattedAsTheFirst(read, f, n, true);
}

class CalcPages : public ::testing::Test
{
  protected:
    QTemporaryDir dir;
    QStringList messages; // the texts of the program's message dialog
    int asked = 0;        // save dialogs shown
    int confirm = mrYes;  // the answer to a question

    void SetUp() override
    {
        SetMyDialogAnswerer([this](const TMyDialogCall& c) {
            messages << c.Text;
            return c.DlgType == mtConfirmation ? confirm : mrOK;
        });
    }
    void TearDown() override
    {
        SetMyDialogAnswerer(nullptr);
        SetSaveDialogAnswerer(nullptr);
    }

    QString WorkingCopy(const FormOf& f)
    {
        const QString work = dir.filePath(QLatin1String(f.tpl) + QStringLiteral("c.xls"));
        QFile::remove(work);
        EXPECT_TRUE(QFile::copy(
            QStringLiteral(TABEL_SOURCE_DIR "/templates/%1.xls").arg(QLatin1String(f.tpl)), work));
        QFile(work).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        return work;
    }
    // The save dialog answers the names in turn, then cancels.
    void Answer(QStringList names)
    {
        asked = 0;
        SetSaveDialogAnswerer([this, names](TSaveDialog& d) mutable {
            ++asked;
            if (names.isEmpty())
                return false;
            d.FileName = names.takeFirst();
            return true;
        });
    }
    QString Print(const FormOf& f, const TTimeSheetInput& in, const QString& paper, const QString& name)
    {
        const QString out = dir.filePath(name);
        Answer({out});
        TCalcTimeSheetTarget target;
        EXPECT_TRUE(WriteTimeSheet(target, f.form, in, WorkingCopy(f), paper));
        EXPECT_EQ(target.SavedFile(), QFileInfo(out).absoluteFilePath());
        if (!qEnvironmentVariableIsEmpty("TABEL_PRINTOUT_DIR"))
            QFile::copy(out, QDir(qEnvironmentVariable("TABEL_PRINTOUT_DIR")).filePath(name));
        return out;
    }
};

// Pages of both forms on both papers: a page starts only at an employee block, the table
// head repeats on every page, the totals and the signatures never stand alone, and a
// short sheet goes on one page.
TEST_F(CalcPages, PagesBreakOnlyBetweenEmployeeBlocks)
{
    struct Case {
        const FormOf* f;
        const char* paper;
        int employees;
        int pages; // 0: more than one
    } cases[] = {
        {&Short, "A4", 3, 1}, {&Full, "A4", 3, 1},   {&Full, "A3", 10, 1}, {&Short, "A4", 40, 0},
        {&Full, "A4", 40, 0}, {&Short, "A3", 40, 0}, {&Full, "A3", 40, 0},
    };
    for (const Case& c : cases) {
        const QString what =
            QStringLiteral("%1-%2-%3").arg(QLatin1String(c.f->tpl), QLatin1String(c.paper)).arg(c.employees);
        SCOPED_TRACE(what.toStdString());
        auto sheet = MakeSheet(fixture::ManyEmployees(c.employees));
        const TTimeSheetInput in = MakeInput(*sheet);
        const XlsReadBack x(Print(*c.f, in, QLatin1String(c.paper), what + QStringLiteral(".xls")));

        EXPECT_EQ(x.TitleRows(), QStringLiteral("10:%1").arg(c.f->headerLast));
        const int n = c.employees;
        const int lastBlock = c.f->firstRow + 4 * (n - 1);
        const int totals = c.f->firstRow + 4 * n;
        EXPECT_EQ(x.Text(totals, 1), QStringLiteral("Разом:"));
        // Every page the office lays out on the reopened workbook starts at a block, and
        // each such start is stored as a manual break, so that another program keeps it.
        // (The office also reports breaks further down the formatted but empty rows of
        // the template; nothing is printed there.)
        const int lastRow = totals + (c.f->form == TTimeSheetForm::Short ? 9 : 10);
        QVector<int> starts;
        for (int row : x.PageStarts(false))
            if (row <= lastRow)
                starts.append(row);
        QVector<int> manual;
        for (int row : x.PageStarts(true))
            if (row <= lastRow)
                manual.append(row);
        for (int row : starts) {
            EXPECT_GT(row, c.f->firstRow) << row;
            EXPECT_LE(row, lastBlock) << row;
            EXPECT_EQ((row - c.f->firstRow) % 4, 0) << row;
        }
        EXPECT_EQ(manual, starts);
        const QString pdf = dir.filePath(what + QStringLiteral(".pdf"));
        const int pages = x.PdfPages(pdf);
        if (!qEnvironmentVariableIsEmpty("TABEL_PRINTOUT_DIR"))
            QFile::copy(
                pdf,
                QDir(qEnvironmentVariable("TABEL_PRINTOUT_DIR")).filePath(what + QStringLiteral(".pdf")));
        EXPECT_EQ(pages, starts.size() + 1);
        if (c.pages > 0) {
            EXPECT_EQ(pages, c.pages);
        } else {
            EXPECT_GE(pages, 2);
            // The last page carries the last block with the totals.
            EXPECT_LE(starts.last(), lastBlock);
        }
    }
}

// The printed text of the workbook: exported to PDF and read back by pdftotext.
QString PdfText(const XlsReadBack& x, const QString& pdf)
{
    x.ExportPdf(pdf);
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!text.waitForFinished(60000) || text.exitCode() != 0) {
        ADD_FAILURE() << "pdftotext failed on " << qPrintable(pdf);
        return QString();
    }
    return QString::fromUtf8(text.readAllStandardOutput());
}

// Where each printed word stands: its page and its box, from pdftotext's word boxes.
struct TPrintedWord {
    int Page;
    double Top, Bottom;
};
QMultiMap<QString, TPrintedWord> PrintedWords(const QString& pdf)
{
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    QMultiMap<QString, TPrintedWord> words;
    if (!text.waitForFinished(60000) || text.exitCode() != 0) {
        ADD_FAILURE() << "pdftotext failed on " << qPrintable(pdf);
        return words;
    }
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"[0-9.]+\" yMin=\"([0-9.]+)\" xMax=\"[0-9.]+\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
    int page = 0;
    for (const QString& line : QString::fromUtf8(text.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        if (line.contains(QStringLiteral("<page ")))
            ++page;
        const QRegularExpressionMatch m = word.match(line);
        if (m.hasMatch())
            words.insert(m.captured(3), {page, m.captured(1).toDouble(), m.captured(2).toDouble()});
    }
    return words;
}

// Counts of days and hours, totals and the salary are numeric cells; codes, names and
// texts stay text; a fraction stays; empty stays empty; stored names read as a person
// writes them; hours under an absence code are grey and italic; the salary column shrinks
// a long amount to its cell.
TEST_F(CalcPages, NumbersAreNumbersAndAbsenceHoursAreSetApart)
{
    QVector<fixture::Employee> people = fixture::TwoEmployees();
    people[0].Surname = QStringLiteral("Дем`яненко");
    people[0].Department = QStringLiteral("Цех \"\"Зоря\"\"");
    people[0].Hours[3] = QStringLiteral("7,5");
    people[0].Rate = QStringLiteral("123456789");
    people[1].Rate = QStringLiteral("3071021211"); // a total of ten digits: 3194478000
    auto sheet = MakeSheet(people);
    TTimeSheetInput in = MakeInput(*sheet);
    in.SignatoryName[0] = QStringLiteral("Дем`яненко О.В.");
    in.FirmName = QStringLiteral("ТОВ \"\"Обрій\"\"");
    for (const FormOf* f : {&Short, &Full}) {
        SCOPED_TRACE(f->tpl);
        const XlsReadBack x(
            Print(*f, in, QStringLiteral("A4"), QLatin1String(f->tpl) + QStringLiteral("-n.xls")));
        const int a = f->firstRow;
        EXPECT_EQ(x.Text(a, 4), QStringLiteral("Дем’яненко Петро Олексійович"));
        EXPECT_EQ(x.Text(a + 2, 4), QStringLiteral("Цех \"Зоря\" Головний бухгалтер"));
        EXPECT_EQ(x.Text(2, 1), QStringLiteral("ТОВ \"Обрій\""));
        EXPECT_TRUE(x.Text(a + 4 * 2 + (f->form == TTimeSheetForm::Short ? 5 : 6), 6)
                        .startsWith(QStringLiteral("Дем’яненко")));
        struct Cell {
            int row, col;
            const char* type;
            double value;
        } cells[] = {
            {a, 5, "text", 0},                                  // the code of the 1st, a Saturday
            {a + 1, 7, "number", 7.5},                          // the 3rd: seven and a half hours
            {a + 1, 8, "number", 8},   {a + 1, 5, "number", 0}, // the day off keeps its 0 hours
            {a + 3, 20, "empty", 0},                            // June has no 31st
            {a, 21, "number", 19},                              // days worked
            {a, 1, "text", 0},         {a, f->rateCol, "number", 123456789},
        };
        for (const Cell& c : cells) {
            EXPECT_EQ(x.Type(c.row, c.col), QLatin1String(c.type)) << c.row << "," << c.col;
            if (QLatin1String(c.type) == QLatin1String("number")) {
                EXPECT_DOUBLE_EQ(x.Value(c.row, c.col), c.value) << c.row << "," << c.col;
            }
        }
        EXPECT_TRUE(x.Bool(a, f->rateCol, "ShrinkToFit"));
        EXPECT_FALSE(x.Bool(a, f->rateCol, "IsTextWrapped"));
        // As printed, each amount and the salary total stand in all their digits, not
        // rounded to a power of ten for want of room.
        const QString printed = PdfText(x, dir.filePath(QLatin1String(f->tpl) + QStringLiteral("-n.pdf")));
        for (const char* amount : {"123456789", "3071021211", "3194478000"})
            EXPECT_TRUE(printed.contains(QLatin1String(amount))) << amount;
        EXPECT_FALSE(printed.contains(QRegularExpression(QStringLiteral("\\d[eE][+-]\\d"))));
        // The second employee's vacation hours (10th to 14th) are grey and italic; hours
        // worked are not.
        const int vacation = a + 4 + 1;
        for (int day : {10, 14}) {
            EXPECT_EQ(x.Type(vacation, day + 4), QStringLiteral("number"));
            EXPECT_EQ(x.Int(vacation, day + 4, "CharColor"), 0x808080) << day;
            EXPECT_EQ(Slant(x, vacation, day + 4), com::sun::star::awt::FontSlant_ITALIC) << day;
        }
        EXPECT_NE(x.Int(vacation, 7 + 4, "CharColor"), 0x808080); // Friday the 7th, worked
        EXPECT_EQ(Slant(x, vacation, 7 + 4), com::sun::star::awt::FontSlant_NONE);
    }
}

// Hours under an absence code are set apart in exactly the blocks that have them: days
// off common to everyone in every block, one person's vacation in that person's block
// only, whichever block holds it.
TEST_F(CalcPages, HoursAreSetApartInExactlyTheBlocksThatHaveThem)
{
    QVector<fixture::Employee> people = fixture::ManyEmployees(3);
    for (fixture::Employee& e : people)
        e.Absences.clear();
    people[0].Absences[20] = QStringLiteral("В"); // the first block only
    for (int d = 10; d <= 14; ++d)
        people[2].Absences[d] = QStringLiteral("В"); // the last block only
    auto sheet = MakeSheet(people);
    const TTimeSheetInput in = MakeInput(*sheet);
    const XlsReadBack x(Print(Short, in, QStringLiteral("A4"), QStringLiteral("marks.xls")));
    const auto setApart = [&](int row, int col) {
        const bool grey = x.Int(row, col, "CharColor") == 0x808080;
        const bool italic = Slant(x, row, col) == com::sun::star::awt::FontSlant_ITALIC;
        EXPECT_EQ(grey, italic) << row << "," << col;
        return grey && italic;
    };
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        const int a = Short.firstRow + 4 * k;
        EXPECT_TRUE(setApart(a + 1, 1 + 4));   // Saturday the 1st: a day off for everyone
        EXPECT_TRUE(setApart(a + 3, 23 - 11)); // Sunday the 23rd
        EXPECT_FALSE(setApart(a + 1, 3 + 4));  // Monday the 3rd, worked
        EXPECT_EQ(setApart(a + 3, 20 - 11), k == 0);
        EXPECT_EQ(setApart(a + 1, 12 + 4), k == 2);
    }
}

// A name, a department or a position longer than its two rows hold makes them taller, in
// that block only, as much as the text needs.
TEST_F(CalcPages, LongDepartmentsAndPositionsShowWhole)
{
    QVector<fixture::Employee> people = fixture::ManyEmployees(5);
    people[1].Department = QStringLiteral("Виробничий цех № 2 (складання металоконструкцій)");
    people[1].Position = QStringLiteral("Інженер-технолог I категорії з підготовки виробництва");
    // A line of this text all but fills the full form's names column ("дільниця
    // Прибиральниця" is a quarter of a percent short of it): printed, it wraps.
    people[3].Department = QStringLiteral("Ремонтно-механічна дільниця");
    people[3].Position = QStringLiteral("Прибиральниця службових приміщень");
    auto sheet = MakeSheet(people);
    const TTimeSheetInput in = MakeInput(*sheet);
    for (const auto& [f, paper] : {std::pair{&Short, "A4"}, std::pair{&Full, "A3"}}) {
        SCOPED_TRACE(f->tpl);
        const QString name = QLatin1String(f->tpl) + QStringLiteral("-long.xls");
        const XlsReadBack x(Print(*f, in, QLatin1String(paper), name));
        const int a = f->firstRow, b = a + 4;
        EXPECT_TRUE(x.Text(b + 2, 4).endsWith(QStringLiteral("з підготовки виробництва")));
        // Two lines fit a block's two rows (the first block, the names); six lines of the
        // second block's department and position take more than twice that, the three of
        // the third block's ("Виробничий цех № 2 Слюсар-ремонтник 4 розряду") less.
        const auto span = [&](int row) { return x.RowHeight(row) + x.RowHeight(row + 1); };
        const int two = span(a + 2);
        for (int block : {a, b, b + 4})
            EXPECT_EQ(span(block), two) << block;
        EXPECT_GT(span(b + 2), two * 2);
        EXPECT_GT(span(b + 4 + 2), two);
        EXPECT_LT(span(b + 4 + 2), span(b + 2));
        // The taller blocks still start pages only at a block.
        for (int row : x.PageStarts(true))
            EXPECT_TRUE(row == b || row == b + 4 || row == b + 8 || row == b + 12) << row;
        x.PdfPages(dir.filePath(name + QStringLiteral(".pdf")));
        // On the page the fourth block's text ends above the fifth block's name.
        const auto words = PrintedWords(dir.filePath(name + QStringLiteral(".pdf")));
        ASSERT_EQ(words.count(QStringLiteral("приміщень")), 1);
        ASSERT_EQ(words.count(QStringLiteral("Ткаченко")), 1);
        const TPrintedWord last = words.value(QStringLiteral("приміщень"));
        const TPrintedWord next = words.value(QStringLiteral("Ткаченко"));
        EXPECT_TRUE(last.Page < next.Page || (last.Page == next.Page && last.Bottom <= next.Top))
            << last.Page << ":" << last.Bottom << " " << next.Page << ":" << next.Top;
        if (!qEnvironmentVariableIsEmpty("TABEL_PRINTOUT_DIR"))
            QFile::copy(
                dir.filePath(name + QStringLiteral(".pdf")),
                QDir(qEnvironmentVariable("TABEL_PRINTOUT_DIR")).filePath(name + QStringLiteral(".pdf")));
    }
}

// A blank lays the same employees on the same pages as the filled printout: the columns
// that the filled one widens for its numbers are as wide in the blank, where they are
// written by hand.
TEST_F(CalcPages, ABlankHasThePagesOfItsFilledPrintout)
{
    struct Case {
        const FormOf* f;
        const char* paper;
        int employees;
    } cases[] = {{&Short, "A4", 100}, {&Full, "A4", 100}, {&Short, "A3", 40}};
    for (const Case& c : cases) {
        const QString what =
            QStringLiteral("%1-%2-%3").arg(QLatin1String(c.f->tpl), QLatin1String(c.paper)).arg(c.employees);
        SCOPED_TRACE(what.toStdString());
        // Long departments and positions in every other block, which grow their rows.
        QVector<fixture::Employee> people = fixture::ManyEmployees(c.employees);
        for (int k = 1; k < c.employees; k += 2) {
            people[k].Department = QStringLiteral("Відділ матеріально-технічного постачання та збуту");
            people[k].Position = QStringLiteral("Інженер-технолог I категорії з підготовки виробництва");
        }
        auto sheet = MakeSheet(people);
        TTimeSheetInput in = MakeInput(*sheet);
        const XlsReadBack filled(
            Print(*c.f, in, QLatin1String(c.paper), what + QStringLiteral("-filled.xls")));
        in.BlankForm = 1;
        const XlsReadBack blank(Print(*c.f, in, QLatin1String(c.paper), what + QStringLiteral("-blank.xls")));
        const int lastRow = c.f->firstRow + 4 * c.employees + (c.f->form == TTimeSheetForm::Short ? 9 : 10);
        const auto starts = [lastRow](const XlsReadBack& x) {
            QVector<int> rows;
            for (int row : x.PageStarts(false))
                if (row <= lastRow)
                    rows.append(row);
            return rows;
        };
        EXPECT_EQ(starts(blank), starts(filled));
        EXPECT_EQ(blank.PageStarts(true), filled.PageStarts(true));
        for (int col = 1; col <= c.f->columns; ++col)
            EXPECT_EQ(blank.ColumnWidth(col), filled.ColumnWidth(col)) << col;
        const int pages = filled.PdfPages(dir.filePath(what + QStringLiteral("-filled.pdf")));
        EXPECT_GT(pages, 1);
        EXPECT_EQ(blank.PdfPages(dir.filePath(what + QStringLiteral("-blank.pdf"))), pages);
        for (const bool isBlank : {false, true})
            ExpectBlocksFormattedAsTheFirst(
                ReadBlockFormats(dir.filePath(what + (isBlank ? QStringLiteral("-blank.xls")
                                                              : QStringLiteral("-filled.xls"))),
                                 *c.f, c.employees),
                *c.f, c.employees, !isBlank);
        // Nothing of the filled printout's values is in the blank.
        EXPECT_TRUE(blank.Text(c.f->firstRow, 21).isEmpty());
        EXPECT_TRUE(blank.Text(c.f->firstRow + 4 * c.employees, 1).isEmpty());
    }
}

// A department of 3,000 letters, or a surname of 10,000, needs rows taller than a stored
// workbook may hold: the printout is stored all the same, those rows as tall as the format
// allows and the texts whole in their cells, and after the store a warning names the
// employees whose texts show only in part.
TEST_F(CalcPages, ATextTallerThanRowsMayBeIsStoredInTheTallestRowsAndNamed)
{
    QString department;
    while (department.size() < 3000)
        department += QStringLiteral("Відділ матеріально-технічного постачання ");
    department = department.left(3000);
    QString surname;
    while (surname.size() < 10000)
        surname += QStringLiteral("Коваленко");
    surname.truncate(10000);
    const QString warning = QStringLiteral(
        "Табель збережено, але рядок аркуша книги Excel 97–2003 не буває вищим за 409,6 пункту, тому "
        "текст у рядках таких працівників показано не повністю:");
    const int tallest = 14451; // 8,192 twips, the format's tallest row, in 1/100 mm
    struct Case {
        const FormOf* f;
        const char* paper;
        int employees;
        int longDepartment, longSurname; // the employees (from 0) of the long texts; -1: none
        const char* name;
    } cases[] = {{&Short, "A4", 5, 1, 3, "long-texts-short-A4.xls"},
                 {&Full, "A3", 1, 0, -1, "long-texts-full-A3-one.xls"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QVector<fixture::Employee> people = fixture::ManyEmployees(c.employees);
        people[c.longDepartment].Department = department;
        if (c.longSurname >= 0)
            people[c.longSurname].Surname = surname;
        auto sheet = MakeSheet(people);
        const TTimeSheetInput in = MakeInput(*sheet);
        messages.clear();
        const XlsReadBack x(Print(*c.f, in, QLatin1String(c.paper), QLatin1String(c.name)));
        QStringList named{QStringLiteral("%1. %2 %3")
                              .arg(c.longDepartment + 1)
                              .arg(StoredToDisplay(people[c.longDepartment].Surname),
                                   StoredToDisplay(people[c.longDepartment].Given))};
        if (c.longSurname >= 0)
            named << QStringLiteral("%1. ").arg(c.longSurname + 1) + surname.left(80) + QChar(0x2026);
        ASSERT_EQ(messages.size(), 1);
        EXPECT_EQ(messages[0], warning + QStringLiteral("\r\n") + named.join(QStringLiteral("\r\n")));

        const int a = c.f->firstRow;
        const int lastRow = a + 4 * c.employees + (c.f->form == TTimeSheetForm::Short ? 9 : 10);
        for (int row = 1; row <= lastRow; ++row)
            EXPECT_LE(x.RowHeight(row), tallest) << row;
        ExpectIndependentReaderAgrees(dir.filePath(QLatin1String(c.name)), *c.f, c.employees, x);
        EXPECT_EQ(
            ReadWithXlrd(dir.filePath(QLatin1String(c.name))).RowTwips.value(a + 4 * c.longDepartment + 2),
            8192);
        const int dept = a + 4 * c.longDepartment + 2;
        EXPECT_TRUE(x.Text(dept, 4).startsWith(department.trimmed())) << dept;
        EXPECT_GE(x.RowHeight(dept), tallest - 2);
        EXPECT_GE(x.RowHeight(dept + 1), tallest - 2);
        if (c.longSurname >= 0) {
            const int name = a + 4 * c.longSurname;
            EXPECT_TRUE(x.Text(name, 4).startsWith(surname)) << name;
            EXPECT_GE(x.RowHeight(name), tallest - 2);
            // The blocks of ordinary texts keep their heights.
            EXPECT_EQ(x.RowHeight(a + 4 * 2), x.RowHeight(a));
        }
    }
}

// A large enterprise: 5,008 employees, long departments and positions in every other
// block, five-digit personnel numbers and sums of six digits and more. On both papers and
// in both forms the pages still start only at a block, the last page holds the last block
// with the totals and the signatures, each number stands whole on one line (its column as
// wide as the office needs for it), and each department and position has the height the
// office needs to show it whole.
TEST_F(CalcPages, ALargeEnterprisePrintsOnWholePages)
{
    static const char* departments[] = {"Виробничий цех № 2 (складання металоконструкцій)",
                                        "Відділ матеріально-технічного постачання та збуту"};
    static const char* positions[] = {"Оператор верстатів з програмним керуванням",
                                      "Інженер-технолог I категорії з підготовки виробництва",
                                      "Прибиральниця службових приміщень"};
    const int n = 5008;
    QVector<fixture::Employee> people = fixture::ManyEmployees(n);
    for (int k = 0; k < n; ++k) {
        people[k].Number = QString::number(10000 + k);
        if (k % 2) {
            people[k].Department = QString::fromUtf8(departments[(k / 2) % 2]);
            people[k].Position = QString::fromUtf8(positions[k % 3]);
        }
    }
    auto sheet = MakeSheet(people);
    const TTimeSheetInput in = MakeInput(*sheet);
    const std::pair<const FormOf*, const char*> cases[] = {
        {&Short, "A4"}, {&Short, "A3"}, {&Full, "A4"}, {&Full, "A3"}};
    for (const auto& [f, paper] : cases) {
        const QString what = QStringLiteral("%1-%2-large").arg(QLatin1String(f->tpl), QLatin1String(paper));
        SCOPED_TRACE(what.toStdString());
        const XlsReadBack x(Print(*f, in, QLatin1String(paper), what + QStringLiteral(".xls")));
        const int a = f->firstRow;
        const int lastBlock = a + 4 * (n - 1);
        const int totals = a + 4 * n;
        const int lastRow = totals + (f->form == TTimeSheetForm::Short ? 9 : 10);
        QVector<int> starts, manual;
        for (int row : x.PageStarts(false))
            if (row <= lastRow)
                starts.append(row);
        for (int row : x.PageStarts(true))
            if (row <= lastRow)
                manual.append(row);
        ASSERT_GT(starts.size(), 100);
        for (int row : starts)
            ASSERT_TRUE(row > a && row <= lastBlock && (row - a) % 4 == 0) << row;
        // The workbook keeps as many of them as manual breaks as the format holds.
        EXPECT_EQ(manual, starts.mid(0, std::min<int>(starts.size(), 1026)));
        ExpectIndependentReaderAgrees(dir.filePath(what + QStringLiteral(".xls")), *f, n, x);

        // Numbers: the row number and the personnel number of the last block, and every
        // total of the "Разом:" rows, read as numbers or as digits whole on one line.
        EXPECT_EQ(x.Text(lastBlock, 1), QString::number(n));
        EXPECT_EQ(x.Text(lastBlock, 2), QString::number(10000 + n - 1));
        EXPECT_EQ(x.Text(totals, 1), QStringLiteral("Разом:"));
        EXPECT_EQ(x.Type(totals, 21), QStringLiteral("number"));
        // The hours worked by everyone: the short form keeps them under the days.
        EXPECT_GT(f->form == TTimeSheetForm::Short ? x.Value(totals + 1, 21) : x.Value(totals, 22), 99999);
        // On one line: wrapped at its column's width, the text is no higher than a digit.
        const auto oneLine = [&](int row, int col) {
            const int width = x.ColumnWidth(col);
            return x.NeededHeight(x.Text(row, col), width, row, col) <=
                   x.NeededHeight(QStringLiteral("1"), width, row, col);
        };
        for (int col : {1, 2})
            EXPECT_TRUE(oneLine(lastBlock, col)) << col;
        for (int col = 21; col <= f->columns; ++col)
            for (int row : {totals, totals + 1}) {
                if (x.Type(row, col) == QStringLiteral("number")) {
                    EXPECT_TRUE(oneLine(row, col)) << row << "," << col;
                }
            }

        // The departments and positions of the long kind, each in its block's two rows.
        const int width = x.ColumnWidth(4);
        for (int k : {1, 3, 5, n / 2 + 1, n - 1}) {
            const int row = a + 4 * k + 2;
            const QString text = x.Text(row, 4);
            EXPECT_TRUE(text.endsWith(QString::fromUtf8(positions[k % 3]))) << k;
            EXPECT_GE(x.RowHeight(row) + x.RowHeight(row + 1), x.NeededHeight(text, width, row, 4)) << k;
        }
    }
}

// A printout written again by the same target, as after an office that ended during the
// first try, comes out as the first: the rows that fill the pages past the stored breaks
// are as tall as before, not filled once more, and every page still starts at a block.
TEST_F(CalcPages, APrintoutWrittenAgainLaysOutItsPagesAsTheFirst)
{
    const int n = 4300; // pages past the breaks the format keeps
    QVector<fixture::Employee> people = fixture::ManyEmployees(n);
    for (int k = 1; k < n; k += 2) {
        people[k].Department = QStringLiteral("Відділ матеріально-технічного постачання та збуту");
        people[k].Position = QStringLiteral("Інженер-технолог I категорії з підготовки виробництва");
    }
    auto sheet = MakeSheet(people);
    const TTimeSheetInput in = MakeInput(*sheet);
    const QString first = dir.filePath(QStringLiteral("перший.xls"));
    const QString again = dir.filePath(QStringLiteral("знову.xls"));
    TCalcTimeSheetTarget target;
    for (const QString& out : {first, again}) {
        Answer({out});
        ASSERT_TRUE(WriteTimeSheet(target, Short.form, in, WorkingCopy(Short), QStringLiteral("A4")));
    }
    const XlsReadBack a(first), b(again);
    const int lastBlock = Short.firstRow + 4 * (n - 1);
    const QVector<int> starts = b.PageStarts(false);
    const int stored = 1026; // the manual breaks an .xls keeps
    ASSERT_GT(starts.size(), stored + 20);
    for (int row : starts)
        if (row <= lastBlock) {
            ASSERT_EQ((row - Short.firstRow) % 4, 0) << row;
        }
    for (int row = starts[stored - 1]; row < lastBlock + 4; ++row)
        ASSERT_EQ(b.RowHeight(row), a.RowHeight(row)) << row;
}

// A store that fails names the file and the cause in one Ukrainian sentence, leaves the
// sheet grids as they were and nothing at the chosen name, and the save dialog comes back
// at once for another place, where the same filled workbook is stored.
TEST_F(CalcPages, AFailedStoreReportsAndLetsTheUserSaveAgain)
{
    auto sheet = MakeSheet(fixture::TwoEmployees());
    const TTimeSheetInput in = MakeInput(*sheet);
    const QString kg1Before = sheet->kg1->Cells(1, 2) + sheet->kg1->Cells(6, 3);
    const QString locked = dir.filePath(QStringLiteral("тільки читання"));
    ASSERT_TRUE(QDir().mkpath(locked));
    ASSERT_TRUE(QFile(locked).setPermissions(QFile::ReadOwner | QFile::ExeOwner));
    // The superuser writes through permissions; an immutable folder stops even it.
    const bool root = ::geteuid() == 0;
    if (root && QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), locked}) != 0)
        GTEST_SKIP() << "no way to make a folder unwritable for the superuser here";
    struct Unlock {
        QString path;
        bool root;
        ~Unlock()
        {
            if (root)
                QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), path});
        }
    } unlock{locked, root};
    const QString refused = QDir(locked).filePath(QStringLiteral("Табель_2024_06.xls"));
    const QString good = dir.filePath(QStringLiteral("Табель_2024_06.xls"));
    Answer({refused, good});
    TCalcTimeSheetTarget target;
    EXPECT_TRUE(WriteTimeSheet(target, TTimeSheetForm::Short, in, WorkingCopy(Short), QStringLiteral("A4")));
    EXPECT_EQ(asked, 2);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], QStringLiteral("Не вдалось зберегти файл %1: немає дозволу на запис у теку %2.")
                               .arg(refused, locked));
    EXPECT_FALSE(QFile::exists(refused));
    EXPECT_TRUE(QDir(locked).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_EQ(sheet->kg1->Cells(1, 2) + sheet->kg1->Cells(6, 3), kg1Before);
    EXPECT_EQ(target.SavedFile(), good);
    const XlsReadBack x(good);
    EXPECT_EQ(x.Text(22, 4), QStringLiteral("Іваненко Петро Олексійович"));
}

// A file with a lock beside it: the person is asked, the file named, whether another
// program still has it open. Answered that it has, the file is not replaced under that
// program; answered that it has not, the lock left behind goes and the printout is stored.
// A working file left by a store that was killed half-way is cleared by the next store.
TEST_F(CalcPages, StoreAsksAboutALockBesideTheFileAndClearsItsOwnStaleWorkingFile)
{
    auto sheet = MakeSheet(fixture::TwoEmployees());
    const TTimeSheetInput in = MakeInput(*sheet);
    const QString name = dir.filePath(QStringLiteral("Табель #1.xls"));
    {
        QFile old(name);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("open elsewhere");
    }
    const QString lock = dir.filePath(QStringLiteral(".~lock.Табель #1.xls#"));
    {
        QFile f(lock);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("1,officer,host,05.04.2026 10:00,file:///..;");
    }
    const QString stale = StoreWorkingFile(name);
    EXPECT_EQ(QFileInfo(stale).fileName(), QStringLiteral(".~Табель #1.xls.part"));
    {
        QFile f(stale);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("half");
    }
    const QString question =
        QStringLiteral(
            "Файл %1 позначено як відкритий в іншій програмі: поруч із ним лежить файл блокування.\n"
            "Такий файл лишається і тоді, коли програма завершилась, не закривши файл.\n"
            "Файл ще відкрито в іншій програмі? Якщо ні, файл блокування буде видалено, а табель "
            "збережено.")
            .arg(name);

    for (const int answer : {int(mrYes), int(mrCancel)}) {
        SCOPED_TRACE(answer);
        messages.clear();
        confirm = answer;
        Answer({name});
        {
            TCalcTimeSheetTarget target;
            EXPECT_TRUE(
                WriteTimeSheet(target, TTimeSheetForm::Short, in, WorkingCopy(Short), QStringLiteral("A4")));
            EXPECT_TRUE(target.SavedFile().isEmpty());
        }
        ASSERT_EQ(messages.size(), 2);
        EXPECT_EQ(messages[0], question);
        EXPECT_EQ(messages[1],
                  QStringLiteral("Не вдалось зберегти файл %1: файл відкрито в іншій програмі або "
                                 "захищено від запису.")
                      .arg(name));
        QFile kept(name);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), QByteArray("open elsewhere"));
        EXPECT_TRUE(QFileInfo::exists(lock)) << "another program's lock is left alone";
    }

    messages.clear();
    confirm = mrNo;
    Answer({name});
    TCalcTimeSheetTarget target;
    EXPECT_TRUE(WriteTimeSheet(target, TTimeSheetForm::Short, in, WorkingCopy(Short), QStringLiteral("A4")));
    EXPECT_EQ(messages, QStringList{question});
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(target.SavedFile(), name);
    EXPECT_FALSE(QFileInfo::exists(lock)) << "the lock left behind is gone";
    EXPECT_FALSE(QFile::exists(stale));
    EXPECT_EQ(XlsReadBack(name).Text(22, 4), QStringLiteral("Іваненко Петро Олексійович"));
}

// A template that is random bytes, or a workbook that is not the form's template, stops
// the run before anything is filled or asked, naming the template.
TEST_F(CalcPages, ADamagedTemplateStopsTheRunNamingIt)
{
    auto sheet = MakeSheet(fixture::TwoEmployees());
    TTimeSheetInput in = MakeInput(*sheet);
    in.TemplateName = QStringLiteral("/opt/tabel/templates/tqzfa4.xls");
    QByteArray garbage(20000, '\0');
    QRandomGenerator gen(4);
    for (char& b : garbage)
        b = char(gen.bounded(256));
    // A workbook of some other kind: a spreadsheet, but without the time-sheet's head.
    const QString plain = QStringLiteral(TABEL_SOURCE_DIR "/templates/DovRazVidp.xls");
    struct Case {
        const char* what;
        QByteArray bytes;
        TTimeSheetForm form;
    } cases[] = {{"random bytes", garbage, TTimeSheetForm::Short},
                 {"another workbook", QByteArray(), TTimeSheetForm::Full}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString work = dir.filePath(QStringLiteral("tqzfa4c.xls"));
        QFile::remove(work);
        if (c.bytes.isEmpty()) {
            ASSERT_TRUE(QFile::copy(plain, work));
        } else {
            QFile f(work);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.bytes);
        }
        Answer({dir.filePath(QStringLiteral("never.xls"))});
        TCalcTimeSheetTarget target;
        try {
            WriteTimeSheet(target, c.form, in, work, QStringLiteral("A4"));
            ADD_FAILURE() << "the run went on";
        } catch (const ESheetOutputError& e) {
            EXPECT_TRUE(e.Message.contains(in.TemplateName)) << e.Message.toStdString();
        }
        EXPECT_EQ(asked, 0);
        EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("never.xls"))));
    }
}

} // namespace
