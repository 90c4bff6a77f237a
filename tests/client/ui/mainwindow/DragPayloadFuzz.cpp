// Tab-drag payloads of any length and content, dropped on a window's title bar as this
// process's own mime data and as mime data from elsewhere. No drag is running, so no payload
// may place a page; the address of a record whose drag has ended is mixed in to reach that
// path too.
#include "MimeData.h"
#include "TitleBar.h"
#include "VNWindBase.h"

#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QStackedWidget>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

struct Setup
{
    int argc = 1;
    char name[8] = "fuzz";
    char* argv[2] = {name, nullptr};
    QApplication* app = nullptr;
    VNWindBase* window = nullptr;
    QByteArray staleRecord;

    Setup()
    {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        app = new QApplication(argc, argv);
        window = new VNWindBase(nullptr, false);
        window->show();
        auto* page = new QWidget;
        page->setObjectName(QStringLiteral("Local_Log"));
        window->addTab(page, QStringLiteral("log"));
        auto* other = new QWidget;
        other->setObjectName(QStringLiteral("File_Management"));
        window->addTab(other, QStringLiteral("files"));
        // One real drag, cancelled, leaves a record address that names no running drag.
        VNWindBase::setDragRunner([this](QDrag& drag) {
            staleRecord = drag.mimeData()->data(QLatin1String(VNWindBase::kDragMimeType));
            return Qt::IgnoreAction;
        });
        VNWindBase::setCursorPosFn([] { return QPoint(10, 10); });
        VNWindBase::setPointAreaFn([](const QPoint&) { return QRect(0, 0, 1920, 1080); });
        emit window->titleBar()->tabLeave(1);
        QCoreApplication::processEvents();
    }
};

Setup& setup()
{
    static Setup s;
    return s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Setup& s = setup();
    if (size < 2) {
        return 0;
    }
    const bool own = data[0] & 1;
    const bool stale = (data[0] & 2) && s.staleRecord.size() == 8;
    const int x = data[1] * 4;
    QByteArray bytes(reinterpret_cast<const char*>(data + 2), int(size - 2));
    if (stale) {
        bytes.replace(0, qMin(8, bytes.size()), s.staleRecord);
    }
    QMimeData plain;
    MimeData<VNWindBase::VNTabDragData*> ours;
    QMimeData* payload = own ? static_cast<QMimeData*>(&ours) : &plain;
    payload->setData(QLatin1String(VNWindBase::kDragMimeType), bytes);

    const int pages = s.window->pageStack()->count();
    TitleBar* bar = s.window->titleBar();
    QDragEnterEvent enter(QPoint(x, 20), Qt::MoveAction, payload, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(bar, &enter);
    QDropEvent drop(QPointF(x, 20), Qt::MoveAction, payload, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(bar, &drop);
    if (s.window->pageStack()->count() != pages || VNWindBase::dragRecordOf(payload) != nullptr) {
        std::abort();
    }
    return 0;
}
