/*
 * Computes where each picture of a sprite strip lies and writes the style rules that show it.
 * slicesForImage finds the image size and slicesForSize turns it into a list of insets;
 * composeRules picks the templates of a state set and fills each with the image path and the
 * insets that slice returns. imageRules does the same job for separate files without slices. The
 * last two functions act on widgets directly. No state is kept here, so whatever must persist,
 * such as the filter flag, belongs to the caller.
 */
#include "SpriteStyle.h"

#include "LazyIconEngine.h"

#include <QIcon>

#include <QImageReader>
#include <QPixmap>
#include <QStringList>
#include <QVector>

#include <climits>

namespace {

// Callers pass these as plain ints; slicesForSize relies on the four values being consecutive for
// its range check.
enum Direction { kTopDown = 1, kBottomUp = 2, kLeftToRight = 3, kRightToLeft = 4 };

// The order is top, right, bottom, left, as border-image expects its cuts.
const QString kSliceTemplate = QStringLiteral("%1 %2 %3 %4");
const QChar kSliceSeparator = QLatin1Char(':');

}  // namespace

QString SpriteStyle::slicesForSize(const QSize& image, int direction, int sliceSize)
{
    // An invalid QSize is -1 by -1; it is counted as 0 by 0.
    const int w = qMax(0, image.width());
    const int h = qMax(0, image.height());
    const bool cuts = direction >= kTopDown && direction <= kRightToLeft;
    int count = 1;
    if (cuts) {
        // Checked before dividing: a caller passing 0 must not bring the program down.
        if (sliceSize <= 0) {
            return QString();
        }
        // Whole division drops an incomplete last slice: a height of 70 cut by 20 gives 3 slices,
        // and the remaining 10 pixels belong to none.
        count = (direction == kTopDown || direction == kBottomUp) ? h / sliceSize : w / sliceSize;
    }
    if (count <= 0) {
        return QString();
    }
    const int s = sliceSize;
    QStringList out;
    out.reserve(count);
    // The insets are what to cut away on each side. For a strip 80 wide, direction 3 and slice
    // size 20, slice 1 has left 20 and right 80 - 40 = 40, written "0 40 0 20".
    for (int i = 0; i < count; ++i) {
        int top = 0, right = 0, bottom = 0, left = 0;
        switch (direction) {
        case kTopDown:
            top = i * s;
            bottom = h - (i + 1) * s;
            break;
        case kBottomUp:
            top = h - (i + 1) * s;
            bottom = i * s;
            break;
        case kLeftToRight:
            right = w - (i + 1) * s;
            left = i * s;
            break;
        case kRightToLeft:
            right = i * s;
            left = w - (i + 1) * s;
            break;
        default:
            break;
        }
        out << kSliceTemplate.arg(top).arg(right).arg(bottom).arg(left);
    }
    return out.join(kSliceSeparator);
}

QString SpriteStyle::slicesForImage(const QString& path, int direction, int sliceSize)
{
    // The insets need only the picture's size, which the reader takes from the file's
    // header; the picture itself is decoded once, by the style that paints it.
    QImageReader reader(path);
    QSize size = reader.size();
    if (!size.isValid()) {
        // Some formats do not tell their size without decoding, so the whole picture is loaded
        // instead. A failed load gives a null pixmap of size 0 by 0.
        size = QPixmap(path).size();
    }
    return slicesForSize(size, direction, sliceSize);
}

QString SpriteStyle::slice(const QString& slices, int k)
{
    // section() counts negative indexes from the end; a first slice below 0 is bad input and
    // gets no insets rather than a picture from the other end of the strip.
    if (k < 0 || slices.isEmpty()) {
        return QString();
    }
    // An index past the last field gives an empty string.
    return slices.section(kSliceSeparator, k, k);
}

// Each state set is a list of templates with offsets from firstSlice. Set 4 with first slice 3
// uses slice 3 for normal, 4 for hover and 5 for pressed. The result is built aside and stored at
// the end, so a refused set leaves the caller's string as it was.
bool SpriteStyle::composeRules(const Templates& t, const QString& imagePath,
                               const QString& slices, int stateSet, int firstSlice,
                               QString* rules)
{
    if (stateSet < 0 || stateSet > t.highestSet) {
        return false;
    }
    struct Rule
    {
        // Points into the caller's templates, which outlive this call.
        const QString* tmpl;
        int offset;
    };
    QVector<Rule> picked;
    switch (stateSet) {
    case 0:
        picked = {{&t.normal, 0}};
        break;
    case 1:
        picked = {{&t.hover, 0}};
        break;
    case 2:
        picked = {{&t.pressed, 0}};
        break;
    case 3:
        picked = {{&t.normal, 0}, {&t.hover, 1}};
        break;
    case 4:
        picked = {{&t.normal, 0}, {&t.hover, 1}, {&t.pressed, 2}};
        break;
    case 5:
        picked = {{&t.normal, 0}, {&t.hover, 1}, {&t.disabled, 2}};
        break;
    case 6:
        picked = {{&t.normal, 0}, {&t.hover, 1}, {&t.pressed, 2}, {&t.disabled, 3}};
        break;
    case 7:
        // Pressed and checked share offset 2, so four pictures cover six rules.
        picked = {{&t.normal, 0},  {&t.unchecked, 0}, {&t.hover, 1},
                  {&t.pressed, 2}, {&t.checked, 2},   {&t.disabled, 3}};
        break;
    case 8:
        picked = {{&t.normal, 0}, {&t.disabled, 1}};
        break;
    default:
        return false;
    }
    QString out;
    for (const Rule& r : picked) {
        if (r.tmpl->isEmpty()) {
            continue;
        }
        // A first slice near INT_MAX must not wrap round to a valid index.
        const int k = firstSlice > INT_MAX - r.offset ? -1 : firstSlice + r.offset;
        // Both values go in with one call, so a "%2" inside the image path is not taken for a
        // placeholder. A missing slice still yields a rule, with the path but no insets.
        out += r.tmpl->arg(imagePath, slice(slices, k));
    }
    *rules = out;
    return true;
}

QString SpriteStyle::imageRules(const QString& selector, const QString& normal, const QString& hover,
                                const QString& pressed, const QString& disabled, bool withPressedRule)
{
    QString sheet;
    if (!normal.isEmpty()) {
        sheet += QStringLiteral("%1{image: url(%2);}").arg(selector, normal);
    }
    if (!hover.isEmpty()) {
        sheet += QStringLiteral("%1:hover{image: url(%2);}").arg(selector, hover);
    }
    if (withPressedRule) {
        if (!pressed.isEmpty()) {
            sheet += QStringLiteral("%1:pressed{image: url(%2);padding: 1px; margin: 1px;}").arg(selector, pressed);
        } else {
            // Without a pressed picture the rule still shifts the picture, and the image comes
            // from the normal rule.
            sheet += QStringLiteral("%1:pressed{padding: 1px; margin: 1px;}").arg(selector);
        }
    }
    if (!disabled.isEmpty()) {
        sheet += QStringLiteral("%1:disabled{image: url(%2);}").arg(selector, disabled);
    }
    return sheet;
}

void SpriteStyle::watchStatusIcons(QAbstractButton* button, const QString& normal, bool* filterInstalled)
{
    // Shows the normal icon at once, since the filter acts only on later events.
    button->setIcon(LazyIconEngine::fromFile(normal));
    // Without the hover attribute the button never sees the hover events that swap icons.
    button->setAttribute(Qt::WA_Hover, true);
    if (!*filterInstalled) {
        button->installEventFilter(button);
        *filterInstalled = true;
    }
}

void SpriteStyle::setListButtonHidden(QWidget* button, bool hide, QWidget* list)
{
    button->setHidden(hide);
    if (list != nullptr) {
        // The height changes relative to the present one: with a button 30 high, hiding takes a
        // list from 200 to 170 and showing brings it back to 200. Hide and show calls therefore
        // have to alternate.
        list->setFixedHeight(hide ? list->height() - button->height() : list->height() + button->height());
    }
}
