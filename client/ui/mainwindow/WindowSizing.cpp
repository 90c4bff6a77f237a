/*
 * Sizes and moves a window while keeping the title bar's buttons and checked size action in step.
 * A preset records its rectangle and clears the maximised flag, the maximising slots set the flag,
 * and restore returns to the recorded rectangle.
 */
#include "WindowSizing.h"

#include "TitleBar.h"

#include <QAction>
#include <QWidget>

WindowSizing::WindowSizing(QWidget& window, TitleBar& titleBar, AreaFn area)
    : QObject(&window), m_window(window), m_titleBar(titleBar), m_area(std::move(area))
{
}

void WindowSizing::minimize()
{
    m_window.showMinimized();
}

void WindowSizing::showMaximizedOnce()
{
    if (!m_bMaximized) {
        m_bMaximized = true;
        m_window.showMaximized();
    }
}

void WindowSizing::restore()
{
    if (m_bMaximized) {
        m_bMaximized = false;
        m_window.setGeometry(m_rcNormal);
    }
}

void WindowSizing::maximize()
{
    m_bMaximized = true;
    m_titleBar.showMinBtn();  // the strip offers restore
    m_window.showMaximized();
}

void WindowSizing::showPreset(int width, int height)
{
    const QRect area = m_area(&m_window);
    int x = 0;
    int y = 0;
    // Compares areas, in 64 bits so the products cannot overflow. An available area of 1920 x 1040
    // and a preset of 1024 x 768 give x = 448 and y = 136; an area no larger than the preset
    // leaves both at 0.
    if (qint64(area.width()) * area.height() > qint64(width) * height) {
        x = qAbs(area.width() - width) / 2;
        y = qAbs(area.height() - height) / 2;
    }
    m_rcNormal = QRect(x, y, width, height);
    m_bMaximized = false;
    m_window.setGeometry(m_rcNormal);
    m_titleBar.showMaxBtn();
    const QList<QAction*> actions = m_titleBar.sizeActions();
    // Relies on the title bar listing its actions in the order 1024, 1280, 1920.
    const int chosen = width == 1024 ? 0 : (width == 1280 ? 1 : 2);
    blockSizeActions(true);
    for (int i = 0; i < actions.size(); ++i) {
        actions.at(i)->setChecked(i == chosen);
    }
    // Has to follow the loop, or the actions would stay mute when the user picks one.
    blockSizeActions(false);
}

void WindowSizing::show1024x768()
{
    showPreset(1024, 768);
}

void WindowSizing::show1280x800()
{
    showPreset(1280, 800);
}

void WindowSizing::show1920x1280()
{
    showPreset(1920, 1280);
}

void WindowSizing::blockSizeActions(bool block)
{
    for (QAction* action : m_titleBar.sizeActions()) {
        action->blockSignals(block);
    }
}

void WindowSizing::moveBy(QPoint offset)
{
    if (m_titleBar.isMaximized()) {
        return;
    }
    m_window.move(m_window.pos() + offset);
}
