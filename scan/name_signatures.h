// The name signatures of the folder sweeps: fixed tests of how a file's name begins or ends,
// or of an eight-character run anywhere in it, some with a minimum size. Each names a threat.
//
// Rows are tried in table order. Every row that holds gives its own prompt of the found kind;
// a run row gives one prompt per position where its run stands. The check is a pure function
// of the name and size, so one file's prompts never depend on an earlier answer.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "scan/prompt_text.h"
#include "scan/sweep_paths.h"

namespace orvinta {

// One signature. Empty texts and a missing size limit are conditions that always hold.
struct NameSignature {
  Sweep sweep;
  std::u16string_view starts_with = {};           // the first characters of the listing name
  std::u16string_view ends_with = {};             // the last characters of the listing name
  std::u16string_view run = {};                   // eight characters standing anywhere in the name
  std::optional<std::uint64_t> larger_than = {};  // size in bytes, strictly greater
  std::u16string_view threat = {};
};

// clang-format off
inline constexpr NameSignature kNameSignatures[] = {
    // system32
    {.sweep = Sweep::kSystem32, .starts_with = u"ketaf",
     .threat = u"Spy.Tool.SpyLantem.a.1   (уровень ПО - 1)"},
    {.sweep = Sweep::kSystem32, .starts_with = u"q", .ends_with = u"q.exe",
     .threat = u"Trojan.Par.Small.2.с.1"},
    {.sweep = Sweep::kSystem32, .starts_with = u"z", .ends_with = u"z.dll",
     .threat = u"Trojan.Par.Small.2.с.1"},
    // size / 1024 greater than 4: more than 4096 bytes.
    {.sweep = Sweep::kSystem32, .ends_with = u".hta", .larger_than = 4096,
     .threat = u"Worm.Email.VBS_KakWorm.6.a.1"},
    {.sweep = Sweep::kSystem32, .ends_with = u"_up.exe", .threat = u"Worm.N.B.Sasser.2.a.1"},
    {.sweep = Sweep::kSystem32, .starts_with = u"qvxgamet", .ends_with = u".exe",
     .larger_than = 11000, .threat = u"Trojan.Par.Small.2.k.1"},
    // The run starts with a Cyrillic capital Es.
    {.sweep = Sweep::kSystem32, .run = u"СutToDot", .threat = u"Trojan.P.Kuang.2.a.1"},
    {.sweep = Sweep::kSystem32, .run = u"mscmippr", .threat = u"Worm.EmailS,b.Warezov.11.r.1"},
    // temp
    {.sweep = Sweep::kTemp, .starts_with = u"ma", .ends_with = u".tmp.exe",
     .threat = u"Worm.Email-N/S,@-A.Nimda.19.based.1"},
    {.sweep = Sweep::kTemp, .starts_with = u"mep", .ends_with = u".tmp",
     .threat = u"Worm.Email-N/S,@-A.Nimda.19.based.1"},
    {.sweep = Sweep::kTemp, .starts_with = u"qvxt", .ends_with = u".game", .larger_than = 11000,
     .threat = u"Trojan.Par.Small.2.k.1"},
    // Windows
    {.sweep = Sweep::kWindows, .starts_with = u"tmlpcert2005.", .larger_than = 11000,
     .threat = u"Trojan.Par.Wintrim.2.b.1"},
    {.sweep = Sweep::kWindows, .starts_with = u"tool", .ends_with = u".exe", .larger_than = 11000,
     .threat = u"Trojan.Par.Small.2.j.1"},
    {.sweep = Sweep::kWindows, .starts_with = u"retadpu", .ends_with = u".exe",
     .threat = u"Trojan.Par.Small.2.o.1"},
    // The system sweep has no signatures.
};
// clang-format on

// The texts of the found prompts for one file of `sweep`, in the order they are shown.
// `listing_name` is tested and named; `file_name` (the name the file reports, the same text)
// bounds the positions a run is looked for at.
std::vector<PromptText> SignaturePrompts(Sweep sweep, std::u16string_view listing_name,
                                         std::u16string_view file_name, std::uint64_t size);

}  // namespace orvinta
