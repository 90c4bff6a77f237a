// The password check before a protected command: exact match, the entry's length limit, the
// empty reference that hands back whatever was typed, cancel, and the size on large screens.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <vector>
#include <QTest>

#include "CheckCurrentPassword.h"
#include "XmlLanguage.h"

namespace {

// One emission of the dialog's doneRequest. The object is held as a raw pointer, so a test that
// gets one back has to delete it.
struct PasswordEnd {
    ResultType result;
    QObject* object;
};

// Every end the dialog asked for.
void recordEnds(CheckCurrentPassword& dialog, std::vector<PasswordEnd>& ends)
{
    // The lambda keeps the vector by reference and the connection has no context object, so the
    // vector must be alive whenever the dialog can still emit.
    QObject::connect(&dialog, &Widget_DialogBase::doneRequest, [&ends](ResultType r, QObject* o) { ends.push_back({r, o}); });
}

// The button is found by its displayed text, looked up from the same string ID. The first match
// wins, and the result is null when no button carries that text.
QPushButton* passwordButton(CheckCurrentPassword& dialog, int textId)
{
    for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
        if (button->text() == LoadStringFromID(textId)) return button;
    }
    return nullptr;
}

TEST(CheckCurrentPassword, OkEndsOnlyOnAnExactMatchTheEntryCanHold)
{
    struct Case {
        const char* reference;
        const char* typed;
        int maxLength; // 0 keeps the default
        bool ends;
        const char* handedBack; // the result object's text; null for no object
    };
    // Secret123 shows how the limit works: the default entry keeps only Secret12 of the nine typed
    // characters, which differs from the reference, so nothing ends. With a limit of 32 all nine
    // fit and match.
    const Case cases[] = {
        {"Secret12", "Secret12", 0, true, nullptr},
        {"Secret12", "secret12", 0, false, nullptr}, // letter case counts
        {"Secret12", "Secret1", 0, false, nullptr},
        {"Secret123", "Secret123", 0, false, nullptr}, // the default entry holds 8 characters
        {"Secret123", "Secret123", 32, true, nullptr},
        {"", "", 0, true, ""},
        {"", "typed", 0, true, "typed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.reference << " / " << c.typed << " / " << c.maxLength);
        CheckCurrentPassword dialog(nullptr, QString::fromLatin1(c.reference));
        // This has to come before the typing, because a line edit drops the keys beyond its limit
        // as they arrive.
        if (c.maxLength != 0) dialog.SetMaxLength(c.maxLength);
        auto* entry = dialog.findChild<QLineEdit*>(QStringLiteral("lineEdit"));
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->echoMode(), QLineEdit::Password);
        QTest::keyClicks(entry, QString::fromLatin1(c.typed));
        std::vector<PasswordEnd> done;
        // Connected after the typing, so the count covers only what the click causes.
        recordEnds(dialog, done);
        QTest::mouseClick(passwordButton(dialog, 754), Qt::LeftButton);
        ASSERT_EQ(int(done.size()), c.ends ? 1 : 0);
        if (!c.ends) {
            EXPECT_FALSE(entry->text().isEmpty()) << "the entry keeps its text";
            continue;
        }
        EXPECT_EQ(done[0].result, kResultFinished);
        auto* result = done[0].object;
        if (c.handedBack == nullptr) {
            EXPECT_EQ(result, nullptr);
        } else {
            ASSERT_NE(result, nullptr);
            EXPECT_EQ(result->property("text").toString(), QString::fromLatin1(c.handedBack));
            // The test takes over the handed-back object and frees it once its text is read.
            delete result;
        }
    }
}

TEST(CheckCurrentPassword, CancelEndsWithMinusOneWhateverWasTyped)
{
    // The typed text matches the first reference and would be handed back for the empty one, so
    // either case would finish with OK. Cancel must ignore both.
    for (const char* reference : {"Secret12", ""}) {
        CheckCurrentPassword dialog(nullptr, QString::fromLatin1(reference));
        QTest::keyClicks(dialog.findChild<QLineEdit*>(QStringLiteral("lineEdit")), QStringLiteral("Secret12"));
        std::vector<PasswordEnd> done;
        recordEnds(dialog, done);
        QTest::mouseClick(passwordButton(dialog, 28), Qt::LeftButton);
        ASSERT_EQ(int(done.size()), 1);
        EXPECT_EQ(done[0].result, kResultCancelled);
        EXPECT_EQ(done[0].object, nullptr);
    }
}

// A height of 1440 leaves a remainder of 360 and keeps the form's size; 1080 divides evenly but
// keeps it too. From 2160 to 3240 the size grows by half: 930 becomes 1395, and 307 becomes 460
// with the fraction cut.
TEST(CheckCurrentPassword, GrowsOnlyOnScreensWhoseHeightIsAMultipleOf1080)
{
    const QSize form(614, 179);
    struct Case {
        QSize screen;
        QSize expected;
    };
    const Case cases[] = {
        {{1920, 1080}, form},
        {{2560, 1440}, form},
        {{3840, 2160}, {930, 307}},
        {{5760, 3240}, {1395, 460}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CheckCurrentPassword::sizeForScreen(c.screen, form), c.expected) << c.screen.width() << "x" << c.screen.height();
    }
}

} // namespace
