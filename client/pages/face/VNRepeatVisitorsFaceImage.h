#pragma once

#include <QByteArray>
#include <QFrame>

namespace Ui {
class VNRepeatVisitorsFaceImage;
}

// The small tile of the face picture strips: one face picture with an optional delete button,
// used for a person's extra pictures and for the strip's add tile. It only shows and reports:
// both signals carry the id its owner gave it. Its states reach the application style sheet
// through the bool properties "hover", "pressed" and "selected". Owned by its parent.
class VNRepeatVisitorsFaceImage : public QFrame
{
    Q_OBJECT
public:
    // `picture` holds encoded picture bytes (JPEG or PNG, not Base64); bytes that do not
    // decode leave the picture area empty.
    explicit VNRepeatVisitorsFaceImage(QByteArray picture, QWidget* parent = nullptr);
    ~VNRepeatVisitorsFaceImage() override;

    // Shows (true) or hides the delete button; it is shown until hidden.
    void ShowBtn(bool show);
    // The "selected" look; nothing happens when it already has that value.
    void setSelectRes(bool on);
    bool isSelectRes() const;
    // Whether the picture bytes gave a picture to draw.
    bool hasPicture() const;

    // The picture id both signals carry: the extra picture's "Id", -1 for the add tile.
    qint64 m_nId = 0;

signals:
    void DelPicReq(qint64 id);
    void RepeatPicIsClick(qint64 id);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;

private slots:
    void OnDelBtnClick();

private:
    // Writes a state property and restyles the tile; false when it already had the value.
    bool setStateProperty(const char* name, bool value);

    Ui::VNRepeatVisitorsFaceImage* ui = nullptr;
};
