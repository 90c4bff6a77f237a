#include "vnSlider.h"

#include <QMouseEvent>

#include <cmath>

vnSlider::vnSlider(QWidget *parent)
    : QSlider(parent)
{
}

vnSlider::~vnSlider() = default;

int vnSlider::percentAt(int x, int width)
{
    // A widget of no width has no position to report.
    if (width <= 0)
        return 0;
    const float percent = float(double(x) * 100.0 / double(width));
    return int(percent + 0.5f);
}

void vnSlider::mouseReleaseEvent(QMouseEvent *event)
{
    emit sliderClickSig(percentAt(qRound(event->localPos().x()), width()));
}
