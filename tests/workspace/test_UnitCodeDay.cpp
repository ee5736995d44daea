// The day-code picker window.
#include "IniFile.h"
#include "TestSupport.h"
#include "UnitCodeDay.h"

#include <QApplication>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTableWidget>
#include <QTimer>
#include <algorithm>
#include <gtest/gtest.h>

namespace
{
// Acts on the picker once it is shown modally.
void WhenShown(std::function<void(TFormCodeDay*, QTableWidget*)> act)
{
    // singleShot with a zero delay queues the action, so it runs only once the modal loop of
    // SelectCodeDay starts taking events, when the picker is the active modal widget. It must
    // therefore be queued before SelectCodeDay, which does not return until the picker closes. The
    // ASSERT_NE inside the lambda leaves only the lambda, not the test.
    QTimer::singleShot(0, [act] {
        auto* form = qobject_cast<TFormCodeDay*>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        // The table is looked up by its object name "sg1"; a renamed table arrives here as null.
        act(form, form->findChild<QTableWidget*>("sg1"));
    });
}

// Buttons are found by object name; a missing name yields null, and the caller's click then
// crashes rather than failing an expectation.
QPushButton* Button(TFormCodeDay* form, const char* name)
{
    return form->findChild<QPushButton*>(name);
}
} // namespace

TEST(DayCodePicker, FirstUseDesignPlaceAndTable)
{
    TempProgramFolder folder;
    TFormCodeDay form;
    // Calling get() makes the controls the way the first show would, so size, title and table can
    // be checked without showing the window.
    form.ui.get(); // its controls, made as its first use makes them
    EXPECT_EQ(form.windowTitle(), QString::fromUtf8("Тип дня"));
    EXPECT_EQ(form.size(), QSize(603, 240));
    auto* sg1 = form.findChild<QTableWidget*>("sg1");
    ASSERT_NE(sg1, nullptr);
    // Rows 0 to 31 hold one day code each, and the three columns are code, letter and description,
    // as rows 8 and 31 below bear out.
    EXPECT_EQ(sg1->rowCount(), 32);
    EXPECT_EQ(sg1->columnCount(), 3);
    // No stored widths: the code and letter columns are as wide as their texts, which
    // leaves the descriptions most of the window.
    const QFontMetrics fm(sg1->font());
    for (int col = 0; col < 2; ++col) {
        // Each of the two narrow columns must stay under 100 pixels yet be wider than every text
        // in it, so no code or letter is cut.
        EXPECT_LT(sg1->columnWidth(col), 100) << col;
        for (int r = 0; r < sg1->rowCount(); ++r)
            EXPECT_GT(sg1->columnWidth(col), fm.horizontalAdvance(sg1->item(r, col)->text())) << r;
    }
    EXPECT_EQ(sg1->item(8, 1)->text(), QString::fromUtf8("В"));
    EXPECT_EQ(sg1->item(31, 2)->text(), QString::fromUtf8("Вихідний"));
    EXPECT_EQ(Button(&form, "Button2")->text(), QString::fromUtf8("Вибрати"));
    EXPECT_EQ(Button(&form, "Button1")->text(), QString::fromUtf8("Закрити"));
}

TEST(DayCodePicker, FirstUseOpensOverTheMainWindowWithEveryDescriptionWhole)
{
    TempProgramFolder folder;
    QWidget owner;
    // The owner lies fully inside the offscreen screen, so the horizontal centring below is never
    // shifted by the screen's edge.
    owner.setGeometry(60, 40, 720, 520); // within the offscreen screen, so no clamping
    owner.show();
    auto* form = new TFormCodeDay(&owner);
    bool looked = false;
    WhenShown([&](TFormCodeDay* f, QTableWidget* sg1) {
        looked = true;
        const QRect o = owner.frameGeometry();
        // Horizontally the picker is centred on the owner's frame: for a frame 720 wide at left
        // 60, a form w wide sits at 60 + (720 - w) / 2.
        EXPECT_EQ(f->frameGeometry().left(), o.left() + (o.width() - f->width()) / 2);
        // As tall as the screen lets it show the codes, it is centred as far as the screen allows.
        const QRect avail = f->screen()->availableGeometry();
        // The centred top is clamped to the available area; std::max keeps the upper bound no
        // lower than the lower one when the frame is taller than the screen, where std::clamp
        // would otherwise be undefined.
        EXPECT_EQ(f->frameGeometry().top(),
                  std::clamp(o.top() + (o.height() - f->height()) / 2, avail.top(),
                             std::max(avail.top(), avail.bottom() + 1 - f->frameGeometry().height())));
        // Each description fits its cell: wrapped at the column's width (less the cell's
        // text margins), its lines are no taller than its row.
        const int margin = f->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, sg1) + 1;
        const QFontMetrics fm(sg1->font());
        for (int r = 0; r < sg1->rowCount(); ++r) {
            const QString text = sg1->item(r, 2)->text();
            // A very tall bounding rectangle with word wrap returns the wrapped block's real size
            // at the column's inner width.
            const QRect need = fm.boundingRect(QRect(0, 0, sg1->columnWidth(2) - 2 * margin, 100000),
                                               Qt::TextWordWrap, text);
            EXPECT_LE(need.width(), sg1->columnWidth(2) - 2 * margin) << r;
            EXPECT_LE(need.height(), sg1->rowHeight(r)) << r << " " << text.toStdString();
        }
        // Closing ends the modal loop; without the click SelectCodeDay would never return and the
        // test would hang.
        Button(f, "Button1")->click();
    });
    form->SelectCodeDay();
    EXPECT_TRUE(looked);

    // Once it has a place, the place wins: where the user left it, and stored for the next run.
    form->move(30, 40);
    WhenShown([](TFormCodeDay* f, QTableWidget*) {
        EXPECT_EQ(f->pos(), QPoint(30, 40));
        Button(f, "Button1")->click();
    });
    form->SelectCodeDay();
    // Deleting the form and making a new one proves the place went through the settings file of
    // the temp folder, not a living widget.
    delete form;
    TFormCodeDay again(&owner);
    WhenShown([](TFormCodeDay* f, QTableWidget*) {
        EXPECT_EQ(f->pos(), QPoint(30, 40));
        Button(f, "Button1")->click();
    });
    again.SelectCodeDay();
}

// The stored name is code, a blank, letter, " - " and description, so row 0 with "-" everywhere
// gives "- - - " and row 31, with no code, starts with a blank.
TEST(DayCodePicker, ChoiceOfARow)
{
    TempProgramFolder folder;
    TFormCodeDay form;
    struct Case {
        int row;
        bool doubleClick;
        const char* code;
        const char* letter;
        const char* name;
    } cases[] = {
        {8, false, "08", "В", "08 В - Основна щорічна відпустка (ст. 6 Закону про відпустки)"},
        {0, false, "-", "-", "- - - "},
        {31, true, "", "ВВ", " ВВ - Вихідний"},
        {26, true, "26", "ТН", "26 ТН - Оплачувана тимчасова непрацездатність"},
    };
    for (const auto& c : cases) {
        // Both ways of choosing are tried: the Select button, and a double click on the current
        // cell.
        WhenShown([c](TFormCodeDay* f, QTableWidget* sg1) {
            sg1->setCurrentCell(c.row, 1);
            if (c.doubleClick)
                emit sg1->cellDoubleClicked(c.row, 1);
            else
                Button(f, "Button2")->click();
        });
        // SelectCodeDay returns true only when a row was chosen, and then fills CodeNV, LeterNV
        // and NazvaNV from it.
        ASSERT_TRUE(form.SelectCodeDay()) << c.row;
        EXPECT_EQ(form.CodeNV, QString::fromUtf8(c.code)) << c.row;
        EXPECT_EQ(form.LeterNV, QString::fromUtf8(c.letter)) << c.row;
        EXPECT_EQ(form.NazvaNV, QString::fromUtf8(c.name)) << c.row;
    }
}

TEST(DayCodePicker, ClosingWithoutChoiceGivesFalseAndEmptiesTheChoice)
{
    TempProgramFolder folder;
    TFormCodeDay form;
    // The Close button and the window's own close must act alike.
    const std::function<void(TFormCodeDay*)> closers[] = {
        [](TFormCodeDay* f) { Button(f, "Button1")->click(); },
        [](TFormCodeDay* f) { f->close(); }, // the window's close box
    };
    for (const auto& closeIt : closers) {
        // Stale values are set first, so the checks below prove that a cancel empties the choice
        // instead of leaving the old one.
        form.CodeNV = "08";
        form.NazvaNV = "x";
        form.LeterNV = "В";
        WhenShown([closeIt](TFormCodeDay* f, QTableWidget* sg1) {
            // A current row alone is no choice; closing after selecting it still gives false.
            sg1->setCurrentCell(5, 0);
            closeIt(f);
        });
        EXPECT_FALSE(form.SelectCodeDay());
        EXPECT_EQ(form.CodeNV, QString());
        EXPECT_EQ(form.NazvaNV, QString());
        EXPECT_EQ(form.LeterNV, QString());
    }
}

TEST(DayCodePicker, PlaceAndColumnWidthsKeptInSettings)
{
    TempProgramFolder folder;
    // The height is taken inside the modal show, since the window may grow when shown.
    int shownHeight = 0;
    {
        // The block ends with the form's destruction, so the settings file is read only after the
        // form is gone.
        TFormCodeDay form;
        form.ui.get();
        form.move(40, 50);
        form.resize(700, 300);
        auto* sg1 = form.findChild<QTableWidget*>("sg1");
        // Widths set before the show must come back unchanged from the settings file.
        sg1->setColumnWidth(0, 44);
        sg1->setColumnWidth(1, 55);
        WhenShown([&shownHeight](TFormCodeDay* f, QTableWidget*) {
            shownHeight = f->height();
            Button(f, "Button1")->click();
        });
        form.SelectCodeDay();
    }
    // Shown, the window grew to show the codes the screen holds; that height is stored.
    EXPECT_GT(shownHeight, 300);
    {
        // Place and size are kept under the section FormCodeDay, each column width under
        // "sgsg1ColWidths" followed by its index.
        TIniFile ini(folder.File("SETTINGS.INI"));
        for (const char* key : {"Left", "Top", "Height", "Width", "FullScreen", "sgsg1ColWidths0",
                                "sgsg1ColWidths1", "sgsg1ColWidths2"})
            EXPECT_TRUE(ini.ValueExists("FormCodeDay", key)) << key;
        EXPECT_EQ(ini.ReadString("FormCodeDay", "FullScreen", ""), "0");
        EXPECT_EQ(ini.ReadInteger("FormCodeDay", "sgsg1ColWidths0", 0), 44);
        EXPECT_EQ(ini.ReadInteger("FormCodeDay", "sgsg1ColWidths1", 0), 55);
        EXPECT_EQ(ini.ReadInteger("FormCodeDay", "Width", 0), 700);
        // The stored height is the grown one seen while shown, not the 300 given by resize.
        EXPECT_EQ(ini.ReadInteger("FormCodeDay", "Height", 0), shownHeight);
    }
    TFormCodeDay again;
    again.ui.get();
    // A new form takes size and column widths from the settings file when its controls are made.
    EXPECT_EQ(again.size(), QSize(700, shownHeight));
    auto* sg1 = again.findChild<QTableWidget*>("sg1");
    EXPECT_EQ(sg1->columnWidth(0), 44);
    EXPECT_EQ(sg1->columnWidth(1), 55);
}

TEST(DayCodePicker, AnswererSeamTakesTheRowThroughTheSameChoice)
{
    TempProgramFolder folder;
    TFormCodeDay form;
    // The answerer stands in for the modal window: it returns a row index that goes through the
    // same choice, 5 giving code "05" and letter "НУ", while -1 counts as a cancel. It is reset to
    // nullptr so later tests show the real window.
    TFormCodeDay::SetAnswerer([] { return 5; });
    EXPECT_TRUE(form.SelectCodeDay());
    EXPECT_EQ(form.CodeNV, "05");
    EXPECT_EQ(form.LeterNV, QString::fromUtf8("НУ"));
    TFormCodeDay::SetAnswerer([] { return -1; });
    EXPECT_FALSE(form.SelectCodeDay());
    EXPECT_EQ(form.CodeNV, QString());
    TFormCodeDay::SetAnswerer(nullptr);
}

TEST(DayCodePicker, ShowsAsManyCodesAsTheScreenHoldsAndScrollsToTheRest)
{
    TempProgramFolder folder;
    // A place stored by an earlier close at the design's height, and one with none.
    for (const QByteArray& stored :
         {QByteArray(), QByteArray("[FormCodeDay]\nLeft=30\nTop=200\nWidth=603\nHeight=240\n")}) {
        SCOPED_TRACE(stored.toStdString());
        // The settings file is overwritten before each form is made, so neither run sees what the
        // other stored.
        folder.Write("SETTINGS.INI", stored);
        TFormCodeDay form;
        struct {
            QRect Window;
            int RowsHeight = 0;
            int ViewHeight = 0;
            bool ScrollBar = false;
        } seen;
        WhenShown([&seen](TFormCodeDay* f, QTableWidget* sg1) {
            seen.Window = f->frameGeometry();
            for (int r = 0; r < sg1->rowCount(); ++r)
                seen.RowsHeight += sg1->rowHeight(r);
            seen.ViewHeight = sg1->viewport()->height();
            seen.ScrollBar = sg1->verticalScrollBar()->isVisible();
            Button(f, "Button1")->click();
        });
        form.SelectCodeDay();
        const QRect avail = QApplication::primaryScreen()->availableGeometry();
        // The whole frame, not just its top-left corner, must lie inside the available area.
        EXPECT_TRUE(avail.contains(seen.Window))
            << "within the screen " << seen.Window.y() << "+" << seen.Window.height() << " of " << avail.y()
            << "+" << avail.height();
        EXPECT_GT(seen.Window.height(), 240);
        if (seen.RowsHeight <= seen.ViewHeight) {
            EXPECT_FALSE(seen.ScrollBar);
        } else {
            // The screen is too low for all 32: the window reaches its bottom edge, the rest
            // scrolls.
            EXPECT_TRUE(seen.ScrollBar);
            // A window that cannot show every row must reach within 40 pixels of the screen's
            // bottom, so it uses the height it has.
            EXPECT_GE(seen.Window.bottom(), avail.bottom() - 40);
        }
        if (!stored.isEmpty()) {
            // Growing the window may not move a stored top of 200.
            EXPECT_EQ(seen.Window.top(), 200) << "a stored place is kept";
        }
    }
}
