// The reading order of a dialog's controls, on layouts taken from the
// program's own dialogs (dialog units): each case gives the controls in
// their template order and the order a person reads them in.
#include "base/reading_order.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Control {
  const char *name;
  long x, y, cx, cy;
  ReadingKind kind;
  bool groupStart;
};

std::string Read(const std::vector<Control> &controls) {
  std::vector<ReadingItem> items;
  for (const Control &c : controls)
    items.push_back({c.x, c.y, c.x + c.cx, c.y + c.cy, c.kind, c.groupStart});
  std::string read;
  for (size_t i : Reading_Order(items)) {
    if (!read.empty()) read += ", ";
    read += controls[i].name;
  }
  return read;
}

const ReadingKind L = READING_LABEL, E = READING_LABELLED, B = READING_OTHER,
                  F = READING_FRAME, R = READING_RADIO;

TEST(ReadingOrder, FollowsLinesAndKeepsLabelsWithTheirControls) {
  const struct {
    const char *layout;
    std::vector<Control> controls;
    const char *read;
  } cases[] = {
      // Two fields side by side, each under its label: a line of labels
      // then a line of fields would name both fields after "Phone".
      {"labels above fields side by side",
       {{"Bank Name", 15, 19, 38, 8, L, false},
        {"bank", 21, 29, 79, 12, E, false},
        {"Phone", 102, 19, 22, 8, L, false},
        {"phone", 106, 29, 73, 12, E, false},
        {"Website URL", 15, 42, 44, 8, L, false},
        {"url", 21, 51, 158, 12, E, false}},
       "Bank Name, bank, Phone, phone, Website URL, url"},
      // A list with buttons beside it: the buttons start above its bottom.
      {"buttons beside a list, defaults first in the template",
       {{"Users", 7, 7, 162, 108, F, false},
        {"Open", 113, 73, 50, 14, B, false},
        {"Cancel", 113, 54, 50, 14, B, false},
        {"users", 14, 20, 92, 73, E, false},
        {"default", 18, 98, 145, 15, B, false}},
       "Users, users, Cancel, Open, default"},
      // A button column beside check boxes: each button is read with the
      // check box of its line.
      {"a button column beside check boxes",
       {{"OK", 129, 7, 50, 14, B, false},
        {"Cancel", 129, 24, 50, 14, B, false},
        {"Hide ToolTips", 13, 14, 80, 10, B, false},
        {"text", 14, 51, 156, 19, L, false},
        {"Hide Passwords", 13, 31, 99, 10, B, false},
        {"Lock and clipboard", 7, 76, 172, 67, F, false},
        {"Lock after", 14, 91, 120, 8, L, false},
        {"idle", 140, 89, 32, 12, E, false}},
       "Hide ToolTips, OK, Hide Passwords, Cancel, text, Lock and clipboard, "
       "Lock after, idle"},
      // A label after its field in the template is read before it; the
      // radio group stays whole and in its own order.
      {"a label after its field, a radio group, a button row",
       {{"Generate", 198, 161, 50, 14, B, false},
        {"Done", 133, 161, 50, 14, B, false},
        {"Copy", 7, 161, 111, 14, B, false},
        {"Criteria", 41, 7, 173, 114, F, false},
        {"password", 13, 135, 229, 12, E, false},
        {"Password", 7, 125, 31, 8, L, false},
        {"All", 101, 16, 59, 10, R, true},
        {"Letters", 101, 29, 53, 10, R, false},
        {"Numbers", 101, 42, 60, 10, R, false},
        {"Letters and Numbers", 101, 55, 101, 10, R, false},
        {"Desired Length", 102, 71, 54, 8, L, false},
        {"length", 108, 82, 40, 33, E, false}},
       "Criteria, All, Letters, Numbers, Letters and Numbers, Desired "
       "Length, length, Password, password, Copy, Done, Generate"},
      // A label beside its field, a button a pixel higher than both.
      {"a label beside its field",
       {{"Find what:", 7, 9, 40, 8, L, false},
        {"text", 50, 7, 145, 12, E, false},
        {"Find", 203, 6, 50, 14, B, false},
        {"results", 7, 26, 246, 118, E, false},
        {"Close", 203, 149, 50, 14, B, false}},
       "Find what:, text, Find, results, Close"},
      // A group box in the middle frames what follows, however tall it is.
      {"a group box around a check box and a text",
       {{"OK", 105, 119, 50, 14, B, false},
        {"Cancel", 7, 119, 50, 14, B, false},
        {"Enter account password", 41, 15, 78, 8, L, false},
        {"password", 28, 27, 105, 12, E, false},
        {"Remember", 37, 99, 89, 10, B, false},
        {"Remember Password", 17, 48, 127, 65, F, false},
        {"Caution", 24, 62, 113, 29, L, false}},
       "Enter account password, password, Remember Password, Caution, "
       "Remember, Cancel, OK"},
      // Two radio groups one under the other: each stays whole.
      {"two radio groups",
       {{"b1", 10, 40, 50, 10, R, true},
        {"b2", 10, 52, 50, 10, R, false},
        {"a1", 10, 10, 50, 10, R, true},
        {"a2", 10, 22, 50, 10, R, false}},
       "a1, a2, b1, b2"},
      {"nothing", {}, ""},
  };
  for (const auto &c : cases) EXPECT_EQ(Read(c.controls), c.read) << c.layout;
}

// Every index comes back once, whatever the layout (overlapping and equal
// rectangles included).
TEST(ReadingOrder, GivesEveryControlOnce) {
  std::vector<ReadingItem> items;
  for (long i = 0; i < 40; ++i) {
    const long at = (i * 37) % 11;
    items.push_back({at, at, at + (i % 5), at + (i % 7),
                     static_cast<ReadingKind>(i % 5), (i % 3) == 0});
  }
  std::vector<size_t> order = Reading_Order(items);
  ASSERT_EQ(order.size(), items.size());
  std::vector<bool> seen(items.size(), false);
  for (size_t i : order) {
    ASSERT_LT(i, items.size());
    EXPECT_FALSE(seen[i]) << i;
    seen[i] = true;
  }
}

}  // namespace
