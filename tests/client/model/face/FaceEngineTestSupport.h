#pragma once

// A device whose face session is a fake facade that records every request sent on it, and a
// recorder of the face engine's signals, for the tests of the face request engine.

#include <QJsonObject>
#include <QList>
#include <QSignalSpy>
#include <QStringList>

#include <memory>
#include <vector>

#include "DeviceIteminfo.h"
#include "FaceOperateObj.h"
#include "vnDev.h"

namespace facetest {

class RequestFacade : public vnDev
{
public:
    RequestFacade() : vnDev(0, nullptr) {}
    int sendHumanFaceParam(void* handle, const char* data, int size) override;

    QList<QByteArray> texts;
    QList<QJsonObject> requests() const;
};

// A logged-in device with a face session and its own engine (owned by the device).
class FaceDevice
{
public:
    explicit FaceDevice(quint64 id);
    ~FaceDevice();
    FaceDevice(const FaceDevice&) = delete;
    FaceDevice& operator=(const FaceDevice&) = delete;

    DeviceIteminfo* dev = nullptr;
    RequestFacade* facade = nullptr;
    FaceOperateObj* engine = nullptr;

    QList<QJsonObject> requests() const { return facade->requests(); }
    // Hands a reply text to the engine as the device's event handler does.
    void reply(const QByteArray& text) const;
    void reply(const QJsonObject& message) const;
};

// Every signal of the engine, recorded by name in the order emitted.
class SignalRecorder
{
public:
    explicit SignalRecorder(FaceOperateObj* engine);
    // The names emitted so far ("SearchFail", "updatePageCountReq(45)" for int signals).
    QStringList names() const;

private:
    std::vector<std::unique_ptr<QSignalSpy>> m_spies;
    QStringList m_signatures;
};

// A reply message of the given type and tag with `fields` added to its "data".
QJsonObject Reply(const char* type, const char* tag, const QJsonObject& fields = {});
// `count` simple snapped-face records, UUIds first, first+1, ...
QJsonArray SimpleFaces(qint64 first, int count);
// A full snapped-face record with a picture.
QJsonObject FullFace(qint64 uuid, int chn = 0);

}  // namespace facetest
