#pragma once

#include <QObject>
#include <QPointer>

#include "VNChannelRight.h"

class VNUser;
class vnChannelData;

// Answers the rights questions of the pages for the logged-in user: base rights from the
// user's flags (read live at each question), channel rights from the user's TChannelRight
// rows (read once, at construction) and, for live view, playback, PTZ and download, the
// rights that the channel's device granted to the account the client logged in with.
// The service locator owns the one object of the current user and replaces it at every
// change of user; this object owns its channel rights. GUI thread only.
class VNCurUserRight : public QObject
{
    Q_OBJECT
public:
    // The device-side kinds of devRemoteRight.
    enum RemoteKind { kLiveView = 0, kPlayback = 1, kPtz = 2, kDownload = 3 };

    // Keeps the user (not owned) and, for an ordinary user, reads its channel rights,
    // waiting for the database thread.
    explicit VNCurUserRight(VNUser* user, QObject* parent = nullptr);
    ~VNCurUserRight() override;

    VNCurUserRight(const VNCurUserRight&) = delete;
    VNCurUserRight& operator=(const VNCurUserRight&) = delete;

    // The right whose group channel is the channel node's id; null when there is none.
    VNChannelRight* searchChannleRight(vnChannelData* channel);
    // What the channel's device granted for the kind; false without channel or device.
    bool devRemoteRight(int kind, vnChannelData* channel);

    bool isPermissionAddUser();
    bool isPermissionDeleteUser();
    bool isSuperUser();
    bool isPermissionLogOP();
    bool isPermissionEmapOP();
    bool isPermissionDevice();
    bool isPermissionLocalRecordSchedule();
    bool isPermissionAlrmConfig();
    bool isPermissionFaceOP();
    bool isPermissionVehicleOP();

    bool isPermissionChannelLiveview(vnChannelData* channel);
    bool isPermissionChannelPTZCtrl(vnChannelData* channel);
    bool isPermissionChannelPlayback(vnChannelData* channel);
    bool isPermissionChannelDownRecord(vnChannelData* channel);
    bool isPermissionChannelCapture(vnChannelData* channel);
    bool isPermissionChannelRecord(vnChannelData* channel);
    bool isPermissionChannelLocalRecordSchedule(vnChannelData* channel);
    bool isPermissionChannelLocalplayBack(vnChannelData* channel);

    // The channel rights read at construction (empty for the super user).
    const VNChannelRightMap& rights() const { return m_rights; }

private:
    using Flag = bool VNChannelRight::*;

    // Base right: the super user always, an ordinary user when flag is set.
    bool baseRight(bool VNUser::*flag) const;
    // Whether the local channel right decides: account login by an ordinary user.
    bool localRightsApply() const;
    bool localRight(vnChannelData* channel, Flag flag);
    bool channelRight(vnChannelData* channel, Flag flag);
    bool channelRightWithDevice(vnChannelData* channel, Flag flag, RemoteKind kind);

    VNChannelRightMap m_rights;
    // The service locator's current user, not owned. Should it be deleted first, this object
    // counts it as an ordinary user without base rights instead of reading freed memory.
    QPointer<VNUser> m_user;
};
