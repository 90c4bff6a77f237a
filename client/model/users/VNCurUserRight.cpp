/*
 * Decides what the user may do from up to three sources: the user's own flags, the channel rights
 * read by the constructor, and the rights words of the channel's device. The page-facing methods
 * mostly pick a flag and, where the device has a say, a device kind; baseRight, channelRight and
 * channelRightWithDevice do the deciding. For live view, playback, PTZ and download the local
 * right can only refuse, and the device then has the last word, even for the super user. Channel
 * rows changed after construction show only in a newly built object.
 */
#include "VNCurUserRight.h"

#include "DevRemoteRights.h"
#include "DeviceIteminfo.h"
#include "Model_ServiceLocator.h"
#include "VNChannelRightTable.h"
#include "VNDevParamWrap.h"
#include "VNUser.h"
#include "vnChannelData.h"

namespace {

constexpr quint64 kMaskChannels = 32;

// Bit n of the channel mask for channels 0-31; above, bit n mod 32 of word n / 32 - 1 of the
// extension words. A channel past the last extension word has no right.
bool channelBit(quint64 channel, uint32_t mask, const uint32_t (&extension)[DevRemoteRights::kExtensionWords])
{
    // Channel 5 tests bit 5 of the mask.
    if (channel < kMaskChannels) {
        return ((mask >> channel) & 1u) != 0;
    }
    // The subtraction cannot wrap, as the channel is at least 32 here. Channel 40 gives word 40 /
    // 32 - 1 = 0 and bit 40 % 32 = 8.
    const quint64 word = channel / kMaskChannels - 1;
    if (word >= quint64(DevRemoteRights::kExtensionWords)) {
        return false;
    }
    return ((extension[word] >> (channel % kMaskChannels)) & 1u) != 0;
}

}  // namespace

VNCurUserRight::VNCurUserRight(VNUser* user, QObject* parent) : QObject(parent), m_user(user)
{
    // The super user's rows are not read because localRightsApply keeps every check of that user
    // away from the map. For a null user the map stays empty too, but there the local rights do
    // apply, so each lookup refuses.
    if (user != nullptr && user->m_nType != VNUser::kTypeSuper) {
        VNChannelRightTable table;
        // The rights come back without a parent, so they outlive the local table object.
        m_rights = table.getChannelRights(user);
    }
}

VNCurUserRight::~VNCurUserRight()
{
    for (VNChannelRight* right : qAsConst(m_rights)) {
        if (right != nullptr) {
            right->setParent(nullptr);
            delete right;
        }
    }
    m_rights.clear();
}

VNChannelRight* VNCurUserRight::searchChannleRight(vnChannelData* channel)
{
    if (channel == nullptr) {
        return nullptr;
    }
    // The lookup inserts nothing, so asking about a channel without a row leaves the map as it
    // was.
    return m_rights.value(channel->m_nID, nullptr);
}

bool VNCurUserRight::devRemoteRight(int kind, vnChannelData* channel)
{
    // The kind arrives as a plain int and indexes kKindWords below, so the range check has to come
    // first.
    if (channel == nullptr || kind < kLiveView || kind > kDownload) {
        return false;
    }
    DeviceIteminfo* dev = channel->getDevice();
    if (dev == nullptr) {
        return false;
    }
    // Other vendors' devices and cameras keep their own rights.
    if (dev->FactoryType != 0) {
        return true;
    }
    // A device that checks the account's permissions itself refuses what it must; a
    // download is always checked here.
    if (kind != kDownload && dev->m_paramWrap != nullptr && dev->m_paramWrap->isSupportDevConfirmPermission()) {
        return true;
    }
    // Only the kind's own words: a PTZ press asks this on its way to the device.
    static constexpr int kKindWords[] = {DevRemoteRights::kPreview, DevRemoteRights::kPlayBack,
                                         DevRemoteRights::kPtzControl, DevRemoteRights::kBackup};
    // The words stand in the order of RemoteKind: kPtz = 2 picks kPtzControl. A new kind needs its
    // entry at the same position.
    const DevRemoteRights r = dev->getDevRemoteRights(kKindWords[kind]);
    const quint64 n = channel->m_nChannelNo;
    switch (kind) {
    case kLiveView:
        // Two gates must both be open: the account's general right for the kind and the bit of
        // this channel.
        return r.UserPreview && channelBit(n, r.PreviewChannel, r.PreviewChannel_EX);
    case kPlayback:
        return r.UserPlayBack && channelBit(n, r.PlayBackChannel, r.PlayBackChannel_EX);
    case kPtz:
        return r.UserPtzControl && channelBit(n, r.PtzControlChannel, r.PtzControlChannel_EX);
    // Only kDownload gets here, because the range check above has turned away every other value.
    default:
        return r.UserBackup && channelBit(n, r.BackupChannel, r.BackupChannel_EX);
    }
}

bool VNCurUserRight::isPermissionAddUser()
{
    // This asks the service locator for the current user instead of using m_user, so the answer
    // follows the locator even if this object was built for another user.
    const VNUser* current = Model_ServiceLocator::getCurUser();
    return current != nullptr && current->m_nType != VNUser::kTypeOrdinary;
}

bool VNCurUserRight::isPermissionDeleteUser()
{
    return isPermissionAddUser();
}

bool VNCurUserRight::isSuperUser()
{
    return m_user != nullptr && m_user->m_nType == VNUser::kTypeSuper;
}

bool VNCurUserRight::isPermissionLogOP()
{
    return baseRight(&VNUser::m_bLogOP);
}

bool VNCurUserRight::isPermissionEmapOP()
{
    return baseRight(&VNUser::m_bEmapOP);
}

bool VNCurUserRight::isPermissionDevice()
{
    return baseRight(&VNUser::m_bDeviceOP);
}

bool VNCurUserRight::isPermissionLocalRecordSchedule()
{
    return baseRight(&VNUser::m_bLocalRecScheOP);
}

bool VNCurUserRight::isPermissionAlrmConfig()
{
    return baseRight(&VNUser::m_bAlarmConfig);
}

bool VNCurUserRight::isPermissionFaceOP()
{
    return baseRight(&VNUser::m_bFaceOP);
}

bool VNCurUserRight::isPermissionVehicleOP()
{
    return baseRight(&VNUser::m_bVehicleOP);
}

bool VNCurUserRight::isPermissionChannelLiveview(vnChannelData* channel)
{
    return channelRightWithDevice(channel, &VNChannelRight::m_bLiveView, kLiveView);
}

bool VNCurUserRight::isPermissionChannelPTZCtrl(vnChannelData* channel)
{
    return channelRightWithDevice(channel, &VNChannelRight::m_bPTZControl, kPtz);
}

bool VNCurUserRight::isPermissionChannelPlayback(vnChannelData* channel)
{
    return channelRightWithDevice(channel, &VNChannelRight::m_bPlayback, kPlayback);
}

bool VNCurUserRight::isPermissionChannelDownRecord(vnChannelData* channel)
{
    return channelRightWithDevice(channel, &VNChannelRight::m_bDownloadRecord, kDownload);
}

bool VNCurUserRight::isPermissionChannelCapture(vnChannelData* channel)
{
    return channelRight(channel, &VNChannelRight::m_bCapture);
}

bool VNCurUserRight::isPermissionChannelRecord(vnChannelData* channel)
{
    return channelRight(channel, &VNChannelRight::m_bRecord);
}

bool VNCurUserRight::isPermissionChannelLocalRecordSchedule(vnChannelData* channel)
{
    return channelRight(channel, &VNChannelRight::m_bRemoteRecord);
}

bool VNCurUserRight::isPermissionChannelLocalplayBack(vnChannelData* channel)
{
    return channelRight(channel, &VNChannelRight::m_bLocalPlayBack);
}

bool VNCurUserRight::baseRight(bool VNUser::*flag) const
{
    if (m_user == nullptr) {
        return false;
    }
    // The type is tested first, so the super user passes whatever the flag says.
    return m_user->m_nType == VNUser::kTypeSuper || m_user->*flag;
}

bool VNCurUserRight::localRightsApply() const
{
    // A null m_user counts as not super. If a super user is deleted while this object lives, the
    // local rights start to apply under login type 0, and the empty map then refuses every
    // channel.
    return Model_ServiceLocator::vn_nLoginType == 0 && (m_user == nullptr || m_user->m_nType != VNUser::kTypeSuper);
}

bool VNCurUserRight::localRight(vnChannelData* channel, Flag flag)
{
    const VNChannelRight* right = searchChannleRight(channel);
    // A channel without a row is refused, just like a row whose flag is off.
    return right != nullptr && right->*flag;
}

bool VNCurUserRight::channelRight(vnChannelData* channel, Flag flag)
{
    // No device is asked here, so when the local rights do not apply the answer is true even for a
    // null channel.
    return !localRightsApply() || localRight(channel, flag);
}

bool VNCurUserRight::channelRightWithDevice(vnChannelData* channel, Flag flag, RemoteKind kind)
{
    // With login type 0, an ordinary user whose row has m_bPTZControl off is refused here without
    // asking the device. With another login type the device alone decides, and a null channel is
    // still refused by devRemoteRight.
    if (localRightsApply() && !localRight(channel, flag)) {
        return false;
    }
    return devRemoteRight(kind, channel);
}
