#pragma once

#include <QJsonObject>
#include <QList>
#include <QPointer>

#include "Widget_DialogBase.h"

class DeviceIteminfo;
class FaceOperateObj;
class QKeyEvent;
class QTimer;
class SelChannelWidget;
class WaitingDialog;

namespace Ui {
class VNRepeatSelSnapedFacePicDialog;
}

// Dialog content that lets the operator pick faces one device has snapped: it searches the
// snapped faces of a period and of chosen channels that resemble the checked head pictures,
// lists them ten to a page, and returns the checked results. Checked results can become
// further head pictures: Search then uploads them as comparison faces first and searches with
// the device's answer. Mode 1 picks one face at a time; any other mode picks several.
//
// Requests go through the device's own face request object; while one is out a modal busy
// box runs, ended by the answer or by the wait guard (15000 ms). The device is not owned.
// GUI thread only.
class VNRepeatSelSnapedFacePicDialog : public Widget_DialogBase
{
    Q_OBJECT
public:
    static constexpr int kPageSize = 10;
    static constexpr int kWaitGuardMs = 15000;
    static constexpr int kDialogWidth = 900;
    static constexpr int kDialogHeight = 790;
    static constexpr int kDefaultSimilarity = 70;
    static constexpr int kMaxPageNumber = 666666666;

    explicit VNRepeatSelSnapedFacePicDialog(DeviceIteminfo* device, QWidget* parent = nullptr);
    ~VNRepeatSelSnapedFacePicDialog() override;

    // Keeps the record and shows it, checked, in the head strip.
    void setPic(QJsonObject record);
    // Appends the records of the checked results of the page on show.
    void getSelPic(QList<QJsonObject>& list);
    // Shows (true) or hides the results' select-all box.
    void hideChk(bool show);

    // 1: one face at a time; any other value: several. Set before setPic.
    int m_nSelMode = 0;

    // For tests: the wait guard's interval, whether the busy box runs, and what was found.
    void setWaitGuardMs(int ms);
    // The wait guard of dialogs built from now on (a picker opened by another widget).
    static void setDefaultWaitGuardMs(int ms);
    bool isWaiting() const { return !m_pWaitDlg.isNull(); }
    int foundCount() const { return m_found.size(); }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private slots:
    void OnSearchBtnClick();
    void OnPrevDayBtnClick();
    void OnNextDayBtnClick();
    void OnRepeatSearchFinish();
    void OnRepeatAddCompareFaceFinish();
    void stopWaitForDialg();
    void OnPageBtnClick();
    void OnDeleteBtnClick();
    void OnPicClickReq(qlonglong id);
    void setSelAllChkBoxStatus(int state);

private:
    void init();
    void CreateConnect();
    void OnSearchSnappedFaces();
    // Each sends its request and says whether one went out.
    bool ToSearchSnapedFace(QList<QJsonObject> heads);
    bool ToAddCompareFaces(QList<QJsonObject> results);
    void ShowByPage();
    FaceOperateObj* engine() const;
    int pageCount() const;
    void showChannels();
    void onOk();
    void onCancel();

    QJsonObject m_headRecord;
    int m_nFoundCount = 0;
    QTimer* m_pWaitTimer = nullptr;
    QJsonObject m_clickedRecord;
    QList<QJsonObject> m_found;
    QList<QJsonObject> m_compareFaces;
    QPointer<DeviceIteminfo> m_pDevice;
    QPointer<WaitingDialog> m_pWaitDlg;
    SelChannelWidget* m_pChannels = nullptr;
    Ui::VNRepeatSelSnapedFacePicDialog* ui = nullptr;
    int m_nWaitGuardMs = kWaitGuardMs;
};
