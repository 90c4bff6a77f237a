#pragma once

#include <QByteArray>
#include <QFont>
#include <QFrame>
#include <QString>

namespace Ui {
class VNFaceImageWidget;
}

// The thumbnail tile of the face picture grids: a title bar (title, info button, check box),
// the picture and a bottom bar (channel and similarity). It knows nothing of devices or
// records: its owner gives it the picture bytes, a type, its texts and its id, and listens to
// its signals. Its states reach the application style sheet through the bool properties
// "upload", "hover", "selected" and "pressed".
//
// Types: 0 hides the bottom bar; 1 and 4 show everything and a press does not toggle the
// check box; 2 hides the similarity; 3 hides the bottom bar; 5 hides the check box (a press
// still toggles it). Only a type-0 tile shows a failed upload.
class VNFaceImageWidget : public QFrame
{
    Q_OBJECT
public:
    VNFaceImageWidget(QByteArray image, int type, QWidget* parent = nullptr, bool showInfo = false);
    ~VNFaceImageWidget() override;

    // Sets the title, shortened with an ellipsis to the label's width; a shortened title keeps
    // the full text as the label's tooltip.
    void setTitleText(QString text);
    void setLabText(QString text);
    // The full title, also when it is shown shortened.
    QString getTitleText() const;
    // The title as shown.
    QString getName() const;
    void setChNameText(QString text);
    void setSimilarityText(QString text);

    // Whether the check box is checked (also when it is hidden).
    bool isSel() const;
    // A real change emits sendChkStatus and SendCurPicStatus.
    void setChkState(bool on);
    // Only a type-0 tile takes it; false gives the title the failed-upload look.
    void setUploadSuccess(bool ok);
    void setSelectRes(bool on);
    int tileType() const { return m_type; }

    // Replaces `text` by its right-elided form when it is wider than `width` in `font`;
    // returns whether it did.
    static bool geteElidedText(QFont font, QString& text, int width);

    // The tile's id; its owner sets it after construction.
    qlonglong m_id = 0;
    // The select result last given to setSelectRes.
    bool m_bSelectRes = false;

public slots:
    void OnInfoClick();

signals:
    void picIsClick(qlonglong id);
    void DoubleClicked(qlonglong id);
    void sendChkStatus(int state);
    void SendCurPicStatus(VNFaceImageWidget* tile, int status);
    void LeftbtnClicked();
    void OpenInfo(qlonglong id);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int m_type = 0;
    Ui::VNFaceImageWidget* ui = nullptr;
    bool m_bLeftPress = false;
    bool m_bShowInfo = false;
    bool m_bElided = false;
    // The title as the owner gave it: it is shortened again when the label gets its real width.
    QString m_fullTitle;
};
