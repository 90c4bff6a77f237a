#pragma once

#include <QObject>

class QAbstractButton;
class QCoreApplication;

// Gives every button that shows no text the text of its tool tip as its accessible name, so
// that assistive technology (and a test that finds widgets by name) reads an icon button as
// its tool tip says. A name a page set itself is never replaced; a name taken from the tool
// tip follows the tool tip when it changes. One filter on the application object, installed
// at start-up; GUI thread only.
class ButtonAccessibleNames : public QObject
{
    Q_OBJECT
public:
    // Installs the filter on the application once.
    static void install(QCoreApplication* app);
    // Names one button now (what the filter does when a button is polished or its tool tip
    // changes).
    static void nameFromToolTip(QAbstractButton* button);
    // Gives an icon button the text of the language file's id as its tool tip and name.
    static void setToolTip(QAbstractButton* button, int textId);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
};
