#pragma once

#include <QAbstractButton>

#include <QSize>
#include <QString>

// Turns a sprite strip into the slice list and state rules shared by the image-set buttons.
// A slice list holds one "top right bottom left" inset quadruple per picture of the strip,
// joined by ":"; each state rule names the whole image with one quadruple, so that the
// border-image draws just that picture.
class SpriteStyle
{
public:
    // The rule templates of one button class; %1 is the image path, %2 the insets. An empty
    // template leaves its pseudo-state out.
    struct Templates
    {
        QString normal;
        QString hover;
        QString pressed;
        QString checked;
        QString unchecked;
        QString disabled;
        int highestSet = 8;  // state sets above this one compose nothing
    };

    // Slice list of an image of the given size. Directions 1 and 2 cut rows (slice 0 at the
    // top or bottom), 3 and 4 cut columns (slice 0 at the left or right); any other direction
    // gives the whole image as one slice. A slice size of 0 or below with directions 1 to 4,
    // or an image smaller than one slice, gives an empty list.
    static QString slicesForSize(const QSize& image, int direction, int sliceSize);

    // The same for the image at the path; an image that does not load counts as 0 x 0.
    static QString slicesForImage(const QString& path, int direction, int sliceSize);

    // Field k of the slice list; empty past its end, before its start, or for an empty list.
    static QString slice(const QString& slices, int k);

    // The rules of the state set, concatenated; false (and nothing written) for a state set
    // outside 0 to highestSet.
    static bool composeRules(const Templates& templates, const QString& imagePath,
                             const QString& slices, int stateSet, int firstSlice, QString* rules);

    // Rules that show a separate picture per state on buttons of the class `selector`; an
    // empty path leaves its state without a rule. With withPressedRule a press also shifts
    // the picture by a pixel, its own or, without one, the normal one.
    // Status-icon buttons: shows the normal icon and lets the button watch its own hover and
    // press events (once), which swap the icons.
    static void watchStatusIcons(QAbstractButton* button, const QString& normal, bool* filterInstalled);

    // Hides or shows a button that heads a list and grows or shrinks the list by its height.
    static void setListButtonHidden(QWidget* button, bool hide, QWidget* list);

    static QString imageRules(const QString& selector, const QString& normal, const QString& hover,
                              const QString& pressed, const QString& disabled, bool withPressedRule);
};
