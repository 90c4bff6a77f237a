/*
 * Lays out one device's channel boxes in a grid and keeps them in step with the select-all box. A
 * click on the select-all box sets every channel box; each box that changes runs
 * changedAllState(), which counts the ticks and sets the select-all box in turn. setDev() stores
 * the device first because CreateLayout() reads its channel count.
 */
#include "CreatChkBoxForDevWidget.h"

#include <QCheckBox>
#include <QGridLayout>

#include "DeviceIteminfo.h"
#include "FaceTexts.h"
#include "ui_CreatChkBoxForDevWidget.h"

namespace chkboxdev {
constexpr int kAllTextId = 230;
constexpr quint32 kOneColumnMax = 16;
constexpr quint32 kRowCells = 16;
}  // namespace chkboxdev

CreatChkBoxForDevWidget::CreatChkBoxForDevWidget(QWidget* parent)
    : QWidget(parent), ui(new Ui::CreatChkBoxForDevWidget)
{
    ui->setupUi(this);
}

CreatChkBoxForDevWidget::~CreatChkBoxForDevWidget()
{
    delete ui;
}

void CreatChkBoxForDevWidget::setDev(DeviceIteminfo* device)
{
    m_pDevice = device;
    CreateLayout();
}

void CreatChkBoxForDevWidget::CreateLayout()
{
    using namespace chkboxdev;
    m_pAllChk = new QCheckBox(faceText::text(kAllTextId), this);
    ui->m_pGridLayout->addWidget(m_pAllChk, 0, 0);
    // Qt emits clicked for a user's click but not for setCheckState(), so the state
    // changedAllState() sets does not run back into the channel boxes.
    connect(m_pAllChk, &QCheckBox::clicked, this, [this](bool checked) {
        for (QCheckBox* box : qAsConst(m_lstChkBox)) box->setChecked(checked);
    });
    const quint32 count = m_pDevice != nullptr ? m_pDevice->ChannelNum : 0;
    for (quint32 i = 1; i <= count; ++i) {
        auto* box = new QCheckBox(QStringLiteral("CH%1").arg(i), this);
        if (count <= kOneColumnMax) {
            ui->m_pGridLayout->addWidget(box, int(i), 0);
        } else {
            // Cell 0,0 holds the select-all box, so CH1 lands in row 0, column 1. With 20 channels
            // CH16 opens row 1 and CH20 sits in row 1, column 4.
            ui->m_pGridLayout->addWidget(box, int(i / kRowCells), int(i % kRowCells));
        }
        connect(box, &QCheckBox::stateChanged, this, &CreatChkBoxForDevWidget::changedAllState);
        m_lstChkBox.append(box);
    }
}

void CreatChkBoxForDevWidget::getChNo(QList<int>& channels) const
{
    for (int i = 0; i < m_lstChkBox.size(); ++i) {
        if (m_lstChkBox.at(i)->isChecked()) channels.append(i);
    }
}

void CreatChkBoxForDevWidget::changedAllState(int state)
{
    // stateChanged comes only when a box really changes, so one step up or down per signal keeps
    // the count equal to the ticked boxes.
    m_nChecked += state == Qt::Checked ? 1 : -1;
    if (m_pAllChk == nullptr) return;
    if (m_nChecked == m_lstChkBox.size()) {
        m_pAllChk->setCheckState(Qt::Checked);
    } else if (m_nChecked != 0) {
        m_pAllChk->setCheckState(Qt::PartiallyChecked);
    } else {
        m_pAllChk->setCheckState(Qt::Unchecked);
    }
}
