#pragma once

#include <QObject>
#include <QString>

// Base of the nodes of the device tree: groups and channels. A node is owned through its
// QObject parent.
class vnItemData : public QObject
{
    Q_OBJECT
public:
    explicit vnItemData(QObject* parent = nullptr);

    QString itemName() const { return m_strName; }
    void setTreeItemName(const QString& name) { m_strName = name; }

    quint64 m_nID = 0;  // row id; 0 until stored
    QString m_strName = QStringLiteral("init_root");
};
