// What the operator sees of the main window's frame: window buttons that work on a desktop
// that draws none of its own, and no button without a picture or a text.
#include "MainWindowFixture.h"

#include <QAbstractButton>
#include <QTest>
#include <QToolButton>

#include "TitleBar.h"

namespace {

TEST_F(MainWindowTest, TheTitleStripOffersWindowButtonsAndItsCloseButtonAsksFirst)
{
    MainWindow& w = open();
    w.show();
    auto* bar = w.findChild<TitleBar*>(QStringLiteral("TitleBar"));
    ASSERT_NE(bar, nullptr);
    auto button = [bar](const char* name) { return bar->findChild<QToolButton*>(QLatin1String(name)); };
    for (const char* name : {"MinButton", "MaxButton", "RestoreButton", "CloseButton"}) {
        ASSERT_NE(button(name), nullptr) << name;
    }
    EXPECT_TRUE(button("MinButton")->isVisible());
    EXPECT_TRUE(button("CloseButton")->isVisible());
    // Exactly one of maximise and restore, and a click swaps them.
    const bool maxShown = button("MaxButton")->isVisible();
    EXPECT_NE(maxShown, button("RestoreButton")->isVisible());
    QTest::mouseClick(button(maxShown ? "MaxButton" : "RestoreButton"), Qt::LeftButton);
    EXPECT_EQ(button("MaxButton")->isVisible(), !maxShown);
    EXPECT_EQ(button("RestoreButton")->isVisible(), maxShown);

    answer = -1;
    QTest::mouseClick(button("CloseButton"), Qt::LeftButton);
    EXPECT_EQ(steps, QStringList{QStringLiteral("ask")});
    EXPECT_TRUE(w.isVisible()) << "a cancelled question keeps the window";
}

TEST_F(MainWindowTest, EveryVisibleButtonShowsAPictureOrAText)
{
    MainWindow& w = open();
    w.show();
    QStringList blank;
    for (QAbstractButton* button : w.findChildren<QAbstractButton*>()) {
        if (!button->isVisibleTo(&w) || button->width() == 0) continue;
        const bool hasText = !button->text().trimmed().isEmpty();
        const bool hasIcon = !button->icon().isNull() && !button->icon().pixmap(button->iconSize()).isNull();
        const bool hasPicture = button->styleSheet().contains(QLatin1String("image"));
        if (!(hasText || hasIcon || hasPicture)) {
            blank << button->objectName() + QLatin1Char('/') + QString::fromLatin1(button->metaObject()->className()) +
                         QLatin1Char(' ') + (button->parentWidget() ? button->parentWidget()->objectName() : QString());
        }
    }
    EXPECT_TRUE(blank.isEmpty()) << blank.join(QStringLiteral(", ")).toStdString();
}

} // namespace
