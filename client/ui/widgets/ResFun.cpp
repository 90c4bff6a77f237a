/*
 * Builds theme-dependent resource paths from one table, with a thin method for each of several
 * kinds. The theme is a shared static that is read at each call, so a path returned earlier does
 * not follow a later change. Window icons prefer a file in the skin folder beside the program and
 * fall back to the themed resource, while the HTML pages and their images have fixed paths without
 * a theme.
 */
#include "ResFun.h"

#include "LazyIconEngine.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>

namespace {
const char kDefaultTheme[] = "darkgreen";

// The parts of a path around the theme and the name: prefix, theme, folder, name, extension.
struct KindPath
{
    const char *prefix;
    const char *folder;
    const char *extension;
};

// Indexed by ResFun::Kind.
const KindPath kKindPaths[] = {
    {":/png/res/", "/png/", ".png"},   {":/icon/res/", "/icon/", ".icon"},
    {":/qss/res/", "/", ".qss"},       {":/png/res/", "/png/", ".gif"},
    {":/png/res/", "/png/", ".bmp"},   {":/png/res/", "/png/", ".svg"},
};
} // namespace

QString ResFun::strTheme = QString::fromLatin1(kDefaultTheme);

QString ResFun::GetResUrlByName(const QString &name, int kind, bool withSuffix)
{
    QString url;
    // Guards the table index: a kind outside the range gives an empty string. A row added to the
    // table is reached only if its kind lies within these bounds.
    if (kind < kPng || kind > kSvg)
        return url;
    // With the default theme a PNG named close becomes :/png/res/darkgreen/png/close.png, or the
    // same without .png when no suffix is asked for.
    const KindPath &k = kKindPaths[kind];
    url += QLatin1String(k.prefix);
    url += strTheme;
    url += QLatin1String(k.folder);
    url += name;
    if (withSuffix)
        url += QLatin1String(k.extension);
    return url;
}

QString ResFun::GetPngResUrlByName(const QString &name, bool withSuffix, const QString &)
{
    // The unnamed last argument has no influence on the path.
    return GetResUrlByName(name, kPng, withSuffix);
}

QString ResFun::GetSvgResUrlByName(const QString &name, bool withSuffix)
{
    return GetResUrlByName(name, kSvg, withSuffix);
}

QString ResFun::GetGifResUrlByName(const QString &name, bool withSuffix)
{
    return GetResUrlByName(name, kGif, withSuffix);
}

QString ResFun::GetBmpResUrlByName(const QString &name, bool withSuffix)
{
    return GetResUrlByName(name, kBmp, withSuffix);
}

QString ResFun::GetIconResUrlByName(const QString &name, bool withSuffix)
{
    return GetResUrlByName(name, kIcon, withSuffix);
}

QString ResFun::GetQrcHtml(const QString &name, bool withSuffix)
{
    QString url = QStringLiteral("qrc:/html/html/") + name;
    if (withSuffix)
        url += QLatin1String(".html");
    qDebug().noquote() << "html:" << name << url;
    return url;
}

QString ResFun::GetHtmlImage(const QString &name, bool withSuffix)
{
    QString url = QStringLiteral(":/html/html/image/") + name;
    if (withSuffix)
        url += QLatin1String(".png");
    return url;
}

QString ResFun::GetImageFromFile(const QString &fileName)
{
    const QString skinPath = QCoreApplication::applicationDirPath() + QLatin1String("/skin/") + fileName;
    // A folder does not count as a file, so an empty name, which leads to the skin folder itself,
    // takes the resource path. The name must bring its own extension, as neither path adds one.
    if (QFileInfo(skinPath).isFile())
        return skinPath;
    return GetResUrlByName(fileName, kPng, false);
}

QIcon ResFun::GetWindowIcon(const QString &fileName)
{
    return LazyIconEngine::fromFile(GetImageFromFile(fileName));
}

void ResFun::SetCurTheme(int)
{
    // Any number leads to the default theme.
    strTheme = QString::fromLatin1(kDefaultTheme);
}
