// The real program's command line and its start without a display: what it prints, on
// which stream, and its exit code.
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <optional>
#include <ostream>
#include <regex>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "../support/NamedRows.h"

#ifndef CURVATRIX_PROGRAM
#error "CURVATRIX_PROGRAM must name the program under test"
#endif
#ifndef CURVATRIX_VERSION_STRING
#error "CURVATRIX_VERSION_STRING must give the project's version"
#endif

namespace {

using TestRows::PrintTo;

// What one run leaves behind. RunProgram returns it untouched, with Status -1 and both streams
// empty, when a pipe or the spawn fails; no test here expects -1, so such a run cannot pass for a
// good one.
struct TRun
{
    int Status = -1; // the exit code, or -signal
    std::string Out, Err;
};

// Blocks until every write end of the pipe is closed, which for the program's streams normally
// means until it has ended. It takes over Fd and closes it, so the caller must not use or close it
// afterwards.
std::string ReadAll(int Fd)
{
    std::string s;
    char buf[4096];
    // n is signed, so a read error (-1) ends the loop just as end of file (0) does, and what came
    // before is kept. The length is passed because buf has no terminating zero.
    for (ssize_t n; (n = read(Fd, buf, sizeof buf)) > 0;)
        s.append(buf, size_t(n));
    close(Fd);
    return s;
}

// Runs the program with Args; the environment is this one without the variables in
// Unset, with Set added. With KillAfterMs the program is ended with SIGTERM when it still
// runs after that long (Status is then -SIGTERM).
TRun RunProgram(const std::vector<std::string>& Args, const std::vector<std::string>& Unset,
                const std::vector<std::string>& Set, int KillAfterMs = 0)
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string kv = *e;
        const std::string key = kv.substr(0, kv.find('='));
        bool drop = false;
        // Whole names are compared: unsetting DISPLAY leaves WAYLAND_DISPLAY in place.
        for (const std::string& u : Unset)
            drop |= key == u;
        // An inherited variable that Set also gives is dropped, or the program would get two
        // entries of one name. The "=" keeps a name from matching a longer one: key DISPLAY
        // matches "DISPLAY=:65000" but would not match "DISPLAY_X=1".
        for (const std::string& s : Set)
            drop |= s.rfind(key + "=", 0) == 0;
        if (!drop)
            env.push_back(kv);
    }
    env.insert(env.end(), Set.begin(), Set.end());
    std::vector<std::string> all = {CURVATRIX_PROGRAM};
    all.insert(all.end(), Args.begin(), Args.end());
    std::vector<char*> argv, envp;
    // argv and envp only point into the strings of all and env, so neither vector may change or go
    // away before the spawn. Each pointer array has to end in a null pointer.
    for (std::string& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    int out[2], err[2];
    if (pipe(out) != 0 || pipe(err) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Each stream gets a pipe of its own, so a test can tell which one a message went to. The
    // actions run in the child, in the order they are added.
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, err[0]);
    pid_t pid = -1;
    // argv[0] is used as a path, without a search through PATH. Failure comes back as the returned
    // error number, not through errno.
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent has to give up its write ends before reading: while it holds one open, ReadAll
    // never meets the end of the file.
    close(out[1]);
    close(err[1]);
    TRun run;
    if (spawned != 0) {
        close(out[0]);
        close(err[0]);
        return run;
    }
    std::thread killer;
    // The timer needs its own thread because this one is stuck in ReadAll until the program ends.
    // With KillAfterMs 0 there is no limit, and a program that keeps running holds up the test.
    if (KillAfterMs > 0) {
        killer = std::thread([pid, KillAfterMs] {
            std::this_thread::sleep_for(std::chrono::milliseconds(KillAfterMs));
            kill(pid, SIGTERM); // harmless when it has ended: the pid is not reaped yet
        });
    }
    std::string errText;
    // Both pipes are drained at once. Read one after the other, a program that filled the second
    // pipe would wait for a reader while the first never ended. errText belongs to this thread
    // until the join.
    std::thread errReader([&] { errText = ReadAll(err[0]); });
    run.Out = ReadAll(out[0]);
    errReader.join();
    int status = 0;
    waitpid(pid, &status, 0);
    // A joinable std::thread must be joined before it is destroyed, or the process terminates. If
    // the program ends early, this still waits out the rest of KillAfterMs.
    if (killer.joinable())
        killer.join();
    run.Err = errText;
    // An exit with code 2 gives 2, and an end by SIGTERM gives -SIGTERM, so codes and signals stay
    // apart by their sign.
    run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    return run;
}

// Counts newline characters, so a last line without one is left out: "a\nb" gives 1.
int Lines(const std::string& S)
{
    int n = 0;
    for (char c : S)
        n += c == '\n';
    return n;
}

struct CommandCase
{
    const char* Name;
    // Unset holds bare names, Set whole NAME=value entries.
    std::vector<std::string> Args, Unset, Set;
    int Status;
    const char* Out; // a pattern the whole of standard output matches
    const char* Err; // the same for standard error
};

class CommandLine : public ::testing::TestWithParam<CommandCase>
{};

TEST_P(CommandLine, PrintsWhatItShouldAndExitsWithItsCode)
{
    const CommandCase& c = GetParam();
    const TRun run = RunProgram(c.Args, c.Unset, c.Set);
    EXPECT_EQ(run.Status, c.Status);
    // regex_match must cover the whole text, so any extra output fails, and an empty pattern
    // accepts only an empty stream. In the patterns [^]* runs across lines, while [^\n]* stays
    // within one.
    EXPECT_TRUE(std::regex_match(run.Out, std::regex(c.Out))) << "stdout: " << run.Out;
    EXPECT_TRUE(std::regex_match(run.Err, std::regex(c.Err))) << "stderr: " << run.Err;
}

// QT_QPA_PLATFORM is here too, so that a platform chosen in the tester's environment, such as
// offscreen, cannot stand in for the missing display.
const std::vector<std::string> NoDisplay = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};
// One line on standard error: what is missing and how to run the program anyway.
constexpr const char* MissingLine = "curvatrix: [^\n]*display[^\n]*xvfb-run curvatrix[^\n]*\n";

// The expected codes are 0 for help and version, 2 for a refused argument and 1 when no display
// can be used. Most argument cases run without a display, so they also require arguments to be
// dealt with first: --bogus must give 2, not 1. StrayWord gets the offscreen platform, so a
// display is not what stops it.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLine,
    ::testing::Values(CommandCase{"Help",
                                  {"--help"},
                                  NoDisplay,
                                  {},
                                  0,
                                  "Usage: curvatrix [^]*--help[^]*--version[^]*Exit status[^]*",
                                  ""},
                      CommandCase{"HelpListsTheEditingKeys",
                                  {"--help"},
                                  NoDisplay,
                                  {},
                                  0,
                                  "[^]*\n  Ctrl\\+Z +Undo[^]*\n  Ctrl\\+Shift\\+Z +Redo[^]*Ctrl\\+Y"
                                  "[^]*\n  Ctrl\\+C +Copy[^]*\n  Ctrl\\+V +Paste"
                                  "[^]*\n  Delete +Delete[^]*Backspace[^]*",
                                  ""},
                      CommandCase{"Version",
                                  {"--version"},
                                  NoDisplay,
                                  {},
                                  0,
                                  "curvatrix " CURVATRIX_VERSION_STRING "\n",
                                  ""},
                      CommandCase{"VersionAfterAQtOption",
                                  {"-style", "Fusion", "--version"},
                                  NoDisplay,
                                  {},
                                  0,
                                  "curvatrix " CURVATRIX_VERSION_STRING "\n",
                                  ""},
                      CommandCase{"UnknownOption",
                                  {"--bogus"},
                                  NoDisplay,
                                  {},
                                  2,
                                  "",
                                  "curvatrix: unknown argument '--bogus'[^\n]*\n"},
                      CommandCase{"StrayWord",
                                  {"drawing.txt"},
                                  {},
                                  {"QT_QPA_PLATFORM=offscreen"},
                                  2,
                                  "",
                                  "curvatrix: unknown argument 'drawing.txt'[^\n]*\n"},
                      CommandCase{"QtOptionWithoutItsValue",
                                  {"-platform"},
                                  NoDisplay,
                                  {},
                                  2,
                                  "",
                                  "curvatrix: option '-platform' needs a value[^\n]*\n"},
                      CommandCase{"NoDisplay", {}, NoDisplay, {}, 1, "", MissingLine},
                      // Found before Qt starts: the line names the missing variable.
                      CommandCase{"NoDisplayFoundBeforeQtStarts",
                                  {},
                                  NoDisplay,
                                  {},
                                  1,
                                  "",
                                  "curvatrix: [^\n]*\\(DISPLAY is not set\\)[^\n]*\n"},
                      CommandCase{"UnreachableXDisplay",
                                  {},
                                  {"WAYLAND_DISPLAY", "QT_QPA_PLATFORM"},
                                  {"DISPLAY=:65000"},
                                  1,
                                  "",
                                  "curvatrix: [^\n]*':65000'[^\n]*xvfb-run[^\n]*\n"},
                      // Qt's own ways of naming the display count: the line names it.
                      CommandCase{"DisplayOptionWithoutDISPLAY",
                                  {"-display", ":65000"},
                                  NoDisplay,
                                  {},
                                  1,
                                  "",
                                  "curvatrix: [^\n]*':65000'[^\n]*xvfb-run[^\n]*\n"},
                      CommandCase{"PlatformDisplayOptionWithoutDISPLAY",
                                  {"-platform", "xcb:display=:65000"},
                                  NoDisplay,
                                  {},
                                  1,
                                  "",
                                  "curvatrix: [^\n]*':65000'[^\n]*xvfb-run[^\n]*\n"},
                      CommandCase{"PlatformThatCannotStart",
                                  {"-platform", "nosuchplatform"},
                                  NoDisplay,
                                  {},
                                  1,
                                  "",
                                  "curvatrix: [^\n]*'nosuchplatform'[^\n]*\n"}),
    TestRows::CaseName);

TEST(CommandLineQt, TheProgramTakesQtsPlatformOption)
{
    // Without a display only -platform offscreen lets the window come up: the program
    // is still running when it is ended.
    const TRun run = RunProgram({"-platform", "offscreen"}, NoDisplay, {}, 1500);
    // Being ended by the timer is the success here. A program that gave up within the 1.5 seconds
    // would show its own exit code, and a crash another signal.
    EXPECT_EQ(run.Status, -SIGTERM) << run.Err;
    EXPECT_EQ(run.Out, "");
}

// An exit code of 1 rules out an end by a signal, as abort would give -SIGABRT, and the line count
// rules out further messages around the program's own.
TEST(CommandLineQt, NoDisplayGivesOneLineAndNoCore)
{
    const TRun run = RunProgram({}, NoDisplay, {});
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(Lines(run.Err), 1) << run.Err;
}

} // namespace
