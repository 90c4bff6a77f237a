// Fuzz entry of the JSON reports of other vendors' devices: channel online states and the
// four alarm kinds, as raw text or as alarm elements whose fields come from the input; the
// alarms are then left to expire on an injected clock.
#include "Model_ServiceLocator.h"
#include "VNDevParamWrap.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QMetaObject>

#include <cstddef>
#include <cstdint>

namespace {

const char* const kKinds[] = {"MsgMotionAlarm", "MsgIOAlarm", "MsgVLossAlarm", "MsgVideoHideAlarm",
                              "VNSDKChannelStatus", "MsgOther"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = [] {
        QLoggingCategory::setFilterRules(QStringLiteral("vn.device.*=false"));
        Model_ServiceLocator::vn_nLoginType = 1;
        return true;
    }();
    (void)quiet;
    if (size < 1) {
        return 0;
    }
    const uint8_t pick = data[0];
    const char* kind = kKinds[pick % 6];
    const QByteArray rest(reinterpret_cast<const char*>(data + 1), static_cast<int>(size - 1));

    QByteArray text;
    if ((pick & 0x80) != 0) {
        text = rest;
    } else {
        // Alarm elements built from the input: a channel, a status and a time text.
        const QList<QByteArray> parts = rest.split('|');
        text = "[";
        for (int i = 0; i + 2 < parts.size(); i += 3) {
            if (i > 0) {
                text += ",";
            }
            text += "{\"Channel\": " + parts[i] + ", \"Status\": " + parts[i + 1] + ", \"AlarmTime\": \"" +
                    parts[i + 2] + "\", \"online\": " + parts[i + 1] + "}";
        }
        text += "]";
    }

    QDateTime now(QDate(2026, 1, 1), QTime(0, 0));
    VNDevParamWrap wrap;
    wrap.setClock([&now] { return now; });
    QJsonObject login = QJsonDocument::fromJson(QByteArray(R"({"ChannelNum": 4, "AnalogChNum": 1})")).object();
    wrap.init((pick & 0x40) != 0 ? 4 : 3, login, 3);

    if (QByteArray(kind) == "VNSDKChannelStatus") {
        wrap.setChStatus(text.data());
    } else {
        wrap.devAlaramProcess(QString::fromLatin1(kind), text.data());
        now = now.addSecs(10);
        wrap.devAlaramProcess(QString::fromLatin1(kind), text.data());
    }
    now = now.addSecs(40);
    QMetaObject::invokeMethod(&wrap, "expireJsonAlarms", Qt::DirectConnection);
    return 0;
}
