#pragma once

// The whole-client playback tests' wait for the remote playback page a playback action opened.

#include "LiveClientSupport.h"
#include "MainWindow.h"
#include "Model_ServiceLocator.h"
#include "Widget_Playback.h"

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

}  // namespace playback_client
