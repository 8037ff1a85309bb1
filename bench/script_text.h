// Generated script texts for the benchmarks: plausible VBScript lines that hold several
// keywords of the ScriptKeywordTable but never all of them, so scoring has to read to the end.
#pragma once

#include <cstddef>
#include <random>
#include <string>
#include <string_view>

namespace orvinta::bench {

inline std::string GenerateScriptText(std::size_t size, unsigned seed) {
  // clang-format off
  static constexpr std::string_view kLines[] = {
      "Dim counter, total, item\r\n",
      "Set shell = CreateObject(\"WScript.Shell\")\r\n",
      "For counter = 1 To 100 : total = total + counter : Next\r\n",
      "' keep the cache in order before the next pass\r\n",
      "If Len(item) > 0 Then item = Trim(item) & vbCrLf\r\n",
      "Set f = fso.GetFile(path)\r\n",
      "WScript.Echo \"Done: \" & total\r\n",
      "Function Pad(text, width) : Pad = Right(String(width, \"0\") & text, width) : End Function\r\n",
      "Set folder = fso.GetFolder(\"C:\\windows\\temp\")\r\n",
      "Const message = \"Mail from the office, please read\"\r\n",
      "Call log.WriteLine(Now & \" \" & item)\r\n",
      "Select Case item : Case \"a\" : total = 0 : Case Else : total = 1 : End Select\r\n",
  };
  // clang-format on
  std::mt19937 random(seed);
  std::string text;
  text.reserve(size + 128);
  while (text.size() < size) text += kLines[random() % std::size(kLines)];
  text.resize(size);
  return text;
}

}  // namespace orvinta::bench
