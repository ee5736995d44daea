// Moving the main window's tabs from their popup.
#include "qzmain.h"
#include "ui_qzmain.h"

#include "TestSupport.h"

#include <QMenu>
#include <gtest/gtest.h>

TEST(MainWindowTabs, TabsMoveOnePlaceAndStopAtTheEnds)
{
    TempProgramFolder folder;
    TFormqzmain w;
    QTabWidget* tabs = w.ui->PageControl1;
    const int n = tabs->count();
    ASSERT_GE(n, 3);
    const QString first = tabs->tabText(0);
    const QString second = tabs->tabText(1);
    w.PageControl1MouseDown(0);
    w.PopupMenuTabs->close();
    EXPECT_EQ(tabs->currentIndex(), 0);
    w.MenuItem25Click(); // the first tab cannot move left
    EXPECT_EQ(tabs->tabText(0), first);
    w.MenuItem26Click();
    EXPECT_EQ(tabs->tabText(0), second);
    EXPECT_EQ(tabs->tabText(1), first);
    EXPECT_EQ(tabs->currentIndex(), 1);
    w.PageControl1MouseDown(n - 1);
    w.PopupMenuTabs->close();
    const QString last = tabs->tabText(n - 1);
    w.MenuItem26Click(); // the last tab stays where it is
    EXPECT_EQ(tabs->tabText(n - 1), last);
    w.PageControl1MouseDown(-1); // no tab under the mouse: nothing
    EXPECT_EQ(tabs->currentIndex(), n - 1);
}
