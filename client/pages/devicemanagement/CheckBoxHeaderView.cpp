/*
 * Draws one header section as a check box and turns presses on it into check states for the rows.
 * The state lives in one field that mousePressEvent and setCheckState write and paintSection
 * reads. A press reports through both signals, while setCheckState emits only checkState, so a
 * state set by code does not come back as a press through checkStateChange.
 */
#include "CheckBoxHeaderView.h"

#include <QCheckBox>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>

CheckBoxHeaderView::CheckBoxHeaderView(int checkSection, Qt::Orientation orientation, QWidget* parent)
    : QHeaderView(orientation, parent), m_nCheckSection(checkSection), m_pCheckBox(new QCheckBox)
{
    m_pCheckBox->setObjectName(QStringLiteral("HeadercheckBox"));
    setSortIndicatorShown(true);
    setSectionsClickable(true);
}

CheckBoxHeaderView::~CheckBoxHeaderView() = default;

void CheckBoxHeaderView::setCheckSection(int section)
{
    m_nCheckSection = section;
    viewport()->update();
}

void CheckBoxHeaderView::setCheckState(Qt::CheckState state)
{
    if (m_nCheckState == state) {
        return;
    }
    m_nCheckState = state;
    updateSection(m_nCheckSection);
    emit checkState(state);
}

QRect CheckBoxHeaderView::checkBoxRect() const
{
    // The offsets are the ones paintSection uses, so the painted box and the area that reacts
    // coincide. With the section starting at x = 40, the box covers x 43 to 54 and y 9 to 20.
    return QRect(sectionViewportPosition(m_nCheckSection) + kBoxLeft, kBoxTop, kBoxSize, kBoxSize);
}

void CheckBoxHeaderView::mousePressEvent(QMouseEvent* event)
{
    if (logicalIndex(visualIndexAt(event->pos().x())) != m_nCheckSection) {
        QHeaderView::mousePressEvent(event);
        return;
    }
    if (checkBoxRect().contains(event->pos())) {
        // The base class is not called on this path, so a press in the box does not count as a
        // section click and does not sort.
        m_nCheckState = m_nCheckState == Qt::Checked ? Qt::Unchecked : Qt::Checked;
        updateSection(m_nCheckSection);
    } else {
        QHeaderView::mousePressEvent(event);
    }
    emit checkStateChange(Qt::CheckState(m_nCheckState));
    emit checkState(Qt::CheckState(m_nCheckState));
}

void CheckBoxHeaderView::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    if (logicalIndex != m_nCheckSection) {
        painter->save();
        QHeaderView::paintSection(painter, rect, logicalIndex);
        painter->restore();
        return;
    }
    // The check section is as narrow as its box: its frame without a title, then the box.
    QStyleOptionHeader section;
    initStyleOption(&section);
    section.rect = rect;
    section.section = logicalIndex;
    painter->save();
    style()->drawControl(QStyle::CE_HeaderSection, &section, painter, this);
    QStyleOptionButton box;
    box.rect = QRect(rect.left() + kBoxLeft, kBoxTop, kBoxSize, kBoxSize);
    box.state = QStyle::State_Enabled;
    box.state |= m_nCheckState == Qt::Checked ? QStyle::State_On
                 : m_nCheckState == Qt::Unchecked ? QStyle::State_Off
                                                   : QStyle::State_NoChange;
    style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, m_pCheckBox.get());
    painter->restore();
}
