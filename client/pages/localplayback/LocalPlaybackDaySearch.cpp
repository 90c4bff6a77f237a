/*
 * Pairs ticked channels with play windows by position and gives the bounds of a day, without
 * starting a search.
 */
#include "LocalPlaybackDaySearch.h"

#include <QTime>

#include "vnChannelData.h"

LocalPlaybackDaySearch::Plan LocalPlaybackDaySearch::plan(const QList<vnChannelData*>& ticked, int windows,
                                                         const std::function<bool(int)>& hasWindow,
                                                         const std::function<bool(vnChannelData*)>& mayPlay)
{
    Plan made;
    for (int i = 0; i < ticked.size() && i < windows; ++i) {
        vnChannelData* channel = ticked[i];
        // Tested before the right, so a channel without a window is not named in noRight.
        if (channel == nullptr || !hasWindow || !hasWindow(i)) {
            continue;
        }
        // The position is used up all the same: if the second of three channels lacks the right,
        // windows 0 and 2 are filled and window 1 gets nothing.
        if (!mayPlay || !mayPlay(channel)) {
            made.noRight += channel->itemName() + QLatin1Char(' ');
            continue;
        }
        made.searched.append(Assignment{i, channel});
    }
    return made;
}

QDateTime LocalPlaybackDaySearch::dayBegin(const QDate& day)
{
    return QDateTime(day.isValid() ? day : QDate::currentDate(), QTime(0, 0, 0));
}

QDateTime LocalPlaybackDaySearch::dayEnd(const QDate& day)
{
    return QDateTime(day.isValid() ? day : QDate::currentDate(), QTime(23, 59, 59));
}
