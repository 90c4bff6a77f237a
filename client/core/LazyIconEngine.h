#pragma once

#include <QIcon>
#include <QIconEngine>
#include <QString>

// An icon made from a picture file (usually a compiled-in resource) that decodes the file
// when the icon is first drawn or asked for a pixmap or size, not when it is made: a window
// builds many icons it does not show at once (hidden menus, hover and pressed states, tree
// states), and decoding each one while the window is built delays its first showing.
//
// Once decoded it answers exactly as an icon made from the file directly would; the client
// draws icons at their pixmaps' own device pixel ratio of 1, so the pixels are the same. Used
// on the GUI thread only, like every icon.
class LazyIconEngine : public QIconEngine
{
public:
    // An icon of the picture at path, decoded on first use. As with an icon made from the
    // path directly, an empty path gives a null icon, and a path that names no picture gives
    // an icon that draws nothing and has no sizes.
    static QIcon fromFile(const QString& path);

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    void addPixmap(const QPixmap& pixmap, QIcon::Mode mode, QIcon::State state) override;
    void addFile(const QString& fileName, const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QString key() const override;
    QIconEngine* clone() const override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) const override;
    void virtual_hook(int id, void* data) override;

    // How many pictures lazy icons have decoded in this process so far (for tests and
    // measurements of what a window decodes).
    static int decodedCount();

private:
    explicit LazyIconEngine(const QString& path);
    LazyIconEngine(const LazyIconEngine& other) = default;

    // The icon made from the file, decoded on the first call.
    QIcon& decoded() const;

    QString m_strPath;
    mutable QIcon m_decoded;
    mutable bool m_bDecoded = false;
};
