#pragma once

#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QWidget>


// The surface a cell's player draws into. The player puts its own GL view over the whole
// surface and paints the picture there; while that runs (video mode) the surface paints
// nothing of its own, otherwise it fills itself with the cell colour and, in editions with
// a customer logo, the logo. Video mode does not take the surface off Qt's own painting
// (no paint-on-screen, no null paint engine): the player's view is an ordinary child.
class VideoScreen : public QWidget
{
    Q_OBJECT
public:
    explicit VideoScreen(QWidget* parent = nullptr);
    ~VideoScreen() override;

    void setVideoMode(bool on) { m_bVideoMode = on; }
    bool videoMode() const { return m_bVideoMode; }
    void setLogoHidden(bool hidden) { m_bLogoHidden = hidden; }
    bool logoHidden() const { return m_bLogoHidden; }
    bool hasLogo() const { return m_bHasLogo; }
    // Paused, the surface keeps showing a still of what it showed and the player's view is
    // hidden, so it paints nothing while its stream goes on; resumed, the view shows again
    // and paints the stream's pictures.
    void setPaintingPaused(bool paused);
    bool paintingPaused() const { return m_bPaintingPaused; }

    bool m_bVideoMode = false;
    bool m_bLogoHidden = false;
    bool m_bHasLogo = false;
    QPixmap* m_pLogo = nullptr;

private:
    bool m_bPaintingPaused = false;
    QPixmap m_still;
    // The player's views this surface hid for the pause, shown again at its end.
    QList<QPointer<QWidget>> m_hiddenViews;

protected:
    void paintEvent(QPaintEvent* event) override;
};
