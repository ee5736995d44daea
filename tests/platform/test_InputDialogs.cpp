/*
 * Checks that the calendar dialog is at least as wide as TitleBarWidth says its title needs, for a
 * long and a short title. The dialog is inspected and then rejected from a zero-delay timer,
 * because ExecuteCalendarDialog blocks in its own modal loop.
 */
#include "InputDialogs.h"
#include "WindowTitle.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <gtest/gtest.h>

// The date dialog is as wide as its title needs, so the title bar shows it whole.
TEST(CalendarDialog, TheTitleIsShownWhole)
{
    for (const QString& title : {QStringLiteral("Видалити звільн. до"), QStringLiteral("Дата")}) {
        int width = 0;
        int needed = 0;
        QTimer::singleShot(0, [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            ASSERT_TRUE(dialog);
            width = dialog->width();
            needed = TitleBarWidth(dialog);
            EXPECT_EQ(dialog->windowTitle(), title);
            static_cast<QDialog*>(dialog)->reject();
        });
        QDate date(2024, 3, 1);
        // The dialog is rejected, so the call returns false.
        EXPECT_FALSE(ExecuteCalendarDialog(title, QStringLiteral("Скасувати"), date, nullptr));
        EXPECT_GE(width, needed) << title.toStdString();
        EXPECT_GT(needed, 0);
    }
}
