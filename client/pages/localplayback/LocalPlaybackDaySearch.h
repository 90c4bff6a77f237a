#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>

class vnChannelData;

// Which play window a day search of the local playback page gives each ticked channel, and
// the day's range. Position i of the ticked list goes to the window with index i, while i is
// below the number of windows and such a window exists; a channel the user may not play
// locally is left out and named instead. Pure functions of their arguments; any thread.
class LocalPlaybackDaySearch
{
public:
    struct Assignment {
        int window = -1;
        vnChannelData* channel = nullptr;
    };
    struct Plan {
        // In ticked order; window i holds the i-th ticked channel.
        QList<Assignment> searched;
        // The item names of the ticked channels without the right, each followed by a blank.
        QString noRight;
    };

    static Plan plan(const QList<vnChannelData*>& ticked, int windows, const std::function<bool(int)>& hasWindow,
                     const std::function<bool(vnChannelData*)>& mayPlay);
    // The first and last second of day; a null day gives today's.
    static QDateTime dayBegin(const QDate& day);
    static QDateTime dayEnd(const QDate& day);
};
