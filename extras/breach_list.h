// The offline breach check: whether a password is in a downloaded Pwned
// Passwords list, which names each breached password by its SHA-1. Nothing
// leaves the machine: the list is a file or folder the person chose.
//
// Two forms are read:
//  - one text file ordered by hash: a line per password, its SHA-1 as 40
//    hexadecimal digits, ':', the number of times it was seen, and a line
//    end (CR LF or LF; the last line may have none). Tens of gigabytes:
//    it is searched by halving byte ranges with 64-bit offsets, reading a
//    few hundred bytes a step, never loading it;
//  - a folder of the downloader's range files, one per first five digits
//    of the hash (00000 to FFFFF, with or without ".txt"), each line the
//    hash's last 35 digits, ':' and the count, in the order of the hashes.
// Digits compare without regard to case.
//
// A list is trusted only after its form and order were checked on a
// sample: the first lines, lines spread evenly over the file and its last
// line (a folder: every line of sixteen range files spread over the range,
// the first and last among them). A file of another form (an NTLM list,
// one ordered by count, any other text) is refused with the line that
// shows it. A lookup that meets a line out of form, or a range file that
// is missing, fails: it never answers "not found" for a password it could
// not check.
#ifndef QUORVANE_EXTRAS_BREACH_LIST_H
#define QUORVANE_EXTRAS_BREACH_LIST_H

#include "storage/osfile.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>

enum BreachForm { BREACH_CLOSED, BREACH_ORDERED_FILE, BREACH_RANGE_FOLDER };

// The answer of a lookup.
enum BreachAnswer {
  BREACH_NOT_FOUND = 0,
  BREACH_FOUND = 1,
  BREACH_FAILED = -1
};

// The longest line either form may have: the hash, ':', a count of up to
// 20 digits and CR LF, with room to spare.
enum { BREACH_LINE_MAX = 96 };

struct BreachList {
  BreachForm form = BREACH_CLOSED;
  std::string path;         // as opened
  OsFile file;              // the ordered file; open while the list is
  uint64_t size = 0;        // its size in bytes
  std::string rangeFolder;  // the folder, with its final separator
  std::string rangeSuffix;  // "" or ".txt": how the range files are named
  std::string failure;      // why the last lookup failed
  // The lines the first steps of a search read, which every search of the
  // file reads alike: by the offset a step looked from, the start of the
  // line it found, its hash and count, and the start of the next line.
  struct Probe {
    uint64_t start;
    uint64_t next;
    std::string hash;
    uint64_t count;
  };
  std::unordered_map<uint64_t, Probe> probes;

  BreachList() = default;
  BreachList(const BreachList &) = delete;
  BreachList &operator=(const BreachList &) = delete;
  ~BreachList();
};

// Opens the list at path: a file is taken as the ordered form, a folder as
// range files. False, with *error set to the message the person sees, when
// it cannot be opened or is not of either form:
//  "This is not an ordered Pwned Passwords file: line 3 is not a SHA-1 hash
//   and a count." (or "line 5 is out of order.", "the line at byte 123,456
//   is ...", "it is empty.")
//  "This is not a folder of Pwned Passwords range files: 7FFFF is
//   missing." (or "line 2 of 00000 is ...")
//  "The breach list could not be opened: PATH"
// A list open before is closed first.
bool Breach_Open(BreachList *list, const std::string &path, std::string *error);
void Breach_Close(BreachList *list);
bool Breach_IsOpen(const BreachList *list);

// Looks up a hash given as 40 hexadecimal digits (either case). FOUND sets
// *count to the times seen; FAILED sets list->failure to the reason.
BreachAnswer Breach_Lookup(BreachList *list, const std::string &hashHex,
                           uint64_t *count);
// Looks up a password by its SHA-1 (as the list names it).
BreachAnswer Breach_LookupPassword(BreachList *list, const char *password,
                                   uint64_t *count);

// A count or an offset as the messages show it: 1234567 as "1,234,567".
std::string Breach_GroupedNumber(uint64_t value);

// Tests: when set, the reads of an ordered file's bytes go to the hook
// instead of the file (which stays open for its size); it fills buffer and
// returns false for a read that fails. Null restores the file.
using BreachReadHook = bool (*)(uint64_t offset, void *buffer, size_t size);
void Breach_SetReadHookForTest(BreachReadHook hook);

#endif
