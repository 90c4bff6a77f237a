#pragma once

// What the playback window's tests and its fuzz target share: a recording device facade for remote playback, a
// world of one device with one channel, a super user and a timeline that holds record files,
// and the window under test bound to them.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

#include "VnIndexObject.h"
#include "vnDev.h"

class DeviceIteminfo;
class Widget_Playback_TimeCtrl;
class Widget_Playback_Video;
class vnChannelData;

namespace pbtest {

// What the fake facade was asked, and what it answers; outlives the facade.
struct FacadeLog {
    QStringList starts;            // remote playback requests, as sent
    std::vector<void*> views;      // the views they were to draw into
    std::vector<void*> stops;
    QStringList modes;             // operation types of setPlayMode
    QList<int> modeResults;        // answers to the next setPlayMode calls; then 0
    QStringList seeks;             // switchRemotePlayTime texts
    std::vector<int> sounds;       // soundControl flags
    bool refuseStart = false;      // startRemotePlay answers null
    QByteArray playTime = "2026-12-12 10:11:12";
    int timeResult = 0;            // getRemotePlayTime's answer
};

class PlaybackFacade : public vnDev
{
public:
    explicit PlaybackFacade(FacadeLog* log) : vnDev(0, nullptr), m_log(log) {}

    void* startRemotePlay(const _Stream_Params_& params) override;
    void stopRemotePlay(void* handle) override;
    int setPlayMode(void* handle, const char* json) override;
    int switchRemotePlayTime(void* handle, const char* json) override;
    int getRemotePlayTime(void* handle, char* buffer, int size) override;
    int soundControl(void* handle, int on) override;

private:
    FacadeLog* m_log;
    quintptr m_next = 0x1000;
};

// A recorder (type 3) logged in straight (login type 1) with one channel, channel 0, whose
// facade is the fake above; the current user is a super user; the timeline holds one record
// file for window 0. `window` is window 0 of the page's slot, bound to the channel with the
// day of the file.
struct World {
    explicit World(bool reverse = true);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // A further window of the same page and timeline.
    std::unique_ptr<Widget_Playback_Video> makeWindow(int index);
    // The operation types sent since the last call.
    QStringList takeModes();

    FacadeLog log;
    std::unique_ptr<DeviceIteminfo> device;
    std::unique_ptr<vnChannelData> channel;
    std::unique_ptr<Widget_Playback_TimeCtrl> timeline;
    VnIndexObject slot;
    std::unique_ptr<Widget_Playback_Video> window;
};

// A record file of the given day span for window `index` of the timeline.
void AddRecordFile(Widget_Playback_TimeCtrl* timeline, int index, const char* begin, const char* end);

// Delivers every event posted so far.
void Drain();

// Posts a session report with this text to the window and delivers it.
void Report(Widget_Playback_Video* window, const QByteArray& text);

// The position and speed labels of the window's title bar.
QString TitleTime(Widget_Playback_Video* window);
QString TitleSpeed(Widget_Playback_Video* window);

}  // namespace pbtest
