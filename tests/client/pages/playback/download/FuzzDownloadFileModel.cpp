// Fuzz target of the record-file download table: arbitrary record lists (times of any value,
// daylight-saving markers, sizes up to 2^32 - 1, any states and progress), then checks,
// check-alls, state and path updates for rows in and out of range, presses anywhere and a
// paint of the table. Whatever the input, nothing crashes, the checked list names each row in
// range at most once, the header state matches it, check-all totals every size, and
// destruction leaves no state or progress in the list.
#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QStyleOptionViewItem>
#include <QTableView>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "TimelineFuzzSupport.h"
#include "VNPBDownloadFileDelegate.h"
#include "VNPBDownloadFileModel.h"

namespace {

using timeline_fuzz::Reader;

// Aborting makes the fuzzer stop and keep the input that broke the rule; the text tells which rule
// it was.
void Check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "download table check failed: %s\n", what);
        std::abort();
    }
}

// About one time in eight the year is replaced by any 16-bit value, so most times stay as readTime
// makes them while some are far out of range. The reserved field takes 0 to 3.
DateTime readAnyTime(Reader& in)
{
    DateTime t = timeline_fuzz::readTime(in);
    if (in.next() % 8 == 0) t.year = quint16(in.next() << 8 | in.next());
    t.reserved = in.next() % 4;
    return t;
}

// The bytes are joined as unsigned, since shifting a large byte into the sign bit of an int is not
// defined in older C++. A first byte of 0x80 or more gives a negative number.
int readInt(Reader& in)
{
    return int(uint32_t(in.next()) << 24 | uint32_t(in.next()) << 16 | uint32_t(in.next()) << 8 | in.next());
}

// The list is passed beside the model because the model writes its states there. With nothing
// checked, 0 finished equals 0 checked, so the model must then report completion.
void checkInvariants(const VNPBDownloadFileModel& model, const QList<_recfile_info_t>& files)
{
    const QList<int> checked = model.getChkFileLs();
    for (int i = 0; i < checked.size(); ++i) {
        Check(checked[i] >= 0 && checked[i] < files.size(), "checked row out of range");
        Check(checked.indexOf(checked[i]) == i, "row checked twice");
    }
    Check(model.rowCount() == files.size(), "row count");
    int finished = 0;
    for (int row : checked) finished += files[row].nDownloadState == VNPBDownloadFileModel::kStateFinished ? 1 : 0;
    Check(model.IsDownloadCompleted() == (finished == checked.size()), "completion");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    timeline_fuzz::fuzzApplication();
    Reader in{data, size};
    QList<_recfile_info_t> files;
    const int records = in.next() % 12;
    for (int i = 0; i < records; ++i) {
        _recfile_info_t rec;
        rec.fileInfo.begin = readAnyTime(in);
        rec.fileInfo.end = readAnyTime(in);
        rec.fileInfo.size = quint32(readInt(in));
        // States run from -1 to 4 and the progress is any 32-bit number, so the model meets values
        // that no download would have set.
        rec.nDownloadState = int(in.next() % 6) - 1;
        rec.nDownloadProgress = readInt(in);
        files.append(rec);
    }
    auto model = std::make_unique<VNPBDownloadFileModel>();
    VNPBDownloadFileDelegate delegate;
    QTableView view;
    view.setModel(model.get());
    view.setItemDelegate(&delegate);
    view.resize(300 + in.next() * 2, 60 + in.next());
    // Half of the inputs give the model no list at all.
    model->setRecfileInfo((in.next() & 1) != 0 ? &files : nullptr);
    // With a null list and at least one record the table is empty while the files are not. The
    // checks then compare against an empty list, and the cleanup at the end is not expected, as
    // the model never had these files.
    const bool listed = model->rowCount() > 0 || records == 0;
    QSignalSpy header(model.get(), &VNPBDownloadFileModel::checkStateToHeaderView);
    QSignalSpy total(model.get(), &VNPBDownloadFileModel::updateSelectFileSizeReq);
    while (in.more()) {
        const uint8_t op = in.next();
        // Rows run from -8 to 247 with at most 11 records, so both ends are overrun often.
        const int row = int(in.next()) - 8;
        switch (op % 6) {
        case 0:
            model->setData(model->index(row, in.next() % 7), (op & 8) != 0 ? 2 : in.next(),
                           (op & 16) != 0 ? VNPBDownloadFileModel::kCheckRole : Qt::EditRole);
            if (!header.isEmpty()) {
                const int state = header.takeLast().at(0).toInt();
                const int checked = model->getChkFileLs().size();
                // The header state is 0 for none, 1 for some and 2 for all: 3 of 5 checked rows
                // give 1. The empty case is tested first, so a table without rows expects 0, not
                // 2.
                Check(state == (checked == 0 ? 0 : checked == model->rowCount() ? 2 : 1), "header state");
            }
            break;
        case 1: {
            const int state = (op & 8) != 0 ? 2 : in.next();
            model->headerViewStateToTable(state);
            double expected = 0;
            // Only 2 checks the rows. Any other value, 1 included, must clear them, so the total
            // stays 0. The sizes are summed as doubles in MiB, hence the small tolerance below.
            if (state == 2 && listed) {
                for (const _recfile_info_t& f : files) expected += f.fileInfo.size / 1048576.0;
            }
            Check(!total.isEmpty() && std::fabs(total.takeLast().at(0).toDouble() - expected) < 1e-6, "check-all total");
            break;
        }
        case 2:
            model->updateDownloadState(row, readInt(in), int(in.next() % 6) - 1);
            break;
        case 3:
            // The path has 0 to 199 copies of one character between 0x20 and 0x79, so empty and
            // very long paths both occur.
            model->updateDownloadFilePath(row, QString(in.next() % 200, QChar(0x20 + in.next() % 90)));
            break;
        case 4: {
            QStyleOptionViewItem option;
            option.rect = QRect(in.next(), in.next(), in.next(), in.next());
            option.widget = &view;
            const QPoint at(in.next(), in.next());
            const Qt::MouseButton button = (op & 8) != 0 ? Qt::LeftButton : Qt::RightButton;
            QMouseEvent press((op & 16) != 0 ? QEvent::MouseButtonPress : QEvent::MouseButtonRelease, at, button,
                              button, Qt::NoModifier);
            // A press on a path asks the desktop's file browser; not in a fuzz run.
            const int column = in.next() % 5;
            delegate.editorEvent(&press, model.get(), option, model->index(row, column));
            break;
        }
        default:
            view.grab();
            // The rows go one past each end of the table, and so does the lower column bound,
            // because data() must also cope with the invalid indexes this gives.
            for (int r = -1; r <= model->rowCount(); ++r) {
                for (int c = -1; c <= 6; ++c) {
                    for (int role : {int(Qt::DisplayRole), VNPBDownloadFileModel::kCheckRole,
                                     VNPBDownloadFileModel::kProgressRole, VNPBDownloadFileModel::kPathRole}) {
                        model->index(r, c).data(role);
                    }
                }
            }
            break;
        }
        // The rules are checked after every operation, so a failure points at the step that caused
        // it.
        checkInvariants(*model, listed ? files : QList<_recfile_info_t>());
    }
    // The view lets go of the model before it is destroyed. The model's destructor clears states
    // and progress in the files, which are declared earlier and so outlive it.
    view.setModel(nullptr);
    model.reset();
    if (listed) {
        for (const _recfile_info_t& f : files) {
            Check(f.nDownloadState == 0 && f.nDownloadProgress == 0, "state left after destruction");
        }
    }
    return 0;
}
