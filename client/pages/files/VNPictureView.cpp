/*
 * Shows a list of file paths as a paged grid. Resizing decides rows, columns and cell rectangles;
 * these and the list decide the page count, and the current page maps a cell to a list index.
 * Painting drives the loading: paintEvent() asks for thumbnails not yet requested, pool threads
 * decode them, and thumbnailLoaded() stores the results on the GUI thread. Selection, requests and
 * thumbnails are keyed by cell number, not by path, so a change that moves files between cells
 * must drop them together.
 */
#include "VNPictureView.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHelpEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QThread>
#include <QThreadPool>
#include <QToolTip>

#include "BoundedImageReader.h"
#include "FileRevealer.h"
#include "FileSearch.h"
#include "PlainText.h"
#include "ResFun.h"
#include "XmlLanguage.h"

namespace {

constexpr int kShowInFolderTextId = 1166;
constexpr int kDeleteFileTextId = 1141;
constexpr int kCopyFileTextId = 1164;
constexpr int kMenuMinWidthPx = 30;
constexpr int kMenuHeightPx = 80;
constexpr int kSelectionPenWidthPx = 3;
constexpr int kMaxLoaderThreads = 4;

// The thumbnail of a picture file, decoded straight at the thumbnail size (the JPEG decoder
// then skips most of its work); null for anything that is not a picture of the kinds the
// client saves, is unreadable or too large.
QImage pictureViewThumbnail(const QString& source, const QSize& size)
{
    QImage image = BoundedImageReader::readFile(source, size);
    // The reader may return another size than the one asked for. The result is stretched to the
    // exact cell size, giving up the aspect ratio.
    if (!image.isNull() && image.size() != size) {
        image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    }
    return image;
}

} // namespace

VNPictureView::VNPictureView(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_loader = new QThreadPool(this);
    // At least one worker and at most four: 2 cores give 2 threads, 16 give 4. The pool belongs to
    // this grid, so clearing it or waiting for it touches no other work in the program.
    m_loader->setMaxThreadCount(qBound(1, QThread::idealThreadCount(), kMaxLoaderThreads));

    m_menu = new QMenu(this);
    m_menu->setMinimumWidth(kMenuMinWidthPx);
    m_menu->setFixedHeight(kMenuHeightPx);
    QAction* reveal = m_menu->addAction(LoadStringFromID(kShowInFolderTextId));
    connect(reveal, &QAction::triggered, this, &VNPictureView::showInFolder);
    m_menu->addSeparator();
    // Delete and copy are only passed on as signals for the owner to carry out; show-in-folder is
    // handled by the grid itself.
    connect(m_menu->addAction(LoadStringFromID(kDeleteFileTextId)), &QAction::triggered, this,
            &VNPictureView::ActionDelFileTrigger);
    connect(m_menu->addAction(LoadStringFromID(kCopyFileTextId)), &QAction::triggered, this,
            &VNPictureView::ActionCopyFileTrigger);
    setProperty("thumbnailsShown", 0);
    setProperty("thumbnailsLoaded", 0);
}

VNPictureView::~VNPictureView()
{
    // Loads still running post their result to this object: they must be over before it goes.
    m_loader->clear();
    // clear() removes only jobs that have not started; this blocks until the running ones have
    // returned. Results they queued that Qt has not delivered yet are discarded with the object.
    m_loader->waitForDone();
}

// Call this before addFiles(): the view type is read when a thumbnail is requested, and thumbnails
// already asked for are not redone here.
void VNPictureView::setViewType(unsigned viewType, unsigned typeCode)
{
    m_viewType = viewType;
    m_typeCode = typeCode;
}

int VNPictureView::cellsPerPage() const
{
    return m_rows * m_columns;
}

// Number of cells on the current page that hold a file. With 25 files and 12 cells a page, page 2
// gives 25 - 24 = 1, and page 0 gives 25, cut to 12. The limit by m_cells.size() lets callers use
// the result as an index bound for m_cells.
int VNPictureView::shownCells() const
{
    const int perPage = cellsPerPage();
    if (m_curPage < 0 || perPage <= 0) return 0;
    return qBound(0, m_files.size() - m_curPage * perPage, qMin(perPage, m_cells.size()));
}

// A cell outside the list gives a null string, which getSelectedFiles() uses to leave it out.
QString VNPictureView::fileOfCell(int cell) const
{
    const int index = m_curPage * cellsPerPage() + cell;
    return cell >= 0 && m_curPage >= 0 && index < m_files.size() ? m_files.at(index) : QString();
}

// Only cells that hold a file are tested, so a gap between cells or an empty cell on the last page
// gives -1.
int VNPictureView::cellAt(const QPoint& point) const
{
    const int shown = shownCells();
    for (int i = 0; i < shown; ++i) {
        if (m_cells.at(i).contains(point)) return i;
    }
    return -1;
}

// Rounds up: 25 files at 12 a page give (25 + 11) / 12 = 3 pages, 24 files give 2. While there is
// no room for a cell the old count is kept, until a later resize makes a layout.
void VNPictureView::updatePageCount()
{
    const int perPage = cellsPerPage();
    if (m_rows == 0 || m_columns == 0 || perPage <= 0) return;
    const int count = (m_files.size() + perPage - 1) / perPage;
    if (count == m_pageCount) return;
    m_pageCount = count;
    // m_pageCount must be new by now because setCurPage() clamps against it. The first files take
    // the page from -1 to 0, a shorter list can pull it back, and an empty one gives -1. A change
    // of page is therefore signalled before the change of count.
    setCurPage(m_curPage == -1 ? 0 : m_curPage);
    emit pageCountChanged(m_pageCount);
}

void VNPictureView::setCurPage(int page)
{
    // With 3 pages, page 7 becomes 2 and a negative page becomes -1, meaning no page. With 0 pages
    // the result is -1 for every request.
    page = qMax(qMin(page, m_pageCount - 1), -1);
    if (page == m_curPage) return;
    m_curPage = page;
    dropThumbnails();
    m_selection.clear();
    update();
    emit curPageChanged(page);
}

void VNPictureView::addFiles(const QStringList& files)
{
    m_files += files;
    updatePageCount();
    const int perPage = cellsPerPage();
    if (perPage > 0 && (m_files.size() - 1) / perPage == m_curPage) update();
}

// Once the grid has a layout, an empty list means 0 pages; that moves the page to -1, and the page
// change drops thumbnails and selection.
void VNPictureView::clear()
{
    m_files.clear();
    updatePageCount();
}

int VNPictureView::curPage() const
{
    return m_curPage;
}

int VNPictureView::pageCount() const
{
    return m_pageCount;
}

void VNPictureView::removePictures(QStringList files)
{
    for (const QString& file : files) m_files.removeOne(file);
    updatePageCount();
    // Needed even when the page number stays: files behind a removed one move up, so the same cell
    // number now stands for another file and running loads must not be accepted.
    dropThumbnails();
    m_selection.clear();
    update();
}

QStringList VNPictureView::getSelectedFiles() const
{
    QStringList files;
    for (int cell : m_selection) {
        const QString file = fileOfCell(cell);
        if (!file.isNull()) files.append(file);
    }
    return files;
}

// Room for exactly one cell: 186 + 2 * 9 = 204 wide and 137 + 2 * 9 = 155 high, from which
// resizeEvent() computes one column and one row.
QSize VNPictureView::minimumSizeHint() const
{
    return {m_thumbSize.width() + 2 * m_margin, m_thumbSize.height() + 2 * m_margin};
}

bool VNPictureView::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const int cell = cellAt(help->pos());
        if (cell >= 0) {
            // The description comes from the name and the folder; the file is not opened.
            QToolTip::showText(help->globalPos(), PlainText::toolTip(FileSearch::getFileInfo(fileOfCell(cell))), this);
            return true;
        }
        return QWidget::event(event);
    }
    // A paint event passes through here before it reaches paintEvent(), so the play mark follows
    // the view type without setViewType() having to set it.
    m_playMark = m_viewType != 0;
    return QWidget::event(event);
}

void VNPictureView::resizeEvent(QResizeEvent* event)
{
    // Each cell has a margin before it and one more closes the line: a width of 800 gives (800 -
    // 9) / (9 + 186) = 4 columns, a height of 600 gives (600 - 9) / (9 + 137) = 4 rows.
    const int rows = (height() - m_margin) / (m_margin + m_thumbSize.height());
    const int columns = (width() - m_margin) / (m_margin + m_thumbSize.width());
    if (rows != m_rows || columns != m_columns) {
        m_rows = qMax(rows, 0);
        m_columns = qMax(columns, 0);
        m_selection.clear();
        dropThumbnails();
        m_cells.clear();
        // Cells are appended row by row, the order in which fileOfCell() counts through the list.
        // The first lies at (9, 9), its right neighbour at x = 9 + 195 = 204.
        for (int row = 0; row < m_rows; ++row) {
            for (int column = 0; column < m_columns; ++column) {
                m_cells.append(QRect(QPoint(m_margin + column * (m_margin + m_thumbSize.width()),
                                            m_margin + row * (m_margin + m_thumbSize.height())),
                                     m_thumbSize));
            }
        }
        updatePageCount();
        update();
    }
    QWidget::resizeEvent(event);
}

QString VNPictureView::createSnapImage(const QString& path) const
{
    // Only files named as pictures are ever read: a search result can hold anything a
    // folder held, and the decoders should not be handed text or media files.
    if (m_viewType == 0) return FileSearch::IsPictureFile(path) ? path : QString();
    if (!FileSearch::IsRecordFile(QFileInfo(path).fileName())) return QString();
    // A record file is represented by its snapshot picture, or by the common cover when that
    // picture does not exist.
    const QString cover = FileSearch::getRecordSnapName(path, false);
    return QFileInfo::exists(cover) ? cover : ResFun::GetPngResUrlByName(QStringLiteral("file/video_comm_cover"));
}

// Leaves the selection alone. It is keyed by cell too, so the callers clear it themselves.
void VNPictureView::dropThumbnails()
{
    // Loads of the old visit that already run finish, but their results no longer match.
    ++m_visit;
    m_loader->clear();
    m_thumbs.clear();
    m_requested.clear();
    m_painted.clear();
    setProperty("thumbnailsShown", 0);
    setProperty("thumbnailsLoaded", 0);
}

void VNPictureView::requestThumbnail(int cell)
{
    // Marked before the load starts, so that repaints in the meantime do not ask for the cell
    // again.
    m_requested.insert(cell);
    const QString source = createSnapImage(fileOfCell(cell));
    if (source.isEmpty()) {
        // A null image records that the cell is finished without a picture; paintEvent() skips it.
        m_thumbs.insert(cell, QImage());
        setProperty("thumbnailsLoaded", m_thumbs.size());
        return;
    }
    // Copies for the worker thread, so that the decoding reads no member the GUI thread may change
    // meanwhile.
    const int visit = m_visit;
    const QSize size = m_thumbSize;
    m_loader->start([this, visit, cell, source, size] {
        const QImage image = pictureViewThumbnail(source, size);
        // The grid waits for its loads before it goes, so it is still there to receive.
        QMetaObject::invokeMethod(
            this, [this, visit, cell, image] { thumbnailLoaded(visit, cell, image); }, Qt::QueuedConnection);
    });
}

void VNPictureView::thumbnailLoaded(int visit, int cell, const QImage& image)
{
    // A load asked for in visit 4 that ends after a page turn finds m_visit at 5 and is dropped;
    // stored, it would show another file's picture in the cell.
    if (visit != m_visit || cell >= m_cells.size()) return;
    m_thumbs.insert(cell, image);
    setProperty("thumbnailsLoaded", m_thumbs.size());
    if (!image.isNull()) update(m_cells.at(cell));
}

const QImage& VNPictureView::playMark()
{
    if (!m_playMarkLoaded) {
        // Set before the attempt, so that a missing picture is tried once and not at every
        // repaint.
        m_playMarkLoaded = true;
        m_playMarkImage = QImage(ResFun::GetPngResUrlByName(QStringLiteral("file/video_playBtn")));
        if (!m_playMarkImage.isNull()) {
            m_playMarkImage = m_playMarkImage.scaled(m_playMarkSize, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        }
    }
    return m_playMarkImage;
}

void VNPictureView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().brush(palette().currentColorGroup(), QPalette::Window));
    const int shown = shownCells();
    // Requests cover the whole page, not just the region being repainted; m_requested limits them
    // to one per cell and visit.
    for (int i = 0; i < shown; ++i) {
        if (!m_requested.contains(i)) requestThumbnail(i);
    }
    for (int i = 0; i < shown; ++i) {
        const QRect& cell = m_cells.at(i);
        if (!event->region().intersects(cell)) continue;
        const auto found = m_thumbs.constFind(i);
        if (found == m_thumbs.constEnd() || found->isNull()) continue;
        painter.drawImage(cell, *found);
        if (m_playMark && !playMark().isNull()) {
            // Centred on the thumbnail: in the cell at (9, 9) the mark starts at x = 9 + 93 - 19 =
            // 83 and y = 9 + 68 - 19 = 58.
            painter.drawImage(QRect(QPoint(cell.x() + cell.width() / 2 - m_playMarkSize.width() / 2,
                                           cell.y() + cell.height() / 2 - m_playMarkSize.height() / 2),
                                    m_playMarkSize),
                              playMark());
        }
        m_painted.insert(i);
    }
    for (int entry : m_selection) {
        if (entry < 0 || entry >= m_cells.size()) continue;
        const QRect& cell = m_cells.at(entry);
        painter.save();
        painter.setPen(QPen(QColor(255, 85, 0), kSelectionPenWidthPx, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRect(QPoint(cell.x() - 2, cell.y() - 2),
                               QPoint(cell.x() + m_thumbSize.width(), cell.y() + m_thumbSize.height())));
        painter.restore();
    }
    setProperty("thumbnailsShown", m_painted.size());
}

// Every button selects. Ctrl toggles the pressed cell, a plain press leaves just that cell
// selected, and a press on a gap keeps the selection, so a right click there still opens the menu
// for it.
void VNPictureView::mousePressEvent(QMouseEvent* event)
{
    m_pressed = true;
    m_pressPoint = event->pos();
    if (m_curPage >= 0) {
        const int cell = cellAt(m_pressPoint);
        if (cell >= 0) {
            emit mouseClicked(fileOfCell(cell));
            if (event->modifiers() & Qt::ControlModifier) {
                if (!m_selection.removeOne(cell)) m_selection.append(cell);
            } else {
                m_selection = {cell};
            }
            update();
        }
    }
    if (event->button() == Qt::RightButton && !m_selection.isEmpty()) {
        m_menu->popup(mapToGlobal(m_pressPoint));
    }
}

void VNPictureView::mouseReleaseEvent(QMouseEvent*)
{
    m_pressed = false;
}

// Without Ctrl, each move rebuilds the selection from the cells under the band as soon as it
// touches one; a band over gaps only changes nothing. With Ctrl, cells are only added, so those
// the band has left again stay selected.
void VNPictureView::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressed || m_curPage < 0) return;
    // Small hand movements during a click are ignored; otherwise a Ctrl+click that has just
    // deselected a cell would select it again.
    if ((event->pos() - m_pressPoint).manhattanLength() < QApplication::startDragDistance()) return;
    const QRect band = QRect(m_pressPoint, event->pos()).normalized();
    const bool adding = event->modifiers() & Qt::ControlModifier;
    bool first = true;
    const int shown = shownCells();
    for (int i = 0; i < shown; ++i) {
        if (!m_cells.at(i).intersects(band)) continue;
        if (!adding && first) m_selection.clear();
        first = false;
        if (!m_selection.contains(i)) m_selection.append(i);
    }
    update();
}

// The base class is not called: its version runs mousePressEvent() again, which with Ctrl held
// would toggle the cell once more.
void VNPictureView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (m_curPage < 0) return;
    const int cell = cellAt(event->pos());
    if (cell >= 0) emit mouseDoubleClicked(fileOfCell(cell));
}

// With several files selected, the one selected first is revealed.
void VNPictureView::showInFolder(bool)
{
    if (m_selection.isEmpty()) return;
    const QString file = fileOfCell(m_selection.first());
    if (file.isEmpty()) return;
    // The path goes to the file browser as one file URL, never through a shell. Only the
    // platform's own separators are turned into slashes: on Linux a backslash is part of a name.
    FileRevealer::reveal(QDir::fromNativeSeparators(file));
}
