/*
 * Checks the pictures compiled into the program against a tab-separated manifest in the source
 * tree. The fixture loads the manifest before each of its tests into a map keyed by name and
 * format, and loadsAsDeclared compares one resource path with its row. The tests reach the
 * pictures from several sides: the manifest itself, the SVG sources, the urls of the style sheet
 * and the names written in the client's sources. Those scans read files below VN_SOURCE_DIR, so
 * the source tree must be present at run time. Two further tests look at the header of the alarm
 * sound and the contrast of the login panel.
 */
#include "ResFun.h"

#include <cmath>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QMovie>
#include <QSet>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QTextStream>

#include <gtest/gtest.h>

namespace {

// The closing slash matters: manifest keys are appended directly to this root and are cut from a
// path by its length.
const QString kPictureRoot = QStringLiteral(":/png/res/darkgreen/png/");

// One manifest row. For a strip, size covers the whole strip with its frames side by side; for an
// animation, size is that of one frame and frames is the length of the animation.
struct Picture
{
    QString name;
    QStringList formats;
    bool strip = false;
    QSize size;
    int frames = 1;
};

// Manifest rows by "<name>.<format>".
QMap<QString, Picture> readManifest(QString *error)
{
    // On failure the error text is set and the rows read so far are returned, so a caller must
    // look at the error before using the map.
    QMap<QString, Picture> rows;
    QFile f(QStringLiteral(VN_SOURCE_DIR "/resources/pictures/manifest.tsv"));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        *error = "cannot read " + f.fileName();
        return rows;
    }
    QTextStream in(&f);
    // The first line that is neither blank nor a comment holds the column titles and is skipped.
    bool header = true;
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        if (header) {
            header = false;
            continue;
        }
        const QStringList cols = line.split('\t');
        if (cols.size() != 5) {
            *error = "bad row: " + line;
            return rows;
        }
        Picture p;
        p.name = cols[0];
        // Strips exist only as PNG. For other pictures the column lists formats joined by a plus
        // sign: "svg+png8" becomes svg and png, and so two rows for one picture.
        p.strip = cols[1] == "sprite" || cols[1] == "push";
        p.formats = p.strip ? QStringList{"png"} : cols[1].split('+');
        // A png8 picture is a PNG file with a palette.
        p.formats.replaceInStrings(QRegularExpression("^png8$"), "png");
        // "64x16" becomes 64 by 16; a missing or unreadable part becomes 0 and then fails the size
        // comparison.
        const QStringList wh = cols[2].split('x');
        p.size = QSize(wh.value(0).toInt(), wh.value(1).toInt());
        p.frames = cols[3].toInt();
        for (const QString &format : p.formats)
            rows.insert(p.name + '.' + format, p);
    }
    return rows;
}

// Width of one state's picture: a strip 64 wide with 4 frames gives 16. The frame count of a strip
// must not be 0, because it is the divisor.
int frameWidth(const Picture &p)
{
    return p.strip ? p.size.width() / p.frames : p.size.width();
}

// True as soon as one pixel is not fully transparent, whatever its colour. An image without pixels
// gives false.
bool hasInk(const QImage &img)
{
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qAlpha(img.pixel(x, y)) > 0)
                return true;
    return false;
}

// Loads one compiled-in picture by its path and compares it with its manifest row.
testing::AssertionResult loadsAsDeclared(const QString &path, const QMap<QString, Picture> &manifest)
{
    if (!path.startsWith(kPictureRoot))
        return testing::AssertionFailure() << "not a themed picture path: " << path.toStdString();
    const QString key = path.mid(kPictureRoot.size());
    const auto it = manifest.find(key);
    if (it == manifest.end())
        return testing::AssertionFailure() << "no manifest row for " << key.toStdString();
    const Picture &p = *it;
    // The text after the last dot selects the check: svg, gif, or a plain image for the rest.
    const QString format = key.section('.', -1);
    if (format == "svg") {
        // An SVG is only parsed and measured; unlike the plain images it is not tested for visible
        // content.
        QSvgRenderer svg(path);
        if (!svg.isValid())
            return testing::AssertionFailure() << "svg does not load: " << path.toStdString();
        if (svg.defaultSize() != QSize(frameWidth(p), p.size.height()))
            return testing::AssertionFailure() << path.toStdString() << " has size " << svg.defaultSize().width()
                                               << "x" << svg.defaultSize().height();
        return testing::AssertionSuccess();
    }
    if (format == "gif") {
        QMovie movie(path);
        if (!movie.isValid())
            return testing::AssertionFailure() << "gif does not load: " << path.toStdString();
        // An animation needs at least two frames, even when the manifest agrees with a count of
        // one.
        if (movie.frameCount() != p.frames || p.frames < 2)
            return testing::AssertionFailure() << path.toStdString() << " has " << movie.frameCount()
                                               << " frames, declared " << p.frames;
        if (!movie.jumpToFrame(0))
            return testing::AssertionFailure() << "no first frame in " << path.toStdString();
        // The first image is kept before stepping on, so that the second frame can be compared
        // with it; equal images mean that nothing moves.
        const QImage first = movie.currentImage();
        if (!movie.jumpToNextFrame() || movie.currentImage() == first)
            return testing::AssertionFailure() << path.toStdString() << " does not move";
        if (first.size() != p.size || movie.nextFrameDelay() <= 0)
            return testing::AssertionFailure() << path.toStdString() << " has the wrong size or no delay";
        return testing::AssertionSuccess();
    }
    const QImage img(path);
    if (img.isNull())
        return testing::AssertionFailure() << "does not load: " << path.toStdString();
    // For a strip this compares the full width; its single frames are cut out afterwards.
    if (img.size() != p.size)
        return testing::AssertionFailure() << path.toStdString() << " is " << img.width() << "x" << img.height()
                                           << ", declared " << p.size.width() << "x" << p.size.height();
    if (p.strip) {
        // One glyph per state: every frame drawn, and no two frames alike.
        const int fw = frameWidth(p);
        QList<QImage> frames;
        // Frame i starts at column i * fw: a strip 60 wide with 3 frames is cut at 0, 20 and 40.
        for (int i = 0; i < p.frames; ++i)
            frames << img.copy(i * fw, 0, fw, img.height());
        for (int i = 0; i < frames.size(); ++i) {
            if (!hasInk(frames[i]))
                return testing::AssertionFailure() << path.toStdString() << " frame " << i << " is empty";
            // Comparing with earlier frames only covers each pair once. QImage compares the
            // contents, so two separate copies with the same pixels count as alike.
            for (int j = 0; j < i; ++j)
                if (frames[i] == frames[j])
                    return testing::AssertionFailure() << path.toStdString() << " frames " << j << " and " << i
                                                       << " are alike";
        }
    } else if (!hasInk(img)) {
        return testing::AssertionFailure() << path.toStdString() << " is empty";
    }
    return testing::AssertionSuccess();
}

// Both assertions in SetUp are fatal, so no test body runs on an unreadable or empty manifest,
// where a loop over the rows would pass without checking a thing.
class CompiledPictures : public testing::Test
{
protected:
    void SetUp() override
    {
        QString error;
        manifest = readManifest(&error);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        ASSERT_FALSE(manifest.isEmpty());
    }
    QMap<QString, Picture> manifest;
};

TEST_F(CompiledPictures, EveryManifestRowLoadsAtItsSize)
{
    for (auto it = manifest.cbegin(); it != manifest.cend(); ++it)
        EXPECT_TRUE(loadsAsDeclared(kPictureRoot + it.key(), manifest));
}

TEST_F(CompiledPictures, SizesThatWidgetsRelyOn)
{
    // Sizes and frame widths written down independently of the manifest, so a changed row fails
    // here even if the picture was changed along with it.
    const struct
    {
        const char *key;
        QSize size;
        int frameWidth;
    } cases[] = {
        {"home/Header/max.png", {64, 16}, 16},           {"home/Header/restore.png", {64, 16}, 16},
        {"home/Header/tab_dropdown.png", {72, 56}, 24},  {"home/Header/TabClose.png", {48, 16}, 16},
        {"common/Add.png", {60, 20}, 20},                {"home/controlPanel/01_MainView.png", {116, 116}, 116},
        {"home/controlPanel/01_MainView_hover.png", {116, 116}, 116},
        {"home/controlPanel/MenuInfo.png", {27, 27}, 27}, {"splash/splash.png", {598, 366}, 598},
    };
    for (const auto &c : cases) {
        // This must stop the test, because the operator[] below would insert a default row for a
        // missing key.
        ASSERT_TRUE(manifest.contains(c.key)) << c.key;
        const Picture &p = manifest[c.key];
        EXPECT_EQ(p.size, c.size) << c.key;
        EXPECT_EQ(frameWidth(p), c.frameWidth) << c.key;
    }
}

TEST_F(CompiledPictures, EverySourceHasARow)
{
    const QString root = QStringLiteral(VN_SOURCE_DIR "/resources/pictures/svg/");
    QDirIterator it(root, {"*.svg"}, QDir::Files, QDirIterator::Subdirectories);
    int sources = 0;
    while (it.hasNext()) {
        // Drops the root and the four characters of ".svg", so "common/Add.svg" below the root
        // becomes "common/Add".
        const QString name = it.next().mid(root.size()).chopped(4);
        ++sources;
        bool found = false;
        for (const Picture &p : manifest)
            found = found || p.name == name;
        EXPECT_TRUE(found) << "source without a manifest row: " << name.toStdString();
    }
    // A missing folder yields no files, and the loop alone would then pass.
    EXPECT_GT(sources, 0);
}

TEST_F(CompiledPictures, EveryStyleSheetUrlLoads)
{
    QFile qss(ResFun::GetResUrlByName("Vantelis_gray1", ResFun::kQss, true));
    ASSERT_TRUE(qss.open(QIODevice::ReadOnly)) << "the style sheet is not compiled in";
    const QString text = QString::fromUtf8(qss.readAll());
    // The first group takes an optional quote and \1 asks for the same at the end, so quoted and
    // bare urls both match; the second group is the path.
    const QRegularExpression url(QStringLiteral("url\\(\\s*(\"?)([^\")]*)\\1\\s*\\)"));
    int urls = 0;
    for (auto m = url.globalMatch(text); m.hasNext();) {
        const auto match = m.next();
        const QString path = match.captured(2);
        ++urls;
        EXPECT_TRUE(loadsAsDeclared(path, manifest));
        if (path.contains(' '))
            EXPECT_EQ(match.captured(1), "\"") << "an url with a blank must be quoted: " << path.toStdString();
    }
    // Guards against a pattern or style sheet change that leaves the loop with little or nothing
    // to check.
    EXPECT_GT(urls, 30);
}

// Names written literally anywhere in the client's sources.
TEST_F(CompiledPictures, EveryLiteralNameInClientLoads)
{
    // Each pattern takes a literal that directly follows the call's bracket, optionally wrapped in
    // QStringLiteral or QString; names put together at run time do not match. The first four
    // loaders get their extension from the suffix, so "common/Add" is looked up as
    // "common/Add.png". The last two patterns expect the extension in the literal itself.
    const struct
    {
        QRegularExpression re;
        const char *suffix;
    } patterns[] = {
        {QRegularExpression(R"(GetPngResUrlByName\(\s*(?:QStringLiteral\(|QString\()?"([^"]+)\")"), ".png"},
        {QRegularExpression(R"(GetSvgResUrlByName\(\s*(?:QStringLiteral\(|QString\()?"([^"]+)\")"), ".svg"},
        {QRegularExpression(R"(GetGifResUrlByName\(\s*(?:QStringLiteral\(|QString\()?"([^"]+)\")"), ".gif"},
        {QRegularExpression(R"(GetBmpResUrlByName\(\s*(?:QStringLiteral\(|QString\()?"([^"]+)\")"), ".bmp"},
        {QRegularExpression(R"((?:GetImageFromFile|GetWindowIcon)\(\s*(?:QStringLiteral\(|QString\()?"([^"]+)\")"), ""},
        {QRegularExpression(R"(":/png/res/darkgreen/png/([^"]+)\")"), ""},
    };
    QDirIterator it(QStringLiteral(VN_SOURCE_DIR "/client"), {"*.cpp", "*.h", "*.ui"}, QDir::Files,
                    QDirIterator::Subdirectories);
    int names = 0;
    while (it.hasNext()) {
        QFile f(it.next());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        for (const auto &p : patterns)
            for (auto m = p.re.globalMatch(text); m.hasNext();) {
                const QString name = m.next().captured(1);
                ++names;
                EXPECT_TRUE(loadsAsDeclared(kPictureRoot + name + p.suffix, manifest)) << "in " << f.fileName().toStdString();
            }
    }
    // Puts the count in the test report only; no minimum is demanded.
    RecordProperty("literal_names", names);
}

// Every text in the client's sources that names a picture (it starts with one of the picture
// folders), however it reaches the loader (a page's own picture helper, a sprite setter, a
// themed icon), has a manifest row: a name without one paints a blank square. The settings
// file is left out: its keys ("file/log", ...) share a folder's name and are no pictures.
TEST_F(CompiledPictures, EveryPictureNameInClientHasARow)
{
    QSet<QString> names;
    for (const Picture &p : manifest)
        names.insert(p.name);
    // The folder names come from the disk, so a new top-level folder is searched for without a
    // change here.
    const QStringList folders =
        QDir(QStringLiteral(VN_SOURCE_DIR "/resources/pictures/svg")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // With no folders the pattern below would instead match quoted texts that begin with a slash.
    ASSERT_FALSE(folders.isEmpty());
    // The quoted text must end in a letter, digit or underscore, so a bare prefix such as
    // "common/" is not taken for a picture name.
    const QRegularExpression named(
        QStringLiteral("\"((?:%1)/[A-Za-z0-9_ /.-]*[A-Za-z0-9_])\"").arg(folders.join(QLatin1Char('|'))));
    const QRegularExpression suffix(QStringLiteral("\\.(png|svg|gif|bmp)$"));
    QDirIterator it(QStringLiteral(VN_SOURCE_DIR "/client"), {"*.cpp", "*.ui"}, QDir::Files,
                    QDirIterator::Subdirectories);
    int found = 0;
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.endsWith(QLatin1String("/VNAppSettings.cpp")))
            continue;
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        for (auto m = named.globalMatch(text); m.hasNext();) {
            // Manifest names carry no extension, so "common/Add.png" and "common/Add" must both
            // become "common/Add".
            const QString name = m.next().captured(1).remove(suffix);
            ++found;
            EXPECT_TRUE(names.contains(name)) << name.toStdString() << " in " << path.toStdString();
        }
    }
    EXPECT_GT(found, 100);
}

TEST(CompiledSound, AlarmWaveBesideThePrograms)
{
    QFile wav(QStringLiteral(VN_TEST_BINARY_DIR "/bin/Alarm.WAV"));
    ASSERT_TRUE(wav.open(QIODevice::ReadOnly));
    const QByteArray bytes = wav.readAll();
    // The header takes 44 bytes. Requiring more makes sure that there is sound data and that the
    // indexes up to 43 are valid.
    ASSERT_GT(bytes.size(), 44);
    EXPECT_EQ(bytes.left(4), "RIFF");
    EXPECT_EQ(bytes.mid(8, 8), "WAVEfmt ");
    EXPECT_EQ(bytes.mid(36, 4), "data");
    // The size is stored with its lowest byte first: 0x10 0x27 0 0 gives 10000. The quint8 casts
    // keep bytes above 127 from turning negative, and the quint32 cast keeps the top byte from
    // being shifted into a sign bit.
    const quint32 dataSize = quint8(bytes[40]) | quint8(bytes[41]) << 8 | quint8(bytes[42]) << 16 | quint32(quint8(bytes[43])) << 24;
    // The sound data must reach exactly to the end of the file, with no further chunk after it.
    EXPECT_EQ(dataSize, quint32(bytes.size() - 44));
}

} // namespace

namespace {

// WCAG's relative luminance of an sRGB colour.
double luminance(const QColor &c)
{
    // Undoes the sRGB curve for one channel. The weights below add up to 1, so black gives 0 and
    // white gives 1.
    auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

} // namespace

// The login dialog's left panel carries white texts (the mode buttons and the footer) on its
// panel picture: every point of the picture must leave them legible (contrast 4.5:1 or more).
TEST(LoginPanelPicture, KeepsWhiteTextLegible)
{
    const QImage panel(kPictureRoot + QStringLiteral("login/Theme.png"));
    ASSERT_FALSE(panel.isNull());
    // White text has its lowest contrast on the lightest point, so finding that one point covers
    // the whole picture.
    double lightest = 0;
    for (int y = 0; y < panel.height(); ++y) {
        for (int x = 0; x < panel.width(); ++x) lightest = std::max(lightest, luminance(panel.pixelColor(x, y)));
    }
    // 1.0 is the luminance of white. A ratio of 4.5 allows a lightest point of about 1.05 / 4.5 -
    // 0.05 = 0.183.
    const double contrast = (1.0 + 0.05) / (lightest + 0.05);
    EXPECT_GE(contrast, 4.5) << "white on the panel's lightest point has a contrast of " << contrast;
}
