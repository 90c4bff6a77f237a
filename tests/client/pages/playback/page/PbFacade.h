#pragma once

// The device facade of the playback page's tests: it records the record searches, playbacks,
// play modes and synchronised sessions that the page and its windows ask for, answers day
// and month searches with scripted answers posted to the requester like a device would, and
// hands out session handles of its own (or refuses them). Everything else is the real
// facade's (a vnDev without a device).

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QRectF>
#include <QStringList>

#include <vector>

#include "vnDev.h"

namespace pbtest {

struct PbLog {
    std::vector<QJsonObject> daySearches;    // parsed requests, in order
    std::vector<QJsonObject> monthSearches;
    std::vector<void*> searchStops;
    std::vector<QJsonObject> plays;          // remote playback requests
    std::vector<void*> playStops;
    QStringList playModes;                   // "operation type" of each setPlayMode
    std::vector<void*> playModeHandles;
    std::vector<QList<void*>> syncStarts;
    std::vector<void*> syncFacades;          // the facade each synchronised start went to
    QStringList seeks;
    std::vector<void*> timeReads;            // sessions whose play time was read
    QString playTime = QStringLiteral("2026-12-13 08:05:00");
    int playModeResult = 0;
    bool refuseSync = false;
    bool refuseSearch = false;
    bool answerMonths = true;                // month searches answer at once
    // Local recordings, captures and view areas of playback sessions; the results the
    // facade gives them.
    std::vector<QJsonObject> recordStarts;
    int recordStops = 0;
    std::vector<QJsonObject> captures;
    std::vector<QRectF> viewAreas;            // left, top, right, bottom as x, y, width, height
    std::vector<QRectF> drawnRects;
    std::vector<QJsonObject> fisheyeMice;    // mouse actions handed to the dewarping
    QList<int> fisheyeModes;
    int recordStartResult = 0;
    int recordStopResult = 0;
    int captureResult = 0;
    // Answers of day searches by channel number: JSON texts; an end marker follows them.
    QMap<int, QStringList> dayAnswers;
    // Days with recordings of month searches by channel number.
    QMap<int, QList<int>> monthDays;
};

class PbFacade : public vnDev
{
public:
    explicit PbFacade(PbLog* log) : vnDev(0, nullptr), m_log(log) {}

    void* searchRecordByMonth(const _Record_Params_& params) override;
    void* searchRecordByDay(const _Record_Params_& params) override;
    void stopRecordSearch(void* handle) override;
    void* startRemotePlay(const _Stream_Params_& params) override;
    void stopRemotePlay(void* handle) override;
    int setPlayMode(void* handle, const char* json) override;
    void* startSyncPlayback(QList<void*> sessions, _Stream_Params_ params) override;
    int getRemotePlayTime(void* handle, char* buffer, int size) override;
    int switchRemotePlayTime(void* handle, const char* json) override;
    int startRecord(void* handle, const char* json) override;
    int stopRecord(void* handle) override;
    int capturePictureByLocal(void* handle, const char* json) override;
    int setViewArea(void* handle, const vn_rect* rect) override;
    int drawRect(void* handle, vn_color color, const vn_rect* rects, int count) override;
    int mouseCtrFisheye(void* handle, const char* json) override;
    int setFisheyeMode(void* handle, vnFISHEYE_COMB_TYPE_E mode) override;

private:
    void* next();

    PbLog* m_log;
};

// A file answer of a day search.
QString fileAnswer(const QString& begin, const QString& end, int type, int index = 0);

}  // namespace pbtest
