#pragma once

#include <QPoint>
#include <QWidget>

class QLineEdit;
class QPushButton;
class QTableView;
class vnTreeModelProxy;
class vnDevTreeView;
class ModelTablePushbuttonDelegate;
class vnChannelData;

// The third tab of the device management window: the tree of channel groups and, beside
// it, the table of the channels below the selected group, where a row's edit button opens
// the channel modify dialog. The search box and the group and channel buttons exist with
// their handlers but are hidden, as is the tree's drag and drop.
class widget_device_group : public QWidget
{
    Q_OBJECT
public:
    explicit widget_device_group(QWidget* parent = nullptr);
    ~widget_device_group() override;

    // Centre of the channel table in global coordinates.
    QPoint getCenterPos() const;

    QLineEdit* m_SearchOrg = nullptr;
    vnDevTreeView* m_pTreeView = nullptr;
    QPushButton* m_pAddGroup = nullptr;
    QPushButton* m_pDeleteGroup = nullptr;
    QPushButton* SynchronousBtn = nullptr;
    QPushButton* addbtn = nullptr;
    QPushButton* delbtn = nullptr;
    QTableView* m_chTableView = nullptr;
    ModelTablePushbuttonDelegate* m_pDelegate = nullptr;
    vnTreeModelProxy* m_pProxy = nullptr;

signals:
    void StartWaitForDialgRequest(int x, int y);
    void StopWaitForDialgRequest();
    void updatachnTable(QModelIndex index);

public slots:
    void SearchOrg(const QString& text);
    // Deletes the checked channels after the operator confirmed; the busy dialog is asked
    // for only when a deletion was queued, since only then an answer comes to close it.
    void deleteCheckedChannels();
    // Opens the channel-add dialog modally.
    void addChannels();
    void ModifyChnRow(int row);
    void ShowCurrentChannel(QList<vnChannelData*> channels);

protected:
    void customEvent(QEvent* event) override;

private:
    void setupUi();
};
