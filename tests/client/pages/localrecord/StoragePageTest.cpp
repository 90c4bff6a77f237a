// The storage tab and the record-path dialog: the overwrite choice, changing a save folder
// through the folder dialog, the delegates' clicks, Start and Stop Record, column widths.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QMouseEvent>
#include <QMutexLocker>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include <memory>
#include <vector>

#include "FileDialogRunnerScope.h"
#include "LocalDiskTestSupport.h"
#include "LocalRecDelegate.h"
#include "LocalRecOperatModel.h"
#include "Model_MsgHelper.h"
#include "Model_ServiceLocator.h"
#include "VNAppSettingItem.h"
#include "VNAppSettings.h"
#include "Widget_Popup.h"
#include "XmlLanguage.h"
#include "vnChannelData.h"
#include "vnLocalRecDiskModel.h"
#include "vnLocalRecManger.h"
#include "vnLocalSetRecPath.h"
#include "vnlocaldiskdelegate.h"

using namespace localdisktest;

namespace {

// Reads the text of the one shared popup, so it gives the latest toast even if that came from an
// earlier step. It is empty when no popup exists; call markToasts() first wherever "no toast" has
// to be told from an old one.
QString lastToast()
{
    Widget_Popup* popup = Msg()->popup();
    return popup == nullptr ? QString() : popup->text();
}

// Shows a toast with the text "-" as a marker: when lastToast() still returns "-" after an action,
// that action has shown nothing.
void markToasts() { *Msg() << ToastKind::Success << QStringLiteral("-"); }

QSettings& settings() { return *VNAppSettingItemBase::settings(); }

// Each test starts with one stored save folder whose status is "2", the value the tests treat as
// current. The disk model is a single shared instance, so every StorePaths() is followed by
// reload(), otherwise the model would go on showing the rows of the previous settings.
class StoragePages : public ::testing::Test {
protected:
    // One test also calls this by hand between its cases to get the stored path back, so it has to
    // stay repeatable on the same fixture object.
    void SetUp() override
    {
        folder = MakeFolder(QStringLiteral("rec"));
        StorePaths({{folder, QStringLiteral("2"), QStringLiteral("1024"), QStringLiteral("1.000")}});
        model()->reload();
    }
    // Removes what a test may have written to the shared settings and reloads the model from the
    // emptied list, so that neither the overwrite choice nor the folder reaches the next test.
    void TearDown() override
    {
        settings().remove(QStringLiteral("localRecord/overwriteIndex"));
        StorePaths({});
        model()->reload();
    }
    static vnLocalRecDiskModel* model() { return vnLocalRecDiskModel::getInstance(); }
    // Finds the row by its path text, as the position of a folder in the model is not fixed here.
    // Gives -1 when no row has exactly this path, so callers check for that before using the row.
    int rowOf(const QString& path) const
    {
        for (int r = 0; r < model()->rowCount(); ++r) {
            if (model()->index(r, vnlocaldiskdelegate::kPathColumn).data().toString() == path) return r;
        }
        return -1;
    }
    // Its defaultFree counts in MiB: 10 * 1024 stands for 10 GiB. A test that changes it calls
    // reload() afterwards.
    DiskSpace space;
    QString folder;
};

// Each case stores a value, opens a fresh dialog, compares the current item and presses Save
// without touching the box. A stored value without an item, such as "2" while the two-day choice
// is off, leaves no current item, and Save then writes 0.
TEST_F(StoragePages, OverwriteChoiceShowsTheStoredValueAndSaveWritesTheCurrentOne)
{
    // Lies outside the values the cases store, so it can stand both for "no current item" and for
    // "the dialog has not reported a result yet".
    const int none = -99;
    const struct {
        const char* stored;  // null: nothing stored
        bool twoDays;        // the edition offers "keep 2 days"
        int shown;           // value of the current item, none for no current item
        int saved;
    } cases[] = {
        {nullptr, false, 0, 0}, {"-1", false, -1, -1}, {"365", false, 365, 365}, {"14", false, 14, 14},
        {"2", false, none, 0},  {"2", true, 2, 2},     {"5", false, none, 0},    {"abc", false, 0, 0},
    };
    VNAppSettings* config = Model_ServiceLocator::getSettings();
    ASSERT_NE(config, nullptr);
    for (const auto& c : cases) {
        const char* what = c.stored != nullptr ? c.stored : "(none)";
        if (c.stored != nullptr) settings().setValue(QStringLiteral("localRecord/overwriteIndex"), QString::fromLatin1(c.stored));
        else settings().remove(QStringLiteral("localRecord/overwriteIndex"));
        // Set before the dialog is built, because the item count is checked straight after
        // construction: 11 entries with the two-day choice, 10 without.
        config->m_bOverwriteTwoDays = c.twoDays;
        vnLocalSetRecPath dialog;
        EXPECT_EQ(dialog.m_pComOverWrite->count(), c.twoDays ? 11 : 10) << what;
        if (c.shown == none) {
            EXPECT_EQ(dialog.m_pComOverWrite->currentIndex(), -1) << what;
        } else {
            EXPECT_EQ(dialog.m_pComOverWrite->currentData().toInt(), c.shown) << what;
        }
        int result = none;
        QObject::connect(&dialog, &Widget_DialogBase::doneRequest, [&result](ResultType r, QObject*) { result = r; });
        dialog.m_btnSaveDiskInfo->click();
        EXPECT_EQ(result, kResultFinished) << what;
        EXPECT_EQ(settings().value(QStringLiteral("localRecord/overwriteIndex")).toInt(), c.saved) << what;
    }
    // The settings object outlives the test, so the flag goes back to off for the tests that
    // follow.
    config->m_bOverwriteTwoDays = false;
}

// Every case ends in one of three ways: the new path is taken without a toast, a refused path
// leaves the old one and shows text 1123, or a cancelled dialog leaves the old one and shows
// nothing.
TEST_F(StoragePages, AChangedFolderMustLieOnTheSameFileSystem)
{
    const QString sibling = MakeFolder(QStringLiteral("other"));
    const QString quoted = MakeFolder(QStringLiteral("it's"));
    // Cleans to the folder that is already stored, so the path in the model is the same whether it
    // is taken or not. In this case the untouched toast marker is what shows the acceptance.
    const QString dotted = sibling + QStringLiteral("/../rec");
    // 200 + 1 + 120 characters give 321 below the parent folder, while each single name stays
    // under the usual limit of 255 for one path component.
    const QString longPath = MakeFolder(QString(200, QLatin1Char('x')) + QLatin1Char('/') + QString(120, QLatin1Char('y')));
    const struct {
        const char* what;
        QString chosen;  // empty: the dialog is cancelled
        bool taken;
    } cases[] = {
        {"a folder beside it", sibling, true},
        {"another file system", QStringLiteral("/proc"), false},
        {"a quote in the name", quoted, false},
        {"a climb with ..", dotted, true},  // cleaned to the same folder
        {"a long path of over 300 characters", longPath, true},
        {"a cancelled dialog", QString(), false},
    };
    for (const auto& c : cases) {
        // An accepted case has changed the path in the model, so the stored folder is put back
        // before rowOf() looks for it again.
        SetUp();
        const int row = rowOf(folder);
        ASSERT_GE(row, 0);
        QString startedIn;
        // Answers the folder dialog in place of a user for as long as the scope lives. It notes
        // the start folder from the wrapper, and its return value decides whether the choice
        // counts as accepted.
        FileDialogRunnerScope scope([&](QFileDialog& dialog, const VNFileDialog& wrapper) {
            startedIn = wrapper.m_strDir;
            EXPECT_EQ(wrapper.m_fileMode, QFileDialog::Directory);
            if (c.chosen.isEmpty()) return int(QDialog::Rejected);
            dialog.selectFile(c.chosen);
            return int(QDialog::Accepted);
        });
        vnLocalRecManger page;
        markToasts();
        page.ModifyVideoPath(row);
        EXPECT_EQ(startedIn, folder) << c.what;
        const QString now = model()->index(row, vnlocaldiskdelegate::kPathColumn).data().toString();
        if (c.taken) {
            EXPECT_EQ(now, QDir::cleanPath(c.chosen)) << c.what;
            EXPECT_EQ(lastToast(), QStringLiteral("-")) << c.what;
        } else {
            EXPECT_EQ(now, folder) << c.what;
            EXPECT_EQ(lastToast(), c.chosen.isEmpty() ? QStringLiteral("-") : LoadStringFromID(1123)) << c.what;
        }
    }
}

// The start folder is cut from the path text itself, without a search for an existing parent:
// "/home/a/gone" would give "/ho", and a path with a drive letter gives its root, as in "C:/".
// Cancelling leaves the stored path as it was.
TEST_F(StoragePages, AFolderThatIsGoneStartsTheDialogInItsFirstThreeCharacters)
{
    const QString gone = MakeFolder(QStringLiteral("gone"));
    StorePaths({{gone, QStringLiteral("2"), QStringLiteral("1024"), QStringLiteral("1.000")}});
    model()->reload();
    const int row = rowOf(gone);
    ASSERT_GE(row, 0);
    // Removed only after the model has loaded the path and the row is known, so the page meets a
    // row whose folder vanished later.
    ASSERT_TRUE(QDir(gone).removeRecursively());
    QString startedIn;
    FileDialogRunnerScope scope([&](QFileDialog&, const VNFileDialog& wrapper) {
        startedIn = wrapper.m_strDir;
        return int(QDialog::Rejected);
    });
    vnLocalRecManger page;
    page.ModifyVideoPath(row);
    EXPECT_EQ(startedIn, gone.left(3));
    EXPECT_EQ(model()->index(row, vnlocaldiskdelegate::kPathColumn).data().toString(), gone);
}

// Channels of the record table for one test, taken out again at its end.
struct Rows {
    // Owns the channels, while the model is given plain pointers to them. They must therefore
    // leave the model before this vector is destroyed.
    std::vector<std::unique_ptr<vnChannelData>> channels;
    // Inserts the channel with record state 10, which the tests later read as "nothing happened".
    // The checked argument uses Qt's numbers: 0 is unticked, 2 is ticked.
    vnChannelData* add(quint64 id, int checked)
    {
        channels.push_back(std::make_unique<vnChannelData>());
        vnChannelData* ch = channels.back().get();
        ch->m_nID = id;
        ch->m_localRecCheckState = checked;
        LocalRecOperatModel::getLocalReModel()->insertNewRow(ch, 10);
        return ch;
    }
    // The body runs before the members are destroyed, so the model drops its pointers while the
    // channels still exist. The record folder is cleared too, since a started recording leaves it
    // set in the shared model.
    ~Rows()
    {
        LocalRecOperatModel* model = LocalRecOperatModel::getLocalReModel();
        QMutexLocker lock(&model->m_mutex);
        for (auto& ch : channels) model->removeitem(ch.get());
        model->m_recordDir.clear();
    }
};

int stateOf(vnChannelData* ch) { return LocalRecOperatModel::getLocalReModel()->m_recordStatus.value(ch); }

TEST_F(StoragePages, StartNeedsACurrentFolderAndStartsOnlyTickedChannels)
{
    // Declared before the page, so it is destroyed after it: the page never outlives the channels
    // in its table.
    Rows rows;
    vnChannelData* ticked = rows.add(901, 2);
    vnChannelData* unticked = rows.add(902, 0);
    vnLocalRecManger page;
    {
        QMutexLocker lock(&vnLocalRecDiskModel::s_localSaveMutex);
        // Changes only the rows in memory; the settings still say "2", which is why the later
        // reload() brings the current folder back. The block ends the lock before Start is
        // clicked.
        for (SavePathInfo* info : model()->savePaths()) if (info->status == 2) info->status = 1;
    }
    markToasts();
    page.m_pStartRecord->click();
    EXPECT_EQ(lastToast(), LoadStringFromID(vnLocalRecManger::kTextNoFolder));
    EXPECT_EQ(stateOf(ticked), 10);
    EXPECT_FALSE(ticked->m_localRecStarted);

    model()->reload();
    page.m_pStartRecord->click();
    EXPECT_EQ(stateOf(ticked), LocalRecOperatModel::kStartRequested);
    EXPECT_TRUE(ticked->m_localRecStarted);
    EXPECT_EQ(stateOf(unticked), 10);
    EXPECT_EQ(LocalRecOperatModel::getLocalReModel()->m_recordDir, folder);
}

// The click itself disables both buttons, so they are checked at once. They come back only while
// events are processed, which the waiting macro does for up to five seconds.
TEST_F(StoragePages, StopDisablesBothButtonsUntilTheStopIsComplete)
{
    vnLocalRecManger page;
    page.m_pStopRecord->click();
    EXPECT_FALSE(page.m_pStartRecord->isEnabled());
    EXPECT_FALSE(page.m_pStopRecord->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(page.m_pStartRecord->isEnabled() && page.m_pStopRecord->isEnabled(), 5000);
}

TEST_F(StoragePages, ColumnWidthsOfBothTables)
{
    vnLocalRecManger page;
    page.resize(764, 600);  // the tables take all but the 2-pixel margins
    page.show();
    QApplication::processEvents();
    ASSERT_EQ(page.m_pTableRecord->width(), 760);
    const int record[] = {20, 40, 150, 150, 100, 100};  // the last column stretches
    for (int c = 0; c < 6; ++c) EXPECT_EQ(page.m_pTableRecord->columnWidth(c), record[c]) << c;
    // Takes 360 pixels off the table's 760 and shares the other 400 among five columns, 80 each;
    // three of these are checked.
    for (int c = 4; c < 7; ++c) EXPECT_EQ(page.m_pTableDisk->columnWidth(c), (760 - 360) / 5) << c;

    // Too narrow to share: each shared column keeps its whole header and the table scrolls.
    vnLocalRecManger narrow;
    // By the same sum this would leave (500 - 360) / 5 = 28 pixels a column, so the header's own
    // size hint has to be the lower bound.
    narrow.resize(504, 600);
    narrow.show();
    QApplication::processEvents();
    QHeaderView* header = narrow.m_pTableDisk->horizontalHeader();
    for (int c = 4; c < 7; ++c) EXPECT_GE(narrow.m_pTableDisk->columnWidth(c), header->sectionSizeHint(c)) << c;
}

// Events as a table view hands them to its delegate, at a point of a cell.
struct DelegateClick {
    QTableView view;
    explicit DelegateClick(QAbstractItemModel* model)
    {
        view.setModel(model);
        view.resize(800, 300);
        view.show();
    }
    bool send(QStyledItemDelegate& delegate, QEvent::Type type, Qt::MouseButton button, const QModelIndex& index,
              QPoint at)
    {
        QStyleOptionViewItem option;
        option.initFrom(&view);
        option.rect = view.visualRect(index);
        option.widget = &view;
        QMouseEvent e(type, QPointF(at), button, button, Qt::NoModifier);
        // editorEvent() is protected in QStyledItemDelegate but public in its base class, so the
        // call goes through a base reference.
        QAbstractItemDelegate& base = delegate;
        return base.editorEvent(&e, view.model(), option, index);
    }
    QPoint checkBoxCentre(QStyledItemDelegate& delegate, const QModelIndex& index)
    {
        QStyleOptionViewItem option;
        option.initFrom(&view);
        option.rect = view.visualRect(index);
        option.widget = &view;
        // Without this feature flag the style reserves no room for a check box, and the rectangle
        // asked for below would not be that of the box.
        option.features |= QStyleOptionViewItem::HasCheckIndicator;
        Q_UNUSED(delegate);
        return view.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, &view).center();
    }
};

// The cases share one channel and run in order: the first press takes the state from 0 to 2, the
// second back to 0, and the remaining ones must leave it at 0.
TEST_F(StoragePages, CheckBoxesToggleOnALeftPressInsideTheBoxOnly)
{
    Rows rows;
    vnChannelData* ch = rows.add(903, 0);
    LocalRecOperatModel* recModel = LocalRecOperatModel::getLocalReModel();
    LocalRecDelegate recDelegate;
    DelegateClick click(recModel);
    const QModelIndex box = recModel->index(recModel->m_channels.keys().indexOf(903), 0);
    const QPoint inside = click.checkBoxCentre(recDelegate, box);
    const QPoint beside = click.view.visualRect(box).bottomRight() - QPoint(1, 1);
    const struct {
        const char* what;
        QEvent::Type type;
        Qt::MouseButton button;
        int column;
        bool inBox;
        int after;
    } cases[] = {
        {"left press inside", QEvent::MouseButtonPress, Qt::LeftButton, 0, true, 2},
        {"second left press inside", QEvent::MouseButtonPress, Qt::LeftButton, 0, true, 0},
        {"left press beside", QEvent::MouseButtonPress, Qt::LeftButton, 0, false, 0},
        {"right press inside", QEvent::MouseButtonPress, Qt::RightButton, 0, true, 0},
        {"release inside", QEvent::MouseButtonRelease, Qt::LeftButton, 0, true, 0},
        {"double click inside", QEvent::MouseButtonDblClick, Qt::LeftButton, 0, true, 0},
        {"left press on another column", QEvent::MouseButtonPress, Qt::LeftButton, 3, true, 0},
    };
    for (const auto& c : cases) {
        const QModelIndex index = box.sibling(box.row(), c.column);
        // For columns other than 0 the inBox flag plays no part; the click goes to the middle of
        // the cell.
        const QPoint at = c.column == 0 ? (c.inBox ? inside : beside) : click.view.visualRect(index).center();
        click.send(recDelegate, c.type, c.button, index, at);
        EXPECT_EQ(ch->m_localRecCheckState, c.after) << c.what;
    }
}

TEST_F(StoragePages, TheEditButtonAsksOnReleaseAndThePathOnDoubleClick)
{
    vnlocaldiskdelegate delegate;
    DelegateClick click(model());
    ASSERT_GT(model()->rowCount(), 0);
    QSignalSpy modify(&delegate, &vnlocaldiskdelegate::ModifyPath);
    QSignalSpy change(&delegate, &vnlocaldiskdelegate::ChangePath);
    const QModelIndex button = model()->index(0, vnlocaldiskdelegate::kButtonColumn);
    const QPoint centre = delegate.buttonRect(click.view.visualRect(button)).center();
    // A false result means the delegate has not used up the event, so the view can go on with its
    // own handling.
    EXPECT_FALSE(click.send(delegate, QEvent::MouseButtonPress, Qt::LeftButton, button, centre))
        << "the press still selects the row";
    EXPECT_EQ(modify.count(), 0) << "a press alone asks nothing";
    EXPECT_TRUE(click.send(delegate, QEvent::MouseButtonRelease, Qt::LeftButton, button, centre));
    EXPECT_EQ(modify.count(), 1);
    const QPoint outside = click.view.visualRect(button).topLeft();
    click.send(delegate, QEvent::MouseButtonRelease, Qt::LeftButton, button, outside);
    EXPECT_EQ(modify.count(), 1) << "a release beside the button asks nothing";

    const QModelIndex path = model()->index(0, vnlocaldiskdelegate::kPathColumn);
    click.send(delegate, QEvent::MouseButtonPress, Qt::LeftButton, path, click.view.visualRect(path).center());
    EXPECT_EQ(change.count(), 0);
    click.send(delegate, QEvent::MouseButtonDblClick, Qt::LeftButton, path, click.view.visualRect(path).center());
    ASSERT_EQ(change.count(), 1);
    // The signal's first argument is the row of the clicked path.
    EXPECT_EQ(change.at(0).at(0).toInt(), 0);
}

}  // namespace

namespace {

// A reserve typed into the table's reserve cell through the delegate's editor: texts that are
// no number, negative or above the free space are refused and the old reserve stays.
TEST_F(StoragePages, TypedReservesThatDoNotFitAreRefused)
{
    // The editor takes GiB, so with this much free "11" is too large and "5" fits. The reload
    // makes the model work with the new figure.
    space.defaultFree = 10 * 1024;  // 10 GiB free
    model()->reload();
    const int row = rowOf(folder);
    ASSERT_GE(row, 0);
    const QModelIndex reserve = model()->index(row, 6);
    ASSERT_TRUE(model()->flags(reserve) & Qt::ItemIsEditable);
    vnlocaldiskdelegate delegate;
    QTableView view;
    view.setModel(model());
    const struct {
        const char* typed;
        const char* shown;  // the reserve afterwards; null: unchanged
    } cases[] = {{"abc", nullptr}, {"-1", nullptr}, {"1e9", nullptr}, {"11", nullptr}, {"", nullptr}, {"5", "5.000"}};
    for (const auto& c : cases) {
        const QString before = reserve.data().toString();
        std::unique_ptr<QWidget> editor(delegate.createEditor(view.viewport(), QStyleOptionViewItem(), reserve));
        ASSERT_NE(editor, nullptr);
        // Writes through the editor's user property, the one Qt marks as its edited value, so the
        // test need not know the class of the editor.
        editor->setProperty(editor->metaObject()->userProperty().name(), QString::fromLatin1(c.typed));
        delegate.setModelData(editor.get(), model(), reserve);
        EXPECT_EQ(reserve.data().toString(), c.shown != nullptr ? QString::fromLatin1(c.shown) : before) << c.typed;
    }
}

}  // namespace
