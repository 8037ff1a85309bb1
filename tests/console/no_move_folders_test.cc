// A build that keeps no move folders (the Windows build, for now) refuses --move, --list and
// --restore before it looks at any drive or folder: it neither half-moves nor makes a folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "app/console/move_folder_commands.h"
#include "platform/host_file_system.h"

namespace orvinta {
namespace {

TEST(NoMoveFolders, EachOptionIsRefusedBeforeAnythingIsTouched) {
  if (HostKeepsMoveFolders()) GTEST_SKIP() << "this build keeps move folders";
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / "orvinta-no-move-folders";
  std::filesystem::remove_all(folder);
  // No drive C: at all: the refusal comes first.
  const WineEnvironment nowhere{"/nonexistent-prefix", std::nullopt};
  ConsoleOptions options;
  options.move_folder = folder.string();
  auto setup = OpenScanSetup(options, nowhere);
  ASSERT_FALSE(setup.has_value());
  EXPECT_EQ(Describe(setup.error()),
            "the Windows build cannot move files or put them back yet: --move is refused, and "
            "nothing was scanned, moved or put back");
  EXPECT_EQ(DescribeInRussian(setup.error()),
            "Сборка для Windows пока не умеет перемещать файлы и возвращать их на место: "
            "параметр --move не принят. Ничего не проверено, не перемещено и не возвращено.");

  options.move_folder.clear();
  options.list_folder = folder.string();
  std::ostringstream out;
  auto listed = ListMoveFolder(options, nowhere, out);
  ASSERT_FALSE(listed.has_value());
  EXPECT_EQ(listed.error(), (StartFailure{StartProblem::kNoMoveFolders, {"--list"}}));
  options.list_folder.clear();
  options.restore_folder = folder.string();
  auto restored = RestoreFromMoveFolder(options, nowhere, out);
  ASSERT_FALSE(restored.has_value());
  EXPECT_EQ(restored.error(), (StartFailure{StartProblem::kNoMoveFolders, {"--restore"}}));
  EXPECT_EQ(out.str(), "");
  EXPECT_FALSE(std::filesystem::exists(folder));
}

}  // namespace
}  // namespace orvinta
