// Running the host's own programs from a host test: a shell-quoted
// argument, and a command's output with whether it exited with 0.
#ifndef QUORVANE_TESTS_HOST_HOST_COMMANDS_H
#define QUORVANE_TESTS_HOST_HOST_COMMANDS_H

#include <cstdio>
#include <string>

// The distribution's interpreter, where the Debian packages are installed.
inline const char kPython[] = "/usr/bin/python3";

inline std::string Quoted(const std::string &s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// Runs a command; its output (standard error too), and whether it exited
// with 0.
inline bool RunCommand(const std::string &command, std::string *out) {
  out->clear();
  FILE *pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return false;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) out->append(buf, n);
  return pclose(pipe) == 0;
}

#endif
