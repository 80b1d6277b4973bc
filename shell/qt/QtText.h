#pragma once

#include <QString>

#include <string>
#include <string_view>

// The program's Windows-1252 texts at the edge of the toolkit.
QString ToQString(std::string_view cp1252);
std::string FromQString(const QString& text);
