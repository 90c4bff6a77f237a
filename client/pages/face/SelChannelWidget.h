#pragma once

#include <QList>
#include <QWidget>

class DeviceIteminfo;
class Ui_SelChannelWidget;

// A pop-up list of one device's channels, one check box each, under a select-all box. The
// face pickers fill it for their device, let the operator tick channels and read the ticked
// positions back as channel numbers. Clicking outside closes it. GUI thread only.
class SelChannelWidget : public QWidget
{
    Q_OBJECT
public:
    explicit SelChannelWidget(QWidget* parent = nullptr);
    ~SelChannelWidget() override;

    // Replaces the rows by the device's channels, all ticked, and ticks the select-all box;
    // returns the number of rows. Null leaves the list empty.
    int initChsList(DeviceIteminfo* device);
    // Appends the positions (from 0, top to bottom) of the ticked rows; `channels` is not
    // cleared first.
    void getChkChannels(QList<int>& channels);

private slots:
    void OnSelAllClicked(bool checked);

private:
    Ui_SelChannelWidget* m_pUi = nullptr;
};
