/*
 * Styles the indicator of a radio button, leaving its text alone. setBorderImage stores the
 * strip's path, cuts it into slices and composes the rules through SpriteStyle; setSSText composes
 * from a ready slice list and the path stored before, so it needs an earlier setBorderImage.
 * setImage builds its rules from separate files and uses no stored state. Each successful call
 * replaces the whole style sheet.
 */
#include "SSRadioButton.h"

#include "SpriteStyle.h"

#include <QDebug>

namespace {

// The unchecked indicator is the base rule, so the separate unchecked entry of state set 7
// stays empty and the rule stands once.
const SpriteStyle::Templates& radioTemplates()
{
    // With first slice 0, set 7 shows slice 0 unchecked, 1 on hover, 2 both pressed and checked,
    // and 3 disabled.
    static const SpriteStyle::Templates t{
        QStringLiteral("QRadioButton::indicator:unchecked{image:url(%1) %2;}"),
        QStringLiteral("QRadioButton::indicator:hover{image:url(%1) %2;}"),
        QStringLiteral("QRadioButton::indicator:pressed{image:url(%1) %2;}"),
        QStringLiteral("QRadioButton::indicator:checked{image:url(%1) %2;}"),
        QString(),
        QStringLiteral("QRadioButton::indicator:disabled{image:url(%1) %2;}"),
        8};
    return t;
}

// One number serves both sides: 16 gives an indicator of 16 by 16 pixels.
QString indicatorSizeRule(int size)
{
    return QStringLiteral("QRadioButton::indicator { width: %1px;height: %2px; }")
        .arg(size)
        .arg(size);
}

const int kCheckableStateSet = 7;

}  // namespace

SSRadioButton::SSRadioButton(QWidget* parent) : QRadioButton(parent) {}

SSRadioButton::~SSRadioButton() = default;

// Passes the radio templates and the stored path to SpriteStyle. On false the caller's string is
// untouched, and callers then keep the present style sheet.
bool SSRadioButton::composeRules(const QString& slices, int stateSet, int firstSlice,
                                 QString* rules) const
{
    if (!SpriteStyle::composeRules(radioTemplates(), m_imagePath, slices, stateSet, firstSlice,
                                   rules)) {
        return false;
    }
    if (stateSet == kCheckableStateSet) {
        qDebug().noquote() << *rules;
    }
    return true;
}

void SSRadioButton::setBorderImage(const QString& imagePath, const int& direction,
                                   const int& sliceSize, const int& stateSet,
                                   const int& indicatorSize, const int& firstSlice)
{
    // Stored even when the state set is refused below, so a later setSSText uses the new path.
    m_imagePath = imagePath;
    QString rules;
    if (!composeRules(SpriteStyle::slicesForImage(imagePath, direction, sliceSize), stateSet,
                      firstSlice, &rules)) {
        return;
    }
    if (indicatorSize != 0) {
        rules.prepend(indicatorSizeRule(indicatorSize));
    }
    setStyleSheet(rules);
}

// The new sheet holds state rules only, so an indicator size given earlier to setBorderImage goes
// with the old sheet.
void SSRadioButton::setSSText(QString slices, int stateSet, int firstSlice)
{
    QString rules;
    if (composeRules(slices, stateSet, firstSlice, &rules)) {
        setStyleSheet(rules);
    }
}

void SSRadioButton::setImage(const QString& unchecked, const QString& hover,
                             const QString& pressedChecked, const QString& disabled,
                             int indicatorSize)
{
    QString sheet;
    if (indicatorSize != 0) {
        sheet += indicatorSizeRule(indicatorSize);
    }
    // An empty path would name url() and blank the indicator in that state: leave it out.
    if (!unchecked.isEmpty()) {
        sheet += QStringLiteral("QRadioButton::indicator:unchecked{image: url(%1);}").arg(unchecked);
    }
    if (!hover.isEmpty()) {
        sheet += QStringLiteral("QRadioButton::indicator:hover{image: url(%1);}").arg(hover);
    }
    // One picture serves both pressed and checked; only the pressed rule adds the one-pixel
    // padding and margin.
    if (!pressedChecked.isEmpty()) {
        sheet += QStringLiteral(
                     "QRadioButton::indicator:pressed{image: url(%1);padding: 1px; margin: 1px;}")
                     .arg(pressedChecked);
        sheet += QStringLiteral("QRadioButton::indicator:checked{image: url(%1);}")
                     .arg(pressedChecked);
    } else {
        sheet += QStringLiteral("QRadioButton::indicator:pressed{padding: 1px; margin: 1px;}");
    }
    // Stands last because, among equally specific style rules, the later one wins: a disabled
    // button is also checked or unchecked, and this picture has to prevail.
    if (!disabled.isEmpty()) {
        sheet += QStringLiteral("QRadioButton::indicator:disabled{image: url(%1);}").arg(disabled);
    }
    setStyleSheet(sheet);
}
