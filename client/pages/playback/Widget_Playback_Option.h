#pragma once

#include <QList>

#include "Widget_Playback_SearchConfig.h"

class Ui_Widget_Playback_Option;
class Widget_Playback_CheckBox;

// The search options popup: one coloured line per record type with an "all" line that sums
// up the shown ones, the main/sub stream choice, the day's time range and the synchronous
// playback switch. Used by the page unless the session logged in straight to a device of
// user-interface type 3.
class Widget_Playback_Option : public Widget_Playback_SearchConfig
{
    Q_OBJECT

public:
    explicit Widget_Playback_Option(QWidget* parent = nullptr);
    ~Widget_Playback_Option() override;

    void InitWindows() override;
    void CreateConnection() override;
    void updateStreamRadio() override;
    void setRemotePlayWay(bool sync) override;
    quint64 getRecordType(bool ipCamera) override;
    QString getEndTime() override;
    QString getStartTime() override;
    QString getStreamType() override;

public slots:
    void CheckAll(bool state);
    void UpdateCheckBox(bool checked);

private:
    struct TypeLine {
        Widget_Playback_CheckBox* box;
        quint64 recorderBits;
        quint64 cameraBits;
    };
    // Every line but the all line, hidden ones included.
    QList<TypeLine> typeLines() const;

    Ui_Widget_Playback_Option* m_pUi = nullptr;
    // The lines the all line sums up, in order.
    QList<Widget_Playback_CheckBox*> m_summaryBoxes;
};
