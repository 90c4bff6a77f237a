#include "PreviewPtz.h"

#include "DeviceIteminfo.h"
#include "DevicePtzQueue.h"
#include "Model_MsgHelper.h"
#include "Model_ServiceLocator.h"
#include "PTZControlWidget.h"
#include "VNCurUserRight.h"
#include "VNLog.h"
#include "XmlLanguage.h"
#include "vnChannelData.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>

#include <iterator>

namespace {

constexpr int kPtzNoRightTextId = 183;
constexpr int kPtzRefusedByDevice = -18;

const char* const kPtzOperations[] = {
    "up", "up right", "right", "down right", "auto scan", "down", "down left", "left",
    "up left", "zoom in", "zoom out", "focus near", "focus far", "iris open", "iris close",
};

void failureToast(int textId)
{
    *Msg() << ToastKind::Failure << LoadStringFromID(textId);
}

// A direction, lens or cruise command answered: the device's refusal of the right is shown,
// other failures are not; a start the device took is logged. Only the refusal needs the GUI
// thread: every other answer ends on the device's PTZ worker, and the log entry of a start is
// made when it is sent (the user, the group and the channel's names are read there).
DevicePtzQueue::OnWorker ptzMoveOnWorker(vnChannelData* channel, bool start)
{
    const SqlStatement entry = start ? VNLog::ptzCtrStatement(channel) : SqlStatement{};
    return [entry](int result) {
        if (result == kPtzRefusedByDevice) {
            return false;
        }
        if (result == 0) {
            VNLog::queueOperation(entry);
        }
        return true;
    };
}

void ptzRefusalShown(vnChannelData*, int)
{
    failureToast(kPtzNoRightTextId);
}

}  // namespace

PreviewPtz::PreviewPtz(PTZControlWidget& panel, std::function<vnChannelData*()> selected, QObject* parent)
    : QObject(parent), m_panel(panel), m_selected(std::move(selected))
{
}

vnChannelData* PreviewPtz::channel()
{
    vnChannelData* ch = m_selected();
    if (ch == nullptr) {
        return nullptr;
    }
    VNCurUserRight* rights = Model_ServiceLocator::getCurUserRight();
    if (rights == nullptr || !rights->isPermissionChannelPTZCtrl(ch)) {
        failureToast(kPtzNoRightTextId);
        return nullptr;
    }
    return ch;
}

// The device's PTZ queue sends the request on a worker: a device that does not answer holds
// only its own queue, never the window. Requests reach the device in the order sent here.
void PreviewPtz::send(vnChannelData* ch, const QJsonObject& request,
                      std::function<void(vnChannelData*, int)> answered, DevicePtzQueue::OnWorker onWorker)
{
    DeviceIteminfo* dev = ch->getDevice();
    if (dev == nullptr || dev->m_dev == nullptr) {
        return;
    }
    QJsonObject json = request;
    json.insert(QStringLiteral("channel"), double(ch->m_nChannelNo));
    const QByteArray text = QJsonDocument(json).toJson(QJsonDocument::Compact);
    const QPointer<PreviewPtz> page(this);
    const QPointer<vnChannelData> channel(ch);
    dev->ptzRequest(
        text,
        [page, channel, answered](int result) {
            if (page && channel) {
                answered(channel, result);
            }
        },
        std::move(onWorker));
}

void PreviewPtz::normal(int Type, bool flag, int Speed)
{
    vnChannelData* ch = channel();
    if (ch == nullptr || Type < 1 || Type > int(std::size(kPtzOperations))) {
        return;
    }
    const QJsonObject request{{QStringLiteral("ptz type"), QStringLiteral("normal")},
                              {QStringLiteral("operation"), QString::fromLatin1(kPtzOperations[Type - 1])},
                              {QStringLiteral("flag"), flag ? QStringLiteral("start") : QStringLiteral("stop")},
                              {QStringLiteral("speed"), Speed}};
    send(ch, request, &ptzRefusalShown, ptzMoveOnWorker(ch, flag));
}

void PreviewPtz::cruise(int Intervals, bool flag, int Speed)
{
    vnChannelData* ch = channel();
    if (ch == nullptr) {
        return;
    }
    const QJsonObject request{{QStringLiteral("ptz type"), QStringLiteral("cruise")},
                              {QStringLiteral("flag"), flag ? QStringLiteral("start") : QStringLiteral("stop")},
                              {QStringLiteral("line speed"), Speed},
                              {QStringLiteral("time"), Intervals},
                              {QStringLiteral("no"), 1}};
    send(ch, request, &ptzRefusalShown, ptzMoveOnWorker(ch, flag));
}

// The panel's mark follows the device: a set marks the row and a clear unmarks it only when
// the device took the command. A call is logged whatever the device answered.
void PreviewPtz::preset(int Row, int Type)
{
    vnChannelData* ch = channel();
    if (ch == nullptr) {
        return;
    }
    QString operation;
    switch (Type) {
    case PTZControlWidget::PresetSet: operation = QStringLiteral("set"); break;
    case PTZControlWidget::PresetClear: operation = QStringLiteral("clear"); break;
    case PTZControlWidget::PresetCall: operation = QStringLiteral("call"); break;
    default: return;
    }
    const QJsonObject request{{QStringLiteral("ptz type"), QStringLiteral("preset")},
                              {QStringLiteral("operation"), operation},
                              {QStringLiteral("index"), Row}};
    // The answer marks the row the request named, whichever row is current by then.
    PTZControlWidget* panel = &m_panel;
    send(ch, request, [panel, Row, Type](vnChannelData* channel, int result) {
        if (Type == PTZControlWidget::PresetCall) {
            VNLog::PtzCtr(channel);
        } else if (result == 0 && Type == PTZControlWidget::PresetSet) {
            panel->presetEditSuccess(Row);
        } else if (result == 0) {
            panel->presetDeleteSuccess(Row);
        }
    });
}
