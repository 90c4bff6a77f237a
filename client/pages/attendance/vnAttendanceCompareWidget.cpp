#include "vnAttendanceCompareWidget.h"

#include <QMetaType>

#include "PlainText.h"
#include "VNFlowlayout.h"
#include "vnAttendanceFaceImageWidget.h"

namespace attendanceGrid {

const QString kKeyImage1 = QStringLiteral("Image1");
const QString kKeySelOnUi = QStringLiteral("bSelOnUi");
const QString kKeyName = QStringLiteral("Name");
// The style's default margin and spacings.
constexpr int kStyleDefault = -1;

}  // namespace attendanceGrid

vnAttendanceCompareWidget::vnAttendanceCompareWidget(QWidget* parent) : QFrame(parent)
{
    using attendanceGrid::kStyleDefault;
    qRegisterMetaType<QJsonObject>("QJsonObject");
    m_pLayout = new VNFlowlayout(this, kStyleDefault, kStyleDefault, kStyleDefault);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

vnAttendanceCompareWidget::~vnAttendanceCompareWidget() = default;

void vnAttendanceCompareWidget::AddPicWidget(QList<QJsonObject> records)
{
    delAllPic();
    setUpdatesEnabled(false);
    int number = 0;
    for (const QJsonObject& record : qAsConst(records)) {
        const QByteArray picture = QByteArray::fromBase64(record.value(attendanceGrid::kKeyImage1).toString().toLatin1());
        auto* tile = new vnAttendanceFaceImageWidget(picture, m_nType, this);
        // Checked before it is connected: a tile that starts checked reports nothing.
        tile->setChkState(record.value(attendanceGrid::kKeySelOnUi).toBool(false));
        connect(tile, &vnAttendanceFaceImageWidget::sendChkStatus, this, &vnAttendanceCompareWidget::picSelReq);
        // The person's name, whole in the tool tip where the tile cuts it.
        const QString name = record.value(attendanceGrid::kKeyName).toString();
        tile->setTitleText(name.isEmpty() ? QString::number(number + 1) : name);
        tile->setToolTip(PlainText::toolTip(name));
        ++number;
        m_pLayout->addWidget(tile);
        m_tiles.insert(tile, record);
    }
    setUpdatesEnabled(true);
    emit picSelReq(0);
    emit addPicFinish();
}

void vnAttendanceCompareWidget::getSelPic(QList<QJsonObject>& out, bool onlyChecked)
{
    // In the grid's order, as the operator sees the tiles: the map's own order is that of the
    // tiles' addresses, which differs from run to run, and with it the order of the persons a
    // search sends.
    for (vnAttendanceFaceImageWidget* tile : tiles()) {
        const auto it = m_tiles.constFind(tile);
        if (it != m_tiles.cend() && (!onlyChecked || tile->isSel())) out.append(it.value());
    }
}

void vnAttendanceCompareWidget::setAllPicChkStates(bool on)
{
    // A receiver of a tile's change may refill the grid: walk a copy and skip tiles gone.
    const auto tiles = m_tiles.keys();
    for (vnAttendanceFaceImageWidget* tile : tiles) {
        if (m_tiles.contains(tile)) tile->setChkState(on);
    }
}

void vnAttendanceCompareWidget::delAllPic()
{
    const auto tiles = m_tiles.keys();
    for (vnAttendanceFaceImageWidget* tile : tiles) removeTile(tile);
}

void vnAttendanceCompareWidget::delSelPic(QList<QJsonObject>& out)
{
    const auto tiles = m_tiles.keys();
    for (vnAttendanceFaceImageWidget* tile : tiles) {
        if (!tile->isSel()) continue;
        out.append(m_tiles.value(tile));
        removeTile(tile);
    }
}

QList<vnAttendanceFaceImageWidget*> vnAttendanceCompareWidget::tiles() const
{
    QList<vnAttendanceFaceImageWidget*> out;
    for (int i = 0; i < m_pLayout->count(); ++i) {
        if (auto* tile = qobject_cast<vnAttendanceFaceImageWidget*>(m_pLayout->itemAt(i)->widget())) out.append(tile);
    }
    return out;
}

bool vnAttendanceCompareWidget::eventFilter(QObject* watched, QEvent* event)
{
    Q_UNUSED(watched)
    Q_UNUSED(event)
    return false;
}

void vnAttendanceCompareWidget::removeTile(vnAttendanceFaceImageWidget* tile)
{
    m_pLayout->removeWidget(tile);
    m_tiles.remove(tile);
    delete tile;
}
