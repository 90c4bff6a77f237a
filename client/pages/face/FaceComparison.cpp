/*
 * Turns picture files, faces picked on a device and search results into compare records, uploads
 * them and searches with them. An upload goes out per device; what the current device's engine
 * then holds as uploaded is merged into the page's compare list, from which the strip is redrawn.
 * A search asks each device's engine for its own record of a picture, so deletions and selection
 * changes are passed on to the engines too. Dialogs run their own event loops, so pages and
 * devices are held by guarded pointers across them.
 */
#include "FaceComparison.h"

#include <QCheckBox>
#include <QFile>
#include <QJsonArray>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QStandardPaths>
#include <QToolButton>

#include "AddOptionDialog.h"
#include "DeviceIteminfo.h"
#include "Dialog_Base.h"
#include "FaceMessages.h"
#include "FaceOperateObj.h"
#include "FaceTexts.h"
#include "Model_MsgHelper.h"
#include "SelDevFacePicDialog.h"
#include "VNComparePicWidget.h"
#include "VNFaceID.h"
#include "VNFacePicWidget.h"
#include "VNSearchPicWidget.h"
#include "VNFileDialog.h"
#include "XmlLanguage.h"
#include "ui_VNFaceID.h"
#include "vnChannelData.h"
#include "vnTreeModel.h"

namespace facecompare {

constexpr int kAddPictureTitleId = 628;
constexpr int kPickFaceTitleId = 631;
constexpr int kNoChannelTextId = 626;
constexpr int kPictureCountTextId = 1280;
constexpr int kStopPlaybackTextId = 1377;

// Record keys of the compare records besides the engine's.
const char kGrpId[] = "GrpId";
const char kImage1[] = "Image1";
const char kFeature[] = "Feature";
const char kFtVersion[] = "FtVersion";
const char kMd5[] = "MD5";
const char kIsFaceImage[] = "bFaceImage";

// "Id" of a record the device is to store as a new compare face, and of the quick compare's.
constexpr int kNewId = -1;
constexpr int kQuickId = 0;
constexpr int kCompareGroup = 1;

using faceText::key;
using faceText::text;
using faceText::toast;

// A copied value: as it stands in the source, null where the source has none.
QJsonValue copied(const QJsonObject& from, const char* name)
{
    // A missing key reads as Undefined, and a QJsonObject drops a key given that value. Null keeps
    // the key present in the record.
    const QJsonValue value = from.value(key(name));
    return value.isUndefined() ? QJsonValue(QJsonValue::Null) : value;
}

int nextUiId()
{
    // Records are matched by this number, so it must not repeat within a run; each caller takes
    // one number per record.
    return VNFaceID::s_nUIid++;
}

// The process-wide engine mode while the device face picker runs: the picker's searches go
// as engine 1. Set back however the picker ends, by Save, by its frame or by unwinding.
class PickerEngineMode
{
public:
    PickerEngineMode() { FaceOperateObj::s_EngineType = 1; }
    // Writes 0, not the value found at construction, so two of these scopes must not be nested:
    // the inner one would end the mode for the outer.
    ~PickerEngineMode() { FaceOperateObj::s_EngineType = 0; }
    PickerEngineMode(const PickerEngineMode&) = delete;
    PickerEngineMode& operator=(const PickerEngineMode&) = delete;
};

// Shows the frame in front, modal, and runs it. Modal before it is shown: exec() on a frame
// already visible would leave it modeless.
int runModal(Dialog_Base* frame)
{
    frame->setWindowModality(Qt::ApplicationModal);
    frame->show();
    frame->activateWindow();
    frame->raise();
    return frame->exec();
}

bool runDevicePicker(QWidget* window, DeviceIteminfo* device, QList<QJsonObject>& picked)
{
    auto* dialog = new SelDevFacePicDialog(device, nullptr);
    // The modal loop can outlive the picker, so its choices are read only while this pointer still
    // holds.
    QPointer<SelDevFacePicDialog> alive(dialog);
    auto* frame = new Dialog_Base(dialog, text(kPickFaceTitleId), window, true, 0);
    const int result = runModal(frame);
    bool accepted = false;
    if (result == kResultFinished && alive) {
        bool unused = false;
        alive->getSelPic(picked, unused);
        accepted = true;
    }
    // The frame is deleted on both paths, after the chosen faces have been copied into the
    // caller's list.
    delete frame;
    return accepted;
}

}  // namespace facecompare

// Only a reference is kept, so the page has to outlive this object.
FaceComparison::FaceComparison(VNFaceID& page) : m_page(page) {}

// ---- records ----

QJsonObject FaceComparison::localRecord(const QByteArray& bytes, int uiId)
{
    using namespace facecompare;
    // The picture travels as Base64 text, four characters for every three bytes, so 300 bytes
    // become 400 characters. Empty input gives an empty text, and the record is still made.
    return QJsonObject{{key(FaceMsg::kId), kNewId},
                       {key(kGrpId), kCompareGroup},
                       {key(kImage1), QString::fromLatin1(bytes.toBase64())},
                       {key(FaceMsg::kUIid), uiId}};
}

QJsonValue FaceComparison::pictureOf(const QJsonObject& face)
{
    using namespace facecompare;
    // Only a real boolean false selects the library picture. A missing key, or a number 0, is not
    // a boolean and leads to the other branch.
    const QJsonValue isFace = face.value(key(kIsFaceImage));
    if (isFace.isBool() && !isFace.toBool()) {
        return copied(face, kImage1);
    }
    return copied(face, FaceMsg::kFaceImage);
}

QJsonObject FaceComparison::pickedRecord(const QJsonObject& picked, int uiId)
{
    using namespace facecompare;
    // A picked face is a result record plus its checksum text, so a field added to resultRecord()
    // reaches picked faces as well.
    QJsonObject record = resultRecord(picked, uiId);
    record.insert(key(kMd5), copied(picked, kMd5));
    return record;
}

QJsonObject FaceComparison::resultRecord(const QJsonObject& result, int uiId)
{
    using namespace facecompare;
    return QJsonObject{{key(FaceMsg::kId), kNewId},
                       {key(kGrpId), kCompareGroup},
                       {key(kImage1), pictureOf(result)},
                       {key(kFeature), copied(result, kFeature)},
                       {key(kFtVersion), copied(result, kFtVersion)},
                       {key(FaceMsg::kUIid), uiId}};
}

QJsonObject FaceComparison::quickRecord(const QJsonObject& result)
{
    using namespace facecompare;
    // The picture is taken straight from the face image key, without the choice pictureOf() makes.
    // Leaving out the client-side number matters: search() relies on it to send this face as it
    // is.
    return QJsonObject{{key(FaceMsg::kId), kQuickId},
                       {key(kImage1), copied(result, FaceMsg::kFaceImage)},
                       {key(kFeature), copied(result, kFeature)}};
}

QJsonObject FaceComparison::uploadRequest(const QList<QJsonObject>& records, const QString& msgId)
{
    using namespace facecompare;
    QJsonArray faces;
    for (const QJsonObject& record : records) {
        faces.append(record);
    }
    // The count has to match the length of the face array, so both come from the same list. The
    // caller's tag goes along as the message id.
    const QJsonObject data{{key(FaceMsg::kMsgId), msgId},
                           {key(FaceMsg::kCount), records.size()},
                           {key(FaceMsg::kWithImage), 1},
                           {key(FaceMsg::kWithFeature), 1},
                           {key(FaceMsg::kFaceInfo), faces}};
    return QJsonObject{{key(FaceMsg::kMsgType), key(FaceMsg::kAddCompareFaces)}, {key(FaceMsg::kData), data}};
}

QString FaceComparison::localFileFilter()
{
    QString filter;
    for (const char* suffix : {"jpg", "jpeg", "png"}) {
        filter += QStringLiteral("*.") + QLatin1String(suffix) + QLatin1Char(' ');
    }
    return filter;
}

QByteArray FaceComparison::readPictureFile(const QString& path)
{
    QFile file(path);
    // A file of exactly 16777216 bytes still passes; one byte more gives an empty result. The size
    // is asked after opening, and a file that grows later is cut at the limit by the read below
    // rather than refused.
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxPictureFileBytes) {
        return QByteArray();
    }
    // Read no more than the limit, even from a file that grows or claims no size.
    return file.read(kMaxPictureFileBytes + 1).left(int(kMaxPictureFileBytes));
}

bool FaceComparison::sameRecord(const QJsonObject& a, const QJsonObject& b)
{
    using namespace facecompare;
    const QString uiId = key(FaceMsg::kUIid);
    // The numbers decide alone when both records have one: 7 and 7 match even if the checksums
    // differ, and 7 and 8 do not match even if the checksums are equal. The checksum counts only
    // when at least one side has no number.
    if (a.contains(uiId) && b.contains(uiId)) {
        return a.value(uiId).toInt() == b.value(uiId).toInt();
    }
    return a.value(key(kMd5)).toString() == b.value(key(kMd5)).toString();
}

void FaceComparison::mergeAcknowledged(QList<QJsonObject>& list, const QList<QJsonObject>& acknowledged)
{
    using namespace facecompare;
    const QString uiId = key(FaceMsg::kUIid);
    const QString selected = key(FaceMsg::kSelOnUi);
    for (const QJsonObject& record : acknowledged) {
        bool replaced = false;
        // Matching here goes by number only, without the checksum fallback of sameRecord(), so a
        // record without a number is appended. With 3 and 4 in the list, acknowledging 4 and 5
        // gives 3, the new 4, then 5.
        if (record.contains(uiId)) {
            for (QJsonObject& entry : list) {
                if (entry.contains(uiId) && entry.value(uiId).toInt() == record.value(uiId).toInt()) {
                    // The mark has to be read before the entry is overwritten, since the
                    // acknowledged record replaces it whole. An entry without a mark takes
                    // whatever the new record carries.
                    const QJsonValue mark = entry.value(selected);
                    entry = record;
                    if (!mark.isUndefined()) {
                        entry.insert(selected, mark);
                    }
                    replaced = true;
                    break;
                }
            }
        }
        if (!replaced) {
            list.append(record);
        }
    }
}

// ---- adding ----

void FaceComparison::addPictures()
{
    using namespace facecompare;
    VNFaceID& page = m_page;
    // Without a tree model the list is empty, which ends in the same message as a tree with no
    // channel ticked.
    const QList<vnChannelData*> channels =
        page.m_pTreeModel != nullptr ? page.m_pTreeModel->getFaceCheckLs() : QList<vnChannelData*>();
    if (channels.isEmpty()) {
        toast(text(kNoChannelTextId));
        return;
    }
    // The picker runs its own loops, in which a device may be removed.
    QList<QPointer<DeviceIteminfo>> devices;
    // The devices are fixed here, before the dialogs open, so the upload goes to the channels
    // ticked when the operator started.
    for (DeviceIteminfo* device : VNFaceID::devicesOf(channels)) {
        devices.append(device);
    }

    QPointer<VNFaceID> alive(&page);
    auto* choice = new AddOptionDialog(nullptr);
    auto* frame = new Dialog_Base(choice, text(kAddPictureTitleId), m_page.window(), true, 0);
    const int result = runModal(frame);
    // The choice is read out before the frame is deleted; the dialog is not touched after that.
    const int option = choice->m_nOption;
    delete frame;
    // The page is tested first because it may have gone during the dialog, and everything below
    // uses it.
    if (!alive || result != kResultFinished) {
        return;
    }

    QList<QJsonObject> records;
    if (option == AddOptionDialog::kLocalImage) {
        page.selPicByLocal(records);
    } else if (option == AddOptionDialog::kCaptureImage) {
        page.selPicByDevCapture(records, page.m_pCurDev);
    } else {
        return;
    }
    // Picking pictures opens further dialogs, so the page is tested a second time before the
    // upload.
    if (!alive) {
        return;
    }
    QList<DeviceIteminfo*> targets;
    for (DeviceIteminfo* device : qAsConst(devices)) {
        // A guarded pointer turns null when its device is deleted, so a device removed during the
        // dialogs drops out and the others still get the pictures.
        if (device != nullptr) {
            targets.append(device);
        }
    }
    page.OnFillComparePicJson(records, targets, true, key(FaceMsg::kTagAddComparePic));
}

void FaceComparison::selectLocal(QList<QJsonObject>& records)
{
    using namespace facecompare;
    VNFileDialog files(&m_page);
    files.m_fileMode = QFileDialog::ExistingFiles;
    files.m_strFilter = localFileFilter();
    files.m_strDir = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    files.showDialog();
    const QStringList chosen = files.m_files;
    // Choosing too many files adds nothing instead of the first 30: with 31 files the operator
    // sees the message and the records stay as they were. Choosing none shows the same message.
    if (chosen.isEmpty() || chosen.size() > kMaxLocalFiles) {
        toast(text(kPictureCountTextId));
        return;
    }
    for (const QString& path : chosen) {
        // Every file takes a fresh number, so the same picture chosen in two separate picks makes
        // two distinct records.
        records.append(localRecord(readPictureFile(path), nextUiId()));
    }
}

bool FaceComparison::selectFromDevice(QList<QJsonObject>& records, DeviceIteminfo* device)
{
    using namespace facecompare;
    QList<QJsonObject> picked;
    bool accepted = false;
    {
        // The inner block ends the picker's engine mode as soon as the picker returns, before any
        // record is built.
        const PickerEngineMode mode;
        accepted = runDevicePicker(m_page.window(), device, picked);
    }
    if (accepted) {
        // Faces are turned into records only after an accepted picker; a cancelled one leaves the
        // caller's list unchanged.
        for (const QJsonObject& face : qAsConst(picked)) {
            records.append(pickedRecord(face, nextUiId()));
        }
    }
    return true;
}

void FaceComparison::upload(const QList<QJsonObject>& records, const QList<DeviceIteminfo*>& devices, bool wait,
                            const QString& msgId)
{
    if (records.isEmpty()) {
        return;
    }
    // One request is built for all devices, since neither the records nor the tag depend on the
    // device.
    const QJsonObject request = uploadRequest(records, msgId);
    bool sent = false;
    for (DeviceIteminfo* device : devices) {
        // Devices without a face engine are passed over and do not count as sent. The records go
        // along with the request to each of the others.
        if (m_page.engineOf(device) != nullptr) {
            m_page.sendToDevice(request, device, records);
            sent = true;
        }
    }
    // Nothing went out: no answer could end a wait.
    if (wait && sent) {
        m_page.startWaitForDialg(nullptr);
    }
}

void FaceComparison::uploadAgain(const QJsonObject& record)
{
    using namespace facecompare;
    DeviceIteminfo* device = m_page.m_pCurDev;
    FaceOperateObj* engine = m_page.engineOf(device);
    if (engine == nullptr || record.isEmpty()) {
        return;
    }
    // The device's own copy of the record is dropped before the picture is sent again, so the old
    // copy and the new one do not stand side by side.
    engine->delSelComparePic({record});
    m_page.OnFillComparePicJson({record}, {device}, false, key(FaceMsg::kTagAddComparePic));
}

void FaceComparison::uploadMissing(const QList<DeviceIteminfo*>& devices)
{
    using namespace facecompare;
    QList<QJsonObject> selected;
    m_page.m_pUi->m_pComparePic->getSelPic(selected, true);
    if (selected.isEmpty()) {
        return;
    }
    for (DeviceIteminfo* device : devices) {
        FaceOperateObj* engine = m_page.engineOf(device);
        if (engine == nullptr) {
            continue;
        }
        // The missing pictures differ by device, so each device gets a call of its own. With A and
        // B checked, a device that holds A is sent only B; for one that holds both the list is
        // empty, and upload() sends nothing for an empty list.
        QList<QJsonObject> missing;
        engine->checkPiclsExist(selected, missing);
        m_page.OnFillComparePicJson(missing, {device}, false, key(FaceMsg::kTagAddComparePic));
    }
}

void FaceComparison::acknowledged(QObject* sender)
{
    FaceOperateObj* engine = m_page.currentEngine();
    // The compare list mirrors the current device only, so an answer from another device's engine
    // is ignored.
    if (engine == nullptr || sender != engine) {
        return;
    }
    mergeAcknowledged(m_page.m_compareList, engine->m_uploadedPics);
    if (m_page.currentEngine() != nullptr) {
        m_page.m_pUi->m_pComparePic->AddPicWidget(m_page.m_compareList, true);
    }
}

void FaceComparison::acknowledgedManual(QObject* sender)
{
    using namespace facecompare;
    FaceOperateObj* engine = m_page.currentEngine();
    // Unlike acknowledged(), a call without a sender is accepted here and taken as meant for the
    // current device.
    if (engine == nullptr || (sender != nullptr && sender != engine)) {
        return;
    }
    // This copy stays without the check mark and is what the search at the end gets, whatever
    // happens to the engine's list while the strip is rebuilt.
    const QList<QJsonObject> batch = engine->m_uploadedPics;
    QList<QJsonObject> checked;
    for (QJsonObject record : batch) {
        // Pictures new to the list arrive ticked. One already in the list with a mark keeps that
        // mark, because mergeAcknowledged() puts the old one back.
        record.insert(key(FaceMsg::kSelOnUi), true);
        checked.append(record);
    }
    mergeAcknowledged(m_page.m_compareList, checked);
    QPointer<VNFaceID> alive(&m_page);
    m_page.m_pUi->m_pComparePic->AddPicWidget(m_page.m_compareList, true);
    // Rebuilding the strip may run code that closes the page, so the page is tested before the
    // search starts.
    if (alive) {
        m_page.OnCompareReq(batch, false);
    }
}

// ---- the strip ----

void FaceComparison::selectionChanged()
{
    Ui_VNFaceID& ui = *m_page.m_pUi;
    const int total = ui.m_pComparePic->picCount();
    QList<QJsonObject> selected;
    ui.m_pComparePic->getSelPic(selected, true);
    // The empty case comes first: with no pictures at all, 0 selected equals a total of 0 and
    // would otherwise tick the select-all box.
    if (selected.isEmpty()) {
        ui.m_pChkAll->setCheckState(Qt::Unchecked);
    } else if (selected.size() == total) {
        ui.m_pChkAll->setCheckState(Qt::Checked);
    } else {
        ui.m_pChkAll->setCheckState(Qt::PartiallyChecked);
    }
    ui.m_pBtnDel->setEnabled(!selected.isEmpty());
    // Every device with a tab gets the new selection, not just the current one, since search()
    // later asks each device's engine for its records.
    for (auto it = m_page.m_tabMap.constBegin(); it != m_page.m_tabMap.constEnd(); ++it) {
        if (FaceOperateObj* engine = m_page.engineOf(it.value().device)) {
            engine->switchComparePicSel(selected);
        }
    }
}

void FaceComparison::deleteSelected()
{
    Ui_VNFaceID& ui = *m_page.m_pUi;
    QList<QJsonObject> removed;
    // The strip removes its ticked pictures and hands them back in this list, which the page's
    // list and the engines need next, so this step has to come first.
    ui.m_pComparePic->delSelPic(removed);
    ui.m_pComparePic->SortPic();
    m_page.DelFaceByMD5(removed);
    for (auto it = m_page.m_tabMap.constBegin(); it != m_page.m_tabMap.constEnd(); ++it) {
        if (FaceOperateObj* engine = m_page.engineOf(it.value().device)) {
            engine->delSelComparePic(removed);
        }
    }
    // The ticked pictures are gone, so nothing is selected any more and both controls are set
    // directly.
    ui.m_pChkAll->setCheckState(Qt::Unchecked);
    ui.m_pBtnDel->setEnabled(false);
}

void FaceComparison::removeFromList(const QList<QJsonObject>& removed)
{
    QList<QJsonObject>& list = m_page.m_compareList;
    for (const QJsonObject& record : removed) {
        for (int i = 0; i < list.size(); ++i) {
            if (sameRecord(list.at(i), record)) {
                list.removeAt(i);
                // Each removed record takes out at most one entry, the first that matches.
                // Stopping here also means the index is not used after the list has shifted.
                break;
            }
        }
    }
}

void FaceComparison::pictureStatus(const QJsonObject& record)
{
    // Only the entry of that picture: another picture with the same bytes keeps its own mark.
    for (QJsonObject& entry : m_page.m_compareList) {
        if (sameRecord(entry, record)) {
            // The entry takes the record whole, its check mark included, whereas
            // mergeAcknowledged() keeps the old mark.
            entry = record;
        }
    }
}

// ---- searching ----

void FaceComparison::search(const QList<QJsonObject>& pictures)
{
    using namespace facecompare;
    VNFaceID& page = m_page;
    Ui_VNFaceID& ui = *page.m_pUi;
    // The previous result is cleared before the channels are checked, so a search that ends with
    // the message below also leaves the playback, picture and fields empty.
    page.resetPlayback();
    ui.m_pFacePicWidget->setPicture(QByteArray());
    ui.m_pFacePicWidget->update();
    for (QLineEdit* edit : {ui.m_pEditChEx, ui.m_pEditStartEx, ui.m_pEditSimi, ui.m_pEditDevNameEx}) {
        edit->clear();
    }
    // Both values are shared by the whole process, so they are set afresh for each search, before
    // any request is built.
    FaceOperateObj::s_SearchType = 1;
    FaceOperateObj::s_EngineType = 0;
    const QList<vnChannelData*> channels =
        page.m_pTreeModel != nullptr ? page.m_pTreeModel->getFaceCheckLs() : QList<vnChannelData*>();
    if (channels.isEmpty()) {
        toast(text(kNoChannelTextId));
        return;
    }
    for (DeviceIteminfo* device : VNFaceID::devicesOf(channels)) {
        FaceOperateObj* engine = page.engineOf(device);
        if (engine == nullptr) {
            continue;
        }
        // The face array is built anew for each device, because every engine answers with its own
        // record of the same picture.
        QJsonArray faces;
        for (const QJsonObject& picture : pictures) {
            // A strip picture goes as the device's own record of it; the quick compare's
            // face, never uploaded and without a number, goes as it is.
            faces.append(engine->getSelComparePic(picture));
        }
        QJsonObject data = page.searchData(channels, device);
        data.insert(key(FaceMsg::kSimilarity), ui.m_pSliderSimilarity->value());
        data.insert(key(FaceMsg::kWithRecord), 1);
        // One face is appended per picture, so this count equals the length of the face array sent
        // with it.
        data.insert(key(FaceMsg::kCompareCount), pictures.size());
        data.insert(key(FaceMsg::kFaceInfo), faces);
        page.sendToDevice(QJsonObject{{key(FaceMsg::kMsgType), key(FaceMsg::kSearchSnapedFaces)},
                                      {key(FaceMsg::kData), data}},
                          device);
    }
    page.startWaitForDialg(nullptr);
}

void FaceComparison::manualCompare()
{
    using namespace facecompare;
    VNFaceID& page = m_page;
    // A running playback has to be stopped by the operator first; the comparison is refused rather
    // than ending it.
    if (page.isPlaying()) {
        toast(text(kStopPlaybackTextId));
        return;
    }
    QList<QJsonObject> checked;
    page.m_pUi->m_pSearchPic->getSelPic(checked);
    DeviceIteminfo* device = page.m_pCurDev;
    if (checked.isEmpty() || device == nullptr) {
        return;
    }
    QList<QJsonObject> records;
    for (const QJsonObject& result : qAsConst(checked)) {
        // Each run numbers its records afresh, so comparing the same result twice adds it as a new
        // picture instead of replacing the earlier one.
        records.append(resultRecord(result, nextUiId()));
    }
    // The records go to the current device only, since the results were taken from its page, and
    // under a tag different from the one addPictures() uses.
    page.OnFillComparePicJson(records, {device}, true, key(FaceMsg::kTagManualCompare));
}

void FaceComparison::quickCompare(qlonglong id)
{
    FaceOperateObj* engine = m_page.currentEngine();
    if (engine == nullptr) {
        return;
    }
    const QJsonObject result = engine->getJsonObjForID(id);
    // A result no longer among the device's records has no face to look for.
    if (result.isEmpty()) {
        return;
    }
    // The face goes straight into a search as a list of one, without an upload, so neither the
    // strip nor the compare list gains an entry here.
    m_page.OnCompareReq({quickRecord(result)}, false);
}
