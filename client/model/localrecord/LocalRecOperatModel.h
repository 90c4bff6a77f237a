#pragma once

#include <QAbstractTableModel>
#include <QMap>
#include <QMutex>
#include <QPair>
#include <QString>
#include <QStringList>

#include <atomic>

class vnChannelData;
class VNLocalRecordScheduleTable;

// The channels under local recording, their record states and the record folder: the state
// the GUI and the record engine share. One instance for the run, on the GUI thread.
// m_mutex guards m_channels, m_recordStatus, m_recordDir and the channels' started flags and
// check marks; rows are added and removed only on the GUI thread.
class LocalRecOperatModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    static constexpr int kStartRequested = 12;

    static LocalRecOperatModel* getLocalReModel();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex&) const override { return {}; }
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Adds every channel with a strategy the user may schedule, state 10.
    void Initdata();
    void insertNewRow(vnChannelData* channel, int state);
    void analyseDataChange();
    void updataTable();
    // Caller holds m_mutex.
    void removeitem(vnChannelData* channel);
    void saveLocalRecordSche(QList<quint64> channelIds, QMap<quint64, vnChannelData*> channels);
    // The number of started rows. Any thread, also while the caller holds the save-path
    // mutex: when m_mutex is taken it answers from the last count instead of waiting.
    int getRecordChs();
    // Counts the started rows for getRecordChs; the caller holds m_mutex.
    void noteStartedRows();
    // Marks the checked, not started rows started (state 12); the engine's next pass starts them.
    void StartCheckedRecord(QString folder);
    // Posts the stop job to the record worker; closing also stores the flags and ends the worker.
    void StopCheckedRecord(bool closing);
    // Whether the record worker's thread still runs.
    bool isRecordThreadRunning() const;
    // After StopCheckedRecord(true): turns this thread's event loop until the record worker's
    // thread has ended (its end is completed on this thread). Exit and tests.
    void waitRecordThread();
    // The text id of a state code.
    static int stateTextId(int state);
    // The stream text and the name of the channel's strategy; empty without one.
    static QPair<QString, QString> strategyTexts(const vnChannelData* ch);
    // The tree's channels that have a strategy and that the user may schedule, by ID.
    static QList<vnChannelData*> scheduledChannels();
    // Whether the channel is in a schedule the current user may record by.
    static bool maySchedule(vnChannelData* channel);

    QMap<quint64, vnChannelData*> m_channels;
    QMap<vnChannelData*, int> m_recordStatus;
    QMutex m_mutex;
    QString m_recordDir;

public slots:
    void onCheckStateChange(int state);
    void localRecordStatusChanegeRes(vnChannelData* pChannel, int result);

signals:
    void checkStateToHeaderView(int state);
    void dbSchedulesNotify(int type, bool ok);
    void StopRecordComplete();
    void recThreadStop();

private:
    explicit LocalRecOperatModel(QObject* parent = nullptr);
    vnChannelData* channelAt(int row) const;

    QStringList m_headers;
    VNLocalRecordScheduleTable* m_scheduleTable = nullptr;
    std::atomic<int> m_startedRows{0};
};
