// Form1 as a native window, created hidden: every control where the form puts it at each
// screen density, of its kind, with its text and font; the icon above the start button;
// the events a click, Enter and closing give; the resources inside the program.
#include "app/win32/form1_window.h"

#include <gtest/gtest.h>

#include <string>

#include "app/win32/resource_ids.h"

namespace orvinta::win32 {
namespace {

using window::kForm1Controls;

std::wstring TextOf(HWND hwnd) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
  return text;
}

// A control's place in the form's client area.
RECT PlaceOf(const Form1Window& form, HWND control) {
  RECT rect{};
  GetWindowRect(control, &rect);
  // Passing the rect as two points maps both corners from screen coordinates to the form's client
  // coordinates.
  MapWindowPoints(nullptr, form.hwnd(), reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

// One hand-checked rectangle at one density, in form client pixels; for example Frame1's left of
// 232 at 96 dpi is 3480 twips, and 3480 / 10 gives the 348 listed at 144.
struct KnownPlace {
  int dpi;
  const char* name;
  RECT rect;  // left, top, right, bottom
};
// Worked out by hand from the form's twips (a pixel is 15 twips at 96 dpi, 10 at 144, 7.5
// at 192), independent of the table's arithmetic; Frame1's controls from Frame1's corner.
// clang-format off
constexpr KnownPlace kKnownPlaces[] = {
    {96, "Frame1", {232, 8, 449, 185}},   {96, "Label8", {240, 24, 441, 81}},
    {96, "Label7", {240, 144, 441, 177}}, {96, "Label11", {8, 8, 225, 25}},
    {96, "Label2", {136, 40, 201, 57}},   {96, "Image1", {24, 168, 137, 206}},
    {96, "Image2", {32, 168, 64, 200}},   {96, "Label5", {168, 200, 457, 217}},
    {96, "Line1", {128, 32, 129, 160}},
    {144, "Frame1", {348, 12, 673, 277}}, {144, "Label12", {372, 144, 649, 193}},
    {144, "Image1", {36, 252, 205, 309}}, {144, "Image2", {48, 252, 96, 300}},
    {144, "Label5", {252, 300, 685, 325}}, {144, "Line1", {192, 48, 193, 240}},
    {192, "Label2", {272, 80, 402, 114}}, {192, "Image2", {64, 336, 128, 400}},
};
// clang-format on

TEST(Form1WindowTest, ControlsStandWhereTheFormPutsThemAtEachDensity) {
  // Empty callbacks: nothing in this test clicks or closes.
  Form1Window form({});
  struct Client {
    int dpi, width, height;
  };
  // The client sizes scale with density: 465 times 1.5 is 697.5, kept as 697, and at 192 it
  // doubles to 930.
  for (const Client client : {Client{96, 465, 221}, Client{144, 697, 331}, Client{192, 930, 442}}) {
    SCOPED_TRACE(client.dpi);
    form.LayOut(client.dpi);
    EXPECT_EQ(form.dpi(), client.dpi);
    RECT area{};
    GetClientRect(form.hwnd(), &area);
    EXPECT_EQ(area.right, client.width);
    EXPECT_EQ(area.bottom, client.height);
    for (const KnownPlace& place : kKnownPlaces) {
      if (place.dpi != client.dpi) continue;
      SCOPED_TRACE(place.name);
      // ASSERT ends the test at once when a named control is missing, rather than measuring a null
      // window.
      ASSERT_NE(form.control(place.name), nullptr);
      const RECT rect = PlaceOf(form, form.control(place.name));
      EXPECT_EQ(rect.left, place.rect.left);
      EXPECT_EQ(rect.top, place.rect.top);
      EXPECT_EQ(rect.right, place.rect.right);
      EXPECT_EQ(rect.bottom, place.rect.bottom);
    }
    // And every other control where the table's own arithmetic puts it.
    for (const window::FormControl& row : kForm1Controls) {
      SCOPED_TRACE(std::string(row.name));
      // Unlike the hand table, this compares sizes rather than right and bottom edges, since
      // PlaceInForm answers a width and a height.
      const window::PixelRect expected = window::PlaceInForm(row, client.dpi);
      const RECT rect = PlaceOf(form, form.control(row.name));
      EXPECT_EQ(rect.left, expected.left);
      EXPECT_EQ(rect.top, expected.top);
      EXPECT_EQ(rect.right - rect.left, expected.width);
      EXPECT_EQ(rect.bottom - rect.top, expected.height);
    }
  }
}

TEST(Form1WindowTest, MovingToAScreenOfAnotherDensityPlacesEverythingAgain) {
  Form1Window form({});
  form.LayOut(96);
  // What Windows sends a window that follows each screen's density: the new density and
  // where it suggests the window go.
  RECT suggested{40, 30, 800, 500};
  // The low and high words carry the new horizontal and vertical density; lparam points at the
  // suggested outer rectangle.
  SendMessageW(form.hwnd(), 0x02E0 /* WM_DPICHANGED */, MAKEWPARAM(144, 144),
               reinterpret_cast<LPARAM>(&suggested));
  EXPECT_EQ(form.dpi(), 144);
  RECT area{};
  GetClientRect(form.hwnd(), &area);
  // The same client size that LayOut(144) gives in the test above.
  EXPECT_EQ(area.right, 697);
  EXPECT_EQ(area.bottom, 331);
  const RECT frame = PlaceOf(form, form.control("Frame1"));
  EXPECT_EQ(frame.left, 348);
  EXPECT_EQ(frame.right, 673);
  RECT outer{};
  GetWindowRect(form.hwnd(), &outer);
  // Only the suggested corner is checked; the size is left to the form's own client size.
  EXPECT_EQ(outer.left, suggested.left);
  EXPECT_EQ(outer.top, suggested.top);
  LOGFONTW font{};
  GetObjectW(reinterpret_cast<HFONT>(SendMessageW(form.control("Label2"), WM_GETFONT, 0, 0)),
             sizeof font, &font);
  // -17 is the same height the font test expects at 144 dpi.
  EXPECT_EQ(font.lfHeight, -17);
}

// One control's expected window class, low style bits and initial text, looked up by name.
struct Expected {
  const char* name;
  const wchar_t* window_class;
  DWORD style;  // the control's kind, as its low style bits
  const wchar_t* text;
};
// clang-format off
const Expected kExpected[] = {
    {"Frame1", L"Static", SS_ETCHEDFRAME, L""},
    {"Label12", L"Static", SS_CENTER, L"Эвристический анализатор: Orvinta HeuristicAnalysis 1.3-007"},
    {"Label8", L"Static", SS_CENTER, L"Orvinta AntiVirus 2007 - это антивирусная программа мгновенной проверки ПК для выявления факта зараженности системы Windows XP"},
    {"Label7", L"Static", SS_CENTER, L""},
    {"Label14", L"Static", SS_RIGHT, L""},
    {"Label13", L"Static", SS_LEFTNOWORDWRAP, L"Подозрительных"},
    {"Label11", L"Static", SS_CENTER, L""},
    {"Label10", L"Static", SS_RIGHT, L""},
    {"Label9", L"Static", SS_LEFTNOWORDWRAP, L"Удалено"},
    {"Image2", L"Static", SS_OWNERDRAW, L""},
    {"Image1", L"Button", BS_OWNERDRAW, L"СТАРТ"},
    {"Label5", L"Static", SS_RIGHT, L"Orvinta AntiVirus 2007 \u00a9 Команда Orvinta, 2007"},
    {"Label4", L"Static", SS_RIGHT, L""},
    {"Label3", L"Static", SS_LEFTNOWORDWRAP, L"Обнаружено malware"},
    {"Label2", L"Static", SS_RIGHT, L""},
    {"Line1", L"Static", SS_BLACKRECT, L""},
    {"Label1", L"Static", SS_LEFTNOWORDWRAP, L"Проверено"},
};
// clang-format on

TEST(Form1WindowTest, EveryControlIsOfItsKindWithTheSystemsOwnText) {
  Form1Window form({});
  EXPECT_EQ(TextOf(form.hwnd()), L"Orvinta AntiVirus 2007  (1.3)");
  // Equal counts keep this list from silently missing a control that is added to kForm1Controls.
  ASSERT_EQ(std::size(kExpected), std::size(kForm1Controls));
  for (const Expected& control : kExpected) {
    SCOPED_TRACE(control.name);
    HWND hwnd = form.control(control.name);
    ASSERT_NE(hwnd, nullptr);
    wchar_t window_class[32] = {};
    GetClassNameW(hwnd, window_class, 32);
    EXPECT_EQ(_wcsicmp(window_class, control.window_class), 0) << window_class;
    const DWORD style = static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE));
    // Buttons and statics keep their kind in different low bits, so each is masked with its own
    // type mask.
    const DWORD kind = std::wstring_view(control.window_class) == L"Button" ? BS_TYPEMASK : SS_TYPEMASK;
    EXPECT_EQ(style & kind, control.style);
    EXPECT_TRUE(style & WS_VISIBLE);
    // Only the start picture is reached with Tab; no label takes "&" as a shortcut.
    EXPECT_EQ((style & WS_TABSTOP) != 0, std::string_view(control.name) == "Image1");
    // Only statics with text are checked, so that a literal "&" in them shows as written.
    if (std::wstring_view(control.window_class) == L"Static" && *control.text != L'\0') {
      EXPECT_TRUE(style & SS_NOPREFIX);
    }
    EXPECT_EQ(TextOf(hwnd), control.text);
  }
  const DWORD style = static_cast<DWORD>(GetWindowLongPtrW(form.hwnd(), GWL_STYLE));
  // A fixed-size window: it can be minimized but neither maximized nor resized, and it is created
  // hidden.
  EXPECT_FALSE(style & WS_MAXIMIZEBOX);
  EXPECT_FALSE(style & WS_THICKFRAME);
  EXPECT_TRUE(style & WS_MINIMIZEBOX);
  EXPECT_TRUE(style & WS_SYSMENU);
  EXPECT_FALSE(IsWindowVisible(form.hwnd()));
}

TEST(Form1WindowTest, FontsFollowTheDensityAndTheStatusLineIsBold) {
  Form1Window form({});
  struct Case {
    int dpi, height;
  };
  // The heights scale the 96 dpi height of -11 by dpi / 96: 13.75 rounds to 14 at 120, and 16.5 to
  // 17 at 144; a negative lfHeight asks for a character height.
  for (const Case c : {Case{96, -11}, Case{120, -14}, Case{144, -17}}) {
    SCOPED_TRACE(c.dpi);
    form.LayOut(c.dpi);
    for (const char* name : {"Label11", "Label2", "Label8"}) {
      SCOPED_TRACE(name);
      LOGFONTW font{};
      ASSERT_NE(GetObjectW(reinterpret_cast<HFONT>(SendMessageW(form.control(name), WM_GETFONT, 0, 0)),
                           sizeof font, &font),
                0);
      EXPECT_EQ(font.lfHeight, c.height);
      EXPECT_STREQ(font.lfFaceName, L"MS Sans Serif");
      EXPECT_EQ(font.lfCharSet, 204);
      // Of the three labels, only the status line is bold.
      EXPECT_EQ(font.lfWeight, std::string_view(name) == "Label11" ? FW_BOLD : FW_NORMAL);
    }
  }
}

TEST(Form1WindowTest, EachFieldIsShownByItsLabel) {
  Form1Window form({});
  // Each of the six fields listed here, with the label that shows it.
  const std::pair<Field, const char*> names[] = {
      {Field::kChecked, "Label2"},   {Field::kFound, "Label4"},   {Field::kDatabaseLine, "Label7"},
      {Field::kDeleted, "Label10"}, {Field::kStatus, "Label11"}, {Field::kSuspicious, "Label14"},
  };
  for (const auto& [field, name] : names) {
    SCOPED_TRACE(name);
    form.SetField(field, u"Проверено 12");
    EXPECT_EQ(TextOf(form.control(name)), L"Проверено 12");
    // Setting an empty text afterwards checks that a field can be cleared, not only filled.
    form.SetField(field, u"");
    EXPECT_EQ(TextOf(form.control(name)), L"");
  }
}

TEST(Form1WindowTest, FrameBeneathIconOverTheStartButtonLettingTheMouseThrough) {
  Form1Window form({});
  HWND image1 = form.control("Image1");
  HWND image2 = form.control("Image2");
  // Image2 comes before Image1 from the top of the form's controls.
  bool image2_above = false;
  // GW_HWNDNEXT walks down the z-order, so meeting Image2 before Image1 means Image2 lies above
  // it; reaching Image1 first leaves the flag false.
  for (HWND child = GetWindow(form.hwnd(), GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    if (child == image2) image2_above = true;
    if (child == image1) break;
  }
  EXPECT_TRUE(image2_above);
  // Frame1 lies beneath everything, the labels inside it included.
  HWND bottom = GetWindow(GetWindow(form.hwnd(), GW_CHILD), GW_HWNDLAST);
  EXPECT_EQ(bottom, form.control("Frame1"));
  // HTTRANSPARENT passes a click on the icon on to the window beneath it, the start picture.
  EXPECT_EQ(SendMessageW(image2, WM_NCHITTEST, 0, MAKELPARAM(40, 180)), HTTRANSPARENT);
  EXPECT_NE(SendMessageW(image1, WM_NCHITTEST, 0, 0), HTTRANSPARENT);

  // The style bit is read rather than IsWindowVisible, which answers false for every control while
  // the form itself stays hidden.
  const auto shown = [](HWND hwnd) { return (GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_VISIBLE) != 0; };
  form.SetStartPictureVisible(false);
  EXPECT_FALSE(shown(image1));
  // Hiding the start picture leaves the icon above it shown.
  EXPECT_TRUE(shown(image2));
  form.SetStartPictureVisible(true);
  EXPECT_TRUE(shown(image1));
}

TEST(Form1WindowTest, AClickOrEnterOnTheShownStartPictureStartsAndClosingIsReported) {
  int clicks = 0;
  int closings = 0;
  // A counter for each callback, bumped by the lambdas the form calls.
  Form1Window form({.start_clicked = [&] { ++clicks; }, .closing = [&] { ++closings; }});
  HWND image1 = form.control("Image1");
  // Sends the same BN_CLICKED notification the button itself would send to its parent.
  const auto click = [&] {
    SendMessageW(form.hwnd(), WM_COMMAND,
                 MAKEWPARAM(GetDlgCtrlID(image1), BN_CLICKED), reinterpret_cast<LPARAM>(image1));
  };
  click();
  EXPECT_EQ(clicks, 1);
  // Enter, which the dialog keys turn into IDOK, counts only while the picture has the focus.
  form.Show(SW_SHOW);
  ASSERT_EQ(GetFocus(), image1);
  // IDOK with no control handle, as the dialog keys send it for Enter.
  SendMessageW(form.hwnd(), WM_COMMAND, IDOK, 0);
  EXPECT_EQ(clicks, 2);
  // With the focus on the form itself, Enter no longer counts.
  SetFocus(form.hwnd());
  SendMessageW(form.hwnd(), WM_COMMAND, IDOK, 0);
  EXPECT_EQ(clicks, 2);
  SetFocus(image1);
  const int before = clicks;
  // While the picture is hidden, neither a click nor Enter with the focus on it counts.
  form.SetStartPictureVisible(false);
  click();
  SendMessageW(form.hwnd(), WM_COMMAND, IDOK, 0);
  EXPECT_EQ(clicks, before);

  // Closing reports once and destroys the window, after which hwnd() answers null.
  SendMessageW(form.hwnd(), WM_CLOSE, 0, 0);
  EXPECT_EQ(closings, 1);
  EXPECT_EQ(form.hwnd(), nullptr);
}

TEST(Form1WindowTest, TheProgramCarriesItsArtworkAndManifest) {
  HINSTANCE self = GetModuleHandleW(nullptr);
  BITMAP start{};
  HBITMAP bitmap = static_cast<HBITMAP>(
      LoadImageW(self, MAKEINTRESOURCEW(ORVINTA_START_BUTTON), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
  ASSERT_NE(bitmap, nullptr);
  GetObjectW(bitmap, sizeof start, &start);
  // The bitmap is as large as Image1 at 96 dpi: 137 - 24 is 113, and 206 - 168 is 38.
  EXPECT_EQ(start.bmWidth, 113);
  EXPECT_EQ(start.bmHeight, 38);
  DeleteObject(bitmap);

  // Both the small and the large icon size are loaded; the mask's width shows that each came out
  // at the size asked for.
  for (int size : {16, 32}) {
    SCOPED_TRACE(size);
    HICON icon = static_cast<HICON>(
        LoadImageW(self, MAKEINTRESOURCEW(ORVINTA_ICON), IMAGE_ICON, size, size, 0));
    ASSERT_NE(icon, nullptr);
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(icon, &info));
    BITMAP mask{};
    GetObjectW(info.hbmMask, sizeof mask, &mask);
    EXPECT_EQ(mask.bmWidth, size);
    // GetIconInfo hands back bitmaps the caller must delete; a monochrome icon has no color
    // bitmap.
    DeleteObject(info.hbmMask);
    if (info.hbmColor != nullptr) DeleteObject(info.hbmColor);
    DestroyIcon(icon);
  }

  HRSRC found = FindResourceW(self, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));  // RT_MANIFEST
  ASSERT_NE(found, nullptr);
  // Resource data carries no terminator, so the length comes from SizeofResource.
  const std::string manifest(static_cast<const char*>(LockResource(LoadResource(self, found))),
                             SizeofResource(self, found));
  // Plain substring checks: common controls version 6 and per-monitor density awareness.
  for (const char* part : {"Microsoft.Windows.Common-Controls", "version=\"6.0.0.0\"",
                           "<dpiAware", ">true/pm<", "PerMonitorV2"}) {
    EXPECT_NE(manifest.find(part), std::string::npos) << part;
  }

  Form1Window form({});
  // The window class carries both a large and a small icon.
  EXPECT_NE(GetClassLongPtrW(form.hwnd(), GCLP_HICON), 0);
  EXPECT_NE(GetClassLongPtrW(form.hwnd(), GCLP_HICONSM), 0);
}

}  // namespace
}  // namespace orvinta::win32
