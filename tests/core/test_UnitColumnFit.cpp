// Columns without a stored width take the width of what they show, measured in the grid's
// own font; header captions of the sheet grids wrap at word breaks in rows high enough.
#include "IniFile.h"
#include "TKGrid.h"
#include "TestSupport.h"
#include "UnitColumnFit.h"

#include <QCoreApplication>
#include <QFile>
#include <QFontMetrics>
#include <QHeaderView>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <thread>

namespace
{
int TextWidth(const QWidget& w, const QString& text)
{
    return QFontMetrics(w.font()).horizontalAdvance(text);
}
} // namespace

TEST(ColumnFit, ListColumnsFitTheirCaptionAndWidestTextAndFollowTheContent)
{
    QTableWidget grid(0, 3);
    grid.setHorizontalHeaderLabels({"ПІБ", "Табельний номер", "Дата прийому"});
    grid.setColumnWidth(0, 30);
    const QString longName = QStringLiteral("Дем’яненко-Вишневецька Я.І.");
    const QString tooLong = QString(12, QLatin1Char(' ')).replace(" ", "Головний бухгалтер ");
    SetAutoColumns(&grid, {0, 1, 2});
    const struct {
        QStringList row;
    } rows[] = {{{"Коваль О.І.", "7", "01.03.2024"}}, {{longName, "12345", "15.11.2023"}}};
    for (const auto& r : rows) {
        grid.insertRow(grid.rowCount());
        for (int c = 0; c < 3; ++c)
            grid.setItem(grid.rowCount() - 1, c, new QTableWidgetItem(r.row[c]));
    }
    FitAutoColumns(&grid); // as the code that loads a grid does
    const QFontMetrics header(grid.horizontalHeader()->font());
    for (int c = 0; c < 3; ++c) {
        SCOPED_TRACE(c);
        EXPECT_GT(grid.columnWidth(c), header.horizontalAdvance(grid.horizontalHeaderItem(c)->text()));
        for (int r = 0; r < grid.rowCount(); ++r)
            EXPECT_GT(grid.columnWidth(c), TextWidth(grid, grid.item(r, c)->text()) + 6);
    }
    // Past the widest a column grows by itself, the whole text is in the hint.
    grid.item(0, 0)->setText(tooLong);
    FitAutoColumns(&grid);
    EXPECT_EQ(grid.columnWidth(0), MaxFittedColumnWidth);
    EXPECT_EQ(grid.item(0, 0)->toolTip(), tooLong);
    EXPECT_EQ(grid.item(1, 0)->toolTip(), QString());
}

TEST(ColumnFit, AStoredWidthIsNotAnAutoColumnAndHiddenColumnsStayHidden)
{
    QTableWidget grid(1, 3);
    grid.setHorizontalHeaderLabels({"Назва", "Посада", "GUID"});
    grid.setItem(0, 0, new QTableWidgetItem("Бухгалтерія підприємства"));
    grid.setItem(0, 2, new QTableWidgetItem("11111111-2222-3333-4444-555555555555"));
    grid.setColumnWidth(0, 50); // as stored by the user
    grid.setColumnHidden(2, true);
    SetAutoColumns(&grid, {1, 2});
    QCoreApplication::processEvents();
    EXPECT_EQ(grid.columnWidth(0), 50);
    EXPECT_TRUE(grid.isColumnHidden(2));
}

TEST(ColumnFit, SheetHeaderCaptionsWrapAtWordsInRowsHighEnough)
{
    TKGrid g;
    g.resize(900, 400);
    g.SetColCount(4);
    g.SetRowCount(4);
    g.SetFixedRows(2);
    g.SetFixedCols(0);
    for (int c = 0; c < 4; ++c)
        g.SetColWidths(c, 20);
    g.SetCells(0, 0, "№ п/п");
    g.SetCellSpan(0, 0, 1, 2);
    g.SetCells(1, 0, "Табельний номер");
    g.SetCellSpan(1, 0, 1, 2);
    g.SetCells(2, 0, "Відпрацьовано за місяць");
    g.SetCellSpan(2, 0, 2, 1); // a caption over two columns decides neither width
    g.SetCells(2, 1, "днів");
    g.SetCells(3, 1, "годин");
    g.SetCells(1, 2, "Дем’яненко");
    g.show();
    SetAutoColumns(&g, {0, 1, 2, 3});
    QCoreApplication::processEvents();
    const QFontMetrics fm(g.font());
    EXPECT_GT(g.ColWidths(1), fm.horizontalAdvance("Табельний"));
    EXPECT_GT(g.ColWidths(1), fm.horizontalAdvance("Дем’яненко"));
    EXPECT_LT(g.ColWidths(1), fm.horizontalAdvance("Табельний номер")) << "the caption wraps";
    EXPECT_GT(g.ColWidths(3), fm.horizontalAdvance("годин"));
    // Every caption is read whole in the height of the rows it covers.
    const struct {
        int col, row, cols, rows;
    } captions[] = {{0, 0, 1, 2}, {1, 0, 1, 2}, {2, 0, 2, 1}, {2, 1, 1, 1}, {3, 1, 1, 1}};
    for (const auto& c : captions) {
        int width = 0, height = 0;
        for (int k = c.col; k < c.col + c.cols; ++k)
            width += g.ColWidths(k);
        for (int k = c.row; k < c.row + c.rows; ++k)
            height += g.RowHeights(k);
        const QRect need = fm.boundingRect(QRect(0, 0, width - 6, 100000), Qt::AlignCenter | Qt::TextWordWrap,
                                           g.Cells(c.col, c.row));
        EXPECT_LE(need.height(), height) << g.Cells(c.col, c.row).toStdString();
        EXPECT_LE(need.width(), width - 6) << g.Cells(c.col, c.row).toStdString();
    }
}

TEST(ColumnFit, AFitLeavesNoWorkForTheEventLoop)
{
    TKGrid g;
    g.SetColCount(3);
    g.SetRowCount(3);
    g.SetFixedRows(1);
    g.SetCells(0, 0, "Табельний номер");
    g.show();
    SetAutoColumns(&g, {0, 1, 2});
    QCoreApplication::processEvents();
    // Once fitted, the grid is quiet: no timer keeps fitting it again and again.
    int resets = 0;
    QObject::connect(g.model(), &QAbstractItemModel::modelReset, [&resets] { ++resets; });
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(resets, 0);
    // A load is followed by the fit its code asks for.
    g.SetCells(1, 1, "Дем’яненко-Вишневецька");
    FitAutoColumns(&g);
    resets = 0;
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(resets, 0);
    EXPECT_GT(g.ColWidths(1), QFontMetrics(g.font()).horizontalAdvance("Дем’яненко-Вишневецька"));
}

TEST(ColumnFit, OnlyWidthsWiderThanTheirCaptionAreTakenAsTheUsersAndOnlyTheUsersAreStored)
{
    TempProgramFolder folder;
    QTableWidget grid(0, 4);
    grid.setObjectName(QStringLiteral("sgList"));
    grid.setHorizontalHeaderLabels({"ПІБ", "Табельний номер", "Посада", "РНОКПП"});
    const QString section = QStringLiteral("Form");
    const int captionFit = CaptionWidth(&grid, 1);
    ASSERT_GT(captionFit, QFontMetrics(grid.horizontalHeader()->font()).horizontalAdvance("Табельний номер"));
    // What earlier versions stored at a close over an empty list, and one width of a hand.
    const struct {
        int Col;
        int Stored; // -1: nothing stored
        bool Taken;
    } cases[] = {
        {0, 5, false},          // narrower than its caption: cut on both sides
        {1, captionFit, false}, // just the caption's fit: the program's, not the user's
        {2, 260, true},         // wider than any caption: set by hand
        {3, -1, false},
    };
    {
        TIniFile ini(folder.File("SETTINGS.INI"));
        for (const auto& c : cases)
            if (c.Stored >= 0)
                ini.WriteInteger(section, ColWidthKey(TGridKind::StringGrid, "sgList", c.Col), c.Stored);
    }
    const TIniFile ini(folder.File("SETTINGS.INI"));
    const QList<int> restored =
        RestoreHandSetWidths(ini, section, TGridKind::StringGrid, &grid, {0, 1, 2, 3});
    QList<int> autoCols;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Col);
        EXPECT_EQ(restored.contains(c.Col), c.Taken);
        EXPECT_EQ(IsHandSetColumn(&grid, c.Col), c.Taken);
        if (!c.Taken)
            autoCols << c.Col;
    }
    EXPECT_EQ(grid.columnWidth(2), 260);
    SetAutoColumns(&grid, autoCols);
    // The list is filled: the columns no hand set fit their texts, the user's width stays.
    const QStringList row = {"Дем’яненко-Вишневецька Я.І.", "12345", "Бухгалтер", "3114801234"};
    grid.setRowCount(1);
    for (int c = 0; c < 4; ++c)
        grid.setItem(0, c, new QTableWidgetItem(row[c]));
    FitAutoColumns(&grid);
    for (int c : {0, 1, 3})
        EXPECT_GT(grid.columnWidth(c), TextWidth(grid, row[c]) + 6) << c;
    EXPECT_EQ(grid.columnWidth(2), 260);

    // The user widens the tax number; only the two widths of the user's are stored, and
    // the keys of the other columns go.
    grid.setColumnWidth(3, 140);
    EXPECT_TRUE(IsHandSetColumn(&grid, 3));
    TIniFile out(folder.File("SETTINGS.INI"));
    out.BeginUpdate();
    StoreHandSetWidths(out, section, TGridKind::StringGrid, &grid);
    ASSERT_TRUE(out.EndUpdate());
    const TIniFile back(folder.File("SETTINGS.INI"));
    EXPECT_FALSE(back.ValueExists(section, "sgsgListColWidths0"));
    EXPECT_FALSE(back.ValueExists(section, "sgsgListColWidths1"));
    EXPECT_EQ(back.ReadInteger(section, "sgsgListColWidths2", 0), 260);
    EXPECT_EQ(back.ReadInteger(section, "sgsgListColWidths3", 0), 140);
}

TEST(ColumnFit, OnlyADragOfASheetColumnMakesItTheUsers)
{
    TKGrid g;
    g.setObjectName(QStringLiteral("kgSheet"));
    g.resize(700, 300);
    g.SetColCount(3);
    g.SetRowCount(3);
    g.SetFixedRows(1);
    g.SetColSizing(true);
    g.SetCells(0, 0, "ПІБ");
    g.SetCells(1, 0, "Табельний номер");
    g.SetCells(2, 0, "   Дні:");
    g.show();
    SetAutoColumns(&g, {0, 1, 2});
    QCoreApplication::processEvents();
    // A caption that starts with blanks is read whole on its line.
    const QFontMetrics fm(g.font());
    EXPECT_GE(g.ColWidths(2), fm.horizontalAdvance("   Дні:") + 6);
    // Widths the program sets are no hand's: the next fit follows the texts again.
    g.SetColWidths(0, 300);
    EXPECT_FALSE(IsHandSetColumn(&g, 0));
    g.SetCells(0, 1, "Коваль О.І.");
    FitAutoColumns(&g);
    EXPECT_LT(g.ColWidths(0), 300);

    QWidget* header = nullptr;
    for (QTableView* v : g.findChildren<QTableView*>())
        if (v != &g && v->isVisible())
            header = v->viewport();
    ASSERT_NE(header, nullptr);
    const int lineX = g.columnViewportPosition(1) + g.columnWidth(1);
    const int dragged = g.ColWidths(1) + 40;
    QTest::mousePress(header, Qt::LeftButton, Qt::NoModifier, QPoint(lineX, 5));
    QTest::mouseMove(header, QPoint(lineX + 40, 5));
    QTest::mouseRelease(header, Qt::LeftButton, Qt::NoModifier, QPoint(lineX + 40, 5));
    EXPECT_TRUE(IsHandSetColumn(&g, 1));
    EXPECT_EQ(g.ColWidths(1), dragged);
    g.SetCells(1, 1, "7");
    FitAutoColumns(&g);
    EXPECT_EQ(g.ColWidths(1), dragged) << "the user's width stays";
}

namespace
{
// What a column of a list needed when every one of its first 3,000 texts was measured: the
// caption and the widest text of those rows.
int NeedMeasuringEveryRow(const QTableWidget& grid, int column)
{
    const QFontMetrics fm(grid.font());
    int need = QFontMetrics(grid.horizontalHeader()->font())
                   .horizontalAdvance(grid.horizontalHeaderItem(column)->text()) +
               22;
    for (int r = 0; r < std::min(grid.rowCount(), 3000); ++r)
        need = std::max(need, fm.horizontalAdvance(grid.item(r, column)->text()) + 10);
    return need;
}

// Full names, short names and single name parts of real people, as a personnel list holds.
QStringList PeopleTexts()
{
    QStringList out;
    QFile f(QStringLiteral(TABEL_SOURCE_DIR "/tests/data/declension_names.tsv"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text));
    for (const QString& line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        for (const QString& full : line.split(QLatin1Char('\t')).mid(1)) {
            const QStringList parts = full.split(QLatin1Char(' '));
            out << full << parts;
            if (parts.size() == 3)
                out << parts[0] + QLatin1Char(' ') + parts[1].left(1) + QLatin1Char('.') + parts[2].left(1) +
                           QLatin1Char('.');
        }
    }
    return out;
}
} // namespace

TEST(ColumnFit, AListOfThousandsOfRowsTakesTheWidthThatMeasuringEveryRowGives)
{
    const QStringList people = PeopleTexts();
    ASSERT_GT(people.size(), 1000);
    // Columns of many texts of nearly one width, where the widest is found among many, and
    // texts whose look depends on their neighbours (kerning pairs, marks, a character
    // beyond the basic plane, a no-break space).
    QStringList numbered, mixed;
    for (int i = 0; i < 5000; ++i)
        numbered << QStringLiteral("Прізвище%1").arg(i);
    mixed = QStringList{"AVAWAY Ty To Te",
                        "Дем’яненко-Вишневецька Я.І.",
                        "Й\u0301осип",
                        "ТОВ «Гарант»",
                        QString::fromUtf8("Смайлик \xF0\x9F\x98\x80"),
                        "Головний\u00A0бухгалтер",
                        "LTAVYT'W",
                        "01.03.2024",
                        "11111111-2222-3333-4444-555555555555",
                        "ГГГГ",
                        "ТТТТТТ",
                        "Ґуля",
                        "1",
                        "WWWW"};
    const struct {
        const char* Name;
        QStringList Texts;
        int Rows;
    } columns[] = {{"people", people, 4000}, {"numbered", numbered, 5000}, {"mixed", mixed + people, 1500}};
    const struct {
        const char* Family;
        int Points;
        bool Bold;
    } fonts[] = {{"DejaVu Sans", 9, false},      {"DejaVu Sans", 12, true},
                 {"Liberation Sans", 8, false},  {"Liberation Sans", 11, false},
                 {"Liberation Serif", 10, true}, {"DejaVu Sans Mono", 9, false}};
    for (const auto& font : fonts) {
        QTableWidget grid(0, std::size(columns));
        QFont f = grid.font();
        f.setFamily(QString::fromLatin1(font.Family));
        f.setPointSize(font.Points);
        f.setBold(font.Bold);
        grid.setFont(f);
        grid.setHorizontalHeaderLabels({"ПІБ", "Номер", "Різне"});
        const int rows = 5000;
        grid.setRowCount(rows);
        for (int c = 0; c < int(std::size(columns)); ++c) {
            const QStringList& texts = columns[c].Texts;
            // In an order of their own each time, the widest anywhere among the rows.
            for (int r = 0; r < rows; ++r)
                grid.setItem(r, c, new QTableWidgetItem(texts[(r * 7919 + c * 31) % texts.size()]));
        }
        SetAutoColumns(&grid, {0, 1, 2});
        for (int c = 0; c < int(std::size(columns)); ++c) {
            SCOPED_TRACE(std::string(font.Family) + " " + std::to_string(font.Points) + " " +
                         columns[c].Name);
            const int need = NeedMeasuringEveryRow(grid, c);
            EXPECT_EQ(ColumnTextWidth(&grid, c), need);
            const int width = std::min(need, MaxFittedColumnWidth);
            EXPECT_EQ(grid.columnWidth(c), width);
            // The hints of the texts the column cuts.
            const QFontMetrics fm(grid.font());
            for (int r = 0; r < 3000; ++r) {
                const QString text = grid.item(r, c)->text();
                ASSERT_EQ(grid.item(r, c)->toolTip(),
                          fm.horizontalAdvance(text) + 10 > width ? text : QString())
                    << r;
            }
        }
    }
}

// The texts of a list's rows measured on another thread, before the rows are shown, give
// the widths and hints the fit gives measuring the grid's rows; a grid that does not show
// them as measured (another font, a hidden row) is measured as always.
TEST(ColumnFit, TextsMeasuredBesideTheWindowGiveTheWidthsOfTheFit)
{
    const QStringList names = {"Коваль О.І.", "Дем’яненко-Вишневецька Я.І.", "Ґуля Т.Т.", "WWWW", "Ї"};
    const QString tooLong = QString(8, QLatin1Char(' ')).replace(" ", "Головний бухгалтер ");
    const struct {
        const char* Name;
        int Rows;
        QStringList Texts;
        const char* Caption;
        bool OtherFont;
        bool HiddenRow;
    } cases[] = {
        {"thousands of names", 5000, names, "ПІБ", false, false},
        {"a caption wider than the texts", 50, {"1", "22", "7"}, "Табельний номер працівника", false, false},
        {"texts the cap cuts", 400, {tooLong, "Слюсар", ""}, "Посада", false, false},
        {"empty texts", 30, {"", ""}, "Дата", false, false},
        {"measured in another font", 200, names, "ПІБ", true, false},
        {"a hidden row", 200, names, "ПІБ", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const auto text = [&](int row, int column) {
            return c.Texts[(row * 7919 + column * 31) % c.Texts.size()] + QString::number(column * row % 97);
        };
        const auto make = [&](QTableWidget& grid) {
            grid.setHorizontalHeaderLabels({QString::fromUtf8(c.Caption), QStringLiteral("Ще")});
            grid.setRowCount(c.Rows);
            for (int r = 0; r < c.Rows; ++r)
                for (int col = 0; col < 2; ++col)
                    grid.setItem(r, col, new QTableWidgetItem(text(r, col)));
            if (c.HiddenRow)
                grid.setRowHidden(1, true);
        };
        QTableWidget fitted(0, 2);
        SetAutoColumns(&fitted, {0, 1});
        make(fitted);
        FitAutoColumns(&fitted);
        // The measured texts given for items as made, and for items that may carry hints.
        for (const bool newItems : {false, true}) {
            SCOPED_TRACE(newItems ? "new items" : "items of any past");
            QTableWidget given(0, 2);
            SetAutoColumns(&given, {0, 1});
            make(given);
            QFont font = given.font();
            if (c.OtherFont)
                font.setPointSize(font.pointSize() + 5);
            TMeasuredTexts measured;
            std::thread beside([&] { measured = MeasureRowTexts(font, c.Rows, {0, 1}, text); });
            beside.join();
            measured.NewItems = newItems;
            FitAutoColumns(&given, measured);
            for (int col = 0; col < 2; ++col) {
                EXPECT_EQ(given.columnWidth(col), fitted.columnWidth(col)) << "column " << col;
                EXPECT_EQ(given.columnWidth(col),
                          std::min(ColumnTextWidth(&given, col), MaxFittedColumnWidth));
                for (int r = 0; r < c.Rows; ++r)
                    ASSERT_EQ(given.item(r, col)->toolTip(), fitted.item(r, col)->toolTip()) << r;
            }
        }
    }
}
