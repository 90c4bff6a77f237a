#pragma once

#include "Widget_DialogBase.h"

class DeviceIteminfo;
namespace Ui {
class AddFaceToGrpWidget;
}

// Picks the face group of a device that a face picture is to be added to. The opener hosts
// it in a Dialog_Base and, when the frame ends accepted, reads getGrpId(). The device's
// "Stranger" group holds the faces it did not know, so it is never offered.
class AddFaceToGrpWidget : public Widget_DialogBase
{
    Q_OBJECT
public:
    AddFaceToGrpWidget(DeviceIteminfo* device, QWidget* parent = nullptr);
    ~AddFaceToGrpWidget() override;

    // The chosen group's id, all 64 bits the device gave it; -1 until the button is pressed.
    qint64 getGrpId() const { return m_nGrpId; }
    // Runs the widget for the device in a modal frame titled `title`; true, with the chosen
    // group's id in grpId, when the operator accepted a group.
    static bool Choose(DeviceIteminfo* device, const QString& title, qint64* grpId);

private:
    void choose();

    Ui::AddFaceToGrpWidget* ui = nullptr;
    DeviceIteminfo* m_pDevice = nullptr;
    qint64 m_nGrpId = -1;
};
