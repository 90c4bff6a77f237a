// Fuzz target of the cell's session status handling: the first byte picks the event type
// (preview 1003, talk 1013 or 1014), whether a talk is open, whether the session was closed
// before the event arrives and how the rest becomes the event's text: as it is, as the
// status string of a JSON object, or a known status alone or followed by the rest. Whatever the text, the cell
// stays consistent: it plays exactly while it has a session, and an empty frame has an
// unbound video.
#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "FuzzCellWorld.h"
#include "PreviewVideo.h"
#include "PreviewVideoFrame.h"
#include "QDevDataEvent.h"
#include "VNAppSettings.h"
#include "VNDevParamWrap.h"
#include "vnChannelData.h"
#include "vnDev.h"

namespace {

class QuietFacade : public vnDev
{
public:
    QuietFacade() : vnDev(0, nullptr) {}
    void* startPreview(const _Stream_Params_&) override { return reinterpret_cast<void*>(++m_next * 16); }
    void stopPreview(void*) override {}
    void stopTalk(void*) override {}
    QList<void*> uploadPictureFromMemory(void*, QList<QImage>) override { return {}; }
    int deletePicture(void*, void*) override { return 0; }
    int getRemotePlayTime(void*, char*, int) override { return -1; }

private:
    quintptr m_next = 1;
};

struct Harness {
    Harness()
    {
        grid = new QWidget;
        frame = new PreviewVideoFrame(grid);
    }

    void play()
    {
        world.channel->m_nPreviewStatus = vnChannelData::kPreviewOnline;
        frame->setChannel(nullptr, true);
        frame->setChannel(world.channel, true);
    }

    FuzzCellWorld world{[] { return new QuietFacade; }};
    QWidget* grid = nullptr;
    PreviewVideoFrame* frame = nullptr;
};

void Check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "cell check failed: %s\n", what);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Harness* h = new Harness;
    if (size < 1) return 0;
    const int types[] = {1003, 1013, 1014, 1003};
    const int type = types[data[0] & 3];
    PreviewVideo* video = h->frame->m_pVideo;
    h->play();
    if ((data[0] & 4) != 0) {
        video->m_pTalkSession = reinterpret_cast<void*>(0x40);
        video->m_bTalk = true;
        ++PreviewVideo::m_nOpenTalk;
    }
    static const char* const known[] = {"max preivew number", "network frame arrieved", "not enough bandwidth",
                                        "no authority",       "open stream failed",     "create decoder failed",
                                        "talk busy",          "talk close"};
    QByteArray text(reinterpret_cast<const char*>(data + 1), int(size - 1));
    if ((data[0] & 0x20) != 0 && size > 1) {
        // A known status, exact (0x20) or followed by the rest (0x60).
        text = QByteArray("{\"status\":\"") + known[data[1] % 8] + "\"}" + ((data[0] & 0x40) != 0 ? text.mid(1) : QByteArray());
    } else if ((data[0] & 0x60) == 0x40) {
        QJsonObject status{{QStringLiteral("status"), QString::fromUtf8(text)}};
        text = QJsonDocument(status).toJson(QJsonDocument::Compact);
    }
    QCoreApplication::postEvent(video, new QDevDataEvent(QEvent::Type(type), text.constData(), text.size(), video));
    if ((data[0] & 8) != 0) {
        h->frame->stopPreview((data[0] & 16) != 0);
    }
    QCoreApplication::sendPostedEvents();
    Check((video->m_pSession != nullptr) == video->m_bPreview, "plays exactly while it has a session");
    Check(h->frame->m_pChannel != nullptr || video->m_pChannel == nullptr, "an empty frame has no channel");
    Check(PreviewVideo::m_nOpenTalk >= 0, "talk count");
    // A talk the event did not end is ended by the next stop.
    h->frame->stopPreview(true);
    Check(!video->m_bTalk && video->m_pTalkSession == nullptr, "a stop ends the talk");
    return 0;
}
