#pragma once
// What the screenshot writers share: the output folder named on the command line, and
// saving a picture into it with its path printed.
#include <QDir>
#include <QImage>
#include <cstdio>
#include <optional>

// The folder of `usage: PROGRAM <output folder>`, made when missing; nothing after an
// error, which is printed. `exitCode` is then 2 for a usage error, 1 otherwise.
inline std::optional<QDir> ScreenshotFolder(int argc, char** argv, int& exitCode) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        exitCode = 2;
        return std::nullopt;
    }
    QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "screenshots: cannot make %s\n", argv[1]);
        exitCode = 1;
        return std::nullopt;
    }
    return folder;
}

inline bool SaveScreenshot(const QImage& image, const QDir& folder, const char* name) {
    QString path = folder.filePath(QString::fromLatin1(name));
    if (image.isNull() || !image.save(path)) {
        std::fprintf(stderr, "screenshots: could not write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}
