// Fuzz target of instant playback's device answers: the input is a series of steps, each
// a control byte and a text. The control byte picks a search answer (1004) or a playback
// status (1006), as the text itself or as the "time" or "status" of a JSON object (a time
// may be two times of the window's hour with fuzzed minutes and seconds), a timer
// tick with the clock moved on, or a click on the slider. Whatever comes, the recordings
// kept have valid times, the total is the sum of the in-window lengths, and the slider stays
// in its range.
#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "FuzzCellWorld.h"
#include "QDevDataBatchEvent.h"
#include "QDevDataEvent.h"
#include "Ui_simpPlayback.h"
#include "VNEventTypes.h"
#include "simpPlayback.h"
#include "vnDev.h"
#include "vnSlider.h"

namespace {

class QuietFacade : public vnDev
{
public:
    QuietFacade() : vnDev(0, nullptr) {}
    void* searchRecordByDay(const _Record_Params_&) override { return next(); }
    void stopRecordSearch(void*) override {}
    void* startRemotePlay(const _Stream_Params_&) override { return next(); }
    void stopRemotePlay(void*) override {}
    int setPlayMode(void*, const char*) override { return 0; }
    int switchRemotePlayTime(void*, const char*) override { return 0; }

private:
    void* next() { return reinterpret_cast<void*>(++m_next * 16); }
    quintptr m_next = 1;
};

void Check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "instant playback check failed: %s\n", what);
        std::abort();
    }
}

qint64 g_now = 0;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FuzzCellWorld* world = [] {
        auto* w = new FuzzCellWorld([] { return new QuietFacade; });
        simpPlayback::setClock([] { return g_now; });
        return w;
    }();
    simpPlayback w(nullptr);
    const QDateTime end = QDateTime::fromString(QStringLiteral("2026-12-12 10:15:00"), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    w.startSearch(nullptr, world->channel, end.addSecs(-600), end);
    std::size_t at = 0;
    while (at < size) {
        const uint8_t control = data[at++];
        std::size_t length = 0;
        if (at < size) {
            const std::size_t asked = data[at++];
            length = std::min(asked, size - at);
        }
        QByteArray text(reinterpret_cast<const char*>(data + at), int(length));
        at += length;
        switch (control & 3) {
        case 0:
        case 1: {
            if ((control & 8) != 0) {
                // Two times of the window's hour around the separator, minutes and seconds fuzzed.
                const int half = text.size() / 2;
                text = "2026-12-12 10:" + text.left(half) + " - 2026-12-12 10:" + text.mid(half);
            }
            if ((control & 4) != 0) {
                const QString field = (control & 1) != 0 ? QStringLiteral("status") : QStringLiteral("time");
                text = QJsonDocument(QJsonObject{{field, QString::fromUtf8(text)}}).toJson(QJsonDocument::Compact);
            }
            if ((control & 1) != 0) {
                QCoreApplication::postEvent(&w, new QDevDataEvent(VNEvent::RemotePlay, text.constData(), text.size(), nullptr));
            } else {
                const char* const answer = text.constData();
                QCoreApplication::postEvent(&w, new QDevDataBatchEvent(VNEvent::RecordByDay, &answer, 1, nullptr));
            }
            QCoreApplication::sendPostedEvents(&w);
            break;
        }
        case 2:
            g_now += qint64(control) * 250;
            w.OnTimer();
            w.updatePlaySlider(QString::fromUtf8(text));
            break;
        default:
            w.Onclicked(int(int8_t(control)));
            break;
        }
        for (const SimpRecordInfo& r : qAsConst(w.m_recordList)) {
            Check(r.beginTime.isValid() && r.endTime.isValid(), "kept recordings have valid times");
        }
        const int slider = w.ui->videoSlider->value();
        Check(slider >= 0 && slider <= 100, "slider in range");
    }
    w.getPlaybackTime();
    qint64 total = 0;
    for (const SimpRecordInfo& r : qAsConst(w.m_recordList)) total += r.inWindow != 0 ? r.seconds : 0;
    Check(total == w.m_nTotalTime, "the total is the sum of the in-window lengths");
    w.stopPlayback();
    Check(w.m_searchID == nullptr && w.m_playID == nullptr, "a stop ends the search and the playback");
    return 0;
}
