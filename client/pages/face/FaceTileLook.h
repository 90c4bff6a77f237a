#pragma once

// The looks and the press rule that the face tiles of the face pages share. A tile's looks
// reach the application style sheet through its bool properties "upload", "hover",
// "selected" and "pressed" (and "upload" on its title bar, which the title's colour rule
// reads); whenever one changes, the widget is re-polished and repainted so that the rules
// follow at once.

#include <QStyle>
#include <QVariant>
#include <QWidget>

namespace faceTileLook {

constexpr char kUpload[] = "upload";
constexpr char kHover[] = "hover";
constexpr char kSelected[] = "selected";
constexpr char kPressed[] = "pressed";

inline void restyle(QWidget* widget)
{
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
}

// Writes a look and restyles; false when the widget already had the value.
inline bool setLook(QWidget* widget, const char* name, bool value)
{
    if (widget->property(name).toBool() == value) return false;
    widget->setProperty(name, value);
    restyle(widget);
    return true;
}

// The looks a tile starts with.
inline void initLooks(QWidget* tile, QWidget* title)
{
    tile->setProperty(kUpload, true);
    tile->setProperty(kHover, false);
    tile->setProperty(kSelected, false);
    tile->setProperty(kPressed, false);
    title->setProperty(kUpload, true);
}

// What a kind hides: 0 and 3 the bottom row, 2 the similarity, 5 the check box.
inline void hideByKind(int kind, QWidget* bottom, QWidget* similarity, QWidget* check)
{
    switch (kind) {
        case 0:
        case 3:
            bottom->hide();
            break;
        case 2:
            similarity->hide();
            break;
        case 5:
            check->hide();
            break;
        default:
            break;
    }
}

// A left press toggles the check box on every kind but 1 and 4.
inline bool pressToggles(int kind)
{
    return kind != 1 && kind != 4;
}

// Only a kind-0 tile shows a failed upload, on its title bar.
inline void setUpload(QWidget* tile, QWidget* title, int kind, bool ok)
{
    if (kind != 0) return;
    if (setLook(tile, kUpload, ok)) setLook(title, kUpload, ok);
}

// A left press starts the pressed look unless it is on already; true when it did (the tile
// then remembers the press and passes it on).
inline bool beginPress(QWidget* tile, bool& pressFlag)
{
    if (tile->property(kPressed).toBool()) return false;
    pressFlag = true;
    setLook(tile, kPressed, true);
    return true;
}

// A left release ends the pressed look; false when there was none.
inline bool endPress(QWidget* tile)
{
    return setLook(tile, kPressed, false);
}

}  // namespace faceTileLook
