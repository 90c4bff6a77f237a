#pragma once

#include <QFrame>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QPointer>

class DeviceIteminfo;
class QCheckBox;
class QListWidgetItem;
class QTableView;
class QTimer;
class Ui_VNFaceConfig;
class VNFaceConfigDataBaseDelegate;
class VNFaceConfigDateBaseModel;
class VNFaceConfigDelegate;
class VNFaceConfigModel;
class WaitingDialog;

// The face database page: the face-capable devices on the left, the chosen device's library
// faces 20 to a page on the right (add, edit, delete, reload), and on a second tab the
// devices whose whole face database can be backed up into a file or imported from one. All
// face data lives on the devices; the page asks the current device's face request engine and
// shows its answers. The face list models are service models that outlive the page; the page
// empties them when it goes. GUI thread only.
class VNFaceConfig : public QFrame
{
    Q_OBJECT
public:
    static constexpr int kPageSize = 20;
    static constexpr int kWaitGuardMs = 60000;

    explicit VNFaceConfig(QWidget* parent = nullptr);
    ~VNFaceConfig() override;

    // The guard of a listing's wait (60000 ms unless set). Pages built after the call use it
    // too, so that a test can set it before the main window builds the page.
    static void setDefaultWaitGuardMs(int ms);
    static int defaultWaitGuardMs();
    void setWaitGuardMs(int ms) { m_nWaitGuardMs = ms; }
    int waitGuardMs() const { return m_nWaitGuardMs; }

    // Asks the current device for the ids of its faces and waits for the first page.
    void StartAddInfo();
    // Asks the current device for the records of the page named in the page box.
    void getPicReq();
    // Appends the records of the checked rows of the page shown, in checking order.
    void GetSelObjs(QList<QJsonObject>& out);
    // The logged-in device named in a row of the database table; null when none.
    DeviceIteminfo* getSelDeviceInfo(int row);

    DeviceIteminfo* currentDevice() const { return m_pCurDevice; }
    bool isWaiting() const { return !m_pWaitDlg.isNull(); }

signals:
    void headerViewStateChange(int state);

public slots:
    void OnSingleClicked(QListWidgetItem* item);
    void OnFacePageClick();
    void OnDataPageClick();
    void OnBtnAddClick();
    void OnBtnRefreshClick();
    void OnBtnDeleteClick();
    void OnPageBtnClick();
    void headerCheckBoxRsp();
    void tableItemChangedRsp(int state);
    void OnEditInfo(int row);
    void OnDelInfo(int row);
    void OnUploadData(int row);
    void OnDownloadData(int row);
    void updataDevLogin();
    void OnFaceConfigFaceReq(QJsonObject rootObj);
    void OnGetFaceIdOk();
    void OnGetPicFinish();
    void stopWaitForDialg();

private:
    void init();
    void CreateConnect();
    void initTable(QTableView* view);
    void fillDeviceList();
    void clearFaceSubPage();
    void setButtonsEnabled(bool enabled);
    void setPagingShown(bool shown);
    void setHeaderUnchecked();
    int pageCount() const;
    int shownPage() const;
    void openFaceDialog(const QJsonObject* face);
    void openDeleteDialog(const QList<QJsonObject>& faces);
    void openDatabaseDialog(int row, bool import);
    void startWait();

    Ui_VNFaceConfig* ui = nullptr;
    int m_nTotal = -1;
    QTimer* m_pTimer = nullptr;
    QCheckBox* m_pHeaderChk = nullptr;
    QJsonArray m_arrFaceIds;
    QList<QJsonObject> m_lsFaceInfo;
    QPointer<WaitingDialog> m_pWaitDlg;
    VNFaceConfigModel* m_pFaceModel = nullptr;
    VNFaceConfigDelegate* m_pFaceDelegate = nullptr;
    VNFaceConfigDateBaseModel* m_pDataBaseModel = nullptr;
    VNFaceConfigDataBaseDelegate* m_pDataBaseDelegate = nullptr;
    QMap<quint64, DeviceIteminfo*> m_mapDevices;
    DeviceIteminfo* m_pCurDevice = nullptr;
    int m_nWaitGuardMs = kWaitGuardMs;

    static int s_defaultWaitGuardMs;
};
