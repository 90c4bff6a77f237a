/*
 * Paints a button from one sprite image whose frames are blended by three opacities. Each
 * constructor builds a state machine that watches the button's own events; entering a state writes
 * o1, o2 and o3 through the property system and then asks for a repaint. paintEvent() reads those
 * values together with the sprite path and frame size, which either setResName() can replace at
 * any time without touching the machine.
 */
#include "VnPushButton.h"

#include <QEventTransition>
#include <QPainter>
#include <QPixmap>
#include <QState>
#include <QStateMachine>

namespace {
// Keeps the style sheet background from covering the sprite, since the base class paints after it.
const char* const kTransparentSheet = "background-color: rgba(255, 255, 255, 0);";
} // namespace

VnPushButton::VnPushButton(QWidget* parent) : QPushButton(parent)
{
    setFlat(true);
    setStyleSheet(QLatin1String(kTransparentSheet));
    CreateStateMachine();
}

VnPushButton::VnPushButton(const QString& name, const QSize& size, QWidget* parent)
    : QPushButton(parent), m_resName(name), m_frameSize(size)
{
    setFixedSize(size);
    setFlat(true);
    setStyleSheet(QLatin1String(kTransparentSheet));
    CreateStateMachine();
    setCursor(Qt::PointingHandCursor);
}

VnPushButton::~VnPushButton() = default;

void VnPushButton::setResName(const QString& name, const QSize& size, const QString& toolTip)
{
    setFixedSize(size);
    m_frameSize = size;
    m_resName = name;
    if (!toolTip.isEmpty()) {
        setToolTip(toolTip);
    }
    update();
}

void VnPushButton::setResName(const QString& name, int count)
{
    if (count < 1) {
        qWarning("VnPushButton: a sprite needs at least one frame, got %d", count);
        return;
    }
    const QPixmap sprite(name);
    // A sprite of 96x30 with a count of 3 gives frames, and a fixed button size, of 32x30.
    m_frameSize = QSize(sprite.width() / count, sprite.height());
    setFixedSize(m_frameSize);
    m_resName = name;
    update();
}

// The names used here must match the Q_PROPERTY names: setProperty() and assignProperty() would
// otherwise create dynamic properties, and the members that paintEvent() reads would never change.
void VnPushButton::CreateStateMachine()
{
    m_o1 = 1.0;
    setProperty("o2", 0.0);
    setProperty("o3", 0.0);

    auto* machine = new QStateMachine(this);
    auto makeState = [&](double o1, double o2, double o3) {
        auto* state = new QState(machine);
        state->assignProperty(this, "o1", o1);
        state->assignProperty(this, "o2", o2);
        state->assignProperty(this, "o3", o3);
        // The frame shown follows the state; repaint as soon as it changes.
        connect(state, &QState::propertiesAssigned, this, QOverload<>::of(&QWidget::update));
        return state;
    };
    QState* normal = makeState(1.0, 0.0, 0.0);
    QState* hovered = makeState(0.0, 1.0, 0.0);
    QState* pressed = makeState(0.0, 0.0, 1.0);

    auto addTransition = [&](QState* from, QEvent::Type type, QState* to) {
        // Passing the source state as parent also adds the transition to that state.
        auto* transition = new QEventTransition(this, type, from);
        transition->setTargetState(to);
    };
    addTransition(normal, QEvent::Enter, hovered);
    addTransition(hovered, QEvent::Leave, normal);
    addTransition(hovered, QEvent::MouseButtonPress, pressed);
    // Release is the only way out of pressed, so a leave event that arrives while the button is
    // held changes nothing.
    addTransition(pressed, QEvent::MouseButtonRelease, hovered);

    machine->setInitialState(normal);
    // The machine enters its first state only once the event loop runs; the opacities set at the
    // top cover a paint before that.
    machine->start();
}

void VnPushButton::onAnimationChanged(const QVariant& /*value*/)
{
    update();
}

void VnPushButton::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPixmap sprite(m_resName);
    if (!sprite.isNull() && m_frameSize.isValid()) {
        const double opacities[kFrameCount] = {m_o1, m_o2, m_o3};
        for (int i = 0; i < kFrameCount; ++i) {
            // With opacities 0, 1, 0 only the second frame shows; for 32-pixel frames its source
            // starts at x = 32. Each frame is scaled to the whole button.
            painter.setOpacity(opacities[i]);
            painter.drawPixmap(rect(), sprite,
                               QRect(i * m_frameSize.width(), 0, m_frameSize.width(), m_frameSize.height()));
        }
    }
    // The base class opens its own painter on this widget, and two may not be active at once.
    painter.end();
    QPushButton::paintEvent(event);
}
