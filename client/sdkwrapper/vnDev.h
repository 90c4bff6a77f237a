#pragma once

// The one implementation of the device facade: every operation fills the vendor dispatch's
// record from the caller's, calls the dispatch with the facade's vendor and device handle,
// and, for jobs that report results, registers a record whose address is the SDK's user
// data. The static callbacks run on SDK threads; each looks its user data up in its
// registry before it reads anything behind it, and posts while holding the registry mutex.

#include <QMap>

#include <cstdint>

#include "devBase.h"
#include "vnDevRecords.h"

class vnDev : public devBase
{
public:
    // Creates this vendor's device handle. A vnDev made here rather than by createDev is not
    // registered, so its connection and alarm results are dropped.
    vnDev(unsigned vendor, QObject* parent);
    ~vnDev() override;

    int startConnect(const _Connect_Params_& params) override;
    int stopConnect() override;
    int resetConnect() override;
    void* startPreview(const _Stream_Params_& params) override;
    void stopPreview(void* handle) override;
    // Record searches: registered here, started and stopped by devRecordSearch.
    void* searchRecordByMonth(const _Record_Params_& params) override;
    void* searchRecordByDay(const _Record_Params_& params) override;
    void stopRecordSearch(void* handle) override;
    void* startRemotePlay(const _Stream_Params_& params) override;
    void stopRemotePlay(void* handle) override;
    void* startDownloadByFile(const _Stream_Params_& params) override;
    void* startDownloadByTime(const _Stream_Params_& params) override;
    void stopDownload(void* handle) override;
    void* startTalkToDev(const _Stream_Params_& params) override;
    void* startTalkToCh(const _Stream_Params_& params) override;
    void stopTalk(void* handle) override;
    int ptzOperator(const char* json) override;
    int startRecord(void* handle, const char* json) override;
    int stopRecord(void* handle) override;
    int stopRecordEx(void* handle, VNRecordParam& out) override;
    int switchRecord(void* handle, const char* json) override;
    int capturePictureByRemote(const char* json) override;
    int capturePictureByLocal(void* handle, const char* json) override;
    int switchStreamType(void* handle, const char* json) override;
    int setPlayMode(void* handle, const char* json) override;
    int soundControl(void* handle, int on) override;
    int setVolume(void* handle, int volume) override;
    int getVolume(void* handle) override;
    int switchDispalyScale(void* handle, const char* json) override;
    bool getchNums(int& channels, int& analog) override;
    int getDevType() override;
    bool getDevRsp(QJsonObject& out) override;
    bool getDevRspchar(char* buffer, int size) override;
    uint64_t getRemotePlayTimeMillisecond(void* handle) override;
    int switchRemotePlayTime(void* handle, const char* json) override;
    int getRemotePlayTime(void* handle, char* buffer, int size) override;
    int drawRect(void* handle, vn_color color, const vn_rect* rects, int count) override;
    int drawLine(void* handle, vn_color color, const vn_rect* rects, int count) override;
    int drawSolidRect(void* handle, vn_color color, const vn_rect* rects, int count, float alpha) override;
    int drawHollowCircle(void* handle, vn_color color, const vn_rect* rects, int count) override;
    int drawText(void* handle, vn_color color, const char* text, const vn_rect* rect) override;
    int setFisheyeMode(void* handle, vnFISHEYE_COMB_TYPE_E mode) override;
    int mouseCtrFisheye(void* handle, const char* json) override;
    int ptzCtrFisheye(void* handle, const char* json) override;
    void sendSimpleCmd(unsigned subType, unsigned type, void* data, int size) override;
    int setViewArea(void* handle, const vn_rect* rect) override;
    void* startHumanFaceAlarmReport(QObject* receiver) override;
    int stopHumanFaceAlarmReport(void* handle) override;
    void* startHumanFaceParam(QObject* dataReceiver, QObject* statusReceiver) override;
    int sendHumanFaceParam(void* handle, const char* data, int size) override;
    int stopHumanFaceParam(void* handle) override;
    int stopConvertFile(void* handle) override;
    void* startConvertFile(const char* json, void (*callback)(const char*, void*), void* user) override;
    QList<void*> uploadPictureFromMemory(void* handle, QList<QImage> images) override;
    int deletePicture(void* handle, void* picture) override;
    int drawPicture(void* handle, void* picture, const vn_rect* rect, float alpha) override;
    void* remoteTestStart(_VNRemote_Test_& test) override;
    void remoteTestStop(void* job) override;
    void* upgradeStart(const _VNUpgrade_Test_& up) override;
    void upgradeStop(void* job) override;
    // Queued to the installed parameter request queue; the answer comes to the receiver
    // as event 1028 (set) or 1027 (query). Without a queue: a warning, nothing else.
    void setParam(QString message, QString data, int type, QObject* receiver) override;
    void queryParam(QString message, int type, QObject* receiver) override;
    void* startSyncPlayback(QList<void*> sessions, _Stream_Params_ params) override;
    int startAsyncQueryJson(async_query_json_param* param) override;
    int startAsyncSetJson(async_set_json_param* param) override;
    int stopAsyncJson(void* request) override;

    // SDK callbacks. The user data is a facade (connection and alarms), a SessionRecord
    // (sessions; the face jobs' callbacks are in vnDevFaceJobs), an UpgradeRecord or a
    // RemoteTestRecord.
    static void connectcallback(const char* json, void* user);
    static void alarmRptCallback(uint16_t kind, void* report, uint32_t size, void* user);
    static void alarmJsonRptCallback(const char* name, const char* json, void* user);
    static void sessionCallback(const char* json, void* user);
    static void upgradeCallBack(const char* json, void* session, void* user);
    static void remotTestCallback(unsigned kind, const char* json, void* user);
    // Enters a remote-test or upgrade job record in m_remotTest, or takes it out.
    static void registerJob(void* record);
    static void unregisterJob(void* record);

    // Every running remote-test and upgrade job record (value always 1). Guarded by
    // devBase::s_devMutex.
    static QMap<void*, int> m_remotTest;

private:
    void* playSessionCreate(int kind, const _Stream_Params_& params);
    void* sessionCreate(int kind, const char* json, QObject* receiver, void* user);
    // Jobs are entered with no handle before the start, given the handle after it, or
    // removed and freed when the start failed. The first makes a record with this device.
    SessionRecord* registerBeforeStart(int kind, QObject* receiver, void* user);
    SessionRecord* registerBeforeStart(SessionRecord* record);
    void* finishStart(SessionRecord* record, void* handle);
    void sessionDestroy(void* handle);
};
