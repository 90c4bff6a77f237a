/*
 * Gives a push button its look in one of two ways: style rules cut from a sprite strip, or icons
 * swapped as the state changes. On the strip route setBorderImage stores the path and hands the
 * slice list to setSSText, which replaces the style sheet. On the icon route setStatusIcon makes
 * the button its own event filter, so eventFilter sees its events first. Both routes write
 * m_imagePath: it is the strip for one and the normal icon for the other.
 */
#include "SSPushButton.h"

#include "LazyIconEngine.h"
#include "SpriteStyle.h"

#include <QEvent>
#include <QIcon>

namespace {

const SpriteStyle::Templates& pushTemplates()
{
    // The entries follow the field order of Templates. The checked and unchecked entries stay
    // empty, and the limit 6 refuses sets 7 and 8.
    static const SpriteStyle::Templates t{
        QStringLiteral("QPushButton{border-image:url(%1) %2;}"),
        QStringLiteral("QPushButton:hover{border-image:url(%1) %2;}"),
        QStringLiteral("QPushButton:pressed{border-image:url(%1) %2; padding: 1px; margin: 1px;}"),
        QString(),
        QString(),
        QStringLiteral("QPushButton:disabled{border-image:url(%1) %2;}"),
        6};
    return t;
}

}  // namespace

SSPushButton::SSPushButton(QWidget* parent) : QPushButton(parent) {}

SSPushButton::~SSPushButton() = default;

void SSPushButton::setBorderImage(const QString& imagePath, const int& direction,
                                  const int& sliceSize, const int& stateSet, const int& firstSlice)
{
    // Must precede setSSText, which takes the image path from this member.
    m_imagePath = imagePath;
    setSSText(SpriteStyle::slicesForImage(imagePath, direction, sliceSize), stateSet, firstSlice);
}

void SSPushButton::setSSText(QString slices, int stateSet, int firstSlice)
{
    QString rules;
    if (SpriteStyle::composeRules(pushTemplates(), m_imagePath, slices, stateSet, firstSlice,
                                  &rules)) {
        setStyleSheet(rules);
    }
}

void SSPushButton::setImage(const QString& normal, const QString& hover, const QString& pressed,
                            const QString& disabled, int noPressedRule)
{
    setStyleSheet(SpriteStyle::imageRules(QStringLiteral("QPushButton"), normal, hover, pressed, disabled, noPressedRule == 0));
}

void SSPushButton::setStatusIcon(QString normal, QString hover, QString pressed, QString disabled)
{
    m_imagePath = normal;
    m_hoverIcon = hover;
    m_pressedIcon = pressed;
    m_disabledIcon = disabled;
    SpriteStyle::watchStatusIcons(this, m_imagePath, &m_filterInstalled);
}

void SSPushButton::switchStatusIcon()
{
    // Only the stored paths change places; the icon on screen stays until the next event that sets
    // one.
    m_imagePath.swap(m_hoverIcon);
}

void SSPushButton::setListButtonHidden(bool hide, QWidget* list)
{
    SpriteStyle::setListButtonHidden(this, hide, list);
}

void SSPushButton::Init()
{
    // With the flag down, a checked and enabled button sets its pressed icon again at a following
    // event.
    m_pressedIconUp = false;
}

// The hover branches skip checked buttons, so hovering does not replace the pressed icon of a
// checked one.
bool SSPushButton::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    const bool enabled = isEnabled();
    const bool checked = isChecked();
    if (type == QEvent::HoverEnter && enabled && !checked) {
        if (!m_hoverIcon.isEmpty()) {
            setIcon(LazyIconEngine::fromFile(m_hoverIcon));
        }
    } else if (type == QEvent::HoverLeave && enabled && !checked) {
        if (!m_imagePath.isEmpty()) {
            setIcon(LazyIconEngine::fromFile(m_imagePath));
        }
    } else if (enabled && ((checked && !m_pressedIconUp) || type == QEvent::MouseButtonPress)) {
        if (!m_pressedIcon.isEmpty()) {
            setIcon(LazyIconEngine::fromFile(m_pressedIcon));
        } else if (!m_hoverIcon.isEmpty()) {
            setIcon(LazyIconEngine::fromFile(m_hoverIcon));
        }
        // Stops a button that stays checked from setting the icon anew on every event.
        m_pressedIconUp = true;
    } else if (isCheckable() && !checked && m_pressedIconUp) {
        // Reached at the first event of a type not handled above once a checkable button is
        // unchecked.
        setIcon(LazyIconEngine::fromFile(m_imagePath));
        m_pressedIconUp = false;
    }
    // The base answers false, so the event still reaches the button itself.
    return QObject::eventFilter(watched, event);
}
