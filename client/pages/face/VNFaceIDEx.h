#pragma once

#include <QFrame>
#include <QPointer>

class DeviceIteminfo;
class QParallelAnimationGroup;
class QPropertyAnimation;
class Ui_VNFaceIDEx;
class VNEquipmentModel;
class VNFaceDevWidget;
class VNFaceID;

// The face-recognition window: a grid of the face-capable devices; a double click on an
// enabled tile slides in the face search page of that device. It holds at most one device
// page, keeps its tiles in step with the device list and marks the device whose page it
// holds (the device's face-page-open flag) for as long as that page exists. The device is
// remembered by its id and looked up afresh each time: a deleted device is never touched.
// GUI thread only.
class VNFaceIDEx : public QFrame
{
    Q_OBJECT
public:
    static constexpr int kSlideMs = 800;
    static constexpr int kTitleTextId = 804;

    explicit VNFaceIDEx(QWidget* parent = nullptr);
    ~VNFaceIDEx() override;

    // Slides `to` in and `from` out over the slide time; direction -1 moves `from` out to the
    // left, 1 to the right. When the slide ends `to` is the page shown.
    void OnSwitchPage(QWidget* from, QWidget* to, int direction);

    // For tests: the slide time (800 ms unless set), applied to slides started afterwards.
    void setSlideMs(int ms) { m_nSlideMs = ms; }
    int slideMs() const { return m_nSlideMs; }
    bool isSliding() const;
    VNFaceDevWidget* devWidget() const;
    QWidget* devListPage() const;
    // The page the stacked widget shows (the list page or the device page).
    QWidget* shownPage() const;
    VNFaceID* devicePage() const { return m_pFaceID; }
    // The id of the device whose page the window holds; false when it holds none.
    bool currentDeviceId(quint64* id) const;

public slots:
    void goBackMainRsp();
    void delDevForFaceIDRsp(qulonglong id);
    void OnDevConnectStatusChange(qulonglong id);

private:
    void Init();
    void CreateConnect();
    void openFaceIDOPRsp(qulonglong id);
    DeviceIteminfo* deviceById(quint64 id) const;
    // Clears the face-page-open flag of the device whose page the window holds, if that
    // device still exists, and forgets it.
    void releaseCurrentDevice();
    // Takes the device page out of the stacked widget and destroys it; the list shows.
    void removeDevicePage();
    void stopSlide();

    Ui_VNFaceIDEx* m_pUi = nullptr;
    QPointer<VNEquipmentModel> m_pDevices;
    quint64 m_nCurDevId = 0;
    bool m_bHasCurDev = false;
    QPointer<VNFaceID> m_pFaceID;
    // Owned by the group, which the window owns.
    QPropertyAnimation* m_pOutAnim = nullptr;
    QPropertyAnimation* m_pInAnim = nullptr;
    QParallelAnimationGroup* m_pAnimGroup = nullptr;
    int m_nSlideMs = kSlideMs;
};
