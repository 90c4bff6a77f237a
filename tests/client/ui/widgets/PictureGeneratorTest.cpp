/*
 * Runs the picture generator as a separate process on small manifests and checks the files it
 * leaves behind. Each test gets its own temporary folder, which the fixture fills with svg sources
 * and a style sheet before the test body starts. A test passes manifest rows to the run helper,
 * which puts the header in front, starts the program and hands back its exit code and error text.
 * The test then loads the pictures, the svg copy or the resource index from the output and
 * compares pixels, formats and names; rows with mistakes must end in an error message instead.
 */
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const char kHeader[] = "name\tkind\tsize\tframes\tcolours\n";
// The square covers 2 to 8 of 10 units, so the centre takes the @fg colour and the border of 2
// units stays see-through.
const char kGlyph[] = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\" viewBox=\"0 0 10 10\">"
                      "<rect x=\"2\" y=\"2\" width=\"6\" height=\"6\" fill=\"@fg\"/></svg>";
// Covers every pixel, as the start splash does.
const char kCard[] = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\" viewBox=\"0 0 10 10\">"
                     "<rect width=\"10\" height=\"10\" fill=\"@bg\"/>"
                     "<rect x=\"2\" y=\"2\" width=\"6\" height=\"6\" fill=\"@fg\"/></svg>";

// Covers every pixel with two smooth ramps, one to @fg and one to @bg: far more than 256
// colours.
const char kRamp[] = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"600\" height=\"10\" viewBox=\"0 0 600 10\">"
                     "<defs><linearGradient id=\"f\"><stop offset=\"0\" stop-color=\"#000000\"/>"
                     "<stop offset=\"1\" stop-color=\"@fg\"/></linearGradient>"
                     "<linearGradient id=\"b\"><stop offset=\"0\" stop-color=\"#000000\"/>"
                     "<stop offset=\"1\" stop-color=\"@bg\"/></linearGradient></defs>"
                     "<rect width=\"600\" height=\"5\" fill=\"url(#f)\"/>"
                     "<rect y=\"5\" width=\"600\" height=\"5\" fill=\"url(#b)\"/></svg>";

class PictureGenerator : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir().mkpath(dir.filePath("svg/a")));
        ASSERT_TRUE(write("svg/a/glyph.svg", kGlyph));
        ASSERT_TRUE(write("svg/a/card.svg", kCard));
        ASSERT_TRUE(write("svg/a/ramp.svg", kRamp));
        ASSERT_TRUE(write("svg/a/broken.svg", "<svg"));
        ASSERT_TRUE(write("style.qss", "*{}"));
    }
    // True only if the file opened and took every byte; the folder must exist already, which is
    // why SetUp makes svg/a first.
    bool write(const QString &name, const QByteArray &bytes)
    {
        QFile f(dir.filePath(name));
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    }
    // Runs the generator on a manifest; returns its exit code, -1 for a crash.
    int run(const QByteArray &rows, QString *err = nullptr)
    {
        // -2 and -3 mark trouble of the test itself, apart from the program's own exit codes and
        // the -1 of a crash.
        if (!write("manifest.tsv", QByteArray(kHeader) + rows))
            return -2;
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // In an AddressSanitizer build a leak report at exit would change the exit code that the
        // tests compare.
        env.insert("ASAN_OPTIONS", "detect_leaks=0");
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(VN_RESGEN),
                {"--manifest", dir.filePath("manifest.tsv"), "--svg", dir.filePath("svg"), "--out",
                 dir.filePath("out"), "--qss", dir.filePath("style.qss"), "--qrc", dir.filePath("out.qrc"),
                 "--wav", dir.filePath("Alarm.WAV")});
        // waitForFinished also returns false when the program could not be started, so -3 means
        // that or a run over 60 seconds.
        if (!p.waitForFinished(60000))
            return -3;
        if (err)
            *err = QString::fromLocal8Bit(p.readAllStandardError());
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }
    QTemporaryDir dir;
};

TEST_F(PictureGenerator, DrawsOneStateColourPerFrame)
{
    // The strip of 40 pixels holds 4 frames of 10, each drawn in its own colour of the list; the
    // second row asks for two files from one source.
    ASSERT_EQ(run("a/glyph\tsprite\t40x10\t4\t#ff0000,#00ff00,#0000ff,#000000\n"
                  "a/glyph\tbmp+svg\t10x10\t1\t#ff0000,#ffffff\n"), 0);
    const QImage strip(dir.filePath("out/a/glyph.png"));
    ASSERT_EQ(strip.size(), QSize(40, 10));
    const QRgb expected[] = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(0, 0, 0)};
    for (int i = 0; i < 4; ++i) {
        // Frame 1 has its centre at x = 15 and its corner at x = 10; the corner lies outside the
        // square and must stay clear.
        EXPECT_EQ(strip.pixel(i * 10 + 5, 5), expected[i]) << "frame " << i;
        EXPECT_EQ(qAlpha(strip.pixel(i * 10, 0)), 0) << "frame " << i << " corner";
    }
    const QImage bmp(dir.filePath("out/a/glyph.bmp"));
    EXPECT_EQ(bmp.size(), QSize(10, 10));
    QFile svg(dir.filePath("out/a/glyph.svg"));
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
    EXPECT_FALSE(svg.readAll().contains('@')) << "palette names left in the svg copy";
    QFile qrc(dir.filePath("out.qrc"));
    ASSERT_TRUE(qrc.open(QIODevice::ReadOnly));
    const QByteArray index = qrc.readAll();
    EXPECT_TRUE(index.contains("alias=\"a/glyph.bmp\""));
    EXPECT_TRUE(index.contains("alias=\"style.qss\""));
}

// A picture without a see-through pixel is written without an alpha channel (the client then
// decodes it straight into an opaque pixmap) and with the same pixels; one with see-through
// pixels keeps them.
TEST_F(PictureGenerator, OnlyPicturesWithSeeThroughPixelsKeepAnAlphaChannel)
{
    // The first colour replaces @fg and the second @bg, so the card shows red at the centre and
    // #102030 in the corner.
    ASSERT_EQ(run("a/card\tpng\t10x10\t1\t#ff0000,#102030\n"
                  "a/glyph\tpng\t10x10\t1\t#00ff00\n"), 0);
    const struct {
        const char* file;
        bool alpha;
        QRgb centre;
        QRgb corner;
    } cases[] = {
        {"out/a/card.png", false, qRgb(255, 0, 0), qRgb(0x10, 0x20, 0x30)},
        {"out/a/glyph.png", true, qRgb(0, 255, 0), qRgba(0, 0, 0, 0)},
    };
    for (const auto& c : cases) {
        const QImage picture(dir.filePath(c.file));
        ASSERT_EQ(picture.size(), QSize(10, 10)) << c.file;
        EXPECT_EQ(picture.hasAlphaChannel(), c.alpha) << c.file;
        EXPECT_EQ(picture.pixel(5, 5), c.centre) << c.file;
        EXPECT_EQ(picture.pixel(0, 0), c.corner) << c.file;
    }
}

// A png8 picture is a PNG file with a palette and exactly the pixels of the full-colour one.
TEST_F(PictureGenerator, PalettePicturesKeepEveryPixel)
{
    ASSERT_EQ(run("a/card\tpng8\t40x30\t1\t#ff0000,#102030\n"), 0);
    const QImage palette(dir.filePath("out/a/card.png"));
    // Both runs write out/a/card.png; the palette picture was read into memory above, before this
    // run replaces it.
    ASSERT_EQ(run("a/card\tpng\t40x30\t1\t#ff0000,#102030\n"), 0);
    const QImage full(dir.filePath("out/a/card.png"));
    ASSERT_EQ(palette.size(), QSize(40, 30));
    EXPECT_EQ(palette.format(), QImage::Format_Indexed8);
    EXPECT_FALSE(palette.hasAlphaChannel());
    // QImage compares unequal when the formats differ, so both are brought to the same one first.
    EXPECT_EQ(palette.convertToFormat(QImage::Format_RGB32), full.convertToFormat(QImage::Format_RGB32));
    QFile qrc(dir.filePath("out.qrc"));
    ASSERT_TRUE(qrc.open(QIODevice::ReadOnly));
    EXPECT_TRUE(qrc.readAll().contains("alias=\"a/card.png\""));
}

TEST_F(PictureGenerator, RefusesBadRowsWithoutCrashing)
{
    // Each message is a part of the expected error text. 10 pixels do not divide into 3 frames;
    // the ramp has up to 256 reds and 256 greens that share black, 511 colours, beyond a palette's
    // 256.
    const struct
    {
        const char *row;
        const char *message;
    } cases[] = {
        {"a/glyph\tpng\t10x10\n", "5 columns"},
        {"a/glyph\tjpeg\t10x10\t1\t#ff0000\n", "unknown kind"},
        {"a/glyph\tpng\t10xx\t1\t#ff0000\n", "bad size"},
        {"a/glyph\tpng\t0x10\t1\t#ff0000\n", "bad size"},
        {"a/glyph\tsprite\t10x10\t0\t#ff0000\n", "bad size or frames"},
        {"a/glyph\tsprite\t10x10\t3\t#ff0000,#ff0000,#ff0000\n", "multiple"},
        {"a/glyph\tsprite\t30x10\t3\t#ff0000\n", "one colour per frame"},
        {"a/glyph\tpng\t10x10\t1\tmauvish\n", "bad colour"},
        {"a/none\tpng\t10x10\t1\t#ff0000\n", "no source"},
        {"a/broken\tpng\t10x10\t1\t#ff0000\n", "does not parse"},
        {"a/glyph\tpng\t10x10\t1\t#ff0000\na/glyph\tpng+svg\t10x10\t1\t#ff0000\n", "listed twice"},
        {"a/card\tpng+png8\t10x10\t1\t#ff0000,#102030\n", "listed twice"},
        {"a/glyph\tpng8\t10x10\t1\t#00ff00\n", "must be opaque"},
        {"a/ramp\tpng8\t600x10\t1\t#ff0000,#00ff00\n", "more than 256 colours"},
    };
    for (const auto &c : cases) {
        QString err;
        // Exactly 1 is a refusal: success gives 0 and a crash -1.
        EXPECT_EQ(run(c.row, &err), 1) << c.row;
        EXPECT_TRUE(err.contains(c.message)) << c.row << " gave: " << err.toStdString();
    }
}

} // namespace
