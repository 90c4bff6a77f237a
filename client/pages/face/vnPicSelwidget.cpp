/*
 * Runs a one-row picture strip that mixes two kinds of tile: face tiles built from search or head
 * records, and extra tiles showing further pictures of one library person. Each kind has a pair of
 * maps, tile to record and tile to list item, which the place and remove helpers change together.
 * RepeatAddPicWidget has to run first for extras, since it sets the person and connects the device
 * engine's answers. An add waits in m_sentPicList and a deletion in m_pendingDeletes until its
 * answer arrives. The host is then told by AddPicFinish or DelPicFinish.
 */
#include "vnPicSelwidget.h"

#include <QBuffer>
#include <QIcon>
#include <QJsonArray>
#include <QListWidgetItem>
#include <QMessageBox>
#include <QPixmap>

#include "AddOptionDialog.h"
#include "DeviceIteminfo.h"
#include "Dialog_Base.h"
#include "FaceMessages.h"
#include "FaceOperateObj.h"
#include "LazyIconEngine.h"
#include "Model_MsgHelper.h"
#include "ResFun.h"
#include "VNFaceImageWidget.h"
#include "FacePictureSource.h"
#include "VNRepeatSelSnapedFacePicDialog.h"
#include "VNRepeatVisitorsFaceImage.h"
#include "VNRepeatVisitorsObj.h"
#include "XmlLanguage.h"
#include "ui_vnPicSelwidget.h"
#include "JsonInt64.h"

namespace picSel {

constexpr int kTextPictureSource = 628;
constexpr int kTextSnapshotPicker = 631;
constexpr int kTextFileCount = 1280;

// In this mode extra tiles get no delete button and the strip gets no add tile; any other mode
// gives both.
constexpr int kModeViewOnly = 1;
constexpr int kPickerSeveral = 2;
// Also sent as the "Id" of each new picture in an add request, until the answer supplies a number.
constexpr int kAddTileId = -1;
// Tile types of the face tiles.
constexpr int kTypeChosen = 0;
constexpr int kTypeHeadView = 1;
constexpr int kTypeHeadPick = 2;

// Extra tiles read their picture from "Image", face tiles from "Image1" or "FaceImage", so the
// records of one kind do not suit the other.
const QString kKeyImage = QStringLiteral("Image");
const QString kKeyImage1 = QStringLiteral("Image1");
const QString kKeyFaceImage = QStringLiteral("FaceImage");
const QString kKeyFaceImageFlag = QStringLiteral("bFaceImage");
const QString kKeyFaceId = QStringLiteral("FaceId");
const QString kKeyId = QString::fromLatin1(FaceMsg::kId);
const QString kKeyName = QString::fromLatin1(FaceMsg::kName);
const QString kKeyResult = QString::fromLatin1(FaceMsg::kResult);
const QString kKeyExtFaceInfo = QString::fromLatin1(FaceMsg::kExtFaceInfo);

const QString kAskAdd = QStringLiteral("image(s) will be added, sure to continue?");
const QString kAskDelete = QStringLiteral("Sure to delete this face image");
const QString kNoneChosen = QStringLiteral("Not selected file, please select one picture");
const QString kAddFailed = QStringLiteral("Add face faild");
const QString kAddDone = QStringLiteral("Add face success");
const QString kDeleteFailed = QStringLiteral("Delete faild");
const QString kDeleteDone = QStringLiteral("Delete success");

using vnjson::int64Of;

// A missing or non-text value gives an empty array, so a record without a picture still gets its
// tile.
QByteArray decoded(const QJsonValue& value)
{
    return QByteArray::fromBase64(value.toString().toLatin1());
}

// A reply's "Result" entry; a missing or non-numeric one is a failure, never a success.
int resultAt(const QJsonArray& results, int i)
{
    // at() past the end gives an undefined value, so a "Result" array that is too short counts as
    // failure for the remaining pictures. toInt(-1) also turns a fraction such as 0.5 into -1.
    const QJsonValue value = results.at(i);
    return value.isDouble() ? value.toInt(-1) : -1;
}

// Without a message helper the text is dropped and the caller carries on.
void toast(ToastKind kind, const QString& text)
{
    if (Model_MsgHelper* msg = Msg()) *msg << kind << text;
}

// The box runs its own event loop, so answers and rebuilds can reach the strip while it is open.
// Callers must check again whatever tile pointers they hold.
bool askYes(const QString& text)
{
    return QMessageBox::question(nullptr, QObject::tr("Notice"), text,
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

}  // namespace picSel

vnPicSelwidget::vnPicSelwidget(QWidget* parent) : QWidget(parent), ui(new Ui::vnPicSelwidget)
{
    ui->setupUi(this);
    // No wrapping together with the left-to-right flow keeps the tiles in a single row, which the
    // two buttons step through.
    ui->picwidget->setWrapping(false);
    ui->picwidget->setFlow(QListView::LeftToRight);
    ui->btn_forward->setIcon(LazyIconEngine::fromFile(ResFun::GetPngResUrlByName(QStringLiteral("faceID/left"))));
    ui->btn_backward->setIcon(LazyIconEngine::fromFile(ResFun::GetPngResUrlByName(QStringLiteral("faceID/right"))));
}

vnPicSelwidget::~vnPicSelwidget()
{
    delete ui;
}

DeviceIteminfo* vnPicSelwidget::device() const
{
    return m_pDevice;
}

// Null without a device, or when the device has no engine; sendToDevice() then sends nothing and
// no answer will follow.
FaceOperateObj* vnPicSelwidget::engine() const
{
    return m_pDevice ? m_pDevice->m_faceOperate : nullptr;
}

void vnPicSelwidget::sendToDevice(const QJsonObject& request)
{
    if (FaceOperateObj* faces = engine()) faces->OnOperateRsp(request, m_pDevice);
}

// Walks the list rows, so the result is in screen order; the cast drops the extra tiles that share
// the strip.
QList<VNFaceImageWidget*> vnPicSelwidget::faceTiles() const
{
    QList<VNFaceImageWidget*> out;
    for (int row = 0; row < ui->picwidget->count(); ++row) {
        if (auto* tile = qobject_cast<VNFaceImageWidget*>(ui->picwidget->itemWidget(ui->picwidget->item(row)))) {
            out << tile;
        }
    }
    return out;
}

// The counterpart of faceTiles(), also in screen order. The add tile is of the same class and is
// therefore included.
QList<VNRepeatVisitorsFaceImage*> vnPicSelwidget::extraTiles() const
{
    QList<VNRepeatVisitorsFaceImage*> out;
    for (int row = 0; row < ui->picwidget->count(); ++row) {
        QWidget* widget = ui->picwidget->itemWidget(ui->picwidget->item(row));
        if (auto* tile = qobject_cast<VNRepeatVisitorsFaceImage*>(widget)) out << tile;
    }
    return out;
}

// ---- face tiles -------------------------------------------------------------------------

void vnPicSelwidget::placeFaceTile(VNFaceImageWidget* tile, const QJsonObject& record)
{
    // The item must be in the list before setItemWidget() can attach the tile to it. The list owns
    // the item from addItem() on, and both maps must gain the tile together because
    // removeFaceTile() looks it up in each.
    auto* item = new QListWidgetItem;
    item->setSizeHint(QSize(kItemWidth, kItemHeight));
    ui->picwidget->addItem(item);
    ui->picwidget->setItemWidget(item, tile);
    m_picWidgetMap.insert(tile, record);
    m_picItemMap.insert(tile, item);
}

// The tile's item leaves the strip at once; the tile itself is deleted later, since the
// removal may be the work of one of its own signals.
void vnPicSelwidget::removeFaceTile(VNFaceImageWidget* tile)
{
    QListWidgetItem* item = m_picItemMap.take(tile);
    // The record has to be read before the map entry goes. Head tiles are not entered in
    // m_picList, so for them the position is normally -1 and nothing is removed there.
    const int position = m_picList.indexOf(m_picWidgetMap.value(tile));
    if (position >= 0) m_picList.removeAt(position);
    m_picWidgetMap.remove(tile);
    // takeItem() hands the item back to the caller, hence the delete.
    if (item != nullptr) delete ui->picwidget->takeItem(ui->picwidget->row(item));
    tile->hide();
    tile->deleteLater();
}

// Adds to what is shown. Records are compared whole, and each placed tile enters the map at once,
// so a record repeated within the same list is skipped as well.
void vnPicSelwidget::AddPicWidget(QList<QJsonObject> records)
{
    for (const QJsonObject& record : qAsConst(records)) {
        if (m_picWidgetMap.key(record, nullptr) != nullptr) continue;
        // A missing flag reads as false and selects "Image1".
        const QString key = record.value(picSel::kKeyFaceImageFlag).toBool() ? picSel::kKeyFaceImage
                                                                              : picSel::kKeyImage1;
        auto* tile = new VNFaceImageWidget(picSel::decoded(record.value(key)), picSel::kTypeChosen, this);
        tile->setChkState(true);
        // The title is the tile's place at the end of the strip, extra tiles counted: with three
        // rows shown the new tile is titled "4".
        tile->setTitleText(QString::number(ui->picwidget->count() + 1));
        placeFaceTile(tile, record);
        m_picList.append(record);
        connect(tile, &VNFaceImageWidget::LeftbtnClicked, this, [this, tile] { SetSelPicEffect(tile); });
    }
}

// Builds a checked, titled tile but does not place it; the caller must pass it to placeFaceTile(),
// or the maps will not know it.
VNFaceImageWidget* vnPicSelwidget::makeHeadTile(const QJsonObject& record, int number)
{
    const int type = FaceOperateObj::s_EngineType != 0 ? picSel::kTypeHeadPick : picSel::kTypeHeadView;
    const QJsonValue image1 = record.value(picSel::kKeyImage1);
    // "FaceImage" steps in when "Image1" is absent or null. An "Image1" that is present but empty
    // is still used.
    const QJsonValue picture =
        image1.isUndefined() || image1.isNull() ? record.value(picSel::kKeyFaceImage) : image1;
    auto* tile = new VNFaceImageWidget(picSel::decoded(picture), type, this);
    connect(tile, &VNFaceImageWidget::picIsClick, this, &vnPicSelwidget::HeadPicClickReq);
    const QJsonValue name = record.value(picSel::kKeyName);
    QString title = QString::number(number);
    // Number and name are joined without a separator: number 3 and the name "Ann" give "3Ann".
    if (!name.isUndefined() && !name.isNull()) title += name.toString();
    tile->setTitleText(title);
    tile->setChkState(true);
    tile->m_id = picSel::int64Of(record.value(picSel::kKeyId));
    tile->setSimilarityText(QString());
    return tile;
}

void vnPicSelwidget::AddHeadPicByMore(QList<QJsonObject> records)
{
    // Works on a copy of the keys, since removeFaceTile() changes the map during the loop. Extra
    // tiles stay in the strip.
    const QList<VNFaceImageWidget*> shown = m_picWidgetMap.keys();
    for (VNFaceImageWidget* tile : shown) removeFaceTile(tile);
    m_picWidgetMap.clear();
    m_picItemMap.clear();
    m_picList.clear();
    int number = 0;
    for (const QJsonObject& record : qAsConst(records)) {
        // Numbering restarts at 1 for each call, and equal records are not merged: each gets its
        // own tile.
        placeFaceTile(makeHeadTile(record, ++number), record);
    }
}

void vnPicSelwidget::AddHeadPicBySingle(QList<QJsonObject> records)
{
    if (records.isEmpty()) return;
    const QJsonObject record = records.size() == 1 ? records.first() : records.at(1);
    // A record already shown adds nothing; unlike AddHeadPicByMore(), the tiles in place are kept.
    if (m_picWidgetMap.key(record, nullptr) != nullptr) return;
    VNFaceImageWidget* tile = makeHeadTile(record, m_picWidgetMap.size() + 1);
    // Connected after makeHeadTile() has checked the tile, so that first check is not passed on as
    // HeadPicSelReq.
    connect(tile, &VNFaceImageWidget::sendChkStatus, this, &vnPicSelwidget::HeadPicSelReq);
    placeFaceTile(tile, record);
}

// Affects the face tiles alone; extra tiles keep their state.
void vnPicSelwidget::selPic(bool checked)
{
    for (VNFaceImageWidget* tile : m_picWidgetMap.keys()) tile->setChkState(checked);
}

void vnPicSelwidget::getSelPic(QList<QJsonObject>& out)
{
    // In the strip's order: the map's order is that of the tiles' addresses.
    for (VNFaceImageWidget* tile : faceTiles()) {
        // Appends to out without clearing it, so the caller decides whether selections add up.
        if (tile->isSel() && m_picWidgetMap.contains(tile)) out.append(m_picWidgetMap.value(tile));
    }
}

void vnPicSelwidget::delSelPic()
{
    // The checked tiles are collected first because removeFaceTile() takes entries out of the map
    // being walked.
    QList<VNFaceImageWidget*> checked;
    for (VNFaceImageWidget* tile : m_picWidgetMap.keys()) {
        if (tile->isSel()) checked << tile;
    }
    for (VNFaceImageWidget* tile : qAsConst(checked)) removeFaceTile(tile);
}

void vnPicSelwidget::delSelPic(QJsonObject record)
{
    for (auto it = m_picWidgetMap.cbegin(); it != m_picWidgetMap.cend(); ++it) {
        if (it.value() == record) {
            // Returning at once is required: the removal invalidates the iterator. An equal record
            // on another tile would stay.
            removeFaceTile(it.key());
            return;
        }
    }
}

void vnPicSelwidget::delPicById(QJsonObject record)
{
    const qint64 id = picSel::int64Of(record.value(picSel::kKeyId));
    for (auto it = m_picWidgetMap.cbegin(); it != m_picWidgetMap.cend(); ++it) {
        // Compares the ids alone, so a record whose other fields have changed since it was shown
        // still finds its tile.
        if (picSel::int64Of(it.value().value(picSel::kKeyId)) == id) {
            removeFaceTile(it.key());
            return;
        }
    }
}

// Keeps at most one tile marked across both kinds, which is why the extra tiles are cleared too.
// The mark is separate from the check box that getSelPic() reads.
void vnPicSelwidget::SetSelPicEffect(VNFaceImageWidget* tile)
{
    if (tile == nullptr || tile->m_bSelectRes) return;
    for (VNFaceImageWidget* other : m_picWidgetMap.keys()) other->setSelectRes(false);
    for (VNRepeatVisitorsFaceImage* other : m_extraWidgetMap.keys()) other->setSelectRes(false);
    tile->setSelectRes(true);
}

// ---- scroll buttons -----------------------------------------------------------------------

void vnPicSelwidget::setBtn(bool disable)
{
    // The argument is inverted: true disables both buttons, as RepeatAddPicWidget() does when it
    // has no records.
    ui->btn_forward->setEnabled(!disable);
    ui->btn_backward->setEnabled(!disable);
}

// The row must exist; both button slots check that before calling. Making it the current row first
// is what lets the next press continue from here.
void vnPicSelwidget::highlightRow(int row)
{
    ui->picwidget->setCurrentRow(row);
    QWidget* widget = ui->picwidget->itemWidget(ui->picwidget->item(row));
    if (auto* face = qobject_cast<VNFaceImageWidget*>(widget)) {
        SetSelPicEffect(face);
    } else if (auto* extra = qobject_cast<VNRepeatVisitorsFaceImage*>(widget)) {
        // SetSelPicEffect() takes a face tile, so the same rule of one marked tile is applied here
        // for an extra one.
        if (extra->isSelectRes()) return;
        for (VNFaceImageWidget* other : m_picWidgetMap.keys()) other->setSelectRes(false);
        for (VNRepeatVisitorsFaceImage* other : m_extraWidgetMap.keys()) other->setSelectRes(false);
        extra->setSelectRes(true);
    }
}

void vnPicSelwidget::on_btn_forward_clicked()
{
    const int row = ui->picwidget->currentRow();
    // Moves left and stops at row 0. With no current row, currentRow() is -1 and nothing happens.
    if (row > 0) highlightRow(row - 1);
}

void vnPicSelwidget::on_btn_backward_clicked()
{
    const int row = ui->picwidget->currentRow();
    // Moves right and stops at the last row. With no current row, -1 leads to row 0; in an empty
    // strip -1 < -1 is false, so nothing happens.
    if (row < ui->picwidget->count() - 1) highlightRow(row + 1);
}

// ---- extra pictures -----------------------------------------------------------------------

void vnPicSelwidget::placeExtraTile(VNRepeatVisitorsFaceImage* tile, const QJsonObject& record, int row)
{
    auto* item = new QListWidgetItem;
    item->setSizeHint(QSize(kItemWidth, kItemHeight));
    // A row outside the strip means the end: with four rows, -1 or 6 becomes 4, while 2 is kept. A
    // deleted picture can thus return even after the strip has shrunk.
    if (row < 0 || row > ui->picwidget->count()) row = ui->picwidget->count();
    ui->picwidget->insertItem(row, item);
    ui->picwidget->setItemWidget(item, tile);
    m_extraWidgetMap.insert(tile, record);
    m_extraItemMap.insert(tile, item);
}

void vnPicSelwidget::removeExtraTile(VNRepeatVisitorsFaceImage* tile)
{
    QListWidgetItem* item = m_extraItemMap.take(tile);
    m_extraWidgetMap.remove(tile);
    if (item != nullptr) delete ui->picwidget->takeItem(ui->picwidget->row(item));
    tile->hide();
    // Deletion is deferred because OnDelPicReq() comes here while handling the tile's own
    // DelPicReq signal.
    tile->deleteLater();
}

// Gives the tile its id and its delete request, but leaves placing to the caller, who knows the
// row.
VNRepeatVisitorsFaceImage* vnPicSelwidget::makeExtraTile(const QJsonObject& record, bool deletable)
{
    auto* tile = new VNRepeatVisitorsFaceImage(picSel::decoded(record.value(picSel::kKeyImage)), this);
    tile->ShowBtn(deletable);
    tile->m_nId = picSel::int64Of(record.value(picSel::kKeyId));
    connect(tile, &VNRepeatVisitorsFaceImage::DelPicReq, this, &vnPicSelwidget::OnDelPicReq);
    return tile;
}

// Replaces all extra tiles. A null device or visitor keeps the one set earlier, and the visitor is
// read during the call without its pointer being stored.
void vnPicSelwidget::RepeatAddPicWidget(QList<QJsonObject> records, int mode, DeviceIteminfo* device,
                                        VNRepeatVisitorsObj* visitor)
{
    if (device != nullptr) {
        m_pDevice = device;
        FaceOperateObj* faces = device->m_faceOperate;
        // Connecting again on each fill would make the slots run several times per answer, so an
        // unchanged engine is left alone.
        if (faces != m_pConnectedEngine) {
            // The strip acts for one device: the answers of the one it served before are not
            // its own any more.
            if (m_pConnectedEngine) disconnect(m_pConnectedEngine, nullptr, this, nullptr);
            m_pConnectedEngine = faces;
            if (faces != nullptr) {
                connect(faces, &FaceOperateObj::DelFaceFinish, this, &vnPicSelwidget::OnDelFaceFinish);
                connect(faces, &FaceOperateObj::OnRepeatAddExtraFaceFinish, this,
                        &vnPicSelwidget::RepeatAddExtraFaceFinish);
            }
        }
    }
    if (visitor != nullptr) m_person = visitor->m_libraryFace;
    setBtn(records.isEmpty());
    // The old tiles, add tile included, go before the new ones are placed; otherwise each refill
    // would lengthen the strip.
    DelAddPic(true);

    QList<QJsonObject> built;
    for (const QJsonObject& record : qAsConst(records)) {
        // Equal records within one call produce a single tile.
        if (built.contains(record)) continue;
        built << record;
        placeExtraTile(makeExtraTile(record, mode != picSel::kModeViewOnly), record);
    }
    // Comes after the pictures so that the add tile ends up last.
    if (mode != picSel::kModeViewOnly) AdditionalPic(device);
}

void vnPicSelwidget::FaceConfigAddEtrFace(QList<QJsonObject> records, DeviceIteminfo* device, QJsonObject person)
{
    // A carrier on the stack is enough, since the callee copies m_libraryFace and does not keep
    // the pointer. Mode 2 is not the view-only mode, so the tiles can be deleted and the add tile
    // appears.
    VNRepeatVisitorsObj carrier;
    carrier.m_libraryFace = person;
    RepeatAddPicWidget(records, 2, device, &carrier);
}

void vnPicSelwidget::AdditionalPic(DeviceIteminfo* device)
{
    if (device != nullptr) m_pDevice = device;
    QPixmap picture(ResFun::GetPngResUrlByName(QStringLiteral("emap/AddMap")));
    QByteArray bytes;
    // The tile takes encoded picture bytes, not a pixmap, so the icon is written to memory as PNG
    // first.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    auto* tile = new VNRepeatVisitorsFaceImage(bytes, this);
    tile->ShowBtn(false);
    tile->m_nId = picSel::kAddTileId;
    connect(tile, &VNRepeatVisitorsFaceImage::RepeatPicIsClick, this, &vnPicSelwidget::OnPicIsClickReq);
    // The empty record is what marks this as the add tile; DelAddPic() and OnDelPicReq() both rely
    // on it.
    placeExtraTile(tile, QJsonObject());
}

void vnPicSelwidget::DelAddPic(bool all)
{
    // A copy of the keys, because removeExtraTile() changes the map during the loop.
    const QList<VNRepeatVisitorsFaceImage*> shown = m_extraWidgetMap.keys();
    for (VNRepeatVisitorsFaceImage* tile : shown) {
        // The add tile is the one without a record: an extra picture that the device has not
        // numbered yet also carries the id -1.
        if (all || (tile->m_nId == picSel::kAddTileId && m_extraWidgetMap.value(tile).isEmpty())) {
            removeExtraTile(tile);
        }
    }
}

void vnPicSelwidget::OnPicIsClickReq(qint64 id)
{
    Q_UNUSED(id);
    int source = -1;
    {
        // The block destroys the option dialog's frame before a file or snapshot picker opens; the
        // choice is copied to source beforehand.
        auto* options = new AddOptionDialog(nullptr);
        Dialog_Base frame(options, LoadStringFromID(picSel::kTextPictureSource), window(), true, 0);
        frame.activateWindow();
        frame.raise();
        if (frame.exec() != kResultFinished) return;
        source = options->m_nOption;
    }
    // Each add request carries the pictures of this choice only.
    m_addPicList.clear();
    if (source == AddOptionDialog::kLocalImage) {
        selPicByLocal(m_addPicList);
    } else if (source == AddOptionDialog::kCaptureImage) {
        if (!selPicByDevCapture(m_addPicList)) return;
    } else {
        return;
    }
    // An empty list covers a cancelled snapshot picker and a refused number of files, so nothing
    // is asked or sent then.
    if (!m_addPicList.isEmpty()) OnAddExtrPicJson(m_addPicList);
}

void vnPicSelwidget::selPicByLocal(QList<QJsonObject>& out)
{
    const QStringList files = facePicture::chooseFiles(window());
    // No file and too many files get the same message; exactly kMaxLocalFiles is still accepted.
    if (files.isEmpty() || files.size() > kMaxLocalFiles) {
        picSel::toast(ToastKind::Failure, LoadStringFromID(picSel::kTextFileCount));
        return;
    }
    const QJsonValue personId = m_person.value(picSel::kKeyId);
    for (const QString& path : files) {
        const QByteArray bytes = facePicture::readFile(path);
        QJsonObject record;
        // The new picture has no number of its own yet, while "FaceId" ties it to the person whose
        // strip this is.
        record.insert(picSel::kKeyId, picSel::kAddTileId);
        record.insert(picSel::kKeyFaceId, personId);
        record.insert(picSel::kKeyImage, QString::fromLatin1(bytes.toBase64()));
        out.append(record);
    }
}

bool vnPicSelwidget::selPicByDevCapture(QList<QJsonObject>& out)
{
    facePicture::SnapshotPickerScope scope;
    auto* picker = new VNRepeatSelSnapedFacePicDialog(m_pDevice, nullptr);
    picker->m_nSelMode = picSel::kPickerSeveral;
    picker->setPic(m_person);
    picker->hideChk(true);
    QList<QJsonObject> chosen;
    // Cancelling counts as true with out left untouched. False is kept for a picker that was
    // confirmed with nothing chosen, after the message has been shown.
    if (!facePicture::runSnapshotPicker(window(), picker, LoadStringFromID(picSel::kTextSnapshotPicker), chosen)) return true;
    if (chosen.isEmpty()) {
        picSel::toast(ToastKind::Failure, picSel::kNoneChosen);
        return false;
    }
    const QJsonValue personId = m_person.value(picSel::kKeyId);
    for (const QJsonObject& snapshot : qAsConst(chosen)) {
        QJsonObject record;
        record.insert(picSel::kKeyId, picSel::kAddTileId);
        record.insert(picSel::kKeyFaceId, personId);
        record.insert(picSel::kKeyImage, facePicture::snapshotPicture(snapshot));
        out.append(record);
    }
    return true;
}

void vnPicSelwidget::OnAddExtrPicJson(QList<QJsonObject> records)
{
    if (records.isEmpty()) return;
    if (!picSel::askYes(picSel::kAskAdd)) return;
    QJsonArray pictures;
    for (const QJsonObject& record : qAsConst(records)) pictures.append(record);
    QJsonObject data;
    data.insert(QLatin1String(FaceMsg::kMsgId), QLatin1String(FaceMsg::kTagRepeatAddExtra));
    data.insert(QLatin1String(FaceMsg::kCount), records.size());
    data.insert(picSel::kKeyExtFaceInfo, pictures);
    // Flag and list are set before sending: were the answer to arrive within sendToDevice(),
    // RepeatAddExtraFaceFinish() would otherwise ignore it. The list is kept because results are
    // matched to pictures by position.
    m_bAddPending = true;
    m_sentPicList = records;
    sendToDevice(QJsonObject{{QLatin1String(FaceMsg::kMsgType), QLatin1String(FaceMsg::kAddExtraFaces)},
                             {QLatin1String(FaceMsg::kData), data}});
}

void vnPicSelwidget::RepeatAddExtraFaceFinish(QJsonObject data)
{
    // Another strip of the same device asked.
    if (!m_bAddPending) return;
    m_bAddPending = false;
    const QList<QJsonObject> sent = m_sentPicList;
    m_sentPicList.clear();

    // One "Result" per picture sent; the pictures the device took get the ids it gave them,
    // read to the end of the answer's arrays whatever "Count" says.
    const QJsonArray results = data.value(picSel::kKeyResult).toArray();
    const QJsonArray ids = data.value(picSel::kKeyId).toArray();
    const QJsonArray infos = data.value(picSel::kKeyExtFaceInfo).toArray();
    QList<QJsonObject> accepted;
    // An empty request can never count as a success.
    bool allAccepted = !sent.isEmpty();
    for (int i = 0; i < sent.size(); ++i) {
        // With three pictures sent and "Result" 0, 5, 0, the first and third are accepted and the
        // failure message still appears.
        if (picSel::resultAt(results, i) != 0) {
            allAccepted = false;
            continue;
        }
        QJsonObject record = sent.at(i);
        // The index counts pictures sent, not accepted, so a refused one still uses up its place
        // in the id arrays. "ExtFaceInfo" comes first; "Id" is consulted just for positions beyond
        // its end.
        const QJsonValue id = i < infos.size() ? infos.at(i).toObject().value(picSel::kKeyId)
                                               : (i < ids.size() ? ids.at(i) : QJsonValue());
        // Without a numeric id the record keeps the -1 it was sent with.
        if (id.isDouble()) record = vnjson::withInt64(record, picSel::kKeyId, picSel::int64Of(id));
        accepted << record;
    }

    if (!allAccepted) picSel::toast(ToastKind::Failure, picSel::kAddFailed);
    // Nothing was taken, so the strip and its add tile stay as they are and the host is not told.
    if (accepted.isEmpty()) {
        m_addPicList.clear();
        return;
    }
    if (allAccepted) picSel::toast(ToastKind::Success, picSel::kAddDone);
    // The host appends this list to its pictures when told; it then holds only what the
    // device took, and is emptied so that the next add never sends these again.
    m_addPicList = accepted;
    // Removes the add tile alone. The accepted pictures are not placed here, so showing them is up
    // to whoever handles AddPicFinish.
    DelAddPic(false);
    emit AddPicFinish();
    // The list is filled just while the signal is being emitted; a queued receiver would find it
    // empty.
    m_addPicList.clear();
}

void vnPicSelwidget::OnDelPicReq(qint64 id)
{
    VNRepeatVisitorsFaceImage* tile = nullptr;
    for (auto it = m_extraWidgetMap.cbegin(); it != m_extraWidgetMap.cend(); ++it) {
        // The add tile also has the id -1, and its empty record keeps it from being taken for a
        // picture.
        if (it.key()->m_nId == id && !it.value().isEmpty()) {
            tile = it.key();
            break;
        }
    }
    if (tile == nullptr) return;
    m_delPicObj = m_extraWidgetMap.value(tile);
    if (!picSel::askYes(picSel::kAskDelete)) return;
    // The strip may have been rebuilt while the question was open.
    if (!m_extraWidgetMap.contains(tile)) return;

    const QJsonObject record = m_delPicObj;
    // The row must be read before the removal, as the item is gone afterwards.
    const int row = ui->picwidget->row(m_extraItemMap.value(tile));
    removeExtraTile(tile);
    // The tile leaves the strip before the device has answered; this entry holds what
    // OnDelFaceFinish() needs to put it back.
    m_pendingDeletes.append(PendingDelete{record, row});

    QJsonObject data;
    data.insert(QLatin1String(FaceMsg::kMsgId), QLatin1String(FaceMsg::kTagRepeatDelAddFace));
    data.insert(picSel::kKeyExtFaceInfo, QJsonArray{record});
    sendToDevice(QJsonObject{{QLatin1String(FaceMsg::kMsgType), QLatin1String(FaceMsg::kDeleteExtraFaces)},
                             {QLatin1String(FaceMsg::kData), data}});
}

void vnPicSelwidget::OnDelFaceFinish(QJsonObject data)
{
    // Answers come in the order the deletions were sent; none out: another strip asked.
    if (m_pendingDeletes.isEmpty()) return;
    const PendingDelete pending = m_pendingDeletes.takeFirst();
    const QJsonArray results = data.value(picSel::kKeyResult).toArray();
    // An answer without a usable "Result" also counts as a failure, so the picture returns.
    if (picSel::resultAt(results, 0) != 0) {
        picSel::toast(ToastKind::Failure, picSel::kDeleteFailed);
        // The device still holds the picture: it goes back where it was.
        for (const QJsonObject& shown : m_extraWidgetMap) {
            // A refill since the request may already show the picture again, and a second tile
            // would duplicate it.
            if (shown == pending.record) return;
        }
        placeExtraTile(makeExtraTile(pending.record, true), pending.record, pending.row);
        return;
    }
    // OnDelPicReq() overwrites this member at each question. With A and B both waiting, the answer
    // for A must name A again before the host is told.
    m_delPicObj = pending.record;
    picSel::toast(ToastKind::Success, picSel::kDeleteDone);
    emit DelPicFinish();
}
