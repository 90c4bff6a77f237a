/*
 * Draws a horizontal bar filled in proportion to a value and lays vertical cell lines over it.
 * setValue and setRange store their arguments unchecked and request a repaint. Limits apply only
 * while drawBar paints, so value() can return a number outside the range.
 */
#include "myProgressBar1.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>

namespace {
constexpr int kHintWidth = 70;
constexpr int kHintHeight = 8;
constexpr int kCells = 10;
const QColor kBarColour(80, 183, 250);
const QColor kFillColour(255, 210, 55);
} // namespace

myProgressBar1::myProgressBar1(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("myProgressBar1"));
    initVariables();
}

myProgressBar1::~myProgressBar1() = default;

void myProgressBar1::initVariables()
{
    m_min = 0.0;
    m_max = 100.0;
    m_value = 0.0;
}

void myProgressBar1::setValue(double value)
{
    m_value = value;
    update();
}

void myProgressBar1::setRange(double min, double max)
{
    m_min = min;
    m_max = max;
    update();
}

QSize myProgressBar1::sizeHint() const
{
    return QSize(kHintWidth, kHintHeight);
}

QVector<int> myProgressBar1::cellLines(int width)
{
    QVector<int> lines;
    if (width <= 0)
        return lines;
    // Integer division can yield more than ten lines: width 70 has step 7 and ten lines, while
    // width 75 also has step 7 but needs an eleventh line, at 77, to pass the right edge.
    const int step = std::max(1, width / kCells);
    int x = 0;
    do {
        x += step;
        lines.append(x);
    } while (x < width);
    return lines;
}

void myProgressBar1::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    drawBar(&painter);
}

void myProgressBar1::drawBar(QPainter *painter)
{
    const int w = width();
    const int h = height();
    painter->save();
    painter->setPen(Qt::NoPen);

    painter->setBrush(kBarColour);
    painter->drawRoundedRect(QRectF(0, 0, w, h), 0, 0);

    // An empty or inverted range fills nothing rather than dividing by zero.
    const double span = m_max - m_min;
    if (span > 0.0) {
        // For a range of 0 to 100 and a width of 70, value 50 fills 35 pixels; value 150 would
        // give 105 and is cut to 70.
        const double filled = std::clamp(w / span * m_value, 0.0, double(w));
        QLinearGradient gradient(0, 0, w, 0);
        // All three stops carry the same colour, so the gradient paints flat.
        gradient.setColorAt(0.0, kFillColour);
        gradient.setColorAt(0.5, kFillColour);
        gradient.setColorAt(1.0, kFillColour);
        painter->setBrush(gradient);
        painter->drawRoundedRect(QRectF(0, 0, filled, h), 0, 0);
    }

    // A pen of width 0 is cosmetic: it draws one pixel wide at any painter scale.
    painter->setPen(QPen(Qt::black, 0));
    for (int x : cellLines(w))
        painter->drawLine(x, 0, x, h);

    painter->restore();
}

void myProgressBar1::drawBg(QPainter *painter)
{
    painter->save();
    painter->setPen(Qt::NoPen);
    painter->setBrush(kBarColour);
    painter->drawRect(rect());
    painter->restore();
}
