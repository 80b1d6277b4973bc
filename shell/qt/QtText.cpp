/*
 * Both directions pass through UTF-8, which QString's std::string conversions use.
 */
#include "shell/qt/QtText.h"

#include "sheet/Text.h"

QString ToQString(std::string_view cp1252) {
    return QString::fromStdString(Cp1252ToUtf8(cp1252));
}

std::string FromQString(const QString& text) {
    return Utf8ToCp1252(text.toStdString());
}
