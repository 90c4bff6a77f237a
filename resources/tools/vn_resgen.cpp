// Build-time generator of the client's pictures, alarm sound and resource index. It reads the
// picture manifest, draws every picture from its SVG source in the manifest's colours and
// writes PNG, BMP, SVG and GIF files, sprite strips, Alarm.WAV and the .qrc that rcc compiles.
#include <gif_lib.h>

#include <QCoreApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTextStream>
#include <QtEndian>
#include <QtMath>
#include <QVector>

#include <cstdio>
#include <vector>

namespace {

// Prefix of the picture names in the index: a file listed as "a/b.png" is opened by the client as
// ":/png/res/darkgreen/png/a/b.png".
const char kPicturePrefix[] = "/png/res/darkgreen/png";
const char kStyleSheetPrefix[] = "/qss/res/darkgreen";
// In hundredths of a second, the GIF unit: 10 shows each frame for 0.1 s, so 12 frames take 1.2 s
// a turn.
const int kGifFrameDelayCs = 10;

// One manifest line: five tab-separated columns with name, kind, size, frames and colours. A
// sprite with size 96x32, 3 frames and three comma-separated colours is a strip of three 32x32
// states.
struct Row
{
    int line = 0;
    QString name;
    QStringList formats; // png, png8, bmp, svg, gif
    bool strip = false;  // sprite or push: one state per frame
    QSize size;
    int frames = 1;
    QStringList colours;
};

// Returns false so that a failed check can report and leave in one statement.
bool fail(const QString &message)
{
    std::fprintf(stderr, "vn_resgen: %s\n", qPrintable(message));
    return false;
}

// Checks a row completely before anything is drawn. makePicture relies on the result: a size above
// zero, at least one frame, at least one valid colour, and for strips one colour per frame.
bool parseRow(const QString &text, int line, Row *row)
{
    const QStringList cols = text.split(QLatin1Char('\t'));
    if (cols.size() != 5)
        return fail(QStringLiteral("manifest line %1: expected 5 columns").arg(line));
    row->line = line;
    row->name = cols[0];
    const QString kind = cols[1];
    if (kind == QLatin1String("sprite") || kind == QLatin1String("push")) {
        row->strip = true;
        row->formats = QStringList(QStringLiteral("png"));
    } else {
        // Kinds can be joined: "png+svg" writes two files from one source.
        row->formats = kind.split(QLatin1Char('+'));
        for (const QString &f : row->formats)
            if (f != QLatin1String("png") && f != QLatin1String("png8") && f != QLatin1String("bmp")
                && f != QLatin1String("svg") && f != QLatin1String("gif"))
                return fail(QStringLiteral("manifest line %1: unknown kind %2").arg(line).arg(kind));
    }
    const QStringList wh = cols[2].split(QLatin1Char('x'));
    // The flags start false, so a size without exactly one "x" is caught by the check below.
    bool okW = false, okH = false, okF = false;
    if (wh.size() == 2)
        row->size = QSize(wh[0].toInt(&okW), wh[1].toInt(&okH));
    row->frames = cols[3].toInt(&okF);
    if (!okW || !okH || !okF || row->size.isEmpty() || row->frames < 1)
        return fail(QStringLiteral("manifest line %1: bad size or frames").arg(line));
    // Every state must get the same whole width: 96 pixels for 3 frames gives 32 each, while 100
    // would leave one over.
    if (row->strip && row->size.width() % row->frames != 0)
        return fail(QStringLiteral("manifest line %1: width is not a multiple of the frames").arg(line));
    row->colours = cols[4].split(QLatin1Char(','));
    for (const QString &c : row->colours)
        if (!QColor::isValidColor(c))
            return fail(QStringLiteral("manifest line %1: bad colour %2").arg(line).arg(c));
    if (row->strip && row->colours.size() != row->frames)
        return fail(QStringLiteral("manifest line %1: one colour per frame expected").arg(line));
    return true;
}

// The source with its palette placeholders replaced.
QByteArray paint(const QByteArray &source, const QString &fg, const QString &bg)
{
    QByteArray svg = source;
    svg.replace("@fg", fg.toLatin1());
    // "none" is the SVG paint value for drawing nothing, so a missing background leaves those
    // shapes unfilled.
    svg.replace("@bg", bg.isEmpty() ? QByteArray("none") : bg.toLatin1());
    return svg;
}

// Fits the drawing into the target rectangle. The source is parsed anew on each call because its
// colours are already written into the text.
bool render(const QByteArray &svg, QPainter *p, const QRectF &target, const Row &row)
{
    QSvgRenderer renderer(svg);
    if (!renderer.isValid())
        return fail(QStringLiteral("manifest line %1: %2.svg does not parse").arg(row.line).arg(row.name));
    renderer.render(p, target);
    return true;
}

// Needs at least one frame, and all frames in one size: the first one's width, height and colours
// are used for the whole file.
bool writeGif(const QString &path, const std::vector<QImage> &frames)
{
    // One colour table for the whole animation, taken from the first frame.
    const QImage first = frames.front().convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
    QVector<QRgb> table = first.colorTable();
    // GIF colour tables hold a power of two entries, so the size is rounded up: 200 colours need 8
    // bits and 256 entries. The added entries are zero.
    int bits = 1;
    while ((1 << bits) < table.size())
        ++bits;
    table.resize(1 << bits);
    ColorMapObject *map = GifMakeMapObject(1 << bits, nullptr);
    if (!map)
        return fail(QStringLiteral("out of memory"));
    for (int i = 0; i < table.size(); ++i) {
        map->Colors[i].Red = GifByteType(qRed(table[i]));
        map->Colors[i].Green = GifByteType(qGreen(table[i]));
        map->Colors[i].Blue = GifByteType(qBlue(table[i]));
    }
    int error = 0;
    // The false lets an existing file be overwritten, as a repeated build needs.
    GifFileType *gif = EGifOpenFileName(QFile::encodeName(path).constData(), false, &error);
    if (!gif) {
        GifFreeMapObject(map);
        return fail(QStringLiteral("cannot write %1: %2").arg(path).arg(GifErrorString(error)));
    }
    // Selects GIF89a, the version that has the extension blocks used below for looping and frame
    // delays.
    EGifSetGifVersion(gif, true);
    const int w = first.width(), h = first.height();
    bool ok = EGifPutScreenDesc(gif, w, h, bits, 0, map) == GIF_OK;
    // Loop for ever.
    const unsigned char loop[] = {1, 0, 0};
    // Once a call fails, ok stays false and the short-circuit skips the remaining writes.
    ok = ok && EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK
         && EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0") == GIF_OK
         && EGifPutExtensionBlock(gif, 3, loop) == GIF_OK && EGifPutExtensionTrailer(gif) == GIF_OK;
    for (const QImage &frame : frames) {
        if (!ok)
            break;
        // Mapped to the first frame's table without the padding, so the indices fit the shared
        // colour map. A colour the first frame lacks is replaced by a near one.
        QImage indexed = frame.convertToFormat(QImage::Format_Indexed8, first.colorTable(), Qt::ThresholdDither);
        GraphicsControlBlock gcb{};
        gcb.DisposalMode = DISPOSE_BACKGROUND;
        gcb.DelayTime = kGifFrameDelayCs;
        gcb.TransparentColor = NO_TRANSPARENT_COLOR;
        GifByteType ext[4];
        EGifGCBToExtension(&gcb, ext);
        // The control block applies to the image that follows it, so it is written first. The null
        // map makes the frame use the shared table.
        ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, ext) == GIF_OK
             && EGifPutImageDesc(gif, 0, 0, w, h, false, nullptr) == GIF_OK;
        // Written row by row because QImage pads its lines to four bytes: a row 30 pixels wide
        // occupies 32.
        for (int y = 0; ok && y < h; ++y)
            ok = EGifPutLine(gif, indexed.scanLine(y), w) == GIF_OK;
    }
    // The library made its own copy of the map with the screen description, so this one is still
    // ours to free.
    GifFreeMapObject(map);
    // Closing is done even after a failure, to release the file, and its own error counts too
    // because it writes the end of the file.
    if (EGifCloseFile(gif, &error) != GIF_OK)
        ok = false;
    return ok ? true : fail(QStringLiteral("cannot write %1").arg(path));
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    // The result is not checked: if the folder could not be made, opening the file fails and is
    // reported.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return fail(QStringLiteral("cannot write %1").arg(path));
    return true;
}

// Reads the pixels as 32-bit QRgb values, so the image must be in a 32-bit format. Stops at the
// first pixel that is not fully opaque.
bool isOpaque(const QImage &img)
{
    for (int y = 0; y < img.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x)
            if (qAlpha(line[x]) != 255)
                return false;
    }
    return true;
}

// The same picture with one byte a pixel when it has at most 256 colours, else null.
QImage exactPalette(const QImage &img)
{
    QHash<QRgb, int> index;
    QVector<QRgb> table;
    QImage out(img.size(), QImage::Format_Indexed8);
    for (int y = 0; y < img.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(img.constScanLine(y));
        uchar *dst = out.scanLine(y);
        for (int x = 0; x < img.width(); ++x) {
            // The top byte is forced to 255 so that pixels of equal colour share one key and one
            // table entry.
            const QRgb colour = line[x] | 0xff000000u;
            auto it = index.constFind(colour);
            if (it == index.constEnd()) {
                // A one-byte index reaches 256 entries, so the 257th distinct colour ends the
                // attempt.
                if (table.size() == 256)
                    return QImage();
                it = index.insert(colour, table.size());
                table.append(colour);
            }
            dst[x] = uchar(it.value());
        }
    }
    out.setColorTable(table);
    return out;
}

// A png8 picture is written with a palette: a third of the bytes to inflate and no filters
// to undo, so the client decodes it several times faster (the start splash is one). Its
// pixels must survive that exactly: a picture with see-through pixels or more than 256
// colours, or a file that reads back different, fails the build.
bool writePalettePng(const QString &path, const QImage &img, const Row &row)
{
    // makePicture converts a picture to RGB32 only after finding every pixel opaque, so the format
    // answers the question here.
    if (img.format() != QImage::Format_RGB32)
        return fail(QStringLiteral("manifest line %1: a png8 picture must be opaque").arg(row.line));
    const QImage indexed = exactPalette(img);
    if (indexed.isNull())
        return fail(QStringLiteral("manifest line %1: a png8 picture has more than 256 colours").arg(row.line));
    if (!indexed.save(path, "PNG"))
        return fail(QStringLiteral("cannot write %1").arg(path));
    // Images of different formats do not compare equal, hence the conversion before comparing.
    if (QImage(path).convertToFormat(QImage::Format_RGB32) != img)
        return fail(QStringLiteral("manifest line %1: the palette changed the picture").arg(row.line));
    return true;
}

// Writes one file per format of the row and adds each name to `files`, from which main builds the
// index.
bool makePicture(const Row &row, const QString &svgDir, const QString &outDir, QStringList *files)
{
    QFile src(svgDir + QLatin1Char('/') + row.name + QLatin1String(".svg"));
    if (!src.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("manifest line %1: no source %2").arg(row.line).arg(src.fileName()));
    const QByteArray source = src.readAll();
    const QString fg = row.colours.value(0);
    // In a strip the second colour belongs to the second state, so it must not be taken as a
    // background.
    const QString bg = row.strip ? QString() : row.colours.value(1);
    const QString base = outDir + QLatin1Char('/') + row.name;
    // A name may contain folders, so the folder is taken from the full path.
    QDir().mkpath(QFileInfo(base).absolutePath());

    for (const QString &format : row.formats) {
        // A png8 picture is an ordinary PNG file.
        const QString suffix = format == QLatin1String("png8") ? QStringLiteral("png") : format;
        const QString path = base + QLatin1Char('.') + suffix;
        // The suffix is compared, not the format, so "png+png8" in one row is refused as well as a
        // name repeated in another row.
        if (files->contains(row.name + QLatin1Char('.') + suffix))
            return fail(QStringLiteral("manifest line %1: %2.%3 listed twice").arg(row.line).arg(row.name).arg(suffix));
        if (format == QLatin1String("svg")) {
            if (!writeFile(path, paint(source, fg, bg)))
                return false;
        } else if (format == QLatin1String("gif")) {
            std::vector<QImage> frames;
            for (int i = 0; i < row.frames; ++i) {
                QImage img(row.size, QImage::Format_RGB32);
                // The background is filled here and left out of the drawing below, so it does not
                // turn with it and leaves no bare corners.
                img.fill(QColor(bg.isEmpty() ? QStringLiteral("#ffffff") : bg).rgb());
                QPainter p(&img);
                p.setRenderHint(QPainter::Antialiasing);
                // Moves the origin to the centre, turns, and moves it back, so the drawing spins
                // in place. With 12 frames the steps are 30 degrees and the last is 330, so the
                // loop continues without showing one position twice.
                p.translate(row.size.width() / 2.0, row.size.height() / 2.0);
                p.rotate(360.0 * i / row.frames);
                p.translate(-row.size.width() / 2.0, -row.size.height() / 2.0);
                if (!render(paint(source, fg, QString()), &p, QRectF(QPointF(0, 0), row.size), row))
                    return false;
                p.end();
                frames.push_back(img);
            }
            if (!writeGif(path, frames))
                return false;
        } else {
            // BMP is drawn on white without alpha; the PNG kinds start transparent.
            const bool opaque = format == QLatin1String("bmp");
            QImage img(row.size, opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
            img.fill(opaque ? QColor(Qt::white) : QColor(Qt::transparent));
            QPainter p(&img);
            p.setRenderHint(QPainter::Antialiasing);
            if (row.strip) {
                // Each state is drawn in its own colour beside the last: for 96x32 with 3 frames,
                // at x = 0, 32 and 64.
                const int fw = row.size.width() / row.frames;
                for (int i = 0; i < row.frames; ++i)
                    if (!render(paint(source, row.colours[i], QString()), &p,
                                QRectF(i * fw, 0, fw, row.size.height()), row))
                        return false;
            } else if (!render(paint(source, fg, bg), &p, QRectF(QPointF(0, 0), row.size), row)) {
                return false;
            }
            // The painter must let go of the image before it is converted, replaced or saved.
            p.end();
            // A picture without a single see-through pixel is written without its alpha
            // channel: it looks the same, and the client decodes it straight into an opaque
            // pixmap instead of scanning and copying it (the start splash is one).
            if (!opaque && isOpaque(img))
                img = img.convertToFormat(QImage::Format_RGB32);
            if (format == QLatin1String("png8")) {
                if (!writePalettePng(path, img, row))
                    return false;
            } else if (!img.save(path, format.toUpper().toLatin1().constData()))
                return fail(QStringLiteral("cannot write %1").arg(path));
        }
        // Added only after the file was written, so the index lists no file that failed.
        files->append(row.name + QLatin1Char('.') + suffix);
    }
    return true;
}

// A two-tone chime, 16-bit mono PCM.
QByteArray alarmWave()
{
    const int rate = 16000, seconds = 1;
    const int samples = rate * seconds;
    // Two bytes for each of the 16000 samples, left uninitialised because the loop fills them all.
    QByteArray pcm(samples * 2, Qt::Uninitialized);
    for (int i = 0; i < samples; ++i) {
        const double t = double(i) / rate;
        // The tone changes every quarter second: 880, 660, 880, 660 Hz.
        const double freq = (int(t * 4) % 2) ? 660.0 : 880.0;
        const double phase = std::fmod(t, 0.25) / 0.25;
        // Phase runs from 0 to 1 within a tone. The volume climbs from silence during the first
        // twentieth (12.5 ms), which avoids a click, then sinks: 0.7 at phase 0.5 and close to 0.4
        // at the end.
        const double envelope = std::min(1.0, phase * 20) * (1.0 - phase * 0.6);
        const qint16 v = qint16(std::sin(2 * M_PI * freq * t) * envelope * 12000);
        qToLittleEndian<qint16>(v, pcm.data() + 2 * i);
    }
    QByteArray wav;
    // WAV numbers are little-endian, so both helpers convert whatever the byte order of the build
    // machine.
    auto u32 = [&wav](quint32 v) { char b[4]; qToLittleEndian(v, b); wav.append(b, 4); };
    auto u16 = [&wav](quint16 v) { char b[2]; qToLittleEndian(v, b); wav.append(b, 2); };
    wav.append("RIFF");
    // Counts everything after this field: 4 bytes "WAVE", 24 for the format chunk, 8 for the data
    // header and the samples, here 36 + 32000 = 32036.
    u32(36 + pcm.size());
    wav.append("WAVEfmt ");
    // Chunk length 16, PCM, one channel, sample rate, bytes per second, bytes per sample frame,
    // bits per sample. The rate and sample width must match the samples made above.
    u32(16); u16(1); u16(1); u32(rate); u32(rate * 2); u16(2); u16(16);
    wav.append("data");
    u32(pcm.size());
    wav.append(pcm);
    return wav;
}

QString xmlEscape(QString s)
{
    // The ampersand goes first; otherwise the one in "&lt;" would be escaped again and give
    // "&amp;lt;".
    return s.replace(QLatin1Char('&'), QLatin1String("&amp;"))
        .replace(QLatin1Char('<'), QLatin1String("&lt;"))
        .replace(QLatin1Char('"'), QLatin1String("&quot;"));
}

} // namespace

// Exits with 0 on success, 1 when something cannot be read, parsed, drawn or written, and 2 when
// an option is missing.
int main(int argc, char **argv)
{
    // This and the platform choice take effect only if set before the application object is made.
    // The offscreen platform lets the tool run on a machine without a display.
    QGuiApplication::setAttribute(Qt::AA_Use96Dpi);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOptions({{"manifest", "picture manifest", "file"},
                       {"svg", "folder of the SVG sources", "dir"},
                       {"out", "output folder of the pictures", "dir"},
                       {"qss", "application style sheet", "file"},
                       {"qrc", "resource index to write", "file"},
                       {"wav", "alarm sound to write", "file"}});
    parser.process(app);
    // An option given with an empty value counts as missing. The comma operator discards the false
    // from fail and returns the exit code.
    for (const char *opt : {"manifest", "svg", "out", "qss", "qrc", "wav"})
        if (parser.value(QLatin1String(opt)).isEmpty())
            return fail(QStringLiteral("--%1 is required").arg(QLatin1String(opt))), 2;

    QFile manifest(parser.value("manifest"));
    if (!manifest.open(QIODevice::ReadOnly | QIODevice::Text))
        return fail(QStringLiteral("cannot read %1").arg(manifest.fileName())), 1;
    // Made absolute because rcc resolves relative names against the folder of the .qrc, not the
    // folder the tool was started in.
    const QString outDir = QDir(parser.value("out")).absolutePath();
    QStringList files;
    QTextStream in(&manifest);
    in.setCodec("UTF-8");
    int line = 0;
    bool header = true;
    while (!in.atEnd()) {
        const QString text = in.readLine();
        // Counted before blank and comment lines are skipped, so messages give the line number an
        // editor shows.
        ++line;
        if (text.isEmpty() || text.startsWith(QLatin1Char('#')))
            continue;
        // The first line that is neither blank nor a comment holds the column names and is not
        // parsed.
        if (header) { // column names
            header = false;
            continue;
        }
        Row row;
        // The first bad row ends the run before the index is written; pictures already made stay
        // on disk.
        if (!parseRow(text, line, &row) || !makePicture(row, parser.value("svg"), outDir, &files))
            return 1;
    }

    if (!writeFile(parser.value("wav"), alarmWave()))
        return 1;

    QString qrc;
    QTextStream q(&qrc);
    q << "<!DOCTYPE RCC><RCC version=\"1.0\">\n<qresource prefix=\"" << kPicturePrefix << "\">\n";
    // Sorted so that the index does not depend on the order of the manifest rows.
    files.sort();
    // The alias is the name the client uses; without it the absolute build path would become part
    // of the resource name.
    for (const QString &f : files)
        q << "  <file alias=\"" << xmlEscape(f) << "\">" << xmlEscape(outDir + QLatin1Char('/') + f) << "</file>\n";
    q << "</qresource>\n<qresource prefix=\"" << kStyleSheetPrefix << "\">\n";
    const QString qss = QFileInfo(parser.value("qss")).absoluteFilePath();
    q << "  <file alias=\"" << xmlEscape(QFileInfo(qss).fileName()) << "\">" << xmlEscape(qss) << "</file>\n";
    q << "</qresource>\n</RCC>\n";
    q.flush();
    return writeFile(parser.value("qrc"), qrc.toUtf8()) ? 0 : 1;
}
