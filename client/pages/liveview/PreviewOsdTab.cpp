/*
 * Moves one channel's on-screen display settings between the device, the form's widgets and the
 * picture's captions. Text and device are bound first; a query's answer then fills the record, the
 * widgets and the captions, and only after that can a save run. A save gathers the widgets back
 * into the record, puts the resulting element into the array of all channels that was received,
 * sends the whole array and waits for its answer. Renaming the channel in the client's tree is a
 * separate path that sends nothing to the device through this class.
 */
#include "PreviewOsdTab.h"

#include <QCheckBox>
#include <QDateTime>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QToolTip>

#include "DeviceIteminfo.h"
#include "Model_ServiceLocator.h"
#include "PreviewPicStream.h"
#include "PreviewSettingJson.h"
#include "XmlLanguage.h"
#include "devBase.h"
#include "ui_PreviewVideoSetting.h"
#include "vnChannelData.h"
#include "vnTreeModel.h"

Q_LOGGING_CATEGORY(lcPreviewOsd, "vn.liveview.osd", QtInfoMsg)

namespace osdtab {
namespace {

constexpr int kTextEmptyName = 36;
constexpr int kTextSaving = 19;
constexpr int kTextNameNotSaved = 141;
constexpr int kTextNameSaved = 145;
constexpr int kTextTwelveHour = 323;
constexpr int kTextTwentyFourHour = 324;
constexpr int kTextName = 761;
constexpr int kTextModify = 768;
constexpr int kTextApply = 853;
constexpr int kTextDateFormat = 856;
constexpr int kTextTimeFormat = 857;
constexpr int kTextSync = 858;
constexpr int kTextShowName = 859;
constexpr int kTextShowTime = 860;
constexpr int kTextLocalName = 861;

// A device mode the combo lists, or the combo's first entry.
int shownMode(int mode, int count)
{
    return mode >= 0 && mode < count ? mode : 0;
}

}  // namespace
}  // namespace osdtab

PreviewOsdTab::PreviewOsdTab(Ui_PreviewVideoSetting* ui, QObject* parent) : QObject(parent), m_ui(ui) {}

// Call once per form, because addItems appends and a second call would double the combo entries.
void PreviewOsdTab::initWidgets()
{
    Ui_PreviewVideoSetting& ui = *m_ui;
    ui.label_name->setText(LoadStringFromID(osdtab::kTextName));
    ui.label_dateFormat->setText(LoadStringFromID(osdtab::kTextDateFormat));
    ui.label_timeFormat->setText(LoadStringFromID(osdtab::kTextTimeFormat));
    ui.m_pBtnSync->setText(LoadStringFromID(osdtab::kTextSync));
    ui.m_pChkShowName->setText(LoadStringFromID(osdtab::kTextShowName));
    ui.m_pChkShowTime->setText(LoadStringFromID(osdtab::kTextShowTime));
    ui.m_pBtnApply->setText(LoadStringFromID(osdtab::kTextApply));
    ui.m_pModifyLoaclName->setText(LoadStringFromID(osdtab::kTextModify));
    ui.label_LocalName->setText(LoadStringFromID(osdtab::kTextLocalName));
    // The entry order is the device's DateMode numbering, as ValuetoStruct stores the index
    // unchanged. The clock combo below follows TimeMode in the same way.
    ui.combox_dateFormat->addItems({QStringLiteral("MM/DD/YY"), QStringLiteral("YY-MM-DD"), QStringLiteral("DD/MM/YY")});
    ui.combox_dateFormat->setCurrentIndex(0);
    ui.combox_timeFormat->addItems({LoadStringFromID(osdtab::kTextTwentyFourHour), LoadStringFromID(osdtab::kTextTwelveHour)});
    ui.combox_timeFormat->setCurrentIndex(0);
}

// None of the three is owned. m_channel turns null by itself when the channel is destroyed; the
// other two are plain pointers and must outlive their use here.
void PreviewOsdTab::bind(devBase* dev, vnChannelData* channel, QObject* receiver)
{
    m_dev = dev;
    m_channel = channel;
    m_receiver = receiver;
}

void PreviewOsdTab::setUp(bool isIPC, int analogChannels)
{
    if (isIPC || m_channel == nullptr) return;
    // Analog channels of a recorder draw no date and time formats of their own.
    const bool digital = m_channel->m_nChannelNo >= quint64(qMax(0, analogChannels));
    for (QWidget* w : {static_cast<QWidget*>(m_ui->label_dateFormat), static_cast<QWidget*>(m_ui->label_timeFormat),
                       static_cast<QWidget*>(m_ui->combox_dateFormat), static_cast<QWidget*>(m_ui->combox_timeFormat)}) {
        w->setVisible(digital);
    }
}

void PreviewOsdTab::queryLiveInfo()
{
    if (m_dev == nullptr || m_channel == nullptr || m_channel->getDevice() == nullptr) return;
    m_dev->queryParam(previewsetting::paramRequest(PreviewOsdRecord::kCommand, PreviewOsdRecord::kQueryAllType),
                      PreviewOsdRecord::kCommand, m_receiver);
}

bool PreviewOsdTab::applyAnswer(const QByteArray& text)
{
    qCDebug(lcPreviewOsd) << "live:" << text;
    // Capped before the cast so that a large channel number cannot turn negative; -1 stands for no
    // channel.
    const int channel = m_channel != nullptr ? int(qMin<quint64>(m_channel->m_nChannelNo, INT_MAX)) : -1;
    // A failed read leaves m_liveObject empty, and that is what makes setLiveInfo refuse to save.
    if (!PreviewOsdRecord::readAnswer(text, channel, m_liveArray, m_liveObject)) return false;

    const QString name = m_osdRecord.readElement(m_liveObject);
    // New device values make earlier picks void, so ValuetoStruct again keeps modes the combos do
    // not list.
    m_dateTouched = false;
    m_timeTouched = false;
    PreviewPicStream* picture = m_ui->PictureStream;
    const QPoint namePos = PreviewOsdRecord::toPicture(
        QPoint(m_osdRecord.ChnNamePos_X, m_osdRecord.ChnNamePos_Y), picture->size());
    const QPoint timePos = PreviewOsdRecord::toPicture(
        QPoint(m_osdRecord.DateTimePos_X, m_osdRecord.DateTimePos_Y), picture->size());
    m_ui->lineEdit_name->setText(name);
    picture->InitPos(name, namePos, timePos);
    // Only stores the formats; the caption's text changes at the next UpdataTime.
    picture->InitFormat(osdtab::shownMode(m_osdRecord.DateMode, PreviewOsdRecord::kDateModes),
                        osdtab::shownMode(m_osdRecord.TimeMode, PreviewOsdRecord::kTimeModes));
    initLiveValue();
    m_ui->groupBox_name->setEnabled(true);
    return true;
}

bool PreviewOsdTab::editsRecTime() const
{
    DeviceIteminfo* device = m_channel != nullptr ? m_channel->getDevice() : nullptr;
    if (device == nullptr) return false;
    return PreviewOsdRecord::editsRecTime(device->m_devType, previewsetting::jsonInt(device->m_loginRsp, "UiType"));
}

void PreviewOsdTab::initLiveValue()
{
    m_ui->m_pChkShowName->setChecked(m_osdRecord.ChnNameFlag != 0);
    m_ui->m_pChkShowTime->setChecked((editsRecTime() ? m_osdRecord.RecTimeFlag : m_osdRecord.PreviewTimeFlag) != 0);
    // Setting an index can run the modify handlers, which would otherwise count it as the
    // operator's choice.
    m_loading = true;
    m_ui->combox_dateFormat->setCurrentIndex(osdtab::shownMode(m_osdRecord.DateMode, PreviewOsdRecord::kDateModes));
    m_ui->combox_timeFormat->setCurrentIndex(osdtab::shownMode(m_osdRecord.TimeMode, PreviewOsdRecord::kTimeModes));
    m_loading = false;
}

void PreviewOsdTab::ValuetoStruct()
{
    PreviewOsdRecord& r = m_osdRecord;
    r.ChnNameFlag = m_ui->m_pChkShowName->isChecked() ? 1 : 0;
    r.PreviewTimeFlag = m_ui->m_pChkShowTime->isChecked() ? 1 : 0;
    // On these devices one box stands for both flags, so they are saved equal even if they arrived
    // different.
    if (editsRecTime()) r.RecTimeFlag = r.PreviewTimeFlag;
    // A mode the combos do not list goes back as the device sent it, unless the operator
    // picked one.
    if (m_timeTouched || osdtab::shownMode(r.TimeMode, PreviewOsdRecord::kTimeModes) == r.TimeMode) {
        r.TimeMode = m_ui->combox_timeFormat->currentIndex();
    }
    // Example: DateMode 7 is shown as entry 0, and since 0 is not 7 an untouched combo leaves 7 in
    // the record. DateMode 2 is listed, so the combo's index is taken either way.
    if (m_dateTouched || osdtab::shownMode(r.DateMode, PreviewOsdRecord::kDateModes) == r.DateMode) {
        r.DateMode = m_ui->combox_dateFormat->currentIndex();
    }
    PreviewPicStream* picture = m_ui->PictureStream;
    // Caption positions are pixels of the picture at its present size: in a 352 x 288 picture,
    // (176, 144) goes back as (352, 288).
    const QPoint name = PreviewOsdRecord::toDevice(picture->chnNamePos(), picture->size());
    const QPoint time = PreviewOsdRecord::toDevice(picture->timePos(), picture->size());
    r.ChnNamePos_X = uint16_t(name.x());
    r.ChnNamePos_Y = uint16_t(name.y());
    r.DateTimePos_X = uint16_t(time.x());
    r.DateTimePos_Y = uint16_t(time.y());
    r.setName(m_ui->lineEdit_name->text());
}

void PreviewOsdTab::setLiveInfo()
{
    // Nothing to save before this channel's values arrived.
    const int channel = m_channel != nullptr ? int(qMin<quint64>(m_channel->m_nChannelNo, INT_MAX)) : -1;
    if (m_dev == nullptr || m_liveObject.isEmpty() || channel < 0 || channel >= m_liveArray.size()) return;
    emit closeEnabled(false);
    // Set before the request goes out, so that its answer is accepted by saveAnswered.
    m_osdSetDone = false;
    m_ui->m_pBtnApply->setEnabled(false);
    const QString head = previewsetting::paramRequest(PreviewOsdRecord::kCommand, PreviewOsdRecord::kSetAllType);
    // Must come before saveElement and name(), which both read the record it fills.
    ValuetoStruct();
    m_liveArray.replace(channel, m_osdRecord.saveElement(m_liveObject));
    // Taken from the record rather than the edit field, so the caption later shows the name as cut
    // to the device's field width.
    m_osdChnName = m_osdRecord.name();
    const QString data = QString::fromUtf8(QJsonDocument(m_liveArray).toJson(QJsonDocument::Indented));
    m_dev->setParam(head, data, PreviewOsdRecord::kCommand, m_receiver);
    emit message(LoadStringFromID(osdtab::kTextSaving));
}

bool PreviewOsdTab::saveAnswered(int result)
{
    // The flag starts true and is set again by the first answer, so an unasked or repeated answer
    // changes nothing.
    if (m_osdSetDone) return false;
    m_osdSetDone = true;
    m_ui->m_pBtnApply->setEnabled(true);
    // Any other result keeps the old caption, yet the answer still counts as handled and Apply is
    // usable again.
    if (result == 0) m_ui->PictureStream->SetChnName(m_osdChnName);
    return true;
}

void PreviewOsdTab::modifyDataFormat(int index)
{
    if (!m_loading) m_dateTouched = true;
    PreviewPicStream* picture = m_ui->PictureStream;
    // InitFormat takes both formats at once, so the clock is passed back unchanged. UpdataTime
    // then redraws the caption without waiting for the next tick.
    picture->InitFormat(index, picture->timeFormat());
    picture->UpdataTime(QDateTime::currentDateTime());
}

void PreviewOsdTab::modifyTimeFormat(int index)
{
    if (!m_loading) m_timeTouched = true;
    PreviewPicStream* picture = m_ui->PictureStream;
    picture->InitFormat(picture->dateFormat(), index);
    picture->UpdataTime(QDateTime::currentDateTime());
}

void PreviewOsdTab::modifyChannelName(QString name)
{
    if (m_channel == nullptr) return;
    const QString stored = m_channel->itemName();
    // The new name goes onto the channel first because modChannel is given the channel object, not
    // a name. The old one is kept for putting back when the model is missing or refuses.
    m_channel->setTreeItemName(name);
    vnTreeModel* model = Model_ServiceLocator::getGroupModel();
    if (model != nullptr && model->modChannel(m_channel)) {
        m_ui->lineEdit_LocalName->setText(name);
        emit message(LoadStringFromID(osdtab::kTextNameSaved));
    } else {
        // The tree shows what the database keeps.
        m_channel->setTreeItemName(stored);
        emit message(LoadStringFromID(osdtab::kTextNameNotSaved));
    }
}

void PreviewOsdTab::renameFrom(const QString& text, QWidget* field)
{
    // Only a text of no characters is stopped, with a tip at the field's top left corner; blanks
    // count as a name.
    if (text.isEmpty()) {
        QToolTip::showText(field->mapToGlobal(QPoint(0, 0)), LoadStringFromID(osdtab::kTextEmptyName));
        return;
    }
    modifyChannelName(text);
}

void PreviewOsdTab::syncName()
{
    renameFrom(m_ui->lineEdit_name->text(), m_ui->lineEdit_name);
}

void PreviewOsdTab::modifyLocalName()
{
    renameFrom(m_ui->lineEdit_LocalName->text(), m_ui->lineEdit_LocalName);
}

void PreviewOsdTab::tabChanged(int index)
{
    // Compares the page itself, not its index, so the order of the tabs does not matter; an index
    // without a page hides the captions.
    m_ui->PictureStream->HideOrShowLab(m_ui->tabWidget->widget(index) == m_ui->tab);
}
