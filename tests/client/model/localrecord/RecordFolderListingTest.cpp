// Whether the day search's files exist, answered from one reading of each folder.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <unistd.h>

#include "RecordFolderListing.h"

namespace {

// Each test gets its own temporary folder with two sibling folders, so the same file name can
// exist in one and be missing in the other.
class RecordFolderListingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(QDir().mkpath(Path("day")));
        ASSERT_TRUE(QDir().mkpath(Path("other")));
    }
    QString Path(const QString& name) const { return m_dir.path() + QLatin1Char('/') + name; }
    void MakeFile(const QString& name) const
    {
        QFile file(Path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << name.toStdString();
    }
    // The target goes into the link unchanged and need not exist, while the name is placed below
    // the test folder; callers therefore pass an absolute target.
    void Link(const QString& target, const QString& name) const
    {
        ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(Path(name)).constData()), 0);
    }

    QTemporaryDir m_dir;
};

TEST_F(RecordFolderListingTest, OnlyFilesAndLinksToFilesCount)
{
    MakeFile("day/7_a.mp4");
    MakeFile(QString::fromUtf8("day/7_nuit_\xc3\xa9t\xc3\xa9_\xe5\xa4\x9c.mp4"));
    MakeFile("other/7_b.mp4");
    ASSERT_TRUE(QDir().mkpath(Path("day/7_folder.mp4")));
    Link(Path("day/7_a.mp4"), "day/7_link.mp4");
    Link(Path("day/7_gone.mp4"), "day/7_dangling.mp4");
    Link(Path("other"), "day/7_folder-link.mp4");

    // The false rows are near misses: another case, a shortened or lengthened extension, a
    // different last UTF-8 byte, and a name present only in the sibling folder.
    const struct {
        const char* path;
        bool exists;
    } cases[] = {
        {"day/7_a.mp4", true},
        {"day/7_nuit_\xc3\xa9t\xc3\xa9_\xe5\xa4\x9c.mp4", true},
        {"day/7_nuit_\xc3\xa9t\xc3\xa9_\xe5\xa4\x9d.mp4", false},
        {"day/7_link.mp4", true},
        {"day/7_A.mp4", false},
        {"day/7_a.mp", false},
        {"day/7_a.mp4x", false},
        {"day/7_b.mp4", false}, // in the other folder only
        {"other/7_b.mp4", true},
        {"other/7_a.mp4", false},
        {"day/7_a.mp4", true}, // back to a folder read before
        {"day/7_folder.mp4", false},
        {"day/7_dangling.mp4", false},
        {"day/7_folder-link.mp4", false},
        {"missing/7_a.mp4", false},
        {"day/7_a.mp4/x.mp4", false}, // a "folder" that is a file
    };
    // One listing serves the whole table, so the order of the rows matters: it moves from one
    // folder to another and back, and an answer must not come from the folder read before.
    RecordFolderListing listing;
    for (const auto& c : cases) {
        EXPECT_EQ(listing.exists(Path(QString::fromUtf8(c.path))), c.exists) << c.path;
    }
}

// Thousands of names that differ in a digit or two, as a recorder writes them: every one is
// found, and none of its near neighbours.
TEST_F(RecordFolderListingTest, EveryFileOfAFullDayFolderIsFoundAndNoOther)
{
    constexpr int kFiles = 3000;
    // Only even numbers are created, 0 to 5998, so each missing odd name such as 7_cam_7 sits
    // between two existing ones.
    for (int i = 0; i < kFiles; ++i) MakeFile(QStringLiteral("day/7_cam_%1.mp4").arg(i * 2));
    RecordFolderListing listing;
    int found = 0;
    int wrong = 0;
    for (int i = 0; i < kFiles * 2; ++i) {
        const bool exists = listing.exists(Path(QStringLiteral("day/7_cam_%1.mp4").arg(i)));
        found += exists ? 1 : 0;
        // Counted apart from found, because one missed file and one false hit would still add up
        // to 3000. Counters also keep a failure to two messages instead of thousands.
        wrong += exists != (i % 2 == 0) ? 1 : 0;
    }
    EXPECT_EQ(found, kFiles);
    EXPECT_EQ(wrong, 0);
}

TEST_F(RecordFolderListingTest, APathWithoutAFolderIsAskedForOnItsOwn)
{
    MakeFile("day/7_a.mp4");
    // The working directory belongs to the whole process, so both answers are taken first and the
    // directory is put back before they are checked.
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(Path("day")));
    RecordFolderListing listing;
    const bool here = listing.exists(QStringLiteral("7_a.mp4"));
    const bool missing = listing.exists(QStringLiteral("7_b.mp4"));
    QDir::setCurrent(before);
    EXPECT_TRUE(here);
    EXPECT_FALSE(missing);
}

} // namespace
