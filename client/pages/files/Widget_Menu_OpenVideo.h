#pragma once

#include <QString>
#include <QStringList>

#include <memory>

#include "VNFisheyeModeWidget.h"
#include "Widget_DialogBase.h"

class QLabel;
class QListWidget;
class QListWidgetItem;
class QSlider;
class QTimer;
class SSToolButton;
class VNPlayMouseControl;
class Widget_Video;

// The record-file player: a list of record files from the local disk, one of which plays in
// the video area through the device facade's local play, with progress, seeking, speeds,
// pause, single frame, sound, capture, zoom and fisheye dewarping. No device is involved.
class Widget_Menu_OpenVideo : public Widget_DialogBase
{
    Q_OBJECT

public:
    Widget_Menu_OpenVideo(QObject* obj, QWidget* parent);
    ~Widget_Menu_OpenVideo() override;

    // The handle of the running play; null while stopped.
    void* session() const { return m_playID; }
    bool soundOn() const { return m_soundOn; }

    bool eventFilter(QObject* watched, QEvent* event) override;
    // The frame's close: the same as closeRsp.
    void closeResponse() override;

public slots:
    // Adds the file to the list (or selects its entry when it is listed) and plays it.
    void setFileName(QString path);
    void closeRsp();

protected:
    void customEvent(QEvent* event) override;

private slots:
    void play();
    void stop();
    void addNewFile();
    void itemDoubleClicked();
    void deleteOneItem();
    void clearAllItems();
    void hideListWidget();
    void OnTimer();
    void videoSliderPressed();
    void videoSliderReleased();
    void pause();
    void slow();
    void fast();
    void single_step();
    void sound();
    void capture();
    void zoom();
    void hideOrShowFishDlg();
    void setFisheyeModeRsp(FISHEYE_COMB_TYPE_E mode);

private:
    void buildForm();
    void InitWindows();
    void CreatConnection();
    unsigned int getFileFactory(QString path);
    void startPlay();
    void failStart(const QString& path);
    void updatePlaySlider(QString time);
    void changeBtnStatus(unsigned long long state);
    int updateSpeedStatus();
    int pause_(QString operation);
    void openSound();
    void closeSound();
    void closeZoom();
    void changeSpeed(int step);
    void onStatus(const QString& status);
    static void drawCallback(void* context, void* user);

    // The form.
    VNFisheyeModeWidget* m_fisheyePanel = nullptr;
    Widget_Video* m_video = nullptr;
    QListWidget* m_list = nullptr;
    QSlider* m_slider = nullptr;
    QLabel* m_speed = nullptr;
    QLabel* m_label = nullptr;
    SSToolButton* m_addBtn = nullptr;
    SSToolButton* m_deleteBtn = nullptr;
    SSToolButton* m_clearBtn = nullptr;
    SSToolButton* m_showOrHideBtn = nullptr;
    SSToolButton* m_playBtn = nullptr;
    SSToolButton* m_pauseBtn = nullptr;
    SSToolButton* m_stopBtn = nullptr;
    SSToolButton* m_slowBtn = nullptr;
    SSToolButton* m_fastBtn = nullptr;
    SSToolButton* m_singleStepBtn = nullptr;
    SSToolButton* m_fishBtn = nullptr;
    SSToolButton* m_zoomBtn = nullptr;
    SSToolButton* m_captureBtn = nullptr;
    SSToolButton* m_soundBtn = nullptr;
    QTimer* m_timer = nullptr;
    std::unique_ptr<VNPlayMouseControl> m_mouse;

    void* m_playID = nullptr;
    unsigned int m_vendorType = 0;
    int m_speedIndex = 5;
    unsigned long long m_btnState = 1;
    bool m_soundOn = false;
    bool m_paused = false;
    bool m_singleFrame = false;
    bool m_fisheyeOn = false;
    bool m_listHidden = true;
    QString m_beginTime;
    QString m_endTime;
    QString m_currentTime;
    int m_draggedPosition = 0;
    QStringList m_paths;
    QListWidgetItem* m_playingItem = nullptr;
};
