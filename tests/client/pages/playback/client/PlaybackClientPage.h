#pragma once

// The whole-client playback tests' wait for the remote playback page a playback action opened,
// and a run whose simulator holds recordings of the test pattern for the page to search.

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "LiveClientSupport.h"
#include "MainWindow.h"
#include "Model_ServiceLocator.h"
#include "VNPreview.h"
#include "VnCalendar.h"
#include "Widget_Playback.h"
#include "Widget_Playback_TimeCtrl.h"
#include "vnItemData.h"
#include "vnTreeModel.h"

namespace playback_client {

// The page once it is shown, or null when it is not shown within ms.
inline Widget_Playback* shownPlaybackPage(int ms)
{
    Widget_Playback* page = nullptr;
    liveclient::WaitUntil(
        [&] {
            page = Model_ServiceLocator::m_hMainWnd->findChild<Widget_Playback*>();
            return page != nullptr && page->isVisible();
        },
        ms);
    return page != nullptr && page->isVisible() ? page : nullptr;
}

// The live view's playback action; the page once shown, else null.
inline Widget_Playback* openPlayback(liveview_client::Live& live)
{
    live.page->OnPlayback();
    return shownPlaybackPage(10000);
}

// A run whose simulator holds `seconds` of the test pattern (or of a still picture) from
// today 08:00:00 on each of the given channels.
struct RecordedRun {
    RecordedRun(std::initializer_list<uint32_t> channels, int seconds, const std::string& picture = std::string(),
                liveclient::Options options = liveclient::Options())
        : run(options)
    {
        QString error;
        prepared = run.prepare(&error);
        EXPECT_TRUE(prepared) << error.toStdString();
        if (!prepared) return;
        devsim::SimRecordingSpec spec;
        spec.seconds = seconds;
        spec.picture = picture;
        spec.beginUs = uint64_t(QDateTime(QDate::currentDate(), QTime(8, 0), Qt::UTC).toMSecsSinceEpoch()) * 1000u;
        for (uint32_t channel : channels) run.sim().RecordingStore().AddTestMedia(channel, spec);
    }

    // Opens the page, ticks channels 0 to count - 1 and searches today; null when the page
    // did not open or no day got its record mark.
    Widget_Playback* searchToday(liveview_client::Live& live, int count)
    {
        Widget_Playback* page = openPlayback(live);
        if (page == nullptr) return nullptr;
        vnTreeModel* tree = Model_ServiceLocator::getGroupModel();
        for (int i = 0; i < count; ++i) {
            tree->setData(tree->getModelIndex(live.channels.at(i)), Qt::Checked, vnItemData::kRoleRemotePbCheck);
        }
        if (!liveclient::WaitUntil([&] { return page->calendar()->curMonthHasRecord(); }, 20000)) return nullptr;
        page->searchRecFilesByDay();
        return page;
    }

    liveclient::Run run;
    bool prepared = false;
};

}  // namespace playback_client
