#pragma once

#include "WindowStatus.h"

#include <QList>
#include <QString>

// Reads and writes the window-status file, the INI file that carries the live-page arrangement
// of one run into the next. Holds no state: every call opens the file, does its work and closes
// it. GUI thread only.
//
// The file is untrusted input: it may be hand-edited, truncated or written by another version.
// The reader never trusts an array size from it; every array is read only up to the most
// entries a file written by this client can hold, and a file larger than any such file is not
// read at all.
class Widget_Status
{
public:
    static constexpr int kMaxWindows = 4;      // each saved window holds a live page, and at most
    static constexpr int kMaxViews = 4;        // four live pages are open at a time
    static constexpr int kMaxMainViews = 1;    // one state per live page
    static constexpr int kMaxStreams = 128;    // cells of the largest live-page grid
    static constexpr int kMaxEmaps = 64;       // never written; bounded all the same
    static constexpr qint64 kMaxFileBytes = 1024 * 1024;

    // Replaces the whole content of the status file with the list.
    static void saveWidgetsStatus(QList<WindowStatus>& list);
    // The same for the file at path; false when the file could not be written, in which case
    // the previous file is left as it was.
    static bool saveWidgetsStatus(const QList<WindowStatus>& list, const QString& path);

    // The content of the status file; an absent, empty or oversized file gives an empty list.
    // Missing keys read as 0, false or a null rectangle.
    static QList<WindowStatus> readWidgetsStatus();
    static QList<WindowStatus> readWidgetsStatus(const QString& path);

    // The status file's path for this run; empty once the process-wide values are gone.
    static QString statusFilePath();
};
