#include "repairRecFile.h"

#include <QMetaObject>

repairRecFile::repairRecFile(QObject* parent) : QObject(parent) {}

void repairRecFile::repairLocalRecFiles()
{
    // Nothing to repair: the end is reported as a later event, as a repair on a worker would.
    QMetaObject::invokeMethod(this, [this] { emit sendRepairFishToUI(); }, Qt::QueuedConnection);
}
