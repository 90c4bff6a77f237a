/*
 * Builds the start-up splash and supplies the picture, animation, logo and column layout that the
 * closing splash uses too. The constructor lays out the widgets first and then starts the
 * animation and sets the picture. During a repair the total arrives first and makes the progress
 * line visible; later counts only rewrite that line. finishOn() ends the splash.
 */
#include "VnSplashScreen.h"

#include "Model_ServiceLocator.h"
#include "ResFun.h"
#include "VNAppSettings.h"
#include "XmlLanguage.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QLabel>
#include <QMovie>
#include <QPixmap>
#include <QSvgWidget>
#include <QWindow>

namespace {
constexpr int kProgressTextId = 1163;
constexpr int kLayoutTopMargin = 100;
constexpr int kLogoToTextStretch = 100;
constexpr int kTextToAnimationSpacing = 2;
constexpr int kBottomSpacing = 6;

QHBoxLayout* centredRow(QWidget* widget)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    if (widget) {
        row->addWidget(widget);
    }
    row->addStretch();
    return row;
}
} // namespace

VnSplashScreen::VnSplashScreen(QWidget* parent) : QSplashScreen(QPixmap())
{
    if (parent) {
        // The flags are passed on because setParent() with the parent alone would clear the window
        // type and turn the splash into an ordinary child widget.
        setParent(parent, windowFlags());
    }
    CreateLayout();
    InitWindows();
}

bool VnSplashScreen::showsLogo()
{
    const VNAppSettings* settings = Model_ServiceLocator::getSettings();
    return settings && (settings->m_bSplashLogoSet1 || settings->m_bSplashLogoSet2 || settings->m_bSplashLogoSet3);
}

QString VnSplashScreen::pictureUrl()
{
    const VNAppSettings* settings = Model_ServiceLocator::getSettings();
    const bool own = settings && settings->m_bOwnSplashPicture;
    return ResFun::GetPngResUrlByName(own ? QStringLiteral("splash/splash_edition") : QStringLiteral("splash/splash"));
}

QString VnSplashScreen::animationUrl()
{
    return ResFun::GetGifResUrlByName(QStringLiteral("splash/splash_load"));
}

QString VnSplashScreen::logoUrl()
{
    return ResFun::GetSvgResUrlByName(QStringLiteral("login/Logo"));
}

QBoxLayout* VnSplashScreen::createSplashLayout(QWidget* logo, QWidget* text, QWidget* animation)
{
    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, kLayoutTopMargin, 0, 0);
    // This stretch has factor 0 and the one below the logo 100, so spare height goes below the
    // logo and pushes the text and animation down.
    column->addStretch();
    column->addLayout(centredRow(logo));
    column->addStretch(kLogoToTextStretch);
    column->addLayout(centredRow(text));
    column->addSpacing(kTextToAnimationSpacing);
    column->addLayout(centredRow(animation));
    column->addSpacing(kBottomSpacing);
    return column;
}

void VnSplashScreen::finishOn(QWidget* window)
{
    if (window != nullptr) {
        // The exposure test needs a native window, which a widget that was never shown may not
        // have yet.
        if (window->windowHandle() == nullptr) {
            window->createWinId();
        }
        if (!window->windowHandle()->isExposed()) {
            QCoreApplication::processEvents();
        }
        if (!window->windowHandle()->isExposed()) {
            finish(window);
            return;
        }
    }
    close();
}

void VnSplashScreen::CreateLayout()
{
    m_pMovie = new QMovie(animationUrl(), QByteArray(), this);
    // Needs no parent here: setLayout() below makes the splash its owner.
    auto* animation = new QLabel;
    animation->setObjectName(QStringLiteral("loading"));
    animation->setMovie(m_pMovie);

    m_pProgressLabel = new QLabel(this);
    m_pProgressLabel->setObjectName(QStringLiteral("progress"));
    m_pProgressLabel->hide();
    m_strProgressTemplate = LoadStringFromID(kProgressTextId);

    if (showsLogo()) {
        m_pLogo = new QSvgWidget(this);
        m_pLogo->load(logoUrl());
    }
    setLayout(createSplashLayout(m_pLogo, m_pProgressLabel, animation));
}

void VnSplashScreen::InitWindows()
{
    m_pMovie->start();
    setPixmap(QPixmap(pictureUrl()));
}

void VnSplashScreen::updateRepairLocalRecFiles(int total)
{
    m_nTotal = total;
    if (total > 0) {
        // The template is kept unfilled and filled anew for each update. A total of 5 puts in 1
        // and 5 here, and a later count of 3 puts in 3 and 5.
        m_pProgressLabel->setText(m_strProgressTemplate.arg(QString::number(1), QString::number(total)));
        m_pProgressLabel->show();
    }
}

void VnSplashScreen::updateCurRepairLocalRecFile(int current)
{
    // isHidden() is true only for a label hidden itself, so counts are accepted even while the
    // splash is not on screen.
    if (m_pProgressLabel->isHidden()) {
        return;
    }
    m_pProgressLabel->setText(m_strProgressTemplate.arg(QString::number(current), QString::number(m_nTotal)));
}
