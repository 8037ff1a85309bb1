// The ScriptKeywordTable: the 21 keyword rules that score a script text.
//
// A rule fires once per file when any of its variants occurs anywhere in the text, exactly
// and case-sensitively, also inside a longer word or overlapping another keyword. Its points
// then go to the two scores. Points are held in halves so that the scores stay whole numbers.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace orvinta {

struct ScriptKeywordRule {
  // One to three texts of the same length; unused slots are empty.
  std::array<std::string_view, 3> variants;
  int email_worm_halves;   // points for the EmailWormScore, in halves
  int vbs_malware_halves;  // points for the VbsMalwareScore, in halves

  constexpr std::size_t window() const { return variants[0].size(); }
};

// Rows 11 and 12 repeat keywords of rows 1 and 2 on purpose: each row has its own OnceFlag,
// so "GetFile" fires both row 1 and row 11.
// clang-format off
inline constexpr ScriptKeywordRule kScriptKeywordTable[] = {
    {{"GetFile", "getfile", "GETFILE"}, 2, 1},        // 1
    {{".Delete", ".delete", ".DELETE"}, 2, 4},        // 2
    {{".CreateItem("}, 2, 0},                         // 3
    {{".Subject=", ".subject=", ".SUBJECT="}, 4, 0},  // 4
    {{".Body=", ".body=", ".BODY="}, 4, 0},           // 5
    {{".Copy", ".copy", ".COPY"}, 4, 0},              // 6
    {{"GetNameSpace"}, 3, 0},                         // 7
    {{"MAPI", "mapi"}, 2, 0},                         // 8
    {{".Attachment", ".attachment"}, 3, 0},           // 9
    {{".Send", ".SEND", ".send"}, 2, 0},              // 10
    {{"GetFile"}, 2, 1},                              // 11
    {{".Delete"}, 2, 4},                              // 12
    {{".Move"}, 2, 0},                                // 13
    {{"CreateFile"}, 2, 0},                           // 14
    {{"Write"}, 2, 0},                                // 15
    {{"FileSystemObject"}, 2, 0},                     // 16
    {{"From"}, 4, 0},                                 // 17
    {{"RegWrite"}, 0, 3},                             // 18
    {{"ReadAll"}, 2, 0},                              // 19
    {{"InternetExplorer.App"}, 0, 8},                 // 20
    {{"r\\Main\\Start Page"}, 0, 6},                  // 21
};
// clang-format on

inline constexpr std::size_t kScriptKeywordRuleCount = std::size(kScriptKeywordTable);

// The OnceFlags of one file: bit r - 1 is set once row r has fired.
using OnceFlags = std::uint32_t;
inline constexpr OnceFlags kAllRulesFired = (OnceFlags{1} << kScriptKeywordRuleCount) - 1;

// The longest keyword: a chunked reader keeps this many bytes less one from the end of each
// chunk so that a keyword split between two chunks is still seen whole.
inline constexpr std::size_t kLongestScriptKeyword = [] {
  std::size_t longest = 0;
  for (const ScriptKeywordRule& rule : kScriptKeywordTable) {
    if (rule.window() > longest) longest = rule.window();
  }
  return longest;
}();

}  // namespace orvinta
