// The "Import Preview" dialog. Its texts are UTF-8 (keywords and the
// characters the code page cannot hold come from the file as they are), so
// they reach the controls as UTF-16.
#include "sections/import_dialog_win.h"

#include "base/dialog_shape_win.h"
#include "resources/resource.h"
#include "sections/import_report.h"

#include <string>

namespace {

// The preview the dialog shows while it runs.
const ImportPreview *g_shown = nullptr;

void Import_SetUtf8Text(HWND dialog, int id, const std::string &utf8) {
  const int size =
      MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, nullptr, 0);
  if (size <= 0) {
    SetDlgItemTextA(dialog, id, utf8.c_str());
    return;
  }
  std::wstring wide(static_cast<size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, &wide[0], size);
  SetDlgItemTextW(dialog, id, wide.c_str());
}

void Import_OnInit(HWND dialog) {
  if (g_shown == nullptr) {
    EndDialog(dialog, IDCANCEL);
    return;
  }
  Import_SetUtf8Text(dialog, IDC_IMPORT_SUMMARY,
                     Import_PreviewSummary(*g_shown));
  Import_SetUtf8Text(dialog, IDC_IMPORT_DETAILS,
                     Import_PreviewDetails(*g_shown));
  const bool anything = !g_shown->records.empty();
  EnableWindow(GetDlgItem(dialog, IDOK), anything ? TRUE : FALSE);
  const int first = anything ? IDOK : IDCANCEL;
  SendMessageA(dialog, DM_SETDEFID, first, 0);
  SetFocus(GetDlgItem(dialog, first));
}

void Import_OnImport(HWND dialog) {
  if (g_shown != nullptr && !g_shown->records.empty()) EndDialog(dialog, IDOK);
}

const DialogButton kImportButtons[] = {{IDOK, Import_OnImport}};
const DialogShape kImportPreviewShape =
    Dialog_Shape(Import_OnInit, kImportButtons, IDCANCEL, true, TRUE);

}  // namespace

bool Import_AskPreview(const ImportPreview &preview) {
  g_shown = &preview;
  const INT_PTR answer = Dialog_Run(IDD_IMPORT_PREVIEW, ImportPreviewDialog);
  g_shown = nullptr;
  return answer == IDOK;
}

INT_PTR CALLBACK ImportPreviewDialog(HWND dialog, UINT message, WPARAM wParam,
                                     LPARAM) {
  return Dialog_Dispatch(kImportPreviewShape, dialog, message, wParam);
}
