/*
 * Gives group and device nodes their icon, colour, name and filter answer. One class serves
 * several node types, so compare() goes by m_nTreeItemType and m_bFaceDevice as well as by the
 * name.
 */
#include "vnGroupData.h"

#include "LazyIconEngine.h"
#include "Model_ServiceLocator.h"
#include "ResFun.h"
#include "TreeFilterMode.h"

namespace {
// One shared picture; every node's copy shares its data.
const QIcon& defaultTreeIcon()
{
    static const QIcon icon = LazyIconEngine::fromFile(ResFun::GetPngResUrlByName(QStringLiteral("preview/ChannelTree")));
    return icon;
}
}  // namespace

vnGroupData::vnGroupData(QObject* parent) : vnItemData(parent), m_icon(defaultTreeIcon())
{
    // The default type; a node of another type needs this field set after construction.
    m_nTreeItemType = kTypeGroup;
}

QIcon vnGroupData::icon(int role)
{
    m_icon = Model_ServiceLocator::getGrpIconForStatus(role == kRoleGroupOnlineIcon ? 0 : m_nStatus);
    return m_icon;
}

QColor vnGroupData::color()
{
    return textColor("#000000");
}

QString vnGroupData::itemName()
{
    return m_strName;
}

bool vnGroupData::compare(const QRegExp& rx, int mode)
{
    const bool matches = m_strName.indexOf(rx) != -1;
    switch (mode) {
    case TreeFilterMode::kNameMatch:
    case TreeFilterMode::kGroupsOnly:
        // A device node is refused here even when its name matches.
        return m_nTreeItemType != kTypeDevice && matches;
    case TreeFilterMode::kChannelNameMatch:
    case TreeFilterMode::kLocalRecordSchedule:
        // The name is not tested, so a group stays visible while its channels are filtered by
        // theirs.
        return m_nTreeItemType != kTypeDevice;
    case TreeFilterMode::kDeviceView:
        return m_nTreeItemType != kTypeTopGroup;
    case TreeFilterMode::kFaceGroups:
        return m_nTreeItemType != kTypeFaceDevice && m_bFaceDevice;
    case TreeFilterMode::kFaceDevices:
        return m_nTreeItemType != kTypeTopGroup && m_bFaceDevice;
    default:
        return true;
    }
}

void vnGroupData::setLocalPbGropData(vnGroupData* group)
{
    if (!group) {
        return;
    }
    m_nID = group->m_nID;
    m_strGroupName = group->m_strGroupName;
    m_strName = group->m_strName;
    m_strDeviceName = group->m_strDeviceName;
    // Not taken from group: 0 is the status icon() also uses for the online picture.
    m_nStatus = 0;
}
