#pragma once

// The device facade: the one object through which pages and the per-device object ask
// anything of a device. One facade per device being logged in, made by createDev and
// destroyed by destroyDev; vnDev implements every operation over the vendor dispatch.
//
// SDK results arrive on SDK threads through static callbacks. The facade keeps the
// process-wide registries through which such a callback finds out, under a mutex, whether
// the device, session or job it belongs to still exists; it posts its custom event while
// still holding that mutex, so a stop on the GUI thread (which unregisters under the same
// mutex) cannot free the record between the check and the post. Results whose owner is
// gone are dropped.
//
// Locks: s_devMutex (facades, remote-test and upgrade jobs) and m_mutex (device sessions
// and the P2P status receiver) are non-recursive and never held together; no lock is held
// during a dispatch call or while waiting for an SDK thread.

#include <QByteArray>
#include <QEvent>
#include <QImage>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QObject>

#include <cstdint>
#include <functional>
#include <mutex>
#include <shared_mutex>

#include "DevParams.h"
#include "SessionRecord.h"
#include "WriterFirstLock.h"
#include "searchBase.h"
#include "vendor_dispatch.h"

class devBase : public QObject
{
    Q_OBJECT
public:
    devBase(unsigned vendor, QObject* parent);
    ~devBase() override;

    // Makes a facade of this vendor and registers it; every vendor value is accepted.
    static devBase* createDev(unsigned vendor);
    // Unregisters, logs out and deletes *dev, then sets it to null. Null does nothing.
    static void destroyDev(devBase** dev);
    // Logs every registered facade out; the facades stay registered. GUI thread.
    static void destroyDevs();
    static int initDravoNetParam(const char* json);
    // LAN search: the handle of a started search, a network change through it (-1 when
    // the handle is no running search), and its end (sets *search to null; null does nothing).
    static void* searchDev(const _Search_Params_* params);
    static int modifyDev(void* search, const char* json);
    static void searchDevStop(void** search);
    // The receiver of P2P network status events (1050); null stops them.
    static void registP2PNetStatus(QObject* receiver);
    static void P2PNetStatusCallback(const char* json, void* user);
    static void sessionEvent(int type, const char* json, QObject* receiver, void* user);
    static void remotTestEvent(int type, int value, const char* json, QObject* receiver, void* user);
    // Local file play, without any device: thin forwards to devLocalPlay, which documents
    // each one (getLocalPlayTime is devLocalPlay::playTime, startLocalPlay its start, and so on).
    static int getLocalPlayTime(unsigned int factoryType, const char* filePath, char* out, int outSize);
    static void* startLocalPlay(unsigned vendor, long long type, _Stream_Params_ params);
    static int stopLocalPlay(unsigned vendor, void* handle);
    static void localPlayStatus(const char* json, void* user);
    static QString localPlayStatusOf(const QEvent* event, void* handle);
    static QByteArray localPlayModeRequest(const QString& operation);
    static bool whileLocalPlayRegistered(void* record, const std::function<void(const SessionRecord&, void*)>& draw);
    static int startLocalRecord(unsigned vendor, void* handle, const char* json);
    static int stopLocalRecord(unsigned vendor, void* handle);
    static int setLocalVolume(unsigned vendor, void* handle, int volume);
    static int switchLocalPlayTime(unsigned vendor, void* handle, const char* json);
    static int nextLocalFilePlay(unsigned vendor, void* handle);
    static int setLoaclPlayZoomRect(unsigned vendor, void* handle, const vn_rect* rect);
    static int setLocalPlaySound(unsigned vendor, void* handle, bool on);
    static int setLocalPlayMode(unsigned vendor, void* handle, const char* json);
    static int getLocalPlayCapture(unsigned vendor, void* handle, const char* json);
    static int drawLoaclPlayZoomRect(int vendor, void* handle, vn_color color, const vn_rect* rects, int count);
    static int setLocalmouseCtrFisheye(unsigned vendor, void* handle, const char* json);
    static int setLocalFisheyeMode(unsigned vendor, void* handle, vnFISHEYE_COMB_TYPE_E mode);

    // Posting on behalf of this facade; nothing is posted to a null receiver.
    void connect(const char* json);
    void alarmEvent(int kind, void* report, int size, void* user);
    void faceAlarmEvent(const char* data, int size, QObject* receiver);
    void faceOpEvent(const char* data, int size, QObject* receiver, void* user);
    // Sets inUse when a preview or playback session of this facade's device is registered.
    void delChannel(bool& inUse);

    virtual int startConnect(const _Connect_Params_& params) = 0;
    virtual int stopConnect() = 0;
    virtual int resetConnect();
    virtual void* startPreview(const _Stream_Params_& params) = 0;
    virtual void stopPreview(void* handle) = 0;
    virtual void* searchRecordByMonth(const _Record_Params_& params) = 0;
    virtual void* searchRecordByDay(const _Record_Params_& params) = 0;
    virtual void stopRecordSearch(void* handle) = 0;
    virtual void* startRemotePlay(const _Stream_Params_& params) = 0;
    virtual void stopRemotePlay(void* handle) = 0;
    virtual void* startDownloadByFile(const _Stream_Params_& params) = 0;
    virtual void* startDownloadByTime(const _Stream_Params_& params) = 0;
    virtual void stopDownload(void* handle) = 0;
    virtual void* startTalkToDev(const _Stream_Params_& params) = 0;
    virtual void* startTalkToCh(const _Stream_Params_& params) = 0;
    virtual void stopTalk(void* handle) = 0;
    virtual int ptzOperator(const char* json) = 0;
    // ptzOperator as a function that any thread may call later, even after this facade is
    // gone: it holds the vendor and the device handle, whose end the SDK wrapper answers
    // with -4, and never the facade.
    virtual std::function<int(const char*)> ptzSender() const;
    virtual int startRecord(void* handle, const char* json) = 0;
    virtual int stopRecord(void* handle) = 0;
    virtual int stopRecordEx(void* handle, VNRecordParam& out);
    virtual int switchRecord(void* handle, const char* json) = 0;
    virtual int capturePictureByRemote(const char* json) = 0;
    virtual int capturePictureByLocal(void* handle, const char* json) = 0;
    // The picture a play session shows now, as PNG bytes handed to `callback` during the call
    // (on the caller's thread); 0 when delivered, -1 when the session has shown none yet or
    // its back end cannot.
    virtual int capturePictureToBuffer(void* handle, vn_capture_buf_callback callback, void* user);
    virtual int switchStreamType(void* handle, const char* json) = 0;
    virtual int setPlayMode(void* handle, const char* json) = 0;
    virtual int soundControl(void* handle, int on) = 0;
    virtual int setVolume(void* handle, int volume) = 0;
    virtual int getVolume(void* handle) = 0;
    virtual int switchDispalyScale(void* handle, const char* json) = 0;
    virtual bool getchNums(int& channels, int& analog) = 0;
    virtual int getDevType() = 0;
    virtual bool getDevRsp(QJsonObject& out) = 0;
    virtual bool getDevRspchar(char* buffer, int size);
    virtual uint64_t getRemotePlayTimeMillisecond(void* handle) = 0;
    virtual int switchRemotePlayTime(void* handle, const char* json) = 0;
    virtual int getRemotePlayTime(void* handle, char* buffer, int size) = 0;
    virtual int drawRect(void* handle, vn_color color, const vn_rect* rects, int count) = 0;
    virtual int drawLine(void* handle, vn_color color, const vn_rect* rects, int count) = 0;
    virtual int drawSolidRect(void* handle, vn_color color, const vn_rect* rects, int count, float alpha) = 0;
    virtual int drawHollowCircle(void* handle, vn_color color, const vn_rect* rects, int count) = 0;
    virtual int drawText(void* handle, vn_color color, const char* text, const vn_rect* rect) = 0;
    virtual int setFisheyeMode(void* handle, vnFISHEYE_COMB_TYPE_E mode) = 0;
    virtual int mouseCtrFisheye(void* handle, const char* json) = 0;
    virtual int ptzCtrFisheye(void* handle, const char* json) = 0;
    virtual void sendSimpleCmd(unsigned subType, unsigned type, void* data, int size) = 0;
    virtual int setViewArea(void* handle, const vn_rect* rect) = 0;
    virtual void* startHumanFaceAlarmReport(QObject* receiver) = 0;
    virtual int stopHumanFaceAlarmReport(void* handle) = 0;
    virtual void* startHumanFaceParam(QObject* dataReceiver, QObject* statusReceiver) = 0;
    virtual int sendHumanFaceParam(void* handle, const char* data, int size) = 0;
    virtual int stopHumanFaceParam(void* handle) = 0;
    virtual int stopConvertFile(void* handle) = 0;
    virtual void* startConvertFile(const char* json, void (*callback)(const char*, void*), void* user) = 0;
    virtual QList<void*> uploadPictureFromMemory(void* handle, QList<QImage> images) = 0;
    virtual int deletePicture(void* handle, void* picture) = 0;
    virtual int drawPicture(void* handle, void* picture, const vn_rect* rect, float alpha) = 0;
    virtual void* remoteTestStart(_VNRemote_Test_& test);
    virtual void remoteTestStop(void* job);
    virtual void* upgradeStart(const _VNUpgrade_Test_& up);
    virtual void upgradeStop(void* job);
    virtual void setParam(QString message, QString data, int type, QObject* receiver);
    virtual void queryParam(QString message, int type, QObject* receiver);
    virtual void* startSyncPlayback(QList<void*> sessions, _Stream_Params_ params) = 0;
    virtual int startAsyncQueryJson(async_query_json_param* param) = 0;
    virtual int startAsyncSetJson(async_set_json_param* param) = 0;
    virtual int stopAsyncJson(void* request) = 0;

    // Every facade made by createDev (value always 1). Guarded by s_devMutex.
    static QMap<devBase*, int> s_devMaps;
    static QMutex s_devMutex;
    // The session record of every device session and its handle (null while a session of
    // the search, download or talk kinds is being started). Guarded by m_mutex.
    static QMap<SessionRecord*, void*> m_previews;
    // Session callbacks of many SDK threads look up and post under a shared hold, so they
    // do not queue behind one another; registration and removal hold it alone, and so
    // still wait for every post in flight before a record is freed; a waiting removal keeps
    // new callbacks out. Not recursive.
    static WriterFirstLock m_mutex;
    // Receiver of the P2P network status events, or null. Guarded by m_mutex.
    static QObject* s_p2pNetObj;

signals:
    void session_close(qulonglong);

public:
    // Written by startConnect under s_devMutex; the callbacks read them under it.
    void* user = nullptr;
    QObject* receiver = nullptr;
    // This vendor's device handle for the facade's whole life; null when the back end has none.
    void* device = nullptr;
    const unsigned vendor;
    // Names this facade in the events its connection posts; never 0 and never given to
    // another facade of the process, so a report of an ended login cannot pass for one of
    // the facade that replaced it (which may live at the same address).
    const quint64 serial;
};
