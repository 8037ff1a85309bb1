// The names of one host folder's entries as the file services look them up: in listing order
// (by the upper-cased name, ties by the exact name), found by the exact name first and else by
// the first entry in listing order that equals it ignoring case. Entries the scan deletes are
// forgotten and found no more. A folder that cannot be listed holds only the names found one
// by one on the host (Insert), after the sorted ones.
//
// The names live in one block of text for the whole folder, and the exact names in an open
// hash, so a folder of 100,000 files is a few large allocations and a name fetched by path
// costs a probe or two. Both host file services (POSIX and Win32) keep their folders this way.
//
//   FolderNames names;
//   for (auto& name : names_as_the_host_reads_them) names.Add(name);
//   std::vector<std::uint32_t> order = names.Sort();  // order[place] = number of its Add
//   std::optional<std::uint32_t> place = names.Lookup(u"SYSTEM32");
//   std::uint32_t probed = names.Insert(u"hidden.exe");  // found by asking the host
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvinta {

class FolderNames {
 public:
  // Adds the name of one entry, in the order the host reads them. `name` is copied.
  void Add(std::u16string_view name);
  // Adds a name that the caller has just appended, whole, to the end of text(), so a host
  // name can be decoded straight into the block.
  std::u16string& text() { return names_; }
  void AddAppended(std::size_t start);

  // Puts the names in listing order and makes them ready for look-ups; no Add after it.
  // Answers, for each place in listing order, the number (from 0) of the Add that gave it.
  std::vector<std::uint32_t> Sort();
  // Adds one name after Sort (or to names never listed), at the next place: an entry the host
  // found by its exact name. It is looked up like the rest but is not in listing order.
  std::uint32_t Insert(std::u16string_view name);

  std::uint32_t size() const { return static_cast<std::uint32_t>(spans_.size()); }
  // The name at a place; valid until the next Insert.
  std::u16string_view Name(std::uint32_t place) const;

  // The place of the entry named exactly `name`, forgotten or not.
  std::optional<std::uint32_t> Known(std::u16string_view name) const;
  // The place of the entry named exactly `name`, unless forgotten.
  std::optional<std::uint32_t> FindExact(std::u16string_view name) const;
  // The place `name` leads to: its exact name, else the first folded match in listing order.
  std::optional<std::uint32_t> Lookup(std::u16string_view name) const;

  void Forget(std::uint32_t place) { forgotten_[place] = true; }
  bool Forgotten(std::uint32_t place) const { return forgotten_[place]; }

 private:
  struct Span {
    std::uint32_t offset;
    std::uint32_t length;
  };

  void Index(std::uint32_t place);  // into by_name_, which has room for it
  void IndexAll(std::size_t slots);

  // Every name as added, then each inserted name. Upper-cased forms are not kept: a folded
  // look-up upper-cases the names it compares as it goes, so a folder's names cost their
  // own length once.
  std::u16string names_;
  std::uint32_t sorted_ = 0;            // places before it are in listing order
  std::vector<Span> spans_;             // by place once sorted
  std::vector<std::uint32_t> by_name_;  // open hash of the exact names: place + 1, 0 empty
  std::vector<bool> forgotten_;
};

}  // namespace orvinta
