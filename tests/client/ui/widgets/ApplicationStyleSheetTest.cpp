/*
 * Applies the style sheet built into the program to real widgets and checks the outcome by pixel
 * colours, tab widths and Qt's own warnings. The fixture installs a message handler and then sets
 * the sheet on the application object, and takes both away after each test. Warnings gather in a
 * file-wide list, because Qt's handler is a plain function with no place for a fixture pointer.
 */
#include "ResFun.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

QStringList g_warnings;

void collectWarnings(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type != QtDebugMsg && type != QtInfoMsg)
        g_warnings << message;
}

// Applies the compiled-in application style sheet for the life of a test.
class ApplicationStyleSheet : public testing::Test
{
protected:
    void SetUp() override
    {
        QFile f(ResFun::GetResUrlByName("Vantelis_gray1", ResFun::kQss, true));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        g_warnings.clear();
        // The handler goes in before the sheet is set, so complaints from parsing it are caught
        // too.
        previous = qInstallMessageHandler(collectWarnings);
        qApp->setStyleSheet(QString::fromUtf8(f.readAll()));
    }
    void TearDown() override
    {
        qApp->setStyleSheet(QString());
        // If SetUp stopped before installing the handler, previous is still null, which puts Qt's
        // default handler back.
        qInstallMessageHandler(previous);
    }
    // Grabbing paints the widget without showing it. The middle is taken from the image's own
    // size, so it is also right on a scaled display. The buttons tested have no text, so this
    // pixel is their background.
    static QColor centre(QWidget *w)
    {
        const QImage img = w->grab().toImage();
        return img.pixelColor(img.width() / 2, img.height() / 2);
    }
    QtMessageHandler previous = nullptr;
};

TEST_F(ApplicationStyleSheet, ParsesWithoutWarnings)
{
    QWidget page;
    auto *layout = new QVBoxLayout(&page);
    layout->addWidget(new QPushButton("x"));
    layout->addWidget(new QTabBar);
    page.ensurePolished();
    page.grab();
    EXPECT_TRUE(g_warnings.isEmpty()) << g_warnings.join('\n').toStdString();
}

TEST_F(ApplicationStyleSheet, AccentButtonIsOrangeAndGreyWhenDisabled)
{
    QPushButton button;
    button.setObjectName("tablebtn");
    button.resize(80, 30);
    EXPECT_EQ(centre(&button), QColor("#FA4616"));
    button.setEnabled(false);
    EXPECT_EQ(centre(&button), QColor("#d4d7d7"));
}

TEST_F(ApplicationStyleSheet, SelectedTabCarriesTheAccentUnderline)
{
    QTabBar bar;
    bar.addTab("one");
    bar.addTab("two");
    bar.setCurrentIndex(0);
    bar.resize(bar.sizeHint());
    const QImage img = bar.grab().toImage();
    const QRect selected = bar.tabRect(0), other = bar.tabRect(1);
    // bottom() is the tab's last row of pixels, where the underline lies; the probe 4 pixels in
    // from the corner reads the tab's body instead.
    EXPECT_EQ(img.pixelColor(selected.center().x(), selected.bottom()), QColor("#FA4616"));
    EXPECT_EQ(img.pixelColor(other.center().x(), other.bottom()), QColor("#EE7942"));
    EXPECT_EQ(img.pixelColor(other.left() + 4, other.top() + 4), QColor("#ECECEC"));
}

} // namespace

// Neighbouring tab texts must not run into each other: every tab is wider than its bold text,
// whether it is the selected one or not.
TEST_F(ApplicationStyleSheet, TabTextsKeepAGapToTheirNeighbours)
{
    QTabBar bar;
    for (const char *text : {"Device List", "Online Devices", "Device Groups", "Intelligent Alarm", "Alarm Linkage Settings"})
        bar.addTab(QString::fromLatin1(text));
    bar.show();
    bar.ensurePolished();
    QFont bold = bar.font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    for (int i = 0; i < bar.count(); ++i) {
        EXPECT_GE(bar.tabRect(i).width(), metrics.horizontalAdvance(bar.tabText(i)) + 16)
            << bar.tabText(i).toStdString();
    }
}

// The PTZ panel's preset and cruise tabs both show in the panel's narrow column (200 pixels),
// with their whole texts.
TEST_F(ApplicationStyleSheet, ThePtzPanelsTwoTabsFitItsColumn)
{
    QTabWidget tabs;
    tabs.addTab(new QWidget, QStringLiteral("Presets"));
    tabs.addTab(new QWidget, QStringLiteral("Tour"));
    QTabBar *bar = tabs.findChild<QTabBar *>();
    ASSERT_NE(bar, nullptr);
    // A sheet can pick out a widget by its object name, so the name is set before the tabs are
    // shown and measured.
    bar->setObjectName(QStringLiteral("PTZtabBar"));
    tabs.resize(200, 300);
    tabs.show();
    tabs.ensurePolished();
    QFont bold = bar->font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    for (int i = 0; i < bar->count(); ++i) {
        // A tab that sticks out of the bar is cut by the intersection and then differs from its
        // own rectangle.
        const QRect shown = bar->tabRect(i).intersected(bar->rect());
        EXPECT_EQ(shown, bar->tabRect(i)) << bar->tabText(i).toStdString();
        EXPECT_GE(shown.width(), metrics.horizontalAdvance(bar->tabText(i)) + 16) << bar->tabText(i).toStdString();
        // Pixel 199 is the last one of a 200-pixel column, as right() is left + width - 1.
        EXPECT_LE(bar->tabRect(i).right(), 199) << bar->tabText(i).toStdString();
    }
}
