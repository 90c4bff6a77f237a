// One line of the record-type filter list: what an ordinary and a tristate line report when
// clicked, and that setting a state from the program reports nothing.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include "Widget_Playback_CheckBox.h"
#include "Widget_Record_color.h"

namespace {

// Member order matters: the spies are built from line, so it is declared before them, and they are
// destroyed before it. Their initialisers run ahead of the constructor body, so a signal sent
// during OnInitDlg would be counted as well.
struct Line {
    explicit Line(bool tristate)
    {
        line.OnInitDlg(QStringLiteral("Motion"), QColor(255, 255, 0), tristate);
        box = line.findChild<QCheckBox*>(QStringLiteral("HeadercheckBox"));
    }
    // The box is 16 by 16 pixels, so (8, 8) is its middle and the click lands on the indicator.
    void click() { QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(8, 8)); }
    Widget_Playback_CheckBox line;
    QCheckBox* box = nullptr;
    QSignalSpy checked{&line, &Widget_Playback_CheckBox::checked};
    QSignalSpy checkAll{&line, &Widget_Playback_CheckBox::checkAll};
};

TEST(PlaybackCheckBox, FormShowsTextAndColour)
{
    Line l(false);
    ASSERT_NE(l.box, nullptr);
    EXPECT_EQ(l.line.objectName(), QStringLiteral("Widget_Playback_CheckBox"));
    EXPECT_EQ(l.line.findChild<QLabel*>(QStringLiteral("label"))->text(), QStringLiteral("Motion"));
    EXPECT_EQ(l.line.findChild<Widget_Record_color*>(QStringLiteral("m_pColorWidget"))->background(), QColor(255, 255, 0));
    EXPECT_EQ(l.box->size(), QSize(16, 16));
    EXPECT_EQ(l.line.minimumSize(), QSize(180, 25));
    EXPECT_EQ(l.line.maximumHeight(), 35);
}

TEST(PlaybackCheckBox, OrdinaryLineReportsCheckedOnly)
{
    Line l(false);
    l.click();
    l.click();
    // Fatal on purpose, since the lines below index both reports.
    ASSERT_EQ(l.checked.count(), 2);
    EXPECT_TRUE(l.checked.at(0).at(0).toBool());
    EXPECT_FALSE(l.checked.at(1).at(0).toBool());
    EXPECT_EQ(l.checkAll.count(), 0);
}

// A plain tristate QCheckBox steps from unchecked to partly checked on a click. Here the click
// must go on to checked, so the partial state can only come from the program.
TEST(PlaybackCheckBox, TristateLineNeverStaysPartlyCheckedAfterAClick)
{
    Line l(true);
    struct Step {
        const char* what;
        Qt::CheckState before;
        Qt::CheckState after;
        bool reported;
    };
    const Step steps[] = {
        {"unchecked", Qt::Unchecked, Qt::Checked, true},
        {"checked", Qt::Checked, Qt::Unchecked, false},
        {"partly checked by the program", Qt::PartiallyChecked, Qt::Checked, true},
    };
    for (const Step& s : steps) {
        // Setting the state reports nothing, so any report found after the click belongs to the
        // click.
        l.line.setCheckedStatus(s.before);
        l.click();
        EXPECT_EQ(l.box->checkState(), s.after) << s.what;
        ASSERT_FALSE(l.checkAll.isEmpty()) << s.what;
        // takeLast() removes the report it reads, so the spy must be empty afterwards if the click
        // reported once.
        EXPECT_EQ(l.checkAll.takeLast().at(0).toBool(), s.reported) << s.what;
        EXPECT_TRUE(l.checkAll.isEmpty()) << s.what << ": one report per click";
    }
    // A tristate line speaks through checkAll alone, just as an ordinary one uses checked alone.
    EXPECT_EQ(l.checked.count(), 0);
}

TEST(PlaybackCheckBox, ProgramStatesReportNothingAndPartlyCountsAsUnchecked)
{
    for (bool tristate : {false, true}) {
        Line l(tristate);
        l.line.setChecked(true);
        EXPECT_TRUE(l.line.isChecked());
        l.line.setCheckedStatus(Qt::Unchecked);
        EXPECT_FALSE(l.line.isChecked());
        // The partial state is tried on the tristate line only; isChecked() must answer false for
        // it although the box is not unchecked.
        if (tristate) {
            l.line.setCheckedStatus(Qt::PartiallyChecked);
            EXPECT_FALSE(l.line.isChecked());
        }
        // Neither count can be negative, so a zero sum means both signals stayed silent.
        EXPECT_EQ(l.checked.count() + l.checkAll.count(), 0);
    }
}

}  // namespace
