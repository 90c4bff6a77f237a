#pragma once

#include <QByteArray>
#include <QFrame>
#include <QString>

namespace Ui {
class vnAttendanceFaceImageWidget;
}

// One person's face tile in the attendance page's tile grid: a title with a check box, the
// picture, and a bottom row with the channel and the similarity. Its owner gives it the
// picture bytes, a kind and its texts and listens to its signals. Its looks reach the
// application style sheet through the bool properties "upload", "hover", "selected" and
// "pressed".
//
// Kinds: 0 and 3 hide the bottom row; 1 and 4 show everything and a press leaves the check
// box alone; 2 hides the similarity; 5 hides the check box (a press still toggles it). Only a
// kind-0 tile shows a failed upload.
class vnAttendanceFaceImageWidget : public QFrame
{
    Q_OBJECT
public:
    vnAttendanceFaceImageWidget(QByteArray image, int kind, QWidget* parent = nullptr);
    ~vnAttendanceFaceImageWidget() override;

    void setTitleText(QString text);
    QString getTitleText() const;
    void setChNameText(QString text);
    void setSimilarityText(QString text);

    bool isSel() const;
    // A real change emits sendChkStatus.
    void setChkState(bool on);
    // Only a kind-0 tile takes it; false gives the title the failed-upload look.
    void setUploadSuccess(bool ok);
    void setSelectRes(bool on);
    int kind() const { return m_nKind; }
    bool selectRes() const { return m_bSelectRes; }

    // Carried by picIsClick; nothing sets it but an owner that wants it.
    qlonglong m_id = 0;

signals:
    void picIsClick(qlonglong id);
    void sendChkStatus(int state);
    void LeftbtnClicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    int m_nKind = 0;
    Ui::vnAttendanceFaceImageWidget* ui = nullptr;
    bool m_bLeftPress = false;
    bool m_bSelectRes = false;
};
