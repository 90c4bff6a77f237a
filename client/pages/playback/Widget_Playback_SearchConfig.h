#pragma once

#include <QFrame>
#include <QString>

class QTimeEdit;
class VNSwitchControl;

// Base of the two search options panels of the remote playback page. Whenever the page
// searches it asks its one panel for the record-type bits, the stream, the time range of the
// day and whether the windows play synchronously.
class Widget_Playback_SearchConfig : public QFrame
{
    Q_OBJECT

public:
    explicit Widget_Playback_SearchConfig(QWidget* parent = nullptr) : QFrame(parent) {}

    virtual void InitWindows() = 0;
    virtual void CreateConnection() = 0;
    // Offers the sub stream once the settings allow it.
    virtual void updateStreamRadio() = 0;
    // Sets the synchronous switch without reporting it.
    virtual void setRemotePlayWay(bool sync) = 0;
    // Record-type bits of the choice, in the IP-camera encoding when ipCamera is true.
    virtual quint64 getRecordType(bool ipCamera) = 0;
    // "hh:mm:ss".
    virtual QString getEndTime() = 0;
    virtual QString getStartTime() = 0;
    // "main stream" or "sub stream".
    virtual QString getStreamType() = 0;

signals:
    // The operator switched synchronous playback on (true) or off.
    void changeRemotePlayBackWay(bool sync);

protected:
    // Every record type.
    static constexpr quint64 kAllTypeBits = 0xFFFFFFFFull;
    static constexpr int kStartTimeText = 798;
    static constexpr int kEndTimeText = 799;
    static constexpr int kSyncText = 842;
    static const char kMainStream[];
    static const char kSubStream[];

    // The day's range 00:00:00 to 23:59:59 shown as "hh:mm"; each editor keeps to its side of
    // the other, so a typed start never lies after the end.
    void initTimeRange(QTimeEdit* begin, QTimeEdit* end);
    // The switch's pictures, unchecked, and its flips reported as changeRemotePlayBackWay.
    void initSyncSwitch(VNSwitchControl* sync);
    // The range as "hh:mm:ss" and the switch set without a report, for the panels' answers.
    QString startText() const;
    QString endText() const;
    void setSyncSilently(bool sync);

private:
    QTimeEdit* m_pBeginEdit = nullptr;
    QTimeEdit* m_pEndEdit = nullptr;
    VNSwitchControl* m_pSyncSwitch = nullptr;
};
