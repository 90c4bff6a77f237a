/*
 * Fills a list with a device's channels as ticked rows and reports which rows are still ticked.
 * The rows are the only state: the select-all box writes to them and is not consulted when they
 * are read.
 */
#include "SelChannelWidget.h"

#include <QCheckBox>

#include "PreviewDevList.h"
#include "XmlLanguage.h"
#include "ui_SelChannelWidget.h"

namespace selchannel {
constexpr int kSelectAllTextId = 230;
}  // namespace selchannel

SelChannelWidget::SelChannelWidget(QWidget* parent) : QWidget(parent), m_pUi(new Ui_SelChannelWidget)
{
    m_pUi->setupUi(this);
    // A pop-up: a click outside closes it.
    setWindowFlags(Qt::Popup);
    m_pUi->m_pChkChAll->setText(LoadStringFromID(selchannel::kSelectAllTextId));
    // clicked comes only from the user, not from setChecked(), so initChsList() can tick the box
    // without running this slot; it ticks the rows itself.
    connect(m_pUi->m_pChkChAll, &QCheckBox::clicked, this, &SelChannelWidget::OnSelAllClicked);
}

SelChannelWidget::~SelChannelWidget()
{
    // Frees only the structure of pointers; the widgets are children and go with this one.
    delete m_pUi;
}

int SelChannelWidget::initChsList(DeviceIteminfo* device)
{
    PreviewDevList* list = m_pUi->m_pListCh;
    list->clear();
    list->addItemByDev(device);
    m_pUi->m_pChkChAll->setChecked(true);
    for (int i = 0; i < list->count(); ++i) {
        list->item(i)->setCheckState(Qt::Checked);
    }
    return list->count();
}

void SelChannelWidget::getChkChannels(QList<int>& channels)
{
    m_pUi->m_pListCh->getChNo(channels);
}

void SelChannelWidget::OnSelAllClicked(bool checked)
{
    PreviewDevList* list = m_pUi->m_pListCh;
    for (int i = 0; i < list->count(); ++i) {
        list->item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    }
}
