#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

#include "PreviewColourValues.h"

class QSlider;
class QSpinBox;
class devBase;
class vnChannelData;
class Ui_PreviewVideoSetting;

// The colour tab of the channel image settings dialog: reads the channel's chroma,
// brightness, contrast and saturation from the device's colour page, shows them on the four
// slider and spin-box pairs with the device's range, and sends each change back through the
// dialog's save tick. Owned by the dialog; works on the dialog's form.
//
// Every value changed since the last tick is sent: the page applies only the value a set's
// "key" names, so the tab keeps the changed keys in the order of their last change and the
// tick sends one set per key, each with all four current values.
class PreviewColourTab : public QObject
{
    Q_OBJECT
public:
    PreviewColourTab(Ui_PreviewVideoSetting* ui, QObject* parent);

    // Texts, icons and the slider/spin-box links of the form.
    void initWidgets();
    // The channel the tab works on and the object its requests answer to; none of them owned.
    void bind(devBase* dev, vnChannelData* channel, QObject* receiver);

    // Clears the values and asks the device for them.
    void getRgbInfo();
    // The query answer: true when it gave values (then shown, group enabled). An answer
    // after a restore enables the default button again either way.
    bool applyAnswer(const QByteArray& text);
    // Sets the ranges and shows the received values without sending anything.
    void initRgbValue();

    // A slider moved: its value goes into the colour value of `key` and the key is pending.
    void change(int key);
    // Marks `key` as changed (moved to the end of the pending keys).
    void setRgbInfo(int key);
    void SetDefault();

    // Sends one set per pending key; returns how many went out.
    int sendPending();
    // A set answer of the colour page; answers come in the order the sets went out. After a
    // successful restore the values are read again. False for an answer to no set of this
    // tab (nothing outstanding).
    bool setAnswered(int result);

    const PreviewColourValues& values() const { return m_values; }
    QList<int> pendingKeys() const { return m_pendingKeys; }
    bool defaultRequested() const { return m_defaultRequested; }
    bool received() const { return m_rgbReceived; }
    // The slider of a key, null for the restore key.
    QSlider* sliderOf(int key) const;

signals:
    // A change waits for the tick: the dialog may not be closed now.
    void closeEnabled(bool enabled);

private:
    QList<QSlider*> sliders() const;
    QList<QSpinBox*> spinBoxes() const;

    Ui_PreviewVideoSetting* m_ui;
    devBase* m_dev = nullptr;
    QPointer<vnChannelData> m_channel;
    QObject* m_receiver = nullptr;
    PreviewColourValues m_values;
    bool m_rgbReceived = false;
    bool m_defaultRequested = false;
    // Changed keys not yet sent, oldest first, and the keys of the sets sent and not yet
    // answered, in the order they went out.
    QList<int> m_pendingKeys;
    QList<int> m_sentKeys;
};
