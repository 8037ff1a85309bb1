// The ScriptSweep: script files in nine fixed places, scored by their keywords.
//
// Every "*.vbs" and "*.js" file directly in a location counts as checked and is scored by
// ScoreScriptText with all OnceFlags clear, so each file is judged on its own text. Each
// verdict that holds is one suspicious prompt; the last answer decides the deletion. A file
// that cannot be fetched or read gets no verdict and the sweep goes on.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "scan/run_context.h"
#include "scan/script_scorer.h"

namespace orvinta {

inline constexpr std::u16string_view kScriptPattern = u"*.vbs;*.js";

// A file of this exact name above this size is the system's own and gets no script verdict.
inline constexpr std::u16string_view kPagefileConfig = u"pagefileconfig.vbs";
inline constexpr std::uint64_t kPagefileConfigLargestSize = 140000;

inline constexpr std::u16string_view kVbsMalwareVerdict =
    u" Эвристический анализатор: возможно VBS_Malware";
inline constexpr std::u16string_view kWormEmailVerdict =
    u" Эвристический анализатор: возможно Worm.Email";

// The nine locations in sweep order. The drive roots keep their own backslash, so their
// files' full paths have two after the colon ("C:\\x.vbs").
std::array<std::u16string, 9> ScriptLocations(std::u16string_view profile_name);

// The verdict texts that hold for one file, in the order they are put to the user; at most
// two, as the two mail-worm verdicts exclude each other.
std::vector<std::u16string_view> ScriptVerdicts(const ScriptScores& scores,
                                                std::u16string_view listing_name,
                                                std::uint64_t size);

// Runs the sweep over all nine locations.
void RunScriptSweep(RunContext& run);

}  // namespace orvinta
