#pragma once

#include "WindowStatus.h"
#include "WindowStatusHost.h"

#include <QList>
#include <QRect>
#include <QString>

// Carries the live-page arrangement from one run into the next: gathers it from the open
// windows and writes the status file at the end of a run, and reads the file and rebuilds the
// windows and live pages at the next start. Only a run with a local-account login touches the
// file. Stateless; GUI thread only. The windows are reached through a WindowStatusHost.
class WindowStatusKeeper
{
public:
    static constexpr int kMaxLivePages = 4;
    static constexpr int kDefaultWindowWidth = 800;
    static constexpr int kDefaultWindowHeight = 600;

    // The object name of a live page.
    static QString livePageKey();

    // The arrangement of the open live pages: one entry per window holding one, in the order in
    // which its first live page is listed, with that window's live pages as views.
    static QList<WindowStatus> gatherWindowsStatus(WindowStatusHost& host);

    // Gathers and writes the status file. Returns whether the file was written: nothing is
    // written after a device login or when no live page is open, and the file keeps its
    // previous content.
    static bool saveWindowsStatus(WindowStatusHost& host);
    static bool saveWindowsStatus(WindowStatusHost& host, const QString& path);

    // Reads the status file and applies it; returns the number of live pages opened. After a
    // device login the file is not even read.
    static int restoreWindowsStatus(WindowStatusHost& host);
    static int restoreWindowsStatus(WindowStatusHost& host, const QString& path);

    // Rebuilds the arrangement in list order: the main window's entries add live pages to the
    // main window and leave its geometry alone, every other entry becomes a hidden sub-window.
    // At most kMaxLivePages live pages are opened; a sub-window whose live pages would all be
    // beyond that is not created. Returns the number of live pages opened.
    static int applyWindowsStatus(WindowStatusHost& host, const QList<WindowStatus>& list);

    // A saved geometry placed on the screens: on the screen holding its centre (else the first
    // screen), no larger than it and wholly inside it. A null or empty geometry becomes
    // kDefaultWindowWidth x kDefaultWindowHeight centred on that screen.
    static QRect fitOnScreen(const QRect& geometry, const QList<QRect>& screens);
};
