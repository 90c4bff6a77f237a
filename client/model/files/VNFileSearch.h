#pragma once

#include <QList>
#include <QMetaType>
#include <QtGlobal>

#include "VNNet.h"

// The file-management search request: which files (pictures or record files), of which kinds,
// of which channels, in which time window. Passed by value, also through queued signals.
struct VNFileSearch {
    // 0: the files of the channels in channelIDs; 1: the files of every other channel.
    qint32 searchIn = 0;
    // 0 every kind, 1 manual, 2 download, 3 alarm.
    qint32 searchType = 0;
    // 0 pictures, 1 record files.
    qint32 fileKind = 0;
    // The window's ends as wall-clock fields, both included, to the second.
    DateTime endTime{};
    DateTime beginTime{};
    // Channel tree ids in the order added, each once; as many as the tree holds.
    QList<quint64> channelIDs;

    // Adds id unless it is listed already (a channel reached twice through nested groups).
    void addChannelID(quint64 id);
    quint32 channelCount() const { return quint32(channelIDs.size()); }

    // Registers the record under the name "VNFileSearch" for queued signals; the id.
    static int registerMetaType();
};

Q_DECLARE_METATYPE(VNFileSearch)
