/*
 * Keeps a search request's channel list free of duplicates and registers its type with Qt once.
 */
#include "VNFileSearch.h"

void VNFileSearch::addChannelID(quint64 id)
{
    if (!channelIDs.contains(id)) channelIDs.append(id);
}

int VNFileSearch::registerMetaType()
{
    static const int id = qRegisterMetaType<VNFileSearch>("VNFileSearch");
    return id;
}
