/*
 * Supplies the default screen list for hosts that do not override it: usable areas without
 * taskbars, the primary screen moved to the front and the others in Qt's order.
 */
#include "WindowStatusHost.h"

#include <QGuiApplication>
#include <QScreen>

WindowStatusHost::~WindowStatusHost() = default;

QList<QRect> WindowStatusHost::availableScreens() const
{
    QList<QRect> screens;
    if (QScreen* primary = QGuiApplication::primaryScreen()) {
        screens.append(primary->availableGeometry());
    }
    for (QScreen* screen : QGuiApplication::screens()) {
        if (screen != QGuiApplication::primaryScreen()) {
            screens.append(screen->availableGeometry());
        }
    }
    return screens;
}
