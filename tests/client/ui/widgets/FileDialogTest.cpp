// The one-shot file dialog wrapper: what it asks the dialog for and what it keeps.
#include "FileDialogRunnerScope.h"
#include "VNFileDialog.h"
#include "VnItemDelegate.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdlib>

#include <gtest/gtest.h>

namespace {

// What the runner saw of the dialog it was given.
struct Seen
{
    // Counts up over the life of a fixture, while the other fields are overwritten by each run.
    int runs = 0;
    QFileDialog::FileMode mode = QFileDialog::AnyFile;
    QFileDialog::AcceptMode accept = QFileDialog::AcceptOpen;
    QString dir;
    QStringList nameFilters;
    bool showDirsOnly = false;
    bool plainDelegate = false;
};

// The fixture pairs a real file with a runner that replaces the modal loop: showDialog hands over
// the dialog it has set up, the runner copies the settings into seen, and the returned code plays
// the user's accept or cancel.
class FileDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The file dialog remembers its last folder in the user's settings; keep the
        // tests' folders out of them.
        QStandardPaths::setTestModeEnabled(true);
        ASSERT_TRUE(dir.isValid());
        file = dir.filePath(QStringLiteral("devices.xml"));
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }

    // A runner that records the dialog, picks `pick` and answers `result`.
    VNFileDialog::Runner recorder(const QString& pick, int result, const QString& filter = {})
    {
        // The arguments are captured by value because the runner is called later, from showDialog,
        // when recorder has already returned; seen is reached through the fixture.
        return [this, pick, result, filter](QFileDialog& d, const VNFileDialog&) {
            ++seen.runs;
            seen.mode = d.fileMode();
            seen.accept = d.acceptMode();
            // Read before selectFile, which may change the dialog's folder; afterwards this would
            // no longer show the start folder the wrapper had set.
            seen.dir = d.directory().absolutePath();
            seen.nameFilters = d.nameFilters();
            seen.showDirsOnly = d.testOption(QFileDialog::ShowDirsOnly);
            // The cast gives null for any delegate that is not a VnItemDelegate, so this tells
            // whether the wrapper replaced the dialog's stock one.
            seen.plainDelegate = dynamic_cast<VnItemDelegate*>(d.itemDelegate()) != nullptr;
            if (!pick.isEmpty()) {
                d.selectFile(pick);
            }
            if (!filter.isEmpty()) {
                d.selectNameFilter(filter);
            }
            return result;
        };
    }

    QTemporaryDir dir;
    QString file;
    Seen seen;
};

TEST_F(FileDialogTest, StartsFromTheHomeFolderInAnyFileMode)
{
    VNFileDialog w(nullptr);
    EXPECT_EQ(w.m_strDir, QDir::homePath());
    EXPECT_EQ(w.m_fileMode, QFileDialog::AnyFile);
    EXPECT_EQ(w.m_acceptMode, QFileDialog::AcceptOpen);
    EXPECT_FALSE(w.m_bUseOption);
    // Construction sets defaults only; no dialog exists at this point.
    EXPECT_EQ(w.m_pDialog, nullptr);
}

TEST_F(FileDialogTest, AcceptedChoiceFillsTheResultsAndTheDialogRunsOnce)
{
    FileDialogRunnerScope scope(recorder(file, QDialog::Accepted, QStringLiteral("*.xml")));
    VNFileDialog w(nullptr);
    w.m_fileMode = QFileDialog::ExistingFile;
    // Both modes differ from the defaults checked in the test above, so a value that was not
    // passed on to the dialog would be noticed.
    w.m_acceptMode = QFileDialog::AcceptSave;
    w.m_strDir = dir.path();
    w.m_strFilter = QStringLiteral("*.xml");
    w.showDialog();

    EXPECT_EQ(seen.mode, QFileDialog::ExistingFile);
    EXPECT_EQ(seen.accept, QFileDialog::AcceptSave);
    EXPECT_EQ(seen.dir, QDir(dir.path()).absolutePath());
    EXPECT_EQ(seen.nameFilters, QStringList{QStringLiteral("*.xml")});
    EXPECT_TRUE(seen.plainDelegate);
    EXPECT_EQ(w.m_strFile, file);
    EXPECT_EQ(w.m_files, QStringList{file});
    EXPECT_EQ(w.m_strSelFilter, QStringLiteral("*.xml"));

    // A second run would accept the same file again and overwrite this marker, so its survival
    // together with a run count of 1 shows that the call did nothing.
    w.m_strFile = QStringLiteral("kept");
    w.showDialog();
    EXPECT_EQ(seen.runs, 1);
    EXPECT_EQ(w.m_strFile, QStringLiteral("kept"));
}

TEST_F(FileDialogTest, FiltersByMode)
{
    // Taken from a fresh dialog rather than written out, because Qt supplies the default filter
    // text itself and may translate it.
    const QStringList untouched = QFileDialog().nameFilters();
    struct Case
    {
        const char* name;
        QFileDialog::FileMode mode;
        QStringList filters;
        QStringList expected;
    };
    const QStringList list{QStringLiteral("Pictures (*.jpg)"), QStringLiteral("All (*)")};
    // Every case also sets the single filter *.xml. It is used when the list is empty, gives way
    // to a list, and is ignored along with the list in the folder modes.
    const Case cases[] = {
        {"single filter", QFileDialog::AnyFile, {}, {QStringLiteral("*.xml")}},
        {"list wins", QFileDialog::ExistingFiles, list, list},
        {"folders take no filter", QFileDialog::Directory, list, untouched},
        {"folders only take no filter", QFileDialog::DirectoryOnly, {}, untouched},
    };
    for (const Case& c : cases) {
        FileDialogRunnerScope scope(recorder(QString(), QDialog::Rejected));
        VNFileDialog w(nullptr);
        w.m_fileMode = c.mode;
        w.m_strFilter = QStringLiteral("*.xml");
        w.m_filters = c.filters;
        w.showDialog();
        EXPECT_EQ(seen.nameFilters, c.expected) << c.name;
    }
}

TEST_F(FileDialogTest, OptionAppliesOnlyWhenAskedFor)
{
    for (bool use : {false, true}) {
        FileDialogRunnerScope scope(recorder(QString(), QDialog::Rejected));
        VNFileDialog w(nullptr);
        w.m_fileMode = QFileDialog::Directory;
        // The option is set in both passes and only the flag varies, so the flag alone decides
        // whether the option reaches the dialog.
        w.m_option = QFileDialog::ShowDirsOnly;
        w.m_bUseOption = use;
        w.showDialog();
        EXPECT_EQ(seen.showDirsOnly, use);
    }
}

TEST_F(FileDialogTest, CancelLeavesTheResults)
{
    // The runner still selects the file before it rejects, so the test shows that results are
    // taken on acceptance and not merely from what is selected.
    FileDialogRunnerScope scope(recorder(file, QDialog::Rejected));
    VNFileDialog w(nullptr);
    w.m_strDir = dir.path();
    w.m_strFile = QStringLiteral("before");
    w.showDialog();
    // Without this check the unchanged results below would also pass if the dialog had never run.
    EXPECT_EQ(seen.runs, 1);
    EXPECT_EQ(w.m_strFile, QStringLiteral("before"));
    EXPECT_TRUE(w.m_files.isEmpty());
    EXPECT_TRUE(w.m_strSelFilter.isEmpty());
}

TEST_F(FileDialogTest, EmptyRunnerRunsTheDialogModally)
{
    // With no runner to answer, showDialog blocks in the dialog's own event loop, so whatever
    // closes the dialog has to be started beforehand.
    FileDialogRunnerScope scope(VNFileDialog::Runner{});
    bool closed = false;
    // Close the dialog as soon as it has become modal.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        // The timer repeats because an early tick may find no modal widget; the cast then gives
        // null and the next tick tries again.
        if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            closed = true;
            modal->reject();
        }
    });
    closer.start(10);
    VNFileDialog w(nullptr);
    w.m_strDir = dir.path();
    w.showDialog();
    EXPECT_TRUE(closed);
    EXPECT_TRUE(w.m_strFile.isEmpty());
}

}  // namespace

// The dialog belongs to the window that opens it (any widget of it stands for it) and opens
// centred on it, no larger than it, inside its screen.
TEST_F(FileDialogTest, OpensOverTheWindowThatOpensItAndFitsInsideIt)
{
    const struct {
        QRect window;
    } cases[] = {{QRect(0, 0, 700, 500)}, {QRect(150, 80, 600, 450)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window.width());
        QWidget window;
        // The wrapper is given this child, yet the dialog's parent is expected to be the top-level
        // window around it.
        auto* inner = new QWidget(&window);
        window.setGeometry(c.window);
        window.show();
        QApplication::processEvents();
        // Declared before the scope, so the runner that writes to them by reference is uninstalled
        // before they go away.
        QWidget* parent = nullptr;
        QRect placed;
        FileDialogRunnerScope scope([&](QFileDialog& d, const VNFileDialog&) {
            parent = d.parentWidget();
            placed = d.frameGeometry();
            return int(QDialog::Rejected);
        });
        VNFileDialog w(inner);
        w.showDialog();
        EXPECT_EQ(parent, &window);
        const QRect area = window.frameGeometry();
        // A rectangle contains no null rectangle, so this also fails if the runner was never
        // called and placed stayed unset.
        EXPECT_TRUE(area.contains(placed)) << placed.x() << "," << placed.y() << " " << placed.width() << "x"
                                           << placed.height();
        // Centres are whole pixels, so one pixel of rounding is allowed. An area from x 0 to 699
        // has its centre at 349; a dialog 601 wide may start at 49 or 50, which puts its centre at
        // 349 or 350.
        EXPECT_LE(std::abs(placed.center().x() - area.center().x()), 1);
        EXPECT_LE(std::abs(placed.center().y() - area.center().y()), 1);
    }
}
