#include "WindowTitle.h"

#include <QApplication>
#include <QFontMetrics>
#include <QWidget>

#include <algorithm>
#include <cmath>

int TitleBarWidth(const QWidget* window)
{
    // Window managers draw the title in a bold face of about the desktop's size; the icon
    // and the buttons (minimise, maximise, close) take about a line's height and a half each.
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    const QFontMetrics fm(font);
    const int text = fm.horizontalAdvance(window->windowTitle());
    const int box = int(std::ceil(fm.height() * 1.5));
    return text + 4 * box + 3 * fm.height();
}

void KeepTitleWhole(QWidget* window)
{
    const int needed = TitleBarWidth(window);
    if (window->minimumWidth() < needed)
        window->setMinimumWidth(std::min(needed, window->maximumWidth()));
    if (window->width() < window->minimumWidth())
        window->resize(window->minimumWidth(), window->height());
}
