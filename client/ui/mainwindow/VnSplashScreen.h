#pragma once

#include <QSplashScreen>
#include <QString>

class QBoxLayout;
class QLabel;
class QMovie;
class QSvgWidget;
class QWidget;

// The picture that covers the start of a run with a local account: the splash picture, the
// edition's logo when it has one, a loading animation and, while unfinished record files are
// repaired, a line naming how many of them are done. When it is shown and hidden is decided by
// the start-up and the main window.
class VnSplashScreen : public QSplashScreen
{
    Q_OBJECT
public:
    explicit VnSplashScreen(QWidget* parent = nullptr);

    // Shared with the closing splash, which has the same look.
    // Whether the edition shows its logo on the splash screens.
    static bool showsLogo();
    // The splash picture: the edition's own one, or the common one.
    static QString pictureUrl();
    static QString animationUrl();
    static QString logoUrl();
    // The column of both splashes: the logo 100 px below the top edge, the text line and the
    // animation at the bottom, the animation lowest. logo may be null.
    static QBoxLayout* createSplashLayout(QWidget* logo, QWidget* text, QWidget* animation);

    // Closes the splash once window is on screen. QSplashScreen::finish waits for that too,
    // but sleeps 10 ms after every round of events, even when that round put the window on
    // screen; here the sleeping wait is left for a window that one round does not show.
    void finishOn(QWidget* window);

public slots:
    // The repair announces how many files it will repair.
    void updateRepairLocalRecFiles(int total);
    // The repair announces how many files it has repaired so far.
    void updateCurRepairLocalRecFile(int current);

private:
    void CreateLayout();
    void InitWindows();

    int m_nTotal = 0;
    QString m_strProgressTemplate;
    QMovie* m_pMovie = nullptr;
    QLabel* m_pProgressLabel = nullptr;
    QSvgWidget* m_pLogo = nullptr;
};
