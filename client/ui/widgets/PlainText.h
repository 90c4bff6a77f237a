#pragma once

#include <initializer_list>

#include <QString>

class QLabel;

// Shows text that came from a device, a file or an operator as exactly that text: never as
// markup, a link or a picture. Labels and tool tips guess whether a text is markup
// (`Qt::mightBeRichText`), so a name such as "Bob <b>Stone</b>" would otherwise be drawn bold
// and an "<img src=...>" in it would make the client open a file.
class PlainText
{
public:
    // Makes each label draw its text as plain text, whatever the text holds.
    static void labels(std::initializer_list<QLabel*> shown);
    // The tool tip that shows `text` as written (for `setToolTip` and `Qt::ToolTipRole`).
    static QString toolTip(const QString& text);
    // `text` with its markup characters escaped, for a label or document that holds markup of
    // our own around it.
    static QString escaped(const QString& text);

private:
    PlainText() = default;
};
