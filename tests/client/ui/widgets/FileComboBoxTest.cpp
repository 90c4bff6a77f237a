// The file combo box: a left click picks a path through the file dialog, newest path first.
#include "FileDialogRunnerScope.h"
#include "VnFileComboBox.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Tests queue a path in picks, click the combo box and compare its items with what the runner
// recorded. The runner captures the fixture, so each test holds its scope as a local that ends
// first.
class FileComboBoxTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running, so no test starts without the
        // folder and file it chooses.
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("records")));
        folder = dir.filePath(QStringLiteral("records"));
        file = dir.filePath(QStringLiteral("records/pic 1.jpg"));
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }

    // Picks the next queued path (none: cancel) and records the folder the dialog opened in.
    VNFileDialog::Runner picker()
    {
        return [this](QFileDialog& d) {
            // The dialog's state is read before a path is selected, since selecting one can move
            // the dialog to another folder.
            openedIn << d.directory().absolutePath();
            modes << d.fileMode();
            showDirsOnly = d.testOption(QFileDialog::ShowDirsOnly);
            nameFilters = d.nameFilters();
            if (picks.isEmpty()) {
                return int(QDialog::Rejected);
            }
            d.selectFile(picks.takeFirst());
            return int(QDialog::Accepted);
        };
    }

    QTemporaryDir dir;
    QString folder, file;
    // openedIn and modes gain an entry per run, cancelled ones included, so their size counts the
    // runs; nameFilters and showDirsOnly hold just the latest run.
    QStringList picks, openedIn, nameFilters;
    QList<QFileDialog::FileMode> modes;
    bool showDirsOnly = false;
};

TEST_F(FileComboBoxTest, ChosenFileBecomesTheItemAndItsFolderTheNextStart)
{
    FileDialogRunnerScope scope(picker());
    VnFileComboBox combo;
    combo.setFileMode(QFileDialog::ExistingFile);
    combo.setNameFilter(QStringLiteral("*.jpg"));
    combo.setCurrentDir(dir.path());
    QSignalSpy changed(&combo, &VnFileComboBox::currentTextChanged);

    picks << file;
    QTest::mouseClick(&combo, Qt::LeftButton);
    EXPECT_EQ(combo.currentText(), file);
    EXPECT_EQ(combo.currentIndex(), 0);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(nameFilters, QStringList{QStringLiteral("*.jpg")});
    // With no run recorded, value(0) yields AnyFile, so the check fails instead of reading past
    // the end.
    EXPECT_EQ(modes.value(0), QFileDialog::ExistingFile);

    // The first click emptied picks, so this run is rejected; it shows where the dialog starts
    // after a choice.
    QTest::mouseClick(&combo, Qt::LeftButton);  // cancelled
    ASSERT_EQ(openedIn.size(), 2);
    EXPECT_EQ(openedIn[0], QDir(dir.path()).absolutePath());
    EXPECT_EQ(openedIn[1], QDir(folder).absolutePath());
    EXPECT_EQ(combo.count(), 1);
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(FileComboBoxTest, ChosenFolderIsBothItemAndNextStart)
{
    FileDialogRunnerScope scope(picker());
    VnFileComboBox combo;
    combo.setFileMode(QFileDialog::Directory);
    combo.setFileOption(QFileDialog::ShowDirsOnly);
    combo.setCurrentDir(dir.path());

    picks << folder;
    QTest::mouseClick(&combo, Qt::LeftButton);
    EXPECT_TRUE(showDirsOnly);
    EXPECT_EQ(QDir(combo.currentText()).absolutePath(), QDir(folder).absolutePath());

    // The second pick reveals the folder remembered from the first and puts a newer item above it.
    picks << file;
    QTest::mouseClick(&combo, Qt::LeftButton);
    ASSERT_EQ(openedIn.size(), 2);
    EXPECT_EQ(openedIn[1], QDir(folder).absolutePath());
    // Newest first, the older one kept.
    ASSERT_EQ(combo.count(), 2);
    EXPECT_EQ(combo.itemText(0), file);
}

TEST_F(FileComboBoxTest, OtherButtonsDoNothing)
{
    FileDialogRunnerScope scope(picker());
    VnFileComboBox combo;
    // The first item added to an empty combo box becomes current and changes the text, so the spy
    // is created after it.
    combo.addItem(QStringLiteral("old"));
    combo.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&combo));
    QSignalSpy changed(&combo, &VnFileComboBox::currentTextChanged);
    picks << file;
    for (Qt::MouseButton b : {Qt::RightButton, Qt::MiddleButton}) {
        QTest::mouseClick(&combo, b);
    }
    EXPECT_TRUE(openedIn.isEmpty());
    EXPECT_EQ(combo.currentText(), QStringLiteral("old"));
    EXPECT_FALSE(combo.view()->isVisible());
    EXPECT_EQ(changed.count(), 0);
}

TEST(XPComboBox, HighlightedTextIsBlackInEveryGroup)
{
    VnFileComboBox combo;
    // A palette keeps a separate colour for each group, so a black set for the active group alone
    // would fail here.
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        EXPECT_EQ(combo.palette().color(group, QPalette::HighlightedText), QColor(Qt::black));
    }
}

}  // namespace
