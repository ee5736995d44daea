// Window titles shown whole: the window manager cuts a title that its title bar cannot hold
// (beside its icon and buttons), so a small dialog is made wide enough for its title.
#pragma once

class QWidget;

// The width the title bar needs for the window's title, its icon and three buttons.
int TitleBarWidth(const QWidget* window);
// Raises the window's minimum width (and its width) to TitleBarWidth where it is less.
void KeepTitleWhole(QWidget* window);
