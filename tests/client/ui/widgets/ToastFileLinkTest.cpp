/*
 * Checks how a toast presents a file path: which suffixes each kind accepts, how the visible link
 * text is shortened while its target stays whole, and which URI is revealed when the link is
 * activated. The toast tests show a popup through the fixture's helper, fetch its label and parse
 * the label's HTML with QTextDocument, so they do not depend on the exact markup. Activated links
 * end up in the fixture's shownUris, which is cleared before each path. The suffix and reveal-path
 * rules are also tested directly, without a popup.
 */
#include "ToastProbe.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QUrl>

using toastprobe::textLabel;
using toastprobe::ToastTest;

namespace {

// The link of a label as the rich-text engine reads it: its target and its visible text.
struct Link
{
    QString href;
    QString shown;
};

// Goes through every text fragment of every block, since a document can split one link into
// several fragments. The visible text is joined from the pieces, while the target is the same in
// each. Both fields stay empty if there is no link.
Link readLink(const QString& html)
{
    QTextDocument document;
    document.setHtml(html);
    Link link;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.charFormat().isAnchor()) {
                link.href = fragment.charFormat().anchorHref();
                link.shown += fragment.text();
            }
        }
    }
    return link;
}

// The file URI the desktop is asked to show for a path.
QString uriOf(const QString& path)
{
    return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
}

} // namespace

TEST(ToastSuffixTest, KindsAcceptOnlyTheirSuffixes)
{
    struct Case
    {
        const char* text;
        int kind;
        bool accepted;
    };
    // Kind 0 accepts any text, and kinds outside the known range accept nothing, even a picture.
    // In "/a.mp4/pic.jpg" the suffix is "jpg", so the directory name does not make it a clip. A
    // text that ends in "." has an empty suffix and is refused.
    const Case cases[] = {
        {"anything at all", 0, true},
        {"/a/pic.JPG", 1, true},
        {"/a/pic.tiff", 1, true},
        {"/a/pic.gif", 1, false},
        {"/a/pic.png", 4, true},
        {"/a/clip.mp4", 2, true},
        {"/a/clip.Rf", 2, true},
        {"/a/clip.jpg", 2, false},
        {"/a/list.xlsx", 3, true},
        {"/a/list.xls", 3, false},
        // Without a ".", the whole text is the suffix.
        {"txt", 3, true},
        {"/a/readme", 3, false},
        // Only the last "." counts.
        {"/a.mp4/pic.jpg", 2, false},
        {".", 3, false},
        {"/a/pic.", 1, false},
        {"/a/.png", 1, true},
        {"/a/pic.png", 7, false},
        {"/a/pic.png", -1, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Widget_Popup::acceptsSuffix(QString::fromUtf8(c.text), c.kind), c.accepted)
            << c.text << " kind " << c.kind;
    }
}

TEST_F(ToastTest, FileLinksAreElidedAndRevealTheIntactPath)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // An existing file whose name holds a backslash keeps it: on this system it is a plain
    // character of the name.
    const QString backslashFile = dir.filePath(QStringLiteral("cam\\01 <night> \"east\".png"));
    {
        // Opening for writing creates the file, and the block closes it again. It has to exist
        // before the toast is shown, because the path to reveal depends on that.
        QFile file(backslashFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    struct Case
    {
        QString path;
        int kind;
        // The path expected in the revealed URI. It differs from the given path only where
        // backslashes are turned into slashes.
        QString revealed;
    };
    // The first path does not exist here, so its backslashes become slashes when it is revealed,
    // while the link target keeps them. Quotes, "<" and "&" would break the label's HTML if they
    // were not escaped, so the parsed target must match the path character for character.
    const Case cases[] = {
        {QStringLiteral("C:\\a b\\pic.JPG"), 1, QStringLiteral("C:/a b/pic.JPG")},
        {QStringLiteral("/tmp/x \"quoted\" <tag> & more/a very long capture file name.png"), 1,
         QStringLiteral("/tmp/x \"quoted\" <tag> & more/a very long capture file name.png")},
        {QStringLiteral("/srv/rec/clip'1'.mp4"), 2, QStringLiteral("/srv/rec/clip'1'.mp4")},
        {QStringLiteral("/srv/export/<list>.xlsx"), 3, QStringLiteral("/srv/export/<list>.xlsx")},
        {backslashFile, 4, backslashFile},
    };
    // Elision depends on the font, so the expected text is computed with the application font at
    // the same 160 pixel width and not written out.
    const QFontMetrics metrics(QApplication::font());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        // Starting each case with an empty list lets the check below prove that one activation
        // reveals exactly one URI.
        shownUris.clear();
        helper.Popup(c.path, c.kind, true, false, 3000, true);
        Widget_Popup* popup = helper.popup();
        ASSERT_NE(popup, nullptr);
        ASSERT_TRUE(popup->isVisible());
        QLabel* label = textLabel(popup);
        ASSERT_NE(label, nullptr);
        EXPECT_TRUE(label->isVisibleTo(popup));

        const Link link = readLink(label->text());
        EXPECT_EQ(link.href, c.path);
        EXPECT_EQ(link.shown, metrics.elidedText(c.path, Qt::ElideRight, 160));
        EXPECT_LE(metrics.horizontalAdvance(link.shown), 160);

        // Emitting the label's own signal takes the same route as a click, without having to find
        // the link's position on the screen.
        emit label->linkActivated(link.href);
        EXPECT_EQ(shownUris, QStringList{uriOf(c.revealed)});
    }
}

TEST_F(ToastTest, LongCapturePathIsCutWithAnEllipsis)
{
    // The path has 71 characters, 60 of them "x", which is meant to be too wide for 160 pixels in
    // ordinary fonts.
    const QString path = QStringLiteral("C:\\a b\\") + QString(60, QLatin1Char('x')) + QStringLiteral(".JPG");
    helper.Popup(path, 1, true, false, 3000, true);
    ASSERT_NE(helper.popup(), nullptr);
    const Link link = readLink(textLabel(helper.popup())->text());
    EXPECT_TRUE(link.shown.endsWith(QChar(0x2026))) << link.shown.toStdString();
    // Without its last character, the ellipsis, the visible text must be an unchanged beginning of
    // the path.
    EXPECT_TRUE(path.startsWith(link.shown.chopped(1)));
    EXPECT_EQ(link.href, path);
}

TEST_F(ToastTest, HugePathStillGivesOneShortLink)
{
    // The path has 200005 characters, nearly all of which need escaping in HTML. Cutting the text
    // after escaping could split an entity, so the parsed link must still give the whole path as
    // its target and a short visible text.
    const QString path = QStringLiteral("/") + QString(200000, QLatin1Char('<')) + QStringLiteral(".png");
    helper.Popup(path, 1, true, false, 3000, true);
    ASSERT_NE(helper.popup(), nullptr);
    const Link link = readLink(textLabel(helper.popup())->text());
    EXPECT_EQ(link.href, path);
    EXPECT_LE(QFontMetrics(QApplication::font()).horizontalAdvance(link.shown), 160);
}

TEST_F(ToastTest, WrongSuffixShowsNothingAndTheNextToastWorks)
{
    helper << ToastKind::Success << QStringLiteral("Before");
    // QPointer becomes null when the popup is destroyed, so the test can tell whether the old
    // toast is gone without touching freed memory.
    QPointer<Widget_Popup> before = helper.popup();
    ASSERT_TRUE(before->isVisible());

    helper.Popup(QStringLiteral("/srv/rec/clip.jpg"), 2, true, false, 3000, true);
    EXPECT_EQ(helper.popup(), nullptr);
    // A refused toast also takes down the one shown before it, and does so by the time the call
    // returns.
    EXPECT_TRUE(before.isNull());

    // Here the suffix belongs to a known kind but kind 7 does not exist, so the refusal comes from
    // the kind. Popinfo below must treat an unknown kind in the same way.
    helper.Popup(QStringLiteral("/srv/rec/clip.mp4"), 7, true, false, 3000, true);
    EXPECT_EQ(helper.popup(), nullptr);

    helper.Popinfo(QStringLiteral("/srv/rec/clip.mp4"), 9);
    EXPECT_EQ(helper.popup(), nullptr);

    // After three refusals in a row the helper has no popup, and it must still be able to create
    // and show a new one.
    helper << ToastKind::Success << QStringLiteral("After");
    Widget_Popup* after = helper.popup();
    ASSERT_NE(after, nullptr);
    EXPECT_TRUE(after->isVisible());
    EXPECT_EQ(textLabel(after)->text(), QStringLiteral("After"));
}

TEST(ToastRevealPathTest, BackslashesTurnIntoSlashesOnlyForPathsThatDoNotExist)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // In C++ source "a\\b.png" is the name a\b.png, a single file directly in the directory.
    // Converting its backslash would point to a file b.png in a subdirectory a, which does not
    // exist.
    const QString existing = dir.filePath(QStringLiteral("a\\b.png"));
    {
        QFile file(existing);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(Widget_Popup::revealPath(existing), existing);
    EXPECT_EQ(Widget_Popup::revealPath(dir.filePath(QStringLiteral("c\\d.png"))),
              dir.filePath(QStringLiteral("c/d.png")));
    EXPECT_EQ(Widget_Popup::revealPath(QStringLiteral("C:\\a b\\pic.JPG")), QStringLiteral("C:/a b/pic.JPG"));
}
