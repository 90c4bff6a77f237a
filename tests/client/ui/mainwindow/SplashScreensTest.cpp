// The start-up splash's repair line, and the look both splashes share.
#include "Model_ServiceLocator.h"
#include "VNAppSettings.h"
#include "VnCloseFlash.h"
#include "VnSplashScreen.h"
#include "XmlLanguage.h"

#include <QLabel>
#include <QLayout>
#include <QSvgWidget>

#include <gmock/gmock.h>

namespace {

// Builds the start-up splash and the closing window without showing them, then inspects their
// child widgets, which are found by object name. The fixture loads the English strings first,
// because the expected texts come from the same string table, and keeps a pointer to the settings
// whose two flags choose the logo and the picture. A test sets a flag before it builds a splash,
// and the fixture clears both flags afterwards.
const QString kEnglishPath = QStringLiteral(VN_TEST_BINARY_DIR "/bin/Language/ENU.xml");

class SplashScreens : public testing::Test
{
protected:
    SplashScreens()
    {
        InitXmlLanguage(kEnglishPath);
        m_settings = Model_ServiceLocator::getSettings();
    }
    // Both flags go back to false because the settings object is not the fixture's own: a flag
    // left on would change the splashes that the next test builds.
    ~SplashScreens() override
    {
        m_settings->m_bSplashLogoSet2 = false;
        m_settings->m_bOwnSplashPicture = false;
        UnInitXmlLanguage();
    }
    static QLabel* progressOf(VnSplashScreen& splash) { return splash.findChild<QLabel*>(QStringLiteral("progress")); }

    VNAppSettings* m_settings = nullptr;
};

TEST_F(SplashScreens, TheRepairLineNamesTheFilesDoneOfTheTotalOnceATotalCame)
{
    // The expected lines are made with arg(), which fills the place markers, so a string without
    // both of them would make the comparisons below meaningless.
    const QString tmpl = LoadStringFromID(1163);
    ASSERT_TRUE(tmpl.contains(QStringLiteral("%1")) && tmpl.contains(QStringLiteral("%2"))) << tmpl.toStdString();
    enum Step { Total, Current };
    // Each case replays its steps in order on a new splash. In the last one the total goes 5, then
    // 0, then file 2 is reported: the line stays shown once a positive total came, but its text
    // takes the newer total and reads 2 of 0.
    const struct
    {
        const char* name;
        QList<QPair<Step, int>> steps;
        bool shown;
        QString text;
    } cases[] = {
        {"total then current", {{Total, 12}, {Current, 3}}, true, tmpl.arg(QStringLiteral("3"), QStringLiteral("12"))},
        {"total alone starts at one", {{Total, 12}}, true, tmpl.arg(QStringLiteral("1"), QStringLiteral("12"))},
        {"nothing to repair", {{Total, 0}, {Current, 3}}, false, QString()},
        {"negative total", {{Total, -4}, {Current, 1}}, false, QString()},
        {"current before any total", {{Current, 3}}, false, QString()},
        {"a later zero total keeps the line", {{Total, 5}, {Total, 0}, {Current, 2}}, true,
         tmpl.arg(QStringLiteral("2"), QStringLiteral("0"))},
    };
    for (const auto& c : cases) {
        VnSplashScreen splash;
        for (const auto& step : c.steps) {
            if (step.first == Total) {
                splash.updateRepairLocalRecFiles(step.second);
            } else {
                splash.updateCurRepairLocalRecFile(step.second);
            }
        }
        // The splash itself is never shown, so isVisible() would be false for its children in any
        // case; isHidden() tells whether the label was hidden on its own account.
        QLabel* line = progressOf(splash);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(!line->isHidden(), c.shown) << c.name;
        EXPECT_EQ(line->text(), c.text) << c.name;
    }
}

TEST_F(SplashScreens, TheSplashTakesTheSizeOfTheCommonOrTheEditionsOwnPicture)
{
    VnSplashScreen common;
    EXPECT_EQ(common.pixmap().size(), QSize(598, 366));
    // Switched on between the two constructions, so the first splash is built with the flag off
    // and the second with it on.
    m_settings->m_bOwnSplashPicture = true;
    VnSplashScreen own;
    EXPECT_EQ(own.pixmap().size(), QSize(598, 366));
    // The two pictures differ at the top-left corner.
    EXPECT_NE(common.pixmap().toImage().pixel(10, 10), own.pixmap().toImage().pixel(10, 10));
}

// Both splashes: the logo 100 px below the top edge when the edition has one, the text line
// and below it the animation at the bottom.
TEST_F(SplashScreens, BothSplashesPutTheLogoAtTheTopAndTheAnimationLowest)
{
    for (bool logo : {false, true}) {
        m_settings->m_bSplashLogoSet2 = logo;
        VnSplashScreen start;
        // A positive total brings up the repair line, so the start-up splash has its text in place
        // when the positions are compared.
        start.updateRepairLocalRecFiles(2);
        VnCloseFlash closing({}, [] { return qint64(0); });
        closing.resize(598, 366);

        struct Probe
        {
            QWidget* window;
            QWidget* text;
            QWidget* animation;
        };
        const Probe probes[] = {
            {&start, start.findChild<QLabel*>(QStringLiteral("progress")), start.findChild<QLabel*>(QStringLiteral("loading"))},
            {&closing, closing.findChild<QLabel*>(QStringLiteral("m_LabText")),
             closing.findChild<QLabel*>(QStringLiteral("m_LabGif"))},
        };
        for (const Probe& p : probes) {
            ASSERT_NE(p.text, nullptr);
            ASSERT_NE(p.animation, nullptr);
            // The windows are not shown, so the layout has to be run by hand; without this the
            // child positions read below would not be the laid-out ones.
            p.window->layout()->activate();
            const QList<QSvgWidget*> logos = p.window->findChildren<QSvgWidget*>();
            ASSERT_EQ(logos.size(), logo ? 1 : 0) << p.window->metaObject()->className();
            if (logo) {
                EXPECT_EQ(logos.first()->y(), 100) << p.window->metaObject()->className();
            }
            EXPECT_LT(p.text->geometry().bottom(), p.animation->y()) << p.window->metaObject()->className();
            // QRect::bottom() is the last row inside the rectangle. For the closing window, 366
            // high, the last row is 365 and the animation must end at 359, which leaves six rows
            // free below it.
            EXPECT_EQ(p.animation->geometry().bottom(), p.window->height() - 1 - 6) << p.window->metaObject()->className();
            EXPECT_GT(p.animation->y(), p.window->height() / 2) << p.window->metaObject()->className();
        }
    }
}

} // namespace
