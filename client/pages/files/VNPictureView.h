#pragma once

#include <QImage>
#include <QMap>
#include <QPoint>
#include <QSet>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QWidget>

class QMenu;
class QThreadPool;

// The thumbnail grid of a file search panel: the files a search found, laid out a page at a
// time in equal cells (pictures, or for record files their cover pictures with a play mark).
// The operator selects with click, Ctrl+click and rubber band, opens with a double click,
// reads a file's description in its tool tip and reaches show-in-folder, delete and copy in
// the context menu. Knows nothing of searches; reports through signals. GUI thread only, but
// thumbnails are decoded by the grid's own worker threads: a page of camera pictures decoded
// one after the other would hold the window for seconds. A result is taken only while its
// page visit lasts (the visit number it was asked for is still current), so the cache always
// holds pictures of the page shown. The properties "thumbnailsLoaded" and "thumbnailsShown"
// count the cells of the visit whose load has ended (picture or none) and those painted with
// their thumbnail.
class VNPictureView : public QWidget
{
    Q_OBJECT

public:
    explicit VNPictureView(QWidget* parent);
    ~VNPictureView() override;

    // viewType non-zero: the list holds record files. typeCode is kept only.
    void setViewType(unsigned viewType, unsigned typeCode);

    void addFiles(const QStringList& files);
    void clear();
    int curPage() const;
    int pageCount() const;
    // The selected files, in the order they were selected.
    QStringList getSelectedFiles() const;

    bool event(QEvent* event) override;
    QSize minimumSizeHint() const override;

public slots:
    void setCurPage(int page);
    void removePictures(QStringList files);
    void showInFolder(bool checked);

signals:
    void pageCountChanged(int pageCount);
    void curPageChanged(int curPage);
    void mouseClicked(QString file);
    void mouseDoubleClicked(QString picture);
    void ActionDelFileTrigger();
    void ActionCopyFileTrigger();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void updatePageCount();
    int cellsPerPage() const;
    int shownCells() const;
    int cellAt(const QPoint& point) const;
    QString fileOfCell(int cell) const;
    QString createSnapImage(const QString& path) const;
    // Drops the thumbnails, the pending loads and the painted marks of the page visit.
    void dropThumbnails();
    void requestThumbnail(int cell);
    void thumbnailLoaded(int visit, int cell, const QImage& image);
    const QImage& playMark();

    int m_rows = 0;
    int m_columns = 0;
    int m_curPage = -1;
    int m_pageCount = 0;
    int m_margin = 9;
    unsigned m_viewType = 0;
    unsigned m_typeCode = 1;
    bool m_playMark = false;
    bool m_pressed = false;
    QSize m_thumbSize{186, 137};
    QSize m_playMarkSize{38, 38};
    QPoint m_pressPoint;
    QStringList m_files;
    QList<int> m_selection;
    QVector<QRect> m_cells;
    QMap<int, QImage> m_thumbs;
    // Cells whose load was asked for in this visit, and cells painted with their thumbnail.
    QSet<int> m_requested;
    QSet<int> m_painted;
    int m_visit = 0;
    QImage m_playMarkImage;
    bool m_playMarkLoaded = false;
    QMenu* m_menu = nullptr;
    QThreadPool* m_loader = nullptr;
};
