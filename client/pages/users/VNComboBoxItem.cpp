/*
 * Lays out a popup row with its text at the left and the remove button at the right, and turns a
 * click on either into a signal that carries the stored key. The row changes nothing itself; the
 * receiver finds it again by that key.
 */
#include "VNComboBoxItem.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

#include "ButtonAccessibleNames.h"
#include "ResFun.h"
#include "SSToolButton.h"

namespace {
constexpr int kRemoveTextId = 1047;  // "Remove"
}  // namespace

VNComboBoxItem::VNComboBoxItem(const QString& text, qint64 key, QWidget* parent)
    : QWidget(parent), m_nKey(key), m_pLabel(new QLabel(text, this)), m_pBtnRemove(new SSToolButton(this))
{
    m_pBtnRemove->setIconSize(QSize(16, 16));
    m_pBtnRemove->setStyleSheet(QStringLiteral("background:transparent;"));
    m_pBtnRemove->setBorderImage(ResFun::GetPngResUrlByName(QStringLiteral("common/tab_close")), 3, 16, 6, 0);
    ButtonAccessibleNames::setToolTip(m_pBtnRemove, kRemoveTextId);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(5);
    layout->addWidget(m_pLabel);
    layout->addStretch();
    layout->addWidget(m_pBtnRemove);

    // With the row as context object, the connection ends when the row is deleted.
    connect(m_pBtnRemove, &SSToolButton::clicked, this, [this] { emit SignalRemoveItem(m_nKey); });
}

QString VNComboBoxItem::getItemStr() const
{
    return m_pLabel->text();
}

void VNComboBoxItem::mousePressEvent(QMouseEvent* event)
{
    emit SignalShowItem(m_nKey);
    event->accept();
}
