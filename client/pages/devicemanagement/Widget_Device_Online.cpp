/*
 * Searches the local network for devices, lists the answers and lets the user add the devices or
 * change their network settings. A search goes out through devBase and its answers return as
 * events: customEvent parses each with readDevInfo, createDevInfoList drops duplicates, and an
 * accepted record goes into m_devInfoList, which owns it, and into the table model. An empty
 * answer or the watchdog ends the waiting. Both ways of adding fill m_addList and emit
 * AddOnlineDeviceRequest. A network change is sent through the handle of the last search, which
 * therefore stays open after a normal end.
 */
#include "Widget_Device_Online.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpacerItem>
#include <QTimer>
#include <QVBoxLayout>

#include <limits>
#include <memory>

#include "Dialog_Base.h"
#include "Model_MsgHelper.h"
#include "Widget_Popup.h"
#include "Model_ServiceLocator.h"
#include "QDevDataEvent.h"
#include "TextPairResult.h"
#include "VNEquipment.h"
#include "VNEquipmentHeadView.h"
#include "VNEventTypes.h"
#include "VNOnlineDevicesDelegate.h"
#include "VNOnlineDevicesModel.h"
#include "VNXPComboBox.h"
#include "VnTableView.h"
#include "Widget_Device_Online_Add.h"
#include "Widget_Device_Online_NetFilter.h"
#include "Widget_QBarcode.h"
#include "XmlLanguage.h"
#include "devBase.h"
#include "widget_device_modify_new.h"

namespace {

// Vendor numbers are the item data of the type box; they go into the search parameters and into
// protocolType of the records.
constexpr unsigned kVendorOwn = 0;
constexpr unsigned kVendorOnvif = 3;
// createDevInfoList treats a shorter ID as no ID.
constexpr int kMinP2PIdLength = 8;
constexpr int kUnnamedText = 606;
constexpr int kChangeRefusedText = 1401;
constexpr int kRefusedRowsText = 1416;
// A login answer carries its channel counts in one byte each; a search answer announcing
// more would have the add make a channel object per announced channel.
constexpr double kMaxAnnouncedChannels = 255;
// Pixel widths by column number of the model, beginning with column 0.
constexpr int kColumnWidths[] = {40, 140, 140, 60, 80, 140, 140, 60, 120};

QString textOf(const QJsonObject& object, const char* key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    // A missing key and a value of another type both read as an empty text.
    return value.isString() ? value.toString() : QString();
}

// A JSON number, or (for the keys that allow it) a numeric text; anything else is 0.
double numberOf(const QJsonObject& object, const char* key, bool textAllowed)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isDouble()) return value.toDouble();
    if (textAllowed && value.isString()) return value.toString().toDouble();
    return 0;
}

// Numbers out of a field's range (or not finite) from a device read as 0.
template <typename T>
T clampTo(double value)
{
    // Despite the name, a value out of range is not moved to the nearest limit: 70000 for a
    // quint16 port gives 0, not 65535. The test is negated so that NaN, which fails every
    // comparison, ends here too.
    if (!(value >= double(std::numeric_limits<T>::lowest()) && value <= double(std::numeric_limits<T>::max()))) {
        return T(0);
    }
    return T(value);
}

// Runs the content in a modal dialog and returns its code. The result is filled only for
// kResultFinished and is null otherwise; it is fetched while the dialog still exists, and the
// callers that ask for it take ownership.
int runDialog(QWidget* window, Widget_DialogBase* content, int title, QObject** result = nullptr)
{
    Dialog_Base dialog(content, LoadStringFromID(title), window, true, 0);
    const int code = dialog.exec();
    if (result != nullptr) *result = code == kResultFinished ? dialog.m_pResult : nullptr;
    return code;
}

}  // namespace

// Number for the next device without a name. It is shared by all instances and runs on across
// searches.
unsigned Widget_Device_Online::s_nNullDeviceID = 1;

Widget_Device_Online::Widget_Device_Online(QWidget* parent) : QWidget(parent)
{
    setupUi();
    InitWindos();
    // The lambda shares ownership of the timer, which must outlive this constructor. It counts
    // milliseconds from here on and does not follow changes of the system time.
    auto elapsed = std::make_shared<QElapsedTimer>();
    elapsed->start();
    m_clock = [elapsed] { return elapsed->elapsed(); };

    m_header = new VNEquipmentHeadView(VNOnlineDevicesModel::kCheck, Qt::Horizontal, this);
    m_header->setStretchLastSection(true);
    m_header->setDefaultAlignment(Qt::AlignCenter);
    OnlineTableView->setHorizontalHeader(m_header);
    OnlineTableView->setFocusPolicy(Qt::NoFocus);
    OnlineTableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    OnlineTableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    OnlineTableView->setMouseTracking(true);
    OnlineTableView->verticalHeader()->hide();
    // May be null, so its uses are guarded throughout, and the destructor leaves it alone.
    m_model = VNOnlineDevicesModel::getOnlineDeviceModel();
    // Has no parent; the destructor detaches and deletes it.
    m_delegate = new VNOnlineDevicesDelegate();
    OnlineTableView->setModel(m_model);
    OnlineTableView->setItemDelegate(m_delegate);
    for (int column = 0; column < int(std::size(kColumnWidths)); ++column) {
        OnlineTableView->setColumnWidth(column, kColumnWidths[column]);
    }
    // The column is chosen before sorting is enabled, because enabling it sorts at once by the
    // header's current indicator.
    OnlineTableView->sortByColumn(VNOnlineDevicesModel::kOperation, Qt::DescendingOrder);
    OnlineTableView->setSortingEnabled(true);
    m_header->setSortIndicatorShown(true);

    m_searchTimer = new QTimer(this);
    m_searchTimer->setObjectName(QStringLiteral("m_searchTimer"));
    m_searchTimer->setInterval(kWatchdogTickMs);

    connect(m_pBtnRefresh, &QPushButton::clicked, this, &Widget_Device_Online::refresh);
    connect(m_pBtnAddDevice, &QPushButton::clicked, this, &Widget_Device_Online::OnBtnAddDeviceClicked);
    connect(m_pBtnFlilterSearch, &QPushButton::clicked, this, &Widget_Device_Online::OnBtnFilterSearchClicked);
    connect(m_delegate, &VNOnlineDevicesDelegate::GetP2PIDInfoRequest, this, &Widget_Device_Online::GetP2PIDInfoRespone);
    connect(m_delegate, &VNOnlineDevicesDelegate::AddDeviceRequest, this, &Widget_Device_Online::AddDeviceRespone);
    connect(m_delegate, &VNOnlineDevicesDelegate::EidtedDevInfoRequest, this, &Widget_Device_Online::EidtedDevInfoRespone);
    connect(m_header, &QHeaderView::sectionClicked, this, &Widget_Device_Online::sortByColumnRes);
    if (m_model != nullptr) {
        // The header's check box and the row check boxes follow each other: the model reports its
        // state to the header, and a click in the header goes back to the model.
        connect(m_model, &VNOnlineDevicesModel::checkStateToHeaderView, m_header,
                &VNEquipmentHeadView::onCheckStateChangeToTable);
        connect(m_header, &VNEquipmentHeadView::checkStateChange, m_model, &VNOnlineDevicesModel::onCheckStateChange);
        connect(m_model, &VNOnlineDevicesModel::selectedCount, this,
                [this](int count) { m_pSelectNumLab->setText(QString::number(count)); });
    }
    connect(m_searchTimer, &QTimer::timeout, this, &Widget_Device_Online::watchdog);
}

// The search is stopped first because this widget is its receiver. The view lets go of the
// delegate before the delegate is deleted, and the records go last.
Widget_Device_Online::~Widget_Device_Online()
{
    stopSearch();
    OnlineTableView->setItemDelegate(nullptr);
    delete m_delegate;
    clearDevInfoList();
}

// The clock must return milliseconds and must not be empty, since startSearch, customEvent and
// watchdog call it untested. Change it between searches only: m_lastResultTime is a reading of the
// clock in use.
void Widget_Device_Online::setClock(Clock clock)
{
    m_clock = std::move(clock);
}

// Arranges the search controls and the two counters above the table and the add and cancel buttons
// below it. The captions and the type list come from InitWindos.
void Widget_Device_Online::setupUi()
{
    setObjectName(QStringLiteral("Widget_Device_Online"));
    resize(864, 347);
    setWindowTitle(QStringLiteral("Form"));
    gridLayout = new QGridLayout(this);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    auto* vertical = new QVBoxLayout();
    vertical->setObjectName(QStringLiteral("verticalLayout"));
    auto* top = new QHBoxLayout();
    top->setObjectName(QStringLiteral("horizontalLayout_5"));
    top->setContentsMargins(0, 0, 6, 0);
    auto* left = new QHBoxLayout();
    left->setObjectName(QStringLiteral("horizontalLayout"));
    left->setContentsMargins(0, 0, 0, 0);
    m_pLabProtocol = new QLabel(this);
    m_pLabProtocol->setObjectName(QStringLiteral("m_pLabProtocol"));
    m_pComDevType = new VNXPComboBox(this);
    m_pComDevType->setObjectName(QStringLiteral("m_pComDevType"));
    m_pComDevType->setFixedSize(125, 23);
    m_pBtnRefresh = new QPushButton(this);
    m_pBtnFlilterSearch = new QPushButton(this);
    left->addWidget(m_pLabProtocol);
    left->addWidget(m_pComDevType);
    left->addWidget(m_pBtnRefresh);
    left->addWidget(m_pBtnFlilterSearch);
    auto* total = new QHBoxLayout();
    total->setObjectName(QStringLiteral("horizontalLayout_2"));
    m_pTotalLab = new QLabel(this);
    m_pTotalLab->setObjectName(QStringLiteral("m_pTotalLab"));
    m_pTotalNumLab = new QLabel(QStringLiteral("0"), this);
    m_pTotalNumLab->setObjectName(QStringLiteral("m_pTotalNumLab"));
    m_pTotalNumLab->setMinimumWidth(20);
    total->addWidget(m_pTotalLab);
    total->addWidget(m_pTotalNumLab);
    auto* selected = new QHBoxLayout();
    selected->setObjectName(QStringLiteral("horizontalLayout_4"));
    m_pSelectLab = new QLabel(this);
    m_pSelectLab->setObjectName(QStringLiteral("m_pSelectLab"));
    m_pSelectNumLab = new QLabel(QStringLiteral("0"), this);
    m_pSelectNumLab->setObjectName(QStringLiteral("m_pSelectNumLab"));
    selected->addWidget(m_pSelectLab);
    selected->addWidget(m_pSelectNumLab);
    top->addLayout(left);
    top->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    top->addLayout(total);
    top->addLayout(selected);
    vertical->addLayout(top);
    OnlineTableView = new VnTableView(this);
    OnlineTableView->setObjectName(QStringLiteral("OnlineTableView"));
    vertical->addWidget(OnlineTableView);
    gridLayout->addLayout(vertical, 0, 0);
    auto* bottom = new QHBoxLayout();
    bottom->setObjectName(QStringLiteral("horizontalLayout_3"));
    bottom->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_pBtnAddDevice = new QPushButton(this);
    m_pBtnCancel = new QPushButton(this);
    bottom->addWidget(m_pBtnAddDevice);
    bottom->addWidget(m_pBtnCancel);
    gridLayout->addLayout(bottom, 1, 0);
    const struct {
        QPushButton* button;
        const char* name;
    } buttons[] = {{m_pBtnRefresh, "m_pBtnRefresh"},
                   {m_pBtnFlilterSearch, "m_pBtnFlilterSearch"},
                   {m_pBtnAddDevice, "m_pBtnAddDevice"},
                   {m_pBtnCancel, "m_pBtnCancel"}};
    for (const auto& b : buttons) {
        b.button->setObjectName(QLatin1String(b.name));
        b.button->setMinimumSize(75, 25);
    }
}

void Widget_Device_Online::InitWindos()
{
    m_pLabProtocol->setText(LoadStringFromID(780));
    m_pBtnRefresh->setText(LoadStringFromID(781));
    m_pBtnFlilterSearch->setText(LoadStringFromID(782));
    m_pTotalLab->setText(LoadStringFromID(783));
    m_pSelectLab->setText(LoadStringFromID(784));
    m_pBtnAddDevice->setText(LoadStringFromID(767));
    m_pBtnCancel->setText(LoadStringFromID(755));
    // Replaces the separate names from setupUi with a shared one, so these buttons can no longer
    // be looked up one by one by object name.
    for (QPushButton* button : {m_pBtnRefresh, m_pBtnFlilterSearch, m_pBtnAddDevice, m_pBtnCancel}) {
        button->setObjectName(QStringLiteral("tablebtn"));
    }
    m_pComDevType->addItem(LoadStringFromID(584), kVendorOwn);
    m_pComDevType->addItem(LoadStringFromID(587), kVendorOnvif);
    m_pComDevType->setCurrentIndex(0);
}

QPoint Widget_Device_Online::getCenterPos() const
{
    const QPoint topLeft = OnlineTableView->mapToGlobal(QPoint(0, 0));
    return QPoint(topLeft.x() + OnlineTableView->width() / 2, topLeft.y() + OnlineTableView->height() / 2);
}

// Deletes the records and leaves the list empty. The refresh functions clear the model before
// this, as it was given the same pointers.
void Widget_Device_Online::clearDevInfoList()
{
    while (!m_devInfoList.empty()) {
        delete m_devInfoList.back();
        m_devInfoList.pop_back();
    }
}

// Used before each new search, by the watchdog and by the destructor. Without an open handle it
// only stops the timer.
void Widget_Device_Online::stopSearch()
{
    m_searchTimer->stop();
    if (m_searchHandle != nullptr) devBase::searchDevStop(&m_searchHandle);
}

void Widget_Device_Online::startSearch(unsigned vendor, const QJsonObject& request)
{
    // Ends the previous search first, so this widget has one search registered at a time.
    stopSearch();
    m_refusedAnswers = 0;
    // Kept in a member because params.json points into its buffer, which stays valid after this
    // function returns.
    m_searchJson = QJsonDocument(request).toJson(QJsonDocument::Compact);
    _Search_Params_ params;
    params.vendor = vendor;
    params.receiver = this;
    params.user = this;
    params.json = m_searchJson.constData();
    // Every search is watched: a back end whose end never comes must not keep the busy
    // dialog, which has no close button, for ever.
    m_lastResultTime = m_clock();
    m_searchTimer->start();
    // The handle is kept after the last answer, since ModifyOnlineDevRespone needs it to send a
    // change.
    m_searchHandle = devBase::searchDev(&params);
}

// The old rows and records go before the new search starts, so its answers are compared only with
// each other. The wait request carries the table's centre in global coordinates.
void Widget_Device_Online::refresh()
{
    if (m_model != nullptr) m_model->clearModel();
    m_pSelectNumLab->setText(QStringLiteral("0"));
    clearDevInfoList();
    SearchOnlineDev();
    const QPoint centre = getCenterPos();
    emit StartWaitForDialgRequest(centre.x(), centre.y());
}

void Widget_Device_Online::SearchOnlineDev()
{
    QJsonObject request;
    request.insert(QStringLiteral("oem type"), QStringLiteral("default"));
    // While the type box is hidden its choice does not count and the own vendor is searched.
    const unsigned vendor = m_pComDevType->isHidden() ? kVendorOwn : m_pComDevType->currentData().toUInt();
    startSearch(vendor, request);
}

void Widget_Device_Online::OnBtnFilterSearchClicked()
{
    QObject* result = nullptr;
    if (runDialog(window(), new Widget_Device_Online_NetFilter(), 607, &result) != kResultFinished) return;
    // Takes ownership before the cast, so a result of an unexpected type is deleted as well.
    std::unique_ptr<QObject> owned(result);
    if (auto* range = qobject_cast<TextPairResult*>(result)) filterRefresh(range->first, range->second);
}

// Like refresh, but with an address range in the request and always for the own vendor, whatever
// the type box shows.
void Widget_Device_Online::filterRefresh(const QString& start, const QString& stop)
{
    if (m_model != nullptr) m_model->clearModel();
    clearDevInfoList();
    QJsonObject request;
    request.insert(QStringLiteral("oem type"), QStringLiteral("default"));
    request.insert(QStringLiteral("start ip"), start);
    request.insert(QStringLiteral("stop ip"), stop);
    startSearch(kVendorOwn, request);
    const QPoint centre = getCenterPos();
    emit StartWaitForDialgRequest(centre.x(), centre.y());
}

// Returns null in two cases, which refused tells apart. An empty or unreadable text, or one that
// is no JSON object, leaves it false, and customEvent takes that as the end of the search. Too
// many announced channels set it to true. Otherwise the caller owns the new record.
DevinceInfo* Widget_Device_Online::readDevInfo(const QByteArray& text, quint16 protocolType, bool* refused)
{
    if (refused != nullptr) *refused = false;
    const QJsonDocument document = QJsonDocument::fromJson(text);
    const QJsonObject object = document.object();
    if (object.isEmpty()) return nullptr;
    // Both counts are tested before the record is allocated, so the early return leaves nothing to
    // free.
    for (const double count : {numberOf(object, "channel number", false), numberOf(object, "analogy channel number", true)}) {
        // 255 passes; 256 and negative counts are refused. The negated form also catches NaN,
        // which the text "nan" can give.
        if (!(count >= 0 && count <= kMaxAnnouncedChannels)) {
            qWarning() << "LAN search: the answer of" << textOf(object, "ip") << textOf(object, "device name")
                       << "announces" << count << "channels; left out";
            if (refused != nullptr) *refused = true;
            return nullptr;
        }
    }
    auto* record = new DevinceInfo;
    record->mediaPort = clampTo<quint16>(numberOf(object, "media port", false));
    record->webPort = clampTo<quint16>(numberOf(object, "web port", false));
    record->channelNumber = clampTo<qint32>(numberOf(object, "channel number", false));
    record->analogChannelNumber = clampTo<qint32>(numberOf(object, "analogy channel number", true));
    const QJsonValue type = object.value(QStringLiteral("device type ull"));
    // As text the 64-bit code is read exactly. A JSON number passes through a double, which is
    // exact only up to 2^53.
    record->deviceType = type.isString() ? type.toString().toULongLong() : clampTo<quint64>(type.toDouble());
    record->ip = textOf(object, "ip");
    record->p2pId = textOf(object, "p2p id");
    record->dns1 = textOf(object, "dns1");
    record->dns2 = textOf(object, "dns2");
    record->macAddr = textOf(object, "mac addr");
    record->deviceName = textOf(object, "device name");
    record->deviceVersion = textOf(object, "device version");
    record->gateway = textOf(object, "gateway");
    record->netmask = textOf(object, "netmask");
    record->networkMode = textOf(object, "network mode");
    record->protocolType = protocolType;
    return record;
}

// Tidies the record and appends it unless the device is listed already. True means that the list
// owns it now; on false it stays with the caller, though its ID or name may have been changed.
bool Widget_Device_Online::createDevInfoList(std::vector<DevinceInfo*>& list, DevinceInfo* record)
{
    static const QRegularExpression p2pPattern(QStringLiteral("^[A-Za-z0-9]+$"));
    // "ABC1234" is too short with 7 characters and "ABCD-1234" has a sign that is not allowed;
    // both are cleared and the device is listed without an ID.
    if (record->p2pId.size() < kMinP2PIdLength || !p2pPattern.match(record->p2pId).hasMatch()) {
        record->p2pId.clear();
    }
    if (record->deviceName.isEmpty()) {
        // The number is used up even if the record then proves a duplicate, so the numbers shown
        // can have gaps.
        record->deviceName = LoadStringFromID(kUnnamedText).arg(s_nNullDeviceID);
        ++s_nNullDeviceID;
    }
    for (const DevinceInfo* other : list) {
        // The same IP alone is not enough: two answers from one IP with different media ports and
        // different MAC addresses are both listed.
        if (record->ip == other->ip && (record->mediaPort == other->mediaPort || record->macAddr == other->macAddr)) {
            qDebug() << "same dev name:" << record->deviceName << "ip:" << record->ip << "mac:" << record->macAddr;
            return false;
        }
        // Empty IDs are left out, or all devices without one would count as the same device.
        if (!record->p2pId.isEmpty() && record->p2pId == other->p2pId) {
            qDebug() << "device p2p conflict dest ip:" << record->ip << "src ip:" << other->ip
                     << "p2pID:" << record->p2pId;
            return false;
        }
    }
    list.push_back(record);
    return true;
}

// Takes one search answer. The type test comes first because the cast below relies on it.
void Widget_Device_Online::customEvent(QEvent* event)
{
    if (event->type() != VNEvent::DevSearch) return;
    auto* found = static_cast<QDevDataEvent*>(event);
    // Any answer restarts the silence measured by the watchdog, even a refused one or a duplicate.
    m_lastResultTime = m_clock();
    const QByteArray text = found->data() != nullptr ? QByteArray(found->data()) : QByteArray();
    bool refused = false;
    DevinceInfo* record = readDevInfo(text, quint16(m_pComDevType->currentData().toUInt()), &refused);
    // Must come before the null test: a refused answer has no record either and would otherwise
    // end the search display too early.
    if (refused) {
        ++m_refusedAnswers;
        return;
    }
    if (record == nullptr) {
        // The end: the search stays registered, so that a network change can go through it.
        m_searchTimer->stop();
        if (m_model != nullptr) m_model->updateModel();
        stopWaitForDialg();
        return;
    }
    // The list is asked first; the model gets only records that the list has accepted and keeps
    // alive.
    if (createDevInfoList(m_devInfoList, record)) {
        if (m_model != nullptr) m_model->addDevice(record);
    } else {
        delete record;
    }
}

// Runs on every timer tick and acts once the silence exceeds kWatchdogSilenceMs. Unlike the normal
// end in customEvent it stops the search as well. The devices found so far stay listed.
void Widget_Device_Online::watchdog()
{
    if (m_clock() - m_lastResultTime <= kWatchdogSilenceMs) return;
    stopSearch();
    if (m_model != nullptr) m_model->updateModel();
    stopWaitForDialg();
}

// Common end of a search, whether by its last answer or by the watchdog: closes the wait display,
// shows the total and reports how many answers were left out.
void Widget_Device_Online::stopWaitForDialg()
{
    emit StopWaitForDialgRequest();
    m_pTotalNumLab->setText(QString::number(m_devInfoList.size()));
    if (m_refusedAnswers > 0) {
        if (Model_MsgHelper* msg = Msg()) *msg << ToastKind::Failure << LoadStringFromID(kRefusedRowsText).arg(m_refusedAnswers);
        // Reset so that the same refused answers are not reported a second time.
        m_refusedAnswers = 0;
    }
}

// Works on the rows of the last add request, so it must run while the rows in m_addList still
// exist, before a new search clears the model.
void Widget_Device_Online::updateDeviceLsStatus()
{
    for (VNEquipment* row : qAsConst(m_addList)) row->addStatus = 1;
    if (m_model != nullptr) m_model->afterAddOnlineDevice();
}

void Widget_Device_Online::OnBtnAddDeviceClicked()
{
    // Filled anew from the checked rows; with none checked no dialog opens.
    m_addList.clear();
    if (m_model != nullptr) m_model->getCheckDevices(m_addList);
    if (m_addList.isEmpty()) return;
    QObject* result = nullptr;
    if (runDialog(window(), new Widget_Device_Online_Add(), 511, &result) != kResultFinished) return;
    std::unique_ptr<QObject> owned(result);
    auto* credentials = qobject_cast<TextPairResult*>(result);
    if (credentials == nullptr) return;
    // One user name and password are entered for all checked rows, so each row gets the same pair
    // before the request goes out.
    for (VNEquipment* row : qAsConst(m_addList)) {
        row->user = credentials->first;
        row->password = credentials->second;
    }
    emit AddOnlineDeviceRequest();
}

// Adds the single row whose button was used, whatever is checked. The dialog gets the row itself
// through LoginDevice, so only its return code is read here.
void Widget_Device_Online::AddDeviceRespone(int row)
{
    if (m_model == nullptr) return;
    const QList<VNEquipment*> rows = m_model->toList();
    if (row < 0 || row >= rows.size()) return;
    auto* content = new Widget_Device_Online_Add();
    content->LoginDevice(rows[row]);
    if (runDialog(window(), content, 511) != kResultFinished) return;
    // Replaces the list, so rows left from an earlier request are not added again.
    m_addList = {rows[row]};
    emit AddOnlineDeviceRequest();
}

void Widget_Device_Online::GetP2PIDInfoRespone(int row)
{
    if (m_model == nullptr) return;
    auto* content = new Widget_QBarcode(this);
    content->InitWindows(m_model->getDeviceP2PID(row));
    runDialog(window(), content, 608);
}

// The row counts in the model's order, while m_devInfoList is in order of arrival. Once the table
// is sorted these differ, so the record is looked up by IP; the one at the same index serves only
// if no IP matches.
void Widget_Device_Online::EidtedDevInfoRespone(int row)
{
    if (m_model == nullptr || row < 0 || std::size_t(row) >= m_devInfoList.size()) return;
    const QList<VNEquipment*> rows = m_model->toList();
    if (row >= rows.size()) return;
    DevinceInfo* record = m_devInfoList[std::size_t(row)];
    for (DevinceInfo* candidate : m_devInfoList) {
        if (candidate->ip == rows[row]->ip) {
            record = candidate;
            break;
        }
    }
    auto* content = new widget_device_modify_new(nullptr, record);
    // Connected before runDialog, which returns only after the dialog has closed.
    connect(content, &widget_device_modify_new::ModifyOnlineDevRequest, this,
            &Widget_Device_Online::ModifyOnlineDevRespone);
    // refresh deletes the records, among them the one the dialog worked on, so it has to wait
    // until runDialog has returned.
    if (runDialog(window(), content, 609) == kResultConfirmed) refresh();
}

// Writes the change request for devBase::modifyDev. The masked form is the same text with the
// password replaced and is meant for the log.
QByteArray Widget_Device_Online::changeJson(const DevinceInfo& record, bool masked)
{
    QJsonObject change;
    change.insert(QStringLiteral("user"), record.user);
    change.insert(QStringLiteral("password"), masked ? QStringLiteral("******") : record.password);
    change.insert(QStringLiteral("dns1"), record.dns1);
    change.insert(QStringLiteral("dns2"), record.dns2);
    // "change ip" is the address the device shall get, "original ip" the one it had.
    change.insert(QStringLiteral("change ip"), record.ip);
    change.insert(QStringLiteral("original ip"), record.originalIp);
    change.insert(QStringLiteral("netmask"), record.netmask);
    change.insert(QStringLiteral("gateway"), record.gateway);
    change.insert(QStringLiteral("mac addr"), record.macAddr);
    change.insert(QStringLiteral("web port"), int(record.webPort));
    change.insert(QStringLiteral("media port"), int(record.mediaPort));
    change.insert(QStringLiteral("network mode"), record.networkMode);
    change.insert(QStringLiteral("point to point"), false);
    // A JSON number of Qt is a double; the type code is written as its exact integer text.
    change.insert(QStringLiteral("device type ull"), QStringLiteral("@type@"));
    QByteArray text = QJsonDocument(change).toJson(QJsonDocument::Compact);
    // The quotes are replaced too, which leaves a bare number. A code of 9007199254740993 keeps
    // its last digit this way, while a double would round it to 9007199254740992.
    text.replace("\"@type@\"", QByteArray::number(record.deviceType));
    return text;
}

// Sends the change while the dialog is still open, then closes it with a code that tells
// EidtedDevInfoRespone whether to search again.
void Widget_Device_Online::ModifyOnlineDevRespone(DEV_INFO_S* record)
{
    // Null when the slot was not called by a signal of that dialog; the closing calls below are
    // then skipped.
    auto* content = qobject_cast<widget_device_modify_new*>(sender());
    if (record == nullptr) return;
    qDebug() << "modify online device:" << changeJson(*record, true);
    QByteArray text = changeJson(*record, false);
    const int result = devBase::modifyDev(m_searchHandle, text.constData());
    // The request holds the password in plain text, so it is overwritten right after the call,
    // before the result is looked at.
    text.fill('\0');
    // Overwritten before clearing, because clear alone would release the buffer with the
    // characters still in it.
    record->password.fill(QChar(0));
    record->password.clear();
    if (result != 0) {
        // A refused change must not look like a success followed by a new search.
        if (Model_MsgHelper* toast = Model_ServiceLocator::getMsgHelper()) {
            toast->setMsg(LoadStringFromID(kChangeRefusedText), 0, false);
        }
        // Closing as cancelled keeps EidtedDevInfoRespone from starting a new search.
        if (content != nullptr) content->CloseSetDevDlg(kResultCancelled, nullptr);
        return;
    }
    if (content != nullptr) content->CloseSetDevDlg(kResultConfirmed, nullptr);
}

// Name, address and operation are the columns that a click can sort by. A click on another column
// keeps the present sorting.
void Widget_Device_Online::sortByColumnRes(int column)
{
    if (m_model == nullptr) return;
    if (column == VNOnlineDevicesModel::kName || column == VNOnlineDevicesModel::kAddress ||
        column == VNOnlineDevicesModel::kOperation) {
        OnlineTableView->sortByColumn(column, m_header->sortIndicatorOrder());
        return;
    }
    const Qt::SortOrder order = Qt::SortOrder(m_model->getCurrentSortOrder());
    // The click has already moved the header's indicator, so it is put back to the column and
    // order the model sorts by.
    m_header->setSortIndicator(m_model->getCurrentSortColumn(), order);
    m_model->sort(m_model->getCurrentSortColumn(), order);
}
