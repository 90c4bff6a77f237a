/*
 * Puts a real face engine on top of a fake device connection, so a test can play the device's side
 * of the exchange. Requests the engine sends end up as raw text in the facade, and replies built
 * by the helpers go straight into the engine's parser. The signals emitted on the way are captured
 * by one spy each and read back as plain names. A recorder sees only what is emitted after its
 * construction, so create it just before the step under test.
 */
#include "FaceEngineTestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QMetaMethod>

namespace facetest {

int RequestFacade::sendHumanFaceParam(void* handle, const char* data, int size)
{
    // A call without a session fails and records nothing, so it never shows up among the requests.
    if (!handle) return -5;
    // Takes its own copy of the bytes, so the caller's buffer need not outlive the call.
    texts.append(QByteArray(data, size));
    return 0;
}

QList<QJsonObject> RequestFacade::requests() const
{
    QList<QJsonObject> out;
    // Text that is not a JSON object becomes an empty object, which keeps indexes equal to those
    // in texts.
    for (const QByteArray& text : texts) out.append(QJsonDocument::fromJson(text).object());
    return out;
}

FaceDevice::FaceDevice(quint64 id)
{
    dev = new DeviceIteminfo(false, nullptr);
    dev->ID = id;
    dev->Name = QStringLiteral("Face%1").arg(id);
    facade = new RequestFacade;
    dev->m_dev = facade;
    // Any non-null handle stands for an open face session.
    dev->m_faceParamHandle = reinterpret_cast<void*>(quintptr(0x1000 + id));
    engine = new FaceOperateObj(dev);
    dev->m_faceOperate = engine;
}

FaceDevice::~FaceDevice()
{
    // Both pointers are cleared before the deletes: the handle is a made-up number and the facade
    // is freed here, so the device's destructor must find neither.
    dev->m_faceParamHandle = nullptr;
    dev->m_dev = nullptr;
    delete facade;
    delete dev;
}

void FaceDevice::reply(const QByteArray& text) const
{
    engine->ParseJsonData(text.constData(), text.size(), dev);
}

void FaceDevice::reply(const QJsonObject& message) const
{
    reply(QJsonDocument(message).toJson(QJsonDocument::Compact));
}

SignalRecorder::SignalRecorder(FaceOperateObj* engine)
{
    const QMetaObject* meta = engine->metaObject();
    // Starting at methodOffset leaves out inherited signals, such as QObject's destroyed.
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if (method.methodType() != QMetaMethod::Signal) continue;
        m_spies.push_back(std::make_unique<QSignalSpy>(engine, method));
        m_signatures.append(QString::fromLatin1(method.name()));
    }
}

QStringList SignalRecorder::names() const
{
    // Spies keep no order between each other; the engine's tests look at which signals came
    // and with what, in declaration order, each as often as emitted.
    QStringList out;
    for (size_t i = 0; i < m_spies.size(); ++i) {
        for (const QList<QVariant>& args : *m_spies[i]) {
            QString name = m_signatures.at(int(i));
            // Only a lone int or unsigned 64-bit argument is shown; a signal with a string or
            // several arguments gives its bare name.
            if (args.size() == 1 && args.at(0).canConvert<qlonglong>() &&
                (args.at(0).type() == QVariant::Int || args.at(0).type() == QVariant::ULongLong)) {
                name += QStringLiteral("(%1)").arg(args.at(0).toLongLong());
            }
            out.append(name);
        }
    }
    return out;
}

QJsonObject Reply(const char* type, const char* tag, const QJsonObject& fields)
{
    QJsonObject data = fields;
    // Inserted last, so the tag replaces a MsgId already in the given fields.
    data.insert(QStringLiteral("MsgId"), QString::fromLatin1(tag));
    return QJsonObject{{"msgType", QString::fromLatin1(type)}, {"data", data}};
}

QJsonArray SimpleFaces(qint64 first, int count)
{
    QJsonArray out;
    for (int i = 0; i < count; ++i) {
        out.append(QJsonObject{{"UUId", QJsonValue(first + i)}, {"Chn", i % 2}, {"StartTime", 1700000000 + i}});
    }
    return out;
}

QJsonObject FullFace(qint64 uuid, int chn)
{
    return QJsonObject{{"UUId", QJsonValue(uuid)}, {"Chn", chn}, {"StartTime", 1700000000}, {"FaceImage", "AAAA"}};
}

}  // namespace facetest
