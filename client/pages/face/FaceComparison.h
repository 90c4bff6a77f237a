#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <functional>

class DeviceIteminfo;
class VNFaceID;

// The comparison of the face search page: compare records made from local picture files,
// from faces a device snapped or keeps and from result faces; their upload to the devices;
// the compare strip's add, delete, selection and re-send; the compare search and its two
// short cuts, the manual and the quick compare. The page owns one and forwards its slots
// here. The state is the page's compare list (the records the current device acknowledged)
// and each device's own compare records in its face request object. GUI thread only.
//
// Records are matched by their "UIid" (unique within a run) and, for records that have
// none, by their "MD5" text.
class FaceComparison
{
public:
    static constexpr int kMaxLocalFiles = 30;
    // A file above this is not read: its record goes with an empty picture, as one that
    // cannot be read (a picture that large cannot be sent, nor shown).
    static constexpr qint64 kMaxPictureFileBytes = 16 * 1024 * 1024;

    explicit FaceComparison(VNFaceID& page);
    FaceComparison(const FaceComparison&) = delete;
    FaceComparison& operator=(const FaceComparison&) = delete;

    // The records, as the page builds them. `uiId` is the picture's client-side number.
    static QJsonObject localRecord(const QByteArray& bytes, int uiId);
    // A face picked on a device (snapped or from its library), and a checked result face:
    // picture, "Feature" and "FtVersion" (and the picked face's "MD5") as they stand there,
    // null where missing.
    static QJsonObject pickedRecord(const QJsonObject& picked, int uiId);
    static QJsonObject resultRecord(const QJsonObject& result, int uiId);
    // The quick compare's record: no "UIid", never uploaded.
    static QJsonObject quickRecord(const QJsonObject& result);
    // The picture of a picked face or result: "Image1" of a library face ("bFaceImage"
    // false), "FaceImage" otherwise.
    static QJsonValue pictureOf(const QJsonObject& face);
    static QJsonObject uploadRequest(const QList<QJsonObject>& records, const QString& msgId);
    // The name filter of the local pick: "*.jpg *.jpeg *.png ".
    static QString localFileFilter();
    // All bytes of a file; none when it cannot be read or is above kMaxPictureFileBytes.
    static QByteArray readPictureFile(const QString& path);
    static bool sameRecord(const QJsonObject& a, const QJsonObject& b);
    // Puts acknowledged records into a compare list: a record whose picture the list
    // already holds (a re-sent one) takes that entry's place and keeps its check mark;
    // the others are appended.
    static void mergeAcknowledged(QList<QJsonObject>& list, const QList<QJsonObject>& acknowledged);

    // The device face picker: runs it modally for the device and fills `picked` with the
    // faces chosen; false when it ended without a choice. Tests replace it; an empty one
    // restores the real picker. Returns the one replaced.
    using DevicePicker = std::function<bool(DeviceIteminfo* device, QList<QJsonObject>& picked)>;
    static DevicePicker setDevicePicker(DevicePicker picker);

    void addPictures();
    void selectLocal(QList<QJsonObject>& records);
    bool selectFromDevice(QList<QJsonObject>& records, DeviceIteminfo* device);
    void upload(const QList<QJsonObject>& records, const QList<DeviceIteminfo*>& devices, bool wait,
                const QString& msgId);
    void uploadAgain(const QJsonObject& record);
    // Sends the strip's checked pictures to the devices that do not hold them yet.
    void uploadMissing(const QList<DeviceIteminfo*>& devices);
    void acknowledged(QObject* sender);
    void acknowledgedManual(QObject* sender);
    void selectionChanged();
    void deleteSelected();
    void removeFromList(const QList<QJsonObject>& removed);
    void pictureStatus(const QJsonObject& record);
    void search(const QList<QJsonObject>& pictures);
    void manualCompare();
    void quickCompare(qlonglong id);

private:
    VNFaceID& m_page;
};
