// The view editor's windows fed "view-ch" drops of arbitrary bytes. The first byte may cut
// the rest to a pointer's size and plant the address of a window's caption (or one a little
// off it), so that swaps happen as often as refusals. Whatever the bytes, a window is found
// only for exactly one of this grid's caption addresses, a drop swaps only then, and the
// channels are never lost or doubled.
#include <QApplication>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "VNVideoScreenLayoutManager.h"
#include "VNViewFrame.h"
#include "VNViewScreen.h"
#include "vnChannelData.h"

namespace {

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "view window payload fuzz: %s\n", what);
    std::abort();
}

constexpr int kWindows = 4;

struct Setup
{
    int argc = 1;
    char name[8] = "fuzz";
    char* argv[2] = {name, nullptr};
    QTemporaryDir home;
    QApplication* app = nullptr;
    VNViewScreen* screen = nullptr;
    vnChannelData* a = nullptr;
    vnChannelData* b = nullptr;

    Setup()
    {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        setenv("HOME", home.path().toUtf8().constData(), 1);
        app = new QApplication(argc, argv);
        screen = new VNViewScreen;
        screen->setLayout(*VNVideoScreenLayoutManager::instance()->getLayout(1));
        if (screen->m_frames.size() != kWindows) fail("the fixture grid has no four windows");
        a = new vnChannelData(nullptr);
        b = new vnChannelData(nullptr);
        screen->m_frames[0]->setChannel(a);
        screen->m_frames[1]->setChannel(b);
    }
};

int boundCount(const VNViewScreen* screen, const vnChannelData* ch)
{
    int n = 0;
    for (VNViewFrame* frame : screen->m_frames) n += frame->channel() == ch ? 1 : 0;
    return n;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Setup setup;
    VNViewScreen* screen = setup.screen;
    QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    int target = 2;
    if (size > 0) {
        const uint8_t mode = data[0];
        bytes.remove(0, 1);
        target = (mode >> 4) % kWindows;
        if (mode & 0x40) bytes = bytes.leftJustified(int(sizeof(quintptr)), '\0', true);
        if ((mode & 1) && bytes.size() >= int(sizeof(quintptr))) {
            const quintptr address =
                quintptr(screen->m_frames[(mode >> 1) % kWindows]->m_pLabel) + ((mode & 0x08) ? 1 : 0);
            std::memcpy(bytes.data(), &address, sizeof address);
        }
    }

    VNViewFrame* expected = nullptr;
    if (bytes.size() == int(sizeof(quintptr))) {
        quintptr address = 0;
        std::memcpy(&address, bytes.constData(), sizeof address);
        for (VNViewFrame* frame : screen->m_frames) {
            if (quintptr(frame->m_pLabel) == address) expected = frame;
        }
    }
    if (screen->frameFromPayload(bytes) != expected) fail("the window found is not the one the bytes name");

    VNViewFrame* to = screen->m_frames[target];
    vnChannelData* before = to->channel();
    QMimeData mime;
    mime.setData(QLatin1String(VNViewFrame::kDragFormat), bytes);
    QDropEvent drop(QPoint(1, 1), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    static_cast<QObject*>(to)->event(&drop);
    if (expected == nullptr && to->channel() != before) fail("a window changed for bytes that name none");
    if (boundCount(screen, setup.a) != 1 || boundCount(screen, setup.b) != 1) fail("a channel was lost or doubled");
    return 0;
}
