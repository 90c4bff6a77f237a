#pragma once

#include <QColor>
#include <QList>
#include <QTime>

#include "VNNet.h"

class vnChannelData;

// The record files of a searched day, one list per playback window. The timeline owns each
// window's list; the download dialogs and the fisheye panel read it, and the record-file
// download dialog writes each file's download state and progress into the entries while it
// is open and clears them when it closes. GUI thread only.

// Length the page writes into the search record's own length field.
constexpr quint32 kRecordDetailStructSize = 28;

// One record file of one playback window.
struct _recfile_info_t {
    // 0 not checked, 1 checked and waiting, 2 downloading, 3 finished.
    int nDownloadState = 0;
    // The day search's "index": names the file in a download by file.
    int nFileIndex = 0;
    // Percent, written while the file downloads.
    int nDownloadProgress = 0;
    // Fill colour of the file's bar on the timeline.
    QColor color;
    // Times, type and size, clipped to the searched day.
    RecordDetailRsp fileInfo{};
};

// The timeline's entry for one playback window.
struct _WndInfo {
    bool bFlag = false;         // only copied with the entry
    bool bShowPointer = false;  // the window's play-position pointer is drawn
    QTime playTime;             // null until the window reports a position
    QColor color;               // only copied with the entry
    QList<_recfile_info_t>* pRecFiles = nullptr;  // owned by the timeline
};

// One time-slice clip for the time-slice download dialog. The record-file list belongs to
// the timeline and must outlive the dialog.
struct VNDownload_Cut {
    int nWndIndex = 0;
    DateTime endTime{};    // the later end of the selection
    DateTime startTime{};  // the earlier end of the selection
    vnChannelData* pChannel = nullptr;
    QList<_recfile_info_t>* pRecFiles = nullptr;
    int nStream = 0;  // 0 main stream, 1 other stream
};

// The fields in comparison order packed into one number; the daylight-saving marker is left out.
inline quint64 packedTimeOrder(const DateTime& t)
{
    return quint64(t.year) << 40 | quint64(t.month) << 32 | quint64(t.day) << 24 | quint64(t.hour) << 16 |
           quint64(t.minute) << 8 | quint64(t.second);
}

// -1, 0 or 1 as a is before, equal to or after b, by year, month, day, hour, minute and second.
inline int comparePackedTime(const DateTime& a, const DateTime& b)
{
    const quint64 ka = packedTimeOrder(a);
    const quint64 kb = packedTimeOrder(b);
    return ka < kb ? -1 : (kb < ka ? 1 : 0);
}
