#pragma once

#include "EmapStatus.h"
#include "MainViewStatus.h"

#include <QList>

// One saved page of a window. Only live pages (view type 1) are written and restored.
struct ViewStatus
{
    static constexpr int kLiveView = 1;

    int viewType = 0;
    bool isCurView = false; // the page was its window's current tab
    int order = 0;          // the page's position among all open pages at save time
    QList<MainViewStatus> mainViews; // the live page's state; one entry
    QList<EmapStatus> emaps;         // always empty
};
