// Standard output of the command-line mode: every report line goes through here.
// Thread: any. Lines from several threads never interleave: each call writes its text and a line
// feed under one lock and flushes at once. Nothing of the command line goes to standard error.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tavix::cli {

// "─" repeated 62 times: the frame of every command-line report.
inline constexpr std::string_view kRuleLine = "──────────────────────────────────────────────────────────────";

// Writes text and one line feed ("" gives an empty line; an embedded line feed gives two lines).
void printLine(std::string_view text);

// One line per entry: six blanks, a middle dot and a blank before it (the failure lists of the
// reports' summaries).
void printBulletList(const std::vector<std::string>& entries);

// The closing block of a self-check: an empty line and the rule line, then "  ✓ " + passText and an
// empty line when there are no problems, else "  ✗ <count> 项不符：", the problems as a bullet list and
// an empty line. Gives the exit code: 0 without problems, else 1.
int printSelfCheckSummary(std::string_view passText, const std::vector<std::string>& problems);

// Writes text without ending the line (the report's four-to-a-line listings).
void printPartial(std::string_view text);

// Ends the process with code after flushing standard output. Holds the output lock while it
// ends, so no line is cut in half; it does not run static destructors, so worker threads that
// are still running cannot crash the exit or change its code.
[[noreturn]] void endProcess(int code);

}  // namespace tavix::cli
