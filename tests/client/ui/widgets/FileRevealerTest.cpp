/*
 * Checks how a path is revealed when both ways out of the process are replaced by recording
 * functions: the call that asks a file browser to show an item, and the opener that falls back to
 * the folder. The browser call gets the file's URI first, and its answer decides whether the
 * folder is opened. Both hooks outlive a single test, so they are reset after each one.
 */
#include "FileRevealer.h"

#include <QDBusConnection>
#include <QStringList>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

class FileRevealerTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // The installed functions capture the fixture or a test's local list, so they must not
        // stay behind for the next test.
        FileRevealer::setShowItemsCall({});
        FileRevealer::setFolderOpener({});
    }

    void install(bool browserAnswers)
    {
        FileRevealer::setShowItemsCall([this, browserAnswers](const QStringList& uris) {
            shown << uris;
            return browserAnswers;
        });
        FileRevealer::setFolderOpener([this](const QUrl& folder) {
            opened << folder;
            return true;
        });
    }

    QStringList shown;
    QList<QUrl> opened;
};

} // namespace

TEST_F(FileRevealerTest, BrowserGetsOneFileUriThatKeepsEveryCharacter)
{
    install(true);
    // The names hold characters with a meaning in URIs. A literal %20 has to be sent as %2520, or
    // it would come back as a space.
    const QString paths[] = {
        QStringLiteral("/srv/cap/a b.png"),
        QStringLiteral("/srv/cap/a\\b \"c\" <d> & e#f%20?.png"),
        QStringLiteral("/srv/cap/\u00e9t\u00e9.png"),
    };
    for (const QString& path : paths) {
        shown.clear();
        EXPECT_TRUE(FileRevealer::reveal(path));
        ASSERT_EQ(shown.size(), 1);
        EXPECT_TRUE(shown[0].startsWith(QStringLiteral("file:///"))) << shown[0].toStdString();
        EXPECT_EQ(QUrl(shown[0]).toLocalFile(), path);
    }
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(FileRevealerTest, OpensTheFolderWhenNoBrowserAnswers)
{
    install(false);
    EXPECT_TRUE(FileRevealer::reveal(QStringLiteral("/srv/cap dir/a\"b.png")));
    EXPECT_EQ(shown.size(), 1);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].toLocalFile(), QStringLiteral("/srv/cap dir"));
}

TEST_F(FileRevealerTest, EmptyPathRevealsNothing)
{
    install(true);
    EXPECT_FALSE(FileRevealer::reveal(QString()));
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(FileRevealerTest, DesktopCallFailsCleanlyWithoutASessionBus)
{
    if (QDBusConnection::sessionBus().isConnected()) {
        GTEST_SKIP() << "a session bus is present";
    }
    bool answered = false;
    EXPECT_FALSE(FileRevealer::showItemsOverDBus({QStringLiteral("file:///srv/a.png")}, [&](bool) { answered = true; }));
    // A call that could not be sent reports this by its return value alone; the callback stays
    // unused.
    EXPECT_FALSE(answered);
    // The desktop call is used by default and falls through to the folder.
    QList<QUrl> opened;
    FileRevealer::setFolderOpener([&opened](const QUrl& folder) {
        opened << folder;
        return true;
    });
    EXPECT_TRUE(FileRevealer::reveal(QStringLiteral("/srv/a.png")));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].toLocalFile(), QStringLiteral("/srv"));
}
