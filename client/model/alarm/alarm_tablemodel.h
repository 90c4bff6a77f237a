#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QVector>

#include <atomic>
#include <functional>
#include <memory>

#include "AlarmCache.h"
#include "AlarmItemModel.h"
#include "vnDataBase.h"

class DeviceIteminfo;
class QStandardItemModel;
class QTimer;

class alarm_modelitem;
class vnChannelData;
class vnDiskWorkThreadWrap;

// The live alarm list and the alarm linkage (GUI thread). Each alarm of the distributor's
// tick becomes a row object and a row at the top of `m_pModel` (at most 500 row objects,
// shown or hidden by the kind filter); a started alarm runs its channel's linkage: a picture taken by the device on the
// picture worker, a recording until 30005 ms after the last alarm, the channel popped up in
// the alarm video screen for as long, and the alarm sound 1000 ms after the alarm.
// One instance for the run, built on first use.
class alarm_tablemodel : public QObject
{
    Q_OBJECT
public:
    static constexpr int kMaxRows = 500;
    static constexpr int kLinkageMs = 30005;
    static constexpr int kSoundDelayMs = 1000;

    // The running linkage of one channel.
    struct _AlarmProcess_s {
        QString recordName;
        QTimer* recordTimer = nullptr;
        void* stream = nullptr;
        QTimer* popupTimer = nullptr;
    };

    // The alarm video screen lives above this layer; the application installs what pops a
    // channel up. `show` opens the hidden dialog with the four-cell layout and plays the
    // channel; `stop` ends the channel's popup cell when its time is up; `close` drops the
    // channel because its device or group membership went; `isOpen` tells whether the
    // dialog exists. Without hooks no popup opens.
    struct PopupHooks {
        std::function<void(vnChannelData* channel, alarm_modelitem* row)> show;
        std::function<void(vnChannelData* channel)> stop;
        std::function<void(vnChannelData* channel)> close;
    };
    static void setPopupHooks(PopupHooks hooks);
    // How the picture worker asks a device for a picture: by the facade's vendor and device
    // handle, which a gone device's wrapper refuses. Tests replace it; an empty function
    // restores the vendor dispatch.
    using CaptureCall = std::function<int(unsigned vendor, void* device, const QByteArray& json)>;
    static void setCaptureCall(CaptureCall call);

    static alarm_tablemodel* getATModel();
    ~alarm_tablemodel() override;

    QStandardItemModel* model() const { return m_pModel; }
    const QList<alarm_modelitem*>& items() const { return m_items; }
    const QVector<int>& showTypes() const { return m_showTypes; }
    // The channels with a linkage process, and one channel's process or null.
    QList<vnChannelData*> processChannels() const { return m_processes.keys(); }
    const _AlarmProcess_s* process(vnChannelData* channel) const { return m_processes.value(channel); }
    bool isSoundPending() const { return m_bSoundPending; }
    vnDiskWorkThreadWrap* captureWorker() const { return m_pCaptureWorker; }

    // Tests shorten the linkage time of recordings and popups and the sound delay.
    void setLinkageInterval(int ms) { m_linkageMs = ms; }
    void setSoundDelay(int ms);

    // The kinds shown: the given ones followed by 3, 13, 14 and 15.
    void setShowAlarmType(const QVector<ALARM_TYPE>& types);
    // Rebuilds the table from the row objects, oldest first, each at the top.
    void refresh();
    // refresh(), then SetTableColumnWidth().
    void RefreshTable();

    // Removes every alarm row; recordings and popups run on to their timers.
    void clearList();
    // A device is being deleted: stops the linkage of its channels. Rows stay. A null device
    // does nothing.
    void processDelRealDev(DeviceIteminfo* dev);
    // A channel leaves its group: stops the alarm linkage running for it. Rows stay.
    void processDelGroupChannel(vnChannelData* channel);
    // Stops the alarm picture worker; true once it has been asked to stop.
    void StopAlarmPic();
    bool isAlarmPicStopped() const { return m_bPicStopped; }

public slots:
    // One alarm of the tick; `sql` receives its alarm-log statement.
    void addAlarm(DeviceIteminfo* realDev, AlarmCache dataPtr, SqlStatement& sql);
    void addCurDevJsonAlarm(DeviceIteminfo* dev, AlarmCache dataPtr);
    void stopRecord();
    void onTimeoutPopup();
    void delayalarm();

signals:
    void sendAlarmInfoForEmap(alarm_modelitem* row, qulonglong channelId);
    void clearAllAlarmForEmap();
    void SetTableColumnWidth();

private:
    explicit alarm_tablemodel(QObject* parent = nullptr);
    void Init();

    void applyRowLimit();
    void dropParkedRows();
    void insertRow(alarm_modelitem* row);
    void stopAlarmProcess(vnChannelData* channel, _AlarmProcess_s*& process);
    void processAlarmCapture(vnChannelData* channel, alarm_modelitem* row);
    void processAlarmRecord(vnChannelData* channel, _AlarmProcess_s* process, alarm_modelitem* row);
    void processAlarmPopup(vnChannelData* channel, _AlarmProcess_s* process, alarm_modelitem* row);
    void* getStream(vnChannelData* channel);
    QString record(vnChannelData* channel, void* stream);
    void emitAlarmSound(int type);
    _AlarmProcess_s* processOfTimer(QObject* timer, vnChannelData** channel);
    // The picture answer of a row, on the GUI thread; a row that went takes none. A picture
    // not taken is toasted with the cause a trial write of path finds, when it finds one.
    void pictureTaken(quint64 rowId, const QString& path, bool taken);
    // Withdraws the picture requests of rows or channels that go; a withdrawn request that has
    // not started asks the device nothing.
    void withdrawCaptures(const std::function<bool(quint64 rowId, const vnChannelData* channel)>& gone);

    // A picture request on the worker: what it needs is copied; `wanted` turns false when
    // its row or channel goes.
    struct PendingCapture {
        quint64 rowId = 0;
        const vnChannelData* channel = nullptr;
        std::shared_ptr<std::atomic<bool>> wanted;
    };

    AlarmItemModel* m_pModel = nullptr;
    QList<alarm_modelitem*> m_items;
    // The cells of rows the kind filter hides, kept for when it shows them again.
    QHash<alarm_modelitem*, AlarmItemModel::Row> m_parkedRows;
    QVector<int> m_showTypes;
    QHash<vnChannelData*, _AlarmProcess_s*> m_processes;
    QTimer* m_pSoundTimer = nullptr;
    int m_soundType = 0;
    bool m_bSoundPending = false;
    vnDiskWorkThreadWrap* m_pCaptureWorker = nullptr;
    int m_linkageMs = kLinkageMs;
    bool m_bPicStopped = false;
    QList<PendingCapture> m_pendingCaptures;  // GUI thread only
    quint64 m_nextRowId = 1;                  // never reused
};
