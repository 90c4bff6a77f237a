#pragma once
// Shared pieces of the capability object's tests: a settings store in a private folder,
// login responses from JSON text, report builders that lay the bytes out at the offsets the
// devices use, and a recorder that turns the object's signals into short lines.
#include "GlobalArg.h"
#include "Model_ServiceLocator.h"
#include "VNAppSettings.h"
#include "VNDevParamWrap.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <ostream>
#include <vector>

// Signal lines print as text when an expectation fails.
inline void PrintTo(const QStringList& lines, std::ostream* os)
{
    *os << '[' << lines.join(QStringLiteral(" | ")).toStdString() << ']';
}

namespace devparamtest {

// Points the settings singleton at a private home folder and INI file before its first use.
inline void useTestSettings()
{
    static QTemporaryDir* home = nullptr;
    if (home != nullptr) {
        return;
    }
    home = new QTemporaryDir();
    qputenv("HOME", home->path().toUtf8());
    *GlobalArg::settingConfigPath() = home->path() + QStringLiteral("/vnclient.ini");
    VNAppSettingItemBase::reopenSettings();
}

// Selects an edition by its code ("dravo", "torva"; anything else is the plain client).
inline void selectEdition(const char* code)
{
    useTestSettings();
    Model_ServiceLocator::getSettings()->InitCampany(QString::fromLatin1(code), QStringLiteral("1.0.0"), false,
                                                     false);
}

inline QJsonObject loginJson(const char* text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

inline void put32(QByteArray& b, int offset, uint32_t v)
{
    qToLittleEndian<quint32>(v, reinterpret_cast<uchar*>(b.data() + offset));
}

inline void put16(QByteArray& b, int offset, uint16_t v)
{
    qToLittleEndian<quint16>(v, reinterpret_cast<uchar*>(b.data() + offset));
}

inline void putTime(QByteArray& b, int offset, int year, int month, int day, int hour, int minute, int second)
{
    put16(b, offset, static_cast<uint16_t>(year));
    b[offset + 2] = static_cast<char>(month);
    b[offset + 3] = static_cast<char>(day);
    b[offset + 4] = static_cast<char>(hour);
    b[offset + 5] = static_cast<char>(minute);
    b[offset + 6] = static_cast<char>(second);
}

// Alarm report, long form (devices with "GetAlarmChns"): channels 0-31 in the first words.
inline QByteArray longAlarm(uint32_t enable, uint32_t alarm, uint32_t flags = 0)
{
    QByteArray b(616, '\0');
    put32(b, 0, enable);
    put32(b, 4, alarm);
    putTime(b, 8, 2024, 3, 5, 7, 8, 9);
    put32(b, 100, flags);
    return b;
}

// Alarm report, short form: one channel and its state.
inline QByteArray shortAlarm(int32_t channel, int32_t state, uint32_t flags = 0)
{
    QByteArray b(36, '\0');
    put32(b, 0, static_cast<uint32_t>(channel));
    put32(b, 4, static_cast<uint32_t>(state));
    putTime(b, 8, 2024, 3, 5, 7, 8, 9);
    put32(b, 24, flags);
    return b;
}

// Status of one channel (190), newer layout.
inline QByteArray channelStatusNew(int32_t channel, int32_t status, uint8_t recState, uint8_t recEnable,
                                   uint32_t abilities)
{
    QByteArray b(616, '\0');
    put32(b, 0, static_cast<uint32_t>(channel));
    put32(b, 4, static_cast<uint32_t>(status));
    b[16] = static_cast<char>(recState);
    b[19] = static_cast<char>(recEnable);
    put32(b, 24, abilities);
    return b;
}

// Status of one channel (190), older layout.
inline QByteArray channelStatusOld(int32_t channel, int32_t status, uint32_t abilities)
{
    QByteArray b(36, '\0');
    put32(b, 0, static_cast<uint32_t>(channel));
    put32(b, 4, static_cast<uint32_t>(status));
    put32(b, 20, abilities);
    return b;
}

// One channel status record of a 611 report.
struct ChannelRecord {
    int8_t state = 2;
    uint32_t abilities = 0;
    uint8_t mode = 0;
};

// A 611 report: the records one after another, each `size` bytes long (fields that do not
// fit a short record are left out).
inline QByteArray channelRecords(const std::vector<ChannelRecord>& records, int size = 200)
{
    QByteArray b(static_cast<int>(records.size()) * size, '\0');
    for (size_t i = 0; i < records.size(); ++i) {
        const int at = static_cast<int>(i) * size;
        put32(b, at, static_cast<uint32_t>(size));
        b[at + 36] = static_cast<char>(records[i].state);
        put32(b, at + 52, records[i].abilities);
        if (size > 184) {
            b[at + 184] = static_cast<char>(records[i].mode);
        }
    }
    return b;
}

// A 610 report (2220 bytes), zero-filled; tests fill the fields through the offsets.
inline QByteArray allStatus()
{
    return QByteArray(2220, '\0');
}

inline void feed(VNDevParamWrap& wrap, int kind, QByteArray bytes)
{
    wrap.inputStrcut(kind, bytes.data(), bytes.size());
}

// Every signal of the object as one short line, in emission order.
class ParamSignalLog
{
public:
    explicit ParamSignalLog(VNDevParamWrap& wrap)
    {
        auto time = [](const DateTime& t) {
            return QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                                     t.second);
        };
        QObject::connect(&wrap, &VNDevParamWrap::updateChState,
                         [this](int ch, int type) { add(QStringLiteral("state %1 %2").arg(ch).arg(type)); });
        QObject::connect(&wrap, &VNDevParamWrap::updateChAlaram,
                         [this, time](qulonglong ch, int type, int state, DateTime t) {
                             add(QStringLiteral("alarm %1 %2 %3").arg(ch).arg(type).arg(state));
                             lastAlarmTime = time(t);
                         });
        QObject::connect(&wrap, &VNDevParamWrap::updatePreviewAlarmPic,
                         [this, time](qulonglong ch, int type, int state, DateTime t) {
                             add(QStringLiteral("pic %1 %2 %3").arg(ch).arg(type).arg(state));
                             lastPicTime = time(t);
                         });
        QObject::connect(&wrap, &VNDevParamWrap::videoLossReq, [this](bool lost, int ch) {
            add(QStringLiteral("vloss %1 %2").arg(lost ? 1 : 0).arg(ch));
        });
        QObject::connect(&wrap, &VNDevParamWrap::queryDevStatus, [this] { add(QStringLiteral("query")); });
        QObject::connect(&wrap, &VNDevParamWrap::hddAlaramSig,
                         [this](int disk) { add(QStringLiteral("hdd %1").arg(disk)); });
        QObject::connect(&wrap, &VNDevParamWrap::updateHddAlarm, [this, time](int type, int state, DateTime t) {
            add(QStringLiteral("hddalarm %1 %2 %3").arg(type).arg(state).arg(time(t)));
        });
        QObject::connect(&wrap, &VNDevParamWrap::updateJsonAlarmData,
                         [this](char*, int size) { add(QStringLiteral("jsonalarm %1").arg(size)); });
        auto json = [this](const char* name) {
            return [this, name](const QJsonObject& o) {
                add(QString::fromLatin1(name) + QLatin1Char(' ') +
                    QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)));
            };
        };
        QObject::connect(&wrap, &VNDevParamWrap::updateFloodLight, json("flood"));
        QObject::connect(&wrap, &VNDevParamWrap::updatePTZIpcStat, json("ptz"));
        QObject::connect(&wrap, &VNDevParamWrap::updateLoginForbidIP, json("forbid"));
        QObject::connect(&wrap, &VNDevParamWrap::updateFishEyeIpcStatus, json("fisheye"));
        QObject::connect(&wrap, &VNDevParamWrap::updateDevLastRecord, json("lastrecord"));
        QObject::connect(&wrap, &VNDevParamWrap::updateHddStatus, json("hddstatus"));
        QObject::connect(&wrap, &VNDevParamWrap::updateClientAutoLogoutTime, json("autologout"));
        QObject::connect(&wrap, &VNDevParamWrap::updateUpgradeStatus, json("upgrade"));
        QObject::connect(&wrap, &VNDevParamWrap::GroupParamChanged, json("param"));
        QObject::connect(&wrap, &VNDevParamWrap::httpUgradeInfo,
                         [json](QJsonObject& o) { json("http")(o); });
    }

    QStringList take()
    {
        QStringList out = lines;
        lines.clear();
        return out;
    }

    QStringList lines;
    QString lastAlarmTime;
    QString lastPicTime;

private:
    void add(const QString& line) { lines.append(line); }
};

// Every byte of the channel table, to prove that a refused report changed nothing.
inline QByteArray tableBytes(const VNDevParamWrap& wrap)
{
    QByteArray out;
    for (int ch = 0; ch < wrap.channelRecordCount(); ++ch) {
        out.append(reinterpret_cast<const char*>(wrap.channelRecord(ch)), sizeof(DevChnStatus));
    }
    return out;
}

} // namespace devparamtest
