#pragma once

#include <QJsonObject>
#include <QList>
#include <QModelIndex>
#include <QPointer>
#include <QString>

#include "Widget_DialogBase.h"
#include "vnChannelData.h"

class DeviceIteminfo;
class FaceOperateObj;
class QKeyEvent;
class QTimer;
class SelChannelWidget;
class Ui_SelDevFacePicDialog;
class WaitingDialog;
class vnTreeModel;
class vnTreeModelProxy;

// The modal picker that takes face pictures from a face-capable device: the faces it snapped
// (a time range over ticked channels, stepped a span of days at a time) or the faces of one of
// its library groups (filtered by name). Pages of 30 fill the result grid; every ticked
// result goes into the strip below, and Save ends the dialog with result 1 so that the caller
// collects the strip's records with getSelPic.
//
// The caller sets FaceOperateObj::s_EngineType to 1 before building it (the engine then
// answers with its picker-mode signals) and back to 0 when it is done. Each request runs a
// modal waiting dialog that ends when the grid has shown a page or the wait guard fires;
// building the dialog runs the first search, so the constructor returns only then. GUI
// thread only.
class SelDevFacePicDialog : public Widget_DialogBase
{
    Q_OBJECT
public:
    static constexpr int kPageSize = 30;
    static constexpr int kWaitGuardMs = 15000;
    static constexpr int kMaxPageNumber = 666666666;

    explicit SelDevFacePicDialog(DeviceIteminfo* device, QWidget* parent = nullptr);
    ~SelDevFacePicDialog() override;

    // Replaces `records` with every record of the strip, in its order; `flag` is untouched.
    void getSelPic(QList<QJsonObject>& records, bool& flag);
    // Asks the current face node's device for the page that starts at `offset`; false
    // without a face node or its device. Opens no waiting dialog.
    bool getPicForPageChange(int offset);

    // The wait guard of every request (15000 ms unless set). Dialogs built after the call
    // use it too, so that a test can set it before the constructor's first wait.
    static void setDefaultWaitGuardMs(int ms);
    static int defaultWaitGuardMs();
    void setWaitGuardMs(int ms) { m_nWaitGuardMs = ms; }
    int waitGuardMs() const { return m_nWaitGuardMs; }
    // The state the operator sees.
    bool isWaiting() const { return !m_pWaitDlg.isNull(); }
    DeviceIteminfo* currentDevice() const { return m_pCurDev; }
    vnChannelData* currentFaceNode() const { return m_pCurNode.data(); }
    int pageCount() const { return m_nPageCount; }
    int currentPage() const { return m_nCurPage; }

signals:
    void OperateReq(QJsonObject request, DeviceIteminfo* dev);

public slots:
    void OnSearchBtnClick();
    void updatePageCountRsp(int total);
    void updatePicForPageRsp();
    void startWaitForDialg(QWidget* pParent = nullptr);
    void stopWaitForDialg();
    void OnPageBtnClick();
    void setSelAllChkBoxStatus(int state);
    void updateGrpFacePicForPageRsp();
    void OnPrevDayBtnClick();
    void OnNextDayBtnClick();
    void OnNameEditTextChange(QString text);
    // `index` is an index of the shared tree model, not of the proxy.
    void doTreeItemClicked(QModelIndex index);
    void selPicObjSlot(int checked, QJsonObject record);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Init();
    void CreateConnect();
    void InitGrpList();
    void OnSearchSnappedFaces();
    void OnSearchGrpFaces(quint64 groupId);
    FaceOperateObj* currentEngine() const;
    void connectEngine(FaceOperateObj* engine);
    void disconnectEngine(FaceOperateObj* engine);
    // Requests the page at the current page number and waits, or shows the toast when the
    // face node or its device is gone.
    void requestCurrentPage();
    // The waiting step after a request, unless the grid has shown a page since `fillsBefore`
    // (an answer that came at once) or nothing went out.
    void waitForAnswer(int fillsBefore);
    void endWait();
    void onGridFilled();
    // Moves the range a span of days back (-1) or on (1), then searches.
    void stepDays(int direction);
    void showChannelList();

    Ui_SelDevFacePicDialog* m_pUi = nullptr;
    QPointer<WaitingDialog> m_pWaitDlg;
    QPointer<DeviceIteminfo> m_pCurDev;
    QTimer* m_pWaitTimer = nullptr;
    SelChannelWidget* m_pSelChannel = nullptr;
    vnTreeModelProxy* m_pTreeProxy = nullptr;
    vnTreeModel* m_pTreeModel = nullptr;
    int m_nPageCount = 0;
    int m_nCurPage = 0;
    int m_nChkCount = 0;
    // Pages the grid has shown; tells whether an answer came before the wait began.
    int m_nFills = 0;
    QPointer<vnChannelData> m_pCurNode;
    // The engine the four connections were made to.
    QPointer<FaceOperateObj> m_pConnectedEngine;
    int m_nWaitGuardMs = kWaitGuardMs;

    static int s_defaultWaitGuardMs;
};
