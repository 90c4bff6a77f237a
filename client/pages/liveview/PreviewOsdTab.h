#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>

#include "PreviewOsdRecord.h"

class devBase;
class vnChannelData;
class Ui_PreviewVideoSetting;

// The OSD tab of the channel image settings dialog: the channel's name and date-time overlay
// as the device draws it (shown or not, date order, clock, name, and where the captions
// stand, dragged on the dialog's picture), read from and saved to the device's live OSD page
// for all channels at once; and the renaming of the channel in the client's own tree after
// its OSD name. Owned by the dialog; works on the dialog's form.
class PreviewOsdTab : public QObject
{
    Q_OBJECT
public:
    PreviewOsdTab(Ui_PreviewVideoSetting* ui, QObject* parent);

    void initWidgets();
    void bind(devBase* dev, vnChannelData* channel, QObject* receiver);
    // Shows or hides the date and time format rows: analog channels of recorders have none.
    void setUp(bool isIPC, int analogChannels);

    void queryLiveInfo();
    // The query answer: true when it held this channel's element (then shown, group
    // enabled); false leaves the tab disabled.
    bool applyAnswer(const QByteArray& text);
    void initLiveValue();

    // Apply: sends every channel's element with this channel's replaced.
    void setLiveInfo();
    // Fills the record from the widgets and the picture.
    void ValuetoStruct();
    // The save's answer: Apply comes back; an accepted save puts the saved name on the picture.
    // False for an answer while no save waits (nothing done).
    bool saveAnswered(int result);
    // No save is waiting for its answer.
    bool saveDone() const { return m_osdSetDone; }

    void modifyDataFormat(int index);
    void modifyTimeFormat(int index);
    // Renames the channel in the client's tree (not on the device).
    void modifyChannelName(QString name);
    void syncName();
    void modifyLocalName();
    // The picture's captions show only on this tab.
    void tabChanged(int index);

    const PreviewOsdRecord& record() const { return m_osdRecord; }
    const QJsonArray& liveArray() const { return m_liveArray; }
    const QJsonObject& liveObject() const { return m_liveObject; }

signals:
    void closeEnabled(bool enabled);
    void message(const QString& text);

private:
    // Show-time box edits the recordings' flag too on these devices.
    bool editsRecTime() const;
    void renameFrom(const QString& text, QWidget* field);

    Ui_PreviewVideoSetting* m_ui;
    devBase* m_dev = nullptr;
    QPointer<vnChannelData> m_channel;
    QObject* m_receiver = nullptr;
    QJsonArray m_liveArray;
    QJsonObject m_liveObject;
    QString m_osdChnName;
    PreviewOsdRecord m_osdRecord;
    bool m_osdSetDone = true;
    // The combos are being set from the device's values, not by the operator; and whether
    // the operator has picked a date order or clock since the values arrived.
    bool m_loading = false;
    bool m_dateTouched = false;
    bool m_timeTouched = false;
};
