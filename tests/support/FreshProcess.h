// A fresh process of this test program, for a check that must run where the test's own process cannot: as
// another user, or in a user namespace of its own. The test's process has threads (Qt's, the sound server's, a
// recorder's), and a child of fork() may make only async-signal-safe calls until it execs: between fork and exec
// the child here makes system calls alone (its groups and ids, its output), then runs the program anew. What it
// does there is a work registered by name (FreshProcessWork) or a rerun of the current case (CaseRerun.h); the
// program's main takes up the options that ask for either (TestProgramMain.h).
// Thread: the test's main thread.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace tavix::testing {

// Whom the fresh process acts as: its real, effective and saved user and group, and its supplementary groups.
// Giving these needs the superuser.
struct ProcessIds {
    uid_t user = 0;
    gid_t group = 0;
    std::vector<gid_t> groups;
};

struct FreshProcessOptions {
    std::optional<ProcessIds> as;  // unchanged when none
    bool readOutput = false;       // its standard output is given back; else it goes to this process's
};

struct FreshProcessEnd {
    std::string cannotStart;  // why the program could not be run as asked (then the rest is empty)
    std::string output;       // its standard output, when read
    int exitCode = -1;        // -1 when it ended by a signal
    int signal = 0;
    bool succeeded() const { return cannotStart.empty() && exitCode == 0; }
    std::string describe() const;  // "exit code 3", "signal 11 (Segmentation fault)", or why it did not start
};

// Runs this test program afresh with `arguments` (argv[0] is added) and waits for its end.
FreshProcessEnd runThisProgramAfresh(const std::vector<std::string>& arguments,
                                     const FreshProcessOptions& options = {});

// A piece of work a test runs in a fresh process of its own program (runWork), registered by name at namespace
// scope: the function takes the arguments given and returns what it found, which the program writes to its
// standard output.
//   const FreshProcessWork kReplace("replace-as-an-export", [](const std::vector<std::string>& files) { ... });
class FreshProcessWork {
public:
    using Function = std::function<std::string(const std::vector<std::string>& arguments)>;
    FreshProcessWork(std::string name, Function function);
    FreshProcessWork(const FreshProcessWork&) = delete;
    FreshProcessWork& operator=(const FreshProcessWork&) = delete;

    // In the fresh process, from main: runs the work named and prints what it returned; the exit code.
    static int runNamed(const std::string& name, const std::vector<std::string>& arguments);
};

// The option of this program's main that runs a work instead of the tests: --tavix-work NAME ARGUMENTS...
inline constexpr const char* kWorkOption = "--tavix-work";

// Runs the work named in a fresh process as asked and gives what it returned; a text starting "cannot run"
// when it could not run there or ended badly.
std::string runWork(const std::string& name, const std::vector<std::string>& arguments,
                    const FreshProcessOptions& options = {});

}  // namespace tavix::testing
