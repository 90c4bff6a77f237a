#pragma once

// The local window grid as the page holds it: in a stack of a main window, with the world's
// window 0 in it and selected. The fisheye entry is offered (the edition switch set) unless
// the rig is told otherwise.

#include <QStackedWidget>
#include <QWidget>

#include <string>

#include "LocalVideoTestSupport.h"

class VNWidgetAction;
class Widget_LocalPlayback_Videos;

namespace lpgtest {

// Menu entries by position, and the texts the full-screen entry shows.
enum Entry { kPlayEntry = 0, kStopEntry, kSnapshotEntry, kRecordEntry, kFisheyeEntry, kFullScreenEntry };
constexpr int kTextFullScreen = 99;
constexpr int kTextExitFullScreen = 205;

struct GridRig {
    explicit GridRig(bool fisheyeEdition = true);
    ~GridRig();
    GridRig(const GridRig&) = delete;
    GridRig& operator=(const GridRig&) = delete;

    // The menu entries in menu order: play, stop, snapshot, record, fisheye, full screen.
    QList<VNWidgetAction*> actions() const;
    // Opens the menu by a right click on the grid and reads which entries are enabled, in
    // menu order, as "1" and "0".
    std::string rightClick();
    // The text an entry shows.
    QString entryText(int entry) const;

    lpvtest::World w;
    QWidget main;
    QStackedWidget* stack = nullptr;
    Widget_LocalPlayback_Videos* grid = nullptr;
};

}  // namespace lpgtest
