/*
 * Forwards text lookup and event delivery to the device item test helpers; only the marker toast
 * originates here.
 */
#include "LiveTestSupport.h"

#include "DeviceItemTestSupport.h"
#include "Model_MsgHelper.h"
#include "Widget_Popup.h"

namespace livetest {

QString Text(int id)
{
    return devitemtest::Text(id);
}

void MarkToasts()
{
    *Msg() << ToastKind::Success << QStringLiteral("marker toast");
}

void Drain()
{
    devitemtest::Drain();
}

}  // namespace livetest
