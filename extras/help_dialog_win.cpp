// The Help dialog: the topics of the help table in a sorted drop-down list
// and the chosen topic's text in a read-only box. The table is open exactly
// while the dialog is up.
#include "extras/help_dialog_win.h"

#include "base/app_directory.h"
#include "base/accessible_name_win.h"
#include "base/app_state.h"
#include "base/ui_seam.h"
#include "base/dialog_keys_win.h"
#include "extras/help_topics.h"
#include "resources/resource.h"

#include <string>

namespace {

DATA4 *HelpTable = nullptr;

// Shows the text of topic, when some record has it; otherwise the box keeps
// what it showed.
void Help_ShowTopic(HWND dialog, const char *topic) {
  // A shut-down that ran inside the dialog has closed the table.
  if (Session_Ending()) return;
  std::string text;
  if (Help_FindText(HelpTable, topic, &text))
    SetDlgItemTextA(dialog, IDC_HELP_TEXT, text.c_str());
}

// The text of the list's item at index; empty when there is none.
std::string Help_ListItem(HWND dialog, LRESULT index) {
  if (index < 0) return std::string();
  LRESULT length =
      SendDlgItemMessageA(dialog, IDC_HELP_TOPICS, CB_GETLBTEXTLEN, index, 0);
  if (length < 0 || length >= HELP_TOPIC_SIZE) return std::string();
  char topic[HELP_TOPIC_SIZE] = {};
  SendDlgItemMessageA(dialog, IDC_HELP_TOPICS, CB_GETLBTEXT, index,
                      reinterpret_cast<LPARAM>(topic));
  return topic;
}

void Help_OpenTable() {
  HelpTable = nullptr;
  const char *directory = App_GetDirectory("Quorvane.exe");
  if (directory != nullptr) {
    std::string path = std::string(directory) + "Quorhelp.dbf";
    HelpTable = d4open(&Engine, path.c_str());
  }
  if (HelpTable == nullptr)
    Ui_MessageBox("QuorHelp.dbf not opened.", nullptr, MB_OK);
}

// Neither the topics nor the text has a label: a screen reader is given
// their names.
void Help_NameControls(HWND dialog) {
  Accessible_SetName(GetDlgItem(dialog, IDC_HELP_TOPICS), "Help topic");
  Accessible_SetName(GetDlgItem(dialog, IDC_HELP_TEXT), "Help text");
}

void Help_OnInitDialog(HWND dialog) {
  Dialog_PutInReadingOrder(dialog);
  Help_NameControls(dialog);
  Help_OpenTable();
  if (HelpTable == nullptr) return;
  for (const std::string &topic : Help_ListTopics(HelpTable))
    SendDlgItemMessageA(dialog, IDC_HELP_TOPICS, CB_ADDSTRING, 0,
                        reinterpret_cast<LPARAM>(topic.c_str()));
  if (SendDlgItemMessageA(dialog, IDC_HELP_TOPICS, CB_GETCOUNT, 0, 0) <= 0)
    return;
  // The list sorts itself, so it opens on the alphabetically first topic.
  SendDlgItemMessageA(dialog, IDC_HELP_TOPICS, CB_SETCURSEL, 0, 0);
  Help_ShowTopic(dialog, Help_ListItem(dialog, 0).c_str());
}

void Help_OnTopicChosen(HWND dialog) {
  LRESULT index =
      SendDlgItemMessageA(dialog, IDC_HELP_TOPICS, CB_GETCURSEL, 0, 0);
  if (index < 0) return;
  Help_ShowTopic(dialog, Help_ListItem(dialog, index).c_str());
}

void Help_Close(HWND dialog) {
  if (HelpTable != nullptr && !Session_Ending()) d4close(HelpTable);
  HelpTable = nullptr;
  EndDialog(dialog, 0);
}

void Help_OnCommand(HWND dialog, WPARAM wParam) {
  if (LOWORD(wParam) == IDC_HELP_TOPICS && HIWORD(wParam) == CBN_SELCHANGE)
    Help_OnTopicChosen(dialog);
  else if (wParam == IDOK || wParam == IDCANCEL)
    Help_Close(dialog);
}

}  // namespace

bool HelpDialog_TableIsOpen() { return HelpTable != nullptr; }

INT_PTR CALLBACK HelpDialog(HWND dialog, UINT message, WPARAM wParam,
                            LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      Help_OnInitDialog(dialog);
      Dialog_FocusFirst(dialog);
      return FALSE;
    case WM_COMMAND:
      Help_OnCommand(dialog, wParam);
      return FALSE;
    case WM_CLOSE:
      Help_Close(dialog);
      return FALSE;
    default:
      return FALSE;
  }
}
