// How a dialog frame ends: the value exec() returns for each way out, what it keeps as the
// result object, and Escape, which never confirms and is ignored while closing is disabled.
#include <functional>

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include "Dialog_Base.h"
#include "Dialog_TitleBar.h"
#include "Widget_ConfirmBox.h"
#include "XmlLanguage.h"

namespace {

// exec() returns this when the action left the dialog open.
constexpr int kStillOpen = 99;

// Runs the frame modally, does act inside its event loop and returns what exec() gave.
int execWith(Dialog_Base& frame, const std::function<void()>& act)
{
    // A zero timer fires only once an event loop runs, so act is called inside exec() with the
    // dialog already open.
    QTimer::singleShot(0, &frame, act);
    // Without this an action that fails to close the dialog would hang the test. The frame is the
    // timer's context object, so the call is dropped if the frame is destroyed first.
    QTimer::singleShot(3000, &frame, [&frame] { frame.done(kStillOpen); });
    return frame.exec();
}

// Buttons are found by their translated text, so the search follows whatever language is loaded;
// null means no button carries that string.
QPushButton* buttonWithText(QWidget* box, int textId)
{
    for (QPushButton* button : box->findChildren<QPushButton*>()) {
        if (button->text() == LoadStringFromID(textId)) {
            return button;
        }
    }
    return nullptr;
}

QToolButton* closeButtonOf(Dialog_Base& frame)
{
    return frame.getDialogTitle()->findChild<QToolButton*>(QStringLiteral("toolbutton"));
}

// One way of ending the dialog. The action gets both frame and box, since some ways act on the box
// and others on the title bar or the frame itself.
struct WayOut
{
    const char* name;
    std::function<void(Dialog_Base&, Widget_ConfirmBox*)> act;
    int result;
};

}  // namespace

// Zero means yes here and -1 stands for every other way out. QDialog::Rejected is also 0, so
// callers must not test this result against the QDialog codes.
TEST(DialogResult, ConfirmBoxGivesZeroOnlyForYesReturnAndEnter)
{
    const WayOut ways[] = {
        {"Yes button", [](Dialog_Base&, Widget_ConfirmBox* box) { buttonWithText(box, 315)->click(); }, 0},
        {"Return", [](Dialog_Base&, Widget_ConfirmBox* box) { QTest::keyClick(box, Qt::Key_Return); }, 0},
        {"Enter", [](Dialog_Base&, Widget_ConfirmBox* box) { QTest::keyClick(box, Qt::Key_Enter); }, 0},
        {"Cancel button", [](Dialog_Base&, Widget_ConfirmBox* box) { buttonWithText(box, 151)->click(); }, -1},
        {"close button", [](Dialog_Base& frame, Widget_ConfirmBox*) { closeButtonOf(frame)->click(); }, -1},
        {"Escape on the box", [](Dialog_Base&, Widget_ConfirmBox* box) { QTest::keyClick(box, Qt::Key_Escape); }, -1},
        {"Escape on the Yes button",
         [](Dialog_Base&, Widget_ConfirmBox* box) { QTest::keyClick(buttonWithText(box, 315), Qt::Key_Escape); }, -1},
        {"Escape on the close button",
         [](Dialog_Base& frame, Widget_ConfirmBox*) { QTest::keyClick(closeButtonOf(frame), Qt::Key_Escape); }, -1},
        {"reject()", [](Dialog_Base& frame, Widget_ConfirmBox*) { frame.reject(); }, -1},
    };
    for (const WayOut& way : ways) {
        SCOPED_TRACE(way.name);
        auto* box = new Widget_ConfirmBox(QStringLiteral("Delete the layout?"));
        Dialog_Base frame(box, QStringLiteral("Layout"));
        // The actions use these pointers unchecked inside the event loop, so a missing button has
        // to stop the test here.
        ASSERT_NE(buttonWithText(box, 315), nullptr);
        ASSERT_NE(buttonWithText(box, 151), nullptr);
        ASSERT_NE(closeButtonOf(frame), nullptr);
        QSignalSpy closed(&frame, &Dialog_Base::sendCloseReq);
        EXPECT_EQ(execWith(frame, [&] { way.act(frame, box); }), way.result);
        EXPECT_EQ(frame.m_pResult, nullptr);
        EXPECT_FALSE(frame.isVisible());
    }
}

TEST(DialogResult, EscapeIsIgnoredWhileTheContentHasDisabledClosing)
{
    // Each content signal that disables the close button also stops Escape; enabling it again
    // gives Escape back its value.
    using Disable = void (Widget_DialogBase::*)(bool);
    // These are pointers to signals of the content, so calling through one emits it, just as the
    // content would.
    const Disable disables[] = {&Widget_DialogBase::doneClose, &Widget_DialogBase::setCloseBtnEnable};
    for (Disable disable : disables) {
        for (bool confirmBox : {true, false}) {
            SCOPED_TRACE(confirmBox ? "confirm box" : "plain content");
            Widget_DialogBase* content = confirmBox
                                             ? new Widget_ConfirmBox(QStringLiteral("Sure?"))
                                             : new Widget_DialogBase(nullptr);
            Dialog_Base frame(content, QStringLiteral("Title"));
            bool openAfterEscape = false;
            bool openAfterReject = false;
            const int result = execWith(frame, [&] {
                (content->*disable)(false);
                // Escape and reject() are tried separately, because reject() can also be called
                // directly without any key. The state is noted at once, since the frame is hidden
                // by the time exec() returns.
                QTest::keyClick(content, Qt::Key_Escape);
                openAfterEscape = frame.isVisible();
                frame.reject();
                openAfterReject = frame.isVisible();
                (content->*disable)(true);
                // With closing enabled again this Escape ends the dialog. Should it be ignored,
                // the fallback timer would return 99 and the result check would fail.
                QTest::keyClick(content, Qt::Key_Escape);
            });
            EXPECT_TRUE(openAfterEscape);
            EXPECT_TRUE(openAfterReject);
            // Escape gives -1 only for a confirm box; a frame around plain content ends with 0.
            EXPECT_EQ(result, confirmBox ? -1 : 0);
        }
    }
}

TEST(DialogResult, ResultObjectIsKeptOnlyWithOne)
{
    QObject object;
    // Each result value becomes the return value of exec(), but the object passed along is kept
    // only for kResultFinished and dropped for the other two.
    for (ResultType r : {kResultFinished, kResultConfirmed, kResultCancelled}) {
        SCOPED_TRACE(int(r));
        auto* content = new Widget_DialogBase(nullptr);
        Dialog_Base frame(content, QStringLiteral("Edit"));
        QSignalSpy closed(&frame, &Dialog_Base::sendCloseReq);
        EXPECT_EQ(execWith(frame, [&] { emit content->doneRequest(r, &object); }), int(r));
        EXPECT_EQ(frame.m_pResult, r == kResultFinished ? &object : nullptr);
        // Closing must be reported exactly once, even though the request passes from the content
        // through the frame.
        EXPECT_EQ(closed.count(), 1);
    }
}

TEST(DialogResult, CloseDialogWithAValueEndsWithIt)
{
    auto* content = new Widget_DialogBase(nullptr);
    Dialog_Base frame(content, QStringLiteral("Edit"));
    // The slot is called by name through the meta-object, so it must stay a slot or invokable
    // method with a single int argument.
    EXPECT_EQ(execWith(frame, [&] { QMetaObject::invokeMethod(&frame, "closeDialog", Q_ARG(int, 7)); }), 7);
}

TEST(DialogResult, CountsLiveCountedFramesShownOrNot)
{
    // The counter is static, so a frame left over from an earlier test would spoil the numbers
    // below; that is ruled out first.
    ASSERT_EQ(Dialog_Base::m_wincount, 0);
    {
        Dialog_Base counted1(new Widget_DialogBase(nullptr), QStringLiteral("a"));
        Dialog_Base counted2(new Widget_DialogBase(nullptr), QStringLiteral("b"), nullptr, true);
        // The last constructor argument decides whether a frame is counted, and leaving it out
        // counts it. This one is left out of the total, hence 2 for three live frames.
        Dialog_Base uncounted(new Widget_DialogBase(nullptr), QStringLiteral("c"), nullptr, false);
        EXPECT_EQ(Dialog_Base::m_wincount, 2);
        // Visibility has no influence: the count rises in the constructor and falls when the frame
        // is destroyed at the end of the block.
        counted1.show();
        counted1.hide();
        uncounted.show();
        EXPECT_EQ(Dialog_Base::m_wincount, 2);
    }
    EXPECT_EQ(Dialog_Base::m_wincount, 0);
}
