// The local playback page's day search fed arbitrary tick sequences, rights, window counts
// and day-index rows. The i-th ticked channel goes to window i when the user may play it and
// such a window exists, and is named in the refusal otherwise; nothing lands past the window
// count. Each searched window then takes arbitrary rows of the day (unreadable or missing
// times, unfinished files, rows of channels outside the tree): it counts and draws exactly the
// finished rows whose both times read, reports the end of its pass once, and asks to play
// after a drop only when it holds a file. The timeline then paints whatever it was given.

#include <QDate>
#include <QList>
#include <QObject>
#include <QString>

#include <cstdlib>
#include <memory>
#include <vector>

#include "FuzzApplication.h"
#include "FuzzLocalPage.h"
#include "FuzzReader.h"
#include "GlobalArg.h"
#include "LocalPlaybackDaySearch.h"
#include "VNLocalRecordFileInfo.h"
#include "VNLocalRecordFileInfoTable.h"
#include "VnLocalIndexObject.h"
#include "Widget_LocalPlayback_TimeCtrl.h"
#include "Widget_LocalPlayback_Video.h"
#include "vnChannelData.h"

namespace {

constexpr int kWindows = 16;
constexpr int kTreeChannels = 8;
constexpr int kMaxTicks = 24;
constexpr int kMaxRows = 6;

void mustHold(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

// The windows, their timeline and the channels of the tree, made once for every input.
struct World {
    // The page's window count, which the timeline reads when it is made.
    const int windowCount = (*GlobalArg::supportPlayBackWnd() = kWindows);
    VnLocalIndexObject holder;
    Widget_LocalPlayback_TimeCtrl timeline;
    std::vector<std::unique_ptr<Widget_LocalPlayback_Video>> windows;
    std::vector<std::unique_ptr<vnChannelData>> channels;
    vnChannelData outside;  // a channel the tree does not hold

    World()
    {
        for (int i = 0; i < kWindows; ++i) {
            windows.push_back(std::make_unique<Widget_LocalPlayback_Video>(nullptr, &holder));
            windows.back()->setWndIndex(i);
            windows.back()->setTimeControl(&timeline);
        }
        for (int i = 0; i < kTreeChannels; ++i) {
            channels.push_back(std::make_unique<vnChannelData>());
            channels.back()->m_nID = quint64(100 + i);
            channels.back()->setTreeItemName(QStringLiteral("channel %1").arg(i));
        }
        outside.m_nID = 999;
        outside.setTreeItemName(QStringLiteral("outside"));
    }
};

World& world()
{
    vntest::FuzzApplication();
    static World made;
    return made;
}

// A day-index time text: none, arbitrary bytes, or the index's own form with arbitrary fields.
QString timeText(vntest::FuzzReader& in)
{
    switch (in.byte() % 3) {
    case 0:
        return QString();
    case 1: {
        QByteArray bytes;
        for (int n = in.byte() % 20; n > 0; --n) {
            bytes.append(char(in.byte()));
        }
        return QString::fromLatin1(bytes);
    }
    default:
        return QString::asprintf("%04d%02d%02d %02d:%02d:%02d", 1990 + in.byte() % 80, in.byte() % 14,
                                 in.byte() % 33, in.byte() % 26, in.byte() % 62, in.byte() % 62);
    }
}

}  // namespace

void lppfuzz::DaySearch(const uint8_t* data, size_t size)
{
    World& w = world();
    vntest::FuzzReader in{data, size};
    for (auto& window : w.windows) {
        window->resetRecordFileLs();
        window->setCurChannel(nullptr);
    }

    const int windowCount = in.byte() % (kWindows + 2);
    const unsigned present = unsigned(in.byte()) | (unsigned(in.byte()) << 8);
    const unsigned rights = in.byte();
    // Ticks and unticks as the tree keeps them: in ticking order, each channel once.
    QList<vnChannelData*> ticked;
    for (int n = in.byte() % kMaxTicks; n > 0; --n) {
        const uint8_t step = in.byte();
        const int pick = (step & 0x7f) % (kTreeChannels + 2);
        vnChannelData* channel = pick < kTreeChannels ? w.channels[size_t(pick)].get()
                                                      : (pick == kTreeChannels ? &w.outside : nullptr);
        if ((step & 0x80) != 0) {
            ticked.removeAll(channel);
        } else if (channel == nullptr || !ticked.contains(channel)) {
            ticked.append(channel);
        }
    }
    auto hasWindow = [&](int index) { return index >= 0 && index < kWindows && (present & (1u << index)) != 0; };
    auto mayPlay = [&](vnChannelData* channel) {
        return channel != &w.outside && (rights & (1u << (channel->m_nID - 100))) != 0;
    };

    const LocalPlaybackDaySearch::Plan plan = LocalPlaybackDaySearch::plan(ticked, windowCount, hasWindow, mayPlay);
    QString refused;
    int next = 0;
    for (int i = 0; i < ticked.size() && i < windowCount; ++i) {
        if (ticked[i] == nullptr || !hasWindow(i)) {
            continue;
        }
        if (!mayPlay(ticked[i])) {
            refused += ticked[i]->itemName() + QLatin1Char(' ');
            continue;
        }
        mustHold(next < plan.searched.size());
        mustHold(plan.searched[next].window == i && plan.searched[next].channel == ticked[i]);
        ++next;
    }
    mustHold(next == plan.searched.size());
    mustHold(plan.noRight == refused);

    const QDate day(2000 + in.byte() % 120, 1 + in.byte() % 12, 1 + in.byte() % 28);
    const QDateTime begin = LocalPlaybackDaySearch::dayBegin(day);
    const QDateTime end = LocalPlaybackDaySearch::dayEnd(day);
    mustHold(begin.isValid() && end.isValid() && begin.date() == day && begin < end);

    for (const LocalPlaybackDaySearch::Assignment& step : plan.searched) {
        Widget_LocalPlayback_Video* window = w.windows[size_t(step.window)].get();
        window->setCurChannel(step.channel);
        window->setSearchTimeInterval(begin, end);
        window->m_bDragPlay = (in.byte() & 1) != 0;
        // The rows as the index reads them: both times read, or the file is unfinished.
        int drawable = 0;
        for (int n = in.byte() % kMaxRows; n > 0; --n) {
            auto* row = new VNLocalRecordFileInfo();
            row->ChannelId = (in.byte() & 1) != 0 ? step.channel->m_nID : w.outside.m_nID;
            row->StartTime = VNLocalRecordFileInfoTable::parseTime(timeText(in));
            row->EndTime = VNLocalRecordFileInfoTable::parseTime(timeText(in));
            row->bComplete = !row->StartTime.isNull() && !row->EndTime.isNull() && (in.byte() & 3) != 0;
            if (row->bComplete && row->StartTime.isValid() && row->EndTime.isValid()) {
                ++drawable;
            }
            window->recordFiles().append(row);
        }
        int finished = 0;
        int dragPlays = 0;
        QObject::connect(window, &Widget_LocalPlayback_Video::repairFileFinish, window, [&] { ++finished; });
        QObject::connect(window, &Widget_LocalPlayback_Video::doDragSearchPlay, window, [&](int index) {
            mustHold(index == step.window);
            ++dragPlays;
        });
        const bool dragPlay = window->m_bDragPlay;
        window->repairToUISlot();
        QObject::disconnect(window, &Widget_LocalPlayback_Video::repairFileFinish, window, nullptr);
        QObject::disconnect(window, &Widget_LocalPlayback_Video::doDragSearchPlay, window, nullptr);
        mustHold(finished == 1);
        mustHold(window->getRecFileCount() == drawable);
        mustHold(w.timeline.GetWndRecFileNum(step.window) == drawable);
        mustHold(window->m_bHasFiles == (drawable > 0));
        mustHold(dragPlays == (dragPlay && drawable > 0 ? 1 : 0));
        mustHold(window->getChannel() == step.channel);
    }
    // No window past the plan took a channel.
    for (int i = 0; i < kWindows; ++i) {
        bool planned = false;
        for (const LocalPlaybackDaySearch::Assignment& step : plan.searched) {
            planned = planned || step.window == i;
        }
        if (!planned) {
            mustHold(w.windows[size_t(i)]->getChannel() == nullptr);
            mustHold(w.timeline.GetWndRecFileNum(i) == 0);
        }
    }

    w.timeline.resize(400 + in.byte() * 2, 130);
    w.timeline.setSearchChlNum((in.byte() & 1) != 0 ? 4 : 1);
    w.timeline.setCurSelWnd(in.byte() % kWindows);
    w.timeline.grab();
}
