#pragma once

#include <QWidget>

// The PTZ panel of the live page's left side. The controls are not built yet: the panel is an
// empty widget that carries the signals the page listens to.
class PTZControlWidget : public QWidget
{
    Q_OBJECT
public:
    explicit PTZControlWidget(QWidget* parent = nullptr);

signals:
    // A direction, zoom, focus or iris command (operation 1 to 15), started (true) or stopped,
    // at a speed.
    void ptzNormalCtrl(int operation, bool start, int speed);
    // A preset request (16 to 18) for a preset number.
    void ptzPresetCtrlReq(int request, int preset);
    // A cruise started (true) or stopped, with its number.
    void ptzCruiseCtrl(int operation, bool start, int cruise);
};
