#pragma once

#include "vnItemData.h"

// A group node of the device tree (type 2), the top group (type 1), a device node of the
// device view (type 7) or of the face-device tree (type 5), and the model's invisible root
// (type 8). A group's row lives in TGroup; its icon follows the login state of the device
// whose own group it is.
class vnGroupData : public vnItemData
{
    Q_OBJECT
public:
    explicit vnGroupData(QObject* parent = nullptr);

    // Status icon from the locator: the online icon for role 364, else that of m_nStatus.
    QIcon icon(int role) override;
    QColor color() override;
    QString itemName() override;
    bool compare(const QRegExp& rx, int mode) override;

    // Copy for the local playback page's own tree.
    void setLocalPbGropData(vnGroupData* group);

    QIcon m_icon;
    int m_nStatus = 1;
    bool m_bFaceDevice = false;
    quint64 m_nParentID = 0;
};
