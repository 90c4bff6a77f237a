#pragma once

#include <QWidget>

class PreviewVideoFrame;

// The floating control bar of one live grid. For now it only keeps what the grid hands it:
// the grid installs it as an event filter on every cell, asks it to hide its bar and to
// refresh its buttons, and stores whether a tour runs. It shows nothing, so it never covers
// a cell or takes its mouse events.
class VideoControlBarManager : public QWidget
{
    Q_OBJECT
public:
    explicit VideoControlBarManager(QWidget* grid);

    // Hides the bar and its menu.
    void hideControlBar();

    // A tour runs in the grid (written by the grid).
    bool m_bCruise = false;

signals:
    // Asks the grid to select a cell.
    void setVideoSelRequest(PreviewVideoFrame* cell);

public slots:
    // Sets the buttons for the cell the bar serves.
    void updateButtonStatus();
};
