#pragma once

#include "Widget_DialogBase.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class vnChannelData;

// Renames one channel node of the group tree and chooses its icon set (normal or dome
// camera). The node is stored first; only a stored change is logged and, while the channel
// is reachable, sent to its device. A failed store puts name and icon back.
class widget_channel_modify : public Widget_DialogBase
{
    Q_OBJECT
public:
    // channel must not be null; it is not owned.
    widget_channel_modify(vnChannelData* channel, QWidget* parent = nullptr);

    QLineEdit* m_plinedit = nullptr;
    QRadioButton* m_radiogun = nullptr;
    QRadioButton* m_radioball = nullptr;
    QPushButton* m_btnSave = nullptr;

private slots:
    void save();

private:
    void setupUi();

    vnChannelData* m_channel;
};
