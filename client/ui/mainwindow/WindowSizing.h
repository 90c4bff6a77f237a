#pragma once

#include <QObject>
#include <QPoint>
#include <QRect>

#include <functional>

class QWidget;
class TitleBar;

// The size and place of one client window: minimising, maximising and restoring, the title
// bar's preset sizes (centred on the available area of the window's screen) and moving the
// window by dragging its title bar or its lock form. Owned by its window as a child object;
// GUI thread only.
class WindowSizing : public QObject
{
    Q_OBJECT
public:
    // The available area of the screen that holds a window.
    using AreaFn = std::function<QRect(const QWidget* window)>;

    WindowSizing(QWidget& window, TitleBar& titleBar, AreaFn area);

    bool isMaximized() const { return m_bMaximized; }
    // The geometry the window restores to; null until a preset size was chosen.
    QRect normalGeometry() const { return m_rcNormal; }

public slots:
    // The window's own request to maximise: the title bar then offers restore.
    void maximize();
    void minimize();
    // The title bar's maximise and restore buttons.
    void showMaximizedOnce();
    void restore();
    void show1024x768();
    void show1280x800();
    void show1920x1280();
    // Moves the window by the drag's offset unless the title bar shows it maximised.
    void moveBy(QPoint offset);

private:
    void showPreset(int width, int height);
    // The preset actions' checks change without the actions answering.
    void blockSizeActions(bool block);

    QWidget& m_window;
    TitleBar& m_titleBar;
    AreaFn m_area;
    bool m_bMaximized = false;
    QRect m_rcNormal;
};
