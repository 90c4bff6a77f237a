/*
 * Turns a face-alarm record into a finished card widget. The constructor copies the record, builds
 * the child widgets and then fills them from the copy, so a card is complete as soon as it exists.
 * The record's "alarmType", and for faces whether it carries an "Id", decides the card's kind, and
 * the kind decides which labels stay visible, the colours and the height. The sending device is
 * kept only as a number taken from the record and is turned into a pointer again when somebody
 * asks for it.
 */
#include "PreViewFaceListItem.h"

#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "DeviceIteminfo.h"
#include "ElidedLabel.h"
#include "FaceTexts.h"
#include "Model_ServiceLocator.h"
#include "PlainText.h"
#include "VNEquipmentModel.h"
#include "VNFacePicWidget.h"
#include "JsonInt64.h"

using faceText::text;

namespace {

constexpr int kSimilarTextId = 1015;
constexpr int kGroupTextId = 1016;
constexpr int kNoMatchTitleId = 1135;
constexpr int kMatchedTitleId = 1136;
constexpr int kHumanTextId = 1006;
constexpr int kVehicleTextId = 1007;
constexpr int kCardMatchedTextId = 1559;  // who, match, channel, time
constexpr int kCardTextId = 1560;         // who, channel, time
constexpr int kPictureMin = 96;
constexpr int kLabelHeight = 24;

// The title styles have no selector, so they reach the labels inside the title frame as well and
// turn their text white.
const char kDarkTitleStyle[] = "color:white;background:rgb(22,25,30);";
const char kRedTitleStyle[] = "color:white;background:rgb(228,51,51);";
// The selector ties the border to the object name the constructor sets. Labels are frames too, and
// a plain QFrame rule would draw the border around them as well.
const char kDarkCardStyle[] =
    "QFrame#faceListItem{border-left:2px solid #16191e;border-top: 2px solid #16191e;"
    "border-right:2px solid #16191e;border-bottom:2px solid #16191e;}";
const char kRedCardStyle[] =
    "QFrame#faceListItem{border-left:2px solid #e43333;border-top: 2px solid #e43333;"
    "border-right:2px solid #e43333;border-bottom:2px solid #e43333;}";

// Decodes the base64 text stored under the given name. A field that is missing or is not a string
// reads as an empty string and gives an empty array.
QByteArray picture(const QJsonObject& obj, const char* name)
{
    return QByteArray::fromBase64(obj.value(QLatin1String(name)).toString().toLatin1());
}

// Gives a detail label its name, fixed height and style. A caller that needs a special label class
// passes its own object, which must already have a parent because the parent argument is then
// unused.
QLabel* detailLabel(QWidget* parent, const char* name, const char* style, bool right, QLabel* label = nullptr)
{
    if (label == nullptr) label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setFixedHeight(kLabelHeight);
    label->setStyleSheet(QLatin1String(style));
    if (right) {
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    return label;
}

// The device id is the part of "UniquelyId" before the first "-".
DeviceIteminfo* findDevice(qint64 id)
{
    // With a non-zero login type the id is not looked at: the locator's device for that login is
    // the answer for whatever card asks.
    if (Model_ServiceLocator::vn_nLoginType != 0) {
        return Model_ServiceLocator::getDevForDevLogin();
    }
    VNEquipmentModel* devices = Model_ServiceLocator::getDevicesModel();
    return devices != nullptr ? devices->getDevItemByID(quint64(id)) : nullptr;
}

}  // namespace

// The record is copied, so the caller's object may go right after the call; the list passes the
// address of a local one. A null record leaves m_obj empty and the fields read as their defaults.
// The form has to be built before Init(), which writes into its labels without checking them.
PreViewFaceListItem::PreViewFaceListItem(QJsonObject* obj, QFrame* parent) : QFrame(parent)
{
    if (obj != nullptr) {
        m_obj = *obj;
    }
    buildForm();
    setObjectName(QStringLiteral("faceListItem"));
    Init();
}

void PreViewFaceListItem::buildForm()
{
    auto* column = new QVBoxLayout(this);
    column->setSpacing(0);
    column->setContentsMargins(0, 0, 0, 0);

    m_pTitleFrame = new QFrame(this);
    m_pTitleFrame->setObjectName(QStringLiteral("m_pTitleFrame"));
    m_pTitleFrame->setFrameShape(QFrame::StyledPanel);
    m_pTitleFrame->setFixedHeight(28);
    auto* title = new QHBoxLayout(m_pTitleFrame);
    title->setContentsMargins(8, 0, 8, 0);
    // A name longer than the card is shortened in the middle and shown whole in its tool tip.
    m_pLabFaceName = new ElidedLabel(Qt::ElideMiddle, m_pTitleFrame);
    m_pLabFaceName->setObjectName(QStringLiteral("m_pLabFaceName"));
    m_pLabItemTitle = new QLabel(m_pTitleFrame);
    m_pLabItemTitle->setObjectName(QStringLiteral("m_pLabItemTitle"));
    // The stretch of 1 hands the name whatever width the title text leaves over.
    title->addWidget(m_pLabFaceName, 1);
    title->addWidget(m_pLabItemTitle);
    column->addWidget(m_pTitleFrame);

    auto* pictures = new QHBoxLayout;
    pictures->setSpacing(6);
    m_pFaceCapture = new VNFacePicWidget(this);
    m_pFaceCapture->setObjectName(QStringLiteral("m_pFaceCapture"));
    m_pFaceCapture->setMinimumSize(kPictureMin, kPictureMin);
    m_pFaceMatch = new VNFacePicWidget(this);
    m_pFaceMatch->setObjectName(QStringLiteral("m_pFaceMatch"));
    m_pFaceMatch->setMinimumSize(kPictureMin, kPictureMin);
    pictures->addWidget(m_pFaceCapture);
    pictures->addWidget(m_pFaceMatch);
    column->addLayout(pictures);

    auto* details = new QGridLayout;
    details->setSpacing(0);
    details->setContentsMargins(8, 0, 8, 0);
    m_pLabCh = detailLabel(this, "m_pLabCh", "color: rgb(22, 25, 30);", false);
    m_pLabTime = detailLabel(this, "m_pLabTime", "color: rgb(121, 131, 144);", true);
    m_pLabSimilar = detailLabel(this, "m_pLabSimilar", "color: rgb(22, 25, 30);", false);
    m_pLabSimilarValue = detailLabel(this, "m_pLabSimilarValue", "color: rgb(228, 51, 51);", true);
    m_pLabGroup = detailLabel(this, "m_pLabGroup", "color: rgb(22, 25, 30);", false);
    // Right-aligned, a long group name keeps its start and loses its end.
    m_pLabGroupValue = detailLabel(this, "m_pLabGroupValue", "color: rgb(228, 51, 51);", true,
                                   new ElidedLabel(Qt::ElideRight, this));
    // The channel and time share a row of their own: in the grid's columns the time would get
    // only what "Similarity:" leaves and be cut on a matched card.
    auto* channelRow = new QHBoxLayout;
    channelRow->setSpacing(4);
    channelRow->addWidget(m_pLabCh);
    channelRow->addWidget(m_pLabTime, 1);
    // Spans both grid columns, so the widths of the rows below do not limit it.
    details->addLayout(channelRow, 0, 0, 1, 2);
    details->addWidget(m_pLabSimilar, 1, 0);
    details->addWidget(m_pLabSimilarValue, 1, 1);
    details->addWidget(m_pLabGroup, 2, 0);
    details->addWidget(m_pLabGroupValue, 2, 1);
    column->addLayout(details);
    // The person's and the group's names come from the device.
    PlainText::labels({m_pLabFaceName, m_pLabGroupValue});
}

// Reduces the card to the captured picture and the channel and time row. Hidden widgets take no
// room in a layout, so the rest closes up. The explicit hide() also keeps them hidden when the
// card itself is shown later.
void PreViewFaceListItem::noMatchSet()
{
    m_pFaceMatch->hide();
    m_pLabSimilar->hide();
    m_pLabSimilarValue->hide();
    m_pLabGroup->hide();
    m_pLabGroupValue->hide();
}

void PreViewFaceListItem::setDarkStyle()
{
    m_pTitleFrame->setStyleSheet(QLatin1String(kDarkTitleStyle));
    setStyleSheet(QLatin1String(kDarkCardStyle));
}

// The result may be null and should be used at once rather than stored, since it comes from a
// fresh lookup.
DeviceIteminfo* PreViewFaceListItem::device() const
{
    return findDevice(m_devId);
}

void PreViewFaceListItem::Init()
{
    // The list takes the row's height from the card's size when it adds the card, so the size must
    // be settled in here. This is the height without the match rows; the matched branch enlarges
    // it.
    resize(kWidth, kHeight);
    const QString alarmType = m_obj.value(QStringLiteral("alarmType")).toString();
    const int chn = m_obj.value(QStringLiteral("Chn")).toInt(0);
    // Channels count from 0 in the record and from 1 on screen: "Chn" 0 shows as CH1.
    m_pLabCh->setText(QStringLiteral("CH%1").arg(chn + 1));

    // Seconds since 1970, shown in UTC like every face page; nothing before 1970.
    const double endTime = m_obj.value(QStringLiteral("EndTime")).toDouble(0);
    // The upper bound is the first second of the year 10000, which keeps the year at four digits.
    // A fraction is cut off: 86400.7 becomes 86400 and shows as 1970-01-02 00:00:00. Values out of
    // range count as 0.
    const qint64 secs = endTime > 0 && endTime < 253402300800.0 ? qint64(endTime) : 0;
    m_pLabTime->setText(
        QDateTime::fromSecsSinceEpoch(secs, Qt::UTC).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));

    const QString uniquelyId = m_obj.value(QStringLiteral("UniquelyId")).toString();
    // "12-345" gives device 12. Text that is no number gives 0. This has to be set before device()
    // is called, as the lookup uses it.
    m_devId = uniquelyId.section(QLatin1Char('-'), 0, 0).toLongLong();
    DeviceIteminfo* dev = device();

    if (alarmType == QLatin1String("FaceInfo")) {
        m_pLabSimilar->setText(text(kSimilarTextId));
        m_pLabGroup->setText(text(kGroupTextId));
        const qint64 grpId = vnjson::int64Of(m_obj.value(QStringLiteral("GrpId")));
        // A face without "Id" was matched to nobody: snapshot reports carry no "Id".
        const QJsonValue idValue = m_obj.value(QStringLiteral("Id"));
        // -1 stands for no match from here on, whether "Id" was absent or held -1 itself.
        const qint64 id = idValue.isUndefined() ? -1 : vnjson::int64Of(idValue);
        m_pFaceCapture->setPicture(picture(m_obj, "Image2"));
        QString groupName;
        // The name stays empty when the device is not known, and also when the device has no group
        // with this id.
        if (grpId != -1 && dev != nullptr) {
            groupName = dev->m_faceGroups.value(grpId).value(QStringLiteral("Name")).toString();
        }
        if (id == -1) {
            m_nKind = kNoMatch;
            noMatchSet();
            m_pLabItemTitle->setText(text(kNoMatchTitleId));
            setDarkStyle();
        } else {
            // Replaces the size set at the top, making room for the similarity and group rows.
            resize(kWidth, kMatchedHeight);
            m_nKind = kMatched;
            m_pFaceMatch->setPicture(picture(m_obj, "Image1"));
            // The value is printed as it comes, with two decimals and not scaled: 87.5 shows as
            // "87.50%".
            m_pLabSimilarValue->setText(
                QStringLiteral("%1%").arg(m_obj.value(QStringLiteral("Similarity")).toDouble(), 0, 'f', 2));
            m_pLabFaceName->setText(m_obj.value(QStringLiteral("Name")).toString());
            m_pLabGroupValue->setText(groupName);
            m_pLabItemTitle->setText(text(kMatchedTitleId));
            m_pTitleFrame->setStyleSheet(QLatin1String(kRedTitleStyle));
            setStyleSheet(QLatin1String(kRedCardStyle));
        }
    } else if (alarmType == QLatin1String("SnapedObjInfo")) {
        m_nKind = kObject;
        noMatchSet();
        const int type = m_obj.value(QStringLiteral("Type")).toInt(0);
        // A type other than 1 or 2 leaves the title without a name.
        m_pLabFaceName->setText(type == 2 ? text(kVehicleTextId) : type == 1 ? text(kHumanTextId) : QString());
        m_pFaceCapture->setPicture(picture(m_obj, "ObjectImage"));
        // Without a usable cut-out of the object, the "Background" picture takes its place.
        if (!m_pFaceCapture->hasImage()) {
            m_pFaceCapture->setPicture(picture(m_obj, "Background"));
        }
        setDarkStyle();
    }
    // What the card shows, in one line for assistive technology.
    const QString who = m_nKind == kNoMatch ? text(kNoMatchTitleId)
                        : m_nKind == kMatched && m_pLabFaceName->text().isEmpty() ? text(kNoMatchTitleId)
                                                                                  : m_pLabFaceName->text();
    if (m_nKind == kMatched) {
        // The four values go in with a single arg() call, which replaces the markers in one pass.
        // Chained calls would also replace a marker such as "%2" that happened to stand in a
        // person's name.
        setAccessibleName(text(kCardMatchedTextId).arg(who, m_pLabSimilarValue->text(), QString::number(chn + 1), m_pLabTime->text()));
    } else {
        setAccessibleName(text(kCardTextId).arg(who, QString::number(chn + 1), m_pLabTime->text()));
    }
}
