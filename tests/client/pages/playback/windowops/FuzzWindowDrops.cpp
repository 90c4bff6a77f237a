// Drag data of any length and content dropped on a playback window, in the window-drag format
// and in the channel tree's format. Real window and node addresses are mixed in to reach the
// paths that act; whatever the bytes, a window signals only windows and tree nodes that exist.
#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QtEndian>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "TreeTestSupport.h"
#include "VnIndexObject.h"
#include "VnTreeView.h"
#include "Widget_Playback_Video.h"

namespace {

struct Page : VnIndexObject
{
    Widget_Playback_Video* windows[2] = {};
    Widget_Playback_Video* windowAt(quint64 address) const override
    {
        for (Widget_Playback_Video* w : windows) {
            if (quint64(reinterpret_cast<quintptr>(w)) == address) {
                return w;
            }
        }
        return nullptr;
    }
};

VnTreeView* g_tree = nullptr;
QObject* treeSource(const QDropEvent*)
{
    return g_tree;
}

struct Setup
{
    int argc = 1;
    char name[8] = "fuzz";
    char* argv[2] = {name, nullptr};
    QApplication* app = nullptr;
    treetest::CheckedTree* tree = nullptr;
    Page page;
    quint64 known[5] = {};

    Setup()
    {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        app = new QApplication(argc, argv);
        tree = new treetest::CheckedTree;
        tree->load({{1, 0, "Top"}, {2, 1, "Recorder"}}, {{100, 2, 1, 0}, {101, 2, 1, 1}});
        g_tree = new VnTreeView;
        Widget_Playback_Video::setDropSourceFn(&treeSource);
        for (auto*& w : page.windows) {
            w = new Widget_Playback_Video(nullptr, &page);
            QObject::connect(w, &Widget_Playback_Video::changeFramPosition, [this](Widget_Playback_Video* from, Widget_Playback_Video* to) {
                if (page.windowAt(quint64(reinterpret_cast<quintptr>(from))) == nullptr || from == to) std::abort();
            });
            QObject::connect(w, &Widget_Playback_Video::searhRequest, [this](vnChannelData* ch, QWidget*) {
                if (!(*tree)->getmChannel().values().contains(ch)) std::abort();
            });
            QObject::connect(w, &Widget_Playback_Video::openDragDev, [this](vnGroupData* g) {
                if (!(*tree)->getAllGroup().contains(g)) std::abort();
            });
        }
        const QList<vnChannelData*> channels = (*tree)->getmChannel().values();
        const QList<vnGroupData*> groups = (*tree)->getAllGroup();
        known[0] = quint64(reinterpret_cast<quintptr>(page.windows[0]));
        known[1] = quint64(reinterpret_cast<quintptr>(page.windows[1]));
        known[2] = quint64(reinterpret_cast<quintptr>(channels.value(0)));
        known[3] = quint64(reinterpret_cast<quintptr>(groups.value(groups.size() - 1)));
        known[4] = quint64(reinterpret_cast<quintptr>(app));
    }
};

Setup& setup()
{
    static Setup s;
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Setup& s = setup();
    if (size < 2) {
        return 0;
    }
    const bool windowFormat = data[0] & 1;
    QByteArray bytes(reinterpret_cast<const char*>(data + 2), int(size - 2));
    // Put a real address where each format keeps its address.
    if (data[1] & 8) {
        // The window format holds the address raw, the tree's format as a data stream does.
        const quint64 known = s.known[(data[1] >> 4) % 5];
        const quint64 address = windowFormat ? known : qToBigEndian(known);
        const int at = windowFormat ? 0 : 4;
        if (bytes.size() >= at + 8) {
            bytes.replace(at, 8, QByteArray(reinterpret_cast<const char*>(&address), 8));
        }
        // And mostly a kind the tree drags, so that the address is acted on.
        if (!windowFormat && (data[1] & 4) && bytes.size() >= 4) {
            const qint32 kind = qToBigEndian(qint32(1 + (data[1] & 3) % 3));
            bytes.replace(0, 4, QByteArray(reinterpret_cast<const char*>(&kind), 4));
        }
    }
    QMimeData payload;
    payload.setData(QLatin1String(windowFormat ? Widget_Playback_Video::kWindowDragMimeType : VnTreeView::kDragMimeType),
                    bytes);
    Widget_Playback_Video* target = s.page.windows[(data[0] >> 1) & 1];
    QDragEnterEvent enter(QPoint(5, 5), Qt::MoveAction, &payload, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    QDropEvent drop(QPointF(5, 5), Qt::MoveAction, &payload, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
    return 0;
}
