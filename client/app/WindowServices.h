#pragma once

// Gives the windows and the lower layers the parts of the client that live above them: the
// lock screen each window shows while the client is locked, the switch-user form of the title
// bar, the add-device dialog's login-type rule for the device-login device, and the live
// view's answers to a device login (its cells restart), to a switch of users (the old
// user's cells stop) and to channel alarms and video loss (the cells' marks and pauses), the
// alarm list's popup of alarm videos, the fisheye window of a live cell, and the firmware
// upgrade dialog of the device-login title bar, and the main window's urgent alarm notice for
// the devices' disk faults and identity clashes. Run once at start-up, before the login
// dialog and the main window are built.
#include <QList>

#include "FirmwareNoticeButton.h"

class AlarmVideoScreen;
class Dialog_Base;
class PreviewVideo;
class alarm_modelitem;
class vnChannelData;
struct btnStatus_s;

class WindowServices
{
public:
    static void install();

    // What install() hands the device tree and the account table: a channel's device logged
    // in, so every live cell bound to the channel starts again; the user changes, so every
    // live cell bound to one of the previewed channels stops and lets its channel go.
    static void restartPreviews(vnChannelData* ch);
    static void stopPreviews(const QList<vnChannelData*>& previewed);
    // What install() hands the alarm distributor: a channel alarm goes on or off on every
    // live cell that shows the channel node.
    static void showAlarmOnPreviews(vnChannelData* ch, int code, int state);
    // ... and video loss of a device channel goes on or off on every live cell showing it.
    static void showVideoLossOnPreviews(quint64 deviceId, int chNo, bool lost);
    // What install() hands the alarm list: the alarm video screen in its popup dialog, made
    // on the first popup and deleted with the main window. A hidden dialog comes back with
    // four cells; the dialog hides once no channel is left, and closing it frees every cell.
    static void showAlarmPopup(vnChannelData* ch, alarm_modelitem* row);
    static void stopAlarmPopup(vnChannelData* ch);
    static void closeAlarmPopup(vnChannelData* ch);
    // The popup dialog and its screen; null before the first popup.
    static Dialog_Base* alarmPopupDialog();
    static AlarmVideoScreen* alarmVideoScreen();
    // What install() hands the live cells: the channel's fisheye window, modal, the cell
    // paused while it is open; the window's button states come back in status.
    static void runFisheye(PreviewVideo* cell, vnChannelData* ch, btnStatus_s& status);
    // The title bar's firmware notice in the device runtime's upgrade dialog, modally.
    static void runFirmwareDialog(const FirmwareNoticeButton::Dialog& dialog);
};
