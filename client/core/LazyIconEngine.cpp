/*
 * Puts off decoding a picture file until an icon is really used. fromFile wraps a path in an
 * engine, and painting, size and pixmap requests all go through decoded(), which builds an
 * ordinary QIcon once and forwards to it from then on. A process-wide counter records each such
 * build.
 */
#include "LazyIconEngine.h"

#include <QCoreApplication>
#include <QPaintDevice>
#include <QPainter>
#include <QPixmap>

namespace {
// Plain int without locking, which relies on icons being used on the GUI thread only.
int g_decodedCount = 0;
}  // namespace

LazyIconEngine::LazyIconEngine(const QString& path) : m_strPath(path) {}

QIcon LazyIconEngine::fromFile(const QString& path)
{
    // Without this the QIcon would hold an engine, and so would not be null.
    if (path.isEmpty()) {
        return QIcon();
    }
    return QIcon(new LazyIconEngine(path));
}

int LazyIconEngine::decodedCount()
{
    return g_decodedCount;
}

QIcon& LazyIconEngine::decoded() const
{
    if (!m_bDecoded) {
        // Set whatever the file turns out to hold, so a missing picture is tried once, counted
        // once and not looked for again.
        m_bDecoded = true;
        m_decoded = QIcon(m_strPath);
        ++g_decodedCount;
    }
    return m_decoded;
}

void LazyIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state)
{
    // As an icon made from the file paints: the pixmap chosen for the rectangle's size in
    // device pixels, drawn into the rectangle.
    qreal ratio = 1.0;
    if (QCoreApplication::testAttribute(Qt::AA_UseHighDpiPixmaps) && painter->device() != nullptr) {
        // At ratio 2 a 16x16 rectangle asks for a 32x32 pixmap, which is then drawn into the 16x16
        // rectangle.
        ratio = painter->device()->devicePixelRatioF();
    }
    painter->drawPixmap(rect, pixmap(rect.size() * ratio, mode, state));
}

QSize LazyIconEngine::actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state)
{
    return decoded().actualSize(size, mode, state);
}

QPixmap LazyIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state)
{
    return decoded().pixmap(size, mode, state);
}

void LazyIconEngine::addPixmap(const QPixmap& pixmap, QIcon::Mode mode, QIcon::State state)
{
    // Decodes first, so the added pixmap joins the file's own picture instead of being replaced by
    // it later.
    decoded().addPixmap(pixmap, mode, state);
}

void LazyIconEngine::addFile(const QString& fileName, const QSize& size, QIcon::Mode mode, QIcon::State state)
{
    decoded().addFile(fileName, size, mode, state);
}

QString LazyIconEngine::key() const
{
    return QStringLiteral("LazyIconEngine");
}

QIconEngine* LazyIconEngine::clone() const
{
    // The copy takes the decoded icon and its flag along; a copy made before decoding reads the
    // file for itself and counts again.
    return new LazyIconEngine(*this);
}

QList<QSize> LazyIconEngine::availableSizes(QIcon::Mode mode, QIcon::State state) const
{
    return decoded().availableSizes(mode, state);
}

void LazyIconEngine::virtual_hook(int id, void* data)
{
    switch (id) {
    case QIconEngine::AvailableSizesHook: {
        auto& argument = *static_cast<QIconEngine::AvailableSizesArgument*>(data);
        argument.sizes = availableSizes(argument.mode, argument.state);
        break;
    }
    default:
        QIconEngine::virtual_hook(id, data);
        break;
    }
}
