/*
 * Keeps a strip of picture tiles, with the layout holding their screen order and a map tying each
 * tile to its JSON record. Adding decodes the record's picture, builds the tile and enters it in
 * both; removal takes it out of both before deleting it. Check changes and the upload menu are
 * passed on as signals carrying the record. Code that needs screen order must walk the layout,
 * because the map is sorted by pointer.
 */
#include "VNComparePicWidget.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMetaType>
#include <QMouseEvent>

#include "Model_MsgHelper.h"
#include "VNFaceImageWidget.h"
#include "VNFlowlayout.h"
#include "XmlLanguage.h"

namespace compareStrip {

constexpr int kTextUploadAgain = 1235;
// The menu opens just below and right of the press, off the pointer.
constexpr int kMenuOffsetPx = 2;

const QString kKeyFaceImage = QStringLiteral("FaceImage");
const QString kKeyImage1 = QStringLiteral("Image1");
const QString kKeyImage = QStringLiteral("Image");
const QString kKeyUpload = QStringLiteral("bUpload");
const QString kKeySelOnUi = QStringLiteral("bSelOnUi");

// A missing key reads as undefined, and an explicit JSON null also counts as absent, so the search
// moves on to the next key.
bool present(const QJsonObject& record, const QString& key)
{
    const QJsonValue value = record.value(key);
    return !value.isUndefined() && !value.isNull();
}

// The picture of a compare record: a captured face carries it in "FaceImage", a library face
// in "Image1", a local file in "Image". The first one present is taken, so a record holding
// two of them still shows a picture.
QByteArray pictureOf(const QJsonObject& record)
{
    for (const QString& key : {kKeyFaceImage, kKeyImage1, kKeyImage}) {
        if (present(record, key)) return QByteArray::fromBase64(record.value(key).toString().toLatin1());
    }
    // A record without a picture still gets its tile, built from empty bytes.
    return QByteArray();
}

}  // namespace compareStrip

VNComparePicWidget::VNComparePicWidget(QWidget* parent) : QFrame(parent)
{
    qRegisterMetaType<QJsonObject>("QJsonObject");
    m_pLayout = new VNFlowlayout(this, -1, -1, -1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_pMenu = new QMenu(this);
    m_pActUpload = new QAction(LoadStringFromID(compareStrip::kTextUploadAgain), m_pMenu);
    connect(m_pActUpload, &QAction::triggered, this, &VNComparePicWidget::onUploadAction);
    m_pMenu->addAction(m_pActUpload);
}

VNComparePicWidget::~VNComparePicWidget() = default;

void VNComparePicWidget::setType(int type)
{
    m_type = type;
}

void VNComparePicWidget::AddPicWidget(const QList<QJsonObject>& pics, bool clear)
{
    if (clear) {
        // The keys are copied because removeTile changes the map during the walk.
        const auto tiles = m_tiles.keys();
        for (VNFaceImageWidget* tile : tiles) removeTile(tile);
    }
    setUpdatesEnabled(false);
    for (const QJsonObject& record : pics) {
        // The limit is tested per record: with 198 tiles and 5 new records, two are added and the
        // other three are dropped, each with a message.
        if (m_tiles.size() >= kMaxPictures) {
            *Msg() << ToastKind::Failure << QStringLiteral("Add image to cap, please delete some and add!");
            continue;
        }
        auto* tile = new VNFaceImageWidget(compareStrip::pictureOf(record), m_type, this, false);
        const bool uploaded = record.value(compareStrip::kKeyUpload).toBool(false);
        tile->setUploadSuccess(uploaded);
        // Only tiles not yet uploaded are watched, so a right press on an uploaded one opens no
        // menu here.
        if (!uploaded) tile->installEventFilter(this);
        // Set before the connections below, so restoring a saved check does not reach the strip's
        // own signals.
        tile->setChkState(record.value(compareStrip::kKeySelOnUi).toBool(false));
        connect(tile, &VNFaceImageWidget::sendChkStatus, this, &VNComparePicWidget::picSelReq);
        connect(tile, &VNFaceImageWidget::SendCurPicStatus, this, &VNComparePicWidget::onCurPicStatus);
        // The tile is not in the map yet, hence the +1: the first tile of an empty strip is titled
        // 1.
        tile->setTitleText(QString::number(m_tiles.size() + 1));
        m_pLayout->addWidget(tile);
        m_tiles.insert(tile, record);
    }
    setUpdatesEnabled(true);
    emit picSelReq(0);
    emit addPicFinish();
}

void VNComparePicWidget::getSelPic(QList<QJsonObject>& out, bool onlyChecked)
{
    // In the strip's order: the map's order is that of the tiles' addresses.
    for (VNFaceImageWidget* tile : tiles()) {
        if (m_tiles.contains(tile) && (!onlyChecked || tile->isSel())) out.append(m_tiles.value(tile));
    }
}

void VNComparePicWidget::getAllPic(QList<QJsonObject>& out)
{
    getSelPic(out, false);
}

void VNComparePicWidget::setAllPicChkStates(bool on)
{
    // A receiver may refill the strip while a tile reports its change: walk a copy.
    const auto tiles = m_tiles.keys();
    for (VNFaceImageWidget* tile : tiles) {
        // The copied list may hold tiles a receiver has since deleted; the map lookup compares
        // only the pointer, so those are skipped without being touched.
        if (m_tiles.contains(tile)) tile->setChkState(on);
    }
}

// Records come out in map order, not screen order, unlike those from getSelPic.
void VNComparePicWidget::delSelPic(QList<QJsonObject>& out)
{
    const auto tiles = m_tiles.keys();
    for (VNFaceImageWidget* tile : tiles) {
        if (!tile->isSel()) continue;
        // The record has to be read before removeTile drops its map entry.
        out.append(m_tiles.value(tile));
        removeTile(tile);
    }
}

void VNComparePicWidget::SortPic()
{
    for (auto it = m_tiles.cbegin(); it != m_tiles.cend(); ++it) {
        // Layout positions start at 0. After the second of three tiles is deleted, titles 1 and 3
        // become 1 and 2.
        it.key()->setTitleText(QString::number(m_pLayout->indexOf(it.key()) + 1));
    }
}

QList<VNFaceImageWidget*> VNComparePicWidget::tiles() const
{
    QList<VNFaceImageWidget*> out;
    for (int i = 0; i < m_pLayout->count(); ++i) {
        if (auto* tile = qobject_cast<VNFaceImageWidget*>(m_pLayout->itemAt(i)->widget())) out.append(tile);
    }
    return out;
}

bool VNComparePicWidget::eventFilter(QObject* watched, QEvent* event)
{
    // The position is relative to the pressed tile, so that tile must map it to the screen: a
    // press at (10.4, 20.6) opens the menu at its point (12, 23). The result is false in every
    // case, so the tile still handles the press itself.
    if (event->type() == QEvent::MouseButtonPress) {
        auto* press = static_cast<QMouseEvent*>(event);
        auto* widget = qobject_cast<QWidget*>(watched);
        if (press->button() == Qt::RightButton && widget) {
            m_pCurTile = qobject_cast<VNFaceImageWidget*>(watched);
            const QPoint at(qRound(press->localPos().x()) + compareStrip::kMenuOffsetPx,
                            qRound(press->localPos().y()) + compareStrip::kMenuOffsetPx);
            m_pMenu->popup(widget->mapToGlobal(at));
        }
    }
    return false;
}

void VNComparePicWidget::onCurPicStatus(VNFaceImageWidget* tile, int status)
{
    if (!tile) return;
    // This is a copy: the stored record keeps the check value it was added with, while getSelPic
    // asks the tile for its current state.
    QJsonObject record = m_tiles.value(tile);
    record.insert(compareStrip::kKeySelOnUi, status != 0);
    emit updataCurPicStatus(record);
}

void VNComparePicWidget::onUploadAction()
{
    // A tile removed since the menu opened has no record left to send.
    if (!m_pCurTile || !m_tiles.contains(m_pCurTile)) return;
    emit uploadPicReq(m_tiles.value(m_pCurTile));
}

// The tile leaves the layout and the map before it is deleted, so neither keeps a dangling
// pointer. Deletion also clears the menu's QPointer if it was on this tile.
void VNComparePicWidget::removeTile(VNFaceImageWidget* tile)
{
    m_pLayout->removeWidget(tile);
    m_tiles.remove(tile);
    delete tile;
}
