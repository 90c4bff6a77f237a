#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;
class VNDevParamWrap;
class vnChannelData;

// The live page's controls that the selected cell's channel abilities decide: the PTZ panel
// (enabled for a channel that offers PTZ) and, where the page allows them, the light and
// buzzer buttons (shown for a channel with a light, whose settings are then queried). The
// abilities may arrive after the cell was selected (the device describes its channels after
// the login) or change later: the controls follow the channel records the device reports
// for as long as the cell stays selected, without asking the device anything more. Owned by
// the page; GUI thread only.
class PreviewChannelAbilities : public QObject
{
    Q_OBJECT
public:
    struct Controls {
        QWidget* ptzPanel = nullptr;
        QWidget* light = nullptr;
        QWidget* buzzer = nullptr;
        // Whether the page offers the light buttons at all.
        std::function<bool()> lightAllowed;
        // Asks the device for the selected channel's light settings.
        std::function<void()> queryLight;
    };

    PreviewChannelAbilities(Controls controls, QObject* parent);

    // A cell showing ch became the selected one (or its status changed): the controls take
    // its abilities now, the light settings are queried when it has a light, and its device's
    // later channel records are followed. Null: nothing is followed any more; the controls
    // stay as they are.
    void select(vnChannelData* ch);

private:
    void onChannelRecords(int chNo, int type);
    // Sets the controls from the followed channel's abilities; the light settings are
    // queried when the light is shown and query is set or it was hidden until now.
    void apply(bool query);
    void stopFollowing();

    Controls m_controls;
    QPointer<vnChannelData> m_channel;
    QPointer<VNDevParamWrap> m_caps;
    QMetaObject::Connection m_records;
};
