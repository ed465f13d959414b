/*
 * Decodes the programs' byte strings into Qt text, as UTF-8 when every byte sequence is valid and
 * otherwise byte by byte as Latin-1, and strips carriage returns for display.
 */
#include "platform/qt/Text.h"

#include <QStringDecoder>

namespace platform::qt {

QString ToQString(const std::string& text) {
    QByteArrayView bytes(text.data(), static_cast<qsizetype>(text.size()));
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString decoded = utf8(bytes);
    // A lone byte 0xE9 is invalid UTF-8, so the whole string falls back to Latin-1 and that byte
    // shows as 'é'.
    return utf8.hasError() ? QString::fromLatin1(bytes) : decoded;
}

QString ToDisplayText(const std::string& text) {
    QString shown = ToQString(text);
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.remove(QLatin1Char('\r'));
    return shown;
}

}  // namespace platform::qt
