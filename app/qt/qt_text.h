// The engine's UTF-16 texts as Qt strings and back, unit for unit, and the front ends' UTF-8
// texts.
#pragma once

#include <QString>
#include <string_view>

namespace orvinta::qt {

inline QString ToQString(std::u16string_view text) {
  return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

inline QString Utf8ToQString(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

inline QStringView AsQStringView(std::u16string_view text) {
  return QStringView(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::u16string_view AsU16StringView(const QString& text) {
  return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

}  // namespace orvinta::qt
