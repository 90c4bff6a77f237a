#include "LocalDiskLinks.h"

namespace {

LocalDiskLinks defaults()
{
    LocalDiskLinks links;
    links.isRecording = [] { return false; };
    links.recordingChannels = [] { return 0; };
    links.oldestFiles = [](QList<VNLocalRecordFileInfo*>&, int, const QStringList&) { return QString(); };
    links.deleteRows = [](const QString&, const QList<quint64>&) { return false; };
    links.dropTable = [](const QString&) { return false; };
    return links;
}

} // namespace

LocalDiskLinks& LocalDiskLinks::current()
{
    static LocalDiskLinks links = defaults();
    return links;
}

void LocalDiskLinks::reset() { current() = defaults(); }
