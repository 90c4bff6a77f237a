/*
 * Derives a scale factor from the first screen's size and DPI, rounds a factor to a step and logs
 * a command line carrying that step. The calculations are static and stateless; resizeWnd and
 * resetWnd feed them from the running application, which must therefore exist first.
 */
#include "WindowScaleWidget.h"

#include <QCoreApplication>
#include <QDebug>
#include <QGuiApplication>
#include <QScreen>

#include <cstdlib>
#include <mutex>

WindowScaleWidget::WindowScaleWidget(QWidget* parent) : QWidget(parent) {}

WindowScaleWidget* WindowScaleWidget::getInstance()
{
    static std::mutex mutex;
    static WindowScaleWidget* instance = nullptr;
    std::lock_guard<std::mutex> lock(mutex);
    if (instance == nullptr) {
        instance = new WindowScaleWidget;
        std::atexit([] {
            delete instance;
            instance = nullptr;
        });
    }
    return instance;
}

double WindowScaleWidget::scaleFor(const QSize& screen, double physicalDpiY)
{
    const int w = screen.width();
    const int h = screen.height();
    const bool small = w < 1920 && w <= 1023 && h <= 767;
    const bool large = w >= 1920 && h > 1079;
    if (!small && !large) {
        return 1.0;
    }
    // A 3840 x 2160 screen at 144 DPI gives 1.5, and 1280 * 1.5 = 1920 fits. A 1920 x 1080 screen
    // at 192 DPI gives 2; 2560 does not fit, so the result is 1.5 - 0.05 = 1.45.
    double factor = physicalDpiY / 96.0;
    if (1280.0 * factor > w) {
        factor = w / 1280.0 - 0.05;
    }
    return factor;
}

double WindowScaleWidget::stepFor(double scale)
{
    // Lower bounds are exclusive here and upper ones inclusive: 1.7 gives 1.5, while 1.4 falls
    // through to the final 1.25, as do values below 0.1.
    if (scale > 1.4 && scale <= 1.7) {
        return 1.5;
    }
    if (scale > 1.7 && scale <= 1.95) {
        return 1.75;
    }
    if (scale > 1.95) {
        return 2.0;
    }
    if (scale >= 0.1 && scale <= 0.8) {
        return 1.0;
    }
    return 1.25;
}

QString WindowScaleWidget::commandLineFor(const QString& executable, double step)
{
    return QStringLiteral("\"%1.exe\" ").arg(executable) +
           QStringLiteral("scale:%1").arg(QString::number(step, 'g', 16));
}

double WindowScaleWidget::resizeWnd() const
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.isEmpty()) {
        return 1.0;
    }
    QScreen* first = screens.first();
    return scaleFor(first->size(), first->physicalDotsPerInchY());
}

void WindowScaleWidget::resetWnd(double scale) const
{
    qDebug().noquote() << "resetWnd:"
                       << commandLineFor(QCoreApplication::applicationFilePath(), stepFor(scale));
}
