// The menu action's entry widget: its size split and the "hover" look that style sheets
// pick up through a fresh polish.
#include "VNWidgetAction.h"
#include "VNWidgetActionWidget.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>

namespace {

// sendEvent delivers before it returns and takes no ownership, so the event can live on the stack
// and the caller can check its effect at once.
void send(QWidget *w, QEvent::Type type)
{
    QEvent e(type);
    QApplication::sendEvent(w, &e);
}

TEST(MenuAction, SizeGoesToButtonAndLabel)
{
    VNWidgetAction action(nullptr);
    // The button takes a square of the full height, 40 x 40, and the label the width that remains:
    // 240 - 40 = 200.
    action.setActionSize(QSize(240, 40));
    action.setText(QStringLiteral("Snapshot"));
    VNWidgetActionWidget *w = action.actionWidget();
    ASSERT_TRUE(w);
    auto *button = w->findChild<QPushButton *>(QStringLiteral("m_pBtnIcon"));
    auto *label = w->findChild<QLabel *>(QStringLiteral("m_pLabText"));
    ASSERT_TRUE(button && label);
    EXPECT_EQ(button->size(), QSize(40, 40));
    EXPECT_EQ(button->iconSize(), QSize(40, 40));
    EXPECT_EQ(label->size(), QSize(200, 40));
    EXPECT_EQ(label->text(), QStringLiteral("Snapshot"));
    EXPECT_TRUE(action.text().isEmpty()) << "the action's own text stays unset";
}

TEST(MenuAction, HoverFollowsThePointerAndRestyles)
{
    VNWidgetActionWidget w;
    // A selector on a property is matched when the style polishes the widget, so setting hover
    // alone would leave the old colour; the pixel checks catch a missing polish.
    w.setStyleSheet(QStringLiteral(
        "VNWidgetActionWidget { background: rgb(0, 0, 255); }"
        "VNWidgetActionWidget[hover=\"true\"] { background: rgb(255, 0, 0); }"));
    w.resize(240, 40);
    w.setActionSize(QSize(240, 40));
    const QPoint gap(45, 20); // between the button and the label
    auto colour = [&] { return QColor(w.grab().toImage().pixel(gap)); };

    EXPECT_FALSE(w.property("hover").toBool());
    EXPECT_EQ(colour(), QColor(0, 0, 255));
    for (int round = 0; round < 2; ++round) {
        send(&w, QEvent::Enter);
        EXPECT_TRUE(w.property("hover").toBool());
        EXPECT_EQ(colour(), QColor(255, 0, 0));
        // A second Enter without a Leave must keep the value true, which a plain toggle would
        // fail.
        send(&w, QEvent::Enter);
        EXPECT_TRUE(w.property("hover").toBool());
        send(&w, QEvent::Leave);
        EXPECT_FALSE(w.property("hover").toBool());
        EXPECT_EQ(colour(), QColor(0, 0, 255));
    }
}

} // namespace
