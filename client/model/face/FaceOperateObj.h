#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QHash>
#include <QList>
#include <QMap>
#include <QMultiHash>
#include <QObject>
#include <QString>
#include <QVector>

#include <memory>

#include "FaceRecordCount.h"
#include "FaceRecordWalk.h"

class DeviceIteminfo;
class DiskThreadWrap;
class QTimer;
class VNAttendanceTableModel;
class vnChannelData;

// The face request engine: builds the face-analytics requests of the face pages, sends them
// on a device's face session, turns every reply into cached records and signals, and runs
// the multi-step fetch chains (a search answers with a total; the records follow in batches
// or in pages of 30). One global engine lives with the service locator; each device owns
// one of its own (its owner), which takes every reply to a request sent to that device.
//
// Everything runs on the GUI thread: pages call it there and replies arrive synchronously
// from the device's event handler. Signals go straight to the pages' slots, which may send
// new requests before a handler returns, so each handler finishes its state changes before
// it asks for the next batch.
//
// The global engine (one not owned by a device) also takes the devices' face-alarm pushes:
// each alarm element goes to a face-alarm file through the disk thread (DiskThreadWrap), and
// a show timer reads the written files back a few at a time and hands each record to the
// live list through previewFaceAlarm.
class FaceOperateObj : public QObject
{
    Q_OBJECT
public:
    // `owner` owns the engine (the service locator or a device) and is its Qt parent.
    explicit FaceOperateObj(QObject* owner = nullptr);
    ~FaceOperateObj() override;

    // Process-wide modes: 1 while a picker of a device's snapshots is open (sent as
    // "Engine"), and 1 for a search that compares against faces (sent as "MatchedFaces").
    static int s_EngineType;
    static int s_SearchType;

    // Where the attendance batches go; the start-up installs the locator's getter (the
    // attendance model lives above this layer's link line). None: the batches are only kept.
    using AttendModelSource = VNAttendanceTableModel* (*)();
    static void setAttendModelSource(AttendModelSource source);

    // Turns one reply into state and signals. `text` is read up to its NUL, never past
    // `length` bytes; text that does not parse is ignored.
    void ParseJsonData(const char* text, int length, DeviceIteminfo* dev);
    // Takes one face-alarm push of `dev` (global engine only): every element of its
    // "FaceInfo" (or else "SnapedObjInfo") array is written to a file of its own in the face
    // folder. `data` is read up to its NUL, never past `len` bytes; text that is not a JSON
    // object is ignored, elements that are not objects are dropped.
    void ParseFaceAlarmData(const char* data, int len, DeviceIteminfo* dev);

    // The show timer's interval and how many files one tick reads back at most.
    static constexpr int kFaceShowIntervalMs = 300;
    static constexpr int kFaceShowBatch = 5;
    // A text value longer than this in an alarm element (a picture of megabytes) is left out
    // of its file; the alarm itself is kept.
    static constexpr int kMaxAlarmValueChars = 4 * 1024 * 1024;
    // Sets the show timer's interval (tests); a running timer keeps running.
    void setFaceShowInterval(int ms);
    // Written face-alarm files not yet shown (global engine).
    int pendingFaceFiles() const { return m_pendingFaceFiles.size(); }

    // Page requests: true when a request was sent (the page waits for its answer), false
    // when the page was complete without one.
    bool getPicForPage(int start);
    bool getHVPicForPage(int start);
    void getGrpFacePicForPage(int start);
    void getAllPicUUID(int count);
    void getAllHVPicUUID(int count);
    void getAllAddedFace(int count);
    void getAllAttendancePicBySnaped(int count);
    void getAllFeatureIdBySnap(int count);
    void getFacePicByPage(int count);
    void getSnapFacePics();
    void getSnapedFeaturesId();
    void getSnapedFaceByPage();
    void getAttendanceGrpFace(QJsonArray ids, QString tag);
    void getGroupInfo(DeviceIteminfo* dev);

    QJsonObject getJsonObjForID(qint64 uuid) const;
    QJsonObject getHVJsonObjForID(qint64 uuid) const;
    vnChannelData* getChByPicID(qint64 id, int kind) const;

    // The comparison pictures of the face search page's strip as this device stored them,
    // matched by the page's picture slot "UIid".
    // The stored record of `pic`, marked chosen ("bSelOnUi"); only the first match is
    // marked. A picture without "UIid" (the quick compare's) is its own search entry and
    // is returned as it is; an unknown one gives an empty object.
    QJsonObject getSelComparePic(QJsonObject pic);
    // Appends to `missing`, in order, the pictures of `pics` this device does not hold.
    void checkPiclsExist(QList<QJsonObject> pics, QList<QJsonObject>& missing);
    // Every stored picture becomes chosen exactly when `chosen` holds it.
    void switchComparePicSel(QList<QJsonObject> chosen);
    // Forgets the stored pictures that `removed` holds; the device is not asked.
    void delSelComparePic(QList<QJsonObject> removed);
    // Appends the pictures not stored yet (as equal records) and reports the add finished.
    void AddComparePicInfo(QList<QJsonObject> pics);
    static QJsonArray CleanArray(QJsonArray array);


    // The device the engine last sent to; a send without a device clears it.
    DeviceIteminfo* m_pDev = nullptr;
    QObject* m_owner = nullptr;

    QList<QJsonObject> m_snapedFaces;
    QList<qint64> m_snapedUUIds;
    QList<QJsonObject> m_pageFaces;
    QList<QJsonObject> m_pageFacesEx;
    QList<QJsonObject> m_snapedObjects;
    QList<QJsonObject> m_pageObjects;
    QList<QJsonObject> m_attendSnapedFaces;
    QList<QJsonObject> m_attendLibFaces;
    QList<qint64> m_libFaceIds;
    QList<QJsonObject> m_libFacesById;
    QJsonArray m_groupFaceIds;
    QList<QJsonObject> m_repeatGroupFaces;
    // The snap and feature ids of the repeat-visitor search, exactly as the device sent them.
    QList<qint64> m_repeatUUIds;
    QList<qint64> m_repeatFtIds;
    QJsonArray m_filterMatchedIds;
    QJsonArray m_filterCounting;
    QJsonArray m_matchedFaceIds;
    QJsonArray m_repeatSnapedFaces;
    QList<QJsonObject> m_pickerSnapedFaces;
    QList<QJsonObject> m_repeatCompareFaces;
    QList<QJsonObject> m_uploadComparePics;
    QList<QJsonObject> m_comparePics;
    QList<QJsonObject> m_uploadedPics;
    QList<QJsonObject> m_extraFaces;
    QList<QJsonObject> m_repeatExtraFaces;
    qint64 m_addedFaceId = -1;
    // The batch walks of the attendance search, the repeat-visitor search's feature ids and
    // the repeat-visitor snap picker.
    FaceRecordWalk m_attendWalk;
    FaceRecordWalk m_featureWalk;
    FaceRecordWalk m_pickerWalk;
    int m_faceSortOrder = 0;
    int m_objectSortOrder = 0;

public slots:
    // Sends `data` as compact JSON on the device's face session and makes `dev` the target
    // of later follow-ups; nothing is sent without a device, face session or facade.
    void OnOperateRsp(QJsonObject data, DeviceIteminfo* dev);
    void OnOperateRsp(QJsonObject data);

    // The face-alarm display path, taken by the alarm intake.
    void DiskWriteFinish(QString id, bool b);
    void DiskReadFinish(QList<QJsonObject> pic);
    void onFacePicShow();
    void PauseFaceTimer();
    void RestartFaceTimer();

signals:
    void updatePageCountReq(int total);
    void updatePageCountReqEx(int total);
    void updateHVPageCountReq(int total);
    void updatePageCountAttend(int total);
    void updatePicForPageReq();
    void updatePicForPageReqEx();
    void updateHVPicForPageReq();
    void addComparePicFinish(int failedCount);
    void addComparePicFinishEx();
    void AttendanceSearchPicFinish();
    void getFaceIdsOk();
    void getAttendanceOk();
    void getIdsOKByPerson();
    void updateAlarmGrpReq(qulonglong id);
    void sendCompareByNameReq();
    void sendGetFaceByIdReq();
    void sendAttendanceReq();
    void sendAttendancePageReq();
    void RepeatVisitorsFaceInfo();
    void FillExtraFace();
    void getExtraFinish();
    void addFaceResult(int result);
    void modFaceResult(int result);
    void modifyFaceFinish(int result);
    void AddGroupFinish(int result);
    void AddExtraFaceFinish(QJsonObject data);
    void OnRepeatAddExtraFaceFinish(QJsonObject data);
    void DelExtraFaceFinish(QJsonObject data);
    void DelFaceFinish(QJsonObject data);
    void TotalSearchFinish();
    void SearchNothing();
    void SearchFail();
    void FilterFinish(int total);
    void MatchedFinish();
    void GetSnapedFaceFinish(int total);
    void GetPersonSnapedFace();
    void GetFaceDoubleClicked();
    void GetReadyDownLoad();
    void RepeatSearchFinish();
    void RepeatAddCompareFaceFinish();
    void DBOperatRespondProcess(QJsonObject resObj);
    void FaceConfigFaceReq(QJsonObject resObj);
    // One alarm ready to show, its record without "Image3", "Image4" and "Feature". The
    // pointer is valid only while the signal is delivered: connect directly and copy.
    void previewFaceAlarm(QJsonObject* alarm);
    void sendDiskReadPic(QList<QJsonObject> pic);

protected:
    void customEvent(QEvent* event) override;

private:
    // The device the chains' follow-ups go to: a device's own engine always asks its own
    // device, whichever device a page last sent to through it; the global engine asks the
    // device it last sent to.
    DeviceIteminfo* followUpDevice() const;
    void send(const QJsonObject& data);

    void onSearchSnapedFaces(const QJsonObject& data, const QString& tag, int result);
    void onGetSnapedFeaturesId(const QJsonObject& data, const QString& tag, int result);
    void onGetSnapedFaces(const QJsonObject& data, const QString& tag);
    void onGetSnapedFacesById(const QJsonObject& data, const QString& tag);
    void onAddCompareFaces(const QJsonObject& data, const QString& tag);
    void onGetAddedFacesId(const QJsonObject& message, const QJsonObject& data, const QString& tag);
    void onGetGroupConfig(const QJsonObject& data, DeviceIteminfo* dev);
    void onGetAddedFaces(const QJsonObject& data, DeviceIteminfo* dev);
    void onGetAddedFacesById(const QJsonObject& message, const QJsonObject& data, const QString& tag);
    void onGetSnapedObjectsById(const QJsonObject& data);
    void onGetExtraFaces(const QJsonObject& message, const QJsonObject& data, const QString& tag);

    // The records the paged answers held, against the counts they declared.
    FaceRecordCount m_recordCount;

    // Positions of each UUId in m_snapedFaces, kept in step with it.
    void reindexSnapedFaces();
    QMultiHash<qint64, int> m_snapedIndex;

    // The strip's lookups run per picture and per tick, so the stored pictures are indexed
    // by their match key. The index describes the list m_indexedPics shares with
    // m_comparePics; once the list is changed or replaced from outside, they no longer share
    // and the index is rebuilt on its next use. Changes made here release the shared copy
    // first, so that they do not copy the whole list.
    static qint64 compareKey(const QJsonObject& pic);
    void indexComparePics();
    QList<QJsonObject> m_indexedPics;
    QVector<qint64> m_compareKeys;          // by position
    QHash<qint64, int> m_compareFirst;      // key -> first position

    static AttendModelSource s_attendModelSource;

    // The face-alarm intake of the global engine. Written files wait in the order they were
    // written: their names hold a random part, so an order by name would mix the alarms of
    // one tick.
    QMap<qint64, QString> m_pendingFaceFiles;
    qint64 m_nextFaceFile = 0;
    QTimer* m_faceShowTimer = nullptr;
    // The disk thread is started by the first push, so that a run without face alarms has
    // none; the engine then listens to its write outcomes.
    DiskThreadWrap* alarmDisk();
    bool m_alarmDiskConnected = false;
    // Read-backs end on the disk thread and may outlive the engine; they reach it only
    // through this relay, which the destructor cuts under its mutex.
    struct AlarmRelay;
    std::shared_ptr<AlarmRelay> m_alarmRelay;
};
