/*
 * Tests the form helpers that store and restore window layout in SETTINGS.INI, keep line edits to
 * one line, set the interface font, grow forms to fit their children, widen the file dialog's
 * places list and build standard icons. The layout tests write an INI into a TempProgramFolder,
 * open it with TIniFile and call the place readers and writers, the column-width pair, or the
 * picker pair that handles both. The widget tests build real widgets, so they need a running
 * QApplication, and the screen and dialog tests also need a primary screen.
 */
#include "IniFile.h"
#include "TestSupport.h"
#include "UnitFormUtils.h"

#include "UnitType.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QSplitter>
#include <QStyle>
#include <QTableWidget>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace
{
// Every layout test here uses this section. The second restore case shows that section and key
// names match without regard to case.
const QString Section = QStringLiteral("FormSelectEmployee");
}

// Neither Top and Width alone nor a full set with Left=-1 counts as a stored place. The reader
// returns false, moves the window to 0,0 and leaves its design size alone.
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
        // A size and position set beforehand show that only the position is reset.
        w.resize(321, 123);
        w.move(77, 88);
        TIniFile ini(dir.File(QStringLiteral("SETTINGS.INI")));
        EXPECT_FALSE(ReadWindowPlace(ini, Section, &w)) << c.Ini;
        EXPECT_EQ(w.pos(), QPoint(0, 0)) << c.Ini;
        EXPECT_EQ(w.size(), QSize(321, 123)) << c.Ini;
    }
}

// Missing Left or Top falls back to 0, and missing Width or Height falls back to 10, as the second
// and third rows show.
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
        // Lets the 10-pixel fallback size be applied exactly.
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
    // An unrelated section that writing the place must keep, checked at the end.
    ASSERT_TRUE(dir.Write(QStringLiteral("SETTINGS.INI"), "[Other]\nKeep=1\n"));
    {
        QWidget w;
        w.move(120, 80);
        w.resize(640, 480);
        TIniFile ini(path);
        // Scoped so the TIniFile is gone before the file is read back as text.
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

// The stored place is judged against the primary screen's available area. If no pixel of the
// window falls on it, the window is centred. It keeps its stored size if that fits, takes the
// screen size if larger, and keeps its design size if the stored size is zero or negative. If any
// pixel falls on the screen, the stored place is kept as it is.
TEST(WindowPlace, APlaceOffEveryScreenCentresTheWindowOnTheMainScreen)
{
    const QRect s = QGuiApplication::primaryScreen()->availableGeometry();
    // Most cases use a 500 by 300 window, which must fit for it to keep its size when centred.
    ASSERT_GE(s.width(), 500);
    ASSERT_GE(s.height(), 300);
    // For example, a 0,0 screen of 1920 by 1040 with a 500 by 300 window gives (710, 370).
    const auto centred = [&s](QSize size) {
        return QPoint(s.x() + (s.width() - size.width()) / 2, s.y() + (s.height() - size.height()) / 2);
    };
    const QSize design(321, 123);
    const auto ini = [](qint64 left, qint64 top, qint64 width, qint64 height) {
        return QStringLiteral("[FormSelectEmployee]\nLeft=%1\nTop=%2\nWidth=%3\nHeight=%4\n")
            .arg(left)
            .arg(top)
            .arg(width)
            .arg(height)
            .toUtf8();
    };
    // These are one past the last pixel, x plus width, unlike QRect::right(). Left=right therefore
    // puts the whole window just off the screen, while right-1 leaves one column on it.
    const qint64 right = s.x() + s.width();
    const qint64 bottom = s.y() + s.height();
    const struct {
        const char* Name;
        QByteArray Ini;
        QSize Size;
        bool Centred;
        QPoint Pos; // when not centred
    } cases[] = {
        {"from a wider monitor", ini(right + 200, 100, 500, 300), {500, 300}, true, {}},
        {"just beyond the right edge", ini(right, 100, 500, 300), {500, 300}, true, {}},
        {"left of the screen", ini(s.x() - 500, 100, 500, 300), {500, 300}, true, {}},
        {"above the screen", ini(100, s.y() - 300, 500, 300), {500, 300}, true, {}},
        {"below the screen", ini(100, bottom + 5, 500, 300), {500, 300}, true, {}},
        {"garbage numbers", ini(2147483647, 2147483647, 2147483647, 2147483647), s.size(), true, {}},
        {"far off and larger than the screen",
         ini(-99999, -99999, s.width() + 400, s.height() + 50),
         s.size(),
         true,
         {}},
        {"far off with no size", ini(right + 10, 0, 0, -3), design, true, {}},
        {"partly left of the screen",
         ini(s.x() - 100, s.y() + 20, 500, 300),
         {500, 300},
         false,
         {s.x() - 100, s.y() + 20}},
        {"partly below the screen",
         ini(s.x() + 10, bottom - 40, 500, 300),
         {500, 300},
         false,
         {s.x() + 10, int(bottom - 40)}},
        {"a corner on the screen",
         ini(right - 1, bottom - 1, 500, 300),
         {500, 300},
         false,
         {int(right - 1), int(bottom - 1)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TempProgramFolder dir;
        ASSERT_TRUE(dir.Write(QStringLiteral("SETTINGS.INI"), c.Ini));
        QWidget w;
        w.setMinimumSize(1, 1);
        w.resize(design);
        TIniFile file(dir.File(QStringLiteral("SETTINGS.INI")));
        // A place was stored, so the caller goes on reading the window's layout.
        EXPECT_TRUE(ReadWindowPlace(file, Section, &w));
        EXPECT_EQ(w.size(), c.Size);
        EXPECT_EQ(w.pos(), c.Centred ? centred(c.Size) : c.Pos);
    }
}

// After KeepFieldsSingleLine, a plain line edit and an editable combo's line edit turn each pasted
// CR LF or LF into one blank. A break at the very end is dropped, and the cursor lands after the
// pasted text.
TEST(SingleLineFields, APastedLineBreakBecomesABlank)
{
    QWidget form;
    auto* edit = new QLineEdit(&form);
    auto* combo = new QComboBox(&form);
    combo->setEditable(true);
    auto* spin = new QSpinBox(&form);
    spin->setRange(0, 100);
    auto* memo = new QPlainTextEdit(&form);
    KeepFieldsSingleLine(&form);
    // Shown, so focus and the paste shortcut reach the fields.
    form.show();

    const struct {
        const char* Name;
        QString Before;
        int Cursor;
        QString Pasted;
        QString After;
        int CursorAfter;
    } cases[] = {
        {"a firm name with a section", QString(), 0, QStringLiteral("ТОВ Тест\n[Crypt]\n…"),
         QStringLiteral("ТОВ Тест [Crypt] …"), 18},
        {"into the middle", QStringLiteral("ab"), 1, QStringLiteral("x\r\ny"), QStringLiteral("ax yb"), 4},
        {"ending in a break", QStringLiteral("ab"), 2, QStringLiteral("12345678\r\n"),
         QStringLiteral("ab12345678"), 10},
    };
    for (QLineEdit* field : {edit, combo->lineEdit()}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.Name);
            field->setText(c.Before);
            field->setCursorPosition(c.Cursor);
            field->setFocus();
            QGuiApplication::clipboard()->setText(c.Pasted);
            QTest::keySequence(field, QKeySequence::Paste);
            EXPECT_EQ(field->text(), c.After);
            EXPECT_EQ(field->cursorPosition(), c.CursorAfter);
        }
        // Text set by code holds one line as well.
        field->setText(QStringLiteral("ТОВ\nТест"));
        EXPECT_EQ(field->text(), QStringLiteral("ТОВ Тест"));
    }
    // Boxes of their own kind keep their own rules; a memo keeps its lines.
    spin->selectAll();
    QTest::keyClicks(spin, QStringLiteral("42"));
    EXPECT_EQ(spin->value(), 42);
    memo->setPlainText(QStringLiteral("a\nb"));
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("a\nb"));
}

// A key is the kind prefix, sg or kg, then the grid's object name, then ColWidths, then the column
// index.
TEST(ColWidths, KeysJoinPrefixGridNameAndColumn)
{
    EXPECT_EQ(ColWidthKey(TGridKind::StringGrid, QStringLiteral("sgPer"), 0),
              QStringLiteral("sgsgPerColWidths0"));
    EXPECT_EQ(ColWidthKey(TGridKind::KGrid, QStringLiteral("kg1"), 12), QStringLiteral("kgkg1ColWidths12"));
}

// A missing key falls back to 100, a stored 0 stays 0, and a key with the other kind's prefix is
// ignored. On writing, every column from 0 to 2 is stored and nothing past the last, so column 3
// reads back the -5 default.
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

// This overload takes a column count and callbacks instead of a table widget. Reading calls the
// setter for every column, using 100 where nothing is stored. Writing asks the getter for every
// column.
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

// The picker pair reads the place and column widths together. Without a stored place, the window
// goes to 0,0 with its size kept and the stored width is ignored. Writing stores the place,
// FullScreen=0 and every column's width, and a later read restores them all.
TEST(PickerLayout, WidthsAreReadOnlyWithAStoredPlaceAndStoredWithItInTheProgramFolder)
{
    TempProgramFolder dir;
    // Widths without a place: the first start of the window, the widths stay its design's.
    ASSERT_TRUE(dir.Write(QStringLiteral("SETTINGS.INI"), "[FormCodeDay]\nsgsg1ColWidths0=44\n"));
    QWidget window;
    window.move(30, 30);
    window.resize(500, 200);
    QTableWidget grid(2, 3, &window);
    grid.setObjectName(QStringLiteral("sg1"));
    grid.setColumnWidth(0, 70);
    ReadPickerLayout(QStringLiteral("FormCodeDay"), &window, &grid);
    EXPECT_EQ(window.pos(), QPoint(0, 0));
    EXPECT_EQ(window.size(), QSize(500, 200));
    EXPECT_EQ(grid.columnWidth(0), 70);

    window.move(40, 50);
    window.resize(700, 300);
    grid.setColumnWidth(1, 55);
    EXPECT_TRUE(WritePickerLayout(QStringLiteral("FormCodeDay"), &window, &grid));
    const QByteArray text = dir.Read(QStringLiteral("SETTINGS.INI"));
    // The third column's value is not fixed, so only the presence of its key is checked.
    for (const char* line : {"[FormCodeDay]", "Left=40", "Top=50", "Height=300", "Width=700", "FullScreen=0",
                             "sgsg1ColWidths0=70", "sgsg1ColWidths1=55", "sgsg1ColWidths2="})
        EXPECT_TRUE(text.contains(line)) << line << " in " << text.constData();

    QWidget again;
    QTableWidget againGrid(2, 3, &again);
    againGrid.setObjectName(QStringLiteral("sg1"));
    ReadPickerLayout(QStringLiteral("FormCodeDay"), &again, &againGrid);
    EXPECT_EQ(again.pos(), QPoint(40, 50));
    EXPECT_EQ(again.size(), QSize(700, 300));
    EXPECT_EQ(againGrid.columnWidth(0), 70);
    EXPECT_EQ(againGrid.columnWidth(1), 55);
}

// ApplyInterfaceFont sets LabelFontSize as the point size when it is above zero, and the
// application font's size otherwise. This applies to the form and the listed kinds, while the memo
// and spin box keep their own size. The global is saved and restored around the loop.
TEST(InterfaceFont, ListedKindsFollowTheSettingOthersKeepTheirs)
{
    const int saved = LabelFontSize;
    const qreal appSize = QApplication::font().pointSizeF();
    for (int setting : {0, 15}) {
        QWidget form;
        // Size 23 differs from both settings and from the usual application size, so any change
        // shows.
        QFont big = form.font();
        big.setPointSize(23);
        auto* panel = new QFrame(&form);
        auto* box = new QGroupBox(&form);
        auto* label = new QLabel(QStringLiteral("Мітка"), box);
        auto* edit = new QLineEdit(panel);
        auto* check = new QCheckBox(&form);
        auto* button = new QPushButton(&form);
        auto* combo = new QComboBox(&form);
        auto* grid = new QTableWidget(&form);
        auto* memo = new QPlainTextEdit(&form);
        auto* spin = new QSpinBox(&form);
        const QList<QWidget*> follow{panel, box, label, edit, check, button, combo, grid};
        for (QWidget* w : follow)
            w->setFont(big);
        memo->setFont(big);
        spin->setFont(big);
        form.setFont(big);

        LabelFontSize = setting;
        ApplyInterfaceFont(&form);
        const qreal expected = setting > 0 ? setting : appSize;
        EXPECT_EQ(form.font().pointSizeF(), expected) << setting;
        for (QWidget* w : follow)
            EXPECT_EQ(w->font().pointSizeF(), expected) << w->metaObject()->className() << " at " << setting;
        EXPECT_EQ(memo->font().pointSizeF(), 23) << setting;
        EXPECT_EQ(spin->font().pointSizeF(), 23) << setting;
    }
    LabelFontSize = saved;
}

// The edit sticks 20 pixels below the group box's client area. The needed height is the box's
// height plus that overflow plus the margin argument: 100+20=120, and 127 with a margin of 7.
// Fitting grows the box to 120 and the form by the same 20 pixels, to 320. The quiet box, whose
// child fits, stays at 100.
TEST(FitFormToContent, GrowsBoxAndFormByWhatSticksOut)
{
    QWidget form;
    form.resize(400, 300);
    auto* box = new QGroupBox(QStringLiteral("Підприємство"), &form);
    box->setGeometry(10, 10, 300, 100);
    auto* edit = new QLineEdit(box);
    // One past the last row of the client area. The edit starts 5 pixels above it and is 25 tall,
    // so it ends 20 pixels below.
    const int clientBottom = box->contentsRect().bottom() + 1;
    edit->setGeometry(10, clientBottom + 20 - 25, 200, 25); // 20 pixels below the client area
    auto* quiet = new QGroupBox(&form);
    quiet->setGeometry(10, 150, 300, 100);
    auto* inside = new QLineEdit(quiet);
    inside->setGeometry(10, 30, 100, 25);

    const int needed = GroupBoxNeededHeight(box, 0);
    EXPECT_EQ(needed, 100 + 20);
    EXPECT_EQ(GroupBoxNeededHeight(box, 7), 127);
    FitFormToContent(&form, false);
    EXPECT_EQ(box->height(), 120);
    EXPECT_EQ(quiet->height(), 100);
    EXPECT_EQ(form.size(), QSize(400, 320));

    // Nothing sticking out: the size stays.
    FitFormToContent(&form, false);
    EXPECT_EQ(form.size(), QSize(400, 320));

    QGroupBox empty;
    empty.resize(50, 60);
    // An empty group box needs exactly its own size.
    EXPECT_EQ(GroupBoxNeededHeight(&empty, 0), 60);
    EXPECT_EQ(GroupBoxNeededWidth(&empty, 0), 50);
}

// The child starts at -10,-5. Counting those offsets as 0 makes the needed width the child's full
// 130, not 120, plus the frame to the panel's right edge. Height is worked out the same way with
// 40 and the bottom frame.
TEST(FitFormToContent, PanelsCountNegativeOffsetsAsZero)
{
    QFrame panel;
    panel.resize(100, 50);
    auto* child = new QLabel(&panel);
    child->setGeometry(-10, -5, 130, 40);
    const int frameRight = panel.width() - panel.contentsRect().right() - 1;
    EXPECT_EQ(PanelNeededWidth(&panel, 0), 130 + frameRight);
    EXPECT_EQ(PanelNeededHeight(&panel, 0), 40 + panel.height() - panel.contentsRect().bottom() - 1);
}

// The places at the left of Qt's own file dialog ("Комп’ютер", the home folder) were cut
// to "Комп’ю…" in the list's default width.
TEST(FileDialogPlaces, EveryPlaceNameIsShownWhole)
{
    for (QFileDialog::AcceptMode mode : {QFileDialog::AcceptSave, QFileDialog::AcceptOpen}) {
        QFileDialog dialog(nullptr, QString(), QDir::homePath());
        // Only the non-native dialog has the widgets found below.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(mode);
        auto* places = dialog.findChild<QListView*>(QStringLiteral("sidebar"));
        auto* splitter = dialog.findChild<QSplitter*>(QStringLiteral("splitter"));
        ASSERT_NE(places, nullptr);
        ASSERT_NE(splitter, nullptr);
        // However narrow the list was left (the width Qt keeps between runs included).
        splitter->setSizes({60, 560});
        FitFileDialogPlaces(&dialog);
        dialog.show();
        // Lets the shown dialog lay out and fill its places list before measuring.
        QApplication::processEvents();
        ASSERT_GT(places->model()->rowCount(), 0);
        const QFontMetrics fm(places->font());
        const int icon = places->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, places);
        for (int r = 0; r < places->model()->rowCount(); ++r) {
            const QString text = places->model()->index(r, 0).data().toString();
            EXPECT_LE(fm.horizontalAdvance(text) + icon + 8, places->viewport()->width())
                << text.toStdString();
        }
        dialog.reject();
    }
}

// An icon read at its first use draws as the style's own in every size, mode and state,
// whether it is asked for a pixmap or painted.
TEST(StandardIconAtFirstUse, DrawsAsTheStylesIconInEverySizeModeAndState)
{
    QWidget owner;
    const QStyle::StandardPixmap icons[] = {QStyle::SP_BrowserReload, QStyle::SP_DriveNetIcon,
                                            QStyle::SP_DialogSaveButton, QStyle::SP_TrashIcon};
    const QIcon::Mode modes[] = {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected};
    // A transparent premultiplied image leaves untouched pixels equal in both drawings.
    const auto painted = [](const QIcon& icon, const QSize& area, QIcon::Mode mode, QIcon::State state) {
        QImage image(area, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        icon.paint(&p, QRect(QPoint(0, 0), area), Qt::AlignCenter, mode, state);
        return image;
    };
    for (const QStyle::StandardPixmap which : icons) {
        SCOPED_TRACE(int(which));
        const QIcon style = owner.style()->standardIcon(which);
        const QIcon late = StandardIconAtFirstUse(&owner, which);
        ASSERT_FALSE(style.isNull());
        EXPECT_FALSE(late.isNull());
        for (const QIcon::Mode mode : modes)
            for (const QIcon::State state : {QIcon::Off, QIcon::On}) {
                EXPECT_EQ(late.availableSizes(mode, state), style.availableSizes(mode, state));
                for (const int size : {16, 20, 24, 32, 48, 100}) {
                    SCOPED_TRACE(size);
                    const QSize s(size, size);
                    EXPECT_EQ(late.actualSize(s, mode, state), style.actualSize(s, mode, state));
                    EXPECT_EQ(late.pixmap(s, mode, state).toImage(), style.pixmap(s, mode, state).toImage());
                    // A button's area is wider than its icon: the icon stands in its middle.
                    const QSize area(size + 7, size + 3);
                    EXPECT_EQ(painted(late, area, mode, state), painted(style, area, mode, state));
                }
            }
    }
}
