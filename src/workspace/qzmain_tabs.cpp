// The main window's tab commands: moving a tab left or right from its popup, and the
// personnel sort-order dialog of the time-sheet tab.
#include "qzmain.h"
#include "ui_qzmain.h"

#include "UnitIndexSG.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>

// Call once: each call connects the tab bar, both move commands and the index button again, so
// every handler would then run twice.
void TFormqzmain::ConnectTabCommands()
{
    QTabBar* bar = ui->PageControl1->tabBar();
    bar->setContextMenuPolicy(Qt::CustomContextMenu);
    // tabAt gives -1 when the click is over no tab, and PageControl1MouseDown ignores that.
    connect(bar, &QWidget::customContextMenuRequested, this,
            [this, bar](const QPoint& pos) { PageControl1MouseDown(bar->tabAt(pos)); });
    connect(ui->MenuItem25, &QAction::triggered, this, &TFormqzmain::MenuItem25Click);
    connect(ui->MenuItem26, &QAction::triggered, this, &TFormqzmain::MenuItem26Click);
    connect(ui->IndexButton, &QPushButton::clicked, this, &TFormqzmain::IndexButtonClick);
}

void TFormqzmain::PageControl1MouseDown(int tabIndex)
{
    if (tabIndex < 0)
        return;
    // The clicked tab is made current first because both move commands act on the current index.
    ui->PageControl1->setCurrentIndex(tabIndex);
    PopupMenuTabs->popup(QCursor::pos());
}

void TFormqzmain::MenuItem25Click()
{
    const int i = ui->PageControl1->currentIndex();
    if (i > 0)
        ui->PageControl1->tabBar()->moveTab(i, i - 1);
}

void TFormqzmain::MenuItem26Click()
{
    const int i = ui->PageControl1->currentIndex();
    // With 3 tabs only tabs 0 and 1 may move right; an empty tab widget gives -1 and is skipped.
    if (i >= 0 && i < ui->PageControl1->count() - 1)
        ui->PageControl1->tabBar()->moveTab(i, i + 1);
}

void TFormqzmain::IndexButtonClick()
{
    // The dialog is modal; a null pointer is simply skipped.
    if (FormIndexSG)
        FormIndexSG->exec();
}
