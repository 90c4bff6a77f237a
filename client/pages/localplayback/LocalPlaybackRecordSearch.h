#pragma once

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>

#include "WaitingDialog.h"

class QEvent;
class QWidget;
class VnCalendar;
class VnLocalIndexObject;
class Widget_LocalPlayback_Video;
class vnChannelData;

// The record searches of the local playback page: the month search that marks the calendar's
// record days for the ticked channels, the day search that gives the i-th ticked channel's
// files to play window i, the search of a channel dropped on a window, and the waiting dialog
// and counts of a running search. The record index answers with events sent to the page (its
// rows already in the window's list), which hands them here; the windows report the end of
// their repair here.
// GUI thread only.
class LocalPlaybackRecordSearch : public QObject
{
    Q_OBJECT

public:
    // What of the page the searches use; all outlive this object.
    struct Parts {
        QObject* receiver = nullptr;  // takes the index's answers (the page)
        VnCalendar* calendar = nullptr;
        const QList<Widget_LocalPlayback_Video*>* windows = nullptr;
        VnLocalIndexObject* selection = nullptr;
        QWidget* searchButton = nullptr;
        QWidget* singleButton = nullptr;  // disabled by a month search
        QWidget* dialogCentre = nullptr;  // the waiting dialog opens over its centre
        int maxWindows = 0;
    };

    LocalPlaybackRecordSearch(const Parts& parts, QObject* parent);

    // Month search.
    void onMonthRequest(vnChannelData* channel, bool checked);
    void searchCalendarRecFilesByMonth();
    void localPbMonthSearchRespone(vnChannelData* channel, bool checked);
    void setRecordFlags(quint64 bits);
    // An answer of the record index (month or day); false for any other event.
    bool answer(QEvent* event);

    // Day search and the search of a dropped channel.
    void onSearchClicked();
    void searchFileByDay();
    void stopSearchFileByDay();
    void displayNoPermissionChInfo();
    void dragSearhRespone(vnChannelData* channel, int index);
    // A window's end of the repair of its files.
    void onRepairFinished();

    void StartWaitForDialg();
    bool isWaiting() const { return m_pWaitDlg != nullptr; }
    const QMap<quint64, quint64>& monthFlags() const { return m_monthFlags; }

signals:
    // Every searched window's files arrived: the windows repair them and fill the timeline.
    void dayFilesArrived();
    // The end of a day search: the play controls follow the selected window's files.
    void controlsEnabled(bool enable);

private:
    void stopWaitDialog();
    bool anyWindowHolds(vnChannelData* channel) const;
    bool anyWindowPlaying() const;
    Widget_LocalPlayback_Video* windowOf(int index) const;
    QDateTime dayBegin() const;
    QDateTime dayEnd() const;

    Parts m_parts;
    int m_nWaitCount = 0;
    int m_nDoneCount = 0;
    int m_nRepairCount = 0;
    // The searches the last day or drop search started, once all of them answered.
    int m_nStarted = 0;
    QString m_strNoRightChs;
    QMap<quint64, quint64> m_monthFlags;
    QPointer<WaitingDialog> m_pWaitDlg;
};
