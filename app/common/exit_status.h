// How the programs end, the same for the window and the console: a script can tell a scan
// that found nothing from one that put something to the user, and both from a scan that
// never started.
#pragma once

namespace orvinta {

inline constexpr int kExitNoPrompt = 0;     // nothing was put to the user (also --help, --version)
inline constexpr int kExitPrompted = 1;     // at least one finding was put to the user
inline constexpr int kExitCannotStart = 2;  // a bad option, no drive C:, a database missing
// The scan started but broke off before its end (the program ran out of memory or failed
// inside): some findings may have been put to the user and deleted, and the rest of the
// drives was not checked, so it is neither 0, 1 nor 2.
inline constexpr int kExitScanBrokeOff = 3;
// orvinta-scan --restore: a file could not be put back, or a name matched nothing kept.
inline constexpr int kExitNotAllRestored = 1;

}  // namespace orvinta
