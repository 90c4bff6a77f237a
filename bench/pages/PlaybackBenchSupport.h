#pragma once

// What the remote playback page's benchmarks share: the page opened by the live view's
// playback action with every channel of the simulated device ticked and today searched.

#include "LiveBenchSupport.h"
#include "VnCalendar.h"
#include "Widget_Playback.h"
#include "Widget_Playback_TimeCtrl.h"
#include "vnItemData.h"

namespace livebench {

// The page once searched; null when it did not open.
inline Widget_Playback* SearchedPlaybackPage()
{
    LivePage()->OnPlayback();
    Widget_Playback* page = nullptr;
    liveclient::WaitUntil([&] {
        page = Model_ServiceLocator::m_hMainWnd->findChild<Widget_Playback*>();
        return page != nullptr && page->isVisible();
    }, 10000);
    if (page == nullptr || !page->isVisible()) return nullptr;
    vnTreeModel* tree = Model_ServiceLocator::getGroupModel();
    for (vnChannelData* ch : Channels()) {
        if (ch->m_nRemotePbCheck != Qt::Checked) tree->setData(tree->getModelIndex(ch), Qt::Checked, vnItemData::kRoleRemotePbCheck);
    }
    liveclient::WaitUntil([&] { return page->calendar()->curMonthHasRecord(); }, 20000);
    page->searchRecFilesByDay();
    return page;
}

}  // namespace livebench
