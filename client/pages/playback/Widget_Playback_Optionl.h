#pragma once

#include "Widget_Playback_SearchConfig.h"

class Ui_Widget_Playback_Optionl;
class VNDevParamWrap;

// The compact search options panel of a session logged in straight to one device of
// user-interface type 3: a stream list and a record-type list built from the device's
// capabilities, the day's time range and the synchronous playback switch.
class Widget_Playback_Optionl : public Widget_Playback_SearchConfig
{
    Q_OBJECT

public:
    explicit Widget_Playback_Optionl(QWidget* parent = nullptr);
    ~Widget_Playback_Optionl() override;

    void InitWindows() override;
    void CreateConnection() override;
    void updateStreamRadio() override;
    void setRemotePlayWay(bool sync) override;
    quint64 getRecordType(bool ipCamera) override;
    QString getEndTime() override;
    QString getStartTime() override;
    QString getStreamType() override;

    // Recorder bits of a record-type code.
    unsigned long long GetRightRecordType(unsigned long long code);
    // IP-camera bits of a record-type code.
    unsigned long long GetNewRightRecordType(unsigned long long code);

private:
    void buildRecordTypes();
    // Appends code with its text unless listed, or removes it, as present says.
    void keepRecordType(unsigned code, int textId, bool present);

    Ui_Widget_Playback_Optionl* m_pUi = nullptr;
    VNDevParamWrap* m_pParamWrap = nullptr;
};
