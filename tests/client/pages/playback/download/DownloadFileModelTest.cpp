// The record-file download table on its own: what each column shows for a record, how checks
// and the header's check-all move the states and the checked list, what destruction leaves in
// the page's list, and what the delegate paints and does on presses.

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QStyleOptionViewItem>
#include <QTableView>

#include <memory>

#include "FileRevealer.h"
#include "Model_ServiceLocator.h"
#include "VNPBDownloadFileDelegate.h"
#include "VNPBDownloadFileModel.h"
#include "XmlLanguage.h"

namespace {

using Model = VNPBDownloadFileModel;

_recfile_info_t record(const char* begin, const char* end, quint32 size, int state = 0, int progress = 0)
{
    _recfile_info_t rec;
    rec.fileInfo.begin = Model_ServiceLocator::getDateTime(QString::fromLatin1(begin));
    rec.fileInfo.end = Model_ServiceLocator::getDateTime(QString::fromLatin1(end));
    rec.fileInfo.size = size;
    rec.nDownloadState = state;
    rec.nDownloadProgress = progress;
    return rec;
}

class DownloadFileModel : public ::testing::Test
{
protected:
    // The sizes are 1, 2 and 0.5 MiB, so checking everything must total 3.5. The tester is
    // attached before the list is set, so the change from no rows to three is watched too; in
    // Fatal mode a broken model contract aborts the program.
    void SetUp() override
    {
        files = {record("2021-03-07 08:05:09", "2021-03-07 08:15:00", 1u << 20),
                 record("2021-03-07 09:00:00", "2021-03-07 09:10:00", 1u << 21),
                 record("2021-03-07 10:00:00", "2021-03-07 10:10:00", 1u << 19)};
        model = std::make_unique<Model>();
        tester = std::make_unique<QAbstractItemModelTester>(model.get(), QAbstractItemModelTester::FailureReportingMode::Fatal);
        model->setRecfileInfo(&files);
    }
    void TearDown() override
    {
        tester.reset();
        model.reset();
    }
    QVariant cell(int row, int column, int role = Qt::DisplayRole) { return model->index(row, column).data(role); }
    // Sends 2 or 0, the values of Qt::Checked and Qt::Unchecked, under the model's own role; the
    // same value under Qt::EditRole is refused.
    bool check(int row, bool on) { return model->setData(model->index(row, 0), on ? 2 : 0, Model::kCheckRole); }
    // Reads the fixture's records rather than the model, which proves that the model changed the
    // caller's list and not a copy.
    QList<int> states() const
    {
        QList<int> s;
        for (const _recfile_info_t& f : files) s << f.nDownloadState;
        return s;
    }

    // Declared before the model so that it is destroyed after it, even if TearDown did not reset
    // the pointers.
    QList<_recfile_info_t> files;
    std::unique_ptr<Model> model;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

TEST(DownloadFileModelAlone, WithoutAListItHasNoRowsAndSixHeaders)
{
    Model model;
    EXPECT_EQ(model.rowCount(), 0);
    ASSERT_EQ(model.columnCount(), 6);
    const int ids[] = {107, 267, 77, 248, 268, 1115};
    for (int c = 0; c < 6; ++c) {
        EXPECT_EQ(model.headerData(c, Qt::Horizontal).toString(), LoadStringFromID(ids[c])) << c;
    }
    EXPECT_FALSE(model.headerData(6, Qt::Horizontal).isValid());
    EXPECT_FALSE(model.headerData(0, Qt::Vertical).isValid());
    EXPECT_FALSE(model.index(0, 0).isValid());
    // With nothing checked there is nothing left to finish, so the answer is true even without a
    // list.
    EXPECT_TRUE(model.IsDownloadCompleted());
}

TEST_F(DownloadFileModel, ColumnsShowTimesSizeAndState)
{
    // Markers 1 and 2 put DST1- or DST2- before the begin time; 0 and the unknown 7 leave it
    // plain.
    const struct {
        int marker;
        const char* begin;
    } markers[] = {{0, "2021-03-07 08:05:09"}, {1, "2021-03-07 DST1-08:05:09"}, {2, "2021-03-07 DST2-08:05:09"},
                   {7, "2021-03-07 08:05:09"}};
    for (const auto& m : markers) {
        files[0].fileInfo.begin.reserved = uint8_t(m.marker);
        files[0].fileInfo.end.reserved = uint8_t(m.marker);
        EXPECT_EQ(cell(0, 1).toString(), QLatin1String(m.begin)) << m.marker;
        EXPECT_EQ(cell(0, 2).toString(), QLatin1String("2021-03-07 08:15:00")) << "the end never carries a marker";
    }
    // 3 << 19 is 1572864 bytes, or 1.5 times 2^20. The largest 32-bit size is one byte short of
    // 4096 MiB and rounds up to it; read as a signed number it would come out negative.
    files[1].fileInfo.size = 3u << 19;
    files[2].fileInfo.size = 0xFFFFFFFFu;
    EXPECT_EQ(cell(1, 3).toString(), QLatin1String("1.50M"));
    EXPECT_EQ(cell(2, 3).toString(), QLatin1String("4096.00M"));

    // State column: text by state, a bar only while downloading with some progress.
    const struct {
        int state, progress;
        QString text;
        QVariant bar;
    } shown[] = {{0, 0, LoadStringFromID(835), {}}, {1, 0, LoadStringFromID(836), {}},
                  {2, 0, QString(), {}},               {2, 37, QString(), 37},
                  {3, 0, LoadStringFromID(838), {}},   {-4, 50, LoadStringFromID(838), {}}};
    for (const auto& s : shown) {
        SCOPED_TRACE(s.state * 100 + s.progress);
        // The arguments are row, progress, state, while record() takes state before progress.
        model->updateDownloadState(0, s.progress, s.state);
        EXPECT_EQ(cell(0, 4).toString(), s.text);
        EXPECT_EQ(cell(0, 4, Model::kProgressRole), s.bar);
    }
    EXPECT_FALSE(cell(0, 5, Model::kPathRole).isValid());
    model->updateDownloadFilePath(0, QStringLiteral("/tmp/a b.mp4"));
    model->updateDownloadFilePath(9, QStringLiteral("/tmp/none.mp4"));
    EXPECT_EQ(cell(0, 5, Model::kPathRole).toString(), QLatin1String("/tmp/a b.mp4"));
    EXPECT_FALSE(cell(1, 5, Model::kPathRole).isValid());
    // Row 7 does not exist, so the call must change nothing: the -4 in row 0 is left from the last
    // pass of the loop above.
    model->updateDownloadState(7, 50, 2);
    EXPECT_EQ(states(), (QList<int>{-4, 0, 0}));

    EXPECT_EQ(model->flags(model->index(0, 0)), Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    EXPECT_EQ(model->flags(model->index(0, 3)), Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    EXPECT_EQ(model->flags(QModelIndex()), Qt::NoItemFlags);
}

TEST_F(DownloadFileModel, ChecksKeepTheirOrderAndTellTheHeader)
{
    QSignalSpy header(model.get(), &Model::checkStateToHeaderView);
    EXPECT_TRUE(check(2, true));
    EXPECT_TRUE(check(0, true));
    EXPECT_TRUE(check(0, true)) << "a second check lists the row once";
    EXPECT_EQ(model->getChkFileLs(), (QList<int>{2, 0}));
    EXPECT_EQ(states(), (QList<int>{1, 0, 1}));
    EXPECT_TRUE(cell(0, 0, Model::kCheckRole).toBool());
    EXPECT_FALSE(cell(1, 0, Model::kCheckRole).toBool());
    EXPECT_TRUE(check(1, true));
    EXPECT_TRUE(check(2, false));
    EXPECT_EQ(model->getChkFileLs(), (QList<int>{0, 1}));
    EXPECT_TRUE(check(0, false));
    EXPECT_TRUE(check(1, false));
    QList<int> seen;
    for (const QList<QVariant>& args : header) seen << args.at(0).toInt();
    // One value per accepted check, the repeated one included: 1 while some rows are checked, 2
    // once row 1 completes the set, 0 when the last is unchecked.
    EXPECT_EQ(seen, (QList<int>{1, 1, 1, 2, 1, 1, 0}));
    EXPECT_FALSE(model->setData(model->index(0, 0), 2, Qt::EditRole));
    EXPECT_FALSE(model->setData(QModelIndex(), 2, Model::kCheckRole));

    // Completed once every checked row is finished.
    EXPECT_TRUE(model->IsDownloadCompleted());
    // Checking puts both rows in state 1. Row 1 stays unchecked in state 0 and must not hold back
    // completion.
    check(0, true);
    check(2, true);
    model->updateDownloadState(0, 0, 3);
    EXPECT_FALSE(model->IsDownloadCompleted());
    model->updateDownloadState(2, 0, 3);
    EXPECT_TRUE(model->IsDownloadCompleted());
}

TEST_F(DownloadFileModel, CheckAllTotalsTheSizesAndPutsEveryRowBackToWaiting)
{
    QSignalSpy total(model.get(), &Model::updateSelectFileSizeReq);
    QSignalSpy header(model.get(), &Model::checkStateToHeaderView);
    // A finished row is no exception: check-all takes it from 3 back to 1.
    files[1].nDownloadState = 3;
    model->headerViewStateToTable(2);
    EXPECT_EQ(states(), (QList<int>{1, 1, 1}));
    EXPECT_EQ(model->getChkFileLs(), (QList<int>{0, 1, 2}));
    model->headerViewStateToTable(0);
    EXPECT_EQ(states(), (QList<int>{0, 0, 0}));
    EXPECT_TRUE(model->getChkFileLs().isEmpty());
    QList<_recfile_info_t> none;
    model->setRecfileInfo(&none);
    model->headerViewStateToTable(2);
    // An empty list still reports a total of 0, hence three signals for three calls.
    ASSERT_EQ(total.size(), 3);
    EXPECT_DOUBLE_EQ(total[0].at(0).toDouble(), 3.5);
    EXPECT_DOUBLE_EQ(total[1].at(0).toDouble(), 0);
    EXPECT_DOUBLE_EQ(total[2].at(0).toDouble(), 0);
    // The change came from the header, so it is not reported back to it.
    EXPECT_TRUE(header.isEmpty());
    // The local list dies at the end of this test, before TearDown destroys the model, which would
    // then clear records in a dead list.
    model->setRecfileInfo(&files);
}

TEST_F(DownloadFileModel, DestructionClearsStatesAndProgressOfThePagesList)
{
    check(0, true);
    model->updateDownloadState(1, 60, 2);
    model->updateDownloadState(2, 0, 3);
    // A changed size shows that only state and progress are reset, not the whole record.
    files[2].fileInfo.size = 77;
    tester.reset();
    model.reset();
    for (const _recfile_info_t& f : files) {
        EXPECT_EQ(f.nDownloadState, 0);
        EXPECT_EQ(f.nDownloadProgress, 0);
    }
    EXPECT_EQ(files[2].fileInfo.size, 77u);
}

class DownloadFileDelegate : public DownloadFileModel
{
protected:
    void SetUp() override
    {
        DownloadFileModel::SetUp();
        // The replacement records the URIs instead of opening a file manager. It captures this
        // fixture, so TearDown must remove it before the fixture is gone.
        FileRevealer::setShowItemsCall([this](const QStringList& uris) {
            revealed << uris;
            return true;
        });
        FileRevealer::setFolderOpener([](const QUrl&) { return true; });
        option.rect = QRect(0, 0, 200, 40);
    }
    void TearDown() override
    {
        FileRevealer::setShowItemsCall({});
        FileRevealer::setFolderOpener({});
        DownloadFileModel::TearDown();
    }
    // Calls the delegate directly, without a view; the position is in the same coordinates as
    // option.rect.
    bool press(int row, int column, QPoint at, Qt::MouseButton button = Qt::LeftButton)
    {
        QMouseEvent event(QEvent::MouseButtonPress, at, button, button, Qt::NoModifier);
        return delegate.editorEvent(&event, model.get(), option, model->index(row, column));
    }

    VNPBDownloadFileDelegate delegate;
    QStyleOptionViewItem option;
    QStringList revealed;
};

TEST_F(DownloadFileDelegate, ALeftPressOnTheBoxTogglesTheRow)
{
    const QRect box = VNPBDownloadFileDelegate::getCheckBoxRect(option);
    EXPECT_EQ(box.left(), 50 - box.width() / 2) << "centred a quarter of 200 px from the left";
    EXPECT_EQ(box.top(), 20 - box.height() / 2);
    EXPECT_TRUE(press(1, 0, box.center()));
    EXPECT_EQ(model->getChkFileLs(), (QList<int>{1}));
    // This point is inside the cell but right of the box, so the row keeps its check.
    EXPECT_FALSE(press(1, 0, QPoint(150, 20)));
    EXPECT_FALSE(press(1, 0, box.center(), Qt::RightButton));
    EXPECT_EQ(model->getChkFileLs(), (QList<int>{1}));
    EXPECT_TRUE(press(1, 0, box.center()));
    EXPECT_TRUE(model->getChkFileLs().isEmpty());
    EXPECT_FALSE(delegate.editorEvent(nullptr, model.get(), option, model->index(1, 0)));
}

TEST_F(DownloadFileDelegate, APressOnAPathRevealsTheFileAsItIs)
{
    press(0, 5, QPoint(20, 20));
    EXPECT_TRUE(revealed.isEmpty()) << "no path yet";
    model->updateDownloadFilePath(0, QStringLiteral("/tmp/dl dir/a b.mp4"));
    press(0, 5, QPoint(20, 20));
    ASSERT_EQ(revealed.size(), 1);
    // Comparing the decoded local path lets the URI encode the spaces in any valid way.
    EXPECT_EQ(QUrl(revealed[0]).toLocalFile(), QLatin1String("/tmp/dl dir/a b.mp4"));
}

TEST_F(DownloadFileDelegate, PaintsTheBarAndTheUnderlinedPath)
{
    QTableView view;
    view.setModel(model.get());
    view.setItemDelegate(&delegate);
    model->updateDownloadState(0, 40, 2);
    model->updateDownloadFilePath(1, QStringLiteral("/a/very/long/folder/name/that/cannot/fit/into/the/cell/file.mp4"));
    QImage image(200, 40, QImage::Format_ARGB32);
    // The white fill makes any other colour proof of painting, and the painter ends with the
    // lambda, before pixels are read.
    const auto paint = [&](int row, int column) {
        image.fill(Qt::white);
        QPainter painter(&image);
        delegate.paint(&painter, option, model->index(row, column));
    };
    // option.widget is still null here, so the bar has to be drawn without a view to take a style
    // from.
    paint(0, 4);
    EXPECT_NE(image.pixelColor(30, 12), QColor(Qt::white)) << "a bar also without a view";
    option.widget = &view;
    paint(1, 5);
    // The path is wider than the cell, so the line must show near both edges as well as in the
    // middle.
    for (int x : {10, 100, 190}) {
        EXPECT_EQ(image.pixelColor(x, 31), QColor(Qt::blue)) << "underline at " << x;
    }
    paint(0, 5);
    EXPECT_EQ(image.pixelColor(100, 31), QColor(Qt::white)) << "no path, no line";
    paint(0, 4);
    EXPECT_NE(image.pixelColor(30, 12), QColor(Qt::white)) << "the bar fills 40 %";
    paint(1, 4);
    EXPECT_EQ(image.pixelColor(30, 12), QColor(Qt::white)) << "no bar while not downloading";
    // The view does not own its delegate, which is a fixture member, so it is detached before the
    // view goes.
    view.setItemDelegate(nullptr);
}

}  // namespace
