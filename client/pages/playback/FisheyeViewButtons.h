#pragma once

#include <QString>

#include "SSToolButton.h"
#include "XmlLanguage.h"

// What the fisheye views of both playback pages do on their play, sound and record buttons
// with the view's own play window. Window is the page's play window class: play states
// kStopped, kChanged and kNormal, normalPlay() and pause(QString), and the sound, pause and
// recording flags. The view passes how it starts its window and how it shows its looks.
// GUI thread only.
class FisheyeViewButtons
{
public:
    static constexpr int kTextSound = 256;

    // The play button: a stopped window starts; a paused or re-speeded one goes back to normal
    // speed when the player agrees; a playing one pauses. playLook(bool playing) gives the
    // button its look, normalSpeed() shows the normal-speed picture.
    template <class Window, class Start, class PlayLook, class NormalSpeed>
    static void playOrPause(Window& window, Start start, PlayLook playLook, NormalSpeed normalSpeed)
    {
        switch (window.m_nPlayState) {
        case Window::kStopped:
            start();
            playLook(true);
            break;
        case Window::kChanged:
            if (window.normalPlay() != 0) {
                return;
            }
            normalSpeed();
            playLook(true);
            break;
        case Window::kNormal:
            window.pause(QStringLiteral("pause"));
            if (window.m_bPause) {
                playLook(false);
            }
            break;
        default:
            break;
        }
    }

    // The sound button: switches the window's sound and gives the button the look of what the
    // window now says; setLook(button, picture) draws it.
    template <class Window, class SetLook>
    static void toggleSound(Window& window, SSToolButton* button, SetLook setLook)
    {
        if (window.m_bSoundOpen) {
            window.closeSound();
        } else {
            window.openSound();
        }
        if (window.m_bSoundOpen) {
            setLook(button, QStringLiteral("playback/Volume"));
        } else {
            button->setToolTip(LoadStringFromID(kTextSound));
            setLook(button, QStringLiteral("playback/Mute"));
        }
    }

    // The record button's picture while the window records or not.
    static QString recordPicture(bool recording)
    {
        return recording ? QStringLiteral("playback/Recording") : QStringLiteral("playback/Record");
    }
};
