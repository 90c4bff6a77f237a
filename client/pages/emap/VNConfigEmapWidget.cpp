#include "VNConfigEmapWidget.h"

#include <QVBoxLayout>

#include "Model_ServiceLocator.h"
#include "VNEMapsModel.h"
#include "VNEditEmapWidget.h"
#include "VNEmap.h"

VNConfigEmapWidget::VNConfigEmapWidget(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pEditWidget = new VNEditEmapWidget(this);
    layout->addWidget(m_pEditWidget);
    connect(m_pEditWidget, &VNEditEmapWidget::onDbClickRegion, this,
            [this](VNEmap* map) { emit openRegionReq(map, this); });
    connect(m_pEditWidget, &VNEditEmapWidget::pressEmaoObjectReq, this, &VNConfigEmapWidget::pressEmapObjSig);
    connect(m_pEditWidget, &VNEditEmapWidget::showEditEmapObjectButton, this,
            &VNConfigEmapWidget::showEditEmapObjectButtonResp);
}

VNConfigEmapWidget::~VNConfigEmapWidget() = default;

void VNConfigEmapWidget::initEditEmapWidget(VNEmap* map, int width, int height)
{
    m_pEmap = map;
    if (map != nullptr) {
        m_nEmapId = map->ID;
    }
    m_pEditWidget->init(map, width, height);
}

void VNConfigEmapWidget::SetEmapID()
{
    if (VNEMapsModel* model = Model_ServiceLocator::getEmapmodel()) {
        model->setCurrentEmapID(m_nEmapId);
    }
}

void VNConfigEmapWidget::onTreeChannelClicked(qulonglong chId)
{
    m_pEditWidget->onTreeChannelResp(chId);
}

void VNConfigEmapWidget::showEditEmapObjectButtonResp(bool, int)
{
}

void VNConfigEmapWidget::OnPreviewBtnClick(bool bPreview)
{
    m_pEditWidget->setEditMode(!bPreview);
}
