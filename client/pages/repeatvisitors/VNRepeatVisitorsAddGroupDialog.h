#pragma once

#include <QMap>
#include <QString>

#include "Widget_DialogBase.h"

class DeviceIteminfo;
class Ui_VNRepeatVisitorsAddGroupDialog;

// Offers the face groups of a device (all but the one named "Stranger") in a drop-down list,
// "[G<id>]<name>" in ascending id, and reports the chosen group's id. Both buttons end the
// dialog with result 1; m_nResult tells OK (1) from Cancel (-1). Sends nothing to the device;
// the group list is read once, when the dialog is built.
class VNRepeatVisitorsAddGroupDialog : public Widget_DialogBase
{
    Q_OBJECT
public:
    VNRepeatVisitorsAddGroupDialog(DeviceIteminfo* device, QWidget* parent = nullptr);
    ~VNRepeatVisitorsAddGroupDialog() override;

    // 1 after OK, -1 after Cancel; 0 before a button was pressed.
    int m_nResult = 0;
    // The chosen group's id, written by OK (0 when none was offered).
    qint64 m_nGroupId = 0;

private:
    void onOk();
    void onCancel();

    QMap<qint64, QString> m_groupTexts;
    Ui_VNRepeatVisitorsAddGroupDialog* ui = nullptr;
};
