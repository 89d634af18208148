// The words of a change that could not be stored.
#include "sections/save_failure.h"

#include "storage/engine.h"

const char SAVE_FAILED_CAPTION[] = "Changes Not Saved";

// Returns a bare phrase because Record_Delete also puts it after words of its own and adds the
// full stop itself.
std::string Save_CauseText(int result) {
  switch (result) {
    case e4write:
      return "the table file could not be written (the disk may be full, or "
             "the file write-protected)";
    case e4memo:
      return "the memo file could not be written (the disk may be full, or "
             "the file damaged or write-protected)";
    case e4read:
      return "the table file could not be read";
    case e4index:
      return "the section's index could not be written";
    case e4data:
      return "the table file is damaged";
    // A result without wording of its own still gives a usable phrase, with its number in it,
    // minus sign included.
    default:
      return "the table engine reported error " + std::to_string(result);
  }
}

namespace {
std::string Save_WhatFailed(const std::string &keyword, int result) {
  return "Your changes to \"" + keyword +
         "\" could not be saved: " + Save_CauseText(result) + ".";
}
}  // namespace

std::string Save_FailedText(const std::string &keyword, int result) {
  return Save_WhatFailed(keyword, result) +
         " They are still on the page; copy them somewhere safe before you "
         "leave this record.";
}

std::string Save_QuitText(const std::string &keyword, int result) {
  return Save_WhatFailed(keyword, result) +
         " Quit anyway? Your changes to this record will be lost.";
}
