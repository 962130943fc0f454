#include "exchange/spreadsheet_processes.h"

#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "foundation/text_store/exchange.h"
#include "platform/mbcs.h"

CNumberList g_excelProcessList;
CNumberList g_wpsProcessList;

namespace {

bool IsNumber(const char* text) {
    if (*text == '\0') {
        return false;
    }
    for (; *text != '\0'; ++text) {
        if (*text < '0' || *text > '9') {
            return false;
        }
    }
    return true;
}

std::string ProcessName(int processId) {
    std::ifstream in("/proc/" + std::to_string(processId) + "/comm");
    std::string name;
    std::getline(in, name);
    return name;
}

// The parent of a process from /proc/<id>/stat; 0 when it cannot be read.
int ParentOf(int processId) {
    std::ifstream in("/proc/" + std::to_string(processId) + "/stat");
    std::string stat;
    std::getline(in, stat);
    const std::size_t close = stat.rfind(')'); // the name in parentheses may itself hold spaces or ')'
    if (close == std::string::npos) {
        return 0;
    }
    std::istringstream fields(stat.substr(close + 1));
    std::string state;
    int parent = 0;
    fields >> state >> parent;
    return parent;
}

bool IsDescendantOfThisProcess(int processId) {
    const int self = static_cast<int>(getpid());
    for (int id = processId, steps = 0; id > 1 && steps < 4096; ++steps) {
        id = ParentOf(id);
        if (id == self) {
            return true;
        }
    }
    return false;
}

void AddWhenNamed(CNumberList& list, int processId, int taskId, const std::string& name, const char* name1,
                  const char* name2) {
    const std::string upper = platform::MbcsToUpper(name);
    if (upper == name1 || upper == name2) {
        list.Add(taskId != 0 ? taskId : processId);
    }
}

void KillNew(CNumberList& list, bool (*snapshot)()) {
    CNumberList before;
    before.Copy(list);
    snapshot();
    for (int i = 0; i < list.GetSize(); ++i) {
        const int processId = list.GetAt(i);
        if (before.Find(processId) < 0 && IsDescendantOfThisProcess(processId)) {
            kill(processId, SIGKILL);
        }
    }
}

} // namespace

bool EnumerateProcesses(ProcessCallback callback, void* context) {
    DIR* proc = opendir("/proc");
    if (proc == nullptr) {
        return false;
    }
    while (const dirent* entry = readdir(proc)) {
        if (!IsNumber(entry->d_name)) {
            continue;
        }
        const int processId = std::atoi(entry->d_name);
        if (!callback(processId, 0, ProcessName(processId), context)) {
            break;
        }
    }
    closedir(proc);
    return true;
}

bool MatchExcelProcess(int processId, int taskId, const std::string& name, void*) {
    AddWhenNamed(g_excelProcessList, processId, taskId, name, textstore::kExcelProcessName1,
                 textstore::kExcelProcessName2);
    return true;
}

bool MatchWpsProcess(int processId, int taskId, const std::string& name, void*) {
    AddWhenNamed(g_wpsProcessList, processId, taskId, name, textstore::kWpsProcessName1,
                 textstore::kWpsProcessName2);
    return true;
}

bool SnapshotExcelProcesses() {
    g_excelProcessList.RemoveAll();
    return EnumerateProcesses(&MatchExcelProcess, nullptr);
}

bool SnapshotWpsProcesses() {
    g_wpsProcessList.RemoveAll();
    return EnumerateProcesses(&MatchWpsProcess, nullptr);
}

void KillNewExcelProcesses() {
    KillNew(g_excelProcessList, &SnapshotExcelProcesses);
}

void KillNewWpsProcesses() {
    KillNew(g_wpsProcessList, &SnapshotWpsProcesses);
}
