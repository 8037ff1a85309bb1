// The window program from its arguments, over a toolkit without a terminal: what it says
// comes in boxes, and it ends with the statuses of orvinta-scan.
#include "app/window/window_main.h"

#include <gtest/gtest.h>

#include "tests/support/temp_folder.h"
#include "tests/window/headless_view.h"

namespace orvinta::window::testing {
namespace {

TEST(WindowMainTest, HelpAndWhyItCannotStartComeInBoxes) {
  const orvinta::testing::TempFolder drive("window-main");
  struct Case {
    std::vector<std::string> arguments;
    int status;
    DialogButtons buttons;
    std::u16string_view text;
  };
  const Case cases[] = {
      {{"--version"}, 0, DialogButtons::kOkInformation, u"Orvinta AntiVirus 2007, версия 1.3"},
      {{"--drive", "C:/srv"},
       2,
       DialogButtons::kOkExclamation,
       u"Параметр --drive задаётся как L=DIR, буква диска и папка, а не «C:/srv»."},
      // A drive without the databases: the window is made, and never shown.
      {{"--drive", "C=" + drive.path().string()},
       2,
       DialogButtons::kOkExclamation,
       u"Нарушение целостности программы! Возможно изменение параметров вредоносным ПО. "
       u"Рекомендуется переустановить программу."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.back());
    HeadlessView view;
    EXPECT_EQ(RunWindowProgram(view, c.arguments), c.status);
    ASSERT_EQ(view.boxes.size(), 1u);
    EXPECT_EQ(view.boxes[0].text, c.text);
    EXPECT_EQ(view.boxes[0].buttons, c.buttons);
  }
}

}  // namespace
}  // namespace orvinta::window::testing
