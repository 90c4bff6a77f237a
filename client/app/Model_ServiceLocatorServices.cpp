// The creation and event members of the service locator. They build and drive models of
// every layer, so they live with the start-up, which links them all; the registry itself
// and its getters are in client/core.
#include "Model_ServiceLocator.h"

#include "DataBaseWrap.h"
#include "DevMsgDistributor.h"
#include "FaceOperateObj.h"
#include "MainWindow.h"
#include "QDataBaseEvent.h"
#include "ResFun.h"
#include "VNApplyToDeviceModel.h"
#include "VNAttendanceDetailTableModel.h"
#include "VNAttendanceTableModel.h"
#include "VNChannelAlarmConfigTable.h"
#include "VNCruisePlans.h"
#include "VNEMapsModel.h"
#include "VNEmapObjectTable.h"
#include "VNEquipmentModel.h"
#include "VNEquipmentTable.h"
#include "VNEventTypes.h"
#include "VNFaceConfigDateBaseModel.h"
#include "VNFaceConfigModel.h"
#include "VNLocalRecordFileInfosMng.h"
#include "VNOnlineDevicesModel.h"
#include "VNPicOperateObj.h"
#include "VNRepeatVisitorsTableModel.h"
#include "VNStyleSheet.h"
#include "VnSplashScreen.h"
#include "localrecordscheduleModelMng.h"
#include "vnChannelAlarm.h"
#include "vnLocalTreeModel.h"
#include "vnTreeModel.h"
#include "vngroupTable.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QElapsedTimer>

#include <atomic>
#include <cstdlib>
#include <mutex>

namespace {

template <typename T>
T* createIfNull(T*& slot, QObject* parent)
{
    if (slot == nullptr) {
        slot = new T(parent);
    }
    return slot;
}

qint64 nowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

// One model made on first request from any thread. The pointer is published only after the
// model is fully constructed, so a reader that finds it set never sees a half-built object;
// after the exit-time clean-up the slot stays empty for good.
template <typename T>
class LazySlot
{
public:
    static T* get()
    {
        if (T* model = s_model.load(std::memory_order_acquire)) {
            return model;
        }
        std::lock_guard<std::mutex> lock(mutex());
        if (s_destroyed) {
            return nullptr;
        }
        T* model = s_model.load(std::memory_order_relaxed);
        if (model == nullptr) {
            model = new T(nullptr);
            std::atexit(&LazySlot::destroy);
            s_model.store(model, std::memory_order_release);
        }
        return model;
    }

private:
    static void destroy()
    {
        T* model = nullptr;
        {
            std::lock_guard<std::mutex> lock(mutex());
            s_destroyed = true;
            model = s_model.exchange(nullptr, std::memory_order_acq_rel);
        }
        delete model;
    }
    static std::mutex& mutex()
    {
        static std::mutex* m = new std::mutex;  // outlives every exit handler
        return *m;
    }
    static std::atomic<T*> s_model;
    static bool s_destroyed;
};

template <typename T>
std::atomic<T*> LazySlot<T>::s_model{nullptr};
template <typename T>
bool LazySlot<T>::s_destroyed = false;

}  // namespace

Model_ServiceLocator::Model_ServiceLocator(QObject* parent)
    : QObject(parent), m_pChannelAlarm(new vnChannelAlarm(nullptr)),
      m_pAlarmConfigTable(new VNChannelAlarmConfigTable(nullptr))
{
}

template <typename T>
static void forgetIfChildOf(T*& slot, const QObject* parent)
{
    if (slot != nullptr && static_cast<QObject*>(slot)->parent() == parent) {
        slot = nullptr;
    }
}

Model_ServiceLocator::~Model_ServiceLocator()
{
    // The models this object parents die with it; the registry must not keep pointing at
    // them.
    forgetIfChildOf(vn_equipmentModel, this);
    forgetIfChildOf(vn_treeModel, this);
    // The found-device list outlives this object but is offered only while it lives.
    vn_onlineModel = nullptr;
    forgetIfChildOf(vn_eMapModel, this);
    forgetIfChildOf(vn_cruisePlans, this);
    forgetIfChildOf(vn_faceOperateObj, this);
    forgetIfChildOf(vn_PicOprateObj, this);
    forgetIfChildOf(vn_LocalRecFiles, this);
    forgetIfChildOf(vn_LocalrecSchMng, this);
    forgetIfChildOf(vn_LocalTreeModel, this);
    if (getWidgetStyleSheet() != nullptr && getWidgetStyleSheet()->parent() == this) {
        setWidgetStyleSheet(nullptr);
    }
    m_hMainWnd = nullptr;
    delete m_pAlarmConfigTable;
    delete m_pChannelAlarm;
}

void Model_ServiceLocator::createServices()
{
    if (vn_nLoginType == 0) {
        createIfNull(vn_equipmentModel, this);
        createIfNull(vn_treeModel, this);
        // The found-device list is the process's one instance, which outlives this object.
        vn_onlineModel = VNOnlineDevicesModel::getOnlineDeviceModel();
        createIfNull(vn_eMapModel, this);
    }
    // The distributor is the process's one instance: the device runtime reaches it through
    // its own accessor, and the live cells' sound requests must meet on the same object.
    if (vn_msgDistributor == nullptr) vn_msgDistributor = DevMsgDistributor::getmsgDistributor();
    createIfNull(vn_cruisePlans, this);
    loadTreeIcons([](const QString& name) { return ResFun::GetPngResUrlByName(name, true); });
    createIfNull(vn_faceOperateObj, this);
    FaceOperateObj::setAttendModelSource(&Model_ServiceLocator::getAttendModel);
    VNAttendanceDetailTableModel::setAttendModelSource(&Model_ServiceLocator::getAttendModel);
    createIfNull(vn_PicOprateObj, this);
    createIfNull(vn_LocalRecFiles, this);
    createIfNull(vn_LocalrecSchMng, this);
    loadLookupPictures([](const QString& name) { return ResFun::GetPngResUrlByName(name, true); });
    createIfNull(vn_LocalTreeModel, this);
    // The splash has no parent: it is finished on the main window and lives to the end.
    if (vn_SplashScreen == nullptr) {
        vn_SplashScreen = new VnSplashScreen(nullptr);
    }
}

void Model_ServiceLocator::initServices()
{
    m_nLoadStartMs = nowMs();
    if (m_pChannelAlarm != nullptr) {
        m_pChannelAlarm->readAlarmConfig();
    }
    if (vn_equipmentModel != nullptr) {
        vn_equipmentModel->InitData(this);
    }
    if (vn_treeModel != nullptr) {
        vn_treeModel->InitData(this);
    }
    if (vn_LocalrecSchMng != nullptr) {
        vn_LocalrecSchMng->init(this);
    }
    if (vn_eMapModel != nullptr) {
        vn_eMapModel->init(this);
    }
}

void Model_ServiceLocator::customEvent(QEvent* event)
{
    const int type = int(event->type());
    switch (type) {
    case VNEvent::DbDevice:
    case VNEvent::DbGroup:
    case VNEvent::DbGroupChannel:
    case VNEvent::DbRecordSchedule:
    case VNEvent::DbEmap:
    case VNEvent::DbEmapObject:
        break;
    default:
        return;
    }
    const auto* loaded = static_cast<QDataBaseEvent*>(event);
    if (loaded->operation() != vngroupTable::kOpLoad) {
        return;
    }
    switch (type) {
    case VNEvent::DbDevice:
        if (vn_equipmentModel != nullptr) {
            vn_equipmentModel->InitListParam();
        }
        break;
    case VNEvent::DbGroup:
        if (vn_treeModel != nullptr) {
            vn_treeModel->copyGroupData(vn_treeModel->m_groupMap, true);
        }
        break;
    case VNEvent::DbGroupChannel:
        if (vn_treeModel != nullptr) {
            QElapsedTimer copying;
            copying.start();
            vn_treeModel->copyChannelData();
            qDebug() << "copy :" << copying.elapsed();
        }
        break;
    case VNEvent::DbRecordSchedule:
        if (vn_treeModel != nullptr && vn_LocalrecSchMng != nullptr) {
            vn_treeModel->initTreeForRecordStategyIDs(vn_LocalrecSchMng->m_plans);
        }
        break;
    case VNEvent::DbEmap:
        if (vn_eMapModel != nullptr) {
            vn_eMapModel->createList();
        }
        break;
    case VNEvent::DbEmapObject:
        if (vn_eMapModel != nullptr) {
            vn_eMapModel->initChMap();
        }
        if (m_hMainWnd == nullptr) {
            break;
        }
        if (!MainWindow::s_bOpenPreview) {
            m_hMainWnd->openSubWindow(0, true);
        }
        qDebug() << "view :" << nowMs() - m_nLoadStartMs;
        if (vn_equipmentModel != nullptr) {
            vn_equipmentModel->LoginAllDevice();
        }
        if (vn_treeModel != nullptr) {
            vn_treeModel->initModel();
        }
        qDebug() << "222view :" << nowMs() - m_nLoadStartMs;
        QCoreApplication::postEvent(m_hMainWnd, new QEvent(VNEvent::ModelsLoaded));
        break;
    default:
        break;
    }
}

void Model_ServiceLocator::repairDB()
{
    DataBaseWrap* wrap = DataBaseWrap::getDbWrap();
    if (wrap == nullptr) {
        return;
    }
    wrap->sendSqlexec([](QSqlQuery* query, bool) {
        VNEmapObjectTable::repairEmapObjTable(query);
        VNEquipmentTable::repairEmapObjTable(query);
    });
}

VNAttendanceTableModel* Model_ServiceLocator::getAttendModel()
{
    return LazySlot<VNAttendanceTableModel>::get();
}

VNAttendanceDetailTableModel* Model_ServiceLocator::getAttendanceDetailModel()
{
    return LazySlot<VNAttendanceDetailTableModel>::get();
}

VNFaceConfigModel* Model_ServiceLocator::getFaceConfigModel()
{
    return LazySlot<VNFaceConfigModel>::get();
}

VNFaceConfigDateBaseModel* Model_ServiceLocator::getFaceConfigDataBaseModel()
{
    return LazySlot<VNFaceConfigDateBaseModel>::get();
}

VNApplyToDeviceModel* Model_ServiceLocator::getApplyToDeviceModel()
{
    return LazySlot<VNApplyToDeviceModel>::get();
}

VNRepeatVisitorsTableModel* Model_ServiceLocator::getVNRepeatVisitorsTableModel()
{
    return LazySlot<VNRepeatVisitorsTableModel>::get();
}
