// The combo box with removable rows: rows found by key, selection through the row widget,
// and removal only after a Yes, announced while the row can still be read.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "VNComboBox.h"
#include "VNComboBoxItem.h"
#include "Widget_ConfirmBox.h"
#include "XmlLanguage.h"

namespace {

constexpr int kYesTextId = 315;
constexpr int kCancelTextId = 151;

QPushButton* buttonWithText(QWidget* box, int textId)
{
    for (QPushButton* button : box->findChildren<QPushButton*>()) {
        if (button->text() == LoadStringFromID(textId)) {
            return button;
        }
    }
    return nullptr;
}

// Answers the removal question, once it is up, with act on its confirm box. Reports whether
// a question came.
struct Answer
{
    explicit Answer(std::function<void(Widget_ConfirmBox*)> act)
    {
        QTimer::singleShot(0, [this, act] {
            QWidget* modal = QApplication::activeModalWidget();
            auto* box = modal != nullptr ? modal->findChild<Widget_ConfirmBox*>() : nullptr;
            if (box == nullptr) {
                return;
            }
            asked = true;
            act(box);
        });
    }
    bool asked = false;
};

// A box with rows "a" (key 7), "b" (key 3), "c" (key 7): keys need not be unique.
struct Rig
{
    Rig()
    {
        box.setEditable(true);
        box.insertItem(QStringLiteral("a"), 7);
        box.insertItem(QStringLiteral("b"), 3);
        box.insertItem(QStringLiteral("c"), 7);
    }
    std::string rows() const
    {
        std::string out;
        for (int row = 0; row < box.getListWidgetCount(); ++row) {
            out += box.itemTextAtRow(row).toStdString();
        }
        return out;
    }
    VNComboBox box;
};

}  // namespace

TEST(ComboBoxRemoval, EveryWayOtherThanYesKeepsTheRowAndSaysNothing)
{
    const struct
    {
        const char* name;
        std::function<void(Widget_ConfirmBox*)> act;
    } ways[] = {
        {"Escape", [](Widget_ConfirmBox* box) { QTest::keyClick(box, Qt::Key_Escape); }},
        {"Cancel", [](Widget_ConfirmBox* box) { buttonWithText(box, kCancelTextId)->click(); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        Rig rig;
        QSignalSpy removed(&rig.box, &VNComboBox::removeItemReq);
        Answer answer(way.act);
        rig.box.SlotRemoveItem(3);
        EXPECT_TRUE(answer.asked);
        EXPECT_EQ(rig.rows(), "abc");
        EXPECT_EQ(removed.count(), 0);
        EXPECT_EQ(rig.box.itemTextAt(3), QStringLiteral("b"));
    }
}

TEST(ComboBoxRemoval, YesRemovesTheFirstRowOfTheKeyAfterAnnouncingItWhileReadable)
{
    Rig rig;
    QStringList textsSeen;
    QObject::connect(&rig.box, &VNComboBox::removeItemReq, &rig.box,
                     [&](qlonglong key) { textsSeen << rig.box.itemTextAt(key); });
    Answer answer([](Widget_ConfirmBox* box) { buttonWithText(box, kYesTextId)->click(); });
    rig.box.SlotRemoveItem(7);
    ASSERT_TRUE(answer.asked);
    EXPECT_EQ(textsSeen, QStringList{QStringLiteral("a")});
    EXPECT_EQ(rig.rows(), "bc");
    // Lookups go by key, not by position.
    EXPECT_EQ(rig.box.itemTextAt(7), QStringLiteral("c"));
    EXPECT_EQ(rig.box.itemTextAt(3), QStringLiteral("b"));

    // A key no row has: asked, nothing removed, nothing announced.
    Answer again([](Widget_ConfirmBox* box) { buttonWithText(box, kYesTextId)->click(); });
    rig.box.SlotRemoveItem(99);
    EXPECT_EQ(rig.rows(), "bc");
    EXPECT_EQ(textsSeen.size(), 1);
}

TEST(ComboBoxRemoval, SelectionFillsTheEditFieldFromTheRow)
{
    Rig rig;
    QSignalSpy changed(&rig.box, qOverload<int>(&QComboBox::currentIndexChanged));

    rig.box.SlotShowItem(3);
    EXPECT_EQ(rig.box.currentIndex(), 1);
    EXPECT_EQ(rig.box.lineEdit()->text(), QStringLiteral("b"));

    rig.box.setCurrentIndex(2);
    EXPECT_EQ(rig.box.lineEdit()->text(), QStringLiteral("c"));

    // -1 leaves the edit text as it is.
    rig.box.setCurrentIndex(-1);
    EXPECT_EQ(rig.box.currentIndex(), -1);
    EXPECT_EQ(rig.box.lineEdit()->text(), QStringLiteral("c"));

    // An unknown key selects row 0 and empties the edit field.
    rig.box.SlotShowItem(42);
    EXPECT_EQ(rig.box.currentIndex(), 0);
    EXPECT_EQ(rig.box.lineEdit()->text(), QString());
    EXPECT_GE(changed.count(), 3);

    // A press on a row's widget selects that row.
    for (VNComboBoxItem* item : rig.box.findChildren<VNComboBoxItem*>()) {
        if (item->getItemStr() == QStringLiteral("b")) {
            QTest::mouseClick(item, Qt::LeftButton);
        }
    }
    EXPECT_EQ(rig.box.currentIndex(), 1);
    EXPECT_EQ(rig.box.lineEdit()->text(), QStringLiteral("b"));

    // Return in the edit field adds no row.
    rig.box.lineEdit()->setText(QStringLiteral("typed"));
    QTest::keyClick(rig.box.lineEdit(), Qt::Key_Return);
    EXPECT_EQ(rig.rows(), "abc");
}
