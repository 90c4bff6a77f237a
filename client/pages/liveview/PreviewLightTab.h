#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include "PreviewLightRecord.h"

class devBase;
class vnChannelData;
class Ui_PreviewVideoSetting;

// The light and siren tab of the channel image settings dialog: keeps the device's whole
// light record, changes the fields the operator touches and hands the record to the dialog's
// save tick. IP cameras get a light value slider and a siren volume slider, other devices a
// light level, mode and strobe frequency. Owned by the dialog; works on the dialog's form.
class PreviewLightTab : public QObject
{
    Q_OBJECT
public:
    PreviewLightTab(Ui_PreviewVideoSetting* ui, QObject* parent);

    // Texts, items and ranges of the form.
    void initWidgets();
    void bind(devBase* dev, vnChannelData* channel, QObject* receiver);
    // Shows the rows of this kind of device.
    void setUp(bool isIPC);

    void getLightInfo();
    // The query answer: true when it gave a record (then shown, group enabled).
    bool applyAnswer(const QByteArray& text);
    // Shows the record without sending anything.
    void initLightInfo();

    // The operator's changes.
    void lightSwitchChanged();
    void lightValueMoved(int value);
    void sirenSwitchChanged();
    void sirenVolumeMoved(int value);
    void SetLightComboxParams(int index);
    // Writes the pending set data from the record.
    void setLightInfo();

    // Sends the pending data, if any, as one set; returns how many went out.
    int sendPending();
    // A set answer of the light page: false for an answer to no set of this tab.
    bool setAnswered();

    const PreviewLightRecord& record() const { return m_lightRecord; }
    QString pendingData() const { return m_lightSetData; }

signals:
    void closeEnabled(bool enabled);

private:
    Ui_PreviewVideoSetting* m_ui;
    devBase* m_dev = nullptr;
    QPointer<vnChannelData> m_channel;
    QObject* m_receiver = nullptr;
    bool m_isIPC = false;
    PreviewLightRecord m_lightRecord;
    QString m_lightSetData;
    // Sets sent and not yet answered.
    int m_outstanding = 0;
};
