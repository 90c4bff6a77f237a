/*
 * Judges a picture by its suffix alone, never by content; the path test and the dialog filter both
 * read one list, so a suffix added there reaches both.
 */
#include "PictureSuffixes.h"

const QStringList& PictureSuffixes::list()
{
    static const QStringList suffixes{QStringLiteral("jpg"), QStringLiteral("png"), QStringLiteral("bmp"),
                                      QStringLiteral("tiff")};
    return suffixes;
}

bool PictureSuffixes::matches(const QString& path)
{
    // mid(-1 + 1) is the whole text when there is no ".".
    return list().contains(path.mid(path.lastIndexOf(QLatin1Char('.')) + 1).toLower());
}

QString PictureSuffixes::nameFilter()
{
    QString filter;
    for (const QString& suffix : list()) filter += QStringLiteral("*.") + suffix + QLatin1Char(' ');
    return filter;
}
