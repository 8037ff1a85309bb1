/*
 * Keeps drives, folders, files and devices as a tree of nodes in memory and serves them through
 * the FileSystemService interface. MemoryDrive builds the tree with chained setup calls, and
 * Factory hands out MemoryFileSystem services that share the one Store, so what a service removes
 * is gone for the drive and for every other service too. Each path is parsed with ParseWindowsPath
 * and walked name by name, taking an exact match first and otherwise one that differs only in
 * letter case. Setup mistakes abort the process, while service calls report failures as Result
 * errors. Flags on a node make it vanish after a listing, take a new identity after a fetch, or
 * refuse reads and removals.
 */
#include "platform/memory_file_system.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <utility>

#include "platform/host_name.h"
#include "platform/windows_path.h"

namespace orvinta {

struct MemoryDrive::Store {
  enum class Kind { kFile, kFolder, kDevice };

  struct Node {
    Kind kind = Kind::kFolder;
    std::u16string name;
    // The name upper-cased, kept so that Erase can rebuild the node's exact key in its parent's
    // map.
    std::u16string upper;
    std::string content;
    DosAttributes attributes = 0;
    // Unique per node, taken from next_inode; ReplaceFile and replace_after_fetch give a fresh
    // one, so Remove fails with kChanged for a FileObject fetched before.
    std::uint64_t inode = 0;
    // Erased by the first ListFiles that returns this file.
    bool vanish_after_listing = false;
    // The next GetFile still reports the old inode and then gives the node a new one, once.
    bool replace_after_fetch = false;
    // Checked by Remove and RemoveFolder only after the earlier checks pass.
    std::optional<ErrorCode> refuse_remove;
    std::optional<ErrorCode> refuse_read;
    // Keyed by (upper-cased name, name): the listing order, and all the names that are
    // equal ignoring case next to each other.
    std::map<std::pair<std::u16string, std::u16string>, std::unique_ptr<Node>> children;
  };

  // Where a path leads: the entry and the folder that holds it (null for a drive root).
  struct Place {
    Node* parent = nullptr;
    Node* node = nullptr;
  };

  // The device number of every FileObject identity, so only the inode tells files apart.
  static constexpr std::uint64_t kDevice = 1;
  // A null slot is a drive that does not exist, and every path on it fails to resolve.
  std::array<std::unique_ptr<Node>, 26> drives;
  std::uint64_t next_inode = 1;

  static std::unique_ptr<Node>& DriveRoot(Store& store, char16_t letter) {
    // Only 'A' through 'Z' fall within the 26 slots.
    return store.drives[static_cast<std::size_t>(letter - u'A')];
  }

  // Exact name first, then the first entry in listing order that equals it ignoring case.
  static Node* Lookup(const Node& folder, std::u16string_view name) {
    std::u16string upper = UpperCase(name);
    // The empty name sorts before every other name, so this lands on the first child with this
    // upper-cased name. Given "Readme" and "README", looking up "readme" finds no exact match and
    // returns "README", because 'E' sorts before 'e'.
    auto first = folder.children.lower_bound({upper, u""});
    for (auto it = first; it != folder.children.end() && it->first.first == upper; ++it)
      if (it->first.second == name) return it->second.get();
    if (first != folder.children.end() && first->first.first == upper) return first->second.get();
    return nullptr;
  }

  std::optional<Place> Resolve(std::u16string_view path) {
    std::optional<WindowsPath> parsed = ParseWindowsPath(path);
    if (!parsed) return std::nullopt;
    Node* node = DriveRoot(*this, parsed->drive).get();
    if (node == nullptr) return std::nullopt;
    // A drive root has no parent, so its Place has a null parent.
    Place place{nullptr, node};
    for (const std::u16string& component : parsed->components) {
      // A file or a device has no children, so a path that runs through one leads nowhere.
      if (place.node->kind != Kind::kFolder) return std::nullopt;
      Node* child = Lookup(*place.node, component);
      if (child == nullptr) return std::nullopt;
      place = {place.node, child};
    }
    return place;
  }

  static void Erase(Place place) {
    // The parent must not be null. The unique_ptr frees the node with its whole subtree, so any
    // pointer into it dangles afterwards.
    place.parent->children.erase({place.node->upper, place.node->name});
  }

  [[noreturn]] static void SetupFault(std::u16string_view path, const char* why) {
    std::fprintf(stderr, "MemoryDrive: %s: %s\n", ToDisplayUtf8(path).c_str(), why);
    std::abort();
  }

  // The entry at `path`, made (with its folders) when missing.
  Node& Make(std::u16string_view path, Kind kind) {
    std::optional<WindowsPath> parsed = ParseWindowsPath(path);
    if (!parsed) SetupFault(path, "not a full Windows path");
    std::unique_ptr<Node>& root = DriveRoot(*this, parsed->drive);
    if (!root) root = NewNode(Kind::kFolder, u"");
    Node* node = root.get();
    for (std::size_t i = 0; i < parsed->components.size(); ++i) {
      const std::u16string& name = parsed->components[i];
      const bool last = i + 1 == parsed->components.size();
      if (node->kind != Kind::kFolder) SetupFault(path, "runs through a file");
      // operator[] inserts an empty slot, and the key is exact, so a name that differs only in
      // case from an existing one becomes a new sibling; Resolve would not take this route.
      std::unique_ptr<Node>& child = node->children[{UpperCase(name), name}];
      if (!child) child = NewNode(last ? kind : Kind::kFolder, name);
      node = child.get();
    }
    // An entry of the same kind is reused as it is, so adding the same file twice overwrites its
    // content.
    if (node->kind != kind) SetupFault(path, "already holds an entry of another kind");
    return *node;
  }

  Node& Existing(std::u16string_view path) {
    std::optional<Place> place = Resolve(path);
    if (!place) SetupFault(path, "no such entry");
    return *place->node;
  }

  std::unique_ptr<Node> NewNode(Kind kind, std::u16string_view name) {
    auto node = std::make_unique<Node>();
    node->kind = kind;
    node->name = name;
    node->upper = UpperCase(name);
    // Drive roots and made folders take inodes as well, starting from 1.
    node->inode = next_inode++;
    return node;
  }
};

namespace {

using Store = MemoryDrive::Store;
using Kind = Store::Kind;

class MemoryFileReader : public FileReader {
 public:
  explicit MemoryFileReader(std::string content) : content_(std::move(content)) {}
  Result<std::size_t> Read(std::span<char> buffer) override {
    // position_ never passes the size, so at the end count is 0 and the read returns 0.
    std::size_t count = std::min(buffer.size(), content_.size() - position_);
    std::memcpy(buffer.data(), content_.data() + position_, count);
    position_ += count;
    return count;
  }

 private:
  std::string content_;
  std::size_t position_ = 0;
};

class MemoryFileSystem : public FileSystemService {
 public:
  explicit MemoryFileSystem(std::shared_ptr<Store> store) : store_(std::move(store)) {}

  bool FileExists(std::u16string_view path) override {
    auto place = store_->Resolve(path);
    return place && place->node->kind == Kind::kFile;
  }

  bool FolderExists(std::u16string_view path) override {
    auto place = store_->Resolve(path);
    return place && place->node->kind == Kind::kFolder;
  }

  Result<FileObject> GetFile(std::u16string_view path) override {
    auto node = FindFile(path);
    if (!node) return std::unexpected(node.error());
    Store::Node& file = **node;
    // Built before the inode changes, so the caller keeps the old identity and a later Remove of
    // this object fails with kChanged.
    FileObject object{
        std::u16string(path), file.name, file.content.size(), {Store::kDevice, file.inode}};
    if (file.replace_after_fetch) {
      file.replace_after_fetch = false;
      file.inode = store_->next_inode++;
    }
    return object;
  }

  Result<FolderObject> GetFolder(std::u16string_view path) override {
    auto node = FindFolder(path);
    if (!node) return std::unexpected(node.error());
    return FolderObject{std::u16string(path), (*node)->name};
  }

  Result<std::vector<std::u16string>> ListFiles(std::u16string_view folder,
                                                std::u16string_view pattern) override {
    auto node = FindFolder(folder);
    if (!node) return std::unexpected(node.error());
    std::vector<std::u16string> names;
    std::vector<Store::Node*> vanishing;
    for (const auto& [key, child] : (*node)->children) {
      if (child->kind == Kind::kFile && !(child->attributes & kDosHidden) &&
          MatchesFilePattern(child->name, pattern)) {
        names.push_back(child->name);
        if (child->vanish_after_listing) vanishing.push_back(child.get());
      }
    }
    // The erasing waits until the loop ends because erasing during the iteration would invalidate
    // the map iterator; hidden files and files the pattern does not match are never erased.
    for (Store::Node* gone : vanishing) Store::Erase({*node, gone});
    return names;
  }

  Result<std::vector<std::u16string>> ListFolders(std::u16string_view folder) override {
    auto node = FindFolder(folder);
    if (!node) return std::unexpected(node.error());
    // FindFolder has already resolved this path, so the parse succeeded; the listing gives full
    // paths, unlike the bare names from ListFiles.
    WindowsPath base = *ParseWindowsPath(folder);
    std::vector<std::u16string> paths;
    for (const auto& [key, child] : (*node)->children) {
      if (child->kind != Kind::kFolder || (child->attributes & kDosHidden)) continue;
      base.components.push_back(child->name);
      paths.push_back(JoinWindowsPath(base));
      base.components.pop_back();
    }
    return paths;
  }

  Result<std::string> ReadAll(const FileObject& file) override {
    auto node = FindFile(file.path);
    if (!node) return std::unexpected(node.error());
    // OpenRead also goes through here, so a refused read fails both ways.
    if ((*node)->refuse_read) return Fail(*(*node)->refuse_read, "read refused");
    return (*node)->content;
  }

  Result<std::unique_ptr<FileReader>> OpenRead(const FileObject& file) override {
    auto content = ReadAll(file);
    if (!content) return std::unexpected(content.error());
    // The reader holds the content as it was at opening; later changes to the node do not reach
    // it.
    return std::make_unique<MemoryFileReader>(std::move(*content));
  }

  Result<void> Remove(const FileObject& file) override {
    auto place = store_->Resolve(file.path);
    if (!place) return Fail(ErrorCode::kNotFound, "no such file");
    Store::Node& node = *place->node;
    if (node.kind != Kind::kFile) return Fail(ErrorCode::kNotAFile, "not a file");
    // The checks run in this order: missing, not a file, replaced, refused, read-only. A read-only
    // file that is also refused fails with the refusal code.
    if (node.inode != file.identity.inode) return Fail(ErrorCode::kChanged, "replaced");
    if (node.refuse_remove) return Fail(*node.refuse_remove, "delete refused");
    if (node.attributes & kDosReadOnly) return Fail(ErrorCode::kReadOnly, "read-only");
    Store::Erase(*place);
    return {};
  }

  Result<void> RemoveFolder(const FolderObject& folder) override {
    auto place = store_->Resolve(folder.path);
    if (!place || place->node->kind != Kind::kFolder)
      return Fail(ErrorCode::kNotFound, "no such folder");
    // Erase needs a parent, and a drive root has none.
    if (place->parent == nullptr) return Fail(ErrorCode::kAccessDenied, "a drive root");
    // A folder that is not empty fails with kNotEmpty before any refusal is checked.
    if (!place->node->children.empty()) return Fail(ErrorCode::kNotEmpty, "folder not empty");
    if (place->node->refuse_remove) return Fail(*place->node->refuse_remove, "delete refused");
    Store::Erase(*place);
    return {};
  }

 private:
  Result<Store::Node*> FindFile(std::u16string_view path) {
    auto place = store_->Resolve(path);
    if (!place) return Fail(ErrorCode::kNotFound, "no such file");
    if (place->node->kind != Kind::kFile) return Fail(ErrorCode::kNotAFile, "not a file");
    return place->node;
  }

  Result<Store::Node*> FindFolder(std::u16string_view path) {
    auto place = store_->Resolve(path);
    if (!place || place->node->kind != Kind::kFolder)
      return Fail(ErrorCode::kNotFound, "no such folder");
    return place->node;
  }

  // Shared with the MemoryDrive and with every service its Factory makes.
  std::shared_ptr<Store> store_;
};

}  // namespace

MemoryDrive::MemoryDrive() : store_(std::make_shared<Store>()) {}

MemoryDrive& MemoryDrive::AddFolder(std::u16string_view path, DosAttributes attributes) {
  store_->Make(path, Kind::kFolder).attributes = attributes;
  return *this;
}

MemoryDrive& MemoryDrive::AddFile(std::u16string_view path, std::string content,
                                  DosAttributes attributes) {
  Store::Node& node = store_->Make(path, Kind::kFile);
  node.content = std::move(content);
  node.attributes = attributes;
  return *this;
}

MemoryDrive& MemoryDrive::AddDevice(std::u16string_view path) {
  store_->Make(path, Kind::kDevice);
  return *this;
}

MemoryDrive& MemoryDrive::SetAttributes(std::u16string_view path, DosAttributes attributes) {
  store_->Existing(path).attributes = attributes;
  return *this;
}

MemoryDrive& MemoryDrive::ReplaceFile(std::u16string_view path, std::string content) {
  Store::Node& node = store_->Existing(path);
  node.content = std::move(content);
  node.inode = store_->next_inode++;
  return *this;
}

MemoryDrive& MemoryDrive::VanishAfterListing(std::u16string_view path) {
  store_->Existing(path).vanish_after_listing = true;
  return *this;
}

MemoryDrive& MemoryDrive::RefuseRemove(std::u16string_view path, ErrorCode code) {
  store_->Existing(path).refuse_remove = code;
  return *this;
}

MemoryDrive& MemoryDrive::RefuseRead(std::u16string_view path, ErrorCode code) {
  store_->Existing(path).refuse_read = code;
  return *this;
}

MemoryDrive& MemoryDrive::ReplaceAfterFetch(std::u16string_view path) {
  store_->Existing(path).replace_after_fetch = true;
  return *this;
}

bool MemoryDrive::Contains(std::u16string_view path) const {
  // True for an entry of any kind, including folders and devices.
  return store_->Resolve(path).has_value();
}

std::optional<std::string> MemoryDrive::Content(std::u16string_view path) const {
  auto place = store_->Resolve(path);
  if (!place || place->node->kind != Kind::kFile) return std::nullopt;
  return place->node->content;
}

FileSystemFactory MemoryDrive::Factory() const {
  // Each service holds its own copy of the shared_ptr, so it keeps the Store alive after the drive
  // object is gone.
  return [store = store_] { return std::make_unique<MemoryFileSystem>(store); };
}

}  // namespace orvinta
