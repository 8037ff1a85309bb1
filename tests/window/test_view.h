// One toolkit's Form1 as the window tests drive it: the toolkit to make the window program
// with, what a user does to the form the program made, and what that form shows. The window
// program's cases (window_program_test.cc) run over every view a test program has, as the
// drive contract runs over every drive: a view without a toolkit everywhere, and Qt's or
// Windows' own where the build has it.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/window/form_view.h"
#include "scan/scan_ui.h"

namespace orvinta::window::testing {

class TestView {
 public:
  virtual ~TestView() = default;

  // The toolkit to make the window program with. Ending the program ends no event loop: the
  // status goes to `ended`.
  virtual Toolkit& toolkit() = 0;

  // What the form made last shows now.
  virtual std::u16string FieldText(Field field) = 0;
  virtual bool StartPictureShown() = 0;
  // Whether the form has ever been shown.
  virtual bool EverShown() = 0;

  // What a user does: a click on the start picture, as the toolkit reports one; closing the
  // window.
  virtual void ClickStart() = 0;
  virtual void Close() = 0;

  // Runs the thread's events until `done` holds.
  virtual void PumpUntil(const std::function<bool()>& done) = 0;

  // The status the program ended with, once it has.
  std::optional<int> ended;
};

struct ViewKind {
  const char* name;
  std::function<std::unique_ptr<TestView>()> make;
  friend void PrintTo(const ViewKind& kind, std::ostream* out) { *out << kind.name; }
};

// The views this test program runs the window program's cases over.
std::vector<ViewKind> WindowViewKinds();

}  // namespace orvinta::window::testing
