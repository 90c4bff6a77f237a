/*
 * Builds devices with chosen capabilities for the settings tests, converts between JSON and text,
 * and hands a device's answer straight to a receiver. Both device builders end in SetCapability,
 * which edits the login report and then has the parameter wrapper read it again.
 */
#include "SettingTestSupport.h"

#include <QCoreApplication>
#include <QJsonDocument>

#include "QDevDataEvent.h"
#include "VNDevParamWrap.h"

namespace settingtest {

void Answer(QObject* to, int eventType, int command, int result, const QByteArray& text)
{
    // sendEvent runs the receiver's handler before it returns and takes no ownership, so the event
    // can live on the stack and borrow the text's bytes.
    QDevDataEvent event(QEvent::Type(eventType), command, result, text.constData(), nullptr);
    QCoreApplication::sendEvent(to, &event);
}

QJsonObject ObjectOf(const QString& text)
{
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

QByteArray Json(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QByteArray Json(const QJsonArray& array)
{
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

void SettingFixture::SetCapability(TestDevice* device, const char* key, int value)
{
    DeviceIteminfo* dev = device->dev.get();
    dev->m_loginRsp.insert(QLatin1String(key), value);
    dev->m_paramWrap->init(dev->m_devType, dev->m_loginRsp, dev->FactoryType);
}

TestDevice* SettingFixture::AddCamera(quint64 id, bool light, int channels)
{
    TestDevice* device = AddDevice(id, Kind::Camera, channels);
    // Bit 27 of the second page-control word: the camera has light and siren settings.
    SetCapability(device, "PageControl2", light ? 0x8000000 : 0);
    return device;
}

TestDevice* SettingFixture::AddRecorder(quint64 id, int devType, int analog, int channels)
{
    TestDevice* device = AddDevice(id, Kind::Recorder, channels);
    // Set the type first: SetCapability passes m_devType to init, which would otherwise read the
    // report under the old type.
    device->dev->m_devType = devType;
    SetCapability(device, "AnalogChNum", analog);
    return device;
}

}  // namespace settingtest
