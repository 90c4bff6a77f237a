#pragma once

#include "Widget_DialogBase.h"

class Ui_AddOptionDialog;

// Asks where a new face picture comes from: a local image file or a face a device has
// captured. Both buttons end the dialog with the same result (kResultFinished); the caller
// then reads m_nOption. Closed any other way, m_nOption stays kNoOption. The caller hosts it
// in a Dialog_Base and owns that frame.
class AddOptionDialog : public Widget_DialogBase
{
    Q_OBJECT
public:
    static constexpr int kNoOption = -1;
    static constexpr int kLocalImage = 0;
    static constexpr int kCaptureImage = 1;

    explicit AddOptionDialog(QWidget* parent = nullptr);
    ~AddOptionDialog() override;

    // The chosen source: kNoOption, kLocalImage or kCaptureImage.
    int m_nOption = kNoOption;

private:
    void choose(int option);

    Ui_AddOptionDialog* m_pUi = nullptr;
};
