// What the whole runs of the built orvinta-scan binary share: a temporary drive C: with the
// databases and one finding, and ways to run the program on it (at once, as the user nobody,
// or beside the test, talked to through pipes).
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/live_program.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_folder.h"

namespace orvinta {

namespace fs = std::filesystem;
using nlohmann::json;

inline constexpr const char* kTypicalPrompt =
    "C:\\Windows\\System32\\help.hta  возможно   Worm.Email.VBS_KakWorm.6.a.1. Удалить?";
// help.hta's 5000 bytes, as sha256sum names them.
inline constexpr const char* kHelpHtaStoredName =
    "c59d3c0480cc2d71d8f646e735e92da65450311eec46e81a5db8c7e6e8a92054.orvq";

struct RunResult : testing::ProgramRun {
  std::vector<json> events() const {
    std::vector<json> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) lines.push_back(json::parse(line));
    return lines;
  }
};

// A drive C: holding the two databases (bd.orv reads "База" in Windows-1251) and the help.hta
// of 5000 bytes in system32 that the first sweep reports.
class OrvintaScanTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_.Write("drive/Program Files/Orvinta AV 2007/bd.orv", "\xC1\xE0\xE7\xE0");
    folder_.Write("drive/Program Files/Orvinta AV 2007/bd1.orv", "");
    folder_.Write("drive/windows/system32/help.hta", std::string(5000, 'x'));
  }

  fs::path help_hta() const { return drive_ / "windows/system32/help.hta"; }

  // The demo drive in place of the test's own (it fills only a new folder or one of its own).
  void MakeDemoDrive() {
    fs::remove_all(drive_);
    const testing::ProgramRun made = testing::RunProgram(folder_, ORVINTA_MAKE_DEMO_DRIVE,
                                                         {drive_.string()}, {"PATH=/usr/bin:/bin"});
    ASSERT_EQ(made.status, 0) << made.err;
  }

  // Runs orvinta-scan with `args`; standard input is `input` when given, else closed.
  // WINEPREFIX points at nothing, so only the given drives count.
  RunResult Run(std::vector<std::string> args, std::optional<std::string> input = {},
                testing::ErrorStream error_stream = testing::ErrorStream::kFile,
                const std::string& prefix = "no-prefix") {
    return RunWith({"WINEPREFIX=" + (root_ / prefix).string()}, std::move(args), std::move(input),
                   error_stream);
  }

  // Runs orvinta-scan as Run does, with `more` in its environment too ("LANG=C"), before
  // what Run gives, so that it counts first ("WINEPREFIX=...").
  RunResult RunWith(std::vector<std::string> more, std::vector<std::string> args,
                    std::optional<std::string> input = {},
                    testing::ErrorStream error_stream = testing::ErrorStream::kFile) {
    std::vector<std::string> env = std::move(more);
    env.push_back("WINEPREFIX=" + (root_ / "no-prefix").string());
    env.push_back("HOME=" + root_.string());
    return {testing::RunProgram(folder_, ORVINTA_SCAN_BINARY, std::move(args), std::move(env),
                                input, error_stream)};
  }

  // Runs orvinta-scan where permissions apply: run by root, as the user nobody, from a copy
  // of the binary that nobody may run, over folders nobody may pass through. WINEPREFIX is
  // `prefix` in the test's folder.
  RunResult RunUnprivileged(std::vector<std::string> args,
                            const std::string& prefix = "no-prefix") {
    std::string binary = ORVINTA_SCAN_BINARY;
    if (::geteuid() == 0) {
      fs::permissions(root_, fs::perms(0755));
      fs::copy_file(binary, root_ / "orvinta-scan", fs::copy_options::overwrite_existing);
      fs::permissions(root_ / "orvinta-scan", fs::perms(0755));
      binary = (root_ / "orvinta-scan").string();
    }
    std::vector<std::string> env = {"WINEPREFIX=" + (root_ / prefix).string(),
                                    "HOME=" + root_.string()};
    return {testing::RunProgram(folder_, binary, std::move(args), std::move(env), {},
                                testing::ErrorStream::kFile, testing::RunAs::kUnprivileged)};
  }

  std::string drive_option() const { return "C=" + drive_.string(); }

  // orvinta-scan with `args` running beside the test, its answers and report on pipes.
  std::unique_ptr<testing::LiveProgram> Start(std::vector<std::string> args) {
    return std::make_unique<testing::LiveProgram>(
        folder_, ORVINTA_SCAN_BINARY, std::move(args),
        std::vector<std::string>{"WINEPREFIX=" + (root_ / "no-prefix").string(),
                                 "HOME=" + root_.string()});
  }

  // With avserve_up.exe written before help.hta, answers read from standard input: each
  // question came before its answer; the first prompt was answered No and kept its file, the
  // second (help.hta's) Yes and deleted it.
  void ExpectNoThenYes(const RunResult& run) const {
    EXPECT_EQ(run.status, 1) << run.err;
    std::vector<json> events = run.events();
    ASSERT_GE(events.size(), 6u) << run.out;
    EXPECT_EQ(events[1]["event"], "question");
    EXPECT_EQ(events[2]["answer"], "no");
    EXPECT_EQ(events[3], (json{{"event", "question"}, {"kind", "found"}, {"text", kTypicalPrompt}}));
    EXPECT_EQ(events[4]["text"], kTypicalPrompt);
    EXPECT_EQ(events[4]["answer"], "yes");
    EXPECT_TRUE(fs::exists(drive_ / "windows/system32/avserve_up.exe"));
    EXPECT_FALSE(fs::exists(help_hta()));
  }

  testing::TempFolder folder_{"scan"};
  const fs::path& root_ = folder_.path();
  const fs::path drive_ = root_ / "drive";
};

}  // namespace orvinta
