#include "VNPictureView.h"

#include <QMenu>

VNPictureView::VNPictureView(QWidget* parent) : QWidget(parent) {}

VNPictureView::~VNPictureView() = default;

void VNPictureView::setViewType(unsigned viewType, unsigned typeCode)
{
    m_viewType = viewType;
    m_typeCode = typeCode;
}

void VNPictureView::addFiles(const QStringList& files) { m_files += files; }
void VNPictureView::clear() { m_files.clear(); }
int VNPictureView::curPage() const { return m_curPage; }
int VNPictureView::pageCount() const { return m_pageCount; }
QStringList VNPictureView::getSelectedFiles() const { return {}; }
bool VNPictureView::event(QEvent* event) { return QWidget::event(event); }
QSize VNPictureView::minimumSizeHint() const { return {204, 155}; }
void VNPictureView::setCurPage(int) {}
void VNPictureView::removePictures(QStringList) {}
void VNPictureView::showInFolder(bool) {}
void VNPictureView::mousePressEvent(QMouseEvent*) {}
void VNPictureView::mouseReleaseEvent(QMouseEvent*) {}
void VNPictureView::mouseDoubleClickEvent(QMouseEvent*) {}
void VNPictureView::mouseMoveEvent(QMouseEvent*) {}
void VNPictureView::paintEvent(QPaintEvent*) {}
void VNPictureView::resizeEvent(QResizeEvent*) {}
void VNPictureView::updatePageCount() {}
int VNPictureView::cellsPerPage() const { return m_rows * m_columns; }
int VNPictureView::shownCells() const { return 0; }
int VNPictureView::cellAt(const QPoint&) const { return -1; }
QString VNPictureView::fileOfCell(int) const { return {}; }
QString VNPictureView::createSnapImage(const QString& path) const { return path; }
