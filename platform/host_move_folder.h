// The folder that --move names, on a POSIX host: where the files a Yes takes off a drive are
// kept, each with its manifest line (see move_manifest.h). Opened once for a program's run
// and shared by the services of every scan.
//
// Nothing in the folder is reached through a link: the folder is opened once, by the path
// the user gave, and every name in it is taken from that descriptor without following links.
// A stored name already in the folder is trusted only when it is a plain file of this user,
// with one name, whose content has the digest it is named by. One move at a time holds the
// folder (an exclusive lock on the manifest), so that moves by several programs into one
// folder never mix their steps.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/drive_map.h"
#include "platform/error.h"
#include "platform/host_drive.h"

struct stat;

namespace orvinta {

class HostMoveFolder {
 public:
  // Makes the folder (mode 0700) when it is missing, then opens it and its manifest. Fails
  // when it is no folder or cannot be written, when it lies inside the folder of one of
  // `drives` (a file moved there would still be on that drive), or when its manifest is a
  // link or anything but a plain file of this user with one name. The detail says why, in
  // words that follow "cannot move files into <folder>: ".
  static Result<std::shared_ptr<HostMoveFolder>> Open(const std::filesystem::path& folder,
                                                      const DriveMap& drives);

  // One file on its way in: stored and recorded, while its drive still holds it. Commit()
  // once the drive's name for it is gone; dropped without Commit(), it takes back all it did
  // (the stored file it made, its manifest line, the mode it changed) and lets the folder go.
  class Pending {
   public:
    ~Pending();
    Pending(const Pending&) = delete;
    Pending& operator=(const Pending&) = delete;

    const std::string& sha256() const { return sha256_; }
    // The host path of the stored file.
    std::string stored_path() const;
    void Commit() { committed_ = true; }

   private:
    friend class HostMoveFolder;
    explicit Pending(HostMoveFolder& folder) : folder_(folder) {}

    HostMoveFolder& folder_;
    bool locked_ = false;
    bool committed_ = false;
    std::string sha256_;
    std::uint64_t size_ = 0;    // the bytes read and stored
    std::string name_;          // the stored name, once known
    std::string temporary_;     // a copy not yet under its stored name
    bool created_ = false;      // the stored name is this move's own
    FileIdentity stored_;       // what the stored name leads to, when created_
    UniqueFd linked_source_;    // the drive's file itself, linked in: its mode is restored
    mode_t source_mode_ = 0;    // the mode it had
    bool recorded_ = false;
    off_t manifest_length_ = 0;  // the manifest's length before this move's line
  };

  // Stores the content of the open regular file `source` (whose status is `st`) and records
  // it with `path` and `threat`. Within the folder's file system a file of this user with
  // one name is linked in and its mode made 0600; any other is copied into a new
  // file of mode 0600, flushed and read back against the digest. The folder's entries are
  // flushed before the answer, so the stored file outlasts a crash before the original goes.
  Result<std::unique_ptr<Pending>> Begin(int source, const struct stat& st,
                                         std::u16string_view path, std::u16string_view threat);

  ~HostMoveFolder() = default;

 private:
  HostMoveFolder() = default;

  // Answers false when the file cannot be linked in here (then it is copied).
  Result<bool> LinkIn(Pending& pending, int source, const struct stat& st);
  Result<void> CopyIn(Pending& pending, int source, const struct stat& st);
  // Puts the new copy `pending.temporary_` under its stored name.
  Result<void> NameCopy(Pending& pending);
  // True when a trusted file already holds `name` (see the header); false when nothing does.
  Result<bool> HeldByTrustedFile(const std::string& name, std::string_view sha256);
  Result<void> Record(Pending& pending, std::u16string_view path, std::u16string_view threat);
  void TakeBack(Pending& pending);

  std::string display_path_;  // the folder's absolute host path, links resolved
  UniqueFd folder_;
  UniqueFd manifest_;
  dev_t device_ = 0;
};

}  // namespace orvinta
