/*
 * Centres a window over its parent's top-level window when that window is shown, else over the
 * screen's free area, then keeps it on that area.
 */
#include "UnitWindowCentre.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

void CentreOverOwner(QWidget* window)
{
    if (!window)
        return;
    const QWidget* owner = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    const QScreen* screen = owner ? owner->screen() : window->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect avail = screen ? screen->availableGeometry() : QRect();
    const QRect area = owner && owner->isVisible() ? owner->frameGeometry() : avail;
    if (!area.isValid())
        return;
    int left = area.left() + (area.width() - window->width()) / 2;
    int top = area.top() + (area.height() - window->height()) / 2;
    if (avail.isValid()) {
        // std::max keeps the upper bound from falling below the lower one, so a window larger than
        // the area is placed at the area's left or top edge.
        left = std::clamp(left, avail.left(), std::max(avail.left(), avail.right() + 1 - window->width()));
        top = std::clamp(top, avail.top(), std::max(avail.top(), avail.bottom() + 1 - window->height()));
    }
    window->move(left, top);
}
