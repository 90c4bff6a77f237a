#pragma once

#include "Widget_DialogBase.h"

class VNAlarmConfigDelege;
class VnTreeView;
class vnTreeModelProxy;
struct Ui_VNCopyAlarmConfig;

// The copy dialog's content: the channel tree with the alarm-configuration ticks and OK /
// Cancel. The ticks live in the shared tree model; the copy reads and clears them there.
class VNCopyAlarmConfig : public Widget_DialogBase
{
    Q_OBJECT
public:
    static constexpr int kOkText = 754;
    static constexpr int kCancelText = 755;
    static constexpr int kDelegateMode = 1;

    explicit VNCopyAlarmConfig(QWidget* parent = nullptr);
    ~VNCopyAlarmConfig() override;

    void InitWidget();
    VnTreeView* treeView() const;
    VNAlarmConfigDelege* delegate() const { return m_pDelegate; }
    Ui_VNCopyAlarmConfig* form() const { return m_pUi; }

private slots:
    void ConfirmCopyConfig();

private:
    Ui_VNCopyAlarmConfig* m_pUi = nullptr;
    vnTreeModelProxy* m_pProxyModel = nullptr;
    VNAlarmConfigDelege* m_pDelegate = nullptr;
};
