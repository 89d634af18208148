// Access lists as SDDL text, for the tests that look at the lists the
// program asks for (the access module's core tests, the GUI tests).
#ifndef QUORVANE_TESTS_ACCESS_LISTS_WIN_H
#define QUORVANE_TESTS_ACCESS_LISTS_WIN_H

#include <windows.h>

#include <sddl.h>

#include <string>

// The SDDL of a list (its protection included), as the system writes it;
// "?" when it cannot be written.
inline std::string Test_SddlOfList(PACL dacl, bool protect) {
  SECURITY_DESCRIPTOR sd;
  InitializeSecurityDescriptor(&sd, SECURITY_DESCRIPTOR_REVISION);
  SetSecurityDescriptorDacl(&sd, TRUE, dacl, FALSE);
  SetSecurityDescriptorControl(&sd, SE_DACL_PROTECTED,
                               protect ? SE_DACL_PROTECTED : 0);
  char *text = nullptr;
  if (!ConvertSecurityDescriptorToStringSecurityDescriptorA(
          &sd, SDDL_REVISION_1, DACL_SECURITY_INFORMATION, &text, nullptr)) {
    return "?";
  }
  std::string result = text;
  LocalFree(text);
  return result;
}

// The same for the list of a descriptor.
inline std::string Test_SddlOfDescriptor(PSECURITY_DESCRIPTOR descriptor) {
  BOOL present = FALSE;
  BOOL defaulted = FALSE;
  PACL dacl = nullptr;
  GetSecurityDescriptorDacl(descriptor, &present, &dacl, &defaulted);
  SECURITY_DESCRIPTOR_CONTROL control = 0;
  DWORD revision = 0;
  GetSecurityDescriptorControl(descriptor, &control, &revision);
  return Test_SddlOfList(present ? dacl : nullptr,
                         (control & SE_DACL_PROTECTED) != 0);
}

#endif
