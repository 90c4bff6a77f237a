#pragma once

#include <QObject>

#include <functional>

class PTZControlWidget;
class QJsonObject;
class vnChannelData;

// The live page's PTZ requests: the panel's direction, lens, cruise and preset commands go to
// the selected cell's channel through its device's PTZ queue, and the answers reach the panel
// and the log. Owned by the page; GUI thread only.
class PreviewPtz : public QObject
{
    Q_OBJECT
public:
    // selected gives the channel of the page's selected cell, or null.
    PreviewPtz(PTZControlWidget& panel, std::function<vnChannelData*()> selected, QObject* parent);

public slots:
    // A direction or lens operation (1 to 15) started or stopped.
    void normal(int type, bool start, int speed);
    // A cruise started or stopped.
    void cruise(int intervals, bool start, int speed);
    // A preset of a table row set (16), cleared (17) or called (18).
    void preset(int row, int type);

private:
    // The selected cell's channel when the user may steer it; a toast and null without the
    // right, null without a selected channel.
    vnChannelData* channel();
    // Queues one PTZ request to the channel's device and returns at once; answered gets the
    // device's result later on this thread, unless this object or the channel is gone by then
    // (it then gets nothing). Nothing is sent when the device is gone.
    // answered runs on the GUI thread for the answers onWorker (run on the device's PTZ
    // worker, may be empty) does not take.
    void send(vnChannelData* ch, const QJsonObject& request, std::function<void(vnChannelData*, int)> answered,
              std::function<bool(int)> onWorker = {});

    PTZControlWidget& m_panel;
    std::function<vnChannelData*()> m_selected;
};
