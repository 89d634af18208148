// Fixtures of the registry cases, written with the program's own core.
#ifndef QUORVANE_TESTS_E2E_E2E_REGISTRY_FIXTURE_H
#define QUORVANE_TESTS_E2E_E2E_REGISTRY_FIXTURE_H

// The core's engine set up to write the tables of appDir (ending with a
// backslash), errors returned rather than shown, files not replaced; and
// everything closed again and the core's state cleared.
void Fixture_Begin(const char *appDir);
void Fixture_End();

// A new registry in appDir (ending with a backslash) holding two accounts,
// each with its section tables: 1 "Alice" (password "open sesame", the
// default account) and 2 "Bob" (password "bob's secret"), whose WWW table
// holds one record ("Bob's bank", https://bank.example.org). Master.dbf
// then holds LAST_ID 2 and DEF_UID 1.
bool Fixture_WriteRegistry(const char *appDir);

#endif
