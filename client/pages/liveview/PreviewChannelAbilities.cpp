/*
 * Turns the abilities of the selected channel into the state of three controls. A selection
 * connects to the device's channel-state signal and applies the abilities at once; later matching
 * reports run the same routine again. Only a flag tells the two paths apart, and it decides
 * whether a light that is already shown has its settings queried anew.
 */
#include "PreviewChannelAbilities.h"

#include <QWidget>

#include "DeviceIteminfo.h"
#include "VNDevParamWrap.h"
#include "vnChannelData.h"

namespace {

// The kind of channel-state signal that carries channel records (abilities among them);
// the all-status report, which leaves abilities alone, comes as another kind.
constexpr int kChannelRecordsKind = 0;

}  // namespace

PreviewChannelAbilities::PreviewChannelAbilities(Controls controls, QObject* parent)
    : QObject(parent), m_controls(std::move(controls))
{
}

void PreviewChannelAbilities::select(vnChannelData* ch)
{
    DeviceIteminfo* dev = ch != nullptr ? ch->getDevice() : nullptr;
    VNDevParamWrap* caps = dev != nullptr ? dev->m_paramWrap : nullptr;
    // Selecting the same channel on the same device again keeps the connection, so repeated status
    // changes don't stack up handlers.
    if (ch != m_channel || caps != m_caps) {
        stopFollowing();
        m_channel = ch;
        m_caps = caps;
        if (caps != nullptr) {
            m_records = connect(caps, &VNDevParamWrap::updateChState, this, &PreviewChannelAbilities::onChannelRecords);
        }
    }
    if (ch != nullptr) {
        apply(true);
    }
}

void PreviewChannelAbilities::stopFollowing()
{
    disconnect(m_records);
    m_records = {};
    m_channel = nullptr;
    m_caps = nullptr;
}

void PreviewChannelAbilities::onChannelRecords(int chNo, int type)
{
    if (type != kChannelRecordsKind || m_channel == nullptr) {
        return;
    }
    // A negative number counts as a report for all channels and must be sorted out before the
    // unsigned cast. With channel 3 followed, 3 and -1 pass and 2 stops here.
    if (chNo >= 0 && m_channel->m_nChannelNo != quint64(chNo)) {
        return;
    }
    apply(false);
}

void PreviewChannelAbilities::apply(bool query)
{
    vnChannelData* ch = m_channel;
    if (ch == nullptr) {
        return;
    }
    // A channel whose device is gone offers nothing.
    VNDevParamWrap* caps = m_caps;
    const bool light = m_controls.lightAllowed && m_controls.lightAllowed() && caps != nullptr &&
                       caps->isSupportLightSetting(ch->m_nChannelNo);
    if (light) {
        // Read before show(), which would make the answer false every time.
        const bool wasHidden = m_controls.light->isHidden();
        m_controls.light->show();
        m_controls.buzzer->show();
        if ((query || wasHidden) && m_controls.queryLight) {
            m_controls.queryLight();
        }
    } else {
        m_controls.light->hide();
        m_controls.buzzer->hide();
    }
    m_controls.ptzPanel->setEnabled(caps != nullptr && caps->isSupportPTZCtrForCh(ch->m_nChannelNo));
}
