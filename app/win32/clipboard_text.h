// Puts a text on the clipboard, as the boxes copy theirs.
#pragma once

#include <windows.h>

#include <string>

namespace orvinta::win32 {

// Replaces what the clipboard holds with `text`, the clipboard opened for `owner`.
void PutOnClipboard(HWND owner, const std::wstring& text);

}  // namespace orvinta::win32
