// The save-path model: which stored folders it takes, the default folder's reserve on small
// and large volumes, reserve edits, and saving with its guard while recording runs.
#include <gtest/gtest.h>

#include <QSettings>

#include <sys/stat.h>

#include "LocalDiskLinks.h"
#include "LocalDiskTestSupport.h"
#include "Model_MsgHelper.h"
#include "VNAppSettingItem.h"
#include "Widget_Popup.h"
#include "XmlLanguage.h"
#include "vnLocalRecDiskModel.h"

using namespace localdisktest;

namespace {

// Checks the save-path model against stored settings and a set amount of free space. A test makes
// folders, writes them with StorePaths and calls load(), which has the shared model read the
// settings again. Edits then go in through setData and reach the settings with
// SaveDiskChangeState, called while s_localSaveMutex is held. Results are compared as
// "path:status" texts, where 2 marks the current folder, 1 a checked folder that is not current
// and 0 an unchecked one. The model outlives a single test, so TearDown undoes replaced links and
// empties the stored paths.
class SavePaths : public ::testing::Test {
protected:
    void TearDown() override
    {
        LocalDiskLinks::reset();
        StorePaths({});
    }

    vnLocalRecDiskModel* load()
    {
        vnLocalRecDiskModel* model = vnLocalRecDiskModel::getInstance();
        // getInstance hands out one shared object, so without the reload it would still show the
        // rows of an earlier load.
        model->reload();
        return model;
    }

    // The stored and default folders, in list order, with their statuses.
    static QStringList listed(vnLocalRecDiskModel* model)
    {
        QStringList out;
        for (const SavePathInfo* info : model->savePaths()) {
            // Rows with status 3 are left out, so an expected list names just the stored folders
            // and the default one.
            if (info->status != 3) out << QStringLiteral("%1:%2").arg(info->Filepath).arg(info->status);
        }
        return out;
    }

    static const SavePathInfo* defaultPath(vnLocalRecDiskModel* model)
    {
        for (const SavePathInfo* info : model->savePaths()) {
            if (info->Filepath == vnLocalRecDiskModel::defaultFolder()) return info;
        }
        // Null means the model has no row for the default folder; the caller asserts on this
        // before reading a field.
        return nullptr;
    }

    // Free space by folder, in megabytes. Entries are set before load() so that the reload already
    // sees them.
    DiskSpace space;
};

TEST_F(SavePaths, StoredFoldersAreTakenAndDamagedElementsRefused)
{
    const QString good = MakeFolder(QStringLiteral("good"));
    const QString odd = MakeFolder(QStringLiteral("odd"));
    // Folders that exist: only the text of their path is at fault.
    const QString quoted = MakeFolder(QStringLiteral("it's"));
    const QString doubleQuoted = MakeFolder(QStringLiteral("say\"x"));
    // Of the nine elements only the first and the last survive. Refused are an empty path, both
    // kinds of quote, a path with "..", a relative one, one of 5001 characters and a folder that
    // does not exist.
    StorePaths({
        {good, "2", "4096", "4.000"},
        {QString(), "1", "100", "1"},
        {quoted, "1", "100", "1"},
        {doubleQuoted, "1", "100", "1"},
        {good + QStringLiteral("/../good"), "1", "100", "1"},
        {QStringLiteral("folders/good"), "1", "100", "1"},
        {QStringLiteral("/") + QString(5000, QLatin1Char('a')), "1", "100", "1"},
        {good + QStringLiteral("/gone"), "1", "100", "1"},
        {odd, "9", "-5", "x'"},
    });
    vnLocalRecDiskModel* model = load();
    EXPECT_EQ(listed(model), (QStringList{good + ":2", odd + ":0", vnLocalRecDiskModel::defaultFolder() + ":0"}));
    EXPECT_EQ(model->curPath(), good);
    const SavePathInfo* first = model->savePaths().at(0);
    EXPECT_EQ(first->reservedSize, 4096);
    EXPECT_EQ(first->retainSize, QStringLiteral("4.000"));
    const SavePathInfo* second = model->savePaths().at(1);
    // A bad number does not cost the folder its place: status 9 becomes 0, while reserve -5 and
    // text "x'" fall back to 3072 and "3.000".
    EXPECT_EQ(second->reservedSize, 3072);
    EXPECT_EQ(second->retainSize, QStringLiteral("3.000"));
    EXPECT_EQ(model->rowCount(), 3);
}

TEST_F(SavePaths, AHugeStoredCountIsCutAndReadsQuickly)
{
    const QString good = MakeFolder(QStringLiteral("good"));
    // One element is stored under a count of two billion. A reader that looped over the whole
    // count would stall here rather than fail an expectation.
    StorePaths({{good, "2", "4096", "4.000"}}, 2000000000);
    vnLocalRecDiskModel* model = load();
    EXPECT_EQ(listed(model), (QStringList{good + ":2", vnLocalRecDiskModel::defaultFolder() + ":0"}));
}

TEST_F(SavePaths, DefaultFolderReserveNeverGoesBelowZero)
{
    // A roomy volume keeps 9216 in reserve and shows the rest: 20000 - 9216 = 10784. With 5000
    // free, 1024 is left usable and 3976 reserved; as 3976 = 3 * 1024 + 904, the text is "3.904".
    // At 1024 or less the reserve is 0, not a negative or wrapped value, and only a free size of 0
    // clears hasSpace.
    const struct {
        quint64 free;
        qint64 reserve;
        const char* retain;
        int hasSpace;
        quint64 shownFree;
    } cases[] = {
        {20000, 9216, "9.0", 1, 10784}, {12288, 9216, "9.0", 1, 3072}, {5000, 3976, "3.904", 1, 1024},
        {1024, 0, "0.0", 1, 1024},      {500, 0, "0.0", 1, 500},       {0, 0, "0.0", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.free);
        space.freeOf[vnLocalRecDiskModel::defaultFolder()] = c.free;
        const SavePathInfo* info = defaultPath(load());
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->reservedSize, c.reserve);
        EXPECT_EQ(info->retainSize, QString::fromLatin1(c.retain));
        EXPECT_EQ(info->hasSpace, c.hasSpace);
        EXPECT_EQ(info->freeSize, c.shownFree);
        EXPECT_EQ(info->status, 0);
    }
}

TEST_F(SavePaths, ReserveEditsAreCheckedAgainstTheFreeSpaceAndTheSystemVolume)
{
    const QString folder = MakeFolder(QStringLiteral("edit"));
    space.freeOf[folder] = 10 * 1024;
    StorePaths({{folder, "1", "3072", "3.000"}});
    vnLocalRecDiskModel* model = load();
    struct stat own {};
    struct stat root {};
    ASSERT_EQ(::stat(folder.toUtf8().constData(), &own), 0);
    ASSERT_EQ(::stat("/", &root), 0);
    // Equal device numbers mean the test folder lies on the root volume, where a reserve of 2.5 is
    // refused. This depends on the machine, so the expected result is worked out at run time.
    const bool systemVolume = own.st_dev == root.st_dev;

    const QModelIndex cell = model->index(0, 6);
    // The cases run in order on one cell, so a refused text must leave the value before it. With
    // 10 GB free, "11" is too much, while "4" is accepted on either kind of volume.
    const struct {
        const char* text;
        bool accepted;
        const char* shown;
    } cases[] = {
        {"abc", false, "3.000"}, {"11", false, "3.000"}, {"-1", false, "3.000"},
        {"2.5", !systemVolume, systemVolume ? "3.000" : "2.500"}, {"4", true, "4.000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(model->setData(cell, QString::fromLatin1(c.text), Qt::EditRole), c.accepted);
        EXPECT_EQ(model->data(cell, Qt::DisplayRole).toString(), QString::fromLatin1(c.shown));
    }
    ASSERT_TRUE(model->setData(model->index(0, 0), int(Qt::Checked), Qt::CheckStateRole));
    {
        QMutexLocker lock(&vnLocalRecDiskModel::s_localSaveMutex);
        model->SaveDiskChangeState();
    }
    QSettings* store = VNAppSettingItemBase::settings();
    // The edit typed as "4" is stored twice: as 4 * 1024 = 4096 megabytes and as the text "4.000".
    EXPECT_EQ(store->value(QStringLiteral("LocalRecordSaveMng/1/reservedSize")).toLongLong(), 4096);
    EXPECT_EQ(store->value(QStringLiteral("LocalRecordSaveMng/1/retainSize")).toString(), QStringLiteral("4.000"));
}

TEST_F(SavePaths, SavingMakesTheFirstCheckedRowCurrentUnlessRecordingForbidsIt)
{
    const QString a = MakeFolder(QStringLiteral("a"));
    const QString b = MakeFolder(QStringLiteral("b"));
    StorePaths({{a, "0", "100", "0.1"}, {b, "2", "100", "0.1"}});
    vnLocalRecDiskModel* model = load();
    model->setData(model->index(0, 0), int(Qt::Checked), Qt::CheckStateRole);
    {
        QMutexLocker lock(&vnLocalRecDiskModel::s_localSaveMutex);
        model->SaveDiskChangeState();
    }
    // Both rows are checked now, and the first in list order wins: a goes from 0 to 2, and b drops
    // from 2 to 1 but stays checked.
    EXPECT_EQ(listed(model), (QStringList{a + ":2", b + ":1", vnLocalRecDiskModel::defaultFolder() + ":0"}));
    // The default folder stays one row however often the paths are saved and loaded.
    for (int start = 0; start < 2; ++start) {
        model = load();
        EXPECT_EQ(listed(model), (QStringList{a + ":2", b + ":1", vnLocalRecDiskModel::defaultFolder() + ":0"}));
        // The lock lives for one pass of the loop, so it is released before the next load().
        QMutexLocker lock(&vnLocalRecDiskModel::s_localSaveMutex);
        model->SaveDiskChangeState();
    }

    // Unchecking the current folder while a channel records changes nothing stored.
    LocalDiskLinks::current().isRecording = [] { return true; };
    model->setData(model->index(0, 0), int(Qt::Unchecked), Qt::CheckStateRole);
    {
        QMutexLocker lock(&vnLocalRecDiskModel::s_localSaveMutex);
        model->SaveDiskChangeState();
    }
    ASSERT_NE(Msg()->popup(), nullptr);
    EXPECT_EQ(Msg()->popup()->text(), LoadStringFromID(1121));
    // The model is loaded afresh, so this compares what is stored and not the unchecked row still
    // held in memory.
    EXPECT_EQ(listed(load()), (QStringList{a + ":2", b + ":1", vnLocalRecDiskModel::defaultFolder() + ":0"}));
}

} // namespace
