#include "IniFile.h"
#include "TestSupport.h"
#include "UnitFormUtils.h"

#include <QTableWidget>
#include <QWidget>
#include <gtest/gtest.h>

namespace
{
const QString Section = QStringLiteral("FormSelectEmployee");
}

TEST(WindowPlace, NothingStoredMovesToTopLeftOnly)
{
    const struct {
        const char* Ini;
    } cases[] = {{""},
                 {"[FormSelectEmployee]\nTop=50\nWidth=400\n"},
                 {"[FormSelectEmployee]\nLeft=-1\nTop=50\nHeight=300\nWidth=400\n"}};
    for (const auto& c : cases) {
        TempProgramFolder dir;
        ASSERT_TRUE(dir.Write(QStringLiteral("SETTINGS.INI"), c.Ini));
        QWidget w;
        w.resize(321, 123);
        w.move(77, 88);
        TIniFile ini(dir.File(QStringLiteral("SETTINGS.INI")));
        EXPECT_FALSE(ReadWindowPlace(ini, Section, &w)) << c.Ini;
        EXPECT_EQ(w.pos(), QPoint(0, 0)) << c.Ini;
        EXPECT_EQ(w.size(), QSize(321, 123)) << c.Ini;
    }
}

TEST(WindowPlace, StoredPlaceIsRestoredWithDefaults)
{
    const struct {
        const char* Ini;
        QPoint Pos;
        QSize Size;
    } cases[] = {
        {"[FormSelectEmployee]\nLeft=30\nTop=40\nHeight=300\nWidth=500\n", {30, 40}, {500, 300}},
        {"[formselectemployee]\nleft=0\n", {0, 0}, {10, 10}},
        {"[FormSelectEmployee]\nLeft=15\nWidth=250\n", {15, 0}, {250, 10}},
    };
    for (const auto& c : cases) {
        TempProgramFolder dir;
        ASSERT_TRUE(dir.Write(QStringLiteral("SETTINGS.INI"), c.Ini));
        QWidget w;
        w.setMinimumSize(1, 1);
        w.resize(321, 123);
        TIniFile ini(dir.File(QStringLiteral("SETTINGS.INI")));
        EXPECT_TRUE(ReadWindowPlace(ini, Section, &w)) << c.Ini;
        EXPECT_EQ(w.pos(), c.Pos) << c.Ini;
        EXPECT_EQ(w.size(), c.Size) << c.Ini;
    }
}

TEST(WindowPlace, StoredPlaceRoundTripsThroughTheFile)
{
    TempProgramFolder dir;
    const QString path = dir.File(QStringLiteral("SETTINGS.INI"));
    ASSERT_TRUE(dir.Write(QStringLiteral("SETTINGS.INI"), "[Other]\nKeep=1\n"));
    {
        QWidget w;
        w.move(120, 80);
        w.resize(640, 480);
        TIniFile ini(path);
        EXPECT_TRUE(WriteWindowPlace(ini, Section, &w));
    }
    const QByteArray text = dir.Read(QStringLiteral("SETTINGS.INI"));
    EXPECT_TRUE(text.contains("Left=120")) << text.constData();
    EXPECT_TRUE(text.contains("Top=80"));
    EXPECT_TRUE(text.contains("Height=480"));
    EXPECT_TRUE(text.contains("Width=640"));
    EXPECT_TRUE(text.contains("Keep=1"));
    QWidget again;
    TIniFile ini(path);
    EXPECT_TRUE(ReadWindowPlace(ini, Section, &again));
    EXPECT_EQ(again.pos(), QPoint(120, 80));
    EXPECT_EQ(again.size(), QSize(640, 480));
}

TEST(ColWidths, KeysJoinPrefixGridNameAndColumn)
{
    EXPECT_EQ(ColWidthKey(TGridKind::StringGrid, QStringLiteral("sgPer"), 0),
              QStringLiteral("sgsgPerColWidths0"));
    EXPECT_EQ(ColWidthKey(TGridKind::KGrid, QStringLiteral("kg1"), 12), QStringLiteral("kgkg1ColWidths12"));
}

TEST(ColWidths, StringGridReadsStoredOrDefaultAndStoresAll)
{
    TempProgramFolder dir;
    const QString path = dir.File(QStringLiteral("SETTINGS.INI"));
    ASSERT_TRUE(
        dir.Write(QStringLiteral("SETTINGS.INI"),
                  "[FormSelectEmployee]\nsgsg1ColWidths0=40\nsgsg1ColWidths2=0\nkgsg1ColWidths1=7\n"));
    QTableWidget grid(2, 3);
    grid.setObjectName(QStringLiteral("sg1"));
    {
        TIniFile ini(path);
        ReadColWidths(ini, Section, TGridKind::StringGrid, &grid);
    }
    EXPECT_EQ(grid.columnWidth(0), 40);
    EXPECT_EQ(grid.columnWidth(1), 100); // the "kg" key belongs to another kind of grid
    EXPECT_EQ(grid.columnWidth(2), 0);

    grid.setColumnWidth(1, 155);
    {
        TIniFile ini(path);
        EXPECT_TRUE(WriteColWidths(ini, Section, TGridKind::StringGrid, &grid));
    }
    TIniFile ini(path);
    EXPECT_EQ(ini.ReadInteger(Section, QStringLiteral("sgsg1ColWidths0"), -5), 40);
    EXPECT_EQ(ini.ReadInteger(Section, QStringLiteral("sgsg1ColWidths1"), -5), 155);
    EXPECT_EQ(ini.ReadInteger(Section, QStringLiteral("sgsg1ColWidths2"), -5), 0);
    EXPECT_EQ(ini.ReadInteger(Section, QStringLiteral("sgsg1ColWidths3"), -5), -5);
}

TEST(ColWidths, GenericFormUsesGetterAndSetter)
{
    TempProgramFolder dir;
    const QString path = dir.File(QStringLiteral("SETTINGS.INI"));
    ASSERT_TRUE(dir.Write(QStringLiteral("SETTINGS.INI"), "[Formqzmain]\nkgkg1ColWidths1=33\n"));
    QVector<int> widths(3, -1);
    {
        TIniFile ini(path);
        ReadColWidths(ini, QStringLiteral("Formqzmain"), TGridKind::KGrid, QStringLiteral("kg1"), 3,
                      [&](int c, int w) { widths[c] = w; });
    }
    EXPECT_EQ(widths, (QVector<int>{100, 33, 100}));
    widths = {5, 6, 7};
    {
        TIniFile ini(path);
        EXPECT_TRUE(WriteColWidths(ini, QStringLiteral("Formqzmain"), TGridKind::KGrid, QStringLiteral("kg1"),
                                   3, [&](int c) { return widths[c]; }));
    }
    const QByteArray text = dir.Read(QStringLiteral("SETTINGS.INI"));
    EXPECT_TRUE(text.contains("kgkg1ColWidths0=5"));
    EXPECT_TRUE(text.contains("kgkg1ColWidths1=6"));
    EXPECT_TRUE(text.contains("kgkg1ColWidths2=7"));
}
