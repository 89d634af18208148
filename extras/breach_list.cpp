// The breach list: the form check and the lookups of both forms.
//
// The ordered file is searched between two byte offsets lo and hi with
// these invariants: lo is the start of a line and every line that starts
// before it has a smaller hash; hi is the start of a line (or the file's
// size) and every line from it on has a greater hash. A step reads the
// line that starts first after the middle and moves one end to it; once
// the range is a few kilobytes it is read whole and its lines compared. A
// line the search reads is parsed as strictly as the form check parses:
// bytes that are not a line of the form end the lookup as FAILED.
#include "extras/breach_list.h"

#include "base/app_directory.h"
#include "extras/sha1.h"

#include <cstring>
#include <vector>

namespace {

BreachReadHook g_readHook = nullptr;

enum {
  HASH_DIGITS = SHA1_HEX_LENGTH,  // an ordered file's hash
  PREFIX_DIGITS = 5,              // a range file's name
  SUFFIX_DIGITS = HASH_DIGITS - PREFIX_DIGITS,
  COUNT_DIGITS_MAX = 19,            // fits in 64 bits
  HEAD_LINES = 100,                 // lines checked from the start
  PROBES = 64,                      // points the file is sampled at
  RANGE_SAMPLES = 16,               // range files checked at the open
  SEARCH_WINDOW = 4096,             // bytes read whole at a search's end
  PROBE_DEPTH = 14,                 // steps of a search kept for the next
  RANGE_FILE_MAX = 4 * 1024 * 1024  // a larger range file is not one
};

const char ORDERED_REFUSAL[] = "This is not an ordered Pwned Passwords file: ";
const char RANGE_REFUSAL[] =
    "This is not a folder of Pwned Passwords range files: ";

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

char UpperHex(char c) {
  return (c >= 'a' && c <= 'f') ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string Grouped(uint64_t value) { return Breach_GroupedNumber(value); }

// Parses one line (its line end cut; a CR before it is allowed): digits
// hexadecimal digits, ':', a decimal count. The digits go to hash in upper
// case.
bool ParseLine(const char *line, size_t length, size_t digits,
               std::string *hash, uint64_t *count) {
  if (length > 0 && line[length - 1] == '\r') --length;
  if (length < digits + 2 || line[digits] != ':') return false;
  hash->assign(digits, '0');
  for (size_t i = 0; i < digits; ++i) {
    if (HexValue(line[i]) < 0) return false;
    (*hash)[i] = UpperHex(line[i]);
  }
  const size_t countDigits = length - digits - 1;
  if (countDigits > COUNT_DIGITS_MAX) return false;
  uint64_t value = 0;
  for (size_t i = digits + 1; i < length; ++i) {
    if (line[i] < '0' || line[i] > '9') return false;
    value = value * 10 + static_cast<uint64_t>(line[i] - '0');
  }
  *count = value;
  return true;
}

bool ReadBytes(BreachList *list, uint64_t offset, size_t size, char *out) {
  if (offset > list->size || size > list->size - offset) return false;
  if (size == 0) return true;
  if (g_readHook != nullptr) return g_readHook(offset, out, size);
  return Os_ReadAt(&list->file, offset, out, size);
}

enum LineResult { LINE_OK, LINE_BAD, LINE_READ_FAILED };

// Reads from from to the first line end, at most BREACH_LINE_MAX bytes,
// into buffer: *length gets the bytes before the line end, or every byte
// left when the file ends first (*atEnd then). LINE_BAD when neither comes
// within BREACH_LINE_MAX bytes.
LineResult ToLineEnd(BreachList *list, uint64_t from, char *buffer,
                     size_t *length, bool *atEnd) {
  const uint64_t left = list->size - from;
  const size_t want = left < BREACH_LINE_MAX ? static_cast<size_t>(left)
                                             : size_t{BREACH_LINE_MAX};
  if (!ReadBytes(list, from, want, buffer)) return LINE_READ_FAILED;
  const void *end = std::memchr(buffer, '\n', want);
  *atEnd = end == nullptr;
  if (end == nullptr && want < left) return LINE_BAD;
  *length = end == nullptr
                ? want
                : static_cast<size_t>(static_cast<const char *>(end) - buffer);
  return LINE_OK;
}

// The line that starts at start, without its line end, and the start of
// the next one (the size at the end).
LineResult LineAt(BreachList *list, uint64_t start, std::string *line,
                  uint64_t *next) {
  char buffer[BREACH_LINE_MAX];
  size_t length = 0;
  bool atEnd = false;
  const LineResult result = ToLineEnd(list, start, buffer, &length, &atEnd);
  if (result != LINE_OK) return result;
  line->assign(buffer, length);
  *next = atEnd ? list->size : start + length + 1;
  return LINE_OK;
}

// The start of the first line that begins at offset or after it (the size
// when none does).
LineResult NextLineStart(BreachList *list, uint64_t offset, uint64_t *start) {
  if (offset == 0) {
    *start = 0;
    return LINE_OK;
  }
  const uint64_t from = offset - 1;  // a line end just before offset counts
  char buffer[BREACH_LINE_MAX];
  size_t length = 0;
  bool atEnd = false;
  const LineResult result = ToLineEnd(list, from, buffer, &length, &atEnd);
  if (result != LINE_OK) return result;
  *start = atEnd ? list->size : from + length + 1;
  return LINE_OK;
}

// The form check of an ordered file, line by line in the order of their
// offsets.
struct OrderCheck {
  BreachList *list;
  std::string previous;    // the hash of the last line checked
  uint64_t checkedTo = 0;  // every line that starts before it was checked
  std::string error;
};

bool CheckLine(OrderCheck *check, uint64_t start, const std::string &where,
               uint64_t *next) {
  std::string line;
  std::string hash;
  uint64_t count = 0;
  const LineResult result = LineAt(check->list, start, &line, next);
  if (result == LINE_READ_FAILED) {
    check->error = "The breach list could not be read: " + check->list->path;
    return false;
  }
  if (result == LINE_BAD ||
      !ParseLine(line.data(), line.size(), HASH_DIGITS, &hash, &count)) {
    check->error = std::string(ORDERED_REFUSAL) + where +
                   " is not a SHA-1 hash and a count.";
    return false;
  }
  if (!check->previous.empty() && hash <= check->previous) {
    check->error = std::string(ORDERED_REFUSAL) + where + " is out of order.";
    return false;
  }
  check->previous = hash;
  check->checkedTo = *next;
  return true;
}

// The start of the last line (a final line end does not begin another).
LineResult LastLineStart(BreachList *list, uint64_t *start) {
  const uint64_t span = 2 * BREACH_LINE_MAX;
  const uint64_t from = list->size > span ? list->size - span : 0;
  const size_t n = static_cast<size_t>(list->size - from);
  char buffer[2 * BREACH_LINE_MAX];
  if (!ReadBytes(list, from, n, buffer)) return LINE_READ_FAILED;
  size_t end = n;
  if (end > 0 && buffer[end - 1] == '\n') --end;
  while (end > 0 && buffer[end - 1] != '\n') --end;
  if (end == 0 && from > 0) return LINE_BAD;
  *start = from + end;
  return LINE_OK;
}

bool CheckOrderedFile(BreachList *list, std::string *error) {
  if (list->size == 0) {
    *error = std::string(ORDERED_REFUSAL) + "it is empty.";
    return false;
  }
  OrderCheck check{list, {}, 0, {}};
  uint64_t start = 0;
  for (int n = 1; n <= HEAD_LINES && start < list->size; ++n) {
    if (!CheckLine(&check, start, "line " + std::to_string(n), &start)) {
      *error = check.error;
      return false;
    }
  }
  const std::string unreadable =
      "The breach list could not be read: " + list->path;
  for (int k = 1; k < PROBES; ++k) {
    const uint64_t offset = list->size / PROBES * static_cast<uint64_t>(k);
    LineResult found = NextLineStart(list, offset, &start);
    if (found != LINE_OK) {
      *error = found == LINE_READ_FAILED
                   ? unreadable
                   : std::string(ORDERED_REFUSAL) + "the line at byte " +
                         Grouped(offset) + " is not a SHA-1 hash and a count.";
      return false;
    }
    // Two lines at each point: their own order, and that of the points.
    for (int i = 0; i < 2 && start < list->size; ++i) {
      if (start < check.checkedTo) break;
      if (!CheckLine(&check, start, "the line at byte " + Grouped(start),
                     &start)) {
        *error = check.error;
        return false;
      }
    }
  }
  LineResult found = LastLineStart(list, &start);
  if (found != LINE_OK) {
    *error = found == LINE_READ_FAILED
                 ? unreadable
                 : std::string(ORDERED_REFUSAL) +
                       "the last line is not a SHA-1 hash and a count.";
    return false;
  }
  uint64_t next = 0;
  if (start >= check.checkedTo &&
      !CheckLine(&check, start, "the last line", &next)) {
    *error = check.error;
    return false;
  }
  return true;
}

// Searches the ordered file for hash (40 upper-case digits).
BreachAnswer SearchOrdered(BreachList *list, const std::string &hash,
                           uint64_t *count) {
  uint64_t lo = 0;
  uint64_t hi = list->size;
  std::string line;
  std::string lineHash;
  uint64_t lineCount = 0;
  for (int depth = 0; hi - lo > SEARCH_WINDOW; ++depth) {
    const uint64_t mid = lo + (hi - lo) / 2;
    uint64_t start = 0;
    uint64_t next = 0;
    LineResult result = LINE_OK;
    const auto kept = list->probes.find(mid);
    if (kept != list->probes.end()) {
      start = kept->second.start;
      next = kept->second.next;
      lineHash = kept->second.hash;
      lineCount = kept->second.count;
    } else {
      result = NextLineStart(list, mid, &start);
      if (result == LINE_OK && start >= hi) result = LINE_BAD;
      if (result == LINE_OK) result = LineAt(list, start, &line, &next);
      if (result == LINE_OK && next > hi) result = LINE_BAD;
      if (result == LINE_OK && !ParseLine(line.data(), line.size(), HASH_DIGITS,
                                          &lineHash, &lineCount))
        result = LINE_BAD;
      if (result == LINE_OK && depth < PROBE_DEPTH)
        list->probes[mid] = {start, next, lineHash, lineCount};
    }
    if (result != LINE_OK) {
      list->failure =
          result == LINE_READ_FAILED
              ? "the breach list could not be read at byte " + Grouped(mid)
              : "the breach list is damaged at byte " + Grouped(mid);
      return BREACH_FAILED;
    }
    const int order = lineHash.compare(hash);
    if (order == 0) {
      *count = lineCount;
      return lineCount > 0 ? BREACH_FOUND : BREACH_NOT_FOUND;
    }
    if (order < 0) {
      lo = next;
    } else {
      hi = start;
    }
  }
  std::vector<char> window(static_cast<size_t>(hi - lo));
  if (!ReadBytes(list, lo, window.size(), window.data())) {
    list->failure = "the breach list could not be read at byte " + Grouped(lo);
    return BREACH_FAILED;
  }
  size_t at = 0;
  while (at < window.size()) {
    const void *end = std::memchr(window.data() + at, '\n', window.size() - at);
    const size_t length =
        end != nullptr ? static_cast<size_t>(static_cast<const char *>(end) -
                                             (window.data() + at))
                       : window.size() - at;
    if (!ParseLine(window.data() + at, length, HASH_DIGITS, &lineHash,
                   &lineCount)) {
      list->failure = "the breach list is damaged at byte " + Grouped(lo + at);
      return BREACH_FAILED;
    }
    const int order = lineHash.compare(hash);
    if (order == 0) {
      *count = lineCount;
      return lineCount > 0 ? BREACH_FOUND : BREACH_NOT_FOUND;
    }
    if (order > 0) break;
    at += length + 1;
  }
  return BREACH_NOT_FOUND;
}

bool EndsWithSeparator(const std::string &path) {
  return !path.empty() && (path.back() == '/' || path.back() == '\\');
}

std::string PrefixName(unsigned prefix) {
  static const char digits[] = "0123456789ABCDEF";
  std::string name(PREFIX_DIGITS, '0');
  for (int i = PREFIX_DIGITS - 1; i >= 0; --i) {
    name[static_cast<size_t>(i)] = digits[prefix & 0xF];
    prefix >>= 4;
  }
  return name;
}

enum RangeResult { RANGE_READ, RANGE_MISSING, RANGE_UNREADABLE, RANGE_TOO_BIG };

// The whole range file of prefix (five upper-case digits).
RangeResult ReadRangeFile(const BreachList *list, const std::string &prefix,
                          std::string *bytes) {
  OsFile file;
  const std::string path = list->rangeFolder + prefix + list->rangeSuffix;
  if (!Os_Open(&file, path, OS_OPEN_READONLY))
    return Os_Exists(path) ? RANGE_UNREADABLE : RANGE_MISSING;
  uint64_t size = 0;
  RangeResult result = RANGE_READ;
  if (!Os_Size(&file, &size)) {
    result = RANGE_UNREADABLE;
  } else if (size > RANGE_FILE_MAX) {
    result = RANGE_TOO_BIG;
  } else {
    bytes->resize(static_cast<size_t>(size));
    if (size > 0 && !Os_ReadAt(&file, 0, &(*bytes)[0], bytes->size()))
      result = RANGE_UNREADABLE;
  }
  Os_Close(&file);
  return result;
}

// Calls visit(lineNumber, suffix, count) for each line of a range file in
// turn until it returns false; a line out of form gives its number in
// *badLine and false. An empty file has no lines (and is out of form).
template <typename Visit>
bool EachRangeLine(const std::string &bytes, int *badLine, Visit visit) {
  std::string suffix;
  uint64_t count = 0;
  size_t at = 0;
  int number = 0;
  *badLine = 0;
  if (bytes.empty()) {
    *badLine = 1;
    return false;
  }
  while (at < bytes.size()) {
    ++number;
    const size_t end = bytes.find('\n', at);
    const size_t length = (end == std::string::npos ? bytes.size() : end) - at;
    if (!ParseLine(bytes.data() + at, length, SUFFIX_DIGITS, &suffix, &count)) {
      *badLine = number;
      return false;
    }
    if (!visit(number, suffix, count)) return true;
    at += length + 1;
  }
  return true;
}

bool CheckRangeFile(const BreachList *list, const std::string &prefix,
                    std::string *error) {
  std::string bytes;
  switch (ReadRangeFile(list, prefix, &bytes)) {
    case RANGE_READ:
      break;
    case RANGE_MISSING:
      *error = std::string(RANGE_REFUSAL) + prefix + " is missing.";
      return false;
    case RANGE_UNREADABLE:
      *error = "The breach list could not be read: " + list->rangeFolder +
               prefix + list->rangeSuffix;
      return false;
    case RANGE_TOO_BIG:
      *error = std::string(RANGE_REFUSAL) + prefix + " is far too large.";
      return false;
  }
  std::string previous;
  int outOfOrder = 0;
  int badLine = 0;
  const bool formed = EachRangeLine(
      bytes, &badLine, [&](int number, const std::string &suffix, uint64_t) {
        if (!previous.empty() && suffix <= previous) {
          outOfOrder = number;
          return false;
        }
        previous = suffix;
        return true;
      });
  if (!formed) {
    *error = std::string(RANGE_REFUSAL) + "line " + std::to_string(badLine) +
             " of " + prefix + " is not a hash suffix and a count.";
    return false;
  }
  if (outOfOrder > 0) {
    *error = std::string(RANGE_REFUSAL) + "line " + std::to_string(outOfOrder) +
             " of " + prefix + " is out of order.";
    return false;
  }
  return true;
}

bool OpenRangeFolder(BreachList *list, const std::string &path,
                     std::string *error) {
  list->rangeFolder = path;
  if (!EndsWithSeparator(list->rangeFolder))
    list->rangeFolder += App_PathSeparator();
  const std::string first = list->rangeFolder + PrefixName(0);
  if (Os_Exists(first)) {
    list->rangeSuffix.clear();
  } else if (Os_Exists(first + ".txt")) {
    list->rangeSuffix = ".txt";
  } else {
    *error = std::string(RANGE_REFUSAL) + PrefixName(0) + " is missing.";
    return false;
  }
  for (unsigned k = 0; k < RANGE_SAMPLES; ++k) {
    const unsigned prefix = 0xFFFFFu / (RANGE_SAMPLES - 1) * k;
    if (!CheckRangeFile(list, PrefixName(prefix), error)) return false;
  }
  return true;
}

BreachAnswer SearchRange(BreachList *list, const std::string &hash,
                         uint64_t *count) {
  const std::string prefix = hash.substr(0, PREFIX_DIGITS);
  const std::string wanted = hash.substr(PREFIX_DIGITS);
  std::string bytes;
  switch (ReadRangeFile(list, prefix, &bytes)) {
    case RANGE_READ:
      break;
    case RANGE_MISSING:
      list->failure = "the range file " + prefix + " is missing";
      return BREACH_FAILED;
    case RANGE_UNREADABLE:
      list->failure = "the range file " + prefix + " could not be read";
      return BREACH_FAILED;
    case RANGE_TOO_BIG:
      list->failure = "the range file " + prefix + " is far too large";
      return BREACH_FAILED;
  }
  BreachAnswer answer = BREACH_NOT_FOUND;
  int badLine = 0;
  const bool formed = EachRangeLine(
      bytes, &badLine, [&](int, const std::string &suffix, uint64_t lineCount) {
        const int order = suffix.compare(wanted);
        if (order == 0 && lineCount > 0) {
          *count = lineCount;
          answer = BREACH_FOUND;
        }
        return order < 0;
      });
  if (!formed) {
    list->failure = "line " + std::to_string(badLine) + " of the range file " +
                    prefix + " is damaged";
    return BREACH_FAILED;
  }
  return answer;
}

}  // namespace

BreachList::~BreachList() { Breach_Close(this); }

bool Breach_Open(BreachList *list, const std::string &path,
                 std::string *error) {
  Breach_Close(list);
  error->clear();
  list->path = path;
  if (Os_Open(&list->file, path, OS_OPEN_READONLY)) {
    if (!Os_Size(&list->file, &list->size)) {
      *error = "The breach list could not be read: " + path;
    } else if (CheckOrderedFile(list, error)) {
      list->form = BREACH_ORDERED_FILE;
      return true;
    }
    Breach_Close(list);
    return false;
  }
  if (!Os_Exists(path)) {
    *error = "The breach list could not be opened: " + path;
    Breach_Close(list);
    return false;
  }
  if (!OpenRangeFolder(list, path, error)) {
    Breach_Close(list);
    return false;
  }
  list->form = BREACH_RANGE_FOLDER;
  return true;
}

void Breach_Close(BreachList *list) {
  if (Os_IsOpen(&list->file)) Os_Close(&list->file);
  list->form = BREACH_CLOSED;
  list->size = 0;
  list->rangeFolder.clear();
  list->rangeSuffix.clear();
  list->failure.clear();
  list->probes.clear();
}

bool Breach_IsOpen(const BreachList *list) {
  return list != nullptr && list->form != BREACH_CLOSED;
}

BreachAnswer Breach_Lookup(BreachList *list, const std::string &hashHex,
                           uint64_t *count) {
  *count = 0;
  if (!Breach_IsOpen(list)) return BREACH_FAILED;
  list->failure.clear();
  if (hashHex.size() != HASH_DIGITS) {
    list->failure = "not a SHA-1 hash";
    return BREACH_FAILED;
  }
  std::string hash(hashHex);
  for (char &c : hash) {
    if (HexValue(c) < 0) {
      list->failure = "not a SHA-1 hash";
      return BREACH_FAILED;
    }
    c = UpperHex(c);
  }
  return list->form == BREACH_ORDERED_FILE ? SearchOrdered(list, hash, count)
                                           : SearchRange(list, hash, count);
}

BreachAnswer Breach_LookupPassword(BreachList *list, const char *password,
                                   uint64_t *count) {
  *count = 0;
  unsigned char digest[SHA1_DIGEST_SIZE];
  const char *text = password != nullptr ? password : "";
  if (!Sha1_Digest(text, std::strlen(text), digest)) {
    if (list != nullptr) list->failure = "the SHA-1 digest could not be made";
    return BREACH_FAILED;
  }
  return Breach_Lookup(list, Sha1_Hex(digest), count);
}

std::string Breach_GroupedNumber(uint64_t value) {
  const std::string digits = std::to_string(value);
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

void Breach_SetReadHookForTest(BreachReadHook hook) { g_readHook = hook; }
