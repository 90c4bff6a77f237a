// Fuzz target of the playback window's session reports: the first byte chooses whether the
// window plays synchronised or as a fisheye window, whether it is stopped before the report
// arrives, and how the rest becomes the report: as it is, as the status of a JSON object, or
// a known status alone or followed by the rest. Whatever the report, the window stays
// consistent: it plays exactly while it has a session, and a stopped window shows no
// position.
#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "GlobalArg.h"
#include "PlaybackWindowSupport.h"
#include "QDevDataEvent.h"
#include "Widget_Playback_Video.h"

namespace {

struct Harness {
    Harness()
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("HOME", home.path().toUtf8());
        *GlobalArg::settingConfigPath() = home.path() + QStringLiteral("/vnclient.ini");
        app = new QApplication(argc, argv);
        world = new pbtest::World;
    }

    QTemporaryDir home;
    int argc = 1;
    char name[8] = "fuzz";
    char* argv[2] = {name, nullptr};
    QApplication* app = nullptr;
    pbtest::World* world = nullptr;
};

void Check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "window check failed: %s\n", what);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Harness* h = new Harness;
    if (size < 1) return 0;
    Widget_Playback_Video* window = h->world->window.get();
    window->m_bSyncPlay = (data[0] & 1) != 0;
    window->m_bFisheyeWnd = (data[0] & 2) != 0;
    window->play();
    static const char* const known[] = {"file play end", "device playback", "create decoder failed", "normal frame",
                                        "fisheye frame", "record no data",  "no authority",          ""};
    QByteArray text(reinterpret_cast<const char*>(data + 1), int(size - 1));
    if ((data[0] & 0x20) != 0 && size > 1) {
        // A known status, exact (0x20) or followed by the rest (0x60).
        text = QByteArray("{\"status\":\"") + known[data[1] % 8] + "\"}" + ((data[0] & 0x40) != 0 ? text.mid(1) : QByteArray());
    } else if ((data[0] & 0x60) == 0x40) {
        QJsonObject status{{QStringLiteral("status"), QString::fromUtf8(text)}};
        text = QJsonDocument(status).toJson(QJsonDocument::Compact);
    }
    QCoreApplication::postEvent(window, new QDevDataEvent(QEvent::Type(Widget_Playback_Video::kPlayStatusEvent),
                                                          text.constData(), text.size(), window));
    if ((data[0] & 8) != 0) {
        window->stop();
    }
    QCoreApplication::sendPostedEvents();
    Check((window->m_pHandle != nullptr) == window->m_bPlaying, "plays exactly while it has a session");
    Check(window->m_bPlaying || pbtest::TitleTime(window).isEmpty(),
          "a stopped window shows no position");
    window->stop();
    Check(!window->m_bPlaying && window->m_pHandle == nullptr, "a stop ends the session");
    return 0;
}
