// The password report over a large account against reading the same
// records alone: an account of 9 sections x N records (default 10,000;
// the WWW, e-mail and bank sections hold passwords, credit cards and bank
// accounts PINs), and an ordered breach list of about 1 GB (evenly spread
// hashes with those of one password in ten among them), in a fresh folder
// under the system's temporary folder. Timed, each the best of three:
//  - reading the records alone: every password and PIN field of the four
//    sections as the report reads them (opened, walked in tag order,
//    unscrambled, closed);
//  - the report without a breach list (reading, the strength estimate of
//    each distinct password, the login comparison, grouping and sorting);
//  - the strength estimate alone, once per distinct password;
//  - the breach lookups alone, one per distinct password;
//  - the whole report with the breach list.
// The breach list is read through the page cache once it has been written:
// the figures are those of a list the system has cached.
//
// Usage: report_bench [N [LIST_MB]]   (default 10000 1024)
#include "accounts/registry.h"
#include "base/app_directory.h"
#include "base/app_state.h"
#include "base/ui_seam.h"
#include "extras/breach_list.h"
#include "extras/password_report.h"
#include "extras/sha1.h"
#include "sections/page_bindings.h"
#include "sections/section_catalog.h"
#include "sections/section_state.h"
#include "sections/section_tables.h"
#include "storage/engine.h"
#include "storage/scramble.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;

int Ui_MessageBox(const char *text, const char *caption, unsigned) {
  std::fprintf(stderr, "message: %s: %s\n", caption ? caption : "Error",
               text ? text : "");
  return UI_IDOK;
}
void Ui_RequestClose() {}

namespace {
using Clock = std::chrono::steady_clock;
const AccountId kAccount = 1;

double Ms(Clock::time_point since) {
  return std::chrono::duration<double, std::milli>(Clock::now() - since)
      .count();
}

template <typename Work>
double Best(Work work) {
  double best = 1e300;
  for (int i = 0; i < 3; ++i) {
    const auto t = Clock::now();
    work();
    best = std::min(best, Ms(t));
  }
  return best;
}

// The passwords of the account: a third words with a year, a third random
// letters and digits, a third random printable characters; one record in
// fifty reuses an earlier password.
std::vector<std::string> MakePasswords(long count) {
  static const char *words[] = {"summer", "dragon",   "monkey",   "shadow",
                                "master", "sunshine", "football", "princess"};
  const std::string alnum =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::mt19937 rng(27);
  std::vector<std::string> out;
  out.reserve(static_cast<size_t>(count));
  for (long i = 0; i < count; ++i) {
    if (i > 0 && i % 50 == 0) {
      out.push_back(out[static_cast<size_t>(rng() % out.size())]);
      continue;
    }
    std::string p;
    switch (i % 3) {
      case 0:
        p = std::string(words[rng() % 8]) + std::to_string(1950 + rng() % 70);
        break;
      case 1:
        for (int k = 0; k < 12; ++k) p += alnum[rng() % alnum.size()];
        break;
      default:
        for (int k = 0; k < 16; ++k) p += static_cast<char>(33 + rng() % 94);
        break;
    }
    out.push_back(p);
  }
  return out;
}

bool FillSection(const SectionInfo &info, long n,
                 const std::vector<std::string> &passwords, long *next) {
  if (!Account_OpenFile(info.code, kAccount)) return false;
  DATA4 *table = Section_State(info.code)->table;
  char text[64];
  for (long i = 0; i < n; ++i) {
    if (d4appendBlank(table) != 0) return false;
    std::snprintf(text, sizeof text, "%s record %06ld", info.stem, i);
    f4assign(d4field(table, "KEYWORD"), text);
    for (int f = 1; f < info.fieldCount; ++f) {
      const FIELD4INFO &layout = info.fields[f];
      FIELD4 *field = d4field(table, layout.name);
      if (Section_FieldScrambled(layout)) {
        const std::string &p = passwords[static_cast<size_t>((*next)++)];
        f4assign(field, Text_Scramble(p.c_str(), kAccount));
      } else if (std::strcmp(layout.name, "PIN") == 0) {
        std::snprintf(text, sizeof text, "%04ld", (i * 7919) % 10000);
        f4assign(field, text);
      } else if (layout.type == 'C') {
        std::snprintf(text, sizeof text, "%s %ld", layout.name, i);
        f4assign(field, text);
      }
    }
  }
  Section_CloseTable(info.code);
  return true;
}

// An ordered list of about megabytes MB: evenly spread hashes (40 digits,
// a count of six) with the hashes of the breached passwords among them.
bool WriteBreachList(const std::string &path, long megabytes,
                     std::vector<std::string> breached) {
  const uint64_t lineLength = 49;
  const uint64_t lines =
      static_cast<uint64_t>(megabytes) * 1024 * 1024 / lineLength;
  const uint64_t step = UINT64_MAX / lines;
  std::sort(breached.begin(), breached.end());
  breached.erase(std::unique(breached.begin(), breached.end()), breached.end());
  FILE *out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) return false;
  std::vector<char> buffer;
  buffer.reserve(1 << 20);
  size_t nextBreached = 0;
  char line[64];
  auto put = [&](const char *text, size_t size) {
    buffer.insert(buffer.end(), text, text + size);
    if (buffer.size() >= (1 << 20) - 64) {
      std::fwrite(buffer.data(), 1, buffer.size(), out);
      buffer.clear();
    }
  };
  for (uint64_t i = 0; i < lines; ++i) {
    std::snprintf(line, sizeof line, "%016llX%024llX:%06u\r\n",
                  static_cast<unsigned long long>(i * step), 0ULL,
                  static_cast<unsigned>(i % 999999 + 1));
    const std::string synthetic(line, 40);
    while (nextBreached < breached.size() &&
           breached[nextBreached] < synthetic) {
      const std::string b = breached[nextBreached++] + ":42\r\n";
      put(b.data(), b.size());
    }
    if (nextBreached < breached.size() && breached[nextBreached] == synthetic)
      ++nextBreached;
    put(line, std::strlen(line));
  }
  for (; nextBreached < breached.size(); ++nextBreached) {
    const std::string b = breached[nextBreached] + ":42\r\n";
    put(b.data(), b.size());
  }
  std::fwrite(buffer.data(), 1, buffer.size(), out);
  return std::fclose(out) == 0;
}

std::string HashOf(const std::string &password) {
  unsigned char digest[SHA1_DIGEST_SIZE];
  Sha1_Digest(password.data(), password.size(), digest);
  return Sha1_Hex(digest);
}

}  // namespace

int main(int argc, char **argv) {
  const long n = argc > 1 ? std::atol(argv[1]) : 10000;
  const long megabytes = argc > 2 ? std::atol(argv[2]) : 1024;
  const fs::path dir =
      fs::temp_directory_path() /
      ("qv-report-bench-" + std::to_string(std::random_device{}()));
  fs::create_directories(dir);
  const std::string appDir = dir.string() + "/";
  App_SetDirectoryOverride(appDir.c_str());
  code4init(&Engine);
  Engine.errOpen = 0;
  Engine.safety = 0;
  int status = 0;
  if (Accounts_OpenOrCreate() != ACCOUNTS_CREATED ||
      !Accounts_AddRecord("bench", "Login#Pass99", kAccount) ||
      !Section_CreateTables(kAccount)) {
    std::fprintf(stderr, "report_bench: could not make the account\n");
    return 1;
  }
  CurrentAccount = kAccount;
  CurrentSection = SECTION_NONE;

  // Passwords for the three password sections, in the order they are filled.
  const std::vector<std::string> passwords = MakePasswords(3 * n);
  long next = 0;
  const auto filling = Clock::now();
  for (const SectionInfo &info : SECTIONS) {
    if (!FillSection(info, n, passwords, &next)) {
      std::fprintf(stderr, "report_bench: could not fill %s\n", info.stem);
      return 1;
    }
  }
  std::vector<std::string> distinct = passwords;
  std::sort(distinct.begin(), distinct.end());
  distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
  std::vector<std::string> breached;
  std::vector<std::string> hashes;
  for (size_t i = 0; i < distinct.size(); ++i) {
    hashes.push_back(HashOf(distinct[i]));
    if (i % 10 == 0) breached.push_back(hashes.back());
  }
  const std::string listPath = appDir + "pwned.txt";
  if (!WriteBreachList(listPath, megabytes, breached)) {
    std::fprintf(stderr, "report_bench: could not write the breach list\n");
    return 1;
  }
  const double setupMs = Ms(filling);
  BreachList breach;
  std::string error;
  if (!Breach_Open(&breach, listPath, &error)) {
    std::fprintf(stderr, "report_bench: %s\n", error.c_str());
    return 1;
  }

  long readCount = 0;
  const double readMs = Best([&] {
    readCount = 0;
    for (const SectionInfo &info : SECTIONS) {
      std::vector<std::pair<FIELD4 *, const PageBinding *>> fields;
      const PageLayout *layout = Page_Layout(info.code);
      bool secrets = false;
      for (int i = 0; i < layout->count; ++i) {
        const PageBinding &b = layout->bindings[i];
        secrets = secrets || b.scrambled || std::strcmp(b.field, "PIN") == 0;
      }
      if (!secrets || !Account_OpenFile(info.code, kAccount)) continue;
      DATA4 *table = Section_State(info.code)->table;
      for (int i = 0; i < layout->count; ++i) {
        const PageBinding &b = layout->bindings[i];
        if (b.scrambled || std::strcmp(b.field, "PIN") == 0)
          fields.push_back({d4field(table, b.field), &b});
      }
      FIELD4 *keyword = d4field(table, "KEYWORD");
      for (int rc = d4top(table); rc == 0; rc = d4skip(table, 1)) {
        if (d4deleted(table)) continue;
        std::string k = f4str(keyword);
        for (const auto &f : fields)
          readCount += static_cast<long>(
              !Page_ShownText(*f.second, f4str(f.first), kAccount).empty());
      }
      Section_CloseTable(info.code);
    }
  });
  PasswordReport plain;
  const double reportMs = Best([&] { plain = Report_Build(nullptr); });
  const double rateMs = Best([&] {
    for (const std::string &p : distinct) Strength_Rate(p.c_str());
  });
  long found = 0;
  const double lookupMs = Best([&] {
    found = 0;
    for (const std::string &h : hashes) {
      uint64_t count = 0;
      found += Breach_Lookup(&breach, h, &count) == BREACH_FOUND;
    }
  });
  PasswordReport full;
  const double fullMs = Best([&] { full = Report_Build(&breach); });

  size_t flagged = 0;
  for (const ReportRow &r : full.rows) flagged += r.findings != 0;
  std::printf(
      "report over 9 sections x %ld records (%d passwords, %zu distinct, %d "
      "PINs), breach list %.0f MB (set-up %.1f s)\n",
      n, full.passwords, distinct.size(), full.pins,
      static_cast<double>(breach.size) / (1024.0 * 1024.0), setupMs / 1000.0);
  std::printf("  %-44s %10.1f ms  (%ld fields)\n",
              "reading the same records alone", readMs, readCount);
  std::printf("  %-44s %10.1f ms  (%.1f x reading)\n",
              "report without a breach list", reportMs, reportMs / readMs);
  std::printf("  %-44s %10.1f ms  (%.1f us each)\n", "strength estimate alone",
              rateMs, 1000.0 * rateMs / static_cast<double>(distinct.size()));
  std::printf("  %-44s %10.1f ms  (%.1f us each, %ld found)\n",
              "breach lookups alone", lookupMs,
              1000.0 * lookupMs / static_cast<double>(hashes.size()), found);
  std::printf("  %-44s %10.1f ms  (%.1f x reading; %zu rows with findings)\n",
              "report with the breach list", fullMs, fullMs / readMs, flagged);
  if (found != static_cast<long>(breached.size()) || full.breachFailed != 0 ||
      plain.passwords != full.passwords) {
    std::fprintf(stderr, "report_bench: the lookups disagree with the list\n");
    status = 1;
  }
  Breach_Close(&breach);
  code4closeAll(&Engine);
  code4initUndo(&Engine);
  App_SetDirectoryOverride(nullptr);
  std::error_code ec;
  fs::remove_all(dir, ec);
  return status;
}
