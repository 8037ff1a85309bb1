#include "platform/folder_names.h"

#include <algorithm>
#include <functional>

#include "platform/windows_path.h"

namespace orvinta {
namespace {

// How UpperCase(name) orders against `upper`, an upper-cased name, unit by unit as the
// listing order does: below zero, zero or above. Upper-casing keeps the length, so no copy
// is made.
int CompareFolded(std::u16string_view name, std::u16string_view upper) {
  const std::size_t common = std::min(name.size(), upper.size());
  for (std::size_t i = 0; i < common; ++i) {
    const char16_t unit = UpperCaseUnit(name[i]);
    if (unit != upper[i]) return unit < upper[i] ? -1 : 1;
  }
  return name.size() == upper.size() ? 0 : name.size() < upper.size() ? -1 : 1;
}

}  // namespace

void FolderNames::Add(std::u16string_view name) {
  const std::size_t start = names_.size();
  names_.append(name);
  AddAppended(start);
}

void FolderNames::AddAppended(std::size_t start) {
  spans_.push_back({static_cast<std::uint32_t>(start),
                    static_cast<std::uint32_t>(names_.size() - start)});
}

std::vector<std::uint32_t> FolderNames::Sort() {
  names_.shrink_to_fit();  // no more Add: the block keeps no room to grow
  // The upper-cased names only for as long as the sort takes.
  std::u16string upper(names_.size(), u'\0');
  std::ranges::transform(names_, upper.begin(), UpperCaseUnit);

  const std::u16string_view all = names_;
  auto name_of = [&](const Span& s) { return all.substr(s.offset, s.length); };
  auto upper_of = [&](const Span& s) {
    return std::u16string_view(upper).substr(s.offset, s.length);
  };
  std::vector<std::uint32_t> order(spans_.size());
  for (std::uint32_t i = 0; i < order.size(); ++i) order[i] = i;
  std::ranges::sort(order, [&](std::uint32_t a, std::uint32_t b) {
    return ListingLess(upper_of(spans_[a]), name_of(spans_[a]), upper_of(spans_[b]),
                       name_of(spans_[b]));
  });
  std::vector<Span> sorted(spans_.size());
  for (std::uint32_t i = 0; i < order.size(); ++i) sorted[i] = spans_[order[i]];
  spans_ = std::move(sorted);
  sorted_ = size();
  forgotten_.assign(spans_.size(), false);
  IndexAll(16);
  return order;
}

std::uint32_t FolderNames::Insert(std::u16string_view name) {
  const auto start = static_cast<std::uint32_t>(names_.size());
  names_.append(name);
  spans_.push_back({start, static_cast<std::uint32_t>(name.size())});
  forgotten_.push_back(false);
  const std::uint32_t place = size() - 1;
  if (2 * spans_.size() > by_name_.size()) {
    IndexAll(2 * by_name_.size());  // this one included
  } else {
    Index(place);
  }
  return place;
}

// Open addressing, at most half full: a probe or two for a name fetched by path.
void FolderNames::IndexAll(std::size_t slots) {
  slots = std::max<std::size_t>(slots, 16);
  while (slots < 2 * spans_.size()) slots *= 2;
  by_name_.assign(slots, 0);
  for (std::uint32_t place = 0; place < size(); ++place) Index(place);
}

void FolderNames::Index(std::uint32_t place) {
  const std::size_t mask = by_name_.size() - 1;
  std::size_t slot = std::hash<std::u16string_view>{}(Name(place)) & mask;
  while (by_name_[slot] != 0) slot = (slot + 1) & mask;
  by_name_[slot] = place + 1;
}

std::u16string_view FolderNames::Name(std::uint32_t place) const {
  return std::u16string_view(names_).substr(spans_[place].offset, spans_[place].length);
}

std::optional<std::uint32_t> FolderNames::Known(std::u16string_view name) const {
  if (by_name_.empty()) return std::nullopt;
  const std::size_t mask = by_name_.size() - 1;
  for (std::size_t slot = std::hash<std::u16string_view>{}(name) & mask; by_name_[slot] != 0;
       slot = (slot + 1) & mask) {
    const std::uint32_t place = by_name_[slot] - 1;
    if (Name(place) == name) return place;
  }
  return std::nullopt;
}

std::optional<std::uint32_t> FolderNames::FindExact(std::u16string_view name) const {
  std::optional<std::uint32_t> place = Known(name);
  if (place && forgotten_[*place]) return std::nullopt;
  return place;
}

std::optional<std::uint32_t> FolderNames::Lookup(std::u16string_view name) const {
  if (auto exact = FindExact(name)) return exact;
  const std::u16string upper = UpperCase(name);
  std::uint32_t low = 0, high = sorted_;
  while (low < high) {  // the first place whose upper-cased name is not below `upper`
    const std::uint32_t middle = low + (high - low) / 2;
    if (CompareFolded(Name(middle), upper) < 0) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  for (std::uint32_t place = low; place < sorted_ && CompareFolded(Name(place), upper) == 0;
       ++place)
    if (!forgotten_[place]) return place;
  for (std::uint32_t place = sorted_; place < size(); ++place)  // inserted: few, unsorted
    if (!forgotten_[place] && CompareFolded(Name(place), upper) == 0) return place;
  return std::nullopt;
}

}  // namespace orvinta
