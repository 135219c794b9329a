// The open-file dialog of the system.
#include "ui/win32/Win32.h"

#include <commdlg.h>

#include <algorithm>
#include <vector>

namespace ui {

using win32::W;

bool TOpenDialog::Execute() {
  HWND owner = owner_ ? win32::HandleOf(*owner_) : nullptr;
  HWND focus = GetFocus();

  // "text|*.txt|all|*.*" becomes the system's list of NUL-ended strings ending in
  // an empty one (c_str() adds the last NUL).
  String filter = filter_;
  std::replace(filter.begin(), filter.end(), u'|', u'\0');
  if (!filter.empty()) filter.push_back(u'\0');
  String ext = defaultExt_;
  if (!ext.empty() && ext.front() == u'.') ext.erase(0, 1);

  // Room for any path the dialog can return, long paths included.
  std::vector<wchar_t> file(32768, L'\0');
  std::copy_n(fileName_.begin(), std::min(fileName_.size(), file.size() - 1), file.begin());

  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = owner;
  ofn.lpstrFilter = filter.empty() ? nullptr : W(filter);
  ofn.nFilterIndex = static_cast<DWORD>(std::max(filterIndex_, 1));
  ofn.lpstrFile = file.data();
  ofn.nMaxFile = static_cast<DWORD>(file.size());
  ofn.lpstrInitialDir = initialDir_.empty() ? nullptr : W(initialDir_);
  ofn.lpstrTitle = title_.empty() ? nullptr : W(title_);
  ofn.lpstrDefExt = ext.empty() ? nullptr : W(ext);
  // The dialog would otherwise change the process's current directory.
  ofn.Flags = OFN_EXPLORER | OFN_NOCHANGEDIR;
  if (options_.hideReadOnly) ofn.Flags |= OFN_HIDEREADONLY;
  if (options_.fileMustExist) ofn.Flags |= OFN_FILEMUSTEXIST;
  if (options_.enableSizing) ofn.Flags |= OFN_ENABLESIZING;

  const BOOL chosen = GetOpenFileNameW(&ofn);
  // Focus goes back where it was, as after a dialog box.
  if (focus && IsWindow(focus)) SetFocus(focus);
  if (!chosen) return false;
  fileName_ = String(reinterpret_cast<const char16_t*>(file.data()));
  filterIndex_ = static_cast<Integer>(ofn.nFilterIndex);
  return true;
}

}  // namespace ui
