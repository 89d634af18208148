// The reading order of a dialog's controls: top to bottom, and left to
// right along a line, as a person reads the dialog. The dialog manager's
// tab order and a screen reader's labels both follow the order of the
// controls among their siblings, so a dialog is put in this order when it
// opens.
//
// Rules, on the controls' rectangles in the dialog:
//  - A line starts at the highest control not placed yet (the leftmost of
//    equals); every control whose top lies above that control's bottom
//    joins the line; a line reads left to right (top to bottom among
//    equal lefts).
//  - A label (a static text) right before a control that takes one (an
//    edit, a list or a combo box) stays right before it, so that the
//    control keeps its name; the two move as one, at the place of both.
//  - A group of radio buttons (the first with WS_GROUP, the rest following
//    it) stays together, in its order, at the place of the whole group.
//  - A group box counts at its top edge only: it comes before the
//    controls it frames and takes none of them into its line.
#ifndef QUORVANE_BASE_READING_ORDER_H
#define QUORVANE_BASE_READING_ORDER_H

#include <cstddef>
#include <vector>

enum ReadingKind {
  READING_OTHER,     // a button, a check box, ...
  READING_LABEL,     // a static text
  READING_LABELLED,  // an edit, a list box, a combo box
  READING_FRAME,     // a group box
  READING_RADIO,     // a radio button
};

struct ReadingItem {
  long left, top, right, bottom;
  ReadingKind kind;
  bool groupStart;  // WS_GROUP: a radio button that starts its group
};

// The items' indices in reading order; items are given in their present
// order (a label before its control, a radio group's buttons in theirs).
std::vector<size_t> Reading_Order(const std::vector<ReadingItem> &items);

#endif
