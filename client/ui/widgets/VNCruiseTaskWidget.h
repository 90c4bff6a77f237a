#pragma once

#include <QFrame>
#include <QPixmap>
#include <QSize>
#include <QString>

class QLabel;
class QVBoxLayout;
class QHBoxLayout;
class SSToolButton;

// A picture tile with an optional bar below it holding a name and an edit and a delete
// button. The tour plan editor shows each view of a plan as such a tile and uses one without
// the bar as its add button; the tile only shows and reports which button was pressed.
class VNCruiseTaskWidget : public QFrame
{
    Q_OBJECT
public:
    VNCruiseTaskWidget(const QString& picturePath, bool showBar, QWidget* parent = nullptr);
    ~VNCruiseTaskWidget() override;

    // Loads the picture as the constructor does and shows it stretched over the picture area.
    void setLabDrawPic(const QString& path);
    // The name in the bar; the tooltip follows it.
    void setNameText(const QString& text);
    // whole: fixes the tile to the size and stretches the shown picture over the part above
    // the bar; otherwise fixes only the picture area.
    void setWidgetSize(const QSize& size, bool whole);

    // The picture of the file, the format taken from its content, decoded at most `scaledTo`
    // in each direction; empty for a file that is no picture or too large to decode.
    static QPixmap loadPicture(const QString& path, const QSize& scaledTo);

    QLabel* m_pLabPic = nullptr;
    QFrame* m_pFrameBottom = nullptr;
    QLabel* m_pLabName = nullptr;
    SSToolButton* m_pBtnModify = nullptr;
    SSToolButton* m_pBtnDel = nullptr;

signals:
    // true: edit pressed; false: delete pressed. The receiver finds the tile as the sender.
    void ModifyOrDelReq(bool bMod);

private:
    void setupUi();
};
