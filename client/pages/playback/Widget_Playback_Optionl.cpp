/*
 * Offers the search choices as two drop-down lists and translates the chosen entries into
 * record-type bits and a stream name. Each record entry carries a type code as its item data, so
 * the texts can differ per device while the code stays what getRecordType reads. The lists are
 * fitted to the logged-in device once, during construction, which also keeps the device's
 * parameter object for updateStreamRadio. That later call adds the second stream entry, and
 * getStreamType relies on the entry's position.
 */
#include "Widget_Playback_Optionl.h"

#include "DeviceIteminfo.h"
#include "Model_ServiceLocator.h"
#include "VNAppSettings.h"
#include "VNDevParamWrap.h"
#include "XmlLanguage.h"
#include "ui_Widget_Playback_Optionl.h"

namespace {
constexpr int kStreamText = 843;
constexpr int kRecordText = 844;
constexpr int kMainStreamItemText = 845;
constexpr int kSubStreamItemText = 275;
constexpr int kNvrType = 3;
constexpr int kDvrType = 0;
constexpr int kHdvrType = 6;

// Record-type codes of the list and the texts they show.
enum Code : unsigned { kAll = 0, kNormal = 1, kAlarm = 2, kMotion = 3, kIo = 4, kIntelligent = 9, kPir = 18, kSd = 20 };
constexpr int kAllText = 14;
constexpr int kNormalText = 49;
constexpr int kManualText = 133;
constexpr int kAlarmText = 1;
constexpr int kMotionText = 146;
constexpr int kIoText = 847;
constexpr int kIntelligentText = 846;
constexpr int kPirText = 189;
constexpr int kSdText = 1301;
}  // namespace

Widget_Playback_Optionl::Widget_Playback_Optionl(QWidget* parent)
    : Widget_Playback_SearchConfig(parent), m_pUi(new Ui_Widget_Playback_Optionl)
{
    m_pUi->setupUi(this);
    setWindowFlags(Qt::Popup);
    InitWindows();
    CreateConnection();
}

Widget_Playback_Optionl::~Widget_Playback_Optionl()
{
    delete m_pUi;
}

void Widget_Playback_Optionl::InitWindows()
{
    Ui_Widget_Playback_Optionl& u = *m_pUi;
    u.m_pLabStream->setText(LoadStringFromID(kStreamText));
    u.m_pLabRecord->setText(LoadStringFromID(kRecordText));
    u.m_pLabStartTime->setText(LoadStringFromID(kStartTimeText));
    u.m_pLabEndTime->setText(LoadStringFromID(kEndTimeText));
    u.m_SynchronousLab->setText(LoadStringFromID(kSyncText));
    // Only the main stream is listed at first; updateStreamRadio takes a count of exactly one as
    // the sign that the second entry is still to be added.
    u.m_pComStreamType->addItem(LoadStringFromID(kMainStreamItemText));
    u.m_pComStreamType->setCurrentIndex(0);
    initTimeRange(u.m_pEditBeginTime, u.m_pEditEndTime);
    buildRecordTypes();
}

void Widget_Playback_Optionl::keepRecordType(unsigned code, int textId, bool present)
{
    QComboBox* list = m_pUi->m_pComRecordType;
    // addItem stores the code under Qt::UserRole by default, so the entry is found by code
    // whatever text it shows. A missing entry is appended at the end of the list, not put back at
    // an earlier place.
    const int at = list->findData(code, Qt::UserRole, Qt::MatchExactly);
    if (present && at < 0) {
        list->addItem(LoadStringFromID(textId), code);
    } else if (!present && at >= 0) {
        list->removeItem(at);
    }
}

void Widget_Playback_Optionl::buildRecordTypes()
{
    QComboBox* list = m_pUi->m_pComRecordType;
    // Replaces the whole list. The first entry added to an empty combo box becomes the current
    // one, so the first pair is also the default choice.
    const auto fill = [list](std::initializer_list<std::pair<unsigned, int>> items) {
        list->clear();
        for (const auto& item : items) {
            list->addItem(LoadStringFromID(item.second), item.first);
        }
    };
    fill({{kAll, kAllText},
          {kNormal, kNormalText},
          {kAlarm, kAlarmText},
          {kMotion, kMotionText},
          {kIo, kIoText},
          {kPir, kPirText},
          {kIntelligent, kIntelligentText},
          {kSd, kSdText}});

    DeviceIteminfo* device = Model_ServiceLocator::getDevForDevLogin();
    VNDevParamWrap* wrap = device != nullptr ? device->m_paramWrap : nullptr;
    // Borrowed from the device: the destructor does not delete it. It stays null without a device
    // login, and then the full list above is kept.
    m_pParamWrap = wrap;
    if (wrap == nullptr) {
        return;
    }
    const VNAppSettings* settings = Model_ServiceLocator::getSettings();
    if (settings != nullptr && settings->m_bEditionAltRecorderTypes && device->m_devType == kNvrType) {
        // The edition's recorder list swaps the alarm and I/O texts.
        fill({{kAll, kAllText}, {kNormal, kNormalText}, {kIo, kAlarmText}, {kMotion, kMotionText}, {kAlarm, kIoText}});
        // Adding PIR here only settles the order: keepRecordType would append it below anyway, but
        // after the intelligent entry.
        if (wrap->isSupportPir()) {
            list->addItem(LoadStringFromID(kPirText), unsigned(kPir));
        }
    }
    // Entries are fitted to what the device supports: a missing one is appended, an unsupported
    // one removed. In the edition's list, which has no intelligent entry, this line is what brings
    // it in.
    keepRecordType(kIntelligent, kIntelligentText, wrap->isSupportIntelAnalysis());
    keepRecordType(kPir, kPirText, wrap->isSupportPir());
    // These types never meet the edition's list, which is built for kNvrType alone, so the texts
    // used here cannot clash with the swapped ones.
    if (device->m_devType == kDvrType || device->m_devType == kHdvrType) {
        keepRecordType(kAlarm, kAlarmText, wrap->m_alarmInRange);
        keepRecordType(kIo, kIoText, wrap->m_alarmInRange);
    }
    // Must stay last, as it discards whatever the steps above built. Such a device gets two
    // entries and no all entry, so the default code becomes kNormal, shown with the manual text.
    if (wrap->isWirelessDev()) {
        fill({{kNormal, kManualText}, {kMotion, kMotionText}});
    }
}

void Widget_Playback_Optionl::CreateConnection()
{
    initSyncSwitch(m_pUi->m_pSynchronous);
}

// Codes 7 to 18 index the table and map to 1 << (code - 2): 9 gives 0x80 and 18 gives 0x10000.
// Codes 5 and 6 share 0x10, and a code above 20 gives 0, no type at all.
unsigned long long Widget_Playback_Optionl::GetRightRecordType(unsigned long long code)
{
    static const unsigned long long kFromSeven[] = {0x20,  0x40,   0x80,   0x100,  0x200,  0x400,
                                                    0x800, 0x1000, 0x2000, 0x4000, 0x8000, 0x10000};
    switch (code) {
    case 0: return kAllTypeBits;
    case 1: return 0x1;
    case 2: return 0x2;
    case 3: return 0x4;
    case 4: return 0x8;
    case 5:
    case 6: return 0x10;
    case 19: return 0x7FFFFFFF;
    case 20: return 0x20000;
    default: break;
    }
    return code >= 7 && code <= 18 ? kFromSeven[code - 7] : 0;
}

unsigned long long Widget_Playback_Optionl::GetNewRightRecordType(unsigned long long code)
{
    // Camera bits of each bit of the 21-bit type mask.
    static const unsigned long long kBitValue[21] = {kAllTypeBits, 0x1,   0x2,   0x2,   0x4,   0x10,  0x8,
                                                     0x10,     0x20,  0x80,  0x100, 0x40,  0x400, 0x800,
                                                     0x80,     0x100, 0x200, 0,     0x400, 0,     0x1000};
    unsigned long long mask = 0;
    if (code == 0) {
        mask = 0x1FFFFF;
    } else if (code == 2) {
        mask = 0x17;
    } else if (code <= 20) {
        // The limit keeps the shift inside the 21 table entries; a larger code leaves the mask at
        // 0 and so returns 0. Code 3 sets bit 3 and yields 0x2, code 20 sets bit 20 and yields
        // 0x1000.
        mask = 1ull << code;
    }
    unsigned long long bits = 0;
    for (int bit = 0; bit < 21; ++bit) {
        if ((mask >> bit) & 1u) {
            bits |= kBitValue[bit];
        }
    }
    return bits;
}

quint64 Widget_Playback_Optionl::getRecordType(bool ipCamera)
{
    // With no current entry the data is an invalid QVariant, which converts to 0, the code for all
    // types.
    const unsigned long long code = m_pUi->m_pComRecordType->currentData().toULongLong();
    return ipCamera ? GetNewRightRecordType(code) : GetRightRecordType(code);
}

QString Widget_Playback_Optionl::getStreamType()
{
    // Index 1 is the sub stream under either pair of texts, so both branches of updateStreamRadio
    // must list the main or HD entry first.
    return QLatin1String(m_pUi->m_pComStreamType->currentIndex() == 1 ? kSubStream : kMainStream);
}

void Widget_Playback_Optionl::updateStreamRadio()
{
    QComboBox* streams = m_pUi->m_pComStreamType;
    const VNAppSettings* settings = Model_ServiceLocator::getSettings();
    if (streams->count() != 1 || settings == nullptr || !settings->m_playbackStreamChoice) {
        return;
    }
    if (m_pParamWrap != nullptr && m_pParamWrap->isUseHDAndSD()) {
        // Both texts change here, so the list is rebuilt; HD, added first, becomes the current
        // entry. The other branch only appends and leaves the choice alone.
        streams->clear();
        streams->addItem(QStringLiteral("HD"));
        streams->addItem(QStringLiteral("SD"));
    } else {
        streams->addItem(LoadStringFromID(kSubStreamItemText));
    }
}

void Widget_Playback_Optionl::setRemotePlayWay(bool sync)
{
    setSyncSilently(sync);
}

QString Widget_Playback_Optionl::getStartTime()
{
    return startText();
}

QString Widget_Playback_Optionl::getEndTime()
{
    return endText();
}
