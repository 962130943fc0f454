#include "exchange/spreadsheet_processes.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "automation_test_support.h"

extern char** environ;

namespace {

using automation_test::TempFolder;

// A program listed under the Excel process name: a copy of sleep called EXCEL.EXE.
class FakeExcel {
public:
    FakeExcel() : program_(folder_ / "EXCEL.EXE") { std::filesystem::copy_file("/bin/sleep", program_); }

    // A child of this process.
    pid_t StartChild() {
        pid_t pid = 0;
        const char* argv[] = {program_.c_str(), "30", nullptr};
        EXPECT_EQ(posix_spawn(&pid, program_.c_str(), nullptr, nullptr, const_cast<char**>(argv), environ),
                  0);
        WaitUntilListed(pid);
        return pid;
    }

    // A process this program did not start as its own: started through a shell that exits at once, so
    // it belongs to the system as a spreadsheet the user opened would.
    pid_t StartDetached() {
        const std::string pidFile = folder_ / "pid";
        const std::string script = "'" + program_ + "' 30 >/dev/null 2>&1 & echo $! > '" + pidFile + "'";
        pid_t shell = 0;
        const char* argv[] = {"/bin/sh", "-c", script.c_str(), nullptr};
        EXPECT_EQ(posix_spawn(&shell, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ), 0);
        int status = 0;
        waitpid(shell, &status, 0);
        pid_t pid = 0;
        std::ifstream(pidFile) >> pid;
        WaitUntilListed(pid);
        return pid;
    }

private:
    static void WaitUntilListed(pid_t pid) {
        // Two minutes at most: a busy machine may take long to start the process.
        for (int i = 0; i < 12000; ++i) {
            std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
            std::string name;
            std::getline(comm, name);
            if (name == "EXCEL.EXE") {
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ADD_FAILURE() << "process " << pid << " never showed its name";
    }

    TempFolder folder_;
    std::string program_;
};

bool Alive(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const std::size_t close = line.rfind(')');
    return close != std::string::npos && line.size() > close + 2 && line[close + 2] != 'Z';
}

TEST(SpreadsheetProcesses, EndsOnlyNewProcessesThisProgramStarted) {
    FakeExcel excel;
    const pid_t before = excel.StartChild(); // running at the snapshot
    ASSERT_TRUE(SnapshotExcelProcesses());
    EXPECT_GE(g_excelProcessList.Find(before), 0);
    const pid_t started = excel.StartChild();  // started by the automation: must end
    const pid_t users = excel.StartDetached(); // the user's own spreadsheet: must survive
    KillNewExcelProcesses();

    int status = 0;
    ASSERT_EQ(waitpid(started, &status, 0), started);
    EXPECT_TRUE(WIFSIGNALED(status));
    EXPECT_TRUE(Alive(before));
    EXPECT_TRUE(Alive(users));
    EXPECT_GE(g_excelProcessList.Find(users), 0); // the list keeps the clean-up's own snapshot

    for (pid_t pid : {before, users}) {
        kill(pid, SIGKILL);
    }
    waitpid(before, &status, 0);
}

TEST(SpreadsheetProcesses, CleanUpWithoutSnapshotComparesWithAnEmptyList) {
    FakeExcel excel;
    g_wpsProcessList.RemoveAll();
    g_excelProcessList.RemoveAll();
    const pid_t started = excel.StartChild();
    KillNewWpsProcesses(); // the other program's names: nothing of this one is touched
    EXPECT_TRUE(Alive(started));
    KillNewExcelProcesses();
    int status = 0;
    ASSERT_EQ(waitpid(started, &status, 0), started);
    EXPECT_TRUE(WIFSIGNALED(status));
}

TEST(SpreadsheetProcesses, NamesMatchWhateverTheirLetterCase) {
    g_excelProcessList.RemoveAll();
    g_wpsProcessList.RemoveAll();
    struct Case {
        const char* name;
        int taskId;
        bool excel;
        bool wps;
    };
    for (const Case& c : {Case{"excel.exe", 0, true, false}, Case{"Excel", 0, true, false},
                          Case{"EXCEL.EXE", 77, true, false}, Case{"et", 0, false, true},
                          Case{"excel.exe.bak", 0, false, false}, Case{"sleep", 0, false, false}}) {
        SCOPED_TRACE(c.name);
        g_excelProcessList.RemoveAll();
        g_wpsProcessList.RemoveAll();
        EXPECT_TRUE(MatchExcelProcess(4242, c.taskId, c.name, nullptr));
        EXPECT_TRUE(MatchWpsProcess(4242, c.taskId, c.name, nullptr));
        const int expected = c.taskId != 0 ? c.taskId : 4242;
        EXPECT_EQ(g_excelProcessList.Find(expected) >= 0, c.excel);
        EXPECT_EQ(g_wpsProcessList.Find(expected) >= 0, c.wps);
    }
}

TEST(SpreadsheetProcesses, EnumerationFindsThisProcess) {
    struct Found {
        bool self = false;
        int calls = 0;
    } found;
    ASSERT_TRUE(EnumerateProcesses(
        [](int id, int task, const std::string&, void* context) {
            auto* f = static_cast<Found*>(context);
            ++f->calls;
            f->self = f->self || (id == getpid() && task == 0);
            return true;
        },
        &found));
    EXPECT_TRUE(found.self);
    // A false from the callback ends the walk.
    int calls = 0;
    EnumerateProcesses(
        [](int, int, const std::string&, void* context) { return ++*static_cast<int*>(context) < 2; },
        &calls);
    EXPECT_EQ(calls, 2);
}

} // namespace
