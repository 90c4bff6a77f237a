#pragma once

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

#include "ViewChInfo.h"

// A node of the live page's saved-view tree: a group (type 1) or a view (type 0) with the
// layout slot it was saved with and its channels by window index. A node owns its children
// and destroys them with itself; it never has a QObject parent, whatever is passed.
class vnTreeItem : public QObject
{
    Q_OBJECT
public:
    static constexpr int kTypeView = 0;
    static constexpr int kTypeGroup = 1;

    explicit vnTreeItem(QObject* parent = nullptr);
    ~vnTreeItem() override;

    // Appends node to the children and makes this node its parent item.
    void appendChild(vnTreeItem* node);
    // Null for a row out of range.
    vnTreeItem* child(int row) const;
    int childCount() const;
    // Takes every child with node's ID off the children (without destroying it); a removed
    // child no longer names this node as its parent item.
    void killChild(vnTreeItem* node);
    QString itemName() const { return m_strName; }
    // Position among the parent item's children; 0 without a parent item, -1 when not found.
    int row() const;
    vnTreeItem* parentItem() const { return m_pParentItem; }
    // Whether node is this node or one of its ancestors.
    bool hasAncestorOrSelf(const vnTreeItem* node) const;

    qint64 m_nID = 0;
    qint64 m_nParentID = 0;
    QMap<qint64, ViewChInfo> m_chMap;
    int m_nLayoutIndex = 0;   // ScreenIndex: the view's layout slot; 0 for groups
    QString m_strName;
    QString m_strPath;
    int m_nType = kTypeView;

private:
    QList<vnTreeItem*> m_children;
    vnTreeItem* m_pParentItem = nullptr;
};
