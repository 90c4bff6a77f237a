#pragma once

#include <QIcon>
#include <QString>

// Turns short picture and style-sheet names ("home/Header/TitleBar_bk") into paths inside the
// compiled-in resources under the current theme. Stateless apart from the theme name; every
// widget asks here instead of spelling resource paths itself.
class ResFun
{
public:
    // Resource kinds of GetResUrlByName.
    enum Kind { kPng = 0, kIcon = 1, kQss = 2, kGif = 3, kBmp = 4, kSvg = 5 };

    ResFun() = default;

    static QString GetResUrlByName(const QString &name, int kind, bool withSuffix);
    // The third argument is accepted for callers that pass a format name; the result is a PNG
    // path regardless.
    static QString GetPngResUrlByName(const QString &name, bool withSuffix = true,
                                      const QString &unused = QString());
    static QString GetSvgResUrlByName(const QString &name, bool withSuffix = true);
    static QString GetGifResUrlByName(const QString &name, bool withSuffix = true);
    static QString GetBmpResUrlByName(const QString &name, bool withSuffix = true);
    static QString GetIconResUrlByName(const QString &name, bool withSuffix = true);
    static QString GetQrcHtml(const QString &name, bool withSuffix);
    static QString GetHtmlImage(const QString &name, bool withSuffix);

    // A picture the customer may replace: "<application dir>/skin/<name>" when that file
    // exists, else the compiled-in picture of the same name (name carries its extension).
    static QString GetImageFromFile(const QString &fileName);
    static QIcon GetWindowIcon(const QString &fileName);

    // There is one theme; the argument is ignored.
    static void SetCurTheme(int theme);

    static QString strTheme;
};
