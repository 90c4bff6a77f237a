#pragma once

#include <QSize>
#include <QString>
#include <QWidget>

// The scale factor the client would want for the first screen, and the command line that
// would restart it at a rounded scale. Nothing restarts the client with it; it only reports.
class WindowScaleWidget : public QWidget
{
    Q_OBJECT

public:
    // Created on first use under a mutex; deleted at exit.
    static WindowScaleWidget* getInstance();

    // The factor for the first screen.
    double resizeWnd() const;
    // Rounds the factor to its step and writes the restart command line to the debug log.
    void resetWnd(double scale) const;

    // 1, unless the screen is small (narrower than 1920 and at most 1023 x 767) or large (at
    // least 1920 wide and more than 1079 high): then the vertical physical DPI over 96, lowered
    // to width / 1280 - 0.05 when 1280 times it would not fit the width.
    static double scaleFor(const QSize& screen, double physicalDpiY);
    // 1.5, 1.75, 2, 1 or 1.25 by the factor's range.
    static double stepFor(double scale);
    // "<executable>.exe" in double quotes, a blank and "scale:<step>".
    static QString commandLineFor(const QString& executable, double step);

private:
    explicit WindowScaleWidget(QWidget* parent = nullptr);
};
