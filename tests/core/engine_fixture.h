// Shared by the engine tests: a context per test, field lists, and helpers
// that build literal file images.
#ifndef QUORVANE_TESTS_CORE_ENGINE_FIXTURE_H
#define QUORVANE_TESTS_CORE_ENGINE_FIXTURE_H

#include "storage/engine.h"
#include "storage/osfile.h"
#include "tests/core/test_support.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

// A context initialised for one test and released after it.
struct EngineTest : ::testing::Test {
  CODE4 code{};
  TempDir dir;
  void SetUp() override { ASSERT_EQ(code4init(&code), 0); }
  void TearDown() override {
    Os_SetFaultHook(nullptr);
    code4initUndo(&code);
  }
  std::string Path(const std::string &name) const { return dir.file(name); }
};

// NAME C10, COUNT N5, NOTES M, BIG C300.
inline const FIELD4INFO *SmallFields() {
  static const FIELD4INFO fields[] = {{"NAME", 'C', 10, 0, 0},
                                      {"COUNT", 'N', 5, 0, 0},
                                      {"NOTES", 'M', 10, 0, 0},
                                      {"BIG", 'C', 300, 0, 0},
                                      {nullptr, 0, 0, 0, 0}};
  return fields;
}

// NAME C10, COUNT N5 (no memo).
inline const FIELD4INFO *PlainFields() {
  static const FIELD4INFO fields[] = {
      {"NAME", 'C', 10, 0, 0}, {"COUNT", 'N', 5, 0, 0}, {nullptr, 0, 0, 0, 0}};
  return fields;
}

inline std::string Trimmed(const char *text) {
  std::string s = text;
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

inline std::string Str(DATA4 *data, const char *field) {
  return Trimmed(f4str(d4field(data, field)));
}

// Appends one record with NAME and COUNT (and NOTES when the table has it).
inline void AddRecord(DATA4 *data, const std::string &name, long count,
                      const char *notes = nullptr) {
  ASSERT_EQ(d4appendBlank(data), 0);
  f4assign(d4field(data, "NAME"), name.c_str());
  f4assignLong(d4field(data, "COUNT"), count);
  if (notes != nullptr) {
    ASSERT_EQ(f4memoAssign(d4field(data, "NOTES"), notes), 0);
  }
}

inline std::string Bytes(std::initializer_list<int> list) {
  std::string s;
  for (int b : list) s += static_cast<char>(b);
  return s;
}

inline std::string Le32(uint32_t v) {
  return Bytes({static_cast<int>(v & 0xFF), static_cast<int>((v >> 8) & 0xFF),
                static_cast<int>((v >> 16) & 0xFF), static_cast<int>(v >> 24)});
}
inline std::string Be32(uint32_t v) {
  return Bytes({static_cast<int>(v >> 24), static_cast<int>((v >> 16) & 0xFF),
                static_cast<int>((v >> 8) & 0xFF), static_cast<int>(v & 0xFF)});
}

// A 32-byte field descriptor.
inline std::string Descriptor(const std::string &name, char type,
                              uint32_t offset, int length, int decimals) {
  std::string d = name;
  d.resize(11, '\0');
  d += type;
  d += Le32(offset);
  d += static_cast<char>(length);
  d += static_cast<char>(decimals);
  d.resize(32, '\0');
  return d;
}

// A table header as this engine writes it, with the date bytes of the file
// given (they depend on the day).
inline std::string Header(int version, const std::string &date, uint32_t count,
                          const std::vector<std::string> &descriptors,
                          uint32_t recordLength, int flags = 0) {
  std::string h;
  h += static_cast<char>(version);
  h += date;
  h += Le32(count);
  uint32_t length = 32 * static_cast<uint32_t>(descriptors.size()) + 33;
  h += static_cast<char>(length & 0xFF);
  h += static_cast<char>(length >> 8);
  h += static_cast<char>(recordLength & 0xFF);
  h += static_cast<char>(recordLength >> 8);
  h += std::string(16, '\0');
  h += static_cast<char>(flags);
  h += std::string(3, '\0');
  for (const std::string &d : descriptors) h += d;
  h += '\x0D';
  return h;
}

// A memo block image: type 1, length, text, zeros to a whole number of
// blocks.
inline std::string MemoBlock(const std::string &text, size_t blockSize = 512) {
  std::string b = Be32(1) + Be32(static_cast<uint32_t>(text.size())) + text;
  b.resize((b.size() + blockSize - 1) / blockSize * blockSize, '\0');
  return b;
}

inline std::string MemoHeader(uint32_t nextFree, int blockSize = 512) {
  std::string h =
      Be32(nextFree) + Bytes({0, 0, blockSize >> 8, blockSize & 0xFF});
  h.resize(512, '\0');
  return h;
}

#endif
