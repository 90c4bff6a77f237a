#pragma once

#include <memory>

#include "VNChannelRight.h"
#include "Widget_DialogBase.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class VNChannelRightDelega;
class VNUser;
class VNXPComboBox;
class VnTreeView;
class Widget_CipherStrength;
class vnLineEdit;
class vnTreeModelProxy;

// The dialog content that adds a local account (add mode) or edits one (edit mode): role,
// name, passwords with the strength meter, six base rights with Select All, and eight kinds of
// channel rights ticked per channel in the shared group tree, one kind at a time. OK checks the
// input, writes the user and its rights and ends the dialog with 0; Escape ends it with -1
// and writes nothing.
//
// In edit mode the user is the users model's own object, changed in place on OK. In add mode
// the editor owns its new user until the users model has taken it. The editor owns the right
// objects of its map; the right table copies what it writes.
class Widget_Account_Add : public Widget_DialogBase
{
    Q_OBJECT
public:
    // The channel-right kinds in the order of the kind list; a VNChannelRight flag each.
    enum RightKind {
        kLiveView = 0,
        kPTZControl,
        kCapture,
        kRecord,
        kPlayback,
        kDownloadRecord,
        kRemoteRecord,
        kLocalPlayBack,
        kRightKindCount
    };
    static constexpr int kShownBaseRights = 6;
    static constexpr int kMinPasswordChars = 8;

    Widget_Account_Add(bool add, VNUser* user, int row, QWidget* parent = nullptr);
    ~Widget_Account_Add() override;

    int escapeResult() const override;

    // The kind's flag of a right.
    static bool& rightOf(VNChannelRight& right, int kind);

    void Init();
    void CreatConnection();
    void SetAllChkEnabled(bool enabled);
    // Reads the user's stored rights (waiting for the database) and shows the current kind.
    void loadChannelRights();
    void SetChannelRights();
    void CheckChannelRights();
    void SaveChannelRights();
    bool checkInput();

    VNUser* user() const { return m_pUser; }
    const VNChannelRightMap& rights() const { return m_mapRights; }
    int checkedRights() const { return m_nCheckedRights; }

public slots:
    void OnBtnOk();
    void OnBtnDefault();
    void OnRoleComChanged();
    void OnListItemChanged(QListWidgetItem* cur, QListWidgetItem* pre);
    void OnChkAllClicked(bool bCheck);
    void OnChkRight(bool bCheck);

public:
    // The form, as the operator sees it.
    QLabel* m_pLabRole = nullptr;
    VNXPComboBox* m_pComRole = nullptr;
    QLabel* m_pLabUsername = nullptr;
    QLineEdit* m_pEdtUserName = nullptr;
    QLabel* m_pLabCurPwd = nullptr;
    QLineEdit* m_pEdtCurPwd = nullptr;
    QLabel* m_pLabNewPwd = nullptr;
    vnLineEdit* m_pEdtNewPwd = nullptr;
    Widget_CipherStrength* m_pWidgetCipherStrength = nullptr;
    QLabel* m_pLabConfirm = nullptr;
    vnLineEdit* m_pEdtConfirm = nullptr;
    QLabel* m_pLabTips = nullptr;
    QLabel* m_pLabBaseRights = nullptr;
    QCheckBox* m_pChkAll = nullptr;
    QCheckBox* m_pChkLogOP = nullptr;
    QCheckBox* m_pChkFaceOP = nullptr;
    QCheckBox* m_pChkAlarmConfig = nullptr;
    QCheckBox* m_pChkEmapOP = nullptr;
    QCheckBox* m_pChkDevice = nullptr;
    QCheckBox* m_pChkVehicleOP = nullptr;
    QCheckBox* m_pChkRecordOP = nullptr;
    QLabel* m_pLabChannelRights = nullptr;
    QListWidget* m_pListRights = nullptr;
    QLabel* m_pLabChannel = nullptr;
    VnTreeView* m_pTreeGroup = nullptr;
    QPushButton* m_pBtnDefault = nullptr;
    QPushButton* m_pBtnOk = nullptr;

private:
    void setupUi();
    QList<QCheckBox*> baseRightBoxes() const;
    void fillEditMode();
    // Whether another user than the edited one bears the name.
    bool nameTaken(const QString& name) const;

    std::unique_ptr<vnTreeModelProxy> m_pTreeProxy;
    bool m_bAdd;
    int m_nRow;
    int m_nCurRight = 0;
    int m_nCheckedRights = 0;
    // The new user of add mode, until the users model has taken it.
    std::unique_ptr<VNUser> m_pNewUser;
    VNUser* m_pUser = nullptr;
    VNChannelRightMap m_mapRights;
    VNChannelRightDelega* m_pRightDelegate = nullptr;
};
