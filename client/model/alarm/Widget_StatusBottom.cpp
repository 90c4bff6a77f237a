/*
 * Lays six check boxes in a row, then hides those that cannot apply; callers reach them through
 * box(), by a position that starts at 1.
 */
#include "Widget_StatusBottom.h"

#include <QCheckBox>
#include <QHBoxLayout>

#include "DeviceIteminfo.h"
#include "Model_ServiceLocator.h"
#include "VNDevParamWrap.h"
#include "XmlLanguage.h"

namespace {
constexpr int kLabelIds[Widget_StatusBottom::kBoxes] = {148, 307, 5, 62, 189, 110};
constexpr int kVideoLossBox = 2;
constexpr int kIoBox = 3;
constexpr int kUnusedBox = 4;
}  // namespace

Widget_StatusBottom::Widget_StatusBottom(QWidget* parent) : QFrame(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(10);
    layout->setSizeConstraint(QLayout::SetMinimumSize);
    for (int i = 0; i < kBoxes; ++i) {
        m_pBoxes[i] = new QCheckBox(LoadStringFromID(kLabelIds[i]), this);
        m_pBoxes[i]->setChecked(true);
        layout->addWidget(m_pBoxes[i]);
    }
    layout->addStretch(1);
    setFixedHeight(40);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    box(kUnusedBox)->setVisible(false);
    applyLogin();
}

QCheckBox* Widget_StatusBottom::box(int position) const
{
    // Positions map to the array one lower: 2 gives m_pBoxes[1], while 0 and 7 give null.
    return position >= 1 && position <= kBoxes ? m_pBoxes[position - 1] : nullptr;
}

void Widget_StatusBottom::applyLogin()
{
    // Any other login type keeps the boxes as built.
    if (Model_ServiceLocator::vn_nLoginType != 1) return;
    DeviceIteminfo* device = Model_ServiceLocator::getDevForDevLogin();
    VNDevParamWrap* params = device != nullptr ? device->m_paramWrap : nullptr;
    box(kIoBox)->setVisible(params != nullptr && params->isSupportIOAlarm());
    // The defaults differ when no device is known: the box at kIoBox needs proof of support and
    // hides, while the one at kVideoLossBox hides only on proof against it and stays.
    const bool noVideoLoss = (params != nullptr && params->isWirelessDev()) || (device != nullptr && device->isIPCDevice());
    box(kVideoLossBox)->setVisible(!noVideoLoss);
}
