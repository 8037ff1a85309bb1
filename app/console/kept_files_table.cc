/*
 * Lays out the listing of a move folder as aligned rows, and turns byte counts into readable
 * sizes. LayOutKeptFiles first finds each of the state, size and date columns' width as the widest
 * of its title and every row's text, in terminal columns. It then pads each row to those widths
 * with a two-space gap and right-aligns sizes so their figures line up. ReadableSize divides by
 * 1024 until the amount is below 1024 or the largest unit is reached, then rounds to tenths for
 * the translated pattern.
 */
#include "app/console/kept_files_table.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "app/common/translation.h"
#include "app/console/terminal_columns.h"

namespace orvinta {
namespace {

constexpr std::string_view kGap = "  ";

// `text` followed by spaces up to `columns` terminal columns.
std::string Padded(const std::string& text, std::size_t columns) {
  // The min gives a text already as wide as the column no padding, rather than an unsigned count
  // that wraps around.
  return text + std::string(columns - std::min(columns, TerminalColumns(text)), ' ');
}

// `text` after spaces up to `columns` terminal columns: figures line up at their right.
std::string RightAligned(const std::string& text, std::size_t columns) {
  return std::string(columns - std::min(columns, TerminalColumns(text)), ' ') + text;
}

// A larger size has one decimal: {0} its whole units, {1} the tenth, so that each language
// puts its own decimal sign between them.
constexpr Message kBytes = Msg("{0} B");
constexpr std::array kLargerUnits = {Msg("{0}.{1} KiB"), Msg("{0}.{1} MiB"),
                                     Msg("{0}.{1} GiB"), Msg("{0}.{1} TiB")};

}  // namespace

KeptFilesTable LayOutKeptFiles(std::span<const KeptFileRow> rows,
                               const std::vector<std::string>& titles) {
  // at throws std::out_of_range when fewer than four titles are given, since the fourth is read
  // too.
  std::size_t state = TerminalColumns(titles.at(0));
  std::size_t size = TerminalColumns(titles.at(1));
  std::size_t date = TerminalColumns(titles.at(2));
  for (const KeptFileRow& row : rows) {
    state = std::max(state, TerminalColumns(row.state));
    size = std::max(size, TerminalColumns(row.size));
    date = std::max(date, TerminalColumns(row.date));
  }
  // The column where the path starts, used to indent the threat and note under it: widths 4, 7 and
  // 16 put it at 4+7+16+6 = 33.
  const std::size_t path_column = state + size + date + 3 * kGap.size();
  KeptFilesTable table;
  table.header = Padded(titles[0], state) + std::string(kGap) + Padded(titles[1], size) +
                 std::string(kGap) + Padded(titles[2], date) + std::string(kGap) + titles.at(3);
  for (const KeptFileRow& row : rows) {
    table.rows.push_back(Padded(row.state, state) + std::string(kGap) +
                         RightAligned(row.size, size) + std::string(kGap) +
                         Padded(row.date, date) + std::string(kGap) + row.path + "\n" +
                         std::string(path_column, ' ') + row.threat);
    // Only a non-empty note adds a third line, so a row is two lines or three.
    if (!row.note.empty()) table.rows.back() += "\n" + std::string(path_column, ' ') + row.note;
  }
  return table;
}

std::string ReadableSize(std::uint64_t bytes) {
  if (bytes < 1024) return Tr(kBytes, bytes);
  double amount = static_cast<double>(bytes) / 1024;
  std::size_t unit = 0;
  // 5,000,000 bytes: 4882.8 KiB, then 4.77 MiB (unit 1); the loop stops at TiB even for larger
  // amounts.
  while (amount >= 1024 && unit + 1 < kLargerUnits.size()) {
    amount /= 1024;
    ++unit;
  }
  // 4.768 MiB gives llround(47.68) = 48 tenths, split into "4" and "8" for the pattern.
  const auto tenths = static_cast<std::uint64_t>(std::llround(amount * 10));
  const std::string names[] = {std::to_string(tenths / 10), std::to_string(tenths % 10)};
  return FillIn(Translated(kLargerUnits[unit]), names);
}

}  // namespace orvinta
