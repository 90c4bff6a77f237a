#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QFrame>
#include <QJsonArray>
#include <QString>

class QLabel;
class SSToolButton;
class VNFacePicWidget;

// One thumbnail of picture playback: the picture's time above the picture, its channel and
// a button that saves the picture into the capture folder. One thumbnail of all is the
// selected one, drawn with a coloured border.
class VNPlayBackImageWidget : public QFrame
{
    Q_OBJECT
public:
    static constexpr int kWidth = 154;
    static constexpr int kHeight = 196;

    // `time`: year minus 2000, month, day, hour, minute, second; missing ones count as 0.
    VNPlayBackImageWidget(const QByteArray& picture, int channel, const QJsonArray& time, QWidget* parent = nullptr);
    ~VNPlayBackImageWidget() override;

    // Makes this thumbnail the selected one.
    void DrawColorRect();
    // The selected thumbnail, or null.
    static VNPlayBackImageWidget* selected() { return m_BackImageWidget; }

    QDateTime pictureTime() const { return m_time; }
    QString timeText() const;
    QString channelText() const { return m_channelText; }
    VNFacePicWidget* pictureArea() const { return m_pPlayBackPic; }
    SSToolButton* downloadButton() const { return m_pBtnDownload; }
    // The full path the picture was last saved to; empty before a save or after a failed one.
    QString savedPath() const { return m_savedPath; }

public slots:
    // Selects the thumbnail and saves its picture, re-encoded in the configured capture
    // format, into "Download Capture" of the capture folder.
    void DownLoadPic();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void setBorder(bool selected);

    static VNPlayBackImageWidget* m_BackImageWidget;

    QByteArray m_picture;
    int m_channel = 0;
    QDateTime m_time;
    QString m_channelText;
    QString m_savedPath;
    QLabel* m_pLabTime = nullptr;
    VNFacePicWidget* m_pPlayBackPic = nullptr;
    QLabel* m_pLabChannel = nullptr;
    SSToolButton* m_pBtnDownload = nullptr;
};
