/*
 * Fills a flow layout with picture tiles, one per record, and reports ticks, clicks and finished
 * fills. Each Add method runs the same course: beginFill drops the old tiles, then makeTile,
 * connectTile and placeTile run for each record, and endFill turns painting back on and emits the
 * closing signals. m_tiles maps each tile to the record it shows, and the selection methods work
 * from that map. The layout, not the map, holds the order on screen.
 */
#include "VNSearchPicWidget.h"

#include <QAction>
#include <QDateTime>
#include <QMenu>
#include <QMetaType>
#include <QMouseEvent>

#include "FaceOperateObj.h"
#include "VNFaceImageWidget.h"
#include "VNFlowlayout.h"
#include "VNRepeatVisitorsObj.h"
#include "XmlLanguage.h"
#include "JsonInt64.h"

namespace faceGrid {

constexpr int kTextQuickCompare = 633;
constexpr int kMenuOffsetPx = 2;

// Tile types: the fills of one page hand their own to every tile.
constexpr int kTypeFaceView = 1;  // everything shown, a press does not tick
constexpr int kTypeFacePick = 2;  // no similarity, a press ticks
constexpr int kTypeLibrary = 3;   // no bottom bar
constexpr int kTypeHumanVehicle = 4;

const QString kKeyFaceImage = QStringLiteral("FaceImage");
const QString kKeyObjectImage = QStringLiteral("ObjectImage");
const QString kKeyImage1 = QStringLiteral("Image1");
const QString kKeyStartTime = QStringLiteral("StartTime");
const QString kKeyChn = QStringLiteral("Chn");
const QString kKeySimilarity = QStringLiteral("Similarity");
const QString kKeyUUId = QStringLiteral("UUId");
const QString kKeyId = QStringLiteral("Id");
const QString kKeyName = QStringLiteral("Name");
const QString kKeyFaceImageFlag = QStringLiteral("bFaceImage");
const QString kStranger = QStringLiteral("Stranger");

// While a picker of a device's snapshots is open a click ticks a face; otherwise it only
// shows it.
int faceType()
{
    return FaceOperateObj::s_EngineType != 0 ? kTypeFacePick : kTypeFaceView;
}

qint64 idOf(const QJsonValue& value)
{
    return vnjson::int64Of(value);
}

// Record times are unsigned seconds since 1970 shown as UTC; values outside that range (a
// device's bad answer) are clipped into it.
QString timeText(const QJsonValue& value)
{
    const double seconds = value.toDouble();
    // Clipping happens while the value is still a double, since converting an out-of-range double
    // to an integer is undefined. A negative value or one that is not a number gives 0, shown as
    // 1970-01-01 00:00:00.
    const qint64 clipped = seconds > 0 ? qint64(qMin(seconds, 4294967295.0)) : 0;
    return QDateTime::fromSecsSinceEpoch(clipped, Qt::UTC).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

// "Chn" is zero based; the tiles count from 1.
QString channelNumber(const QJsonObject& record)
{
    return QString::number(idOf(record.value(kKeyChn)) + 1);
}

QByteArray pictureOf(const QJsonObject& record, const QString& key)
{
    // Pictures arrive as Base64 text; a record without the key yields empty bytes.
    return QByteArray::fromBase64(record.value(key).toString().toLatin1());
}

// The visit time as the sort compares it: unsigned seconds since 1970.
quint32 visitSeconds(const VNRepeatVisitorsObj* visitor)
{
    return quint32(quint64(visitor->m_firstTime.toSecsSinceEpoch()));
}

// Whether the entry at i must come before the one at c under the rule.
bool comesFirst(int rule, const VNRepeatVisitorsObj* c, const VNRepeatVisitorsObj* i)
{
    // True makes sortByRule swap the two, so the rules give: 0 oldest first, 1 newest first, 2
    // fewest visits first, 3 most visits first. Equal entries give false and are not swapped.
    switch (rule) {
        case 0:
            // The unsigned difference is read as signed to get its direction: 100 - 250 wraps
            // around and becomes -150 again. This holds for visits less than 2^31 seconds apart.
            return qint32(visitSeconds(c) - visitSeconds(i)) > 0;
        case 1:
            return qint32(visitSeconds(c) - visitSeconds(i)) < 0;
        case 2:
            return c->m_count > i->m_count;
        case 3:
            return c->m_count < i->m_count;
        default:
            return false;
    }
}

}  // namespace faceGrid

VNSearchPicWidget::VNSearchPicWidget(QWidget* parent) : QFrame(parent)
{
    qRegisterMetaType<QJsonObject>("QJsonObject");
    m_pLayout = new VNFlowlayout(this, -1, -1, -1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_pMenu = new QMenu(this);
    m_pActCompare = new QAction(LoadStringFromID(faceGrid::kTextQuickCompare), m_pMenu);
    connect(m_pActCompare, &QAction::triggered, this, &VNSearchPicWidget::onQuickCompare);
    m_pMenu->addAction(m_pActCompare);
}

VNSearchPicWidget::~VNSearchPicWidget() = default;

void VNSearchPicWidget::clearTiles()
{
    for (auto it = m_tiles.cbegin(); it != m_tiles.cend(); ++it) {
        // The tile leaves the layout before it is deleted, so the layout keeps no item for a
        // widget that is gone.
        m_pLayout->removeWidget(it.key());
        delete it.key();
    }
    m_tiles.clear();
    // Of the fills only AddPicWidget sets this again, which limits the quick compare menu to its
    // pages.
    m_bFaceTiles = false;
}

VNFaceImageWidget* VNSearchPicWidget::makeTile(const QByteArray& picture, int type, bool showInfo, bool checked)
{
    auto* tile = new VNFaceImageWidget(picture, type, this, showInfo);
    // The tick is set before connectTile hooks up the signals, so preselected tiles do not report
    // themselves one by one during a fill.
    if (checked) tile->setChkState(true);
    // The filter lets eventFilter see right presses on the tile.
    tile->installEventFilter(this);
    return tile;
}

void VNSearchPicWidget::connectTile(VNFaceImageWidget* tile, bool clicks, bool visitor)
{
    // Only the repeat visitor page offers the double click and the info page; the library page
    // passes clicks as false and so reports ticks but no picture clicks.
    if (visitor) {
        connect(tile, &VNFaceImageWidget::DoubleClicked, this, &VNSearchPicWidget::picDoubleClickReq);
        connect(tile, &VNFaceImageWidget::OpenInfo, this, &VNSearchPicWidget::OpenInfoPage);
    }
    if (clicks) connect(tile, &VNFaceImageWidget::picIsClick, this, &VNSearchPicWidget::picClickReq);
    connect(tile, &VNFaceImageWidget::sendChkStatus, this, &VNSearchPicWidget::picSelReq);
    // This slot finds its tile through sender(), so it has to stay a direct target of the tile's
    // signal.
    connect(tile, &VNFaceImageWidget::sendChkStatus, this, &VNSearchPicWidget::selPicStatus);
}

void VNSearchPicWidget::placeTile(VNFaceImageWidget* tile, const QJsonObject& record)
{
    m_pLayout->addWidget(tile);
    // The record is stored as received and is later returned by getSelPic and compared by
    // setOnePicChkStates.
    m_tiles.insert(tile, record);
}

void VNSearchPicWidget::beginFill()
{
    clearTiles();
    // The page is laid out once when it is complete, not once per tile.
    setUpdatesEnabled(false);
}

void VNSearchPicWidget::endFill(bool reportSelection)
{
    // Each beginFill needs its endFill, or the widget stays frozen. The optional picSelReq(0)
    // makes listeners recount their select-all boxes for the new page; addPicFinish comes last,
    // when the page is complete.
    setUpdatesEnabled(true);
    if (reportSelection) emit picSelReq(0);
    emit addPicFinish();
}

void VNSearchPicWidget::AddPicWidget(const QList<QJsonObject>& faces)
{
    beginFill();
    const int type = faceGrid::faceType();
    for (const QJsonObject& face : faces) {
        auto* tile = makeTile(faceGrid::pictureOf(face, faceGrid::kKeyFaceImage), type, false, false);
        connectTile(tile, true, false);
        tile->setTitleText(faceGrid::timeText(face.value(faceGrid::kKeyStartTime)));
        tile->setChNameText(QStringLiteral("Ch") + faceGrid::channelNumber(face));
        const QJsonValue similarity = face.value(faceGrid::kKeySimilarity);
        // The test is for the key, not the value, so a similarity of 0 shows as "0%" while a
        // record without one shows no text. 87.5 becomes "87.5%".
        tile->setSimilarityText(face.contains(faceGrid::kKeySimilarity)
                                    ? QStringLiteral("%1%").arg(similarity.toDouble(), 0, 'g', -1, QLatin1Char(' '))
                                    : QString());
        tile->m_id = faceGrid::idOf(face.value(faceGrid::kKeyUUId));
        placeTile(tile, face);
    }
    // Set only after beginFill, whose clearTiles resets it.
    m_bFaceTiles = true;
    endFill(true);
}

void VNSearchPicWidget::AddHVPicWidget(const QList<QJsonObject>& objects)
{
    beginFill();
    for (const QJsonObject& object : objects) {
        auto* tile =
            makeTile(faceGrid::pictureOf(object, faceGrid::kKeyObjectImage), faceGrid::kTypeHumanVehicle, false, false);
        connectTile(tile, true, false);
        tile->setTitleText(faceGrid::timeText(object.value(faceGrid::kKeyStartTime)));
        tile->setChNameText(QStringLiteral("CH") + faceGrid::channelNumber(object));
        tile->m_id = faceGrid::idOf(object.value(faceGrid::kKeyUUId));
        placeTile(tile, object);
    }
    endFill(true);
}

void VNSearchPicWidget::AddGrpFacePic(const QList<QJsonObject>& faces,
                                      const QMap<VNFaceImageWidget*, QJsonObject>& chosen)
{
    beginFill();
    for (const QJsonObject& face : faces) {
        // Faces chosen earlier come back ticked. They are matched by "Id" because the tiles used
        // as keys in `chosen` need not be the ones built here; only the records count.
        const QJsonValue id = face.value(faceGrid::kKeyId);
        bool checked = false;
        for (auto it = chosen.cbegin(); it != chosen.cend() && !checked; ++it)
            checked = it.value().value(faceGrid::kKeyId) == id;
        auto* tile = makeTile(faceGrid::pictureOf(face, faceGrid::kKeyImage1), faceGrid::kTypeLibrary, false, checked);
        connectTile(tile, false, false);
        tile->setTitleText(face.value(faceGrid::kKeyName).toString());
        placeTile(tile, face);
    }
    // This page sends no picSelReq after a fill, so a listener that counts ticks has to do so on
    // addPicFinish.
    endFill(false);
}

void VNSearchPicWidget::AddPicPersonSerach(const QList<QJsonObject>& persons, const QList<qlonglong>& chosenIds)
{
    beginFill();
    const int type = faceGrid::faceType();
    for (const QJsonObject& person : persons) {
        const bool checked = chosenIds.contains(faceGrid::idOf(person.value(faceGrid::kKeyId)));
        auto* tile = makeTile(faceGrid::pictureOf(person, faceGrid::kKeyImage1), type, false, checked);
        connectTile(tile, true, false);
        tile->setTitleText(person.value(faceGrid::kKeyName).toString());
        tile->setChNameText(QStringLiteral("Ch") + faceGrid::channelNumber(person));
        placeTile(tile, person);
    }
    endFill(true);
}

void VNSearchPicWidget::AddRepeatVisitorsPic(QList<VNRepeatVisitorsObj*>& visitors, bool, int, int threshold)
{
    beginFill();
    const int type = faceGrid::faceType();
    for (const VNRepeatVisitorsObj* visitor : qAsConst(visitors)) {
        // The threshold itself is included: with 3, a visitor seen twice is left out and one seen
        // three times is shown.
        if (!visitor || visitor->m_count < threshold) continue;
        const QJsonObject& face = visitor->m_snapedFace;
        auto* tile = makeTile(faceGrid::pictureOf(face, faceGrid::kKeyFaceImage), type, true, false);
        connectTile(tile, true, true);
        // A face id of -1 marks a visitor without a library face; others are titled with the
        // library name. The stored record is the snapped face in both cases.
        tile->setTitleText(visitor->m_faceId == -1 ? faceGrid::kStranger
                                                   : visitor->m_libraryFace.value(faceGrid::kKeyName).toString());
        tile->setChNameText(QStringLiteral("Appeared times:") + QString::number(visitor->m_count));
        tile->setSimilarityText(QString());
        tile->m_id = faceGrid::idOf(face.value(faceGrid::kKeyUUId));
        placeTile(tile, face);
    }
    endFill(true);
}

void VNSearchPicWidget::AddDoubleClickedPic(QList<VNRepeatVisitorsObj*>& visits)
{
    // Sorts the caller's own list in place, newest visit first, so the new order remains after the
    // call.
    sortByRule(1, visits);
    beginFill();
    const int type = faceGrid::faceType();
    for (const VNRepeatVisitorsObj* visit : qAsConst(visits)) {
        if (!visit) continue;
        const QJsonObject& face = visit->m_snapedFace;
        auto* tile = makeTile(faceGrid::pictureOf(face, faceGrid::kKeyFaceImage), type, false, false);
        connectTile(tile, true, false);
        tile->setTitleText(faceGrid::timeText(face.value(faceGrid::kKeyStartTime)));
        tile->setChNameText(QStringLiteral("Ch") + faceGrid::channelNumber(face));
        tile->setSimilarityText(QString());
        tile->m_id = faceGrid::idOf(face.value(faceGrid::kKeyUUId));
        placeTile(tile, face);
    }
    endFill(true);
}

void VNSearchPicWidget::getSelPic(QList<QJsonObject>& out)
{
    // In the grid's order, as the operator sees them: the map's order is that of the tiles'
    // addresses, which changes from run to run.
    for (VNFaceImageWidget* tile : tiles()) {
        if (tile->isSel() && m_tiles.contains(tile)) out.append(m_tiles.value(tile));
    }
}

void VNSearchPicWidget::setAllPicChkStates(bool on)
{
    // A receiver of a tile's change may refill the grid: walk a copy and skip tiles gone.
    const auto tiles = m_tiles.keys();
    for (VNFaceImageWidget* tile : tiles) {
        if (m_tiles.contains(tile)) tile->setChkState(on);
    }
}

void VNSearchPicWidget::setOnePicChkStates(QJsonObject record)
{
    for (auto it = m_tiles.cbegin(); it != m_tiles.cend(); ++it) {
        // Whole records are compared, not ids, so the caller has to pass a record exactly as it
        // was given to the fill. Only one tile is ticked even if several hold equal records.
        if (it.value() == record) {
            it.key()->setChkState(true);
            return;
        }
    }
}

VNFaceImageWidget* VNSearchPicWidget::findTile(qlonglong id) const
{
    // Ids are expected to be unique within a page: with duplicates, the tile that comes first in
    // the map's address order wins.
    for (auto it = m_tiles.cbegin(); it != m_tiles.cend(); ++it) {
        if (it.key()->m_id == id) return it.key();
    }
    return nullptr;
}

void VNSearchPicWidget::setChkStatus(qlonglong id)
{
    if (VNFaceImageWidget* tile = findTile(id)) tile->setChkState(!tile->isSel());
}

void VNSearchPicWidget::setUnChecked(qlonglong id)
{
    if (VNFaceImageWidget* tile = findTile(id)) tile->setChkState(false);
}

bool VNSearchPicWidget::judgePic(qlonglong id)
{
    const VNFaceImageWidget* tile = findTile(id);
    // False only for a tile that reads as "Stranger"; an id without a tile gives true.
    return !tile || tile->getName() != faceGrid::kStranger;
}

void VNSearchPicWidget::compareName(QString text)
{
    for (auto it = m_tiles.cbegin(); it != m_tiles.cend(); ++it) {
        // Case is ignored, and an empty text shows all tiles again. Hidden tiles keep their ticks
        // and stay in the layout, so getSelPic still returns them.
        it.key()->setVisible(it.key()->getTitleText().contains(text, Qt::CaseInsensitive));
    }
}

void VNSearchPicWidget::DelSelPic()
{
    // The keys are copied because the loop removes entries from the map. No signal is emitted
    // here, so the caller has to refresh whatever depends on the number of tiles.
    const auto tiles = m_tiles.keys();
    for (VNFaceImageWidget* tile : tiles) {
        if (!tile->isSel()) continue;
        m_pLayout->removeWidget(tile);
        m_tiles.remove(tile);
        delete tile;
    }
}

void VNSearchPicWidget::sortByRule(int rule, QList<VNRepeatVisitorsObj*>& list)
{
    // An unknown rule leaves the list as it is.
    if (rule < 0 || rule > 3) return;
    for (int c = 0; c < list.size(); ++c) {
        for (int i = c + 1; i < list.size(); ++i) {
            // Exchange sort: each position c collects the best of the entries behind it. Under
            // rule 3 the counts 2, 5, 3 become 5, 2, 3 and then 5, 3, 2. Null entries are skipped
            // and keep their places.
            if (list.at(c) && list.at(i) && faceGrid::comesFirst(rule, list.at(c), list.at(i))) list.swapItemsAt(c, i);
        }
    }
}

void VNSearchPicWidget::setFaceSearch(bool face)
{
    m_bFaceSearch = face;
}

QList<VNFaceImageWidget*> VNSearchPicWidget::tiles() const
{
    QList<VNFaceImageWidget*> out;
    for (int i = 0; i < m_pLayout->count(); ++i) {
        // The cast drops layout items that hold no picture tile.
        if (auto* tile = qobject_cast<VNFaceImageWidget*>(m_pLayout->itemAt(i)->widget())) out.append(tile);
    }
    return out;
}

// The quick compare searches the device for faces like one snapped face: it is offered over
// the tiles of a snapped-face page of the face search only.
bool VNSearchPicWidget::eventFilter(QObject* watched, QEvent* event)
{
    // The filter returns false on every path, so the tile still handles the press itself.
    if (event->type() != QEvent::MouseButtonPress || !m_bFaceTiles || !m_bFaceSearch) return false;
    auto* press = static_cast<QMouseEvent*>(event);
    auto* tile = qobject_cast<VNFaceImageWidget*>(watched);
    if (press->button() != Qt::RightButton || !tile || !m_tiles.contains(tile)) return false;
    // popup() returns at once, so the tile is remembered for onQuickCompare, which runs when the
    // operator picks the entry.
    m_pCurTile = tile;
    // The position is relative to the tile and is moved 2 pixels right and down: a press at (10.4,
    // 20.6) opens the menu at (12, 23) of the tile.
    const QPoint at(qRound(press->localPos().x()) + faceGrid::kMenuOffsetPx,
                    qRound(press->localPos().y()) + faceGrid::kMenuOffsetPx);
    m_pMenu->popup(tile->mapToGlobal(at));
    return false;
}

void VNSearchPicWidget::selPicStatus(int status)
{
    auto* tile = qobject_cast<VNFaceImageWidget*>(sender());
    if (!tile) return;
    QJsonObject record = m_tiles.value(tile);
    // The flag says whether the record has a "FaceImage", as snapped faces do, whereas library
    // faces carry "Image1". It goes into a copy, because an extra key in m_tiles would break the
    // comparison in setOnePicChkStates.
    record.insert(faceGrid::kKeyFaceImageFlag, record.contains(faceGrid::kKeyFaceImage));
    emit selPicObj(status, record);
}

void VNSearchPicWidget::onQuickCompare()
{
    // The page may have been refilled while the menu was open, so the tile has to be still in the
    // grid before its id is read.
    if (m_pCurTile && m_tiles.contains(m_pCurTile)) emit quickCompareReq(m_pCurTile->m_id);
}
