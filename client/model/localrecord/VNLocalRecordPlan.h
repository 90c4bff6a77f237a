#pragma once

#include <QObject>

// One row of TLocalRecordSchedule: a channel given to a strategy, with its two flags.
class VNLocalRecordPlan : public QObject
{
    Q_OBJECT
public:
    explicit VNLocalRecordPlan(QObject* parent = nullptr);

    quint64 ChannelID = 0;
    quint64 StrategyID = quint64(-1);
    bool IsChecked = false;
    bool IsStart = false;
};
