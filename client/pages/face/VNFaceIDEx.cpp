/*
 * Swaps a device list page and one device's search page inside a stacked widget, with an animated
 * slide between them. A request carrying a device id is looked up in the device model, gets a page
 * built or reused, and ends in OnSwitchPage; the page's go-back signal runs the same slide the
 * other way. Removal of the device drops its page at once, without a slide. The remembered id and
 * the device's flag change together, and a running slide is stopped before its pages are replaced
 * or destroyed.
 */
#include "VNFaceIDEx.h"

#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QStackedWidget>

#include "DeviceIteminfo.h"
#include "Model_ServiceLocator.h"
#include "VNEquipmentModel.h"
#include "VNFaceDevWidget.h"
#include "VNFaceID.h"
#include "XmlLanguage.h"
#include "ui_VNFaceIDEx.h"

VNFaceIDEx::VNFaceIDEx(QWidget* parent) : QFrame(parent), m_pUi(new Ui_VNFaceIDEx)
{
    m_pUi->setupUi(this);
    // Set before CreateConnect, which hooks up the model's signals only when this pointer is not
    // null.
    m_pDevices = Model_ServiceLocator::getDevicesModel();
    Init();
    CreateConnect();
}

VNFaceIDEx::~VNFaceIDEx()
{
    // The slide's end handler uses m_pUi, so the slide has to be gone before m_pUi is deleted.
    stopSlide();
    if (m_pFaceID != nullptr) {
        m_pFaceID->disconnect(this);
    }
    // The device list asks for this flag before it deletes devices: a window that is gone
    // holds no page.
    releaseCurrentDevice();
    delete m_pUi;
}

void VNFaceIDEx::Init()
{
    m_pUi->m_pFaceDevWidget->OnAddDevsForFaceID();
    m_pUi->m_pLabFaceDevTitle->setText(LoadStringFromID(kTitleTextId));
}

void VNFaceIDEx::CreateConnect()
{
    connect(m_pUi->m_pFaceDevWidget, &VNFaceDevWidget::openFaceIDOPReq, this, &VNFaceIDEx::openFaceIDOPRsp);
    if (m_pDevices != nullptr) {
        connect(m_pDevices, &VNEquipmentModel::delDevForVMSOpReq, this, &VNFaceIDEx::delDevForFaceIDRsp);
        connect(m_pDevices, &VNEquipmentModel::devConnectStatusChange, this, &VNFaceIDEx::OnDevConnectStatusChange);
    }
}

DeviceIteminfo* VNFaceIDEx::deviceById(quint64 id) const
{
    return m_pDevices != nullptr ? m_pDevices->getDevItemByID(id) : nullptr;
}

void VNFaceIDEx::releaseCurrentDevice()
{
    if (!m_bHasCurDev) {
        return;
    }
    // The lookup by id gives null for a device that has already left the model; then there is no
    // flag to clear.
    if (DeviceIteminfo* former = deviceById(m_nCurDevId)) {
        former->m_facePageOpen = false;
    }
    m_bHasCurDev = false;
    m_nCurDevId = 0;
}

void VNFaceIDEx::openFaceIDOPRsp(qulonglong id)
{
    DeviceIteminfo* device = deviceById(id);
    if (device == nullptr) {
        return;
    }
    // Reopening the same device while its page still exists skips this block, so that page slides
    // back in as it was left.
    if (!m_bHasCurDev || m_nCurDevId != id || m_pFaceID == nullptr) {
        // Must run before m_nCurDevId is overwritten, because it finds the former device through
        // that id.
        releaseCurrentDevice();
        removeDevicePage();
        m_nCurDevId = id;
        m_bHasCurDev = true;
        device->m_facePageOpen = true;
        m_pFaceID = new VNFaceID(device, this);
        connect(m_pFaceID, &VNFaceID::goBackMainWidget, this, &VNFaceIDEx::goBackMainRsp);
        m_pUi->m_pStackedWidget->addWidget(m_pFaceID);
    }
    OnSwitchPage(m_pUi->m_pDevPage, m_pFaceID, -1);
}

void VNFaceIDEx::goBackMainRsp()
{
    // Going back keeps the page and the device's flag; only the view changes.
    if (m_pFaceID != nullptr) {
        OnSwitchPage(m_pFaceID, m_pUi->m_pDevPage, 1);
    }
}

void VNFaceIDEx::delDevForFaceIDRsp(qulonglong id)
{
    m_pUi->m_pFaceDevWidget->delWidgetForDevDel(id);
    if (m_bHasCurDev && m_nCurDevId == id) {
        releaseCurrentDevice();
        removeDevicePage();
    }
}

void VNFaceIDEx::OnDevConnectStatusChange(qulonglong id)
{
    m_pUi->m_pFaceDevWidget->OnDevConnectStatusChange(id);
}

void VNFaceIDEx::stopSlide()
{
    // The group owns both animations; a group destroyed while it runs reports no end.
    delete m_pAnimGroup;
    m_pAnimGroup = nullptr;
    m_pOutAnim = nullptr;
    m_pInAnim = nullptr;
}

void VNFaceIDEx::removeDevicePage()
{
    QStackedWidget* stack = m_pUi->m_pStackedWidget;
    stopSlide();
    if (VNFaceID* page = m_pFaceID) {
        // Cleared before the page is destroyed, since deleteLater leaves the object alive until
        // the event loop gets to it.
        m_pFaceID = nullptr;
        stack->removeWidget(page);
        disconnect(page, &VNFaceID::goBackMainWidget, this, &VNFaceIDEx::goBackMainRsp);
        page->hide();
        // The page may be running its own wait further up the stack.
        page->deleteLater();
    }
    stack->setCurrentWidget(m_pUi->m_pDevPage);
    // A slide may have left the list page beside the view.
    m_pUi->m_pDevPage->setGeometry(stack->contentsRect());
}

// With a width of 1000 and direction -1, `from` moves from x 0 to -1000 while `to` moves from 1000
// to 0; direction 1 mirrors this. A null page leaves everything unchanged, including a slide in
// progress.
void VNFaceIDEx::OnSwitchPage(QWidget* from, QWidget* to, int direction)
{
    if (from == nullptr || to == nullptr) {
        return;
    }
    stopSlide();
    QStackedWidget* stack = m_pUi->m_pStackedWidget;
    // Both pages rest on the stacked widget's area; an interrupted slide starts from there too.
    const QRect rest = stack->contentsRect();
    const int w = rest.width();
    const int h = rest.height();

    m_pOutAnim = new QPropertyAnimation(from, "geometry");
    m_pOutAnim->setDuration(m_nSlideMs);
    m_pOutAnim->setStartValue(rest);
    m_pOutAnim->setEndValue(QRect(direction * w, 0, w, h));

    // The stacked widget hides every page but the current one, and `to` becomes current only when
    // the slide ends.
    to->show();
    m_pInAnim = new QPropertyAnimation(to, "geometry");
    m_pInAnim->setDuration(m_nSlideMs);
    m_pInAnim->setStartValue(QRect(-direction * w, 0, w, h));
    m_pInAnim->setEndValue(rest);

    m_pAnimGroup = new QParallelAnimationGroup(this);
    m_pAnimGroup->addAnimation(m_pOutAnim);
    m_pAnimGroup->addAnimation(m_pInAnim);
    // Either page may be destroyed before the slide ends, so the handler holds guarded pointers
    // that turn null.
    const QPointer<QWidget> outgoing(from);
    const QPointer<QWidget> incoming(to);
    connect(m_pAnimGroup, &QAbstractAnimation::finished, this, [this, outgoing, incoming, rest] {
        QStackedWidget* pages = m_pUi->m_pStackedWidget;
        // The page that slid in is shown, whichever way the slide went.
        if (incoming != nullptr && pages->indexOf(incoming) >= 0) {
            pages->setCurrentWidget(incoming);
        } else {
            pages->setCurrentWidget(m_pUi->m_pDevPage);
        }
        // The slide left the outgoing page a full width outside the view; this puts it back on the
        // resting area.
        if (outgoing != nullptr && outgoing != pages->currentWidget()) {
            outgoing->setGeometry(rest);
        }
    });
    m_pAnimGroup->start();
}

bool VNFaceIDEx::isSliding() const
{
    // A finished group stays allocated until the next stopSlide, so a non-null pointer alone does
    // not mean a slide is running.
    return m_pAnimGroup != nullptr && m_pAnimGroup->state() == QAbstractAnimation::Running;
}

VNFaceDevWidget* VNFaceIDEx::devWidget() const
{
    return m_pUi->m_pFaceDevWidget;
}

QWidget* VNFaceIDEx::devListPage() const
{
    return m_pUi->m_pDevPage;
}

QWidget* VNFaceIDEx::shownPage() const
{
    return m_pUi->m_pStackedWidget->currentWidget();
}

bool VNFaceIDEx::currentDeviceId(quint64* id) const
{
    // `id` may be null when only the result matters; with no page held it receives 0.
    if (id != nullptr) {
        *id = m_nCurDevId;
    }
    return m_bHasCurDev;
}
