#include "VNComboBox.h"

#include <QLineEdit>
#include <QListWidget>

#include "Dialog_Base.h"
#include "VNComboBoxItem.h"
#include "Widget_ConfirmBox.h"
#include "XmlLanguage.h"

VNComboBox::VNComboBox(QWidget* parent) : QComboBox(parent), m_pList(new QListWidget(this))
{
    setModel(m_pList->model());
    setView(m_pList);
    // Rows come only from the owner: Return in the edit field must not add an empty row.
    setInsertPolicy(QComboBox::NoInsert);
}

void VNComboBox::insertItem(const QString& text, qint64 key)
{
    auto* row = new VNComboBoxItem(text, key, this);
    connect(row, &VNComboBoxItem::SignalRemoveItem, this, &VNComboBox::SlotRemoveItem);
    connect(row, &VNComboBoxItem::SignalShowItem, this, &VNComboBox::SlotShowItem);
    auto* item = new QListWidgetItem(m_pList);
    // Read by assistive technology as the row's widget shows it.
    item->setData(Qt::AccessibleTextRole, text);
    m_pList->setItemWidget(item, row);
}

VNComboBoxItem* VNComboBox::rowWidget(int row) const
{
    QListWidgetItem* item = m_pList->item(row);
    return item != nullptr ? qobject_cast<VNComboBoxItem*>(m_pList->itemWidget(item)) : nullptr;
}

int VNComboBox::rowOfKey(qint64 key) const
{
    for (int row = 0; row < m_pList->count(); ++row) {
        VNComboBoxItem* widget = rowWidget(row);
        if (widget != nullptr && widget->getItemData() == key) {
            return row;
        }
    }
    return -1;
}

QString VNComboBox::itemTextAt(qint64 key) const
{
    return itemTextAtRow(rowOfKey(key));
}

QString VNComboBox::itemTextAtRow(int row) const
{
    VNComboBoxItem* widget = rowWidget(row);
    return widget != nullptr ? widget->getItemStr() : QString();
}

int VNComboBox::getListWidgetCount() const
{
    return m_pList->count();
}

void VNComboBox::setCurrentIndex(int index)
{
    // The base class empties the edit field for -1; the field keeps what it shows instead.
    const QString shown = currentText();
    QComboBox::setCurrentIndex(index);
    if (index == -1) {
        setEditText(shown);
        return;
    }
    setEditText(itemTextAtRow(index));
    hidePopup();
}

void VNComboBox::SlotShowItem(qlonglong key)
{
    const int found = rowOfKey(key);
    const int row = found < 0 ? 0 : found;
    m_pList->setCurrentRow(row);
    QComboBox::setCurrentIndex(row);
    setEditText(found < 0 ? QString() : itemTextAtRow(row));
    hidePopup();
}

void VNComboBox::SlotRemoveItem(qlonglong key)
{
    hidePopup();
    auto* box = new Widget_ConfirmBox(LoadStringFromID(kRemoveQuestionTextId));
    Dialog_Base frame(box, LoadStringFromID(kRemoveTitleTextId), this);
    if (frame.exec() != kResultConfirmed) {
        return;
    }
    const int row = rowOfKey(key);
    if (row < 0) {
        return;
    }
    emit removeItemReq(key);
    // The receiver may have changed the list: find the row again before taking it out.
    const int still = rowOfKey(key);
    if (still < 0) {
        return;
    }
    // Detaching the row widget lets the view delete it once control returns to the loop.
    m_pList->removeItemWidget(m_pList->item(still));
    delete m_pList->takeItem(still);
}

void VNComboBox::showPopup()
{
    QComboBox::showPopup();
    m_pList->scrollToTop();
    m_pList->setCurrentRow(currentIndex());
}

void VNComboBox::hidePopup()
{
    m_pList->scrollToTop();
    QComboBox::hidePopup();
}
