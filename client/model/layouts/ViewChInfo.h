#pragma once

#include <QtGlobal>

// One channel of a saved view, kept per window index (0 the grid's first cell): the channel
// node's ID (its TGroupChannel row ID) and the stream it opens on (0 main, 1 sub, 2 mobile).
// A plain record, copied by value.
struct ViewChInfo
{
    quint64 m_nChID = 0;
    quint64 m_nStreamType = 0;
};
