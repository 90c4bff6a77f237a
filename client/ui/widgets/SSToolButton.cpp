/*
 * Gives a tool button its look from sprite-strip rules, from separate image files, or from icons
 * swapped by state. setBorderImage and setSSText compose the strip rules, while setStatusIcon
 * stores four icon paths and makes the button filter its own events. eventFilter then picks the
 * icon from the event type and the enabled and checked states, and can report hovering through
 * signals. The strip and icon routes share m_imagePath, so the later call decides what it names.
 */
#include "SSToolButton.h"

#include "LazyIconEngine.h"
#include "SpriteStyle.h"

#include <QEvent>
#include <QIcon>

namespace {

const SpriteStyle::Templates& toolTemplates()
{
    // All six templates are filled and the limit is 8, so every state set composes. In set 7 the
    // normal and unchecked rules name the same slice.
    static const SpriteStyle::Templates t{
        QStringLiteral("QToolButton{border-image:url(%1) %2;}"),
        QStringLiteral("QToolButton:hover{border-image:url(%1) %2;}"),
        QStringLiteral("QToolButton:pressed{border-image:url(%1) %2; padding: 1px; margin: 1px;}"),
        QStringLiteral("QToolButton:checked{border-image:url(%1) %2;}"),
        QStringLiteral("QToolButton:unchecked{border-image:url(%1) %2;}"),
        QStringLiteral("QToolButton:disabled{border-image:url(%1) %2;}"),
        8};
    return t;
}

}  // namespace

SSToolButton::SSToolButton(QWidget* parent, bool hoverSignals)
    : QToolButton(parent), m_hoverSignals(hoverSignals)
{
}

SSToolButton::~SSToolButton() = default;

void SSToolButton::setBorderImage(const QString& imagePath, const int& direction,
                                  const int& sliceSize, const int& stateSet, const int& firstSlice)
{
    // Stored first because setSSText reads the path from here.
    m_imagePath = imagePath;
    setSSText(SpriteStyle::slicesForImage(imagePath, direction, sliceSize), stateSet, firstSlice);
}

void SSToolButton::setSSText(QString slices, int stateSet, int firstSlice)
{
    QString rules;
    if (SpriteStyle::composeRules(toolTemplates(), m_imagePath, slices, stateSet, firstSlice,
                                  &rules)) {
        setStyleSheet(rules);
    }
}

void SSToolButton::setImage(const QString& normal, const QString& hover, const QString& pressed,
                            const QString& disabled)
{
    // The last argument keeps the pressed rule, so a press shifts the picture even when no pressed
    // picture is given.
    setStyleSheet(SpriteStyle::imageRules(QStringLiteral("QToolButton"), normal, hover, pressed, disabled, true));
}

void SSToolButton::setStatusIcon(QString normal, QString hover, QString pressed, QString disabled)
{
    m_imagePath = normal;
    m_hoverIcon = hover;
    m_pressedIcon = pressed;
    m_disabledIcon = disabled;
    // The flag lives in the button, so setting new icons later does not install the filter again.
    SpriteStyle::watchStatusIcons(this, m_imagePath, &m_filterInstalled);
}

void SSToolButton::switchStatusIcon()
{
    // After the swap, leaving the button shows the former hover icon and entering it shows the
    // former normal one.
    m_imagePath.swap(m_hoverIcon);
}

void SSToolButton::setListButtonHidden(bool hide, QWidget* list)
{
    SpriteStyle::setListButtonHidden(this, hide, list);
}

void SSToolButton::Init()
{
    m_pressedIconUp = false;
}

// The order of the branches matters: hover on an unchecked button comes first, then pressing or
// being checked, then a change of the enabled state, and last the return to the normal icon after
// unchecking.
bool SSToolButton::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    const bool enabled = isEnabled();
    const bool checked = isChecked();
    if (type == QEvent::HoverEnter && enabled && !checked) {
        if (!m_hoverIcon.isEmpty()) {
            setIcon(LazyIconEngine::fromFile(m_hoverIcon));
            // The signal goes out only together with an icon change: without a hover icon there is
            // no MouseEnter, and without a normal icon no MouseLeave.
            if (m_hoverSignals) {
                emit MouseEnter();
            }
        }
    } else if (type == QEvent::HoverLeave && enabled && !checked) {
        if (!m_imagePath.isEmpty()) {
            setIcon(LazyIconEngine::fromFile(m_imagePath));
            if (m_hoverSignals) {
                emit MouseLeave();
            }
        }
    } else if (enabled && ((checked && !m_pressedIconUp) || type == QEvent::MouseButtonPress)) {
        if (!m_pressedIcon.isEmpty()) {
            setIcon(LazyIconEngine::fromFile(m_pressedIcon));
        }
        // Raised even without a pressed icon, so that unchecking still takes the last branch and
        // restores the normal icon.
        m_pressedIconUp = true;
    } else if (type == QEvent::EnabledChange) {
        if (enabled) {
            setIcon(LazyIconEngine::fromFile(m_imagePath));
        } else if (!m_disabledIcon.isEmpty()) {
            // Without a disabled icon the current one stays.
            setIcon(LazyIconEngine::fromFile(m_disabledIcon));
        }
    } else if (isCheckable() && !checked && m_pressedIconUp) {
        setIcon(LazyIconEngine::fromFile(m_imagePath));
        m_pressedIconUp = false;
    }
    return QObject::eventFilter(watched, event);
}
