/*
 * Builds the page requests of a picture search, sends them through the device and turns the
 * answers into a picture list and a total. A search must be stored before a page is asked for.
 * Answers arrive later as events, which customEvent passes to ParseJsonData, the place where the
 * public members change and the signals are emitted.
 */
#include "VNPicOperateObj.h"

#include <QEvent>
#include <QJsonDocument>
#include <QJsonParseError>

#include "DeviceIteminfo.h"
#include "QDevDataEvent.h"
#include "devBase.h"

namespace {
constexpr int kAnswerEvent = 1034;
// Sent as the request's msgType and demanded again in the answer; an answer with another one is
// not accepted.
const QLatin1String kMsgType("PIC_getPicture");
}  // namespace

VNPicOperateObj::VNPicOperateObj(QObject* parent) : QObject(parent) {}

void VNPicOperateObj::SetPicPlayBackParam(const QString& start, const QString& end, const QJsonArray& channels,
                                          unsigned long long typeBits, DeviceIteminfo* device)
{
    m_startTime = start;
    m_endTime = end;
    m_channels = channels;
    m_typeBits = typeBits;
    // Kept as a plain pointer, so the device must outlive its use here or be replaced by another
    // call.
    m_device = device;
}

QByteArray VNPicOperateObj::pageRequest(int page) const
{
    QJsonObject data;
    data.insert(QStringLiteral("MsgId"), QStringLiteral("PicPlayBack"));
    data.insert(QStringLiteral("StartTime"), m_startTime);
    data.insert(QStringLiteral("EndTime"), m_endTime);
    data.insert(QStringLiteral("Channel"), m_channels);
    // A double holds every mask of the record-type bits exactly (they lie in the low 32).
    data.insert(QStringLiteral("TypeBits"), double(m_typeBits));
    // The end index equals the next page's start: page 0 asks for 0 to 30, page 2 for 60 to 90.
    data.insert(QStringLiteral("PicStartIndex"), page * kPageSize);
    data.insert(QStringLiteral("PicEndIndex"), page * kPageSize + kPageSize);
    QJsonObject request;
    request.insert(QStringLiteral("msgType"), kMsgType);
    request.insert(QStringLiteral("data"), data);
    return QJsonDocument(request).toJson(QJsonDocument::Compact);
}

// When nothing can be sent it returns silently, and no signal follows.
void VNPicOperateObj::getPlayBackPicForPage(int page)
{
    if (m_device == nullptr || m_device->m_dev == nullptr || m_device->m_faceParamHandle == nullptr) return;
    const QByteArray text = pageRequest(page);
    m_device->m_dev->sendHumanFaceParam(m_device->m_faceParamHandle, text.constData(), text.size());
}

void VNPicOperateObj::ParseJsonData(const char* text, int size)
{
    if (text == nullptr || size <= 0) return;
    QJsonParseError error{};
    const QJsonDocument doc =
        QJsonDocument::fromJson(QByteArray(text, int(qstrnlen(text, uint(size)))), &error);
    if (error.error != QJsonParseError::NoError) return;
    const QJsonObject root = doc.object();
    QString msgType;
    QJsonObject data;
    if (root.contains(QStringLiteral("msgType"))) {
        msgType = root.value(QStringLiteral("msgType")).toString();
        data = root.value(QStringLiteral("data")).toObject();
    }
    // A count that is no whole number within int reads 0; a negative one counts nothing.
    const int count = qMax(0, data.value(QStringLiteral("Count")).toInt());
    // Cleared before the answer is judged, so a failed page does not leave the previous page's
    // pictures behind; m_nPicTotal keeps its old value in that case.
    m_lstPicture.clear();
    const QJsonValue result = data.value(QStringLiteral("Result"));
    if (msgType != kMsgType || !result.isDouble() || result.toDouble() != 0) return;
    m_nPicTotal = count;
    // Emitted while the list is still empty: a directly connected slot sees the new total but no
    // pictures until the second signal.
    emit updatePicPageCountReq(count);
    const QJsonArray pictures = data.value(QStringLiteral("Picture")).toArray();
    for (const QJsonValue& picture : pictures) {
        m_lstPicture.append(picture.toObject());
    }
    emit updatePlayBackPicForPageReq();
}

void VNPicOperateObj::customEvent(QEvent* event)
{
    if (int(event->type()) != kAnswerEvent) return;
    // The cast relies on events of this type being QDevDataEvent objects.
    const auto* answer = static_cast<QDevDataEvent*>(event);
    // Raw bytes take precedence; the text is used only when there are none.
    if (answer->data() != nullptr && answer->len() > 0) {
        ParseJsonData(answer->data(), answer->len());
    } else {
        const QByteArray text = answer->text().toUtf8();
        ParseJsonData(text.constData(), text.size());
    }
}
