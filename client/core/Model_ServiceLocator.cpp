/*
 * Keeps the client's shared objects in static pointers and answers small lookups about channels,
 * icons, pictures, dates and files. The object getters return whatever pointer is stored, null
 * included, and create nothing. Icons and pictures need a loading step first: loadTreeIcons fills
 * the channel and group icons, while loadLookupPictures fills the colour icons and stores the path
 * function that the layout and drawing pictures use later. Icon lookups made before loading give a
 * null icon, and picture lookups an empty list or path.
 */
#include "Model_ServiceLocator.h"

#include "ChannelNameSource.h"
#include "DataBaseWrap.h"
#include "LazyIconEngine.h"
#include "VNAppSettings.h"
#include "vnDataBase.h"
#include "VNNet.h"

#include <QDebug>
#include <QFile>
#include <QStringList>

int Model_ServiceLocator::vn_nLoginType = 0;
bool Model_ServiceLocator::s_simpleLogout = false;
MainWindow* Model_ServiceLocator::m_hMainWnd = nullptr;
VNStyleSheet* Model_ServiceLocator::s_widgetStyleSheet = nullptr;
ChannelNameSource* Model_ServiceLocator::s_channelNameSource = nullptr;
Model_ServiceLocator::DeviceLoginTypeRule Model_ServiceLocator::s_deviceLoginTypeRule = nullptr;
VNEquipmentModel* Model_ServiceLocator::vn_equipmentModel = nullptr;
vnTreeModel* Model_ServiceLocator::vn_treeModel = nullptr;
DevMsgDistributor* Model_ServiceLocator::vn_msgDistributor = nullptr;
FaceOperateObj* Model_ServiceLocator::vn_faceOperateObj = nullptr;
VNPicOperateObj* Model_ServiceLocator::vn_PicOprateObj = nullptr;
DeviceIteminfo* Model_ServiceLocator::vn_DevForDevLogin = nullptr;
Model_MsgHelper* Model_ServiceLocator::vn_msgHelper = nullptr;
vnAccountTableModel* Model_ServiceLocator::vn_users = nullptr;
VNDevForCMSLogins* Model_ServiceLocator::vn_DevForCMSLogins = nullptr;
VNOnlineDevicesModel* Model_ServiceLocator::vn_onlineModel = nullptr;
VNEMapsModel* Model_ServiceLocator::vn_eMapModel = nullptr;
VNCruisePlans* Model_ServiceLocator::vn_cruisePlans = nullptr;
VNLocalRecordFileInfosMng* Model_ServiceLocator::vn_LocalRecFiles = nullptr;
localrecordscheduleModelMng* Model_ServiceLocator::vn_LocalrecSchMng = nullptr;
vnLocalTreeModel* Model_ServiceLocator::vn_LocalTreeModel = nullptr;
VnSplashScreen* Model_ServiceLocator::vn_SplashScreen = nullptr;
QString Model_ServiceLocator::s_playbackVideoPath;
VNUser* Model_ServiceLocator::s_curUser = nullptr;
VNCurUserRight* Model_ServiceLocator::s_curUserRight = nullptr;
// For this and the icon pointers below, null means "not loaded yet": the loaders fill only null
// pointers, and copyOf turns null into an empty icon.
QIcon* Model_ServiceLocator::vn_ChOnline = nullptr;
QIcon* Model_ServiceLocator::vn_ChOffline = nullptr;
QIcon* Model_ServiceLocator::vn_ChAlarm = nullptr;
QIcon* Model_ServiceLocator::vn_ChSleep = nullptr;
QIcon* Model_ServiceLocator::vn_ChOnlinePlay = nullptr;
QIcon* Model_ServiceLocator::vn_ChOfflinePlay = nullptr;
QIcon* Model_ServiceLocator::vn_ChAlarmPlay = nullptr;
QIcon* Model_ServiceLocator::vn_BallChOnline = nullptr;
QIcon* Model_ServiceLocator::vn_BallChOffline = nullptr;
QIcon* Model_ServiceLocator::vn_BallChAlarm = nullptr;
QIcon* Model_ServiceLocator::vn_BallChSleep = nullptr;
QIcon* Model_ServiceLocator::vn_BallChOnlinePlay = nullptr;
QIcon* Model_ServiceLocator::vn_BallChOfflinePlay = nullptr;
QIcon* Model_ServiceLocator::vn_BallChAlarmPlay = nullptr;
QIcon* Model_ServiceLocator::vn_GrpOnline = nullptr;
QIcon* Model_ServiceLocator::vn_GrpOffline = nullptr;
QIcon* Model_ServiceLocator::vn_GrpAlarm = nullptr;
QIcon* Model_ServiceLocator::vn_ChLocalRecOnline = nullptr;
QIcon* Model_ServiceLocator::vn_ChLocalRecOffline = nullptr;
QIcon* Model_ServiceLocator::vn_BallChLocalRecOnline = nullptr;
QIcon* Model_ServiceLocator::vn_BallChLocalRecOffline = nullptr;
QIcon* Model_ServiceLocator::vn_ChOnlineMap = nullptr;
QIcon* Model_ServiceLocator::vn_ChOfflineMap = nullptr;
QIcon* Model_ServiceLocator::vn_BallChOnlineMap = nullptr;
QIcon* Model_ServiceLocator::vn_BallChOfflineMap = nullptr;
QIcon* Model_ServiceLocator::vn_RedColorIcon = nullptr;
QIcon* Model_ServiceLocator::vn_GreenColorIcon = nullptr;
QIcon* Model_ServiceLocator::vn_GrayColorIcon = nullptr;
QIcon* Model_ServiceLocator::vn_BlackColorIcon = nullptr;
QIcon* Model_ServiceLocator::vn_YellowColorIcon = nullptr;
QIcon* Model_ServiceLocator::vn_BlueColorIcon = nullptr;
QIcon* Model_ServiceLocator::vn_WhiteColorIcon = nullptr;
// An empty list means the pictures have not been decoded yet; fillPictures leaves a list with
// entries alone.
QList<QImage> Model_ServiceLocator::vn_PicForPreviewDraw;
QList<QImage> Model_ServiceLocator::vn_PicFordravoDraw;
// Empty until loadLookupPictures stores a function, so the functions that use it test it before
// calling.
std::function<QString(const QString&)> Model_ServiceLocator::s_picturePath;

namespace {
// One row of a loading table, used for both the tree icons and the colour icons.
struct TreeIcon
{
    // The address of the static pointer, not its value, so that a loader can both test the pointer
    // and set it through the table.
    QIcon** icon;
    // A name without folder root or suffix; the path function given to the loader turns it into a
    // file path.
    const char* picture;
};

// In the order the start-up creates them.
const TreeIcon kTreeIcons[] = {
    {&Model_ServiceLocator::vn_ChOnline, "model/ch_online"},
    {&Model_ServiceLocator::vn_ChOffline, "model/ch_offline"},
    {&Model_ServiceLocator::vn_ChAlarm, "model/ch_alarm"},
    {&Model_ServiceLocator::vn_ChSleep, "model/ch_sleep"},
    {&Model_ServiceLocator::vn_ChOnlinePlay, "model/ch_online+play"},
    {&Model_ServiceLocator::vn_ChOfflinePlay, "model/ch_offline+play"},
    {&Model_ServiceLocator::vn_ChAlarmPlay, "model/ch_alarm+play"},
    {&Model_ServiceLocator::vn_BallChOnline, "model/Ball_machine/ch_online"},
    {&Model_ServiceLocator::vn_BallChOffline, "model/Ball_machine/ch_offline"},
    {&Model_ServiceLocator::vn_BallChAlarm, "model/Ball_machine/ch_alarm"},
    {&Model_ServiceLocator::vn_BallChSleep, "model/Ball_machine/ch_sleep"},
    {&Model_ServiceLocator::vn_BallChOnlinePlay, "model/Ball_machine/ch_online+play"},
    {&Model_ServiceLocator::vn_BallChOfflinePlay, "model/Ball_machine/ch_offline+play"},
    {&Model_ServiceLocator::vn_BallChAlarmPlay, "model/Ball_machine/ch_alarm+play"},
    {&Model_ServiceLocator::vn_GrpOnline, "model/grp_online"},
    {&Model_ServiceLocator::vn_GrpOffline, "model/grp_offline"},
    {&Model_ServiceLocator::vn_GrpAlarm, "model/grp_online+alarm"},
    {&Model_ServiceLocator::vn_ChLocalRecOnline, "model/localRec_ch_online"},
    {&Model_ServiceLocator::vn_ChLocalRecOffline, "model/localRec_ch_offline"},
    {&Model_ServiceLocator::vn_BallChLocalRecOnline, "model/Ball_machine/localRec_ch_online"},
    {&Model_ServiceLocator::vn_BallChLocalRecOffline, "model/Ball_machine/localRec_ch_offline"},
    {&Model_ServiceLocator::vn_ChOnlineMap, "model/ch_online+map"},
    {&Model_ServiceLocator::vn_ChOfflineMap, "model/ch_offline+map"},
    {&Model_ServiceLocator::vn_BallChOnlineMap, "model/Ball_machine/ch_online+map"},
    {&Model_ServiceLocator::vn_BallChOfflineMap, "model/Ball_machine/ch_offline+map"},
};

// In the order the start-up creates them.
const TreeIcon kColourIcons[] = {
    {&Model_ServiceLocator::vn_RedColorIcon, "emap/red-color"},
    {&Model_ServiceLocator::vn_GreenColorIcon, "emap/green-color"},
    {&Model_ServiceLocator::vn_GrayColorIcon, "emap/gray-color"},
    {&Model_ServiceLocator::vn_BlackColorIcon, "emap/black-color"},
    {&Model_ServiceLocator::vn_YellowColorIcon, "emap/yellow-color"},
    {&Model_ServiceLocator::vn_BlueColorIcon, "emap/blue-color"},
    {&Model_ServiceLocator::vn_WhiteColorIcon, "emap/white-color"},
};

// The live view's video windows pick these by index: the order is fixed.
const char* const kPreviewPictures[] = {
    "model/covered", "model/intelligent", "model/motion", "model/PIR", "model/recording", "model/IO",
    "model/PID",     "model/LCD",         "model/SOD",    "model/PD",  "model/FD",        "model/CC",
};
// getDravoPicList returns the images in this order, so a picture's position is its index: 0 is
// "model/Green_Motion" and 7 is "model/Red_Hdd". New pictures belong at the end, or the later
// indexes shift.
const char* const kDravoPictures[] = {
    "model/Green_Motion", "model/Red_Motion", "model/Green_IO",  "model/Red_IO",
    "model/Green_Pir",    "model/Red_Pir",    "model/Continous", "model/Red_Hdd",
};

// Preset screen layouts by index: the layout icon and the tour icon.
const char* const kLayoutPictures[][2] = {
    {"view/layout1_2", "cruise/Cruise_1"},     {"view/layout4_2", "cruise/Cruise_4"},
    {"view/layout6", "cruise/Cruise_6"},       {"view/layout8", "cruise/Cruise_8"},
    {"view/layout9", "cruise/Cruise_9"},       {"view/layout10", "cruise/Cruise_10"},
    {"view/layout10_1", "cruise/Cruise_10-1"}, {"view/layout13", "cruise/Cruise_13"},
    {"view/layout13_1", "cruise/Cruise_13-1"}, {"view/layout14", "cruise/Cruise_14"},
    {"view/layout16", "cruise/Cruise_16"},     {"view/layout17", "cruise/Cruise_17"},
    {"view/layout19", "cruise/Cruise_19"},     {"view/layout22", "cruise/Cruise_22"},
    {"view/layout25", "cruise/Cruise_25"},     {"view/layout32", "cruise/Cruise_32"},
    {"view/layout64", "cruise/Cruise_64"},     {"view/layout128", "cruise/Cruise_128"},
};
// Taken from the table itself, so a new row widens the valid range by itself. With 18 rows the
// indexes run from 0 to 17, and 17 is the 128 layout.
constexpr int kLayoutCount = int(sizeof(kLayoutPictures) / sizeof(kLayoutPictures[0]));

// Must agree with the text that getQDateTime prints; "MM" is the month and "mm" the minutes.
const char kDateTimeFormat[] = "yyyy-MM-dd hh:mm:ss";

// Decodes a table of pictures into a list, once. N is deduced from the array, so both drawing
// tables can use this without passing a length.
template <size_t N>
void fillPictures(QList<QImage>& list, const char* const (&names)[N],
                  const std::function<QString(const QString&)>& pathOf)
{
    // Makes repeated calls cheap, and keeps a second call from appending the same pictures again
    // and doubling the list.
    if (!list.isEmpty()) {
        return;
    }
    for (const char* name : names) {
        const QString path = pathOf(QString::fromLatin1(name));
        QImage picture(path);
        if (picture.isNull()) {
            qWarning() << "drawing picture cannot be loaded:" << path;
        }
        // A picture that failed to load is appended as a null image as well. Skipping it would
        // move each later picture down by one, and callers pick by index.
        list.append(picture.convertToFormat(QImage::Format_ARGB32));
    }
}

// Column 0 is the layout icon and column 1 the tour icon; index 5 with column 1 gives the path for
// "cruise/Cruise_10".
QString layoutPath(int layout, int column, const std::function<QString(const QString&)>& pathOf)
{
    // Checked before the path function, so an index such as -1 or 18 gives an empty path without a
    // warning, loaded or not.
    if (layout < 0 || layout >= kLayoutCount) {
        return QString();
    }
    // Calling an empty std::function throws std::bad_function_call.
    if (!pathOf) {
        qWarning() << "layout icon asked for before the pictures were loaded";
        return QString();
    }
    return pathOf(QString::fromLatin1(kLayoutPictures[layout][column]));
}

// Dereferences an icon pointer that may still be null. A QIcon copy shares its engine with the
// original, so a lazy picture decoded through one copy is decoded for the others too.
QIcon copyOf(const QIcon* icon)
{
    if (!icon) {
        // One warning for the whole process, whichever icon was asked for first; otherwise each
        // early request would write a line to the log.
        static bool warned = false;
        if (!warned) {
            warned = true;
            qWarning() << "tree icons asked for before they were loaded";
        }
        return QIcon();
    }
    return *icon;
}
}  // namespace

void Model_ServiceLocator::setStartSplashScreen(VnSplashScreen* splash)
{
    vn_SplashScreen = splash;
}

VNAppSettings* Model_ServiceLocator::getSettings()
{
    // The settings object is fetched from its own class on each call; no pointer to it is kept
    // here.
    return VNAppSettings::instance();
}

VNStyleSheet* Model_ServiceLocator::getWidgetStyleSheet()
{
    return s_widgetStyleSheet;
}

void Model_ServiceLocator::setWidgetStyleSheet(VNStyleSheet* styleSheet)
{
    s_widgetStyleSheet = styleSheet;
}

// This and the similar getters below hand out the stored pointer as it stands, so a caller that
// may run before it is assigned has to check for null.
VNEquipmentModel* Model_ServiceLocator::getDevicesModel()
{
    return vn_equipmentModel;
}

vnTreeModel* Model_ServiceLocator::getGroupModel()
{
    return vn_treeModel;
}

DevMsgDistributor* Model_ServiceLocator::getMsgDistributor()
{
    return vn_msgDistributor;
}

FaceOperateObj* Model_ServiceLocator::getFaceOperateObj()
{
    return vn_faceOperateObj;
}

VNPicOperateObj* Model_ServiceLocator::getPicOperateObj()
{
    return vn_PicOprateObj;
}

vnAccountTableModel* Model_ServiceLocator::getUsers()
{
    return vn_users;
}

VNUser* Model_ServiceLocator::getCurUser()
{
    return s_curUser;
}

VNCurUserRight* Model_ServiceLocator::getCurUserRight()
{
    return s_curUserRight;
}

VNDevForCMSLogins* Model_ServiceLocator::getDevForCMSLogins()
{
    return vn_DevForCMSLogins;
}

DeviceIteminfo* Model_ServiceLocator::getDevForDevLogin()
{
    return vn_DevForDevLogin;
}

Model_MsgHelper* Model_ServiceLocator::getMsgHelper()
{
    return vn_msgHelper;
}

VNOnlineDevicesModel* Model_ServiceLocator::getDevOnlineModel()
{
    return vn_onlineModel;
}

VNEMapsModel* Model_ServiceLocator::getEmapmodel()
{
    return vn_eMapModel;
}

VNCruisePlans* Model_ServiceLocator::getCruisePlans()
{
    return vn_cruisePlans;
}

VNLocalRecordFileInfosMng* Model_ServiceLocator::getLocalRecFiles()
{
    return vn_LocalRecFiles;
}

localrecordscheduleModelMng* Model_ServiceLocator::getLocalRecSchMng()
{
    return vn_LocalrecSchMng;
}

vnLocalTreeModel* Model_ServiceLocator::getLocalTreeModel()
{
    return vn_LocalTreeModel;
}

VnSplashScreen* Model_ServiceLocator::getStartSplashScreen()
{
    return vn_SplashScreen;
}

// The first window stays until it is cleared: after setting A, setting B changes nothing, but
// setting null and then B stores B. A window that goes away therefore has to be cleared here
// before its successor can register.
void Model_ServiceLocator::setMainWnd(MainWindow* window)
{
    if (m_hMainWnd == nullptr || window == nullptr) {
        m_hMainWnd = window;
    }
}

QString Model_ServiceLocator::getPlaybackVideoPath()
{
    return s_playbackVideoPath;
}

void Model_ServiceLocator::setPlaybackVideoPath(QString path)
{
    s_playbackVideoPath = path;
}

// Looks the name up through the database wrapper. The result is empty when there is no wrapper,
// when no connection is available, or when the callable is not run.
QString Model_ServiceLocator::getNameByID(QString table, qint64 id)
{
    DataBaseWrap* wrap = DataBaseWrap::getDbWrap();
    if (wrap == nullptr) {
        return QString();
    }
    QString name;
    // `name` is captured by reference and read right after the call, so this depends on
    // sendSqlexec having finished with the callable when it returns. The table and id are captured
    // by value.
    wrap->sendSqlexec([&name, table, id](QSqlQuery*, bool) {
        // The connection is asked for inside the callable, so the request is made on whichever
        // thread runs it.
        if (vnDataBase* db = vnDataBase::threadConnection()) {
            name = db->getNameByID(table, id);
        }
    });
    return name;
}

// Only the pointer is kept and nothing here deletes it, so the source has to outlive its use by
// getChName or be replaced with null first.
void Model_ServiceLocator::setChannelNameSource(ChannelNameSource* source)
{
    s_channelNameSource = source;
}

// Builds a default channel name from a translated prefix and a number counted from 1. Channel
// numbers start at 0 with the analog channels first; the IP channels follow and are counted from 1
// again.
QString Model_ServiceLocator::getChName(vnChannelData* channel)
{
    if (!s_channelNameSource) {
        qWarning() << "getChName: no channel name source installed";
        return QString();
    }
    int number = 0;
    int analogCount = 0;
    // The null test comes first, so the source is not asked about a null channel.
    if (!channel || !s_channelNameSource->channelNumbers(channel, number, analogCount)) {
        qWarning() << "getChName: channel without device";
        return QString();
    }
    if (number < analogCount) {
        // With 4 analog channels, number 2 becomes the analog text followed by "3". The
        // two-argument arg() fills both places in one pass, so a "%2" inside the translated text
        // would stay as it is.
        return QStringLiteral("%1%2").arg(s_channelNameSource->text(kAnalogChannelTextId), QString::number(number + 1));
    }
    // With 4 analog channels, number 4 is the first IP channel and gets "1"; number 5 gets "2".
    return QStringLiteral("%1%2").arg(s_channelNameSource->text(kIpChannelTextId),
                                      QString::number(number - analogCount + 1));
}

// Creates the channel and group icons without decoding a picture: each gets a lazy icon that holds
// only its path. An empty path function leaves everything as it was.
void Model_ServiceLocator::loadTreeIcons(const std::function<QString(const QString&)>& pathOf)
{
    if (!pathOf) {
        return;
    }
    for (const TreeIcon& entry : kTreeIcons) {
        // An icon that exists is kept, so a second call neither leaks nor replaces it, even when
        // its path function would give other paths.
        if (!*entry.icon) {
            *entry.icon = new QIcon(LazyIconEngine::fromFile(pathOf(QString::fromLatin1(entry.picture))));
        }
    }
}

// The two-state form of getChIconForStatus: online matches its state 1 and offline its state 0.
// Any ballType other than 0 selects the "Ball_machine" pictures.
QIcon Model_ServiceLocator::getChIcon(bool online, int ballType)
{
    if (ballType != 0) {
        return copyOf(online ? vn_BallChOnline : vn_BallChOffline);
    }
    return copyOf(online ? vn_ChOnline : vn_ChOffline);
}

// Picks a channel icon from a state number and the kind of camera. The pointers are read at call
// time, so the result depends on loadTreeIcons having run.
QIcon Model_ServiceLocator::getChIconForStatus(int state, int ballType)
{
    const bool dome = ballType != 0;
    switch (state) {
    case 0:
        return copyOf(dome ? vn_BallChOffline : vn_ChOffline);
    case 1:
        return copyOf(dome ? vn_BallChOnline : vn_ChOnline);
    case 2:
        return copyOf(dome ? vn_BallChOnlinePlay : vn_ChOnlinePlay);
    case 3:
        return copyOf(dome ? vn_BallChOfflinePlay : vn_ChOfflinePlay);
    case 4:
        return copyOf(dome ? vn_BallChAlarm : vn_ChAlarm);
    case 6:
        return copyOf(dome ? vn_BallChSleep : vn_ChSleep);
    case 7:
        return copyOf(dome ? vn_BallChLocalRecOnline : vn_ChLocalRecOnline);
    case 8:
        return copyOf(dome ? vn_BallChLocalRecOffline : vn_ChLocalRecOffline);
    case 9:
        return copyOf(dome ? vn_BallChOnlineMap : vn_ChOnlineMap);
    case 10:
        return copyOf(dome ? vn_BallChOfflineMap : vn_ChOfflineMap);
    // State 5 has no case of its own and lands here, as does any number outside 0 to 10: both show
    // the alarm picture with the play mark.
    default:
        return copyOf(dome ? vn_BallChAlarmPlay : vn_ChAlarmPlay);
    }
}

// The numbering differs from the channel states: here 0 is online and 1 is offline, while for a
// channel 0 is offline and 1 is online. Any other number shows the alarm picture.
QIcon Model_ServiceLocator::getGrpIconForStatus(int status)
{
    switch (status) {
    case 0:
        return copyOf(vn_GrpOnline);
    case 1:
        return copyOf(vn_GrpOffline);
    default:
        return copyOf(vn_GrpAlarm);
    }
}

// Packs text of the form "2024-03-31 02:30:00" into separate fields. The date and the time are
// parsed apart and no time zone is applied, so those very digits come out.
DateTime Model_ServiceLocator::getDateTime(QString text)
{
    // The fields as written: a local date-time would move an hour that summer time skips.
    // An unparsable text gives the invalid date's zeros and the invalid time's -1 fields.
    QDate date;
    QTime time;
    // Ten characters of date, one space and eight of time make 19. A shorter form such as
    // "2024-3-31 2:30:00" is refused here, before parsing.
    if (text.size() == 19 && text.at(10) == QLatin1Char(' ')) {
        date = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
        time = QTime::fromString(text.mid(11), QStringLiteral("hh:mm:ss"));
        // One bad half discards the other, so a valid date is not paired with a failed time.
        if (!date.isValid() || !time.isValid()) date = QDate(), time = QTime();
    }
    DateTime packed{};
    packed.year = quint16(date.year());
    packed.month = quint8(date.month());
    packed.day = quint8(date.day());
    // For refused text QTime::hour() is -1, which the cast to quint8 turns into 255, as it does
    // for the minute and second; the year, month and day are 0.
    packed.hour = quint8(time.hour());
    packed.minute = quint8(time.minute());
    packed.second = quint8(time.second());
    packed.reserved = 0;
    return packed;
}

// The way back from the packed fields, through text. Unlike getDateTime, the result is a local
// date-time, so the local zone's rules apply to it.
QDateTime Model_ServiceLocator::getQDateTime(DateTime value)
{
    // The zero padding is needed for the two-digit fields of the format: hour 2 has to print as
    // "02". Fields packed from refused text print a date of "0000-00-00", which does not parse, so
    // the result is invalid.
    const QString text = QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", int(value.year), int(value.month),
                                           int(value.day), int(value.hour), int(value.minute), int(value.second));
    return QDateTime::fromString(text, QString::fromLatin1(kDateTimeFormat));
}

QIcon Model_ServiceLocator::getColorIcon(int colour)
{
    switch (colour) {
    case 1:
        return copyOf(vn_GreenColorIcon);
    case 2:
        return copyOf(vn_GrayColorIcon);
    case 3:
        return copyOf(vn_BlackColorIcon);
    case 4:
        return copyOf(vn_YellowColorIcon);
    case 5:
        return copyOf(vn_BlueColorIcon);
    case 6:
        return copyOf(vn_WhiteColorIcon);
    // Red stands for 0 and for any number outside 1 to 6.
    default:
        return copyOf(vn_RedColorIcon);
    }
}

// Decodes the preview pictures on the first call after loadLookupPictures. An earlier call returns
// an empty list and leaves nothing behind that would stop a later one from filling it.
QList<QImage> Model_ServiceLocator::getPicList()
{
    if (s_picturePath) {
        fillPictures(vn_PicForPreviewDraw, kPreviewPictures, s_picturePath);
    }
    // QList is implicitly shared, so returning it by value does not copy the images.
    return vn_PicForPreviewDraw;
}

QList<QImage> Model_ServiceLocator::getDravoPicList()
{
    // Follows the same rule as getPicList, with its own list, so asking for one set does not
    // decode the other.
    if (s_picturePath) {
        fillPictures(vn_PicFordravoDraw, kDravoPictures, s_picturePath);
    }
    return vn_PicFordravoDraw;
}

// The path of the layout icon for a preset index; getViewPicPathEx gives the tour icon of the same
// row.
QString Model_ServiceLocator::getViewPicPath(int layout)
{
    return layoutPath(layout, 0, s_picturePath);
}

QString Model_ServiceLocator::getViewPicPathEx(int layout)
{
    return layoutPath(layout, 1, s_picturePath);
}

// Prepares the colour icons and remembers how to find the other pictures. A later call replaces
// the path function for layout paths and undecoded lists, while existing icons and filled lists
// stay as they are.
void Model_ServiceLocator::loadLookupPictures(const std::function<QString(const QString&)>& pathOf)
{
    if (!pathOf) {
        return;
    }
    for (const TreeIcon& entry : kColourIcons) {
        if (!*entry.icon) {
            *entry.icon = new QIcon(LazyIconEngine::fromFile(pathOf(QString::fromLatin1(entry.picture))));
        }
    }
    // The drawing pictures are decoded when a video window first asks for them.
    s_picturePath = pathOf;
}

// Tells a recording's maker from the text after the last underscore in its path:
// "D:/rec/ch1_hik.mp4" ends in "hik.mp4" and gives kFactoryHik. A path that does not exist gives
// kFactoryNone, whatever its name.
int Model_ServiceLocator::getFileFactoryType(QString path)
{
    if (!QFile::exists(path)) {
        return kFactoryNone;
    }
    // Splitting with KeepEmptyParts gives at least one part even without an underscore, so last()
    // has an element to return.
    const QString last = path.split(QLatin1Char('_'), Qt::KeepEmptyParts).last();
    // The match is case-sensitive and tried before "dh", so a last part that contains both counts
    // as kFactoryHik.
    if (last.contains(QLatin1String("hik"))) {
        return kFactoryHik;
    }
    if (last.contains(QLatin1String("dh"))) {
        return kFactoryDh;
    }
    return kFactoryOwn;
}

int Model_ServiceLocator::getVideoMaxSize()
{
    // Read from the settings on each call, so a changed setting takes effect at the next request.
    return getSettings()->getVideoMaxSizeMB();
}

// Each call replaces the stored rule, and null returns it to its initial state.
void Model_ServiceLocator::setDeviceLoginTypeRule(DeviceLoginTypeRule rule)
{
    s_deviceLoginTypeRule = rule;
}
