#include "platform/folder_names.h"

#include <algorithm>
#include <functional>

#include "platform/windows_path.h"

namespace orvinta {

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
  upper_base_ = names_.size();
  names_.reserve(2 * upper_base_);
  for (std::size_t i = 0; i < upper_base_; ++i) names_.push_back(UpperCaseUnit(names_[i]));

  const std::u16string_view all = names_;
  auto name_of = [&](const Span& s) { return all.substr(s.offset, s.length); };
  auto upper_of = [&](const Span& s) { return all.substr(upper_base_ + s.offset, s.length); };
  std::vector<std::uint32_t> order(spans_.size());
  for (std::uint32_t i = 0; i < order.size(); ++i) order[i] = i;
  std::ranges::sort(order, [&](std::uint32_t a, std::uint32_t b) {
    return ListingLess(upper_of(spans_[a]), name_of(spans_[a]), upper_of(spans_[b]),
                       name_of(spans_[b]));
  });
  std::vector<Span> sorted(spans_.size());
  for (std::uint32_t i = 0; i < order.size(); ++i) sorted[i] = spans_[order[i]];
  spans_ = std::move(sorted);
  forgotten_.assign(spans_.size(), false);

  // Open addressing, at most half full.
  std::size_t slots = 16;
  while (slots < 2 * spans_.size()) slots *= 2;
  by_name_.assign(slots, 0);
  for (std::uint32_t place = 0; place < spans_.size(); ++place) {
    std::size_t slot = std::hash<std::u16string_view>{}(Name(place)) & (slots - 1);
    while (by_name_[slot] != 0) slot = (slot + 1) & (slots - 1);
    by_name_[slot] = place + 1;
  }
  return order;
}

std::u16string_view FolderNames::Name(std::uint32_t place) const {
  return std::u16string_view(names_).substr(spans_[place].offset, spans_[place].length);
}

std::u16string_view FolderNames::Upper(std::uint32_t place) const {
  return std::u16string_view(names_).substr(upper_base_ + spans_[place].offset,
                                            spans_[place].length);
}

std::optional<std::uint32_t> FolderNames::FindExact(std::u16string_view name) const {
  if (by_name_.empty()) return std::nullopt;
  const std::size_t mask = by_name_.size() - 1;
  for (std::size_t slot = std::hash<std::u16string_view>{}(name) & mask; by_name_[slot] != 0;
       slot = (slot + 1) & mask) {
    const std::uint32_t place = by_name_[slot] - 1;
    if (Name(place) == name) {
      if (forgotten_[place]) return std::nullopt;
      return place;
    }
  }
  return std::nullopt;
}

std::optional<std::uint32_t> FolderNames::Lookup(std::u16string_view name) const {
  if (auto exact = FindExact(name)) return exact;
  const std::u16string upper = UpperCase(name);
  std::uint32_t low = 0, high = size();
  while (low < high) {  // the first place whose upper-cased name is not below `upper`
    const std::uint32_t middle = low + (high - low) / 2;
    if (Upper(middle) < std::u16string_view(upper)) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  for (std::uint32_t place = low; place < size() && Upper(place) == upper; ++place)
    if (!forgotten_[place]) return place;
  return std::nullopt;
}

}  // namespace orvinta
