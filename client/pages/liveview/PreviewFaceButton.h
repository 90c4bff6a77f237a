#pragma once

#include <QObject>

class QToolButton;
class VNVideoScreen;

// The live view's face button at the grid's right edge: its face picture (the active colour
// while the face-alarm panel shows), a width an operator finds, the tool tip and accessible
// name that say it shows the face alarms, and the click that shows or hides the panel. Lives
// with the page; GUI thread only.
class PreviewFaceButton : public QObject
{
    Q_OBJECT
public:
    static constexpr int kWidth = 28;
    static constexpr int kIconSize = 24;
    static constexpr int kTextFaceAlarms = 1556;  // "Show or hide the face alarms"

    // green: the page's strips are drawn in the green look.
    PreviewFaceButton(QToolButton* button, VNVideoScreen* grid, bool green, QObject* parent = nullptr);

    // Shows or hides the panel, as a click does.
    void toggle();

private:
    void setShown(bool panelShown);

    QToolButton* m_button;
    VNVideoScreen* m_grid;
};
