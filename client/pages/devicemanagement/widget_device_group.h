#pragma once

#include <QPoint>
#include <QWidget>

class QLineEdit;
class QPushButton;
class CheckBoxTableView;
class vnTreeModelProxy;
class vnDevTreeView;

// The third tab of the device management window: the tree of channel groups and, beside
// it, the table of the channels below the selected group, where a row's edit button opens
// the channel modify dialog and the header box checks every row. The search box and the
// group and channel buttons exist with their handlers but are hidden, as is the tree's drag
// and drop.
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
    CheckBoxTableView* m_chTableView = nullptr;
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
    // After the operator confirmed, asks each device of the checked channels for its channel
    // parameters, so that its answer carries the client's names back to the device.
    void synchronousChannels();

protected:
    void customEvent(QEvent* event) override;

private:
    void setupUi();
    // Whether the table has rows and its header box is not unchecked.
    bool anyChecked() const;
};
