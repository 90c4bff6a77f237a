/*
 * Paints a check box in place of the label of one header section and keeps its state: 0 unchecked,
 * 1 partly checked, 2 checked. A press inside the box changes the state and emits
 * checkStateChange(), while onCheckStateChangeToTable() takes a state from outside and only
 * repaints, so setting it causes no echo.
 */
#include "VNEquipmentHeadView.h"

#include <QCheckBox>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>

namespace {
constexpr int kBoxLeft = 3;
constexpr int kBoxTop = 9;
constexpr int kBoxSize = 13;
}

VNEquipmentHeadView::VNEquipmentHeadView(int section, Qt::Orientation orientation, QWidget* parent)
    : QHeaderView(orientation, parent), m_nCheckSection(section), m_pCheckBox(new QCheckBox())
{
    m_pCheckBox->setObjectName(QStringLiteral("HeadercheckBox"));
    setSortIndicatorShown(true);
    setSectionsClickable(true);
}

VNEquipmentHeadView::~VNEquipmentHeadView()
{
    // Created without a parent and never shown, the box only lends its style to drawControl(), so
    // it must be deleted here.
    delete m_pCheckBox;
}

// Adds up the widths of the sections before this one: with widths 40 and 100, section 2 gets x = 3
// + 40 + 100 = 143.
QRect VNEquipmentHeadView::checkBoxRect(int section) const
{
    int x = kBoxLeft;
    for (int i = 0; i < section; ++i) {
        x += sectionSize(i);
    }
    return QRect(x, kBoxTop, kBoxSize, kBoxSize);
}

void VNEquipmentHeadView::onCheckStateChangeToTable(int state)
{
    m_nCheckState = state;
    updateSection(m_nCheckSection);
}

void VNEquipmentHeadView::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    painter->save();
    if (logicalIndex == m_nCheckSection) {
        QStyleOptionButton option;
        option.rect = checkBoxRect(logicalIndex);
        option.state = QStyle::State_Enabled;
        if (m_nCheckState == 2) {
            option.state |= QStyle::State_On;
        } else if (m_nCheckState == 1) {
            option.state |= QStyle::State_NoChange;
        } else {
            option.state |= QStyle::State_Off;
        }
        style()->drawControl(QStyle::CE_CheckBox, &option, painter, m_pCheckBox);
    } else {
        QHeaderView::paintSection(painter, rect, logicalIndex);
    }
    painter->restore();
}

void VNEquipmentHeadView::mousePressEvent(QMouseEvent* event)
{
    const QPoint pos = event->localPos().toPoint();
    if (visualIndexAt(pos.x()) != m_nCheckSection) {
        QHeaderView::mousePressEvent(event);
        return;
    }
    // A partly checked box (1) becomes checked (2). The base class does not see this press, so
    // ticking the box does not start a section click.
    if (checkBoxRect(m_nCheckSection).contains(pos)) {
        m_nCheckState = m_nCheckState == 2 ? 0 : 2;
        updateSection(m_nCheckSection);
    } else {
        QHeaderView::mousePressEvent(event);
    }
    emit checkStateChange(m_nCheckState);
}
