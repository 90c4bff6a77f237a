/*
 * Paints a two-step progress strip whose layout scales with the widget's size. Each paint takes
 * the colours from currentScheme() and the positions from geometryFor(), then draws background,
 * dots, icons and captions in that order. The step decides which icons appear and where the dots
 * change from the accent to the future colour.
 */
#include "Widget_Register_Wizard.h"

#include "Model_ServiceLocator.h"
#include "ResFun.h"
#include "VNAppSettings.h"
#include "XmlLanguage.h"

#include <QPainter>
#include <QPixmap>

namespace {

constexpr int kFirstCaptionId = 944;
constexpr int kSecondCaptionId = 945;
constexpr int kBoldWeight = 75;

}  // namespace

Widget_Register_Wizard::Widget_Register_Wizard(QWidget* parent) : QWidget(parent) {}

void Widget_Register_Wizard::setStep(int step)
{
    m_nStep = step;
}

Widget_Register_Wizard::Geometry Widget_Register_Wizard::geometryFor(int w, int h)
{
    // The horizontal layout is scaled from a width of 640. At 640 by 100 the icons start at x 140
    // and 460 and y 28, the dots lie at y 44, and the counts are 77280 / 3312 = 23 and 150144 /
    // 3312 = 45. Below a width of 88 both numerators turn negative, and qMax keeps the counts at
    // 0.
    Geometry g;
    g.dotY = h * 44.0 / 100.0;
    g.iconTop = (28 * h) / 100;
    g.firstIconX = (140 * w) / 640;
    g.secondIconX = (460 * w) / 640;
    g.sideDots = qMax(0, (140 * w - 12320) / 3312);
    g.middleDots = qMax(0, (272 * w - 23936) / 3312);
    return g;
}

Widget_Register_Wizard::Scheme Widget_Register_Wizard::currentScheme()
{
    const QColor blueCaption(59, 146, 201);
    const QColor paleCaption(159, 195, 214);
    const VNAppSettings* settings = Model_ServiceLocator::getSettings();
    // Missing settings fall through to the blue scheme at the end. The braces fill Scheme in field
    // order: accent, background, reached caption, pending caption.
    if (settings != nullptr && (settings->m_bWizardGreenSet1 || settings->m_bWizardGreenSet2)) {
        return {QColor(0, 180, 80), QColor(211, 229, 218), QColor(0, 180, 80), QColor(122, 153, 135)};
    }
    if (settings != nullptr && settings->m_bWizardGrey) {
        return {QColor(0, 180, 80), QColor(129, 130, 132), blueCaption, paleCaption};
    }
    return {QColor(94, 165, 210), QColor(213, 230, 239), blueCaption, paleCaption};
}

void Widget_Register_Wizard::drawDots(QPainter& painter, int firstX, int count, double y)
{
    // Every dot of the line is drawn, however wide the strip is.
    QVector<QPointF> dots;
    dots.reserve(qMax(0, count));
    for (int i = 0; i < count; ++i) {
        dots.append(QPointF(firstX + kDotPitch * i, y));
    }
    if (!dots.isEmpty()) {
        painter.drawPoints(dots.constData(), dots.size());
    }
}

void Widget_Register_Wizard::paintEvent(QPaintEvent* /*event*/)
{
    const Scheme scheme = currentScheme();
    const int w = width();
    const int h = height();
    const Geometry g = geometryFor(w, h);

    QPainter painter(this);
    // Without a pen the background rectangle gets no outline.
    painter.setPen(Qt::NoPen);
    painter.setBrush(scheme.background);
    painter.drawRect(rect());
    painter.setBrush(Qt::NoBrush);

    QPen pen(scheme.accent);
    pen.setWidth(kPenWidth);
    painter.setPen(pen);

    const QRect firstIcon(g.firstIconX, g.iconTop, kIconWidth, kIconHeight);
    const QRect secondIcon(g.secondIconX, g.iconTop, kIconWidth, kIconHeight);
    auto picture = [](const char* name) {
        return QPixmap(ResFun::GetPngResUrlByName(QString::fromLatin1(name), true, QStringLiteral("svg")));
    };

    drawDots(painter, kFirstDotX, g.sideDots, g.dotY);
    const int middleX = g.firstIconX + kDotsAfterIcon;
    // The moment of the pen change marks the progress: at step 1 the middle dots are still drawn
    // in the accent colour, at step 0 they already have the future one. The painter holds its own
    // copy of the pen, so setColor needs another setPen to take effect. Any other step draws
    // neither icons nor middle dots.
    if (m_nStep == 1) {
        painter.drawPixmap(firstIcon, picture("login/finished"));
        drawDots(painter, middleX, g.middleDots, g.dotY);
        painter.drawPixmap(secondIcon, picture("login/ongoing"));
        pen.setColor(futureDotColour());
        painter.setPen(pen);
    } else if (m_nStep == 0) {
        painter.drawPixmap(firstIcon, picture("login/ongoing"));
        pen.setColor(futureDotColour());
        painter.setPen(pen);
        drawDots(painter, middleX, g.middleDots, g.dotY);
        painter.drawPixmap(secondIcon, picture("login/unfinished"));
    }
    // Uses whichever pen the branch above left: the future colour at steps 0 and 1, the accent
    // otherwise.
    drawDots(painter, g.secondIconX + kDotsAfterIcon, g.sideDots, g.dotY);

    QFont font = painter.font();
    font.setWeight(kBoldWeight);
    painter.setFont(font);
    // The captions take the lower 40 percent: at a height of 100 they start at 60 and are 40 high.
    const int captionTop = (60 * h) / 100;
    const int captionHeight = (40 * h) / 100;
    const QRect leftBox(0, captionTop, w / 2, captionHeight);
    const QRect rightBox(w / 2 + 1, captionTop, w / 2, captionHeight);
    painter.setPen(scheme.reachedCaption);
    painter.drawText(leftBox, Qt::AlignCenter, LoadStringFromID(kFirstCaptionId));
    // Only step 0 pales the second caption; with the initial step of -1 both appear as reached.
    painter.setPen(m_nStep == 0 ? scheme.pendingCaption : scheme.reachedCaption);
    painter.drawText(rightBox, Qt::AlignCenter, LoadStringFromID(kSecondCaptionId));
}
