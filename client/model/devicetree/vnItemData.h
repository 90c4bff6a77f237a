#pragma once

#include <QColor>
#include <QIcon>
#include <QList>
#include <QModelIndex>
#include <QObject>
#include <QRegExp>
#include <QString>
#include <QVector>

// Base of the nodes of the one device tree: groups, channels, device and face nodes and the
// model's invisible root. A node keeps its children in display order and is owned by its
// QObject parent, which is the parent node in the tree; deleting a node deletes its subtree.
// Besides the structure a node stores its identifiers and one check state per selection page;
// the tree model reads and writes them. GUI thread only, apart from the loaders creating and
// filling nodes on the database thread before the model copies them.
class vnItemData : public QObject
{
    Q_OBJECT
public:
    // Node types (m_nTreeItemType).
    enum TreeItemType {
        kTypeTopGroup = 1,
        kTypeGroup = 2,
        kTypeChannel = 3,
        kTypeFaceChannel = 4,
        kTypeFaceDevice = 5,
        kTypeDeviceChannel = 6,
        kTypeDevice = 7,
        kTypeRoot = 8,
    };

    // Item data roles of the tree model above Qt::UserRole.
    enum TreeRole {
        kRoleDropAllowed = 357,
        kRoleHoverTop = 358,
        kRoleRemotePbCheck = 359,
        kRolePreviewIcon = 360,
        kRoleFaceCheck = 361,
        kRoleRightsCheck = 362,
        kRoleAlarmConfigCheck = 363,
        kRoleGroupOnlineIcon = 364,
        kRoleLocalRecordCheck = 365,
        kRoleLocalPbCheck = 366,
        kRoleLocalRecordIcon = 367,
        kRoleEmapIcon = 368,
        kRolePicPbCheck = 369,
        kRoleHVCheck = 370,
        kRoleLogSearchCheck = 371,
        kRoleAttendanceCheck = 372,
        kRolePbWindowCheck = 373,
        kRoleRepeatVisitorsCheck = 374,
    };

    explicit vnItemData(QObject* parent = nullptr);
    // Tells the tree models that the node is gone, so that no map or list keeps it.
    ~vnItemData() override;

    int getTreeItemType() const { return m_nTreeItemType; }
    void setTreeItemType(int type) { m_nTreeItemType = type; }
    QModelIndex getModelIndex() const { return m_modelIndex; }
    void setModelIndex(QModelIndex index) { m_modelIndex = index; }
    QModelIndex getTableModelIndex() const { return m_tableModelIndex; }
    void setTableModelIndex(const QModelIndex& index) { m_tableModelIndex = index; }
    void setTreeItemName(QString name) { m_strName = name; }
    void setTableCheckState(Qt::CheckState state) { m_nTableCheckState = state; }
    Qt::CheckState getTableCheckState() const { return Qt::CheckState(m_nTableCheckState); }

    // Child list. Insertions make this node the child's QObject parent and connect this
    // node's infoUpdated() to the child's updateInfo().
    virtual void appendChild(vnItemData* child);
    virtual void insertChild(vnItemData* child, int pos);
    virtual void insertChild(QList<vnItemData*> children);
    // Take a child out of the list; the QObject parent stays.
    virtual bool removeOne(vnItemData* child);
    virtual bool removeAt(int i);
    // Takes child i out of the list and deletes it with its subtree.
    virtual void deleteAt(int i);

    virtual QIcon icon(int role);
    virtual QColor color();
    virtual QString itemName();
    // Whether the node passes the tree filter in the given mode.
    virtual bool compare(const QRegExp& rx, int mode);
    virtual void setChildModelIndex(int i, QModelIndex index);

    int childCount() const { return m_children.size(); }
    vnItemData* childAt(int i) const;
    int indexOf(vnItemData* child) const { return m_children.indexOf(child); }
    vnItemData* lastChild() const { return m_children.isEmpty() ? nullptr : m_children.last(); }
    // Takes the last child out of the list and clears its QObject parent; it is not deleted.
    void removeLastChild();
    vnItemData* getChilByID(quint64 id) const;
    // Where a new child goes among the children: names of one type ascending (a new name
    // after equal ones), channels by m_nSortKey, children of one type kept together.
    int searchInsertPos(vnItemData* child) const;
    const QList<vnItemData*>& children() const { return m_children; }

    int m_nTreeItemType = kTypeTopGroup;
    QModelIndex m_modelIndex;
    QModelIndex m_tableModelIndex;
    quint64 m_nID = 0;
    quint16 m_nRemotePbCheck = 0;
    quint16 m_nLocalPbCheck = 0;
    quint16 m_nPicPbCheck = 0;
    quint16 m_nAttendanceCheck = 0;
    quint16 m_nRepeatVisitorsCheck = 0;
    QString m_strName = QStringLiteral("init_root");
    QString m_strGroupName;
    QString m_strDeviceName;
    int m_nTableCheckState = Qt::Unchecked;
    int m_nFaceCheck = 0;
    int m_nHVCheck = 0;
    int m_nLogSearchCheck = 0;
    QList<vnItemData*> m_children;
    quint64 m_nSortKey = 0;
    int m_nRightsCheck = 0;
    int m_nAlarmConfigCheck = 0;
    quint64 m_nAlarmStrategyID = quint64(-1);
    int m_nLocalRecordCheck = 0;
    int m_nLocalRecordStrategy = -1;

signals:
    void infoUpdated();

public slots:
    // Refreshes this node and, through infoUpdated(), its whole subtree, parent first.
    void updateInfo();
    // Announces the node's row as changed (all roles) on the tree model of the locator.
    void updateMode(QVector<int> roles);
    void updateMode();

protected:
    // The colour of group and channel texts; other nodes use the dark default.
    QColor textColor(const char* normal);

private:
    void adopt(vnItemData* child);
};
