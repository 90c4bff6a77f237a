#pragma once

// The world of the local play window's tests: a device of the maker's own (logged in
// straight), its channels 0 and 1, a super user, the page's timeline and selection holder,
// and window 0 shown at its first size; the day's record files and their index rows written
// at test time (LocalRecordFixture.h). The
// tests run in a zone with an offset and daylight saving, so that a time converted through
// the machine's zone anywhere on the way lands an hour or two off.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>

#include "ToastProbe.h"
#include "VnLocalIndexObject.h"

class DeviceIteminfo;
class QWidget;
class VNLocalRecordFileInfo;
class Widget_LocalPlayback_TimeCtrl;
class Widget_LocalPlayback_Video;
class vnChannelData;

namespace lpvtest {

// Set before main, so that nothing has read the zone before.
extern const bool kZoneSet;

// The day of the files: the 10th of last month.
QDate FileDay();
// "yyyy-MM-dd hh:mm:ss" of the file day at that time of day.
QString At(int hour, int minute, int second);

struct World {
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // A further window of the page.
    std::unique_ptr<Widget_LocalPlayback_Video> makeWindow(int index);
    // The window gets the channel, the file day and the channel's files as the day search
    // gives them (the second file of channel 0 without times), and repairs them.
    bool load(Widget_LocalPlayback_Video* window, int channel);
    // load, then play; true once the title shows a time.
    bool play(Widget_LocalPlayback_Video* window, int channel);

    QTemporaryDir folder;
    // The record index the day's rows are read from (the day search's answer).
    QString indexFile;
    std::unique_ptr<DeviceIteminfo> device;
    std::unique_ptr<vnChannelData> channels[2];
    std::unique_ptr<Widget_LocalPlayback_TimeCtrl> timeline;
    VnLocalIndexObject holder;
    std::unique_ptr<Widget_LocalPlayback_Video> window;
};

// The video area of a window and the texts of its title.
QWidget* VideoArea(Widget_LocalPlayback_Video* window);
QString TitleTime(Widget_LocalPlayback_Video* window);
QString TitleSpeed(Widget_LocalPlayback_Video* window);
// The interface text of an id; the text and the popup kind of the last toast (a marker toast
// first shows whether an action toasted).
QString Text(int id);
void MarkToasts();
using vntest::LastToast;
using vntest::LastPopupKind;
// Delivers every event posted so far.
void Drain();
// Runs the event loop until condition holds or the time is up.
bool Pump(const std::function<bool()>& condition, int timeoutMs = 15000);

}  // namespace lpvtest
