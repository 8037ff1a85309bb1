/*
 * Keeps Windows drives in memory as trees of nodes and serves them through FileSystemService, with
 * fault switches that make chosen service calls fail as a host drive would. MemoryDrive's builder
 * methods fill one shared Store and set its faults. Factory hands out MemoryFileSystem objects
 * over that same Store, so the drive's query methods and every other service see at once what one
 * service did. Each call resolves its path afresh through Store::Resolve, which follows folder
 * links and matches names exact case first. Remove, SetAside and Move all start from
 * CheckRemovable, and Move records the file in the modelled move folder before it removes it,
 * taking the record back when nothing could be removed.
 */
#include "platform/testing/memory_file_system.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <utility>

#include "platform/host_name.h"
#include "platform/move_manifest.h"
#include "platform/sha256.h"
#include "platform/windows_path.h"

namespace orvinta {

// The state of all drives and of the move folder, held through shared_ptr by the MemoryDrive and
// by every MemoryFileSystem its Factory makes.
struct MemoryDrive::Store {
  // A kDevice entry is neither file nor folder: ListFiles and ListFolders leave it out, and a path
  // that runs through it fails with kNotFound.
  enum class Kind { kFile, kFolder, kDevice, kLink };

  // What the names of one file share.
  struct FileData {
    std::string content;
    DosAttributes attributes = 0;
    // Given from next_inode to each made or renewed file and shared by hard links; CheckRemovable
    // compares it with the identity in the fetched FileObject.
    std::uint64_t inode = 0;
    // Set by UnknownAttributes: ListFiles lists the file even when its hidden bit is set, and
    // every delete refuses it with kUnknownAttributes.
    bool unknown_attributes = false;
  };

  struct Node {
    Kind kind = Kind::kFolder;
    std::u16string name;
    // UpperCase(name), the first half of the key the parent keeps this node under; Erase and
    // MoveOut need it to find the entry again.
    std::u16string upper;
    // Shared with each name AddHardLink adds, so content and attributes change under every name
    // until Renew gives one name data of its own.
    std::shared_ptr<FileData> file;  // for kFile
    DosAttributes attributes = 0;    // for the other kinds
    std::u16string target;           // for kLink: the full path of the folder it leads to
    // ListFiles names the file once and then erases it, as if it were deleted between the listing
    // and a fetch.
    bool vanish_after_listing = false;
    // GetFile returns the old identity, then Renew gives this name a new inode once, so a later
    // delete of the fetched object fails with kChanged.
    bool replace_after_fetch = false;
    // Fails Remove and RemoveFolder with this code; any code but kInUse also fails SetAside.
    std::optional<ErrorCode> refuse_remove;
    std::optional<ErrorCode> refuse_set_aside;
    std::optional<ErrorCode> refuse_read;
    // Fails listings, and any look-up that finds no exact name; names given in their exact case
    // still resolve.
    std::optional<ErrorCode> refuse_listing;
    // Fails every look-up of a name in this folder, even an exact one, and its listings.
    std::optional<ErrorCode> refuse_lookups;
    // Keyed by (upper-cased name, name): the listing order, and all the names that are
    // equal ignoring case next to each other.
    std::map<std::pair<std::u16string, std::u16string>, std::unique_ptr<Node>> children;
  };

  // Where a path leads: the folder that holds the named entry (null for a drive root), the
  // entry itself (a link, when it is one) and what it leads to.
  struct Place {
    // Null only for a drive root, whose entry and node are both the root itself.
    Node* parent = nullptr;
    Node* entry = nullptr;
    // The same as entry except when entry is a link; then the folder that link resolves to.
    Node* node = nullptr;
    bool through_link = false;  // a folder on the way is a link
  };

  // The device number in every FileObject identity made here, so only inodes tell files apart.
  static constexpr std::uint64_t kDevice = 1;
  // As many links in one look-up as the host drives follow.
  static constexpr int kMaxLinkDepth = 40;
  // Where Move keeps files, and the faults it meets there.
  struct MoveFolder {
    std::string host_path;
    // Set by UseMoveFolder: Move then copies and verifies every file, not only those with other
    // names on the drive.
    bool other_file_system = false;
    std::map<std::string, std::string> files;                      // stored name → content
    std::vector<std::string> manifest;                             // its lines, each ending in "\n"
    std::optional<std::pair<std::uint64_t, ErrorCode>> fail_copy;  // after so many bytes
    // Copy appends a byte to its copy, so the digest read back differs and Move fails with kIo.
    bool corrupt_copy = false;
    // Move fails with this code after storing the content, and removes what it stored.
    std::optional<ErrorCode> refuse_manifest;
  };

  // Indexed by drive letter minus 'A', so C: is slot 2; a null slot is an unmapped drive, which
  // Resolve reports as kNotFound.
  std::array<std::unique_ptr<Node>, 26> drives;
  // Entries MoveOut took off their drive, kept alive so MovedOut can find them by name and their
  // shared file data stays valid.
  std::vector<std::unique_ptr<Node>> moved_out;
  std::optional<MoveFolder> move_folder;
  // What SetAside took, by the host path it answered, and why none of it goes at the restart.
  std::map<std::string, std::string> set_aside;
  // The host paths SetAside put up for deletion at restart, in the order they were set aside.
  std::vector<std::string> due_at_restart;
  // Every later SetAside then reports not_at_restart with this code instead of adding its path to
  // due_at_restart.
  std::optional<ErrorCode> refuse_restart_deletions;
  // Starts at 1, so no made file carries the default inode 0.
  std::uint64_t next_inode = 1;

  static std::unique_ptr<Node>& DriveRoot(Store& store, char16_t letter) {
    return store.drives[static_cast<std::size_t>(letter - u'A')];
  }

  // Exact name first, then the first entry in listing order that equals it ignoring case.
  // Null when nothing has the name; a failure when the folder cannot tell.
  static Result<Node*> Lookup(const Node& folder, std::u16string_view name) {
    // Checked before any name is compared: a folder with refuse_lookups fails even an exact match.
    if (folder.refuse_lookups) return Fail(*folder.refuse_lookups, "look-up refused");
    std::u16string upper = UpperCase(name);
    // The smallest key with this upper-case form, since u"" sorts before any name; the loop then
    // scans every entry equal to `name` ignoring case, such as "HELP.HTA" and "help.hta".
    auto first = folder.children.lower_bound({upper, u""});
    for (auto it = first; it != folder.children.end() && it->first.first == upper; ++it)
      if (it->first.second == name) return it->second.get();
    // A folder that cannot be listed cannot be searched for the name in another case.
    if (folder.refuse_listing) return Fail(*folder.refuse_listing, "folder cannot be listed");
    // With no exact match, the first case variant in key order wins: for "Help" with "HELP" and
    // "help" present, "HELP" is taken, as 'H' sorts before 'h'.
    if (first != folder.children.end() && first->first.first == upper) return first->second.get();
    return nullptr;
  }

  // What `path` leads to; a failure names the path, as the host services' failures do.
  Result<Place> Resolve(std::u16string_view path) {
    // Starts at depth 0; the path is added to the error detail only here, once, not for each
    // nested link.
    Result<Place> place = ResolveLinks(path, 0);
    if (!place) place.error().detail += ": " + ToDisplayUtf8(path);
    return place;
  }

  Result<Place> ResolveLinks(std::u16string_view path, int depth) {
    std::optional<WindowsPath> parsed = ParseWindowsPath(path);
    if (!parsed) return Fail(ErrorCode::kNotFound, "not a full Windows path");
    Node* root = DriveRoot(*this, parsed->drive).get();
    if (root == nullptr) return Fail(ErrorCode::kNotFound, "drive not mapped");
    // The drive root stands as its own entry and node, with no parent.
    Place place{nullptr, root, root, false};
    for (const std::u16string& component : parsed->components) {
      // A file or device in the middle of the path ends the walk: C:\a.txt\b is kNotFound.
      if (place.node->kind != Kind::kFolder) return Fail(ErrorCode::kNotFound, "not a folder");
      // The entry just passed is a link used as a folder on the way, so every place below it is
      // marked; a link as the last component does not mark its own place.
      if (place.entry->kind == Kind::kLink) place.through_link = true;
      Result<Node*> child = Lookup(*place.node, component);
      // A refused look-up keeps its own code rather than becoming kNotFound.
      if (!child) return std::unexpected(std::move(child.error()));
      if (*child == nullptr) return Fail(ErrorCode::kNotFound, "no such entry");
      Node* leads_to = *child;
      if (leads_to->kind == Kind::kLink) {
        // A link that leads nowhere (or round in a loop) is as if absent.
        if (depth >= kMaxLinkDepth) return Fail(ErrorCode::kNotFound, "too many links");
        Result<Place> target = ResolveLinks(leads_to->target, depth + 1);
        // Any failure of the target, and a link to a file, both become kNotFound.
        if (!target || target->node->kind != Kind::kFolder)
          return Fail(ErrorCode::kNotFound, "a link that leads to no folder");
        leads_to = target->node;
      }
      // The parent is the folder the look-up ran in, the resolved target when the previous entry
      // was a link, so Erase removes the entry from the folder that really holds it.
      place = {place.node, *child, leads_to, place.through_link};
    }
    return place;
  }

  // Precondition: place.parent is not null; callers rule out a drive root before calling.
  static void Erase(Place place) {
    place.parent->children.erase({place.entry->upper, place.entry->name});
  }

  // A test's own setup mistakes abort with the path and reason on stderr, rather than becoming an
  // error the code under test would see.
  [[noreturn]] static void SetupFault(std::u16string_view path, const char* why) {
    std::fprintf(stderr, "MemoryDrive: %s: %s\n", ToDisplayUtf8(path).c_str(), why);
    std::abort();
  }

  // The entry at `path`, made (with its folders) when missing.
  Node& Make(std::u16string_view path, Kind kind) {
    std::optional<WindowsPath> parsed = ParseWindowsPath(path);
    if (!parsed) SetupFault(path, "not a full Windows path");
    std::unique_ptr<Node>& root = DriveRoot(*this, parsed->drive);
    // The first entry made on a drive letter maps that drive.
    if (!root) root = NewNode(Kind::kFolder, u"");
    Node* node = root.get();
    for (std::size_t i = 0; i < parsed->components.size(); ++i) {
      const std::u16string& name = parsed->components[i];
      const bool last = i + 1 == parsed->components.size();
      if (node->kind != Kind::kFolder) SetupFault(path, "runs through a file");
      // operator[] matches the exact name only, so Make("C:\A") after Make("C:\a") adds a second
      // entry beside it; links on the way are not followed either.
      std::unique_ptr<Node>& child = node->children[{UpperCase(name), name}];
      // Missing folders on the way are made as plain folders; only the last component gets `kind`.
      if (!child) child = NewNode(last ? kind : Kind::kFolder, name);
      node = child.get();
    }
    // An existing entry of the same kind is returned as it is, so adding a file twice at one path
    // rewrites the same node.
    if (node->kind != kind) SetupFault(path, "already holds an entry of another kind");
    return *node;
  }

  Place ExistingPlace(std::u16string_view path) {
    Result<Place> place = Resolve(path);
    if (!place) SetupFault(path, "no such entry");
    return *place;
  }

  // The entry, not what it leads to: for a link, a setting lands on the link node itself.
  Node& Existing(std::u16string_view path) { return *ExistingPlace(path).entry; }

  MoveFolder& ExistingMoveFolder() {
    if (!move_folder) SetupFault(u"", "no move folder: UseMoveFolder first");
    return *move_folder;
  }

  Node& ExistingFile(std::u16string_view path) {
    Node& node = Existing(path);
    if (node.kind != Kind::kFile) SetupFault(path, "not a file");
    return node;
  }

  std::shared_ptr<FileData> NewFileData() {
    auto data = std::make_shared<FileData>();
    data->inode = next_inode++;
    return data;
  }

  std::unique_ptr<Node> NewNode(Kind kind, std::u16string_view name) {
    auto node = std::make_unique<Node>();
    node->kind = kind;
    node->name = name;
    node->upper = UpperCase(name);
    if (kind == Kind::kFile) node->file = NewFileData();
    return node;
  }

  // A new file in place of the old one under this name only: its other names keep the old.
  void Renew(Node& node) {
    // Copies content and attributes, so the new file starts as the old one; only the inode is new.
    auto data = std::make_shared<FileData>(*node.file);
    data->inode = next_inode++;
    node.file = std::move(data);
  }
};

namespace {

using Store = MemoryDrive::Store;
using Kind = Store::Kind;

// Serves its own copy of the content in order; a Read at the end returns 0, and no Read ever
// fails.
class MemoryFileReader : public FileReader {
 public:
  explicit MemoryFileReader(std::string content) : content_(std::move(content)) {}
  Result<std::size_t> Read(std::span<char> buffer) override {
    // position_ never passes content_.size(), so the subtraction cannot wrap.
    std::size_t count = std::min(buffer.size(), content_.size() - position_);
    std::memcpy(buffer.data(), content_.data() + position_, count);
    position_ += count;
    return count;
  }

 private:
  std::string content_;
  std::size_t position_ = 0;
};

// Answers every call by resolving its path afresh in the shared Store and keeps nothing between
// calls, so only identities catch a file replaced meanwhile.
class MemoryFileSystem : public FileSystemService {
 public:
  explicit MemoryFileSystem(std::shared_ptr<Store> store) : store_(std::move(store)) {}

  bool FileExists(std::u16string_view path) override {
    auto place = store_->Resolve(path);
    // A link is never a file here: a link to a file does not resolve at all.
    return place && place->node->kind == Kind::kFile;
  }

  bool FolderExists(std::u16string_view path) override {
    auto place = store_->Resolve(path);
    // A link to a folder counts as a folder; a link to nothing counts as absent.
    return place && place->node->kind == Kind::kFolder;
  }

  Result<FileObject> GetFile(std::u16string_view path) override {
    auto place = FindFile(path);
    if (!place) return std::unexpected(place.error());
    Store::Node& node = *place->node;
    // The identity is (kDevice, inode); the name is the entry's stored case, which may differ from
    // `path` when it matched ignoring case.
    FileObject object{std::u16string(path),
                      node.name,
                      node.file->content.size(),
                      {Store::kDevice, node.file->inode},
                      nullptr};
    // The flag is cleared first, so only the first fetch is outdated: a second GetFile returns the
    // new inode.
    if (node.replace_after_fetch) {
      node.replace_after_fetch = false;
      store_->Renew(node);
    }
    return object;
  }

  Result<FolderObject> GetFolder(std::u16string_view path) override {
    auto place = FindFolder(path);
    if (!place) return std::unexpected(place.error());
    return FolderObject{std::u16string(path), place->entry->name};
  }

  Result<std::vector<std::u16string>> ListFiles(std::u16string_view folder,
                                                std::u16string_view pattern) override {
    auto place = ListedFolder(folder);
    if (!place) return std::unexpected(place.error());
    Store::Node& node = *place->node;
    std::vector<std::u16string> names;
    std::vector<Store::Node*> vanishing;
    for (const auto& [key, child] : node.children) {
      if (child->kind != Kind::kFile || !MatchesFilePattern(child->name, pattern)) continue;
      // A file whose attributes cannot be told is listed: it may not be hidden.
      if (!child->file->unknown_attributes && (child->file->attributes & kDosHidden)) continue;
      names.push_back(child->name);
      // Collected and erased after the loop, since erasing inside it would invalidate the iterator
      // it walks.
      if (child->vanish_after_listing) vanishing.push_back(child.get());
    }
    for (Store::Node* gone : vanishing) Store::Erase({&node, gone, gone});
    return names;
  }

  Result<std::vector<std::u16string>> ListFolders(std::u16string_view folder) override {
    auto place = ListedFolder(folder);
    if (!place) return std::unexpected(place.error());
    // ListedFolder succeeded, so the path parsed already and the dereference holds.
    WindowsPath base = *ParseWindowsPath(folder);
    std::vector<std::u16string> paths;
    for (const auto& [key, child] : place->node->children) {
      base.components.push_back(child->name);
      std::u16string path = JoinWindowsPath(base);
      base.components.pop_back();
      // A link to a folder lists as the folder it leads to, with that folder's attributes.
      auto leads_to = store_->Resolve(path);
      // Files, devices and links to nothing or to a file are left out.
      if (!leads_to || leads_to->node->kind != Kind::kFolder) continue;
      // Hidden is judged by the resolved folder's attributes, not the link's own.
      if (leads_to->node->attributes & kDosHidden) continue;
      paths.push_back(std::move(path));
    }
    return paths;
  }

  // Identities are never reused here: every file is as good as pinned.
  void Pin(FileObject&) override {}

  Result<std::string> ReadAll(const FileObject& file) override {
    auto place = FindFile(file.path);
    if (!place) return std::unexpected(place.error());
    if (place->node->refuse_read) return Fail(*place->node->refuse_read, "read refused");
    return place->node->file->content;
  }

  Result<std::unique_ptr<FileReader>> OpenRead(const FileObject& file) override {
    auto content = ReadAll(file);
    if (!content) return std::unexpected(content.error());
    // The whole content is read here, so refuse_read strikes at the open and never on a later
    // Read.
    return std::make_unique<MemoryFileReader>(std::move(*content));
  }

  Result<void> Remove(const FileObject& file) override {
    auto place = CheckRemovable(file);
    if (!place) return std::unexpected(std::move(place.error()));
    // The host's own unlink, refused.
    if (place->node->refuse_remove) return Fail(*place->node->refuse_remove, "delete refused");
    Store::Erase(*place);
    return {};
  }

  // Renamed into a folder of its own: the entry leaves the drive, its content is kept.
  Result<SetAsideFile> SetAside(const FileObject& file) override {
    auto place = CheckRemovable(file);
    if (!place) return std::unexpected(std::move(place.error()));
    const Store::Node& node = *place->node;
    if (node.refuse_set_aside) return Fail(*node.refuse_set_aside, "rename refused");
    // A file in use can still be renamed, so kInUse does not stop the set-aside, which Move relies
    // on; any other delete refusal does.
    if (node.refuse_remove && *node.refuse_remove != ErrorCode::kInUse)
      return Fail(*node.refuse_remove, "rename refused");
    // Numbered by how many were set aside before: the first is /aside/1.del, the second
    // /aside/2.del.
    SetAsideFile aside{"/aside/" + std::to_string(store_->set_aside.size() + 1) + ".del", {}};
    store_->set_aside.emplace(aside.path, node.file->content);
    if (store_->refuse_restart_deletions) {
      aside.not_at_restart = Error{*store_->refuse_restart_deletions, "restart deletions refused"};
    } else {
      store_->due_at_restart.push_back(aside.path);
    }
    // Erased only after the content and path are recorded, so a file set aside stays readable
    // through SetAsideFiles.
    Store::Erase(*place);
    return aside;
  }

  // The host's steps in memory: the file is stored under its digest and recorded, then
  // removed by Remove with all its checks; a failure at any step takes back the earlier ones.
  Result<MovedFile> Move(const FileObject& file, const Finding& finding) override {
    if (!store_->move_folder) return Fail(ErrorCode::kAccessDenied, "no folder to move files into");
    Store::MoveFolder& folder = *store_->move_folder;
    auto place = CheckRemovable(file);
    if (!place) return std::unexpected(std::move(place.error()));
    const std::string& content = place->node->file->content;
    // A file with other names on its drive is copied, so that they keep an own file.
    if (folder.other_file_system || place->node->file.use_count() > 1) {
      auto copied = Copy(folder, content);
      if (!copied) return std::unexpected(std::move(copied.error()));
    }
    // The stored name comes from this digest, so the same content always maps to the same stored
    // name.
    const std::string sha256 = Sha256Hex(content);
    const std::string name = StoredName(sha256);
    auto held = folder.files.find(name);
    // A stored name holding the same content is shared, not rewritten: moving one content twice
    // leaves one stored file and two manifest lines.
    if (held != folder.files.end() && Sha256Hex(held->second) != sha256)
      return Fail(ErrorCode::kIo, "another content holds the stored name " + name);
    const bool created = held == folder.files.end();
    if (created) folder.files.emplace(name, content);
    // Removes only what this call stored, so content kept for an earlier record survives a failure
    // here.
    auto take_back = [&] {
      if (created) folder.files.erase(name);
    };
    if (folder.refuse_manifest) {
      take_back();
      return Fail(*folder.refuse_manifest, "manifest.jsonl refused");
    }
    MoveRecord record;
    record.path = file.path;
    record.shown_path = finding.shown_path;
    record.size = content.size();
    record.sha256 = sha256;
    record.threat = finding.threat;
    record.question = finding.question;
    record.time = std::chrono::system_clock::now();
    // The line is added before the file leaves the drive, and dropped again below when nothing
    // could be removed.
    folder.manifest.push_back(ManifestLine(record));
    MovedFile moved{folder.host_path + "/" + name, sha256, std::nullopt};
    // Remove runs CheckRemovable again and applies refuse_remove, so the move meets every delete
    // check.
    if (auto removed = Remove(file); !removed) {
      // A running program's image leaves its place all the same, as SetAside takes it.
      Result<SetAsideFile> aside = removed.error().code == ErrorCode::kInUse
                                       ? SetAside(file)
                                       : std::unexpected(removed.error());
      // Neither the delete nor the set-aside took the file: the line and the stored content are
      // taken back, leaving the move folder as before.
      if (!aside) {
        folder.manifest.pop_back();
        take_back();
        // A failure other than kInUse returns the delete's own error; an in-use file that could
        // not be set aside reports both errors through StaysInUse.
        if (removed.error().code != ErrorCode::kInUse) return std::unexpected(removed.error());
        return std::unexpected(StaysInUse(std::move(removed.error()), std::move(aside.error())));
      }
      // The line is rewritten with where the file went and whether it goes at restart.
      record.set_aside = aside->path;
      record.at_restart = !aside->not_at_restart;
      folder.manifest.back() = ManifestLine(record);
      moved.in_use = MovedFile::InUse{std::move(removed.error()), std::move(*aside)};
    }
    return moved;
  }

  Result<void> RemoveFolder(const FolderObject& folder) override {
    auto place = FindFolder(folder.path);
    if (!place) return std::unexpected(std::move(place.error()));
    const std::string shown = ToDisplayUtf8(folder.path);
    // Checks run in this order, so a non-empty folder below a link reports kThroughLink, and
    // refuse_remove is reported only for an empty folder.
    if (place->parent == nullptr)
      return Fail(ErrorCode::kAccessDenied, "a drive root is never removed");
    if (place->through_link)
      return Fail(ErrorCode::kThroughLink, "a folder on the way is a link: " + shown);
    // The link entry itself is refused even when its target folder is empty.
    if (place->entry->kind == Kind::kLink)
      return Fail(ErrorCode::kAccessDenied, "a link to a folder: " + shown);
    if (!place->node->children.empty()) return Fail(ErrorCode::kNotEmpty, "folder not empty");
    if (place->node->refuse_remove) return Fail(*place->node->refuse_remove, "delete refused");
    Store::Erase(*place);
    return {};
  }

 private:
  // Every check a delete makes before it removes anything.
  Result<Store::Place> CheckRemovable(const FileObject& file) {
    // The checks run in this order and the first failure names the error: not a file, reached
    // through a link, replaced since fetch, attributes unknown, read-only.
    auto place = store_->Resolve(file.path);
    if (!place) return std::unexpected(std::move(place.error()));
    Store::Node& node = *place->node;
    const std::string shown = ToDisplayUtf8(file.path);
    if (node.kind != Kind::kFile) return Fail(ErrorCode::kNotAFile, shown);
    if (place->through_link)
      return Fail(ErrorCode::kThroughLink, "a folder on the way is a link: " + shown);
    // Only the inode is compared, as every identity here has the same device.
    if (node.file->inode != file.identity.inode)
      return Fail(ErrorCode::kChanged, "replaced since it was fetched: " + shown);
    if (node.file->unknown_attributes)
      return Fail(ErrorCode::kUnknownAttributes, "attributes cannot be told: " + shown);
    if (node.file->attributes & kDosReadOnly) return Fail(ErrorCode::kReadOnly, shown);
    return place;
  }

  // A copy into the move folder, read back against the file's digest; its faults strike
  // here. The copy itself is thrown away: the folder keeps the content once it is named.
  static Result<void> Copy(const Store::MoveFolder& folder, const std::string& content) {
    // Strikes only when the file is longer than the byte count: failing after 4 bytes fails a
    // 10-byte file, while a 4-byte file copies whole.
    if (folder.fail_copy && folder.fail_copy->first < content.size())
      return Fail(folder.fail_copy->second,
                  "copy failed after " + std::to_string(folder.fail_copy->first) + " bytes");
    std::string copy = content;
    if (folder.corrupt_copy) copy.push_back('\0');
    if (Sha256Hex(copy) != Sha256Hex(content))
      return Fail(ErrorCode::kIo, "the copy read back differs from the file");
    return {};
  }

  Result<Store::Place> FindFile(std::u16string_view path) {
    auto place = store_->Resolve(path);
    // A failure to resolve passes through with its own code; only a wrong kind becomes kNotAFile.
    if (place && place->node->kind != Kind::kFile)
      return Fail(ErrorCode::kNotAFile, "not a file: " + ToDisplayUtf8(path));
    return place;
  }

  Result<Store::Place> FindFolder(std::u16string_view path) {
    auto place = store_->Resolve(path);
    // A wrong kind reads as kNotFound, as if no folder were there.
    if (place && place->node->kind != Kind::kFolder)
      return Fail(ErrorCode::kNotFound, "not a folder: " + ToDisplayUtf8(path));
    return place;
  }

  // The folder at `path`, when it can be listed.
  Result<Store::Place> ListedFolder(std::u16string_view path) {
    auto place = FindFolder(path);
    if (!place) return place;
    const Store::Node& node = *place->node;
    // refuse_lookups is checked first, so with both set a listing reports its code.
    if (node.refuse_lookups) return Fail(*node.refuse_lookups, "folder cannot be read");
    if (node.refuse_listing) return Fail(*node.refuse_listing, "folder cannot be listed");
    return place;
  }

  std::shared_ptr<Store> store_;
};

}  // namespace

MemoryDrive::MemoryDrive() : store_(std::make_shared<Store>()) {}

MemoryDrive& MemoryDrive::AddFolder(std::u16string_view path, DosAttributes attributes) {
  // An existing folder keeps its contents and takes the new attributes.
  store_->Make(path, Kind::kFolder).attributes = attributes;
  return *this;
}

MemoryDrive& MemoryDrive::AddFile(std::u16string_view path, std::string content,
                                  DosAttributes attributes) {
  Store::Node& node = store_->Make(path, Kind::kFile);
  node.file->content = std::move(content);
  node.file->attributes = attributes;
  return *this;
}

MemoryDrive& MemoryDrive::AddDevice(std::u16string_view path) {
  store_->Make(path, Kind::kDevice);
  return *this;
}

MemoryDrive& MemoryDrive::SetAttributes(std::u16string_view path, DosAttributes attributes) {
  Store::Node& node = store_->Existing(path);
  (node.kind == Kind::kFile ? node.file->attributes : node.attributes) = attributes;
  return *this;
}

MemoryDrive& MemoryDrive::ReplaceFile(std::u16string_view path, std::string content) {
  Store::Node& node = store_->ExistingFile(path);
  // Renew first, so hard links keep the old content and inode while this name gets a new identity,
  // and a FileObject fetched before fails with kChanged.
  store_->Renew(node);
  node.file->content = std::move(content);
  return *this;
}

MemoryDrive& MemoryDrive::AddFolderLink(std::u16string_view path, std::u16string_view target) {
  // The target is resolved only when a path runs through the link, so it may name a folder added
  // later or never.
  store_->Make(path, Kind::kLink).target = target;
  return *this;
}

MemoryDrive& MemoryDrive::AddHardLink(std::u16string_view path, std::u16string_view existing) {
  std::shared_ptr<Store::FileData> file = store_->ExistingFile(existing).file;
  // Make gives the new node fresh data, which is then replaced by the existing file's, so both
  // names share one inode.
  store_->Make(path, Kind::kFile).file = std::move(file);
  return *this;
}

MemoryDrive& MemoryDrive::MoveOut(std::u16string_view path) {
  Store::Place place = store_->ExistingPlace(path);
  if (place.parent == nullptr) Store::SetupFault(path, "a drive root");
  auto it = place.parent->children.find({place.entry->upper, place.entry->name});
  // Moved rather than erased, so the node and the file data it holds stay alive.
  store_->moved_out.push_back(std::move(it->second));
  place.parent->children.erase(it);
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

MemoryDrive& MemoryDrive::RefuseSetAside(std::u16string_view path, ErrorCode code) {
  store_->ExistingFile(path).refuse_set_aside = code;
  return *this;
}

MemoryDrive& MemoryDrive::RefuseRestartDeletions(ErrorCode code) {
  store_->refuse_restart_deletions = code;
  return *this;
}

MemoryDrive& MemoryDrive::RefuseRead(std::u16string_view path, ErrorCode code) {
  store_->Existing(path).refuse_read = code;
  return *this;
}

MemoryDrive& MemoryDrive::ReplaceAfterFetch(std::u16string_view path) {
  store_->ExistingFile(path).replace_after_fetch = true;
  return *this;
}

MemoryDrive& MemoryDrive::RefuseListing(std::u16string_view path, ErrorCode code) {
  // Set on the resolved node, so for a link it is the target folder that refuses.
  store_->ExistingPlace(path).node->refuse_listing = code;
  return *this;
}

MemoryDrive& MemoryDrive::RefuseLookups(std::u16string_view path, ErrorCode code) {
  // Set on the resolved node, so for a link it is the target folder that refuses.
  store_->ExistingPlace(path).node->refuse_lookups = code;
  return *this;
}

MemoryDrive& MemoryDrive::UnknownAttributes(std::u16string_view path) {
  store_->ExistingFile(path).file->unknown_attributes = true;
  return *this;
}

MemoryDrive& MemoryDrive::UseMoveFolder(std::string host_path, bool other_file_system) {
  store_->move_folder = Store::MoveFolder{};
  store_->move_folder->host_path = std::move(host_path);
  store_->move_folder->other_file_system = other_file_system;
  return *this;
}

MemoryDrive& MemoryDrive::PutInMoveFolder(std::string name, std::string content) {
  store_->ExistingMoveFolder().files[std::move(name)] = std::move(content);
  return *this;
}

MemoryDrive& MemoryDrive::FailMoveCopy(std::uint64_t after_bytes, ErrorCode code) {
  store_->ExistingMoveFolder().fail_copy = {after_bytes, code};
  return *this;
}

MemoryDrive& MemoryDrive::CorruptMoveCopy() {
  store_->ExistingMoveFolder().corrupt_copy = true;
  return *this;
}

MemoryDrive& MemoryDrive::RefuseManifest(ErrorCode code) {
  store_->ExistingMoveFolder().refuse_manifest = code;
  return *this;
}

bool MemoryDrive::Contains(std::u16string_view path) const {
  // True for a resolvable entry of any kind; a link to nothing counts as absent.
  return store_->Resolve(path).has_value();
}

std::optional<std::string> MemoryDrive::Content(std::u16string_view path) const {
  auto place = store_->Resolve(path);
  if (!place || place->node->kind != Kind::kFile) return std::nullopt;
  return place->node->file->content;
}

bool MemoryDrive::MovedOut(std::u16string_view name) const {
  // Compares the exact last name only, so an entry moved out of any folder matches.
  return std::ranges::any_of(store_->moved_out,
                             [&](const auto& node) { return node->name == name; });
}

std::map<std::string, std::string> MemoryDrive::SetAsideFiles() const { return store_->set_aside; }

std::vector<std::string> MemoryDrive::DueAtRestart() const { return store_->due_at_restart; }

std::map<std::string, std::string> MemoryDrive::MoveFolderFiles() const {
  return store_->move_folder ? store_->move_folder->files : std::map<std::string, std::string>{};
}

std::vector<std::string> MemoryDrive::ManifestLines() const {
  return store_->move_folder ? store_->move_folder->manifest : std::vector<std::string>{};
}

FileSystemFactory MemoryDrive::Factory() const {
  // Each call makes a new service over the same Store, so all services and this drive see one
  // state.
  return [store = store_] { return std::make_unique<MemoryFileSystem>(store); };
}

}  // namespace orvinta
