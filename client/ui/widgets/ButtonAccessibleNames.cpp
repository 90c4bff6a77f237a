/*
 * Watches polish, show and tool tip events of the whole application and hands the buttons among
 * them to the naming step. A dynamic property on the button remembers the last name given here,
 * which tells it apart from a name set by a page.
 */
#include "ButtonAccessibleNames.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>
#include <QVariant>

#include "XmlLanguage.h"

namespace {

// The name this filter last gave a button; a different name was set by its page.
const char kNameFromToolTip[] = "vnNameFromToolTip";

}  // namespace

void ButtonAccessibleNames::install(QCoreApplication* app)
{
    // The filter is a direct child of the application, so finding one there means a repeated call
    // has nothing to do.
    if (app == nullptr || app->findChild<ButtonAccessibleNames*>(QString(), Qt::FindDirectChildrenOnly) != nullptr) {
        return;
    }
    app->installEventFilter(new ButtonAccessibleNames(app));
}

void ButtonAccessibleNames::nameFromToolTip(QAbstractButton* button)
{
    const QString given = button->property(kNameFromToolTip).toString();
    const QString current = button->accessibleName();
    if (!current.isEmpty() && current != given) {
        return;
    }
    // A button with text is read by its text.
    const QString name = button->text().trimmed().isEmpty() ? button->toolTip() : QString();
    // A button that gains a text gets an empty name here, which clears one taken earlier from its
    // tool tip.
    if (name == current) {
        return;
    }
    button->setAccessibleName(name);
    button->setProperty(kNameFromToolTip, name);
}

void ButtonAccessibleNames::setToolTip(QAbstractButton* button, int textId)
{
    if (button == nullptr) {
        return;
    }
    button->setToolTip(LoadStringFromID(textId));
    nameFromToolTip(button);
}

bool ButtonAccessibleNames::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if ((type == QEvent::Polish || type == QEvent::ToolTipChange || type == QEvent::Show) && watched->isWidgetType()) {
        if (auto* button = qobject_cast<QAbstractButton*>(watched)) {
            nameFromToolTip(button);
        }
    }
    return QObject::eventFilter(watched, event);
}
