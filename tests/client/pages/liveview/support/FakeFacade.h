#pragma once

// The device facade of the live view's tests: it records what the cells, the grid and the
// page ask of it and answers with session and picture handles of its own (or refuses a
// start). Everything it is not asked for is the real facade's (a vnDev without a device).

#include <QImage>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

#include "vnDev.h"

namespace livetest {

// What the fake facade was asked; outlives the facade.
struct FacadeLog {
    std::vector<QJsonObject> starts;      // parsed preview requests
    QStringList startTexts;               // the same requests, as sent
    std::vector<_Stream_Params_> params;  // the records they came in
    std::vector<void*> stops;
    QStringList switches;                 // switch requests, as sent
    int uploads = 0;                      // upload calls
    std::vector<void*> deleted;           // picture handles released
    std::vector<vn_rect> rects;           // drawRect calls
    std::vector<vn_color> colours;
    int remoteTimeReads = 0;
    QStringList queries;                  // asynchronous JSON queries, as sent
    struct ParamCall {
        QString message;
        QString data;  // empty for a query
        int type;
    };
    std::vector<ParamCall> paramQueries;  // queryParam calls
    std::vector<ParamCall> paramSets;     // setParam calls
    std::vector<vn_rect> viewAreas;       // setViewArea calls
    QStringList scales;                   // display proportion requests, as sent
    struct Drawn {
        void* picture;
        vn_rect area;
    };
    std::vector<Drawn> pictures;          // drawPicture calls
    bool refuse = false;                  // startPreview answers null
    // Cell operations on a session: requests as sent, and the answers to give.
    QStringList recordStarts;
    std::vector<size_t> recordStops;  // preview stops before each record stop
    int recordStartResult = 0;
    int recordStopResult = 0;
    QStringList captures;
    int captureResult = 0;
    // capturePictureToBuffer: the sessions asked, and the bytes handed over (none: it fails).
    std::vector<void*> bufferCaptures;
    QByteArray bufferPicture;
    std::vector<int> sounds;  // soundControl flags
    std::vector<int> volumes;
    int volume = 0;
    QStringList talksToDev;
    QStringList talksToCh;
    std::vector<void*> talkStops;
    bool refuseTalk = false;
    QString playTime = QStringLiteral("2026-12-12 10:11:12");
    QStringList ptz;     // PTZ requests, as sent
    int ptzResult = 0;   // the answer to each
    // Instant playback: record searches and remote playbacks, as sent, and their stops.
    std::vector<QJsonObject> searches;
    std::vector<void*> searchStops;
    bool refuseSearch = false;
    std::vector<QJsonObject> remotePlays;
    std::vector<void*> remotePlayWindows;
    std::vector<void*> remotePlayStops;
    bool refuseRemotePlay = false;
    QStringList playModes;
    int playModeResult = 0;  // the answer to each play mode change
    QStringList seeks;

    int startCount() const { return int(starts.size()); }
    int stopCount() const { return int(stops.size()); }
};

class FakeFacade : public vnDev
{
public:
    explicit FakeFacade(FacadeLog* log) : vnDev(0, nullptr), m_log(log) {}

    void* startPreview(const _Stream_Params_& params) override;
    void stopPreview(void* handle) override;
    int switchStreamType(void* handle, const char* json) override;
    QList<void*> uploadPictureFromMemory(void* handle, QList<QImage> images) override;
    int deletePicture(void* handle, void* picture) override;
    int getRemotePlayTime(void* handle, char* buffer, int size) override;
    int drawRect(void* handle, vn_color color, const vn_rect* rects, int count) override;
    int startAsyncQueryJson(async_query_json_param* param) override;
    void queryParam(QString message, int type, QObject* receiver) override;
    void setParam(QString message, QString data, int type, QObject* receiver) override;
    int setViewArea(void* handle, const vn_rect* rect) override;
    int switchDispalyScale(void* handle, const char* json) override;
    int drawPicture(void* handle, void* picture, const vn_rect* rect, float alpha) override;
    int startRecord(void* handle, const char* json) override;
    int stopRecord(void* handle) override;
    int capturePictureByLocal(void* handle, const char* json) override;
    int capturePictureToBuffer(void* handle, vn_capture_buf_callback callback, void* user) override;
    int soundControl(void* handle, int on) override;
    int setVolume(void* handle, int volume) override;
    int getVolume(void* handle) override;
    void* startTalkToDev(const _Stream_Params_& params) override;
    void* startTalkToCh(const _Stream_Params_& params) override;
    void stopTalk(void* handle) override;
    int ptzOperator(const char* json) override;
    // Runs on the device's PTZ worker: the log is read by the test only after the answer.
    std::function<int(const char*)> ptzSender() const override;
    void* searchRecordByDay(const _Record_Params_& params) override;
    void stopRecordSearch(void* handle) override;
    void* startRemotePlay(const _Stream_Params_& params) override;
    void stopRemotePlay(void* handle) override;
    int setPlayMode(void* handle, const char* json) override;
    int switchRemotePlayTime(void* handle, const char* json) override;

private:
    void* talk(QStringList& into, const _Stream_Params_& params);
    void* nextHandle(bool refuse);

    FacadeLog* m_log;
    quintptr m_next = 0x1000;
};

}  // namespace livetest
