#pragma once

#include <QObject>

class vnChannelData;

// The local recording of channels as the device tree drives it. One instance for the run,
// built on first use on the GUI thread. The recording engine is not built yet, so no channel
// records and stopping one has nothing to do.
class VNLocalRecordOperator : public QObject
{
    Q_OBJECT
public:
    static VNLocalRecordOperator* getLocalRecOperator();

    // A channel is deleted or leaves its record plan: stops its local recording and drops it
    // from the record models.
    void stopRecordForDelChannel(vnChannelData* channel);

private:
    explicit VNLocalRecordOperator(QObject* parent = nullptr);
};
