// The sheet primitives without an office: file URLs, the text towards Excel, and the
// Excel road against the in-process Excel.
#include "FakeExcel.h"
#include "TabelErrors.h"
#include "TestSupport.h"
#include "UnitSaveSG.h"
#include "UnitSaveSGCalc.h"
#include "UnitType.h"

#include <QUrl>

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QStandardPaths>
#include <QTimer>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

// Records the system message box instead of showing it.
struct SystemErrors {
    SystemErrors()
    {
        SetSystemErrorHook(
            [this](const QString& caption, const QString& text) { Shown << caption + "|" + text; });
    }
    ~SystemErrors() { SetSystemErrorHook({}); }
    QStringList Shown;
};

struct SaveAnswer {
    explicit SaveAnswer(QString name) : Name(std::move(name))
    {
        SetSaveDialogAnswerer([this](TSaveDialog& d) {
            Seen = d;
            if (Name.isEmpty())
                return false;
            d.FileName = Name;
            return true;
        });
    }
    ~SaveAnswer() { SetSaveDialogAnswerer({}); }
    QString Name;
    TSaveDialog Seen;
};

} // namespace

// How many lines a cell's text wraps to, and the height they need: the measure that makes
// a block's rows grow for a long department or position.
TEST(CalcTextLines, LongTextsWrapToMoreLinesAndNeedMoreHeight)
{
    const QString arial = QStringLiteral("Arial");
    const int column = 4000; // 40 mm, as the names column of the short form
    EXPECT_EQ(TextLinesIn(QString(), arial, 10, column), 0);
    EXPECT_EQ(TextLinesIn(QStringLiteral("   "), arial, 10, column), 0);
    EXPECT_EQ(TextLinesIn(QStringLiteral("Бухгалтерія"), arial, 10, column), 1);
    const QString long_ = QStringLiteral("Виробничий цех № 2 (складання металоконструкцій) "
                                         "Інженер-технолог I категорії з підготовки виробництва");
    const int lines = TextLinesIn(long_, arial, 10, column);
    // "Виробничий цех № 2 / (складання / металоконструкцій) / Інженер-технолог I /
    // категорії з підготовки / виробництва", as the office lays it out.
    EXPECT_EQ(lines, 6);
    // A narrower column or a larger font never takes fewer lines.
    EXPECT_GE(TextLinesIn(long_, arial, 10, column / 2), lines + 2);
    EXPECT_GE(TextLinesIn(long_, arial, 12, column), lines);
    // A word longer than a line is broken inside it.
    EXPECT_GE(TextLinesIn(QString(40, QChar(0x0416)), arial, 10, column), 2);
    // The height grows with the lines; two lines of 10 pt fit the two rows of a block of
    // our templates (9.89 mm), three do not.
    EXPECT_EQ(TextLinesHeight(0, arial, 10), 0);
    EXPECT_LT(TextLinesHeight(2, arial, 10), 989);
    EXPECT_GT(TextLinesHeight(3, arial, 10), 989);
}

// The count from the words' widths, which spares the layout of thousands of names, gives
// the layout's count wherever it gives one: for real full names, their cases and the
// departments and positions of a printout, at the names column's width and at widths
// where the names break in other places. Most of them are counted without a layout.
TEST(CalcTextLines, TheCountFromWordWidthsAgreesWithTheLayout)
{
    QFile file(QStringLiteral(TABEL_SOURCE_DIR "/tests/data/declension_names.tsv"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    QStringList texts{QStringLiteral("Виробничий цех № 2 (складання металоконструкцій)"),
                      QStringLiteral("Оператор верстатів з програмним керуванням"),
                      QStringLiteral("Відділ кадрів Інспектор з кадрів"),
                      QStringLiteral("Дем’яненко Олег"),
                      QStringLiteral("Коваленко-Бондаренко Василь Петрович"),
                      QString(40, QChar(0x0416)),
                      QStringLiteral("Інженер-технолог I категорії з підготовки виробництва"),
                      QStringLiteral("Відділ матеріально-технічного постачання та збуту"),
                      QStringLiteral("Слюсар-ремонтник 4 розряду"),
                      QStringLiteral("Цех \"Зоря\" Головний бухгалтер")};
    for (int k = 0; k < 200; k += 7)
        texts << QStringLiteral("Прізвище%1 Ім'я По-батькові").arg(k)
              << QStringLiteral("Відділ %1 Посада %2").arg(k % 7).arg(k);
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1Char('#')) || line.isEmpty())
            continue;
        texts << line.split(QLatin1Char('\t')).mid(1);
    }
    ASSERT_GT(texts.size(), 1000);
    const QString arial = QStringLiteral("Arial");
    int counted = 0, asked = 0;
    for (int width : {1500, 2500, 4000, 6000})
        for (double size : {8.0, 10.0})
            for (const QString& text : texts) {
                const int words = WordLinesIn(text, arial, size, width);
                ++asked;
                if (words == 0)
                    continue;
                ++counted;
                EXPECT_EQ(words, TextLinesIn(text, arial, size, width)) << qPrintable(text) << " " << width;
            }
    EXPECT_GT(counted, asked / 2);
    EXPECT_GT(WordLinesIn(QStringLiteral("Коваленко-Бондаренко Василь"), arial, 10, 4000), 0);
    EXPECT_EQ(WordLinesIn(QStringLiteral("Бухгалтер/касир"), arial, 10, 4000), 0);
    EXPECT_EQ(WordLinesIn(QString(40, QChar(0x0416)), arial, 10, 4000), 0);
    EXPECT_EQ(WordLinesIn(QString(), arial, 10, 4000), 0);
}

TEST(CalcFileUrl, EncodesWhatAUrlCannotHoldRaw)
{
    TempProgramFolder folder;
    struct Case {
        QString path;
        QString url;
    } cases[] = {
        {"/tmp/a b/#1.xls", "file:///tmp/a%20b/%231.xls"},
        {"/tmp/50% off?.xls", "file:///tmp/50%25%20off%3F.xls"},
        {"/tmp/Звіт.xls", "file:///tmp/%D0%97%D0%B2%D1%96%D1%82.xls"},
        {"templates/tqzfa4c.xls",
         QUrl::fromLocalFile(folder.Path() + "templates/tqzfa4c.xls").toString(QUrl::FullyEncoded)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CalcFileUrl(c.path), c.url) << c.path.toStdString();
    // A relative path is taken from the program folder, not from the current folder.
    EXPECT_TRUE(CalcFileUrl("x.xls").startsWith(QUrl::fromLocalFile(ExeDir).toString(QUrl::FullyEncoded)));
}

TEST(StrToOle, ExcelGetsOnlyWhatWindows1251Holds)
{
    EXPECT_EQ(StrToOleExcel(QStringLiteral("Ґанок їжак € №")), QStringLiteral("Ґанок їжак € №"));
    EXPECT_EQ(StrToOleExcel(QStringLiteral("łódź 😀")), QStringLiteral("??d? ?"));
    EXPECT_EQ(StrToOleCalc(QStringLiteral("łódź 😀 Ґ")), QStringLiteral("łódź 😀 Ґ"));
}

TEST(ExcelRoad, PageBreaksFollowTheLastUsedRow)
{
    struct Case {
        int lastRow;
        QVector<int> breaks;
    } cases[] = {{100, {30, 62, 94}}, {62, {30}}, {20, {30}}};
    for (const Case& c : cases) {
        FakeExcel excel;
        QTemporaryDir dir;
        const QString book = dir.filePath("t.xls");
        QFile(book).open(QIODevice::WriteOnly);
        TExcelRun run;
        ASSERT_TRUE(OpenTemplateExcel(run, book));
        SetCellExcel(run, c.lastRow, 3, QStringLiteral("x"));
        SetPageExcel(run, 30, 32, 8, 140);
        EXPECT_EQ(excel.State->PageBreaks, c.breaks) << c.lastRow;
        EXPECT_EQ(excel.State->PaperSize, 8);
        EXPECT_EQ(excel.State->Zoom, 140);
    }
}

TEST(ExcelRoad, AFailedLastCellLookupKeepsTheActiveCell)
{
    FakeExcel excel;
    excel.State->FailSpecialCells = true;
    excel.State->ActiveRow = 70;
    QTemporaryDir dir;
    QFile(dir.filePath("t.xls")).open(QIODevice::WriteOnly);
    TExcelRun run;
    ASSERT_TRUE(OpenTemplateExcel(run, dir.filePath("t.xls")));
    SetPageExcel(run, 30, 32, 9, 100);
    EXPECT_EQ(excel.State->PageBreaks, (QVector<int>{30, 62}));
}

TEST(ExcelRoad, CellsRowsMergesBordersAndWrapReachExcel)
{
    FakeExcel excel;
    QTemporaryDir dir;
    QFile(dir.filePath("t.xls")).open(QIODevice::WriteOnly);
    TExcelRun run;
    ASSERT_TRUE(OpenTemplateExcel(run, dir.filePath("t.xls")));
    EXPECT_FALSE(excel.State->ScreenUpdating);
    SetCellExcel(run, 23, 1, QStringLiteral("нижче"));
    SetCellExcel(run, 7, 23, QDate(2024, 3, 1));
    SetCellExcel(run, 22, 21, 3.5);
    InsertRowsExcel(run, "23:23", 3);
    EXPECT_EQ(excel.State->InsertedRows, 3);
    EXPECT_EQ(excel.State->Cell(26, 1).ToString(), QStringLiteral("нижче"));
    EXPECT_TRUE(excel.State->Cell(23, 1).IsEmpty());
    EXPECT_EQ(excel.State->Cell(7, 23).ToDateTime().date(), QDate(2024, 3, 1));
    EXPECT_DOUBLE_EQ(excel.State->Cell(22, 21).ToDouble(), 3.5);
    SetCellExcel(run, 22, 21, QString());
    EXPECT_TRUE(excel.State->Cell(22, 21).IsEmpty());

    MergeCellsExcel(run, 22, 1, 25, 1, 2, 1);
    EXPECT_TRUE(excel.State->Prop(22, 1, 25, 1, "MergeCells").ToBool());
    EXPECT_EQ(excel.State->Prop(22, 1, 25, 1, "HorizontalAlignment").ToInt(), 2);
    EXPECT_EQ(excel.State->Prop(22, 1, 25, 1, "VerticalAlignment").ToInt(), 1);
    BorderRangeExcel(run, 22, 1, 25, 30);
    EXPECT_EQ(excel.State->Prop(22, 1, 25, 30, "Borders.LineStyle").ToInt(), 1);
    for (int edge : {7, 9, 10})
        EXPECT_EQ(excel.State->Prop(22, 1, 25, 30, QStringLiteral("Borders(%1).LineStyle").arg(edge)).ToInt(),
                  7);
    EXPECT_TRUE(excel.State->Prop(22, 1, 25, 30, "Borders(8).LineStyle").IsEmpty());
    WrapRangeExcel(run, 11, 23, 17, 29, 8);
    EXPECT_TRUE(excel.State->Prop(11, 23, 17, 29, "WrapText").ToBool());
    EXPECT_EQ(excel.State->Prop(11, 23, 17, 29, "Orientation").ToInt(), 0);
    EXPECT_DOUBLE_EQ(excel.State->Prop(11, 23, 17, 29, "Font.Size").ToDouble(), 8.0);
}

TEST(ExcelRoad, SavedUnderTheChosenNameWithTheXlsSuffix)
{
    FakeExcel excel;
    QTemporaryDir dir;
    QFile(dir.filePath("t.xls")).open(QIODevice::WriteOnly);
    SaveAnswer answer(dir.filePath("Табель березень"));
    {
        TExcelRun run;
        ASSERT_TRUE(OpenTemplateExcel(run, dir.filePath("t.xls")));
        ASSERT_TRUE(SaveWorkbookExcel(run));
        CloseExcel(run);
    }
    EXPECT_EQ(answer.Seen.Filter, QStringLiteral("Microsoft Excel|*.xls|"));
    EXPECT_EQ(excel.State->SavedAs, QDir::toNativeSeparators(dir.filePath("Табель березень.xls")));
    EXPECT_TRUE(excel.State->ScreenUpdating);
    EXPECT_TRUE(excel.State->DisplayAlerts);
    EXPECT_TRUE(excel.State->WorkbookClosed);
    EXPECT_TRUE(excel.State->Quit);
}

TEST(ExcelRoad, ACancelledSaveClosesTheWorkbookAndQuits)
{
    FakeExcel excel;
    QTemporaryDir dir;
    QFile(dir.filePath("t.xls")).open(QIODevice::WriteOnly);
    SaveAnswer cancel{QString()};
    {
        TExcelRun run;
        ASSERT_TRUE(OpenTemplateExcel(run, dir.filePath("t.xls")));
        EXPECT_FALSE(SaveWorkbookExcel(run));
        CloseExcel(run);
    }
    EXPECT_TRUE(excel.State->SavedAs.isEmpty());
    EXPECT_TRUE(excel.State->WorkbookClosed);
    EXPECT_TRUE(excel.State->Quit);
}

TEST(ExcelRoad, AnErrorHalfWayStillClosesAndQuits)
{
    FakeExcel excel;
    QTemporaryDir dir;
    QFile(dir.filePath("t.xls")).open(QIODevice::WriteOnly);
    bool raised = false;
    try {
        TExcelRun run;
        ASSERT_TRUE(OpenTemplateExcel(run, dir.filePath("t.xls")));
        InsertRowsExcel(run, "23:23", 2);
        excel.State->FailOnOperation = excel.State->Operations + 2;
        MergeCellsExcel(run, 22, 1, 25, 1, 2, 1);
    } catch (const EAutomationError&) {
        raised = true;
    }
    EXPECT_TRUE(raised);
    EXPECT_TRUE(excel.State->ScreenUpdating);
    EXPECT_TRUE(excel.State->WorkbookClosed);
    EXPECT_TRUE(excel.State->Quit);
    EXPECT_TRUE(excel.State->SavedAs.isEmpty());
}

TEST(ExcelRoad, NoExcelAndNoFileAreReportedInTheSystemMessageBox)
{
    SystemErrors errors;
    {
        TExcelRun run; // no Excel on this machine
        EXPECT_FALSE(OpenTemplateExcel(run, "/nonexistent.xls"));
    }
    ASSERT_EQ(errors.Shown.size(), 1);
    EXPECT_EQ(errors.Shown[0], QStringLiteral("Помилка|Не вдалось запустити MS Excel. Дія скасована."));

    FakeExcel excel;
    {
        TExcelRun run;
        EXPECT_FALSE(OpenTemplateExcel(run, "/nonexistent/t.xls"));
    }
    ASSERT_EQ(errors.Shown.size(), 2);
    EXPECT_TRUE(errors.Shown[1].startsWith(QStringLiteral("Помилка|")));
    EXPECT_TRUE(errors.Shown[1].contains(QStringLiteral("/nonexistent/t.xls")));
    // The Excel started for the failed open is not left running.
    EXPECT_TRUE(excel.State->Quit);
}

// The name the save dialog offers: the form and the period, the days when the sheet holds
// a part of the month.
TEST(SaveDialog, OffersANameOfTheFormAndThePeriod)
{
    struct Case {
        bool full;
        int year, month, from, to, length;
        const char* name;
    } cases[] = {
        {false, 2026, 11, 1, 30, 30, "Табель_2026_11.xls"},
        {true, 2026, 11, 1, 30, 30, "Табель_повний_2026_11.xls"},
        {false, 2024, 2, 1, 15, 29, "Табель_2024_02_01-15.xls"},
        {false, 2024, 2, 16, 29, 29, "Табель_2024_02_16-29.xls"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TimeSheetSaveName(c.full, c.year, c.month, c.from, c.to, c.length),
                  QString::fromUtf8(c.name));
}

// The real dialog opens in the folder of the last choice (else the documents folder) and
// its name field holds the offered name only, never the last full path.
TEST(SaveDialog, OpensInTheLastFolderWithTheNameOnly)
{
    QTemporaryDir last;
    ASSERT_TRUE(last.isValid());
    TSaveDialog dialog;
    dialog.Filter = QStringLiteral("Microsoft Excel|*.xls|");
    dialog.DefaultExt = QStringLiteral("xls");
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    EXPECT_EQ(dialog.StartFolder(), QFileInfo(documents).isDir() ? documents : QDir::homePath());
    dialog.FileName = QDir(last.path()).filePath(QStringLiteral("Табель_2026_10.xls"));
    dialog.SuggestedName = QStringLiteral("Табель_2026_11.xls");
    EXPECT_EQ(dialog.StartFolder(), last.path());

    QString shownName, shownFolder;
    int placesWidth = 0;
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* fd = qobject_cast<QFileDialog*>(w); fd && fd->isVisible()) {
                if (auto* edit = fd->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                    shownName = edit->text();
                shownFolder = fd->directory().absolutePath();
                // The list of places is widened to its names (see FitFileDialogPlaces).
                if (auto* places = fd->findChild<QListView*>(QStringLiteral("sidebar")))
                    placesWidth = places->minimumWidth();
                fd->reject();
            }
    });
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(shownName, QStringLiteral("Табель_2026_11.xls"));
    EXPECT_EQ(shownFolder, last.path());
    EXPECT_GT(placesWidth, 0);
}
