// The main window's children (being written: empty bodies for now).
#include "app/main_children_win.h"

void Main_CreateChildren() {}
void Page_Create(SectionCode) {}
LPCDLGTEMPLATEA Page_LoadTemplate(int) { return nullptr; }
void Main_CentreKeywordList(HWND, HWND) {}
INT_PTR CALLBACK SerialPage_DialogProc(HWND, UINT, WPARAM, LPARAM) {
  return FALSE;
}
HWND Page_Window(SectionCode) { return nullptr; }
POINT Page_Place(int cw, int ch, int pw, int ph) {
  POINT p;
  p.x = (cw - pw) / 2;
  p.y = (ch - ph + 16) / 2 + 15;
  return p;
}
