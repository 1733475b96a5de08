// Diagnostics. Every diagnostic is a slot of one of three numbered tables
// (errors 101-179, warnings 201-232, messages 301-319); a report is masked,
// counted, written to the error file and listed. Also here: the version
// text the outputs carry.
#ifndef KVASM_MESSAGES_H
#define KVASM_MESSAGES_H

#include <cstdint>
#include <string>

namespace kvasm {

// `slot` is the number minus 100, 200 or 300.
void ReportError(int slot, const std::string &detail = "");
void ReportWarning(int slot, const std::string &detail = "");
void ReportMessage(int slot, const std::string &detail = "");
void DisableMessage(uint16_t number);
void EnableMessage(uint16_t number);
void EnableAllMessages();
// Text of a table slot (tests and the window's help).
std::string MessageText(int table, int slot);   // table 1 errors, 2 warnings, 3 messages
// Every mask back to its start-up value.
void ResetMessages();

// The version text and its banner form (" 5.1").
std::string VersionText();
std::string VersionBanner();

}  // namespace kvasm

#endif
