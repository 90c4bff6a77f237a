#pragma once

#include <QFrame>
#include <QList>
#include <QModelIndex>
#include <QPoint>
#include <QPointer>

#include <functional>

#include "vnChannelAlarm.h"
#include "vnChannelData.h"

class QCheckBox;
class QDialog;
class QTreeView;
class VNChannelAlarmConfig;
class VNSwitchControl;
class WaitingDialog;
class vnTreeModelProxy;
struct Ui_Widget_AlarmConfig;

// The alarm linkage page: for the channel clicked in the tree, what each alarm kind triggers
// (capture, record, popup, sound; video loss only sound; the intelligent kinds chosen by
// sub-kind). The switches edit the linkage store's live rows; Save writes them on the
// database thread behind a wait dialog, and Copy hands the channel's rows to the channels
// ticked in the copy dialog and writes them the same way.
class Widget_AlarmConfig : public QFrame
{
    Q_OBJECT
public:
    static constexpr int kTitleText = 652;
    static constexpr int kCopyTitleText = 509;
    static constexpr int kCopyText = 756;
    static constexpr int kSaveText = 757;
    static constexpr int kSavedToast = 720;
    static constexpr int kNotSavedToast = 721;
    // All six intelligent sub-kinds.
    static constexpr int kAllIntelligentBits = 63;

    // How the copy dialog is run: its result (1 for OK). Replaceable so that tests can answer
    // the dialog without a modal loop; the default runs it modally.
    using CopyDialogRunner = std::function<int(QDialog*)>;
    static void setCopyDialogRunner(CopyDialogRunner runner);

    explicit Widget_AlarmConfig(QWidget* parent = nullptr);
    ~Widget_AlarmConfig() override;

    vnChannelData* currentChannel() const { return m_pCurChannel; }
    WaitingDialog* waitingDialog() const { return m_pWaitingDlg; }
    Ui_Widget_AlarmConfig* form() const { return m_pUi; }
    QTreeView* treeView() const;
    vnTreeModelProxy* proxyModel() const { return m_pProxyModel; }

    void Init();
    void InitText();
    void CreateConnect();
    // Every switch off, every sub-kind box unchecked.
    void InitSwitchStatus();
    // Applies the controls to the store's rows of the current channel; false when there is no
    // channel or it has no motion row.
    bool SaveCurConfig();
    QPoint getCenterPos() const;
    void startWaitForDialg(int x, int y);
    void checkAll(bool checked);

private slots:
    void clickTreeItemRes(const QModelIndex& index);
    void SaveAlarmConfig();
    void stopWaitForDialg();
    void CopyChannelConfig();
    void SelectAll();
    void checkedSingle();

private:
    void setEditable(bool enabled);
    // Writes the modified rows and waits for the store's end; an incomplete change is written
    // too but reported as not saved.
    void writeRows(bool complete);

    Ui_Widget_AlarmConfig* m_pUi = nullptr;
    vnTreeModelProxy* m_pProxyModel = nullptr;
    // Guarded: the channel's node dies with its device.
    QPointer<vnChannelData> m_pCurChannel;
    vnChannelAlarm m_channelAlarm;
    WaitingDialog* m_pWaitingDlg = nullptr;
    // The sub-kind boxes, element i standing for bit i of IntelligentBit.
    QList<QCheckBox*> m_checkBoxes;
};
