#pragma once

#include <QString>
#include <QWidget>

#include <memory>

#include "SoundClip.h"

namespace Ui {
class Widget_Config_File;
}
class QComboBox;
class VnFileComboBox;

// The file tab of the configuration window: record format and size, the free-space alarm,
// the picture and video folders and the alarm sounds (with a play button each); in a login
// straight to one device also the language. The window reads the values on Save; the page
// itself writes only the capture type, once, when it is built in an account login.
class Widget_Config_File : public QWidget
{
    Q_OBJECT

public:
    explicit Widget_Config_File(QWidget* parent = nullptr);
    ~Widget_Config_File() override;

    QString videoPath() const;
    QString picturePath() const;
    QString reportPath() const;
    int RecordType() const;
    int RecordSize() const;
    int CaptureType() const;
    // The threshold field as a decimal integer; 0 when it is not one.
    int diskFreeAlarm() const;
    bool isSetDiskFreeAlarm() const;
    QString AlarmIput() const;
    QString AlarmVideo() const;
    QString AlarmMotion() const;
    unsigned int language(QString& code) const;

    void setDiskFreeAlarmDefault();
    void setDefault();

    Ui::Widget_Config_File* form() const { return m_ui.get(); }

    static constexpr int kMinDiskFreeMB = 500;

public slots:
    void doComboBoxTextChanged();
    void dotextEditedResponse(const QString& text);
    void StateChangeRes(int state);
    void playalarmsound();
    void playvideosound();
    void playmotionsound();
    void Languageboxtip(const QString& text);

private:
    void fillLanguages();
    void playFirstEntry(VnFileComboBox* box);
    void showThresholdTip(const QString& text);
    // Value kept by the current entry of box, or fallback when no entry is current.
    static int currentValue(const QComboBox* box, int fallback);

    std::unique_ptr<Ui::Widget_Config_File> m_ui;
    std::unique_ptr<vn::audio::ISoundClip> m_pSound;
};
