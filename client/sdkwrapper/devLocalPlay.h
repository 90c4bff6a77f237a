#pragma once

// Local file play, without any device: the registry through which the player's status and
// draw callbacks reach the window of a play, and the operations on a running play. The
// device facade forwards its local-play statics here.
//
// `vendor` is the VendorType of the device that recorded the files; vendor 3 (ONVIF, whose
// recordings are written in the maker's formats) is treated as 0 by every operation except
// the two fisheye ones.
//
// Locks: s_mutex guards the registry; it is never held together with the facade's locks and
// never during a start or a stop of a play, which wait for the player's threads.

#include <QByteArray>
#include <QEvent>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QString>

#include <functional>

#include "SessionRecord.h"
#include "vendor_dispatch.h"

class devLocalPlay
{
public:
    // Begin and end time of a local record file of this factory type, as the JSON text
    // {"begin time", "end time", "begin time millisecond", "end time millisecond"} in out;
    // 0 on success, non-zero when the file cannot be read or the text does not fit.
    static int playTime(unsigned factoryType, const char* filePath, char* out, int outSize);

    // A registration record {params.receiver, params.user, no owner, `type` as its kind, no
    // device} is registered before the player starts and handed to it as the user data of
    // params.statusCallback and params.drawCallback; params.json is the play request
    // ({"file name"} or {"file list", "sync play"}), params.window the view to draw into.
    // A status the player reports while it starts is kept and posted, in order, as soon as
    // the play's handle is known, so it names the play like every later one. On success the
    // handle is returned; null when the play did not start, and then the record is removed
    // and freed and its kept statuses are dropped.
    static void* start(unsigned vendor, long long type, _Stream_Params_ params);
    // Stops the play first, then removes and frees its record, so no callback of it reaches
    // its receiver after the return. Always -1 (callers do not read it).
    static int stop(unsigned vendor, void* handle);

    // The status callback that callers put into _Stream_Params_::statusCallback: on a player
    // thread, with the play's record as user. While the record is registered it posts a text
    // QDevDataEvent of the record's kind (1036) with the JSON text and the record's user to
    // the record's receiver, under s_mutex; otherwise the text is dropped.
    //
    // The posted event names its play: QDevDataEvent::session() is the play handle that
    // start returned (handles are ids never given twice in a process). A window compares it
    // with the handle of its current play and ignores a status of a play it has already
    // stopped (such as a late "file play end" of the play before).
    static void status(const char* json, void* user);
    // The "status" text of a local play's status event that the play `handle` posted; null
    // for any other event, for a status of another (stopped) play and for a text that is no
    // JSON object with a string "status".
    static QString statusOf(const QEvent* event, void* handle);
    // A play-mode request {"operation type": operation} as compact JSON text.
    static QByteArray modeRequest(const QString& operation);

    // For the caller's own draw callback (_Stream_Params_::drawCallback, which the player
    // calls on the GUI thread with a drawing context and the play's record as user): runs
    // `draw` with the record and the play handle under s_mutex, only while that record is
    // registered with its handle; false, without running `draw`, for a null record, a play
    // still starting or one already stopped. s_mutex is held while `draw` runs, and the
    // player's threads wait for it to post statuses: `draw` may draw (drawZoomRect) but must
    // not start, stop, seek or change the mode of a play, which wait for those threads.
    static bool whileRegistered(void* record, const std::function<void(const SessionRecord&, void*)>& draw);

    // Operations on a running play, forwarded to the vendor dispatch.
    static int startRecord(unsigned vendor, void* handle, const char* json);
    static int stopRecord(unsigned vendor, void* handle);
    static int setVolume(unsigned vendor, void* handle, int volume);
    // json is the time text "yyyy-MM-dd hh:mm:ss" of the wall clock, read as UTC.
    static int seekTime(unsigned vendor, void* handle, const char* json);
    // Vendors 1 and 2 move their play to the next file; nothing for others. Always 0.
    static int nextFile(unsigned vendor, void* handle);
    static int setZoomRect(unsigned vendor, void* handle, const vn_rect* rect);
    static int setSound(unsigned vendor, void* handle, bool on);
    static int setMode(unsigned vendor, void* handle, const char* json);
    static int capture(unsigned vendor, void* handle, const char* json);
    // Sets the overlay colour (its result is not used), then draws the rectangles.
    static int drawZoomRect(int vendor, void* handle, vn_color color, const vn_rect* rects, int count);
    // The vendor is passed on unchanged: only vendor 0 reaches the SDK wrapper.
    static int fisheyeMouse(unsigned vendor, void* handle, const char* json);
    static int setFisheyeMode(unsigned vendor, void* handle, vnFISHEYE_COMB_TYPE_E mode);

    static QMutex s_mutex;
    // The record of every local play and its handle; null while the play starts. Guarded by
    // s_mutex.
    static QMap<SessionRecord*, void*> s_plays;

private:
    // Statuses a play reported before its handle was known, in arrival order. Guarded by s_mutex.
    static QMap<SessionRecord*, QList<QByteArray>> s_early;
};
