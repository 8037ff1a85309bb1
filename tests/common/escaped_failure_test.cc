// What an exception escaping a front end becomes: its failure and the status to end with.
#include "app/common/escaped_failure.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <new>
#include <stdexcept>

namespace orvinta {
namespace {

TEST(EscapedFailure, NamesTheExceptionAndTellsAStartFromABrokenOffScan) {
  struct Case {
    const char* what;
    std::exception_ptr error;
    bool scan_started;
    StartFailure failure;
    int status;
  };
  // clang-format off
  const Case cases[] = {
      {"no memory, before", std::make_exception_ptr(std::bad_alloc()), false, {StartProblem::kOutOfMemory, {}}, 2},
      {"no memory, during", std::make_exception_ptr(std::bad_alloc()), true, {StartProblem::kScanOutOfMemory, {}}, 3},
      {"array too long", std::make_exception_ptr(std::bad_array_new_length()), true, {StartProblem::kScanOutOfMemory, {}}, 3},
      {"a fault, before", std::make_exception_ptr(std::runtime_error("bad lock")), false, {StartProblem::kStartError, {"bad lock"}}, 2},
      {"a fault, during", std::make_exception_ptr(std::logic_error("bad lock")), true, {StartProblem::kScanError, {"bad lock"}}, 3},
      {"not an exception", std::make_exception_ptr(42), true, {StartProblem::kScanError, {"unknown error"}}, 3},
  };
  // clang-format on
  for (const Case& c : cases) {
    EXPECT_EQ(EscapedFailure(c.error, c.scan_started), c.failure) << c.what;
    EXPECT_EQ(EscapedStatus(c.scan_started), c.status) << c.what;
  }
}

}  // namespace
}  // namespace orvinta
