/*
 * Fills the set of functions through which disk code reaches the record engine and the record-file
 * index, and keeps the one shared instance that current hands out and reset restores.
 */
#include "LocalDiskLinks.h"

#include "LocalRecOperatModel.h"
#include "Model_ServiceLocator.h"
#include "VNLocalRecordOperator.h"
#include "VNLocalRecordFileInfosMng.h"

namespace {

LocalDiskLinks defaults()
{
    LocalDiskLinks links;
    // Both answer without waiting for a thread that holds the record model's mutex.
    links.isRecording = [] { return VNLocalRecordOperator::getLocalRecOperator()->isRecord(); };
    links.recordingChannels = [] { return LocalRecOperatModel::getLocalReModel()->getRecordChs(); };
    // The index is looked up at each call, not when the links are made, so they work as soon as it
    // exists; until then this one gives an empty table name.
    links.oldestFiles = [](QList<VNLocalRecordFileInfo*>& files, int days, const QStringList& drives) {
        VNLocalRecordFileInfosMng* index = Model_ServiceLocator::getLocalRecFiles();
        if (index == nullptr) return QString();
        return drives.isEmpty() ? index->getOldestRecordFile(files, days) : index->getOldestRecordFile(files, days, drives);
    };
    links.deleteRows = [](const QString& table, const QList<quint64>& ids) {
        VNLocalRecordFileInfosMng* index = Model_ServiceLocator::getLocalRecFiles();
        return index != nullptr && index->delRecordFileByID(table, ids);
    };
    links.dropTable = [](const QString& table) {
        VNLocalRecordFileInfosMng* index = Model_ServiceLocator::getLocalRecFiles();
        return index != nullptr && index->delTableByName(table);
    };
    return links;
}

} // namespace

LocalDiskLinks& LocalDiskLinks::current()
{
    static LocalDiskLinks links = defaults();
    return links;
}

// Assigns into the shared object, so references taken from current stay valid and see the defaults
// again.
void LocalDiskLinks::reset() { current() = defaults(); }
